/*
 * Feeds XML documents to XmlReplyParser and checks what it stores in the card record, the data
 * area, the unit's status area and some globals. Each call reads one section of one part; parts
 * count from 0 while the num attribute counts from 1. A result of 0 means that the root was
 * accepted, even when the section is absent or is skipped. The card type decides where some values
 * go, so tests set it before they parse. Where old content matters, a test presets the target with
 * a recognisable pattern, to tell a value that was kept from one that was cleared or written.
 */
#include "project/XmlReplyParser.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <vector>

#include "XmlCardFixture.h"
#include "project/SignalQuality.h"
#include "project/XmlCardState.h"

namespace koprana {
namespace {

using Dc = QuadTcDecoderRecord;

std::string Doc(const char* root, const std::string& body) {
    return std::string("<?xml version=\"1.0\" encoding=\"utf-8\" standalone=\"yes\"?>\n<") + root +
           ">\n" + body + "</" + root + ">\n";
}

// Parse addresses the fixture's card at kUnit and kSlot. Tests that need another slot or a
// document of their own call XmlReplyParser directly.
class XmlReplyParserTest : public XmlCardTest {
protected:
    // root selects the root element on both sides, 0 for read and anything else for write. The
    // body carries its own num, which has to be part + 1 for a numbered section to be found.
    int Parse(int section, int part, const std::string& body, int root = 0) {
        const std::string doc = Doc(root == 0 ? "read" : "write", body);
        return XmlReplyParser(kUnit, kSlot, root, section, part, doc.c_str());
    }
};

TEST_F(XmlReplyParserTest, WrongRootChangesNothing) {
    FillFullCard(200);
    // Taken from a filled card, so that a reset to defaults would show up as well as a stored
    // value.
    const std::vector<uint8_t> before(R().bytes, R().bytes + CardRecord::kSize);
    const std::string doc = Doc("write", "<input num=\"1\"></input>\n");
    EXPECT_EQ(XmlReplyParser(kUnit, kSlot, 0, kXmlInput, 0, doc.c_str()), kXmlRootMissing);
    EXPECT_EQ(XmlReplyParser(kUnit, kSlot, 0, kXmlInput, 0, "garbage"), kXmlRootMissing);
    // Here the root fits and only the section is missing: the result is success and nothing is
    // written. An input element that is present but empty does reset fields, as the next test
    // shows.
    EXPECT_EQ(Parse(kXmlInput, 1, "<input num=\"1\"></input>\n"), 0);  // no section 2
    EXPECT_EQ(std::vector<uint8_t>(R().bytes, R().bytes + CardRecord::kSize), before);
}

TEST_F(XmlReplyParserTest, InputDefaultsForAbsentElements) {
    FillFullCard(200);
    R().bytes[43] = 0x55;  // beside the input symbol rate: kept
    ASSERT_EQ(Parse(kXmlInput, 0, "<input num=\"1\"><in_on>on</in_on><in_num>0</in_num></input>"),
              0);
    EXPECT_EQ(R().NameText(0), "");
    EXPECT_EQ(R().InputFrequency(0), 0);
    EXPECT_EQ(R().InputSymbolRate(0), 0);
    EXPECT_EQ(R().TransportStreamId(0), 0);
    // in_num counts from 1 and the record from 0, so 16 is stored as 15 further down. 0 is stored
    // as 0 and does not mean an open input, which is 0xFF.
    EXPECT_EQ(R().SatInput(0), 0);
    // The mask covers bit 0 (on) and bits 2-3 (search mode); the other bits are not looked at.
    EXPECT_EQ(A().InputFlags(0) & 0x0D, 0x01);  // on, search mode auto
    EXPECT_EQ(R().bytes[43], 0x55);

    // An input left open goes out as 256 and comes back open; a number beyond the sixteen
    // SAT inputs names none either, rather than the last one, whose transponders would then
    // rename the input.
    for (const char* number : {"256", "200", "17"}) {
        SCOPED_TRACE(number);
        // A valid number is put in before each case, so 0xFF must come from this parse.
        R().SatInput(1) = 3;
        Parse(kXmlInput, 1,
              std::string("<input num=\"2\"><in_num>") + number +
                  "</in_num><freq>99999</freq></input>");
        EXPECT_EQ(R().SatInput(1), 0xFF);
        // Frequencies are kept as four decimal digits, one per hex digit, so 99999 ends at 0x9999.
        EXPECT_EQ(R().InputFrequency(1), 0x9999);
    }
    Parse(kXmlInput, 1, "<input num=\"2\"><in_num>16</in_num></input>");
    EXPECT_EQ(R().SatInput(1), 15);

    // On type 204 the search mode goes into the upper half of InputKind and leaves the lower half:
    // D3 with code 2 becomes 23.
    R().Type() = 204;
    A().InputKind(0) = 0xD3;
    R().bytes[41] = 0x2F;
    Parse(kXmlInput, 0,
          "<input num=\"1\"><search_mode>dvbt2</search_mode><bandwidth>7</bandwidth>"
          "<remotepower>on</remotepower></input>");
    EXPECT_EQ(A().InputKind(0), 0x23);
    // 2F holds code 5 in bits 3-5 and ones in bits 0-2. Code 3 is 18 in hex, and with the low 7
    // kept the byte is 1F.
    EXPECT_EQ(R().bytes[41], 0x1F);  // bits 3-5: code 3
    // Bit 2 is the remote power here. On type 200 the same bit belongs to the search mode, so the
    // type has to be right before the flags are read.
    EXPECT_EQ(A().InputFlags(0) & 0x04, 0x04);
    Parse(kXmlInput, 0, "<input num=\"1\"></input>");
    EXPECT_EQ(R().bytes[41], 0x1F);  // no bandwidth: kept
}

TEST_F(XmlReplyParserTest, TextsAreDecodedOnceAndConvertedToTheCodePage) {
    FillFullCard(200);
    Parse(kXmlDecoder, 0,
          "<decoder num=\"1\"><serv_name>&quot;A&amp;lt;B&quot; &apos;x&apos; "
          "\xC3\xA9\xE2\x82\xAC</serv_name>"
          "<osd><text>" +
              std::string(300, 'y') + "</text></osd></decoder>");
    // The doubly escaped "<" is decoded once and stays as the four characters of a reference; a
    // second decoding would turn it into "<". The two UTF-8 characters at the end become one byte
    // each, E9 and 80.
    EXPECT_EQ(D(0).Text(Dc::kServiceName, Dc::kServiceNameWidth), "\"A&lt;B\" 'x' \xE9\x80");
    // A text too long for its field is cut, not refused: 300 characters leave 127.
    EXPECT_EQ(D(0).Text(Dc::kOsdText, Dc::kOsdTextWidth), std::string(127, 'y'));
}

// Texts in the single-byte code page (written so by older programs into project files and
// cards) are taken as they stand; only well-formed UTF-8 is converted.
TEST_F(XmlReplyParserTest, TextsInTheCodePageAreKeptAsTheyStand) {
    FillFullCard(200);
    // The literal is split behind B0 because a hex escape takes in every hex digit that follows,
    // and E is one. The split before the 2 in the label below has the same reason.
    Parse(kXmlInput, 0,
          "<input num=\"1\"><tp_name>T\xFCrksat 42\xB0"
          "E</tp_name></input>");
    EXPECT_EQ(R().NameText(0),
              "T\xFCrksat 42\xB0"
              "E");
    Parse(kXmlModulator, 0,
          "<modulator num=\"1\"><rf_chan>K\xE4"
          "2</rf_chan></modulator>",
          1);
    EXPECT_EQ(R().Label(0),
              "K\xE4"
              "2");
    // C3 BC is well-formed UTF-8 and becomes FC. The lone FC in front of r above is not, so that
    // text was left alone; both spellings end as the same bytes.
    Parse(kXmlInput, 0, "<input num=\"1\"><tp_name>T\xC3\xBCrksat</tp_name></input>");
    EXPECT_EQ(R().NameText(0), "T\xFCrksat");
}

// A text cut to its field keeps no white space at the cut: the next document would drop it
// (texts come without white space at their ends), and the field would change again.
TEST_F(XmlReplyParserTest, TextsCutToTheirFieldEndWithoutWhiteSpace) {
    FillFullCard(200);
    // White space follows the 19 letters just where the cut falls, so it has to be trimmed again
    // after cutting.
    Parse(kXmlInput, 0,
          "<input num=\"1\"><tp_name>" + std::string(19, 'n') + " \n tail</tp_name></input>");
    EXPECT_EQ(R().NameText(0), std::string(19, 'n'));
    Parse(kXmlModulator, 0, "<modulator num=\"1\"><rf_chan>xt>\n&lt;</rf_chan></modulator>", 1);
    // A label holds four characters. Cutting leaves "xt>" and a newline, and the newline is then
    // dropped; the bare ">" is ordinary text.
    EXPECT_EQ(R().Label(0), "xt>");
    Parse(kXmlDecoder, 0,
          "<decoder num=\"1\"><serv_name>" + std::string(50, 's') + "</serv_name></decoder>");
    EXPECT_EQ(D(0).Text(Dc::kServiceName, Dc::kServiceNameWidth),
              std::string(Dc::kServiceNameWidth - 1, 's'));
}

TEST_F(XmlReplyParserTest, DualSwitchedNeedsTheModulatorFirst) {
    const std::string modulator =
        "<modulator num=\"1\"><audio_dual_mode>switched</audio_dual_mode></modulator>";
    const std::string decoder = "<decoder num=\"1\"><audio_mode>dual</audio_mode></decoder>";
    // Another decoder's modulator does not count.
    Parse(kXmlModulator, 1,
          "<modulator num=\"2\"><audio_dual_mode>switched</audio_dual_mode></modulator>");
    Parse(kXmlDecoder, 0, decoder);
    // Mode 2 is plain dual and 3 is switched dual. The pending mark belongs to decoder 2, so
    // decoder 1 gets 2.
    EXPECT_EQ(P(0).AudioMode(), 2);
    // The modulator section leaves a mark for its part, and the decoder section of the same part
    // uses it up when it stores dual. This order gives 3.
    Parse(kXmlModulator, 0, modulator);
    Parse(kXmlDecoder, 0, decoder);
    EXPECT_EQ(P(0).AudioMode(), 3);
    // The mark was used up by the parse before, so dual gives 2 again. The modulator that follows
    // leaves a new mark but does not change the mode already stored.
    Parse(kXmlDecoder, 0, decoder);
    Parse(kXmlModulator, 0, modulator);
    EXPECT_EQ(P(0).AudioMode(), 2);
    Parse(kXmlDecoder, 0, "<decoder num=\"1\"></decoder>");  // consumes the mark
    // The mode is reset even without the element.
    Parse(kXmlDecoder, 1, "<decoder num=\"2\"></decoder>");
    EXPECT_EQ(P(1).AudioMode(), 0);
    // A mark left by another card whose read broke off before its decoder does not count.
    const std::string other = Doc("read", modulator);
    // Leaves a mark for part 0 of the next slot. The decoder parsed below has the same part number
    // but another card, so the mark must not reach it.
    XmlReplyParser(kUnit, kSlot + 1, 0, kXmlModulator, 0, other.c_str());
    Parse(kXmlDecoder, 0, decoder);
    EXPECT_EQ(P(0).AudioMode(), 2);
}

TEST_F(XmlReplyParserTest, OsdColoursPositionsAndModulatorValues) {
    R().Type() = 201;
    Parse(kXmlDecoder, 0,
          "<decoder num=\"1\"><osd><txt_color>ff000080</txt_color>"
          "<bkg_color>cccccc7e</bkg_color><y_pos_4_3>385</y_pos_4_3>"
          "<date_on>3.4.2026</date_on><time_off>12:30</time_off><ena>timer</ena></osd>"
          "<testlines><ccir18>0</ccir18><ramp>22</ramp></testlines>"
          "<wss><mode>16_9</mode></wss></decoder>");
    EXPECT_EQ(D(0).ColourIndex(Dc::kText), 0);
    // The last two digits give the transparency. 80 here and 7e below both become step 2, so the
    // value need not match a step exactly.
    EXPECT_EQ(D(0).TransparencyIndex(Dc::kText), 2);
    EXPECT_EQ(D(0).ColourIndex(Dc::kBackground), 2);
    EXPECT_EQ(D(0).TransparencyIndex(Dc::kBackground), 2);
    EXPECT_EQ(D(0).U8(Dc::kPosition), 3);
    EXPECT_EQ(D(0).U8(Dc::kStart + Dc::kMonth), 4);
    EXPECT_EQ(D(0).U16(Dc::kStart + Dc::kYear), 2026);
    EXPECT_EQ(D(0).U8(Dc::kEnd + Dc::kMinute), 30);
    EXPECT_EQ(D(0).Flags(), Dc::kOsdOn | Dc::kOsdTimer | (1u << (Dc::kTestLineBit + 4)));
    EXPECT_EQ(D(0).TestLine(4), 22);
    EXPECT_EQ(D(0).WssMode(), 3);

    Parse(kXmlModulator, 0,
          "<modulator num=\"1\"><picture_carrier_frequency>471.25</picture_carrier_frequency>"
          "<audio1_carrier_level>4.1</audio1_carrier_level>"
          "<audio2_carrier_level>-13.1</audio2_carrier_level>"
          "<picture_carrier_level>-4.5</picture_carrier_level>"
          "<rf_on>off</rf_on><rf_filter>on</rf_filter><rf_chan>K &amp;5</rf_chan>"
          "<audio1_modulation>3</audio1_modulation><audio2_modulation>5</audio2_modulation>"
          "</modulator>");
    // Kept in tenths as decimal digits and truncated: 471.25 becomes 4712, and 175.65 further down
    // becomes 1756.
    EXPECT_EQ(R().OutputFrequency(0), 0x4712);
    EXPECT_EQ(P(0).SoundStandard(), 3);  // one modulation for both carriers: the first one's
    // Rounded, not truncated: 4.1 in single precision is 4.0999999.
    EXPECT_EQ(P(0).CarrierLevel(0), 41);
    EXPECT_EQ(P(0).CarrierLevel(1), -131);
    // The level is stored without its sign, in half-dB steps: -4.5 gives 9. The carrier levels
    // above are signed tenths instead.
    EXPECT_EQ(R().bytes[kQuadTcRfLevelOffsets[0]], 9);
    // Half-dB steps, truncated toward zero.
    const std::pair<const char*, int> levels[] = {{"-10.0", 20}, {"-30.5", 61}, {"-3.75", 7}};
    for (const auto& [text, level] : levels) {
        Parse(kXmlModulator, 1,
              std::string("<modulator num=\"2\"><picture_carrier_level>") + text +
                  "</picture_carrier_level></modulator>");
        EXPECT_EQ(R().bytes[kQuadTcRfLevelOffsets[1]], level) << text;
    }
    EXPECT_EQ(R().Flags(0), kChannelRfOff);
    // The reference is decoded before the text is cut, so this label counts as four characters and
    // fits.
    EXPECT_EQ(R().Label(0), "K &5");

    R().Type() = 200;  // no RF filter on this type
    Parse(kXmlModulator, 2,
          "<modulator num=\"3\"><rf_on>on</rf_on><rf_filter>on</rf_filter>"
          "<picture_carrier_frequency>175.65</picture_carrier_frequency>"
          "</modulator>");
    // The value is exactly 1, for the output being on: rf_filter has left no bit on this type.
    EXPECT_EQ(A().OutputFlags(2), 1);
    EXPECT_EQ(P(2).Frequency(), 0x1756);
}

// A date or a time is read number by number, as far as its text gives them; the fields
// behind the last number read keep their bytes.
TEST_F(XmlReplyParserTest, OsdDatesAndTimesAreReadAsFarAsTheirNumbersGo) {
    R().Type() = 201;
    // Marks a field that must keep its preset bytes. Negative input is listed as it is stored, 255
    // for -1, so no expected value collides with it.
    constexpr int kKept = -1;
    struct Case {
        const char* date;
        int day, month, year;
        const char* time;
        int hour, minute;
    };
    // White space may stand in front of a number but not between a number and its separator: "4
    // .5.2026" ends after 4. A missing number ends the reading too, as in "12..2026". Signs are
    // accepted, and each value is cut to its field: 300 becomes 44 in a byte and 70000 becomes
    // 4464 in a word.
    const Case cases[] = {
        {"3.4.2026", 3, 4, 2026, "12:30", 12, 30},
        {" 7. 9.\t2024", 7, 9, 2024, " 8: 05", 8, 5},
        {"+5.-1.-2", 5, 255, 65534, "-1:+7", 255, 7},
        {"31.12.", 31, 12, kKept, "23:", 23, kKept},
        {"12/4/2026", 12, kKept, kKept, "7.30", 7, kKept},
        {"12..2026", 12, kKept, kKept, "9", 9, kKept},
        {"4 .5.2026", 4, kKept, kKept, "6 :30", 6, kKept},
        {"x.4.2026", kKept, kKept, kKept, ":30", kKept, kKept},
        {"- 3.4.2026", kKept, kKept, kKept, "", kKept, kKept},
        {"300.256.70000", 300 & 0xFF, 256 & 0xFF, 70000 & 0xFFFF, "1:2:3", 1, 2},
    };
    for (const Case& c : cases) {
        // Preset for each case, as the record lives on between them. EE is 238, which no case
        // expects as a value.
        for (size_t at : {Dc::kStart + Dc::kDay, Dc::kStart + Dc::kMonth, Dc::kStart + Dc::kHour,
                          Dc::kStart + Dc::kMinute})
            D(0).U8(at) = 0xEE;
        D(0).SetU16(Dc::kStart + Dc::kYear, 0xEEEE);
        Parse(kXmlDecoder, 0,
              std::string("<decoder num=\"1\"><osd><date_on>") + c.date + "</date_on><time_on>" +
                  c.time + "</time_on></osd></decoder>");
        const auto expect = [](int value, int kept) { return value == kKept ? kept : value; };
        EXPECT_EQ(D(0).U8(Dc::kStart + Dc::kDay), expect(c.day, 0xEE)) << c.date;
        EXPECT_EQ(D(0).U8(Dc::kStart + Dc::kMonth), expect(c.month, 0xEE)) << c.date;
        EXPECT_EQ(D(0).U16(Dc::kStart + Dc::kYear), expect(c.year, 0xEEEE)) << c.date;
        EXPECT_EQ(D(0).U8(Dc::kStart + Dc::kHour), expect(c.hour, 0xEE)) << c.time;
        EXPECT_EQ(D(0).U8(Dc::kStart + Dc::kMinute), expect(c.minute, 0xEE)) << c.time;
    }
}

TEST_F(XmlReplyParserTest, WriterToParserRoundTripKeepsAFullCard) {
    FillFullCard(200);
    // This value is written out as 256 and has to come back as 0xFF.
    R().SatInput(1) = 0xFF;  // an input left open
    const std::vector<uint8_t> record(R().bytes, R().bytes + CardRecord::kSize);
    // Three ranges of the area are compared: its first 504 bytes, the part records up to the end
    // of the decoder records, and the input tuning up to the end of the output labels. Bytes
    // between them are not covered.
    const uint8_t* area = A().bytes;
    const std::vector<uint8_t> header(area, area + 504);
    const size_t xmlBegin = CardDataArea::PartRecordOffset(0);
    const size_t xmlEnd = CardDataArea::DecoderRecordOffset(4);
    const std::vector<uint8_t> settings(area + xmlBegin, area + xmlEnd);
    const std::vector<uint8_t> tuning(area + CardDataArea::InputTuningOffset(0),
                                      area + CardDataArea::OutputLabelOffset(4));
    // Each pair is a section and a part. The list gives the order both in the document and of the
    // parsing, which matters because a modulator has to be read before its decoder.
    const int pairs[][2] = {{2, 0}, {2, 1}, {2, 2}, {2, 3}, {3, 0}, {3, 1},
                            {3, 2}, {3, 3}, {1, 0}, {1, 1}, {1, 2}, {1, 3}};
    // Each cycle writes the document anew from what the last one stored, so a loss in either
    // direction is carried on and shows at the end. Truncating a carrier level, for example, would
    // turn 41 into 40.
    for (int cycle = 0; cycle < 10; ++cycle) {
        const std::string doc = WriteDocument(pairs);
        ASSERT_FALSE(doc.empty());
        for (const auto& p : pairs)
            ASSERT_EQ(XmlReplyParser(kUnit, kSlot, 1, p[0], p[1], doc.c_str()), 0);
    }
    EXPECT_EQ(std::vector<uint8_t>(R().bytes, R().bytes + CardRecord::kSize), record);
    EXPECT_EQ(std::vector<uint8_t>(area, area + 504), header);
    EXPECT_EQ(std::vector<uint8_t>(area + xmlBegin, area + xmlEnd), settings);
    EXPECT_EQ(std::vector<uint8_t>(area + CardDataArea::InputTuningOffset(0),
                                   area + CardDataArea::OutputLabelOffset(4)),
              tuning);
    EXPECT_EQ(P(0).CarrierLevel(0), 41);
    EXPECT_EQ(P(0).CarrierLevel(1), -131);
}

TEST_F(XmlReplyParserTest, NumbersBeyondTheFieldsAreHeldAtTheirLimits) {
    R().Type() = 201;
    // Each field has its own end: four nines for the frequency, 255 for the level byte, the
    // largest int for a carrier level. A value that is not a number becomes 0.
    Parse(kXmlModulator, 0,
          "<modulator num=\"1\"><picture_carrier_frequency>1e30</picture_carrier_frequency>"
          "<picture_carrier_level>-1e30</picture_carrier_level>"
          "<audio1_carrier_level>1e30</audio1_carrier_level>"
          "<audio2_carrier_level>nan</audio2_carrier_level>"
          "<audio1_deviation>2147483647</audio1_deviation></modulator>");
    EXPECT_EQ(R().OutputFrequency(0), 0x9999);
    EXPECT_EQ(R().bytes[kQuadTcRfLevelOffsets[0]], 255);
    EXPECT_EQ(P(0).CarrierLevel(0), INT32_MAX);
    EXPECT_EQ(P(0).CarrierLevel(1), 0);
    // The deviation is stored with 20 added, and the sum is cut to a byte instead of being held:
    // the largest int plus 20 leaves 19. The addition is done unsigned because the signed sum
    // would overflow.
    EXPECT_EQ(P(0).Deviation(0), static_cast<uint8_t>(2147483647u + 20u));
    Parse(kXmlModulator, 1,
          "<modulator num=\"2\"><picture_carrier_frequency>-inf</picture_carrier_frequency>"
          "</modulator>");
    EXPECT_EQ(R().OutputFrequency(1), 0);

    R().Type() = 200;
    Parse(kXmlInput, 0, "<input num=\"1\"><card_in_sel>-2147483648</card_in_sel></input>");
    // On this type card_in_sel is stored in the upper byte of the input flags.
    EXPECT_EQ(A().InputFlags(0) >> 8, 0xFF);

    // C/N in tenths of dB: out of range on either side ends at the word's ends, never wraps
    // (a negative C/N kept as a word would show as the best reception).
    for (auto [text, tenths] : {std::pair{"1e30", 0xFFFF}, std::pair{"7000", 0xFFFF},
                                std::pair{"-1.5", 0}, std::pair{"-1e30", 0}}) {
        // The measured values are global, so they are cleared to keep one case from passing on the
        // result of the last. 7000 would be 70000 tenths, more than a 16-bit word holds, and ends
        // at 0xFFFF.
        SignalQualityValues = {};
        Parse(kXmlInputQuality, 0,
              std::string("<input_quality num=\"1\"><s_n>") + text + "</s_n></input_quality>");
        EXPECT_EQ(SignalQualityValues.signalToNoise, tenths) << text;
    }
}

TEST_F(XmlReplyParserTest, StreamInfoGoesOnlyIntoTheDesignatedArea) {
    const std::string body =
        "<streaminfo num=\"2\"><ts_id>1077h</ts_id><on_id>1</on_id>"
        "<serv num=\"1\"><serv_id>28006</serv_id><serv_name>Das &amp; Erste</serv_name>"
        "<serv_type>tv</serv_type><serv_scrambled>yes</serv_scrambled>"
        "<audio num=\"1\"><aud_type>mpg</aud_type><aud_pid>65535</aud_pid></audio>"
        "<audio num=\"2\"><aud_lang>eng</aud_lang></audio>"
        "<subtitle num=\"1\"><sub_lang>deu</sub_lang></subtitle></serv>"
        "<serv num=\"2\"><serv_id>2</serv_id></serv><serv num=\"4\"/></streaminfo>";
    using L = StreamInfoLayout;
    // An empty target switches the storing off; the parse still reports success.
    XmlStreamInfoTarget = {};
    EXPECT_EQ(Parse(kXmlStreamInfo, 1, body), 0);  // nowhere to go: skipped

    // Room for the header and one service only.
    std::vector<uint8_t> area(L::kServices + L::kServiceSize + 100, 0xEE);
    // The span leaves out the last 100 bytes, which keep EE as a guard. The second service of the
    // body has no room and is dropped, so the count below is 1.
    XmlStreamInfoTarget = std::span<uint8_t>(area.data(), L::kServices + L::kServiceSize);
    EXPECT_EQ(Parse(kXmlStreamInfo, 1, body), 0);
    // The target is a global that points into a local vector, so it is emptied again right after
    // the parse.
    XmlStreamInfoTarget = {};
    // The number is read up to the first character that is not a digit, so the h is ignored and
    // the digits count as decimal.
    EXPECT_EQ(GetU16(&area[L::kTsId]), 1077);
    EXPECT_EQ(GetU32(&area[L::kServiceCount]), 1u);
    const uint8_t* s = &area[L::kServices];
    EXPECT_EQ(GetU16(s + L::kServiceId), 28006);
    // The low bits hold the input number, here 2, beside the service flags.
    EXPECT_EQ(GetU16(s + L::kFlags), 2 | L::kTvService | L::kScrambled);
    EXPECT_EQ(GetText(s + L::kName, L::kNameWidth), "Das & Erste");
    EXPECT_EQ(s[L::kAudioCount], 2);
    // An audio without a language gets question marks. The second audio has one, so the entries
    // are filled independently of each other.
    EXPECT_EQ(GetText(s + L::kAudios + L::kAudioLanguage, 4), "???");
    // A transport stream PID has 13 bits, so 65535 ends at the largest one.
    EXPECT_EQ(GetU16(s + L::kAudios + L::kAudioPid), 0x1FFF);
    EXPECT_EQ(GetText(s + L::kAudios + L::kAudioSize, 4), "eng");
    EXPECT_EQ(s[L::kSubtitleCount], 1);
    EXPECT_EQ(area[L::kServices + L::kServiceSize], 0xEE);  // nothing beyond the area

    std::vector<uint8_t> full(L::kServices + L::kMaxServices * L::kServiceSize);
    XmlStreamInfoTarget = full;
    std::string fourth = body;
    // The first match is the num of streaminfo itself, not that of a service, so the services keep
    // their numbers 1, 2 and 4.
    fourth.replace(fourth.find("num=\"2\""), 7, "num=\"4\"");
    Parse(kXmlStreamInfo, 3, fourth);
    XmlStreamInfoTarget = {};
    EXPECT_EQ(GetU32(&full[L::kServiceCount]), 2u);             // stops at the missing third
    EXPECT_EQ(GetU16(&full[L::kServices + L::kFlags]) & 3, 0);  // input 4 is stored as 0
}

TEST_F(XmlReplyParserTest, MeasurementSections) {
    R().Type() = 204;
    // The input kind decides how the mode byte is put together: this layout is used for DVB-T, and
    // DVB-C below has another.
    A().InputKind(1) = 0x10;  // DVB-T
    SignalQualityValues = {};
    Parse(kXmlInputQuality, 1,
          "<input_quality num=\"2\"><status>3</status><s_n>28.5</s_n><ber>1.5e-7</ber>"
          "<temperature>41.5</temperature><up_time>12d 03:04</up_time><level>77</level>"
          "<per>12</per><transmission>8K</transmission><mod>64QAM</mod>"
          "<guard_iv>1/8</guard_iv></input_quality>");
    EXPECT_EQ(SignalQualityValues.inputStatus, 3);
    // Kept in tenths of a dB.
    EXPECT_EQ(SignalQualityValues.signalToNoise, 285);
    EXPECT_DOUBLE_EQ(SignalQualityValues.bitErrorRatio, 1.5e-7);
    EXPECT_STREQ(SignalQualityValues.upTime, "12d 03:04");
    EXPECT_EQ(SignalQualityValues.level, 77);
    EXPECT_EQ(SignalQualityValues.packetErrors, 12u);
    // 8K contributes 0x10, as the loop below shows on its own; the other bits come from the
    // modulation and the guard interval.
    EXPECT_EQ(SignalQualityValues.modeByte, 0x10 | 3 * 64 | 3);
    const std::pair<const char*, int> transmissions[] = {{"2K", 0x00}, {"8K", 0x10}, {"4K", 0x30}};
    for (const auto& [text, mode] : transmissions) {
        Parse(kXmlInputQuality, 1,
              std::string("<input_quality num=\"2\"><transmission>") + text +
                  "</transmission></input_quality>");
        // The modulation and guard bits of the answer before are gone: the mode byte is built anew
        // from each answer, and absent elements count as 0.
        EXPECT_EQ(SignalQualityValues.modeByte, mode) << text;
    }
    CardStatusArea& status = Project().cardStatus[kUnit];
    EXPECT_EQ(status.ValidMark(kSlot, 1), 1);
    // Status 3 has bit 1 set, which is 0x02 here. The answers in the loop carried no status
    // element and have not taken it back.
    EXPECT_EQ(status.StatusByte(kSlot, 1), 0x02);

    A().InputKind(1) = 0x00;  // DVB-C
    Parse(kXmlInputQuality, 1,
          "<input_quality num=\"2\"><sb_rate>6900</sb_rate><mod>256QAM</mod></input_quality>");
    EXPECT_EQ(SignalQualityValues.symbolRate, 6900);
    // For DVB-C the modulation code sits in the upper half of the byte, 5 for 256QAM.
    EXPECT_EQ(SignalQualityValues.modeByte, 5 * 16);

    Parse(kXmlDecoderInfo, 2, "<decoder_info num=\"3\"><status>9</status></decoder_info>");
    EXPECT_EQ(status.I32(CardStatusArea::DecoderStatusOffset(kSlot, 2)), 9);
    // An answer without a date or a time puts question marks in their place, so an older value is
    // not mistaken for a current one.
    EXPECT_EQ(status.Text(CardStatusArea::kDecoderDate, 12), "??.??.????");
    EXPECT_EQ(status.Text(CardStatusArea::kDecoderTime, 6), "??:??");
    Parse(kXmlDecoderInfo, 2,
          "<decoder_info num=\"3\"><date_act>01.02.2025</date_act><time_act>10:11</time_act>"
          "<date_last_sync>31.01.2025</date_last_sync></decoder_info>");
    EXPECT_EQ(status.Text(CardStatusArea::kDecoderDate, 12), "01.02.2025");
    EXPECT_EQ(status.Text(CardStatusArea::kSyncDate, 12), "31.01.2025");

    // Cleared first, because an answer sets or clears single marks and leaves other bits as they
    // were.
    XmlTunerType = 0;
    XmlHardwareInfo = 0;
    Parse(kXmlHardwareInfo, 0,
          "<hardware_info><tuner_type>dvb_ct2</tuner_type><ci_interface>yes</ci_interface>"
          "<decoder>h61_ac3</decoder></hardware_info>");
    EXPECT_EQ(XmlTunerType, kTunerDvbCT2);
    EXPECT_EQ(XmlHardwareInfo, kHardwareCommonInterface | kHardwareAc3);
}

TEST_F(XmlReplyParserTest, CamInfoMarksModulesAndServiceErrors) {
    // The services of a module are matched by sid against the service ids of the decoders, so
    // these have to be set before the parse.
    D(0).SetServiceId(100);
    D(1).SetServiceId(200);
    CamStateBlocks[0].Clear();
    CamStateBlocks[1].Clear();
    // An old name and an error mark are put in so that clearing the one and keeping the other can
    // be told apart.
    CamStateBlocks[1].SetText(CamStateBlock::kModuleName, 260, "old");
    CamStateBlocks[1].U8(0) = CamStateBlock::kServiceErrors;
    Parse(kXmlCamInfo, 0,
          "<cam_info><status>"
          "<cam num=\"1\"><module_name>AlphaCrypt</module_name><installed>1</installed>"
          "<status>running</status>"
          "<service sid=\"100\"><errors flag=\"1\"/></service>"
          "<service sid=\"200\"><errors flag=\"0\"/></service></cam>"
          "<cam num=\"2\"><installed>0</installed></cam>"
          "</status></cam_info>");
    // One decoder service with an error is enough for the mark: the second service, with flag 0,
    // does not take it back.
    EXPECT_EQ(CamStateBlocks[0].U8(0),
              CamStateBlock::kInstalled | CamStateBlock::kRunning | CamStateBlock::kServiceErrors);
    EXPECT_EQ(CamStateBlocks[0].Text(CamStateBlock::kModuleName, 260), "AlphaCrypt");
    // No service of the decoders: the module name is cleared, the error mark kept.
    EXPECT_EQ(CamStateBlocks[1].U8(0), CamStateBlock::kServiceErrors);
    EXPECT_EQ(CamStateBlocks[1].Text(CamStateBlock::kModuleName, 260), "");
}

// An audio element that an answer leaves out is an audio the decoder does not send.
TEST_F(XmlReplyParserTest, AbsentAudioElementsMarkNoAudio) {
    FillFullCard(200);
    Parse(kXmlDecoder, 1, "<decoder num=\"2\"><audio num=\"2\"><lang>fra</lang></audio></decoder>");
    EXPECT_EQ(D(1).AudioLanguage(0), Dc::kNoAudio);
    EXPECT_EQ(D(1).AudioLanguage(1), "fra");
    EXPECT_EQ(D(1).Text(D(1).AudioTypeOffset(1), Dc::kCodeWidth), "aac");  // absent: kept
    // The writer leaves out an audio marked as not sent, so its absence survives being written and
    // read again.
    EXPECT_EQ(Section(1, kXmlDecoder, 1).find("<audio num=\"1\">"), std::string::npos);
}

// The bandwidth in MHz becomes its code in bits 3-5 (8 MHz and anything unknown code 2); a
// search mode word becomes its code, an unknown or absent one code 0, over the bits it had.
TEST_F(XmlReplyParserTest, InputBandwidthAndSearchModeCodes) {
    FillFullCard(204);
    const std::pair<const char*, int> bandwidths[] = {{"5", 5}, {"6", 4}, {"7", 3},
                                                      {"8", 2}, {"0", 2}, {"12", 2}};
    for (const auto& [mhz, code] : bandwidths) {
        // C7 has bits 3-5 clear and the others set, so the result shows the code and the untouched
        // bits together: 7 MHz has code 3 and gives DF.
        R().bytes[41] = 0xC7;
        Parse(kXmlInput, 0,
              std::string("<input num=\"1\"><bandwidth>") + mhz + "</bandwidth></input>");
        EXPECT_EQ(R().bytes[41], 0xC7 | code << 3) << mhz;
    }

    struct Case {
        int type;
        const char* word;  // null: no search_mode element
        int code;
    };
    // Each type knows its own words: dvbt on type 200 and dvbs on type 204 count as unknown and
    // give code 0.
    const Case cases[] = {
        {200, nullptr, 0}, {200, "auto", 0}, {200, "dvbs", 1}, {200, "dvbs2", 2}, {200, "dvbt", 0},
        {204, nullptr, 0}, {204, "dvbc", 0}, {204, "dvbt", 1}, {204, "dvbt2", 2}, {204, "dvbs", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.type << " " << (c.word ? c.word : "absent"));
        R().Type() = static_cast<uint8_t>(c.type);
        // Starting from ones, code 0 has to clear its bits to pass. On type 200, dvbs2 gives FFFB
        // in the flags; on type 204, dvbt2 gives 2F in InputKind.
        A().SetInputFlags(1, 0xFFFF);
        A().InputKind(1) = 0xFF;
        const std::string word =
            c.word ? std::string("<search_mode>") + c.word + "</search_mode>" : "";
        Parse(kXmlInput, 1, "<input num=\"2\">" + word + "</input>");
        if (c.type == 204) {
            EXPECT_EQ(A().InputKind(1), 0x0F | c.code << 4);
            // The field that the other type uses stays untouched, and absent elements such as
            // in_on do not clear their bits either.
            EXPECT_EQ(A().InputFlags(1), 0xFFFF);
        } else {
            EXPECT_EQ(A().InputFlags(1), 0xFFF3 | c.code << 2);
            EXPECT_EQ(A().InputKind(1), 0xFF);
        }
    }
}

// Measured values replace what the last answer left: a status without bit 1 clears the
// status byte's bit 1, an unknown modulation shows as code 7, an installed value other than 1
// counts as not installed, and a tuner or decoder of another kind clears its mark.
TEST_F(XmlReplyParserTest, MeasurementsReplaceTheLastAnswer) {
    R().Type() = 204;
    A().InputKind(0) = 0x00;  // DVB-C
    CardStatusArea& status = Project().cardStatus[kUnit];
    const std::pair<const char*, uint8_t> statuses[] = {{"1", 0xFD}, {"2", 0xFF}, {"0", 0xFD}};
    for (const auto& [value, byte] : statuses) {
        // Preset to ones, so clearing bit 1 gives FD and any other changed bit would show.
        status.StatusByte(kSlot, 0) = 0xFF;
        Parse(
            kXmlInputQuality, 0,
            std::string("<input_quality num=\"1\"><status>") + value + "</status></input_quality>");
        EXPECT_EQ(status.StatusByte(kSlot, 0), byte) << value;
    }
    // The modulation names are compared with their letter case, unlike element names: lower-case
    // qpsk is unknown and gives code 7, in the upper half of the byte.
    const std::pair<const char*, uint8_t> modulations[] = {
        {"QPSK", 0x00}, {"32QAM", 0x20}, {"8PSK", 0x70}, {"qpsk", 0x70}};
    for (const auto& [word, mode] : modulations) {
        SignalQualityValues.modeByte = 0x55;
        Parse(kXmlInputQuality, 0,
              std::string("<input_quality num=\"1\"><mod>") + word + "</mod></input_quality>");
        EXPECT_EQ(SignalQualityValues.modeByte, mode) << word;
    }

    // The decoder status of decoder 4 is valid once an answer carried it.
    Parse(kXmlDecoderInfo, 3, "<decoder_info num=\"4\"><status>0</status></decoder_info>");
    // A status of 0 is a valid answer too; the mark says that a value arrived, not what it was.
    EXPECT_EQ(status.ValidMark(kSlot, 3), 1);

    CamStateBlocks[0].Clear();
    CamStateBlocks[0].U8(0) = CamStateBlock::kInstalled;
    Parse(kXmlCamInfo, 0,
          "<cam_info><status><cam num=\"1\"><installed>2</installed></cam></status></cam_info>");
    EXPECT_EQ(CamStateBlocks[0].U8(0), 0);

    XmlTunerType = kTunerDvbCT2;
    // All bits are set beforehand, so the check below shows that only the two marks known here are
    // cleared.
    XmlHardwareInfo = 0xFF;
    Parse(kXmlHardwareInfo, 0,
          "<hardware_info><tuner_type>dvb_s2</tuner_type><ci_interface>no</ci_interface>"
          "<decoder>h61</decoder></hardware_info>");
    EXPECT_EQ(XmlTunerType, 0);
    EXPECT_EQ(XmlHardwareInfo, 0xFF & ~(kHardwareCommonInterface | kHardwareAc3));
}

// A section of a part the records do not hold (number 0, asked for as part -1, or number 5 as
// part 4) is not stored: not into the records of another part, nor into another card's status.
TEST_F(XmlReplyParserTest, PartsBeyondTheRecordsChangeNothing) {
    FillFullCard(201);
    Project().cardStatus[kUnit].Clear();
    const std::vector<uint8_t> record(R().bytes, R().bytes + CardRecord::kSize);
    const std::vector<uint8_t> area(A().bytes, A().bytes + CardDataArea::kSize);
    const CardStatusArea& status = Project().cardStatus[kUnit];
    const std::vector<uint8_t> statusBytes(status.bytes, status.bytes + sizeof status.bytes);
    // Mixes elements of several sections, so that each section asked for finds something it would
    // store if the part were accepted.
    const char* const content =
        "<status>3</status><in_on>on</in_on><tp_name>X</tp_name><rf_on>off</rf_on>"
        "<rf_chan>X</rf_chan><serv_name>X</serv_name><audio_mode>mono</audio_mode>";
    for (int section : {kXmlDecoder, kXmlInput, kXmlModulator, kXmlInputQuality, kXmlDecoderInfo}) {
        for (int part : {-1, 4}) {
            SCOPED_TRACE(::testing::Message() << XmlSectionName(section) << " " << part);
            // The element gets the number that matches the part asked for, 0 or 5. The section is
            // therefore found, and only the check of the part keeps it from being stored.
            const std::string name = XmlSectionName(section);
            EXPECT_EQ(Parse(section, part,
                            "<" + name + " num=\"" + std::to_string(part + 1) + "\">" + content +
                                "</" + name + ">"),
                      0);
            EXPECT_TRUE(std::equal(record.begin(), record.end(), R().bytes));
            EXPECT_TRUE(std::equal(area.begin(), area.end(), A().bytes));
            EXPECT_TRUE(std::equal(statusBytes.begin(), statusBytes.end(), status.bytes));
        }
    }
}

// A service with sixteen audio and sixteen subtitle entries: fifteen of each are read, and the
// next service record is left to the next service.
TEST_F(XmlReplyParserTest, StreamInfoReadsFifteenAudiosAndSubtitlesAService) {
    using L = StreamInfoLayout;
    std::string body = "<streaminfo num=\"1\"><serv num=\"1\"><serv_id>5</serv_id>";
    for (int i = 1; i <= 16; ++i) {
        const std::string n = std::to_string(i);
        body += "<audio num=\"" + n + "\"><aud_lang>a" + n + "</aud_lang></audio>";
        body += "<subtitle num=\"" + n + "\"><sub_lang>s" + n + "</sub_lang></subtitle>";
    }
    body += "</serv><serv num=\"2\"><serv_id>6</serv_id></serv></streaminfo>";
    // Holds exactly two services. A sixteenth audio or subtitle written behind the first fifteen
    // could spill into what follows, and the second service's values are checked for that.
    std::vector<uint8_t> area(L::kServices + 2 * L::kServiceSize, 0xEE);
    XmlStreamInfoTarget = area;
    Parse(kXmlStreamInfo, 0, body);
    XmlStreamInfoTarget = {};
    const uint8_t* s = &area[L::kServices];
    EXPECT_EQ(s[L::kAudioCount], 15);
    // Index 14 is the fifteenth entry, the last one read.
    EXPECT_EQ(GetText(s + L::kAudios + 14 * L::kAudioSize + L::kAudioLanguage, 4), "a15");
    EXPECT_EQ(s[L::kSubtitleCount], 15);
    EXPECT_EQ(GetText(s + L::kSubtitles + 14 * L::kSubtitleSize, 4), "s15");
    EXPECT_EQ(GetU32(&area[L::kServiceCount]), 2u);
    EXPECT_EQ(GetU16(s + L::kServiceSize + L::kServiceId), 6);
    // The EE preset has become 0: the count is written even for a service without audios.
    EXPECT_EQ(s[L::kServiceSize + L::kAudioCount], 0);
}

}  // namespace
}  // namespace koprana

