/*
 * Describes the bus controller's login dialog as a short table, in which user name and password
 * take at most 15 characters each and the password field has the password style.
 */
#include "resources/BcLoginTemplate.h"

#include "toolkit/WinTypes.h"

namespace koprana {

const DialogTemplate kBcLoginTemplate{
    IDD_BC_LOGIN,
    "TQ 7 Login",
    {
        {IDC_BC_IP_ADDRESS, ControlKind::IpAddress, "IP-Address:"},
        {IDC_BC_USER_NAME, ControlKind::Edit, "User name:", 15},
        {IDC_BC_PASSWORD, ControlKind::Edit, "Password:", 15, Style::kPassword},
        {IDOK, ControlKind::Button, "OK", 0, Style::kDefault, {0, LayoutHint::kButtonRow}},
        {IDCANCEL, ControlKind::Button, "Cancel", 0, 0, {0, LayoutHint::kButtonRow}},
    }};

}  // namespace koprana
