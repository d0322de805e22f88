#include <sys/stat.h>

#include "MainFrameFixture.h"
#include "app/ProjectArchive.h"
#include "platform/Files.h"
#include "project/ProjectFile.h"
#include "project/ProjectTables.h"
#include "project/SettingsFiles.h"
#include "project/Unzip.h"
#include "project/ZipWriter.h"
#include "resources/CommandIds.h"
#include "resources/ShellDialogs.h"
#include "support/ZipBuilder.h"

namespace koprana {
namespace {

class MainFrameArchiveTest : public MainFrameTest {
protected:
    void TearDown() override {
        FailZipWritesPast(std::nullopt);
        ImportedDatabaseActive = ImportedDatabaseAvailable = 0;
        MainFrameTest::TearDown();
    }

    // A saved two-unit project on "Astra 19.2" with every side file present.
    void MakeProject() {
        Settings().SetUnitCount(2);
        Settings().SetText(ProjectSettings::kTvNormName, 21, "Norm B,G");
        for (int u = 0; u < 2; ++u)
            for (auto& in : Unit(u).satInputs) in.SetText(SatInputEntry::kName, 16, "open");
        Unit(0).satInputs[0].SetText(SatInputEntry::kName, 16, "Astra 19.2");
        Unit(0).satInputs[3].SetText(SatInputEntry::kName, 16, "unbelegt");
        Unit(0).satInputs[4].SetText(SatInputEntry::kName, 16, "");
        Unit(1).satInputs[2].SetText(SatInputEntry::kName, 16, "Astra 19.2");
        dir.Write("data/site.lcn", "[LCN-Mode]\r\n");
        dir.Write("data/NORM B,G.TVN", "[Channel-Spacing]\r\n");
        dir.Write("data/koprana_pc.cfg", "[SETUP-PC]\r\nCOM1  \r\n");
        dir.Write("data/Satelliten/lcn_database.dat", "[LCN-Tab]\r\n");
        dir.Write("data/Satelliten/Astra 19.2.sat", "SAT-Datei TIRVO\r\n");
        ProjectPath = DataDir() + "/site.m24";
        ProjectUntitled = 0;
        ASSERT_EQ(1, WriteProjectFile());
    }

    std::vector<std::string> EntryNames(const std::string& zip) {
        std::vector<std::string> names;
        auto h = OpenZip(zip);
        if (!h) return names;
        ZipEntry count;
        GetZipItem(h.get(), -1, count);
        for (int i = 0; i < count.index; ++i) {
            ZipEntry e;
            GetZipItem(h.get(), i, e);
            names.push_back(e.name);
        }
        return names;
    }

