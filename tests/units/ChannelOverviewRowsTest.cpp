// The rows of the channel and frequency overview: which outputs each card type lists in
// either view, with which names, labels, flags and frequency texts; the table limits and
// the order of the exchange sort.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "project/Globals.h"
#include "project/OutputSegments.h"
#include "project/ProjectTables.h"
#include "project/QuadTcRecords.h"
#include "units/ChannelOverviewRows.h"

namespace koprana {

namespace {

using Rows = ChannelOverviewRows;

// Starts from a reset project with the built-in channel table and one unit in use. CardSetupFlags
// is a global that outlives the fixture, so it is cleared before and after a test; a segment
// switch left on would change the FM conflict results of a later test.
class OverviewRowsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetProjectData();
        // The type-88 case of the channel view takes its expected label from row 5 of this table.
        // Its loop resets the project again without reloading the table, so the case relies on the
        // table outliving that reset.
        LoadBuiltInChannelTable(Project().channels);
        Settings().SetUnitCount(1);
        CardSetupFlags = 0;
    }
    void TearDown() override { CardSetupFlags = 0; }

    // A card with a name in every name field the overview may read, both outputs on.
    static CardRecord& Sample(int unit, int slot, int type) {
        // The record is changed in place, and just in the fields written here. Flags and programs
        // set by an earlier case would stay, which is why the case loops reset the project before
        // calling this.
        CardRecord& c = Card(unit, slot);
        c.Type() = static_cast<uint8_t>(type);
        // The name fields get different texts, so an expected row such as Name806 also tells which
        // field of the record it was read from.
        c.SetName(0, "Name0");
        c.SetName(1, "Name806");
        c.SetText(46, 21, "Name46");
        c.SetText(852, 21, "Name852");
        c.SetText(936, 21, "Name936");
        c.SetLabel(0, "K21");
        c.SetLabel(1, "K22");
        // Frequencies are words of four BCD digits: 0x4715 is 471.5 MHz in the normal reading and
        // 47.15 by the FM rule.
        c.SetOutputFrequency(0, 0x4715);
        c.SetOutputFrequency(1, 0x4795);
        // The second outputs of type 88 are off unless a case switches them on.
        c.U8(30) = c.U8(836) = CardRecord::kFlagOutputOff;
        CardDataArea& a = CardData(unit, slot);
        a.SetInputName(2, "Input142");
        a.SetInputName(3, "Input170");
        // The third and fourth outputs keep their frequency in the data area. 0x6020 is 602.0 MHz,
        // a value no other output here has, so a row taken from the wrong place is noticed.
        a.SetOutputFrequency(2, 0x6020);
        a.SetOutputFrequency(3, 0x6100);
        // The four decoder outputs get 506.0, 507.0, 508.0 and 509.0 MHz. Adding 0x10 per step
        // keeps the word valid BCD because the digit stays below ten for k up to 3.
        for (int k = 0; k < 4; ++k) {
            QuadTcDecoderRecord d = DecoderRecordOf(a, k);
            d.SetText(QuadTcDecoderRecord::kServiceName, 21, "Stream" + std::to_string(k));
            OutputRecordOf(a, k).SetFrequency(static_cast<uint16_t>(0x5060 + 0x10 * k));
        }
        return c;
    }
    // Replaces the whole selector byte, the third byte of decoder record k, so bits above the low
    // three are overwritten as well.
    static void SetSelector(int unit, int slot, int k, int value) {
        CardData(unit, slot).U8(CardDataArea::DecoderRecordOffset(k) + 2) =
            static_cast<uint8_t>(value);
    }

    Rows rows;
};

// Joins the fields into one string so that a whole row is compared at once and a failure prints it
// complete. In the flags 1 marks a digital row and 2 an FM row; 0 is neither.
std::string Describe(const Rows::FrequencyRow& r) {
    return r.name + "|" + r.text + "|" + std::to_string(r.flags);
}
// std::to_string writes a floating-point value with six decimals, hence 471.500000 in the expected
// rows. An empty label or stream name shows up as nothing between two bars.
std::string Describe(const Rows::ChannelRow& r) {
    return r.label + "|" + r.programName + "|" + r.streamName + "|" + std::to_string(r.flags) +
           "|" + std::to_string(r.frequency);
}

struct TypeCase {
    const char* what;
    int type;
    // May be empty when the sample card is used unchanged. The loops test it before the call,
    // since calling an empty std::function throws.
    std::function<void(CardRecord&, CardDataArea&)> setup;
    std::vector<std::string> rows;
};

