/*
 * Tests the transfer of a project between this program and a simulated bus controller, and the
 * commands that start it. A test fills the global settings, writes real files into temporary
 * folders, queues the dialogs and messages it expects, runs an export, import or command, and then
 * compares the simulator's files, the flags and the local files with what should have happened.
 * ProjectPath, ProgramDir, the project data and the ImportedDatabase flags are globals that the
 * tests share with the code they call. Expectations have to be queued before the call that
 * triggers them. The link stays open between calls within a test, so a login dialog is queued just
 * where the link is closed.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>

#include "busctl/BcProjectCommands.h"
#include "busctl/ProjectExchange.h"
#include "comm/BcFixture.h"
#include "project/ProjectFile.h"
#include "project/TempDir.h"
#include "resources/CommandIds.h"
#include "toolkit/Controls.h"
#include "toolkit/Window.h"

namespace koprana {
namespace {

using Bytes = std::vector<uint8_t>;
namespace fs = std::filesystem;

// The main frame as the commands see it: the real project file routines and the real
// transfers, with a count of what was asked.
class TestFrame : public BcFramePort {
public:
    Window* Owner() override { return nullptr; }
    // Counts before it looks at the cancel flag, so a cancelled save raises saves too. A result of
    // 0 means nothing was written; otherwise the result of WriteProjectFile is passed on, which
    // the tests expect to be 1.
    int SaveProject() override {
        ++saves;
        if (cancelSaveAs && ProjectPath.empty()) return 0;
        return WriteProjectFile();
    }
    // A cancelled close returns 0 before anything is touched, so the old path and project data
    // survive. Otherwise the data is reset first and the login values are stored afterwards, so
    // that they belong to the new, untitled project.
    int StartNewProject() override {
        if (cancelClose) return 0;
        ResetProjectData();
        ProjectPath.clear();
        ProjectUntitled = 1;
        ++newProjects;
        // The person types the bus controller's address and login into the dialog.
        ProjectSettings& ps = Settings();
        if (addressStored) ps.SetText(ProjectSettings::kBcIpAddress, 16, "127.0.0.1");
        ps.SetText(ProjectSettings::kBcUserName, 16, "admin");
        ps.SetText(ProjectSettings::kBcPassword, 16, "tq7");
        return 1;
    }
    // The path is recorded before the read, so opened names the file even when ReadProjectFile
    // rejects it. An empty opened therefore means that no open was attempted.
    int OpenProject(const std::string& path) override {
        opened = path;
        return ReadProjectFile(path);
    }
    int ExportProject() override { return ExportProjectToBc(nullptr); }
    int ImportProject() override { return ImportProjectFromBc(); }
    int Login() override { return BcEnsureLogin(); }
    bool LinkOpen() override { return BcSocket().IsOpen(); }
    // Records the request and leaves the link as it is; the tests look at the socket itself to see
    // whether it was closed.
    void RequestLinkClose() override { ++linkCloseRequests; }

    bool cancelSaveAs = false, cancelClose = false;
    // A new project stores the address the login dialog shows, or (false) none, as the
    // program's own new project: the person types it into the dialog.
    bool addressStored = true;
    int saves = 0, newProjects = 0, linkCloseRequests = 0;
    std::string opened;
};

// Keeps two separate folders: program stands for the installation with its Satelliten folder, and
// projects holds the project file with its LCN table. Both are members, so they exist before the
// constructor body points the globals at them. The TV norm name "Norm B,G" is what makes the
// export look for "Norm B,G.tvn".
class ProjectExchangeTest : public BcTest {
protected:
    ProjectExchangeTest() {
        ProgramDir = program.Path();
        fs::create_directories(ProgramDir + "/Satelliten");
        fs::create_directories(projects.Path());
        ProjectPath = projects.File("Site.m24");
        ProjectUntitled = 0;
        Settings().SetText(ProjectSettings::kTvNormName, 21, "Norm B,G");
    }
    // ProjectPath is a global that outlives the fixture and would otherwise keep naming a file in
    // this test's temporary folder.
    ~ProjectExchangeTest() override { ProjectPath.clear(); }

    // Both indexes start at zero. The unit count is raised before the unit is accessed and is not
    // lowered again: SetSatellite(1, 5, ...) makes it at least 2, and a later call for unit 0
    // leaves it there. The name field is 17 wide here but 16 in the index, so a name of 16
    // characters fits both and loses its terminator only in the index.
    void SetSatellite(int unit, int input, const std::string& name) {
        Settings().SetUnitCount(std::max(Settings().UnitCount(), unit + 1));
        Unit(unit).satInputs[input].SetText(SatInputEntry::kName, 17, name);
    }
    void WriteSatelliteFile(const std::string& file, const std::string& content = "SAT-Datei") {
        program.Write("Satelliten/" + file, content);
    }
    // Two units sharing "Astra 19.2E"; "open" and empty inputs between them.
    void TwoUnitsSharingSatellites() {
        // Read unit by unit, the real names come as Astra, Hotbird, Hotbird, Astra, Eutelsat.
        // Dropping repeats leaves Astra, Hotbird, Eutelsat, the order the export tests rely on, so
        // rearranging these calls changes their expected lists.
        SetSatellite(0, 0, "Astra 19.2E");
        SetSatellite(0, 1, "open");
        SetSatellite(0, 3, "Hotbird 13E");
        SetSatellite(1, 0, "Hotbird 13E");
        SetSatellite(1, 5, "Astra 19.2E");
        SetSatellite(1, 6, "Eutelsat 16E");
        WriteSatelliteFile("Astra 19.2E.sat", "astra");
        WriteSatelliteFile("Hotbird 13E.sat", "hotbird");
        WriteSatelliteFile("Eutelsat 16E.sat", "eutelsat");
    }
    // Uses ProgramDir at the time of the call, so a test that switches to another program folder
    // reads that folder's index from then on.
    Bytes StoredIndex() const { return ReadFile(ProgramDir + "/tq7_fileinfo.dat"); }

    TempDir program, projects;
    TestFrame frame;
};

// Reads a fixed-width text field up to its first zero byte. If the name fills the field, find
// returns npos and substr keeps the full width. There is no bounds check: at + width must lie
// within b.
std::string Field(const Bytes& b, size_t at, size_t width) {
    std::string s(b.begin() + static_cast<long>(at), b.begin() + static_cast<long>(at + width));
    return s.substr(0, s.find('\0'));
}
// Puts four bytes together with the lowest first, so 3, 0, 0, 0 gives 3. The caller has to make
// sure that at + 3 is inside b.
int32_t I32(const Bytes& b, size_t at) {
    return static_cast<int32_t>(b[at] | b[at + 1] << 8 | b[at + 2] << 16 | b[at + 3] << 24);
}

TEST_F(ProjectExchangeTest, ExportSendsIndexProjectEachSatelliteOnceAndTheFurtherFilesThatExist) {
    TwoUnitsSharingSatellites();
    ASSERT_EQ(WriteProjectFile(), 1);
    projects.Write("Site.lcn", "lcn");
    program.Write("Norm B,G.tvn", "norm");
    // The pending check and the differing identity set below would together raise a question at an
    // ordinary login. None is queued here, since this export is about to replace the other
    // project.
    BcProjectIdCheckPending = 1;
    // Zeroed before the clock moves on by 5000, so the later check for at least 5000 shows that
    // the export itself updated the tick.
    LastRequestTick = 0;
    clock.Advance(5000);
    // The bus controller holds another project: the transmit that replaces it asks nothing.
    bc.projectId = static_cast<uint32_t>(Settings().ProjectIdentity()) + 1;

    ConfirmLoginDialog();
    ASSERT_EQ(ExportProjectToBc(nullptr), 0);
    host.VerifyAllUsed();

    EXPECT_EQ(bc.written, (std::vector<std::string>{
                              "tq7_fileinfo.dat", "Site.m24", "Astra 19.2E.sat", "Hotbird 13E.sat",
                              "Eutelsat 16E.sat", "Site.lcn", "Norm B,G.tvn"}));
    EXPECT_EQ(bc.files["Hotbird 13E.sat"], (Bytes{'h', 'o', 't', 'b', 'i', 'r', 'd'}));
    EXPECT_EQ(bc.files["Site.m24"], ReadFile(ProjectPath));
    EXPECT_GE(LastRequestTick, 5000u);

    const Bytes index = StoredIndex();
    // An assertion rather than an expectation, because the reads below index into the buffer
    // unchecked. The layout they follow is a 51-byte project name at 0, a count at 52, 16-byte
    // satellite names from 56, a second count at 536 and 51-byte file names from 540.
    ASSERT_EQ(index.size(), 1052u);
    EXPECT_EQ(bc.files["tq7_fileinfo.dat"], index);
    EXPECT_EQ(Field(index, 0, 51), "Site.m24");
    EXPECT_EQ(I32(index, 52), 3);
    EXPECT_EQ(Field(index, 56, 16), "Astra 19.2E");
    EXPECT_EQ(Field(index, 72, 16), "Hotbird 13E");
    EXPECT_EQ(Field(index, 88, 16), "Eutelsat 16E");
    EXPECT_EQ(I32(index, 536), 2);
    EXPECT_EQ(Field(index, 540, 51), "Site.lcn");
    // The second further file starts one field width after the first: 540 + 51 = 591. The used
    // part then ends at 642, where the zero check below begins; for the three satellites it ends
    // at 56 + 3 * 16 = 104.
    EXPECT_EQ(Field(index, 591, 51), "Norm B,G.tvn");
    // Everything behind the used entries is zero.
    EXPECT_TRUE(
        std::all_of(index.begin() + 104, index.begin() + 536, [](uint8_t b) { return !b; }));
    EXPECT_TRUE(std::all_of(index.begin() + 642, index.end(), [](uint8_t b) { return !b; }));
    // The status answer now names the project just stored.
    EXPECT_EQ(bc.projectId, static_cast<uint32_t>(Settings().ProjectIdentity()));
}

TEST_F(ProjectExchangeTest, FurtherFilesAreFoundIgnoringCaseAndMissingOnesAreNotListed) {
    ASSERT_EQ(WriteProjectFile(), 1);
    // No LCN file, the database under another spelling, the channel file not there.
    program.Write("Satelliten/LCN_Database.DAT", "db");
    // One login serves all three exports in this test, because a finished export leaves the link
    // open.
    ConfirmLoginDialog();
    ASSERT_EQ(ExportProjectToBc(nullptr), 0);
    EXPECT_EQ(bc.written,
              (std::vector<std::string>{"tq7_fileinfo.dat", "Site.m24", "lcn_database.dat"}));
    EXPECT_EQ(bc.files["lcn_database.dat"], (Bytes{'d', 'b'}));

    // A channel file in other letters is found and sent under the name the norm gives.
    program.Write("NORM B,G.TVN", "norm");
    bc.written.clear();
    ASSERT_EQ(ExportProjectToBc(nullptr), 0);
    EXPECT_EQ(bc.written.back(), "Norm B,G.tvn");
    EXPECT_EQ(bc.files["Norm B,G.tvn"], (Bytes{'n', 'o', 'r', 'm'}));
    // The two entries are the LCN database and the channel file. The LCN table is still absent,
    // and an absent file takes up no entry.
    EXPECT_EQ(I32(StoredIndex(), 536), 2);

    // The LCN table in other letters (from Windows, or an archive) is sent under the
    // project's name for it.
    projects.Write("Site.LCN", "lcn");
    bc.written.clear();
    ASSERT_EQ(ExportProjectToBc(nullptr), 0);
    EXPECT_EQ(bc.written, (std::vector<std::string>{"tq7_fileinfo.dat", "Site.m24", "Site.lcn",
                                                    "lcn_database.dat", "Norm B,G.tvn"}));
    EXPECT_EQ(bc.files["Site.lcn"], (Bytes{'l', 'c', 'n'}));
}

// The name field holds 51 bytes including its terminator, so 50 characters is the limit: 46 + 4
// for ".m24" passes and 47 + 4 = 51 is refused. A refused name has to be caught before anything is
// sent, which is why those cases expect an empty written list and no login dialog.
TEST_F(ProjectExchangeTest, ProjectNameLimitsAndSatelliteNamesAtTheirBoundaries) {
    struct Case {
        std::string name;
        const char* message;  // nullptr: exported
    };
    const Case cases[] = {
        {std::string(46, 'n') + ".m24", nullptr},
        {std::string(47, 'n') + ".m24", "Dateiname zu lang! Max. 50 Zeichen erlaubt!"},
        {"", "Dateiname ungültig!\n\nBitte geben Sie einen gültigen Dateinamen ein!"},
        // Stored there under question marks.
        {"\xCE\x95\xCE\xBB.m24",
         "Dateiname ungültig!\n\nBitte geben Sie einen gültigen Dateinamen ein!"},
    };
    // A satellite name that fills its whole field travels without a terminator.
    SetSatellite(0, 0, "Sixteen Chars 1E");
    WriteSatelliteFile("Sixteen Chars 1E.sat");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ProjectPath = c.name.empty() ? std::string() : projects.File(c.name);
        bc.written.clear();
        if (!ProjectPath.empty()) {
            // The export sends the project file from disk, so it must exist under the case's name,
            // even where the name is then refused. An empty path has nothing to write.
            ASSERT_EQ(WriteProjectFile(), 1);
        }
        if (c.message) {
            host.Expect(c.message, IDOK);
            EXPECT_EQ(ExportProjectToBc(nullptr), 1);
            EXPECT_TRUE(bc.written.empty());
        } else {
            if (!BcSocket().IsOpen()) ConfirmLoginDialog();
            EXPECT_EQ(ExportProjectToBc(nullptr), 0);
            const Bytes index = StoredIndex();
            EXPECT_EQ(Field(index, 0, 51), c.name);
            // Compares all 16 raw bytes, from 56 up to 72, to show that the last character is kept
            // and not given up for a terminator.
            EXPECT_EQ(std::string(index.begin() + 56, index.begin() + 72), "Sixteen Chars 1E");
            // Entry 0 is the index and entry 1 the project file, so the first satellite database
            // is entry 2.
            EXPECT_EQ(bc.written[2], "Sixteen Chars 1E.sat");
        }
        host.VerifyAllUsed();
    }
}

TEST_F(ProjectExchangeTest, AtMostThirtySatellitesAreListed) {
    for (int i = 0; i < 32; ++i) {
        const std::string name = "Sat " + std::to_string(i);
        // Spreads the 32 names over two units of 16 inputs: i = 15 goes to unit 0, input 15, and i
        // = 16 to unit 1, input 0. All names differ, so the limit cuts the list and not the
        // removal of repeats.
        SetSatellite(i / 16, i % 16, name);
        WriteSatelliteFile(name + ".sat");
    }
    ASSERT_EQ(WriteProjectFile(), 1);
    ConfirmLoginDialog();
    ASSERT_EQ(ExportProjectToBc(nullptr), 0);
    EXPECT_EQ(I32(StoredIndex(), 52), 30);
    // The 32 files are the index, the project and 30 databases. Counting from "Sat 0", the last
    // one sent is "Sat 29", while 30 and 31 are left out although their files exist.
    EXPECT_EQ(bc.written.size(), 32u);
    EXPECT_EQ(bc.written.back(), "Sat 29.sat");
}

TEST_F(ProjectExchangeTest, ExportStopsAtTheFirstFailureAndReturnsItUnchanged) {
    SetSatellite(0, 0, "Astra 19.2E");  // its database is missing locally
    ASSERT_EQ(WriteProjectFile(), 1);
    ConfirmLoginDialog();
    host.Expect("File to be exported cannot be opened!", IDOK);
    EXPECT_EQ(ExportProjectToBc(nullptr), 1);
    // The index and the project go out before the satellite databases, so both have already
    // reached the bus controller when the missing file stops the export.
    EXPECT_EQ(bc.written, (std::vector<std::string>{"tq7_fileinfo.dat", "Site.m24"}));

    // An index that cannot be written stops before anything is sent.
    fs::remove(ProgramDir + "/tq7_fileinfo.dat");
    // A folder with something in it now sits where the index file belongs, so a file of that name
    // can be neither created nor put in its place by a plain delete. The link is still open from
    // the first half, so no login dialog is queued.
    fs::create_directories(ProgramDir + "/tq7_fileinfo.dat/blocked");
    bc.written.clear();
    host.Expect("The info file to be exported cannot be created!", IDOK);
    EXPECT_EQ(ExportProjectToBc(nullptr), 1);
    EXPECT_TRUE(bc.written.empty());
    host.VerifyAllUsed();
}

// A transmit over a link already logged in that stops before the project reached the bus
// controller leaves its other project there: the next login compares them again.
TEST_F(ProjectExchangeTest, ATransmitBrokenOffLeavesTheIdentityCheckForTheNextLogin) {
    ASSERT_EQ(WriteProjectFile(), 1);
    // An identity that differs by one is enough for the login to ask whether to continue.
    bc.projectId = static_cast<uint32_t>(Settings().ProjectIdentity()) + 1;
    ConfirmLoginDialog();
    host.Expect("Continue anyway?", IDYES);
    ASSERT_EQ(BcEnsureLogin(), 0);
    // The project file disappears after the login, so the export fails on it while the bus
    // controller still holds the other project.
    fs::remove(ProjectPath);
    host.Expect("File to be exported cannot be opened!", IDOK);
    EXPECT_EQ(ExportProjectToBc(nullptr), 1);
    BcCloseLink();
    ConfirmLoginDialog();
    // The same question must come a second time. If the failed transmit had marked the identities
    // as compared, this expectation would stay unused and VerifyAllUsed would report it.
    host.Expect("Continue anyway?", IDYES);
    EXPECT_EQ(BcEnsureLogin(), 0);
    host.VerifyAllUsed();
}

TEST_F(ProjectExchangeTest, ExportMovesTheProgressBar) {
    TwoUnitsSharingSatellites();
    ASSERT_EQ(WriteProjectFile(), 1);
    projects.Write("Site.lcn", "lcn");
    Window owner;
    ProgressBar bar(owner, ControlTemplate{.id = 1, .kind = ControlKind::Progress});
    bar.SetRange(0, 100);
    bar.SetStep(1);
    ConfirmLoginDialog();
    ASSERT_EQ(ExportProjectToBc(&bar), 0);
    // Five inputs carry real satellite names but share three databases, so the bar moves by three
    // for them and not by five.
    EXPECT_EQ(bar.GetPos(), 54);  // 50, then three databases and one further file
}

// --- import ------------------------------------------------------------------------

TEST_F(ProjectExchangeTest, ImportFetchesTheStoredProjectAndActivatesItsDatabases) {
    TwoUnitsSharingSatellites();
    Settings().SetText(ProjectSettings::kName1, 31, "Head-end Nord");
    ASSERT_EQ(WriteProjectFile(), 1);
    program.Write("Satelliten/lcn_database.dat", "db");
    ConfirmLoginDialog();
    ASSERT_EQ(ExportProjectToBc(nullptr), 0);
    // Without this the import would go on over the open link and the login dialog queued below
    // would not be used.
    BcSocket().Close();

    // Another PC: a fresh program folder.
    TempDir other;
    // The new folder starts empty, so whatever the checks find in it must have come from the bus
    // controller.
    ProgramDir = other.Path();
    ConfirmLoginDialog();
    ImportUnknownProjectFromBc(frame);
    host.VerifyAllUsed();

    EXPECT_EQ(frame.newProjects, 1);
    EXPECT_EQ(frame.opened, other.Path() + "/BC_Import/Site.m24");
    EXPECT_EQ(ProjectPath, frame.opened);
    // StartNewProject reset the settings before the fetch, so this name can only have come out of
    // the fetched file.
    EXPECT_EQ(Settings().Text(ProjectSettings::kName1, 31), "Head-end Nord");
    EXPECT_EQ(ImportedDatabaseActive, 1);
    EXPECT_EQ(ImportedDatabaseAvailable, 1);
    EXPECT_EQ(ReplacementMarksApplied, 0);
    EXPECT_EQ(ReadFile(other.Path() + "/BC_Import/Satelliten/Hotbird 13E.sat"),
              (Bytes{'h', 'o', 't', 'b', 'i', 'r', 'd'}));
    EXPECT_TRUE(fs::exists(other.Path() + "/BC_Import/Satelliten/lcn_database.dat"));
    EXPECT_TRUE(fs::exists(other.Path() + "/BC_Import/tq7_fileinfo.dat"));
    // With the imported databases active, the next export reads them from the import folder.
    EXPECT_EQ(BcExportPath("lcn_database.dat", 1),
              other.Path() + "/BC_Import/Satelliten/lcn_database.dat");
}

TEST_F(ProjectExchangeTest, ABusControllerWithoutAProjectSaysSoAndLogsOut) {
    bc.refuseMissingFiles = true;
    ConfirmLoginDialog();
    host.Expect("There are no project data on the TQ 7 present!", IDOK);
    ImportUnknownProjectFromBc(frame);
    host.VerifyAllUsed();
    // The new project is started before the bus controller is asked for anything, so it counts as
    // one and leaves ProjectPath empty even though nothing was fetched.
    EXPECT_EQ(frame.newProjects, 1);
    EXPECT_TRUE(frame.opened.empty());
    EXPECT_EQ(BcSocket().closed, 1);
    EXPECT_EQ(ImportedDatabaseActive, 0);
    EXPECT_TRUE(ProjectPath.empty());
}

TEST_F(ProjectExchangeTest, AnImportThatBreaksOffSaysSoOnce) {
    ASSERT_EQ(WriteProjectFile(), 1);
    ConfirmLoginDialog();
    ASSERT_EQ(ExportProjectToBc(nullptr), 0);
    // The 1052-byte index is read at offsets 0 and 1017; the project file reaches 2034.
    ASSERT_GT(bc.files["Site.m24"].size(), 2034u);

    const char* const kNotFetched = "The project could not be fetched from the TQ7!";
    struct Case {
        const char* what;
        // A plain function pointer, so the lambdas in the table cannot capture anything and get
        // the simulator as their argument.
        void (*fault)(sim::BusControllerSim&);
        const char* message;  // the one message shown contains this
    };
    const Case cases[] = {
        {"the link drops in the project file",
         [](sim::BusControllerSim& s) { s.dropAtReadOffset = 2034; }, kNotFetched},
        {"a block of the project file gets no answer",
         [](sim::BusControllerSim& s) { s.silentAtReadOffset = 2034; }, kNotFetched},
        {"a block of the project file is refused",
         [](sim::BusControllerSim& s) { s.refuseAtReadOffset = 2034; }, kNotFetched},
        {"the link drops in the index", [](sim::BusControllerSim& s) { s.dropAtReadOffset = 1017; },
         kNotFetched},
        {"a block of the index is refused",
         [](sim::BusControllerSim& s) { s.refuseAtReadOffset = 1017; },
         "There are no project data on the TQ 7 present!"},
        {"the login is refused", [](sim::BusControllerSim& s) { s.password = "other"; },
         "User name or password invalid!"},
        // Last: the bus controller stays unreachable.
        {"the bus controller cannot be reached",
         [](sim::BusControllerSim& s) { s.StopListening(); }, "No connection to (127.0.0.1"},
    };
    // Another PC: a fresh program folder.
    TempDir other;
    ProgramDir = other.Path();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BcSocket().Close();
        // Removes what an earlier case fetched, so that a leftover index or project file cannot
        // take the place of one that failed to arrive.
        fs::remove_all(BcImportDir());
        // All faults and the password are put back before the case sets its own, so exactly one
        // thing goes wrong per round. A stopped listener is not put back, which is why that case
        // has to stay last.
        bc.dropAtReadOffset.reset();
        bc.silentAtReadOffset.reset();
        bc.refuseAtReadOffset.reset();
        bc.password = "tq7";
        c.fault(bc);
        frame.opened.clear();
        host.ClearPrompts();
        ProjectModified = 0;
        // The new project then stores no address, and the dialog handler types it in. The check on
        // ProjectModified below thus also covers an address entered during a login that came to
        // nothing.
        frame.addressStored = false;
        host.ExpectDialog(IDD_BC_LOGIN, [](Dialog& d) {
            d.Ctrl<IpAddressCtrl>(IDC_BC_IP_ADDRESS).UserSetAddress(127, 0, 0, 1);
            d.Press(IDOK);
        });
        host.Expect(c.message, IDOK);
        ImportUnknownProjectFromBc(frame);
        host.VerifyAllUsed();
        // The empty project is as the new command left it: a retry asks nothing.
        EXPECT_EQ(ProjectModified, 0);
        // Together with the loop below this shows that the failure is reported once, and not by
        // both the failing transfer and its caller. The login dialog is not counted among the
        // prompts.
        EXPECT_EQ(host.Prompts().size(), 1u);
        for (const auto& p : host.Prompts()) {
            EXPECT_NE(p.text.find(c.message), std::string::npos) << p.text;
            EXPECT_EQ(p.type, unsigned{MB_OK | MB_ICONEXCLAMATION});
        }
        EXPECT_TRUE(frame.opened.empty());
        EXPECT_EQ(ImportedDatabaseActive, 0);
    }
}

TEST_F(ProjectExchangeTest, AFetchedProjectThatDoesNotOpenLeavesTheLocalDatabasesActive) {
    TwoUnitsSharingSatellites();
    ASSERT_EQ(WriteProjectFile(), 1);
    ConfirmLoginDialog();
    ASSERT_EQ(ExportProjectToBc(nullptr), 0);
    BcSocket().Close();
    // The index stays intact, so the fetch itself succeeds. The 40 bytes fail only when the file
    // is opened as a project.
    bc.files["Site.m24"] = Bytes(40, 'x');

    TempDir other;
    ProgramDir = other.Path();
    ConfirmLoginDialog();
    host.Expect("does not support", IDOK);
    ImportUnknownProjectFromBc(frame);
    host.VerifyAllUsed();
    EXPECT_EQ(frame.opened, other.Path() + "/BC_Import/Site.m24");
    // The databases have been fetched by now, but both flags must stay 0 until the project has
    // opened. Otherwise later exports would take databases from the import folder for a project
    // that is not loaded.
    EXPECT_EQ(ImportedDatabaseActive, 0);
    EXPECT_EQ(ImportedDatabaseAvailable, 0);
}

TEST_F(ProjectExchangeTest, CancellingTheCloseRoutineImportsNothing) {
    frame.cancelClose = true;
    ImportUnknownProjectFromBc(frame);
    EXPECT_TRUE(host.Prompts().empty());
    // No request reached the bus controller, so the cancel is respected before any login or
    // transfer starts.
    EXPECT_TRUE(bc.received.empty());
    EXPECT_EQ(ImportedDatabaseActive, 0);
    EXPECT_EQ(ProjectPath, projects.File("Site.m24"));
}

// Feeds the import indexes that are too short, unnamed, lead out of the folder with "../" or hold
// oversized counts. Each case must end in one message, no opened project, and no new entry in the
// program folder except BC_Import.
TEST_F(ProjectExchangeTest, AHostileIndexChangesNothingOutsideTheImportFolder) {
    auto indexWith = [](auto fill) {
        Bytes b(1052, 0);
        fill(b);
        return b;
    };
    auto put = [](Bytes& b, size_t at, const std::string& s) {
        std::copy(s.begin(), s.end(), b.begin() + static_cast<long>(at));
    };
    // The counterpart of I32: writes the lowest byte first, so 200 is stored as 200, 0, 0, 0.
    auto putI32 = [](Bytes& b, size_t at, int32_t v) {
        for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
    };
    struct Case {
        const char* what;
        Bytes index;
        const char* message;
    };
    const Case cases[] = {
        {"20 bytes", Bytes(20, 'x'), "File to be imported cannot be opened!"},
        {"one byte short",
         [&] {
             // Has a proper project name and lacks just the last byte, so it is the size of 1051
             // that gets it refused and not its content.
             Bytes b = indexWith([&](Bytes& x) { put(x, 0, "x.m24"); });
             b.pop_back();
             return b;
         }(),
         "File to be imported cannot be opened!"},
        {"no project name", indexWith([&](Bytes& b) { putI32(b, 52, 1); }),
         "File to be imported cannot be opened!"},
        {"a project name leading out", indexWith([&](Bytes& b) { put(b, 0, "../x"); }),
         "File to be imported cannot be saved!"},
        {"counts 200 and unterminated names", indexWith([&](Bytes& b) {
             // All 51 bytes of the name and all 16 of each satellite name are used, so no field
             // has a terminator. A reader that did not stop at the field width would run on into
             // the count or the next name.
             put(b, 0, std::string(51, 'p'));
             putI32(b, 52, 200);
             for (int i = 0; i < 30; ++i)
                 put(b, 56 + 16 * static_cast<size_t>(i), std::string(16, 's'));
             putI32(b, 536, 200);
             for (int i = 0; i < 10; ++i) put(b, 540 + 51 * static_cast<size_t>(i), "../f");
         }),
         "File to be imported cannot be saved!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        bc.files.clear();
        bc.files["tq7_fileinfo.dat"] = c.index;
        // These two files answer the unterminated names cut at their field width. The project and
        // the satellites can then be fetched, and the import gets as far as the further files
        // called "../f".
        bc.files[std::string(51, 'p')] = {'p'};
        bc.files[std::string(16, 's') + ".sat"] = {'s'};
        bc.refuseMissingFiles = true;
        const std::string before = program.Path();
        if (!BcSocket().IsOpen()) ConfirmLoginDialog();
        host.Expect(c.message, IDOK);
        ImportUnknownProjectFromBc(frame);
        host.VerifyAllUsed();
        EXPECT_TRUE(frame.opened.empty());
        EXPECT_EQ(ImportedDatabaseActive, 0);
        // Nothing appeared beside the import folder and the program folder's own files.
        for (const auto& e : fs::directory_iterator(program.Path()))
            EXPECT_TRUE(e.path().filename() == "BC_Import" || e.path().filename() == "Satelliten")
                << e.path();
        EXPECT_FALSE(fs::exists(program.Path() + "/f"));
        EXPECT_FALSE(fs::exists(program.Path() + "/x"));
    }
    // The cut counts: a full-field project name is fetched, then 30 satellites at most.
    EXPECT_EQ(TheBcFileIndex().SatelliteCount(), 30);
    // The index object still holds what the last case loaded. Its two counts of 200 are cut to the
    // table sizes, 30 satellites and 10 further files.
    EXPECT_EQ(TheBcFileIndex().FileCount(), 10);
    EXPECT_EQ(TheBcFileIndex().ProjectName(), std::string(51, 'p'));
}

// --- the commands ------------------------------------------------------------------

TEST_F(ProjectExchangeTest, TransmitAsksWritesSendsAndOffersTheLogout) {
    ProjectModified = 1;
    host.Expect("Replace project on TQ 7!", IDYES);
    ConfirmLoginDialog();
    host.Expect("The project on the TQ 7 was updated successfully!\n\nLogout now?", IDYES);
    TransmitProjectToBc(frame);
    host.VerifyAllUsed();
    EXPECT_EQ(frame.saves, 1);
    // The two files are the index and the project, since this project has no satellites and no
    // further files exist.
    EXPECT_EQ(bc.written.size(), 2u);
    EXPECT_EQ(BcSocket().closed, 1);
    EXPECT_EQ(ProjectModified, 0);
}

TEST_F(ProjectExchangeTest, TransmitRetriesUntilThePersonGivesUp) {
    SetSatellite(0, 0, "Missing");
    ProjectModified = 1;
    host.Expect("Replace project on TQ 7!", IDYES);
    ConfirmLoginDialog();
    host.Expect("File to be exported cannot be opened!", IDOK);
    host.Expect("The project was not transferred to the TQ7!", IDRETRY);
    host.Expect("File to be exported cannot be opened!", IDOK);
    host.Expect("The project was not transferred to the TQ7!", IDCANCEL);
    TransmitProjectToBc(frame);
    host.VerifyAllUsed();
    // Prompt 0 is the replace question, prompt 1 the missing file and prompt 2 the offer to retry.
    // The retry sends again without asking to replace or log in once more.
    EXPECT_EQ(host.Prompts()[2].type, unsigned{MB_RETRYCANCEL | MB_ICONEXCLAMATION});
    EXPECT_EQ(BcSocket().closed, 0);
    // Saving clears the flag before the transfer starts, so a failed transfer does not make the
    // project count as modified again.
    EXPECT_EQ(ProjectModified, 0) << "the file was written";
}

TEST_F(ProjectExchangeTest, TransmitStopsSilentlyWhenSaveAsIsCancelledOrNoLcnTableExists) {
    ProjectPath.clear();
    frame.cancelSaveAs = true;
    host.Expect("Replace project on TQ 7!", IDYES);
    TransmitProjectToBc(frame);
    host.VerifyAllUsed();
    EXPECT_EQ(host.Prompts().size(), 1u);
    EXPECT_TRUE(bc.received.empty());

    // These flags together with an empty LCN table make the command stop before its replace
    // question.
    Settings().NitFlags() = 0x81;
    Project().lcn.count = 0;
    host.Expect("No valid LCN-Table found!", IDOK);
    TransmitProjectToBc(frame);
    host.VerifyAllUsed();
    // The single save is the cancelled one from the first half, which counts as well. The stop for
    // the missing table came before a second one.
    EXPECT_EQ(frame.saves, 1);

    // A planned table of three rows beside the project.
    ProjectPath = projects.File("Site.m24");
    std::ofstream(projects.File("Site.lcn"), std::ios::binary)
        << "[ID-Format]\r\ndec\r\n[LCN-Tab]\r\n1;1;1;1;1;A\r\n2;1;1;2;1;B\r\n3;1;1;3;1;C\r\n";
    // With three rows in the file beside the project the table check passes and the replace
    // question appears. Answering no ends the command there.
    host.Expect("Replace project on TQ 7!", IDNO);
    TransmitProjectToBc(frame);
    host.VerifyAllUsed();
}

TEST_F(ProjectExchangeTest, LogoutOfAModifiedProjectSavesAndTransmitsFirst) {
    ProjectModified = 1;
    host.Expect("Save current data and transmit project on TQ 7?", IDYES);
    ConfirmLoginDialog();
    host.Expect("The project on the TQ 7 was updated successfully!", IDOK);
    LogoutFromBc(frame);
    host.VerifyAllUsed();
    EXPECT_EQ(frame.saves, 1);
    EXPECT_EQ(bc.written, (std::vector<std::string>{"tq7_fileinfo.dat", "Site.m24"}));
    EXPECT_EQ(ProjectModified, 0);
    EXPECT_EQ(BcSocket().closed, 1);

    // A project that cannot be written keeps the link.
    BcSocket().closed = 0;
    ProjectModified = 1;
    ProjectPath.clear();
    frame.cancelSaveAs = true;
    host.Expect("Save current data and transmit project on TQ 7?", IDYES);
    LogoutFromBc(frame);
    EXPECT_EQ(BcSocket().closed, 0);
    EXPECT_EQ(ProjectModified, 1);

    // Unmodified, or another generation: no question.
    Project().busController.Generation() = 2;
    LogoutFromBc(frame);
    EXPECT_EQ(BcSocket().closed, 1);
    host.VerifyAllUsed();
}

TEST_F(ProjectExchangeTest, LoginSaysSoOnlyWhenItWorked) {
    ConfirmLoginDialog();
    host.Expect("Login successfully!", IDOK);
    LoginToBc(frame);
    host.VerifyAllUsed();
    EXPECT_EQ(host.Prompts().back().caption, "Information");

    BcSocket().Close();
    bc.password = "other";
    host.ClearPrompts();
    ConfirmLoginDialog();
    host.AnswerUnexpectedCautiously(true);
    LoginToBc(frame);
    // Does not pin down which message a refused login brings; it just rules out the success text
    // among whatever was shown.
    for (const auto& p : host.Prompts()) EXPECT_NE(p.text, "Login successfully!") << p.text;
}

TEST_F(ProjectExchangeTest, EnablingRules) {
    struct Case {
        bool hasBc;
        uint8_t generation;
        bool linkOpen;
        bool transmit, import, login, logout;
    };
    // In these rows transmit follows generation 3 with or without a configured bus controller, and
    // import is allowed throughout. Login needs a configured bus controller, generation 3 and a
    // closed link. Logout follows the open link alone, so it stays available in the last row,
    // where generation 1 forbids transmitting.
    const Case cases[] = {
        {true, 3, false, true, true, true, false},   {true, 3, true, true, true, false, true},
        {false, 3, false, true, true, false, false}, {true, 2, false, false, true, false, false},
        {true, 1, true, false, true, false, true},
    };
    for (const Case& c : cases) {
        Settings().SetI32(ProjectSettings::kBusController, c.hasBc ? 1 : 0);
        Project().busController.Generation() = c.generation;
        EXPECT_EQ(BcProjectCommandEnabled(ID_BC_TRANSMIT_PROJECT, c.linkOpen), c.transmit);
        EXPECT_EQ(BcProjectCommandEnabled(ID_BC_IMPORT_PROJECT, c.linkOpen), c.import);
        EXPECT_EQ(BcProjectCommandEnabled(ID_BC_LOGIN, c.linkOpen), c.login);
        EXPECT_EQ(BcProjectCommandEnabled(ID_BC_LOGOUT, c.linkOpen), c.logout);
    }
}

}  // namespace
}  // namespace koprana
