/*
 * Defines the PC options dialog as constant data: a USB check box and a port list share one frame,
 * and a default Close button sits below in the button row.
 */
#include "resources/ShellDialogs.h"
#include "toolkit/WinTypes.h"

namespace koprana {

const DialogTemplate kPcOptionsTemplate{
    IDD_PC_OPTIONS,
    "PC Options",
    {
        {IDC_PCO_GROUP_INTERFACE, ControlKind::GroupBox, "Communication interface"},
        {IDC_PCO_USB, ControlKind::CheckBox, "USB", 0, 0, {IDC_PCO_GROUP_INTERFACE}},
        {IDC_PCO_COM_PORT, ControlKind::ComboBox, "", 0, 0, {IDC_PCO_GROUP_INTERFACE, -1, 12}},
        {IDOK, ControlKind::Button, "&Close", 0, Style::kDefault, {0, LayoutHint::kButtonRow}},
    }};

}  // namespace koprana
