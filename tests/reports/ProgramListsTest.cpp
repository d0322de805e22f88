/*
 * Sets card bytes in a new project and checks which programs the analog, digital and radio
 * collectors take from them, how the two sorts order them and how the three reports draw them. The
 * fixtures write labels, BCD frequencies and names at fixed offsets, the card type at byte 26
 * decides how these are read, and a collected entry holds label, frequency text and name. The
 * reports are run through Print and checked by coordinates on the resulting canvases. Cards must
 * be placed after StartNewProject, since it begins with an empty project.
 */
#include "reports/ProgramLists.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "project/BcdText.h"
#include "project/CardDataArea.h"
#include "reports/PageModel.h"
#include "reports/ReportFixture.h"
#include "toolkit/WinTypes.h"

namespace koprana {
namespace {

using Entries = std::vector<ProgramListEntry>;

class ProgramListsTest : public ReportTest {
public:
    // Slot 1 of unit 1 (a unit with eight slots) holds a card of `type`.
    uint8_t* PlaceCard(int type, int unit = 0, int slot = 0) {
        // The unit type is set on every call, so a test that needs another type has to set it
        // after its last card.
        Unit(unit).UnitType() = 2;
        uint8_t* b = CardBytes(unit, slot);
        b[26] = static_cast<uint8_t>(type);
        return b;
    }
    // Channel A (or B) with label, frequency and program name.
    static void ChannelA(uint8_t* b, const char* label, uint16_t freq, const char* name) {
        // The frequency is four BCD digits over two bytes, read as tenths of a MHz on TV channels
        // (0x4712 is 471,2) and as hundredths on FM (0x9010 is 90.10).
        Put(b, 21, label);
        PutBcd(b, 37, 36, freq);
        Put(b, 0, name);
    }
    static void ChannelB(uint8_t* b, const char* label, uint16_t freq, const char* name) {
        // Name and label lie 806 bytes behind those of channel A, but the frequency 812 (849
        // against 37), so channel B can't be reached by adding one offset.
        Put(b, 827, label);
        PutBcd(b, 849, 848, freq);
        Put(b, 806, name);
    }
};

// Each case states the expected result of all three collectors, so a program that turns up in the
// wrong list fails too. Empty braces mean that the list must be empty.
struct CollectionCase {
    const char* what;
    std::function<void(ProgramListsTest&, uint8_t* card, uint8_t* data)> setUp;
    int type;
    Entries analog, digital, radio;
};

TEST_F(ProgramListsTest, EachCollectionRuleTakesItsOutputs) {
    const std::vector<CollectionCase> cases = {
        {"analog channel A",
         [](auto& t, uint8_t* b, uint8_t*) { t.ChannelA(b, "K21", 0x4712, "Das Erste"); },
         2,
         {{"K21", "471,2", "Das Erste"}},
         {},
         {}},
        {"an FM label is no analog program",
         [](auto& t, uint8_t* b, uint8_t*) { t.ChannelA(b, "FM", 0x4712, "Radio"); },
         2,
         {},
         {},
         {}},
        {"an output switched off",
         [](auto& t, uint8_t* b, uint8_t*) {
             t.ChannelA(b, "K21", 0x4712, "Das Erste");
             // 0x10 in byte 29 switches channel A off; label, frequency and name stay in place and
             // must not be enough.
             b[29] = 0x10;
         },
         2,
         {},
         {},
         {}},
        {"type 1 is not listed",
         [](auto& t, uint8_t* b, uint8_t*) { t.ChannelA(b, "K21", 0x4712, "X"); },
         1,
         {},
         {},
         {}},
        {"type 109 in digital mode",
         [](auto& t, uint8_t* b, uint8_t*) { t.ChannelA(b, "S10", 0x2562, "Packet"); },
         109,
         {},
         {{"S10", "256,2", "Packet"}, {"S10", "256,2", "No program info!"}},
         {}},
        {"type 109 in analog mode",
         [](auto& t, uint8_t* b, uint8_t*) {
             t.ChannelA(b, "S10", 0x2562, "Analog");
             // 0x20 in byte 29 means analog mode. With the byte zero, as in the case before, the
             // same card is a digital stream; having no program names, it gives its own name and a
             // second line, "No program info!".
             b[29] = 0x20;
         },
         109,
         {{"S10", "256,2", "Analog"}},
         {},
         {}},
        {"type 160 in analog mode is in both lists, its first program only",
         [](auto& t, uint8_t* b, uint8_t*) {
             t.ChannelA(b, "K30", 0x5460, "Twin");
             b[29] = 0x20;
             Put(b, 46, "P1");
         },
         160,
         {{"K30", "546,0", "Twin"}},
         {{"K30", "546,0", "Twin"}},
         {}},
        {"type 160 in digital mode lists one program",
         [](auto& t, uint8_t* b, uint8_t*) {
             // In digital mode the first program name replaces the channel name, and the second,
             // 21 bytes on, is dropped for this type.
             t.ChannelA(b, "K30", 0x5460, "Twin");
             Put(b, 46, "P1");
             Put(b, 67, "P2");
         },
         160,
         {},
         {{"K30", "546,0", "P1"}},
         {}},
        {"type 104 names the stream program, unknown when empty",
         [](auto& t, uint8_t* b, uint8_t*) { t.ChannelA(b, "K22", 0x4820, "Stream"); },
         104,
         {{"K22", "482,0", "unknown"}},
         {},
         {}},
        {"type 88's four outputs",
         [](auto& t, uint8_t* b, uint8_t*) {
             // Type 88 packs two more outputs into the same block: the second uses name 46, label
             // 67 and frequency 33/32, and the fourth the same fields 806 bytes further on. On
             // stream cards offset 67 is the second program name instead, so a field's meaning
             // depends on the type.
             t.ChannelA(b, "K21", 0x4712, "A");
             Put(b, 46, "Second");
             Put(b, 67, "K22");
             PutBcd(b, 33, 32, 0x4792);
             t.ChannelB(b, "K23", 0x4872, "B");
             Put(b, 852, "Fourth");
             Put(b, 873, "K24");
             PutBcd(b, 839, 838, 0x4952);
         },
         88,
         {{"K21", "471,2", "A"},
          {"K22", "479,2", "Second"},
          {"K23", "487,2", "B"},
          {"K24", "495,2", "Fourth"}},
         {},
         {}},
        {"type 88 with its second and fourth outputs off",
         [](auto& t, uint8_t* b, uint8_t*) {
             t.ChannelA(b, "K21", 0x4712, "A");
             Put(b, 46, "Second");
             // Byte 30 switches the second output as byte 29 does the first; 836 and 835 are the
             // same bytes 806 further on. Both names are set, because an output without a name
             // would be left out anyway.
             b[30] = 0x10;
             Put(b, 852, "Fourth");
             b[836] = 0x10;
             b[835] = 0x10;
         },
         88,
         {{"K21", "471,2", "A"}},
         {},
         {}},
        {"type 88's second and fourth outputs without a name are not listed",
         [](auto& t, uint8_t* b, uint8_t*) {
             // Label and frequency are complete but bytes 46 and 852 stay empty: the name alone
             // decides whether these outputs are listed.
             t.ChannelA(b, "K21", 0x4712, "A");
             Put(b, 67, "K22");
             PutBcd(b, 33, 32, 0x4792);
             t.ChannelB(b, "K23", 0x4872, "B");
             Put(b, 873, "K24");
             PutBcd(b, 839, 838, 0x4952);
         },
         88,
         {{"K21", "471,2", "A"}, {"K23", "487,2", "B"}},
         {},
         {}},
        {"type 108 names the stream program",
         [](auto& t, uint8_t* b, uint8_t*) {
             // The name comes from 852 and not from the channel name. Type 104 above, with no
             // stream program named, gives "unknown" rather than its channel name Stream.
             t.ChannelA(b, "K22", 0x4820, "Stream");
             Put(b, 852, "Prog");
         },
         108,
         {{"K22", "482,0", "Prog"}},
         {},
         {}},
        {"type 209's channel B takes its listed name",
         [](auto& t, uint8_t* b, uint8_t*) {
             t.ChannelA(b, "K40", 0x6260, "A");
             Put(b, 852, "Prog A");
             t.ChannelB(b, "K41", 0x6340, "B");
             // Channel B's listed name is at 936, four names of 21 bytes behind channel A's at
             // 852.
             Put(b, 936, "Prog B");
         },
         209,
         {{"K40", "626,0", "Prog A"}, {"K41", "634,0", "Prog B"}},
         {},
         {}},
        {"decoder 206's second extra output",
         [](auto& t, uint8_t* b, uint8_t* d) {
             t.ChannelA(b, "K50", 0x7060, "");
             t.ChannelB(b, "K51", 0x7140, "");
             d[224] = 1;  // output D enabled, output C not
             // The extra outputs are independent: byte 224 enables D while 216 for C stays zero.
             // D's fields lie at fixed distances from C's: the label 194, the frequency 40 and the
             // name 380 bytes on.
             Put(d, 305772 + 194, "K53");
             PutBcd(d, 476457, 476456, 0x7300);
             Put(d, 477306 + 380, "Dec D");
         },
         206,
         {{"K50", "706,0", "unknown"}, {"K51", "714,0", "unknown"}, {"K53", "730,0", "Dec D"}},
         {},
         {}},
        {"a transport stream switched off is not listed, on either channel",
         [](auto& t, uint8_t* b, uint8_t*) {
             t.ChannelA(b, "K62", 0x8020, "A");
             Put(b, 46, "A1");
             b[29] = 0x10;
             t.ChannelB(b, "K63", 0x8100, "B");
             Put(b, 852, "B1");
         },
         112,
         {},
         {{"K63", "810,0", "B1"}},
         {}},
        {"type 154 without a note",
         [](auto& t, uint8_t* b, uint8_t*) { t.ChannelA(b, "K61", 0x7940, "Cable"); },
         154,
         {},
         {{"K61", "794,0", "Cable"}},
         {}},
        {"type 208 without a note",
         [](auto& t, uint8_t* b, uint8_t*) { t.ChannelA(b, "K61", 0x7940, "Terr"); },
         208,
         {},
         {{"K61", "794,0", "Terr"}},
         {}},
        {"type 244 lists its stream's programs",
         [](auto& t, uint8_t* b, uint8_t*) {
             t.ChannelA(b, "K60", 0x7860, "Packet");
             Put(b, 46, "One");
         },
         244,
         {},
         {{"K60", "786,0", "One"}},
         {}},
        {"a four-channel output's ninth program",
         [](auto&, uint8_t*, uint8_t* d) {
             d[216] = 1;
             Put(d, 305772, "K30");
             PutBcd(d, 305373, 305372, 0x5460);
             // Names follow the five-byte label at 305772. Index 8 is the last of nine: 5 + 9 * 21
             // = 194, which is where the next output's record begins.
             Put(d, 305777 + 21 * 8, "C9");
         },
         192,
         {},
         {{"K30", "546,0", "C9"}},
         {}},
        {"remultiplexer outputs take the listed names",
         [](auto& t, uint8_t* b, uint8_t*) {
             t.ChannelA(b, "K40", 0x6260, "A");
             Put(b, 852, "Prog A");
             // Only channel A has a listed name. B shows "unknown" although its channel name is
             // set, so that name is no substitute on this type.
             t.ChannelB(b, "K41", 0x6340, "B");
         },
         210,
         {{"K40", "626,0", "Prog A"}, {"K41", "634,0", "unknown"}},
         {},
         {}},
        {"decoder outputs",
         [](auto& t, uint8_t* b, uint8_t* d) {
             t.ChannelA(b, "K50", 0x7060, "");
             t.ChannelB(b, "K51", 0x7140, "");
             Put(d, 476546, "Dec A");
             Put(d, 476926, "Dec B");
             d[216] = 1;  // output C enabled, output D not
             Put(d, 305772, "K52");
             PutBcd(d, 476417, 476416, 0x7220);
             Put(d, 477306, "Dec C");
             Put(d, 305772 + 194, "K53");
         },
         200,
         {{"K50", "706,0", "Dec A"}, {"K51", "714,0", "Dec B"}, {"K52", "722,0", "Dec C"}},
         {},
         {}},
        {"a transport stream with three programs",
         [](auto& t, uint8_t* b, uint8_t*) {
             t.ChannelA(b, "K60", 0x7860, "Packet");
             Put(b, 46, "One");
             Put(b, 67, "Two");
             // Programs three to eight are empty and skipped; the search goes on to the ninth
             // instead of stopping at the first gap.
             Put(b, 46 + 21 * 8, "Nine");
         },
         96,
         {},
         {{"K60", "786,0", "One"}, {"K60", "786,0", "Two"}, {"K60", "786,0", "Nine"}},
         {}},
        {"the channel converter's two analog channels",
         [](auto& t, uint8_t* b, uint8_t*) {
             t.ChannelA(b, "K21", 0x4712, "ARD");
             t.ChannelB(b, "K23", 0x4872, "ZDF");
         },
         86,
         {{"K21", "471,2", "ARD"}, {"K23", "487,2", "ZDF"}},
         {},
         {}},
        {"the twin transmodulators with restricted options list their streams",
         [](auto& t, uint8_t* b, uint8_t*) {
             t.ChannelA(b, "K60", 0x7860, "Packet");
             Put(b, 46, "One");
         },
         124,
         {},
         {{"K60", "786,0", "One"}},
         {}},
        {"type 122 lists only its stream",
         [](auto& t, uint8_t* b, uint8_t*) {
             t.ChannelA(b, "K60", 0x7860, "ASI");
             // Unlike the stream cards above, type 122 ignores the program name and keeps the
             // channel name.
             Put(b, 46, "One");
         },
         122,
         {},
         {{"K60", "786,0", "ASI"}},
         {}},
        {"types 144-148 without a note",
         [](auto& t, uint8_t* b, uint8_t*) { t.ChannelA(b, "K61", 0x7940, "Terr"); },
         145,
         {},
         {{"K61", "794,0", "Terr"}},
         {}},
        {"channel B from type 112, with a name and switched on",
         [](auto& t, uint8_t* b, uint8_t*) {
             t.ChannelA(b, "K62", 0x8020, "A");
             t.ChannelB(b, "K63", 0x8100, "B");
             Put(b, 852, "B1");
         },
         112,
         {},
         {{"K62", "802,0", "A"}, {"K62", "802,0", "No program info!"}, {"K63", "810,0", "B1"}},
         {}},
        {"channel B without a name is not listed",
         [](auto& t, uint8_t* b, uint8_t*) {
             t.ChannelA(b, "K62", 0x8020, "A");
             Put(b, 46, "A1");
             // Label and program are set but the channel name at 806 is not, and without it
             // channel B counts as unused.
             Put(b, 827, "K63");
             Put(b, 852, "B1");
         },
         112,
         {},
         {{"K62", "802,0", "A1"}},
         {}},
        {"channel B of type 98 is not listed",
         [](auto& t, uint8_t* b, uint8_t*) {
             t.ChannelA(b, "K62", 0x8020, "A");
             Put(b, 46, "A1");
             t.ChannelB(b, "K63", 0x8100, "B");
         },
         98,
         {},
         {{"K62", "802,0", "A1"}},
         {}},
        {"four-channel outputs",
         [](auto& t, uint8_t* b, uint8_t* d) {
             t.ChannelA(b, "K21", 0x4740, "A");
             Put(b, 46, "A1");
             d[216] = 1;
             d[224] = 1;
             Put(d, 305772, "K30");
             PutBcd(d, 305373, 305372, 0x5460);
             // Empty program names are skipped, so output C gives only its second. Output D has
             // none and falls back to the stream name at 170 plus the notice line.
             Put(d, 305777 + 21, "C2");
             Put(d, 305772 + 194, "K31");
             PutBcd(d, 305379, 305378, 0x5540);
             Put(d, 170, "Stream D");
         },
         149,
         {},
         {{"K21", "474,0", "A1"},
          {"K30", "546,0", "C2"},
          {"K31", "554,0", "Stream D"},
          {"K31", "554,0", "No program info!"}},
         {}},
        {"FM programs of type 130: only the first two",
         [](auto&, uint8_t* b, uint8_t*) {
             for (int k = 0; k < 3; ++k) {
                 // Program k has its name at 46 + 21k and its frequency at 288 + 4k. Three are
                 // filled to show that the type's limit of two ends the list, not an empty entry.
                 Put(b, 46 + 21 * static_cast<size_t>(k), "R" + std::to_string(k));
                 PutBcd(b, 289 + 4 * static_cast<size_t>(k), 288 + 4 * static_cast<size_t>(k),
                        static_cast<uint16_t>(0x8750 + k));
             }
         },
         130,
         {},
         {},
         {{"", "87.50", "R0"}, {"", "87.51", "R1"}}},
        {"FM programs of type 162: the first four, one switched off",
         [](auto&, uint8_t* b, uint8_t*) {
             for (int k = 0; k < 5; ++k) {
                 Put(b, 46 + 21 * static_cast<size_t>(k), "R" + std::to_string(k));
                 // Four BCD digits have no room for the hundreds, so 0x0100 stands for 101.00 MHz
                 // and 0x0473 in a later case for 104.73.
                 PutBcd(b, 289 + 4 * static_cast<size_t>(k), 288 + 4 * static_cast<size_t>(k),
                        static_cast<uint16_t>(0x0100 + k));
             }
             // The switch bytes also step by 4 from 286, so this is program R1. It still uses up
             // one of the four places: R4, the fifth, does not move up.
             b[286 + 4] = 0x80;
         },
         162,
         {},
         {},
         {{"", "101.00", "R0"}, {"", "101.02", "R2"}, {"", "101.03", "R3"}}},
        {"single-channel FM card, channel B included",
         [](auto& t, uint8_t* b, uint8_t*) {
             t.ChannelA(b, "FM", 0x9010, "One");
             t.ChannelB(b, "FM", 0x0473, "Two");
         },
         81,
         {},
         {},
         {{"", "90.10", "One"}, {"", "104.73", "Two"}}},
        {"type 102 names its stream program and has no channel B",
         [](auto& t, uint8_t* b, uint8_t*) {
             t.ChannelA(b, "FM", 0x9010, "One");
             Put(b, 852, "Listed");
             t.ChannelB(b, "FM", 0x0473, "Two");
         },
         102,
         {},
         {},
         {{"", "90.10", "Listed"}}},
        {"type 84 with channel A switched off lists channel B",
         [](auto& t, uint8_t* b, uint8_t*) {
             t.ChannelA(b, "FM", 0x9010, "One");
             b[29] = 0x10;
             t.ChannelB(b, "FM", 0x9120, "Two");
         },
         84,
         {},
         {},
         {{"", "91.20", "Two"}}},
        {"types 218 and 219 name both channels from their lists",
         [](auto& t, uint8_t* b, uint8_t*) {
             t.ChannelA(b, "FM", 0x9010, "One");
             Put(b, 852, "ListA");
             t.ChannelB(b, "FM", 0x9120, "Two");
             Put(b, 936, "ListB");
         },
         218,
         {},
         {},
         {{"", "90.10", "ListA"}, {"", "91.20", "ListB"}}},
    };
    for (const CollectionCase& c : cases) {
        // Without a new project for each case, the channel bytes of the previous card would still
        // be in the slot. PlaceCard has to follow it.
        StartNewProject();
        uint8_t* b = PlaceCard(c.type);
        c.setUp(*this, b, DataBytes(0, 0));
        EXPECT_EQ(CollectAnalogPrograms(), c.analog) << c.what;
        EXPECT_EQ(CollectDigitalPrograms(), c.digital) << c.what;
        EXPECT_EQ(CollectRadioPrograms(), c.radio) << c.what;
    }
}

TEST_F(ProgramListsTest, WalksAllTwentyUnitsWithinTheirSlots) {
    Settings().SetUnitCount(1);
    for (int unitType : {3, 4, 2}) {
        StartNewProject();
        // The count of one must not limit the collectors: the cards sit in index 19, the last of
        // twenty units.
        Settings().SetUnitCount(1);
        for (int s = 0; s < 8; ++s) {
            uint8_t* b = PlaceCard(2, 19, s);
            ChannelA(b, "K21", static_cast<uint16_t>(0x4700 + s), "P");
        }
        // Set after the loop, since PlaceCard writes type 2 each time. All eight cards stay in the
        // data, but types 3 and 4 expose only one and two slots.
        Unit(19).UnitType() = static_cast<uint8_t>(unitType);
        const size_t expected = unitType == 3 ? 1 : unitType == 4 ? 2 : 8;
        EXPECT_EQ(CollectAnalogPrograms().size(), expected) << "unit type " << unitType;
    }
}

TEST_F(ProgramListsTest, NamesAreBoundedToTheirFields) {
    // The name field covers bytes 0 to 20 and the label bytes 21 to 25. With no terminator in
    // either, an unbounded read would run from the name into the label; the name stops at 20
    // characters and the label at its full five.
    uint8_t* b = PlaceCard(2);
    std::memset(b, 'x', 21);      // a name field without terminator
    std::memset(b + 21, 'K', 5);  // a label field without terminator
    PutBcd(b, 37, 36, 0x4712);
    const Entries list = CollectAnalogPrograms();
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].name, std::string(20, 'x'));
    EXPECT_EQ(list[0].label, "KKKKK");
}

