#pragma once

#include "toolkit/Template.h"

namespace koprana {

// The FTP server of the satellite databases ("FTP-Server"): server, directory, user name and
// password, the password shown in clear.
constexpr int IDD_FTP_SERVER = 283;
enum FtpServerControl : int {
    IDC_FTP_SERVER = 1292,
    IDC_FTP_DIRECTORY = 1293,
    IDC_FTP_USER = 1294,
    IDC_FTP_PASSWORD = 1295,
};
extern const DialogTemplate kFtpServerTemplate;

}  // namespace koprana
