#include <filesystem>
#include <functional>

#include "app/MainFrameFixture.h"
#include "platform/AtomicFile.h"
#include "platform/Files.h"
#include "project/ProjectFile.h"
#include "resources/BusAddressTemplates.h"
#include "resources/CommandIds.h"
#include "resources/ShellDialogs.h"

namespace koprana {

namespace {

class BusyBaseUnitWindow : public BaseUnitWindowPort {
public:
    bool Exists() const override { return true; }
    bool Busy() const override { return true; }
};

const MenuItem* FileItem(CMainFrame& frame, int position) {
    const auto& items = frame.GetMenu().Bar()[0].items;
    return position < static_cast<int>(items.size()) ? &items[position] : nullptr;
}

}  // namespace

TEST_F(MainFrameTest, NewProjectDataSaveAsAndReopenFromTheRecentList) {
    Start();
    host.ExpectDialog(IDD_PROJECT_DATA, [](Dialog& d) {
        d.Ctrl<ComboBox>(IDC_PD_UNIT_COUNT).UserSelect(2);
        d.Ctrl<Edit>(IDC_PD_NAME1).UserType("Hotel Krone");
        d.Press(IDOK);
    });
    EXPECT_TRUE(frame->UserCommand(ID_FILE_NEW));
    host.Pump();
    EXPECT_EQ(1, ProjectUntitled);
    EXPECT_EQ(1, ProjectModified);
    EXPECT_EQ(2, Settings().UnitCount());
    EXPECT_EQ(241, Settings().UnitBusAddress(0));

    const std::string path = DataDir() + "/hotel.m24";
    host.ExpectFile(path);
    EXPECT_TRUE(frame->UserCommand(ID_FILE_SAVE));  // untitled: Save as
    EXPECT_TRUE(std::filesystem::exists(path));
    EXPECT_EQ(0, ProjectModified);
    EXPECT_EQ(0, ProjectUntitled);
    EXPECT_EQ(path, RecentProjects[0]);
    // The recent projects follow the fixed commands, which the rebuilt list leaves in place.
    ASSERT_NE(nullptr, FileItem(*frame, 12));
    EXPECT_EQ(ID_FILE_PRINT, FileItem(*frame, 8)->id);
    EXPECT_EQ(ID_EXPORT_BES, FileItem(*frame, 10)->id);
    EXPECT_EQ("&1: " + path, FileItem(*frame, 12)->text);
    EXPECT_EQ(ID_RECENT_PROJECT_FIRST, FileItem(*frame, 12)->id);
    EXPECT_EQ("&Exit", frame->GetMenu().Bar()[0].items.back().text);

    host.ExpectDialog(IDD_PROJECT_DATA);  // cancelled: a plain new project
    EXPECT_TRUE(frame->UserCommand(ID_FILE_NEW));
    EXPECT_EQ(0, Settings().UnitCount());

    EXPECT_TRUE(frame->UserCommand(ID_RECENT_PROJECT_FIRST));
    EXPECT_EQ(path, ProjectPath);
    EXPECT_EQ(2, Settings().UnitCount());
    EXPECT_EQ("Hotel Krone", Settings().Text(ProjectSettings::kName1, 31));
    EXPECT_EQ(std::string(ApplicationTitle) + " - [ " + path + " ]", frame->GetWindowText());
}

TEST_F(MainFrameTest, NewProjectWithTheBusControllerSwitchedOnNumbersItsUnits) {
    Start();
    host.ExpectDialog(IDD_PROJECT_DATA, [](Dialog& d) {
        d.Ctrl<CheckBox>(IDC_PD_BUS_CONTROLLER).UserClick();
        d.Ctrl<ComboBox>(IDC_PD_UNIT_COUNT).UserSelect(4);
        d.Press(IDOK);
    });
    // The numbered units' addresses are offered for editing at once.
    host.ExpectDialog(IDD_BUS_ADDRESSES, [](Dialog& d) {
        EXPECT_EQ(d.GetDlgItemText(kBusAddressEntryIds[3]), "4");
        d.Press(IDOK);
    });
    EXPECT_TRUE(frame->UserCommand(ID_FILE_NEW));
    host.VerifyAllUsed();
    // Units beyond the count stay unaddressed: a unit added later gets no address twice.
    for (int unit = 0; unit < kUnitCount; ++unit)
        EXPECT_EQ(unit < 4 ? unit + 1 : 241, Settings().UnitBusAddress(unit)) << unit;
    EXPECT_TRUE(Settings().HasBusController());
    EXPECT_EQ(BusControllerJustEnabled, 0);

    // Switched on and off again: no bus controller, so no unit gets an address.
    ProjectModified = 0;
    host.ExpectDialog(IDD_PROJECT_DATA, [](Dialog& d) {
        d.Ctrl<CheckBox>(IDC_PD_BUS_CONTROLLER).UserClick();
        d.Ctrl<CheckBox>(IDC_PD_BUS_CONTROLLER).UserClick();
        d.Ctrl<ComboBox>(IDC_PD_UNIT_COUNT).UserSelect(4);
        d.Press(IDOK);
    });
    EXPECT_TRUE(frame->UserCommand(ID_FILE_NEW));
    host.VerifyAllUsed();
    EXPECT_FALSE(Settings().HasBusController());
    for (int unit = 0; unit < kUnitCount; ++unit) EXPECT_EQ(241, Settings().UnitBusAddress(unit));
    EXPECT_EQ(BusControllerJustEnabled, 0);
}

// The next start's Open begins in the folder of the project opened last.
TEST_F(MainFrameTest, OpenedProjectsFolderIsTheNextStartsProjectFolder) {
    const std::string sites = dir.Path() + "/sites";
    std::filesystem::create_directories(sites);
    Settings().SetUnitCount(1);
    ProjectPath = sites + "/hotel.m24";
    ASSERT_EQ(1, WriteProjectFile());
    StartNewProject();
    Start();
    host.ExpectFile(sites + "/hotel.m24");
    EXPECT_TRUE(frame->UserCommand(ID_FILE_OPEN));
    EXPECT_EQ(sites, ProjectDir);
    frame.reset();
    ProjectDir.clear();
    Start();
    EXPECT_EQ(sites, ProjectDir);
}

TEST_F(MainFrameTest, LongRecentPathIsShortenedInTheMenuButNotInTheStatusBar) {
    const std::string path = "/srv/" + std::string(60, 'x') + "/sites/hotel.m24";
    const std::string sixty = "/srv/" + std::string(45, 'y') + "/hotel.m24";  // 60 characters
    ASSERT_EQ(60u, sixty.size());
    std::filesystem::create_directories(DataDir());
    dir.Write("data/koprana_pc.cfg", std::string("[SETUP-PC]\r\nCOM1\0\0\r\n[PROJECT_1]\r\n", 33) +
                                         path + "\n[PROJECT_2]\r\n" + sixty + "\n");
    Start();
    EXPECT_EQ("&1: /srv/.../hotel.m24", FileItem(*frame, 12)->text);
    EXPECT_EQ("&2: " + sixty, FileItem(*frame, 13)->text);
    frame->OnMenuSelect(ID_RECENT_PROJECT_FIRST);
    EXPECT_EQ("Open the project: " + path, Pane(CMainFrame::kMessagePane));
    frame->OnMenuSelect(0);
    EXPECT_EQ("Ready", Pane(CMainFrame::kMessagePane));
}

TEST_F(MainFrameTest, CancelAtSaveQuestionKeepsProgramAndProject) {
    Start();
    Settings().SetUnitCount(4);
    ProjectModified = 1;
    host.Expect("Save current data?", IDCANCEL);
    frame->UserClose();
    EXPECT_TRUE(frame->HasHandle());
    host.Expect("Save current data?", IDCANCEL);
    EXPECT_TRUE(frame->UserCommand(ID_FILE_NEW));
    dir.Write("data/setup", "installer");
    frame->SetInstallerPath(DataDir() + "/setup");
    host.Expect("Save current data?", IDCANCEL);
    frame->PostMessage(WM_RUN_UPDATE_INSTALLER, 1);
    host.Pump();
    EXPECT_TRUE(frame->HasHandle());
    EXPECT_TRUE(started.empty());  // no installer runs while the project stays open
    EXPECT_EQ(1, ProjectModified);
    EXPECT_EQ(4, Settings().UnitCount());
}

TEST_F(MainFrameTest, FailedWriteKeepsTheProjectModifiedAndTheProgramOpen) {
    Start();
    const std::string path = DataDir() + "/site.m24";
    Settings().SetUnitCount(2);
    ProjectPath = path;
    ProjectUntitled = 0;
    ASSERT_EQ(1, WriteProjectFile());
    const std::string before = dir.Read("data/site.m24");
    Settings().SetUnitCount(3);
    ProjectModified = 1;

    // A write cut short, a flush to the disk that fails, and a project file made read-only.
    const std::function<void()> failures[] = {[] { FailNextAtomicWriteAfter(100); },
                                              [] { FailNextFileFlush(); },
                                              [&] { ::chmod(path.c_str(), 0444); }};
    for (const auto& fail : failures) {
        fail();
        host.Expect("File Error!", IDOK);
        EXPECT_TRUE(frame->UserCommand(ID_FILE_SAVE));
        EXPECT_EQ("The file can not be saved!\n\nPerhaps the file is write protected!",
                  host.Prompts().back().text);
        EXPECT_EQ(1, ProjectModified);
        EXPECT_EQ(before, dir.Read("data/site.m24"));
        for (const auto& entry : std::filesystem::directory_iterator(DataDir()))
            EXPECT_EQ(std::string::npos, entry.path().filename().string().find("site.m24."));
    }
    ::chmod(path.c_str(), 0644);

    // Closing with Yes to the save question: the write fails again and nothing closes, also
    // while the bus-controller link is open.
    bc.open = true;
    FailNextAtomicWriteAfter(100);
    host.Expect("Save current data?", IDYES).Expect("File Error!", IDOK);
    frame->UserClose();
    EXPECT_TRUE(frame->HasHandle());
    EXPECT_TRUE(bc.open);
    EXPECT_EQ(1, ProjectModified);

    // Save as to a place that can't be written keeps the old name.
    FailNextAtomicWriteAfter(100);
    host.ExpectFile(DataDir() + "/other.m24").Expect("File Error!", IDOK);
    EXPECT_TRUE(frame->UserCommand(ID_FILE_SAVE_AS));
    EXPECT_EQ(path, ProjectPath);
    EXPECT_FALSE(std::filesystem::exists(DataDir() + "/other.m24"));
}

TEST_F(MainFrameTest, SaveAsTakesThePlannedLcnTableAlongInWhateverCaseItIsSpelled) {
    Start();
    for (const char* lcn : {"site.lcn", "Site.LCN"}) {
        SCOPED_TRACE(lcn);
        std::filesystem::remove_all(DataDir());
        std::filesystem::create_directories(DataDir());
        dir.Write(std::string("data/") + lcn, "[LCN-Tab]\r\n");
        Settings().NitFlags() = 0x81;
        ProjectPath = DataDir() + (lcn[0] == 's' ? "/site.m24" : "/Site.M24");
        ProjectUntitled = 0;
        host.ExpectFile(DataDir() + "/new.m24");
        EXPECT_TRUE(frame->UserCommand(ID_FILE_SAVE_AS));
        EXPECT_EQ(DataDir() + "/new.m24", ProjectPath);
        EXPECT_EQ("[LCN-Tab]\r\n", dir.Read("data/new.lcn"));
    }
}

// The project is saved under its new name even when its LCN table cannot go along; the table
// that stayed behind is named.
TEST_F(MainFrameTest, SaveAsNamesAnLcnTableThatCouldNotGoAlong) {
    Start();
    dir.Write("data/site.lcn", "[LCN-Tab]\r\n");
    dir.Write("data/new.lcn/blocked", "");  // a folder where the table would go
    Settings().NitFlags() = 0x81;
    ProjectPath = DataDir() + "/site.m24";
    ProjectUntitled = 0;
    ProjectModified = 1;
    host.ExpectFile(DataDir() + "/new.m24").Expect("File Error!", IDOK);
    EXPECT_TRUE(frame->UserCommand(ID_FILE_SAVE_AS));
    host.VerifyAllUsed();
    EXPECT_NE(std::string::npos, host.Prompts().back().text.find(DataDir() + "/new.lcn"));
    EXPECT_EQ(DataDir() + "/new.m24", ProjectPath);
    EXPECT_EQ(0, ProjectModified);

    // Without a planned table nothing is said.
    host.ClearPrompts();
    std::filesystem::remove(DataDir() + "/site.lcn");
    ProjectPath = DataDir() + "/site.m24";
    host.ExpectFile(DataDir() + "/other.m24");
    EXPECT_TRUE(frame->UserCommand(ID_FILE_SAVE_AS));
    EXPECT_TRUE(host.Prompts().empty());
}

TEST_F(MainFrameTest, SaveWithTheLinkOpenStaysModifiedAndClosingAsksAboutTheBusController) {
    Start();
    ProjectPath = DataDir() + "/site.m24";
    ProjectUntitled = 0;
    Settings().SetI32(ProjectSettings::kBusController, 1);
    Project().busController.Generation() = 3;
    bc.open = true;
    ProjectModified = 1;
    EXPECT_TRUE(frame->UserCommand(ID_FILE_SAVE));
    EXPECT_EQ(1, ProjectModified);

    // Cancel at the bus-controller question: saved, but nothing sent and nothing closed.
    host.Expect("Save current data?", IDYES).Expect("TQ 7", IDCANCEL);
    frame->UserClose();
    EXPECT_TRUE(frame->HasHandle());
    EXPECT_TRUE(bc.open);
    EXPECT_EQ(0, bc.exports);

    bc.exportResult = 1;
    host.Expect("Save current data?", IDYES).Expect("TQ 7", IDYES).Expect("Error!", IDOK);
    frame->UserClose();
    EXPECT_TRUE(frame->HasHandle());
    EXPECT_EQ(1, bc.exports);

    bc.exportResult = 0;
    host.Expect("Save current data?", IDYES).Expect("TQ 7", IDYES).Expect("Information!", IDOK);
    frame->UserClose();
    EXPECT_FALSE(frame->HasHandle());
    EXPECT_FALSE(bc.open);
    EXPECT_EQ(0, ProjectModified);
}

TEST_F(MainFrameTest, SavedProjectClosesWithTheLinkOpenAndNoBusControllerQuestion) {
    Start();
    ProjectPath = DataDir() + "/site.m24";
    ProjectUntitled = 0;
    bc.open = true;
    ProjectModified = 1;
    host.Expect("Save current data?", IDYES);
    frame->UserClose();
    EXPECT_FALSE(frame->HasHandle());
    EXPECT_TRUE(std::filesystem::exists(ProjectPath));
    EXPECT_FALSE(bc.open);
}

TEST_F(MainFrameTest, BusyBaseUnitWindowIsAskedAboutBeforeTheProjectIsClosed) {
    Start();
    frame->SetWindows(std::make_unique<BusyBaseUnitWindow>(), nullptr, nullptr, nullptr);
    bc.open = true;
    ProjectModified = 1;
    host.Expect("Information!", IDOK);
    frame->UserClose();
    ASSERT_EQ(1u, host.Prompts().size());
    EXPECT_EQ("Please terminate the interface operations first!", host.Prompts()[0].text);
    EXPECT_TRUE(frame->HasHandle());
    EXPECT_TRUE(bc.open);
    EXPECT_EQ(1, ProjectModified);
}

TEST_F(MainFrameTest, UpdateInstallerRunsAfterTheProjectIsClosed) {
    Start();
    // An update without its installer says so before the close routine: nothing is asked,
    // the link stays and the project stays modified.
    for (const std::string& path : {std::string(), DataDir() + "/setup"}) {
        SCOPED_TRACE(path);
        frame->SetInstallerPath(path);
        ProjectModified = 1;
        bc.open = true;
        host.Expect("The installation program was not found!", IDOK);
        frame->PostMessage(WM_RUN_UPDATE_INSTALLER, 1);
        host.Pump();
        host.VerifyAllUsed();
        EXPECT_EQ(1u, host.Prompts().size());
        EXPECT_EQ(1, ProjectModified);
        EXPECT_TRUE(bc.open);
        EXPECT_TRUE(frame->HasHandle());
        host.ClearPrompts();
    }
    ProjectModified = 0;
    bc.open = false;

    // An installer that does not start leaves the program running.
    dir.Write("data/setup", "installer");
    frame->SetInstallerPath(DataDir() + "/setup");
    shellWorks = false;
    host.Expect("Information!", IDOK);
    frame->PostMessage(WM_RUN_UPDATE_INSTALLER, 1);
    host.Pump();
    EXPECT_NE(std::string::npos, host.Prompts().back().text.find("was not found"));
    EXPECT_TRUE(frame->HasHandle());

    shellWorks = true;
    frame->PostMessage(WM_RUN_UPDATE_INSTALLER, 1);
    host.Pump();
    EXPECT_EQ("run " + DataDir() + "/setup", started.back());
    EXPECT_FALSE(frame->HasHandle());
}

// The changes of the old project were not wanted, and a run that switched the bus to a
// higher speed broke off: the new project is unmodified and starts at 19200 baud, the speed
// the units answer at.
TEST_F(MainFrameTest, ANewProjectStartsUnmodifiedAt19200Baud) {
    Start();
    ProjectModified = 1;
    BusBaudRate = 115200;
    host.Expect("Save current data?", IDNO);
    host.ExpectDialog(IDD_PROJECT_DATA);  // cancelled
    EXPECT_TRUE(frame->UserCommand(ID_FILE_NEW));
    host.Pump();
    host.VerifyAllUsed();
    EXPECT_EQ(0, ProjectModified);
    EXPECT_EQ(19200, BusBaudRate);
}

TEST_F(MainFrameTest, UserMessagesMarkTheProject) {
    Start();
    frame->PostMessage(WM_PROJECT_MODIFIED, 1);
    host.Pump();
    EXPECT_EQ(1, ProjectModified);
    frame->PostMessage(WM_PROJECT_UNMODIFIED, 1);
    host.Pump();
    EXPECT_EQ(0, ProjectModified);
}

}  // namespace koprana