TEST_F(OverviewRowsTest, FrequencyViewRowsByCardType) {
    // Rows are expected in the order of the outputs, as the builder is checked here without the
    // sort. Normal frequencies carry a decimal comma and FM frequencies a point.
    const TypeCase cases[] = {
        {"type 96: output A only, not navy", 96, {}, {"Name0|471,5|0"}},
        {"type 97 is digital", 97, {}, {"Name0|471,5|1"}},
        {"twin transmodulator: A and B", 118, {}, {"Name0|471,5|1", "Name806|479,5|1"}},
        {"TV twin: the stream names, not digital", 209, {}, {"Name852|471,5|0", "Name936|479,5|0"}},
        {"type 104: +852, no output B", 104, {}, {"Name852|471,5|0"}},
        {"type 102: FM rule",
         102,
         [](CardRecord& c, CardDataArea&) { c.SetOutputFrequency(0, 0x0473); },
         {"Name852|104.73|2"}},
        {"type 81: FM rule on both outputs",
         81,
         [](CardRecord& c, CardDataArea&) {
             // Four BCD digits cannot hold 108.00, so low words stand for 100 MHz and more: 0x8750
             // gives 87.50, while 0x0800 gives 108.00.
             c.SetOutputFrequency(0, 0x8750);
             c.SetOutputFrequency(1, 0x0800);
         },
         {"Name0|87.50|2", "Name806|108.00|2"}},
        {"type 88 with both second outputs",
         88,
         [](CardRecord& c, CardDataArea&) {
             // Clearing both flag bytes switches the second outputs on. Their frequencies lie two
             // bytes behind the flags, at +32 and +838, and their rows follow those of outputs A
             // and B.
             c.U8(30) = c.U8(836) = 0;
             c.SetU16(32, 0x1965);
             c.SetU16(838, 0x2035);
         },
         {"Name0|471,5|0", "Name806|479,5|0", "Name46|196,5|0", "Name852|203,5|0"}},
        {"type 150: output C by its input name",
         150,
         [](CardRecord&, CardDataArea& a) { a.SetOutputFlags(2, 1); },
         {"Name0|471,5|1", "Name806|479,5|1", "Input142|602,0|1"}},
        {"decoder 199: stream names and decoder frequencies",
         199,
         [](CardRecord&, CardDataArea& a) { a.SetOutputFlags(3, 1); },
         {"Stream0|471,5|0", "Stream1|479,5|0", "Stream3|509,0|0"}},
        {"FM card 128: the programs that are on",
         128,
         [](CardRecord& c, CardDataArea&) {
             // Each program has four bytes from +286, with 0x80 in the first switching it off and
             // the frequency in the last two. Programs 0 and 5 are switched on again below;
             // program 5 has its flag at 306 and its frequency at 308.
             for (int k = 0; k < 8; ++k) c.U8(286 + 4 * k) = 0x80;
             c.U8(286) = 0;
             c.SetU16(288, 0x9010);
             c.U8(286 + 4 * 5) = 0x00;
             c.SetU16(288 + 4 * 5, 0x0100);
             c.SetText(46 + 21 * 5, 21, "");
         },
         {"Name46|90.10|2", "reserved|101.00|2"}},
        {"FM card 130 has two programs",
         130,
         [](CardRecord& c, CardDataArea&) {
             // Eight frequencies are set but two rows expected, so the card type limits the count,
             // not the data. The second row reads "reserved" because the name field at +67 is
             // empty after the reset.
             for (int k = 0; k < 8; ++k) c.SetU16(288 + 4 * k, 0x9000);
         },
         {"Name46|90.00|2", "reserved|90.00|2"}},
        {"type 129 lists nothing", 129, {}, {}},
        {"output A off, empty name B",
         118,
         [](CardRecord& c, CardDataArea&) {
             // With output A off, the single row left must be that of B, and its empty name is
             // replaced by "reserved" instead of dropping the row.
             c.Flags(0) |= CardRecord::kFlagOutputOff;
             c.SetName(1, "");
         },
         {"reserved|479,5|1"}},
    };
    for (const TypeCase& tc : cases) {
        SCOPED_TRACE(tc.what);
        ResetProjectData();
        CardRecord& c = Sample(0, 0, tc.type);
        // The setup runs after the sample is filled, so that its values replace the defaults.
        if (tc.setup) tc.setup(c, CardData(0, 0));
        rows.BuildFrequencyRows();
        std::vector<std::string> got;
        // The row table has a fixed size; entries from frequencyCount on do not belong to this
        // build and must not be read.
        for (int i = 0; i < rows.frequencyCount; ++i) got.push_back(Describe(rows.frequencies[i]));
        EXPECT_EQ(got, tc.rows);
    }
}

