#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <map>
#include <random>
#include <string>

#include "platform/Clock.h"
#include "platform/Files.h"
#include "project/ProjectFileFixture.h"
#include "project/ProjectFileFormat.h"
#include "support/TestData.h"
#include "toolkit/WinTypes.h"

namespace koprana {
namespace {

using namespace std::string_literals;

// Where a header's block starts in the file's bytes.
size_t BlockAt(const std::string& file, const std::string& key) {
    const size_t at = file.find(key);
    EXPECT_NE(std::string::npos, at) << key;
    return at + key.size() + 2;
}

TEST_F(ProjectFileTest, AFullProjectReadsBackToTheSameFile) {
    FillFullProject();
    const std::string first = Save("full.m24");
    const ProjectSettings saved = Settings();
    ASSERT_GT(first.size(), 500000u);
    EXPECT_EQ(0, first.find("[Projektdaten]\r\nV"));
    EXPECT_NE(std::string::npos,
              first.find("\r\n[Store information]\r\nVersion: 6.80\r\nDate: 24.12.2026 - "
                         "18:30:05\r\n"));

    ResetProjectData();
    CardSetupFlags = 0;
    ProjectReadOutcome outcome;
    ASSERT_EQ(1, ReadProjectFile(dir.File("full.m24"), &outcome));
    EXPECT_TRUE(outcome.loaded);
    EXPECT_EQ(0, std::memcmp(saved.bytes, Settings().bytes, sizeof saved.bytes));
    EXPECT_EQ(dir.File("full.m24"), ProjectPath);
    EXPECT_EQ(0, ProjectUntitled);
    EXPECT_EQ(16, CurrentUnit);  // unit 17 was shown last
    EXPECT_EQ(0x08, CardSetupFlags & 0x08);
    EXPECT_EQ(1, HexIdDisplay);

    ExpectSameBytes(first, Save("again.m24"));
}

std::string Raw(const void* p, size_t n) {
    return std::string(static_cast<const char*>(p), n);
}
uint32_t Le32(const std::string& s, size_t at) {
    return uint32_t(uint8_t(s[at])) | uint32_t(uint8_t(s[at + 1])) << 8 |
           uint32_t(uint8_t(s[at + 2])) << 16 | uint32_t(uint8_t(s[at + 3])) << 24;
}
std::string Le32Text(uint32_t v) {
    return std::string{char(v), char(v >> 8), char(v >> 16), char(v >> 24)};
}

// The file byte for byte, as devices and earlier versions read it: every header in its place,
// every block as wide as the format has it, the CAM block's header without a line end in front.
TEST_F(ProjectFileTest, TheFileHoldsEverySectionWithItsBlockInOrder) {
    VirtualClock clock(0x12345678);
    ScopedClock installed(clock);
    FillFullProject();
    Settings().SetUnitCount(2);  // card types of both units: table, CAM and XML cards
    Project().segmentNames.SetI32(SegmentNameTable::kCount, 3);
    const std::string file = Save("layout.m24");

    const ProjectTables& t = Project();
    EXPECT_EQ('V', t.settings.U8(0));
    EXPECT_EQ(0x12345678, t.settings.I32(820));  // the save's tick count
    EXPECT_EQ(24, t.segmentNames.I32(SegmentNameTable::kCount));
    std::string expected = "[Projektdaten]\r\n" + Raw(t.settings.bytes, 824);
    for (int unit = 0; unit < 2; ++unit) {
        const std::string n = std::to_string(unit + 1);
        // The unit header and the first two bytes of card 1.
        expected += "\r\n[" + n + ". Einheit]\r\n" + Raw(Unit(unit).Bytes(), 636);
        for (int slot = 0; slot < kSlotCount; ++slot) {
            const std::string card =
                "[" + n + ". Einheit / " + std::to_string(slot + 1) + ". Karte";
            const CardDataArea& area = CardData(unit, slot);
            const int type = Card(unit, slot).Type();
            expected += "\r\n" + card + "]\r\n" + Raw(Card(unit, slot).bytes, 1616);
            if (HasCardDataSections(type)) {
                std::vector<uint8_t> table;
                StretchCodec::BuildTable(unit, slot, table);
                expected += "\r\n" + card + "-R]\r\n" + Raw(area.bytes, 504) + "\r\n" + card +
                            "-R_Tab]\r\n" + Raw(table.data(), table.size());
            }
            if (HasCamInfoSection(type))
                expected += card + "-R_CAM_Info]\r\n" + Raw(area.bytes + 478100, 1408);
            if (HasXmlSection(type)) {
                std::vector<uint8_t> doc;
                StretchCodec::BuildXml(unit, slot, doc);
                expected += "\r\n" + card + "-XML_Tab]\r\n" +
                            Le32Text(static_cast<uint32_t>(doc.size())) +
                            Raw(doc.data(), doc.size());
            }
        }
        expected += "\r\n[" + n + ". Einheit / Multischalterdaten]\r\n" +
                    Raw(Unit(unit).multiswitch.bytes, 56) + "\r\n[Buscontroller]\r\n" +
                    Raw(t.busController.bytes, 510);
    }
    expected +=
        "\r\n[N455]\r\n" + Raw(t.splitters, 20 * 72) + "\r\n[Netzsegmentnamen]\r\n" + Le32Text(24);
    for (size_t i = 0; i < 24; ++i)
        expected += std::string(2, '\0') + Raw(t.segmentNames.bytes + 4 + 31 * i, 31);
    expected += "\r\n[Netzsegmentzuordnung]\r\n" + Raw(t.segmentAssignment.bytes, 6560) +
                "\r\n[SW-Informationen]\r\n" + Raw(t.unitInfo, 920) +
                "\r\n[Store information]\r\nVersion: 6.80\r\nDate: 24.12.2026 - 18:30:05\r\n";
    ExpectSameBytes(expected, file);
}

// Which card types carry their data area, tables, CAM block and XML document in the file.
TEST_F(ProjectFileTest, OnlyTheirCardTypesGetTheCardSections) {
    struct Case {
        int type;
        bool tables, cam, xml;
    };
    const Case cases[] = {
        {109, false, false, false}, {110, true, false, false},  {111, true, false, false},
        {112, false, false, false}, {148, false, false, false}, {149, true, false, false},
        {156, true, false, false},  {157, false, false, false}, {191, false, false, false},
        {192, true, false, false},  {195, true, false, false},  {196, true, true, false},
        {197, false, false, false}, {198, true, false, true},   {206, true, false, true},
        {207, false, false, false}, {247, false, false, false}, {248, true, false, false},
        {249, true, true, false},   {252, true, true, false},   {253, false, false, false},
    };
    Settings().SetUnitCount(3);
    for (size_t i = 0; i < std::size(cases); ++i)
        Card(static_cast<int>(i / kSlotCount), static_cast<int>(i % kSlotCount)).Type() =
            static_cast<uint8_t>(cases[i].type);
    const std::string file = Save("types.m24");
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.type);
        const std::string card = "[" + std::to_string(i / kSlotCount + 1) + ". Einheit / " +
                                 std::to_string(i % kSlotCount + 1) + ". Karte";
        EXPECT_EQ(c.tables, file.find(card + "-R]\r\n") != std::string::npos);
        EXPECT_EQ(c.tables, file.find(card + "-R_Tab]\r\n") != std::string::npos);
        EXPECT_EQ(c.cam, file.find(card + "-R_CAM_Info]\r\n") != std::string::npos);
        EXPECT_EQ(c.xml, file.find(card + "-XML_Tab]\r\n") != std::string::npos);
    }
}