TEST_F(ProgramListsTest, SortOrders) {
    // Keys are the whole MHz: 474,9 and 474,0 are equal, and equal keys change their order.
    const Entries list = {
        {"a", "474,9", "P"}, {"b", "480,0", "X"}, {"c", "474,0", "Q"}, {"d", "471,2", "C"}};
    for (auto sort : {ExchangeSortByFrequency, SelectionSortByFrequency}) {
        // Traced: C (471) trades places with P at the front, giving C X Q P; Q is then the first
        // 474 found and goes second, and P ends third. The swap has thus put Q before P.
        Entries sorted = list;
        sort(sorted);
        EXPECT_EQ(sorted[0].name + sorted[1].name + sorted[2].name + sorted[3].name, "CQPX");
    }
    // Entries of equal key keep their order when nothing smaller lies behind them.
    for (auto sort : {ExchangeSortByFrequency, SelectionSortByFrequency}) {
        // The keys are both 474, so 474,9 stays in front of 474,0: the decimals do not count.
        Entries equal = {{"", "474,9", "P"}, {"", "474,0", "Q"}};
        sort(equal);
        EXPECT_EQ(equal[0].name + equal[1].name, "PQ");
    }
    Entries digital = {{"", "480,0", "A"}, {"", "474,9", "B"}, {"", "471,2", "C"}};
    SelectionSortByFrequency(digital);
    EXPECT_EQ(digital[0].name + digital[1].name + digital[2].name, "CBA");
    EXPECT_DOUBLE_EQ(FrequencyKey("104.73"), 104.73);
    // The reading stops at a comma but not at a point. TV frequencies, written with a comma, thus
    // sort by whole MHz, and radio ones, written with a point, by their full value.
    EXPECT_DOUBLE_EQ(FrequencyKey("474,9"), 474);
    EXPECT_DOUBLE_EQ(FrequencyKey(":74,0"), 0);
}

