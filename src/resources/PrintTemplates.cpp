/*
 * Defines the dialog for choosing what to print as one constant table. Check boxes pick the lists,
 * and two combo boxes around the "up to" label give the range of units. The template only
 * describes the controls; filling the unit lists and reading the choices is left to the code that
 * uses it.
 */
#include "resources/PrintTemplates.h"

#include "toolkit/WinTypes.h"

namespace koprana {

namespace {
constexpr int kLists = IDC_PRINT_GROUP_LISTS, kUnits = IDC_PRINT_GROUP_UNITS;
constexpr int kButtons = LayoutHint::kButtonRow;
}  // namespace

// The LCN and CAM boxes have no layout hint, so they belong to neither frame. Enter starts
// printing through the default IDOK button.
const DialogTemplate kPrintSelectionTemplate{
    IDD_PRINT_SELECTION,
    "Selection of printing  lists",
    {
        {kLists, ControlKind::GroupBox, "Channel list for"},
        {kUnits, ControlKind::GroupBox, "System configuration of"},
        {IDC_PRINT_DIGITAL, ControlKind::CheckBox, "Digital programs", 0, 0, {kLists}},
        {IDC_PRINT_ANALOG, ControlKind::CheckBox, "Analog programs", 0, 0, {kLists}},
        {IDC_PRINT_RADIO, ControlKind::CheckBox, "Radio programs", 0, 0, {kLists}},
        {IDC_PRINT_FROM_UNIT, ControlKind::ComboBox, "", 0, 0, {kUnits, -1, 14}},
        {IDC_PRINT_UP_TO_LABEL, ControlKind::Static, "up to", 0, 0, {kUnits}},
        {IDC_PRINT_UP_TO_UNIT, ControlKind::ComboBox, "", 0, 0, {kUnits, -1, 14}},
        {IDC_PRINT_LCN, ControlKind::CheckBox, "Program list settings (LCN / NIT)"},
        {IDC_PRINT_CAM, ControlKind::CheckBox, "Services overview for CAM-Descrambling"},
        {IDOK, ControlKind::Button, "&Start printing", 0, Style::kDefault, {0, kButtons}},
        {IDCANCEL, ControlKind::Button, "&Close", 0, 0, {0, kButtons}},
    },
    2};

}  // namespace koprana
