/*
 * Describes a small prompt for a satellite name, with one edit field that has no character limit,
 * OK as the default button and Cancel beside it.
 */
#include "resources/ShellDialogs.h"
#include "toolkit/WinTypes.h"

namespace koprana {

const DialogTemplate kTextInputTemplate{
    IDD_TEXT_INPUT,
    "Datainput",
    {
        {IDC_TEXT_INPUT_PROMPT, ControlKind::Static, "Please enter the name of the satellite:"},
        {IDC_TEXT_INPUT_EDIT, ControlKind::Edit, "", 0, 0, {0, -1, 40}},
        {IDOK, ControlKind::Button, "OK", 0, Style::kDefault, {0, LayoutHint::kButtonRow}},
        {IDCANCEL, ControlKind::Button, "Cancel", 0, 0, {0, LayoutHint::kButtonRow}},
    }};

}  // namespace koprana