TEST_F(OverviewRowsTest, ChannelViewRowsByCardType) {
    // The row label holds four characters, so the label from the channel table is cut the same way
    // before it is compared.
    const std::string row5Label = Project().channels.rows[5].Name(0).substr(0, 4);
    const uint16_t row5Frequency = Project().channels.rows[5].Frequency(0);
    // The flags add up from 1 for navy, 2, 4 or 8 for output B, C or D, 16 for a program stream
    // and 32 for a content list. Output D of a decoder thus has 1 + 8 + 16 = 25, and output B of a
    // twin transmodulator 1 + 2 + 32 = 35.
    const TypeCase cases[] = {
        {"type 96: navy with its content list", 96, {}, {"K21|Name0||33|471.500000"}},
        {"type 110 names its transport stream", 110, {}, {"K21|AV QAM (TP AV)||33|471.500000"}},
        {"type 111 likewise", 111, {}, {"K21|AV COFDM (TP AV)||33|471.500000"}},
        {"TV twin 209: program streams of both outputs",
         209,
         {},
         {"K21|Name0|Name852|17|471.500000", "K22|Name806|Name936|19|479.500000"}},
        {"twin transmodulator 118: content of both outputs",
         118,
         {},
         {"K21|Name0||33|471.500000", "K22|Name806||35|479.500000"}},
        {"analog twin 80: B without flags",
         80,
         {},
         {"K21|Name0||0|471.500000", "K22|Name806||2|479.500000"}},
        {"analog type 86 likewise",
         86,
         {},
         {"K21|Name0||0|471.500000", "K22|Name806||2|479.500000"}},
        {"FM and table-free types list nothing", 128, {}, {}},
        {"type 150: C by its input name and output label",
         150,
         [](CardRecord&, CardDataArea& a) {
             a.SetOutputFlags(2, 1);
             a.SetText(CardDataArea::OutputLabelOffset(2), 5, "S41");
         },
         {"K21|Name0||33|471.500000", "K22|Name806||35|479.500000", "S41|Input142||37|602.000000"}},
        {"decoder 198: selector 1 shows +0, others +806",
         198,
         [](CardRecord&, CardDataArea& a) {
             a.SetOutputFlags(3, 1);
             // Output A gets selector 1 and so Name0, output B gets 3 and so Name806. For output
             // D, 0x09 & 7 is 1, which selects Name0 again; its label was not set and stays empty.
             a.U8(CardDataArea::DecoderRecordOffset(0) + 2) = 1;
             a.U8(CardDataArea::DecoderRecordOffset(1) + 2) = 3;
             a.U8(CardDataArea::DecoderRecordOffset(3) + 2) = 0x09;  // low three bits: 1
         },
         {"K21|Name0|Stream0|17|471.500000", "K22|Name806|Stream1|19|479.500000",
          "|Name0|Stream3|25|509.000000"}},
        {"type 88: second outputs labelled from the channel table",
         88,
         [row5Frequency](CardRecord& c, CardDataArea&) {
             c.U8(30) = c.U8(836) = 0;
             // The first second output has a frequency that is in the channel table and gets that
             // row's label. 999.9 MHz from 0x9999 is expected to find no channel, so its label is
             // empty.
             c.SetU16(32, row5Frequency);
             c.SetU16(838, 0x9999);
             c.SetText(852, 21, "");
         },
         {"K21|Name0||0|471.500000", "K22|Name806||2|479.500000",
          row5Label + "|Name46||0|" + std::to_string(OverviewFrequencyValue(row5Frequency)),
          "|reserved||0|999.900000"}},
    };
    for (const TypeCase& tc : cases) {
        SCOPED_TRACE(tc.what);
        ResetProjectData();
        // The channel view stops at the unit count, so the count is set again after the reset. The
        // frequency loop above can do without this because its view also lists units beyond the
        // count.
        Settings().SetUnitCount(1);
        CardRecord& c = Sample(0, 0, tc.type);
        if (tc.setup) tc.setup(c, CardData(0, 0));
        rows.BuildChannelRows();
        std::vector<std::string> got;
        for (int i = 0; i < rows.channelCount; ++i) got.push_back(Describe(rows.channels[i]));
        EXPECT_EQ(got, tc.rows);
    }
}