TEST_F(ProgramListsTest, RadioListSortsByTheFullFrequencyAndPrintsCommas) {
    uint8_t* b = PlaceCard(81);
    ChannelA(b, "FM", 0x0473, "High");  // 104.73
    ChannelB(b, "FM", 0x8750, "Low");   // 87.50
    uint8_t* c = PlaceCard(81, 0, 1);
    ChannelA(c, "FM", 0x8760, "Mid");  // 87.60
    const Run run = Print([&](PrinterDC& dc) { return PrintRadioProgramList(dc, nullptr); });
    ASSERT_EQ(run.result, 1);
    ASSERT_EQ(run.pages.size(), 1u);
    const Canvas& page = run.pages[0];
    // The collector delivers 87.50 with a point, which the sort needs; the comma comes in only
    // when the text is printed.
    const DrawOp* low = FindText(page, "87,50");
    const DrawOp* mid = FindText(page, "87,60");
    const DrawOp* high = FindText(page, "104,73");
    ASSERT_TRUE(low && mid && high);
    EXPECT_EQ(low->y1, -408);
    EXPECT_EQ(mid->y1, -458);
    EXPECT_EQ(high->y1, -508);
    EXPECT_EQ(low->x1, 560 + 30);
    EXPECT_EQ(FindText(page, "Low")->x1, 560 + 200);
    EXPECT_TRUE(HasText(page, "Frequency overview") && HasText(page, "Radio programs"));
    EXPECT_TRUE(HasCell(page, 560, -350, 710, -400));
    EXPECT_TRUE(HasCell(page, 710, -350, 1360, -400));
    EXPECT_EQ(FindText(page, "MHz")->x1, 635);
    EXPECT_EQ(FindText(page, "Program name")->x1, 1035);
}

