/*
 * Checks the two text exports of the channel list: FMS, which goes through the channel table and
 * lists the cards sending on each channel, and BES, which goes through units and slots and writes
 * two lines for each. Tests poke labels, BCD frequencies, types and flags straight into the
 * project's global card records, build the text and compare whole lines. The last part runs the
 * export command with a scripted file dialog and message box. Since the records are global, loops
 * that reuse a slot clear it before each case.
 */
#include "reports/ChannelListExport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/Files.h"
#include "project/CardDataArea.h"
#include "project/Globals.h"
#include "project/ProjectFixture.h"
#include "project/ProjectTables.h"
#include "project/TempDir.h"
#include "support/UiTest.h"
#include "toolkit/WinTypes.h"

namespace koprana {
namespace {

// Splits at CR LF and keeps what follows the last one, so a text ending in a line break yields a
// final empty string and an empty text yields one empty line. The counts and indexes in the tests
// rely on this.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    size_t at = 0;
    while (true) {
        const size_t end = text.find("\r\n", at);
        // If no further break is found, end is npos and substr takes the rest of the text.
        lines.push_back(text.substr(at, end == std::string::npos ? end : end - at));
        if (end == std::string::npos) return lines;
        at = end + 2;
    }
}

class ChannelListExportTest : public UiTest {
protected:
    ChannelListExportTest() {
        // Must come before the table is filled, since the rows below are written into the project
        // it starts.
        StartNewProject();
        // Three channels: the export matches the cards' labels against the first names.
        ChannelTable& table = Project().channels;
        std::memset(&table, 0, sizeof table);
        SetRow(0, "K 5", 0x17, 0x52);
        SetRow(1, "K 21", 0x47, 0x12);
        SetRow(2, "S 10", 0x25, 0x62);
        table.rowCount = 3;
        // The export dialog starts in this folder when no path is remembered yet. The member dir
        // is already built when the constructor body runs.
        ProgramDir = dir.Path();
    }
    // ProgramDir is global; it is cleared before dir is destroyed, so it can't name a folder that
    // belonged to a finished test.
    ~ChannelListExportTest() override { ProgramDir.clear(); }

    // Frequencies are BCD in tenths of a MHz, 0x17 0x52 being 175.2. The channel table keeps the
    // high byte first, while the raw card bytes set further down have the low byte first. The
    // second frequency column stays 0.
    static void SetRow(int row, const char* name, uint8_t high, uint8_t low) {
        ChannelRow& r = Project().channels.rows[row];
        r.SetText(ChannelRow::kName1, ChannelRow::kTextWidth, name);
        r.bytes[ChannelRow::kFrequency1] = high;
        r.bytes[ChannelRow::kFrequency1 + 1] = low;
    }

    // A card whose channel A sends `label` at the BCD frequency `word`.
    static CardRecord& PlaceCard(int unit, int slot, int type, const char* label, uint16_t word) {
        CardRecord& card = Card(unit, slot);
        card.Type() = static_cast<uint8_t>(type);
        card.SetLabel(0, label);
        card.SetOutputFrequency(0, word);
        return card;
    }

    // The unit count is passed in by the caller, and the tests can give one that differs from the
    // project's own setting.
    static std::string Fms(int units) {
        std::string text;
        AppendFmsLines(text, units);
        return text;
    }

