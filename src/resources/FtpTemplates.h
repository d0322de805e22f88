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

// "Management of the satellite databases": the databases on the FTP server and the installed
// ones side by side, with download, delete and the server settings.
constexpr int IDD_FTP_DOWNLOAD = 282;
enum FtpDownloadControl : int {
    IDC_FTP_REFRESH = 1276,
    IDC_FTP_DOWNLOAD = 1277,
    IDC_FTP_SELECT_ALL = 1278,
    IDC_FTP_SERVER_TREE = 1279,
    IDC_FTP_PROGRESS = 1280,
    IDC_FTP_STATUS = 1281,
    IDC_FTP_SIZE = 1282,
    IDC_FTP_LOCAL_TREE = 1283,
    IDC_FTP_GROUP_SERVER = 1284,
    IDC_FTP_GROUP_LOCAL = 1285,
    IDC_FTP_SIZE_LABEL = 1286,
    IDC_FTP_SELECT_NONE = 1287,
    IDC_FTP_UNUSED_1288 = 1288,  // hidden, no function
    IDC_FTP_DELETE = 1289,
    IDC_FTP_UNUSED_1290 = 1290,  // hidden, no function
    IDC_FTP_UNUSED_1291 = 1291,  // hidden, no function
    IDC_FTP_SETTINGS = 1292,
};
extern const DialogTemplate kFtpDownloadTemplate;

}  // namespace koprana
