/*
 * Checks how the main frame enables, refuses and runs its commands. StartWithWindows gives the
 * frame two window doubles that write into one shared log, so a test can issue a command and
 * compare the exact order of the window calls. Boxes and dialogs are queued on host before the
 * command that raises them. Project data and mode flags are reached from outside the frame, so a
 * test that alters them by hand calls UpdateCommandUI or OnInitMenu before it looks at an enabled
 * state. InterfaceTest adds a simulated serial line that records which port a request opens.
 */
#include <algorithm>
#include <cstring>

#include "app/MainFrameFixture.h"
#include "project/ByteFields.h"
#include "resources/CommandIds.h"
#include "resources/ProgrammingTemplates.h"
#include "resources/ShellDialogs.h"
#include "sim/HeadEnd.h"
#include "sim/SimLine.h"

namespace koprana {

namespace {

// The base-unit window and the channel overview, writing what is done to them into one log.
class UnitWindowDouble : public BaseUnitWindowPort {
public:
    // The log belongs to the fixture and is shared with the overview double, which lets one
    // comparison cover the order of calls across both windows.
    explicit UnitWindowDouble(std::vector<std::string>& log) : log_(log) {}
    bool Available() const override { return true; }
    bool Exists() const override { return open_; }
    void Destroy() override {
        // Only an open window leaves an entry, so "destroy" in the log proves that a window was
        // really replaced and not just that the call was made.
        if (open_) log_.push_back("destroy");
        open_ = false;
    }
    void Create() override {
        open_ = true;
        // The size 620 by 480 matters later: placing the windows has to keep it while the position
        // changes.
        rect = {40, 50, 620, 480};
        // CurrentUnit counts from zero and the log from one, so CurrentUnit 1 is written as "show
        // 2".
        log_.push_back("show " + std::to_string(CurrentUnit + 1));
    }
    void ReadCardTypes() override { log_.push_back("card types " + Unit()); }
    void ReadBaseUnit() override { log_.push_back("read " + Unit()); }
    void ProgramBaseUnit() override { log_.push_back("program " + Unit()); }
    Window::Rect GetWindowRect() const override { return rect; }
    void MoveWindow(int x, int y, int w, int h) override {
        // The rectangle is kept because the frame's stored position is compared with the one the
        // window was given.
        rect = {x, y, w, h};
        log_.push_back("move unit window");
    }
    void Repaint() override { log_.push_back("repaint unit window"); }
    Window::Rect rect;

private:
    std::string Unit() const { return std::to_string(CurrentUnit + 1); }
    std::vector<std::string>& log_;
    bool open_ = false;
};

class OverviewDouble : public ChannelOverviewPort {
public:
    explicit OverviewDouble(std::vector<std::string>& log) : log_(log) {}
    bool Available() const override { return true; }
    bool Exists() const override { return open_; }
    void Create(const std::string& directory) override {
        open_ = true;
        log_.push_back("open overview in " + directory);
    }
    void Destroy() override {
        if (open_) log_.push_back("close overview");
        open_ = false;
    }
    void Repaint() override { log_.push_back("repaint overview"); }
    Window::Rect GetWindowRect() const override { return rect; }
    // Moving the overview leaves no log entry, unlike moving the unit window; tests read rect
    // instead.
    void MoveWindow(int x, int y, int w, int h) override { rect = {x, y, w, h}; }
    // The starting values all differ from the place the frame assigns, so a missing move cannot
    // pass unnoticed.
    Window::Rect rect{500, 20, 300, 400};

private:
    std::vector<std::string>& log_;
    bool open_ = false;
};

class CommandsTest : public MainFrameTest {
protected:
    // A frame whose base-unit window and channel overview are the doubles above.
    CMainFrame& StartWithWindows() {
        std::filesystem::create_directories(DataDir());
        std::filesystem::create_directories(ProgramFolder());
        frame = std::make_unique<CMainFrame>(StartupEnvironment{DataDir(), ProgramFolder(), {}});
        auto unitWindow = std::make_unique<UnitWindowDouble>(log);
        auto overview = std::make_unique<OverviewDouble>(log);
        // The raw pointers are taken before ownership moves to the frame. They are valid only as
        // long as the frame keeps these windows.
        units = unitWindow.get();
        channels = overview.get();
        // The windows are handed over before Create, so the frame already has them when it builds
        // its menu and toolbar.
        frame->SetWindows(std::move(unitWindow), std::move(overview), nullptr, nullptr);
        frame->Create();
        // Entries from the start-up are dropped, so a test sees only what its own commands caused.
        log.clear();
        return *frame;
    }
    // A missing entry is recorded as a failure and answered with an empty item, so the test goes
    // on instead of reading through a null pointer. The item is static because a reference to it
    // is returned.
    const MenuItem& Item(int id) {
        const MenuItem* m = frame->GetMenu().Find(id);
        EXPECT_NE(nullptr, m) << id;
        static const MenuItem none;
        return m ? *m : none;
    }
    // Searches the buttons by command id. As with Item, an unknown id fails the test but still
    // yields a valid reference.
    const ToolButton& Button(int id) {
        for (const ToolButton& b : frame->GetToolBar().Buttons())
            if (b.id == id) return b;
        ADD_FAILURE() << "no tool button " << id;
        static const ToolButton none;
        return none;
    }
    std::vector<std::string> log;
    UnitWindowDouble* units = nullptr;
    OverviewDouble* channels = nullptr;
};

// Units count from one and the table from zero, so unit 5 reads element 4. There is no range
// check: callers must stay within 1 and kDisplayUnitCount.
int DisplayCommand(int unit) {
    return kDisplayUnitCommands[unit - 1];
}

}  // namespace

TEST_F(CommandsTest, EnablingFollowsTheProjectOnMenuAndToolbarAlike) {
    struct Case {
        int units;
        int switchOn;
        int generation;
        bool linkOpen;
        int imported;
        int active;
    };
    // The rows pair values that pull the rules apart. The third has generation 3 with a closed
    // link, so login is on and the modem off; in the fourth the open link turns login off and
    // logout on; the last has switch value 2, which enables the configuration but not the modem.
    const Case cases[] = {
        {0, 0, 1, false, 0, 0}, {3, 1, 1, false, 1, 0},  {3, 1, 3, false, 1, 1},
        {20, 1, 3, true, 0, 1}, {20, 0, 3, false, 0, 0}, {3, 2, 1, false, 0, 0},
    };
    StartWithWindows();
    // The commands whose handlers come with their own windows: their rules hold already.
    for (int id : {ID_BC_CONFIGURATION, ID_MODEM_ONLINE, ID_EDIT_IMPORTED_ANALOG_SAT,
                   ID_EDIT_IMPORTED_DIGITAL_SAT})
        frame->Commands().Add(id, [] {});
    for (const Case& c : cases) {
        SCOPED_TRACE("units " + std::to_string(c.units) + ", switch " + std::to_string(c.switchOn) +
                     ", generation " + std::to_string(c.generation) +
                     (c.linkOpen ? ", link open" : ", link closed"));
        Settings().SetUnitCount(c.units);
        Settings().SetI32(ProjectSettings::kBusController, c.switchOn);
        Project().busController.Generation() = static_cast<uint8_t>(c.generation);
        bc.open = c.linkOpen;
        ImportedDatabaseAvailable = c.imported;
        ImportedDatabaseActive = c.active;
        // OnInitMenu stands for the menu being opened; the toolbar has to follow from the same
        // call.
        frame->OnInitMenu();

        for (int unit = 1; unit <= kDisplayUnitCount; ++unit) {
            // Unit 1 stays available in an empty project, because its command then asks for the
            // project data. With 3 units, the commands of units 1 to 3 are on and the rest are
            // off.
            const bool enabled = unit == 1 || c.units >= unit;
            EXPECT_EQ(enabled, Item(DisplayCommand(unit)).enabled) << unit;
            EXPECT_EQ(enabled, Button(DisplayCommand(unit)).enabled) << unit;
        }
        const bool gen3 = c.generation == 3;
        EXPECT_EQ(c.switchOn != 0, Item(ID_BC_CONFIGURATION).enabled);
        // Transmitting depends on the generation alone: the fifth row has the switch at 0 and
        // still expects it enabled, while login also needs the switch.
        EXPECT_EQ(gen3, Item(ID_BC_TRANSMIT_PROJECT).enabled);
        EXPECT_EQ(gen3 && c.switchOn != 0 && !c.linkOpen, Item(ID_BC_LOGIN).enabled);
        EXPECT_EQ(c.linkOpen, Item(ID_BC_LOGOUT).enabled);
        EXPECT_EQ(c.switchOn == 1 && !gen3, Item(ID_MODEM_ONLINE).enabled);
        EXPECT_EQ(c.switchOn == 1 && !gen3, Button(ID_MODEM_ONLINE).enabled);
        for (int id : {ID_EDIT_IMPORTED_ANALOG_SAT, ID_EDIT_IMPORTED_DIGITAL_SAT,
                       ID_TOGGLE_IMPORTED_DATABASE})
            EXPECT_EQ(c.imported != 0, Item(id).enabled) << id;
        // The text follows the active flag, not the available one. In the fourth row nothing is
        // imported but the flag is 1, so the disabled entry still offers the local database.
        EXPECT_EQ(c.active ? "Activate local satellite database!"
                           : "Activate imported satellite database!",
                  Item(ID_TOGGLE_IMPORTED_DATABASE).text);
        // Commands whose windows exist are enabled whatever the project holds.
        EXPECT_TRUE(Item(ID_CHANNEL_OVERVIEW).enabled);
        EXPECT_TRUE(Button(ID_READ_UNIT).enabled);
        EXPECT_TRUE(Item(ID_SELECT_INTERFACE).enabled);
    }
}

TEST_F(CommandsTest, RulesGiveStateToCommandsWhoseHandlersComeLater) {
    StartWithWindows();
    Settings().SetI32(ProjectSettings::kBusController, 1);
    Project().busController.Generation() = 1;
    // The handlers can be empty, since only the state that the rules give to entry and button is
    // looked at.
    frame->Commands().Add(ID_MODEM_ONLINE, [] {});
    frame->Commands().Add(ID_BC_CONFIGURATION, [] {});
    frame->UpdateCommandUI();
    EXPECT_TRUE(Item(ID_MODEM_ONLINE).enabled);
    EXPECT_TRUE(Button(ID_MODEM_ONLINE).enabled);
    EXPECT_TRUE(Item(ID_BC_CONFIGURATION).enabled);
    EXPECT_FALSE(Item(ID_BC_LOGOUT).enabled);
    Settings().SetI32(ProjectSettings::kBusController, 2);  // only switch value 1 counts
    frame->UpdateCommandUI();
    EXPECT_FALSE(Item(ID_MODEM_ONLINE).enabled);
    EXPECT_TRUE(Item(ID_BC_CONFIGURATION).enabled);
    Settings().SetI32(ProjectSettings::kBusController, 1);
    // Switch value 1 would allow the modem again, so it is the generation that keeps it off here.
    Project().busController.Generation() = 3;
    bc.open = true;
    frame->UpdateCommandUI();
    EXPECT_FALSE(Item(ID_MODEM_ONLINE).enabled);
    EXPECT_TRUE(Item(ID_BC_LOGOUT).enabled);
}

TEST_F(CommandsTest, DisabledCommandsAreRefusedFromEverySource) {
    StartWithWindows();
    Settings().SetUnitCount(3);
    frame->UpdateCommandUI();
    // Ctrl+5 and the tool button of unit 5: disabled with three units.
    EXPECT_FALSE(frame->UserKey('5', KeyMod::kCtrl));
    EXPECT_FALSE(frame->UserCommand(DisplayCommand(5)));
    // A refusal must come before any window is touched; an empty log proves that neither attempt
    // got that far.
    EXPECT_TRUE(log.empty());
    EXPECT_FALSE(frame->UnitShown(5));
    // Every menu command has its handler now; an id nobody handles is refused.
    EXPECT_EQ(nullptr, frame->GetMenu().Find(32999));
    EXPECT_FALSE(frame->UserCommand(32999));
    // Ctrl+3 works.
    EXPECT_TRUE(frame->UserKey('3', KeyMod::kCtrl));
    EXPECT_TRUE(frame->UnitShown(3));
    // The first unit shown also opens the overview, whose entry comes first, so the unit's own
    // entry is at index 1.
    EXPECT_EQ("show 3", log[1]);
}

TEST_F(CommandsTest, StandInWindowsKeepTheirCommandsDisabled) {
    // Start does not hand over the doubles. With three units in the project the unit count would
    // allow the commands, so their being off is due to the windows.
    Start();
    Settings().SetUnitCount(3);
    frame->UpdateCommandUI();
    for (int id : {DisplayCommand(1), DisplayCommand(2), static_cast<int>(ID_CHANNEL_OVERVIEW),
                   static_cast<int>(ID_PLACE_WINDOWS)}) {
        EXPECT_FALSE(Item(id).enabled) << id;
        EXPECT_FALSE(frame->UserCommand(id)) << id;
    }
    for (int id : {ID_READ_CARD_TYPES, ID_READ_UNIT, ID_PROGRAM_UNIT}) {
        EXPECT_FALSE(Button(id).enabled) << id;
        EXPECT_FALSE(frame->UserCommand(id)) << id;
    }
    EXPECT_TRUE(Item(ID_SELECT_INTERFACE).enabled);
}

TEST_F(CommandsTest, DisplayingAnotherUnitRebuildsTheWindowAndMovesTheCheckMark) {
    StartWithWindows();
    Settings().SetUnitCount(3);
    // Shows a unit first, so that the entries compared below come from changing an open window.
    EXPECT_TRUE(frame->UserCommand(DisplayCommand(1)));
    log.clear();
    EXPECT_TRUE(frame->UserCommand(DisplayCommand(2)));
    // The unit window is taken down and built again for the new unit, while the overview stays
    // open and is only repainted.
    EXPECT_EQ((std::vector<std::string>{"destroy", "show 2", "repaint overview"}), log);
    EXPECT_EQ(1, CurrentUnit);
    for (int unit = 1; unit <= kDisplayUnitCount; ++unit) {
        EXPECT_EQ(unit == 2, Item(DisplayCommand(unit)).checked) << unit;
        EXPECT_EQ(unit == 2, Button(DisplayCommand(unit)).checked) << unit;
    }
    // The overview opened with the first unit shown carries its check mark too.
    EXPECT_TRUE(Item(ID_CHANNEL_OVERVIEW).checked);
}

// The unit shown was removed in the project data: the window moves to the last unit left, so
// that nothing is edited in a unit no save keeps.
TEST_F(CommandsTest, RemovingTheShownUnitShowsTheLastOneLeft) {
    StartWithWindows();
    Settings().SetUnitCount(3);
    EXPECT_TRUE(frame->UserCommand(DisplayCommand(3)));
    // Going from three units to two drops the data of unit 3, so the question must be confirmed
    // before the new count is taken over.
    host.Expect("Possible loss of data!", IDYES);
    host.ExpectDialog(IDD_PROJECT_DATA, [](Dialog& d) {
        // In this list the index equals the unit count: choosing 2 leaves two units.
        d.Ctrl<ComboBox>(IDC_PD_UNIT_COUNT).UserSelect(2);
        d.Press(IDOK);
    });
    log.clear();
    EXPECT_TRUE(frame->UserCommand(ID_PROJECT_DATA));
    host.VerifyAllUsed();
    EXPECT_EQ(2, Settings().UnitCount());
    EXPECT_EQ(1, CurrentUnit);
    // Only the first two entries are compared, because more may follow. The min keeps the range
    // inside the log if fewer were written, so the test fails on the comparison and not on an
    // invalid iterator.
    EXPECT_EQ((std::vector<std::string>{"destroy", "show 2"}),
              std::vector<std::string>(log.begin(), log.begin() + std::min<size_t>(2, log.size())));
    EXPECT_TRUE(frame->UnitShown(2));
    EXPECT_FALSE(frame->UnitShown(3));
}

TEST_F(CommandsTest, UnitOneOnAnEmptyProjectAsksForTheProjectDataFirst) {
    StartWithWindows();
    host.ExpectDialog(IDD_PROJECT_DATA, [](Dialog& d) {
        d.Ctrl<ComboBox>(IDC_PD_UNIT_COUNT).UserSelect(2);
        d.Press(IDOK);
    });
    // One command does it all: the dialog gives the project its units, and the same call goes on
    // to show unit 1. If the count stayed at 0, there would be no unit to show.
    EXPECT_TRUE(frame->UserCommand(DisplayCommand(1)));
    EXPECT_EQ(2, Settings().UnitCount());
    EXPECT_TRUE(frame->UnitShown(1));
    EXPECT_EQ(
        (std::vector<std::string>{"open overview in " + DataDir(), "show 1", "repaint overview"}),
        log);
}

TEST_F(CommandsTest, ReadAndProgramNeedAUnitAndCreateTheWindowWhenMissing) {
    StartWithWindows();
    // The project data dialog is cancelled: no unit to read or to program at address 241
    // (what a read took into a unit the project does not have, no save would keep).
    for (int id : {ID_READ_UNIT, ID_PROGRAM_UNIT, ID_READ_CARD_TYPES}) {
        // No script is given, so the dialog ends without a unit being chosen. The command still
        // returns true, as it was enabled and did run.
        host.ExpectDialog(IDD_PROJECT_DATA);
        EXPECT_TRUE(frame->UserCommand(id));
        host.VerifyAllUsed();
    }
    EXPECT_TRUE(log.empty());

    host.ExpectDialog(IDD_PROJECT_DATA, [](Dialog& d) {
        d.Ctrl<ComboBox>(IDC_PD_UNIT_COUNT).UserSelect(1);
        d.Press(IDOK);
    });
    EXPECT_TRUE(frame->UserCommand(ID_PROGRAM_UNIT));
    // The window is created first and then told to program, within one command. The overview is
    // not opened on this path, unlike when a unit is displayed.
    EXPECT_EQ((std::vector<std::string>{"show 1", "program 1"}), log);
    log.clear();
    // The unit is changed behind the open window. The entries below name unit 2 and contain no new
    // "show", so the commands take CurrentUnit when they run and reuse the window.
    CurrentUnit = 1;
    EXPECT_TRUE(frame->UserCommand(ID_READ_UNIT));
    EXPECT_TRUE(frame->UserCommand(ID_READ_CARD_TYPES));
    EXPECT_EQ((std::vector<std::string>{"read 2", "card types 2"}), log);
}

TEST_F(CommandsTest, ReadAndProgramAreOffWhileTheWindowShowsAnExternalUnit) {
    StartWithWindows();
    Settings().SetUnitCount(2);
    // Type 16 makes the second unit an external one; Unit counts from zero.
    Unit(1).UnitType() = 16;
    EXPECT_TRUE(frame->UserCommand(DisplayCommand(2)));
    frame->UpdateCommandUI();
    log.clear();
    for (int id : {ID_READ_CARD_TYPES, ID_READ_UNIT, ID_PROGRAM_UNIT}) {
        EXPECT_FALSE(Button(id).enabled) << id;
        EXPECT_FALSE(frame->UserCommand(id)) << id;
    }
    EXPECT_TRUE(log.empty());
    // The block follows the unit on display and not the project: with unit 1 shown again, the
    // three buttons come back although unit 2 is still external.
    EXPECT_TRUE(frame->UserCommand(DisplayCommand(1)));
    frame->UpdateCommandUI();
    for (int id : {ID_READ_CARD_TYPES, ID_READ_UNIT, ID_PROGRAM_UNIT})
        EXPECT_TRUE(Button(id).enabled) << id;
}

TEST_F(CommandsTest, ChannelOverviewSwitchesOnAndOff) {
    StartWithWindows();
    EXPECT_TRUE(frame->UserCommand(ID_CHANNEL_OVERVIEW));
    EXPECT_TRUE(channels->Exists());
    EXPECT_TRUE(Item(ID_CHANNEL_OVERVIEW).checked);
    EXPECT_TRUE(Button(ID_CHANNEL_OVERVIEW).checked);
    EXPECT_EQ("open overview in " + DataDir(), log.back());
    // The same command closes an open overview, so the mark must go out together with the window.
    EXPECT_TRUE(frame->UserCommand(ID_CHANNEL_OVERVIEW));
    EXPECT_FALSE(channels->Exists());
    EXPECT_FALSE(Item(ID_CHANNEL_OVERVIEW).checked);
    // Closed by the person: the message clears the mark, the next command opens it again.
    EXPECT_TRUE(frame->UserCommand(ID_CHANNEL_OVERVIEW));
    frame->PostMessage(WM_CHANNEL_OVERVIEW_CLOSED, 1);
    // The message is only queued by PostMessage; the mark changes once Pump has delivered it.
    host.Pump();
    EXPECT_FALSE(Item(ID_CHANNEL_OVERVIEW).checked);
}

TEST_F(CommandsTest, PlaceWindowsMovesWhatIsOpenAndStoresOnlyTheUnitWindow) {
    StartWithWindows();
    Settings().SetUnitCount(2);
    // A full copy, compared byte by byte, catches a change at any place in the settings.
    const ProjectSettings before = Settings();
    // Only the overview open: it moves, nothing is stored.
    EXPECT_TRUE(frame->UserCommand(ID_CHANNEL_OVERVIEW));
    EXPECT_TRUE(frame->UserCommand(ID_PLACE_WINDOWS));
    // The overview gets the left column: x 10 plus width 240 ends at 250, which leaves 50 before
    // the unit window at x 300.
    EXPECT_EQ(10, channels->rect.x);
    EXPECT_EQ(100, channels->rect.y);
    EXPECT_EQ(240, channels->rect.width);
    EXPECT_EQ(550, channels->rect.height);
    EXPECT_EQ(0, std::memcmp(before.bytes, Settings().bytes, sizeof before.bytes));
    EXPECT_EQ(0, ProjectModified);

    EXPECT_TRUE(frame->UserCommand(DisplayCommand(2)));
    log.clear();
    EXPECT_TRUE(frame->UserCommand(ID_PLACE_WINDOWS));
    EXPECT_EQ(
        (std::vector<std::string>{"move unit window", "repaint unit window", "repaint overview"}),
        log);
    EXPECT_EQ(300, units->rect.x);
    EXPECT_EQ(100, units->rect.y);
    // Only the position is changed; the width is still the 620 the window was created with.
    EXPECT_EQ(620, units->rect.width);
    const ProjectSettings& s = Settings();
    // The rectangle is stored as four 16-bit values two bytes apart, in the order x, y, width,
    // height: 300, 100, 620, 480.
    EXPECT_EQ(300, s.I16(ProjectSettings::kUnitWindowRect));
    EXPECT_EQ(100, s.I16(ProjectSettings::kUnitWindowRect + 2));
    EXPECT_EQ(620, s.I16(ProjectSettings::kUnitWindowRect + 4));
    EXPECT_EQ(480, s.I16(ProjectSettings::kUnitWindowRect + 6));
    // No placement mark and no modified mark.
    EXPECT_EQ(before.bytes[ProjectSettings::kUnitWindowPlacement],
              s.bytes[ProjectSettings::kUnitWindowPlacement]);
    // Pending messages are run before the check, so a modified mark set through one of them would
    // show up.
    host.Pump();
    EXPECT_EQ(0, ProjectModified);
}

// --- interface selection -----------------------------------------------------------

class InterfaceTest : public CommandsTest {
protected:
    void SetUp() override {
        CommandsTest::SetUp();
        // Each opening notes the port name and returns a line to the simulated head end, so
        // requests get answers without a real port.
        SetSerialLineOpener([this](const std::string& name) -> std::unique_ptr<SerialLine> {
            opened.push_back(name);
            return std::make_unique<sim::SimSerialLine>(headEnd, 0);
        });
    }
    void TearDown() override {
        // The opener holds a pointer to this fixture, so it has to be removed before the fixture
        // goes away.
        SetSerialLineOpener(nullptr);
        CommandsTest::TearDown();
    }
    std::string SettingsFile() { return dir.Read("data/koprana_pc.cfg"); }
    sim::HeadEnd headEnd;
    std::vector<std::string> opened;
};

TEST_F(InterfaceTest, ChosenPortIsStoredShownAndUsedByTheNextRequest) {
    std::filesystem::create_directories(DataDir());
    // The file must exist before Start, which takes the port from it. The length 48 is given
    // because the text contains zero bytes, at which a plain C string would end: 12 for the first
    // heading, 8 for the port line, 13 for the second heading and 15 for the path.
    dir.Write("data/koprana_pc.cfg",
              std::string("[SETUP-PC]\r\nCOM1\0\0\r\n[PROJECT_1]\r\n/srv/hotel.m24\n", 48));
    Start();
    ASSERT_EQ(0, Settings().UnitCount());
    Settings().SetUnitCount(1);
    // Address 5 appears in the project, in the simulated head end and in the request; they have to
    // agree for the request to be answered.
    Settings().UnitBusAddress(0) = 5;
    headEnd.AddBaseUnit(5, 2);
    uint8_t data[160] = {};
    DeviceRequest(0, data, nullptr, 0xE8, 0, 5);
    ASSERT_FALSE(opened.empty());
    ASSERT_EQ("COM1", opened.back());
    // Emptied so that the later check sees only openings made after the new port was chosen.
    opened.clear();

    host.ExpectDialog(IDD_PC_OPTIONS, [](Dialog& d) {
        EXPECT_EQ(BST_UNCHECKED, d.IsDlgButtonChecked(IDC_PCO_USB));
        auto& list = d.Ctrl<ComboBox>(IDC_PCO_COM_PORT);
        EXPECT_EQ(50, list.GetCount());
        EXPECT_EQ("COM 1", list.GetText(0));
        EXPECT_EQ("COM 50", list.GetText(49));
        EXPECT_EQ(0, list.GetCurSel());
        EXPECT_TRUE(list.IsWindowEnabled());
        // The list starts at COM 1, so index 6 is COM7.
        list.UserSelect(6);
        d.Press(IDOK);
    });
    EXPECT_TRUE(frame->UserCommand(ID_SELECT_INTERFACE));
    EXPECT_STREQ("COM7", InterfaceName);
    // Only the digit of the port changes. The two zero bytes and the project entry after them
    // stay, so the length is still 48.
    EXPECT_EQ(std::string("[SETUP-PC]\r\nCOM7\0\0\r\n[PROJECT_1]\r\n/srv/hotel.m24\n", 48),
              SettingsFile());
    EXPECT_EQ("   Interface: COM7   ", Pane(CMainFrame::kInterfacePane));
    EXPECT_EQ(19200, BusBaudRate);
    // The port of the old interface is closed; the next request opens the chosen one.
    DeviceRequest(0, data, nullptr, 0xE8, 0, 5);
    ASSERT_FALSE(opened.empty());
    // The number of openings equals the number for COM7, so no request went back to COM1.
    EXPECT_EQ(opened.size(), static_cast<size_t>(std::count(opened.begin(), opened.end(), "COM7")));
}

TEST_F(InterfaceTest, UsbTickedDisablesThePortList) {
    Start();
    host.ExpectDialog(IDD_PC_OPTIONS, [](Dialog& d) {
        // Each press toggles the box. Three presses leave it ticked when OK is pressed, after the
        // list was seen disabled, enabled and disabled again.
        d.Press(IDC_PCO_USB);
        EXPECT_FALSE(d.Ctrl<ComboBox>(IDC_PCO_COM_PORT).IsWindowEnabled());
        d.Press(IDC_PCO_USB);
        EXPECT_TRUE(d.Ctrl<ComboBox>(IDC_PCO_COM_PORT).IsWindowEnabled());
        d.Press(IDC_PCO_USB);
        d.Press(IDOK);
    });
    EXPECT_TRUE(frame->UserCommand(ID_SELECT_INTERFACE));
    EXPECT_STREQ("USB", InterfaceName);
    // The text set by the command ends in blanks, while the one set by the tick does not. This
    // tells the two writers of the pane apart.
    EXPECT_EQ("   Interface: USB   ", Pane(CMainFrame::kInterfacePane));
    // The next tick shows the box's state again.
    host.RunFor(1000);
    EXPECT_EQ("   Interface: USB", Pane(CMainFrame::kInterfacePane));

    host.ExpectDialog(IDD_PC_OPTIONS, [](Dialog& d) {
        EXPECT_EQ(BST_CHECKED, d.IsDlgButtonChecked(IDC_PCO_USB));
        EXPECT_FALSE(d.Ctrl<ComboBox>(IDC_PCO_COM_PORT).IsWindowEnabled());
        EXPECT_EQ(0, d.Ctrl<ComboBox>(IDC_PCO_COM_PORT).GetCurSel());
        d.Press(IDOK);
    });
    EXPECT_TRUE(frame->UserCommand(ID_SELECT_INTERFACE));
    EXPECT_STREQ("USB", InterfaceName);
}

TEST_F(InterfaceTest, EscapeAndPortsOutsideTheListChangeNothing) {
    // The start argument selects port 77, which lies beyond the 50 entries of the list.
    Start({"/77"});
    ASSERT_STREQ("COM77", InterfaceName);
    const std::string pane = Pane(CMainFrame::kInterfacePane);
    const std::string file = SettingsFile();
    host.ExpectDialog(IDD_PC_OPTIONS, [](Dialog& d) {
        // Index 3 would give COM4 if Escape took the selection over; name, pane and file must all
        // stay as they were.
        d.Ctrl<ComboBox>(IDC_PCO_COM_PORT).UserSelect(3);
        d.UserEscape();
    });
    EXPECT_TRUE(frame->UserCommand(ID_SELECT_INTERFACE));
    EXPECT_STREQ("COM77", InterfaceName);
    EXPECT_EQ(pane, Pane(CMainFrame::kInterfacePane));
    EXPECT_EQ(file, SettingsFile());

    // Port 77 is not in the list: nothing is selected, and OK keeps it.
    host.ExpectDialog(IDD_PC_OPTIONS, [](Dialog& d) {
        EXPECT_EQ(-1, d.Ctrl<ComboBox>(IDC_PCO_COM_PORT).GetCurSel());
        d.Press(IDOK);
    });
    EXPECT_TRUE(frame->UserCommand(ID_SELECT_INTERFACE));
    EXPECT_STREQ("COM77", InterfaceName);
    // OK writes the pane again even though the port is the same, this time in the form with the
    // trailing blanks.
    EXPECT_EQ("   Interface: COM77   ", Pane(CMainFrame::kInterfacePane));
}

// A project controlled over the LAN keeps its pane when a COM port is chosen; with the bus
// controller switched off the requests take the COM port, TCP/IP control or not, and the
// pane says so.
TEST_F(InterfaceTest, ProjectControlledOverLanKeepsItsPane) {
    Start();
    // The TCP mark counts only for a fourth-generation bus controller that is switched on.
    for (const auto& [busController, generation] : {std::pair{1, 3}, {0, 3}, {1, 2}}) {
        // Tens digit is the switch, units digit the generation: the three cases are traced as 13,
        // 3 and 12.
        SCOPED_TRACE(busController * 10 + generation);
        Settings().SetI32(ProjectSettings::kTcpControl, 1);
        Settings().SetI32(ProjectSettings::kBusController, busController);
        Project().busController.Generation() = static_cast<uint8_t>(generation);
        host.ExpectDialog(IDD_PC_OPTIONS, [](Dialog& d) {
            d.Ctrl<ComboBox>(IDC_PCO_COM_PORT).UserSelect(1);
            d.Press(IDOK);
        });
        EXPECT_TRUE(frame->UserCommand(ID_SELECT_INTERFACE));
        // The chosen port is taken over in the LAN case too; only the pane hides it.
        EXPECT_STREQ("COM2", InterfaceName);
        const std::string pane = Pane(CMainFrame::kInterfacePane);
        if (busController && generation == 3)
            EXPECT_EQ("    Interface: LAN", pane);
        else
            EXPECT_NE(pane.find("COM2"), std::string::npos) << pane;
    }
}

// A project controlled over the LAN keeps its pane when USB is chosen: the tick that shows
// the box's state does not write over it.
TEST_F(InterfaceTest, LanProjectKeepsItsPaneAfterUsbIsChosen) {
    Start();
    Settings().SetI32(ProjectSettings::kTcpControl, 1);
    Settings().SetI32(ProjectSettings::kBusController, 1);
    Project().busController.Generation() = 3;
    host.ExpectDialog(IDD_PC_OPTIONS, [](Dialog& d) {
        d.Press(IDC_PCO_USB);
        d.Press(IDOK);
    });
    EXPECT_TRUE(frame->UserCommand(ID_SELECT_INTERFACE));
    EXPECT_EQ("    Interface: LAN", Pane(CMainFrame::kInterfacePane));
    // Long enough for a tick, which for a USB project without LAN control rewrites the pane.
    host.RunFor(1500);
    EXPECT_EQ("    Interface: LAN", Pane(CMainFrame::kInterfacePane));
}

// --- hidden commands -----------------------------------------------------------------

TEST_F(CommandsTest, Type117CardsBecomeType118WithTheirPidListsInUse) {
    StartWithWindows();
    Settings().SetUnitCount(20);
    // Bit 0 is the NIT being switched on. The conversion has to clear it and leave the upper bit
    // alone, so 0x81 becomes 0x80.
    Settings().NitFlags() = 0x81;
    auto fill = [](CardRecord& card) {
        card.Type() = 117;
        // The top bit marks an entry in use. Conversion collects those entries in order, without
        // that bit: 0x8100, 0x8300, 0xFFFF and 0x8012 become 0x0100, 0x0300, 0x7FFF and 0x0012, a
        // count of 4. 0x0200 lacks the bit and is left out.
        const uint16_t a[10] = {0x8100, 0x0200, 0x8300, 0, 0xFFFF, 0, 0, 0, 0, 0x8012};
        const uint16_t b[10] = {0x8101, 0x0102, 0x8103, 0, 0, 0, 0, 0, 0, 0};
        for (int i = 0; i < 10; ++i) {
            // Both lists hold ten 16-bit values, from 266 and from 1062. The results are expected
            // elsewhere in the card, at 554 and 1364, each with the count first and the values
            // after it.
            card.SetU16(266 + 2 * static_cast<size_t>(i), a[i]);
            card.SetU16(1062 + 2 * static_cast<size_t>(i), b[i]);
        }
        card.bytes[1400] = 0x5A;  // a byte the conversion must not touch
    };
    // The cards sit in the first and the last of the 20 units and in different slots, so a loop
    // that stops early would leave one unconverted.
    fill(Card(0, 2));
    fill(Card(19, 7));
    Card(5, 1).Type() = 116;
    // An entry in use on a card of type 116 must not draw that card into the conversion; it is
    // compared byte by byte afterwards.
    Card(5, 1).SetU16(266, 0x8100);
    const CardRecord other = Card(5, 1);

    host.Expect("Sorvi 7.1 Upgrade", IDYES).Expect("Konvertierung erfolgreich", IDOK);
    EXPECT_TRUE(frame->UserCommand(ID_CONVERT_TYPE_117));
    for (const auto& [unit, slot] : {std::pair{0, 2}, std::pair{19, 7}}) {
        const CardRecord& card = Card(unit, slot);
        EXPECT_EQ(118, card.Type());
        EXPECT_EQ(4, card.U16(554));
        EXPECT_EQ(0x0100, card.U16(556));
        EXPECT_EQ(0x0300, card.U16(558));
        EXPECT_EQ(0x7FFF, card.U16(560));
        EXPECT_EQ(0x0012, card.U16(562));
        EXPECT_EQ(2, card.U16(1364));
        EXPECT_EQ(0x0101, card.U16(1366));
        EXPECT_EQ(0x0103, card.U16(1368));
        EXPECT_EQ(0x5A, card.bytes[1400]);
    }
    EXPECT_EQ(0, std::memcmp(other.bytes, Card(5, 1).bytes, sizeof other.bytes));
    EXPECT_EQ(0x80, Settings().NitFlags());
    host.Pump();
    EXPECT_EQ(1, ProjectModified);
    EXPECT_EQ(
        "Sollen alle Sorvi 7.1 Einsteckkarten\n in den Kartentyp Sorvi 7.2 konvertiert "
        "werden?",
        host.Prompts()[0].text);

    // Without a card to convert, the NIT switched off is still a change to save.
    for (auto& unit : Project().units)
        for (auto& card : unit.cards)
            if (card.Type() == 117) card.Type() = 0;
    Settings().NitFlags() = 0x81;
    ProjectModified = 0;
    // The success message is expected even though no card of type 117 is left.
    host.Expect("Sorvi 7.1 Upgrade", IDYES).Expect("Konvertierung erfolgreich", IDOK);
    EXPECT_TRUE(frame->UserCommand(ID_CONVERT_TYPE_117));
    host.Pump();
    EXPECT_EQ(0x80, Settings().NitFlags());
    EXPECT_EQ(1, ProjectModified);

    // No: nothing changes.
    Card(3, 0).Type() = 117;
    // Only the question is queued: after No there is no success message to answer.
    host.Expect("Sorvi 7.1 Upgrade", IDNO);
    EXPECT_TRUE(frame->UserCommand(ID_CONVERT_TYPE_117));
    EXPECT_EQ(117, Card(3, 0).Type());
}

TEST_F(CommandsTest, HiddenTestCommandsRunOnlyThroughTheFrame) {
    StartWithWindows();
    for (int id : {ID_CONVERT_TYPE_117, ID_ENDURANCE_TEST, ID_REPLACEMENT_TEST})
        EXPECT_EQ(nullptr, frame->GetMenu().Find(id)) << id;
    EXPECT_TRUE(frame->UserCommand(ID_ENDURANCE_TEST));
    // The command is a toggle, and TraceMode goes along with it: 1 after the first call and 0
    // after the second.
    EXPECT_TRUE(frame->EnduranceTest());
    EXPECT_EQ(1, TraceMode);
    EXPECT_TRUE(frame->UserCommand(ID_ENDURANCE_TEST));
    EXPECT_EQ(0, TraceMode);
    host.Expect("Replacement Testfunktion aktiviert!", IDOK);
    EXPECT_TRUE(frame->UserCommand(ID_REPLACEMENT_TEST));
    EXPECT_EQ(1, ReplacementMode);
    // The mode is a global that outlives the frame, so it is put back for the tests that follow.
    ReplacementMode = 0;
}

// The replacement test mode shows the marks of the last replacement list without a link to
// the bus controller: the frame's tick applies them and, with no login to end, keeps them.
TEST_F(CommandsTest, TheReplacementTestModeOutlivesTheTicksWithoutALink) {
    StartWithWindows();
    Settings().SetUnitCount(1);
    Settings().UnitBusAddress(0) = 1;
    Unit(0).UnitType() = 2;
    Card(0, 0).Type() = 96;
    Card(0, 1).Type() = 96;
    std::filesystem::create_directories(DataDir() + "/BC_Import/tmp");
    // The list has to be in place before the mode is switched on and the ticks start to read it.
    dir.Write("data/BC_Import/tmp/replace_status.txt", "Card,1,1,1,2\r\n");
    host.Expect("Replacement Testfunktion aktiviert!", IDOK);
    EXPECT_TRUE(frame->UserCommand(ID_REPLACEMENT_TEST));
    // Three seconds cover more than one tick, so a mode ended by a later tick would be noticed.
    host.RunFor(3000);
    EXPECT_EQ(ReplacementMode, 1);
    EXPECT_EQ(ReplacementMarksApplied, 1);
    ReplacementMode = ReplacementMarksApplied = 0;
}

// The protection mark and the password are saved with the project: giving one marks it,
// closing the dialog without a change does not.
TEST_F(MainFrameTest, ThePasswordCommandMarksTheProjectWhenItChangedSomething) {
    Start();
    for (const bool change : {true, false}) {
        SCOPED_TRACE(change);
        // The password mark and the modified mark are cleared in each round; otherwise the round
        // without a change would see the values left by the first.
        Settings().bytes[ProjectSettings::kPasswordSet] = 0;
        ProjectModified = 0;
        host.ExpectDialog(IDD_PASSWORD_PROTECTION, [&](Dialog& d) {
            if (change) {
                // The prompt opens while the box is being clicked, so its script must be queued
                // before UserClick. The outer script captures by reference to reach host from
                // inside the dialog.
                host.ExpectDialog(IDD_PASSWORD_PROMPT, [](Dialog& p) {
                    p.Ctrl<Edit>(IDC_PASSWORD_PROMPT_EDIT).UserType("abc");
                    p.Press(IDOK);
                });
                d.Ctrl<CheckBox>(IDC_PASSWORD_PROTECTION_ON).UserClick();
            }
            d.Press(IDOK);
        });
        EXPECT_TRUE(frame->UserCommand(ID_MTP_PASSWORD));
        // The modified mark is read only after pending messages have run, in the round without a
        // change as well, where a late mark would be wrong.
        host.Pump();
        host.VerifyAllUsed();
        EXPECT_EQ(Settings().bytes[ProjectSettings::kPasswordSet], change ? 1 : 0);
        EXPECT_EQ(ProjectModified, change ? 1 : 0);
    }
}

}  // namespace koprana