// The unit shown last comes back when the project still has it; a file whose mark names a unit
// past the count (left from before units were dropped) opens on the first unit.
TEST_F(ProjectFileTest, TheUnitShownLastIsOneTheProjectHas) {
    struct Case {
        int units;
        uint8_t placement;
        int shown;
    };
    for (const Case c : {Case{2, 0x84, 0}, Case{2, 0x81, 1}, Case{2, 0x82, 0},
                         Case{20, 0x80 | 19, 19}, Case{3, 0x02, 0}, Case{1, 0x80 | 20, 0}}) {
        SCOPED_TRACE(::testing::Message() << c.units << " units, mark " << int(c.placement));
        ResetProjectData();
        Settings().SetUnitCount(c.units);
        Settings().U8(ProjectSettings::kUnitWindowPlacement) = c.placement;
        Save("shown.m24");
        ResetProjectData();
        CurrentUnit = 7;
        ASSERT_EQ(1, ReadProjectFile(dir.File("shown.m24")));
        EXPECT_EQ(c.shown, CurrentUnit);
    }
}

// The project's norm comes into force on open with its channel file. The record keeps the name
// in Windows-1252; the file on disk carries it in UTF-8 and is found ignoring case.
TEST_F(ProjectFileTest, TheProjectsNormLoadsItsChannelFileOnOpen) {
    struct Case {
        const char* record;
        const char* file;
        const char* channel;
    };
    const Case cases[] = {
        {"Norm L", "NORM L.TVN", "E 2"},
        {"\xD6sterreich", "\xC3\x96sterreich.tvn", "K 21"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        dir.Write(c.file,
                  "[RF-Channels]\r\n"s + c.channel + "#48,2#X#0\r\nfrei#000,0#frei#000,0\r\n");
        ResetProjectData();
        Settings().SetText(ProjectSettings::kTvNormName, 21, c.record);
        Save("norm.m24");
        ResetProjectData();
        LoadBuiltInChannelTable(Project().channels);
        std::memcpy(TvNormName, "Norm B,G", 9);
        ASSERT_EQ(1, ReadProjectFile(dir.File("norm.m24")));
        EXPECT_STREQ(c.record, TvNormName);
        EXPECT_EQ(1, Project().channels.rowCount);
        EXPECT_EQ(c.channel, Project().channels.rows[0].Name(0));
    }
}

// The blocks in front of the closing sections may hold the text of a section header (a
// typed name, any byte of a setting): the sections behind them are read from their own
// place, and the project saved after the read is the one that was read.
TEST_F(ProjectFileTest, HeaderTextsInsideDataBlocksDoNotMoveTheSectionsBehindThem) {
    FillFullProject();
    ProjectTables& t = Project();
    const auto put = [](uint8_t* at, const char* text) {
        std::memcpy(at, text, std::strlen(text));
    };
    put(t.busController.bytes + 400, "[N455]");
    put(t.segmentNames.bytes + SegmentNameTable::kNames + 23 * SegmentNameTable::kNameWidth,
        "[Netzsegmentzuordnung]");
    put(t.segmentAssignment.bytes + 6000, "[SW-Informationen]");
    const std::string first = Save("headers.m24");
    const std::string splitters(reinterpret_cast<const char*>(t.splitters), sizeof t.splitters);
    const std::string assignment(reinterpret_cast<const char*>(t.segmentAssignment.bytes),
                                 sizeof t.segmentAssignment.bytes);
    const std::string unitInfo(reinterpret_cast<const char*>(t.unitInfo), sizeof t.unitInfo);

    ResetProjectData();
    ASSERT_EQ(1, ReadProjectFile(dir.File("headers.m24")));
    EXPECT_EQ(splitters,
              std::string(reinterpret_cast<const char*>(t.splitters), sizeof t.splitters));
    EXPECT_EQ(assignment, std::string(reinterpret_cast<const char*>(t.segmentAssignment.bytes),
                                      sizeof t.segmentAssignment.bytes));
    EXPECT_EQ(unitInfo, std::string(reinterpret_cast<const char*>(t.unitInfo), sizeof t.unitInfo));
    ExpectSameBytes(first, Save("again.m24"));

    // Without the output segments the file has no segment sections: their headers' texts in
    // the units' software information, the last block, are not taken for them.
    CardSetupFlags &= ~kOutputSegmentsFlag;
    auto* info = reinterpret_cast<uint8_t*>(t.unitInfo);
    put(info + 10, "\r\n[Netzsegmentnamen]\r\n");
    put(info + sizeof t.unitInfo - 40, "\r\n[Netzsegmentzuordnung]\r\n");
    const std::string withoutSegments = Save("nosegments.m24");
    const std::string infoSaved(reinterpret_cast<const char*>(t.unitInfo), sizeof t.unitInfo);
    ResetProjectData();
    ASSERT_EQ(1, ReadProjectFile(dir.File("nosegments.m24")));
    EXPECT_EQ(0, CardSetupFlags & kOutputSegmentsFlag);
    EXPECT_EQ(infoSaved, std::string(reinterpret_cast<const char*>(t.unitInfo), sizeof t.unitInfo));
    ExpectSameBytes(withoutSegments, Save("again.m24"));
}

// A unit's header text typed as a name, in the project settings or in the unit's own data,
// and a section's header text among a card's first bytes are not taken for the headers: the
// project reads back to the same file.
TEST_F(ProjectFileTest, HeaderTextsInNamesAndCardDataAreNotTakenForTheHeaders) {
    FillFullProject();
    Settings().SetText(ProjectSettings::kName1, 31, "[2. Einheit]");
    Unit(0).SetName("[1. Einheit]");
    Unit(1).satInputs[3].SetText(SatInputEntry::kName, SatInputEntry::kNameWidth, "[2. Einheit]");
    // Among a table card's first bytes, the header of its table section.
    ASSERT_TRUE(HasCardDataSections(Card(0, 0).Type()));
    const char* table = "[1. Einheit / 1. Karte-R_Tab]\r\n";
    std::memcpy(CardData(0, 0).bytes + 100, table, std::strlen(table));
    // Among a CAM card's CAM block, the header of the card behind it.
    ASSERT_TRUE(HasCamInfoSection(Card(0, 5).Type()));
    const char* next = "\r\n[1. Einheit / 7. Karte]\r\n";
    std::memcpy(CardData(0, 5).bytes + CardDataArea::kCamInfo + 10, next, std::strlen(next));
    const std::string first = Save("names.m24");

    ResetProjectData();
    ASSERT_EQ(1, ReadProjectFile(dir.File("names.m24")));
    EXPECT_EQ("[1. Einheit]", Unit(0).Name());
    ExpectSameBytes(first, Save("again.m24"));
}

// A project of splitters and a bus controller only has no unit to keep the bus-controller
// block behind: it is kept once behind the settings and comes back whole. A file without it
// there (as saved before) opens with the defaults, even with the block's header text among
// the splitters or the units' software information.
TEST_F(ProjectFileTest, ABusControllerWithoutUnitsComesBack) {
    using BC = BusControllerSettings;
    ProjectTables& t = Project();
    Settings().SetUnitCount(0);
    Settings().SplitterCount() = 2;
    Settings().SetI32(ProjectSettings::kBusController, 1);
    std::mt19937 random(11);
    for (uint8_t& b : t.busController.bytes) b = static_cast<uint8_t>(random());
    t.busController.Generation() = 3;  // TQ 7
    t.busController.SetText(BC::kIdCode, BC::kIdCodeSize, "ABCD1234");
    t.busController.SetText(BC::kInfoText1, BC::kInfoTextSize, "Hotel Alpenblick, roof");
    t.busController.SetText(BC::kPhoneNumbers, BC::kPhoneNumberStep, "+491701234");
    std::memcpy(t.busController.bytes + 400, "\r\n[N455]\r\n", 10);
    for (SplitterRecord& s : t.splitters)
        for (uint8_t& b : s.bytes) b = static_cast<uint8_t>(random());
    const BC bc = t.busController;
    const std::string splitters(reinterpret_cast<const char*>(t.splitters), sizeof t.splitters);

    const std::string first = Save("zero.m24");
    const std::string block = "\r\n[Buscontroller]\r\n";
    const std::string expected =
        block + std::string(reinterpret_cast<const char*>(bc.bytes), sizeof bc.bytes) +
        "\r\n[N455]\r\n" + splitters;
    const size_t settingsEnd = BlockAt(first, "[Projektdaten]") + sizeof(ProjectSettings);
    EXPECT_EQ(expected, first.substr(settingsEnd, expected.size()));

    ResetProjectData();
    ASSERT_EQ(1, ReadProjectFile(dir.File("zero.m24")));
    EXPECT_EQ(0, std::memcmp(bc.bytes, t.busController.bytes, sizeof bc.bytes));
    EXPECT_EQ("ABCD1234", t.busController.Text(BC::kIdCode, BC::kIdCodeSize));
    EXPECT_EQ(splitters,
              std::string(reinterpret_cast<const char*>(t.splitters), sizeof t.splitters));
    EXPECT_EQ(2, Settings().SplitterCount());
    ExpectSameBytes(first, Save("again.m24"));

    std::string without = first;
    without.erase(settingsEnd, block.size() + sizeof bc.bytes);
    without.replace(BlockAt(without, "[N455]") + 5, block.size(), block);
    without.replace(BlockAt(without, "[SW-Informationen]") + 100, block.size(), block);
    dir.Write("without.m24", without);
    ResetProjectData();
    ASSERT_EQ(1, ReadProjectFile(dir.File("without.m24")));
    EXPECT_EQ(1, t.busController.Generation());
    for (size_t i = 0; i < sizeof t.busController.bytes; ++i)
        if (i != BC::kGeneration) {
            ASSERT_EQ(0, t.busController.U8(i)) << i;
        }
}

// A project with units keeps the bus-controller block behind each unit and nowhere else, as
// devices and earlier versions read it.
TEST_F(ProjectFileTest, TheBusControllerBlockFollowsEachUnit) {
    const std::string block = "\r\n[Buscontroller]\r\n";
    for (const int units : {1, 3, kUnitCount}) {
        SCOPED_TRACE(::testing::Message() << units << " units");
        ResetProjectData();
        Settings().SetUnitCount(units);
        Settings().SetI32(ProjectSettings::kBusController, 1);
        Project().busController.SetText(BusControllerSettings::kIdCode, 9, "ABCD1234");
        const std::string file = Save("units.m24");
        const std::string bc(reinterpret_cast<const char*>(Project().busController.bytes), 510);
        EXPECT_EQ("\r\n[1. Einheit]\r\n",
                  file.substr(BlockAt(file, "[Projektdaten]") + sizeof(ProjectSettings), 16));
        size_t found = 0;
        for (size_t at = file.find(block); at != std::string::npos; at = file.find(block, at + 1))
            ++found;
        EXPECT_EQ(static_cast<size_t>(units), found);
        for (int unit = 1; unit <= units; ++unit) {
            const std::string multiswitch =
                "[" + std::to_string(unit) + ". Einheit / Multischalterdaten]";
            const size_t at = BlockAt(file, multiswitch) + sizeof(MultiswitchData);
            const std::string next =
                unit < units ? "\r\n[" + std::to_string(unit + 1) + ". Einheit]" : "\r\n[N455]";
            EXPECT_EQ(block + bc + next, file.substr(at, block.size() + bc.size() + next.size()))
                << unit;
        }
    }
}

TEST_F(ProjectFileTest, ReplacementMarksStayOutOfTheFileAndComeBackAfterTheSave) {
    FillFullProject();
    // Original: unit 1 card 1, a multi-program FM card; spare: unit 2 card 4.
    CardRecord& original = Card(0, 0);
    original.Type() = 128;
    original.Flags(0) = 0x01;
    original.Flags(1) = 0x02;
    original.U8(34) = 0x05;
    original.U8(840) = 0x06;
    for (int j = 0; j < 8; ++j) original.U8(286 + 4 * j) = j == 2 ? 0x80 : 0x01;
    const CardRecord before = original;
    dir.Write("bc_import/TMP/replace_status.txt",
              "Card,1,1,2,4\r\nCard,1,9,2,4\r\nCard,77,1,2,4\r\nUnit,1,2,2,5\r\n");
    ReplacementMode = 1;
    ReadReplaceStatus();
    EXPECT_EQ(1, ReplacementMarksApplied);
    EXPECT_EQ(0x11, original.Flags(0));
    EXPECT_EQ(0x85, original.U8(34));
    const CardRecord& spare = Card(1, 3);
    EXPECT_EQ(128, spare.Type());
    EXPECT_EQ(0x41, spare.Flags(0));
    EXPECT_EQ(0x05, spare.U8(34));
    EXPECT_EQ(0x80, spare.U8(286 + 8));

    const std::string first = Save("marks.m24");
    const size_t at = BlockAt(first, "[1. Einheit / 1. Karte]");
    EXPECT_EQ(0, std::memcmp(before.bytes, first.data() + at, sizeof before.bytes));
    EXPECT_EQ(0x11, original.Flags(0));  // the marks are applied again in memory
    EXPECT_EQ(1, ReplacementMarksApplied);

    UndoReplacementMarks();
    EXPECT_EQ(0, std::memcmp(before.bytes, original.bytes, sizeof before.bytes));

    // The opened project is compared with the bus controller's at the next login, as a new
    // one is, even when the project before had that done.
    BcProjectIdCheckPending = 0;
    ASSERT_EQ(1, ReadProjectFile(dir.File("marks.m24")));
    EXPECT_EQ(0, ReplacementMarksApplied);
    EXPECT_EQ(1, BcProjectIdCheckPending);
    ExpectSameBytes(first, Save("marks2.m24"));
}

// A card named twice keeps the flags it had before the first line, and lines naming a slot
// that the unit type does not offer are left out: the undo walks only offered slots.
TEST_F(ProjectFileTest, ReplacementLinesNamingACardTwiceOrASlotNotOfferedUndoCleanly) {
    FillFullProject();
    Unit(0).UnitType() = 0;  // five slots
    Unit(1).UnitType() = 1;
    for (int unit : {0, 1})
        for (int slot = 0; slot < kSlotCount; ++slot) Card(unit, slot).Type() = 64;
    Card(0, 0).Flags(0) = 0x01;
    Card(0, 0).Flags(1) = 0x02;
    // The spare's level is raised by 3 only below 29.
    Card(0, 0).U8(396) = 29;
    Card(0, 1).Flags(0) = 0x01;
    Card(0, 1).U8(396) = 28;
    const std::vector<uint8_t> before(Unit(0).Bytes(),
                                      Unit(0).Bytes() + 2 * sizeof(BaseUnitRecord));
    dir.Write("bc_import/TMP/replace_status.txt",
              "Card,1,1,2,4\r\nCard,1,1,2,5\r\nCard,1,7,2,6\r\nCard,2,1,1,8\r\n"
              "Card,1,2,2,3\r\nCard,2,2,2,2\r\n");
    ReplacementMode = 1;
    ReadReplaceStatus();
    EXPECT_EQ(29, Card(1, 3).U8(396));
    EXPECT_EQ(31, Card(1, 2).U8(396));
    EXPECT_EQ(0, Project().cardStatus[1].ReplacedBySpare(1));  // a card is not its own spare
    EXPECT_EQ(0, Project().cardStatus[1].ActiveSpare(1));
    EXPECT_EQ(0x11, Card(0, 0).Flags(0));
    EXPECT_EQ(0x41, Card(1, 3).Flags(0));
    EXPECT_EQ(0x41, Card(1, 4).Flags(0));
    EXPECT_EQ(0, Project().cardStatus[0].ReplacedBySpare(6));
    EXPECT_EQ(0, Project().cardStatus[0].ActiveSpare(7));

    UndoReplacementMarks();
    EXPECT_EQ(0x01, Card(0, 0).Flags(0));
    EXPECT_EQ(0x02, Card(0, 0).Flags(1));
    for (int slot = 0; slot < kSlotCount; ++slot) {
        for (int unit : {0, 1}) {
            EXPECT_EQ(0, Project().cardStatus[unit].ReplacedBySpare(slot)) << unit << slot;
            EXPECT_EQ(0, Project().cardStatus[unit].ActiveSpare(slot)) << unit << slot;
        }
    }
    // The spares stay switched off, as after every undo; the rest is as before.
    EXPECT_EQ(0x10, Card(1, 3).Flags(0) & 0x10);
    EXPECT_TRUE(
        std::equal(before.begin(), before.begin() + sizeof(BaseUnitRecord), Unit(0).Bytes()));
}

TEST_F(ProjectFileTest, AnInterruptedSaveLeavesTheOldFileAndTheProject) {
    VirtualClock clock;
    ScopedClock installed(clock);
    FillFullProject();
    CardSetupFlags |= kOutputSegmentsFlag;
    const std::string old = Save("p.m24");
    Card(3, 3).SetName(0, "changed");
    // The identity, format letter and segment count a save stamps belong to the file it
    // writes: a save that fails leaves the ones of the file on disk, with which the bus
    // controller's project is compared at the next login.
    Settings().U8(ProjectSettings::kFormatLetter) = 'T';
    Project().segmentNames.SetI32(SegmentNameTable::kCount, 3);
    const ProjectSettings settings = Settings();
    const SegmentNameTable segments = Project().segmentNames;
    clock.Advance(5000);
    FailNextAtomicWriteAfter(5000);
    EXPECT_EQ(0, WriteProjectFile());
    EXPECT_EQ(old, dir.Read("p.m24"));
    EXPECT_EQ(0, std::memcmp(settings.bytes, Settings().bytes, sizeof settings.bytes));
    EXPECT_EQ(0, std::memcmp(segments.bytes, Project().segmentNames.bytes, sizeof segments.bytes));
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir.Path())) {
        (void)entry;
        ++files;
    }
    EXPECT_EQ(1, files);  // no temporary file left behind
}