TEST_F(OverviewRowsTest, DecoderSelectorChoosesTheProgramOfTypes200And201) {
    // Indexed by the selector value: 1 to 4 choose the name of output A, B, C or D, and 0 and 5 to
    // 7 give a question mark.
    const char* expected[8] = {"?", "Name0", "Name806", "Input142", "Input170", "?", "?", "?"};
    for (int type : {200, 201}) {
        for (int selector = 0; selector < 8; ++selector) {
            SCOPED_TRACE(std::to_string(type) + " selector " + std::to_string(selector));
            Sample(0, 0, type);
            SetSelector(0, 0, 0, selector);
            rows.BuildChannelRows();
            // Stops the test before channels[0] is read, as that entry would be stale or unset if
            // no row was built.
            ASSERT_GE(rows.channelCount, 1);
            EXPECT_EQ(rows.channels[0].programName, expected[selector]);
        }
    }
}

TEST_F(OverviewRowsTest, ChannelViewListsOnlyUnitsBelowTheCountFrequencyViewAll) {
    Settings().SetUnitCount(1);
    Sample(0, 0, 118);
    // Unit 19, slot 7 is the last slot of the last unit. Its type-97 card adds one frequency row
    // to the two of the 118, but no channel row, because the unit count is 1.
    Sample(19, 7, 97);
    rows.BuildChannelRows();
    rows.BuildFrequencyRows();
    EXPECT_EQ(rows.channelCount, 2);
    ASSERT_EQ(rows.frequencyCount, 3);
    EXPECT_EQ(rows.frequencies[2].unit, 19);
    EXPECT_EQ(rows.frequencies[2].slot, 7);
}

TEST_F(OverviewRowsTest, TablesFillExactlyToTheirSize) {
    // Every slot of every unit with a type-88 card: four outputs each, 640 in all; FM cards
    // with eight programs each would give 1280 frequencies.
    Settings().SetUnitCount(kUnitCount);
    // Type 88 fills both tables exactly: 20 units of 8 slots with 4 outputs make 640 rows. Type
    // 128 then offers twice as many frequencies, so the builder has to stop at the limit, and it
    // adds nothing to the channel view.
    for (int type : {88, 128}) {
        SCOPED_TRACE(type);
        for (int unit = 0; unit < kUnitCount; ++unit)
            for (int slot = 0; slot < kSlotCount; ++slot) {
                CardRecord& c = Sample(unit, slot, type);
                c.U8(30) = c.U8(836) = 0;
            }
        rows.BuildChannelRows();
        rows.BuildFrequencyRows();
        EXPECT_EQ(rows.channelCount, type == 88 ? Rows::kChannelRows : 0);
        EXPECT_EQ(rows.frequencyCount, Rows::kFrequencyRows);
        // Sorting full tables stays within them.
        rows.SortChannelRows();
        rows.SortFrequencyRows();
    }
}

TEST_F(OverviewRowsTest, FullFieldsAreCutToTheRowFields) {
    CardRecord& c = Sample(0, 0, 209);
    // A plain string read from +0 would run through the label as well. The name has to end after
    // 20 characters, leaving room for the terminator in a field of 21 bytes; the label of 5 bytes
    // likewise ends after 4.
    std::memset(c.bytes + 0, 'A', 21);  // name A without its terminator, label follows
    std::memset(c.bytes + 21, 'L', 5);  // label without terminator
    std::memset(c.bytes + 852, 'S', 21);
    c.Type() = 209;  // the label run does not reach +26, but keep the type certain
    rows.BuildChannelRows();
    ASSERT_GE(rows.channelCount, 1);
    EXPECT_EQ(rows.channels[0].programName, std::string(20, 'A'));
    EXPECT_EQ(rows.channels[0].label, "LLLL");
    EXPECT_EQ(rows.channels[0].streamName, std::string(20, 'S'));

    Sample(0, 0, 199);
    // A decoder's stream name runs on into the fields behind it.
    std::memset(CardData(0, 0).Bytes() + CardDataArea::DecoderRecordOffset(0) +
                    QuadTcDecoderRecord::kServiceName,
                'D', 40);
    rows.BuildFrequencyRows();
    ASSERT_GE(rows.frequencyCount, 1);
    EXPECT_EQ(rows.frequencies[0].name, std::string(20, 'D'));
}

