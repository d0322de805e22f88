// The remote-programming window against the simulated modem and head-end: the checks before
// a call, the set-up steps on their timer, the dial's outcomes, the identification, the idle
// watchdog, hanging up and closing.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "busctl/FernprogDlg.h"
#include "comm/BcLink.h"
#include "comm/ModemFixture.h"
#include "resources/RemoteProgrammingTemplate.h"
#include "sim/PtyHeadEnd.h"
#include "toolkit/Controls.h"
#include "toolkit/MessageLoop.h"
#include "toolkit/WinTypes.h"
#include "ui/FrameMessages.h"

namespace koprana {
namespace {

constexpr const char* kCall = ">>> &Call Head-End! <<<";
constexpr const char* kDisconnect = ">>> &Disconnect Online connection! <<<";

// The main frame as the window's owner: it destroys the window on WM_REMOTE_WINDOW_CLOSED
// and counts the project's marks for saving.
class Owner : public Window {
public:
    Owner() {
        OnMessage(WM_REMOTE_WINDOW_CLOSED, [this](uintptr_t w, intptr_t) {
            ++closes;
            wParam = w;
            if (dialog) dialog->DestroyWindow();
        });
        OnMessage(WM_PROJECT_MODIFIED, [this](uintptr_t, intptr_t) { ++modified; });
    }
    FernprogDlg* dialog = nullptr;
    int closes = 0;
    int modified = 0;
    uintptr_t wParam = 0;
};

class RemoteProgrammingTest : public ModemTest {
protected:
    RemoteProgrammingTest() {
        owner.Create();
        Settings().SetI32(ProjectSettings::kBusController, 1);
        Settings().U8(ProjectSettings::kModemComPort) = 2;
        Settings().SetText(ProjectSettings::kModemNumber, 21, "0815123456");
        Settings().SetText(ProjectSettings::kModemIdCode, 9, "4711");
        headEnd.AddBusController();
        BusActivityMark = 1;
    }
    ~RemoteProgrammingTest() override {
        if (dialog.HasHandle()) dialog.DestroyWindow();
        owner.DestroyWindow();
    }

    FernprogDlg& Open() {
        dialog.AttachOnlineFlag(&frameFlag);
        dialog.Create(nullptr);
        return dialog;
    }
    std::string Status() const { return dialog.GetDlgItemText(IDC_RP_STATUS); }
    std::string Button() const { return dialog.GetDlgItemText(IDC_RP_CALL); }
    bool ButtonEnabled() const { return dialog.GetDlgItem(IDC_RP_CALL)->IsWindowEnabled(); }
    int Progress() const { return dialog.Ctrl<ProgressBar>(IDC_RP_PROGRESS).GetPos(); }
    bool TimerRuns(int id) const { return MessageLoop::Instance().HasTimer(&dialog, id); }
    void SetNumber(const std::string& number) { dialog.SetDlgItemText(IDC_RP_NUMBER, number); }
    // Presses the call button and lets the set-up steps run until the dial is over (each
    // step takes its AT exchanges' time besides the timer's second).
    void Call() {
        dialog.Press(IDC_RP_CALL);
        for (int i = 0; i < 8 && dialog.CallState() != 0; ++i)
            host.RunFor(FernprogDlg::kSetUpStepMs);
    }
    size_t Sent(uint8_t command) const {
        size_t n = 0;
        for (const auto& t : headEnd.Received())
            if (t[4] == command) ++n;
        return n;
    }
    void ExpectIdle() {
        EXPECT_FALSE(dialog.Online());
        EXPECT_EQ(dialog.CallState(), 0);
        EXPECT_EQ(ModemOnline, 0);
        EXPECT_EQ(frameFlag, 0);
        EXPECT_EQ(ModemPortHandle, nullptr);
        EXPECT_EQ(Button(), kCall);
        EXPECT_TRUE(ButtonEnabled());
        EXPECT_FALSE(TimerRuns(FernprogDlg::kSetUpTimer));
        EXPECT_FALSE(TimerRuns(FernprogDlg::kWatchdogTimer));
    }