TEST_F(ProjectFileTest, ANewerVersionAsksAndARefusalChangesNothing) {
    FillFullProject();
    std::string file = Save("new.m24");
    const size_t version = file.find("Version: 6.80");
    file.replace(version, 13, "Version: 6.81");
    dir.Write("new.m24", file);

    ResetProjectData();
    Unit(2).SetName("kept");
    ProjectPath = "/old/project.m24";
    const uint64_t before = ProjectFingerprint();
    host.Expect("Version conflict!", IDNO);
    EXPECT_EQ(0, ReadProjectFile(dir.File("new.m24")));
    EXPECT_NE(std::string::npos, host.Prompts().back().text.find("(Ver. 6.81)"));
    EXPECT_EQ(before, ProjectFingerprint());

    host.Expect("Version conflict!", IDYES);
    EXPECT_EQ(1, ReadProjectFile(dir.File("new.m24")));
    EXPECT_EQ(dir.File("new.m24"), ProjectPath);

    // The same version, and no closing block at all, load without a question.
    file.replace(version, 13, "Version: 6.80");
    dir.Write("same.m24", file);
    EXPECT_EQ(1, ReadProjectFile(dir.File("same.m24")));
    dir.Write("none.m24", file.substr(0, file.find("\r\n[Store information]")));
    EXPECT_EQ(1, ReadProjectFile(dir.File("none.m24")));
}

