/*
 * Edits the NIT part of the project settings and starts its transfer to the bus controller.
 * ShowNitSettings copies the settings into the controls, ShowView arranges these for one mode, and
 * StoreNitSettings writes them back. OK, the transmit command and a change of source all store, so
 * the settings may differ before the dialog closes. Two kinds of change are therefore tracked:
 * changed_ notes user actions and makes OK ask about programming, while savedSettings_ is a byte
 * snapshot that decides whether the project counts as modified.
 */
#include "satdb/NetzwerkDLG.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "busctl/BcProjectCommands.h"
#include "project/FileSearch.h"
#include "project/Globals.h"
#include "project/ProjectTables.h"
#include "project/Windows1252.h"
#include "resources/NetworkDialogs.h"
#include "satdb/LcnDlg.h"
#include "satdb/LcnFile.h"
#include "satdb/NIT_Analyse.h"
#include "satdb/NitGrid.h"
#include "toolkit/Controls.h"
#include "toolkit/Grid.h"
#include "toolkit/UiHost.h"
#include "toolkit/WinTypes.h"
#include "ui/FrameMessages.h"

namespace koprana {

using namespace nitgrid;
using PS = ProjectSettings;

namespace {

// Three of these bits make up the mode: 0x01 is static, 0x09 all transponders and 0x19 transfer.
// Without 0x01 the NIT is off, whatever the other bits say.
constexpr uint8_t kNitOn = 0x01, kReplaceId = 0x02, kReplaceName = 0x04, kDynamic = 0x08,
                  kTransfer = 0x10, kWithLcn = 0x80;
// These are the values of Generation(); adding 4 gives the TQ number shown to the user, so 2 is TQ
// 6 and 3 is TQ 7.
constexpr int kSixthGeneration = 2, kSeventhGeneration = 3;
constexpr size_t kNetworkNameWidth = 51;
constexpr uint32_t kFirstHighlightMs = 300;

// The controls that work only with a bus controller of the third or fourth generation.
constexpr int kDynamicControls[] = {
    IDC_NIT_TRANSFER, IDC_NIT_SOURCE,  IDC_NIT_PID,  IDC_NIT_ALL_TRANSPONDERS, IDC_NIT_LCN_EDITING,
    IDC_NIT_WITH_LCN, IDC_NIT_PROGRAM, IDC_NIT_READ, IDC_NIT_TRANSMIT};

int Generation() {
    return Project().busController.Generation();
}

bool DynamicNitPossible() {
    const int g = Generation();
    return (g == kSixthGeneration || g == kSeventhGeneration) && Settings().HasBusController();
}

// Keeps the low 16 bits and pads to four digits: 0x12345 gives "2345" and 0x1F gives "001F".
std::string Hex4(unsigned value) {
    char text[8];
    std::snprintf(text, sizeof text, "%.4X", value & 0xFFFF);
    return text;
}

// The number is passed twice so that a format may use %d once or twice; printf ignores an argument
// left over. Longer texts are cut at 159 characters.
std::string WithNumber(const char* format, int n) {
    char text[160];
    std::snprintf(text, sizeof text, format, n, n);
    return text;
}

}  // namespace

NetzwerkDLG::NetzwerkDLG(BcFramePort* frame) : Dialog(kNitSettingsTemplate), frame_(frame) {
    On(IDC_NIT_POS_UP, Notify::Clicked, [this] { MoveRow(-1); });
    On(IDC_NIT_POS_DOWN, Notify::Clicked, [this] { MoveRow(1); });
    On(IDC_NIT_PROGRAM, Notify::Clicked, [this] { ProgramNitConfiguration(); });
    On(IDC_NIT_READ, Notify::Clicked, [this] { ReadNitConfiguration(); });
    // The id is captured by value, because the loop variable no longer exists when a click
    // arrives.
    for (int id : {IDC_NIT_STATIC, IDC_NIT_TRANSFER, IDC_NIT_ALL_TRANSPONDERS})
        On(id, Notify::Clicked, [this, id] { OnModeClicked(id); });
    On(IDC_NIT_TRANSMIT, Notify::Clicked, [this] { OnTransmitProject(); });
    On(IDC_NIT_LCN_EDITING, Notify::Clicked, [this] { OnLcnEditing(); });
    On(IDC_NIT_WITH_LCN, Notify::Clicked, [this] { MarkChanged(); });
    On(IDC_NIT_ANALYSE, Notify::Clicked, [this] { OnAnalyse(); });
    for (int id : {IDC_NIT_NETWORK_NAME, IDC_NIT_NETWORK_ID, IDC_NIT_PID})
        On(id, Notify::EditChange, [this] { MarkChanged(); });
    On(IDC_NIT_SOURCE, Notify::SelChange, [this] { OnSourceChanged(); });
}

Grid& NetzwerkDLG::TransponderGrid() const {
    return Ctrl<Grid>(IDC_NIT_GRID);
}

void NetzwerkDLG::DoDataExchange(DataExchange& dx) {
    // m_Name holds Windows-1252 text, as the settings do, so it needs its own exchange. The ID and
    // PID stay text until StoreNitSettings parses them, which lets it tell an empty field from 0.
    DDX_TextCp1252(dx, IDC_NIT_NETWORK_NAME, m_Name);
    DDX_Text(dx, IDC_NIT_NETWORK_ID, m_NetworkId);
    DDX_Text(dx, IDC_NIT_PID, m_Pid);
}

bool NetzwerkDLG::OnInitDialog() {
    changed_ = staticClicked_ = toldRowLimit_ = false;
    Ctrl<PushButton>(IDC_NIT_POS_UP).SetBitmap("POS++");
    Ctrl<PushButton>(IDC_NIT_POS_DOWN).SetBitmap("POS--");
    ShowNitSettings();
    // Taken before the user can store anything, so later comparisons measure against the state on
    // opening or at the last save.
    savedSettings_ = NitSettingsBytes();
    return true;
}

// Does not clamp the generation as ShowNitSettings does; OnOK calls it only after checking for
// generation 2 or 3.
int NetzwerkDLG::TqNumber() const {
    return Generation() + 4;
}

// Filling the edit fields can raise the same notifications as typing; filling_ keeps that from
// counting as a user change.
void NetzwerkDLG::MarkChanged() {
    if (!filling_) changed_ = true;
}

// --- showing and storing --------------------------------------------------------------------

void NetzwerkDLG::ShowNitSettings() {
    filling_ = true;
    PS& ps = Settings();
    const uint8_t flags = ps.NitFlags();
    // A NIT switched off ticks no mode: a mode still ticked from before (a read of the bus
    // controller's settings) would switch it on again when stored.
    if (!(flags & kNitOn))
        for (int id : {IDC_NIT_STATIC, IDC_NIT_TRANSFER, IDC_NIT_ALL_TRANSPONDERS})
            CheckDlgButton(id, BST_UNCHECKED);
    // Without a suitable bus controller only the static mode can be shown, so stored flags of 0x09
    // or 0x19 appear as static too.
    if (DynamicNitPossible()) {
        if (flags & kNitOn)
            ShowView(!(flags & kDynamic)   ? View::Static
                     : (flags & kTransfer) ? View::Transfer
                                           : View::AllTransponders);
    } else {
        if (flags & kNitOn) ShowView(View::Static);
        for (int id : kDynamicControls) GetDlgItem(id)->EnableWindow(false);
    }
    CheckDlgButton(IDC_NIT_REPLACE_NAME, flags & kReplaceName ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(IDC_NIT_REPLACE_ID, flags & kReplaceId ? BST_CHECKED : BST_UNCHECKED);
    // Must follow ShowView, which clears this tick in the static and transfer views; in the other
    // order the stored flag would be lost.
    CheckDlgButton(IDC_NIT_WITH_LCN, flags & kWithLcn ? BST_CHECKED : BST_UNCHECKED);
    m_Name = ps.Text(PS::kNetworkName, kNetworkNameWidth);
    m_NetworkId = Hex4(static_cast<unsigned>(ps.I32(PS::kNetworkId)));
    m_Pid = Hex4(ps.U16(PS::kNitPid));

    // Older generations are shown as TQ 6, the first that can do this: generation 0 gives max(0,
    // 2) + 4 = 6, generation 3 gives 7.
    const int shown = std::max(Generation(), kSixthGeneration) + 4;
    SetDlgItemText(IDC_NIT_DYNAMIC_GROUP,
                   WithNumber("Generate dynamic CABLE-NIT with the TQ %d", shown));
    SetDlgItemText(IDC_NIT_PROGRAM, WithNumber("Program NIT-Configuration in TQ %d", shown));
    SetDlgItemText(IDC_NIT_READ, WithNumber("Read NIT-Configuration out of TQ %d", shown));
    // TQ 7 gets the single transmit button, which saves the project first, in place of the
    // separate program and read buttons.
    const bool seventh = Generation() == kSeventhGeneration;
    GetDlgItem(IDC_NIT_PROGRAM)->ShowWindow(seventh ? SW_HIDE : SW_SHOW);
    GetDlgItem(IDC_NIT_READ)->ShowWindow(seventh ? SW_HIDE : SW_SHOW);
    GetDlgItem(IDC_NIT_TRANSMIT)->ShowWindow(seventh ? SW_SHOW : SW_HIDE);

    // Combo items and sources_ share their indexes; StoreNitSettings looks up the chosen item by
    // its position.
    sources_ = BuildNitSourceList();
    auto& combo = Ctrl<ComboBox>(IDC_NIT_SOURCE);
    combo.ResetContent();
    for (const NitSourceEntry& e : sources_) combo.AddString(Cp1252ToUtf8(e.name));
    combo.SetCurSel(0);
    // The first item stays selected when no source matches both the stored bus address and the
    // tuner code.
    for (size_t i = 0; i < sources_.size(); ++i)
        if (sources_[i].busAddress == ps.U8(PS::kNitSourceBusAddress) &&
            sources_[i].tunerCode == ps.U8(PS::kNitSourceTuner))
            combo.SetCurSel(static_cast<int>(i));

    const int count = BuildAssignedProgramList();
    Grid& g = TransponderGrid();
    programCount_ = FillNitGrid(g, Project().assignedPrograms.entries, count);
    // -1 means that no row is highlighted yet in the newly filled grid.
    lastRow_ = -1;
    if (programCount_ > 0) {
        SetTimer(kTimerId, kFirstHighlightMs);
    } else {
        combo.AddString("No TP present!");
    }
    g.SetRow(1);
    // Must run while filling_ is still set, since it writes the edit fields.
    UpdateData(false);
    filling_ = false;
}

// Makes the three mode boxes exclusive by ticking one and clearing the others. The transfer view
// hides the grid and its move buttons and frees the source and PID; the LCN controls work only in
// the all-transponders view.
void NetzwerkDLG::ShowView(View v) {
    const bool transfer = v == View::Transfer;
    CheckDlgButton(IDC_NIT_STATIC, v == View::Static ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(IDC_NIT_TRANSFER, transfer ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(IDC_NIT_ALL_TRANSPONDERS,
                   v == View::AllTransponders ? BST_CHECKED : BST_UNCHECKED);
    GetDlgItem(IDC_NIT_SOURCE)->EnableWindow(transfer);
    GetDlgItem(IDC_NIT_PID)->EnableWindow(transfer);
    SetDlgItemText(IDC_NIT_GRID_TITLE, transfer ? "The CABLE-NIT is received of the indicated PID!"
                                                : "Overview of the CABLE-NIT:");
    for (int id : {IDC_NIT_GRID, IDC_NIT_MOVE_LABEL, IDC_NIT_POS_UP, IDC_NIT_POS_DOWN})
        GetDlgItem(id)->ShowWindow(transfer ? SW_HIDE : SW_SHOW);
    const bool lcn = v == View::AllTransponders;
    GetDlgItem(IDC_NIT_WITH_LCN)->EnableWindow(lcn);
    GetDlgItem(IDC_NIT_LCN_EDITING)->EnableWindow(lcn);
    if (!lcn) CheckDlgButton(IDC_NIT_WITH_LCN, BST_UNCHECKED);
}

// Works from the controls, not from the stored flags, so whatever is ticked or typed at this
// moment becomes the setting. The row order is read back from the grid as MoveRow left it.
void NetzwerkDLG::StoreNitSettings() {
    UpdateData(true);
    PS& ps = Settings();
    ps.SetText(PS::kNetworkName, kNetworkNameWidth, m_Name);
    // Only the low half of the stored ID is the network ID. A field emptied or holding no
    // number keeps the value stored: 0 would go to the head-end as the network's ID or PID.
    const auto id = static_cast<uint32_t>(ps.I32(PS::kNetworkId));
    // With 0x00012345 stored and "00FF" typed, the result is 0x000100FF: the upper half survives.
    if (const auto typed = ScanIdCell(m_NetworkId, true))
        ps.SetI32(PS::kNetworkId, static_cast<int32_t>((id & 0xFFFF0000u) | *typed));
    if (const auto typed = ScanIdCell(m_Pid, true)) ps.SetU16(PS::kNitPid, *typed);

    // The byte is built anew from the boxes. Static gives 0x01, transfer 0x19 and all transponders
    // 0x09, or 0x89 with LCN; no mode ticked leaves the NIT off.
    uint8_t flags =
        static_cast<uint8_t>((IsDlgButtonChecked(IDC_NIT_REPLACE_NAME) ? kReplaceName : 0) |
                             (IsDlgButtonChecked(IDC_NIT_REPLACE_ID) ? kReplaceId : 0));
    if (IsDlgButtonChecked(IDC_NIT_STATIC)) flags |= kNitOn;
    if (IsDlgButtonChecked(IDC_NIT_TRANSFER)) flags |= kNitOn | kDynamic | kTransfer;
    if (IsDlgButtonChecked(IDC_NIT_ALL_TRANSPONDERS)) {
        flags &= static_cast<uint8_t>(~kTransfer);
        flags |= kNitOn | kDynamic;
    }
    if (IsDlgButtonChecked(IDC_NIT_WITH_LCN)) flags |= kWithLcn;
    ps.NitFlags() = flags;

    // No selection keeps the stored source; the "No TP present!" item stands for none.
    const int chosen = Ctrl<ComboBox>(IDC_NIT_SOURCE).GetCurSel();
    if (chosen >= 0 && static_cast<size_t>(chosen) < sources_.size()) {
        ps.U8(PS::kNitSourceBusAddress) = sources_[static_cast<size_t>(chosen)].busAddress;
        ps.U8(PS::kNitSourceTuner) = sources_[static_cast<size_t>(chosen)].tunerCode;
    } else if (chosen >= 0) {
        ps.U8(PS::kNitSourceBusAddress) = 0;
        ps.U8(PS::kNitSourceTuner) = 0;
    }

    // The settings hold 112 row codes; the record goes on behind them.
    const int rows = std::min(programCount_, kNitRowCodes);
    // Storing happens on several commands, so the notice is given once per opening of the dialog.
    if (programCount_ > kNitRowCodes && !toldRowLimit_) {
        toldRowLimit_ = true;
        MessageBox(this,
                   "The NIT order can hold 112 transponders!\n\nThe transponders after the 112th "
                   "are not stored.",
                   "Information!", MB_OK | MB_ICONINFORMATION);
    }
    ps.NitRowCount() = static_cast<uint8_t>(rows);
    // All codes are cleared first, or a shorter list would leave the tail of an earlier, longer
    // one behind.
    for (int r = 0; r < kNitRowCodes; ++r) ps.SetNitRowCode(r, 0);
    const Grid& g = TransponderGrid();
    for (int r = 0; r < rows; ++r) {
        const std::string f = g.GetTextMatrix(kFirstDataRow + r, kFrequency);
        // A digit's low four bits are its value, so the first three characters become three hex
        // digits: "474" is stored as 0x474. A missing character counts as 0.
        auto nibble = [&](size_t i) { return i < f.size() ? f[i] & 0x0F : 0; };
        ps.SetNitRowCode(r, nibble(0) << 8 | nibble(1) << 4 | nibble(2));
    }
}

// --- controls -------------------------------------------------------------------------------

void NetzwerkDLG::OnModeClicked(int id) {
    MarkChanged();
    // Remembered for the hint about the plug-in cards that OnOK gives, and kept even if another
    // mode is chosen later.
    if (id == IDC_NIT_STATIC) staticClicked_ = true;
    // Unticking a box leaves no mode ticked, which StoreNitSettings saves as a NIT switched off;
    // the view stays as it is.
    if (IsDlgButtonChecked(id) != BST_CHECKED) return;
    ShowView(id == IDC_NIT_STATIC     ? View::Static
             : id == IDC_NIT_TRANSFER ? View::Transfer
                                      : View::AllTransponders);
}

void NetzwerkDLG::OnSourceChanged() {
    StoreNitSettings();
    ShowView(View::Transfer);
    MarkChanged();
}

void NetzwerkDLG::MoveRow(int step) {
    Grid& g = TransponderGrid();
    const int r = g.GetRow();
    const int to = r + step;
    // Moving up needs a data row above, so the first data row is excluded; moving down is limited
    // by the row count in the next test.
    const int first = step < 0 ? kFirstDataRow + 1 : kFirstDataRow;
    if (programCount_ == 0 || r < first || to >= g.GetRows()) return;
    // The rows trade their cells from kName on, and anything left of that column keeps its place.
    for (int c = kName; c < kCols; ++c) {
        const std::string moving = g.GetTextMatrix(r, c);
        g.SetTextMatrix(r, c, g.GetTextMatrix(to, c));
        g.SetTextMatrix(to, c, moving);
    }
    // The selection follows the moved row, so repeated clicks carry the same transponder further.
    g.SetRow(to);
    if (!g.RowIsVisible(to)) g.SetTopRow(g.GetTopRow() + step);
    HighlightNitRow(g, lastRow_);
    MarkChanged();
}

// Each tick stops the timer and starts it again after the work, so highlighting ends once the
// window has gone. The first tick after filling comes at 300 ms, later ones every 100 ms.
void NetzwerkDLG::OnTimer(int id) {
    if (id != kTimerId) return;
    KillTimer(kTimerId);
    if (!HasHandle()) return;
    HighlightNitRow(TransponderGrid(), lastRow_);
    SetTimer(kTimerId, 100);
}

void NetzwerkDLG::OnLcnEditing() {
    // An untitled project has no place for its LCN file yet.
    if (ProjectPath.empty() || ProjectUntitled) {
        MessageBox(this, "Please save project file first!", "Information",
                   MB_OK | MB_ICONINFORMATION);
        return;
    }
    LCN_Dlg editor;
    // The LCN data lies outside the bytes compared by NitSettingsBytes, so changed_ is what makes
    // OK offer the programming.
    if (editor.DoModal(this) == IDOK) MarkChanged();
}

void NetzwerkDLG::OnAnalyse() {
    NIT_Analyse analysis;
    analysis.DoModal(this);
}

// --- saving and closing ---------------------------------------------------------------------

std::vector<uint8_t> NetzwerkDLG::NitSettingsBytes() {
    // Flags, network ID and name; PID, source and rows.
    const uint8_t* b = Settings().Bytes();
    // Covers the bytes from the flags to the end of the 51-byte name; the second block runs from
    // the PID up to the bus controller's IP address. This depends on the field order in the
    // settings record.
    constexpr size_t kFirst = PS::kNetworkName + kNetworkNameWidth - PS::kNitFlags;
    std::vector<uint8_t> out(kFirst + (PS::kBcIpAddress - PS::kNitPid));
    std::memcpy(out.data(), b + PS::kNitFlags, kFirst);
    std::memcpy(out.data() + kFirst, b + PS::kNitPid, PS::kBcIpAddress - PS::kNitPid);
    return out;
}

// Compares contents, not actions: a row moved down and back up again does not mark the project as
// modified.
void NetzwerkDLG::PostModifiedWhenChanged() {
    if (NitSettingsBytes() != savedSettings_) PostProjectModified();
}

// Returns false without a frame or when saving fails, and callers then do not program. After a
// save the snapshot is renewed, so closing does not report the saved values as changes.
bool NetzwerkDLG::SaveProjectFirst() {
    if (!frame_ || frame_->SaveProject() != 1) return false;
    ProjectModified = 0;
    savedSettings_ = NitSettingsBytes();
    return true;
}

// The texts can name TQ 7 directly, because the button is visible only for that generation. The
// settings are stored before the question, so they keep the new values even after No.
void NetzwerkDLG::OnTransmitProject() {
    StoreNitSettings();
    if (MessageBox(this, "Save current data and transmit project on TQ 7?", "Programming of TQ 7!",
                   MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    if (!SaveProjectFirst()) return;
    ProgramNitConfiguration();
}

void NetzwerkDLG::OnOK() {
    StoreNitSettings();
    const int g = Generation();
    // The question stands last in the condition, so it appears only after a change and with a bus
    // controller of generation 2 or 3. Answering No goes on to close the dialog with the settings
    // stored.
    if (changed_ && Settings().HasBusController() &&
        (g == kSixthGeneration || g == kSeventhGeneration) &&
        MessageBox(this,
                   WithNumber("The current NIT-configuration\nwas programmed not yet in the TQ "
                              "%d!\n\nProgram NIT-configuration now in the TQ %d?",
                              TqNumber()),
                   "Information!", MB_YESNO | MB_ICONQUESTION) == IDYES) {
        // The dialog stays open whether the save and the programming worked or not.
        if (SaveProjectFirst()) ProgramNitConfiguration();
        return;
    }
    if (staticClicked_)
        MessageBox(this,
                   "Please use now the function 'Program System' to\n\nupdate the NIT "
                   "configuratuion of all plug-in cards!",
                   "Information!", MB_OK | MB_ICONINFORMATION);
    // Follows StoreNitSettings, so the comparison sees the final values.
    PostModifiedWhenChanged();
    EndDialog(IDOK);
}

void NetzwerkDLG::OnCancel() {
    // Commands may have stored the settings already.
    PostModifiedWhenChanged();
    Dialog::OnCancel();
}

}  // namespace koprana