    std::string ImportFolder() const { return DataDir() + "/BC_Import"; }
};

}  // namespace

TEST_F(MainFrameArchiveTest, TheArchiveHoldsTheProjectItsSideFilesAndEachDatabaseOnce) {
    Start();
    MakeProject();
    const std::string d = DataDir();
    EXPECT_EQ((std::vector<std::string>{d + "/site.m24", d + "/site.lcn", d + "/NORM B,G.TVN",
                                        d + "/koprana_pc.cfg", d + "/Satelliten/lcn_database.dat",
                                        d + "/Satelliten/Astra 19.2.sat"}),
              ProjectArchiveSources());

    host.ExpectFile(d + "/site.zip").Expect("Project file successfully archived!", IDOK);
    ASSERT_TRUE(frame->UserCommand(ID_ARCHIVE_PROJECT));
    // Full paths as entry names; the reader drops the leading "/".
    const std::vector<std::string> names = EntryNames(d + "/site.zip");
    ASSERT_EQ(6u, names.size());
    EXPECT_EQ(d.substr(1) + "/site.m24", names[0]);
    EXPECT_EQ(d.substr(1) + "/Satelliten/Astra 19.2.sat", names[5]);

    // Without the LCN files they are simply left out.
    std::filesystem::remove(d + "/site.lcn");
    std::filesystem::remove(d + "/Satelliten/lcn_database.dat");
    EXPECT_EQ(4u, ProjectArchiveSources().size());
}

// A norm whose name has an umlaut is kept in the project as a record text (Windows-1252);
// its channel file, spelled in UTF-8 on disk, is the one that goes into the archive.
TEST_F(MainFrameArchiveTest, TheChannelFileOfANormWithAnUmlautIsArchived) {
    Start();
    MakeProject();
    const std::string austria = "\xC3\x96sterreich";
    dir.Write("data/NORM_TV.CFG", "[TV_Norm]\r\nNorm B,G\r\n");
    dir.Write("data/" + austria + ".tvn",
              "[RF-Channels]\r\nK 21#471,2#K 21#474,0\r\nfrei#000,0#frei#000,0\r\n");
    host.ExpectDialog(IDD_PROJECT_DATA, [&](Dialog& d) {
        auto& list = d.Ctrl<ComboBox>(IDC_PD_TV_NORM);
        list.UserSelect(list.FindStringExact(-1, austria));
        d.Press(IDOK);
    });
    ASSERT_TRUE(frame->UserCommand(ID_PROJECT_DATA));
    EXPECT_EQ("\xD6sterreich", Settings().Text(ProjectSettings::kTvNormName, 21));
    EXPECT_EQ("K 21", Project().channels.rows[0].Name(0));

    const std::string d = DataDir();
    EXPECT_EQ(
        (std::vector<std::string>{d + "/site.m24", d + "/site.lcn", d + "/" + austria + ".tvn",
                                  d + "/koprana_pc.cfg", d + "/Satelliten/lcn_database.dat",
                                  d + "/Satelliten/Astra 19.2.sat"}),
        ProjectArchiveSources());
}

TEST_F(MainFrameArchiveTest, AnUntitledProjectIsSavedFirstAndCancellingEndsQuietly) {
    Start();
    ProjectUntitled = 1;
    host.Expect("The project file will be saved first!", IDOK).ExpectFile(std::nullopt);
    ASSERT_TRUE(frame->UserCommand(ID_ARCHIVE_PROJECT));
    EXPECT_EQ(1, ProjectUntitled);

    // Saved now, the archive dialog cancelled: no archive and no message.
    host.Expect("The project file will be saved first!", IDOK)
        .ExpectFile(DataDir() + "/new.m24")
        .ExpectFile(std::nullopt);
    ASSERT_TRUE(frame->UserCommand(ID_ARCHIVE_PROJECT));
    EXPECT_EQ(0, ProjectUntitled);
    EXPECT_FALSE(std::filesystem::exists(DataDir() + "/new.zip"));
}

TEST_F(MainFrameArchiveTest, AFailedSaveOrWriteLeavesNoArchive) {
    Start();
    MakeProject();
    dir.Write("data/site.zip", "older archive");
    FailZipWritesPast(100);
    host.ExpectFile(DataDir() + "/site.zip").Expect("The archive could not be created!", IDOK);
    ASSERT_TRUE(frame->UserCommand(ID_ARCHIVE_PROJECT));
    EXPECT_EQ("older archive", dir.Read("data/site.zip"));
    FailZipWritesPast(std::nullopt);

    // A project that cannot be saved is not archived.
    ProjectPath = DataDir() + "/missing/site.m24";
    host.Expect("File Error!", IDOK);
    ASSERT_TRUE(frame->UserCommand(ID_ARCHIVE_PROJECT));
}

TEST_F(MainFrameArchiveTest, ImportUnpacksFlatIntoTheImportFoldersAndOpensTheProject) {
    Start();
    MakeProject();
    const std::string project = dir.Read("data/site.m24");
    const std::string zip = BuildZip({
        {.name = "C:/Data/BC_Import/Satelliten/Astra.sat", .data = "SAT-Datei TIRVO\r\n"},
        // A program whose satellite folder is spelled in lower case archives it so.
        {.name = "C:/Data/satelliten/Hotbird.sat", .data = "SAT-Datei HOTBIRD\r\n"},
        {.name = "C:/Data/site.m24", .data = project, .localExtra = UtBlock(1, {1393848000})},
        {.name = "C:/Data/koprana_pc.cfg", .data = "archived settings"},
        // Names in Windows-1252, as a program that keeps them so writes them.
        {.name = "C:/Data/Satelliten/T\xFCrksat.sat", .data = "SAT-Datei TURK\r\n"},
    });
    dir.Write("in.zip", zip);
    Settings().SetUnitCount(0);  // something the import replaces
    // An earlier import's copy in other letters is replaced, not left to be found first.
    dir.Write("data/BC_Import/Satelliten/ASTRA.SAT", "SAT-Datei OLD\r\n");

    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        host.ExpectFile(dir.File("in.zip"));
        ASSERT_TRUE(frame->UserCommand(ID_IMPORT_PROJECT_ARCHIVE));
        EXPECT_EQ("SAT-Datei TIRVO\r\n", dir.Read("data/BC_Import/Satelliten/ASTRA.SAT"));
        EXPECT_FALSE(std::filesystem::exists(dir.File("data/BC_Import/Satelliten/Astra.sat")));
        EXPECT_EQ("SAT-Datei HOTBIRD\r\n", dir.Read("data/BC_Import/Satelliten/Hotbird.sat"));
        EXPECT_EQ("SAT-Datei TURK\r\n", dir.Read("data/BC_Import/Satelliten/T\u00FCrksat.sat"));
        EXPECT_EQ(project, dir.Read("data/BC_Import/site.m24"));
        EXPECT_EQ("archived settings", dir.Read("data/BC_Import/koprana_pc.cfg"));
        EXPECT_EQ(ImportFolder() + "/site.m24", ProjectPath);
        EXPECT_EQ(ImportFolder() + "/site.m24", RecentProjects[0]);
        EXPECT_EQ(2, Settings().UnitCount());
        EXPECT_EQ(1, ImportedDatabaseActive);
        EXPECT_EQ(1, ImportedDatabaseAvailable);
        struct stat st {};
        ::stat((ImportFolder() + "/site.m24").c_str(), &st);
        EXPECT_EQ(1393848000, st.st_mtime);
        // The second import overwrites even what was made read-only meanwhile.
        ::chmod((ImportFolder() + "/koprana_pc.cfg").c_str(), 0444);
    }
    // The archived settings never replace the program's own.
    EXPECT_EQ(std::string::npos, dir.Read("data/koprana_pc.cfg").find("archived"));
}

