#include "busctl/BusControllerSeam.h"
#include "app/MainFrame.h"
#include "app/MainFrameFixture.h"
#include "comm/BcFixture.h"
#include "resources/CommandIds.h"

namespace koprana {

namespace {

// The main frame in front of the simulated bus controller, with the real link.
class BcLoginCommandTest : public BcTest {
protected:
    BcLoginCommandTest() {
        SetUsbProbe(&usb);
        std::filesystem::create_directories(ProgramDir);
        frame = std::make_unique<CMainFrame>(StartupEnvironment{ProgramDir, ProgramDir, {}});
        frame->Create();
        // The frame starts with an empty project: give it the bus controller again.
        Settings().SetI32(ProjectSettings::kBusController, 1);
        Settings().SetI32(ProjectSettings::kTcpControl, 1);
        Settings().SetText(ProjectSettings::kBcIpAddress, 16, "127.0.0.1");
        Settings().SetText(ProjectSettings::kBcUserName, 16, "admin");
        Settings().SetText(ProjectSettings::kBcPassword, 16, "tq7");
        Project().busController.Generation() = 3;
        frame->UpdateCommandUI();
    }
    ~BcLoginCommandTest() override {
        frame.reset();
        SetUsbProbe(nullptr);
    }
    FakeUsb usb;
    std::unique_ptr<CMainFrame> frame;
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

TEST_F(BcLoginCommandTest, WrongPasswordShowsOnlyTheLinksMessage) {
    bc.password = "other";
    ConfirmLoginDialog();
    host.Expect("User name or password invalid!", IDOK);
    EXPECT_TRUE(frame->UserCommand(ID_BC_LOGIN));
    EXPECT_EQ(1u, host.Prompts().size());
    EXPECT_FALSE(BcSocket().IsOpen());
    EXPECT_TRUE(frame->GetMenu().Find(ID_BC_LOGIN)->enabled);
}

}  // namespace koprana