TEST_F(OverviewRowsTest, ExchangeSortKeepsItsOwnOrderForEqualValues) {
    // Unit 0 slot 0: 500.0; slot 1: 500.0; slot 2: 300.0. The exchange of rows 0 and 2
    // moves the first 500 behind the second: a stable sort would keep slot 0 first.
    const uint16_t words[3] = {0x5000, 0x5000, 0x3000};
    // Comparing row 0 with the rows behind it leaves the equal slot 1 alone and swaps with slot 2,
    // giving slots 2, 1, 0. The last comparison finds 500.0 twice and swaps nothing.
    for (int slot = 0; slot < 3; ++slot) {
        CardRecord& c = Sample(0, slot, 97);
        c.SetOutputFrequency(0, words[slot]);
    }
    rows.BuildFrequencyRows();
    rows.SortFrequencyRows();
    ASSERT_EQ(rows.frequencyCount, 3);
    EXPECT_EQ(rows.frequencies[0].slot, 2);
    EXPECT_EQ(rows.frequencies[1].slot, 1);
    EXPECT_EQ(rows.frequencies[2].slot, 0);
    // The channel view must come out in the same order, so that equal frequencies do not change
    // places between the views.
    rows.BuildChannelRows();
    rows.SortChannelRows();
    ASSERT_EQ(rows.channelCount, 3);
    EXPECT_EQ(rows.channels[1].slot, 1);
    EXPECT_EQ(rows.channels[2].slot, 0);
}

TEST_F(OverviewRowsTest, FmSpacingRule) {
    // Two FM programs on two cards; the second at `word`.
    struct Case {
        uint16_t word;
        bool segmentsOn, shared;
        bool close, conflict;
    };
    const Case cases[] = {
        {0x9030, false, false, true, true},    // 0.2 MHz apart, segments off
        {0x9030, true, false, true, false},    // segments on, no common segment
        {0x9030, true, true, true, true},      // segments on, a common segment
        {0x9040, false, false, false, false},  // 0.3 MHz: at the limit no conflict
    };
    for (const Case& tc : cases) {
        SCOPED_TRACE(tc.word);
        ResetProjectData();
        for (int slot = 0; slot < 2; ++slot) {
            CardRecord& c = Sample(0, slot, 130);
            // Type 130 has two programs; with the second off, each card gives one row and row 0 is
            // compared with the other card.
            c.U8(290) = 0x80;  // second program off
            c.SetU16(288, slot == 0 ? 0x9010 : tc.word);
        }
        CardSetupFlags = tc.segmentsOn ? 0x08 : 0;
        // Segments 1 and 3 against 3 have one in common, so closeness counts as a conflict. In the
        // other branch the second card gets no segment and the two cannot interfere.
        if (tc.shared) {
            SetCardSegments(0, 0, {1, 3});
            SetCardSegments(0, 1, {3});
        } else if (tc.segmentsOn) {
            SetCardSegments(0, 0, {1});
        }
        rows.BuildFrequencyRows();
        // The spacing check compares a row with the one behind it, so the rows must be in order of
        // frequency first.
        rows.SortFrequencyRows();
        ASSERT_EQ(rows.frequencyCount, 2);
        // FmTooClose looks at the distance alone; FmConflict also wants a common segment once bit
        // 0x08 has switched segments on.
        EXPECT_EQ(rows.FmTooClose(0), tc.close);
        EXPECT_EQ(rows.FmConflict(0), tc.conflict);
        EXPECT_FALSE(rows.FmConflict(1));  // the last row has no next row
        // The search starts at the given row and returns the first conflicting row, or -1. The
        // pair is reported at its lower row, so a search from row 1 misses it.
        EXPECT_EQ(rows.FindFmConflict(0), tc.conflict ? 0 : -1);
        EXPECT_EQ(rows.FindFmConflict(1), -1);
    }
}

TEST_F(OverviewRowsTest, FrequencyTexts) {
    // One word read in three ways. The normal text keeps leading zeros and one decimal, the FM
    // text has two decimals. 0x0800 is the last word that gets the leading 1 in the FM text;
    // 0x0801 stays 08.01.
    const struct {
        uint16_t bcd;
        std::string point, fm;
        double value;
    } cases[] = {
        {0x4715, "471.5", "47.15", 471.5}, {0x0473, "047.3", "104.73", 47.3},
        {0x0800, "080.0", "108.00", 80.0}, {0x0801, "080.1", "08.01", 80.1},
        {0x8750, "875.0", "87.50", 875.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.point);
        EXPECT_EQ(OverviewFrequencyText(c.bcd), c.point);
        EXPECT_EQ(OverviewFmText(c.bcd), c.fm);
        EXPECT_DOUBLE_EQ(OverviewFrequencyValue(c.bcd), c.value);
    }
}

}  // namespace

}  // namespace koprana
