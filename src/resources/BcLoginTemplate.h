#pragma once

#include "toolkit/Template.h"

namespace koprana {

// The bus controller's login: IP address, user name and password.
constexpr int IDD_BC_LOGIN = 244;
constexpr int IDC_BC_USER_NAME = 1855;
constexpr int IDC_BC_PASSWORD = 1856;
constexpr int IDC_BC_IP_ADDRESS = 1857;
extern const DialogTemplate kBcLoginTemplate;

}  // namespace koprana
