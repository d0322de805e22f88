#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "cards/common/CardEditorRegistry.h"
#include "cards/common/TestDispatcher.h"
#include "cards/digital/Karte_DVBT_PAL.h"
#include "cards/digital/PalEditorFixture.h"
#include "project/CardHelpers.h"
#include "resources/DvbtPalTemplate.h"
#include "resources/PalOptionsTemplate.h"
#include "sim/PalReceiverModel.h"
#include "units/OutputChannels.h"

namespace koprana {
namespace {

using Program = sim::PalReceiverModel::Program;

class KarteDvbtPalTest : public PalEditorTest<Karte_DVBT_PAL> {
protected:
    KarteDvbtPalTest() {
        ReopenEditorFlag = 0;
        UnitSettingsPending = 0;
        RegisterCardEditors();
        // A channel-table row whose second frequency is 474,0 MHz, and one at 226,5 MHz.
        ChannelTable& table = Project().channels;
        table.rowCount = std::max<int32_t>(table.rowCount, 10);
        SetRow(4, "X 21", "474,5", 0x47, 0x45);
        SetRow(5, "X 11", "226,5", 0x22, 0x65);
    }
    static void SetRow(int row, const char* name, const char* text, uint8_t hi, uint8_t lo) {
        ChannelRow& r = Project().channels.rows[row];
        r.SetText(ChannelRow::kName2, ChannelRow::kTextWidth, name);
        r.SetText(ChannelRow::kFrequencyText2, ChannelRow::kTextWidth, text);
        r.U8(ChannelRow::kFrequency2) = hi;
        r.U8(ChannelRow::kFrequency2 + 1) = lo;
    }
    sim::PalReceiverModel& Rx() { return *SimCard().receiver; }
    // A card in the project and in the slot, tuned to a multiplex of three programs.
    sim::Card& Receiver(uint8_t type, uint8_t firmware = 0x30) {
        sim::Card& card = Place(type, firmware);
        Rec().U8(37) = 0x47;  // output 471,2 MHz
        Rec().U8(36) = 0x12;
        Rec().U8(35) = 20;  // 0 dB
        auto& ch = Rx().channels[0];
        ch.multiplex = {
            Program{"Das Erste", 0, {{257, "deu"}, {258, "eng"}}, {"deu", "eng"}},
            Program{"Bayern 3", 1, {{301, "deu"}}, {}},
            Program{"Premiere", 2, {{401, "deu"}}, {"fra"}},
        };
        ch.selected = 1;
        return card;
    }
};

TEST_F(KarteDvbtPalTest, RecordsShowAndComeBackOverTypesAndUnitKinds) {
    struct Case {
        uint8_t type, unitKind;
        std::vector<std::pair<size_t, uint8_t>> bytes;  // record bytes before
        int inputChannel;                               // entry text expected, or
        const char* channelText;
        std::vector<std::pair<int, std::string>> texts;  // field texts shown
        std::vector<std::pair<int, int>> selections;     // list entries shown
        std::vector<std::pair<size_t, uint8_t>> after;   // record bytes after Close
    };
    const Case cases[] = {
        // Terrestrial at 474,5 MHz: the table row is found and the frequency locked; 8k,
        // 8 MHz, guard 1/8; audio level 20 is 0 dB (entry 3); SECAM.
        {105,
         2,
         {{28, 0x47}, {27, 0x45}, {41, 0x61}, {35, 20}, {845, 1}, {34, 1}},
         0,
         "X 21",
         {{IDC_DP_INPUT_FREQUENCY, "474,5"}, {IDC_DP_LINE2_LABEL, "Bandwidth:"}},
         {{IDC_DP_BANDWIDTH, 2},
          {IDC_DP_FFT, 1},
          {IDC_DP_GUARD, 1},
          {IDC_DP_AUDIO_LEVEL, 3},
          {IDC_DP_TV_NORM, 1},
          {IDC_DP_AUDIO_MODE, 1}},
         {{28, 0x47}, {27, 0x45}, {41, 0x61}, {35, 20}, {845, 1}, {34, 1}, {29, 0}}},
        // A frequency no row has: "free" and the field open; a level above 23 shows 0 dB and
        // comes back as 20; an audio mode the list lacks stays; an inactive output.
        {105,
         0,
         {{28, 0x61}, {27, 0x25}, {41, 0x24}, {35, 30}, {34, 6}, {29, 0x10}},
         0,
         "free",
         {{IDC_DP_INPUT_FREQUENCY, "612,5"}},
         {{IDC_DP_AUDIO_LEVEL, 3}, {IDC_DP_AUDIO_MODE, -1}, {IDC_DP_GUARD, 4}},
         {{28, 0x61}, {27, 0x25}, {41, 0x24}, {35, 20}, {34, 6}, {29, 0x10}}},
        // Cable: 6900 kS/s, 64 QAM.
        {106,
         2,
         {{28, 0x99}, {27, 0x90}, {41, 0x69}, {40, 0x00}, {43, 3}},
         0,
         "free",
         {{IDC_DP_KSYMBOL_RATE, "6900"},
          {IDC_DP_LINE3_LABEL, "Modulation:"},
          {IDC_DP_LINE4_LABEL, ""}},
         {{IDC_DP_MODULATION, 3}},
         {{41, 0x69}, {40, 0x00}, {43, 3}}},
        // Satellite on a kind-0 unit: the input in the flag bits; 27,500 MS/s; 3/4.
        {107,
         0,
         {{28, 0x12}, {27, 0x34}, {29, 0x02}, {41, 0x27}, {40, 0x50}, {842, 0x00}, {42, 0x34}},
         -1,
         nullptr,
         {{IDC_DP_SAT_FREQUENCY, "1234"},
          {IDC_DP_MSYMBOL_RATE, "27,500"},
          {IDC_DP_LINE4_LABEL, "Viterbi rate:"}},
         {{IDC_DP_SAT_INPUT, 2}, {IDC_DP_VITERBI, 3}},
         {{28, 0x12}, {27, 0x34}, {29, 0x02}, {41, 0x27}, {40, 0x50}, {842, 0x00}, {42, 0x34}}},
        // Type 108 elsewhere: the input in +38, RF filter off ("No"), auto Viterbi, 22,0005.
        {108,
         2,
         {{28, 0x09},
          {27, 0x50},
          {29, 0x40},
          {38, 5},
          {41, 0x22},
          {40, 0x00},
          {842, 0x50},
          {42, 0x00}},
         -1,
         nullptr,
         {{IDC_DP_SAT_FREQUENCY, "950"}, {IDC_DP_MSYMBOL_RATE, "22,005"}},
         {{IDC_DP_SAT_INPUT, 5}, {IDC_DP_VITERBI, 0}, {IDC_DP_RF_FILTER, 0}},
         {{29, 0x40}, {38, 5}, {41, 0x22}, {40, 0x00}, {842, 0x50}, {42, 0x00}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int{c.type} << " on kind " << int{c.unitKind});
        Rec().Clear();
        Unit(0).UnitType() = c.unitKind;
        Place(c.type);
        for (auto [at, v] : c.bytes) Rec().U8(at) = v;
        Open();
        const bool sat = c.type >= 107;
        EXPECT_EQ(Shown(IDC_DP_INPUT_CHANNEL), !sat);
        EXPECT_EQ(Shown(IDC_DP_SAT_FREQUENCY), sat);
        EXPECT_EQ(Shown(IDC_DP_NAME_EDIT), !sat);
        for (int id : {IDC_DP_RF_FILTER, IDC_DP_LEVEL_BUTTON, IDC_DP_RF_FILTER_LABEL})
            EXPECT_EQ(Shown(id), c.type == 108);
        if (c.channelText) {
            EXPECT_EQ(Selected(IDC_DP_INPUT_CHANNEL), c.channelText);
            EXPECT_EQ(Enabled(IDC_DP_INPUT_FREQUENCY), std::string(c.channelText) == "free");
        }
        for (const auto& [id, text] : c.texts) EXPECT_EQ(Text(id), text) << id;
        for (const auto& [id, entry] : c.selections) EXPECT_EQ(Combo(id).GetCurSel(), entry) << id;
        editor_->Press(IDOK);
        EXPECT_TRUE(editor_->IsEnded());
        for (auto [at, v] : c.after) EXPECT_EQ(Rec().U8(at), v) << at;
    }
}

TEST_F(KarteDvbtPalTest, InputFrequencyTextsAndChannels) {
    struct Case {
        const char* text;
        uint8_t hi, lo;
    } const cases[] = {
        {"88,5", 0x08, 0x85},   {"474", 0x47, 0x40}, {"474,0", 0x47, 0x40},
        {"858,25", 0x85, 0x82}, {"5", 0x00, 0x50},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Rec().Clear();
        Place(105);
        Open();
        Type(IDC_DP_INPUT_FREQUENCY, c.text);
        editor_->Press(IDOK);
        EXPECT_EQ(Rec().U8(28), c.hi);
        EXPECT_EQ(Rec().U8(27), c.lo);
    }
    // Choosing a channel fills its frequency and the bandwidth by it; "free" opens the field.
    Rec().Clear();
    Place(105);
    Open();
    ComboBox& channels = Combo(IDC_DP_INPUT_CHANNEL);
    channels.UserSelect(channels.FindStringExact(-1, "X 11"));
    EXPECT_EQ(Text(IDC_DP_INPUT_FREQUENCY), "226,5");
    EXPECT_EQ(Combo(IDC_DP_BANDWIDTH).GetCurSel(), 1);
    EXPECT_FALSE(Enabled(IDC_DP_INPUT_FREQUENCY));
    channels.UserSelect(channels.FindStringExact(-1, "X 21"));
    EXPECT_EQ(Text(IDC_DP_INPUT_FREQUENCY), "474,5");
    EXPECT_EQ(Combo(IDC_DP_BANDWIDTH).GetCurSel(), 2);
    channels.UserSelect(channels.GetCount() - 1);
    EXPECT_TRUE(Enabled(IDC_DP_INPUT_FREQUENCY));
}

// The PAL output is named by the channel whose vision carrier it is on (the rows' first
// column), on OK and after Read card; a centre frequency names none.
TEST_F(KarteDvbtPalTest, PalOutputLabelNamesTheChannelOfTheVisionCarrier) {
    const BuiltInChannelTable channels;  // K 21: vision carrier 471,2, centre 474,0 MHz
    struct Case {
        uint8_t type;
        int button;
        uint8_t high, low;  // the output in the record, or on the card for Read card
        const char* label;
    } const cases[] = {
        {105, IDOK, 0x47, 0x12, "K 21"},        {106, IDOK, 0x47, 0x12, "K 21"},
        {107, IDOK, 0x47, 0x12, "K 21"},        {108, IDOK, 0x47, 0x12, "K 21"},
        {105, IDOK, 0x47, 0x40, "free"},        {105, IDC_DP_READ, 0x55, 0x12, "K 31"},
        {108, IDC_DP_READ, 0x55, 0x12, "K 31"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int{c.type} << " " << c.button << " " << std::hex
                                        << int{c.high} << int{c.low});
        Rec().Clear();
        Receiver(c.type);  // 471,2 MHz
        Rec().SetLabel(0, "K 21");
        if (c.button == IDC_DP_READ) {
            SimCard().config[37 - 26] = c.high;
            SimCard().config[36 - 26] = c.low;
        } else {
            Rec().U8(37) = c.high;
            Rec().U8(36) = c.low;
        }
        clock.Advance(5000);  // the selection has settled
        Open();
        editor_->Press(c.button);
        EXPECT_EQ(Rec().Label(0), c.label);
        EXPECT_TRUE(host.Prompts().empty());
        editor_.reset();
    }
}

// A Read card that breaks off after the card's record came names the output by the card's
// frequency: the planned label stayed beside the card's frequency, and Escape stored both.
// It breaks off at the norm (the first sub-command) or at the program name (the second).
TEST_F(KarteDvbtPalTest, AReadThatBreaksOffNamesTheOutputByTheCardsFrequency) {
    const BuiltInChannelTable channels;
    for (const int answered : {0, 1}) {
        SCOPED_TRACE(answered);
        Receiver(105);
        Rec().SetLabel(0, "K 21");
        SimCard().config[37 - 26] = 0x55;  // the card runs on K 31
        SimCard().config[36 - 26] = 0x12;
        clock.Advance(5000);
        Open();
        headEnd.Inject(sim::Fault::On(0xE7, static_cast<uint8_t>(kSlot + 1),
                                      sim::Fault::After(answered, sim::Fault::NoAnswer(1000))));
        host.Expect("Interface Error!", IDNO);
        editor_->Press(IDC_DP_READ);
        host.VerifyAllUsed();
        headEnd.ClearFaults();
        EXPECT_EQ(Rec().U8(37), 0x55);
        EXPECT_EQ(Rec().Label(0), "K 31");
        editor_->Press(IDCANCEL);
        EXPECT_EQ(Rec().Label(0), "K 31");
    }
}

// After Read card the output frequency can be typed when the card's output is on no channel.
TEST_F(KarteDvbtPalTest, ReadOfAFreeOutputOpensTheOutputFrequency) {
    const BuiltInChannelTable channels;  // K 21: vision carrier 471,2
    Receiver(105);
    OutputChannelText(0, 0, kSlot, 0);
    ASSERT_EQ("K 21", Rec().Label(0));
    SimCard().config[37 - 26] = 0x47;  // the card is on 474,0: no vision carrier
    SimCard().config[36 - 26] = 0x40;
    clock.Advance(5000);
    Open();
    EXPECT_FALSE(Enabled(IDC_DP_OUTPUT_FREQUENCY));
    editor_->Press(IDC_DP_READ);
    EXPECT_EQ("free", Rec().Label(0));
    EXPECT_EQ("474,0", Text(IDC_DP_OUTPUT_FREQUENCY));
    EXPECT_TRUE(Enabled(IDC_DP_OUTPUT_FREQUENCY))
        << "free output read from the card cannot be edited";
}

TEST_F(KarteDvbtPalTest, StatusTextsForcedAndNot) {
    struct Case {
        uint8_t status;
        bool forced;
        const char *code, *message, *advice;
    } const cases[] = {
        {0x00, true, "00", "OK", ""},
        {0x00, false, "", "", ""},
        {0x04, true, "04", "Scrambled Signal or service not present!",
         "The selected service could not be decoded!"},
        {0x06, true, "06", "No Input-Signal!", "Please check the parameters and the Inputs!"},
        {0x01, true, "01", "Channel filter not installed!",
         "Please disable the channel filter or install a channel filter!"},
        {0x08, true, "08", "before", "before too"},  // bit 3 alone leaves the texts
        {0x0F, false, "0F", "No Input-Signal!", "Please check the parameters and the Inputs!"},
        {0x20, false, "20", "Hardware error!", "There is a device error!"},
    };
    Place(105);
    Open();
    CardStatusArea& area = Project().cardStatus[0];
    for (const Case& c : cases) {
        SCOPED_TRACE(int{c.status});
        editor_->SetDlgItemText(IDC_DP_STATUS_MESSAGE, "before");
        editor_->SetDlgItemText(IDC_DP_STATUS_ADVICE, "before too");
        area.SetValidMark(kSlot, 0, 1);
        area.StatusByte(kSlot, 0) = c.status;
        editor_->ShowStatusTexts(c.forced);
        EXPECT_EQ(Text(IDC_DP_STATUS_CODE), c.code);
        EXPECT_EQ(Text(IDC_DP_STATUS_MESSAGE), c.message);
        EXPECT_EQ(Text(IDC_DP_STATUS_ADVICE), c.advice);
    }
    // An invalid status changes nothing.
    editor_->SetDlgItemText(IDC_DP_STATUS_MESSAGE, "before");
    area.SetValidMark(kSlot, 0, 0);
    area.StatusByte(kSlot, 0) = 0x20;
    editor_->ShowStatusTexts(true);
    EXPECT_EQ(Text(IDC_DP_STATUS_MESSAGE), "before");
}

TEST_F(KarteDvbtPalTest, ReadCardTakesTheCardsValuesInOrder) {
    Receiver(108);
    Rx().channels[0].tvNorm = 1;
    Rx().channels[0].audio = 2;
    SimCard().subCommands.blocks[{0xA4, 0}] = {7, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    SimCard().subCommands.blocks[{0x22, 0}] = {0x41, 0, 0, 0, 0, 0, 0, 0, 0, 0x11, 0x12, 0xCA};
    clock.Advance(5000);  // the selection has settled
    Open();
    headEnd.ClearReceived();
    editor_->Press(IDC_DP_READ);
    EXPECT_EQ(Requests(), (std::vector<std::string>{"42", "40", "E6", "00", "E6", "E7:20", "E7:05",
                                                    "E7:22", "E7:24", "E7:A4", "E7:12", "E7:06"}));
    EXPECT_EQ(Rec().U8(TvNormOffset(108, 0)), 1);
    EXPECT_EQ(Field(852), "Das Erste");
    EXPECT_EQ(Field(894), "PID 258 - eng");
    EXPECT_EQ(Field(873), "keine / no");
    EXPECT_EQ(Rec().U8(1161), 1);
    EXPECT_EQ(Rec().U8(396), 7);
    EXPECT_EQ(Selected(IDC_DP_PROGRAMS), "Das Erste");
    EXPECT_EQ(Selected(IDC_DP_AUDIO), "PID 258 - eng");
    EXPECT_EQ(Text(IDC_DP_STATUS_MESSAGE), "OK");
    EXPECT_EQ(editor_->Ctrl<ProgressBar>(IDC_DP_PROGRESS).GetPos(), 0);
    EXPECT_EQ(Text(IDC_DP_STATUS_LINE), "");
}

TEST_F(KarteDvbtPalTest, ReadCardOfASwappedCardReopensOrShowsTheRecordAgain) {
    Receiver(105);
    Rec().U8(28) = 0x47;
    Rec().U8(27) = 0x40;
    SimCard().type = SimCard().config[0] = 107;  // the card was swapped

    // No: the fields show the project's record again, nothing more is read.
    Open();
    editor_->SetDlgItemText(IDC_DP_INPUT_FREQUENCY, "999,9");
    headEnd.ClearReceived();
    host.Expect("Card type DVBT-PAL 107 identified!", IDNO);
    editor_->Press(IDC_DP_READ);
    EXPECT_EQ(Text(IDC_DP_INPUT_FREQUENCY), "474,0");
    EXPECT_EQ(Requests(), (std::vector<std::string>{"42", "40", "E6"}));
    EXPECT_EQ(Rec().Type(), 105);
    editor_->DestroyWindow();

    // Yes: the dispatcher opens the editor of the new type, which reads at its first tick.
    host.Expect("Card type DVBT-PAL 107 identified!", IDYES);
    int opened = 0;
    host.ExpectDialog(IDD_KARTE_DVBT_PAL, [&](Dialog& d) {
        ++opened;
        d.Press(IDC_DP_READ);  // the person reads; the editor takes the type over
    });
    host.ExpectDialog(IDD_KARTE_DVBT_PAL, [&](Dialog& d) {
        ++opened;
        headEnd.ClearReceived();
        host.RunFor(150);  // the first tick reads the card
        EXPECT_EQ(CountOf("00"), 1);
        d.Press(IDOK);
    });
    DispatchCardEditor(0, kSlot);
    EXPECT_EQ(opened, 2);
    EXPECT_EQ(Rec().Type(), 107);
}

TEST_F(KarteDvbtPalTest, ProgramCardSequenceNoticeOptionsLevelAndHint) {
    struct Case {
        uint8_t type, firmware;
        bool optionsValid;
        bool notice;
    } const cases[] = {
        {105, 0x16, false, true},  // old firmware: the notice, no second block
        {108, 0x19, true, false},
        {107, 0x30, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int{c.type});
        Rec().Clear();
        Receiver(c.type, c.firmware);
        Rec().U8(1161) = c.optionsValid ? 1 : 0;
        Rec().U8(1082) = 0x41;
        Rec().U8(395) = 0;              // the levels were never read
        Rx().channels[0].selected = 0;  // no program selected: the service is missing
        // The card's own first option block marks a second one.
        SimCard().subCommands.blocks[{0x22, 0}] =
            Bytes{0x41, 0, 0, 0, 0, 0, 0, 0, 0, 0x11, 0x12, 0xCA};
        Open();
        headEnd.ClearReceived();
        if (c.notice) host.Expect("Hinweis", IDOK);
        host.Expect("Please start the channel search to select a program stream!", IDOK);
        const uint32_t start = clock.TickCount();
        editor_->Press(IDC_DP_PROGRAM);
        host.VerifyAllUsed();
        std::vector<std::string> expected{"42", "40", "00", "E6"};  // 0xA0 travels as 0x00
        if (c.type == 108) expected.push_back("E7:A4");
        if (!c.optionsValid) {
            expected.push_back("E7:22");
            expected.push_back("E7:24");
        }
        expected.push_back("E7:23");
        if (c.firmware >= 0x17) expected.push_back("E7:25");
        expected.push_back("E7:21");
        if (c.type == 108) expected.push_back("E7:A5");
        for (const char* s : {"03", "00", "00", "00", "00", "E7:12"}) expected.push_back(s);
        EXPECT_EQ(Requests(), expected);
        // 3000 + 2000 ms restart, four read-backs 1500 ms apart while the service is missing.
        EXPECT_GE(clock.TickCount() - start, 5000u + 4 * 1500u);
        EXPECT_EQ((Rec().U8(1082) & 0x40) != 0, c.firmware >= 0x17);
        EXPECT_EQ(Rec().U8(1161), 1);
        EXPECT_FALSE(editor_->SearchHintPending());
        // The hint is given once.
        if (c.notice) host.Expect("Hinweis", IDOK);
        editor_->Press(IDC_DP_PROGRAM);
        host.VerifyAllUsed();
        editor_->DestroyWindow();
    }
}

TEST_F(KarteDvbtPalTest, ChannelSearchListsTheNamedProgramsWithTheirNumbers) {
    Receiver(105);
    auto& ch = Rx().channels[0];
    ch.multiplex.insert(ch.multiplex.begin() + 1, Program{"", 0, {}, {}});  // an unnamed service
    ch.multiplex[3].unknownNameReads = 1;  // "???" once: the single card takes it as it is
    ch.selected = 3;                       // "Bayern 3" is tuned before the search
    Open();
    headEnd.ClearReceived();
    editor_->Press(IDC_DP_SEARCH);
    EXPECT_EQ(QuietDeviceStatus, 0);
    ComboBox& programs = Combo(IDC_DP_PROGRAMS);
    ASSERT_EQ(programs.GetCount(), 3);
    EXPECT_EQ(programs.GetText(0), "Das Erste");
    EXPECT_EQ(programs.GetText(1), "Bayern 3");
    EXPECT_EQ(programs.GetText(2), "???");
    EXPECT_TRUE(Enabled(IDC_DP_PROGRAMS) && Enabled(IDC_DP_AUDIO) && Enabled(IDC_DP_SUBTITLES));
    EXPECT_TRUE(programs.IsDroppedDown());
    // The program tuned before is selected again: entry 1 is program 3 on the card.
    EXPECT_EQ(Selected(IDC_DP_PROGRAMS), "Bayern 3");
    EXPECT_EQ(ch.selected, 3);
    EXPECT_FALSE(editor_->SearchHintPending());

    // Choosing the last entry selects program 4 on the card, not the list position.
    headEnd.ClearReceived();
    programs.UserSelect(2);
    EXPECT_EQ(ch.selected, 4);
    EXPECT_EQ(Combo(IDC_DP_AUDIO).GetCount(), 1);
    EXPECT_EQ(Combo(IDC_DP_AUDIO).GetText(0), "PID 401 - deu");
    ASSERT_EQ(Combo(IDC_DP_SUBTITLES).GetCount(), 2);
    EXPECT_EQ(Combo(IDC_DP_SUBTITLES).GetText(1), "fra");
    EXPECT_TRUE(editor_->IsDlgButtonChecked(IDC_DP_SCRAMBLED));
    EXPECT_EQ(Requests().front(), "E7:01");

    // Subtitles: an entry selects and switches on; "keine / no" only switches off.
    headEnd.ClearReceived();
    Combo(IDC_DP_SUBTITLES).UserSelect(1);
    EXPECT_EQ(Requests(), (std::vector<std::string>{"E7:0D", "E7:0E", "E7:12"}));
    EXPECT_TRUE(ch.subtitlesOn);
    headEnd.ClearReceived();
    Combo(IDC_DP_SUBTITLES).UserSelect(0);
    EXPECT_EQ(Requests(), (std::vector<std::string>{"E7:0E", "E7:12"}));
    EXPECT_FALSE(ch.subtitlesOn);
    Combo(IDC_DP_AUDIO).UserSelect(0);
    EXPECT_EQ(ch.audio, 1);
}

// Programs that all come without a name: the card is set to its first program, not to
// program 0, which it never listed.
TEST_F(KarteDvbtPalTest, ChannelSearchOfProgramsWithoutNamesSelectsTheFirst) {
    Receiver(105);
    auto& ch = Rx().channels[0];
    ch.multiplex = {Program{"", 0, {{257, "deu"}}, {}}, Program{"", 1, {{301, "deu"}}, {}}};
    ch.selected = 2;
    clock.Advance(5000);
    Open();
    host.AnswerUnexpectedCautiously(true);
    editor_->Press(IDC_DP_SEARCH);
    EXPECT_EQ(Combo(IDC_DP_PROGRAMS).GetCount(), 0);
    EXPECT_EQ(ch.selected, 1);
}

TEST_F(KarteDvbtPalTest, ChannelSearchFindsTheProgramTunedBefore) {
    Receiver(106);
    Rx().channels[0].selected = 3;
    Open();
    editor_->Press(IDC_DP_SEARCH);
    EXPECT_EQ(Selected(IDC_DP_PROGRAMS), "Premiere");
    EXPECT_EQ(Rx().channels[0].selected, 3);
    EXPECT_EQ(Text(IDC_DP_STATUS_MESSAGE), "OK");
}

TEST_F(KarteDvbtPalTest, AnEmptySearchPollsThirtyOneTimesAndRewritesTheRecordTwice) {
    Receiver(105);
    Rx().channels[0].multiplex.clear();
    Rx().channels[0].searchBusyStatus = 0x04;  // busy while it runs: no prompt
    Open();
    headEnd.ClearReceived();
    host.Expect("Channel search failed!", IDOK);
    editor_->Press(IDC_DP_SEARCH);
    host.VerifyAllUsed();
    EXPECT_EQ(CountOf("E7:02"), 31);
    EXPECT_EQ(CountOf("03"), 2);
    EXPECT_EQ(QuietDeviceStatus, 0);
    EXPECT_NE(host.Prompts().back().text.find("No program streams!"), std::string::npos);
    // The next failing request prompts as usual again.
    headEnd.Inject(sim::Fault::Status(0x05));
    host.Expect("Communication error! (0x05)", IDNO);
    editor_->Press(IDC_DP_SEARCH);
}

// A search whose count comes back empty (the multiplex went after the search poll) says so and
// keeps the programs of the search before; the card is sent to no program.
TEST_F(KarteDvbtPalTest, ASearchWhoseCountIsEmptyKeepsTheProgramsFoundBefore) {
    Receiver(105);
    auto& ch = Rx().channels[0];
    Open();
    editor_->Press(IDC_DP_SEARCH);
    const int found = Combo(IDC_DP_PROGRAMS).GetCount();
    ASSERT_GT(found, 1);

    ch.reportsBeforeDrop = 1;
    headEnd.ClearReceived();
    host.Expect("Channel search failed!", IDOK);
    editor_->Press(IDC_DP_SEARCH);
    host.VerifyAllUsed();
    EXPECT_EQ(Combo(IDC_DP_PROGRAMS).GetCount(), found);
    EXPECT_EQ(editor_->FoundPrograms().size(), static_cast<size_t>(found));
    EXPECT_EQ(CountOf("E7:01"), 0);
}

TEST_F(KarteDvbtPalTest, SearchStopsWithoutSignalOrWithAnotherCard) {
    Receiver(105);
    Rx().channels[0].signal = false;
    Open();
    headEnd.ClearReceived();
    host.Expect("No Input-Signal!", IDOK);
    editor_->Press(IDC_DP_SEARCH);
    EXPECT_EQ(CountOf("E7:10"), 0);
    EXPECT_EQ(Text(IDC_DP_STATUS_MESSAGE), "No Input-Signal!");

    // A swapped card: no record is read or written.
    SimCard().type = 106;
    headEnd.ClearReceived();
    host.Expect("3. Plug-in card", IDOK);
    editor_->Press(IDC_DP_SEARCH);
    EXPECT_EQ(Requests(), (std::vector<std::string>{"E6"}));
    EXPECT_EQ(Rec().Type(), 105);
}

TEST_F(KarteDvbtPalTest, ManyProgramsListNinetyNine) {
    Receiver(107);
    auto& ch = Rx().channels[0];
    ch.multiplex.clear();
    for (int i = 1; i <= 120; ++i)
        ch.multiplex.push_back(
            Program{"Program " + std::to_string(i) + " with a long name", 0, {}, {}});
    Open();
    editor_->Press(IDC_DP_SEARCH);
    ComboBox& programs = Combo(IDC_DP_PROGRAMS);
    ASSERT_EQ(programs.GetCount(), 99);
    EXPECT_EQ(programs.GetText(98), "Program 99 with a lo");  // names cut to 20
    EXPECT_EQ(editor_->FoundPrograms().back().number, 99);
}

TEST_F(KarteDvbtPalTest, AnEmptySlotIsNotAddressable) {
    Place(105);
    headEnd.UnitAt(3)->slots[kSlot] = sim::Card{};
    Open();
    host.Expect("The card is not addressable!", IDOK);
    editor_->Press(IDC_DP_READ);
    host.VerifyAllUsed();
}

TEST_F(KarteDvbtPalTest, OptionsAndLevelButtonsOpenTheirDialogs) {
    Receiver(108);
    Open();
    host.ExpectDialog(IDD_PAL_OPTIONS, [](Dialog& d) {
        EXPECT_EQ(d.GetWindowText(), "Options");
        d.Press(IDOK);
    });
    editor_->Press(IDC_DP_OPTIONS);
    host.VerifyAllUsed();
    EXPECT_EQ(Rec().U8(1161), 1);
}

TEST_F(KarteDvbtPalTest, ReadAndSearchOverARealTerminal) {
    if (!UsePseudoTerminal()) GTEST_SKIP() << "no pseudo-terminal";
    Receiver(106);
    clock.Advance(5000);
    Open();
    editor_->Press(IDC_DP_READ);
    EXPECT_EQ(Field(852), "Das Erste");
    EXPECT_EQ(Text(IDC_DP_STATUS_MESSAGE), "OK");
    editor_->Press(IDC_DP_SEARCH);
    EXPECT_EQ(Combo(IDC_DP_PROGRAMS).GetCount(), 3);
}

// The input frequency of the single DVB-T/C-to-PAL card is stored as the number read: a
// blank, a sign or a zero in front ("0474" is 474 MHz) is not packed as a digit (47,4 MHz).
TEST_F(KarteDvbtPalTest, InputFrequencyTypedWithABlankInFront) {
    for (uint8_t type : {uint8_t{105}, uint8_t{106}})
        for (const char* typed : {" 474", "0474", "+474", "0474,"}) {
            SCOPED_TRACE(std::to_string(type) + " '" + typed + "'");
            Rec().Clear();
            Place(type);
            Open();
            Type(IDC_DP_INPUT_FREQUENCY, typed);
            editor_->Press(IDOK);
            EXPECT_EQ(0x47, Rec().U8(28));
            EXPECT_EQ(0x40, Rec().U8(27));
        }
}

}  // namespace
}  // namespace koprana