    Owner owner;
    FernprogDlg dialog{&owner};
    int32_t frameFlag = 0;
};

TEST_F(RemoteProgrammingTest, OpensWithTheProjectsModemData) {
    Open();
    owner.dialog = &dialog;
    auto& ports = dialog.Ctrl<ComboBox>(IDC_RP_PORT);
    ASSERT_EQ(ports.GetCount(), 50);
    EXPECT_EQ(ports.GetLBText(0), "COM 1");
    EXPECT_EQ(ports.GetLBText(49), "COM 50");
    EXPECT_EQ(ports.GetCurSel(), 1);
    EXPECT_EQ(dialog.GetDlgItemText(IDC_RP_NUMBER), "0815123456");
    EXPECT_EQ(dialog.GetDlgItemText(IDC_RP_CODE), "4711");
    EXPECT_EQ(dialog.GetWindowRect().x, 500);
    EXPECT_EQ(dialog.GetWindowRect().y, 100);
    EXPECT_EQ(Status(), "");
    dialog.DestroyWindow();

    // A new project holds neither a number nor a port: COM1, and the prompt for a number
    // (the window keeps what was typed into it before).
    Settings().U8(ProjectSettings::kModemComPort) = 0;
    Settings().SetText(ProjectSettings::kModemNumber, 21, "");
    Open();
    // The window's controls are made anew with it.
    EXPECT_EQ(dialog.Ctrl<ComboBox>(IDC_RP_PORT).GetCurSel(), 0);
    EXPECT_EQ(Status(), "Please enter the call number!");
}

TEST_F(RemoteProgrammingTest, TheCallChecksItsDataFirst) {
    struct Case {
        const char* number;
        const char* code;
        const char* message;
    } cases[] = {
        {"0123456789012345", "4711", "The call number is invalid!"},
        {"", "4711", "Please enter the call number!"},
        {"0815", "", "Please enter the identification code!"},
    };
    Open();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        SetNumber(c.number);
        dialog.SetDlgItemText(IDC_RP_CODE, c.code);
        host.Expect(c.message, IDOK);
        dialog.Press(IDC_RP_CALL);
        host.VerifyAllUsed();
        EXPECT_EQ(dialog.CallState(), 0);
        EXPECT_EQ(opens, 0);
    }
    EXPECT_EQ(dialog.FocusedId(), IDC_RP_CODE);

    // A port that cannot be opened.
    SetNumber("0815");
    dialog.SetDlgItemText(IDC_RP_CODE, "4711");
    dialog.Ctrl<ComboBox>(IDC_RP_PORT).SetCurSel(2);
    refuseOpen = true;
    host.Expect("COM3 cannot be opened!", IDOK);
    dialog.Press(IDC_RP_CALL);
    host.VerifyAllUsed();
    EXPECT_EQ(host.Prompts().back().caption, "Interface Error!");
    EXPECT_EQ(Settings().U8(ProjectSettings::kModemComPort), 3);
    EXPECT_STREQ(ModemPortName, "COM3");
    ExpectIdle();
}

// The port of a call is kept in the project file: a new one marks the project for saving,
// the one it already holds does not.
TEST_F(RemoteProgrammingTest, AnotherPortForACallMarksTheProject) {
    struct Case {
        const char* what;
        uint8_t stored;
        int chosen;  // list index
        uint8_t kept;
        int marks;
    };
    const Case cases[] = {
        {"the project's port", 2, 1, 2, 0},
        {"another port", 2, 4, 5, 1},
        {"a new project's first port", 0, 0, 1, 1},
    };
    refuseOpen = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        owner.modified = 0;
        Settings().U8(ProjectSettings::kModemComPort) = c.stored;
        Open();
        dialog.Ctrl<ComboBox>(IDC_RP_PORT).SetCurSel(c.chosen);
        host.Expect("cannot be opened!", IDOK);
        dialog.Press(IDC_RP_CALL);
        host.Pump();
        host.VerifyAllUsed();
        EXPECT_EQ(Settings().U8(ProjectSettings::kModemComPort), c.kept);
        EXPECT_EQ(owner.modified, c.marks);
        // A second call on the same port changes nothing more.
        host.Expect("cannot be opened!", IDOK);
        dialog.Press(IDC_RP_CALL);
        host.Pump();
        EXPECT_EQ(owner.modified, c.marks);
        dialog.DestroyWindow();
    }
}