namespace koprana {
namespace {

// A full card's document with bytes overwritten or cut anywhere: the parser never reads or
// writes out of bounds, and a document it cannot read changes nothing.
TEST_F(XmlReplyParserTest, DamagedDocumentsAreReadSafelyOrNotAtAll) {
    FillFullCard(200);
    const int pairs[][2] = {{2, 0}, {2, 1}, {3, 0}, {3, 1}, {1, 0}, {1, 1}};
    const std::string good = WriteDocument(pairs);
    ASSERT_FALSE(good.empty());
    // A fixed seed gives the same damage on each run, so a failing round can be repeated.
    std::mt19937 random(3);
    for (int round = 0; round < 200; ++round) {
        std::string bad = good;
        if (round % 5 == 0) {
            // Every fifth round cuts the text, possibly down to nothing, in which case the root is
            // missing.
            bad.resize(random() % good.size());
        } else {
            // Damages one to six places. About half become "<"; the others get any byte, including
            // zero, which ends the text early for the parser because it is passed as a C string.
            for (int k = 1 + static_cast<int>(random() % 6); k > 0; --k)
                bad[random() % bad.size()] = static_cast<char>(random() % 2 ? '<' : random());
        }
        // Taken anew in each round, because a damaged document that was still accepted may have
        // changed the card in an earlier one.
        const std::vector<uint8_t> record(R().bytes, R().bytes + CardRecord::kSize);
        const std::vector<uint8_t> area(A().bytes, A().bytes + CardDataArea::kSize);
        const auto& p = pairs[random() % std::size(pairs)];
        const int result = XmlReplyParser(kUnit, kSlot, 1, p[0], p[1], bad.c_str());
        SCOPED_TRACE(::testing::Message() << "round " << round << ", result " << result);
        // Only a refused document must leave the card alone. One that is accepted may store
        // altered values, so nothing is compared then.
        if (result != 0) {
            EXPECT_TRUE(std::equal(record.begin(), record.end(), R().bytes));
            EXPECT_TRUE(std::equal(area.begin(), area.end(), A().bytes));
        }
    }
}

}  // namespace
}  // namespace koprana
