// Screenshots of the About box: as opened, and while an update downloads.
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QString>
#include <QTimer>

#include "GuiCheck.h"
#include "GuiShots.h"
#include "app/AboutDlg.h"
#include "app/MainFrame.h"
#include "platform/FtpClient.h"
#include "resources/AboutTemplate.h"
#include "toolkit/qt/QtHost.h"

namespace koprana {

namespace {

// An update server that lists one newer archive and, while sending it, lets the picture be
// taken; the transfer then breaks off, so nothing is unpacked or started.
class ShootingUpdateServer : public FtpClient {
public:
    explicit ShootingUpdateServer(std::function<void()> shoot) : shoot_(std::move(shoot)) {}
    int Connect(const FtpSettings&) override { return kFtpOk; }
    int ChangeDirectory(const std::string&) override { return kFtpOk; }
    int List(std::vector<FtpFileInfo>& files) override {
        files = {{"Koprana_Software_v681.zip", 5 * 1024 * 1024, 1765540800}};
        return kFtpOk;
    }
    int Lookup(const std::string&, FtpFileInfo&) override { return kFtpNotPresent; }
    int Download(const std::string&, const BlockSink& sink) override {
        const std::vector<uint8_t> block(4096, 0);
        for (int i = 0; i < 600; ++i)
            if (!sink(block.data(), block.size())) return kFtpTransferFailed;
        shoot_();
        return kFtpTransferFailed;
    }
    void Disconnect() override {}

private:
    std::function<void()> shoot_;
};

// Answers every message box that opens with Yes, or OK where there is no Yes.
class BoxAnswerer {
public:
    BoxAnswerer() {
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box) return;
            ++answered;
            QAbstractButton* yes = box->button(QMessageBox::Yes);
            (yes ? yes : box->button(QMessageBox::Ok))->click();
        });
        timer_.start(20);
    }
    int answered = 0;

private:
    QTimer timer_;
};

void ShootAbout(CMainFrame& frame, const QString& folder) {
    CAboutDlg box;
    box.Create(&frame);
    QWidget* w = QtHost::WidgetOf(&box);
    Settle();
    if (w) SaveScreenshot(w, folder, QStringLiteral("about"));

    bool shot = false;
    SetFtpClientFactory([&] {
        return std::make_unique<ShootingUpdateServer>([&] {
            Settle();
            GUI_EXPECT(box.GetDlgItem(IDC_ABOUT_PROGRESS)->IsWindowVisible() &&
                           box.GetDlgItemText(IDC_ABOUT_STATE) == "Update is downloading..",
                       "about: the download shows its state and progress");
            if (w) SaveScreenshot(w, folder, QStringLiteral("about_update_downloading"));
            shot = true;
        });
    });
    {
        BoxAnswerer answerer;
        box.Press(IDCANCEL);
        GUI_EXPECT(answerer.answered == 2, "about: the question and the connection message");
    }
    GUI_EXPECT(shot, "about: the download was shown");
    GUI_EXPECT(!box.IsEnded() && box.m_UpdateReady == 0, "about: a broken download keeps the box");
    SetFtpClientFactory({});
    box.DestroyWindow();
}

GuiShotRegistration aboutShots("about", ShootAbout);

}  // namespace

}  // namespace koprana