TEST_F(RemoteProgrammingTest, SetsUpTheModemStepByStepAndConnects) {
    Open();
    SetNumber("012345678901234");  // the longest number that may be dialled
    dialog.Press(IDC_RP_CALL);
    EXPECT_EQ(dialog.CallState(), 1);
    EXPECT_EQ(Status(), "Modem initialisation...");
    EXPECT_EQ(Button(), kDisconnect);
    EXPECT_TRUE(TimerRuns(FernprogDlg::kSetUpTimer));

    struct Step {
        int progress;
        std::vector<std::string> commands;
    } steps[] = {
        {15, {"ate1", "atq0"}},
        {30, {"ate1", "atq0", "at&d0"}},
        {45, {"ate1", "atq0", "at&d0", "atx3"}},
    };
    for (const Step& s : steps) {
        host.RunFor(FernprogDlg::kSetUpStepMs);
        EXPECT_EQ(Progress(), s.progress);
        EXPECT_EQ(modem.Commands(), s.commands);
    }
    host.RunFor(FernprogDlg::kSetUpStepMs);
    EXPECT_EQ(modem.Dialled(), "012345678901234");
    EXPECT_TRUE(dialog.Online());
    EXPECT_EQ(frameFlag, 1);
    EXPECT_EQ(ModemOnline, 1);
    EXPECT_EQ(OnlinePaneRefresh, 1);
    EXPECT_EQ(Status(), "*** Online connection! ***");
    EXPECT_EQ(Progress(), 100);
    EXPECT_EQ(Button(), kDisconnect);
    EXPECT_TRUE(ButtonEnabled());
    // The code went to the bus controller over the modem line, and was taken.
    ASSERT_EQ(Sent(0xE0), 1u);
    const auto& t = headEnd.Received().back();
    EXPECT_EQ(t[3], 0xF2);
    EXPECT_EQ(std::string(t.begin() + 6, t.begin() + 10), "4711");
    EXPECT_TRUE(dialog.IsIconic());
    EXPECT_TRUE(TimerRuns(FernprogDlg::kWatchdogTimer));
    EXPECT_FALSE(TimerRuns(FernprogDlg::kSetUpTimer));
    EXPECT_EQ(dialog.CallState(), 0);
    EXPECT_TRUE(host.Prompts().empty());

    // The button hangs up.
    dialog.Press(IDC_RP_CALL);
    EXPECT_FALSE(modem.CarrierUp());
    EXPECT_EQ(Status(), "No Online connection!");
    EXPECT_EQ(Progress(), 0);
    ExpectIdle();
}

TEST_F(RemoteProgrammingTest, AWrongCodeHangsUpAndRequestsTakeTheInterfaceAgain) {
    headEnd.AddBusController().idCode = {'1', '2', '3', '4'};
    Open();
    host.Expect("The entered identification code is invalid!", IDOK);
    Call();
    host.VerifyAllUsed();
    EXPECT_EQ(host.Prompts().back().caption, "Information!");
    EXPECT_FALSE(modem.CarrierUp());
    EXPECT_EQ(Status(), "Keine Modemverbindung!");
    EXPECT_EQ(Progress(), 0);
    ExpectIdle();

    // A request now goes to the head-end through the COM interface, not to the modem.
    AddUnit(0, 4);
    PlaceCard(0, 1, 96);
    const int telegramsBefore = modem.Telegrams();
    EXPECT_EQ(Request(0, 0x00, 1), 0);
    EXPECT_EQ(modem.Telegrams(), telegramsBefore);
    EXPECT_EQ(openedNames.back(), "COM1");
}

