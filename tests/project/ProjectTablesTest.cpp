/*
 * Checks that a project reset empties the tables and restores their defaults, that record
 * accessors touch the bytes at fixed offsets, and that resetting a card data area depends on the
 * card's type. The tests share the one project behind Project(); Unit, Card, CardData and Settings
 * give access to parts of it, so a change made through one is visible through another. The fixture
 * starts a new project before each test. Most checks write through an accessor and read the raw
 * byte, or the reverse, so a shifted field cannot hide behind a matching pair of accessors.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "project/Globals.h"
#include "project/ProjectFixture.h"
#include "project/ProjectTables.h"

namespace koprana {
namespace {

using ProjectTablesTest = ProjectTest;

// The areas are filled with a non-zero pattern first, because a zero found afterwards proves
// nothing unless the byte was different before. The checks then probe single bytes, often the last
// one that was filled.
TEST_F(ProjectTablesTest, NewProjectClearsTheProjectAndSetsItsDefaults) {
    ProjectTables& t = Project();
    // A project with data everywhere and its marks set.
    std::memset(t.settings.bytes, 0x5A, sizeof t.settings.bytes);
    // The cast to void* tells the compiler that overwriting the raw bytes of a class object is
    // intended.
    std::memset(static_cast<void*>(t.units), 0x5A, sizeof t.units);
    // Only the tail is filled: 479000 + 928 = 479928, so offset 479927, read after the reset, is
    // the last byte written here. Index 159 is card 7 of unit 19, as 19 * 8 + 7 = 159.
    std::memset(t.cardData[159].bytes + 479000, 0x5A, 928);
    std::memset(t.cardStatus[3].bytes, 0x5A, 600);
    std::memset(static_cast<void*>(t.unitInfo), 0x5A, sizeof t.unitInfo);
    std::memset(t.busController.bytes, 0x5A, 510);
    std::memset(t.splitters[19].bytes, 0x5A, 72);
    std::memset(t.segmentNames.bytes, 0x5A, 748);
    std::memset(t.segmentAssignment.bytes, 0x5A, 6560);
    std::memset(static_cast<void*>(&t.assignedPrograms), 0x5A, sizeof t.assignedPrograms);
    // The list owns its entries through unique_ptr, so emptying it has to destroy the object as
    // well as null the slot; overwriting the pointer with zero bytes would leak it.
    t.transponders[4].entries[7] = std::make_unique<TransponderEntry>();
    t.transponders[4].count = 8;
    t.lcn.count = 3;
    // Kept for comparison, since the channel table must come through the reset with its rows.
    const int channelRows = t.channels.rowCount;
    t.cardTypes.rows[5].Offered() = 1;
    // From here on the globals get the opposite of the value a new project gives them, which is
    // why two of them are set to 0 instead of 1.
    CurrentUnit = 7, CurrentCard = 5, ProjectPath = "/tmp/a.m24";
    ProjectUntitled = 0, ProjectModified = 1, DebugInfoMode = 1, ProbeMode = 1;
    QuietDeviceStatus = 1, ProjectPasswordGiven = 1, ReplacementMode = 1;
    BcProjectIdCheckPending = 0, BusControllerJustEnabled = 1, MissingNamesNoticeSuppressed = 0;
    ImportedDatabaseAvailable = 1, ImportedDatabaseActive = 1, UnitSettingsPending = 1;
    ReplacementMarksApplied = 1;
    TraceMode = 1;

    ResetProjectData();

    EXPECT_EQ(0, t.settings.UnitCount());
    for (int unit = 0; unit < kUnitCount; ++unit) {
        // These defaults are not zero and apply to all units, even though the unit count itself is
        // 0.
        EXPECT_EQ(241, t.settings.UnitBusAddress(unit));
        EXPECT_EQ(2, t.units[unit].UnitType());
        EXPECT_EQ(nullptr, t.transponders[unit].entries[7]);
        EXPECT_EQ(0, t.transponders[unit].count);
    }
    EXPECT_EQ(1, t.busController.Generation());
    EXPECT_EQ(0, t.busController.U8(0));
    EXPECT_EQ(0, t.settings.U8(ProjectSettings::kNitFlags));
    EXPECT_EQ(0, t.units[19].cards[7].Type());
    EXPECT_EQ(0, t.units[0].U8(1));
    EXPECT_EQ(0, t.cardData[159].U8(479927));
    EXPECT_EQ(0, t.cardStatus[3].U8(599));
    EXPECT_EQ(0, t.unitInfo[19].cards[7].InstalledType());
    EXPECT_EQ(0, t.splitters[19].U8(71));
    EXPECT_EQ(0, t.segmentNames.I32(SegmentNameTable::kCount));
    EXPECT_EQ(0, t.segmentAssignment.U8(6559));
    EXPECT_EQ(0, t.assignedPrograms.entries[0].U8(0));

    EXPECT_EQ(0, CurrentUnit);
    EXPECT_EQ(0, CurrentCard);
    EXPECT_EQ("", ProjectPath);
    EXPECT_EQ(1, ProjectUntitled);
    // One sum stands for eleven flags; a failure tells how many are still 1, not which.
    EXPECT_EQ(0, ProjectModified + DebugInfoMode + ProbeMode + QuietDeviceStatus +
                     ProjectPasswordGiven + ReplacementMode + BusControllerJustEnabled +
                     ImportedDatabaseAvailable + ImportedDatabaseActive + UnitSettingsPending +
                     ReplacementMarksApplied);
    EXPECT_EQ(1, BcProjectIdCheckPending);
    EXPECT_EQ(1, MissingNamesNoticeSuppressed);

    // What outlives a project.
    EXPECT_EQ(3, t.lcn.count);
    EXPECT_EQ(channelRows, t.channels.rowCount);
    EXPECT_EQ(1, t.cardTypes.rows[5].Offered());
    EXPECT_EQ(1, TraceMode);
    // The reset leaves this flag alone, so without this line it would stay set for later tests.
    // Failed EXPECT checks do not end the test, so the line is still reached.
    TraceMode = 0;
}

// The lists are cleared by which of their pages are in use: entries and counts at either end
// of a list and of the whole run of lists, next to pages nothing wrote.
TEST_F(ProjectTablesTest, NewProjectEmptiesTransponderListsWhereverTheirEntriesLie) {
    ProjectTables& t = Project();
    ResetProjectData();
    const struct {
        int unit, entry;
    } filled[] = {{0, 0}, {0, 599}, {9, 300}, {10, 0}, {19, 1}, {19, 599}};
    for (const auto& f : filled) {
        t.transponders[f.unit].entries[f.entry] = std::make_unique<TransponderEntry>();
        // Units 0 and 19 appear twice with the higher entry last, so both end with a count of 600,
        // while the slots between their two entries stay null.
        t.transponders[f.unit].count = f.entry + 1;
    }

    ResetProjectData();

    for (int unit = 0; unit < kUnitCount; ++unit) {
        EXPECT_EQ(0, t.transponders[unit].count) << unit;
        // ASSERT ends the test at the first leftover entry instead of reporting thousands of
        // slots.
        for (int i = 0; i < TransponderList::kMaxEntries; ++i)
            ASSERT_EQ(nullptr, t.transponders[unit].entries[i]) << unit << " " << i;
    }
}

TEST_F(ProjectTablesTest, RecordsLieAtTheirFileOffsets) {
    BaseUnitRecord& unit = Unit(3);
    const uint8_t* base = unit.Bytes();
    // Cards follow each other in steps of 1616 bytes: card 5 starts at 634 + 8080 = 8714. Eight
    // cards end at 634 + 12928 = 13562, exactly where the multiswitch record begins.
    EXPECT_EQ(base + 634 + 5 * 1616, Card(3, 5).Bytes());
    EXPECT_EQ(base + 4 + 2 * 28, unit.satInputs[2].Bytes());
    EXPECT_EQ(base + 13562, unit.multiswitch.Bytes());
    // Card data is one flat array over all units, eight per unit, so card 5 of unit 3 is element
    // 29.
    EXPECT_EQ(Project().cardData[3 * 8 + 5].Bytes(), CardData(3, 5).Bytes());
    EXPECT_EQ(Project().unitInfo[3].Bytes() + 6 + 4 * 5, Project().unitInfo[3].cards[4].Bytes());

    unit.SetName("Roof");
    // Comparing five bytes includes the terminating zero after the four letters.
    EXPECT_EQ(0, std::memcmp(base + 453, "Roof", 5));
    unit.SwitchByte() = 0x81;
    EXPECT_EQ(0x81, base[452]);

    ProjectSettings& ps = Settings();
    ps.SetUnitCount(0x01020304);
    EXPECT_EQ(0x04, ps.bytes[128]);  // little-endian
    EXPECT_EQ(0x01, ps.bytes[131]);
    ps.UnitBusAddress(19) = 20;
    EXPECT_EQ(20, ps.bytes[185]);
    ps.SetNitRowCode(111, 0x474);
    EXPECT_EQ(0x74, ps.bytes[736]);
    EXPECT_EQ(0x04, ps.bytes[737]);
}

// Each accessor of a card record against the raw bytes it must touch: channel B's fields
// are not at one distance from channel A's.
TEST_F(ProjectTablesTest, CardRecordChannelFieldsUseTheirOwnOffsets) {
    // Channel B's name, flags and stream IDs lie 806 bytes behind channel A's, but its modulation
    // and symbol rate only 802 and its frequency 812. Adding one constant to channel A's offsets
    // would therefore hit wrong bytes.
    struct Case {
        int channel;
        size_t frequencyLow, symbolRateLow, modulation, flags, name, tsId, onId;
    } const cases[] = {
        {0, 36, 44, 43, 29, 0, 244, 246},
        {1, 848, 846, 845, 835, 806, 1050, 1052},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.channel);
        CardRecord& card = Card(0, 0);
        // Both rounds use the same card, so the record is cleared to keep the first channel's
        // values out of the second round.
        card.Clear();
        card.SetOutputFrequency(c.channel, 0x4742);
        card.SetOutputSymbolRate(c.channel, 0x6900);
        // The modulation takes the high nibble of a shared byte: 0x05 with modulation 0xA must
        // become 0xA5.
        card.bytes[c.modulation] = 0x05;
        card.SetModulation(c.channel, 0xA);
        card.Flags(c.channel) = 0x10;
        card.SetName(c.channel, "ARD");
        card.SetTransportStreamId(c.channel, 0x1234);
        card.SetOriginalNetworkId(c.channel, 0x0085);
        EXPECT_EQ(0x42, card.bytes[c.frequencyLow]);
        EXPECT_EQ(0x47, card.bytes[c.frequencyLow + 1]);
        EXPECT_EQ(0x00, card.bytes[c.symbolRateLow]);
        EXPECT_EQ(0x69, card.bytes[c.symbolRateLow + 1]);
        EXPECT_EQ(0xA5, card.bytes[c.modulation]);  // low nibble kept
        EXPECT_TRUE(card.OutputOff(c.channel));
        EXPECT_EQ(0x10, card.bytes[c.flags]);
        EXPECT_EQ(0, std::memcmp(card.bytes + c.name, "ARD", 4));
        EXPECT_EQ(0x34, card.bytes[c.tsId]);
        EXPECT_EQ(0x12, card.bytes[c.tsId + 1]);
        EXPECT_EQ(0x85, card.bytes[c.onId]);
    }
}

TEST_F(ProjectTablesTest, CardDataAreaResetFollowsTheCardType) {
    // The fill is 0xFF, so an expected 0xFF means the reset leaves the byte alone or sets it to
    // that same value. The SI blocks are 44 bytes apart and hold their own number counted from
    // one: byte 362 gets 1, byte 406 gets 2 and byte 494 gets 4.
    struct Case {
        int type;
        size_t offset;
        uint8_t expected;  // byte value after the reset of an area full of 0xFF
    } const cases[] = {
        {64, 72, 0x00},      {250, 72, 0xFF},    {154, 73, 0xFF},  // input kinds
        {64, 74, 0x00},      {250, 74, 0xC0},    {196, 74, 0xC0},  // hardware flags
        {196, 75, 0x00},     {196, 76, 0x00},    {196, 77, 0x00},  //
        {150, 82, 0xFF},     {64, 82, 0x00},     {64, 85, 0x00},   // input flags 3 and 4
        {64, 36, 0x00},      {192, 36, 0xFF},    {249, 47, 0xFF},  // ID source marks
        {64, 52, 0x00},      {195, 63, 0xFF},                      //
        {192, 216, 0xFF},    {196, 224, 0xFF},   {64, 216, 0x00},  // output flags 3 and 4
        {64, 232, 0x00},     {64, 305, 0x00},    {64, 233, 0x00},  // repetition rates
        {64, 330, 0x00},     {64, 356, 18},      {64, 357, 0},     // SI block 0
        {64, 362, 1},        {64, 374 + 32, 2},  {64, 330 + 132 + 32, 4},
        {64, 330 + 40, 18},  {64, 502, 18},      {64, 304807, 0x00},  // EIT PIDs, operators (B, D)
        {64, 331 + 2, 0xFF},                                          // untouched word in a block
        {64, 303736, 0x01},  {64, 303737, 0x00}, {64, 303906, 0x01},
        {64, 304246, 0x01},  {64, 304279, 0x00}, {64, 304280, 0xFF},  // CA selection, operator list
        {64, 304346, 0x00},  {64, 304609, 0x00}, {64, 304610, 0xFF},
        {64, 305269, 0x00},  {64, 305270, 0xFF}, {64, 100, 0xFF},
        {64, 478100, 0xFF},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.type << " offset " << c.offset);
        // The type has to be in the card record before the reset, which takes only the card and
        // unit numbers and looks the type up itself.
        Card(2, 6).Type() = static_cast<uint8_t>(c.type);
        CardDataArea& d = CardData(2, 6);
        std::memset(d.bytes, 0xFF, sizeof d.bytes);
        // The arguments run card first, then unit, the reverse of Card(2, 6) and CardData(2, 6).
        EXPECT_EQ(0, ResetCardRRecord(6, 2));
        EXPECT_EQ(c.expected, d.bytes[c.offset]);
    }
}

}  // namespace
}  // namespace koprana
