/*
 * Lets the user edit the SAT inputs of the current base unit in one of two modal dialogs, which
 * RunInputSettings picks by unit type. Both settle on a unit when they open, fill one SatInputRow
 * per input from the unit's record, and write the shown rows back on OK, stopping at the first one
 * refused. Not everything waits for OK: the switch and multiswitch handlers and parts of the
 * opening code write to the record at once. The newer dialog also marks changes as pending and can
 * send the settings while it stays open.
 */
#include "units/SatInputDialogs.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "comm/UnitServices.h"
#include "project/Globals.h"
#include "project/ProjectTables.h"
#include "resources/SatInputTemplates.h"
#include "toolkit/Controls.h"
#include "toolkit/UiHost.h"
#include "toolkit/WinTypes.h"
#include "units/DiseqcDlg.h"

namespace koprana {

namespace {

constexpr uint8_t kTwin = 4, kR6 = 2, kN8 = 3, kExternal = 16;
// The power byte has two encodings: these bits for the newer units, the letters 'A' (off) and 'E'
// (on) for the older ones.
constexpr uint8_t kLncPower = 0x10, kRfPower = 0x20;
// kNoSwitch is inverted: a switch counts as installed while the bit is clear. So 0x00 means
// installed in standard mode, 0x01 installed in extended mode, and 0x02 no switch.
constexpr uint8_t kSwitchMode = 0x01, kNoSwitch = 0x02;
constexpr int kOlderRows = 12, kTwinRows = 4, kNewerRows = 16, kN8Rows = 2;
// Entries 12-15, which the older units' dialog does not show: +340 to +451.
constexpr size_t kHiddenEntriesFrom = 340, kHiddenEntriesTo = 452;

void ShowIds(Dialog& d, std::initializer_list<int> ids, bool show) {
    for (int id : ids) d.GetDlgItem(id)->ShowWindow(show ? SW_SHOW : SW_HIDE);
}

// An index below 0 or from kUnitCount upwards falls back to unit 0, so the callers get an index
// within the unit range.
int CurrentUnitIndex() {
    return CurrentUnit < 0 || CurrentUnit >= kUnitCount ? 0 : CurrentUnit;
}

}  // namespace

// --- older units -------------------------------------------------------------------------

SAT_EingangDlg::SAT_EingangDlg() : Dialog(kSatInputsTemplate) {
    for (int r = 0; r < kOlderRows; ++r) {
        rows_.emplace_back(*this, SatInputRowIds{SatInputSatelliteId(r), SatInputPolarisationId(r),
                                                 SatInputOscillatorId(r)});
        // The handler captures the index, not the row's address, because rows_ may reallocate
        // while the loop is still appending.
        On(SatInputPolarisationId(r), Notify::SelChange, [this, r] { rows_[r].BandChanged(); });
    }
    OnCommand(IDC_SI_SWITCH1_INSTALLED, [this] { OnMultiswitchClicked(0); });
    OnCommand(IDC_SI_SWITCH2_INSTALLED, [this] { OnMultiswitchClicked(1); });
    OnCommand(IDC_SI_SWITCH1_BOX, [this] { OpenMultiswitch(0); });
    OnCommand(IDC_SI_SWITCH2_BOX, [this] { OpenMultiswitch(1); });
    // "Options for Extern 1-5 / 6-10" have no function.
}

// OnInitDialog and OnOK both loop up to this count, so entries 4 to 11 of a twin are neither shown
// nor overwritten.
int SAT_EingangDlg::RowCount() const {
    return Unit(unit_).UnitType() == kTwin ? kTwinRows : kOlderRows;
}

bool SAT_EingangDlg::OnInitDialog() {
    Dialog::OnInitDialog();
    unit_ = CurrentUnitIndex();
    BaseUnitRecord& record = Unit(unit_);
    const std::vector<std::string> names = SatInputDatabaseNames();
    // An empty list is reported but does not stop the dialog: it opens with "open" as the only
    // satellite choice.
    if (names.empty())
        MessageBox(this, "No satellite databases found!", "File Error!",
                   MB_OK | MB_ICONEXCLAMATION);
    // The lists must be filled before Show, which looks up the stored name and oscillator in them.
    for (SatInputRow& row : rows_) row.FillLists(names);
    // Only 'A' selects off. Every other value is shown as on, and OK then stores it as 'E'.
    CheckRadioButton(IDC_SI_POWER_ON, IDC_SI_POWER_OFF,
                     record.PowerByte() == 'A' ? IDC_SI_POWER_OFF : IDC_SI_POWER_ON);
    ShowMultiswitch(0);
    ShowMultiswitch(1);
    // This dialog does not show entries 12-15: they are cleared, also when it is cancelled.
    std::memset(record.Bytes() + kHiddenEntriesFrom, 0, kHiddenEntriesTo - kHiddenEntriesFrom);

    // The twin shares the template of the twelve-input units: its four rows get their own labels,
    // and the multiswitch groups and the remaining rows are hidden.
    if (record.UnitType() == kTwin) {
        GetDlgItem(IDC_SI_FEED_GROUP)->SetWindowText("Feeding of the SAT-Inputs 1-A / 2-A");
        GetDlgItem(IDC_SI_POWER_GROUP)->SetWindowText("LNC-Power for 1-A");
        const char* labels[kTwinRows] = {"1-A:", "2-A:", "1-B:", "2-B:"};
        for (int r = 0; r < kTwinRows; ++r) SetDlgItemText(SatInputLabelId(r), labels[r]);
        ShowIds(*this,
                {IDC_SI_SWITCH1_GROUP, IDC_SI_SWITCH1_INSTALLED, IDC_SI_SWITCH1_BOX,
                 IDC_SI_SWITCH2_GROUP, IDC_SI_SWITCH2_INSTALLED, IDC_SI_SWITCH2_BOX,
                 IDC_SI_OPTIONS1, IDC_SI_OPTIONS2},
                false);
        for (int r = kTwinRows; r < kOlderRows; ++r)
            ShowIds(*this,
                    {SatInputLabelId(r), SatInputSatelliteId(r), SatInputPolarisationId(r),
                     SatInputOscillatorId(r), SatInputMhzId(r)},
                    false);
    }
    for (int r = 0; r < RowCount(); ++r) rows_[r].Show(record.satInputs[r], false);
    return true;
}

void SAT_EingangDlg::ShowMultiswitch(int box) {
    const int installed = box == 0 ? IDC_SI_SWITCH1_INSTALLED : IDC_SI_SWITCH2_INSTALLED;
    const int button = box == 0 ? IDC_SI_SWITCH1_BOX : IDC_SI_SWITCH2_BOX;
    // The checkbox and the button both follow the record, so a caller that changes the flag must
    // write it before calling this.
    const bool on = Unit(unit_).multiswitch.U8(MultiswitchData::Installed(box)) != 0;
    CheckDlgButton(installed, on ? BST_CHECKED : 0);
    GetDlgItem(button)->EnableWindow(on);
}

void SAT_EingangDlg::OnMultiswitchClicked(int box) {
    const int installed = box == 0 ? IDC_SI_SWITCH1_INSTALLED : IDC_SI_SWITCH2_INSTALLED;
    // Stored on the click and not on OK, because ShowMultiswitch reads the flag back from the
    // record.
    Unit(unit_).multiswitch.U8(MultiswitchData::Installed(box)) =
        IsDlgButtonChecked(installed) == BST_CHECKED ? 1 : 0;
    ShowMultiswitch(box);
}

void SAT_EingangDlg::OpenMultiswitch(int box) {
    DiseqcDlg dlg;
    dlg.SetBoxIndex(box);
    dlg.DoModal(this);
}

void SAT_EingangDlg::OnOK() {
    BaseUnitRecord& record = Unit(unit_);
    // A refused row keeps the dialog open. The rows before it are already in the record by then
    // and are stored again with the next OK; the power byte is written only once every row has
    // passed.
    for (int r = 0; r < RowCount(); ++r)
        if (!rows_[r].Store(record.satInputs[r],
                            "On entered LNC-Frequency is invalid!\n\nValid inputs: 1000 bis 13000 "
                            "MHz"))
            return;
    record.PowerByte() = IsDlgButtonChecked(IDC_SI_POWER_ON) == BST_CHECKED ? 'E' : 'A';
    Dialog::OnOK();
}

// --- newer units -------------------------------------------------------------------------

SAT_EingangM24Dlg::SAT_EingangM24Dlg() : Dialog(kSatInputsM24Template) {
    for (int r = 0; r < kNewerRows; ++r) {
        rows_.emplace_back(*this,
                           SatInputRowIds{SatInputM24SatelliteId(r), SatInputM24PolarisationId(r),
                                          SatInputM24OscillatorId(r)});
        On(SatInputM24PolarisationId(r), Notify::SelChange, [this, r] {
            rows_[r].BandChanged();
            NoteChange();
        });
        On(SatInputM24SatelliteId(r), Notify::SelChange, [this] { NoteChange(); });
        On(SatInputM24OscillatorId(r), Notify::SelChange, [this] { NoteChange(); });
        // The oscillator box takes typed text as well as list choices. The two arrive as different
        // notifications, so both are handled.
        On(SatInputM24OscillatorId(r), Notify::EditChange, [this] { NoteChange(); });
    }
    OnCommand(IDC_SIM_SWITCH_INSTALLED, [this] {
        // Only the kNoSwitch bit changes here. ShowSwitchState reads the byte from the record, so
        // it has to run after the write.
        uint8_t& switchByte = Unit(unit_).SwitchByte();
        if (IsDlgButtonChecked(IDC_SIM_SWITCH_INSTALLED) == BST_CHECKED)
            switchByte &= static_cast<uint8_t>(~kNoSwitch);
        else
            switchByte |= kNoSwitch;
        ShowSwitchState();
        NoteChange();
    });
    On(IDC_SIM_SWITCH_MODE, Notify::SelChange, [this] {
        uint8_t& switchByte = Unit(unit_).SwitchByte();
        // List item 1 is "extended" and sets the mode bit; any other index, including no
        // selection, clears it. The remaining bits pass through unchanged.
        switchByte = static_cast<uint8_t>(
            (switchByte & ~kSwitchMode) |
            (Ctrl<ComboBox>(IDC_SIM_SWITCH_MODE).GetCurSel() == 1 ? kSwitchMode : 0));
        ShowSwitchState();
        NoteChange();
    });
    OnCommand(IDC_SIM_LNC_POWER, [this] { NoteChange(); });
    OnCommand(IDC_SIM_RF_POWER, [this] { NoteChange(); });
    OnCommand(IDC_SIM_PROGRAM_CHANGES, [this] { ProgramChangesNow(); });
}

bool SAT_EingangM24Dlg::OnInitDialog() {
    Dialog::OnInitDialog();
    unit_ = CurrentUnitIndex();
    BaseUnitRecord& record = Unit(unit_);
    const uint8_t type = record.UnitType();
    // Filling raises change notifications: opening is no change.
    loading_ = true;
    const std::vector<std::string> names = SatInputDatabaseNames();
    if (names.empty())
        MessageBox(this, "No satellite databases found!", "File Error!",
                   MB_OK | MB_ICONEXCLAMATION);
    for (SatInputRow& row : rows_) row.FillLists(names);
    const int shown = type == kN8 ? kN8Rows : kNewerRows;
    for (int r = 0; r < kNewerRows; ++r) {
        if (r < shown)
            rows_[r].Show(record.satInputs[r], true);
        else
            ShowIds(*this,
                    {SatInputM24LabelId(r), SatInputM24SatelliteId(r), SatInputM24PolarisationId(r),
                     SatInputM24OscillatorId(r), SatInputM24MhzId(r)},
                    false);
    }
    if (type == kN8) {
        ShowIds(*this,
                {IDC_SIM_SWITCH_GROUP, IDC_SIM_SWITCH_INSTALLED, IDC_SIM_SWITCH_MODE,
                 IDC_SIM_POWER_GROUP, IDC_SIM_LNC_POWER, IDC_SIM_RF_POWER, IDC_SIM_VERSION_NOTE,
                 IDC_SIM_SWITCH_INPUTS_GROUP, IDC_SIM_MODE_TEXT},
                false);
    } else {
        // Both items must exist before ShowSwitchState runs below, since it selects them by index:
        // 0 for standard, 1 for extended.
        ComboBox& mode = Ctrl<ComboBox>(IDC_SIM_SWITCH_MODE);
        mode.ResetContent();
        mode.AddString("standard");
        mode.AddString("extended");
        CheckDlgButton(IDC_SIM_LNC_POWER, (record.PowerByte() & kLncPower) ? BST_CHECKED : 0);
        CheckDlgButton(IDC_SIM_RF_POWER, (record.PowerByte() & kRfPower) ? BST_CHECKED : 0);
        SetDlgItemText(IDC_SIM_VERSION_NOTE, type == kR6 ? "required R6-Version: > 13.xx"
                                                         : "required M24-Version: > 13.xx");
        if (type == kR6) GetDlgItem(IDC_SIM_RF_POWER)->ShowWindow(SW_HIDE);
        ShowSwitchState();
    }
    // Stays hidden until NoteChange reports the first change by the user.
    GetDlgItem(IDC_SIM_PROGRAM_CHANGES)->ShowWindow(SW_HIDE);
    // They show what the hardware configuration set.
    for (int id : {IDC_SIM_SWITCH_INSTALLED, IDC_SIM_LNC_POWER, IDC_SIM_RF_POWER})
        GetDlgItem(id)->EnableWindow(false);
    loading_ = false;
    return true;
}

// Brings the controls in line with the switch byte. It is more than a display step: for two unit
// types it also forces values in the record, and it does so already when the dialog opens.
void SAT_EingangM24Dlg::ShowSwitchState() {
    BaseUnitRecord& record = Unit(unit_);
    const uint8_t type = record.UnitType();
    // Going on would bring back rows 7 to 9, which this type hides, whenever kNoSwitch is set.
    if (type == kN8) return;
    if (type == kR6 || type == kExternal) {
        GetDlgItem(IDC_SIM_SWITCH_INSTALLED)->EnableWindow(false);
        // Set before `installed` is read below, so these two types always take the path without a
        // switch.
        record.SwitchByte() |= kNoSwitch;
    }
    if (type == kExternal) {
        GetDlgItem(IDC_SIM_VERSION_NOTE)->ShowWindow(SW_HIDE);
        GetDlgItem(IDC_SIM_LNC_POWER)->EnableWindow(false);
        GetDlgItem(IDC_SIM_RF_POWER)->EnableWindow(false);
        // Cleared in the record as well as in the boxes; Store writes the same 0 for this type.
        record.PowerByte() = 0;
        CheckDlgButton(IDC_SIM_LNC_POWER, 0);
        CheckDlgButton(IDC_SIM_RF_POWER, 0);
    }
    ComboBox& mode = Ctrl<ComboBox>(IDC_SIM_SWITCH_MODE);
    const bool installed = (record.SwitchByte() & kNoSwitch) == 0;
    const bool extended = (record.SwitchByte() & kSwitchMode) != 0;
    CheckDlgButton(IDC_SIM_SWITCH_INSTALLED, installed ? BST_CHECKED : 0);
    SetDlgItemText(IDC_SIM_LNC_POWER, installed ? "LNC-Inputs (11,13,15,16)" : "LNC-Inputs");
    ShowIds(*this, {IDC_SIM_SWITCH_INPUTS_GROUP, IDC_SIM_MODE_TEXT}, installed);
    // Rows count from 0, so these are inputs 8 to 10. They disappear while a switch is installed,
    // and Store then skips them.
    for (int r = 7; r <= 9; ++r)
        ShowIds(*this,
                {SatInputM24LabelId(r), SatInputM24SatelliteId(r), SatInputM24PolarisationId(r),
                 SatInputM24OscillatorId(r), SatInputM24MhzId(r)},
                !installed);
    // Inputs 15 and 16 are locked only by an installed switch in standard mode. A switch byte of
    // 0x00 gives installed and not extended, so they are disabled; 0x01 and 0x02 both enable them.
    for (int r = 14; r <= 15; ++r)
        for (int id :
             {SatInputM24SatelliteId(r), SatInputM24PolarisationId(r), SatInputM24OscillatorId(r)})
            GetDlgItem(id)->EnableWindow(!installed || extended);
    mode.EnableWindow(installed);
    if (installed) {
        mode.SetCurSel(extended ? 1 : 0);
        SetDlgItemText(IDC_SIM_MODE_TEXT,
                       extended ? "Plug-in cards 1+2 can access inputs 11+12 and 15+16.\nPlug-in "
                                  "cards 3 to 8 can access inputs 11+12+13+14."
                                : "Inputs 11+12+13+14 are distributed to all plug-in "
                                  "cards.\nInputs 15+16 are not distributed.");
    } else {
        SetDlgItemText(IDC_SIM_MODE_TEXT, "");
    }
}

// Reveals the button for sending and marks the unit as pending. Handlers that alter the record
// call it last, after their own write.
void SAT_EingangM24Dlg::NoteChange() {
    if (loading_) return;
    GetDlgItem(IDC_SIM_PROGRAM_CHANGES)->ShowWindow(SW_SHOW);
    MarkUnitSettingsPending(unit_);
}

// Works in order and stops at the first refused row. The power byte and the rows before it have
// been written by then, and the next attempt writes them again.
bool SAT_EingangM24Dlg::Store() {
    BaseUnitRecord& record = Unit(unit_);
    const uint8_t type = record.UnitType();
    // Only the two powering bits are this dialog's; the fan bit and the others stay.
    if (type == kExternal) {
        record.PowerByte() = 0;
    } else if (type != kN8) {
        // Both bits are cleared and then set again from the boxes. With 0x31 stored and only the
        // LNC box checked, the value goes from 0x31 to 0x01 and ends as 0x11.
        uint8_t power = record.PowerByte() & static_cast<uint8_t>(~(kLncPower | kRfPower));
        if (IsDlgButtonChecked(IDC_SIM_LNC_POWER) == BST_CHECKED) power |= kLncPower;
        // The RF box is hidden for kR6, so its state is ignored and the bit stays clear.
        if (type != kR6 && IsDlgButtonChecked(IDC_SIM_RF_POWER) == BST_CHECKED) power |= kRfPower;
        record.PowerByte() = power;
    }
    const int shown = type == kN8 ? kN8Rows : kNewerRows;
    for (int r = 0; r < shown; ++r) {
        // The rows the switch hides keep what they hold: the dialog offers no way back to
        // them. Inputs 15 and 16, only disabled in "standard" mode, still show what was chosen
        // for them in "extended" mode, and keep it; an invalid one is named, and the mode box
        // opens the row again.
        if (!GetDlgItem(SatInputM24SatelliteId(r))->IsWindowVisible()) continue;
        // The longest text, for a two-digit input number, has 88 characters and fits the buffer.
        char text[128];
        std::snprintf(text, sizeof text,
                      "The entered LNC-Frequency of the %d. input is invalid!\n\nValid inputs: "
                      "1000 bis 13000 MHz",
                      r + 1);
        if (!rows_[r].Store(record.satInputs[r], text)) return false;
    }
    return true;
}

void SAT_EingangM24Dlg::OnOK() {
    if (!Store()) return;
    Dialog::OnOK();
}

void SAT_EingangM24Dlg::ProgramChangesNow() {
    // The sending call is handed the unit index, not the values, so the controls must be in the
    // record first. A refused input ends the action before anything is sent.
    if (!Store()) return;
    const int programmed = ProgramUnitSettingsNow(this, unit_);
    // A unit that cannot power its inputs remotely has had those bits cleared: the boxes
    // follow, or the next store would put the refused powering back into the plan.
    const uint8_t power = Unit(unit_).PowerByte();
    CheckDlgButton(IDC_SIM_LNC_POWER, (power & kLncPower) ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(IDC_SIM_RF_POWER, (power & kRfPower) ? BST_CHECKED : BST_UNCHECKED);
    // Only the result 1 hides the button; with any other it stays, so the user can try again. The
    // boxes above are refreshed in both cases.
    if (programmed != 1) return;
    GetDlgItem(IDC_SIM_PROGRAM_CHANGES)->ShowWindow(SW_HIDE);
}

// --- the base-unit window's entry ----------------------------------------------------------

void RunInputSettings(Window* owner) {
    const int unit = CurrentUnitIndex();
    BaseUnitRecord& record = Unit(unit);
    const uint8_t type = record.UnitType();
    if (type == 0 || type == kTwin) {
        // A zero byte would appear as on, because the dialog takes only 'A' for off. It is
        // replaced before `before` is taken, so pressing OK without a change compares 'A' with 'A'
        // and shows no notice.
        if (record.PowerByte() == 0) record.PowerByte() = 'A';
        const uint8_t before = record.PowerByte();
        SAT_EingangDlg dlg;
        dlg.DoModal(owner);
        if (record.PowerByte() != before)
            MessageBox(owner,
                       "The change of the LNC-Power will done,\n\n if the function 'Program "
                       "unit' is executed!",
                       "Information!", MB_OK | MB_ICONINFORMATION);
        return;
    }
    SAT_EingangM24Dlg dlg;
    dlg.DoModal(owner);
}

}  // namespace koprana
