/*
 * Checks the XML text that XmlRequestWriter builds from a card's records, mostly by searching it
 * for expected runs of lines. A typical test calls FillFullCard for one card type, changes a few
 * record fields, has Section write one section and passes the text to Has. The records are shared
 * through the fixture, so a change stays in force for later sections of the same test until
 * FillFullCard runs again. The buffer tests call XmlRequestWriter directly and hand the length it
 * returns to the next call as the start offset. The closing tests cover the section lists by card
 * type and a BCD conversion.
 */
#include "project/XmlRequestWriter.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "XmlCardFixture.h"
#include "project/XmlCardDocument.h"

namespace koprana {
namespace {

using Dc = QuadTcDecoderRecord;

// A plain substring search, so an expected string with several lines also pins their order and
// that nothing stands between them. The newline at the end of an expectation keeps a value from
// matching the start of a longer one.
bool Has(const std::string& doc, const std::string& line) {
    return doc.find(line) != std::string::npos;
}

TEST_F(XmlCardTest, ReadDocumentNamesTheSection) {
    // Indices count from 0 but the num attribute from 1, so index 1 gives num="2". The two read
    // requests run before FillFullCard: a read carries only the empty element that names what is
    // wanted. The hardware section has no num at all.
    EXPECT_EQ(Section(0, kXmlDecoder, 1),
              "<?xml version=\"1.0\" encoding=\"utf-8\" standalone=\"yes\"?>\n"
              "<read>\n<decoder num=\"2\">\n</decoder>\n</read>\n");
    EXPECT_EQ(Section(0, kXmlHardwareInfo, 0),
              "<?xml version=\"1.0\" encoding=\"utf-8\" standalone=\"yes\"?>\n"
              "<read>\n<hardware_info>\n</hardware_info>\n</read>\n");
    // Another write value opens a write root without content.
    FillFullCard(200);
    EXPECT_EQ(Section(2, kXmlInput, 0),
              "<?xml version=\"1.0\" encoding=\"utf-8\" standalone=\"yes\"?>\n"
              "<write>\n<input num=\"1\">\n</input>\n</write>\n");
}

TEST_F(XmlCardTest, DecoderSectionCarriesEscapedTextsAndOsdValues) {
    FillFullCard(200);
    D(0).SetText(Dc::kServiceName, Dc::kServiceNameWidth, "R&B");
    // Text and background get different colour and transparency indices, so mixing up the two
    // pairs would change both expected values: 3 with 1 must give cc000040, and 2 with 2 must give
    // cccccc7e.
    D(0).ColourIndex(Dc::kText) = 3;
    D(0).TransparencyIndex(Dc::kText) = 1;
    D(0).ColourIndex(Dc::kBackground) = 2;
    D(0).TransparencyIndex(Dc::kBackground) = 2;
    D(0).U8(Dc::kPosition) = 2;
    const std::string doc = Section(1, kXmlDecoder, 0);
    EXPECT_TRUE(Has(doc, "<serv_name>R&#x0026;B</serv_name>\n"));
    EXPECT_TRUE(Has(doc, "<txt_color>cc000040</txt_color>\n"));
    EXPECT_TRUE(Has(doc, "<bkg_color>cccccc7e</bkg_color>\n"));
    // Position index 2 yields two lines at once, one for each picture format: 268 for 4:3 and 273
    // for 16:9.
    EXPECT_TRUE(Has(doc, "<y_pos_4_3>268</y_pos_4_3>\n<y_pos_16_9>273</y_pos_16_9>\n"));
    EXPECT_TRUE(Has(doc, "<ena>timer</ena>\n<time_sync_source>3</time_sync_source>\n"));
    EXPECT_TRUE(Has(doc, "<date_on>01.12.2024</date_on>\n<time_on>07:05</time_on>\n"));
    EXPECT_TRUE(Has(doc, "<sid>28006</sid>\n<pcr>257</pcr>\n"));
    EXPECT_TRUE(Has(doc, "<audio num=\"2\">\n<ena>off</ena>\n<lang>eng</lang>\n"));
    EXPECT_TRUE(Has(doc, "<wss>\n<mode>decoder</mode>\n</wss>\n"));
    EXPECT_TRUE(Has(doc, "<cni>64961</cni>\n"));

    // Clearing the timer flag alone turns the OSD state from "timer" to "on". A language code of
    // three blanks drops the whole first audio element, not just its language line.
    D(0).SetFlag(Dc::kOsdTimer, false);
    D(0).SetText(D(0).AudioLanguageOffset(0), Dc::kCodeWidth, "   ");
    const std::string doc2 = Section(1, kXmlDecoder, 0);
    EXPECT_TRUE(Has(doc2, "<osd>\n<ena>on</ena>\n"));
    EXPECT_FALSE(Has(doc2, "<audio num=\"1\">"));
}

TEST_F(XmlCardTest, PidModeSendsServiceZeroWithoutTouchingTheRecord) {
    FillFullCard(200);
    // PID mode replaces the service number only in the text: the document says 0 while the record
    // still holds 28007. The last check guards this, since a writer that cleared the record would
    // lose the service when the mode is switched back.
    D(1).SetFlag(Dc::kPidMode, true);
    const std::string doc = Section(1, kXmlDecoder, 1);
    EXPECT_TRUE(Has(doc, "<mode>pid</mode>\n"));
    EXPECT_TRUE(Has(doc, "<sid>0</sid>\n"));
    EXPECT_TRUE(Has(doc, "<pid_type>mpg</pid_type>\n"));  // the audio-1 PID type
    EXPECT_EQ(D(1).ServiceId(), 28007);
}

TEST_F(XmlCardTest, InputSectionFollowsTheCardType) {
    FillFullCard(200);
    const std::string sat = Section(1, kXmlInput, 0);
    EXPECT_TRUE(Has(sat,
                    "<in_on>off</in_on>\n<card_connect_info>17</card_connect_info>\n"
                    "<card_in_sel>1</card_in_sel>\n<in_num>4</in_num>\n"));
    EXPECT_TRUE(Has(sat, "<tp_name>Astra &#x0026; &#x003c;Hot Bird&#x003e; 1</tp_name>\n"));
    EXPECT_TRUE(Has(sat,
                    "<freq>1234</freq>\n<symrate>27500</symrate>\n"
                    "<search_mode>auto</search_mode>\n<ts_id>1077</ts_id>\n"));
    const std::string third = Section(1, kXmlInput, 2);
    // Input 1 of this type 200 card sends in_num, input 3 does not, so the line depends on the
    // input as well as on the card type.
    EXPECT_FALSE(Has(third, "<in_num>"));
    EXPECT_TRUE(Has(third, "<freq>1102</freq>\n<symrate>30020</symrate>\n"));

    // Only the type changes here; the rest of the record stays as filled for type 200. The lines
    // missing below are therefore left out because of type and input kind, not because their
    // values are empty.
    R().Type() = 204;
    A().InputKind(0) = 0x00;  // DVB-C
    const std::string cable = Section(1, kXmlInput, 0);
    EXPECT_FALSE(Has(cable, "<bandwidth>"));
    EXPECT_FALSE(Has(cable, "<remotepower>"));
    EXPECT_FALSE(Has(cable, "<symrate>"));
    EXPECT_FALSE(Has(cable, "<card_connect_info>"));
    EXPECT_TRUE(Has(cable, "<search_mode>dvbc</search_mode>\n"));
    A().InputKind(0) = 0x10;  // DVB-T, 7 MHz
    // Code 3 moved up to bits 3-5 gives 0x18, which must be read as 7 MHz.
    R().bytes[41] = 3 << 3;
    const std::string terrestrial = Section(1, kXmlInput, 0);
    EXPECT_TRUE(Has(terrestrial,
                    "<bandwidth>7</bandwidth>\n<remotepower>off</remotepower>\n"
                    "<search_mode>dvbt</search_mode>\n"));
}

// The bandwidth code in bits 3-5 of the input symbol rate's second byte, and the input
// selection in the low two bits of the input flags' high byte.
TEST_F(XmlCardTest, TerrestrialBandwidthAndInputSelection) {
    FillFullCard(204);
    A().InputKind(0) = 0x10;  // DVB-T
    // Indexed by the three-bit code: 3, 4 and 5 mean 7, 6 and 5 MHz, and the remaining codes fall
    // back to 8.
    const int bandwidths[8] = {8, 8, 8, 7, 6, 5, 8, 8};
    for (int code = 0; code < 8; ++code) {
        // The three low bits are set on purpose to show that they don't leak into the code. For
        // code 5 the byte is 0x2F; shifted right by three that is 5 again, so the bandwidth must
        // be 5.
        R().bytes[41] = static_cast<uint8_t>(code << 3 | 0x07);
        EXPECT_TRUE(Has(Section(1, kXmlInput, 0),
                        "<bandwidth>" + std::to_string(bandwidths[code]) + "</bandwidth>\n"))
            << code;
    }

    FillFullCard(201);
    // Pairs of high byte and expected number. The selection is the low two bits plus one: 0x04
    // ends in 00 and gives 1, 0x06 ends in 10 and gives 3, and 0xFF gives 4 although its upper
    // bits are set too.
    const int selections[][2] = {{0x04, 1}, {0x05, 2}, {0x06, 3}, {0xFF, 4}};
    for (const auto& [high, selection] : selections) {
        A().SetInputFlags(1, static_cast<uint16_t>(high << 8));
        EXPECT_TRUE(Has(Section(1, kXmlInput, 1),
                        "<card_in_sel>" + std::to_string(selection) + "</card_in_sel>\n"))
            << high;
    }
}

TEST_F(XmlCardTest, PidsGoOutWithoutTheirTopBits) {
    FillFullCard(200);
    // A PID has 13 bits, so the three top bits of each stored word must be masked off. 0xE0FF
    // becomes 0x00FF, or 255; 0x2100 becomes 0x0100, or 256; 0x3FFF and 0xFFFF both become 0x1FFF,
    // or 8191.
    D(0).SetU16(D(0).AudioPidOffset(0), 0xE0FF);
    D(0).SetU16(D(0).AudioPidOffset(1), 0x3FFF);
    D(0).SetU16(Dc::kPcrPid, 0x2100);
    D(0).SetU16(Dc::kVideoPid, 0xE101);
    D(0).SetU16(Dc::kTeletextPid, 0xFFFF);
    const std::string doc = Section(1, kXmlDecoder, 0);
    EXPECT_TRUE(Has(doc, "<lang_2></lang_2>\n<pid>255</pid>\n"));
    EXPECT_TRUE(Has(doc, "<lang_2></lang_2>\n<pid>8191</pid>\n"));
    EXPECT_TRUE(Has(doc, "<pcr>256</pcr>\n<video>\n<norm>pal</norm>\n<pid>257</pid>\n"));
    EXPECT_TRUE(Has(doc, "<teletext>\n<ena>on</ena>\n<pid>8191</pid>\n</teletext>\n"));
}

TEST_F(XmlCardTest, ModulatorSectionWritesNumbersWithAPoint) {
    FillFullCard(201);
    const std::string doc = Section(1, kXmlModulator, 0);
    // The number of decimals belongs to the line, not to the value: seven for the audio carrier
    // frequency, one for levels and deviations, six for the picture carrier. Trailing zeros are
    // kept, as in 5.5000000.
    EXPECT_TRUE(Has(doc,
                    "<rf_on>on</rf_on>\n<audio1_modulation>1</audio1_modulation>\n"
                    "<audio1_carrier_frequency>5.5000000</audio1_carrier_frequency>\n"
                    "<audio1_carrier_level>4.1</audio1_carrier_level>\n"
                    "<audio1_deviation>6.0</audio1_deviation>\n"));
    EXPECT_TRUE(Has(doc,
                    "<audio2_carrier_level>-13.1</audio2_carrier_level>\n"
                    "<audio2_deviation>-20.0</audio2_deviation>\n"));
    // The run ends with the closing tag, so modulation has to stay the last line of the section.
    EXPECT_TRUE(Has(doc,
                    "<picture_carrier_frequency>471.250000</picture_carrier_frequency>\n"
                    "<picture_carrier_level>-3.5</picture_carrier_level>\n"
                    "<rf_filter>off</rf_filter>\n<rf_chan>S 21</rf_chan>\n"
                    "<modulation>on</modulation>\n</modulator>\n"));
    const std::string third = Section(1, kXmlModulator, 2);
    EXPECT_TRUE(Has(third, "<picture_carrier_frequency>175.650000</picture_carrier_frequency>\n"));
    EXPECT_TRUE(Has(third, "<rf_chan>K 12</rf_chan>\n"));
}

TEST_F(XmlCardTest, CamSectionListsTheDecodersOfThatCam) {
    FillFullCard(202);
    // Decoder 0 has no CAM, decoder 1 CAM 1.
    const std::string cam1 = Section(1, kXmlCam, 0);
    // The services are found by going from the CAM to the decoders assigned to it, and each is
    // named by its decoder's service number, here 28007 of decoder 1.
    EXPECT_TRUE(Has(cam1,
                    "<cam num=\"1\">\n<services>\n<service sid=\"28007\">\n"
                    "<selective>1</selective>\n"));
    EXPECT_TRUE(Has(cam1, "<content>3</content>\n<lang1>fra</lang1>\n<lang2></lang2>\n"));
    // Question marks as the language code go out as the word "all" instead of being copied.
    D(1).SetText(D(1).AudioLanguageOffset(0), Dc::kCodeWidth, "???");
    EXPECT_TRUE(Has(Section(1, kXmlCam, 0), "<lang1>all</lang1>\n"));
    // The blank after "service" matters: without it the search would also hit the enclosing
    // services element.
    EXPECT_EQ(Section(1, kXmlCam, 1).find("<service "), std::string::npos);
}

TEST_F(XmlCardTest, FullCardDocumentFitsTheBufferAndIsWellFormed) {
    FillFullCard(200);
    // Section number and index from 0, in the same order that XmlCardSections gives for type 200,
    // where the indices count from 1.
    const int pairs[][2] = {{2, 0}, {2, 1}, {2, 2}, {2, 3}, {3, 0}, {3, 1},
                            {3, 2}, {3, 3}, {1, 0}, {1, 1}, {1, 2}, {1, 3}};
    const std::string doc = WriteDocument(pairs);
    ASSERT_FALSE(doc.empty());
    // Far beyond the 10000 bytes that would cut off the last decoders.
    EXPECT_GT(doc.size(), 10000u);
    EXPECT_LT(doc.size(), 32000u);
    std::string why;
    EXPECT_TRUE(WellFormed(doc, why)) << why;
    // Runs through section numbers that a type 200 card doesn't list as well, such as 7; these too
    // must come out well formed, for reading and for writing.
    for (int section = 1; section <= 9; ++section) {
        for (int write = 0; write <= 1; ++write) {
            EXPECT_TRUE(WellFormed(Section(write, section, 0), why)) << why;
        }
    }
    for (int type : {202, 204}) {
        FillFullCard(type);
        EXPECT_TRUE(WellFormed(Section(1, kXmlCam, 0), why)) << why;
        EXPECT_TRUE(WellFormed(Section(1, kXmlInput, 1), why)) << why;
    }
}

TEST_F(XmlCardTest, DocumentThatDoesNotFitIsRefusedWhole) {
    FillFullCard(200);
    std::vector<char> small(2000, 'x');
    // The return value is the document's length so far and serves as the offset where the next
    // part starts. The input section fits into 2000 bytes, the decoder section after it does not.
    // The assertion on n must stop the test on failure, because n is used as an index below.
    const int n = XmlRequestWriter(0, kUnit, kSlot, 1, kXmlInput, 0, small, 0);
    ASSERT_GT(n, 0);
    EXPECT_EQ(XmlRequestWriter(n, kUnit, kSlot, 1, kXmlDecoder, 0, small, 1), -1);
    EXPECT_EQ(small[static_cast<size_t>(n)], '\0');  // the document so far is intact
}

// A part that fills the buffer up to its terminating zero is taken; with one byte less room
// it is refused, and every byte of the buffer stays as it was.
TEST_F(XmlCardTest, PartThatFitsToTheLastByteIsTaken) {
    FillFullCard(200);
    std::vector<char> roomy(kXmlTransferBufferSize, 'x');
    const int first = XmlRequestWriter(0, kUnit, kSlot, 1, kXmlInput, 0, roomy, 0);
    ASSERT_GT(first, 0);
    // The length returned for a later part counts from the start of the buffer, so it covers both
    // parts but not the terminating zero.
    const int whole = XmlRequestWriter(first, kUnit, kSlot, 1, kXmlDecoder, 0, roomy, 1);
    ASSERT_GT(whole, first);
    const std::string expected(roomy.data(), static_cast<size_t>(whole));
    // The document needs its length plus one byte for the zero. The first size is exactly that and
    // must succeed; the second lacks room for the zero alone and must yield -1.
    for (size_t size : {static_cast<size_t>(whole) + 1, static_cast<size_t>(whole)}) {
        const bool fits = size > static_cast<size_t>(whole);
        std::vector<char> buffer(size, 'y');
        ASSERT_EQ(XmlRequestWriter(0, kUnit, kSlot, 1, kXmlInput, 0, buffer, 0), first);
        // Taken after the first part is written, so the comparison below also catches a refused
        // part that has overwritten the old terminating zero or left some of its own text behind
        // it.
        const std::vector<char> before = buffer;
        EXPECT_EQ(XmlRequestWriter(first, kUnit, kSlot, 1, kXmlDecoder, 0, buffer, 1),
                  fits ? whole : -1)
            << size;
        if (fits) {
            EXPECT_EQ(std::string(buffer.data(), static_cast<size_t>(whole)), expected);
            EXPECT_EQ(buffer.back(), '\0');
        } else {
            EXPECT_EQ(buffer, before);
        }
    }
}

// Lines that a flag or a code decides rather than the stored value alone: a test line whose
// flag is clear goes out as 0, the OSD timer only counts with the OSD on, any norm but 0 is
// SECAM, and audio 2 is switched on by the two-PID audio modes only.
TEST_F(XmlCardTest, DecoderLinesFollowTheirFlags) {
    struct Case {
        const char* name;
        uint32_t clear, set;  // decoder flags
        uint8_t norm, audioMode;
        const char* lines;
    };
    const Case cases[] = {
        {"CCIR 17 off", 1u << Dc::kTestLineBit, 0, 0, 4,
         "<ccir17>0</ccir17>\n<ccir18>18</ccir18>\n"},
        {"ramp off", 1u << (Dc::kTestLineBit + 4), 0, 0, 4, "<ramp>0</ramp>\n<sinxx>22</sinxx>\n"},
        {"all on", 0, 0, 0, 4, "<ccir17>17</ccir17>\n<ccir18>18</ccir18>\n"},
        {"timer, OSD off", Dc::kOsdOn, Dc::kOsdTimer, 0, 4, "<osd>\n<ena>off</ena>\n"},
        {"OSD on, no timer", Dc::kOsdTimer, Dc::kOsdOn, 0, 4, "<osd>\n<ena>on</ena>\n"},
        {"norm 1", 0, 0, 1, 4, "<video>\n<norm>secam</norm>\n"},
        {"norm 2", 0, 0, 2, 4, "<video>\n<norm>secam</norm>\n"},
        {"norm 0", 0, 0, 0, 4, "<video>\n<norm>pal</norm>\n"},
        {"two PIDs fixed", 0, 0, 0, 5, "<audio num=\"2\">\n<ena>on</ena>\n"},
        {"two PIDs auto", 0, 0, 0, 6, "<audio num=\"2\">\n<ena>on</ena>\n"},
        {"dual switched", 0, 0, 0, 3, "<audio num=\"2\">\n<ena>off</ena>\n"},
        {"auto", 0, 0, 0, 4, "<audio num=\"2\">\n<ena>off</ena>\n"},
    };
    for (const Case& c : cases) {
        // Refilling for each case keeps the flags, norm and audio mode of one case from reaching
        // the next.
        FillFullCard(200);
        // Bits are cleared before others are set. The timer case needs both: it removes the OSD
        // bit and sets the timer bit, and the state must still be "off".
        D(0).SetFlags((D(0).Flags() & ~c.clear) | c.set);
        P(0).Norm() = c.norm;
        P(0).AudioMode() = c.audioMode;
        EXPECT_TRUE(Has(Section(1, kXmlDecoder, 0), c.lines)) << c.name;
    }
    // The vertical position by its index 0-4; any other index is taken as 0.
    const std::pair<uint8_t, const char*> positions[] = {
        {0, "<y_pos_4_3>31</y_pos_4_3>\n<y_pos_16_9>95</y_pos_16_9>\n"},
        {4, "<y_pos_4_3>504</y_pos_4_3>\n<y_pos_16_9>450</y_pos_16_9>\n"},
        {5, "<y_pos_4_3>31</y_pos_4_3>\n<y_pos_16_9>95</y_pos_16_9>\n"},
    };
    for (const auto& [index, lines] : positions) {
        D(0).U8(Dc::kPosition) = index;
        // Converted to int because a uint8_t would be printed as a character in the failure
        // message.
        EXPECT_TRUE(Has(Section(1, kXmlDecoder, 0), lines)) << int{index};
    }
}

// Types 204 and 205 send bandwidth and remote powering (bit 2 of the input flags) in both
// terrestrial search modes, never for cable; search mode 3 has no word and sends no line.
TEST_F(XmlCardTest, TerrestrialInputLinesFollowTheSearchMode) {
    FillFullCard(204);
    R().bytes[41] = 4 << 3;  // 6 MHz
    struct Case {
        uint8_t kind;    // input mode byte
        uint16_t flags;  // input flags
        const char* lines;
    };
    // Each run goes from freq to ts_id, so an extra or missing line between them breaks the match.
    // Flags 0x0004 have bit 2 set and give "on", 0x0002 leave it clear and give "off". In the 0x30
    // case ts_id must follow remotepower directly.
    const Case cases[] = {
        {0x10, 0x0004,
         "<freq>1234</freq>\n<bandwidth>6</bandwidth>\n<remotepower>on</remotepower>\n"
         "<search_mode>dvbt</search_mode>\n<ts_id>"},
        {0x20, 0x0002,
         "<freq>1234</freq>\n<bandwidth>6</bandwidth>\n<remotepower>off</remotepower>\n"
         "<search_mode>dvbt2</search_mode>\n<ts_id>"},
        {0x30, 0x0004,
         "<freq>1234</freq>\n<bandwidth>6</bandwidth>\n<remotepower>on</remotepower>\n<ts_id>"},
        {0x00, 0x0004, "<freq>1234</freq>\n<search_mode>dvbc</search_mode>\n<ts_id>"},
    };
    for (const Case& c : cases) {
        A().InputKind(0) = c.kind;
        A().SetInputFlags(0, c.flags);
        EXPECT_TRUE(Has(Section(1, kXmlInput, 0), c.lines)) << int{c.kind};
    }
}

// The RF output and filter switches: outputs 1 and 2 from the card record's channel flags
// (bits set when off), 3 and 4 from their modulator flags (bits set when on); a card type
// without an RF filter always says "off".
TEST_F(XmlCardTest, ModulatorSwitchesOfEachOutput) {
    struct Case {
        int type, k;
        unsigned bits;  // the channel flags (k 0, 1) or the modulator flags (k 2, 3)
        const char* rfOn;
        const char* filter;
    };
    // For k 0 and 1, 0x10 switches the RF output off and 0x40 the filter, so 0x50 gives "off"
    // twice. For k 2 and 3 the sense is reversed: 0x01 switches the output on and 0x04 the filter,
    // so 0x05 gives "on" twice. The type 200 rows expect filter "off" even where the same bits
    // give "on" for type 201.
    const Case cases[] = {
        {201, 0, 0x00, "on", "on"},  {201, 0, 0x50, "off", "off"}, {201, 1, 0x10, "off", "on"},
        {201, 1, 0x40, "on", "off"}, {201, 2, 0x01, "on", "off"},  {201, 2, 0x04, "off", "on"},
        {201, 3, 0x05, "on", "on"},  {201, 3, 0x02, "off", "off"}, {200, 0, 0x00, "on", "off"},
        {200, 2, 0x05, "on", "off"},
    };
    for (const Case& c : cases) {
        FillFullCard(c.type);
        if (c.k < 2)
            R().Flags(c.k) = static_cast<uint8_t>(c.bits);
        else
            A().SetOutputFlags(c.k, static_cast<uint16_t>(c.bits));
        const std::string doc = Section(1, kXmlModulator, c.k);
        SCOPED_TRACE(::testing::Message() << "type " << c.type << ", output " << c.k + 1);
        EXPECT_TRUE(Has(doc, std::string("<rf_on>") + c.rfOn + "</rf_on>\n"));
        EXPECT_TRUE(Has(doc, std::string("<rf_filter>") + c.filter + "</rf_filter>\n"));
    }
    // Of the two dual modes only the switched one says so.
    const std::pair<uint8_t, const char*> modes[] = {{2, "normal"}, {3, "switched"}, {4, "normal"}};
    // Works on the card left by the last case above, type 200, and changes only the audio mode
    // from one round to the next.
    for (const auto& [mode, word] : modes) {
        P(1).AudioMode() = mode;
        EXPECT_TRUE(Has(Section(1, kXmlModulator, 1),
                        std::string("<audio_dual_mode>") + word + "</audio_dual_mode>\n"))
            << int{mode};
    }
}

// Which sections a whole card's reading and programming run, by card type.
TEST(XmlCardDocumentTest, SectionsOfEachCardType) {
    using Sections = std::vector<std::pair<int, int>>;
    // Pairs of section number and index from 1. The order counts too, since vectors compare
    // element by element.
    const Sections fourOutputs = {{2, 1}, {2, 2}, {3, 1}, {3, 2}, {3, 3},
                                  {3, 4}, {1, 1}, {1, 2}, {1, 3}, {1, 4}};
    const Sections fourInputs = {{2, 1}, {2, 2}, {2, 3}, {2, 4}, {3, 1}, {3, 2},
                                 {3, 3}, {3, 4}, {1, 1}, {1, 2}, {1, 3}, {1, 4}};
    const Sections twoOutputs = {{2, 1}, {2, 2}, {3, 1}, {3, 2}, {1, 1}, {1, 2}, {7, 1}, {7, 2}};
    const std::pair<int, const Sections*> types[] = {
        {198, &fourOutputs}, {199, &fourOutputs}, {200, &fourInputs},
        {201, &fourInputs},  {202, &twoOutputs},  {203, &twoOutputs},
        {204, &twoOutputs},  {205, &twoOutputs},  {206, &fourOutputs},
    };
    for (const auto& [type, sections] : types) {
        EXPECT_TRUE(IsXmlCard(type)) << type;
        EXPECT_EQ(XmlCardSections(type), *sections) << type;
    }
    // The types just outside the range 198 to 206 must be rejected at both ends.
    EXPECT_FALSE(IsXmlCard(197));
    EXPECT_FALSE(IsXmlCard(207));
}

TEST(XmlBcdTest, PairToNumber) {
    // Each half-byte is one decimal digit and the first argument holds the higher two, so 0x12 and
    // 0x34 read as 1234.
    EXPECT_EQ(BcdPairToNumber(0x12, 0x34), 1234);
}

}  // namespace
}  // namespace koprana