// Two databases whose names differ only in letter case (kept so by a program that tells the
// cases apart) stay two files, each with its own bytes; an earlier import's copy in a third
// spelling is not taken for either.
TEST_F(MainFrameArchiveTest, DatabasesNamedApartOnlyByCaseStayApart) {
    Start();
    MakeProject();
    const std::string project = dir.Read("data/site.m24");
    dir.Write("in.zip", BuildZip({
                            {.name = "Satelliten/Astra 19.2E.sat", .data = "SAT-Datei ASTRA\r\n"},
                            {.name = "Satelliten/ASTRA 19.2E.sat", .data = "SAT-Datei OTHER\r\n"},
                            {.name = "site.m24", .data = project},
                        }));
    dir.Write("data/BC_Import/Satelliten/astra 19.2e.sat", "SAT-Datei OLD\r\n");
    host.ExpectFile(dir.File("in.zip"));
    ASSERT_TRUE(frame->UserCommand(ID_IMPORT_PROJECT_ARCHIVE));
    EXPECT_EQ("SAT-Datei ASTRA\r\n", dir.Read("data/BC_Import/Satelliten/Astra 19.2E.sat"));
    EXPECT_EQ("SAT-Datei OTHER\r\n", dir.Read("data/BC_Import/Satelliten/ASTRA 19.2E.sat"));
    EXPECT_EQ(ImportFolder() + "/site.m24", ProjectPath);
}