// The closing block's line is read with its line end: a version letter makes it longer than
// 15 characters.
TEST_F(ProjectFileTest, TheVersionLineDecidesTheQuestion) {
    Settings().SetUnitCount(1);
    const std::string saved = Save("v.m24");
    const size_t version = saved.find("Version: 6.80\r\n");
    ASSERT_NE(std::string::npos, version);
    const struct {
        std::string line;
        const char* shown;  // nullptr: no question
    } cases[] = {
        {"Version: 6.80\r\n", nullptr},           {"Version: 6.79z\r\n", nullptr},
        {"Version: 6.80a\r\n", "(Ver. 6.80a)"},   {"Version: 6.81\r\n", "(Ver. 6.81)"},
        {"Version: 7.5\r\n", "(Ver. 7.05)"},      {"Version: 6.80b\n", nullptr},
        {"Version: 6.80ab\r\n", "(Ver. 6.80ab)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        std::string file = saved;
        file.replace(version, std::strlen("Version: 6.80\r\n"), c.line);
        dir.Write("v.m24", file);
        host.ClearPrompts();
        if (c.shown != nullptr) host.Expect("Version conflict!", IDYES);
        EXPECT_EQ(1, ReadProjectFile(dir.File("v.m24")));
        if (c.shown != nullptr) {
            ASSERT_EQ(1u, host.Prompts().size());
            EXPECT_NE(std::string::npos, host.Prompts()[0].text.find(c.shown));
        } else {
            EXPECT_TRUE(host.Prompts().empty());
        }
    }
}

// The version question comes before the format letter is looked at.
TEST_F(ProjectFileTest, TheVersionQuestionComesBeforeTheFormatCheck) {
    std::string file = "[Projektdaten]\r\n\x80"s + std::string(823, '\0') +
                       "\r\n[Store information]\r\nVersion: 9.00\r\nDate: 01.01.2030 - "
                       "00:00:00\r\n";
    dir.Write("late.m24", file);
    host.Expect("Version conflict!", IDNO);
    EXPECT_EQ(0, ReadProjectFile(dir.File("late.m24")));
    EXPECT_EQ(1u, host.Prompts().size());

    host.ClearPrompts();
    host.Expect("Version conflict!", IDYES);
    host.Expect("\n\nthe selected configuration file!", IDOK);
    EXPECT_EQ(0, ReadProjectFile(dir.File("late.m24")));
    EXPECT_EQ(2u, host.Prompts().size());
}

TEST_F(ProjectFileTest, DamagedFilesAreRefusedAndNothingChanges) {
    FillFullProject();
    const std::string good = Save("good.m24");
    const size_t unit3 = good.find("\r\n[3. Einheit]");
    const size_t card = BlockAt(good, "[2. Einheit / 5. Karte]");
    const size_t table = BlockAt(good, "[1. Einheit / 1. Karte-R_Tab]");
    const size_t xml = BlockAt(good, "[1. Einheit / 7. Karte-XML_Tab]");
    const size_t segments = BlockAt(good, "[Netzsegmentnamen]");
    const size_t info = BlockAt(good, "[SW-Informationen]");
    auto patched = [&](size_t at, const std::string& bytes) {
        std::string f = good;
        f.replace(at, bytes.size(), bytes);
        return f;
    };
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"cut before a unit", good.substr(0, unit3)},
        {"cut inside a card record", good.substr(0, card + 700)},
        {"cut inside a table", good.substr(0, table + 300)},
        {"cut inside an XML document", good.substr(0, xml + 10)},
        {"cut inside the unit information", good.substr(0, info + 10)},
        {"cut inside the settings", good.substr(0, 400)},
        {"table longer than its buffer", patched(table + 1, "\x00\x7D\x00"s)},
        // 65544 bytes; without its high length byte a well-formed table of 264 bytes.
        {"table of 64 KiB", patched(table + 1, "\x01\x00\x08\xF0\x82\x01\x04"s)},
        {"item longer than its table", patched(table + 5, "\x82\x7F\xFF"s)},
        {"XML document longer than its buffer", patched(xml, "\x00\x7D\x00\x00"s)},
        {"negative XML length", patched(xml, "\xFF\xFF\xFF\xFF"s)},
        // A whole file behind it, but no room for the document's terminating zero.
        {"XML document as long as its buffer", good.substr(0, xml) + "\x00\x7D\x00\x00"s +
                                                   std::string(32000, 'A') +
                                                   good.substr(xml + 4 + Le32(good, xml))},
        {"25 segment names", patched(segments, "\x19\x00\x00\x00"s)},
        {"unit count 21", patched(16 + 128, "\x15\x00\x00\x00"s)},
    };
    ResetProjectData();
    Unit(0).SetName("kept");
    ProjectPath = "/old/project.m24";
    const uint64_t before = ProjectFingerprint();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        dir.Write("bad.m24", c.bytes);
        host.Expect("The selected configuration file is damaged!", IDOK);
        EXPECT_EQ(0, ReadProjectFile(dir.File("bad.m24")));
        EXPECT_EQ(before, ProjectFingerprint());
    }
}