TEST_F(ProgramListsTest, EmptyListsShowTheirMessage) {
    struct Case {
        int (*report)(PrinterDC&, Window*);
        const char* message;
    };
    for (const Case& c : {Case{PrintAnalogProgramList, "No analog programs were assigned!"},
                          Case{PrintDigitalProgramList, "No digital programs were assigned!"},
                          Case{PrintRadioProgramList, "No radio programs were assigned!"}}) {
        host.Expect(c.message, IDOK);
        const Run run = Print([&](PrinterDC& dc) { return c.report(dc, nullptr); });
        EXPECT_EQ(run.result, 0);
        EXPECT_TRUE(run.pages.empty());
        ASSERT_FALSE(host.Prompts().empty());
        EXPECT_EQ(host.Prompts().back().caption, "Information");
        EXPECT_EQ(host.Prompts().back().type, static_cast<unsigned>(MB_OK | MB_ICONEXCLAMATION));
    }
    host.VerifyAllUsed();
}

class ProgramListLayoutTest : public ProgramListsTest {
protected:
    // n analog programs on channel labels K0.. with rising frequencies, one per card.
    void PlaceAnalog(int n) {
        for (int i = 0; i < n; ++i) {
            // Eight cards per unit: program 90 lies in unit 11, slot 2. With twenty units, n can
            // reach 160.
            uint8_t* b = PlaceCard(2, i / 8, i % 8);
            char label[16], name[24];
            std::snprintf(label, sizeof label, "K%d", i);
            std::snprintf(name, sizeof name, "Program %d", i);
            // Steps of 10 are whole MHz, 100,0 then 101,0, so no two sort keys are equal and
            // program i ends in row i.
            ChannelA(b, label, NumberToBcd(1000 + 10 * i), name);
        }
    }
    // n digital programs, nine per card on one transport stream each.
    void PlaceDigital(int n) {
        // The card count is rounded up: 181 programs need 21 cards, the last with a single one.
        // Programs of a card share one frequency, and being placed in rising order they keep their
        // sequence through the sort.
        for (int card = 0; card * 9 < n; ++card) {
            uint8_t* b = PlaceCard(96, card / 8, card % 8);
            ChannelA(b, "S1", NumberToBcd(1000 + 10 * card), "Packet");
            for (int k = 0; k < 9 && card * 9 + k < n; ++k)
                Put(b, 46 + 21 * static_cast<size_t>(k), "D" + std::to_string(card * 9 + k));
        }
    }
};

