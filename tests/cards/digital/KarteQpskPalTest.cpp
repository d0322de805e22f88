/*
 * Drives the editor of card types 102 and 104 against a simulated head end and checks what reaches
 * the card record, the simulated receiver and the log of requests. A test fills the record and the
 * receiver's program list first, because the editor takes its fields from the record when it
 * opens, then presses buttons and compares. Prompts and modal dialogs run inside the press, so
 * their answers are queued on the host beforehand. Record, receiver and several flags outlive an
 * editor, which is why the loops clear them and close the window before the next round.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "cards/common/CardEditorRegistry.h"
#include "cards/digital/Karte_QPSK_PAL.h"
#include "cards/digital/PalEditorFixture.h"
#include "cards/digital/PalReceiver.h"
#include "project/BcdText.h"
#include "resources/QpskPalTemplate.h"
#include "resources/RdsTemplates.h"
#include "sim/PalReceiverModel.h"

namespace koprana {
namespace {

using Program = sim::PalReceiverModel::Program;

// Adds a receiver with a known program list to the editor fixture. Rx() dereferences the placed
// card's receiver, so a card that has one must be placed before it is called.
class KarteQpskPalTest : public PalEditorTest<Karte_QPSK_PAL> {
protected:
    KarteQpskPalTest() {
        ReopenEditorFlag = 0;
        UnitSettingsPending = 0;
        UnlockFieldSwitch = 0;
    }
    // The record test ends with this switch at 1. Left on, it would give the frequencies shown by
    // later tests a digit more.
    ~KarteQpskPalTest() override { UnlockFieldSwitch = 0; }
    sim::PalReceiverModel& Rx() { return *SimCard().receiver; }
    // The card is placed first because the channel filled below belongs to it. The default
    // firmware 0x30 lies above 0x12, the level at which the tests expect TV norm and stream
    // requests; a test of an older card passes 0x11.
    sim::Card& Receiver(uint8_t type, uint8_t firmware = 0x30) {
        sim::Card& card = Place(type, firmware);
        Rec().U8(35) = 20;
        Rec().U8(37) = 0x59;  // 591,2 MHz / 99,12 MHz
        Rec().U8(36) = 0x12;
        auto& ch = Rx().channels[0];
        ch.multiplex = {
            Program{"Das Erste", 0, {{257, "deu"}, {258, "eng"}}, {"deu", "eng"}},
            Program{"Bayern 3", 1, {{301, "deu"}}, {}},
            Program{"Premiere", 2, {{401, "deu"}}, {"fra"}},
        };
        // Programs count from 1, so this is "Das Erste". 0 means that no program is selected,
        // which the programming and search tests use.
        ch.selected = 1;
        return card;
    }
};

TEST_F(KarteQpskPalTest, RecordsShowAndComeBackForBothTypes) {
    // flags is byte 29, input38 is byte 38. The rows of kind 2 show the input held in byte 38 (3
    // and 7), while those of kind 0 and 4 agree with the low two bits of byte 29: 0x0A gives 2,
    // 0x1B gives 3. Audio mode 0 shows as row 1, mode 2 as row 2, and mode 3 as -1, no row.
    struct Case {
        uint8_t type, unitKind;
        bool unlock;
        uint8_t hi, lo, flags, input38, audioMode, norm;
        const char* output;
        int inputShown, modeShown;
        uint8_t flagsAfter, input38After, modeAfter, normAfter;
    } const cases[] = {
        // FM output: 104,50 and 87,50 MHz, with /P a digit more; no audio mode or TV norm.
        {102, 2, false, 0x04, 0x50, 0x08, 3, 0, 1, "104,50", 3, 1, 0x08, 3, 0, 1},
        {102, 0, true, 0x87, 0x50, 0x0A, 0, 0, 0, "87,500", 2, 1, 0x0A, 0, 0, 0},
        // PAL output; bit 3 is kept, the rest of +29 rebuilt; audio mode 3 selects nothing
        // and stays; SECAM.
        {104, 4, false, 0x59, 0x12, 0x1B, 0, 3, 1, "591,2", 3, -1, 0x1B, 0, 3, 1},
        {104, 2, true, 0x59, 0x12, 0x00, 7, 2, 0, "591,20", 7, 2, 0x00, 7, 2, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int{c.type} << " kind " << int{c.unitKind});
        // Without this, bytes from the previous row would stay in the record and could hide a
        // field that is not written.
        Rec().Clear();
        Unit(0).UnitType() = c.unitKind;
        UnlockFieldSwitch = c.unlock ? 1 : 0;
        Place(c.type);
        CardRecord& r = Rec();
        r.U8(37) = c.hi;
        r.U8(36) = c.lo;
        r.U8(29) = c.flags;
        r.U8(38) = c.input38;
        r.U8(34) = c.audioMode;
        r.U8(43) = c.norm;
        r.U8(28) = 0x12;  // 1214 MHz
        r.U8(27) = 0x14;
        r.U8(41) = 0x27;  // 27,500
        r.U8(40) = 0x50;
        r.U8(42) = 0x99;  // a code without an entry shows "auto"
        Open();
        const bool fm = c.type == 102;
        EXPECT_EQ(Shown(IDC_QP_RDS), fm);
        for (int id : {IDC_QP_TV_NORM, IDC_QP_SUBTITLES, IDC_QP_AUDIO}) EXPECT_EQ(Shown(id), !fm);
        EXPECT_EQ(Text(IDC_QP_OUTPUT_FREQUENCY), c.output);
        EXPECT_EQ(Combo(IDC_QP_SAT_INPUT).GetCurSel(), c.inputShown);
        EXPECT_EQ(Combo(IDC_QP_AUDIO_MODE).GetCurSel(), c.modeShown);
        // The record's two bytes hold the four digits 2750. The shown text has a fifth digit,
        // which is 0 on a cleared record.
        EXPECT_EQ(Text(IDC_QP_SYMBOL_RATE), "27,500");
        EXPECT_EQ(Combo(IDC_QP_VITERBI).GetCurSel(), 0);
        editor_->Press(IDOK);
        EXPECT_TRUE(editor_->IsEnded());
        // Nothing was edited, so OK has to give back the bytes the editor was opened on, even
        // audio mode 3, for which no row was selected.
        EXPECT_EQ(r.U8(29), c.flagsAfter);
        EXPECT_EQ(r.U8(38), c.input38After);
        EXPECT_EQ(r.U8(34), c.modeAfter);
        EXPECT_EQ(r.U8(43), c.normAfter);
        EXPECT_EQ(r.U8(37), c.hi);
        EXPECT_EQ(r.U8(36), c.lo);
        // The unknown code 0x99 does not survive: the list stood on row 0, and OK stores 0x00 for
        // it.
        EXPECT_EQ(r.U8(42), 0x00);
        EXPECT_EQ(r.U8(28), 0x12);
        EXPECT_EQ(r.U8(27), 0x14);
    }
}

TEST_F(KarteQpskPalTest, ReadCardByFirmwareLevel) {
    for (uint8_t firmware : {uint8_t{0x11}, uint8_t{0x12}}) {
        SCOPED_TRACE(int{firmware});
        Rec().Clear();
        Receiver(104, firmware);
        Rx().channels[0].tvNorm = 1;
        Rx().channels[0].audio = 2;
        Rx().channels[0].secondAudio = 1;
        // The receiver reports norm 1, so a 1 found here after the read can only have come from
        // the card.
        Rec().U8(43) = 0;
        Open();
        // Requests sent while the editor opened are dropped, so the comparison below covers the
        // read alone.
        headEnd.ClearReceived();
        editor_->Press(IDC_QP_READ);
        // The first four requests and E7:05, the program name, go out at both levels. E7:20 asks
        // for the TV norm and the last five for the streams, so firmware 0x11 must not receive
        // them.
        std::vector<std::string> expected{"42", "40", "00", "E6"};
        if (firmware >= 0x12) expected.push_back("E7:20");
        expected.push_back("E7:05");
        if (firmware >= 0x12)
            for (const char* s : {"E7:08", "E7:09", "E7:09", "E7:0B", "E7:0C"})
                expected.push_back(s);
        EXPECT_EQ(Requests(), expected);
        EXPECT_EQ(Field(852), "Das Erste");
        // Firmware 0x11 is not asked for the norm, so the record keeps its 0 although the receiver
        // stands at 1.
        EXPECT_EQ(Rec().U8(43), firmware >= 0x12 ? 1 : 0);
        if (firmware >= 0x12) {
            // The receiver's choices count from 1 as well: audio 2 is the second stream, PID 258,
            // and secondAudio 1 is the first, PID 257.
            EXPECT_EQ(Field(894), "PID 258 - eng");
            EXPECT_EQ(Field(915), "PID 257 - deu");
            EXPECT_EQ(Field(873), "keine / no");
        }
        editor_->DestroyWindow();
    }
    // Type 102 keeps its RDS name, and its output is "FM".
    Rec().Clear();
    Receiver(102);
    Rx().channels[0].secondAudio = 1;
    Rx().channels[0].audio = 2;
    // Byte 915 holds an audio text on type 104 but the RDS name on type 102. With a second audio
    // chosen, a read that treated both types alike would write "PID 257 - deu" over the name. The
    // eight copied bytes include the terminating zero.
    std::memcpy(Rec().Bytes() + 915, "RADIO 1", 8);
    Open();
    editor_->Press(IDC_QP_READ);
    EXPECT_EQ(Field(915), "RADIO 1");
    EXPECT_EQ(Rec().Label(0), "FM");
}

// A read that breaks off after the record names the card's transponder all the same.
TEST_F(KarteQpskPalTest, AReadThatBreaksOffAfterTheRecordHasMatchedTheTransponder) {
    for (uint8_t failing : {0x05, 0x09}) {
        SCOPED_TRACE(int{failing});
        Rec().Clear();
        Receiver(104, 0x12);
        Open();
        editor_->Press(IDC_QP_READ);  // a whole read: the record as the card has it
        editor_->DestroyWindow();
        const ChannelFields& f = CardRecord::Channel(0);
        // The record keeps the low byte first, while BcdToText is given the high byte first, hence
        // the swapped order. The entry must carry the same input and frequency as the card, or it
        // would not match.
        const uint8_t pair[2] = {Rec().U8(f.inputFrequency + 1), Rec().U8(f.inputFrequency)};
        TransponderList& list = Project().transponders[0];
        list.Clear();
        auto e = std::make_unique<TransponderEntry>();
        e->bytes[TransponderEntry::kSatInput] = Rec().U8(f.satInput);
        e->bytes[TransponderEntry::kKind] = 1;
        e->SetText(TransponderEntry::kName, TransponderEntry::kNameWidth, "NEWTP");
        e->SetText(TransponderEntry::kIfFrequency, 5, BcdToText(pair));
        e->SetText(TransponderEntry::kTransportStreamId, 6, "1101");
        e->SetText(TransponderEntry::kOriginalNetworkId, 6, "1");
        list.entries[static_cast<size_t>(list.count++)] = std::move(e);
        // A name that differs from the entry's shows whether the broken read still replaced it.
        Rec().SetName(0, "OLD");

        Open();
        // The TV norm is answered, then the name is not; or the name is, then the stream
        // texts are not.
        headEnd.ClearReceived();
        // The count is the number of E7 requests answered before the card falls silent. With 1
        // only the TV norm gets through; with 2 the program name does too.
        headEnd.Inject(sim::Fault::After(
            failing == 0x05 ? 1 : 2, sim::Fault::On(0xE7, kSlot + 1, sim::Fault::NoAnswer(1000))));
        // How many prompts a broken read raises is not fixed here, so they are answered without
        // being queued. The check below only demands that there was one.
        host.AnswerUnexpectedCautiously(true);
        editor_->Press(IDC_QP_READ);
        EXPECT_FALSE(host.Prompts().empty());
        host.AnswerUnexpectedCautiously(false);
        EXPECT_EQ("NEWTP", Rec().NameText(0));
        EXPECT_EQ(1101, Rec().TransportStreamId(0));
        editor_->DestroyWindow();
        // Faults, prompts and the transponder list are shared with the next round, whose first
        // read has to succeed.
        headEnd.ClearFaults();
        host.ClearPrompts();
        list.Clear();
    }
}

// The PAL output is named by the channel whose vision carrier it is on (the rows' first
// column), on OK and after Read card; a centre frequency names none.
TEST_F(KarteQpskPalTest, PalOutputLabelNamesTheChannelOfTheVisionCarrier) {
    const BuiltInChannelTable channels;  // K 21: vision carrier 471,2, centre 474,0 MHz
    struct Case {
        int button;
        uint8_t high, low;  // the output in the record, or on the card for Read card
        const char* label;
    } const cases[] = {
        {IDOK, 0x47, 0x12, "K 21"},
        {IDOK, 0x47, 0x40, "free"},
        {IDC_QP_READ, 0x55, 0x12, "K 31"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.button << " " << std::hex << int{c.high} << int{c.low});
        Rec().Clear();
        Receiver(104);
        // The old label is set on purpose: the row that expects "free" fails if OK merely leaves
        // the label alone.
        Rec().SetLabel(0, "K 21");
        Rec().U8(37) = 0x47;
        Rec().U8(36) = 0x12;
        if (c.button == IDC_QP_READ) {
            // The card's configuration starts at record byte 26, so record bytes 37 and 36 are
            // config[11] and config[10]. The record itself stays at 471,2, so "K 31" can only come
            // from the card.
            SimCard().config[37 - 26] = c.high;
            SimCard().config[36 - 26] = c.low;
        } else {
            Rec().U8(37) = c.high;
            Rec().U8(36) = c.low;
        }
        Open();
        editor_->Press(c.button);
        EXPECT_EQ(Rec().Label(0), c.label);
        EXPECT_TRUE(host.Prompts().empty());
        editor_.reset();
    }
}

TEST_F(KarteQpskPalTest, ReadingSlotZeroSetsThePowerByteOfTheUnit) {
    for (bool powering : {true, false}) {
        SCOPED_TRACE(powering);
        Unit(0).UnitType() = 0;
        headEnd.UnitAt(3)->deviceType = 0x6001;  // identified as a unit of kind 0
        CurrentCard = 0;
        // All eight records start with bit 3 opposite to the card's, so a slot the read leaves out
        // is noticed.
        for (int s = 0; s < 8; ++s) Card(0, s).U8(29) = powering ? 0x00 : 0x08;
        sim::Card& card = PlaceCard(0, 0, 104);
        card.receiver->channels[0].multiplex = {Program{"A", 0, {}, {}}};
        card.config[29 - 26] = powering ? 0x08 : 0x00;
        editor_ = std::make_unique<Karte_QPSK_PAL>();
        ASSERT_TRUE(editor_->Create());
        editor_->Press(IDC_QP_READ);
        // The two values differ in bit 2 only, which follows bit 3 of the card's byte 29. That bit
        // is then copied to all eight slots of the unit.
        EXPECT_EQ(Unit(0).PowerByte(), powering ? 0x45 : 0x41);
        for (int s = 0; s < 8; ++s) EXPECT_EQ(Card(0, s).U8(29) & 0x08, powering ? 0x08 : 0) << s;
        editor_->DestroyWindow();
    }
}

TEST_F(KarteQpskPalTest, ASwappedCardAnsweredNoLeavesTheRecord) {
    Receiver(104);
    Rec().SetName(0, "ASTRA");
    // The whole record is compared later, so a change to a byte that no field shows counts too.
    const CardRecord before = Rec();
    // Both the type the card reports and the type byte in its configuration change, as they would
    // with another card in the slot.
    SimCard().type = SimCard().config[0] = 102;
    Open();
    host.Expect("The selected card type and the installed", IDNO);
    editor_->Press(IDC_QP_READ);
    EXPECT_EQ(0, std::memcmp(before.Bytes(), Rec().Bytes(), sizeof(CardRecord)));
    EXPECT_TRUE(editor_->HasHandle());
    // Answering No left the window open, so the same editor can be asked again. Yes takes over the
    // new type and raises the flag for reopening, since type 102 shows other fields.
    host.Expect("The selected card type and the installed", IDYES);
    editor_->Press(IDC_QP_READ);
    EXPECT_EQ(Rec().Type(), 102);
    EXPECT_EQ(ReopenEditorFlag, 1);
    ReopenEditorFlag = 0;
}

TEST_F(KarteQpskPalTest, ProgramCardKeepsTheTvNormAndGivesTheHintOnce) {
    Receiver(104);
    Rec().U8(842) = 0x50;           // the fifth symbol-rate digit travels in the TV norm's byte
    Rx().channels[0].selected = 0;  // the service is missing
    Open();
    Combo(IDC_QP_TV_NORM).UserSelect(1);  // SECAM
    headEnd.ClearReceived();
    host.Expect("Please start the channel search to select a program stream!", IDOK);
    editor_->Press(IDC_QP_PROGRAM);
    host.VerifyAllUsed();
    // The TV norm has its own request, E7:21, which goes out before 03 programs the card.
    EXPECT_EQ(Requests(), (std::vector<std::string>{"42", "40", "00", "E6", "E7:21", "03", "00"}));
    EXPECT_EQ(Rec().U8(43), 1);
    EXPECT_EQ(Rx().channels[0].tvNorm, 1);
    EXPECT_EQ(Combo(IDC_QP_TV_NORM).GetCurSel(), 1);
    // Not forced after programming: status 4 empties the fields.
    EXPECT_EQ(Text(IDC_QP_STATUS_MESSAGE), "");
    headEnd.ClearReceived();
    editor_->Press(IDC_QP_PROGRAM);  // no hint again; SECAM is sent again
    ASSERT_GE(headEnd.Received().size(), 5u);
    // The fifth request, at index 4, is E7:21 again, and its byte 9 carries the norm.
    EXPECT_EQ(headEnd.Received()[4][9], 1);
}

TEST_F(KarteQpskPalTest, SearchSelectsTheProgramTunedBeforeOrTheFirst) {
    for (int tunedBefore : {3, 0}) {
        SCOPED_TRACE(tunedBefore);
        Rec().Clear();
        Receiver(104);
        auto& ch = Rx().channels[0];
        // The unnamed program becomes number 2 and moves "Bayern 3" to 3 and "Premiere" to 4. The
        // search leaves it out of the list, so rows and program numbers part: row 1 is program 3
        // and row 2 is program 4.
        ch.multiplex.insert(ch.multiplex.begin() + 1, Program{"", 0, {}, {}});
        ch.selected = tunedBefore;  // "Bayern 3" is program 3
        Open();
        const uint32_t start = clock.TickCount();
        editor_->Press(IDC_QP_SEARCH);
        EXPECT_GE(clock.TickCount() - start, 10000u + 2000u);
        ComboBox& programs = Combo(IDC_QP_PROGRAMS);
        ASSERT_EQ(programs.GetCount(), 3);
        EXPECT_EQ(programs.GetText(1), "Bayern 3");
        // Program 3 was tuned before and stays selected. With 0 there is nothing to return to, so
        // the first program found is taken.
        EXPECT_EQ(ch.selected, tunedBefore == 0 ? 1 : 3);
        EXPECT_EQ(programs.GetCurSel(), tunedBefore == 0 ? 0 : 1);
        EXPECT_TRUE(programs.IsDroppedDown());
        EXPECT_EQ(QuietDeviceStatus, 0);
        // Choosing "Premiere" selects program 4 and reads its streams (firmware xx.30).
        headEnd.ClearReceived();
        programs.UserSelect(2);
        EXPECT_EQ(ch.selected, 4);
        EXPECT_EQ(Requests(),
                  (std::vector<std::string>{"E7:01", "E7:0B", "E7:0C", "E7:08", "E7:09"}));
        EXPECT_TRUE(editor_->IsDlgButtonChecked(IDC_QP_SCRAMBLED));
        editor_->DestroyWindow();
    }
    // Old firmware: only the selection.
    Rec().Clear();
    Receiver(104, 0x11);
    Open();
    editor_->Press(IDC_QP_SEARCH);
    headEnd.ClearReceived();
    Combo(IDC_QP_PROGRAMS).UserSelect(1);
    EXPECT_EQ(Requests(), (std::vector<std::string>{"E7:01"}));
}

TEST_F(KarteQpskPalTest, ASearchThatFailsReadingNamesKeepsTheProgramsOfTheLastOne) {
    Receiver(104);
    Open();
    editor_->Press(IDC_QP_SEARCH);
    ComboBox& programs = Combo(IDC_QP_PROGRAMS);
    ASSERT_EQ(programs.GetCount(), 3);

    // The card stops answering once the second search has read the first name.
    // E7 sub-commands: 05, 10, 02 (poll), 02 (count), 00, 05, 06 (program 1), then 00.
    headEnd.Inject(
        sim::Fault::On(0xE7, kSlot + 1, sim::Fault::After(7, sim::Fault::NoAnswer(1000))));
    headEnd.ClearReceived();
    host.Expect("Interface Error!", IDOK);
    editor_->Press(IDC_QP_SEARCH);
    host.VerifyAllUsed();
    headEnd.ClearFaults();
    // This proves the search broke off while reading names. Had it failed sooner, the old list
    // would have survived without being put at risk.
    ASSERT_EQ(CountOf("E7:06"), 1) << "program 1 was read";

    // The list and the programs behind it are still the first search's.
    ASSERT_EQ(programs.GetCount(), 3);
    // The row picked in the list is looked up in these programs, so both must come from the same
    // search.
    ASSERT_EQ(editor_->FoundPrograms().size(), 3u);
    // The box is emptied first, so the tick found below must come from selecting "Premiere". No
    // unnamed program was inserted here, so row 2 is program 3.
    editor_->CheckDlgButton(IDC_QP_SCRAMBLED, BST_UNCHECKED);
    programs.UserSelect(2);
    EXPECT_EQ(Rx().channels[0].selected, 3);
    EXPECT_TRUE(editor_->IsDlgButtonChecked(IDC_QP_SCRAMBLED));
}

TEST_F(KarteQpskPalTest, AnEmptySearchRestartsTheCardAndSaysSo) {
    for (bool restartsOne : {true, false}) {
        SCOPED_TRACE(restartsOne);
        Rec().Clear();
        Receiver(104);
        // The values differ in bit 4. With it the single card is restarted without asking; without
        // it the user is first asked about restarting the cards.
        headEnd.UnitAt(3)->info[0] = restartsOne ? 0x11 : 0x01;
        Rx().channels[0].multiplex.clear();
        Rx().channels[0].searchBusyStatus = 0x04;
        Open();
        headEnd.ClearReceived();
        if (restartsOne)
            host.Expect("The card has been restarted!", IDOK);
        else
            host.Expect("Restart the cards?", IDYES).Expect("The cards have been restarted!", IDOK);
        host.Expect("Channel search failed!", IDOK);
        editor_->Press(IDC_QP_SEARCH);
        host.VerifyAllUsed();
        EXPECT_EQ(CountOf("E7:02"), 27);  // 26 polls and the count
        EXPECT_EQ(CountOf("EA"), 1);
        EXPECT_EQ(QuietDeviceStatus, 0);
        editor_->DestroyWindow();
    }
}

TEST_F(KarteQpskPalTest, RdsButtonTakesTheProgramNameWhenTheRdsNameIsEmpty) {
    Receiver(102);
    PutField(Rec().Bytes() + 852, 21, "Bayern 3 Extra");
    Open();
    host.ExpectDialog(IDD_RDS_DATA, [](Dialog& d) { d.Press(IDOK); });
    editor_->Press(IDC_QP_RDS);
    host.VerifyAllUsed();
    // The program name is cut to the eight characters of an RDS name: "Bayern 3 Extra" gives
    // "Bayern 3".
    EXPECT_EQ(Field(915), "Bayern 3");
}

TEST_F(KarteQpskPalTest, ProgramAndSearchOverARealTerminal) {
    // Not every system offers a pseudo-terminal, so the test is skipped there instead of failing.
    if (!UsePseudoTerminal()) GTEST_SKIP() << "no pseudo-terminal";
    Receiver(104);
    Open();
    editor_->Press(IDC_QP_PROGRAM);
    EXPECT_EQ(Rx().channels[0].tvNorm, 0);
    editor_->Press(IDC_QP_SEARCH);
    EXPECT_EQ(Combo(IDC_QP_PROGRAMS).GetCount(), 3);
    EXPECT_EQ(Text(IDC_QP_STATUS_MESSAGE), "OK");
}

}  // namespace
}  // namespace koprana
