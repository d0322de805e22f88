#include <functional>

#include "app/BcFrameFixture.h"
#include "busctl/BusControllerSeam.h"
#include "comm/DeviceRequest.h"
#include "platform/Clock.h"
#include "resources/CommandIds.h"

namespace koprana {

namespace {

class BcLoginCommandTest : public BcFrameTest {
protected:
    std::string Pane() { return frame->GetStatusBar().PaneText(CMainFrame::kOnlinePane); }
    // Logs in and lets the frame show the link.
    void LogIn() {
        ConfirmLoginDialog();
        ASSERT_EQ(BcEnsureLogin(), 0);
        host.RunFor(2000);
        ASSERT_EQ(" Online (127.0.0.1)", Pane());
    }
};

}  // namespace

TEST_F(BcLoginCommandTest, LoginSaysSoAndDisablesItself) {
    ASSERT_TRUE(frame->GetMenu().Find(ID_BC_LOGIN)->enabled);
    ConfirmLoginDialog();
    host.Expect("Information", IDOK);
    EXPECT_TRUE(frame->UserCommand(ID_BC_LOGIN));
    EXPECT_EQ("Login successfully!", host.Prompts().back().text);
    EXPECT_EQ(MB_OK | MB_ICONINFORMATION, host.Prompts().back().type);
    EXPECT_TRUE(BcSocket().IsOpen());
    EXPECT_EQ(1, bc.logins);
    EXPECT_FALSE(frame->GetMenu().Find(ID_BC_LOGIN)->enabled);
    EXPECT_FALSE(frame->UserCommand(ID_BC_LOGIN));
}

TEST_F(BcLoginCommandTest, ALinkTheBusControllerClosesGoesOfflineAtTheNextTick) {
    LogIn();
    // The bus controller restarts; data written meanwhile would ask to transmit over it.
    DeviceDataWritten = 1;
    LastRequestTick = TheClock().TickCount() - 200000;
    bc.Drop();
    host.RunFor(2000);
    EXPECT_FALSE(BcSocket().IsOpen());
    EXPECT_EQ("             OFFLINE", Pane());
    EXPECT_TRUE(host.Prompts().empty());
    // The next request logs in again without a "No connection" question.
    const int loginsBefore = bc.logins;
    ConfirmLoginDialog();
    EXPECT_EQ(BcEnsureLogin(), 0);
    EXPECT_EQ(bc.logins, loginsBefore + 1);
    EXPECT_TRUE(host.Prompts().empty());
}

// A request whose connection broke closes the link itself (the person answered No to its
// question): the next tick shows the program off line.
TEST_F(BcLoginCommandTest, ALinkThatBrokeInAnExchangeGoesOfflineAtTheNextTick) {
    LogIn();
    BcSocket().Close();
    host.RunFor(2000);
    EXPECT_EQ("             OFFLINE", Pane());
    EXPECT_TRUE(frame->GetMenu().Find(ID_BC_LOGIN)->enabled);
}

TEST_F(BcLoginCommandTest, WrongPasswordShowsOnlyTheLinksMessage) {
    bc.password = "other";
    ConfirmLoginDialog();
    host.Expect("User name or password invalid!", IDOK);
    EXPECT_TRUE(frame->UserCommand(ID_BC_LOGIN));
    EXPECT_EQ(1u, host.Prompts().size());
    EXPECT_FALSE(BcSocket().IsOpen());
    EXPECT_TRUE(frame->GetMenu().Find(ID_BC_LOGIN)->enabled);
}

TEST_F(BcLoginCommandTest, ALoginAfterARefusedOneIsNotClosedUnderItsQuestion) {
    // A planned time-shared RF channel makes every login ask first. The question stays open
    // for seconds, and the frame's tick runs in it: a close mark left by the refused login
    // would close the new connection before the person answers.
    bc.statusFlags = 0x02;
    struct Refusal {
        const char* what;
        std::function<void()> prepare;
    };
    const Refusal refusals[] = {
        {"declined", [&] { host.Expect("Do TQ 7 Login?", IDNO); }},
        {"wrong password",
         [&] {
             bc.password = "other";
             host.Expect("Do TQ 7 Login?", IDYES);
             host.Expect("User name or password invalid!", IDOK);
         }},
    };
    for (const Refusal& r : refusals) {
        SCOPED_TRACE(r.what);
        r.prepare();
        ConfirmLoginDialog();
        EXPECT_NE(BcEnsureLogin(), 0);
        EXPECT_FALSE(BcSocket().IsOpen());
        host.RunFor(5000);
        bc.password = "tq7";
        const int loginsBefore = bc.logins;
        ConfirmLoginDialog();
        host.ExpectOpenFor("Do TQ 7 Login?", IDYES, 3000);
        EXPECT_EQ(BcEnsureLogin(), 0);
        EXPECT_TRUE(BcSocket().IsOpen());
        EXPECT_EQ(bc.logins, loginsBefore + 1);
        host.VerifyAllUsed();
        BcSocket().Close();
        BcSocket().loggedIn = false;
    }
}

}  // namespace koprana
