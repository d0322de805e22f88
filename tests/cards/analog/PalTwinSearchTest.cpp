#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PalTwinFixture.h"
#include "project/CardHelpers.h"

namespace koprana {
namespace {

using Strings = std::vector<std::string>;

class PalTwinSearchTest : public PalTwinTest {
protected:
    // A card whose searches end at once; channel `channel` is searched from its page.
    void Ready(uint8_t type) {
        Twin(type);
        Rec().U8(0) = Rec().U8(806) = 'M';
        for (auto& ch : Rx().channels) {
            ch.searchMs = 0;
            ch.settleMs = 0;
        }
        Open();
        headEnd.ClearReceived();
    }
    void Search(int channel) {
        editor_->Sheet()->SetActivePage(channel);
        P(channel).Press(IDC_DPTP_SEARCH);
        Tick();
    }
    std::string Sub(uint8_t code, int channel) {
        char text[16];
        std::snprintf(text, sizeof text, "E7:%.2X", channel ? code | 0x80 : code);
        return text;
    }
};

TEST_F(PalTwinSearchTest, OneProgramOnEitherChannel) {
    for (int channel : {0, 1}) {
        SCOPED_TRACE(channel);
        Rec().Clear();
        Ready(212);
        auto& ch = Rx().channels[channel];
        ch.multiplex.resize(1);
        const uint32_t start = clock.TickCount();
        Search(channel);
        // The search of one channel leaves the other alone.
        EXPECT_EQ(Rx().channels[1 - channel].searchStarts.size(), 0u);
        EXPECT_EQ(ch.searchStarts.size(), 1u);
        const Strings expected{"E8",
                               Sub(0x05, channel),
                               Sub(0x10, channel),
                               Sub(0x02, channel),
                               Sub(0x02, channel),
                               Sub(0x00, channel),
                               Sub(0x05, channel),
                               Sub(0x01, channel),
                               "E8"};
        EXPECT_EQ(Requests(), expected);
        // 1500 + 1000 + 1000 + 1000 + 5000 + 400 ms, and 100 ms before each name.
        EXPECT_GE(clock.TickCount() - start, 9900u + 200u);
        EXPECT_EQ(ch.selected, 1);
        EXPECT_EQ(P(channel).Combo(IDC_DPTP_PROGRAMS).GetCount(), 1);
        EXPECT_TRUE(P(channel).Combo(IDC_DPTP_PROGRAMS).IsDroppedDown());
        EXPECT_TRUE(P(channel).searchDone);
        EXPECT_FALSE(P(1 - channel).searchDone);
        EXPECT_EQ(editor_->ProgramCount(), 1);
        EXPECT_FALSE(editor_->SearchHintPending());
        EXPECT_EQ(QuietDeviceStatus, 0);
        EXPECT_EQ(editor_->GetDlgItemText(IDC_DPT_STATUS_LINE), "");
        EXPECT_EQ(editor_->Ctrl<ProgressBar>(IDC_DPT_PROGRESS).GetPos(), 0);
        editor_.reset();
    }
}

// Programs that all come without a name: the card is set to its first program, not to
// program 0, which it never listed.
TEST_F(PalTwinSearchTest, ProgramsWithoutNamesSelectTheFirstProgram) {
    Ready(212);
    auto& ch = Rx().channels[0];
    ch.multiplex = {Program{"", 0, {}, {}}, Program{"", 1, {}, {}}};
    ch.selected = 2;
    Search(0);
    EXPECT_EQ(P(0).Combo(IDC_DPTP_PROGRAMS).GetCount(), 0);
    EXPECT_EQ(ch.selected, 1);
}

TEST_F(PalTwinSearchTest, ThePreviouslyTunedProgramIsSelectedAgain) {
    Ready(213);
    Rx().channels[1].selected = 3;
    Search(1);
    EXPECT_EQ(PSelected(1, IDC_DPTP_PROGRAMS), "Premiere");
    EXPECT_EQ(Rx().channels[1].selected, 3);
    EXPECT_EQ(PText(1, IDC_DPTP_STATUS_MESSAGE), "OK");
    // Page B's search stored the pages: channel A's typed name is in the record.
    EXPECT_EQ(Field(0), "M");
}

TEST_F(PalTwinSearchTest, NothingFoundAfterSixteenPollsOrNoSignal) {
    Ready(212);
    Rx().channels[0].multiplex.clear();
    Rx().channels[0].searchBusyStatus = 0x04;  // busy while it runs: no prompt
    host.Expect("Channel search failed!", IDOK);
    const uint32_t start = clock.TickCount();
    Search(0);
    host.VerifyAllUsed();
    EXPECT_EQ(CountOf("E7:02"), 16);
    EXPECT_GE(clock.TickCount() - start, 1500u + 11 * 1500u + 5 * 2500u);
    EXPECT_NE(host.Prompts().back().text.find("No program streams!"), std::string::npos);
    EXPECT_EQ(QuietDeviceStatus, 0);
    EXPECT_EQ(editor_->Ctrl<ProgressBar>(IDC_DPT_PROGRESS).GetPos(), 0);

    Rx().channels[1].signal = false;
    headEnd.ClearReceived();
    host.Expect("No Input-Signal!", IDOK);
    Search(1);
    host.VerifyAllUsed();
    EXPECT_EQ(host.Prompts().back().text, "The channel search stopped!");
    EXPECT_EQ(CountOf("E7:90"), 0);
    EXPECT_EQ(PText(1, IDC_DPTP_STATUS_MESSAGE), "No Input-Signal!");
}

TEST_F(PalTwinSearchTest, ACountDroppingToNothingEndsAfterThreeRestarts) {
    Ready(212);
    Rx().channels[0].reportsBeforeDrop = 1;
    host.Expect("Channel search failed!", IDOK);
    Search(0);
    host.VerifyAllUsed();
    // One poll that saw programs, three rounds of 16 polls, four counts read.
    EXPECT_EQ(CountOf("E7:02"), 1 + 3 * 16 + 4);
    EXPECT_EQ(CountOf("E7:00"), 0);
    EXPECT_EQ(QuietDeviceStatus, 0);
    EXPECT_EQ(editor_->ProgramCount(), 0);
}

TEST_F(PalTwinSearchTest, ManyProgramsUnknownAndUnnamedNames) {
    Ready(219);
    auto& ch = Rx().channels[1];
    ch.multiplex.clear();
    for (int i = 1; i <= 120; ++i)
        ch.multiplex.push_back(Program{"Program " + std::to_string(i), 0, {}, {}});
    Search(1);
    ASSERT_EQ(P(1).Combo(IDC_DPTP_PROGRAMS).GetCount(), 99);
    EXPECT_EQ(CountOf("E7:80"), 99);
    editor_.reset();

    // A name answered "???" is asked eleven times in all; an unnamed service is left out.
    Rec().Clear();
    Ready(212);
    auto& a = Rx().channels[0];
    a.multiplex.insert(a.multiplex.begin() + 1, Program{"", 0, {}, {}});
    a.multiplex[2].unknownNameReads = 20;
    Search(0);
    ComboBox& programs = P(0).Combo(IDC_DPTP_PROGRAMS);
    ASSERT_EQ(programs.GetCount(), 3);
    EXPECT_EQ(programs.GetText(1), "???");
    EXPECT_EQ(a.multiplex[2].unknownNameReads, 20 - 11);

    // Choosing the entry after it selects program 4 on the card, after the audio count
    // settled; the lists come from that program.
    a.emptyAudioCounts = 2;
    headEnd.ClearReceived();
    programs.UserSelect(2);
    Tick();
    EXPECT_EQ(a.selected, 4);
    EXPECT_EQ(Requests().front(), "E7:01");
    EXPECT_EQ(CountOf("E7:08"), 3 + 1);
    EXPECT_EQ(P(0).Combo(IDC_DPTP_AUDIO).GetText(0), "PID 401 - deu");
    ASSERT_EQ(P(0).Combo(IDC_DPTP_SUBTITLES).GetCount(), 2);
    EXPECT_EQ(P(0).Combo(IDC_DPTP_SUBTITLES).GetText(1), "fra");
    EXPECT_TRUE(P(0).IsDlgButtonChecked(IDC_DPTP_SCRAMBLED));
    EXPECT_EQ(Requests().back(), "E8");
}

TEST_F(PalTwinSearchTest, AudioAndSubtitleChoices) {
    // A dual-audio card selects both streams in one request.
    Ready(226);
    P(0).Combo(IDC_DPTP_AUDIO_MODE).SetCurSel(5);  // dual 2PIDs
    Search(0);
    EXPECT_EQ(Rec().U8(34), 5);
    EXPECT_TRUE(PEnabled(0, IDC_DPTP_AUDIO2));
    ComboBox& programs = P(0).Combo(IDC_DPTP_PROGRAMS);
    programs.UserSelect(1);
    Tick();
    programs.UserSelect(0);
    Tick();
    EXPECT_TRUE(PEnabled(0, IDC_DPTP_AUDIO2));
    ASSERT_EQ(P(0).Combo(IDC_DPTP_AUDIO2).GetCount(), 2);
    headEnd.ClearReceived();
    SimCard().subRequests.clear();
    P(0).Combo(IDC_DPTP_AUDIO2).UserSelect(1);
    Tick();
    EXPECT_EQ(Requests(), (Strings{"E7:0A", "E7:12"}));
    EXPECT_EQ(SimCard().subRequests.front(), (std::vector<uint8_t>{3, 0x0A, 1, 2}));
    EXPECT_EQ(Rx().channels[0].secondAudio, 2);
    // The second list follows the audio mode once a search ran.
    P(0).Combo(IDC_DPTP_AUDIO_MODE).UserSelect(1);
    Tick();
    EXPECT_FALSE(PEnabled(0, IDC_DPTP_AUDIO2));
    P(0).Combo(IDC_DPTP_AUDIO_MODE).UserSelect(6);
    Tick();
    EXPECT_TRUE(PEnabled(0, IDC_DPTP_AUDIO2));
    EXPECT_EQ(Rec().U8(34), 6);
    editor_.reset();

    // Others send one stream; "keine / no" only switches the subtitles off.
    Rec().Clear();
    Ready(212);
    Search(1);
    P(1).Combo(IDC_DPTP_PROGRAMS).UserSelect(1);
    Tick();
    P(1).Combo(IDC_DPTP_PROGRAMS).UserSelect(0);
    Tick();
    SimCard().subRequests.clear();
    P(1).Combo(IDC_DPTP_AUDIO).UserSelect(1);
    Tick();
    EXPECT_EQ(SimCard().subRequests.front(), (std::vector<uint8_t>{2, 0x8A, 2}));
    headEnd.ClearReceived();
    P(1).Combo(IDC_DPTP_SUBTITLES).UserSelect(2);
    Tick();
    EXPECT_EQ(Requests(), (Strings{"E7:8D", "E7:8E", "E7:92"}));
    EXPECT_TRUE(Rx().channels[1].subtitlesOn);
    headEnd.ClearReceived();
    P(1).Combo(IDC_DPTP_SUBTITLES).UserSelect(0);
    Tick();
    EXPECT_EQ(Requests(), (Strings{"E7:8E", "E7:92"}));
    EXPECT_FALSE(Rx().channels[1].subtitlesOn);
}

TEST_F(PalTwinSearchTest, SearchOverARealTerminal) {
    if (!UsePseudoTerminal()) GTEST_SKIP() << "no pseudo-terminal";
    Ready(213);
    Search(1);
    EXPECT_EQ(P(1).Combo(IDC_DPTP_PROGRAMS).GetCount(), 3);
    EXPECT_EQ(QuietDeviceStatus, 0);
}

}  // namespace
}  // namespace koprana
