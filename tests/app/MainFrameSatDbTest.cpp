/*
 * Runs the satellite-database commands of the frame against small .sat files in the test's data
 * folder. WriteDb lays down a set of programs, the test points a unit's satellite inputs at it,
 * and a menu command then makes the frame rebuild Project().transponders. The replacement windows
 * append to a log vector owned by the test, so the frame's calls can be compared as text and in
 * order. CurrentUnit, the two ImportedDatabase flags and ProjectModified are globals through which
 * test and frame share state.
 */
#include <algorithm>
#include <filesystem>

#include "MainFrameFixture.h"
#include "project/ProjectTables.h"
#include "resources/CommandIds.h"

namespace koprana {
namespace {

// Windows that count what the frame asks of them.
class CountingBaseUnitWindow : public BaseUnitWindowPort {
public:
    // The log is held by reference because the frame takes ownership of the window through its
    // unique_ptr, while the test still has to read the entries.
    explicit CountingBaseUnitWindow(std::vector<std::string>& log) : log_(log) {}
    bool Exists() const override { return true; }
    void ResetSlotLists() override { log_.push_back("reset slot lists"); }
    void ShowBaseUnit() override {
        // Unit and entry count are read at the moment of the call. The count therefore shows
        // whether the table was reloaded before the window was shown; showing first would log the
        // old number.
        log_.push_back("show unit " + std::to_string(CurrentUnit + 1) + " with " +
                       std::to_string(Project().transponders[CurrentUnit].count) + " entries");
    }

private:
    std::vector<std::string>& log_;
};

class CountingOverview : public ChannelOverviewPort {
public:
    explicit CountingOverview(std::vector<std::string>& log) : log_(log) {}
    bool Exists() const override { return true; }
    void Repaint() override { log_.push_back("repaint overview"); }

private:
    std::vector<std::string>& log_;
};

class MainFrameSatDbTest : public MainFrameTest {
protected:
    // Programs go under the analogue heading, and an empty string leaves a set with headings but
    // no entries. The file is named Astra.sat in either folder, which is the name the satellite
    // inputs below select.
    void WriteDb(const std::string& folder, const std::string& programs) {
        dir.Write("data/" + folder + "/Astra.sat",
                  "SAT-Datei TIRVO\r\n***Analoge Programme***\r\n" + programs +
                      "***Digitale Programme***\r\n***DVB-S2 Transponder***\r\n");
    }
    // Dereferences the result of Find directly, so the id must be in the menu. Look the item up
    // again after a command, since its text and enabled state change.
    const MenuItem& Item(int id) { return *frame->GetMenu().Find(id); }
};

TEST_F(MainFrameSatDbTest, TheSwitchReloadsTheCurrentUnitFromTheOtherSetAndShowsIt) {
    Start();
    std::vector<std::string> log;
    frame->SetWindows(std::make_unique<CountingBaseUnitWindow>(log),
                      std::make_unique<CountingOverview>(log), nullptr, nullptr);
    const std::string line = "A#RTL#h#10950#7,020#7,200#S#2#5\r\n";
    WriteDb("Satelliten", line);
    // The imported set holds the same program twice. One entry or two in the log then tells which
    // folder was read.
    WriteDb("BC_Import/Satelliten", line + line);
    Settings().SetUnitCount(2);
    // Zero-based: 1 here is "unit 2" in the log.
    CurrentUnit = 1;
    // Inputs not under test are named "open", so only input 0 can supply entries. Its band letter
    // 'h' matches the third field of the program line.
    for (auto& in : Unit(1).satInputs) in.SetText(SatInputEntry::kName, 16, "open");
    Unit(1).satInputs[0].SetText(SatInputEntry::kName, 16, "Astra");
    Unit(1).satInputs[0].bytes[SatInputEntry::kBandLetter] = 'h';

    ImportedDatabaseAvailable = 1;
    // Setting the flag alone does not enable the menu entry; without this refresh the command
    // would be refused, as the next test shows for a disabled one.
    frame->UpdateCommandUI();
    ASSERT_TRUE(frame->UserCommand(ID_TOGGLE_IMPORTED_DATABASE));
    EXPECT_EQ(ImportedDatabaseActive, 1);
    EXPECT_EQ(log, (std::vector<std::string>{"reset slot lists", "show unit 2 with 2 entries",
                                             "repaint overview"}));
    // The entry names the set that the next toggle switches to, not the one in use.
    EXPECT_EQ(Item(ID_TOGGLE_IMPORTED_DATABASE).text, "Activate local satellite database!");

    log.clear();
    ASSERT_TRUE(frame->UserCommand(ID_TOGGLE_IMPORTED_DATABASE));
    EXPECT_EQ(ImportedDatabaseActive, 0);
    EXPECT_EQ(log[1], "show unit 2 with 1 entries");
    EXPECT_EQ(Item(ID_TOGGLE_IMPORTED_DATABASE).text, "Activate imported satellite database!");
}

TEST_F(MainFrameSatDbTest, TheImportedSetCommandsFollowTheFlags) {
    Start();
    const int ids[] = {ID_EDIT_IMPORTED_ANALOG_SAT, ID_EDIT_IMPORTED_DIGITAL_SAT,
                       ID_TOGGLE_IMPORTED_DATABASE};
    for (int id : ids) EXPECT_FALSE(Item(id).enabled) << id;
    EXPECT_FALSE(frame->UserCommand(ID_TOGGLE_IMPORTED_DATABASE));
    EXPECT_EQ(ImportedDatabaseActive, 0);

    // An import sets the flags; the next tick shows them.
    ImportedDatabaseAvailable = 1;
    ImportedDatabaseActive = 1;
    host.RunFor(1000);
    for (int id : ids) EXPECT_TRUE(Item(id).enabled) << id;
    EXPECT_EQ(Item(ID_TOGGLE_IMPORTED_DATABASE).text, "Activate local satellite database!");

    // A new project clears both.
    frame->ResetProjectData();
    for (int id : ids) EXPECT_FALSE(Item(id).enabled) << id;
    EXPECT_EQ(Item(ID_TOGGLE_IMPORTED_DATABASE).text, "Activate imported satellite database!");
}

TEST_F(MainFrameSatDbTest, TheEditorsReloadTheListsAndRefreshTheWindows) {
    Start();
    std::vector<std::string> log;
    frame->SetWindows(std::make_unique<CountingBaseUnitWindow>(log),
                      std::make_unique<CountingOverview>(log), nullptr, nullptr);
    WriteDb("Satelliten", "A#RTL#h#10950#7,020#7,200#S#2#5\r\n");
    Settings().SetUnitCount(3);
    // All three units get the same input, so differences in their counts come only from which
    // units a command reloads.
    for (int unit = 0; unit < 3; ++unit) {
        for (auto& in : Unit(unit).satInputs) in.SetText(SatInputEntry::kName, 16, "open");
        Unit(unit).satInputs[0].SetText(SatInputEntry::kName, 16, "Astra");
        Unit(unit).satInputs[0].bytes[SatInputEntry::kBandLetter] = 'h';
    }
    CurrentUnit = 1;
    host.ExpectDialog(107, [](Dialog& d) { d.Press(IDOK); });
    ASSERT_TRUE(frame->UserCommand(ID_EDIT_ANALOG_SAT));
    // The analogue editor reloads the current unit only: unit 0 has the same input and still
    // counts 0.
    EXPECT_EQ(Project().transponders[0].count, 0);
    EXPECT_EQ(Project().transponders[1].count, 1);
    EXPECT_EQ(log, (std::vector<std::string>{"reset slot lists", "show unit 2 with 1 entries",
                                             "repaint overview"}));

    host.ExpectDialog(142, [](Dialog& d) { d.Press(IDOK); });
    ASSERT_TRUE(frame->UserCommand(ID_EDIT_DIGITAL_SAT));
    // The digital editor reloads each unit within the unit count. Unit 1 was loaded before and
    // still counts 1, so a reload replaces the entries instead of adding to them; index 3 lies
    // beyond the count and stays empty.
    for (int unit = 0; unit < 3; ++unit) EXPECT_EQ(Project().transponders[unit].count, 1) << unit;
    EXPECT_EQ(Project().transponders[3].count, 0);

    // The imported set is edited in its own folder.
    ImportedDatabaseAvailable = 1;
    frame->UpdateCommandUI();
    std::string first;
    // The handler runs when the command opens the dialog, so the files written below are in place
    // by then.
    host.ExpectDialog(107, [&](Dialog& d) {
        first = d.Ctrl<ListBox>(1002).GetText(0);
        d.Press(IDOK);
    });
    WriteDb("BC_Import/Satelliten", "");
    // The new name exists only in the imported folder. Had the editor listed the local one, the
    // first row would be "Astra".
    std::filesystem::rename(dir.Path() + "/data/BC_Import/Satelliten/Astra.sat",
                            dir.Path() + "/data/BC_Import/Satelliten/Imported.sat");
    ASSERT_TRUE(frame->UserCommand(ID_EDIT_IMPORTED_ANALOG_SAT));
    EXPECT_EQ(first, "Imported");
}

TEST_F(MainFrameSatDbTest, SynchronisingMarksTheProjectAndShowsTheUnitAgain) {
    Start();
    std::vector<std::string> log;
    frame->SetWindows(std::make_unique<CountingBaseUnitWindow>(log),
                      std::make_unique<CountingOverview>(log), nullptr, nullptr);
    WriteDb("Satelliten", "A#RTL#h#10950#7,020#7,200#S#2#5\r\n");
    Settings().SetUnitCount(1);
    CurrentUnit = 0;
    Unit(0).UnitType() = 2;
    for (auto& in : Unit(0).satInputs) in.SetText(SatInputEntry::kName, 16, "open");
    Unit(0).satInputs[0].SetText(SatInputEntry::kName, 16, "Astra");
    Unit(0).satInputs[0].bytes[SatInputEntry::kBandLetter] = 'h';
    Card(0, 0).Type() = 80;
    // The card carries the name of the program in the database, which is how the question below
    // comes to name RTL.
    Card(0, 0).SetName(0, "RTL");
    EXPECT_TRUE(Item(ID_SYNC_SAT_DATABASE).enabled);

    ProjectModified = 0;
    host.Expect("1. Unit, 1. Card (Channel A) / Program: RTL", IDYES);
    host.Expect("The program parameters of 1 channel was updated!", IDOK);
    ASSERT_TRUE(frame->UserCommand(ID_SYNC_SAT_DATABASE));
    host.Pump();
    host.VerifyAllUsed();
    EXPECT_EQ(ProjectModified, 1);
    // Searches for the one entry instead of comparing the whole log, which leaves other calls and
    // their order open.
    EXPECT_NE(std::find(log.begin(), log.end(), "show unit 1 with 1 entries"), log.end());

    // Nothing to change: the project and the window stay as they are.
    ProjectModified = 0;
    log.clear();
    // The first run already brought the card in line with the database, so the same command asks
    // nothing and only reports.
    host.Expect("No cards were updated!", IDOK);
    ASSERT_TRUE(frame->UserCommand(ID_SYNC_SAT_DATABASE));
    host.Pump();
    EXPECT_EQ(ProjectModified, 0);
    EXPECT_TRUE(log.empty());
}

}  // namespace
}  // namespace koprana
