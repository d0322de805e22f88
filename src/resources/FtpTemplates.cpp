#include "resources/FtpTemplates.h"

#include "toolkit/WinTypes.h"

namespace koprana {

const DialogTemplate kFtpServerTemplate{
    IDD_FTP_SERVER,
    "FTP-Server",
    {
        {IDC_FTP_SERVER, ControlKind::Edit, "Server:", 255, 0, {0, -1, 40}},
        {IDC_FTP_DIRECTORY, ControlKind::Edit, "Directory:", 255, 0, {0, -1, 40}},
        {IDC_FTP_USER, ControlKind::Edit, "User name:", 255, 0, {0, -1, 40}},
        {IDC_FTP_PASSWORD, ControlKind::Edit, "Password:", 255, 0, {0, -1, 40}},
        {IDOK, ControlKind::Button, "&Close", 0, Style::kDefault, {0, LayoutHint::kButtonRow}},
    }};

}  // namespace koprana
