/*
 * Checks how the cards of a project become the list of assigned programs, and how the stored NIT
 * row codes reorder that list. Each test writes card records, data areas and settings into the
 * project, then calls BuildAssignedProgramList, which fills the entries the test reads back. The
 * setup therefore has to be complete before the call. Building also writes to the cards: a default
 * name it makes up is stored in the card record.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "project/ProjectFixture.h"
#include "project/ProjectTables.h"

namespace koprana {
namespace {

class AssignedProgramsTest : public ProjectTest {
protected:
    // A card with channel A named and tuned to the output frequency (BCD word, tenths).
    CardRecord& PutCard(int unit, int slot, int type, const char* name, uint16_t frequency) {
        // The reference points at the project's own record, so tests go on setting channel B or
        // flags through it.
        CardRecord& card = Card(unit, slot);
        card.Type() = static_cast<uint8_t>(type);
        card.SetName(0, name);
        card.SetOutputFrequency(0, frequency);
        return card;
    }
    const AssignedProgramEntry& Entry(int i) { return Project().assignedPrograms.entries[i]; }
    std::vector<std::string> Names(int n) {
        std::vector<std::string> names;
        for (int i = 0; i < n; ++i) names.push_back(Entry(i).Name());
        return names;
    }
    // A code is the frequency word without its tenths digit: 0x506 stands for 0x5060. The row
    // count is stored in one byte, so it holds at most 255.
    void SetNitRows(std::vector<int32_t> codes) {
        Settings().NitRowCount() = static_cast<uint8_t>(codes.size());
        for (size_t i = 0; i < codes.size(); ++i)
            Settings().SetNitRowCode(static_cast<int>(i), codes[i]);
    }
};

TEST_F(AssignedProgramsTest, TwinCardListsBothChannelsFromTheirOwnFields) {
    // An address unlike the unit's index shows that entries carry the address and not the index.
    Settings().UnitBusAddress(1) = 7;
    CardRecord& card = PutCard(1, 3, 112, "Mux A", 0x4742);
    card.SetOutputSymbolRate(0, 0x6900);
    card.SetModulation(0, 3);
    card.SetTransportStreamId(0, 0x0401);
    card.SetOriginalNetworkId(0, 0x0085);
    card.SetName(1, "Mux B");
    card.SetOutputFrequency(1, 0x5060);
    card.SetOutputSymbolRate(1, 0x6875);
    card.SetModulation(1, 4);
    card.SetTransportStreamId(1, 0x0402);
    card.SetOriginalNetworkId(1, 0x0086);
    // Channel B's input fields sit where a uniform shift from channel A would look.
    card.bytes[842] = 0x11, card.bytes[843] = 0x22, card.bytes[849 + 2] = 0x33;

    ASSERT_EQ(2, BuildAssignedProgramList());
    const AssignedProgramEntry& a = Entry(0);
    EXPECT_EQ("Mux A", a.Name());
    EXPECT_EQ(0x47, a.U8(AssignedProgramEntry::kFrequencyHigh));
    EXPECT_EQ(0x42, a.U8(AssignedProgramEntry::kFrequencyLow));
    EXPECT_EQ(0x69, a.U8(AssignedProgramEntry::kSymbolRateHigh));
    EXPECT_EQ(0x00, a.U8(AssignedProgramEntry::kSymbolRateLow));
    EXPECT_EQ(3, a.U8(AssignedProgramEntry::kModulation));
    EXPECT_EQ(0x0401, a.TransportStreamId());
    EXPECT_EQ(0x0085, a.OriginalNetworkId());
    EXPECT_EQ(7, a.U8(AssignedProgramEntry::kBusAddress));
    // The low digits are the slot counted from one: slot 3 gives 4. Channel B adds 0x80, which
    // makes the 0x84 below.
    EXPECT_EQ(4, a.U8(AssignedProgramEntry::kOutputCode));
    EXPECT_EQ(112, a.U8(AssignedProgramEntry::kCardType));

    const AssignedProgramEntry& b = Entry(1);
    EXPECT_EQ("Mux B", b.Name());
    EXPECT_EQ(0x50, b.U8(AssignedProgramEntry::kFrequencyHigh));
    EXPECT_EQ(0x60, b.U8(AssignedProgramEntry::kFrequencyLow));
    EXPECT_EQ(0x68, b.U8(AssignedProgramEntry::kSymbolRateHigh));
    EXPECT_EQ(0x75, b.U8(AssignedProgramEntry::kSymbolRateLow));
    EXPECT_EQ(4, b.U8(AssignedProgramEntry::kModulation));
    EXPECT_EQ(0x0402, b.TransportStreamId());
    EXPECT_EQ(0x0086, b.OriginalNetworkId());
    EXPECT_EQ(0x84, b.U8(AssignedProgramEntry::kOutputCode));
}

TEST_F(AssignedProgramsTest, OnlyNamedSwitchedOnOutputsOfContributingTypesCount) {
    PutCard(0, 0, 96, "Single", 0x3060).SetName(1, "B of a single card");  // B only from 112
    PutCard(0, 1, 64, "Analog", 0x4742);                                   // not a digital card
    CardRecord& off = PutCard(0, 2, 112, "", 0x4742);
    off.Flags(0) = 0x10;             // channel A switched off: no entry and no default name
    PutCard(0, 3, 113, "", 0x4742);  // no name, and 113 gets no default name
    // Bus address 3 and slot 4, counted from one as 5, give TP_3_5_A and TP_3_5_B. Both channels
    // are named, so this card alone adds two entries.
    PutCard(0, 4, 122, "", 0x4742);  // gets its default name
    Settings().UnitBusAddress(0) = 3;

    ASSERT_EQ(3, BuildAssignedProgramList());
    EXPECT_EQ((std::vector<std::string>{"Single", "TP_3_5_A", "TP_3_5_B"}), Names(3));
    // The default name is written back to card 4, while the card that is switched off keeps its
    // empty name.
    EXPECT_EQ("", Card(0, 2).NameText(0));
    EXPECT_EQ("TP_3_5_A", Card(0, 4).NameText(0));
}

TEST_F(AssignedProgramsTest, HundredthsDigitMarksTheQuarterMegahertzOfType114) {
    // The frequency word has room for tenths only, so 474.25 is stored as 0x4742 and 474.75 as
    // 0x4747. For type 114 a tenths digit of 2 or 7 therefore stands for a further 5 hundredths;
    // type 112 takes the same word as it is.
    struct Case {
        int type;
        uint16_t frequency;
        int hundredths;
    } const cases[] = {{114, 0x4742, 5}, {114, 0x4747, 5}, {114, 0x4740, 0}, {112, 0x4742, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.type << " " << std::hex << c.frequency);
        // Starts each case from an empty project, so nothing of the previous card type remains.
        ResetProjectData();
        PutCard(0, 0, c.type, "P", c.frequency);
        ASSERT_EQ(1, BuildAssignedProgramList());
        EXPECT_EQ(c.hundredths, Entry(0).U8(AssignedProgramEntry::kHundredths));
    }
}

TEST_F(AssignedProgramsTest, RoutingCardsTakeTheirIdsFromTheDataArea) {
    // The ids set on the card records, 1 and 2, differ from those in the data areas, so each entry
    // shows which source was used.
    PutCard(0, 0, 248, "Router", 0x4742).SetTransportStreamId(0, 1);
    PutCard(0, 1, 192, "Quad", 0x5060).SetTransportStreamId(0, 2);
    CardDataArea& router = CardData(0, 0);
    router.SetU16(40, 0x0A0A);
    router.SetU16(42, 0x0B0B);
    CardDataArea& quad = CardData(0, 1);
    quad.SetU16(40, 0x0C0C);  // used only when the int at +36 is set
    quad.SetInputName(2, "Third");
    quad.SetOutputFlags(2, 1);
    quad.SetOutputFrequency(2, 0x6120);
    quad.SetOutputSymbolRate(2, 0x6900);
    quad.SetOutputModulation(2, 5);
    quad.SetU16(166, 0x0D0D);
    // A name alone is not enough: without output flags this output stays off the list.
    quad.SetInputName(3, "Fourth, off");

    ASSERT_EQ(3, BuildAssignedProgramList());
    EXPECT_EQ(0x0A0A, Entry(0).TransportStreamId());
    EXPECT_EQ(0x0B0B, Entry(0).OriginalNetworkId());
    // The int at +36 was left unset, so the id of the card record holds and the 0x0C0C at +40 is
    // ignored.
    EXPECT_EQ(2, Entry(1).TransportStreamId());
    const AssignedProgramEntry& third = Entry(2);
    EXPECT_EQ("Third", third.Name());
    EXPECT_EQ(0x0D0D, third.TransportStreamId());
    EXPECT_EQ(0x61, third.U8(AssignedProgramEntry::kFrequencyHigh));
    EXPECT_EQ(0x20, third.U8(AssignedProgramEntry::kFrequencyLow));
    EXPECT_EQ(0x69, third.U8(AssignedProgramEntry::kSymbolRateHigh));
    EXPECT_EQ(5, third.U8(AssignedProgramEntry::kModulation));
    // Slot 1 counts as 2, and the third output adds 0x40.
    EXPECT_EQ(0x42, third.U8(AssignedProgramEntry::kOutputCode));
}

TEST_F(AssignedProgramsTest, NitRowCodesPutTheirProgramsFirst) {
    PutCard(0, 0, 112, "474", 0x4740);
    PutCard(0, 1, 112, "506", 0x5060);
    PutCard(0, 2, 112, "522", 0x5220);
    // Row 0 brings 506 to the front and row 1 leaves 474 second; 522 has no row and stays behind
    // them.
    SetNitRows({0x506, 0x474});
    ASSERT_EQ(3, BuildAssignedProgramList());
    EXPECT_EQ((std::vector<std::string>{"506", "474", "522"}), Names(3));
}

TEST_F(AssignedProgramsTest, EqualRowCodesKeepTheirProgramsInPlace) {
    PutCard(0, 0, 112, "474 first", 0x4740);
    PutCard(0, 1, 112, "506", 0x5060);
    PutCard(0, 2, 112, "474 second", 0x4742);
    // Both 474 programs reduce to 0x474, as the tenths digit is dropped. Row 0 keeps the first
    // one, and row 1 has to take the second one, not the one already placed.
    SetNitRows({0x474, 0x474, 0x506});
    ASSERT_EQ(3, BuildAssignedProgramList());
    EXPECT_EQ((std::vector<std::string>{"474 first", "474 second", "506"}), Names(3));
}

TEST_F(AssignedProgramsTest, ZeroCodesBeyondTheStoredRowsMoveNothing) {
    PutCard(0, 0, 112, "506", 0x5060);
    PutCard(0, 1, 112, "no frequency", 0x0000);
    PutCard(0, 2, 112, "474", 0x4740);
    SetNitRows({0x474});  // the codes of rows 1 and 2 are 0
    ASSERT_EQ(3, BuildAssignedProgramList());
    // 474 and 506 have changed places, so a row swaps its program in and does not push the others
    // down. A zero code taken as a row would match the program without a frequency and could move
    // it.
    EXPECT_EQ((std::vector<std::string>{"474", "no frequency", "506"}), Names(3));
}

TEST_F(AssignedProgramsTest, ListStopsAt120AndRowCodesAt112) {
    // Type 96 lists channel A only, so each card gives one entry and the position in the list
    // follows from unit and slot.
    for (int unit = 0; unit < kUnitCount; ++unit)
        for (int slot = 0; slot < kSlotCount; ++slot) PutCard(unit, slot, 96, "506", 0x5060);
    PutCard(14, 7, 96, "474", 0x4740);  // the 120th entry
    std::vector<int32_t> rows(112, 0x506);
    SetNitRows(rows);
    // Set after SetNitRows, which stores the real number of codes. The count now claims more rows
    // than the 112 codes there are.
    Settings().NitRowCount() = 200;
    Settings().SetI32(ProjectSettings::kBcIpAddress, 0x474);  // what lies behind the codes
    ASSERT_EQ(120, BuildAssignedProgramList());
    EXPECT_EQ("474", Entry(119).Name());
    // Read as the code of row 112, the address would have pulled 474 from index 119 up to 112.
    // Finding 506 here shows that the rows end at 112.
    EXPECT_EQ("506", Entry(112).Name());
}

}  // namespace
}  // namespace koprana
