/*
 * Lets the user choose which services and components each of two CAMs descrambles, and shows the
 * state the CAMs report. The sheet holds one inner page per CAM; OnSetActive loads the card's CAM
 * selection as marks into the stream information blocks and builds the trees from them. Clicks
 * only raise request flags on a page, and the sheet's timer serves those of the tab in front,
 * moving the check boxes into the marks. StoreCamSettings writes the marks back to the card's
 * tables when the page is left. In cascade mode both CAMs work on input A and count as output A.
 */
#include "cards/routing/Karte_ServFilter_CAM.h"

#include <cstdio>
#include <cstring>

#include "cards/common/CurrentCard.h"
#include "cards/common/IdentifierTexts.h"
#include "cards/routing/CamSelection.h"
#include "comm/ConfigTableTransfer.h"
#include "project/CamTables.h"
#include "project/Globals.h"
#include "project/ProjectTables.h"
#include "project/StreamInfoViews.h"
#include "project/Windows1252.h"
#include "resources/CamTemplates.h"
#include "toolkit/SmallControls.h"
#include "toolkit/TreeCtrl.h"
#include "toolkit/UiHost.h"
#include "toolkit/WinTypes.h"

namespace koprana {

namespace {

// COLORREF keeps red in the lowest byte, so 0x0000FF is red, and 0x50B000 is green B0 with blue
// 50.
constexpr COLORREF kRed = 0x0000FF, kGreen = 0x50B000, kBlack = 0x000000;
// These bits live in different bytes: kCaMode in the flags of a CAM's selection table, kCascade in
// the card's hardware flags.
constexpr uint8_t kCaMode = 0x80, kCascade = 0x40;
constexpr int kStateIds[3] = {IDC_CP_INSTALLATION, IDC_CP_INITIALIZATION, IDC_CP_DECRYPTION};

using currentcard::Data;

bool Cascade() {
    return (Data().HardwareFlags() & kCascade) != 0;
}

std::string ServiceTreeText(ServiceInfo s) {
    char text[96];
    // The name is converted before formatting; snprintf then cuts the whole line to fit the
    // buffer. A service 100 remapped to 101 reads "0x0064 ==> 0x0065 - name".
    const std::string name = Cp1252ToUtf8(s.Name());
    if (s.Remapped())
        std::snprintf(text, sizeof text, "0x%.4X ==> 0x%.4X - %s", s.ServiceId(), s.NewServiceId(),
                      name.c_str());
    else
        std::snprintf(text, sizeof text, "0x%.4X - %s", s.ServiceId(), name.c_str());
    return text;
}

std::string ComponentTreeText(PidInfo r) {
    std::string text;
    const std::string language = r.Language();
    DescribePidEntry(language.c_str(), text, r.StreamType(), r.Pid(), r.Remapped(), r.NewPid(), 0,
                     0.0, r.CaSystemId());
    return text;
}

}  // namespace

// ---- CAM page ------------------------------------------------------------------------------

Karte_ServFilter_CAM_Page::Karte_ServFilter_CAM_Page() : PropertyPage(kServFilterCamPageTemplate) {
    // The handlers only leave a request. The sheet's OnTimer does the work on a later tick, when
    // the tree has finished with the click or key.
    On(IDC_CP_SELECTION_TREE, Notify::Clicked, [this] { applyRequest = true; });
    On(IDC_CP_SELECTION_TREE, Notify::KeyDown, [this] { applyRequest = true; });
    OnCommand(IDC_CP_REFRESH, [this] { refreshRequest = true; });
}

bool Karte_ServFilter_CAM_Page::OnInitDialog() {
    PropertyPage::OnInitDialog();
    // A request left from an earlier window must not act on the new, still empty trees.
    rebuildRequest = applyRequest = refreshRequest = resetRequest = false;
    selection.SubclassDlgItem(IDC_CP_SELECTION_TREE, *this);
    overview.SubclassDlgItem(IDC_CP_OVERVIEW_TREE, *this);
    overviewLabel.SubclassDlgItem(IDC_CP_OVERVIEW_LABEL, *this);
    overviewLabel.SetFontBold(true).SetFontUnderline(true);
    servicesLabel.SubclassDlgItem(IDC_CP_SERVICES, *this);
    servicesLabel.SetFontBold(true);
    pidsLabel.SubclassDlgItem(IDC_CP_PIDS, *this);
    pidsLabel.SetFontBold(true);
    // Grey stands for a state not read yet; ShowCamState replaces it with red or green.
    for (int id : kStateIds) Ctrl<Picture>(id).SetBitmap("cam_grey");
    return true;
}

void Karte_ServFilter_CAM_Page::DoDataExchange(DataExchange& dx) {
    DDX_Radio(dx, IDC_CP_MODE_1, caMode);
}

TreeCtrl& Karte_ServFilter_CAM_Page::SelectionTree() const {
    return Ctrl<TreeCtrl>(IDC_CP_SELECTION_TREE);
}

TreeCtrl& Karte_ServFilter_CAM_Page::OverviewTree() const {
    return Ctrl<TreeCtrl>(IDC_CP_OVERVIEW_TREE);
}

std::string Karte_ServFilter_CAM_Page::StateBitmap(int which) const {
    return Ctrl<Picture>(kStateIds[which]).Bitmap();
}

// ---- Sheet ---------------------------------------------------------------------------------

Karte_ServFilter_CAM_Sheet::Karte_ServFilter_CAM_Sheet()
    : PropertyPage(kServFilterCamTemplate), inner_("") {}

int Karte_ServFilter_CAM_Sheet::OutputOf(int cam) const {
    // In cascade mode both CAMs belong to output A, so CAM 2 gives 0 there and 1 otherwise.
    return Cascade() ? 0 : cam;
}

void Karte_ServFilter_CAM_Sheet::RenameTabs() {
    // Called at creation and on each activation, because the cascade flag and the card type decide
    // the texts.
    if (!inner_.HasHandle()) return;
    const bool asi = Card(CurrentUnit, CurrentCard).Type() == 196;
    const bool cascade = Cascade();
    GetDlgItem(IDC_CAM_CASCADE_LABEL)->ShowWindow(cascade ? SW_SHOW : SW_HIDE);
    cascadeLabel_.SetText(asi ? "CAM-Cascade: Transport stream A" : "CAM-Cascade: Output A");
    for (int cam = 0; cam < 2; ++cam) {
        char text[32];
        if (cascade)
            std::snprintf(text, sizeof text, "CAM %d", cam + 1);
        else
            std::snprintf(text, sizeof text, asi ? "Transport stream %X" : "Output %X", cam + 10);
        inner_.SetTabText(cam, text);
    }
}

bool Karte_ServFilter_CAM_Sheet::OnInitDialog() {
    PropertyPage::OnInitDialog();
    while (inner_.GetPageCount() > 0) inner_.RemovePage(0);
    // No tab has the index -1, so the first timer tick that finds a page window treats its tab as
    // newly chosen and asks for a rebuild.
    lastTab_ = -1;
    busy_ = false;
    pages_[0].input = 0;
    pages_[1].input = 1;
    for (auto& page : pages_) inner_.AddPage(page);
    inner_.CreateInside(this, 1, 32);
    cascadeLabel_.SubclassDlgItem(IDC_CAM_CASCADE_LABEL, *this);
    cascadeLabel_.SetFontBold(true);
    RenameTabs();
    // A page gets its window when it is first shown, so each tab is activated once and the first
    // one is left in front. Without this the second page would have no trees to fill.
    inner_.SetActivePage(0);
    inner_.SetActivePage(1);
    inner_.SetActivePage(0);
    // The timer is what serves the pages' requests; without it clicks and the refresh button would
    // have no effect.
    SetTimer(kTimerId, kTimerMs);
    return true;
}

bool Karte_ServFilter_CAM_Sheet::OnSetActive() {
    RenameTabs();
    // The online page rebuilds its trees from these roots on its next activation.
    StreamInfoOf(0, 0).SetTreeItem(0);
    StreamInfoOf(1, 1).SetTreeItem(0);
    if (Cascade()) {
        // Both CAMs take input A: output B's copy gets input A's block.
        ProjectTables& t = Project();
        // This has to come before LoadCamSelection: copying afterwards would overwrite the marks
        // just loaded for CAM 2.
        std::memcpy(t.streamInfoViews[0][0].bytes, t.streamInfo[0].bytes,
                    sizeof t.streamInfo[0].bytes);
        pages_[1].input = 0;
    } else {
        pages_[1].input = 1;
    }
    CardDataArea& d = Data();
    for (int cam = 0; cam < 2; ++cam)
        LoadCamSelection(StreamInfoOf(CopyOf(cam), pages_[cam].input), CamSelectionOf(d, cam, cam));
    if (inner_.HasHandle()) {
        const int before = inner_.GetActiveIndex();
        // The marks are loaded by now, and the trees take their check boxes from them. The rebuild
        // is forced because item handles kept in the blocks may belong to an earlier tree.
        for (int cam = 0; cam < 2; ++cam) {
            inner_.SetActivePage(cam);
            pages_[cam].caMode = (CamSelectionOf(d, cam, cam).Flags() & kCaMode) ? 1 : 0;
            pages_[cam].UpdateData(false);
            BuildCamSelectionTree(cam, true);
        }
        if (before >= 0) inner_.SetActivePage(before);
        // A SelectedOutputTab other than 1 falls back to the first CAM, as there are only two
        // tabs.
        const int tab = SelectedOutputTab == 1 ? 1 : 0;
        inner_.SetActivePage(tab);
        BuildCamOverviewTree(tab);
    }
    return PropertyPage::OnSetActive();
}

bool Karte_ServFilter_CAM_Sheet::StoreCamSettings() {
    CardDataArea& d = Data();
    for (int cam = 0; cam < 2; ++cam) {
        Karte_ServFilter_CAM_Page& page = pages_[cam];
        // A page without a window keeps the caMode it last had.
        if (page.HasHandle()) page.UpdateData(true);
        uint8_t& flags = CamSelectionOf(d, cam, cam).Flags();
        // Only the mode bit changes: flags 0x13 become 0x93 with mode 1 and stay 0x13 with mode 0.
        flags = static_cast<uint8_t>((flags & ~kCaMode) | (page.caMode == 1 ? kCaMode : 0));
    }
    const StreamInfoBlock a = StreamInfoOf(0, 0);
    // In cascade mode CAM 2 stores from its own copy of input A, the block that OnSetActive
    // filled.
    const StreamInfoBlock b = StreamInfoOf(1, Cascade() ? 0 : 1);
    // A table holds 32 services of 32 components each: more ticks would overwrite the next.
    if (!CamSelectionFits(a) || !CamSelectionFits(b)) {
        MessageBox(this,
                   "A CAM can descramble at most 32 services, and at most 32 components of a "
                   "service!\n\nPlease reduce the CAM-Selection!",
                   "CAM-Selection", MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    CamInfoList info{d};
    // Cleared once for both CAMs: the two calls below share the list, and clearing between them
    // would drop the entries of the first.
    info.Clear();
    StoreCamSelection(a, CamSelectionOf(d, 0, 0), 0, 0, info);
    StoreCamSelection(b, CamSelectionOf(d, 1, 1), 1, 1, info);
    camInfoCount_ = info.count;
    return true;
}

bool Karte_ServFilter_CAM_Sheet::OnKillActive() {
    // A refused selection keeps the page open and leaves SelectedOutputTab alone.
    if (!StoreCamSettings()) return false;
    const int tab = inner_.HasHandle() ? inner_.GetActiveIndex() : 0;
    SelectedOutputTab = OutputOf(tab < 0 ? 0 : tab);
    return PropertyPage::OnKillActive();
}

void Karte_ServFilter_CAM_Sheet::RequestStateReset() {
    // Both pages are marked, but the timer looks only at the tab in front, so the other one is
    // reset when its tab is next shown.
    for (auto& page : pages_) page.resetRequest = true;
}

void Karte_ServFilter_CAM_Sheet::StyleItem(HTREEITEM item, bool red, bool underline,
                                           CTreeCtrlColor& colors) {
    colors.SetItemColor(item, red ? kRed : kBlack);
    colors.SetItemBold(item, true);
    // Colour and weight go through the colour helper, while the underline is set on the tree
    // itself, which may not be attached.
    if (colors.Tree()) colors.Tree()->SetItemUnderline(item, underline);
}

// With rebuild the tree is emptied and filled anew. Without it, items are found by the handles
// kept in the stream information and updated in place, so the tree keeps its open branches; an
// entry whose handle is 0 is inserted.
void Karte_ServFilter_CAM_Sheet::BuildCamSelectionTree(int cam, bool rebuild) {
    Karte_ServFilter_CAM_Page& page = pages_[cam];
    if (!page.HasHandle()) return;
    TreeCtrl& tree = page.SelectionTree();
    const StreamInfoBlock b = StreamInfoOf(CopyOf(cam), page.input);
    if (rebuild) tree.DeleteAllItems();
    if (!b.Decoded()) {
        // Emptied even without rebuild, so that the notice stands alone and repeated calls do not
        // pile up copies of it.
        tree.DeleteAllItems();
        tree.SetCheckBoxes(false);
        const HTREEITEM none = tree.InsertItem("No stream informations present!");
        page.selection.SetItemColor(none, kRed);
        page.selection.SetItemBold(none, true);
        return;
    }
    // The notice above switches the check boxes off, so they are switched on again once there are
    // services to offer.
    if (rebuild || !tree.HasCheckBoxes()) tree.SetCheckBoxes(true);
    for (int k = 0; k < b.ServiceCount(); ++k) {
        const ServiceInfo s = b.Service(k);
        if (!s.Selected()) {
            // Not routed to the output: not offered, and not descrambled.
            s.SetCamSelected(false);
            // A handle of 0 makes ApplyCamTreeChecks pass over the service, and makes a later
            // build insert a new item if the service is routed again.
            s.SetCamTreeItem(0);
            for (int r = 0; r < s.RecordCount(); ++r) {
                s.Record(r).SetCamSelected(false);
                s.Record(r).SetCamTreeItem(0);
            }
            continue;
        }
        HTREEITEM item = s.CamTreeItem();
        if (rebuild || item == 0) {
            item = tree.InsertItem(ServiceTreeText(s));
            s.SetCamTreeItem(item);
        } else {
            tree.SetItemText(item, ServiceTreeText(s));
        }
        tree.SetCheck(item, s.CamSelected());
        StyleItem(item, s.Scrambled(), s.HasNewPids(), page.selection);
        for (int r = 0; r < s.RecordCount(); ++r) {
            const PidInfo rec = s.Record(r);
            // ApplyCamTreeChecks uses the same test, so a record without an item is never asked
            // for its check box.
            if (!IsRealComponent(rec)) continue;
            HTREEITEM ri = rec.CamTreeItem();
            if (rebuild || ri == 0) {
                ri = tree.InsertItem(ComponentTreeText(rec), item);
                rec.SetCamTreeItem(ri);
            } else {
                tree.SetItemText(ri, ComponentTreeText(rec));
            }
            // A component with its ECM blocked is shown unticked even if it is marked. When the
            // service box itself has not changed, ApplyCamTreeChecks takes the empty box over and
            // clears the mark too.
            tree.SetCheck(ri, rec.CamSelected() && !rec.EcmBlocked());
            StyleItem(ri, rec.Scrambled(), rec.IsNew(), page.selection);
        }
    }
    // The next tick on this tab then brings service boxes and counts into line with the
    // components.
    if (rebuild) page.applyRequest = true;
}

// Takes the check boxes over as marks, in both directions between a service and its components. A
// service box that differs from its mark was changed by the user and is passed down; otherwise the
// component boxes count, and the service follows them.
void Karte_ServFilter_CAM_Sheet::ApplyCamTreeChecks(int cam) {
    Karte_ServFilter_CAM_Page& page = pages_[cam];
    if (!page.HasHandle()) return;
    TreeCtrl& tree = page.SelectionTree();
    const StreamInfoBlock b = StreamInfoOf(CopyOf(cam), page.input);
    if (b.Decoded()) {
        for (int k = 0; k < b.ServiceCount(); ++k) {
            const ServiceInfo s = b.Service(k);
            const HTREEITEM item = s.CamTreeItem();
            if (!s.Selected() || item == 0) continue;
            const bool check = tree.GetCheck(item);
            // Example: a marked service is unticked, so check is false, changed is true and its
            // components are cleared. If instead one component of an unmarked service is ticked,
            // changed is false and that component's own box is read.
            const bool changed = check != s.CamSelected();
            s.SetCamSelected(check);
            bool some = false;
            for (int r = 0; r < s.RecordCount(); ++r) {
                const PidInfo rec = s.Record(r);
                const HTREEITEM ri = rec.CamTreeItem();
                if (!IsRealComponent(rec) || ri == 0) continue;
                if (changed) {
                    rec.SetCamSelected(check);
                    tree.SetCheck(ri, check);
                } else {
                    rec.SetCamSelected(tree.GetCheck(ri));
                }
                some = some || rec.CamSelected();
                StyleItem(ri, rec.Scrambled() && !rec.EcmBlocked(), rec.IsNew(), page.selection);
            }
            // A service stays marked only if at least one real component is. Ticking a component
            // therefore ticks its service, unticking the last one clears it, and a service without
            // listed components cannot stay ticked.
            s.SetCamSelected(some);
            tree.SetCheck(item, some);
            StyleItem(item, s.Scrambled(), s.HasNewPids(), page.selection);
        }
    }
    // Runs for a block that is not decoded as well, so that the labels do not keep old numbers.
    ShowCounts(cam);
}

void Karte_ServFilter_CAM_Sheet::ShowCounts(int cam) {
    Karte_ServFilter_CAM_Page& page = pages_[cam];
    const StreamInfoBlock b = StreamInfoOf(CopyOf(cam), page.input);
    char text[32];
    std::snprintf(text, sizeof text, "%d Services", CountCamServices(b));
    page.servicesLabel.SetText(text);
    std::snprintf(text, sizeof text, "%d PIDs", CountCamComponents(b));
    page.pidsLabel.SetText(text);
}

// Lists what the CAM is to descramble. It reads the marks and not the check boxes, so
// ApplyCamTreeChecks has to run first after a click. The tree is built from nothing each time, and
// no handles are kept.
void Karte_ServFilter_CAM_Sheet::BuildCamOverviewTree(int cam) {
    Karte_ServFilter_CAM_Page& page = pages_[cam];
    if (!page.HasHandle()) return;
    TreeCtrl& tree = page.OverviewTree();
    tree.DeleteAllItems();
    HTREEITEM first = 0;
    // Both inputs of this CAM's copy are looked at, unlike the selection tree, which shows only
    // page.input.
    for (int input = 0; input < 2; ++input) {
        const StreamInfoBlock b = StreamInfoOf(CopyOf(cam), input);
        if (!b.Decoded()) continue;
        for (int k = 0; k < b.ServiceCount(); ++k) {
            const ServiceInfo s = b.Service(k);
            if (!s.Selected() || !s.CamSelected()) continue;
            const HTREEITEM item = tree.InsertItem(ServiceTreeText(s));
            if (first == 0) first = item;
            page.overview.SetItemBold(item, true);
            for (int r = 0; r < s.RecordCount(); ++r) {
                const PidInfo rec = s.Record(r);
                // A component must be routed to the output as well as chosen for the CAM, and its
                // ECM must not be blocked.
                if (!IsRealComponent(rec) || !rec.Selected() || !rec.CamSelected() ||
                    rec.EcmBlocked())
                    continue;
                const HTREEITEM ri = tree.InsertItem(ComponentTreeText(rec), item);
                page.overview.SetItemBold(ri, true);
                // This is the mark that ShowCamState sets from the CAM's reported state, not the
                // Scrambled() flag that colours the selection tree.
                page.overview.SetItemColor(ri, rec.CamScrambled() ? kRed : kGreen);
            }
            tree.Expand(item, TreeExpand::Expand);
        }
    }
    if (first != 0) tree.Expand(first, TreeExpand::Expand);
}

void Karte_ServFilter_CAM_Sheet::ReadCamState(int cam) {
    Karte_ServFilter_CAM_Page& page = pages_[cam];
    const StreamInfoBlock b = StreamInfoOf(CopyOf(cam), page.input);
    if (!b.Decoded()) return;
    // The table number counts from 1, so cam 0 asks for 1 and cam 1 for 2. On a result other than
    // 0 the last shown state stays.
    if (TransferConfigTable(CurrentUnit, this, CurrentCard, 0, 2, 136, cam + 1, cam + 1, {}, 0) !=
        0)
        return;
    ShowCamState(cam);
}

void Karte_ServFilter_CAM_Sheet::ShowCamState(int cam) {
    Karte_ServFilter_CAM_Page& page = pages_[cam];
    const CamSelectionTable state = CamStateOf(cam);
    // Done before the window test, so the marks follow the reported state even when the page has
    // no window.
    MarkCamScrambled(StreamInfoOf(CopyOf(cam), page.input), state);
    if (!page.HasHandle()) return;
    const uint8_t flags = state.Flags();
    const char* red = "cam_red";
    const char* green = "cam_green";
    // A set bit is good for installation and initialization but bad for decryption. Flags 0x60
    // give three green pictures, 0x70 turns decryption red, and 0x00 gives red, red, green.
    page.Ctrl<Picture>(IDC_CP_INSTALLATION).SetBitmap(flags & 0x40 ? green : red);
    page.Ctrl<Picture>(IDC_CP_INITIALIZATION).SetBitmap(flags & 0x20 ? green : red);
    page.Ctrl<Picture>(IDC_CP_DECRYPTION).SetBitmap(flags & 0x10 ? red : green);
}

void Karte_ServFilter_CAM_Sheet::ResetCamStateDisplay(int cam) {
    // 0x70 covers the three bits 0x40, 0x20 and 0x10 that ShowCamState reads; the other flags are
    // kept.
    CamStateOf(cam).Flags() &= static_cast<uint8_t>(~0x70);
    Karte_ServFilter_CAM_Page& page = pages_[cam];
    if (!page.HasHandle()) return;
    for (int id : kStateIds) page.Ctrl<Picture>(id).SetBitmap("cam_grey");
}

void Karte_ServFilter_CAM_Sheet::OnTimer(int id) {
    if (id != kTimerId || !inner_.HasHandle()) return;
    const int cam = inner_.GetActiveIndex();
    if (cam < 0 || cam > 1) return;
    Karte_ServFilter_CAM_Page& page = pages_[cam];
    // A page added by the editor and never shown has no window yet.
    if (!page.HasHandle()) return;
    // The timer keeps running while another editor page is in front, and must not overwrite the
    // output tab chosen there.
    if (IsWindowVisible()) SelectedOutputTab = OutputOf(cam);
    if (cam != lastTab_) {
        lastTab_ = cam;
        // Asks for both steps, because the selection may have changed while the tab was hidden.
        page.rebuildRequest = page.applyRequest = true;
    }
    TreeCtrl& tree = page.SelectionTree();
    if (tree.HitTest(tree.CursorPosition()) == 0) tree.SelectItem(0);
    // Rebuilding comes before applying, since the check boxes can be read only from items that
    // exist. Each flag is cleared before its work, so a request raised meanwhile is kept for the
    // next tick.
    if (page.rebuildRequest) {
        page.rebuildRequest = false;
        BuildCamSelectionTree(cam, false);
        BuildCamOverviewTree(cam);
    }
    if (page.applyRequest) {
        page.applyRequest = false;
        ApplyCamTreeChecks(cam);
        BuildCamOverviewTree(cam);
    }
    // A read from the card lets the next tick in: one at a time.
    if (busy_) return;
    // Ticks that arrive during a transfer still do the tree work above, but return before starting
    // a second reset or read.
    busy_ = true;
    // The reset comes before the read, so that with both requested the pictures end with the fresh
    // state and not grey.
    if (page.resetRequest) {
        page.resetRequest = false;
        ResetCamStateDisplay(cam);
        page.applyRequest = true;
    }
    if (page.refreshRequest) {
        page.refreshRequest = false;
        ReadCamState(cam);
        // The read may have changed the scrambled marks; the next tick redraws the overview with
        // them.
        page.applyRequest = true;
    }
    busy_ = false;
}

}  // namespace koprana