namespace koprana {

// A login's replacement list describes the head-end of the project it was made for: opening
// another project ends it, so that its marks never reach the other project's cards by bus
// address (they would copy one card's record over another's, which the next save keeps).
TEST_F(MainFrameTest, OpeningAnotherProjectEndsTheLoginsReplacements) {
    Start();
    // Project B on disk: one unit at bus address 1 with two cards.
    const std::string pathB = DataDir() + "/b.m24";
    Settings().SetUnitCount(1);
    Settings().UnitBusAddress(0) = 1;
    Unit(0).UnitType() = 2;
    Card(0, 0).Type() = 76;
    Card(0, 0).SetName(0, "Lobby");
    Card(0, 1).Type() = 120;
    Card(0, 1).SetName(0, "News");
    ProjectPath = pathB;
    ASSERT_EQ(1, WriteProjectFile());

    // Project A, logged in, whose bus controller replaced card 1 of unit 1 by its card 2.
    StartNewProject();
    Settings().SetUnitCount(1);
    Settings().UnitBusAddress(0) = 1;
    Unit(0).UnitType() = 2;
    Card(0, 0).Type() = 96;
    ProjectPath = DataDir() + "/a.m24";
    ProjectUntitled = 0;
    std::filesystem::create_directories(DataDir() + "/BC_Import/tmp");
    dir.Write("data/BC_Import/tmp/replace_status.txt", "Card,1,1,1,2\r\n");
    bc.open = true;
    ReplacementMode = 1;
    ReadReplaceStatus();
    ASSERT_EQ(1, ReplacementMarksApplied);
    ProjectModified = 0;

    host.ExpectFile(pathB);
    ASSERT_TRUE(frame->UserCommand(ID_FILE_OPEN));
    host.Pump();
    host.RunFor(1500);  // the frame's ticks
    EXPECT_FALSE(bc.open);
    EXPECT_EQ(ReplacementMode, 0);
    EXPECT_EQ(ReplacementMarksApplied, 0);
    EXPECT_EQ(Card(0, 1).Type(), 120);
    EXPECT_EQ(Card(0, 1).NameText(0), "News");
    ProjectModified = 1;
    EXPECT_TRUE(frame->UserCommand(ID_FILE_SAVE));
    ASSERT_EQ(1, ReadProjectFile(pathB));
    EXPECT_EQ(Card(0, 1).Type(), 120);
    EXPECT_EQ(Card(0, 1).NameText(0), "News");
    EXPECT_EQ(Card(0, 0).Flags(0) & CardRecord::kFlagOutputOff, 0);
}

}  // namespace koprana
