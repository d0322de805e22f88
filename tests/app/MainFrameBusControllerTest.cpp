/*
 * Sends the bus-controller commands through the main frame and checks what they do to the link,
 * the project and the menu. Each test sets the controller switch and generation it needs, queues
 * the expected boxes and dialogs on host, issues the command, and then reads the counters in bc
 * and the project globals. The queueing has to come before UserCommand, because the boxes are
 * answered while the command runs. Closing the link is left to the frame's tick, so those tests
 * advance time with RunFor before they expect bc.open to be false.
 */
#include <gtest/gtest.h>

#include "MainFrameFixture.h"
#include "busctl/BcFileIndex.h"
#include "project/ProjectFile.h"
#include "resources/CommandIds.h"
#include "resources/HeadEndStatusTemplates.h"
#include "resources/NetworkDialogs.h"

namespace koprana {
namespace {

class MainFrameBusControllerTest : public MainFrameTest {
protected:
    void SetUp() override {
        MainFrameTest::SetUp();
        // Cleared before and after each test, so that a mark left by one test cannot be taken for
        // a closing in another.
        BcSocket().closed = 0;
    }
    void TearDown() override {
        BcSocket().closed = 0;
        MainFrameTest::TearDown();
    }
    // A project with a fourth-generation bus controller.
    void FourthGeneration() {
        Settings().SetI32(ProjectSettings::kBusController, 1);
        Project().busController.Generation() = 3;
        // Without this refresh the transmit command would stay disabled until the next tick, and a
        // disabled command is refused. The frame may not exist yet, hence the check.
        if (frame) frame->UpdateCommandUI();
    }
    bool Enabled(int id) { return frame->GetMenu().Find(id)->enabled; }
};

TEST_F(MainFrameBusControllerTest, TransmitWithSaveAsCancelledEndsSilentlyAndAFailedWriteSaysSo) {
    Start();
    FourthGeneration();
    host.Expect("Replace project on TQ 7!", IDYES);
    // An empty optional is the file box being cancelled. The command still returns true because it
    // ran; the single prompt counted below proves that no message followed.
    host.ExpectFile(std::nullopt);
    EXPECT_TRUE(frame->UserCommand(ID_BC_TRANSMIT_PROJECT));
    host.VerifyAllUsed();
    EXPECT_EQ(1u, host.Prompts().size());
    EXPECT_EQ(0, bc.exports);

    host.Expect("Replace project on TQ 7!", IDYES);
    // The missing folder makes the write fail after a name was given. Nothing is exported then,
    // and the project still counts as untitled.
    host.ExpectFile(dir.Path() + "/no such folder/site.m24");
    host.Expect("The file can not be saved!\n\nPerhaps the file is write protected!", IDOK);
    frame->UserCommand(ID_BC_TRANSMIT_PROJECT);
    host.VerifyAllUsed();
    EXPECT_EQ(0, bc.exports);
    EXPECT_EQ(1, ProjectUntitled);
}

TEST_F(MainFrameBusControllerTest, LogoutNowClosesTheLinkOnTheNextTick) {
    Start();
    FourthGeneration();
    bc.open = true;
    const std::string path = DataDir() + "/site.m24";
    host.Expect("Replace project on TQ 7!", IDYES);
    host.ExpectFile(path);
    host.Expect("Logout now?", IDYES);
    frame->UserCommand(ID_BC_TRANSMIT_PROJECT);
    host.VerifyAllUsed();
    EXPECT_EQ(1, bc.exports);
    EXPECT_EQ(path, ProjectPath);
    EXPECT_EQ(frame->GetWindowText().find(path) != std::string::npos, true);
    EXPECT_TRUE(bc.open) << "the tick closes it";
    host.RunFor(1000);
    EXPECT_FALSE(bc.open);
    EXPECT_EQ(1, bc.closes);
}

TEST_F(MainFrameBusControllerTest, NetworkDialogOpensAndALinkCloseRequestActsOnTheNextTick) {
    Start();
    EXPECT_TRUE(frame->GetMenu().Find(ID_NETWORK_NIT)->enabled);
    host.ExpectDialog(IDD_NIT_SETTINGS, [](Dialog& d) { d.Press(IDOK); });
    EXPECT_TRUE(frame->UserCommand(ID_NETWORK_NIT));
    host.VerifyAllUsed();

    FourthGeneration();
    bc.open = true;
    // The call only leaves a request, which is why the link must still be open on the next line.
    frame->RequestLinkClose();
    EXPECT_TRUE(bc.open);
    host.RunFor(1000);
    EXPECT_FALSE(bc.open);
    EXPECT_EQ(1, bc.closes);
}

TEST_F(MainFrameBusControllerTest, MenuEntriesFollowTheLinkAndTheGeneration) {
    Start();
    EXPECT_TRUE(Enabled(ID_BC_IMPORT_PROJECT));
    EXPECT_FALSE(Enabled(ID_BC_LOGIN));
    EXPECT_FALSE(Enabled(ID_BC_TRANSMIT_PROJECT));
    Settings().SetI32(ProjectSettings::kBusController, 1);
    Project().busController.Generation() = 3;
    // The settings were changed without a refresh, so the tick itself has to bring the menu up to
    // date.
    host.RunFor(1000);
    EXPECT_TRUE(Enabled(ID_BC_LOGIN));
    EXPECT_TRUE(Enabled(ID_BC_TRANSMIT_PROJECT));
    EXPECT_FALSE(Enabled(ID_BC_LOGOUT));
    bc.open = true;
    host.RunFor(1000);
    EXPECT_FALSE(Enabled(ID_BC_LOGIN));
    EXPECT_TRUE(Enabled(ID_BC_LOGOUT));
    // A disabled command does nothing, from wherever it comes.
    EXPECT_FALSE(frame->UserCommand(ID_BC_LOGIN));
}

TEST_F(MainFrameBusControllerTest, ImportReadsTheFetchedProjectAndMarksTheDatabasesImported) {
    Start();
    // What the transfer would have fetched.
    std::filesystem::create_directories(ProgramDir + "/BC_Import");
    Settings().SetText(ProjectSettings::kName1, 31, "Nord");
    Settings().SetUnitCount(1);
    ProjectPath = ProgramDir + "/BC_Import/Site.m24";
    ASSERT_EQ(1, WriteProjectFile());
    // Path and data are emptied after the file is written, so "Nord" and the path can only come
    // back through the import.
    ProjectPath.clear();
    ResetProjectData();
    TheBcFileIndex().Clear();
    TheBcFileIndex().SetProjectName("Site.m24");

    bc.importResult = 0;
    frame->UserCommand(ID_BC_IMPORT_PROJECT);
    EXPECT_EQ(1, bc.imports);
    EXPECT_EQ(ProgramDir + "/BC_Import/Site.m24", ProjectPath);
    EXPECT_EQ("Nord", Settings().Text(ProjectSettings::kName1, 31));
    EXPECT_EQ(1, ImportedDatabaseAvailable);
    EXPECT_EQ(1, ImportedDatabaseActive);

    // A failed fetch leaves the new empty project.
    bc.importResult = 262;
    frame->UserCommand(ID_BC_IMPORT_PROJECT);
    EXPECT_EQ(2, bc.imports);
    EXPECT_EQ(0, Settings().UnitCount());
    EXPECT_EQ(0, ImportedDatabaseActive);
}

TEST_F(MainFrameBusControllerTest, HeadEndStatusIsAlwaysOfferedAndShowsTheUnitAgain) {
    Start();
    struct UnitWindow : BaseUnitWindowPort {
        bool Exists() const override { return true; }
        void ResetSlotLists() override { calls += "reset "; }
        void ShowBaseUnit() override { calls += "show "; }
        std::string calls;
    };
    auto window = std::make_unique<UnitWindow>();
    // The frame takes over the window with the move, and this reference keeps its log within
    // reach.
    UnitWindow& unitWindow = *window;
    frame->SetWindows(std::move(window), nullptr, nullptr, nullptr);
    frame->UpdateCommandUI();
    EXPECT_TRUE(Enabled(ID_HEADEND_STATUS));
    host.ExpectDialog(IDD_HEADEND_STATUS, [](Dialog& d) { d.Press(IDC_HS_CLOSE); });
    EXPECT_TRUE(frame->UserCommand(ID_HEADEND_STATUS));
    host.VerifyAllUsed();
    // Both calls write into one string, so the order is checked too: the slot lists are reset
    // before the unit is shown.
    EXPECT_EQ("reset show ", unitWindow.calls);
}

}  // namespace
}  // namespace koprana
