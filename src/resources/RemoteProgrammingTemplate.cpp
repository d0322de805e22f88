/*
 * Describes the dialog that calls a head-end over the PC's modem, as constant data with no
 * behaviour. Port choice, status line and progress bar start without content, so the code running
 * the dialog supplies it.
 */
#include "resources/RemoteProgrammingTemplate.h"

#include "toolkit/WinTypes.h"

namespace koprana {

// Number and code name IDC_RP_HEAD_END first in their layout hints, which ties them to that group
// box. The code field has the password style, so typed characters are masked.
const DialogTemplate kRemoteProgrammingTemplate{
    IDD_REMOTE_PROGRAMMING,
    "Remote programming",
    {
        {IDC_RP_PORT, ControlKind::ComboBox, "Modem Interface:", 0, 0, {0, -1, 12}},
        {IDC_RP_HEAD_END, ControlKind::GroupBox, "Head-End data"},
        {IDC_RP_NUMBER, ControlKind::Edit, "Modem call number:", 30, 0, {IDC_RP_HEAD_END, -1, 24}},
        {IDC_RP_CODE,
         ControlKind::Edit,
         "Identification code:",
         8,
         Style::kPassword,
         {IDC_RP_HEAD_END, -1, 12}},
        {IDC_RP_CALL, ControlKind::Button, ">>> &Call Head-End! <<<", 0, 0, {0, -1, 46}},
        {IDC_RP_STATUS, ControlKind::Static, "", 0, Style::kCentered, {0, -1, 46}},
        {IDC_RP_PROGRESS, ControlKind::Progress, "", 0, 0, {0, -1, 46}},
        {IDOK, ControlKind::Button, "&Close", 0, 0, {0, LayoutHint::kButtonRow}},
    }};

}  // namespace koprana
