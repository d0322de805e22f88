/*
 * Describes two dialogs as constant data: one edits the FTP connection, the other sets the
 * databases on the server beside the installed ones. A control's id is the handle by which dialog
 * code reaches it, so an id must keep its meaning when entries are moved. Each group box is listed
 * before the controls that belong to it. Both dialogs close through a button that carries IDOK.
 */
#include "resources/FtpTemplates.h"

#include "toolkit/WinTypes.h"

namespace koprana {

// The only button is IDOK with the caption Close, so there is no separate way here to discard
// edits. The 255 caps the input length of each of the four fields.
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

namespace {
// A group is known by the control id of its box: the box uses it as its own id and the members
// repeat it as their first layout value. A 0 there means that the control lies outside the group
// boxes.
constexpr int kServer = IDC_FTP_GROUP_SERVER;
constexpr int kLocal = IDC_FTP_GROUP_LOCAL;
// Shared by both trees, so that the server list and the local list keep the same size.
constexpr int kTreeRows = 16;
constexpr int kTreeChars = 40;
}  // namespace

// IDC_FTP_SETTINGS is 1292, the same number as IDC_FTP_SERVER in the other dialog. Ids have to be
// unique only within one dialog, so a lookup must go through the right window.
const DialogTemplate kFtpDownloadTemplate{
    IDD_FTP_DOWNLOAD,
    "Management of the satellite databases",
    {
        {kServer, ControlKind::GroupBox, ""},
        {IDC_FTP_SERVER_TREE,
         ControlKind::Tree,
         "Satellite databases on the FTP-Server:",
         0,
         Style::kCheckBoxes,
         {kServer, -1, kTreeChars, kTreeRows}},
        {IDC_FTP_SELECT_ALL, ControlKind::Button, "Select all", 0, 0, {kServer, 1}},
        {IDC_FTP_SELECT_NONE, ControlKind::Button, "Select none", 0, 0, {kServer, 1}},
        {IDC_FTP_DOWNLOAD, ControlKind::Button, "&Download selected databases", 0, 0, {kServer}},

        {kLocal, ControlKind::GroupBox, ""},
        {IDC_FTP_LOCAL_TREE,
         ControlKind::Tree,
         "Installed satellite databases:",
         0,
         Style::kCheckBoxes,
         {kLocal, -1, kTreeChars, kTreeRows}},
        {IDC_FTP_DELETE, ControlKind::Button, "Delete selected databases", 0, 0, {kLocal}},

        {IDC_FTP_REFRESH, ControlKind::Button, "&Refresh views", 0, 0, {0, 1}},
        {IDC_FTP_SETTINGS, ControlKind::Button, "FTP-Server settings", 0, 0, {0, 1}},
        {IDC_FTP_SIZE_LABEL, ControlKind::Static, "Selected download size:", 0, 0, {0, 1}},
        {IDC_FTP_SIZE, ControlKind::Static, "0 kB", 0, 0, {0, 1, 12}},
        {IDC_FTP_PROGRESS, ControlKind::Progress, "", 0, 0, {0, -1, 70}},
        {IDC_FTP_STATUS, ControlKind::Static, "", 0, 0, {0, -1, 70}},
        {IDC_FTP_UNUSED_1288, ControlKind::Button, "", 0, Style::kHidden, {0, 2}},
        {IDC_FTP_UNUSED_1290, ControlKind::Static, "", 0, Style::kHidden, {0, 2}},
        {IDC_FTP_UNUSED_1291, ControlKind::Static, "", 0, Style::kHidden, {0, 2}},
        {IDOK, ControlKind::Button, "&Close", 0, Style::kDefault, {0, LayoutHint::kButtonRow}},
    },
    2};

}  // namespace koprana
