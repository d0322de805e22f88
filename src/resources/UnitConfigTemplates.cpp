/*
 * Builds the hardware configuration dialog of a base unit as a list of controls and publishes it
 * as one constant template. A function appends the controls group by group, each group box before
 * its members, and the members name their box by id in the layout hint. The function runs once,
 * while the program's static objects are being initialised.
 */
#include "resources/UnitConfigTemplates.h"

#include "toolkit/WinTypes.h"

namespace koprana {

namespace {

// The template starts with an empty control list and c refers to that list inside t, so each
// push_back extends the object that is returned.
DialogTemplate BaseUnitConfig() {
    DialogTemplate t{IDD_BASE_UNIT_CONFIG, "Hardware configuration", {}, 2};
    auto& c = t.controls;
    c.push_back({IDC_BUC_DESCRIPTION, ControlKind::Edit, "Description:", 16, 0, {0, -1, 20}});
    c.push_back({IDC_BUC_SWITCH_GROUP, ControlKind::GroupBox, "SAT-Input switch (KSW 404)"});
    c.push_back({IDC_BUC_SWITCH_INSTALLED,
                 ControlKind::CheckBox,
                 "installed",
                 0,
                 0,
                 {IDC_BUC_SWITCH_GROUP, 1}});
    // Starts disabled, on the same row as the "installed" box.
    c.push_back({IDC_BUC_SWITCH_MODE,
                 ControlKind::ComboBox,
                 "",
                 0,
                 Style::kDisabled,
                 {IDC_BUC_SWITCH_GROUP, 1, 12}});
    c.push_back({IDC_BUC_POWER_GROUP, ControlKind::GroupBox,
                 "Remote supply power (12V) / required M24: > 13.xx"});
    c.push_back(
        {IDC_BUC_LNC_POWER, ControlKind::CheckBox, "LNC-Inputs", 0, 0, {IDC_BUC_POWER_GROUP, 1}});
    c.push_back(
        {IDC_BUC_RF_POWER, ControlKind::CheckBox, "RF-Output", 0, 0, {IDC_BUC_POWER_GROUP, 1}});
    c.push_back({IDC_BUC_FAN_GROUP, ControlKind::GroupBox, "Fan speed / required M24: > xx.34"});
    c.push_back({IDC_BUC_FAN, ControlKind::ComboBox, "", 0, 0, {IDC_BUC_FAN_GROUP, -1, 24}});
    c.push_back({IDC_BUC_SUPPLY_GROUP, ControlKind::GroupBox, "Power supply"});
    // Both supply radios end with the same value, 1, and name the same group box and row; keep the
    // two entries alike so that they stay one pair of alternatives.
    c.push_back({IDC_BUC_SUPPLY_ONE,
                 ControlKind::Radio,
                 "1 Power supply",
                 0,
                 0,
                 {IDC_BUC_SUPPLY_GROUP, 1},
                 1});
    c.push_back({IDC_BUC_SUPPLY_TWO,
                 ControlKind::Radio,
                 "2 Power supplies",
                 0,
                 0,
                 {IDC_BUC_SUPPLY_GROUP, 1},
                 1});
    c.push_back({IDC_BUC_READ_SUPPLY,
                 ControlKind::Button,
                 "&Read configuration",
                 0,
                 0,
                 {IDC_BUC_SUPPLY_GROUP, 2}});
    c.push_back({IDC_BUC_PROGRAM_SUPPLY,
                 ControlKind::Button,
                 "&Program configuration",
                 0,
                 0,
                 {IDC_BUC_SUPPLY_GROUP, 2}});
    c.push_back({IDC_BUC_ADDRESS_GROUP, ControlKind::GroupBox, "Bus address"});
    // Three digits and the number style limit what can be typed, but they still admit values up to
    // 999, so the range has to be checked elsewhere.
    c.push_back({IDC_BUC_BUS_ADDRESS,
                 ControlKind::Edit,
                 "Bus address:",
                 3,
                 Style::kNumber,
                 {IDC_BUC_ADDRESS_GROUP, -1, 5}});
    c.push_back({IDC_BUC_PROGRAM_ADDRESS,
                 ControlKind::Button,
                 "&Program bus address",
                 0,
                 0,
                 {IDC_BUC_ADDRESS_GROUP, 2}});
    c.push_back({IDC_BUC_READ_ADDRESS,
                 ControlKind::Button,
                 "&Read unknown bus address",
                 0,
                 0,
                 {IDC_BUC_ADDRESS_GROUP, 2}});
    // Hidden at first. Its text contains a line break, and the last value of the hint, 2, gives it
    // the height for two lines.
    c.push_back({IDC_BUC_PROGRAM_CHANGES,
                 ControlKind::Button,
                 "&Program changes now\nin the base-units.",
                 0,
                 Style::kHidden,
                 {0, -1, 0, 2}});
    // IDOK and IDCANCEL are the standard Windows ids that the Enter and Escape keys lead to in a
    // dialog.
    c.push_back({IDOK, ControlKind::Button, "OK", 0, Style::kDefault, {0, LayoutHint::kButtonRow}});
    c.push_back({IDCANCEL, ControlKind::Button, "Cancel", 0, 0, {0, LayoutHint::kButtonRow}});
    return t;
}

}  // namespace

// Filled by a function call at start-up. The order of such initialisation between source files
// isn't fixed, so another file's static initialiser must not read this template.
const DialogTemplate kBaseUnitConfigTemplate = BaseUnitConfig();

}  // namespace koprana
