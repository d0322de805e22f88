// Screenshots of the FTP windows of the satellite databases, filled as the program fills them.
#include <QApplication>
#include <QDir>
#include <QMessageBox>
#include <QPushButton>
#include <QString>
#include <QTemporaryDir>
#include <QTimer>
#include <fstream>
#include <map>

#include "GuiCheck.h"
#include "GuiShots.h"
#include "app/MainFrame.h"
#include "platform/Files.h"
#include "platform/FtpClient.h"
#include "project/Globals.h"
#include "resources/FtpTemplates.h"
#include "satdb/FTP_DownloadDlg.h"
#include "satdb/FTP_ServerDlg.h"
#include "toolkit/TreeCtrl.h"
#include "toolkit/qt/QtHost.h"

namespace koprana {

namespace {

// Takes pictures of the FTP windows without using a network. The first shot only shows the server
// settings with sample values. The second opens the download dialog over a temporary folder of
// local databases and a server object with a fixed listing, first with the local side alone and
// then, after a refresh, with both sides. For that it redirects the program folder and the FTP
// client factory before the dialog is created, and sets both back after it is closed.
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

// The server side of the download dialog: a fixed listing, no network.
class ListingOnlyServer : public FtpClient {
public:
    int Connect(const FtpSettings&) override { return kFtpOk; }
    int ChangeDirectory(const std::string&) override { return kFtpOk; }
    int List(std::vector<FtpFileInfo>& files) override {
        // The sizes matter to a check further down: the two databases chosen there add up to
        // 412873 + 1203554 = 1616427 bytes. Changing either one changes the expected text.
        files = {{"Astra 19.2E.sat", 412873, 1765540800},
                 {"Astra 23.5E.sat", 98211, 1765281600},
                 {"Eutelsat 16E.sat", 154002, 1764936000},
                 {"Hotbird 13E.sat", 1203554, 1765627200},
                 {"Thor 0.8W.sat", 65380, 1763035200}};
        return kFtpOk;
    }
    // No file can be looked up or fetched; the dialog gets as far as the listing.
    int Lookup(const std::string&, FtpFileInfo&) override { return kFtpNotPresent; }
    int Download(const std::string&, const BlockSink&) override { return kFtpNotPresent; }
    void Disconnect() override {}
};

// Answers the next message box with No once it is open.
void AnswerNextBoxNo(bool& answered) {
    // The box runs its own event loop, so code after the call that opens it cannot answer it, but
    // a timer still fires there. The caller's flag is held by reference and must outlive the
    // timer.
    auto* poll = new QTimer;
    QObject::connect(poll, &QTimer::timeout, [poll, &answered] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) return;
        // Stopped before the click so that a second box is not answered too. deleteLater is used
        // because the timer's own handler is still running and needs its captures for the lines
        // below.
        poll->stop();
        poll->deleteLater();
        answered = true;
        box->button(QMessageBox::No)->click();
    });
    poll->start(20);
}

void ShootDownloadDialog(CMainFrame& frame, const QString& folder) {
    QTemporaryDir data;
    QDir(data.path()).mkpath("Satelliten");
    const QString sat = QDir(data.path()).filePath("Satelliten");
    // Both databases that the server also has are older here than in its listing; the third exists
    // only locally.
    const std::pair<const char*, int64_t> local[] = {{"Astra 19.2E.sat", 1757016000},
                                                     {"Hotbird 13E.sat", 1760000000},
                                                     {"My own.sat", 1765000000}};
    for (const auto& [name, time] : local) {
        const std::string path = QDir(sat).filePath(QString::fromLatin1(name)).toStdString();
        // The stream is a temporary and closes at the end of this statement. The file times are
        // set after that, as a later write would change them again.
        std::ofstream(path, std::ios::binary) << std::string(20000, 'x');
        SetFileTimes(path, time, time);
    }
    const std::string savedDir = ProgramDir;
    ProgramDir = data.path().toStdString();
    SetFtpClientFactory([] { return std::make_unique<ListingOnlyServer>(); });

    FTP_DownloadDlg dialog;
    bool answered = false;
    // Started before the dialog exists, because the question comes with the dialog's first timer
    // tick and would otherwise wait for a person.
    AnswerNextBoxNo(answered);
    dialog.Create(&frame);
    QWidget* w = QtHost::WidgetOf(&dialog);
    GUI_EXPECT(RunLoopUntil([&] { return answered; }), "ftp_download: the first tick asks");
    Settle();
    GUI_EXPECT(dialog.LocalList().size() == 3 && dialog.ServerList().empty(),
               "ftp_download: No lists the local databases only");
    if (w) SaveScreenshot(w, folder, QStringLiteral("ftp_download_local"));

    // The refresh connects to the fixed listing, so the server tree fills without another
    // question.
    dialog.Press(IDC_FTP_REFRESH);
    TreeCtrl& tree = dialog.ServerTree();
    for (const auto& e : dialog.ServerList()) {
        if (e.name == "Astra 19.2E.sat" || e.name == "Hotbird 13E.sat")
            tree.UserClickItem(e.item, true);
    }
    // front() on an empty list is undefined, so a failed listing skips this and is reported by the
    // count below.
    if (!dialog.ServerList().empty())
        tree.Expand(dialog.ServerList().front().item, TreeExpand::Expand);
    dialog.LocalTree().UserClickItem(dialog.LocalList().back().item, true);
    // The size text may follow the clicks with a delay. The result of the wait is not used, since
    // the check below reports a text that never came.
    RunLoopUntil([&] { return dialog.GetDlgItemText(IDC_FTP_SIZE) != "0 kB"; }, 1000);
    Settle();
    GUI_EXPECT(dialog.ServerList().size() == 5, "ftp_download: the server's databases are listed");
    // 1616427 bytes are shown as 1,616 MB. The local database clicked above adds nothing: its
    // 20000 bytes would make it 1,636.
    GUI_EXPECT(dialog.GetDlgItemText(IDC_FTP_SIZE) == "1,616 MB",
               "ftp_download: the checked size is shown");
    if (w) SaveScreenshot(w, folder, QStringLiteral("ftp_download_server"));
    dialog.DestroyWindow();

    SetFtpClientFactory({});
    // The temporary folder is deleted when this function returns, so the program folder must not
    // still point to it.
    ProgramDir = savedDir;
}

GuiShotRegistration downloadShots("ftp_download", ShootDownloadDialog);

}  // namespace

}  // namespace koprana
