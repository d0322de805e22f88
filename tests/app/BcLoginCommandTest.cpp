#include "app/BcFrameFixture.h"
#include "busctl/BusControllerSeam.h"
#include "resources/CommandIds.h"

namespace koprana {

namespace {

class BcLoginCommandTest : public BcFrameTest {};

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
