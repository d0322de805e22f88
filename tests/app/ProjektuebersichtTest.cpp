/*
 * Checks the project overview window against real files: a test writes .m24 files into the data
 * folder, opens the window and reads the result back from its grid. Files have to exist before the
 * window is created, as the list is expected to be complete right after that. OverviewTest drives
 * a window of its own through simulated clicks and picks up the chosen path itself. The closing
 * test goes through the main frame instead, where a tick takes the choice and opens the project.
 */
#include "app/MainFrameFixture.h"
#include "app/Projektuebersicht.h"
#include "project/ProjectFile.h"
#include "resources/CommandIds.h"
#include "resources/ShellDialogs.h"
#include "toolkit/Grid.h"

namespace koprana {

namespace {

// The site data of a project header.
std::string Header(const std::string& name1, const std::string& street,
                   const std::string& ip = "10.0.0.1") {
    ProjectSettings s{};
    s.SetText(ProjectSettings::kName1, 31, name1);
    s.SetText(ProjectSettings::kName2, 31, name1 + " Ost");
    s.SetText(ProjectSettings::kStreet, 31, street);
    s.SetText(ProjectSettings::kCity, 31, "Lindau");
    std::memcpy(s.bytes + ProjectSettings::kBcIpAddress, ip.data(),
                std::min<size_t>(ip.size(), 16));
    // The length is passed because the record can hold zero bytes between its texts; built from
    // the pointer alone, the string would end at the first one.
    return std::string(reinterpret_cast<const char*>(s.bytes), sizeof s.bytes);
}

// Sections around the header make the window look for the [Projektdaten] marker. Tests that write
// a bare Header() cover the files without one.
std::string ProjectFileText(const std::string& name1, const std::string& street,
                            const std::string& ip = "10.0.0.1") {
    return "[Version]\r\nx\r\n[Projektdaten]\r\n" + Header(name1, street, ip) + "\r\n[Rest]\r\n";
}

class OverviewTest : public MainFrameTest {
protected:
    void SetUp() override {
        // The base set-up comes first, so that the ProgramDir assigned after it is the one that
        // stays.
        MainFrameTest::SetUp();
        ProgramDir = DataDir();
        std::filesystem::create_directories(DataDir());
    }
    void Put(const std::string& name, const std::string& bytes) {
        dir.Write("data/" + name, bytes);
    }
    // The window opened as the frame opens it.
    Projektuebersicht& Open() {
        window.Create();
        return window.Overview();
    }
    Grid& TheGrid() { return window.Overview().Ctrl<Grid>(IDC_PO_GRID); }
    std::vector<std::string> Column(int col) {
        std::vector<std::string> texts;
        // Row 0 holds the headings, so data start at row 1 and a list without projects gives an
        // empty vector.
        for (int r = 1; r < TheGrid().GetRows(); ++r)
            texts.push_back(TheGrid().GetTextMatrix(r, col));
        return texts;
    }
    ProjectOverviewWindow window;
};

}  // namespace

TEST_F(OverviewTest, ListsTheProjectFilesInNameOrderWithTheirSiteData) {
    Put("Beta.m24", ProjectFileText("Hotel Krone", "Bahnhofstr. 3"));
    Put("alpha.M24", ProjectFileText("Haus Seeblick", "Uferweg 1", "192.168.100.100XYZ"));
    Put("Gamma.v2.m24", ProjectFileText("Schule", "Am Berg 12"));
    Put("notes.txt", "not a project");
    Open();
    const Grid& g = TheGrid();
    // One heading row and three projects: ".M24" counts as well, while notes.txt is left out.
    ASSERT_EQ(4, g.GetRows());
    ASSERT_EQ(7, g.GetCols());
    const std::vector<std::string> headings{
        "Pos", "Projects-Files (*.m24)", "IP-Address", "City\t", "Street", "Name 1", "Name 2"};
    const int widths[] = {450, 2200, 1400, 2200, 2200, 2100, 2100};
    for (int col = 0; col < 7; ++col) {
        EXPECT_EQ(headings[col], g.GetTextMatrix(0, col));
        EXPECT_EQ(widths[col], g.GetColWidth(col));
        EXPECT_TRUE(g.CellAt(0, col)->bold);
        EXPECT_EQ(flexAlignCenterCenter, g.EffectiveAlignment(0, col));
    }
    EXPECT_EQ((std::vector<std::string>{"1", "2", "3"}), Column(0));
    // The order ignores case, as by byte value "Beta" would come before "alpha". Only the last
    // extension is cut off, which leaves "Gamma.v2".
    EXPECT_EQ((std::vector<std::string>{"alpha", "Beta", "Gamma.v2"}), Column(1));
    // The address field holds 15 characters and its end.
    EXPECT_EQ((std::vector<std::string>{"192.168.100.100", "10.0.0.1", "10.0.0.1"}), Column(2));
    EXPECT_EQ((std::vector<std::string>{"Uferweg 1", "Bahnhofstr. 3", "Am Berg 12"}), Column(4));
    EXPECT_EQ((std::vector<std::string>{"Haus Seeblick", "Hotel Krone", "Schule"}), Column(5));
    EXPECT_EQ("Schule Ost", g.GetTextMatrix(3, 6));
    EXPECT_EQ(flexAlignLeftCenter, g.EffectiveAlignment(1, 3));
    EXPECT_EQ(flexAlignCenterTop, g.EffectiveAlignment(1, 6));
}

// File names come from the disk in UTF-8 and are shown as they are; the site data are
// record texts (Windows-1252) and are converted.
TEST_F(OverviewTest, FileNamesShowAsTheDiskHasThemAndSiteDataConverted) {
    Put("M\xC3\xBCller.m24", ProjectFileText("K\xF6nig", "Gr\xFCner Weg"));
    Open();
    // Converting the name like the site data would turn the two bytes of its umlaut into four.
    EXPECT_EQ((std::vector<std::string>{"M\xC3\xBCller"}), Column(1));
    EXPECT_EQ((std::vector<std::string>{"Gr\xC3\xBCner Weg"}), Column(4));
    EXPECT_EQ((std::vector<std::string>{"K\xC3\xB6nig"}), Column(5));
}

TEST_F(OverviewTest, HeadingDoubleClickSortsDescendingThenAscending) {
    Put("a.m24", ProjectFileText("A", "bergweg"));
    Put("b.m24", ProjectFileText("B", "Am Hang"));
    Put("c.m24", ProjectFileText("C", "Zollstr."));
    Projektuebersicht& w = Open();
    TheGrid().UserDoubleClick(0, 4);
    EXPECT_EQ(0, w.SortOrderFlag());
    // Sorting ignores case too: by byte value the small b of "bergweg" would rank above the Z and
    // come first here.
    EXPECT_EQ((std::vector<std::string>{"Zollstr.", "bergweg", "Am Hang"}), Column(4));
    // Positions are numbered anew after a sort and don't travel with their rows.
    EXPECT_EQ((std::vector<std::string>{"1", "2", "3"}), Column(0));
    EXPECT_EQ(4, TheGrid().GetCol());
    TheGrid().UserDoubleClick(0, 4);
    EXPECT_EQ((std::vector<std::string>{"Am Hang", "bergweg", "Zollstr."}), Column(4));
    EXPECT_EQ((std::vector<std::string>{"b", "a", "c"}), Column(1));
    EXPECT_EQ((std::vector<std::string>{"1", "2", "3"}), Column(0));
    // A row still opens its own file after the sort.
    TheGrid().UserDoubleClick(1, 2);
    EXPECT_EQ(DataDir() + "/b.m24", w.TakeChosenProject());
    // Taking the choice also clears it, so one double-click can't open a project twice.
    EXPECT_EQ(std::nullopt, w.TakeChosenProject());
}

TEST_F(OverviewTest, HeadersAreFoundOrReadFromTheStartAndShortFilesLeaveFieldsEmpty) {
    // Without a marker the header is read from the first byte of the file.
    Put("raw.m24", Header("Ohne Marke", "Weg 1"));
    // The marker, then only the first bytes of the header: the rest is empty, not old data.
    Put("short.m24", "[Projektdaten]\r\n" + Header("Kurz", "Gasse 2").substr(0, 40));
    // The marker lies behind 70000 bytes, so a search of only the first 64 KB would miss it.
    Put("late.m24", std::string(70000, 'x') + "[Projektdaten]\r\n" + Header("Spaet", "Ring 9"));
    Open();
    EXPECT_EQ((std::vector<std::string>{"late", "raw", "short"}), Column(1));
    EXPECT_EQ((std::vector<std::string>{"Spaet", "Ohne Marke", "Kurz"}), Column(5));
    // The 40 bytes of "short" include the first name but not the street. It is listed after "raw",
    // so a record carried over from that file would show "Weg 1" here.
    EXPECT_EQ((std::vector<std::string>{"Ring 9", "Weg 1", ""}), Column(4));
    EXPECT_EQ("", TheGrid().GetTextMatrix(3, 2));
}

TEST_F(OverviewTest, EntriesThatCannotBeReadAreReportedAndLeftOut) {
    Put("good.m24", ProjectFileText("Gut", "Weg 1"));
    std::filesystem::create_directories(DataDir() + "/folder.m24");
    // The link's target does not exist: the entry turns up in the folder but can't be opened.
    std::filesystem::create_symlink(DataDir() + "/gone.m24", DataDir() + "/link.m24");
    // One message for each unreadable entry, the folder and the link.
    host.Expect("File Error!", IDOK).Expect("File Error!", IDOK);
    Open();
    EXPECT_EQ("Cannot open file!", host.Prompts()[0].text);
    EXPECT_EQ(MB_OK | MB_ICONEXCLAMATION, host.Prompts()[0].type);
    EXPECT_EQ(std::vector<std::string>{"good"}, Column(1));
}

TEST_F(OverviewTest, AtMostOneHundredFilesAreListed) {
    for (int i = 0; i < 120; ++i) {
        char name[16];
        // Padding to three digits makes name order equal to number order, which the check of the
        // last row relies on.
        std::snprintf(name, sizeof name, "p%03d.m24", i);
        Put(name, Header("P", "S"));
    }
    Open();
    EXPECT_EQ(101, TheGrid().GetRows());
    // Row 100 is the hundredth name, counted from p000: the limit keeps the first names in sorted
    // order, not whichever the disk returns first.
    EXPECT_EQ("p099", TheGrid().GetTextMatrix(100, 1));
}

TEST_F(OverviewTest, NoProjectFileShowsTheHeadingsOnly) {
    Projektuebersicht& w = Open();
    EXPECT_EQ(1, TheGrid().GetRows());
    EXPECT_EQ("Street", TheGrid().GetTextMatrix(0, 4));
    TheGrid().UserDoubleClick(0, 4);
    TheGrid().UserDoubleClick(1, 1);
    // With rows present, the first double-click on a heading sets this flag to 0; with none it is
    // still 1.
    EXPECT_EQ(1, w.SortOrderFlag());
    EXPECT_EQ(std::nullopt, w.TakeChosenProject());
}

// After a sort the rows moved with their colours: a press on the row that now stands where
// the grey one stood colours it, and the moved project's row turns white.
TEST_F(OverviewTest, PressedRowIsHighlightedAfterASort) {
    Put("a.m24", Header("a", "bergweg"));
    Put("b.m24", Header("b", "Am Hang"));
    Put("c.m24", Header("c", "Zollstr."));
    Open();
    Grid& g = TheGrid();
    g.UserMouseDown(1, 3);  // a
    host.RunFor(10);
    g.UserDoubleClick(0, 4);  // street, descending: c, a, b
    ASSERT_EQ("c", g.GetTextMatrix(1, 1).substr(0, 1));
    // The same row number as in the first press, but another project. Skipping the colouring
    // because the row number is unchanged would leave c white.
    g.UserMouseDown(1, 3);  // c
    host.RunFor(10);
    EXPECT_EQ(1, g.GetRow());
    EXPECT_EQ(RGB(208, 208, 208), *g.CellAt(1, 1)->back);
    // Project a went from row 1 to row 2 and took its grey along, so the press has to find it
    // there to whiten it.
    EXPECT_EQ(RGB(255, 255, 255), *g.CellAt(2, 1)->back);
}

TEST_F(OverviewTest, PressedRowIsHighlightedAndTheWheelScrolls) {
    for (const char* name : {"a.m24", "b.m24", "c.m24", "d.m24"}) Put(name, Header(name, "S"));
    Open();
    Grid& g = TheGrid();
    g.UserMouseDown(2, 3);
    host.RunFor(10);
    for (int r = 1; r <= 4; ++r)
        for (int col = 1; col <= 6; ++col)
            EXPECT_EQ(r == 2 ? RGB(208, 208, 208) : RGB(255, 255, 255), *g.CellAt(r, col)->back)
                << r << "," << col;
    // The position column never gets a colour of its own.
    EXPECT_FALSE(g.CellAt(2, 0)->back.has_value());
    // Over the headings nothing changes.
    g.UserMouseDown(0, 3);
    host.RunFor(10);
    EXPECT_EQ(RGB(208, 208, 208), *g.CellAt(2, 1)->back);

    EXPECT_EQ(1, g.GetTopRow());
    g.UserWheel(-120);
    EXPECT_EQ(2, g.GetTopRow());
    g.UserWheel(120);
    // One notch more than was scrolled down: the top row stops at 1, just below the headings.
    g.UserWheel(120);
    EXPECT_EQ(1, g.GetTopRow());
}

TEST_F(OverviewTest, CloseAndEscapeDestroyTheWindow) {
    Projektuebersicht& w = Open();
    w.Press(IDOK);
    EXPECT_FALSE(window.Exists());
    Open();
    // The reference from the first Open() is used again, so Overview() has to keep its object
    // while the window is destroyed and created anew.
    w.UserEscape();
    EXPECT_FALSE(window.Exists());
}

TEST_F(MainFrameTest, ProjectChosenInTheOverviewIsOpenedByTheNextTick) {
    std::filesystem::create_directories(DataDir());
    // Each file gets a different unit count, which later tells which project was really loaded.
    for (int i = 3; i <= 5; ++i) {
        StartNewProject();
        Settings().SetUnitCount(i);
        Settings().SetText(ProjectSettings::kName1, 31, "Site " + std::to_string(i));
        // WriteProjectFile() takes no path, so ProjectPath must point into the listed folder
        // before the call.
        ProjectPath = DataDir() + "/Site " + std::to_string(i) + ".m24";
        ASSERT_EQ(1, WriteProjectFile());
    }
    StartNewProject();
    Start({"/O"});
    auto& overview = dynamic_cast<ProjectOverviewWindow&>(frame->ProjectOverview());
    ASSERT_TRUE(overview.Exists());
    Grid& g = overview.Overview().Ctrl<Grid>(IDC_PO_GRID);
    ASSERT_EQ(4, g.GetRows());
    ASSERT_EQ("Site 4", g.GetTextMatrix(2, 1));
    g.UserDoubleClick(2, 1);
    // The double-click only records the choice; the frame needs time to tick before the project is
    // open.
    host.RunFor(1000);
    EXPECT_EQ(DataDir() + "/Site 4.m24", ProjectPath);
    EXPECT_EQ(4, Settings().UnitCount());
    EXPECT_EQ("Site 4", Settings().Text(ProjectSettings::kName1, 31));

    // A save refreshes the list.
    Settings().SetText(ProjectSettings::kStreet, 31, "Neue Str. 1");
    EXPECT_TRUE(frame->UserCommand(ID_FILE_SAVE));
    EXPECT_EQ("Neue Str. 1", g.GetTextMatrix(2, 4));

    // A modified project is offered for saving first; Cancel keeps it open as it is.
    ProjectModified = 1;
    host.Expect("Save current data?", IDCANCEL);
    ASSERT_EQ("Site 5", g.GetTextMatrix(3, 1));
    g.UserDoubleClick(3, 1);
    host.RunFor(1000);
    host.VerifyAllUsed();
    EXPECT_EQ(DataDir() + "/Site 4.m24", ProjectPath);
    // Site 5 has five units, so a count of 4 shows that its data were not loaded.
    EXPECT_EQ(4, Settings().UnitCount());
    EXPECT_EQ(1, ProjectModified);
}

}  // namespace koprana
