#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "app/MainFrameFixture.h"
#include "cards/analog/Karte_A_Dlg.h"
#include "cards/common/CardEditorRegistry.h"
#include "comm/Transports.h"
#include "platform/Clock.h"
#include "project/ProjectFile.h"
#include "project/ProjectTables.h"
#include "resources/BaseUnitTemplate.h"
#include "resources/CardEditorTemplates.h"
#include "resources/CardTypeTemplates.h"
#include "resources/CommandIds.h"
#include "resources/HeadEndStatusTemplates.h"
#include "resources/ShellDialogs.h"
#include "sim/HeadEnd.h"
#include "sim/SimLine.h"
#include "toolkit/Controls.h"
#include "ui/FrameMessages.h"
#include "units/BaseUnitWindow.h"

namespace koprana {

class UnitWindowFrameTest : public MainFrameTest {
protected:
    // A started frame with a real base-unit window, showing the first of `units` units that
    // `plan` set up.
    BaseUnitWindow& ShowUnitWindow(int units, const std::function<void()>& plan = {}) {
        Start();
        Settings().SetUnitCount(units);
        if (plan) plan();
        return ShowFirstUnitInRealWindow(*frame, host);
    }
    // The two ticks that initialise the unit window again: a login's spare-card marks still to
    // apply, and the idle link closed with them applied.
    static void ArmMarksToApply() {
        ReplacementMode = 1;
        ReplacementMarksApplied = 0;
    }
    void ArmIdleLinkCloseWithMarks() {
        bc.open = true;
        ReplacementMode = 1;
        ReplacementMarksApplied = 1;
        LastRequestTick = TheClock().TickCount() - CMainFrame::kLinkIdleCloseMs;
    }
    // Leads the bus to `headEnd` and saves a project whose first unit (an R-6 at bus address
    // 5) holds a card whose device parameters were never read; `plan` adds to it before the
    // save. Returns the file's path; the test puts the bus back with
    // SetSerialLineOpener(nullptr).
    std::string SaveProjectWithUnreadCard(sim::HeadEnd& headEnd,
                                          const std::function<void()>& plan = {}) {
        SetSerialLineOpener([&headEnd](const std::string&) -> std::unique_ptr<SerialLine> {
            return std::make_unique<sim::SimSerialLine>(headEnd, 0);
        });
        const std::string path = dir.Path() + "/site.m24";
        StartNewProject();
        Settings().SetUnitCount(1);
        Settings().UnitBusAddress(0) = 5;
        Unit(0).UnitType() = 2;
        Card(0, 0).Type() = 120;
        if (plan) plan();
        ProjectPath = path;
        EXPECT_EQ(1, WriteProjectFile());
        return path;
    }
};

// An edit in the base-unit window marks the project; a command that shows the unit again
// keeps the mark, so closing still asks to save.
TEST_F(UnitWindowFrameTest, AnEditInTheUnitWindowIsStillSavedAfterTheUnitIsShownAgain) {
    BaseUnitWindow& unitWindow = ShowUnitWindow(1);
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

// The shown unit's first SAT input names a satellite whose database file is missing: showing
// the unit again then asks something, inside the rebuild.
void NameMissingDatabase() {
    SatInputEntry& in = Unit(0).satInputs[0];
    in.SetText(SatInputEntry::kName, SatInputEntry::kNameWidth, "NoSuchSat");
    in.U8(SatInputEntry::kBandLetter) = 'h';
}

// A command that marks the project and then shows the unit again: the rebuild, which found
// the project unmodified, does not undo the command's mark, also when it asks something.
void ExpectConversionMarked(ScriptedHost& host, CMainFrame& frame, bool databaseMissing) {
    if (databaseMissing) NameMissingDatabase();
    ProjectModified = 0;
    Card(0, 2).Type() = 117;
    host.Expect("Sorvi 7.1 Upgrade", IDYES);
    if (databaseMissing) host.Expect("Unable to open SAT-File", IDOK);
    host.Expect("Konvertierung erfolgreich", IDOK);
    EXPECT_TRUE(frame.UserCommand(ID_CONVERT_TYPE_117));
    host.Pump();
    host.VerifyAllUsed();
    EXPECT_EQ(Card(0, 2).Type(), 118);
    EXPECT_EQ(ProjectModified, 1);
}

TEST_F(UnitWindowFrameTest, ACommandThatShowsTheUnitAgainKeepsItsChangeMarked) {
    ASSERT_TRUE(ShowUnitWindow(1).Exists());
    ExpectConversionMarked(host, *frame, false);
}

TEST_F(UnitWindowFrameTest, TheMarkSurvivesAQuestionWhileTheUnitIsShownAgain) {
    ASSERT_TRUE(ShowUnitWindow(1).Exists());
    ExpectConversionMarked(host, *frame, true);
}

// The same for what the head-end status poll refreshed (a splitter's flags).
TEST_F(UnitWindowFrameTest, TheHeadEndStatusMarkSurvivesAQuestionWhileTheUnitIsShownAgain) {
    sim::HeadEnd headEnd;
    SetSerialLineOpener([&headEnd](const std::string&) -> std::unique_ptr<SerialLine> {
        return std::make_unique<sim::SimSerialLine>(headEnd, 0);
    });
    ASSERT_TRUE(ShowUnitWindow(1).Exists());
    NameMissingDatabase();
    Settings().SplitterCount() = 1;
    Project().splitters[0].U8(SplitterRecord::kBusAddress) = 31;
    headEnd.AddSplitter(31).flags = 0x34;
    ProjectModified = 0;
    host.ExpectDialog(IDD_HEADEND_STATUS, [](Dialog& d) {
        d.Press(IDC_HS_MODE_SPLITTERS);
        d.Press(IDCANCEL);  // refresh now
        d.Press(IDC_HS_CLOSE);
    });
    host.Expect("Unable to open SAT-File", IDOK);
    EXPECT_TRUE(frame->UserCommand(ID_HEADEND_STATUS));
    host.Pump();
    host.VerifyAllUsed();
    EXPECT_EQ(Project().splitters[0].U8(SplitterRecord::kFlags), 0x34);
    EXPECT_EQ(ProjectModified, 1);
    SetSerialLineOpener(nullptr);
}

// Read System shows every unit before reading it; the cards it read stay marked for saving.
TEST_F(UnitWindowFrameTest, ReadSystemLeavesTheProjectModified) {
    sim::HeadEnd headEnd;
    SetSerialLineOpener([&headEnd](const std::string&) -> std::unique_ptr<SerialLine> {
        return std::make_unique<sim::SimSerialLine>(headEnd, 0);
    });
    BaseUnitWindow& unitWindow = ShowUnitWindow(2, [&headEnd] {
        for (int unit = 0; unit < 2; ++unit) {
            const auto address = static_cast<uint8_t>(5 + unit);
            Settings().UnitBusAddress(unit) = address;
            Unit(unit).UnitType() = 2;
            Card(unit, 0).Type() = 64;
            sim::BaseUnit& device = headEnd.AddBaseUnit(address, 2);
            device.deviceType = 0x6005;
            device.Insert(0, 65);  // not the card the project plans
        }
    });
    ProjectModified = 0;
    host.AnswerUnexpectedCautiously(true);
    unitWindow.Dialog().Press(IDC_BU_READ_SYSTEM);
    host.Pump();
    EXPECT_EQ(Card(0, 0).Type(), 65);
    EXPECT_EQ(Card(1, 0).Type(), 65);
    EXPECT_EQ(ProjectModified, 1);
    SetSerialLineOpener(nullptr);
}

// Project data that drops the unit shown moves the window to a unit the project still has:
// edits in it would otherwise land in a unit that is not saved.
TEST_F(UnitWindowFrameTest, DroppingTheShownUnitShowsTheLastUnitLeft) {
    BaseUnitWindow& unitWindow = ShowUnitWindow(3);
    host.AnswerUnexpectedCautiously(true);
    ASSERT_TRUE(frame->UserCommand(kDisplayUnitCommands[2]));
    host.Pump();
    ASSERT_EQ(CurrentUnit, 2);
    host.ExpectDialog(IDD_PROJECT_DATA, [this](Dialog& d) {
        host.Expect("Possible loss of data!", IDYES);
        d.Ctrl<ComboBox>(IDC_PD_UNIT_COUNT).UserSelect(1);  // one unit
        d.Press(IDOK);
    });
    ASSERT_TRUE(frame->UserCommand(ID_PROJECT_DATA));
    host.Pump();
    ASSERT_EQ(Settings().UnitCount(), 1);
    EXPECT_EQ(CurrentUnit, 0);
    ASSERT_TRUE(unitWindow.Exists());
    EXPECT_NE(unitWindow.Dialog().GetWindowText().find("1. Base-unit"), std::string::npos);
}

// A login's spare-card marks change the slots of its replacements: the frame's tick does not
// apply them while a card editor is open, whose OK would write its slot back as it showed it
// (and the spare's editor is not offered once they are applied), but at the first tick after
// it is closed.
TEST_F(UnitWindowFrameTest, TheSpareCardMarksWaitUntilTheCardEditorIsClosed) {
    RegisterCardEditor({{76, 76}}, {"Karte_A_Dlg", [] { return std::make_unique<Karte_A_Dlg>(); }});
    BaseUnitWindow& unitWindow = ShowUnitWindow(1, [] {
        Unit(0).UnitType() = 2;  // eight slots
        Settings().UnitBusAddress(0) = 5;
        for (int slot : {2, 7}) {
            CardRecord& card = Card(0, slot);
            card.Clear();
            card.Type() = 76;
            card.SetLabel(0, slot == 2 ? "K 21" : "K 30");
            card.U8(37) = 0x47;
            card.U8(36) = 0x12;
            card.SetName(0, slot == 2 ? "Lobby" : "Pool");
        }
    });
    // The bus controller's spare (slot 8) stands in for slot 3.
    std::filesystem::create_directories(DataDir() + "/BC_Import/tmp");
    dir.Write("data/BC_Import/tmp/replace_status.txt", "Card,5,3,5,8\r\n");
    const CardRecord spare = Card(0, 7);
    host.ExpectDialog(IDD_KARTE_A, [&](Dialog& editor) {
        bc.open = true;  // the login that reported the replacement
        LastRequestTick = TheClock().TickCount();
        ArmMarksToApply();
        host.RunFor(2000);
        EXPECT_EQ(ReplacementMarksApplied, 0);
        EXPECT_EQ(Card(0, 7).Flags(0), spare.Flags(0));
        EXPECT_EQ(Card(0, 7).NameText(0), "Pool");
        editor.Press(IDOK);
    });
    unitWindow.Dialog().Press(BaseUnitDetailsId(7));
    host.Pump();
    host.VerifyAllUsed();
    LastRequestTick = TheClock().TickCount();
    host.RunFor(1000);
    EXPECT_EQ(ReplacementMarksApplied, 1);
    EXPECT_EQ(Card(0, 7).NameText(0), "Lobby") << "the spare took the failed card over";
    EXPECT_FALSE(unitWindow.Dialog().GetDlgItem(BaseUnitDetailsId(7))->IsWindowEnabled());
    ReplacementMode = ReplacementMarksApplied = 0;
    bc = FakeBusController{};
    RegisterCardEditor({{76, 76}}, {});
}

// A project whose device parameters were never read, opened on a PC without the satellite
// database its unit's SAT input names: the box about the database stays open for two of the
// frame's ticks while the unit's window is built. The question whether to read the device
// parameters comes two ticks after the window stands, never inside that build (the reading
// destroys and builds the window again under the build still running); reading then shows
// the unit again, reads it and leaves the project marked for saving.
TEST_F(UnitWindowFrameTest, DeviceParametersAreOfferedOnlyTwoTicksAfterTheOpenedUnitIsShown) {
    sim::HeadEnd headEnd;
    const std::string path = SaveProjectWithUnreadCard(headEnd, [] { NameMissingDatabase(); });
    sim::BaseUnit& device = headEnd.AddBaseUnit(5, 2);
    device.deviceType = 0x6005;
    device.Insert(0, 121);  // not the card the project plans

    BaseUnitWindow& unitWindow = ShowUnitWindow(1);
    const Window* window = &unitWindow.Dialog();
    auto attached = [&] { return std::ranges::count(host.OpenWindows(), window); };
    ProjectModified = 0;
    host.ClearPrompts();
    // Yes to the question whenever it comes; the unit is shown again for the reading.
    host.ExpectFile(path)
        .ExpectOpenFor("Unable to open SAT-File", IDOK, 2000)
        .Expect("Important information!", IDYES)
        .Expect("Unable to open SAT-File", IDOK)
        .Expect("TQ-7 Synchronication!", IDNO);
    EXPECT_TRUE(frame->UserCommand(ID_FILE_OPEN));
    host.Pump();
    EXPECT_EQ(host.Prompts().size(), 1u);  // the database box alone
    ASSERT_TRUE(unitWindow.Exists());
    EXPECT_EQ(attached(), 1);
    EXPECT_EQ(Card(0, 0).Type(), 120);
    host.RunFor(1000);
    EXPECT_EQ(host.Prompts().size(), 1u);
    host.RunFor(1000);
    host.VerifyAllUsed();
    ASSERT_EQ(host.Prompts().size(), 4u);
    EXPECT_EQ(host.Prompts()[1].text.find("In this project file, yet all device parameters"), 0u);
    EXPECT_EQ(Card(0, 0).Type(), 121);
    EXPECT_EQ(ProjectModified, 1);
    ASSERT_TRUE(unitWindow.Exists());
    EXPECT_EQ(attached(), 1);
    EXPECT_NE(unitWindow.Dialog().GetWindowText().find("1. Base-unit"), std::string::npos);
    host.RunFor(3000);
    EXPECT_EQ(host.Prompts().size(), 4u);
    SetSerialLineOpener(nullptr);
}

// The question to read all device parameters comes on the frame's tick, also while a card
// editor is open (its modal loop delivers the tick). The reading shows every unit and then the
// remembered one again, whose rows leave CurrentCard on their last slot: the open editor, which
// finds its card through CurrentUnit and CurrentCard, must still store into its own card.
TEST_F(UnitWindowFrameTest, ReadingTheDeviceParametersInsideAnOpenEditorKeepsItsCard) {
    sim::HeadEnd headEnd;
    const std::string path = SaveProjectWithUnreadCard(headEnd, [] {
        for (int slot : {2, 7}) {
            CardRecord& card = Card(0, slot);
            card.Type() = 76;
            card.SetLabel(0, "K 21");
            card.U8(37) = 0x47;
            card.U8(36) = 0x12;
            card.SetName(0, slot == 2 ? "Lobby" : "Pool");
        }
    });
    sim::BaseUnit& device = headEnd.AddBaseUnit(5, 2);
    device.deviceType = 0x6005;
    for (auto [slot, type] : {std::pair{0, 120}, std::pair{2, 76}, std::pair{7, 76}})
        device.Insert(slot, type);
    RegisterCardEditor({{76, 76}}, {"Karte_A_Dlg", [] { return std::make_unique<Karte_A_Dlg>(); }});

    BaseUnitWindow& unitWindow = ShowUnitWindow(1);
    host.ClearPrompts();
    host.ExpectFile(path);
    EXPECT_TRUE(frame->UserCommand(ID_FILE_OPEN));
    host.Pump();
    host.VerifyAllUsed();
    ASSERT_TRUE(unitWindow.Exists());

    host.ExpectDialog(IDD_KARTE_A, [&](Dialog& editor) {
        host.Expect("Important information!", IDYES).Expect("TQ-7 Synchronication!", IDNO);
        host.AnswerUnexpectedCautiously(true);
        host.RunFor(2500);
        host.AnswerUnexpectedCautiously(false);
        ASSERT_EQ(CurrentUnit, 0);
        EXPECT_EQ(CurrentCard, 2);
        editor.Ctrl<Edit>(IDC_KA_NAME_EDIT).UserType("Bar");
        editor.Press(IDOK);
    });
    unitWindow.Dialog().Press(BaseUnitDetailsId(2));
    host.Pump();
    host.VerifyAllUsed();
    EXPECT_EQ(Card(0, 2).NameText(0), "Bar");
    EXPECT_NE(Card(0, 7).NameText(0), "Bar");
    RegisterCardEditor({{76, 76}}, {});
    SetSerialLineOpener(nullptr);
}

// File > New whose project data are cancelled leaves a project without units: no unit window
// stays open to take edits that no save keeps.
TEST_F(UnitWindowFrameTest, ANewProjectWithoutUnitsShowsNoUnitWindow) {
    BaseUnitWindow& unitWindow = ShowUnitWindow(1);
    ProjectModified = 0;
    host.ExpectDialog(IDD_PROJECT_DATA);  // cancelled
    EXPECT_TRUE(frame->UserCommand(ID_FILE_NEW));
    host.Pump();
    EXPECT_EQ(Settings().UnitCount(), 0);
    EXPECT_FALSE(unitWindow.Exists());
}

// The reading of all device parameters leaves an external unit alone: it has no device on
// the bus, and another device could answer at its address.
TEST_F(UnitWindowFrameTest, DeviceParametersAreNotReadFromAnExternalUnit) {
    sim::HeadEnd headEnd;
    const std::string path = SaveProjectWithUnreadCard(headEnd, [] {
        Settings().SetUnitCount(2);
        Settings().UnitBusAddress(1) = 6;
        Unit(1).UnitType() = 16;
    });
    sim::BaseUnit& device = headEnd.AddBaseUnit(5, 2);
    device.deviceType = 0x6005;
    device.Insert(0, 120);
    ShowUnitWindow(1);
    host.ClearPrompts();
    host.AnswerUnexpectedCautiously(true);
    host.ExpectFile(path)
        .Expect("Important information!", IDYES)
        .Expect("TQ-7 Synchronication!", IDNO);
    EXPECT_TRUE(frame->UserCommand(ID_FILE_OPEN));
    host.Pump();
    host.RunFor(10000);
    for (const auto& prompt : host.Prompts()) EXPECT_NE(prompt.caption, "Interface Error!");
    for (const auto& telegram : headEnd.Received()) EXPECT_NE(telegram[1], 6) << "address 6";
    SetSerialLineOpener(nullptr);
}

// Opening another project (or starting an update) closes the one open first, which empties
// the program lists of its unit; when no other project comes (the file choice cancelled, a
// damaged file, an installer that cannot start), the project still open shows its unit again
// with its lists, so that a program chosen there is stored.
TEST_F(UnitWindowFrameTest, AProjectClosedForNothingKeepsItsUnitsProgramLists) {
    ShowUnitWindow(1, [&] {
        dir.Write(
            "data/Satelliten/Astra.sat",
            "SAT-Datei TIRVO\r\n***Analoge Programme***\r\nA#RTL#h#10950#7,020#7,200#S#2#5\r\n"
            "***Digitale Programme***\r\n***DVB-S2 Transponder***\r\n");
        for (auto& in : Unit(0).satInputs) in.SetText(SatInputEntry::kName, 16, "open");
        Unit(0).satInputs[0].SetText(SatInputEntry::kName, 16, "Astra");
        Unit(0).satInputs[0].bytes[SatInputEntry::kBandLetter] = 'h';
    });
    ASSERT_EQ(Project().transponders[0].count, 1);
    ProjectModified = 0;

    host.ExpectFile(std::nullopt);
    EXPECT_TRUE(frame->UserCommand(ID_FILE_OPEN));
    host.VerifyAllUsed();
    EXPECT_EQ(Settings().UnitCount(), 1);
    EXPECT_EQ(Project().transponders[0].count, 1);

    dir.Write("data/Damaged.m24", "not a project");
    host.ExpectFile(dir.File("data/Damaged.m24"));
    host.Expect("does not support", IDOK);
    EXPECT_TRUE(frame->UserCommand(ID_FILE_OPEN));
    host.VerifyAllUsed();
    EXPECT_EQ(Project().transponders[0].count, 1);

    frame->SetInstallerPath(DataDir() + "/setup");
    shellWorks = false;
    host.Expect("was not found", IDOK);
    frame->PostMessage(WM_RUN_UPDATE_INSTALLER, 1);
    host.Pump();
    host.VerifyAllUsed();
    EXPECT_TRUE(frame->HasHandle());
    EXPECT_EQ(Project().transponders[0].count, 1);
}

// A five-slot unit shows the compact window, five sixths of the full height. The frame's tick
// initialises the window again when a login's spare-card marks are applied and when the idle
// link is closed with them: the window keeps its height instead of losing a sixth each time
// (its bottom row of buttons would be cut off).
TEST_F(UnitWindowFrameTest, CompactWindowKeepsItsHeightWhenTheTickInitialisesItAgain) {
    const struct {
        const char* tick;
        std::function<void()> arm;
    } cases[] = {
        {"marks to apply", [] { ArmMarksToApply(); }},
        {"idle link closed with the marks applied", [this] { ArmIdleLinkCloseWithMarks(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tick);
        BaseUnitWindow& window = ShowUnitWindow(1, [] { Unit(0).UnitType() = 0; });
        ASSERT_TRUE(window.Dialog().CompactLayout());
        window.MoveWindow(300, 100, 900, 600);

        c.arm();
        host.AnswerUnexpectedCautiously(true);
        host.RunFor(1000);
        ASSERT_TRUE(window.Exists());
        EXPECT_TRUE(window.Dialog().CompactLayout());
        EXPECT_EQ(window.GetWindowRect().height, 600);

        ReplacementMode = ReplacementMarksApplied = 0;
        frame.reset();
        bc = FakeBusController{};
    }
}

}  // namespace koprana
