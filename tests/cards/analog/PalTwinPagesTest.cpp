/*
 * Drives the twin digital-to-PAL editor from end to end, with the card record as the meeting
 * point: a test writes record bytes and opens the editor, so that the pages fill from them, then
 * acts as a person would and reads back controls or bytes. Some choices take effect at once,
 * others wait for a timer tick, which the tests fire by hand with Tick(). Close() presses OK,
 * after which the record holds what the pages stored. The record, the channel spacings and the
 * editor are shared within a test, so the loops clear or reset them between cases.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "PalTwinFixture.h"
#include "project/CardHelpers.h"

namespace koprana {
namespace {

using ByteValues = std::vector<std::pair<size_t, uint8_t>>;

// Adds nothing to the fixture; it gives these tests a suite name of their own.
class PalTwinPagesTest : public PalTwinTest {};

// One card type of each group, filled from record bytes and closed again: what the page
// shows and what the record holds after the pages were stored.
TEST_F(PalTwinPagesTest, ShowAndStoreOverTheTypeGroups) {
    // One row of the table. The offsets in before and after are record offsets, and channel B's
    // are not channel A's plus a constant: 35 pairs with 841 (806 further), 41 with 843 (802) and
    // 37 with 849 (812). An empty list checks nothing, and after covers just the bytes it names,
    // so an unexpected change elsewhere in the record goes unnoticed.
    struct Case {
        const char* what;
        uint8_t type, unitKind;
        int channel;
        ByteValues before;
        std::vector<std::pair<int, std::string>> texts;
        std::vector<std::pair<int, int>> selections;
        std::vector<int> shown, hidden, enabled, disabled;
        ByteValues after;
    };
    // The bytes hold decimal digits in their nibbles: 0x27, 0x50 and 0x50 at 41, 40 and 44 read
    // 27,505. Byte 35 is the level plus 20: 26 is +6 dB, the top entry on type 211, and 23 is +3
    // dB, three entries below. Terrestrial byte 41 packs three lists: 0x60 gives FFT entry 1,
    // bandwidth 2, guard 0, while 0x23 gives 0, 2, 3. A selection of -1 means that the list shows
    // no entry.
    const Case cases[] = {
        {"fresh terrestrial channel: 8k, 8 MHz, guard 1/4, 0 dB, stereo",
         212,
         2,
         0,
         {},
         {{IDC_DPTP_LINE2_LABEL, "Bandwidth:"},
          {IDC_DPTP_LINE4_LABEL, "Guardinterval:"},
          {IDC_DPTP_INPUT_FREQUENCY, "000,0"}},
         {{IDC_DPTP_BANDWIDTH, 2},
          {IDC_DPTP_FFT, 1},
          {IDC_DPTP_GUARD, 0},
          {IDC_DPTP_LEVEL, 3},
          {IDC_DPTP_AUDIO_MODE, 1},
          {IDC_DPTP_RF_FILTER, 1}},
         {IDC_DPTP_INPUT_CHANNEL, IDC_DPTP_NAME_EDIT, IDC_DPTP_RF_FILTER, IDC_DPTP_LEVEL_BUTTON},
         {IDC_DPTP_SAT_FREQUENCY, IDC_DPTP_SEARCH_MODE, IDC_DPTP_AUDIO2, IDC_DPTP_SOUND_STANDARD,
          IDC_DPTP_OPERATING_MODE, IDC_DPTP_RDS},
         {IDC_DPTP_INPUT_FREQUENCY},
         {},
         {{41, 0x60}, {35, 20}, {34, 1}, {29, 0}}},
        {"fresh terrestrial channel B",
         212,
         2,
         1,
         {},
         {},
         {{IDC_DPTP_BANDWIDTH, 2}, {IDC_DPTP_OPERATING_MODE, 0}},
         {IDC_DPTP_OPERATING_MODE, IDC_DPTP_USE_STREAM_OF_A},
         {IDC_DPTP_LEVEL_BUTTON, IDC_DPTP_SOUND_STANDARD},
         {},
         {IDC_DPTP_RF_FILTER},
         {{843, 0x60}, {841, 20}, {840, 1}, {835, 0}}},
        {"terrestrial at a table row: the row's name, the frequency locked",
         212,
         2,
         0,
         {{0, 'M'}, {28, 0x47}, {27, 0x45}, {41, 0x23}, {35, 23}},
         {{IDC_DPTP_INPUT_FREQUENCY, "474,5"}},
         {{IDC_DPTP_FFT, 0}, {IDC_DPTP_GUARD, 3}, {IDC_DPTP_BANDWIDTH, 2}},
         {},
         {},
         {},
         {IDC_DPTP_INPUT_FREQUENCY},
         {{28, 0x47}, {27, 0x45}, {41, 0x23}, {35, 23}}},
        {"fresh cable channel: 6900 kS/s, 64 QAM; RF filter off",
         213,
         2,
         0,
         {{29, 0x40}},
         {{IDC_DPTP_KSYMBOL_RATE, "6900"},
          {IDC_DPTP_LINE3_LABEL, "Modulation:"},
          {IDC_DPTP_LINE4_LABEL, ""}},
         {{IDC_DPTP_LINE3_COMBO, 3}, {IDC_DPTP_RF_FILTER, 0}},
         {IDC_DPTP_KSYMBOL_RATE, IDC_DPTP_RF_FILTER},
         {IDC_DPTP_GUARD, IDC_DPTP_VITERBI},
         {},
         {},
         {{41, 0x69}, {40, 0x00}, {43, 3}, {29, 0x40}, {35, 20}}},
        {"satellite on a kind-0 unit: input in the flags, 27,505 MS/s, 3/4",
         209,
         0,
         0,
         {{0, 'A'},
          {28, 0x12},
          {27, 0x34},
          {29, 0x02},
          {41, 0x27},
          {40, 0x50},
          {44, 0x50},
          {42, 0x34},
          {35, 20}},
         {{IDC_DPTP_SAT_FREQUENCY, "1234"},
          {IDC_DPTP_MSYMBOL_RATE, "27,505"},
          {IDC_DPTP_LINE4_LABEL, "Viterbi rate:"},
          {IDC_DPTP_NAME_TEXT, "A"}},
         {{IDC_DPTP_LINE2_COMBO, 2}, {IDC_DPTP_VITERBI, 3}, {IDC_DPTP_SEARCH_MODE, 1}},
         {IDC_DPTP_NAME_TEXT, IDC_DPTP_SEARCH_MODE},
         {IDC_DPTP_NAME_EDIT, IDC_DPTP_INPUT_CHANNEL},
         {},
         {IDC_DPTP_SEARCH_MODE},
         {{28, 0x12}, {27, 0x34}, {29, 0x02}, {41, 0x27}, {40, 0x50}, {44, 0x50}, {42, 0x34}}},
        {"satellite channel B elsewhere: input byte 850",
         210,
         2,
         1,
         {{806, 'B'}, {834, 0x09}, {833, 0x50}, {850, 5}, {843, 0x22}, {842, 0x00}, {844, 0x00}},
         {{IDC_DPTP_SAT_FREQUENCY, "950"}, {IDC_DPTP_MSYMBOL_RATE, "22,000"}},
         {{IDC_DPTP_LINE2_COMBO, 5}, {IDC_DPTP_VITERBI, 0}},
         {},
         {IDC_DPTP_RF_FILTER},
         {},
         {},
         {{850, 5}, {843, 0x22}, {842, 0x00}, {844, 0x00}}},
        {"ASI outputs (129): search mode, ASI label, the routing written last",
         129,
         2,
         0,
         {{0, 'A'}, {41, 0x27}, {42, 0xFF}, {34, 0xB5}},
         {{IDC_DPTP_OUTPUT_LABEL, "ASI"}, {IDC_DPTP_SEARCH, "Transportstream Info"}},
         {{IDC_DPTP_SEARCH_MODE, 2}, {IDC_DPTP_VITERBI, 0}},
         {IDC_DPTP_SEARCH_MODE, IDC_DPTP_PROGRAMS},
         {IDC_DPTP_OUTPUT_FREQUENCY, IDC_DPTP_TV_NORM, IDC_DPTP_AUDIO_MODE, IDC_DPTP_LEVEL,
          IDC_DPTP_OPTIONS, IDC_DPTP_AUDIO, IDC_DPTP_SUBTITLES, IDC_DPTP_TV},
         {IDC_DPTP_SEARCH_MODE},
         {IDC_DPTP_VITERBI},
         {{42, 0xFF}, {34, 0xB5}}},
        {"fresh ASI card (129): outputs 1-3 from A, 4-6 from B",
         129,
         2,
         0,
         {},
         {},
         {},
         {},
         {},
         {},
         {},
         {{34, 0x38}}},
        {"A/V input: video level repaired, positive modulation, level in the third line",
         91,
         2,
         0,
         {{30, 200}, {45, 0x03}},
         {{IDC_DPTP_SAT_FREQUENCY, "AV"},
          {IDC_DPTP_LINE2_LABEL, "Video level:"},
          {IDC_DPTP_LINE3_LABEL, "Audio level:"},
          {IDC_DPTP_TV_NORM_LABEL, "Video-Modulation:"},
          {IDC_DPTP_NAME_LABEL, "Program name:"},
          {IDC_DPTP_GROUP_INPUT, "Input and base band parameters"}},
         {{IDC_DPTP_LINE2_COMBO, 20}, {IDC_DPTP_LINE3_COMBO, 6}, {IDC_DPTP_TV_NORM, 1}},
         {IDC_DPTP_SOUND_STANDARD, IDC_DPTP_LINE3_COMBO},
         {IDC_DPTP_INPUT_CHANNEL, IDC_DPTP_LEVEL, IDC_DPTP_SEARCH, IDC_DPTP_PROGRAMS,
          IDC_DPTP_GROUP_PROGRAM, IDC_DPTP_OPTIONS},
         {},
         {IDC_DPTP_SAT_FREQUENCY},
         {{30, 100}, {45, 0x02}, {35, 20}, {34, 1}}},
        {"ASI input (216): no reception lines",
         216,
         2,
         0,
         {{0, 'A'}, {35, 20}},
         {{IDC_DPTP_SAT_FREQUENCY, "ASI"}},
         {},
         {IDC_DPTP_SAT_FREQUENCY, IDC_DPTP_AUDIO2, IDC_DPTP_SOUND_STANDARD},
         {IDC_DPTP_LINE2_LABEL, IDC_DPTP_LINE2_COMBO, IDC_DPTP_LINE3_LABEL, IDC_DPTP_FFT,
          IDC_DPTP_INPUT_CHANNEL},
         {},
         {IDC_DPTP_SAT_FREQUENCY},
         {{35, 20}}},
        {"FM output 108,00 MHz: RDS, no TV norm, no streams",
         218,
         2,
         0,
         {{0, 'F'}, {37, 0x08}, {36, 0x00}, {35, 20}, {34, 3}},
         {{IDC_DPTP_OUTPUT_FREQUENCY, "108,00"}},
         {{IDC_DPTP_AUDIO_MODE, 3}},
         {IDC_DPTP_RDS, IDC_DPTP_OUTPUT_FREQUENCY},
         {IDC_DPTP_TV_NORM, IDC_DPTP_TV_NORM_LABEL, IDC_DPTP_AUDIO, IDC_DPTP_SUBTITLES},
         {IDC_DPTP_OUTPUT_FREQUENCY},
         {},
         {{37, 0x08}, {36, 0x00}, {34, 3}}},
        {"FM output 87,50 MHz on channel B",
         219,
         2,
         1,
         {{806, 'F'}, {849, 0x87}, {848, 0x50}},
         {{IDC_DPTP_OUTPUT_FREQUENCY, "87,50"}},
         {},
         {},
         {IDC_DPTP_OPERATING_MODE},
         {IDC_DPTP_OUTPUT_FREQUENCY},
         {},
         {{849, 0x87}, {848, 0x50}}},
        {"dual audio: +6 dB is the top entry; 1. Audio, 2. Audio, sound standard",
         211,
         2,
         0,
         {{0, 'A'}, {35, 26}, {34, 5}},
         {{IDC_DPTP_AUDIO_LABEL, "1. Audio:"}},
         {{IDC_DPTP_LEVEL, 0}, {IDC_DPTP_AUDIO_MODE, 5}},
         {IDC_DPTP_AUDIO2, IDC_DPTP_AUDIO2_LABEL, IDC_DPTP_SOUND_STANDARD},
         {},
         {},
         {},
         {{35, 26}, {34, 5}}},
        {"a level the list cannot show within the limit stays as it is",
         211,
         2,
         0,
         {{0, 'A'}, {35, 28}},
         {},
         {{IDC_DPTP_LEVEL, -1}},
         {},
         {},
         {},
         {},
         {{35, 28}}},
        {"a level above the limit shows entry 3 (+3 dB)",
         211,
         2,
         0,
         {{0, 'A'}, {35, 31}},
         {},
         {{IDC_DPTP_LEVEL, 3}},
         {},
         {},
         {},
         {},
         {{35, 23}}},
        {"type 230: a TV norm and an audio mode its lists lack stay",
         230,
         2,
         0,
         {{0, 'A'}, {45, 2}, {34, 7}, {35, 20}},
         {},
         {{IDC_DPTP_TV_NORM, -1}, {IDC_DPTP_AUDIO_MODE, -1}},
         {},
         {},
         {},
         {},
         {{45, 2}, {34, 7}}},
        {"fresh cable ASI card (222): routing in A, stereo in B",
         222,
         2,
         1,
         {},
         {},
         {},
         {},
         {},
         {},
         {},
         {{34, 0x38}, {841, 20}}},
        {"fresh terrestrial ASI card (223)",
         223,
         2,
         0,
         {},
         {},
         {},
         {},
         {},
         {},
         {},
         {{34, 0x38}, {41, 0x60}, {35, 20}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The fresh cases count on zero bytes, so whatever the previous case stored has to go
        // first.
        Rec().Clear();
        // The unit kind decides where the satellite input is kept: the kind-0 case has it in the
        // flags at byte 29, the kind-2 case for channel B in byte 850. It is set for every case
        // because the one kind-0 row would otherwise carry over into the next.
        Unit(0).UnitType() = c.unitKind;
        Place(c.type);
        // Written before Open(), because the pages take their contents from the record.
        for (auto [at, v] : c.before) Rec().U8(at) = v;
        Open();
        // The visibility checks read IsWindowVisible, which under Windows is true only while the
        // parent is visible too, so the page under test has to be in front.
        editor_->Sheet()->SetActivePage(c.channel);
        for (const auto& [id, text] : c.texts) EXPECT_EQ(PText(c.channel, id), text) << id;
        for (const auto& [id, entry] : c.selections) EXPECT_EQ(PSel(c.channel, id), entry) << id;
        for (int id : c.shown) EXPECT_TRUE(PShown(c.channel, id)) << id;
        for (int id : c.hidden) EXPECT_FALSE(PShown(c.channel, id)) << id;
        for (int id : c.enabled) EXPECT_TRUE(PEnabled(c.channel, id)) << id;
        for (int id : c.disabled) EXPECT_FALSE(PEnabled(c.channel, id)) << id;
        // Up to here the controls were checked; the comparison below is about what storing the
        // pages leaves in the record, including defaults and repaired values such as level 31
        // coming back as 23.
        Close();
        // The casts make a failure print numbers; gtest would otherwise show uint8_t values as
        // characters.
        for (auto [at, v] : c.after) EXPECT_EQ(int{Rec().U8(at)}, int{v}) << at;
        editor_.reset();
    }
}

}  // namespace
}  // namespace koprana

namespace koprana {
namespace {

// The input-channel list shows first names on some types and second names on others; its
// entries stand for their table rows either way, and the rows' second frequencies are what
// the record holds.
TEST_F(PalTwinPagesTest, InputChannelsFoundAndChosenByTheirRows) {
    // name21 and name11 are the texts expected for table rows 4 and 5. Types 212 and 213 list the
    // second names (X), the other types here the first names (K).
    struct Case {
        uint8_t type;
        const char *name21, *name11;
    } const cases[] = {
        {212, "X 21", "X 11"}, {213, "X 21", "X 11"}, {218, "K 21", "K 11"}, {222, "K 21", "K 11"},
        {223, "K 21", "K 11"}, {227, "K 21", "K 11"}, {229, "K 21", "K 11"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int{c.type});
        Rec().Clear();
        Place(c.type);
        // The table cases above without a character at byte 0 (806 for channel B) come up with a
        // fresh channel's defaults; one is set here so that the stored frequency counts.
        Rec().U8(0) = 'M';
        // 0x47 and 0x45 read 474,5 MHz, the second frequency of row 4. The page has to find the
        // row by this number, as the record is given no channel name.
        Rec().U8(28) = 0x47;
        Rec().U8(27) = 0x45;
        Open();
        EXPECT_EQ(PSelected(0, IDC_DPTP_INPUT_CHANNEL), c.name21);
        // A frequency that comes from a table row is locked; it opens again below once the "free"
        // entry is chosen.
        EXPECT_FALSE(PEnabled(0, IDC_DPTP_INPUT_FREQUENCY));
        ComboBox& channels = P(0).Combo(IDC_DPTP_INPUT_CHANNEL);
        // A start index of -1 searches the whole list. The selection is followed by a tick before
        // the frequency and bandwidth are read.
        channels.UserSelect(channels.FindStringExact(-1, c.name11));
        Tick();
        EXPECT_EQ(PText(0, IDC_DPTP_INPUT_FREQUENCY), "226,5");
        EXPECT_EQ(PSel(0, IDC_DPTP_BANDWIDTH), 1);  // 7 MHz below 300 MHz
        channels.UserSelect(channels.FindStringExact(-1, c.name21));
        Tick();
        // The bandwidth follows the fixture's spacing: 474,5 MHz is 4745 tenths, above the limit
        // of 3000, so 80 tenths apply and entry 2 (8 MHz) is chosen; 226,5 MHz lies below it and
        // gave entry 1.
        EXPECT_EQ(PSel(0, IDC_DPTP_BANDWIDTH), 2);
        channels.UserSelect(channels.GetCount() - 1);  // "free"
        Tick();
        EXPECT_TRUE(PEnabled(0, IDC_DPTP_INPUT_FREQUENCY));
        P(0).SetDlgItemText(IDC_DPTP_INPUT_FREQUENCY, "612,5");
        Close();
        // The typed 612,5 is stored as digits, 61 in the high byte and 25 in the low one.
        EXPECT_EQ(Rec().U8(28), 0x61);
        EXPECT_EQ(Rec().U8(27), 0x25);
        editor_.reset();
    }
}

// The PAL outputs are named by the channel whose vision carrier they are on (the rows' first
// column), when the pages are stored and after Read card; a centre frequency names none.
TEST_F(PalTwinPagesTest, PalOutputLabelsNameTheChannelOfTheVisionCarrier) {
    const BuiltInChannelTable channels;  // K 21: vision carrier 471,2, centre 474,0 MHz
    // 0x47 0x12 is 471,2 MHz, the vision carrier of K 21. 0x47 0x40 is 474,0 MHz, the centre of
    // the same channel, and must give "free". 0x55 0x12 is 551,2 MHz, ten spacings of 8 MHz
    // higher, hence K 31. Channel B stays on 479,2 MHz throughout and so keeps K 22.
    struct Case {
        uint8_t type;
        bool read;
        uint8_t high, low;  // output A in the record, or on the card for Read card
        const char *labelA, *labelB;
    } const cases[] = {
        {91, false, 0x47, 0x12, "K 21", "K 22"},  {210, false, 0x47, 0x12, "K 21", "K 22"},
        {212, false, 0x47, 0x12, "K 21", "K 22"}, {228, false, 0x47, 0x12, "K 21", "K 22"},
        {212, false, 0x47, 0x40, "free", "K 22"}, {91, true, 0x55, 0x12, "K 31", "K 22"},
        {212, true, 0x55, 0x12, "K 31", "K 22"},  {228, true, 0x55, 0x12, "K 31", "K 22"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int{c.type} << (c.read ? " read " : " close ")
                                        << std::hex << int{c.high} << int{c.low});
        Rec().Clear();
        Twin(c.type);
        Rec().U8(0) = Rec().U8(806) = 'M';
        // A on K 21 (471,2 MHz), B on K 22 (479,2 MHz).
        Rec().SetLabel(0, "K 21");
        Rec().U8(37) = 0x47;
        Rec().U8(36) = 0x12;
        Rec().SetLabel(1, "K 22");
        Rec().U8(849) = 0x47;
        Rec().U8(848) = 0x92;
        if (c.read) {
            // Channel A's output sits in the card's configuration at its record offset less 26, so
            // at 11 and 10. The record still says 471,2 MHz, so a label of K 31 can only come from
            // the values read from the card.
            SimCard().config[37 - 26] = c.high;
            SimCard().config[36 - 26] = c.low;
            SimCard().config[23] = 0x92;  // B's output comes as answer bytes 30, 31
            SimCard().config[24] = 0x47;
        } else {
            // Just the frequency is replaced; the label stays "K 21". In the 474,0 MHz case the
            // stored label must therefore turn to "free", which shows that it is worked out from
            // the frequency and not carried over.
            Rec().U8(37) = c.high;
            Rec().U8(36) = c.low;
        }
        clock.Advance(5000);  // the selections have settled
        Open();
        // Read card has to update the labels in the record at once, with the editor still open;
        // without it they are renewed when OK stores the pages.
        if (c.read)
            editor_->Press(IDC_DPT_READ);
        else
            Close();
        EXPECT_EQ(Rec().Label(0), c.labelA);
        EXPECT_EQ(Rec().Label(1), c.labelB);
        // Neither way may stop to ask the person something.
        EXPECT_TRUE(host.Prompts().empty());
        editor_.reset();
    }
}

// Channel A's free output typed with hundredths (the vision carrier 471,25 MHz) is stored in
// tenths; B follows what A is stored with, one spacing away, not the typed number rounded.
TEST_F(PalTwinPagesTest, ChannelBFollowsTheFrequencyAIsStoredWith) {
    Place(212);
    Rec().U8(0) = Rec().U8(806) = 'M';
    Rec().U8(37) = 0x59;
    Rec().U8(36) = 0x12;
    // The "free" label matters: with a table channel in A, channel B would keep its own frequency,
    // as the next test shows.
    Rec().SetLabel(0, "free");
    Rec().U8(849) = 0x59;
    Rec().U8(848) = 0x12;
    Open();
    P(0).Ctrl<Edit>(IDC_DPTP_OUTPUT_FREQUENCY).UserType("471,25");
    Tick();
    Close();
    EXPECT_EQ(Rec().U8(37), 0x47);
    EXPECT_EQ(Rec().U8(36), 0x12);  // A: 471,2 MHz
    EXPECT_EQ(Rec().U8(849), 0x47);
    // Adding the spacing to the typed number gives 479,25, which rounds to 479,3 and would leave
    // 0x93 here.
    EXPECT_EQ(Rec().U8(848), 0x92);  // B: A + 8,0 = 479,2 MHz
}

// On type 212 with channel A free, page B shows A's frequency plus one spacing. A's own frequency
// picks the spacing, not the result: 297,0 MHz lies below 300, so 7 MHz are added and B shows
// 304,0, although that is above the limit. With a table channel in A, or on type 228, B shows what
// it has stored.
TEST_F(PalTwinPagesTest, ChannelBFollowsAByTheSpacingOrKeepsItsOwn) {
    struct Case {
        uint8_t type;
        uint8_t hiA, loA;
        const char* labelA;
        const char* shownB;  // page B after a tick with page A shown
        bool editableB;
    } const cases[] = {
        {212, 0x59, 0x12, "free", "599,2", false},  // 8 MHz from 300 MHz on
        {212, 0x29, 0x70, "free", "304,0", false},  // 7 MHz below
        {212, 0x59, 0x12, "K 37", "615,2", false},  // a table channel: B keeps its own
        {228, 0x59, 0x12, "free", "615,2", true},   // B has its own frequency, free
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.labelA) + " " + std::to_string(c.type));
        Rec().Clear();
        Place(c.type);
        Rec().U8(0) = Rec().U8(806) = 'M';
        Rec().U8(37) = c.hiA;
        Rec().U8(36) = c.loA;
        Rec().SetLabel(0, c.labelA);
        // B stored at A's frequency (shown at A's plus the spacing), or at 615,2 MHz.
        const bool own = std::string(c.shownB) == "615,2";
        // In the following cases B starts on A's own bytes, so the value shown can only come from
        // adding the spacing. In the others 615,2 is neither A's frequency nor A's plus a spacing,
        // so a B that wrongly followed would be noticed.
        Rec().U8(849) = own ? 0x61 : c.hiA;
        Rec().U8(848) = own ? 0x52 : c.loA;
        Rec().SetLabel(1, "free");
        Open();
        Tick();
        EXPECT_EQ(PText(1, IDC_DPTP_OUTPUT_FREQUENCY), c.shownB);
        EXPECT_EQ(PEnabled(1, IDC_DPTP_OUTPUT_FREQUENCY), c.editableB);
        editor_.reset();
    }

    // Without a channel spacing B lies on A's frequency.
    for (int& s : ChannelSpacing) s = 0;
    // The zeroed spacings do not reach other tests, since gtest builds a new fixture for each one
    // and its constructor sets them again.
    Rec().Clear();
    Place(212);
    Rec().U8(0) = 'M';
    Rec().U8(37) = 0x59;
    Rec().U8(36) = 0x12;
    Rec().SetLabel(0, "free");
    Open();
    Tick();
    EXPECT_EQ(PText(1, IDC_DPTP_OUTPUT_FREQUENCY), "591,2");
    // The RF filter of B follows A's.
    P(0).Combo(IDC_DPTP_RF_FILTER).UserSelect(0);
    Tick();
    EXPECT_EQ(PSel(1, IDC_DPTP_RF_FILTER), 0);
    Close();
    // 0x40 in the flags byte means that the RF filter is off, as in the cable case of the first
    // table. It was chosen on page A, yet it must be stored in channel B's byte as well.
    EXPECT_EQ(Rec().U8(835) & 0x40, 0x40);
}

// The A/V twins have no operating mode: a mode bit another card type left in channel A's
// flags neither holds channel B inactive nor stays after a Close.
TEST_F(PalTwinPagesTest, AnAvTwinHasNoOperatingModeToKeepChannelBOff) {
    Twin(91, 0x30);
    Rec().U8(0) = Rec().U8(806) = 'M';
    // On a type with operating modes this bit selects entry 1 and switches channel B off, as the
    // next test shows.
    Rec().U8(29) = 0x80;
    Open();
    EXPECT_FALSE(PShown(1, IDC_DPTP_OPERATING_MODE));
    EXPECT_TRUE(PEnabled(1, IDC_DPTP_ACTIVE));
    EXPECT_TRUE(P(1).IsDlgButtonChecked(IDC_DPTP_ACTIVE));
    Close();
    // 0xA0 covers both mode bits, 0x80 and 0x20, and both must be gone after storing.
    EXPECT_EQ(Rec().U8(29) & 0xA0, 0);
    // 0x10 in channel B's flags marks it inactive, so a clear bit means that B was stored as
    // active.
    EXPECT_EQ(Rec().U8(835) & 0x10, 0);
}

// The operating mode is chosen on page B but kept in channel A's flags at byte 29: 0x80 is entry
// 1, 0x20 entry 2, and neither bit is normal operation, entry 0. In both special modes B is forced
// inactive and its page is cut down.
TEST_F(PalTwinPagesTest, RedundancyAndTimeSharedModesKeepChannelBInactive) {
    struct Case {
        uint8_t flagsA;
        int entry;
    } const cases[] = {{0x80, 1}, {0x20, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(int{c.flagsA});
        Rec().Clear();
        Place(213);
        Rec().U8(0) = Rec().U8(806) = 'M';
        Rec().U8(29) = c.flagsA;
        Rec().U8(37) = 0x47;
        Rec().U8(36) = 0x12;
        Rec().SetLabel(0, "K 21");
        Open();
        editor_->Sheet()->SetActivePage(1);
        EXPECT_EQ(PSel(1, IDC_DPTP_OPERATING_MODE), c.entry);
        // Nothing was stored for channel B's output, so both the frequency and the label shown are
        // A's. No spacing is added here, unlike in normal operation.
        EXPECT_EQ(PText(1, IDC_DPTP_OUTPUT_FREQUENCY), "471,2");
        EXPECT_EQ(PText(1, IDC_DPTP_OUTPUT_LABEL), "K 21");
        EXPECT_FALSE(P(1).IsDlgButtonChecked(IDC_DPTP_ACTIVE));
        for (int id : {IDC_DPTP_ACTIVE, IDC_DPTP_AUDIO_MODE, IDC_DPTP_LEVEL})
            EXPECT_FALSE(PEnabled(1, id)) << id;
        for (int id : {IDC_DPTP_TV_NORM, IDC_DPTP_OPTIONS, IDC_DPTP_LEVEL_BUTTON})
            EXPECT_FALSE(PShown(1, id)) << id;
        Close();
        EXPECT_EQ(Rec().U8(835) & 0x10, 0x10);  // stored inactive
        EXPECT_EQ(Rec().U8(29) & 0xA0, c.flagsA);
        editor_.reset();
    }

    // Choosing a mode on page B sets channel A's bits at the next tick; "normal operation"
    // clears them and leaves B as the person sets it.
    Rec().Clear();
    Place(213);
    Rec().U8(0) = Rec().U8(806) = 'M';
    Open();
    editor_->Sheet()->SetActivePage(1);
    P(1).Combo(IDC_DPTP_OPERATING_MODE).UserSelect(1);
    Tick();
    // Read without a Close: the tick itself writes the mode into channel A's flags and the
    // inactive bit into B's.
    EXPECT_EQ(Rec().U8(29) & 0xA0, 0x80);
    EXPECT_EQ(Rec().U8(835) & 0x10, 0x10);
    EXPECT_FALSE(PEnabled(1, IDC_DPTP_ACTIVE));
    P(1).Combo(IDC_DPTP_OPERATING_MODE).UserSelect(2);
    Tick();
    // The two bits exclude each other, so entry 2 has to clear 0x80 as well as set 0x20.
    EXPECT_EQ(Rec().U8(29) & 0xA0, 0x20);
    P(1).Combo(IDC_DPTP_OPERATING_MODE).UserSelect(0);
    Tick();
    EXPECT_EQ(Rec().U8(29) & 0xA0, 0);
    EXPECT_TRUE(PEnabled(1, IDC_DPTP_ACTIVE));
    EXPECT_TRUE(PShown(1, IDC_DPTP_TV_NORM));
}

// Bit 0x20 of byte 835 makes channel B use A's transport stream. The same bit in channel A's byte
// 29 is an operating mode, so the two flag bytes cannot be read alike.
TEST_F(PalTwinPagesTest, TransportStreamOfChannelAClosesBsInputFields) {
    const int inputs[] = {IDC_DPTP_NAME_EDIT, IDC_DPTP_INPUT_CHANNEL, IDC_DPTP_BANDWIDTH,
                          IDC_DPTP_FFT, IDC_DPTP_GUARD};
    Place(212);
    Rec().U8(806) = 'M';
    Rec().U8(835) = 0x20;
    Open();
    EXPECT_TRUE(P(1).IsDlgButtonChecked(IDC_DPTP_USE_STREAM_OF_A));
    for (int id : inputs) EXPECT_FALSE(PEnabled(1, id)) << id;
    // This button acts at once: the fields open and close on the press, with no tick in between.
    P(1).Press(IDC_DPTP_USE_STREAM_OF_A);  // unticked
    for (int id : inputs) EXPECT_TRUE(PEnabled(1, id)) << id;
    // Ticked again so that the stored bit checked below comes from the button's final state.
    P(1).Press(IDC_DPTP_USE_STREAM_OF_A);
    Close();
    EXPECT_EQ(Rec().U8(835) & 0x20, 0x20);
    editor_.reset();

    // The A/V and ASI inputs keep their fixed input text disabled.
    for (uint8_t type : {91, 216}) {
        Rec().Clear();
        Place(type);
        Open();
        // Called directly to ask for enabled fields; the fixed "AV" or "ASI" text must stay
        // disabled all the same.
        P(1).EnableInputFields(true);
        EXPECT_FALSE(PEnabled(1, IDC_DPTP_SAT_FREQUENCY));
        editor_.reset();
    }
}

// The texts are fields of 21 bytes laid end to end: program, subtitles, first and second audio of
// channel A from 852 on, then channel B's from 936 (852 + 4 × 21) in the same order.
TEST_F(PalTwinPagesTest, StoredProgramTextsAndTheirRepairs) {
    Place(211);
    Rec().U8(0) = Rec().U8(806) = 'M';
    PutField(Rec().Bytes() + 852, 21, "Das Erste");
    Rec().U8(32) = 0x03;  // radio, scrambled
    PutField(Rec().Bytes() + 873, 21, "keine / no");
    PutField(Rec().Bytes() + 894, 21, "PID 257 - deu");
    PutField(Rec().Bytes() + 915, 21, "eng");
    PutField(Rec().Bytes() + 936, 21, "ZDF");
    PutField(Rec().Bytes() + 957, 21, "fra");
    PutField(Rec().Bytes() + 978, 21, "Deutsch");  // neither "PID" nor a language code
    Open();
    EXPECT_EQ(PSelected(0, IDC_DPTP_PROGRAMS), "Das Erste");
    EXPECT_FALSE(P(0).IsDlgButtonChecked(IDC_DPTP_TV));
    EXPECT_TRUE(P(0).IsDlgButtonChecked(IDC_DPTP_RADIO));
    EXPECT_TRUE(P(0).IsDlgButtonChecked(IDC_DPTP_SCRAMBLED));
    EXPECT_EQ(PSelected(0, IDC_DPTP_SUBTITLES), "keine /no");  // the longer text repaired
    // Checked before the Close: opening the editor already writes the repaired text back to the
    // record.
    EXPECT_EQ(Field(873), "keine /no");
    EXPECT_EQ(PSelected(0, IDC_DPTP_AUDIO), "PID 257 - deu");
    EXPECT_EQ(PSelected(0, IDC_DPTP_AUDIO2), "eng");
    EXPECT_EQ(PSelected(1, IDC_DPTP_PROGRAMS), "ZDF");
    EXPECT_EQ(PSelected(1, IDC_DPTP_SUBTITLES), "fra");
    // The text is not taken into the list because it is neither a PID entry nor a language code,
    // so there is nothing to select.
    EXPECT_EQ(P(1).Combo(IDC_DPTP_AUDIO).GetCount(), 0);
    Close();
    EXPECT_EQ(Field(852), "Das Erste");
    EXPECT_EQ(Field(978), "Deutsch");  // a list without a selection keeps the text
}

// Byte 34 holds the routing. Bits 0 to 5 send outputs 1 to 6 to channel B when set, bit 6 stands
// for burst and bit 7 for 204-byte packets. 0x85 is thus bits 0, 2 and 7.
TEST_F(PalTwinPagesTest, AsiRoutingPage) {
    Place(223);
    Rec().U8(0) = 'M';
    Rec().U8(41) = 0x60;
    Rec().U8(34) = 0x85;  // outputs 1 and 3 from B, 204 bytes, continuous
    Open();
    // An ASSERT, because the code below works on the third page and makes no sense without it.
    ASSERT_EQ(editor_->Sheet()->GetPageCount(), 3);
    EXPECT_EQ(editor_->Sheet()->GetTabText(1), "Channel B");
    Karte_DVB_PAL_Twin_ASI& asi = editor_->AsiPage();
    const int expected[] = {1, 0, 1, 0, 0, 0};
    for (int n = 0; n < 6; ++n) EXPECT_EQ(asi.Output(n), expected[n]) << n;
    EXPECT_EQ(asi.PacketLength(), 1);
    EXPECT_EQ(asi.TsFormat(), 0);
    editor_->Sheet()->SetActivePage(2);
    // Twelve buttons serve the six outputs, so an offset of 11 from the first reaches the last
    // one.
    asi.Press(IDC_DPTA_OUTPUT1_A + 11);  // output 6 from B
    asi.Press(IDC_DPTA_BURST);
    asi.Press(IDC_DPTA_188);
    Close();
    // From 0x85, output 6 adds 0x20, burst adds 0x40 and 188 bytes takes away 0x80, which leaves
    // 0x65. Outputs 1 and 3 stay on channel B.
    EXPECT_EQ(Rec().U8(34), 0x65);
}

// The status bits have an order of precedence: 0x10 hides all lower bits (0x1F is still a hardware
// error), and 0x02 comes before 0x04 (0x06 reports the missing input). The CI message for 0x08
// belongs to channel A; on channel B that bit is passed over, so 0x0A there reports the input and
// 0x08 alone changes no text. The code is written in every case.
TEST_F(PalTwinPagesTest, ChannelStatusTexts) {
    struct Case {
        uint8_t status;
        int channel;
        const char *code, *message, *advice;  // nullptr: the previous texts stay
    } const cases[] = {
        {0x00, 0, "00", "OK", ""},
        {0x10, 0, "10", "Hardware error!", "There is a device error!"},
        {0x1F, 1, "1F", "Hardware error!", "There is a device error!"},
        {0x08, 0, "08", "The CI-Extension is incompatible!", "Please change the CI-Extension!"},
        {0x08, 1, "08", nullptr, nullptr},
        {0x0A, 0, "0A", "The CI-Extension is incompatible!", "Please change the CI-Extension!"},
        {0x0A, 1, "0A", "No Input-Signal!", "Please check the parameters and the Inputs!"},
        {0x06, 1, "06", "No Input-Signal!", "Please check the parameters and the Inputs!"},
        {0x04, 0, "04", "Scrambled Signal or service not present!",
         "The selected service could not be decoded!"},
        {0x01, 1, "01", "Channel filter not installed!",
         "Please disable the channel filter or install a channel filter!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int{c.status} << " on " << c.channel);
        // The texts are filled beforehand so that a call that leaves them alone can be told from
        // one that empties them: status 0x00 must turn the advice into an empty string.
        std::string code, message = "before", advice = "advice before";
        DecodeChannelStatus(c.status, c.channel, code, message, advice);
        EXPECT_EQ(code, c.code);
        EXPECT_EQ(message, c.message ? c.message : "before");
        EXPECT_EQ(advice, c.advice ? c.advice : "advice before");
    }

    // A channel whose status is not valid shows nothing.
    Place(212);
    // Both channels get a status byte but only channel A is marked valid, so page B must stay
    // blank even though its byte of 0x04 would have a message.
    CardStatusArea& area = Project().cardStatus[0];
    area.SetValidMark(kSlot, 0, 1);
    area.StatusByte(kSlot, 0) = 0x02;
    area.StatusByte(kSlot, 1) = 0x04;
    Open();
    EXPECT_EQ(PText(0, IDC_DPTP_STATUS_MESSAGE), "No Input-Signal!");
    EXPECT_EQ(PText(1, IDC_DPTP_STATUS_CODE), "");
}

}  // namespace
}  // namespace koprana
