// The main frame's side of remote programming: the command that opens and closes the
// window, its enabling, and the hang-up of the close routine.
#include <gtest/gtest.h>

#include <cstring>

#include "MainFrameFixture.h"
#include "busctl/FernprogDlg.h"
#include "comm/ModemCommand.h"
#include "resources/CommandIds.h"
#include "resources/RemoteProgrammingTemplate.h"
#include "resources/ShellDialogs.h"
#include "sim/HeadEnd.h"
#include "sim/SimModem.h"
#include "toolkit/MessageLoop.h"

namespace koprana {
namespace {

class MainFrameModemTest : public MainFrameTest {
protected:
    void SetUp() override {
        MainFrameTest::SetUp();
        headEnd.AddBusController();
        SetSerialLineOpener([this](const std::string&) -> std::unique_ptr<SerialLine> {
            return std::make_unique<sim::SimModemLine>(modem);
        });
        std::strcpy(ModemPortName, "COM2");
        ModemOnline = 0;
    }
    void TearDown() override {
        MainFrameTest::TearDown();
        CloseModemPort();
        SetSerialLineOpener(nullptr);
        ModemOnline = 0;
        BusActivityMark = 0;
    }
    // A started frame with the real remote-programming window and a project whose bus
    // controller is reached by modem.
    void StartWithWindow() {
        Start();
        Settings().SetI32(ProjectSettings::kBusController, 1);
        Settings().SetText(ProjectSettings::kModemNumber, 21, "0815");
        Settings().SetText(ProjectSettings::kModemIdCode, 9, "4711");
        Settings().U8(ProjectSettings::kModemComPort) = 2;
        auto window = std::make_unique<RemoteProgrammingWindow>(frame.get());
        remote = window.get();
        frame->SetWindows(nullptr, nullptr, std::move(window), nullptr);
        frame->UpdateCommandUI();
    }
    bool Enabled() { return frame->GetMenu().Find(ID_MODEM_ONLINE)->enabled; }
    bool Checked() { return frame->GetMenu().Find(ID_MODEM_ONLINE)->checked; }
    // Opens the window and lets it call the head-end.
    void Connect() {
        frame->UserCommand(ID_MODEM_ONLINE);
        FernprogDlg& dialog = remote->Dialog();
        dialog.Press(IDC_RP_CALL);
        for (int i = 0; i < 8 && dialog.CallState() != 0; ++i) host.RunFor(1000);
        ASSERT_TRUE(dialog.Online());
    }