    TempDir dir;
};

TEST_F(ChannelListExportTest, FmsLinesCarryTheShortLabelTheFrequencyAndTheLetter) {
    // The short label takes the characters at positions 0, 2 and 3: "K 21" becomes K21, "K2" just
    // K and "ABCDEF" ACD. The second decimal depends on the letter: D gives 0, while A and 0 give
    // 5, so 0x4740 reads 474.00 as D and 0x4712 reads 471.25 as A.
    struct Case {
        const char* name;
        uint8_t high, low;
        char letter;
        const char* line;
    } cases[] = {
        {"K 21", 0x47, 0x40, 'D', "{\"K21\", 474.00, D}"},
        {"K 21", 0x47, 0x12, 'A', "{\"K21\", 471.25, A}"},
        {"K 5", 0x06, 0x22, 'A', "{\"K5\", 62.25, A}"},
        {"K 5", 0x06, 0x22, '0', "{\"K5\", 62.25, 0}"},
        {"K", 0x10, 0x00, 'D', "{\"K\", 100.00, D}"},
        {"K2", 0x10, 0x00, 'D', "{\"K\", 100.00, D}"},
        {"S 100", 0x10, 0x00, 'D', "{\"S10\", 100.00, D}"},
        {"ABCDEF", 0x10, 0x00, 'D', "{\"ACD\", 100.00, D}"},
    };
    for (const Case& c : cases) {
        std::string file;
        WriteFmsLine(c.name, file, c.high, c.low, c.letter);
        EXPECT_EQ(c.line, file) << c.name;
    }
    // The line break is put in front of a line when the text already has one, so the list ends
    // without a break.
    std::string two;
    WriteFmsLine("K 5", two, 0x06, 0x22, 'A');
    WriteFmsLine("K 5", two, 0x06, 0x22, 'A');
    EXPECT_EQ("{\"K5\", 62.25, A}\r\n{\"K5\", 62.25, A}", two);
}

TEST_F(ChannelListExportTest, FmsOfAProjectWithoutUnitsListsEveryChannelFree) {
    // A channel no card uses still gets a line, with its own first frequency and 0 in place of the
    // letter.
    EXPECT_EQ("{\"K5\", 175.25, 0}\r\n{\"K21\", 471.25, 0}\r\n{\"S10\", 256.25, 0}", Fms(0));
}

TEST_F(ChannelListExportTest, FmsListsEachUseInUnitAndSlotOrderAndSkipsOutputsSwitchedOff) {
    Settings().SetUnitCount(2);
    // Placed in reverse, with unit 1 before unit 0, so the expected order can come only from the
    // walk through units and slots.
    PlaceCard(1, 0, 64, "K 21", 0x4712);
    PlaceCard(0, 5, 110, "K 21", 0x4740);
    PlaceCard(0, 6, 64, "S 10", 0x2562).Flags(0) |= CardRecord::kFlagOutputOff;
    PlaceCard(0, 7, 64, "k 21", 0x4712);  // names match whole and case-sensitive
    // "K 2" is shorter than a full label, so it must match a whole name and does not count as the
    // start of "K 21".
    PlaceCard(1, 1, 64, "K 2", 0x4712);
    EXPECT_EQ(
        "{\"K5\", 175.25, 0}\r\n"
        "{\"K21\", 474.00, D}\r\n{\"K21\", 471.25, A}\r\n"
        "{\"S10\", 256.25, 0}",
        Fms(2));
    // Cards of units past the project's count are not looked at.
    EXPECT_EQ(Fms(0), Fms(-3));
}

// A channel name longer than a label's four characters: the card labelled with its first
// four is listed on that channel; of two such names, the card goes to the one on its code.
TEST_F(ChannelListExportTest, FmsFindsCardsOnChannelNamesLongerThanTheLabel) {
    SetRow(0, "SK 21", 0x47, 0x12);
    SetRow(1, "SK 22", 0x47, 0x92);
    Settings().SetUnitCount(1);
    // Both cards carry the same four characters, so only the frequency tells them apart: 0x4792
    // belongs to SK 22 and 0x4712 to SK 21. The slots are in the opposite order to the channels,
    // so a list that took cards as they come would be wrong.
    PlaceCard(0, 0, 64, "SK 2", 0x4792);
    PlaceCard(0, 1, 64, "SK 2", 0x4712);
    EXPECT_EQ("{\"S 2\", 471.25, A}\r\n{\"S 2\", 479.25, A}\r\n{\"S10\", 256.25, 0}", Fms(1));
}

TEST_F(ChannelListExportTest, FmsTypeLettersFollowTheCardTypeOnEachChannel) {
    Settings().SetUnitCount(1);
    struct Case {
        int type;
        int channel;
        const char* line;  // the "K 21" line, or the free line when the channel is not listed
    } cases[] = {
        {64, 0, "{\"K21\", 474.05, A}"},  {95, 0, "{\"K21\", 474.05, A}"},
        {96, 0, "{\"K21\", 474.00, D}"},  {104, 0, "{\"K21\", 474.05, A}"},
        {108, 0, "{\"K21\", 474.05, A}"}, {110, 0, "{\"K21\", 474.00, D}"},
        {209, 0, "{\"K21\", 474.05, A}"}, {231, 0, "{\"K21\", 474.05, A}"},
        {232, 0, "{\"K21\", 474.00, D}"}, {80, 1, "{\"K21\", 474.05, A}"},
        {120, 1, "{\"K21\", 474.00, D}"}, {150, 1, "{\"K21\", 474.00, D}"},
        {198, 1, "{\"K21\", 474.05, A}"}, {104, 1, "{\"K21\", 471.25, 0}"},
        {81, 1, "{\"K21\", 471.25, 0}"},  {124, 1, "{\"K21\", 474.00, D}"},
        {248, 1, "{\"K21\", 474.00, D}"}, {160, 1, "{\"K21\", 474.00, D}"},
        {208, 1, "{\"K21\", 474.00, D}"}, {118, 1, "{\"K21\", 471.25, 0}"},
        {86, 1, "{\"K21\", 474.05, A}"},  {206, 0, "{\"K21\", 474.05, A}"},
        {247, 1, "{\"K21\", 471.25, 0}"},
    };
    for (const Case& c : cases) {
        // Without clearing, the label from a case on the other channel would remain and could
        // produce a line of its own.
        std::memset(Card(0, 2).bytes, 0, CardRecord::kSize);
        CardRecord& card = Card(0, 2);
        card.Type() = static_cast<uint8_t>(c.type);
        card.SetLabel(c.channel, "K 21");
        // Differs from the channel's own 471.25, so a card's line can't be mistaken for the free
        // line. It also shows that a label matching the whole name is enough, even on another
        // frequency.
        card.SetOutputFrequency(c.channel, 0x4740);
        // Index 1 is the K 21 line, because K 5 is unused here and takes exactly one line before
        // it.
        EXPECT_EQ(c.line, Lines(Fms(1))[1]) << "type " << c.type << " channel " << c.channel;
    }
}

TEST_F(ChannelListExportTest, FmsTakesTheExtraOutputsOfType88DecodersAndFourChannelCards) {
    Settings().SetUnitCount(1);
    // This type keeps four outputs in the card record. Here the second has its label at 67 and its
    // frequency at 32, and the fourth has them at 873 and 838, low byte first.
    CardRecord& twin = Card(0, 0);
    twin.Type() = 88;
    PutText(twin.bytes + 67, 5, "K 5");
    twin.bytes[32] = 0x52;
    twin.bytes[33] = 0x17;
    PutText(twin.bytes + 873, 5, "S 10");
    twin.bytes[838] = 0x62;
    twin.bytes[839] = 0x25;
    twin.bytes[836] = CardRecord::kFlagOutputOff;  // the fourth output is off

    // The extra outputs of this type are in the card's data area, not its record. For output j the
    // switch is at 216 + 8j, the label at 305772 + 194j and the decoder frequency at 476416 + 40j.
    // The switch works the other way round from the record's flag: 1 means on.
    Card(0, 1).Type() = 198;  // decoder: outputs j=0 on, j=1 off
    uint8_t* d = CardData(0, 1).bytes;
    d[216] = 1;
    PutText(d + 305772, 5, "K 21");
    d[476416] = 0x12;
    d[476417] = 0x47;
    // Output 1 has a label but is switched off, so K 5 must show just the line of the type 88
    // card.
    d[224] = 0;
    PutText(d + 305772 + 194, 5, "K 5");

    Card(0, 2).Type() = 150;  // four-channel card: output j=1 on
    uint8_t* q = CardData(0, 2).bytes;
    q[224] = 1;
    PutText(q + 305772 + 194, 5, "K 21");
    // A four-channel card shares the switches and labels with the decoders but takes its frequency
    // from another field, at 305378 for output 1.
    q[305378] = 0x40;
    q[305379] = 0x47;

    EXPECT_EQ(
        "{\"K5\", 175.25, A}\r\n"
        "{\"K21\", 471.25, A}\r\n{\"K21\", 474.00, D}\r\n"
        "{\"S10\", 256.25, 0}",
        Fms(1));
}

// Each of type 88's four outputs is skipped by its own off flag only.
TEST_F(ChannelListExportTest, FmsSkipsEachOutputByItsOwnOffFlag) {
    Settings().SetUnitCount(1);
    struct Output {
        size_t label, frequencyLow, flags;
    } const outputs[] = {{21, 36, 29}, {67, 32, 30}, {827, 848, 835}, {873, 838, 836}};
    // Runs twice per output: first with the other three off and this one on, which must list the
    // card, then with this one off as well, which must leave the channel free.
    for (const Output& o : outputs) {
        SCOPED_TRACE(o.label);
        CardRecord& card = Card(0, 0);
        std::memset(card.bytes, 0, CardRecord::kSize);
        card.Type() = 88;
        PutText(card.bytes + o.label, 5, "K 21");
        card.bytes[o.frequencyLow] = 0x40;
        card.bytes[o.frequencyLow + 1] = 0x47;
        for (const Output& other : outputs)
            if (other.flags != o.flags) card.bytes[other.flags] = CardRecord::kFlagOutputOff;
        EXPECT_EQ("{\"K21\", 474.05, A}", Lines(Fms(1))[1]);
        card.bytes[o.flags] = CardRecord::kFlagOutputOff;
        EXPECT_EQ("{\"K21\", 471.25, 0}", Lines(Fms(1))[1]);
    }
}

// The second extra output of every decoder and four-channel type: a decoder sends an analog
// channel on its decoder frequency, a four-channel card a digital one on its own field.
TEST_F(ChannelListExportTest, FmsTakesTheExtraOutputOfEachDecoderAndFourChannelType) {
    // Both frequency fields are filled with different values, so the line tells which one was
    // read: 474.05 with A is the decoder field, 479.20 with D the four-channel field. Types 202
    // and 193 take neither and leave the channel free.
    Settings().SetUnitCount(1);
    struct Case {
        int type;
        const char* line;
    } const cases[] = {
        {198, "{\"K21\", 474.05, A}"}, {201, "{\"K21\", 474.05, A}"}, {206, "{\"K21\", 474.05, A}"},
        {149, "{\"K21\", 479.20, D}"}, {151, "{\"K21\", 479.20, D}"}, {192, "{\"K21\", 479.20, D}"},
        {195, "{\"K21\", 479.20, D}"}, {202, "{\"K21\", 471.25, 0}"}, {193, "{\"K21\", 471.25, 0}"},
    };
    for (const Case& c : cases) {
        std::memset(Card(0, 0).bytes, 0, CardRecord::kSize);
        // The data area is separate from the card record, so both have to be cleared between
        // cases.
        std::memset(CardData(0, 0).bytes, 0, CardDataArea::kSize);
        Card(0, 0).Type() = static_cast<uint8_t>(c.type);
        uint8_t* d = CardData(0, 0).bytes;
        d[224] = 1;
        PutText(d + 305772 + 194, 5, "K 21");
        d[476456] = 0x40;  // decoder frequency of the second extra output
        d[476457] = 0x47;
        d[305378] = 0x92;  // four-channel frequency of the second extra output
        d[305379] = 0x47;
        EXPECT_EQ(c.line, Lines(Fms(1))[1]) << "type " << c.type;
    }
}

TEST_F(ChannelListExportTest, BesWritesTwoLinesPerSlotWithTheCardCodes) {
    Settings().SetUnitCount(2);
    // A card whose channels carry no program name leaves both lines blank.
    CardRecord& unnamed = Card(1, 7);
    unnamed.Type() = 112;
    for (int ch : {0, 1}) {
        unnamed.SetLabel(ch, "K 21");
        unnamed.SetOutputFrequency(ch, 0x4740);
        unnamed.SatInput(ch) = 1;
    }
    const std::vector<std::string> lines = Lines(BuildBesText(2));
    // Two units of 8 slots with two lines each make 32. The line of unit u, slot s and channel ch,
    // counted from 0, has index 16u + 2s + ch.
    ASSERT_EQ(32u, lines.size());
    EXPECT_EQ("1; 1; ; ; ; ; ;", lines[0]);
    // The second column is the slot number for channel A and 80 plus that number for channel B, so
    // slot 8 gives 8 and 88.
    EXPECT_EQ("1;81; ; ; ; ; ;", lines[1]);
    EXPECT_EQ("1; 8; ; ; ; ; ;", lines[14]);
    EXPECT_EQ("2; 8; ; ; ; ; ;", lines[30]);
    EXPECT_EQ("2;88; ; ; ; ; ;", lines[31]);
    EXPECT_EQ("", BuildBesText(0));
}

TEST_F(ChannelListExportTest, BesFillsEachChannelByItsTypeLabelAndInput) {
    BaseUnitRecord& unit = Unit(0);
    // The letter's case gives the band, upper for high and lower for low, and the letter itself
    // the polarisation. An unknown one such as x leaves the column blank but keeps the satellite
    // name.
    const char letters[] = {'H', 'V', 'h', 'v', 'x'};
    for (int i = 0; i < 5; ++i) {
        unit.satInputs[i].SetText(SatInputEntry::kName, SatInputEntry::kNameWidth,
                                  "Astra 19.2E long name");
        unit.satInputs[i].bytes[SatInputEntry::kBandLetter] = static_cast<uint8_t>(letters[i]);
    }
    unit.satInputs[15].SetText(SatInputEntry::kName, SatInputEntry::kNameWidth, "Hotbird 13E");
    unit.satInputs[15].bytes[SatInputEntry::kBandLetter] = 'V';
    // Types 196 and 223 print ASI instead of an output channel. Channel B of 117, 118 and 247 has
    // a blank output column, and there the off flag does not change the program name; elsewhere a
    // switched-off output shows "no HF" instead of the name.
    struct Case {
        int type, channel;
        // Type 81 reads the code with two decimals and puts a 1 in front up to 0x0800: 0x0473 is
        // 104,73 and 0x0800 is 108,00, but 0x0801 stays 08,01 and 0x8750 is 87,50. The other types
        // here have one decimal, 0x4740 being 474,0.
        uint16_t frequency;
        // Printed as the output channel unless it is empty or one of "free", "frei" and "FM", in
        // which case the frequency takes its place.
        const char* label;
        // Counted from 0 here and from 1 in the line. Past the 16th input the name and
        // polarisation are blank but the number still appears; 255 gives 256 and does not wrap to
        // 0.
        uint8_t input;
        bool off;
        const char* line;
    } cases[] = {
        {64, 0, 0x4740, "", 0, false, "1; 1;1;Astra 19.2E lon;horiz. / high;474,0 MHz;Das Erste;"},
        {64, 0, 0x4740, "K 21", 1, false, "1; 1;2;Astra 19.2E lon;vert. / high;K 21;Das Erste;"},
        {64, 0, 0x4740, "free", 2, false,
         "1; 1;3;Astra 19.2E lon;horiz./ low;474,0 MHz;Das Erste;"},
        {64, 0, 0x4740, "frei", 3, false,
         "1; 1;4;Astra 19.2E lon;vert. / low;474,0 MHz;Das Erste;"},
        {64, 0, 0x4740, "FM", 4, false, "1; 1;5;Astra 19.2E lon; ;474,0 MHz;Das Erste;"},
        {81, 0, 0x0473, "", 0, false, "1; 1;1;Astra 19.2E lon;horiz. / high;104,73 MHz;Das Erste;"},
        {81, 1, 0x8750, "", 0, false, "1;81;1;Astra 19.2E lon;horiz. / high;87,50 MHz;Das Erste;"},
        {81, 0, 0x0800, "", 0, false, "1; 1;1;Astra 19.2E lon;horiz. / high;108,00 MHz;Das Erste;"},
        {81, 0, 0x0801, "", 0, false, "1; 1;1;Astra 19.2E lon;horiz. / high;08,01 MHz;Das Erste;"},
        {64, 0, 0x4740, "", 0, true, "1; 1;1;Astra 19.2E lon;horiz. / high;474,0 MHz;no HF;"},
        {196, 0, 0x4740, "K 21", 0, false, "1; 1;1;Astra 19.2E lon;horiz. / high;ASI;Das Erste;"},
        {223, 1, 0x4740, "", 0, false, "1;81;1;Astra 19.2E lon;horiz. / high;ASI;Das Erste;"},
        {117, 1, 0x4740, "K 21", 0, true, "1;81;1;Astra 19.2E lon;horiz. / high; ;Das Erste;"},
        {118, 1, 0x4740, "", 0, false, "1;81;1;Astra 19.2E lon;horiz. / high; ;Das Erste;"},
        {112, 1, 0x4740, "", 0, true, "1;81;1;Astra 19.2E lon;horiz. / high;474,0 MHz;no HF;"},
        {247, 1, 0x4740, "K 21", 0, true, "1;81;1;Astra 19.2E lon;horiz. / high; ;Das Erste;"},
        // Only output B of these types is missing: their channel A is written as any other.
        {117, 0, 0x4740, "K 21", 0, true, "1; 1;1;Astra 19.2E lon;horiz. / high;K 21;no HF;"},
        {244, 0, 0x4740, "", 0, false, "1; 1;1;Astra 19.2E lon;horiz. / high;474,0 MHz;Das Erste;"},
        {64, 0, 0x4740, "", 15, false, "1; 1;16;Hotbird 13E;vert. / high;474,0 MHz;Das Erste;"},
        {64, 0, 0x4740, "", 16, false, "1; 1;17; ; ;474,0 MHz;Das Erste;"},
        {64, 0, 0x4740, "", 255, false, "1; 1;256; ; ;474,0 MHz;Das Erste;"},
        {79, 1, 0x4740, "", 0, false, "1;81; ; ; ; ; ;"},  // no channel B on this type
        {0, 0, 0x4740, "", 0, false, "1; 1; ; ; ; ; ;"},   // no card
    };
    for (const Case& c : cases) {
        std::memset(Card(0, 0).bytes, 0, CardRecord::kSize);
        CardRecord& card = Card(0, 0);
        card.Type() = static_cast<uint8_t>(c.type);
        card.SetName(c.channel, "Das Erste");
        card.SetLabel(c.channel, c.label);
        card.SetOutputFrequency(c.channel, c.frequency);
        card.SatInput(c.channel) = c.input;
        if (c.off) card.Flags(c.channel) |= CardRecord::kFlagOutputOff;
        EXPECT_EQ(c.line, Lines(BuildBesText(1))[c.channel])
            << "type " << c.type << " channel " << c.channel << " label " << c.label;
    }
}

TEST_F(ChannelListExportTest, BesTakesTheProgramNameFromTheListForPacketCards) {
    struct Case {
        int type;
        // Code 0 tells the two number formats apart: with two decimals it lies in the range that
        // gets a leading 1 and reads 100,00, with one decimal it reads 000,0.
        const char* output;  // the output text of frequency 0
        bool channelB = true;
    } const cases[] = {{128, "100,00 MHz"},        {162, "100,00 MHz"},      {218, "100,00 MHz"},
                       {221, "100,00 MHz"},        {209, "000,0 MHz"},       {231, "000,0 MHz"},
                       {102, "100,00 MHz", false}, {104, "000,0 MHz", false}};
    for (const Case& c : cases) {
        std::memset(Card(0, 0).bytes, 0, CardRecord::kSize);
        CardRecord& card = Card(0, 0);
        card.Type() = static_cast<uint8_t>(c.type);
        // These names must not show up in the lines; they are there to prove that the program list
        // wins.
        card.SetName(0, "Paket A");
        card.SetName(1, "Paket B");
        // Their program list lies at +852 in 21-byte entries: channel A shows the first,
        // channel B the fifth.
        PutText(card.bytes + 852, 21, "Radio Eins mit langem Namen");
        // The fifth entry: 852 + 4 * 21 = 936. An entry holds 20 characters and a terminator,
        // which is why the long name above ends at "lange".
        PutText(card.bytes + 936, 21, "Radio Zwei");
        const std::vector<std::string> lines = Lines(BuildBesText(1));
        EXPECT_EQ(std::string("1; 1;1; ; ;") + c.output + ";Radio Eins mit lange;", lines[0])
            << "type " << c.type;
        EXPECT_EQ(c.channelB ? std::string("1;81;1; ; ;") + c.output + ";Radio Zwei;"
                             : std::string("1;81; ; ; ; ; ;"),
                  lines[1])
            << "type " << c.type;
    }
}

TEST_F(ChannelListExportTest, TheDialogOffersTheSharedPathAndCancelWritesNothing) {
    // With no units the export equals Fms(0), so the written file can be compared with a text
    // built here.
    Settings().SetUnitCount(0);
    std::string exportPath;
    // An empty answer stands for Cancel. As no path is remembered yet, the dialog is offered a
    // wildcard in the program folder.
    host.ExpectFile(std::nullopt);
    ExportChannelList(nullptr, ChannelListKind::kFms, exportPath);
    ASSERT_EQ(1u, host.fileRequests.size());
    EXPECT_TRUE(host.fileRequests[0].save);
    EXPECT_TRUE(host.fileRequests[0].overwritePrompt);
    EXPECT_EQ(dir.File("*.fms"), host.fileRequests[0].initialName);
    EXPECT_EQ("Exported channel list (*.fms)|*.fms||", host.fileRequests[0].filter);
    EXPECT_EQ("fms", host.fileRequests[0].defaultExt);

    const std::string target = dir.File("list.fms");
    host.ExpectFile(target);
    ExportChannelList(nullptr, ChannelListKind::kFms, exportPath);
    EXPECT_EQ(target, exportPath);
    EXPECT_EQ(Fms(0), dir.Read("list.fms"));

    // The other list offers the same name with its own filter; Cancel leaves the file and
    // the remembered name alone.
    host.ExpectFile(std::nullopt);
    ExportChannelList(nullptr, ChannelListKind::kBes, exportPath);
    // The third request, index 2, starts from the path chosen for the other kind, because both
    // share the string passed in. Its .fms ending is kept although filter and default extension
    // are now .bes.
    EXPECT_EQ(target, host.fileRequests[2].initialName);
    EXPECT_EQ("Exported channel list (*.bes)|*.bes||", host.fileRequests[2].filter);
    EXPECT_EQ("bes", host.fileRequests[2].defaultExt);
    EXPECT_EQ(target, exportPath);
    EXPECT_EQ(Fms(0), dir.Read("list.fms"));
}

TEST_F(ChannelListExportTest, AFailedWriteSaysSoAndKeepsTheOldFile) {
    Settings().SetUnitCount(1);
    dir.Write("list.bes", "old list");
    std::filesystem::create_directory(dir.File("folder.bes"));
    std::string exportPath;
    // Two ways to fail: the first target is a folder, which a file can't replace, and the second
    // write is cut off after 10 bytes. One unit gives 16 lines, so the text is long enough to
    // reach that limit.
    for (const bool cutShort : {false, true}) {
        const std::string target = cutShort ? dir.File("list.bes") : dir.File("folder.bes");
        host.ExpectFile(target);
        host.Expect("The file can not be saved!\n\nPerhaps the file is write protected!", IDOK);
        if (cutShort) FailNextAtomicWriteAfter(10);
        ExportChannelList(nullptr, ChannelListKind::kBes, exportPath);
        // The chosen path is remembered even though nothing was saved.
        EXPECT_EQ(target, exportPath);
    }
    EXPECT_EQ("old list", dir.Read("list.bes"));
    EXPECT_TRUE(std::filesystem::is_directory(dir.File("folder.bes")));
}

}  // namespace