TEST_F(ProgramListLayoutTest, AnalogColumnsAndTheNinetyEntryLimit) {
    struct Case {
        int entries;
        bool twoColumns;
        int printed;
    };
    for (const Case& c :
         {Case{45, false, 45}, Case{46, true, 46}, Case{90, true, 90}, Case{91, true, 90}}) {
        StartNewProject();
        PlaceAnalog(c.entries);
        const Run run = Print([](PrinterDC& dc) { return PrintAnalogProgramList(dc, nullptr); });
        // The analog report has a single page. 46 entries switch it to two columns, and of 91 the
        // last is dropped instead of going to a second page.
        ASSERT_EQ(run.pages.size(), 1u) << c.entries;
        const Canvas& page = run.pages[0];
        const DrawOp* first = FindText(page, "Program 0");
        ASSERT_TRUE(first);
        // The name cell starts 250 into the column and its text 25 further in; a single column
        // begins at 560, the left one of two at 150.
        EXPECT_EQ(first->x1, (c.twoColumns ? 150 : 560) + 275) << c.entries;
        EXPECT_EQ(first->font, ReportFont::kText);
        EXPECT_EQ(first->align, ReportAlign::kLeft);
        EXPECT_EQ(HasCell(page, 1080, -350, 1330, -400), c.twoColumns) << c.entries;
        if (c.twoColumns) {
            const DrawOp* top = FindText(page, "Program 45");
            ASSERT_TRUE(top);
            EXPECT_EQ(top->x1, 1080 + 275);
            EXPECT_EQ(top->y1, -408);
            EXPECT_TRUE(HasCell(page, 1330, -400, 1880, -450));
        }
        EXPECT_EQ(HasText(page, "Program 89"), c.printed >= 90);
        EXPECT_FALSE(HasText(page, "Program 90"));
        const DrawOp* last =
            FindText(page, "Program " + std::to_string(std::min(c.printed, 45) - 1));
        ASSERT_TRUE(last);
        // Rows are 50 high and the text is 8 below the cell top, so row 45 is at -400 - 50 * 44 -
        // 8 = -2608.
        EXPECT_EQ(last->y1, -400 - 50 * (std::min(c.printed, 45) - 1) - 8);
        for (const DrawOp& op : page.Ops()) {
            if (op.kind == DrawOp::Kind::Text) {
                EXPECT_EQ(op.text.rfind("Seite", 0), std::string::npos);
            }
        }
    }
}