TEST_F(RemoteProgrammingTest, DialOutcomesThatEndTheAttempt) {
    struct Case {
        sim::ModemModel::DialOutcome outcome;
        const char* message;
        const char* caption;
    } cases[] = {
        {sim::ModemModel::DialOutcome::kBusy, "The remote subscriber is busy!", "Information!"},
        {sim::ModemModel::DialOutcome::kNoCarrier, "The online connection could not established!",
         "Error!"},
        {sim::ModemModel::DialOutcome::kNoDialtone, "The online connection could not established!",
         "Error!"},
    };
    Open();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        modem.dialOutcome = c.outcome;
        host.Expect(c.message, IDOK);
        Call();
        host.VerifyAllUsed();
        EXPECT_EQ(host.Prompts().back().caption, c.caption);
        EXPECT_EQ(Status(), "");
        EXPECT_EQ(Progress(), 0);
        ExpectIdle();
    }
    // Ready for the next call, which connects.
    modem.dialOutcome = sim::ModemModel::DialOutcome::kConnect;
    Call();
    EXPECT_TRUE(dialog.Online());
}

TEST_F(RemoteProgrammingTest, AModemThatDoesNotAnswerEndsTheAttemptAfterItsPrompt) {
    modem.silent = true;
    Open();
    host.Expect("Modem Error!", IDNO);
    dialog.Press(IDC_RP_CALL);
    host.RunFor(FernprogDlg::kSetUpStepMs);
    host.VerifyAllUsed();
    EXPECT_EQ(Written(), "ate1\r\natq0\r\n");
    ExpectIdle();
}

TEST_F(RemoteProgrammingTest, TheCallButtonDuringSetUpEndsTheCall) {
    Open();
    dialog.Press(IDC_RP_CALL);
    host.RunFor(FernprogDlg::kSetUpStepMs);
    ASSERT_EQ(dialog.CallState(), 2);
    dialog.Press(IDC_RP_CALL);
    host.RunFor(10 * FernprogDlg::kSetUpStepMs);
    EXPECT_EQ(modem.Dialled(), "");
    ExpectIdle();
}

TEST_F(RemoteProgrammingTest, TheWatchdogDropsAnIdleLineAndRequestsKeepItUp) {
    AddUnit(0, 4);
    PlaceCard(0, 1, 96);
    Open();
    Call();
    ASSERT_TRUE(dialog.Online());
    // The first tick sees the identification, the next 27 count.
    host.RunFor(28 * FernprogDlg::kWatchdogMs);
    EXPECT_EQ(dialog.IdleTicks(), 27);
    EXPECT_TRUE(dialog.Online());
    EXPECT_EQ(Request(0, 0x00, 1), 0);  // over the modem
    host.RunFor(FernprogDlg::kWatchdogMs);
    EXPECT_EQ(dialog.IdleTicks(), 0);
    host.RunFor(27 * FernprogDlg::kWatchdogMs);
    EXPECT_EQ(dialog.IdleTicks(), 27);
    EXPECT_TRUE(dialog.Online());

    host.Expect("(No transmission in the last 5 minutes.)", IDOK);
    host.RunFor(FernprogDlg::kWatchdogMs);
    host.VerifyAllUsed();
    EXPECT_FALSE(dialog.IsIconic());
    EXPECT_FALSE(modem.CarrierUp());
    ExpectIdle();
}