    sim::HeadEnd headEnd;
    sim::ModemModel modem{headEnd};
    RemoteProgrammingWindow* remote = nullptr;
};

TEST_F(MainFrameModemTest, TheCommandIsEnabledForBusControllersReachedByModem) {
    StartWithWindow();
    struct Case {
        int busController;
        uint8_t generation;
        bool enabled;
    } cases[] = {{0, 1, false}, {1, 0, true}, {1, 2, true}, {1, 3, false}};
    for (const Case& c : cases) {
        Settings().SetI32(ProjectSettings::kBusController, c.busController);
        Project().busController.Generation() = c.generation;
        frame->UpdateCommandUI();
        EXPECT_EQ(Enabled(), c.enabled) << c.busController << " " << int(c.generation);
    }
}

TEST_F(MainFrameModemTest, TheCommandOpensRestoresAndClosesTheWindow) {
    StartWithWindow();
    EXPECT_FALSE(Checked());
    EXPECT_TRUE(frame->UserCommand(ID_MODEM_ONLINE));
    EXPECT_TRUE(remote->Exists());
    EXPECT_TRUE(frame->RemoteWindowShown());
    frame->UpdateCommandUI();
    EXPECT_TRUE(Checked());

    // A minimised window comes back and stays.
    remote->Dialog().ShowWindow(SW_MINIMIZE);
    frame->UserCommand(ID_MODEM_ONLINE);
    EXPECT_TRUE(remote->Exists());
    EXPECT_FALSE(remote->Dialog().IsIconic());

    frame->UserCommand(ID_MODEM_ONLINE);
    EXPECT_FALSE(remote->Exists());
    frame->UpdateCommandUI();
    EXPECT_FALSE(Checked());

    // Its own Close button posts WM_REMOTE_WINDOW_CLOSED, and the frame destroys it.
    frame->UserCommand(ID_MODEM_ONLINE);
    remote->Dialog().Press(IDOK);
    host.Pump();
    EXPECT_FALSE(remote->Exists());
    EXPECT_FALSE(frame->RemoteWindowShown());
}

TEST_F(MainFrameModemTest, AConnectedWindowIsNotClosedByTheCommand) {
    StartWithWindow();
    Connect();
    EXPECT_EQ(frame->ModemConnected, 1);
    host.RunFor(1000);
    EXPECT_EQ(Pane(CMainFrame::kOnlinePane), "      Modem: *ONLINE*");
    EXPECT_EQ(Pane(CMainFrame::kInterfacePane), "   Interface: COM2");

    remote->Dialog().ShowWindow(SW_RESTORE);
    host.Expect("Please terminate the online connection first!", IDOK);
    frame->UserCommand(ID_MODEM_ONLINE);
    host.VerifyAllUsed();
    EXPECT_TRUE(remote->Exists());

    remote->Dialog().Press(IDC_RP_CALL);
    EXPECT_EQ(frame->ModemConnected, 0);
    frame->UserCommand(ID_MODEM_ONLINE);
    EXPECT_FALSE(remote->Exists());
}

TEST_F(MainFrameModemTest, TheCloseRoutineHangsUpThroughTheWindow) {
    StartWithWindow();
    Connect();
    host.Expect("The Online connection is terminated!", IDOK);
    EXPECT_EQ(frame->CloseProject(), 1);
    host.VerifyAllUsed();
    EXPECT_FALSE(modem.CarrierUp());
    EXPECT_FALSE(remote->Exists());
    EXPECT_EQ(ModemOnline, 0);
    EXPECT_EQ(frame->ModemConnected, 0);
    EXPECT_EQ(ModemPortHandle, nullptr);
}

// The window belongs to the project's head-end: closing the project closes it, and the next
// project without a call number opens it empty.
TEST_F(MainFrameModemTest, ClosingTheProjectClosesTheWindowAndForgetsItsNumber) {
    StartWithWindow();
    ProjectModified = 0;
    frame->UserCommand(ID_MODEM_ONLINE);
    FernprogDlg& dialog = remote->Dialog();
    ASSERT_TRUE(remote->Exists());
    EXPECT_EQ(dialog.GetDlgItemText(IDC_RP_NUMBER), "0815");
    EXPECT_EQ(frame->CloseProject(), 1);
    EXPECT_FALSE(remote->Exists());
    frame->UpdateCommandUI();
    EXPECT_FALSE(Checked());

    Settings().SetText(ProjectSettings::kModemNumber, 21, "");
    Settings().SetText(ProjectSettings::kModemIdCode, 9, "");
    frame->UserCommand(ID_MODEM_ONLINE);
    ASSERT_TRUE(remote->Exists());
    EXPECT_EQ(dialog.GetDlgItemText(IDC_RP_NUMBER), "");
    EXPECT_EQ(dialog.GetDlgItemText(IDC_RP_CODE), "");
}

// The port a call went out on is kept in the project file: after a call on another port than
// the project's, closing offers to save.
TEST_F(MainFrameModemTest, ACallOnAnotherPortIsOfferedForSavingOnClose) {
    StartWithWindow();
    ProjectModified = 0;
    frame->UserCommand(ID_MODEM_ONLINE);
    FernprogDlg& dialog = remote->Dialog();
    dialog.Ctrl<ComboBox>(IDC_RP_PORT).SetCurSel(4);
    dialog.Press(IDC_RP_CALL);
    for (int i = 0; i < 8 && dialog.CallState() != 0; ++i) host.RunFor(1000);
    ASSERT_TRUE(dialog.Online());
    EXPECT_EQ(Settings().U8(ProjectSettings::kModemComPort), 5);
    host.Expect("The Online connection is terminated!", IDOK).Expect("Save current data?", IDNO);
    EXPECT_EQ(frame->CloseProject(), 1);
    host.VerifyAllUsed();
}

// The project's modem data changed in the project data while the window is open: the window
// shows them, so that its call dials the new number and keeps the new port in the project.
TEST_F(MainFrameModemTest, TheWindowTakesTheModemDataChangedInTheProjectData) {
    StartWithWindow();
    frame->UserCommand(ID_MODEM_ONLINE);
    FernprogDlg& dialog = remote->Dialog();
    ASSERT_EQ(dialog.GetDlgItemText(IDC_RP_NUMBER), "0815");
    host.ExpectDialog(IDD_PROJECT_DATA, [](Dialog& d) {
        d.Ctrl<ComboBox>(IDC_PD_MODEM_PORT).UserSelect(4);
        d.Ctrl<Edit>(IDC_PD_MODEM_NUMBER).UserType("4242");
        d.Press(IDOK);
    });
    ASSERT_TRUE(frame->UserCommand(ID_PROJECT_DATA));
    host.Pump();
    host.VerifyAllUsed();
    ASSERT_EQ(Settings().U8(ProjectSettings::kModemComPort), 5);
    EXPECT_EQ(dialog.GetDlgItemText(IDC_RP_NUMBER), "4242");
    EXPECT_EQ(dialog.Ctrl<ComboBox>(IDC_RP_PORT).GetCurSel(), 4);
    // The identification code alone changed: the call sends the new one too.
    host.ExpectDialog(IDD_PROJECT_DATA, [](Dialog& d) {
        d.Ctrl<Edit>(IDC_PD_ID_CODE).UserType("7531");
        d.Press(IDOK);
    });
    ASSERT_TRUE(frame->UserCommand(ID_PROJECT_DATA));
    host.Pump();
    host.VerifyAllUsed();
    EXPECT_EQ(dialog.GetDlgItemText(IDC_RP_CODE), "7531");
    dialog.Press(IDC_RP_CALL);
    EXPECT_EQ(Settings().U8(ProjectSettings::kModemComPort), 5);
    EXPECT_EQ(std::string(ModemPortName), "COM5");
}

TEST_F(MainFrameModemTest, WithoutAWindowTheFrameEndsTheConnectionItself) {
    StartWithWindow();
    Connect();
    // The window went, the line stayed (as after a window closed by force).
    remote->Dialog().DestroyWindow();
    ASSERT_EQ(ModemOnline, 1);

    // Cancel keeps the project and the line.
    host.Expect("The Online connection is terminated!", IDCANCEL);
    EXPECT_EQ(frame->CloseProject(), 0);
    EXPECT_TRUE(modem.CarrierUp());
    EXPECT_EQ(ModemOnline, 1);

    host.Expect("The Online connection is terminated!", IDOK)
        .Expect("The Online connection was terminated successful!", IDOK);
    EXPECT_EQ(frame->CloseProject(), 1);
    host.VerifyAllUsed();
    EXPECT_FALSE(modem.CarrierUp());
    EXPECT_EQ(ModemOnline, 0);
    EXPECT_EQ(frame->ModemConnected, 0);
    EXPECT_EQ(ModemPortHandle, nullptr);
    EXPECT_EQ(Pane(CMainFrame::kOnlinePane), "             OFFLINE");
}

TEST_F(MainFrameModemTest, AHangUpTheModemDoesNotAcknowledgeIsReportedOnce) {
    StartWithWindow();
    Connect();
    modem.canned["ath"] = "\r\nERROR\r\n";
    host.Expect("Error!", IDNO).Expect("Fehler beim Verbindungsabbau!", IDOK);
    EXPECT_EQ(frame->EndOnlineConnection(), 0);
    host.VerifyAllUsed();
    EXPECT_EQ(host.Prompts().back().caption, "Fehler!");
    EXPECT_EQ(ModemOnline, 1);  // the line may still be up
}

// A modem gone when the close routine hangs up, through the window or
// without it: the project goes all the same, and once requests take the interface the
// status bar no longer claims the modem line.
class FailedHangUpTest : public MainFrameModemTest, public ::testing::WithParamInterface<bool> {};

TEST_P(FailedHangUpTest, LeavesTheStatusBarOffline) {
    const bool withWindow = GetParam();
    StartWithWindow();
    Connect();
    host.RunFor(1000);
    ASSERT_EQ(Pane(CMainFrame::kOnlinePane), "      Modem: *ONLINE*");
    if (!withWindow) remote->Dialog().DestroyWindow();
    // The modem's port went (a USB modem pulled out).
    CloseModemPort();
    SetSerialLineOpener([](const std::string&) -> std::unique_ptr<SerialLine> { return nullptr; });
    host.Expect("The Online connection is terminated!", IDOK)
        .Expect("The modem does not answer!", IDNO)
        .Expect(withWindow ? "Error by termination of the Online connection!"
                           : "Fehler beim Verbindungsabbau!",
                IDOK);
    EXPECT_EQ(frame->CloseProject(), 1);
    host.VerifyAllUsed();
    EXPECT_EQ(ModemOnline, 0);
    host.RunFor(1000);
    EXPECT_EQ(Pane(CMainFrame::kOnlinePane), "             OFFLINE");
    EXPECT_EQ(Pane(CMainFrame::kInterfacePane).find("COM2"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(WindowOrNot, FailedHangUpTest, ::testing::Bool());

}  // namespace
}  // namespace koprana