TEST_F(ProgramListLayoutTest, AnalogRowTextsHeadsAndFooter) {
    PlaceAnalog(3);
    Put(CardBytes(0, 1), 21, "S10");
    Put(CardBytes(0, 2), 21, "K 21");
    Put(CardBytes(0, 1), 0, "Caf\xe9");
    Run run = Print([](PrinterDC& dc) { return PrintAnalogProgramList(dc, nullptr); });
    ASSERT_EQ(run.pages.size(), 1u);
    // A copy, because run is assigned a second time below and the pointers found here refer into
    // page.
    Canvas page = run.pages[0];
    const DrawOp* title = FindText(page, "Channel overview");
    ASSERT_TRUE(title);
    EXPECT_EQ(title->x1, 1000);
    EXPECT_EQ(title->y1, -100);
    EXPECT_EQ(title->font, ReportFont::kTitle);
    EXPECT_EQ(title->align, ReportAlign::kCenter);
    const DrawOp* subtitle = FindText(page, "Analog programs");
    ASSERT_TRUE(subtitle);
    EXPECT_EQ(subtitle->y1, -200);
    EXPECT_EQ(subtitle->font, ReportFont::kTitle);
    const DrawOp* head = FindText(page, "Chan. | MHz");
    ASSERT_TRUE(head);
    EXPECT_EQ(head->x1, 685);
    EXPECT_EQ(head->y1, -358);
    EXPECT_EQ(head->font, ReportFont::kHeading);
    EXPECT_EQ(FindText(page, "Program name")->x1, 1085);
    EXPECT_TRUE(HasCell(page, 560, -350, 810, -400));
    EXPECT_TRUE(HasCell(page, 810, -350, 1360, -400));
    // Body cells are boxes; a label under four characters gets two blanks.
    EXPECT_TRUE(HasCell(page, 560, -400, 810, -450));
    EXPECT_TRUE(HasCell(page, 810, -450, 1360, -500));
    // The blanks are appended, not filled up to a width: K0 and S10 each get two before the " | ",
    // and K 21 none.
    EXPECT_TRUE(HasText(page, "K0   | 100,0"));
    EXPECT_TRUE(HasText(page, "S10   | 101,0"));
    EXPECT_TRUE(HasText(page, "K 21 | 102,0"));
    EXPECT_EQ(FindText(page, "K0   | 100,0")->x1, 590);
    EXPECT_TRUE(HasText(page, "Café")) << "Windows-1252 names are printed as UTF-8";
    // Footer without City: the date only.
    const DrawOp* date = FindText(page, "Printed on 2026.04.07");
    ASSERT_TRUE(date);
    EXPECT_EQ(date->x1, 1880);
    EXPECT_EQ(date->y1, -2700);
    EXPECT_EQ(date->align, ReportAlign::kRight);
    for (const DrawOp& op : page.Ops()) {
        if (op.kind == DrawOp::Kind::Text) {
            EXPECT_EQ(op.text.rfind("Head End", 0), std::string::npos);
        }
    }

    // The hex escape takes in every hex digit that follows; it ends here only because n is none. A
    // name going on with a letter from a to f would need a split literal.
    Settings().SetText(ProjectSettings::kCity, 31, "M\xfcnster");
    run = Print([](PrinterDC& dc) { return PrintAnalogProgramList(dc, nullptr); });
    const DrawOp* city = FindText(run.pages[0], "Head End: Münster");
    ASSERT_TRUE(city);
    EXPECT_EQ(city->x1, 200);
    EXPECT_EQ(city->y1, -2700);
    EXPECT_EQ(city->align, ReportAlign::kLeft);
}

