/*
 * Checks the frame shell on its own: the initial status panes, which commands are enabled, and the
 * prompts shown for highlighted menu entries. A frame is created for each test and driven through
 * the same entry points a user reaches, by command, key or menu selection.
 */
#include <gtest/gtest.h>

#include "app/MainFrameShell.h"
#include "app/VersionText.h"
#include "resources/CommandIds.h"
#include "support/UiTest.h"

namespace koprana {

namespace {

class MainFrameShellTest : public UiTest {
protected:
    // A fatal failure in SetUp makes gtest skip the test body, so no test works on a frame without
    // a window.
    void SetUp() override { ASSERT_TRUE(frame.Create()); }
    MainFrameShell frame;
};

// Every command of the menu bar, in tree order.
void Collect(const std::vector<MenuItem>& items, std::vector<const MenuItem*>& out) {
    // Descends into popups and leaves out separators. The pointers refer to the menu's own items
    // and hold only while the menu is not rebuilt.
    for (const MenuItem& m : items) {
        if (m.IsPopup())
            Collect(m.items, out);
        else if (!m.separator)
            out.push_back(&m);
    }
}

}  // namespace

TEST_F(MainFrameShellTest, StatusPanesStartWithTheirTexts) {
    const auto& panes = frame.GetStatusBar().Panes();
    ASSERT_EQ(5u, panes.size());
    EXPECT_EQ("Ready", panes[0].text);
    EXPECT_EQ("     TIRVO     ", panes[1].text);
    EXPECT_EQ(VersionPaneText(), panes[2].text);
    EXPECT_EQ(5 * static_cast<int>(VersionPaneText().size()), panes[2].width);
    EXPECT_EQ("             OFFLINE", panes[3].text);
    EXPECT_EQ("   Interface: COM 1", panes[4].text);
}

TEST_F(MainFrameShellTest, OnlyCommandsThatExistAreEnabledAndRun) {
    std::vector<const MenuItem*> commands;
    Collect(frame.GetMenu().Bar(), commands);
    // Guards the loop below, which would pass without checking anything if the collected list were
    // empty.
    ASSERT_GT(commands.size(), 60u);
    for (const MenuItem* m : commands) {
        bool exists =
            m->id == ID_APP_EXIT || m->id == ID_VIEW_TOOLBAR || m->id == ID_VIEW_STATUS_BAR;
        EXPECT_EQ(exists, m->enabled) << m->text;
    }
    for (const ToolButton& b : frame.GetToolBar().Buttons()) EXPECT_FALSE(b.enabled) << b.text;
    // Ctrl+N reaches a disabled command: nothing runs.
    EXPECT_FALSE(frame.UserKey('N', KeyMod::kCtrl));

    EXPECT_TRUE(frame.UserCommand(ID_VIEW_STATUS_BAR));
    EXPECT_FALSE(frame.GetStatusBar().IsVisible());
    EXPECT_FALSE(frame.GetMenu().Find(ID_VIEW_STATUS_BAR)->checked);

    // Comes last because exiting destroys the window.
    EXPECT_TRUE(frame.UserCommand(ID_APP_EXIT));
    EXPECT_FALSE(frame.HasHandle());
}

TEST_F(MainFrameShellTest, HighlightedEntriesShowTheirPrompt) {
    // Index 6 is the seventh unit, hence the "7." in the prompt.
    frame.OnMenuSelect(kDisplayUnitCommands[6]);
    EXPECT_EQ("Displays the design of the 7. Base_unit.", frame.GetStatusBar().PaneText(0));
    frame.OnMenuSelect(ID_BC_LOGIN);  // an entry without a prompt
    EXPECT_EQ("", frame.GetStatusBar().PaneText(0));
    frame.OnMenuSelect(0);
    EXPECT_EQ("Ready", frame.GetStatusBar().PaneText(0));
}

}  // namespace koprana
