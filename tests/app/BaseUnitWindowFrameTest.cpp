#include <gtest/gtest.h>

#include "app/MainFrameFixture.h"
#include "project/ProjectTables.h"
#include "resources/CardTypeTemplates.h"
#include "resources/CommandIds.h"
#include "toolkit/Controls.h"
#include "units/BaseUnitWindow.h"

namespace koprana {

// An edit in the base-unit window marks the project; a command that shows the unit again
// keeps the mark, so closing still asks to save.
TEST_F(MainFrameTest, AnEditInTheUnitWindowIsStillSavedAfterTheUnitIsShownAgain) {
    Start();
    Settings().SetUnitCount(1);
    MissingNamesNoticeSuppressed = 1;
    auto window = std::make_unique<BaseUnitWindow>(frame.get());
    BaseUnitWindow& unitWindow = *window;
    frame->SetWindows(std::move(window), nullptr, nullptr, nullptr);
    EXPECT_TRUE(frame->UserCommand(kDisplayUnitCommands[0]));
    host.Pump();
    ASSERT_TRUE(unitWindow.Exists());
    EXPECT_EQ(ProjectModified, 0);

    ComboBox& types = unitWindow.Dialog().CardTypeCombo(0);
    ASSERT_GT(types.GetCount(), 1);
    types.UserSelect(1);
    host.ClearPrompts();
    host.AnswerUnexpectedCautiously(true);  // an output channel question may follow
    host.Pump();
    EXPECT_EQ(ProjectModified, 1);

    host.ExpectDialog(IDD_FAVOURED_CARDS, [](Dialog& d) { d.Press(IDOK); });
    EXPECT_TRUE(frame->UserCommand(ID_FAVORED_CARDS));
    host.Pump();
    EXPECT_EQ(ProjectModified, 1);

    host.AnswerUnexpectedCautiously(false);
    host.Expect("Save current data?", IDCANCEL);
    frame->UserClose();
    host.VerifyAllUsed();
    EXPECT_TRUE(frame->HasHandle());
}

}  // namespace koprana