TEST_F(ProgramListLayoutTest, AnEntryWithoutLabelStillPrintsWithThoseAfterIt) {
    PlaceAnalog(5);
    // The entry keeps its name and frequency; neither collecting nor printing may take the empty
    // label for the end of the list.
    Put(CardBytes(0, 2), 21, "");
    const Run run = Print([](PrinterDC& dc) { return PrintAnalogProgramList(dc, nullptr); });
    ASSERT_EQ(run.pages.size(), 1u);
    for (int i = 0; i < 5; ++i) EXPECT_TRUE(HasText(run.pages[0], "Program " + std::to_string(i)));
    EXPECT_TRUE(HasText(run.pages[0], "   | 102,0"));
}

TEST_F(ProgramListLayoutTest, DigitalListPages) {
    struct Case {
        int entries;
        std::vector<int> perPage;  // entries on each page
    };
    // 90 entries fill both columns of a page. 136 leave 46 for page two, again in two columns, and
    // 181 leave one for page three, in a single column.
    for (const Case& c : {Case{90, {90}}, Case{136, {90, 46}}, Case{181, {90, 90, 1}}}) {
        StartNewProject();
        PlaceDigital(c.entries);
        const Run run = Print([](PrinterDC& dc) { return PrintDigitalProgramList(dc, nullptr); });
        ASSERT_EQ(run.pages.size(), c.perPage.size()) << c.entries;
        int first = 0;
        for (size_t p = 0; p < c.perPage.size(); ++p) {
            const Canvas& page = run.pages[p];
            const int n = c.perPage[p];
            const std::string pageText =
                "Seite " + std::to_string(p + 1) + " von " + std::to_string(c.perPage.size());
            const DrawOp* number = FindText(page, pageText);
            if (c.perPage.size() == 1) {
                EXPECT_FALSE(number);
            } else {
                ASSERT_TRUE(number) << pageText;
                EXPECT_EQ(number->x1, 1000);
                EXPECT_EQ(number->y1, -2700);
                EXPECT_EQ(number->align, ReportAlign::kCenter);
            }
            EXPECT_TRUE(HasText(page, "Digital programs"));
            const DrawOp* top = FindText(page, "D" + std::to_string(first));
            ASSERT_TRUE(top) << c.entries << " page " << p;
            EXPECT_EQ(top->x1, (n > 45 ? 150 : 560) + 275);
            EXPECT_EQ(top->y1, -408);
            if (n > 45) {
                const DrawOp* right = FindText(page, "D" + std::to_string(first + 45));
                ASSERT_TRUE(right);
                EXPECT_EQ(right->x1, 1080 + 275);
                EXPECT_EQ(right->y1, -408);
            }
            first += n;
        }
    }
}

}  // namespace
}  // namespace koprana
