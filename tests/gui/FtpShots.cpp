// Screenshots of the FTP windows of the satellite databases, filled as the program fills them.
#include <QString>

#include "GuiCheck.h"
#include "GuiShots.h"
#include "app/MainFrame.h"
#include "satdb/FTP_ServerDlg.h"
#include "toolkit/qt/QtHost.h"

namespace koprana {

namespace {

GuiShotRegistration shots("ftp", [](CMainFrame& frame, const QString& folder) {
    FTP_ServerDlg dialog;
    dialog.m_Server = "ftp.satellite-databases.example:2121";
    dialog.m_Directory = "SAT/Europe";
    dialog.m_User = "installer";
    dialog.m_Password = "morab";
    dialog.Create(&frame);
    if (QWidget* w = QtHost::WidgetOf(&dialog)) {
        Settle();
        SaveScreenshot(w, folder, QStringLiteral("ftp_server_settings"));
    } else {
        Fail("ftp_server_settings: no window");
    }
    dialog.DestroyWindow();
});

}  // namespace

}  // namespace koprana