// A hang-up whose escape does not reach the modem (its port lost) leaves the line up as far
// as the program knows: the person is told and can hang up again once the port is back.
TEST_F(RemoteProgrammingTest, AHangUpThatDoesNotReachTheModemKeepsTheConnection) {
    Open();
    Call();
    ASSERT_TRUE(dialog.Online());
    CloseModemPort();
    refuseOpen = true;
    host.Expect("The modem does not answer!", IDNO);
    host.Expect("Error by termination of the Online connection!", IDOK);
    dialog.Press(IDC_RP_CALL);
    host.VerifyAllUsed();
    EXPECT_TRUE(dialog.Online());
    EXPECT_EQ(frameFlag, 1);
    EXPECT_EQ(ModemOnline, 1);
    EXPECT_EQ(Button(), kDisconnect);
    EXPECT_TRUE(ButtonEnabled());
    EXPECT_TRUE(modem.CarrierUp());

    refuseOpen = false;
    dialog.Press(IDC_RP_CALL);
    EXPECT_FALSE(modem.CarrierUp());
    ExpectIdle();
}

TEST_F(RemoteProgrammingTest, ClosingIsRefusedWhileConnected) {
    Open();
    owner.dialog = &dialog;
    Call();
    ASSERT_TRUE(dialog.Online());
    host.Expect("Please terminate the online connection first!", IDOK);
    dialog.Press(IDOK);
    host.Expect("Please terminate the Online connection first!", IDOK);
    dialog.UserEscape();
    host.Pump();
    host.VerifyAllUsed();
    EXPECT_EQ(owner.closes, 0);
    EXPECT_TRUE(dialog.HasHandle());

    dialog.Press(IDC_RP_CALL);
    dialog.Press(IDOK);
    host.Pump();
    EXPECT_EQ(owner.closes, 1);
    EXPECT_EQ(owner.wParam, 1u);
    EXPECT_FALSE(dialog.HasHandle());
}

TEST_F(RemoteProgrammingTest, ClosingDuringSetUpReleasesThePort) {
    Open();
    owner.dialog = &dialog;
    dialog.Press(IDC_RP_CALL);
    host.RunFor(FernprogDlg::kSetUpStepMs);
    ASSERT_NE(ModemPortHandle, nullptr);
    dialog.UserEscape();
    host.Pump();
    EXPECT_FALSE(dialog.HasHandle());
    EXPECT_EQ(ModemPortHandle, nullptr);
    EXPECT_FALSE(TimerRuns(FernprogDlg::kSetUpTimer));

    // The next call on another port opens that one.
    Open();
    dialog.Ctrl<ComboBox>(IDC_RP_PORT).SetCurSel(4);
    Call();
    EXPECT_TRUE(dialog.Online());
    EXPECT_EQ(openedNames.back(), "COM5");
}

// The whole road on a real pseudo-terminal: dial the simulated modem, identify, read a card
// record over the modem line and hang up.
TEST_F(RemoteProgrammingTest, ReadsACardOverARealModemLine) {
    AddUnit(0, 4);
    PlaceCard(0, 1, 96);
    modem.dialDelayMs = 3000;
    sim::PtyModem pty(modem);
    if (!pty.Open()) GTEST_SKIP() << "no pseudo-terminal";
    ::setenv("KOPRANA_COM9", pty.SlavePath().c_str(), 1);
    SetSerialLineOpener(nullptr);
    sim::ServingClock serving(clock, [&pty] { pty.Serve(1); });
    ScopedClock servingGuard(serving);

    Open();
    dialog.Ctrl<ComboBox>(IDC_RP_PORT).SetCurSel(8);
    Call();
    ASSERT_TRUE(dialog.Online());
    EXPECT_STREQ(ModemPortName, "COM9");
    EXPECT_EQ(Sent(0xE0), 1u);

    uint8_t record[CardRecord::kSize] = {};
    EXPECT_EQ(DeviceRequest(0, record, nullptr, 0x00, 1, 4), 0);
    EXPECT_EQ(Sent(0x00), 1u);
    EXPECT_EQ(modem.Telegrams(), 2);

    dialog.Press(IDC_RP_CALL);
    EXPECT_FALSE(modem.CarrierUp());
    ExpectIdle();
    ::unsetenv("KOPRANA_COM9");
}

}  // namespace
}  // namespace koprana
