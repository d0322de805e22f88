/*
 * Edits the hardware settings of one base unit and exchanges them with the unit over the bus. The
 * controls are filled from the unit's record on opening, and Store writes them back on OK or just
 * before the changes are programmed. The switch rule and a newly programmed bus address reach the
 * project at once, so OK and Cancel both compare the data with a copy taken on opening to decide
 * whether the project was modified. The supply configuration is exchanged with the device alone
 * and is not kept in the record.
 */
#include "units/BaseUnitConfiguration.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "comm/DelayMs.h"
#include "comm/DeviceRequest.h"
#include "comm/UnitServices.h"
#include "project/Globals.h"
#include "project/ProjectTables.h"
#include "project/Windows1252.h"
#include "resources/UnitConfigTemplates.h"
#include "toolkit/Controls.h"
#include "toolkit/UiHost.h"
#include "toolkit/WinTypes.h"
#include "ui/FrameMessages.h"

namespace koprana {

namespace {

constexpr uint8_t kR6 = 2, kN8 = 3, kExternal = 16;
// Bits of the power byte. Store rebuilds that byte from zero out of these three, so no other bit
// survives it.
constexpr uint8_t kLncPower = 0x10, kRfPower = 0x20, kFanConstant = 0x40;
// Bits of the switch byte. kNoSwitch is the inverse of its check box: a set bit leaves "installed"
// unticked.
constexpr uint8_t kSwitchMode = 0x01, kNoSwitch = 0x02;
// The whole field is zeroed before a name is copied in, so a shorter name leaves no tail of the
// old one.
constexpr size_t kDescriptionBytes = 18;  // +453..+470
constexpr uint8_t kAddressProbe = 0;      // answered by the one device on the bus

// Text beyond 159 characters is cut off; a format with a single number ignores b.
std::string Format(const char* format, int a, int b = 0) {
    char text[160];
    std::snprintf(text, sizeof text, format, a, b);
    return text;
}

// 241 is the one valid address outside 1 to 20. Address 0 fails, which keeps the probe address
// from being assigned to a unit.
bool ValidUnitAddress(long address) {
    return (address >= 1 && address <= 20) || address == 241;
}

}  // namespace

// The bus address edit is not wired to NoteChange: typing an address does not bring up the
// "Program changes" button, as the address has a programming button of its own.
BaseUnitConfiguration::BaseUnitConfiguration() : Dialog(kBaseUnitConfigTemplate) {
    OnCommand(IDC_BUC_SWITCH_INSTALLED, [this] { OnSwitchInstalledClicked(); });
    OnCommand(IDC_BUC_LNC_POWER, [this] { NoteChange(); });
    OnCommand(IDC_BUC_RF_POWER, [this] { NoteChange(); });
    On(IDC_BUC_DESCRIPTION, Notify::EditChange, [this] { NoteChange(); });
    On(IDC_BUC_FAN, Notify::SelChange, [this] { NoteChange(); });
    OnCommand(IDC_BUC_READ_SUPPLY, [this] { ReadConfiguration(); });
    OnCommand(IDC_BUC_PROGRAM_SUPPLY, [this] { ProgramConfiguration(); });
    OnCommand(IDC_BUC_PROGRAM_CHANGES, [this] { ProgramChangesNow(); });
    OnCommand(IDC_BUC_READ_ADDRESS, [this] { ReadUnknownBusAddress(); });
    OnCommand(IDC_BUC_PROGRAM_ADDRESS, [this] { ProgramBusAddress(); });
}

bool BaseUnitConfiguration::OnInitDialog() {
    Dialog::OnInitDialog();
    // An index outside the table falls back to the first unit, so the accesses below stay in
    // range.
    unit_ = CurrentUnit < 0 || CurrentUnit >= kUnitCount ? 0 : CurrentUnit;
    BaseUnitRecord& record = Unit(unit_);
    // The copy must be taken before ApplySwitchRule runs, because that may alter the record during
    // opening; such an alteration then counts as a project change even on Cancel.
    std::memcpy(openedHead_.data(), record.head, openedHead_.size());
    std::memcpy(openedSettings_.data(), record.settings, openedSettings_.size());
    openedAddress_ = Settings().UnitBusAddress(unit_);

    // Filling the controls raises their change notifications: opening is no change.
    loading_ = true;
    SetWindowText(Format("Hardware configuration of the %d. Base-Unit", unit_ + 1));
    ComboBox& fan = Ctrl<ComboBox>(IDC_BUC_FAN);
    fan.ResetContent();
    fan.AddString(" temperature controlled");
    fan.AddString(" constant");
    ComboBox& mode = Ctrl<ComboBox>(IDC_BUC_SWITCH_MODE);
    mode.ResetContent();
    mode.AddString("standard");
    mode.AddString("extended");
    // The masked bit is 0 or 1 and serves directly as the list index. The combo only displays the
    // mode; Store does not write it back.
    mode.SetCurSel(record.SwitchByte() & kSwitchMode);
    mode.EnableWindow(false);
    Edit& description = Ctrl<Edit>(IDC_BUC_DESCRIPTION);
    description.SetLimitText(16);
    description.SetWindowText(Cp1252ToUtf8(record.Name()));
    // Runs before the power boxes and the fan are set, since for an external unit it clears the
    // power byte they are read from.
    ApplySwitchRule();
    CheckDlgButton(IDC_BUC_LNC_POWER, (record.PowerByte() & kLncPower) ? BST_CHECKED : 0);
    CheckDlgButton(IDC_BUC_RF_POWER, (record.PowerByte() & kRfPower) ? BST_CHECKED : 0);
    fan.SetCurSel((record.PowerByte() & kFanConstant) ? 1 : 0);

    const uint8_t type = record.UnitType();
    const char* model = type == kR6 ? "R-6" : "M24";
    GetDlgItem(IDC_BUC_POWER_GROUP)
        ->SetWindowText(std::string("Remote supply power (12V) / required ") + model + ": > 13.xx");
    GetDlgItem(IDC_BUC_FAN_GROUP)
        ->SetWindowText(std::string("Fan speed / required ") + model + ": > xx.34");
    if (type == kR6) {
        for (int id :
             {IDC_BUC_RF_POWER, IDC_BUC_READ_SUPPLY, IDC_BUC_PROGRAM_SUPPLY, IDC_BUC_SUPPLY_TWO})
            GetDlgItem(id)->ShowWindow(SW_HIDE);
        CheckRadioButton(IDC_BUC_SUPPLY_TWO, IDC_BUC_SUPPLY_ONE, IDC_BUC_SUPPLY_ONE);
    }
    // Clearing the boxes matters although they are hidden: Store still reads them, so OK stores
    // this type without either power bit. The hidden fan combo keeps the value loaded above.
    if (type == kN8) {
        CheckDlgButton(IDC_BUC_LNC_POWER, 0);
        CheckDlgButton(IDC_BUC_RF_POWER, 0);
        // The mode combo sits in the switch group and goes with it.
        for (int id :
             {IDC_BUC_SWITCH_GROUP, IDC_BUC_SWITCH_INSTALLED, IDC_BUC_SWITCH_MODE,
              IDC_BUC_POWER_GROUP, IDC_BUC_LNC_POWER, IDC_BUC_RF_POWER, IDC_BUC_FAN_GROUP,
              IDC_BUC_FAN, IDC_BUC_READ_SUPPLY, IDC_BUC_PROGRAM_SUPPLY, IDC_BUC_SUPPLY_TWO})
            GetDlgItem(id)->ShowWindow(SW_HIDE);
        CheckRadioButton(IDC_BUC_SUPPLY_TWO, IDC_BUC_SUPPLY_ONE, IDC_BUC_SUPPLY_ONE);
    }

    SetDlgItemInt(IDC_BUC_BUS_ADDRESS, Settings().UnitBusAddress(unit_));
    GetDlgItem(IDC_BUC_PROGRAM_CHANGES)->ShowWindow(SW_HIDE);
    // The supply can be programmed only once it was read.
    for (int id : {IDC_BUC_SUPPLY_ONE, IDC_BUC_SUPPLY_TWO, IDC_BUC_PROGRAM_SUPPLY})
        GetDlgItem(id)->EnableWindow(false);
    // Disabling the address edit is also what tells Store to keep the stored address.
    if (type == kExternal)
        for (int id : {IDC_BUC_BUS_ADDRESS, IDC_BUC_READ_ADDRESS, IDC_BUC_PROGRAM_ADDRESS,
                       IDC_BUC_READ_SUPPLY})
            GetDlgItem(id)->EnableWindow(false);
    loading_ = false;
    return true;
}

// Forces what the unit type does not allow straight into the record, then sets the check box from
// the result. This happens without waiting for OK, on opening and after each click on the box.
void BaseUnitConfiguration::ApplySwitchRule() {
    BaseUnitRecord& record = Unit(unit_);
    const uint8_t type = record.UnitType();
    if (type == kR6 || type == kExternal) {
        GetDlgItem(IDC_BUC_SWITCH_INSTALLED)->EnableWindow(false);
        record.SwitchByte() |= kNoSwitch;
    }
    if (type == kExternal) {
        GetDlgItem(IDC_BUC_LNC_POWER)->EnableWindow(false);
        GetDlgItem(IDC_BUC_RF_POWER)->EnableWindow(false);
        record.PowerByte() = 0;
    }
    CheckDlgButton(IDC_BUC_SWITCH_INSTALLED, (record.SwitchByte() & kNoSwitch) ? 0 : BST_CHECKED);
}

// Changes the record at once rather than in Store, so Cancel does not undo the click.
void BaseUnitConfiguration::OnSwitchInstalledClicked() {
    uint8_t& switchByte = Unit(unit_).SwitchByte();
    if (IsDlgButtonChecked(IDC_BUC_SWITCH_INSTALLED) == BST_CHECKED)
        switchByte &= static_cast<uint8_t>(~kNoSwitch);
    else
        switchByte |= kNoSwitch;
    ApplySwitchRule();
    NoteChange();
}

// Offers immediate programming and marks the unit's settings as pending. External units get
// neither from here.
void BaseUnitConfiguration::NoteChange() {
    if (loading_ || Unit(unit_).UnitType() == kExternal) return;
    GetDlgItem(IDC_BUC_PROGRAM_CHANGES)->ShowWindow(SW_SHOW);
    MarkUnitSettingsPending(unit_);
}

// The address is overwritten even when it is refused, so a caller may use it only after true. For
// example, 21 yields the message and false.
bool BaseUnitConfiguration::ReadNewAddress(int& address) {
    bool ok = false;
    address = GetDlgItemInt(IDC_BUC_BUS_ADDRESS, &ok);
    if (ok && ValidUnitAddress(address)) return true;
    MessageBox(this, "The new bus address is invalid!\n\n Valid address range: 1-20, 241 !",
               "Invalid bus address!", MB_OK | MB_ICONEXCLAMATION);
    GotoDlgCtrl(IDC_BUC_BUS_ADDRESS);
    return false;
}

// The address is checked before the record is touched, so a refused one leaves the record
// unchanged and the caller stops.
bool BaseUnitConfiguration::Store() {
    BaseUnitRecord& record = Unit(unit_);
    // An address edit the person cannot change (external unit) keeps the stored address.
    int address = Settings().UnitBusAddress(unit_);
    if (GetDlgItem(IDC_BUC_BUS_ADDRESS)->IsWindowEnabled() && !ReadNewAddress(address))
        return false;

    // Converted before cutting because the width counts Windows-1252 bytes, one per character;
    // cutting the UTF-8 text could split a character.
    const std::string description =
        Utf8ToCp1252(GetDlgItemText(IDC_BUC_DESCRIPTION)).substr(0, BaseUnitRecord::kNameWidth);
    std::memset(record.Bytes() + BaseUnitRecord::kName, 0, kDescriptionBytes);
    std::memcpy(record.Bytes() + BaseUnitRecord::kName, description.data(), description.size());

    // LNC power ticked with a constant fan, for example, gives 0x10 | 0x40 = 0x50.
    uint8_t power = 0;
    if (IsDlgButtonChecked(IDC_BUC_LNC_POWER) == BST_CHECKED) power |= kLncPower;
    // The RF box is hidden for an R6 but may still be ticked from the record, so the type is
    // tested here too.
    if (IsDlgButtonChecked(IDC_BUC_RF_POWER) == BST_CHECKED && record.UnitType() != kR6)
        power |= kRfPower;
    if (Ctrl<ComboBox>(IDC_BUC_FAN).GetCurSel() > 0) power |= kFanConstant;
    record.PowerByte() = power;
    Settings().UnitBusAddress(unit_) = static_cast<uint8_t>(address);
    return true;
}

// Compares with the state on opening, so a value changed and then set back does not mark the
// project.
void BaseUnitConfiguration::MarkProjectIfChanged() {
    const BaseUnitRecord& record = Unit(unit_);
    if (std::memcmp(openedHead_.data(), record.head, openedHead_.size()) != 0 ||
        std::memcmp(openedSettings_.data(), record.settings, openedSettings_.size()) != 0 ||
        openedAddress_ != Settings().UnitBusAddress(unit_))
        PostProjectModified();
}

void BaseUnitConfiguration::OnOK() {
    if (!Store()) return;
    MarkProjectIfChanged();
    Dialog::OnOK();
}

void BaseUnitConfiguration::OnCancel() {
    // Cancel keeps what was stored before it: the switch rule, a changed bus address, the
    // settings sent by "Program changes now".
    MarkProjectIfChanged();
    Dialog::OnCancel();
}

// Bit 0x80 of the first answer byte selects two supplies: 0xC0 ticks "two", 0x40 ticks "one". Only
// a successful read unlocks the supply choice and its programming button.
void BaseUnitConfiguration::ReadConfiguration() {
    if (IdentifyPlannedUnit(this, unit_) != 1) return;
    uint8_t data[160] = {};
    if (DeviceRequest(unit_, data, this, 0xF0, 0, Settings().UnitBusAddress(unit_)) != 0) return;
    CheckRadioButton(IDC_BUC_SUPPLY_TWO, IDC_BUC_SUPPLY_ONE,
                     (data[0] & 0x80) ? IDC_BUC_SUPPLY_TWO : IDC_BUC_SUPPLY_ONE);
    for (int id : {IDC_BUC_SUPPLY_ONE, IDC_BUC_SUPPLY_TWO, IDC_BUC_PROGRAM_SUPPLY})
        GetDlgItem(id)->EnableWindow(true);
}

void BaseUnitConfiguration::ProgramConfiguration() {
    uint8_t data[160] = {};
    // The counterpart of the read: 0xC0 carries the 0x80 bit for two supplies, 0x40 does not.
    data[0] = IsDlgButtonChecked(IDC_BUC_SUPPLY_TWO) == BST_CHECKED ? 0xC0 : 0x40;
    if (DeviceRequest(unit_, data, this, 0xF1, 0, Settings().UnitBusAddress(unit_)) != 0) return;
    MessageBox(this, "Power supply configuration programmed successfully!", "Information",
               MB_OK | MB_ICONINFORMATION);
}

// Store comes first because the programming call is given only the unit, not the values in the
// controls.
void BaseUnitConfiguration::ProgramChangesNow() {
    if (!Store()) return;
    const int programmed = ProgramUnitSettingsNow(this, unit_);
    // A unit that cannot power its inputs remotely has had those bits cleared: the boxes
    // follow, or the next store would put the refused powering back into the plan.
    const uint8_t power = Unit(unit_).PowerByte();
    CheckDlgButton(IDC_BUC_LNC_POWER, (power & kLncPower) ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(IDC_BUC_RF_POWER, (power & kRfPower) ? BST_CHECKED : BST_UNCHECKED);
    // Any result but 1 leaves the button visible, so the programming can be repeated.
    if (programmed != 1) return;
    GetDlgItem(IDC_BUC_PROGRAM_CHANGES)->ShowWindow(SW_HIDE);
}

void BaseUnitConfiguration::ReadUnknownBusAddress() {
    if (MessageBox(this, "Only one device may be connected!", "Read bus address", MB_OKCANCEL) !=
        IDOK)
        return;
    uint8_t data[160] = {};
    int r = 0;
    {
        // An unanswered probe is an expected outcome; the block ends the probe mode before a
        // message is shown.
        ScopedProbeMode probe;
        r = DeviceRequest(unit_, data, this, 0x10, 0, kAddressProbe);
    }
    if (r != 0)
        MessageBox(this, "No device identified!\n\nPlease check the connections!", "Information!",
                   MB_OK);
    else
        MessageBox(this, Format("The bus address of the connected device: '%d'", data[0]),
                   "Information!", MB_OK);
}

// Checks that the new address is free, reads the present one through the probe address, sends the
// new one and reads it back. Every early return leaves the project's address as it was.
void BaseUnitConfiguration::ProgramBusAddress() {
    int address = 0;
    if (!ReadNewAddress(address)) return;
    const uint8_t newAddress = static_cast<uint8_t>(address);
    if (MessageBox(this, "Only one base unit may be connected!", "Read bus address", MB_OKCANCEL) !=
        IDOK)
        return;

    uint8_t data[160] = {};
    int taken = 0;
    {
        ScopedProbeMode probe;
        // Any answer means the address is occupied, also when the connected unit itself already
        // has it.
        taken = DeviceRequest(unit_, data, this, 0x10, 0, newAddress) == 0;
    }
    if (taken) {
        MessageBox(this, Format("The new bus address '%d' is already in use!", newAddress),
                   "Program bus address!", MB_OK);
        return;
    }

    // From here on a failure is prompted: the unit is being re-addressed.
    DelayMs(1000);
    // The same buffer carries request and answer, so it is cleared before each further exchange.
    std::memset(data, 0, sizeof data);
    if (DeviceRequest(unit_, data, this, 0x10, 0, kAddressProbe) != 0) return;
    const uint8_t oldAddress = data[0];
    if (oldAddress == kAddressProbe) {
        // 0x11 to address 0 would re-address every device on the bus.
        MessageBox(this, "No device identified!\n\nPlease check the connections!", "Information!",
                   MB_OK);
        return;
    }
    // To go from 3 to 5, the value 5 is sent to address 3; the query to address 5 must then answer
    // 5.
    std::memset(data, 0, sizeof data);
    data[0] = newAddress;
    if (DeviceRequest(unit_, data, this, 0x11, 0, oldAddress) != 0) return;
    std::memset(data, 0, sizeof data);
    if (DeviceRequest(unit_, data, this, 0x10, 0, newAddress) != 0) return;
    if (data[0] != newAddress) return;
    MessageBox(this,
               Format("The bus address '%d' has been changed to '%d' !", oldAddress, newAddress),
               "Information!", MB_OK);
    // The unit answers at its new address now, whether the dialog is left by OK or Cancel.
    Settings().UnitBusAddress(unit_) = newAddress;
}

}  // namespace koprana
