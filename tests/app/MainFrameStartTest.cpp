/*
 * Starts the complete main frame under varied command lines, settings files and project files,
 * then advances the test clock to see what its one-second ticks do. Work that Start leaves
 * pending, such as an import, the device-parameter question or closing after a library failure, is
 * checked before and after the tick that carries it out. Prompts and file choices are queued on
 * the host before the step that raises them. Project, interface and link state live in globals, so
 * tests that start twice reset the frame and, where the file must supply the data, the project
 * too.
 */
#include <cstring>
#include <set>

#include "app/Application.h"
#include "app/MainFrameFixture.h"
#include "comm/DeviceRequest.h"
#include "comm/Transports.h"
#include "project/ProjectFile.h"
#include "project/ProjectTables.h"
#include "resources/CommandIds.h"
#include "toolkit/Canvas.h"

namespace koprana {

namespace {

// A project file of `units` base units at `path`.
void WriteProject(const std::string& path, int units, const std::string& name) {
    // Works through the global project, so whatever was in memory is lost. The reset at the end
    // makes sure that values seen after a later open come from the file.
    StartNewProject();
    Settings().SetUnitCount(units);
    Settings().SetText(ProjectSettings::kName1, 31, name);
    ProjectPath = path;
    ASSERT_EQ(1, WriteProjectFile());
    StartNewProject();
}

// Base-unit window and channel overview that write what is done to them into one log.
class LoggedBaseUnitWindow : public BaseUnitWindowPort {
public:
    explicit LoggedBaseUnitWindow(std::vector<std::string>& log) : log_(log) {}
    bool Exists() const override { return open_; }
    void Destroy() override { open_ = false; }
    // The unit number is taken from CurrentUnit when the window is created, so the log shows which
    // unit was current at that moment. Destroy changes open_ without logging, which keeps closing
    // out of the expected sequences.
    void Create() override {
        open_ = true;
        log_.push_back("show " + std::to_string(CurrentUnit + 1));
    }
    void ReadBaseUnit() override { log_.push_back("read " + std::to_string(CurrentUnit + 1)); }

private:
    std::vector<std::string>& log_;
    bool open_ = false;
};

class LoggedOverview : public ChannelOverviewPort {
public:
    explicit LoggedOverview(std::vector<std::string>& log) : log_(log) {}
    bool Available() const override { return true; }
    bool Exists() const override { return open_; }
    // Opening and closing leave no log entry; a repaint does.
    void Create(const std::string&) override { open_ = true; }
    void Destroy() override { open_ = false; }
    void Repaint() override { log_.push_back("repaint"); }

private:
    std::vector<std::string>& log_;
    bool open_ = false;
};

// Saves the project in memory as `path`, then starts the main window with it on the command
// line and the logged windows, as a fresh start of the program with that file.
void StartWithSavedProject(std::unique_ptr<CMainFrame>& frame, const std::string& path,
                           const std::string& dataDir, const std::string& programDir,
                           std::vector<std::string>& log) {
    // Clearing the project after the write means the frame can get the data only by reading the
    // file.
    ProjectPath = path;
    ASSERT_EQ(1, WriteProjectFile());
    StartNewProject();
    std::filesystem::create_directories(dataDir);
    std::filesystem::create_directories(programDir);
    frame =
        std::make_unique<CMainFrame>(StartupEnvironment{dataDir, programDir, {"\"" + path + "\""}});
    // The windows have to be set before Create, which opens the project from the command line and
    // shows its first unit in them.
    frame->SetWindows(std::make_unique<LoggedBaseUnitWindow>(log),
                      std::make_unique<LoggedOverview>(log), nullptr, nullptr);
    frame->Create();
}

}  // namespace

TEST_F(MainFrameTest, IncompleteDeviceParametersAreReadForEveryUnitOnTheSecondTick) {
    const std::string path = dir.Path() + "/site.m24";
    StartNewProject();
    Settings().SetUnitCount(3);
    Card(1, 2).Type() = 120;  // a card whose device parameters were never read
    std::vector<std::string> log;
    // An ASSERT in a helper leaves only that helper; this wrapper stops the test as well.
    ASSERT_NO_FATAL_FAILURE(StartWithSavedProject(frame, path, DataDir(), ProgramFolder(), log));
    ASSERT_TRUE(frame->DeviceParametersIncomplete());
    // The first tick asks nothing yet; the question belongs to the second.
    host.RunFor(1000);
    EXPECT_TRUE(host.Prompts().empty());

    // Drops what the start itself logged, so the comparison below covers the reading run alone.
    log.clear();
    host.Expect("Important information!", IDYES).Expect("TQ-7 Synchronication!", IDNO);
    host.RunFor(1000);
    ASSERT_EQ(2u, host.Prompts().size());
    // Position 0 means that the text begins with this sentence.
    EXPECT_EQ(0u, host.Prompts()[0].text.find("In this project file, yet all device parameters"));
    // Every unit is shown and read; then the unit shown before comes back, and the overview
    // is repainted for it.
    const std::vector<std::string> expected{"show 1", "read 1", "show 2", "read 2",
                                            "show 3", "read 3", "show 1", "repaint"};
    EXPECT_EQ(expected, log);
    EXPECT_EQ(0, CurrentUnit);
    // UnitShown counts from 1, CurrentUnit from 0: both name the first unit here.
    EXPECT_TRUE(frame->UnitShown(1));
    EXPECT_FALSE(frame->UnitShown(3));
    EXPECT_EQ(1, ProjectModified);
    EXPECT_FALSE(frame->DeviceParametersIncomplete());
    // Three more ticks add no prompt, so the question is asked once per opened project.
    host.RunFor(3000);
    EXPECT_EQ(2u, host.Prompts().size());
}

TEST_F(MainFrameTest, TransmitAfterTheDeviceParameterReadIsTheTransmitCommand) {
    // The command's own checks and questions: the LCN table a project with LCNs needs, the
    // question before the project on the bus controller is replaced, Retry and Logout.
    struct Case {
        // With NIT flags 0x81 and no LCN table the command stops at its message and nothing is
        // exported. With flags 0 it asks first, then exports once, and the export result decides
        // whether "Information!" or "Error!" follows. Cancel at the error leaves the count at 1,
        // so no second attempt is made.
        uint8_t nitFlags;
        int exportResult;
        std::vector<std::pair<std::string, int>> prompts;  // caption, answer
        int exports;
    } const cases[] = {
        {0x81, 0, {{"Information!", IDOK}}, 0},
        {0x00, 0, {{"Transmit project on TQ 7", IDYES}, {"Information!", IDNO}}, 1},
        {0x00, 248, {{"Transmit project on TQ 7", IDYES}, {"Error!", IDCANCEL}}, 1},
    };
    for (const Case& c : cases) {
        // Gives each case its own number in a failure message: 0, 1000 and 1248.
        SCOPED_TRACE(c.exports * 1000 + c.exportResult);
        const std::string path = dir.Path() + "/site.m24";
        StartNewProject();
        Settings().SetUnitCount(1);
        Card(0, 2).Type() = 120;  // a card whose device parameters were never read
        Settings().NitFlags() = c.nitFlags;
        std::vector<std::string> log;
        ASSERT_NO_FATAL_FAILURE(
            StartWithSavedProject(frame, path, DataDir(), ProgramFolder(), log));
        bc.exportResult = c.exportResult;
        // The fake bus controller belongs to the fixture and outlives each frame, so its counter
        // is cleared for every case.
        bc.exports = 0;
        host.Expect("Important information!", IDYES).Expect("TQ-7 Synchronication!", IDYES);
        for (const auto& [caption, answer] : c.prompts) host.Expect(caption, answer);
        // Two ticks, since the question comes on the second.
        host.RunFor(2000);
        host.VerifyAllUsed();
        EXPECT_EQ(c.exports, bc.exports);
        if (c.nitFlags) {
            EXPECT_EQ(0u, host.Prompts().back().text.find("No valid LCN-Table"));
        }
        host.ClearPrompts();
        // The helper builds the new frame before its assignment drops the old one, so without this
        // reset two frames would exist at once.
        frame.reset();
    }
}

TEST_F(MainFrameTest, CommandLineChoosesTheInterfaceAndTheSettingsFileOnlyWithoutIt) {
    struct Case {
        std::vector<std::string> args;
        const char* interfaceName;
        const char* pane;
        int singleStep;
    };
    // In the first row /U decides although /12 stands before it, and /S switches single-step mode
    // on.
    const Case cases[] = {
        {{"/12", "/U", "/S"}, "USB  ", "   Interface: USB  ", 1},
        {{"/3"}, "COM3", "   Interface: COM 3", 0},
        {{"/u"}, "COM7", "   Interface: COM7", 0},  // ignored: the settings file decides
        {{}, "COM7", "   Interface: COM7", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pane);
        std::filesystem::create_directories(DataDir());
        // The length is given because the text contains two zero bytes; without it the string
        // would end after COM7. The parts add up as 12 + 8 + 13 + 15 = 48, so a change to the text
        // needs a new length.
        dir.Write("data/koprana_pc.cfg",
                  std::string("[SETUP-PC]\r\nCOM7\0\0\r\n[PROJECT_1]\r\n/srv/hotel.m24\n", 48));
        Start(c.args);
        EXPECT_STREQ(c.interfaceName, InterfaceName);
        EXPECT_EQ(c.pane, Pane(CMainFrame::kInterfacePane));
        EXPECT_EQ(c.singleStep, SingleStepMode);
        // The recent projects survive whatever the interface came from.
        EXPECT_EQ("/srv/hotel.m24", RecentProjects[0]);
        EXPECT_NE(std::string::npos, dir.Read("data/koprana_pc.cfg").find("/srv/hotel.m24"));
        frame.reset();
    }
}

TEST_F(MainFrameTest, ProjectPathOnTheCommandLineOpensItFromTheProgramFolder) {
    const std::string path = dir.Path() + "/sites/hotel krone.m24";
    std::filesystem::create_directories(dir.Path() + "/sites");
    WriteProject(path, 3, "Hotel Krone");
    // The quotes are part of the argument, as the path contains a space. ProjectPath below must
    // come out without them.
    Start({"\"" + path + "\""});
    EXPECT_EQ(ProgramFolder(), ProgramDir);
    EXPECT_EQ(path, ProjectPath);
    EXPECT_EQ("Hotel Krone", Settings().Text(ProjectSettings::kName1, 31));
    EXPECT_EQ(std::string(ApplicationTitle) + " - [ " + path + " ]", frame->GetWindowText());
    EXPECT_TRUE(frame->UnitShown(1));
    EXPECT_EQ(path, RecentProjects[0]);

    // A project controlled over the LAN says so in the pane as soon as it is open.
    Settings().SetI32(ProjectSettings::kTcpControl, 1);
    Settings().SetI32(ProjectSettings::kBusController, 1);
    Project().busController.Generation() = 3;
    ASSERT_EQ(1, WriteProjectFile());
    frame.reset();
    // Clears the LAN settings from memory; the pane can then show LAN only if they were read back
    // from the file.
    StartNewProject();
    Start({"\"" + path + "\""});
    EXPECT_EQ("    Interface: LAN", Pane(CMainFrame::kInterfacePane));
}

TEST_F(MainFrameTest, TransmitFileIsConsumedAndImportedOnTheFirstTick) {
    const std::string file = dir.Path() + "/remote_site.tq7";
    dir.Write("remote_site.tq7", "10.0.0.5\r\nadmin\r\nsecret\r\n");
    Start({file});
    // Start deletes the file after taking the login from it, so it serves a single start.
    EXPECT_FALSE(std::filesystem::exists(file));
    EXPECT_EQ(ProgramFolder(), ProgramDir);
    EXPECT_EQ("10.0.0.5", bc.ip);
    EXPECT_EQ("admin", bc.user);
    EXPECT_EQ("secret", bc.password);
    // Start only stores the login. The first tick runs the import, and the three ticks after it do
    // not repeat it.
    EXPECT_EQ(0, bc.imports);
    host.RunFor(1000);
    EXPECT_EQ(1, bc.imports);
    host.RunFor(3000);
    EXPECT_EQ(1, bc.imports);
}

TEST_F(MainFrameTest, OverlongTransmitFileLinesAreCutWithoutShiftingTheNextOnes) {
    dir.Write("remote_site.tq7", "192.168.100.100" + std::string(90, '9') + "\r\n" +
                                     std::string(80, 'u') + "\r\n" + std::string(20, 'p') + "\r\n");
    Start({dir.Path() + "/remote_site.tq7"});
    EXPECT_EQ("192.168.100.1009", bc.ip);
    EXPECT_EQ(std::string(15, 'u'), bc.user);
    EXPECT_EQ(std::string(15, 'p'), bc.password);
}

TEST_F(MainFrameTest, TransmitFileTextsAreWindows1252) {
    dir.Write("remote_site.tq7", "10.0.0.5\r\nJ\xFCrgen\r\nt\xE4q7\r\n");
    Start({dir.Path() + "/remote_site.tq7"});
    // The single bytes FC and E4 in the file arrive as the characters U+00FC and U+00E4 in the
    // program's own encoding.
    EXPECT_EQ("J\u00FCrgen", bc.user);
    EXPECT_EQ("t\u00E4q7", bc.password);
}

TEST_F(MainFrameTest, UnreadableTransmitFileIsReportedAndNothingImported) {
    // Queued before Start, because the message appears while the frame is starting.
    host.Expect("File Error!", IDOK);
    Start({dir.Path() + "/remote_missing.tq7"});
    EXPECT_EQ("Cannot open transmit file file!", host.Prompts().back().text);
    host.RunFor(2000);
    EXPECT_EQ(0, bc.imports);
    // A start whose transmit file cannot be read leaves the data folder as ProgramDir, unlike the
    // successful import above.
    EXPECT_EQ(DataDir(), ProgramDir);
}

// The card-type lists and the card setup file follow the table's order: "unknown" first,
// then every type by its name, each row whole with its codes.
TEST_F(MainFrameTest, CardTypesAreSortedByNameBehindUnknown) {
    CardTypeTable builtIn{};
    LoadBuiltInCardTypes(builtIn);
    // The project gets a copy in built-in order for Start to sort, while builtIn stays as the
    // reference.
    Project().cardTypes = builtIn;
    Start();
    const CardTypeTable& table = Project().cardTypes;
    EXPECT_EQ("unknown", table.rows[0].Name());
    // Multisets ignore order but keep duplicates: equal sets mean that no row was lost, doubled or
    // mixed with another row's codes.
    std::multiset<std::string> rows, expected;
    for (int i = 0; i < CardTypeTable::kRows; ++i) {
        // Row 0 is left out of the comparison, since "unknown" stands first regardless of the
        // alphabet. The strict comparison also rules out two equal names.
        if (i > 1) {
            EXPECT_LT(table.rows[i - 1].Name(), table.rows[i].Name()) << i;
        }
        // The fixed length of 20 takes in bytes that follow a zero, which a plain C string would
        // cut off.
        rows.insert(std::string(reinterpret_cast<const char*>(table.rows[i].bytes), 20));
        expected.insert(std::string(reinterpret_cast<const char*>(builtIn.rows[i].bytes), 20));
    }
    EXPECT_EQ(expected, rows);
}

TEST_F(MainFrameTest, UsbInterfacePaneFollowsThePlugWithinATick) {
    Start({"/U"});
    host.RunFor(1000);
    EXPECT_EQ("   Interface: USB  ", Pane(CMainFrame::kInterfacePane));
    usb.plugged = true;
    host.RunFor(1000);
    EXPECT_EQ(1, UsbDevicePresent);
    EXPECT_NE(nullptr, UsbInterface());
    EXPECT_EQ("   Interface: USB (active)", Pane(CMainFrame::kInterfacePane));
    usb.plugged = false;
    host.RunFor(1000);
    EXPECT_EQ(0, UsbDevicePresent);
    EXPECT_EQ(nullptr, UsbInterface());
    // After unplugging, the text has no trailing blanks, whereas the one shown from the start ends
    // in two.
    EXPECT_EQ("   Interface: USB", Pane(CMainFrame::kInterfacePane));

    // With a COM port chosen, the box plugged in changes nothing the pane says.
    frame.reset();
    Start({"/3"});
    usb.plugged = true;
    host.RunFor(1000);
    EXPECT_EQ(1, UsbDevicePresent);
    EXPECT_EQ("   Interface: COM 3", Pane(CMainFrame::kInterfacePane));
}

// A cable that lost contact for a moment, while a run kept the ticks away: the handle of the
// box before is dead. Without a new one, every later request would blame the bus until the
// program was started again.
TEST_F(MainFrameTest, UsbBoxRepluggedBetweenTwoTicksIsOpenedAgain) {
    usb.plugged = true;
    Start({"/U"});
    host.RunFor(1000);
    ASSERT_EQ(1, UsbDevicePresent);
    usb.Replug();
    uint8_t telegram[200] = {}, answer[200] = {};
    telegram[1] = 20;
    // The failed transfer itself clears UsbDevicePresent, and that is what lets the next tick open
    // the box again.
    EXPECT_EQ(result::kNoAnswer, UsbTransfer(telegram, answer));
    EXPECT_EQ(0, UsbDevicePresent);
    host.RunFor(1000);
    EXPECT_EQ(1, UsbDevicePresent);
    ASSERT_NE(nullptr, UsbInterface());
    // A non-null pointer alone could still be the dead handle; Alive tells the newly opened box
    // from it.
    EXPECT_TRUE(static_cast<FakeUsb::Box*>(UsbInterface())->Alive());
    EXPECT_EQ("   Interface: USB (active)", Pane(CMainFrame::kInterfacePane));
}

TEST_F(MainFrameTest, FailingUsbLibraryIsReportedAndClosesOnTheFirstTick) {
    usb.libraryWorks = false;
    // The caption is the application title, so this prompt is recognised by the library name.
    host.Expect("AtUsbHid.dll", IDOK);
    Start();
    EXPECT_EQ(ApplicationTitle, host.Prompts().back().caption);
    EXPECT_EQ(unsigned{MB_OK | MB_ICONERROR}, host.Prompts().back().type);
    // The window survives the failed start and closes only on the first tick.
    EXPECT_TRUE(frame->HasHandle());
    host.RunFor(1000);
    EXPECT_FALSE(frame->HasHandle());
}

TEST_F(MainFrameTest, BusControllerLinkTimeOutsRunOnTheClock) {
    Start();
    bc.open = true;
    LastRequestTick = clock.TickCount();
    DeviceDataWritten = 1;
    // At exactly 180000 ms nothing is asked yet; the tick at 181000 ms brings the question.
    host.RunFor(180000);
    EXPECT_TRUE(host.Prompts().empty());
    EXPECT_EQ(1, BcLinkOpen);

    host.Expect("Programming of TQ 7!", IDNO);
    host.RunFor(1000);
    ASSERT_EQ(1u, host.Prompts().size());
    EXPECT_EQ("Save current data and transmit project on TQ 7?", host.Prompts()[0].text);
    EXPECT_EQ(0, bc.exports);

    // Brings the total to 290000 ms since the last request, with the link still open; the tick at
    // 291000 ms closes it. Answering No to the question did not restart that time.
    host.RunFor(290000 - 181000);
    EXPECT_TRUE(bc.open);
    OnlinePaneRefresh = 0;
    host.RunFor(1000);
    EXPECT_FALSE(bc.open);
    EXPECT_EQ(0, BcLinkOpen);
    EXPECT_EQ("             OFFLINE", Pane(CMainFrame::kOnlinePane));
    EXPECT_EQ(0, OnlinePaneRefresh);

    // A transmit, even one that failed, counts as the link's last request: the link stays
    // open for the full time from then on.
    bc.open = true;
    bc.exportResult = 1;
    ProjectPath = DataDir() + "/site.m24";
    ProjectUntitled = 0;
    LastRequestTick = clock.TickCount();
    DeviceDataWritten = 1;
    host.ClearPrompts();
    host.Expect("Programming of TQ 7!", IDYES).Expect("Error!", IDOK);
    // The question comes at 181 s and its failed transmit restarts the time. The next 289 s end
    // 470 s after the start of this part, and the link is still open; counted from the first
    // request it would have closed at 291 s. Two more seconds reach 291 s after the transmit.
    host.RunFor(181000);
    host.VerifyAllUsed();
    EXPECT_EQ(1, bc.exports);
    EXPECT_EQ("The project was not transferred to the TQ7!", host.Prompts().back().text);
    host.RunFor(289000);
    EXPECT_TRUE(bc.open);
    host.RunFor(2000);
    EXPECT_FALSE(bc.open);
}

TEST_F(MainFrameTest, TransmitQuestionOnAnUntitledProjectGoesThroughSaveAs) {
    Start();
    bc.open = true;
    LastRequestTick = clock.TickCount();
    DeviceDataWritten = 1;
    ProjectModified = 1;
    const std::string path = DataDir() + "/new.m24";
    // The order matters: the question comes first, then the file choice for the untitled project,
    // then the success message after the transmit.
    host.Expect("Programming of TQ 7!", IDYES);
    host.ExpectFile(path);
    host.Expect("Information!", IDOK);
    host.RunFor(181000);
    EXPECT_TRUE(std::filesystem::exists(path));
    EXPECT_EQ(1, bc.exports);
    EXPECT_EQ(0, ProjectModified);
    EXPECT_EQ("The project on the TQ 7 was updated successfully !", host.Prompts().back().text);

    // A Save as that is cancelled sends nothing.
    DeviceDataWritten = 1;
    ProjectUntitled = 1;
    host.Expect("Programming of TQ 7!", IDYES);
    // No file name stands for a cancelled dialog. The export count below stays at the 1 from the
    // first transmit.
    host.ExpectFile(std::nullopt);
    host.RunFor(181000);
    EXPECT_EQ(1, bc.exports);
}

TEST_F(MainFrameTest, TraceLinesAreDrawnInTheirColoursAndF6ClearsThem) {
    Start();
    EXPECT_TRUE(frame->UserKey(VK_F5, 0));
    EXPECT_EQ(1, TraceMode);
    // The newest pair is the last element of each list. It is drawn on top without a number, and
    // the older ones follow below as -1. and -2.
    SentTraceLines = {"-> 55 AA 03 01 00", "-> 55 AA 03 02 00", "-> 55 AA 03 03 00"};
    ReplyTraceLines = {"<- AA 55 01", "<- No answer from device!", "<- AA 55 03"};
    Canvas canvas;
    frame->OnPaint(canvas);
    // Finds the first text drawn at x = 10 on the given height. The pointer refers into the
    // canvas, so the canvas must not be drawn on again while it is used.
    auto at = [&](int y) -> const DrawOp* {
        for (const DrawOp& op : canvas.Ops())
            if (op.kind == DrawOp::Kind::Text && op.x1 == 10 && op.y1 == y) return &op;
        return nullptr;
    };
    ASSERT_NE(nullptr, at(40));
    EXPECT_EQ("-> 55 AA 03 03 00", at(40)->text);
    EXPECT_EQ(RGB(0, 0, 255), at(40)->color);
    EXPECT_EQ("<- AA 55 03", at(55)->text);
    EXPECT_EQ(RGB(0, 128, 0), at(55)->color);
    EXPECT_EQ("Trace ON / Ausschalten mit F6", at(75)->text);
    EXPECT_EQ("-1. -> 55 AA 03 02 00", at(100)->text);
    EXPECT_EQ("-1. <- No answer from device!", at(115)->text);
    // The missing answer stands in the reply list but is drawn red instead of the green of a
    // normal reply.
    EXPECT_EQ(RGB(255, 0, 0), at(115)->color);
    EXPECT_EQ("-2. <- AA 55 01", at(155)->text);

    EXPECT_TRUE(frame->UserKey(VK_F6, 0));
    EXPECT_EQ(0, TraceMode);
    EXPECT_TRUE(SentTraceLines.empty());
    EXPECT_TRUE(ReplyTraceLines.empty());
    Canvas after;
    frame->OnPaint(after);
    // With the trace off and both lists cleared, painting draws nothing at all, not even the
    // heading.
    EXPECT_TRUE(after.Empty());
}

TEST_F(MainFrameTest, HelpOpensTheHelpFileBesideTheDataOrSaysItCannot) {
    std::filesystem::create_directories(DataDir());
    // Uses its own application object, which creates the frame, so the fixture's frame is not
    // involved.
    CQVT_PCApp app;
    app.InitInstance(StartupEnvironment{DataDir(), ProgramFolder(), {}});
    // The help file does not exist yet, so the first call must report this and start nothing.
    host.Expect("LMW-Programming Software", IDOK);
    EXPECT_TRUE(app.MainFrame()->UserCommand(ID_HELP));
    EXPECT_EQ("HTML-Help cannot carry out!", host.Prompts().back().text);
    EXPECT_TRUE(started.empty());

    dir.Write("data/TirvoHelp.chm", "help");
    EXPECT_TRUE(app.MainFrame()->UserCommand(ID_HELP));
    ASSERT_EQ(1u, started.size());
    EXPECT_EQ("open " + DataDir() + "/TirvoHelp.chm", started[0]);

    // A deep data folder: the help file's path is kept whole.
    const std::string deep = DataDir() + "/" + std::string(200, 'a') + "/" + std::string(100, 'b');
    std::filesystem::create_directories(deep);
    CQVT_PCApp deepApp;
    deepApp.InitInstance(StartupEnvironment{deep, ProgramFolder(), {}});
    EXPECT_EQ(deep + "/TirvoHelp.chm", deepApp.HelpFilePath());
}

}  // namespace koprana
