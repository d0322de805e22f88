// Screenshots of the remote-programming window: as it opens for a project with a modem
// number, and online after a call to the simulated modem (restored from its minimised state
// for the picture).
// The simulated head-end comes before Qt, whose "slots" keyword would clash with it.
#include "sim/HeadEnd.h"
#include "sim/SimModem.h"

#include <QString>
#include <memory>

#include "GuiCheck.h"
#include "GuiShots.h"
#include "app/MainFrame.h"
#include "busctl/FernprogDlg.h"
#include "comm/ModemCommand.h"
#include "comm/Transports.h"
#include "platform/Clock.h"
#include "project/Globals.h"
#include "project/ProjectTables.h"
#include "resources/RemoteProgrammingTemplate.h"
#include "toolkit/qt/QtHost.h"

namespace koprana {

namespace {

void Shoot(FernprogDlg& dialog, const QString& folder, const char* name) {
    if (QWidget* w = QtHost::WidgetOf(&dialog)) {
        Settle();
        SaveScreenshot(w, folder, QString::fromLatin1(name));
    } else {
        Fail(std::string(name) + ": no window");
    }
}

GuiShotRegistration shot("remote_programming", [](CMainFrame& frame, const QString& folder) {
    const ProjectSettings saved = Settings();
    Settings().SetI32(ProjectSettings::kBusController, 1);
    Settings().U8(ProjectSettings::kModemComPort) = 2;
    Settings().SetText(ProjectSettings::kModemNumber, 21, "0049301234567");
    Settings().SetText(ProjectSettings::kModemIdCode, 9, "4711");

    FernprogDlg dialog(&frame);
    int32_t connected = 0;
    dialog.AttachOnlineFlag(&connected);
    dialog.Create(nullptr);
    Shoot(dialog, folder, "remote_programming_idle");

    // A call to the simulated modem on the program clock, step by step as the timer runs it.
    sim::HeadEnd headEnd;
    headEnd.AddBusController();
    sim::ModemModel modem(headEnd);
    VirtualClock clock;
    {
        ScopedClock clockGuard(clock);
        SetSerialLineOpener([&modem](const std::string&) -> std::unique_ptr<SerialLine> {
            return std::make_unique<sim::SimModemLine>(modem);
        });
        dialog.Press(IDC_RP_CALL);
        for (int step = 0; step < 4; ++step) dialog.OnTimer(FernprogDlg::kSetUpTimer);
        GUI_EXPECT(dialog.Online(), "remote programming: the call did not connect");
        dialog.ShowWindow(SW_RESTORE);
        Shoot(dialog, folder, "remote_programming_online");
        dialog.Press(IDC_RP_CALL);
        GUI_EXPECT(!dialog.Online(), "remote programming: the hang-up failed");
        SetSerialLineOpener(nullptr);
    }
    dialog.DestroyWindow();
    CloseModemPort();
    ModemOnline = 0;
    Settings() = saved;
});

}  // namespace

}  // namespace koprana
