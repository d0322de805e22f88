/*
 * Defines three small dialogs as constant tables: a password prompt, a switch for password
 * protection and a choice of what to program. They share no state, and the code that opens them
 * acts on the button ids.
 */
#include "resources/ProgrammingTemplates.h"

#include "toolkit/WinTypes.h"

namespace koprana {

const DialogTemplate kPasswordPromptTemplate{
    IDD_PASSWORD_PROMPT,
    "Password for MTP-Function",
    {
        {IDC_PASSWORD_PROMPT_TEXT, ControlKind::Static, "Please enter the the password:"},
        {IDC_PASSWORD_PROMPT_EDIT, ControlKind::Edit, "", 6, Style::kPassword, {0, -1, 16}},
        {IDOK, ControlKind::Button, "&OK", 0, Style::kDefault, {0, LayoutHint::kButtonRow}},
        {IDCANCEL, ControlKind::Button, "&Cancel", 0, 0, {0, LayoutHint::kButtonRow}},
    }};

// Close is the only button and there is no Cancel, so the dialog offers no button for dropping a
// changed check box.
const DialogTemplate kPasswordProtectionTemplate{
    IDD_PASSWORD_PROTECTION,
    "Password protection for MTP-Function",
    {
        {IDC_PASSWORD_PROTECTION_ON,
         ControlKind::CheckBox,
         "Password protection for write function",
         0,
         0,
         {0, -1}},
        {IDOK, ControlKind::Button, "&Close", 0, Style::kDefault, {0, LayoutHint::kButtonRow}},
    }};

// Neither action uses IDOK, so the handler has to tell the two ids apart. Enter picks the first,
// which is the default button.
const DialogTemplate kProgramSystemTemplate{
    IDD_PROGRAM_SYSTEM,
    "Program System",
    {
        {IDC_PS_PROGRAM_HEAD_END,
         ControlKind::Button,
         "&Program Head-End",
         0,
         Style::kDefault,
         {0, LayoutHint::kButtonRow, 22}},
        {IDC_PS_NIT_ONLY,
         ControlKind::Button,
         "&Config only the NIT-Network",
         0,
         0,
         {0, LayoutHint::kButtonRow, 28}},
        {IDCANCEL, ControlKind::Button, "Cancel", 0, 0, {0, LayoutHint::kButtonRow}},
    }};

}  // namespace koprana