// An output keeps the frequency of its column: a digital one its channel's centre frequency,
// a dual-mode card in analog mode the vision carrier. On channels named longer than the label
// ("SK 21", "SK 22") the card on SK 22 is listed on SK 22, not on the first channel whose name
// begins like its label.
TEST_F(ChannelListExportTest, FmsListsACardOnTheChannelOfItsOwnFrequency) {
    // Fills both name and frequency columns of a row, high byte first; the cast to uint8_t keeps
    // the low byte of each code.
    auto both = [](int row, const char* name, uint16_t first, uint16_t second) {
        ChannelRow& r = Project().channels.rows[row];
        r.SetText(ChannelRow::kName1, ChannelRow::kTextWidth, name);
        r.SetText(ChannelRow::kName2, ChannelRow::kTextWidth, name);
        r.bytes[ChannelRow::kFrequency1] = static_cast<uint8_t>(first >> 8);
        r.bytes[ChannelRow::kFrequency1 + 1] = static_cast<uint8_t>(first);
        r.bytes[ChannelRow::kFrequency2] = static_cast<uint8_t>(second >> 8);
        r.bytes[ChannelRow::kFrequency2 + 1] = static_cast<uint8_t>(second);
    };
    // The four codes are all different, so a card's frequency points to one channel and one
    // column.
    both(0, "SK 21", 0x4712, 0x4740);
    both(1, "SK 22", 0x4792, 0x4820);
    Settings().SetUnitCount(1);
    // The code decides the row: 0x4820 is in SK 22's second column and 0x4792 in its first. With
    // flag 0x20 type 160 is looked up in the first column, without it in the second; its letter is
    // D either way.
    struct Case {
        int type;
        uint8_t flags;
        uint16_t code;
        const char* line;
        int channel = 0;
    } const cases[] = {
        {110, 0x00, 0x4820, "{\"S 2\", 482.00, D}"},  // digital: centre frequency
        {160, 0x20, 0x4792, "{\"S 2\", 479.20, D}"},  // analog mode: vision carrier
        // Channel B in analog mode beside a digital channel A: its own mode counts.
        {160, 0x20, 0x4792, "{\"S 2\", 479.20, D}", 1},
        {160, 0x00, 0x4820, "{\"S 2\", 482.00, D}", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.type << " channel " << c.channel);
        std::memset(Card(0, 0).bytes, 0, CardRecord::kSize);
        CardRecord& card = Card(0, 0);
        card.Type() = static_cast<uint8_t>(c.type);
        // Sets the flags of the tested channel alone. For channel 1 the cleared channel A stays in
        // digital mode, so taking the mode from A would search the wrong column.
        card.Flags(c.channel) = c.flags;
        card.SetLabel(c.channel, "SK 2");
        card.SetOutputFrequency(c.channel, c.code);
        // SK 21 has to come out free in the first line, although its name begins with the card's
        // label too.
        EXPECT_EQ(std::string("{\"S 2\", 471.25, 0}\r\n") + c.line + "\r\n{\"S10\", 256.25, 0}",
                  Fms(1));
    }
}

}  // namespace koprana