TEST_F(ProjectFileTest, FilesThatAreNoProjectFilesAreRefused) {
    ProjectPath = "/old/project.m24";
    const uint64_t before = ProjectFingerprint();
    host.Expect("Cannot open project file!", IDOK);
    EXPECT_EQ(0, ReadProjectFile(dir.File("missing.m24")));

    std::string settings(824, '\0');
    const struct {
        std::string bytes;
        const char* message;
    } cases[] = {
        {"hello", "!the selected configuration file!"},
        {"[Other]\r\n" + settings, "!the selected configuration file!"},
        {"[Projektdaten]\r\n4" + settings.substr(1), "\n\nthe selected configuration file!"},
        {"[Projektdaten]\r\n\x80" + settings.substr(1), "\n\nthe selected configuration file!"},
    };
    for (const auto& c : cases) {
        dir.Write("other.m24", c.bytes);
        host.Expect(c.message, IDOK);
        EXPECT_EQ(0, ReadProjectFile(dir.File("other.m24")));
    }
    EXPECT_EQ(before, ProjectFingerprint());
}

TEST_F(ProjectFileTest, ReadingStartsFromTheNewProjectDefaults) {
    FillFullProject();
    Save("full.m24");
    const std::string fixture = TestDataDir() + "/project/";
    // The write password and the missing-names notice belonged to the project before.
    ProjectPasswordGiven = 1;
    MissingNamesNoticeSuppressed = 1;
    ASSERT_EQ(1, ReadProjectFile(fixture + "fixture_5.r12"));
    EXPECT_EQ(0, ProjectPasswordGiven);
    EXPECT_EQ(0, MissingNamesNoticeSuppressed);
    // No bus-controller, splitter or unit-information section in that format.
    EXPECT_EQ(1, Project().busController.Generation());
    for (int i = 0; i < 510; ++i)
        if (i != 1) {
            ASSERT_EQ(0, Project().busController.U8(i)) << i;
        }
    for (const SplitterRecord& s : Project().splitters)
        for (uint8_t b : s.bytes) ASSERT_EQ(0, b);
    EXPECT_EQ(0, Project().unitInfo[0].info[0]);
}

