/*
 * Builds two dialogs for what feeds the satellite inputs and one for controlling a multiswitch
 * box. The control lists are generated by functions, since their rows differ just in ids and
 * captions. Both input dialogs share AddInputRow and pass it ids computed by the header's
 * functions from a zero-based row number. The finished templates are stored once in the constants
 * at the end, and the code that runs a dialog uses the same id functions to reach a row.
 */
#include "resources/SatInputTemplates.h"

#include <string>

#include "toolkit/WinTypes.h"

namespace koprana {

namespace {

// One input row: label, satellite, polarisation/band, oscillator (typed or chosen), "MHz".
void AddInputRow(std::vector<ControlTemplate>& c, int group, int row, int label, int satellite,
                 int polarisation, int oscillator, int mhz, const std::string& text) {
    // The five parts share one group and one row number, which keeps them together on a line; the
    // caller must pass ids that are unique within the dialog.
    c.push_back({label, ControlKind::Static, text, 0, 0, {group, row, 10}});
    c.push_back({satellite, ControlKind::ComboBox, "", 0, 0, {group, row, 18}});
    c.push_back({polarisation, ControlKind::ComboBox, "", 0, 0, {group, row, 18}});
    // The editable style lets a frequency be typed that is not in the list.
    c.push_back({oscillator, ControlKind::ComboBox, "", 5, Style::kEditable, {group, row, 8}});
    c.push_back({mhz, ControlKind::Static, "MHz", 0, 0, {group, row, 4}});
}

// Each kind of row control has its own block of ids 20 apart, labels from 1510 and satellites from
// 1530. Twelve rows fit, but a row number of 20 would run into the next block.
DialogTemplate SatInputs() {
    DialogTemplate t{IDD_SAT_INPUTS, "Input settings", {}, 2};
    auto& c = t.controls;
    c.push_back({IDC_SI_FEED_GROUP, ControlKind::GroupBox, "Feeding of the SAT-Inputs"});
    // Rows 0 and 1 are X and Y, so the external inputs are numbered r - 1: row 2 becomes "Extern
    // 1:" and row 11 "Extern 10:". The layout row is one higher than r.
    for (int r = 0; r < 12; ++r)
        AddInputRow(c, IDC_SI_FEED_GROUP, r + 1, SatInputLabelId(r), SatInputSatelliteId(r),
                    SatInputPolarisationId(r), SatInputOscillatorId(r), SatInputMhzId(r),
                    r == 0   ? "X:"
                    : r == 1 ? "Y:"
                             : "Extern " + std::to_string(r - 1) + ":");
    c.push_back({IDC_SI_POWER_GROUP, ControlKind::GroupBox, "LNC-Power"});
    c.push_back({IDC_SI_POWER_ON, ControlKind::Radio, "on", 0, 0, {IDC_SI_POWER_GROUP, 1}, 1});
    c.push_back({IDC_SI_POWER_OFF, ControlKind::Radio, "off", 0, 0, {IDC_SI_POWER_GROUP, 1}, 1});
    // The ids of the two switches are listed in full because they follow no common step: the
    // groups are 1620 and 1630, but the options buttons are 1625 and 1626.
    const struct {
        int group, installed, box, options;
        const char *caption, *optionsText;
    } switches[2] = {
        {IDC_SI_SWITCH1_GROUP, IDC_SI_SWITCH1_INSTALLED, IDC_SI_SWITCH1_BOX, IDC_SI_OPTIONS1,
         "Extern 1-5", "Options for Extern 1-5"},
        {IDC_SI_SWITCH2_GROUP, IDC_SI_SWITCH2_INSTALLED, IDC_SI_SWITCH2_BOX, IDC_SI_OPTIONS2,
         "Extern 6-10", "Options for Extern 6-10"},
    };
    for (const auto& s : switches) {
        c.push_back({s.group, ControlKind::GroupBox, s.caption});
        // The line break in the caption goes with the 2 at the end of the layout hint.
        c.push_back({s.installed,
                     ControlKind::CheckBox,
                     "Multiswitch control \ninstalled",
                     0,
                     0,
                     {s.group, -1, 0, 2}});
        c.push_back({s.box, ControlKind::Button, "Switching functions", 0, 0, {s.group}});
        c.push_back({s.options, ControlKind::Button, s.optionsText, 0, 0, {s.group}});
    }
    c.push_back({IDOK, ControlKind::Button, "OK", 0, Style::kDefault, {0, LayoutHint::kButtonRow}});
    c.push_back({IDCANCEL, ControlKind::Button, "Cancel", 0, 0, {0, LayoutHint::kButtonRow}});
    return t;
}

// Uses its own id range, from 1700, for the larger set of inputs, so ids of the older dialog must
// not be used here.
DialogTemplate SatInputsM24() {
    DialogTemplate t{IDD_SAT_INPUTS_M24, "Input settings", {}, 2};
    auto& c = t.controls;
    c.push_back({IDC_SIM_FEED_GROUP, ControlKind::GroupBox, "Feeding of the SAT-Inputs"});
    // Captions count from one: row 0 is "1." and row 15 is "16.". The last "MHz" id is 1805, just
    // below the next group at 1810.
    for (int r = 0; r < 16; ++r)
        AddInputRow(c, IDC_SIM_FEED_GROUP, r + 1, SatInputM24LabelId(r), SatInputM24SatelliteId(r),
                    SatInputM24PolarisationId(r), SatInputM24OscillatorId(r), SatInputM24MhzId(r),
                    std::to_string(r + 1) + ".");
    c.push_back(
        {IDC_SIM_SWITCH_INPUTS_GROUP, ControlKind::GroupBox, "Inputs of the SAT-Input switch"});
    // Starts empty; the text has to be set while the dialog runs.
    c.push_back({IDC_SIM_MODE_TEXT,
                 ControlKind::Static,
                 "",
                 0,
                 0,
                 {IDC_SIM_SWITCH_INPUTS_GROUP, -1, 56, 2}});
    c.push_back({IDC_SIM_SWITCH_GROUP, ControlKind::GroupBox, "SAT-Input switch (KSW 404)"});
    c.push_back({IDC_SIM_SWITCH_INSTALLED,
                 ControlKind::CheckBox,
                 "installed",
                 0,
                 0,
                 {IDC_SIM_SWITCH_GROUP, 1}});
    c.push_back(
        {IDC_SIM_SWITCH_MODE, ControlKind::ComboBox, "", 0, 0, {IDC_SIM_SWITCH_GROUP, 1, 12}});
    c.push_back({IDC_SIM_POWER_GROUP, ControlKind::GroupBox, "Remote supply power (12V)"});
    c.push_back({IDC_SIM_LNC_POWER,
                 ControlKind::CheckBox,
                 "LNC-Inputs (11,13,15,16)",
                 0,
                 0,
                 {IDC_SIM_POWER_GROUP, 1}});
    c.push_back(
        {IDC_SIM_RF_POWER, ControlKind::CheckBox, "RF-Output", 0, 0, {IDC_SIM_POWER_GROUP, 1}});
    c.push_back({IDC_SIM_VERSION_NOTE,
                 ControlKind::Static,
                 "required M24-Version: > 13.xx",
                 0,
                 0,
                 {IDC_SIM_POWER_GROUP}});
    // Hidden at first, so the button can be used only after the dialog's code shows it.
    c.push_back({IDC_SIM_PROGRAM_CHANGES,
                 ControlKind::Button,
                 "&Program changes now\nin the base-units.",
                 0,
                 Style::kHidden,
                 {0, -1, 0, 2}});
    c.push_back({IDOK, ControlKind::Button, "OK", 0, Style::kDefault, {0, LayoutHint::kButtonRow}});
    c.push_back({IDCANCEL, ControlKind::Button, "Cancel", 0, 0, {0, LayoutHint::kButtonRow}});
    return t;
}

DialogTemplate Multiswitch() {
    DialogTemplate t{IDD_MULTISWITCH, "Control of multiswitches", {}, 1};
    auto& c = t.controls;
    c.push_back({IDC_MS_DISEQC, ControlKind::CheckBox, "DiSEqC 2.0"});
    // Five is the most these ids allow: the system combo boxes take 1341 to 1345, and a sixth
    // would get 1346, the id of the DiSEqC check box.
    for (int i = 0; i < 5; ++i) {
        c.push_back({MultiswitchLabelId(i),
                     ControlKind::Static,
                     "Extern " + std::to_string(i + 1) + ":",
                     0,
                     0,
                     {0, i + 1, 10}});
        c.push_back({MultiswitchVoltageId(i), ControlKind::ComboBox, "", 0, 0, {0, i + 1, 16}});
        c.push_back({MultiswitchSystemId(i), ControlKind::ComboBox, "", 0, 0, {0, i + 1, 14}});
    }
    // Both buttons share row 10, clear of rows 1 to 5 used by the loop.
    c.push_back({IDC_MS_PROGRAM, ControlKind::Button, "&Program Box", 0, 0, {0, 10}});
    c.push_back({IDC_MS_READ, ControlKind::Button, "&Read Box", 0, 0, {0, 10}});
    c.push_back({IDOK, ControlKind::Button, "OK", 0, Style::kDefault, {0, LayoutHint::kButtonRow}});
    c.push_back({IDCANCEL, ControlKind::Button, "Cancel", 0, 0, {0, LayoutHint::kButtonRow}});
    return t;
}

}  // namespace

// These are filled by function calls during static initialisation. Static initialisers in other
// source files must not read them, because the order between files is not fixed.
const DialogTemplate kSatInputsTemplate = SatInputs();
const DialogTemplate kSatInputsM24Template = SatInputsM24();
const DialogTemplate kMultiswitchTemplate = Multiswitch();

}  // namespace koprana
