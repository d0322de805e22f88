/*
 * Lets the user tick services and PIDs per output and turns the ticks into routing tables.
 * Entering the page loads the tables into the lists and builds the trees; control handlers then
 * only set flags on their tab, and OnlineRoutingTimer carries them out for the active tab in a
 * fixed order. Leaving the page stores the lists back. Device transfers share the guard
 * OnlineRoutingBusy, because messages handled during a transfer can let another tick in.
 */
#include "cards/routing/Karte_Router_Online.h"

#include <algorithm>
#include <cstdio>

#include "cards/common/CurrentCard.h"
#include "cards/routing/OnlineRoutingTables.h"
#include "project/Globals.h"
#include "project/ProjectTables.h"
#include "project/RoutingTables.h"
#include "resources/OnlineRoutingTemplates.h"
#include "toolkit/UiHost.h"
#include "toolkit/WinTypes.h"

namespace koprana {

// No tab has index -1, so the first tick with an active tab counts as a tab change and requests a
// rebuild.
int OnlineRoutingLastTab = -1;
int OnlineRoutingBusy = 0;

namespace {

using currentcard::Data;
// Bit 0 of the input's flags decides; the other bits are ignored here.
bool InputEnabled(int i) {
    return (Data().InputFlags(i) & 1) != 0;
}

}  // namespace

// ---- Output tab ------------------------------------------------------------------------

Karte_Router_Online_Routing::Karte_Router_Online_Routing()
    : PropertyPage(kOnlineRoutingTabTemplate) {
    for (int k = 0; k < 4; ++k) {
        On(IDC_ORT_INPUT_A + k, Notify::Clicked, [this, k] {
            selectedInput = k;
            rebuildRequest = true;
        });
    }
    On(IDC_ORT_SERVICE_VIEW, Notify::Clicked, [this] {
        viewMode = 1;
        rebuildRequest = true;
    });
    On(IDC_ORT_PID_VIEW, Notify::Clicked, [this] {
        // Only a real change from service view to PID view asks for the remaps to be copied;
        // clicking the PID button again while in PID view just rebuilds.
        if (viewMode == 1) copyRemapsRequest = true;
        viewMode = 0;
        rebuildRequest = true;
    });
    // Every click requests an apply, since it may have changed a check box. A click on the box
    // itself also selects the item, so that the selection, which the timer copies to pointed_,
    // names the item that was ticked.
    On(IDC_ORT_INPUT_TREE, Notify::Clicked, [this] {
        applyRequest = true;
        TreeCtrl& tree = InputTree();
        unsigned flags = 0;
        const HTREEITEM h = tree.HitTest(tree.LastClickPoint(), &flags);
        if (h && (flags & TVHT_ONITEMSTATEICON)) tree.SelectItem(h);
    });
    // The keyboard can change check boxes too, so any key in the tree requests an apply.
    On(IDC_ORT_INPUT_TREE, Notify::KeyDown, [this] { applyRequest = true; });
    On(IDC_ORT_INPUT_TREE, Notify::DblClick, [this] { remapRequest = true; });
    On(IDC_ORT_OUTPUT_TREE, Notify::Clicked, [this] {
        TreeCtrl& tree = OutputTree();
        unsigned flags = 0;
        const HTREEITEM h = tree.HitTest(tree.LastClickPoint(), &flags);
        if (h && (flags & TVHT_ONITEMSTATEICON)) tree.SelectItem(h);
    });
    On(IDC_ORT_REMAPPING, Notify::Clicked, [this] { remapRequest = true; });
    On(IDC_ORT_MEASUREMENT, Notify::Clicked, [this] { measurementRequest = true; });
}

TreeCtrl& Karte_Router_Online_Routing::InputTree() const {
    return Ctrl<TreeCtrl>(IDC_ORT_INPUT_TREE);
}
TreeCtrl& Karte_Router_Online_Routing::OutputTree() const {
    return Ctrl<TreeCtrl>(IDC_ORT_OUTPUT_TREE);
}

bool Karte_Router_Online_Routing::OnInitDialog() {
    PropertyPage::OnInitDialog();
    // Requests left over from an earlier showing must not reach the newly created controls.
    rebuildRequest = applyRequest = remapRequest = measurementRequest = false;
    copyRemapsRequest = false;
    viewMode = 1;
    inputTree.SubclassDlgItem(IDC_ORT_INPUT_TREE, *this);
    outputTree.SubclassDlgItem(IDC_ORT_OUTPUT_TREE, *this);
    allowedLabel.SubclassDlgItem(IDC_ORT_ALLOWED, *this);
    allowedLabel.SetFontBold(true);
    reserveLabel.SubclassDlgItem(IDC_ORT_RESERVE, *this);
    reserveLabel.SetFontBold(true);
    overflowLabel.SubclassDlgItem(IDC_ORT_OVERFLOW, *this);
    // Colour values are in the order blue, green, red, so 0x0000FF is red.
    overflowLabel.SetFontBold(true).SetTextColor(0x0000FF);
    conflictLabel.SubclassDlgItem(IDC_ORT_CONFLICT, *this);
    conflictLabel.SetText(">>> PID-Conflict! <<<").SetFontBold(true).SetTextColor(0x0000FF);
    GetDlgItem(IDC_ORT_CONFLICT)->ShowWindow(SW_HIDE);
    UpdateData(false);
    return true;
}

bool Karte_Router_Online_Routing::OnSetActive() {
    // Keeps the chosen input while it is enabled, otherwise takes the lowest enabled one: with
    // input 2 chosen but only 1 and 3 enabled, the result is 1. With none enabled it stays at 0.
    if (selectedInput < 0 || !InputEnabled(selectedInput)) {
        selectedInput = 0;
        for (int i = 0; i < 4; ++i) {
            if (InputEnabled(i)) {
                selectedInput = i;
                break;
            }
        }
    }
    for (int i = 0; i < 4; ++i) GetDlgItem(IDC_ORT_INPUT_A + i)->EnableWindow(InputEnabled(i));
    UpdateData(false);
    return PropertyPage::OnSetActive();
}

void Karte_Router_Online_Routing::DoDataExchange(DataExchange& dx) {
    DDX_Radio(dx, IDC_ORT_INPUT_A, selectedInput);
    // The radio group counts the service button as 0 and the PID button as 1, the reverse of
    // viewMode. Converting before and after the exchange serves both directions: viewMode 1 goes
    // out as 0 and comes back as 1.
    int view = viewMode == 1 ? 0 : 1;
    DDX_Radio(dx, IDC_ORT_SERVICE_VIEW, view);
    viewMode = view == 1 ? 0 : 1;
    DDX_Check(dx, IDC_ORT_MEASUREMENT, measurement);
}

// ---- Page ------------------------------------------------------------------------------

Karte_Router_Online::Karte_Router_Online() : Karte_Router_Online(false) {}

Karte_Router_Online::Karte_Router_Online(bool diveR)
    : OutputSheetPage(kOnlineRoutingTemplate, kTickMs, !diveR), diveR_(diveR) {
    // On the Dive R the last two entries of tabs_ stay null, which is why loops over all four
    // outputs test the pointer.
    const int outputs = diveR ? 2 : 4;
    for (int o = 0; o < outputs; ++o) {
        if (diveR)
            tabs_[o] = std::make_unique<Karte_Quad_R_Online_Page>();
        else
            tabs_[o] = std::make_unique<Karte_Router_Online_Routing>();
        AddOutputTab(o, *tabs_[o]);
    }
    OnCommand(IDC_OR_READ, [this] { ReadButton(); });
}

Karte_Router_Online::~Karte_Router_Online() = default;

bool Karte_Router_Online::OnInitDialog() {
    current_ = 0;
    pointed_ = 0;
    state_.Reset();
    for (auto& tab : tabs_)
        if (tab) tab->selectedInput = 0;
    OutputSheetPage::OnInitDialog();
    newInfoLabel_.SubclassDlgItem(IDC_OR_NEW_INFO, *this);
    newInfoLabel_.SetFontBold(true).SetTextColor(0x0000FF);
    GetDlgItem(IDC_OR_NEW_INFO)->ShowWindow(SW_HIDE);
    measuring_ = sendPassLists_ = ratesAvailable_ = false;
    return true;
}

bool Karte_Router_Online::OutputShown(int o) const {
    if (o < 2) return true;
    return !diveR_ && HasOutputTab(o);
}

// Turns the 1-based bypass source into an input index: source 3 gives input 2, and 0, no bypass,
// gives -1. A and B and the Dive R's outputs have no bypass and also give -1.
int Karte_Router_Online::BypassedInput(int o) const {
    if (o < 2 || diveR_) return -1;
    return BypassSource(Data(), o) - 1;
}

void Karte_Router_Online::LoadAllOnlineRouting() {
    CardDataArea& d = Data();
    for (int o = 0; o < 4; ++o) {
        const bool exists = o < 2 || (o == 2 ? OutputCExists(d) : OutputDExists(d));
        if (exists) LoadOnlineRouting(d, o, OutputView{o});
    }
}

// Writes the lists of the outputs back to the tables and gathers the overflows, so that a single
// message covers them all. The result is 1 even when entries overflowed.
int Karte_Router_Online::StoreAllOnlineRouting() {
    CardDataArea& d = Data();
    std::vector<RoutingOverflow> overflows;
    auto store = [&](int o) {
        const auto more = StoreOnlineRouting(d, o, OutputView{o});
        overflows.insert(overflows.end(), more.begin(), more.end());
    };
    for (int o = 0; o < 4; ++o) {
        if (o < 2 || diveR_) {
            store(o);
            continue;
        }
        const bool exists = o == 2 ? OutputCExists(d) : OutputDExists(d);
        // On the router, C or D without its hardware or without a created tab has the filter and
        // remap tables of all four inputs zeroed. A bypassed output keeps its tables untouched,
        // and any other is stored normally.
        if (!exists || !tabs_[o] || !tabs_[o]->HasHandle()) {
            for (int i = 0; i < 4; ++i) {
                ServiceFilterTable sf = ServiceFilterOf(d, o, i);
                std::fill(sf.Data(), sf.Data() + ServiceFilterTable::kSize, 0);
                ServiceRemapTable sr = ServiceRemapOf(d, o, i);
                std::fill(sr.Data(), sr.Data() + ServiceRemapTable::kSize, 0);
                PidFilterTable pf = PidFilterOf(d, o, i);
                std::fill(pf.Data(), pf.Data() + PidFilterTable::kSize, 0);
                PidRemapTable pr = PidRemapOf(d, o, i);
                std::fill(pr.Data(), pr.Data() + PidRemapTable::kSize, 0);
            }
        } else if (BypassSource(d, o) == 0) {
            store(o);
        }
    }
    const std::string text = OverflowMessage(overflows);
    if (!text.empty()) MessageBox(this, text, "Information", MB_OK | MB_ICONEXCLAMATION);
    return 1;
}

// Reloads the lists from the tables and redraws the page; unsaved ticks must therefore be stored
// before calling this.
void Karte_Router_Online::RefreshAsActivated() {
    UpdateOutputTabs();
    LoadAllOnlineRouting();
    PropertySheet& inner = Inner();
    const int before = inner.GetActiveIndex();
    for (int o = 0; o < 4; ++o) {
        if (!tabs_[o] || !OutputShown(o) || inner.GetPageIndex(tabs_[o].get()) < 0) continue;
        inner.SetActivePage(inner.GetPageIndex(tabs_[o].get()));
        // current_ follows the loop so that it names the output whose tree is being built; it is
        // set to the active output again below.
        current_ = o;
        BuildInputTree(*tabs_[o], o, true);
    }
    if (before >= 0) inner.SetActivePage(before);
    const int tab = SelectedOutputTab;
    // A valid remembered tab wins over the one that was active before the loop; an index out of
    // range leaves that one in place.
    if (tab >= 0 && tab < inner.GetPageCount()) inner.SetActivePage(tab);
    current_ = ActiveOutput();
    // Only the active output's stream tree is built here. The others get theirs when the timer
    // notices the change of tab.
    BuildOutputStreamTree(*tabs_[current_], current_, true);
    for (auto& t : tabs_)
        if (t) t->doubleTableWarningArmed = true;
    if (state_.ReadDone()) state_.Arm();
}

bool Karte_Router_Online::OnSetActive() {
    const bool shown = OutputSheetPage::OnSetActive();
    RefreshAsActivated();
    return shown;
}

bool Karte_Router_Online::OnKillActive() {
    // Disarmed before storing, because the overflow message can let timer ticks in and the check
    // must not start while the page is being left.
    state_.DisarmNewInfoCheck();
    StoreAllOnlineRouting();
    if (!diveR_) SelectedOutputTab = current_;
    return PropertyPage::OnKillActive();
}

void Karte_Router_Online::SetStatusText(const std::string& text) {
    SetDlgItemText(IDC_OR_STATUS, text);
    // Paints the text at once instead of waiting for the message loop, which a long read may hold
    // up.
    UpdateWindow();
}

void Karte_Router_Online::ShowNewInfoLabel(bool shown) {
    GetDlgItem(IDC_OR_NEW_INFO)->ShowWindow(shown ? SW_SHOW : SW_HIDE);
}

void Karte_Router_Online::StartNewInfoTimer() {
    SetTimer(kNewInfoTimer, kNewInfoMs);
}

void Karte_Router_Online::ReadButton() {
    // The read's messages run the timers: the measurement's transfers wait until it is over,
    // or they would come between the read's table blocks.
    const auto before = OnlineRoutingBusy;
    OnlineRoutingBusy = 1;
    state_.ReadStreamInformation(*this);
    // Restores the earlier value rather than 0, so a read begun inside another guarded transfer
    // does not lift that transfer's guard.
    OnlineRoutingBusy = before;
}

void Karte_Router_Online::StopMeasurement() {
    Karte_Router_Online_Routing& tab = *tabs_[current_];
    tab.measurement = 0;
    tab.measurementRequest = true;
    // The cleared box must reach the control first: the timer reads the control back on a
    // measurement request and would otherwise find it still ticked. The direct call then ends the
    // measurement without waiting for a tick.
    if (tab.HasHandle()) tab.UpdateData(false);
    OnlineRoutingTimer(kMeasurementTimer);
}

void Karte_Router_Online::OnTimer(int id) {
    if (id == kTimerId || id == kMeasurementTimer || id == kNewInfoTimer) OnlineRoutingTimer(id);
}

void Karte_Router_Online::OnlineRoutingTimer(int id) {
    // 1. The output of the active tab.
    current_ = ActiveOutput();
    Karte_Router_Online_Routing& tab = *tabs_[current_];
    if (IsWindowVisible()) SelectedOutputTab = current_;
    if (Inner().GetActiveIndex() != OnlineRoutingLastTab) {
        OnlineRoutingLastTab = Inner().GetActiveIndex();
        // The rebuild runs before the apply further down, so the checks are read from the new
        // tab's fresh tree.
        tab.rebuildRequest = tab.applyRequest = true;
    }
    const OutputView view{current_};
    if (tab.HasHandle()) {
        // 2. The pointed item follows the tree's selection while the mouse is over an item.
        TreeCtrl& tree = tab.InputTree();
        // When the mouse leaves the items the selection is cleared, but pointed_ keeps the last
        // item.
        if (tree.HitTest(tree.CursorPosition()) != 0)
            pointed_ = tree.GetSelectedItem();
        else if (tree.GetSelectedItem() != 0)
            tree.SelectItem(0);
        // 3.-6. The tab's requests.
        if (tab.copyRemapsRequest) {
            // Each flag is cleared before its work, so a request raised while that work runs is
            // kept for the next tick. The remaps are copied before the rebuild so that the new
            // tree shows them.
            tab.copyRemapsRequest = false;
            SyncPidListWithServices(2, view);
        }
        if (tab.rebuildRequest) {
            tab.rebuildRequest = false;
            BuildInputTree(tab, current_, true);
            BuildPidPassLists(tab, current_);
            BuildOutputStreamTree(tab, current_, true);
        }
        if (tab.applyRequest) {
            tab.applyRequest = false;
            ApplyInputTreeChecks(tab, current_);
            BuildPidPassLists(tab, current_);
            BuildOutputStreamTree(tab, current_, true);
        }
        if (tab.remapRequest) {
            tab.remapRequest = false;
            EditRemapping(tab, current_);
        }
    }
    // 7. The measurement box, the same on every tab.
    if (tab.measurementRequest) {
        tab.measurementRequest = false;
        if (tab.HasHandle()) tab.UpdateData(true);
        const bool box = tab.measurement != 0;
        // Acts only on a change of the box against measuring_; a repeated request with the same
        // state neither restarts the timer nor redraws the trees.
        if (box && !measuring_) {
            BuildPidPassLists(tab, current_);
            sendPassLists_ = true;
            SetTimer(kMeasurementTimer, kMeasurementMs);
        } else if (!box && measuring_) {
            sendPassLists_ = ratesAvailable_ = false;
            KillTimer(kMeasurementTimer);
            if (tab.HasHandle()) BuildInputTree(tab, current_, false);
            BuildOutputStreamTree(tab, current_, true);
        }
        measuring_ = box;
        // Copies the box to the other shown tabs, touching only those that differ, so switching
        // tabs does not change the measurement.
        for (int o = 0; o < 4; ++o) {
            Karte_Router_Online_Routing* other = tabs_[o].get();
            if (!other || !OutputShown(o) || other->measurement == tab.measurement) continue;
            other->measurement = tab.measurement;
            if (other->HasHandle()) other->UpdateData(false);
        }
    }
    // 8. The transfer part, once at a time.
    if (OnlineRoutingBusy) return;
    OnlineRoutingBusy = 1;
    // The measurement goes first on every tick. The check for new information runs only on its own
    // timer, and only if no pass lists were sent, a read is done and the check is armed.
    if (!MeasurementTransfer(id) && id == kNewInfoTimer && state_.ReadDone() && state_.Armed()) {
        // Disarming first means one arming gives at most one check, unless the check arms it
        // again.
        state_.DisarmNewInfoCheck();
        state_.CheckNewServiceInformation(*this);
    }
    OnlineRoutingBusy = 0;
}

}  // namespace koprana