TEST_F(ProjectFileTest, CardsWhoseDeviceParametersWereNeverReadAreReported) {
    Settings().SetUnitCount(2);
    Card(1, 2).Type() = 120;
    Save("p.m24");
    ProjectReadOutcome outcome;
    ASSERT_EQ(1, ReadProjectFile(dir.File("p.m24"), &outcome));
    EXPECT_TRUE(outcome.deviceParametersIncomplete);
    EXPECT_TRUE(UnitSettingsPendingFor(0) && UnitSettingsPendingFor(19));

    Card(1, 2).U8(CardRecord::kReadMark) = 1;
    Unit(0).UnitType() = 3;  // offers slot 1 only: slot 2 does not count
    Card(0, 1).Type() = 120;
    Save("p.m24");
    ASSERT_EQ(1, ReadProjectFile(dir.File("p.m24"), &outcome));
    EXPECT_FALSE(outcome.deviceParametersIncomplete);
}

// The card types whose device parameters are read from the card, at the edges of their ranges;
// only a read mark of 1 says they were read, and external units are not asked.
TEST_F(ProjectFileTest, DeviceParametersAreAskedForByCardTypeAndReadMark) {
    const int asked[] = {87,  88,  98,  108, 113, 120, 123, 128, 130, 132, 144,
                         148, 208, 216, 218, 221, 224, 231, 242, 244, 247};
    const int notAsked[] = {86,  89,  97,  99,  107, 109, 112, 114, 119, 124, 127, 129,
                            133, 143, 149, 207, 217, 222, 223, 232, 241, 243, 248};
    struct Case {
        int type;
        uint8_t mark, unitType;
        bool incomplete;
    };
    std::vector<Case> cases;
    for (int type : asked) cases.push_back({type, 0, 2, true});
    for (int type : notAsked) cases.push_back({type, 0, 2, false});
    cases.push_back({120, 2, 2, true});  // only 1 means read
    cases.push_back({120, 1, 2, false});
    cases.push_back({120, 0, 16, false});  // an external unit
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "type " << c.type << " mark " << int(c.mark)
                                          << " unit type " << int(c.unitType));
        ResetProjectData();
        Settings().SetUnitCount(1);
        Unit(0).UnitType() = c.unitType;
        Card(0, 0).Type() = static_cast<uint8_t>(c.type);
        Card(0, 0).U8(CardRecord::kReadMark) = c.mark;
        Save("p.m24");
        ProjectReadOutcome outcome;
        ASSERT_EQ(1, ReadProjectFile(dir.File("p.m24"), &outcome));
        EXPECT_EQ(c.incomplete, outcome.deviceParametersIncomplete);
    }
}

