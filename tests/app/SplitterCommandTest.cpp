#include <gtest/gtest.h>

#include "app/MainFrameFixture.h"
#include "project/ProjectTables.h"
#include "resources/CommandIds.h"
#include "resources/SplitterTemplates.h"
#include "toolkit/Controls.h"

namespace koprana {

// "SAT IF Splitter" opens the splitter settings; a setting stored there marks the project.
TEST_F(MainFrameTest, TheSplitterCommandOpensTheSettingsAndAStoredChangeMarksTheProject) {
    Start();
    Settings().SplitterCount() = 1;
    Project().splitters[0].U8(SplitterRecord::kBusAddress) = 31;
    Project().splitters[0].Setting(0, SplitterRecord::kHigherThreshold) = 2;
    host.Expect("File Error!", IDOK);  // the data folder has no satellite databases
    host.ExpectDialog(IDD_SPLITTER_CONFIG, [](Dialog& d) {
        d.Ctrl<ComboBox>(IDC_SPL_X_ATTENUATOR).UserSelect(3);
        d.Press(IDOK);
    });
    EXPECT_TRUE(frame->UserCommand(ID_SPLITTER_CONFIG));
    host.Pump();
    host.VerifyAllUsed();
    EXPECT_EQ(Project().splitters[0].Setting(0, SplitterRecord::kAttenuator), 3);
    EXPECT_EQ(ProjectModified, 1);
}

}  // namespace koprana
