/*
 * Drives the twin card editor against a simulated card and checks the exact order of requests
 * behind Read card and Program card. Most tests fill the record and the card's state first, open
 * the editor, clear the received list and only then press the button, so that the list holds that
 * run alone. Results are then read from three places: the request list, bytes and fields of the
 * record, and the texts on the two channel pages. Prompts and dialogs are announced before the
 * press that raises them, because they are answered while the press is still running. Time is the
 * test clock, so waits are measured without being sat through.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "PalTwinFixture.h"
#include "cards/common/BitfehlermessungDlg.h"
#include "cards/common/TestDispatcher.h"
#include "project/CardHelpers.h"
#include "resources/SignalQualityTemplates.h"

namespace koprana {
namespace {

using Strings = std::vector<std::string>;

class PalTwinSequencesTest : public PalTwinTest {
protected:
    std::string Joined() {
        std::string s;
        for (const std::string& r : Requests()) s += r + " ";
        return s;
    }
};

// Read card asks both receivers, the CI expansion twice, the blocks of the card's group, and
// ends with one status read.
TEST_F(PalTwinSequencesTest, ReadCardSequencePerGroup) {
    const Strings head{"42", "40", "E6", "00", "E7:05", "E7:06"};
    // For the receiver requests channel B uses channel A's code with 0x80 added: 05 becomes 85, 06
    // becomes 86, 12 becomes 92 and 20 becomes A0.
    const Strings channelB{"E7:85", "E7:86", "E7:92", "E7:A0"};
    struct Case {
        uint8_t type;
        Strings middle;  // after channel A's name and service flags, before channel B
        Strings tail;    // after channel B
    };
    // The middle and tail hold what differs by group. Types 91 and 211 have E7:AA as an extra
    // request, which is what sets byte 1160 below.
    const Case cases[] = {
        {212, {"E7:12", "E7:20", "E7:28", "E7:28", "E7:22", "E7:24"}, {"E7:A4", "E8"}},
        {91, {"E7:12", "E7:20", "E7:28", "E7:28", "E7:AA", "E7:22", "E7:24"}, {"E7:A4", "E8"}},
        {211, {"E7:12", "E7:20", "E7:28", "E7:28", "E7:AA", "E7:22", "E7:24"}, {"E7:A4", "E8"}},
        // FM outputs: the RDS data of both channels instead of streams, CI and TV norm.
        {218, {"E7:26", "E7:A6", "E7:22"}, {"E7:A4", "E8"}},
        // ASI outputs: no TV norm and no option blocks.
        {129, {"E7:12", "E7:28", "E7:28"}, {"E8"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int{c.type});
        Rec().Clear();
        Twin(c.type);
        // Channel A gets values that differ from channel B's, so a mix-up of the two channels
        // shows in the fields: audio 2 reads back as PID 258, while channel B, left alone, gives
        // PID 257.
        Rx().channels[0].audio = 2;
        Rx().channels[0].tvNorm = 1;
        SimCard().subCommands.ciExpansion = true;
        clock.Advance(5000);  // the selections have settled
        Open();
        // Drops whatever opening the editor has sent, as the comparison below is with the full
        // list and not with a part of it.
        headEnd.ClearReceived();
        editor_->Press(IDC_DPT_READ);
        Strings expected = head;
        expected.insert(expected.end(), c.middle.begin(), c.middle.end());
        // FM cards (218) lose both E7:92 and E7:A0 here, the ASI card (129) only E7:A0. For 212
        // nothing is dropped, so its full list is 6 + 6 + 4 + 2 = 18 requests.
        for (const std::string& r : channelB)
            if ((c.type != 218 || r != "E7:92") &&
                ((c.type != 218 && c.type != 129) || r != "E7:A0"))
                expected.push_back(r);
        expected.insert(expected.end(), c.tail.begin(), c.tail.end());
        EXPECT_EQ(Requests(), expected);
        // The same field lies 84 bytes further on for channel B: the program name at 852 and 936,
        // the audio stream at 894 and 978.
        EXPECT_EQ(Field(852), "Das Erste");
        EXPECT_EQ(Field(936), "Das Erste");
        const bool fm = c.type == 218;
        EXPECT_EQ(Field(894), fm ? "" : "PID 258 - eng");
        // The card's "keine / no" comes back from the page in its short spelling.
        EXPECT_EQ(Field(873), fm ? "" : c.type == 91 ? "keine / no" : "keine /no");
        EXPECT_EQ(Field(978), fm ? "" : "PID 257 - deu");
        // The simulated card has the CI expansion in all the cases, but the FM sequence has no
        // E7:28, so the editor cannot learn of it and reports none.
        EXPECT_EQ(editor_->CiFitted(), !fm);
        EXPECT_EQ(editor_->GetDlgItemText(IDC_DPT_CI_TEXT), fm ? "" : "CI-Extension installed!");
        // Byte 1161 records that the option blocks were read, byte 1160 that E7:AA was answered.
        // Program card uses both to decide what it still has to ask for.
        EXPECT_EQ(Rec().U8(1161), c.type == 129 ? 0 : 1);
        EXPECT_EQ(Rec().U8(1160), (c.type == 91 || c.type == 211) ? 1 : 0);
        // Byte 45 takes the TV norm 1 set above, but only where E7:20 is part of the sequence;
        // elsewhere it keeps the 0 of the cleared record.
        EXPECT_EQ(Rec().U8(45), (fm || c.type == 129) ? 0 : 1);
        EXPECT_EQ(PText(0, IDC_DPTP_STATUS_MESSAGE), "OK");
        if (c.type != 91) {
            EXPECT_EQ(PSelected(1, IDC_DPTP_PROGRAMS), "Das Erste");
        }
        EXPECT_EQ(editor_->GetDlgItemText(IDC_DPT_STATUS_LINE), "");
        EXPECT_EQ(editor_->Ctrl<ProgressBar>(IDC_DPT_PROGRESS).GetPos(), 0);
        // The editor of this case has to go before the next round clears the record it works on.
        editor_.reset();
    }
}

// Channel B plays stream 1 and stream 2 together: the first goes to field 978, the second to field
// 999, and the language of the second is also kept by itself at 1213.
TEST_F(PalTwinSequencesTest, ReadCardOfADualAudioCardTakesTheSecondStream) {
    Twin(224);
    Rx().channels[1].audio = 1;
    Rx().channels[1].secondAudio = 2;
    clock.Advance(5000);
    Open();
    editor_->Press(IDC_DPT_READ);
    EXPECT_EQ(Field(978), "PID 257 - deu");
    EXPECT_EQ(Field(999), "PID 258 - eng");
    EXPECT_EQ(Field(1213), "eng");
    EXPECT_EQ(PSelected(1, IDC_DPTP_AUDIO2), "PID 258 - eng");
}

TEST_F(PalTwinSequencesTest, ReadCardStopsAtARefusedTransportOptionOrACardWithoutCi) {
    // Channel B on A's stream with software below xx.14: refused after A's stream info.
    Twin(212, 0x13);
    // Bit 0x20 of byte 835 marks channel B as using channel A's stream. It is set before request
    // 03, which hands the record to the card, so that Read card finds the mark there.
    Rec().U8(835) = 0x20;
    Request(0, 0x03, kSlot);  // the card holds the flag
    Open();
    headEnd.ClearReceived();
    host.Expect("The usage of the transport stream of channel A is supported first", IDOK);
    editor_->Press(IDC_DPT_READ);
    host.VerifyAllUsed();
    // In the full sequence of a 212 the next request would be E7:28, so the version is refused
    // before the CI expansion is asked about.
    EXPECT_EQ(Requests().back(), "E7:20");
    EXPECT_EQ(CountOf("E7:85"), 0);
    editor_.reset();

    // A card without the CI expansion whose channel B takes A's stream.
    Rec().Clear();
    Twin(228);
    Rec().U8(835) = 0x20;
    Request(0, 0x03, kSlot);
    Open();
    headEnd.ClearReceived();
    host.Expect("is only with the CI-Expansion possible!", IDOK);
    editor_->Press(IDC_DPT_READ);
    host.VerifyAllUsed();
    // A full run asks E7:28 twice. One request means the run ended at the first answer, before
    // anything of channel B was read.
    EXPECT_EQ(CountOf("E7:28"), 1);
    EXPECT_EQ(CountOf("E7:85"), 0);
}

TEST_F(PalTwinSequencesTest, ReadCardOfASwappedCardReopensOrShowsTheRecordAgain) {
    Twin(212);
    Rec().U8(0) = 'M';
    // The frequency is stored as decimal digits, two to a byte with the high pair at 28: 0x47 and
    // 0x45 are read as 4745 and shown as 474,5.
    Rec().U8(28) = 0x47;
    Rec().U8(27) = 0x45;
    // Changes only the simulated card, after Twin() has set up a 212, so that the record and the
    // card in the slot disagree.
    SimCard().type = SimCard().config[0] = 213;

    Open();
    // A value that is not in the record, so the check below can tell a page that was filled again
    // from one that was left as it was.
    P(0).SetDlgItemText(IDC_DPTP_INPUT_FREQUENCY, "999,9");
    headEnd.ClearReceived();
    host.Expect("Card type DVB-PAL Twin 213 identified!", IDNO);
    editor_->Press(IDC_DPT_READ);
    host.VerifyAllUsed();
    // Answering No ends the run after the type request. Request 00 is not sent, and the record
    // stays a 212.
    EXPECT_EQ(Requests(), (Strings{"42", "40", "E6"}));
    EXPECT_EQ(PText(0, IDC_DPTP_INPUT_FREQUENCY), "474,5");  // the pages filled again
    EXPECT_EQ(Rec().Type(), 212);
    editor_.reset();

    // With Yes the dispatcher opens the editor a second time. The two dialog handlers run in the
    // order they are announced: the first presses Read card, the second finds the editor already
    // reading by itself.
    host.Expect("Card type DVB-PAL Twin 213 identified!", IDYES);
    int opened = 0;
    host.ExpectDialog(IDD_KARTE_DVB_PAL_TWIN, [&](Dialog& d) {
        ++opened;
        d.Press(IDC_DPT_READ);
    });
    host.ExpectDialog(IDD_KARTE_DVB_PAL_TWIN, [&](Dialog& d) {
        ++opened;
        // Cleared inside the second editor, so the counts below leave out the requests of the
        // first one.
        headEnd.ClearReceived();
        host.RunFor(150);  // the first tick reads the card
        EXPECT_EQ(CountOf("00"), 1);
        EXPECT_EQ(CountOf("E7:85"), 1);
        d.Press(IDOK);
    });
    DispatchCardEditor(0, kSlot);
    EXPECT_EQ(opened, 2);
    EXPECT_EQ(Rec().Type(), 213);
}

TEST_F(PalTwinSequencesTest, ProgramCardSequencePerGroup) {
    // The two flags go to bytes 1160 and 1161 and the stream values to 406, 407, 1132 and 1133. A
    // null notice means that no prompt is announced.
    struct Case {
        const char* what;
        uint8_t type, firmware;
        bool soundRead, optionsRead;
        uint8_t stream406, stream407, stream1132, stream1133;
        const char* notice;
        Strings expected;
    };
    // Blocks not yet read are fetched before they are sent: E7:22 and E7:24 come ahead of E7:23
    // and E7:25, and E7:AA ahead of E7:AB. A stream selection goes out only when both its bytes
    // are set: 1 and 2 give E7:11, 3 and 4 give E7:91, while 1 and 0 or 0 and 4 give nothing.
    const Case cases[] = {
        {"PAL, blocks read before, stream selections of both channels",
         212,
         0x30,
         false,
         true,
         1,
         2,
         3,
         4,
         nullptr,
         {"42", "40", "00", "E6", "E7:28", "E7:21", "E7:A1", "E7:23", "E7:25", "E7:11", "E7:91",
          "03", "E8", "E8", "E7:12", "E7:92"}},
        {"options never read; a half-empty selection is not sent",
         212,
         0x30,
         false,
         false,
         1,
         0,
         0,
         4,
         nullptr,
         {"42", "40", "00", "E6", "E7:28", "E7:21", "E7:A1", "E7:22", "E7:24", "E7:23", "E7:25",
          "03", "E8", "E8", "E7:12", "E7:92"}},
        {"dual audio, sound standard never read",
         225,
         0x30,
         false,
         true,
         0,
         0,
         0,
         0,
         nullptr,
         {"42", "40", "00", "E6", "E7:28", "E7:AA", "E7:AB", "E7:21", "E7:A1", "E7:23", "E7:25",
          "03", "E8", "E8", "E7:12", "E7:92"}},
        {"A/V: sound standard read before, status-only read-back",
         92,
         0x30,
         true,
         true,
         0,
         0,
         0,
         0,
         nullptr,
         {"42", "40", "00", "E6", "E7:28", "E7:AB", "E7:21", "E7:A1", "E7:23", "E7:25", "03", "E8",
          "E8"}},
        {"FM below xx.11: the notice, RDS of both channels",
         219,
         0x10,
         false,
         true,
         0,
         0,
         0,
         0,
         "For the correct setting of the  Audio-Hub",
         {"42", "40", "00", "E6", "E7:27", "E7:A7", "E7:23", "03", "E8", "E8", "E7:12", "E7:92"}},
        {"ASI outputs: no TV norm, no option blocks",
         222,
         0x30,
         false,
         false,
         0,
         0,
         0,
         0,
         nullptr,
         {"42", "40", "00", "E6", "E7:28", "03", "E8", "E8", "E7:12", "E7:92"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Rec().Clear();
        Twin(c.type, c.firmware);
        Rec().U8(0) = Rec().U8(806) = 'M';
        Rec().U8(395) = 1;
        Rec().U8(1160) = c.soundRead;
        Rec().U8(1161) = c.optionsRead;
        Rec().U8(406) = c.stream406;
        Rec().U8(407) = c.stream407;
        Rec().U8(1132) = c.stream1132;
        Rec().U8(1133) = c.stream1133;
        Open();
        headEnd.ClearReceived();
        if (c.notice) host.Expect(c.notice, IDOK);
        const uint32_t start = clock.TickCount();
        editor_->Press(IDC_DPT_PROGRAM);
        host.VerifyAllUsed();
        EXPECT_EQ(Requests(), c.expected);
        // The run has to let at least 5100 ms pass on the test clock; a shortened wait fails here
        // even when the requests are right.
        EXPECT_GE(clock.TickCount() - start, 100u + 2000u + 3000u);
        EXPECT_EQ(Rec().U8(1161), c.type == 222 ? 0 : 1);
        // The condition groups as (225 or read before) ? 1 : 0. Type 225 starts at 0 and gets its
        // 1 from the E7:AA in the run, type 92 brings it along.
        EXPECT_EQ(Rec().U8(1160), c.type == 225 || c.soundRead ? 1 : 0);
        EXPECT_EQ(editor_->Ctrl<ProgressBar>(IDC_DPT_PROGRESS).GetPos(), 0);
        EXPECT_EQ(editor_->GetDlgItemText(IDC_DPT_STATUS_LINE), "");
        editor_.reset();
    }
}

// An A/V twin never offers channel B channel A's stream: a mark another card type left in
// the record (a type change keeps it) does not hold Program card shut.
TEST_F(PalTwinSequencesTest, AnAvTwinIgnoresAStreamOfAMarkItCannotShow) {
    // With this firmware the version check cannot refuse, so a mark that was wrongly honoured
    // would show up as the refusal for the lacking CI expansion.
    Twin(91, 0x30);  // past xx.14, no CI expansion
    Rec().U8(0) = Rec().U8(806) = 'M';
    Rec().U8(835) = 0x20;
    Rec().U8(395) = 1;
    Open();
    EXPECT_FALSE(PShown(1, IDC_DPTP_USE_STREAM_OF_A));
    headEnd.ClearReceived();
    editor_->Press(IDC_DPT_PROGRAM);
    EXPECT_TRUE(host.Prompts().empty());
    EXPECT_EQ(CountOf("03"), 1);
}

TEST_F(PalTwinSequencesTest, ProgramCardRefusedTransportOptionWritesNothing) {
    Twin(212, 0x13);
    Rec().U8(806) = 'M';
    Rec().U8(835) = 0x20;
    Rec().U8(395) = 1;
    Open();
    headEnd.ClearReceived();
    host.Expect("supported first from version xx.14!", IDOK);
    editor_->Press(IDC_DPT_PROGRAM);
    host.VerifyAllUsed();
    // The refusal falls between E6 and E7:28, well before request 03, so neither the record nor a
    // receiver setting reaches the card.
    EXPECT_EQ(Requests(), (Strings{"42", "40", "00", "E6"}));
    editor_.reset();

    // A CI expansion in a base unit of kind 0 is refused too (unless /V lifted it).
    Rec().Clear();
    headEnd.UnitAt(3)->deviceType = 0x6001;  // an R-3 TWIN
    Twin(229);
    Rec().U8(0) = Rec().U8(806) = 'M';
    Rec().U8(395) = 1;
    SimCard().subCommands.ciExpansion = true;
    Open();
    headEnd.ClearReceived();
    host.Expect("Cards with CI-Expansion are not allowed", IDOK);
    editor_->Press(IDC_DPT_PROGRAM);
    host.VerifyAllUsed();
    // Only the requests that write are counted here, since the run may ask the card about its CI
    // expansion before it refuses.
    EXPECT_EQ(CountOf("03"), 0);
    EXPECT_EQ(CountOf("E7:21"), 0);
}

TEST_F(PalTwinSequencesTest, ProgramCardHintForTheChannelShownOnce) {
    for (int channel : {0, 1}) {
        SCOPED_TRACE(channel);
        Rec().Clear();
        Twin(213);
        Rec().U8(0) = Rec().U8(806) = 'M';
        Rec().U8(395) = 1;
        Rx().channels[channel].selected = 0;  // that channel's service is missing
        Open();
        editor_->Sheet()->SetActivePage(channel);
        host.Expect("Please start the channel search to select a program stream!", IDOK);
        editor_->Press(IDC_DPT_PROGRAM);
        host.VerifyAllUsed();
        EXPECT_FALSE(editor_->SearchHintPending());
        editor_->Press(IDC_DPT_PROGRAM);  // once only
        host.VerifyAllUsed();
        // The other channel's missing service gives no hint.
        editor_.reset();
        Rec().Clear();
        Twin(213);
        Rec().U8(0) = Rec().U8(806) = 'M';
        Rec().U8(395) = 1;
        Rx().channels[1 - channel].selected = 0;
        // The hint of the first half also contains "channel search" and would fail the check below
        // if it were still in the list.
        host.ClearPrompts();
        Open();
        editor_->Sheet()->SetActivePage(channel);
        editor_->Press(IDC_DPT_PROGRAM);
        // The empty test has to come first, because back() must not be called on an empty list.
        EXPECT_TRUE(host.Prompts().empty() ||
                    host.Prompts().back().text.find("channel search") == std::string::npos);
        editor_.reset();
    }
    // The A/V cards and the ASI cards never get the hint.
    Rec().Clear();
    Twin(91);
    Open();
    EXPECT_FALSE(editor_->SearchHintPending());
}

TEST_F(PalTwinSequencesTest, TheFirstTickReadsAReopenedEditorAndFlagsActOneATick) {
    Twin(213);
    Rec().U8(0) = Rec().U8(806) = 'M';
    clock.Advance(5000);
    Open();
    // Set by hand to stand for an editor that was opened again after a card change; the tick acts
    // on it once and resets it.
    ReopenEditorFlag = 1;
    headEnd.ClearReceived();
    Tick();
    EXPECT_EQ(ReopenEditorFlag, 0);
    EXPECT_EQ(CountOf("00"), 1);

    // Flags of page A before page B; input channel before the audio mode.
    ComboBox& channelsB = P(1).Combo(IDC_DPTP_INPUT_CHANNEL);
    // The three choices are made in the reverse of the order in which they are to be handled, so
    // the ticks below prove a fixed order and not first come, first served.
    channelsB.UserSelect(channelsB.FindStringExact(-1, "X 11"));
    P(0).Combo(IDC_DPTP_AUDIO_MODE).UserSelect(2);
    ComboBox& channelsA = P(0).Combo(IDC_DPTP_INPUT_CHANNEL);
    channelsA.UserSelect(channelsA.FindStringExact(-1, "X 21"));
    Tick();
    // First tick: only channel A's input channel has been handled. Channel B's frequency and the
    // audio mode still have to wait.
    EXPECT_EQ(PText(0, IDC_DPTP_INPUT_FREQUENCY), "474,5");
    EXPECT_NE(PText(1, IDC_DPTP_INPUT_FREQUENCY), "226,5");
    EXPECT_NE(Rec().U8(34), 2);
    Tick();
    EXPECT_EQ(Rec().U8(34), 2);  // the audio mode change stored the pages
    EXPECT_EQ(Rec().U8(28), 0x47);
    EXPECT_NE(PText(1, IDC_DPTP_INPUT_FREQUENCY), "226,5");
    Tick();
    EXPECT_EQ(PText(1, IDC_DPTP_INPUT_FREQUENCY), "226,5");
}

TEST_F(PalTwinSequencesTest, CiIncompatibleOnChannelAAndTheDialogsOfThePages) {
    Twin(228);
    Rx().ciIncompatible = true;
    clock.Advance(5000);
    Open();
    editor_->Press(IDC_DPT_READ);
    // The simulated fault belongs to the card as a whole, but the message appears on page A only
    // and page B still reports OK.
    EXPECT_EQ(PText(0, IDC_DPTP_STATUS_MESSAGE), "The CI-Extension is incompatible!");
    EXPECT_EQ(PText(1, IDC_DPTP_STATUS_MESSAGE), "OK");

    // Options with the page's channel, the sound standard from page A, RDS on FM cards.
    host.ExpectDialog(0, [](Dialog& d) { d.Press(IDOK); });
    P(1).Press(IDC_DPTP_OPTIONS);
    host.VerifyAllUsed();
    host.ExpectDialog(0, [](Dialog& d) { d.Press(IDCANCEL); });
    P(0).Press(IDC_DPTP_SOUND_STANDARD);
    host.VerifyAllUsed();
    // Check signal quality measures the channel of the page shown.
    editor_->Sheet()->SetActivePage(1);
    host.ExpectDialog(0, [](Dialog& d) { d.Press(IDCANCEL); });
    editor_->Press(IDC_DPT_SIGNAL_QUALITY);
    host.VerifyAllUsed();
}

// Check signal quality measures channel B from page B only: on the ASI page of an ASI-output
// card it measured channel B although that page belongs to channel A's output.
TEST_F(PalTwinSequencesTest, SignalQualityMeasuresChannelBOnlyFromPageB) {
    Twin(129);
    clock.Advance(5000);
    Open();
    // Pairs of page and expected channel. Page 2 is the ASI page, which has to give channel 0.
    for (const auto& [page, channel] : {std::pair{0, 0}, std::pair{1, 1}, std::pair{2, 0}}) {
        SCOPED_TRACE(page);
        editor_->Sheet()->SetActivePage(page);
        // Starts at a value that is no channel, so a dialog that never opened cannot pass for
        // channel 0.
        int input = -1;
        host.ExpectDialog(IDD_SIGNAL_QUALITY, [&](Dialog& d) {
            input = static_cast<BitfehlermessungDlg&>(d).m_Input;
            d.EndDialog(IDCANCEL);
        });
        editor_->Press(IDC_DPT_SIGNAL_QUALITY);
        host.VerifyAllUsed();
        EXPECT_EQ(input, channel);
    }
}

TEST_F(PalTwinSequencesTest, ProgramCardOverARealTerminal) {
    // GTEST_SKIP leaves the test body, so a machine without a pseudo-terminal reports a skipped
    // test and not a failed one.
    if (!UsePseudoTerminal()) GTEST_SKIP() << "no pseudo-terminal";
    Twin(225);
    Rec().U8(0) = Rec().U8(806) = 'M';
    Rec().U8(395) = 1;
    clock.Advance(5000);
    Open();
    editor_->Press(IDC_DPT_PROGRAM);
    // Both bytes start at 0 in this record, so a 1 in each shows that the blocks were fetched over
    // the terminal during the run.
    EXPECT_EQ(Rec().U8(1160), 1);
    EXPECT_EQ(Rec().U8(1161), 1);
    EXPECT_EQ(Sent(0x03).size(), 1u);
    EXPECT_EQ(PText(1, IDC_DPTP_STATUS_MESSAGE), "OK");
}

}  // namespace
}  // namespace koprana