// A card whose table or XML document cannot be built fails the save: no file with the card's
// sections missing is written in place of the last one.
TEST_F(ProjectFileTest, ASaveFailsWhenACardsSectionCannotBeBuilt) {
    const auto failTable = [](int, int, std::vector<uint8_t>&) { return -1; };
    const auto failXml = [](int, int, std::vector<uint8_t>&) { return -1; };
    const CardSectionCodec noTable{failTable, StretchCodec::DecodeTable, StretchCodec::BuildXml,
                                   StretchCodec::ParseXml};
    const CardSectionCodec noXml{StretchCodec::BuildTable, StretchCodec::DecodeTable, failXml,
                                 StretchCodec::ParseXml};
    for (const CardSectionCodec* codec : {&noTable, &noXml}) {
        SetCardSectionCodec(&StretchCodec::kCodec);
        Settings().SetUnitCount(1);
        Card(0, 3).Type() = 198;
        const std::string old = Save("p.m24");
        SetCardSectionCodec(codec);
        Card(0, 1).SetName(0, "changed");
        EXPECT_EQ(0, WriteProjectFile());
        EXPECT_EQ(old, dir.Read("p.m24"));
    }
}

// A table that fills the whole transfer buffer is taken; the XML document must leave room
// for its terminating zero (the damaged-file cases).
int32_t DecodedTableSize = -1;
int BuildFullTable(int, int, std::vector<uint8_t>& table) {
    // Head and one item of 31992 bytes: 32000 bytes in all.
    table = {3, 0x00, 0x7C, 0xFC, 0xF0, 0x82, 0x7C, 0xF8};
    table.resize(XmlTableBuffer::kCapacity, 0x5A);
    return 0;
}
int DecodeAnyTable(int, int, std::span<const uint8_t> table) {
    DecodedTableSize = static_cast<int32_t>(table.size());
    return 0;
}

TEST_F(ProjectFileTest, ATableAsLargeAsItsBufferIsRead) {
    const CardSectionCodec full{BuildFullTable, DecodeAnyTable, StretchCodec::BuildXml,
                                StretchCodec::ParseXml};
    SetCardSectionCodec(&full);
    Settings().SetUnitCount(1);
    Card(0, 0).Type() = 110;
    Save("full.m24");
    DecodedTableSize = -1;
    ASSERT_EQ(1, ReadProjectFile(dir.File("full.m24")));
    EXPECT_EQ(32000, DecodedTableSize);
    EXPECT_TRUE(host.Prompts().empty());
}

}  // namespace
}  // namespace koprana