TEST_F(MainFrameArchiveTest, HostileArchivesWriteNothingOutsideTheImportFolder) {
    Start();
    MakeProject();
    const std::string project = dir.Read("data/site.m24");
    const std::string longName(400, 'n');
    dir.Write("in.zip",
              BuildZip({
                  {.name = "../evil.m24", .data = project},
                  {.name = "..\\..\\evil.sat", .data = "x"},
                  {.name = "/etc/x", .data = "x"},
                  {.name = "C:\\..\\y", .data = "y"},
                  {.name = "Satelliten/..", .data = "z"},
                  {.name = "folder/", .data = "", .externalAttributes = 0x41ED0010},
                  {.name = "", .data = "e"},
                  {.name = longName, .data = "l"},
                  {.name = "badcrc.sat", .data = "x", .declaredCrc = 1},
                  {.name = "long.sat", .data = "0123456789", .declaredSize = 4},
                  {.name = "ut.sat", .data = "u", .localExtra = UtBlock(7, {1, 2, 3}, 5)},
                  {.name = "big.sat",
                   .data = "b",
                   .localExtra = std::string("\x01\x00\x2C\x01", 4) + std::string(300, 'q')},
              }));
    host.ExpectFile(dir.File("in.zip")).Expect("could not be unpacked", IDOK);
    ASSERT_TRUE(frame->UserCommand(ID_IMPORT_PROJECT_ARCHIVE));
    const ScriptedHost::Prompt& report = host.Prompts().back();
    EXPECT_NE(std::string::npos, report.text.find("badcrc.sat"));
    EXPECT_NE(std::string::npos, report.text.find("long.sat"));
    EXPECT_NE(std::string::npos, report.text.find(longName));
    EXPECT_EQ(ImportFolder() + "/evil.m24", ProjectPath);
    EXPECT_EQ("x", dir.Read("data/BC_Import/x"));
    EXPECT_EQ("u", dir.Read("data/BC_Import/ut.sat"));
    EXPECT_EQ("b", dir.Read("data/BC_Import/big.sat"));
    // Nothing beside the data folder, nothing in it but what was there.
    for (const auto& e : std::filesystem::directory_iterator(dir.Path()))
        EXPECT_TRUE(e.path().filename() == "data" || e.path().filename() == "program" ||
                    e.path().filename() == "in.zip")
            << e.path();
    for (const auto& e : std::filesystem::directory_iterator(DataDir()))
        EXPECT_NE("evil.m24", e.path().filename().string());
}

