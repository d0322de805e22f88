/*
 * Prints the overview page of a unit through the host's recording printer and checks the recorded
 * drawing by exact text, font, alignment and coordinates. The page tests first fill the global
 * project (units, cards, settings), then call PrintUnit and look up drawing operations on the page
 * it returns. The rules for the text of a card's lines are checked without printing, by building
 * the lines straight from the card and data records. Since that project state is shared, loops
 * whose cases must not affect each other call StartNewProject before each case. Y grows more
 * negative down the page, a table line is 50 high, and its text sits 8 below its top edge.
 */
#include "reports/SystemOverview.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "project/BcdText.h"
#include "project/CardDataArea.h"
#include "project/Globals.h"
#include "reports/OverviewCardLines.h"
#include "reports/PageModel.h"
#include "reports/ReportFixture.h"

namespace koprana {
namespace {

// Adds lookups by position to the fixture. TextsAt keeps empty strings, so a text drawn as "" can
// be told from a text that was not drawn: the first gives {""}, the second {}.
class SystemOverviewTest : public ReportTest {
public:
    // Units count from 1 here but from 0 in Unit(), so PrintUnit(1) prints what a test stored in
    // Unit(0). A report result of 1 makes Print end the open page.
    Run PrintUnit(int unit) {
        return Print([unit](PrinterDC& dc) { return PrintUnitOverview(dc, unit); });
    }
    // Texts drawn at exactly this point.
    static std::vector<std::string> TextsAt(const Canvas& page, int x, int y) {
        std::vector<std::string> out;
        for (const DrawOp& op : page.Ops())
            if (op.kind == DrawOp::Kind::Text && op.x1 == x && op.y1 == y) out.push_back(op.text);
        return out;
    }
    static bool HasLine(const Canvas& page, int x1, int y1, int x2, int y2) {
        for (const DrawOp& op : page.Ops())
            if (op.kind == DrawOp::Kind::Line && op.x1 == x1 && op.y1 == y1 && op.x2 == x2 &&
                op.y2 == y2)
                return true;
        return false;
    }
};

// Type 0 shows twelve satellite rows from -200 down, so its power box starts at -200 - 12 * 50 =
// -800; type 4 shows four rows, which puts the box at -400. Types 1, 2 and 16 draw sixteen rows
// but write texts in fourteen, because the switch byte is not set here and inputs 15 and 16 depend
// on it.
TEST_F(SystemOverviewTest, HeadingsAndSatInputsByUnitType) {
    struct Case {
        int type;
        std::string heading;
        std::vector<std::string> inputs;  // the input cells' labels, in order
        int satRows;
        int writtenRows;
        int powerBoxTop;  // 0: none
        std::string power;
    };
    // Input labels "1" to "16", shared by the unit types that number their inputs.
    std::vector<std::string> numbered;
    for (int i = 1; i <= 16; ++i) numbered.push_back(std::to_string(i));
    const std::vector<Case> cases = {
        {0,
         "1. Unit R-3 Serie - Version 12.34 (Bus address: 7)",
         {"X", "Y", "Extern 1", "Extern 2"},
         12,
         12,
         -800,
         "LNC-Power for X/Y inputs: ON"},
        {1, "1. Unit M24 - Version 12.34 (Bus address: 7)", numbered, 16, 14, 0, ""},
        {2, "1. Unit R-6 - Version 12.34 (Bus address: 7)", numbered, 16, 14, 0, ""},
        {3, "1. Unit N8 - Version 12.34 (Bus address: 7)", {"1", "2"}, 16, 2, 0, ""},
        {4,
         "1. Unit R-1 twin - Version 12.34 (Bus address: 7)",
         {"1-A", "2-A", "1-B", "2-B"},
         4,
         4,
         -400,
         "LNC-Power for input 1-A: ON"},
        {16, "1. Unit Extern - Version 12.34 (Bus address: 7)", numbered, 16, 14, 0, ""},
    };
    for (const Case& c : cases) {
        StartNewProject();
        Settings().SetI32(ProjectSettings::kBusController, 1);
        Settings().UnitBusAddress(0) = 7;
        // The version is held as BCD, so the bytes 0x12 and 0x34 read as "12.34" in the heading.
        Project().unitInfo[0].info[0] = 0x12;
        Project().unitInfo[0].info[1] = 0x34;
        BaseUnitRecord& unit = Unit(0);
        unit.UnitType() = static_cast<uint8_t>(c.type);
        // The power byte 'E' is what the expected texts show as "ON"; it is set for the types
        // without a power box too, which must ignore it.
        unit.PowerByte() = 'E';
        // All sixteen entries get a name, a band and a frequency, so a row without text is down to
        // the unit type and not to missing data.
        for (int i = 0; i < 16; ++i) {
            unit.satInputs[i].SetText(SatInputEntry::kName, 16, "Sat " + std::to_string(i + 1));
            unit.satInputs[i].U8(SatInputEntry::kBandLetter) = 'H';
            unit.satInputs[i].SetText(SatInputEntry::kLncFrequency, 6, "10600");
        }
        const Run run = PrintUnit(1);
        ASSERT_EQ(run.result, 1);
        ASSERT_EQ(run.pages.size(), 1u);
        const Canvas& page = run.pages[0];
        const DrawOp* heading = FindText(page, c.heading);
        ASSERT_TRUE(heading) << c.heading;
        EXPECT_EQ(heading->font, ReportFont::kUnitHeading);
        EXPECT_EQ(heading->y1, -70);
        EXPECT_TRUE(HasText(page, "System overview"));
        std::vector<std::string> inputs;
        // Collects the labels of the input column from top to bottom. Rows without a label add
        // nothing, so the list has just two entries for type 3.
        for (int i = 0; i < 16; ++i) {
            const auto at = TextsAt(page, 300, -200 - 50 * i - 8);
            if (!at.empty()) inputs.push_back(at[0]);
        }
        EXPECT_EQ(inputs, c.inputs) << c.type;
        // Satellite rows are drawn for every entry; their texts only where they count.
        for (int i = 0; i < 16; ++i) {
            const int top = -200 - 50 * i;
            // All sixteen row positions are tested, so a row drawn beyond satRows fails just as a
            // missing one does.
            EXPECT_EQ(HasCell(page, 400, top, 1000, top - 50), i < c.satRows)
                << c.type << " row " << i;
            const bool written = i < c.writtenRows;
            EXPECT_EQ(!TextsAt(page, 700, top - 8).empty(), written) << c.type << " row " << i;
        }
        if (c.powerBoxTop) {
            const DrawOp* power = FindText(page, c.power);
            ASSERT_TRUE(power) << c.power;
            EXPECT_EQ(power->x1, 230);
            EXPECT_EQ(power->y1, c.powerBoxTop - 8);
            EXPECT_TRUE(HasCell(page, 200, c.powerBoxTop, 1800, c.powerBoxTop - 50));
        } else {
            // Searches for part of a text, so the power line is found whatever input it names.
            for (const std::string& t : page.Texts())
                EXPECT_EQ(t.find("LNC-Power"), std::string::npos);
        }
    }

    // The bus address follows with a bus controller when SAT input 1 or 2 has a name, either
    // of them.
    struct Named {
        const char* first;
        const char* second;
        int busController;
        const char* heading;
    };
    // The last entry has both names but no bus controller, which alone must drop the address. No
    // version bytes are set in these cases, and the expected headings then have no version part.
    for (const Named& n :
         {Named{"", "Astra", 1, "1. Unit R-6 (Bus address: 7)"},
          Named{"Astra", "", 1, "1. Unit R-6 (Bus address: 7)"}, Named{"", "", 1, "1. Unit R-6"},
          Named{"Astra", "Astra", 0, "1. Unit R-6"}}) {
        StartNewProject();
        Settings().SetI32(ProjectSettings::kBusController, n.busController);
        Settings().UnitBusAddress(0) = 7;
        Unit(0).UnitType() = 2;
        Unit(0).satInputs[0].SetText(SatInputEntry::kName, 16, n.first);
        Unit(0).satInputs[1].SetText(SatInputEntry::kName, 16, n.second);
        const Run run = PrintUnit(1);
        EXPECT_TRUE(HasText(run.pages[0], n.heading)) << n.first << "/" << n.second;
    }
}

TEST_F(SystemOverviewTest, SatRowTextsAndTheSwitchByte) {
    BaseUnitRecord& unit = Unit(0);
    unit.UnitType() = 2;
    // The letters repeat every five rows: row 1 gets 'H', row 4 'v' and row 5 'x', which stands
    // for no band. Upper case reads as high, lower case as low.
    const char* letters = "HVhvx";
    for (int i = 0; i < 16; ++i) {
        // The name "open" marks an unused input: row 2 must stay without texts although its band
        // and frequency are set.
        unit.satInputs[i].SetText(SatInputEntry::kName, 16, i == 1 ? "open" : "Astra 19.2E");
        unit.satInputs[i].U8(SatInputEntry::kBandLetter) = static_cast<uint8_t>(letters[i % 5]);
        unit.satInputs[i].SetText(SatInputEntry::kLncFrequency, 6, "9750");
    }
    // All 16 bytes are filled and no terminating zero is left, so the name has to be read by its
    // field length and not up to a zero.
    std::memset(unit.satInputs[2].Bytes(), 'N', 16);  // a name that fills its field
    unit.SwitchByte() = 2;                            // no switch: inputs 15 and 16 in use
    const Run run = PrintUnit(1);
    const Canvas& page = run.pages[0];
    EXPECT_EQ(TextsAt(page, 700, -208), std::vector<std::string>{"Astra 19.2E"});
    EXPECT_EQ(TextsAt(page, 1250, -208), std::vector<std::string>{"horizontal / high"});
    EXPECT_EQ(TextsAt(page, 1650, -208), std::vector<std::string>{"9750 MHz"});
    EXPECT_TRUE(TextsAt(page, 700, -258).empty()) << "open";
    EXPECT_TRUE(TextsAt(page, 1650, -258).empty()) << "open";
    EXPECT_EQ(TextsAt(page, 700, -308), std::vector<std::string>{std::string(16, 'N')});
    EXPECT_EQ(TextsAt(page, 1250, -358), std::vector<std::string>{"vertical / low"});
    // Row 5, at -200 - 4 * 50 - 8 = -408, has the letter 'x'. Its band text is still drawn, but as
    // an empty string.
    EXPECT_EQ(TextsAt(page, 1250, -408), std::vector<std::string>{""});
    EXPECT_FALSE(TextsAt(page, 700, -200 - 50 * 14 - 8).empty()) << "input 15";
    EXPECT_FALSE(TextsAt(page, 700, -200 - 50 * 15 - 8).empty()) << "input 16";
}

// Inputs 15 and 16 are usable together: with the switch in extended mode or without a switch.
TEST_F(SystemOverviewTest, InputsFifteenAndSixteenFollowEitherSwitchBit) {
    BaseUnitRecord& unit = Unit(0);
    unit.UnitType() = 1;
    for (int i = 0; i < 16; ++i) {
        unit.satInputs[i].SetText(SatInputEntry::kName, 16, "Hotbird 13E");
        unit.satInputs[i].SetText(SatInputEntry::kLncFrequency, 6, "9750");
    }
    // Covers both low bits alone, together and clear. Only 0 leaves inputs 15 and 16 blank.
    for (const uint8_t switchByte : {0, 1, 2, 3}) {
        unit.SwitchByte() = switchByte;
        const Run run = PrintUnit(1);
        const Canvas& page = run.pages[0];
        const bool used = switchByte != 0;
        // Input 14 is the control: it is written whatever the switch byte holds, so the limit lies
        // exactly between 14 and 15.
        EXPECT_FALSE(TextsAt(page, 700, -200 - 50 * 13 - 8).empty()) << int(switchByte);
        EXPECT_EQ(used, !TextsAt(page, 700, -200 - 50 * 14 - 8).empty()) << int(switchByte);
        EXPECT_EQ(used, !TextsAt(page, 700, -200 - 50 * 15 - 8).empty()) << int(switchByte);
    }
}

// Checks that a slot's height follows its card type and moves the slots below it. An empty slot
// still takes two lines.
TEST_F(SystemOverviewTest, CardRowsSpanTheirLines) {
    Unit(0).UnitType() = 2;
    // Slots: 2 lines, 4 lines (88), empty (2), 4 lines (193, like 194), 2 lines.
    const int types[8] = {74, 88, 0, 193, 112, 0, 0, 0};
    for (int s = 0; s < 8; ++s) Card(0, s).Type() = static_cast<uint8_t>(types[s]);
    // Bytes 1 and 2 hold the version in BCD: 0x01 and 0x52 print as "Version 01.52".
    Project().unitInfo[0].cards[0].Bytes()[1] = 0x01;
    Project().unitInfo[0].cards[0].Bytes()[2] = 0x52;
    Project().unitInfo[0].cards[4].Bytes()[2] = 0x37;  // no version without its first byte
    const Run run = PrintUnit(1);
    const Canvas& page = run.pages[0];
    const int spans[8] = {2, 4, 2, 4, 2, 2, 2, 2};
    int line = 1;
    for (int s = 0; s < 8; ++s) {
        // Slot 1 runs from -1090 to -1190, and slot 2 from there to -1390.
        const int top = -1040 - 50 * line, bottom = -1040 - 50 * (line + spans[s]);
        EXPECT_TRUE(HasLine(page, 200, bottom, 1860, bottom)) << "slot " << s + 1;
        for (int x : {200, 300, 650, 1260, 1530, 1860})
            EXPECT_TRUE(HasLine(page, x, top, x, bottom)) << "slot " << s + 1 << " x " << x;
        // FindText compares whole strings, so "1." does not match the unit heading that starts
        // with "1. Unit".
        const DrawOp* number = FindText(page, std::to_string(s + 1) + ".");
        ASSERT_TRUE(number);
        EXPECT_EQ(number->x1, 280);
        EXPECT_EQ(number->y1, top - 8);
        EXPECT_EQ(number->align, ReportAlign::kRight);
        line += spans[s];
    }
    const DrawOp* unplugged = FindText(page, "unplugged");
    ASSERT_TRUE(unplugged);
    EXPECT_EQ(unplugged->y1, -1040 - 50 * 7 - 8);
    const DrawOp* version = FindText(page, "Version 01.52");
    ASSERT_TRUE(version);
    EXPECT_EQ(version->font, ReportFont::kTiny);
    // The version stands on the slot's second line, 50 below the card name.
    EXPECT_EQ(version->y1, -1040 - 50 - 8 - 50);
    EXPECT_FALSE(HasText(page, "Version 00.37"));
    EXPECT_TRUE(HasText(page, "Program name / [Input]"));

    // Units of types 0 and 4 have five and two slots, and no input tags.
    for (auto [unitType, slots] : {std::pair{0, 5}, std::pair{4, 2}, std::pair{3, 1}}) {
        // The cards set above stay in place, so the number of rows depends on the unit type alone.
        Unit(0).UnitType() = static_cast<uint8_t>(unitType);
        const Run r = PrintUnit(1);
        EXPECT_TRUE(HasText(r.pages[0], std::to_string(slots) + "."));
        EXPECT_FALSE(HasText(r.pages[0], std::to_string(slots + 1) + "."));
        // The whole text must match, so the longer heading "Program name / [Input]" does not count
        // as "Program name".
        EXPECT_EQ(HasText(r.pages[0], "Program name"), unitType != 3);
    }
}

// One card setup and the lines it must give. A list may be shorter than four: lines past its end
// are not checked, while "" demands an empty line. unitType comes last so that a case can leave it
// out.
struct LinesCase {
    const char* what;
    int type;
    std::function<void(uint8_t* card, uint8_t* data)> setUp;
    std::vector<std::string> program, sat, hf;  // lines that must read so ("*": any)
    std::vector<Font> fonts;                    // fonts of the program lines given
    int unitType = 2;
};

// Stores a decimal number as four BCD digits in two bytes: 4712 puts 0x47 at high and 0x12 at low.
// The offset of the high byte comes first, although it is the higher address in these records.
void Bcd(uint8_t* bytes, size_t high, size_t low, int number) {
    const uint16_t w = NumberToBcd(number);
    bytes[high] = static_cast<uint8_t>(w >> 8);
    bytes[low] = static_cast<uint8_t>(w);
}

// Each case fills the raw bytes of one card and its data area, then compares the built lines.
// Channel A's fields start at offset 0 of the card; many of channel B's lie 806 further on, such
// as the name at 806 and the frequency at 833 and 834 against 27 and 28.
TEST_F(SystemOverviewTest, CardLineRules) {
    const Font text = ReportFont::kText, small = ReportFont::kSmall, tiny = ReportFont::kTiny;
    const std::vector<LinesCase> cases = {
        {"tags of the four-input types",
         150,
         [](uint8_t* b, uint8_t* d) {
             // The inputs at 79 and 81 count from 0, so 2 prints as In3. Each input has a 28-byte
             // entry from 108 on, which puts input 2's SAT number at 108 + 56. Of 0x0123 the low
             // five bits leave 3.
             Put(b, 0, "A");
             Put(b, 806, "B");
             d[79] = 2;
             d[81] = 0;
             PutU16(d + 108 + 56, 0x0123);  // SAT number 3 (low five bits)
             PutU16(d + 108, 0x0005);
         },
         {"A [3(In3)]", "B [5(In1)]"},
         {},
         {},
         {}},
        {"SAT input 16 of a four-input card",
         192,
         [](uint8_t* b, uint8_t* d) {
             Put(b, 0, "A");
             d[79] = 1;
             // 0x30 masked to five bits is 0x10, which is 16; with four bits it would be 0.
             PutU16(d + 108 + 28, 0x0030);  // SAT number 16 (low five bits)
         },
         {"A [16(In2)]"},
         {},
         {},
         {}},
        {"terrestrial inputs",
         160,
         [](uint8_t* b, uint8_t*) {
             Put(b, 0, "A");
             Put(b, 806, "B");
             // Input numbers count from 0 and print one higher. Channel B's is at 850, not at 38 +
             // 806.
             b[38] = 1;
             b[850] = 2;
         },
         {"A [Terr][2]", "B [Terr][3]"},
         {},
         {},
         {}},
        {"type 109's B line is not a type-2 line",
         109,
         [](uint8_t* b, uint8_t*) { Put(b, 0, "A"); },
         {"A [Terr][1]", ""},
         {},
         {},
         {}},
        {"Kanal A on a remultiplexer in the alternative mode",
         210,
         [](uint8_t* b, uint8_t*) {
             // Bit 0x20 of byte 835 makes the second line show channel A's name with the tag
             // "Kanal A".
             Put(b, 0, "Main");
             b[835] = 0x20;
         },
         {"*", "Main [Kanal A]"},
         {},
         {},
         {}},
        {"AV of channel A only for 110",
         110,
         [](uint8_t* b, uint8_t*) {
             Put(b, 0, "A");
             // Channel B has a name on purpose, yet type 110 must leave its line empty.
             Put(b, 806, "B");
         },
         {"A [AV]", ""},
         {},
         {},
         {}},
        {"ASI, and the FM suffix in the small font",
         128,
         [](uint8_t* b, uint8_t*) {
             Put(b, 0, "A");
             // The FM program name at 46 becomes the "->" suffix, and having a suffix switches the
             // line to the small font.
             Put(b, 46, "One");
         },
         {"A [ASI]-> One"},
         {},
         {},
         {small}},
        {"DVB-T", 144, [](uint8_t* b, uint8_t*) { Put(b, 0, "A"); }, {"A [DVB-T]"}, {}, {}, {}},
        {"DVB-C", 146, [](uint8_t* b, uint8_t*) { Put(b, 0, "A"); }, {"A [DVB-C]"}, {}, {}, {}},
        {"DVB-T or -C by the input kind",
         154,
         [](uint8_t* b, uint8_t* d) {
             Put(b, 0, "A");
             Put(b, 806, "B");
             // Byte 72 is the input kind of channel A and byte 73 that of channel B. Bit 0x10
             // selects DVB-T here; channel B has it clear and reads DVB-C.
             d[72] = 0x10;
         },
         {"A [DVB-T]", "B [DVB-C]"},
         {},
         {},
         {}},
        {"the decoder's tags by the input kind of each channel",
         205,
         [](uint8_t* b, uint8_t* d) {
             Put(b, 0, "A");
             Put(b, 806, "B");
             // The decoder is marked by bit 0x20 and not by 0x10 as in the case for type 154.
             d[73] = 0x20;
         },
         {"A [DVB-C]", "B [DVB-T]"},
         {},
         {},
         {}},
        {"service filter inputs",
         248,
         [](uint8_t* b, uint8_t* d) {
             Put(b, 0, "A");
             Put(b, 806, "B");
             // Bit 0x04 makes channel A an ASI input. Channel B has it clear and shows its input
             // number from byte 850, so 4 prints as 5.
             d[72] = 0x04;
             d[73] = 0x00;
             b[850] = 4;
         },
         {"A [ASI]", "B [5(B)]"},
         {},
         {},
         {}},
        {"no tags in units of type 4",
         146,
         [](uint8_t* b, uint8_t*) { Put(b, 0, "A"); },
         {"A"},
         {},
         {},
         {},
         4},
        {"remultiplexer suffixes in the small font",
         212,
         [](uint8_t* b, uint8_t*) {
             Put(b, 0, "A");
             Put(b, 852, "Prog");
             Put(b, 806, "B");
             Put(b, 936, "ProgB");
         },
         {"A [DVB-T]-> Prog", "B [DVB-T]-> ProgB"},
         {},
         {},
         {small, small}},
        {"decoder suffix in the tiny font",
         202,
         [](uint8_t* b, uint8_t* d) {
             Put(b, 0, "A");
             // 0xFB masked to three bits is 3, which reads as C, since 1 stands for A.
             PutU16(d + 476498, 0x00FB);  // only the low three bits count
             Put(d, 476546, "Dec");
         },
         {"A [1(A)]-[C]>Dec"},
         {},
         {},
         {tiny}},
        {"no suffix without a source",
         212,
         [](uint8_t* b, uint8_t*) { Put(b, 0, "A"); },
         {"A [DVB-T]", ""},
         {},
         {},
         {text, text}},
        {"type 162 replaces its lines and adds programs 3 and 4",
         162,
         [](uint8_t* b, uint8_t*) {
             // Programs 1 to 4 have their names 21 bytes apart, at 46, 67, 88 and 109. The channel
             // names "A" and "B" must not show up.
             Put(b, 0, "A");
             Put(b, 46, "P1");
             Put(b, 806, "B");
             Put(b, 67, "P2");
             Put(b, 88, "P3");
             Put(b, 109, "P4");
         },
         {"P1", "P2", "P3", "P4"},
         {},
         {},
         {text, text, text, text}},
        {"type 131's further lines",
         131,
         [](uint8_t* b, uint8_t*) {
             Put(b, 0, "A");
             // With a program name but no name in front of it, the line is the bare suffix "->
             // P3", in the small font.
             Put(b, 88, "P3");
         },
         {"*", "", "-> P3", ""},
         {},
         {},
         {text, text, small, small}},
        {"stream line of type 104",
         104,
         [](uint8_t* b, uint8_t*) {
             Put(b, 0, "A");
             // The text at 852 is used twice, as the line's name and as its suffix.
             Put(b, 852, "Stream");
         },
         {"*", "Stream-> Stream"},
         {},
         {},
         {}},
        {"type 88's four lines",
         88,
         [](uint8_t* b, uint8_t*) {
             // The second name of each half lies 46 bytes after the first: 0 and 46, then 806 and
             // 852.
             Put(b, 0, "A");
             Put(b, 46, "Second");
             Put(b, 806, "B");
             Put(b, 852, "Fourth");
         },
         {"A [AV]", "Second [AV]", "B [AV]", "Fourth [AV]"},
         {"----", "----", "----", "----"},
         {},
         {}},
        {"four-channel extra lines",
         192,
         [](uint8_t* b, uint8_t* d) {
             Put(b, 0, "A");
             Put(d, 142, "Out C");
             Put(d, 170, "Out D");
             d[83] = 1;
             d[85] = 3;
             PutU16(d + 108 + 28, 7);
             PutU16(d + 108 + 84, 9);
             Bcd(d, 305349, 305348, 1550);
             Bcd(d, 305355, 305354, 950);
             d[216] = 1;
             Bcd(d, 305373, 305372, 6260);
             Put(d, 305772, "K40");
         },
         {"*", "*", "Out C [7(In2)]", "Out D [9(In4)]"},
         {"*", "*", "1.550 MHz", "950 MHz"},
         {"*", "*", "626,0 MHz - K40", "no RF"},
         {}},
        {"decoder extra lines",
         200,
         [](uint8_t* b, uint8_t* d) {
             Put(b, 0, "A");
             Put(d, 142, "Out C");
             PutU16(d + 477258, 0x0001);
             Put(d, 477306, "Dec C");
             d[224] = 1;
             Bcd(d, 476457, 476456, 5460);
             Put(d, 305772 + 194, "K41");
         },
         {"*", "*", "Out C [0(In1)]-[A]>Dec C", " [0(In1)]-[9]>"},
         {},
         {"*", "*", "no RF", "546,0 MHz - K41"},
         {text, text, tiny, tiny}},
        {"SAT rule 1 with and without a leading zero byte",
         160,
         [](uint8_t* b, uint8_t*) {
             // Rule 1 adds a 5 behind the last digit: 4712 gives 471,25. When the high byte is
             // zero, as for 12, the four digits are printed as they are.
             Bcd(b, 28, 27, 4712);
             Bcd(b, 834, 833, 12);
         },
         {},
         {"471,25 MHz", "0012 MHz"},
         {},
         {}},
        {"SAT rules 3 and 4",
         146,
         [](uint8_t* b, uint8_t*) {
             // Here the last digit is tenths, so 3460 gives 346,0. 99 has a zero high byte and
             // again prints as plain digits.
             Bcd(b, 28, 27, 3460);
             Bcd(b, 834, 833, 99);
         },
         {},
         {"346,0 MHz", "0099 MHz"},
         {},
         {}},
        // The terrestrial digital-to-PAL twins keep their frequencies in tenths of MHz.
        {"terrestrial twin 214",
         214,
         [](uint8_t* b, uint8_t*) {
             Put(b, 0, "A");
             Bcd(b, 28, 27, 4740);
         },
         {"A [DVB-T]"},
         {"474,0 MHz"},
         {},
         {}},
        {"terrestrial twin 229",
         229,
         [](uint8_t* b, uint8_t*) {
             Put(b, 0, "A");
             Bcd(b, 28, 27, 4740);
         },
         {"A [DVB-T]"},
         {"474,0 MHz"},
         {},
         {}},
        // The cable FM program card keeps its tuners' frequencies in tenths of MHz; the ASI
        // ones have none.
        {"cable FM program card 132",
         132,
         [](uint8_t* b, uint8_t*) {
             Put(b, 0, "A");
             Bcd(b, 28, 27, 1130);
             b[844] = 0x64;  // channel B's code rate, no frequency
         },
         {"A [DVB-C]"},
         {"113,0 MHz", "0000 MHz"},
         {},
         {}},
        {"ASI FM program cards", 220, [](uint8_t*, uint8_t*) {}, {}, {"----", "----"}, {}, {}},
        {"SAT rule 5 by the input kind",
         250,
         [](uint8_t* b, uint8_t* d) {
             // 0x14 includes bit 0x04, so channel A counts as ASI and shows dashes although a
             // frequency is stored. Channel B's 0x01 gives a frequency in tenths of MHz.
             d[72] = 0x14;
             d[73] = 0x01;
             Bcd(b, 28, 27, 1550);
             Bcd(b, 834, 833, 4740);
         },
         {},
         {"----", "474,0 MHz"},
         {},
         {}},
        {"SAT rule 6",
         112,
         [](uint8_t* b, uint8_t*) {
             // The value is in whole MHz: 1550 gets a point after the thousands, and 950 loses its
             // leading zero.
             Bcd(b, 28, 27, 1550);
             Bcd(b, 834, 833, 950);
         },
         {},
         {"1.550 MHz", "950 MHz"},
         {},
         {}},
        {"FM output texts and no RF",
         81,
         [](uint8_t* b, uint8_t*) {
             Bcd(b, 37, 36, 8750);
             Put(b, 21, "FM");
             // Bit 0x10 of byte 835 switches channel B's output off. Channel A's counterpart is
             // byte 29, 806 lower.
             b[835] = 0x10;
         },
         {},
         {},
         {"87,50 MHz - FM", "no RF"},
         {}},
        {"ASI outputs", 222, [](uint8_t*, uint8_t*) {}, {}, {}, {"ASI", "ASI"}, {}},
        {"the other FM program cards switched off by their program flags too",
         131,
         [](uint8_t* b, uint8_t*) {
             Bcd(b, 37, 36, 8750);
             Put(b, 21, "FM");
             // The program flags lie four bytes apart, and bit 0x80 switches a program off. The
             // frequency and the text set for the first output must then be ignored.
             b[286] = 0x80;
             b[290] = 0x80;
         },
         {},
         {},
         {"no RF", "no RF"},
         {}},
        {"type 162 is not switched off by the record's off bit",
         162,
         [](uint8_t* b, uint8_t*) {
             Bcd(b, 37, 36, 8750);
             Put(b, 21, "FM");
             // This is the bit that switches other cards' outputs off; type 162 must still print
             // its frequency.
             b[29] = 0x10;
         },
         {},
         {},
         {"87,50 MHz - FM"},
         {}},
        {"type 162 switched off by its FM program flags",
         162,
         [](uint8_t* b, uint8_t*) {
             b[286 + 4] = 0x80;
             b[286 + 8] = 0x80;
             // Program 4's frequency lies 12 bytes after program 1's. FM values below 100 MHz
             // print directly, as 8750 gives 87,50; 473 has a zero thousands digit and reads as
             // 104,73, with 100 MHz added.
             Bcd(b, 289 + 12, 288 + 12, 473);
             // Inputs 3 and 4; the attenuation of input 3 and program 1's PS name lie next
             // to them.
             Bcd(b, 834, 833, 8800);
             Bcd(b, 843, 842, 9000);
             b[844] = 42;
             Put(b, 852, "ABCDEFGH");
         },
         {},
         {"*", "*", "88,00 MHz", "90,00 MHz"},
         {"*", "no RF", "no RF", "104,73 MHz - FM"},
         {}},
        {"type 88's outputs",
         88,
         [](uint8_t* b, uint8_t*) {
             // The last digit is tenths here, so 4712 reads 471,2 and not 471,25 as under SAT rule
             // 1. The bit in byte 835 switches off the third output only; the fourth, in the same
             // half, keeps its frequency.
             Bcd(b, 37, 36, 4712);
             Put(b, 21, "K21");
             Bcd(b, 33, 32, 4792);
             Put(b, 67, "K22");
             b[835] = 0x10;
             Bcd(b, 839, 838, 4952);
             Put(b, 873, "K24");
         },
         {},
         {},
         {"471,2 MHz - K21", "479,2 MHz - K22", "no RF", "495,2 MHz - K24"},
         {}},
    };
    for (const LinesCase& c : cases) {
        // Clears what the previous case wrote, since a case sets only the bytes it needs and
        // relies on the rest being those of a new project.
        StartNewProject();
        Unit(0).UnitType() = static_cast<uint8_t>(c.unitType);
        Card(0, 0).Type() = static_cast<uint8_t>(c.type);
        c.setUp(CardBytes(0, 0), DataBytes(0, 0));
        // Unit and slot count from 0 here, unlike the unit number given to PrintUnit.
        const OverviewCardLines lines = BuildOverviewCardLines(0, 0);
        // Compares only as many lines as the case lists, which must be at most four, the size of
        // the built arrays.
        auto check = [&](const std::vector<std::string>& want,
                         const std::array<std::string, 4>& got, const char* column) {
            for (size_t i = 0; i < want.size(); ++i) {
                if (want[i] != "*") {
                    EXPECT_EQ(got[i], want[i]) << c.what << ", " << column << " " << i + 1;
                }
            }
        };
        check(c.program, lines.program, "program line");
        check(c.sat, lines.sat, "SAT line");
        check(c.hf, lines.hf, "HF line");
        for (size_t i = 0; i < c.fonts.size(); ++i)
            EXPECT_EQ(lines.programFont[i], c.fonts[i]) << c.what << ", font of line " << i + 1;
    }
}

TEST_F(SystemOverviewTest, CardTextsOnThePage) {
    Unit(0).UnitType() = 2;
    Card(0, 0).Type() = 74;
    // Record texts are Windows-1252, where 0xE9 is é; on the page the name must be UTF-8.
    Put(CardBytes(0, 0), 0, "Caf\xe9");
    Card(0, 1).Type() = 255;  // not in the card-type table
    const Run run = PrintUnit(1);
    const Canvas& page = run.pages[0];
    const DrawOp* name = FindText(page, "Café [1(A)]");
    ASSERT_TRUE(name);
    EXPECT_EQ(name->x1, 675);
    EXPECT_EQ(name->y1, -1098);
    const DrawOp* sat = FindText(page, "0000 MHz");
    ASSERT_TRUE(sat);
    EXPECT_EQ(sat->x1, 1405);
    EXPECT_EQ(sat->align, ReportAlign::kCenter);
    // No output channel text is set, so the line ends right after the dash.
    const DrawOp* hf = FindText(page, "000,0 MHz - ");
    ASSERT_TRUE(hf);
    EXPECT_EQ(hf->x1, 1690);
    const DrawOp* unknown = FindText(page, "unknown");
    ASSERT_TRUE(unknown);
    EXPECT_EQ(unknown->x1, 325);
    EXPECT_EQ(unknown->y1, -1040 - 150 - 8);
}

// Covers how the project, address and file lines are put together. The slash appears only between
// two filled parts, and a city without a street gives no address line. The file title loses its
// directory and its last extension, so a.b.c.m24 becomes a.b.c, while a dot in a directory name is
// left alone. An untitled project has an empty title whatever its path.
TEST_F(SystemOverviewTest, Footer) {
    struct Case {
        const char* name1;
        const char* name2;
        const char* street;
        const char* city;
        const char* path;
        bool untitled;
        std::string project, address, file;  // "" : no such line
    };
    const std::vector<Case> cases = {
        {"Hotel", "Haus A", "Weg 1", "Au", "/data/site.m24", false, "Hotel / Haus A", "Weg 1 / Au",
         "Project File: site"},
        {"Hotel", "", "", "Au", "/data/v1.2/site", false, "Hotel", "", "Project File: site"},
        {"", "", "Weg 1", "", "/data/a.b.c.m24", false, "", "Weg 1", "Project File: a.b.c"},
        {"", "", "", "", "/data/*.m24", true, "", "", "Project File: "},
        // Site data are record texts (Windows-1252), the file name comes from the disk (UTF-8).
        {"K\xF6nig", "", "", "", "/data/M\xC3\xBCller.m24", false, "K\xC3\xB6nig", "",
         "Project File: M\xC3\xBCller"},
    };
    for (const Case& c : cases) {
        StartNewProject();
        Settings().SetText(ProjectSettings::kName1, 31, c.name1);
        Settings().SetText(ProjectSettings::kName2, 31, c.name2);
        Settings().SetText(ProjectSettings::kStreet, 31, c.street);
        Settings().SetText(ProjectSettings::kCity, 31, c.city);
        ProjectPath = c.path;
        ProjectUntitled = c.untitled ? 1 : 0;
        const Run run = PrintUnit(1);
        const Canvas& page = run.pages[0];
        // An empty expectation means that nothing is drawn at this point; a drawn empty string
        // would fail.
        EXPECT_EQ(TextsAt(page, 440, -2700), c.project.empty()
                                                 ? std::vector<std::string>{}
                                                 : std::vector<std::string>{c.project});
        EXPECT_EQ(HasText(page, "Project: "), !c.project.empty());
        EXPECT_EQ(TextsAt(page, 440, -2750), c.address.empty()
                                                 ? std::vector<std::string>{}
                                                 : std::vector<std::string>{c.address});
        // The fixture fixes the date as day 7, month 4, year 2026, so this line does not depend on
        // the day of the run.
        EXPECT_EQ(TextsAt(page, 200, -2800), std::vector<std::string>{"Printed on 2026.04.07"});
        const DrawOp* file = FindText(page, c.file);
        ASSERT_TRUE(file) << c.file;
        EXPECT_EQ(file->x1, 1800);
        EXPECT_EQ(file->align, ReportAlign::kRight);
    }
    // The path and the untitled flag are globals, so they are set back here to keep the last
    // case's file out of later tests.
    ProjectPath.clear();
    ProjectUntitled = 1;
    // Called directly for names without an extension: one has no directory, the other a dot only
    // in its directory.
    EXPECT_EQ(ProjectFileTitle("site"), "site");
    EXPECT_EQ(ProjectFileTitle("/a.b/site"), "site");
}

}  // namespace
}  // namespace koprana