namespace koprana {
namespace {

// The (section, part) pairs each XML card's document is read with, by card type.
std::map<int, std::vector<std::pair<int, int>>> ParsedSections;
int RecordSections(int unit, int slot, std::span<const XmlSectionPart> sections, const char*) {
    auto& list = ParsedSections[Card(unit, slot).Type()];
    list.clear();
    for (const XmlSectionPart& p : sections) list.emplace_back(p.section, p.part);
    return 0;
}

TEST_F(ProjectFileTest, XmlCardsAreReadWithTheSectionsOfTheirType) {
    const CardSectionCodec recording{StretchCodec::BuildTable, StretchCodec::DecodeTable,
                                     StretchCodec::BuildXml, RecordSections};
    SetCardSectionCodec(&recording);
    Settings().SetUnitCount(1);
    const uint8_t types[] = {198, 199, 200, 201, 202, 205, 206, 203};
    for (int slot = 0; slot < kSlotCount; ++slot) Card(0, slot).Type() = types[slot];
    Save("xml.m24");
    ParsedSections.clear();
    ASSERT_EQ(1, ReadProjectFile(dir.File("xml.m24")));

    using Pairs = std::vector<std::pair<int, int>>;
    const Pairs twoByTwo{{2, 0}, {2, 1}, {3, 0}, {3, 1}, {1, 0}, {1, 1}};
    const Pairs fourOutputs{{2, 0}, {2, 1}, {3, 0}, {3, 1}, {3, 2},
                            {3, 3}, {1, 0}, {1, 1}, {1, 2}, {1, 3}};
    const Pairs fourByFour{{2, 0}, {2, 1}, {2, 2}, {2, 3}, {3, 0}, {3, 1},
                           {3, 2}, {3, 3}, {1, 0}, {1, 1}, {1, 2}, {1, 3}};
    Pairs withSeven = twoByTwo;
    withSeven.insert(withSeven.end(), {{7, 0}, {7, 1}});
    const std::map<int, Pairs> expected{{198, fourOutputs}, {199, fourOutputs}, {200, fourByFour},
                                        {201, fourByFour},  {202, withSeven},   {203, withSeven},
                                        {205, withSeven},   {206, fourOutputs}};
    EXPECT_EQ(ParsedSections, expected);
}

// The XML cards' sections through the program's own XML codec.
TEST_F(ProjectFileTest, XmlCardsKeepTheirSettingsThroughTheirWriteDocument) {
    const CardSectionCodec& program = ProgramCardSectionCodec();
    const CardSectionCodec hybrid{StretchCodec::BuildTable, StretchCodec::DecodeTable,
                                  program.buildXml, program.parseXml};
    SetCardSectionCodec(&hybrid);
    FillFullProject();
    // The XML cards hold settings as a card reports them rather than random bytes.
    const size_t serviceName = CardDataArea::DecoderRecordOffset(0) + 50;
    for (int unit = 0; unit < kUnitCount; ++unit) {
        for (int slot = 0; slot < kSlotCount; ++slot) {
            CardRecord& card = Card(unit, slot);
            if (!HasXmlSection(card.Type())) continue;
            const uint8_t type = card.Type();
            card.Clear();
            card.Type() = type;
            card.SetName(0, "Program " + std::to_string(unit * 8 + slot));
            CardDataArea& area = CardData(unit, slot);
            std::memset(area.bytes, 0, CardDataArea::kHeaderSize);
            std::memset(area.bytes + StretchCodec::kXmlStretch, 0, StretchCodec::kXmlSize);
            area.SetInputName(2, "Astra 19.2");
            area.SetText(serviceName, 21, "Das Erste");
        }
    }
    ASSERT_EQ(198, Card(0, 6).Type());
    // A card without an RF filter keeps its filter mark as the project holds it (its write
    // document says "off" either way), so the file reads back to itself from the first save.
    const std::string fresh = Save("fresh.m24");
    ASSERT_EQ(1, ReadProjectFile(dir.File("fresh.m24")));
    EXPECT_EQ(0, Card(0, 6).Flags(0));
    const std::string first = Save("xml.m24");
    ExpectSameBytes(fresh, first);
    EXPECT_NE(std::string::npos, first.find("<write>"));

    ResetProjectData();
    ASSERT_EQ(1, ReadProjectFile(dir.File("xml.m24")));
    EXPECT_EQ("Das Erste", CardData(0, 6).Text(serviceName, 21));
    ExpectSameBytes(first, Save("xml2.m24"));
}

}  // namespace
}  // namespace koprana

#include "project/ConfigTableCodec.h"

namespace koprana {
namespace {

// A few of a card's tables built with the configuration-table codec, as the card
// configuration transfer builds them for the project file.
int BuildSomeTables(int unit, int slot, std::vector<uint8_t>& table) {
    XmlTableBuffer& buffer = Project().xmlTable;
    buffer.data[0] = 3;
    ConfigTableCodec(2, buffer, unit, slot, 1, 4, 0, 0, {}, 0);
    for (int id : {69, 70, 76}) ConfigTableCodec(1, buffer, unit, slot, 1, id, 1, 0, {}, 0);
    table.assign(buffer.data, buffer.data + buffer.length);
    return 0;
}

TEST_F(ProjectFileTest, CardTablesAreDecodedByTheConfigurationTableCodec) {
    const CardSectionCodec& program = ProgramCardSectionCodec();
    const CardSectionCodec tables{BuildSomeTables, program.decodeTable, StretchCodec::BuildXml,
                                  StretchCodec::ParseXml};
    SetCardSectionCodec(&tables);
    Settings().SetUnitCount(1);
    CardRecord& card = Card(0, 0);
    card.Type() = 110;
    card.SetOutputFrequency(0, 0x4740);  // 474,0 MHz
    card.SetOutputSymbolRate(0, 0x6900);
    CardData(0, 0).InputKind(0) = 0x04;
    Card(0, 1).Type() = 111;
    Save("tables.m24");

    card.SetOutputFrequency(0, 0);
    CardData(0, 0).InputKind(0) = 0;
    ASSERT_EQ(1, ReadProjectFile(dir.File("tables.m24")));
    EXPECT_EQ(0x4740, Card(0, 0).OutputFrequency(0));
    EXPECT_EQ(0x6900, Card(0, 0).OutputSymbolRate(0));
    EXPECT_EQ(0x04, CardData(0, 0).InputKind(0));
    // The record says whether the card was ever read; its level item in the file does not.
    EXPECT_EQ(0, Card(0, 0).U8(CardRecord::kReadMark));

    // A table the codec refuses is reported; the other cards are loaded.
    std::string file = dir.Read("tables.m24");
    const size_t table = file.find("[1. Einheit / 1. Karte-R_Tab]\r\n") + 31;
    ASSERT_EQ(4, static_cast<uint8_t>(file[table + 4]));
    // Item 4 with three bytes of its six, and an unknown item in the rest of its room.
    file.replace(table + 5, 7, "\x03\x04\x00\x00\xEE\x01\x00"s);
    dir.Write("refused.m24", file);
    host.Expect("The configuration of 1 plug-in card(s)", IDOK);
    ASSERT_EQ(1, ReadProjectFile(dir.File("refused.m24")));
    EXPECT_EQ(dir.File("refused.m24"), ProjectPath);
    EXPECT_EQ(111, Card(0, 1).Type());
}

}  // namespace
}  // namespace koprana
