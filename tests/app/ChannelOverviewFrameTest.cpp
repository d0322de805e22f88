// The main frame drives the real channel overview: it opens with the next unit shown, its
// command toggles it, the project-modified message repaints it and its close message
// destroys it.
#include <gtest/gtest.h>

#include "app/MainFrameFixture.h"
#include "project/ProjectTables.h"
#include "resources/CommandIds.h"
#include "ui/FrameMessages.h"
#include "units/BaseUnitWindow.h"
#include "units/ChannelOverviewWindow.h"

namespace koprana {

namespace {

class CountingOverview : public ChannelOverviewWindow {
public:
    using ChannelOverviewWindow::ChannelOverviewWindow;
    void Repaint() override {
        ++repaints;
        ChannelOverviewWindow::Repaint();
    }
    int repaints = 0;
};

}  // namespace

TEST_F(MainFrameTest, FrameOpensRepaintsAndDestroysTheChannelOverview) {
    Start();
    Settings().SetUnitCount(1);
    MissingNamesNoticeSuppressed = 1;
    auto window = std::make_unique<CountingOverview>(frame.get());
    CountingOverview& overview = *window;
    frame->SetWindows(std::make_unique<BaseUnitWindow>(frame.get()), std::move(window), nullptr,
                      nullptr);
    EXPECT_TRUE(frame->UserCommand(kDisplayUnitCommands[0]));
    host.Pump();
    ASSERT_TRUE(overview.Exists());
    EXPECT_TRUE(frame->ChannelOverviewShown());
    EXPECT_TRUE(frame->Commands().Query(ID_CHANNEL_OVERVIEW).Checked());
    EXPECT_EQ(overview.Dialog().Directory(), ProgramDir);

    const int before = overview.repaints;
    frame->PostMessage(WM_PROJECT_MODIFIED, 1);
    host.Pump();
    EXPECT_EQ(overview.repaints, before + 1);
    EXPECT_EQ(ProjectModified, 1);

    overview.Dialog().UserEscape();
    EXPECT_TRUE(overview.Exists());  // the window waits for its owner
    host.Pump();
    EXPECT_FALSE(overview.Exists());
    EXPECT_FALSE(frame->ChannelOverviewShown());

    EXPECT_TRUE(frame->UserCommand(ID_CHANNEL_OVERVIEW));
    EXPECT_TRUE(overview.Exists());
    EXPECT_TRUE(frame->Commands().Query(ID_CHANNEL_OVERVIEW).Checked());
    EXPECT_TRUE(frame->UserCommand(ID_CHANNEL_OVERVIEW));
    EXPECT_FALSE(overview.Exists());
    EXPECT_FALSE(frame->Commands().Query(ID_CHANNEL_OVERVIEW).Checked());
}

}  // namespace koprana