TEST_F(MainFrameArchiveTest, AnArchiveWithoutProjectLeavesTheProjectAndTheFlags) {
    Start();
    MakeProject();
    // An earlier import's files, which a project imported before may still use.
    dir.Write("data/BC_Import/Satelliten/Astra.sat", "old");
    dir.Write("data/BC_Import/Site.m24", "old project");
    struct Case {
        const char* what;
        std::vector<ZipBuilderEntry> items;
        const char* message;
    } const cases[] = {
        {"no project",
         {{.name = "C:/Data/Satelliten/Astra.sat", .data = "x"}},
         "The project archive holds no project file!"},
        {"a damaged project",
         {{.name = "C:/Data/Satelliten/Astra.sat", .data = "x"},
          {.name = "C:/Data/Satelliten/Hotbird.sat", .data = "y"},
          {.name = "C:/Data/Site.m24", .data = "not a project"}},
         "File Error!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        dir.Write("in.zip", BuildZip(c.items));
        host.ExpectFile(dir.File("in.zip")).Expect(c.message, IDOK);
        ASSERT_TRUE(frame->UserCommand(ID_IMPORT_PROJECT_ARCHIVE));
        host.VerifyAllUsed();
        EXPECT_EQ(DataDir() + "/site.m24", ProjectPath);
        EXPECT_EQ(0, ImportedDatabaseActive);
        EXPECT_EQ(0, ImportedDatabaseAvailable);
        EXPECT_EQ(2, Settings().UnitCount());
        // No project came of it: the import folders hold what they held.
        EXPECT_EQ("old", dir.Read("data/BC_Import/Satelliten/Astra.sat"));
        EXPECT_EQ("old project", dir.Read("data/BC_Import/Site.m24"));
        EXPECT_FALSE(std::filesystem::exists(DataDir() + "/BC_Import/Satelliten/Hotbird.sat"));
    }

    // An entry that could not be unpacked left a read-only file of the earlier import as it
    // was: there is nothing to put back, and nothing is named.
    const std::string astra = DataDir() + "/BC_Import/Satelliten/Astra.sat";
    ::chmod(astra.c_str(), 0444);
    dir.Write("in.zip",
              BuildZip({{.name = "C:/Data/Satelliten/Astra.sat", .data = "x", .declaredCrc = 1}}));
    host.ExpectFile(dir.File("in.zip"))
        .Expect("could not be unpacked", IDOK)
        .Expect("The project archive holds no project file!", IDOK);
    ASSERT_TRUE(frame->UserCommand(ID_IMPORT_PROJECT_ARCHIVE));
    host.VerifyAllUsed();
    EXPECT_EQ("old", dir.Read("data/BC_Import/Satelliten/Astra.sat"));
    ::chmod(astra.c_str(), 0644);
    host.ClearPrompts();

    // A project file that could not be unpacked (the import folder not writable, a damaged
    // entry) is named with the others: the archive does hold one, and is not said to lack it.
    dir.Write("in.zip", BuildZip({{.name = "C:/Data/Site.m24", .data = "x", .declaredCrc = 1}}));
    host.ExpectFile(dir.File("in.zip")).Expect("could not be unpacked", IDOK);
    ASSERT_TRUE(frame->UserCommand(ID_IMPORT_PROJECT_ARCHIVE));
    host.VerifyAllUsed();
    EXPECT_NE(std::string::npos, host.Prompts().back().text.find("Site.m24"));
    EXPECT_EQ(DataDir() + "/site.m24", ProjectPath);
    EXPECT_EQ("old project", dir.Read("data/BC_Import/Site.m24"));
    host.ClearPrompts();

    // A file of the earlier import that cannot be put back is named.
    WritePcSetup(1);  // the close routine then has nothing of its own to write
    dir.Write("in.zip", BuildZip({{.name = "C:/Data/Satelliten/Astra.sat", .data = "x"}}));
    host.ExpectFile(dir.File("in.zip"))
        .Expect("Attention!", IDOK)
        .Expect("The project archive holds no project file!", IDOK);
    host.ClearPrompts();
    FailNextAtomicWriteAfter(0);
    ASSERT_TRUE(frame->UserCommand(ID_IMPORT_PROJECT_ARCHIVE));
    host.VerifyAllUsed();
    EXPECT_NE(std::string::npos, host.Prompts().at(0).text.find("/BC_Import/Satelliten/Astra.sat"));
    host.ClearPrompts();

    // Cancelling the file dialog ends without a message; a broken file says so.
    host.ExpectFile(std::nullopt);
    ASSERT_TRUE(frame->UserCommand(ID_IMPORT_PROJECT_ARCHIVE));
    dir.Write("broken.zip", "PK but nothing more");
    host.ExpectFile(dir.File("broken.zip"))
        .Expect("The project archive could not be opened!", IDOK);
    ASSERT_TRUE(frame->UserCommand(ID_IMPORT_PROJECT_ARCHIVE));
}

TEST_F(MainFrameArchiveTest, ArchivedOnOneProgramFolderImportedOnAnother) {
    Start();
    MakeProject();
    Unit(1).SetName("Lobby");
    ASSERT_EQ(1, WriteProjectFile());
    const std::string saved = dir.Read("data/site.m24");
    host.ExpectFile(dir.File("moved.zip")).Expect("Project file successfully archived!", IDOK);
    ASSERT_TRUE(frame->UserCommand(ID_ARCHIVE_PROJECT));

    // A second program folder: the same archive, imported.
    frame.reset();
    StartNewProject();
    std::filesystem::rename(DataDir(), dir.File("first"));
    Start();
    host.ExpectFile(dir.File("moved.zip"));
    ASSERT_TRUE(frame->UserCommand(ID_IMPORT_PROJECT_ARCHIVE));
    EXPECT_EQ("Lobby", Unit(1).Name());
    EXPECT_EQ(saved, dir.Read("data/BC_Import/site.m24"));
    EXPECT_EQ(dir.Read("first/Satelliten/Astra 19.2.sat"),
              dir.Read("data/BC_Import/Satelliten/Astra 19.2.sat"));
    EXPECT_EQ("[LCN-Tab]\r\n", dir.Read("data/BC_Import/Satelliten/lcn_database.dat"));
    EXPECT_EQ("[Channel-Spacing]\r\n", dir.Read("data/BC_Import/NORM B,G.TVN"));

    // Archived again here, the project takes along the channel file it brought.
    const std::vector<std::string> sources = ProjectArchiveSources();
    EXPECT_NE(sources.end(),
              std::find(sources.begin(), sources.end(), DataDir() + "/BC_Import/NORM B,G.TVN"));
}

}  // namespace koprana
