/*
 * Tests the two-page editor for card type 162, with four FM inputs on one page and four outputs on
 * the other. Fmc() writes a complete record and returns the simulated card, and Open() shows the
 * record in the sheet. OK stores the pages back, while the read and program buttons exchange
 * telegrams with the card, which Requests() turns into a list to compare. Prompts and inner
 * dialogs have to be queued before the press that causes them.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "cards/analog/Karte_Quad_FMC_Sheet.h"
#include "cards/common/CardDialogFixture.h"
#include "cards/common/CardEditorRegistry.h"
#include "project/BcdText.h"
#include "resources/FmcTemplates.h"
#include "resources/SignalQualityTemplates.h"
#include "toolkit/Controls.h"
#include "toolkit/PropertySheet.h"

namespace koprana {
namespace {

// In() and Out() return the pages of the current sheet, so they need an Open() first and must not
// be kept across the next one.
class KarteQuadFmcTest : public CardDialogTest {
protected:
    KarteQuadFmcTest() {
        ReopenEditorFlag = 0;
        UnitSettingsPending = 0;
    }
    // The window is closed while the fixture is still whole, and the global reopen flag is
    // cleared, because one test sets it and a failed run could leave it set.
    ~KarteQuadFmcTest() override {
        if (editor_ && editor_->HasHandle()) editor_->DestroyWindow();
        ReopenEditorFlag = 0;
    }

    // A type-162 card with four named programs at 87,50 / 94,30 / 100,00 / 104,30 MHz in and
    // 88,00 / 95,00 / 101,00 / 105,00 MHz out.
    sim::Card& Fmc() {
        Rec().Clear();
        sim::Card& card = Place(162, 0x18, 0x13);
        CardRecord& r = Rec();
        // The names of programs 1 to 4 do not lie in sequence: the second is at 806. Programs 1
        // and 2 have a further copy at 46 and 67, filled below.
        const size_t names[4] = {0, 806, 88, 109};
        for (int i = 0; i < 4; ++i) r.SetText(names[i], 21, "Radio " + std::to_string(i + 1));
        r.SetText(46, 21, "Radio 1");
        r.SetText(67, 21, "Radio 2");
        const size_t inputs[4] = {27, 40, 833, 842};
        // BCD of the frequency in MHz times 100, without the hundreds digit: 87,50 is 0x8750,
        // 100,00 is 0x0000 and 104,30 is 0x0430.
        const uint16_t inCodes[4] = {0x8750, 0x9430, 0x0000, 0x0430};
        const uint16_t outCodes[4] = {0x8800, 0x9500, 0x0100, 0x0500};
        for (int i = 0; i < 4; ++i) {
            r.SetU16(inputs[i], inCodes[i]);
            // Each output has a block of four bytes from 286 on: flags, hub, then the 16-bit
            // frequency. Output 3 therefore has its flags at 294, its hub at 295 and its frequency
            // at 296.
            r.SetU16(288 + 4 * i, outCodes[i]);
            r.U8(286 + 4 * i) = 0x05;  // Auto, bit 2 from the card
            r.U8(287 + 4 * i) = 40;    // 0 dB
            r.U8(1082 + 5 * i) = 1;
        }
        const size_t att[4] = {42, 44, 844, 846};
        // Attenuation codes count half decibels. The inputs get 0, 10, 20 and 30, so a mix-up of
        // the scattered offsets would be noticed; code 10 is shown as 5.0 dB.
        for (int i = 0; i < 4; ++i) r.U8(att[i]) = static_cast<uint8_t>(10 * i);
        // Outputs 1 and 2 are held a second time outside the blocks: frequency at 36 and 848,
        // flags at 34 and 840, hub at 35 and 841. The copies must match the blocks.
        r.SetU16(36, outCodes[0]);
        r.SetU16(848, outCodes[1]);
        r.U8(34) = r.U8(840) = 0x05;
        r.U8(35) = r.U8(841) = 40;
        return card;
    }
    Karte_Quad_FMC_Sheet& Open() {
        editor_ = std::make_unique<Karte_Quad_FMC_Sheet>();
        EXPECT_TRUE(editor_->Create());
        return *editor_;
    }
    Dialog& In() { return editor_->InputPage(); }
    Dialog& Out() { return editor_->OutputPage(); }
    // Gives one number per telegram. Command 0xE7 has sub-commands in byte 8, which are added so
    // that they can be told apart: 0xE7 with 0x27 becomes 0xE727.
    std::vector<int> Requests() {
        std::vector<int> out;
        for (const Bytes& t : headEnd.Received())
            out.push_back(t[4] == 0xE7 ? 0xE700 | t[8] : t[4]);
        return out;
    }

    std::unique_ptr<Karte_Quad_FMC_Sheet> editor_;
};

TEST_F(KarteQuadFmcTest, RegisteredAndFilledFromTheRecord) {
    RegisterCardEditors();
    EXPECT_EQ("Karte_Quad_FMC_Sheet", FindCardEditor(162)->className);
    Fmc();
    // Twenty characters, the longest text that fits a 21-byte field with its terminating zero.
    Rec().SetText(88, 21, "A name of twenty chr");
    // Bit 0x80 in an output's flags means switched off, so 0x85 is the usual 0x05 with the output
    // inactive.
    Rec().U8(286 + 12) = 0x85;  // output 4 switched off
    Open();
    EXPECT_EQ("Radio 1", In().GetDlgItemText(kFmcInputName[0]));
    EXPECT_EQ("A name of twenty chr", In().GetDlgItemText(kFmcInputName[2]));
    EXPECT_EQ("87,50", In().GetDlgItemText(kFmcInputFrequency[0]));
    EXPECT_EQ("104,30", In().GetDlgItemText(kFmcInputFrequency[3]));
    EXPECT_EQ("5.0 dB", In().Ctrl<ComboBox>(kFmcAttenuation[1]).Text());
    EXPECT_EQ(64, In().Ctrl<ComboBox>(kFmcAttenuation[1]).GetCount());
    EXPECT_EQ("95,00", Out().GetDlgItemText(kFmcOutputFrequency[1]));
    EXPECT_EQ("Auto", Out().Ctrl<ComboBox>(kFmcAudioMode[2]).Text());
    // The hub list runs from +9 dB down to -9 dB in half decibels, 37 entries. Byte 40, 0 dB, is
    // the middle one: 58 - 40 = 18.
    EXPECT_EQ(18, Out().Ctrl<ComboBox>(kFmcHub[3]).GetCurSel());
    EXPECT_EQ(37, Out().Ctrl<ComboBox>(kFmcHub[3]).GetCount());
    EXPECT_EQ(BST_CHECKED, Out().IsDlgButtonChecked(kFmcActive[0]));
    EXPECT_EQ(BST_UNCHECKED, Out().IsDlgButtonChecked(kFmcActive[3]));
    EXPECT_EQ(BST_CHECKED, Out().IsDlgButtonChecked(kFmcRds[0]));
}

// Changes controls on both pages, presses OK and checks the bytes, the second copies included. A
// list without a selection must leave its field as it was.
TEST_F(KarteQuadFmcTest, LeavingThePagesStoresTheRecord) {
    struct Case {
        int hub, audio;
        bool active, rds;
        uint8_t hubByte, flags, option;
    } const cases[] = {
        {0, 0, true, false, 58, 0x04, 0},   // +9 dB, Mono
        {36, 1, false, true, 22, 0x85, 1},  // -9 dB, Auto, off
        {-1, -1, true, true, 40, 0x05, 1},  // no choice: kept
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hub);
        Fmc();
        Karte_Quad_FMC_Sheet& d = Open();
        d.Sheet()->SetActivePage(1);
        // Output 3 is changed, whose stored hub byte is 58 minus the entry: entry 0 gives 58,
        // entry 36 gives 22. With -1 the stored 40 stays.
        Out().Ctrl<ComboBox>(kFmcHub[2]).SetCurSel(c.hub);
        Out().Ctrl<ComboBox>(kFmcAudioMode[2]).SetCurSel(c.audio);
        Out().CheckDlgButton(kFmcActive[2], c.active ? BST_CHECKED : BST_UNCHECKED);
        Out().CheckDlgButton(kFmcRds[2], c.rds ? BST_CHECKED : BST_UNCHECKED);
        Out().Ctrl<Edit>(kFmcOutputFrequency[0]).UserType("107,9");
        // Bit 0x10 is set in both bytes beforehand, so the checks below prove that OK clears it.
        Rec().U8(29) = Rec().U8(835) = 0x10;
        d.Press(IDOK);
        ASSERT_FALSE(d.HasHandle());
        const CardRecord& r = Rec();
        EXPECT_EQ(c.hubByte, r.U8(287 + 8));
        // Mono clears bit 0 and Auto sets it, inactive sets 0x80, and bit 2 stays as the card
        // delivered it: 0x05 becomes 0x04 or 0x85.
        EXPECT_EQ(c.flags, r.U8(286 + 8)) << "output 3's flags are byte 294";
        EXPECT_EQ(c.option, r.U8(1082 + 10));
        EXPECT_EQ(0x0790, r.U16(288));
        EXPECT_EQ(0x0790, r.U16(36)) << "output 1's copy";
        // Output 2 was not edited, so its copy still holds 95,00. A write of output 1's frequency
        // to the wrong copy would show here.
        EXPECT_EQ(0x9500, r.U16(848)) << "output 2's copy";
        EXPECT_EQ(0, r.U8(29) & 0x10);
        EXPECT_EQ(0, r.U8(835) & 0x10);
    }

    // Names up to the typing limit, into both name places of programs 1 and 2.
    Fmc();
    Open();
    In().Ctrl<Edit>(kFmcInputName[1]).UserType("Twelve chars");
    In().Ctrl<Edit>(kFmcInputName[3]).UserType("Four");
    // The last four entries, 60 to 63, go to four separate offsets, which checks the upper end of
    // the list and the assignment of inputs together.
    for (int i = 0; i < 4; ++i) In().Ctrl<ComboBox>(kFmcAttenuation[i]).SetCurSel(60 + i);
    editor_->Press(IDOK);
    EXPECT_EQ("Twelve chars", Rec().Text(806, 21));
    EXPECT_EQ("Twelve chars", Rec().Text(67, 21));
    EXPECT_EQ("Four", Rec().Text(109, 21));
    const size_t attenuation[4] = {42, 44, 844, 846};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(60 + i, Rec().U8(attenuation[i])) << "input " << i + 1;

    // An attenuation code beyond the list shows no entry and is kept.
    Fmc();
    // The list ends at code 63, so 70 cannot be selected. It must survive an OK instead of being
    // replaced by some entry.
    Rec().U8(844) = 70;
    Open();
    EXPECT_EQ(-1, In().Ctrl<ComboBox>(kFmcAttenuation[2]).GetCurSel());
    editor_->Press(IDOK);
    EXPECT_EQ(70, Rec().U8(844));
}

TEST_F(KarteQuadFmcTest, FrequenciesOutsideTheFmBandAreRefused) {
    // One refused text per row. 87,4 and 108,1 lie just outside the band, which runs from 87,5 to
    // 108 MHz.
    struct Case {
        int page;
        int id;
        const char* text;
        const char* message;
    } const cases[] = {
        {0, kFmcInputFrequency[1], "abc", "The input frequency of input 2 is invalid!"},
        {0, kFmcInputFrequency[3], "120", "The input frequency of input 4 is invalid!"},
        {1, kFmcOutputFrequency[2], "87,4", "The output frequency of output 3 is invalid!"},
        {1, kFmcOutputFrequency[0], "108,1", "The output frequency of output 1 is invalid!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Fmc();
        const CardRecord before = Rec();
        Karte_Quad_FMC_Sheet& d = Open();
        d.Sheet()->SetActivePage(c.page);
        Dialog& page = c.page == 0 ? In() : Out();
        page.Ctrl<Edit>(c.id).UserType(c.text);
        host.Expect(c.message, IDOK);
        d.Press(IDOK);
        host.VerifyAllUsed();
        EXPECT_TRUE(d.HasHandle());
        // The page with the refused field stays in front, so the user sees what has to be
        // corrected.
        EXPECT_EQ(c.page, d.Sheet()->GetActiveIndex());
        headEnd.ClearReceived();
        // Programming collects the pages too and meets the same refusal, so the message is queued
        // a second time.
        host.Expect(c.message, IDOK);
        d.Press(IDC_FMC_PROGRAM);
        host.VerifyAllUsed();
        EXPECT_TRUE(Sent(0xA0).empty()) << "Program card stops";
        // The 32 bytes from 286 on include the four output blocks, which end at 301. None of them
        // may change after a refusal.
        EXPECT_EQ(0, std::memcmp(before.Bytes() + 286, Rec().Bytes() + 286, 32));
        d.DestroyWindow();
    }
}

TEST_F(KarteQuadFmcTest, ReadCardAndProgramCardAgainstTheCard) {
    sim::Card& card = Fmc();
    card.status = {0x01, 0x00, 0x10, 0x00};
    Karte_Quad_FMC_Sheet& d = Open();
    headEnd.ClearReceived();
    d.Press(IDC_FMC_READ);
    EXPECT_TRUE(host.Prompts().empty());
    std::vector<int> requests = Requests();
    // Drops the requests before the first 0xE6. If there were none, the list would be empty, which
    // the next check catches before the list is indexed.
    requests.erase(requests.begin(), std::find(requests.begin(), requests.end(), 0xE6));
    ASSERT_FALSE(requests.empty());
    EXPECT_EQ(0xE6, requests[0]);
    EXPECT_EQ(0x00, requests[1]);
    EXPECT_EQ(0xE8, requests.back());
    // The read leaves this mark in the record, and the programming below depends on it: with the
    // mark set, 0xE7A4 is not requested.
    EXPECT_EQ(1, Rec().U8(CardRecord::kReadMark));
    EXPECT_EQ(0, d.Ctrl<ProgressBar>(IDC_FMC_PROGRESS).GetPos());

    // Program card: the installed card first, then the FM transfers and the record.
    headEnd.ClearReceived();
    d.Press(IDC_FMC_PROGRAM);
    EXPECT_TRUE(host.Prompts().empty());
    requests = Requests();
    // The installed-card read (0xA0) travels as command 0.
    requests.erase(requests.begin(), std::find(requests.begin(), requests.end(), 0x00));
    // The order is part of the check: card identification first, then the FM transfers, with
    // 0xE727, 0xE703 and 0xE723 sent four times each, then the record (0x03) and finally the
    // status (0xE8).
    const std::vector<int> expected{0x00,   0xE6,   0xE727, 0xE727, 0xE727, 0xE727, 0xE701,
                                    0xE703, 0xE703, 0xE703, 0xE703, 0xE723, 0xE723, 0xE723,
                                    0xE723, 0xE7A3, 0xE7A5, 0x03,   0xE8};
    EXPECT_EQ(expected, requests);
    EXPECT_EQ(1u, Sent(0x03).size());
    EXPECT_EQ(0xE8, requests.back());
    EXPECT_EQ(std::count(requests.begin(), requests.end(), 0xE7A4), 0) << "levels read before";

    // A card of another type is not programmed.
    card.type = card.config[0] = 128;
    headEnd.ClearReceived();
    host.Expect("The selected card type and the installed card type are not equal!", IDOK);
    d.Press(IDC_FMC_PROGRAM);
    host.VerifyAllUsed();
    EXPECT_TRUE(Sent(0x03).empty());
}

TEST_F(KarteQuadFmcTest, StatusPerInputAndOutputAndTheReopenRead) {
    Fmc();
    CardStatusArea& status = Project().cardStatus[0];
    // Input and output 4 get no valid mark, so the label there stays at the bare "Status:".
    for (int i = 0; i < 4; ++i) status.SetValidMark(kSlot, i, i != 3 ? 1 : 0);
    // Status byte 0x01 reads differently on the two pages, because the input page ignores bit 0.
    // Byte 0x00 has nothing to ignore, so number 2 shows the same text on both.
    status.StatusByte(kSlot, 0) = 0x01;
    status.StatusByte(kSlot, 1) = 0x00;
    Open();
    EXPECT_NE(In().GetDlgItemText(kFmcInputStatus[0]), Out().GetDlgItemText(kFmcOutputStatus[0]))
        << "the input shows the byte with bit 0 cleared";
    EXPECT_EQ(In().GetDlgItemText(kFmcInputStatus[1]), Out().GetDlgItemText(kFmcOutputStatus[1]));
    EXPECT_EQ("Status:", In().GetDlgItemText(kFmcInputStatus[3]));
    editor_->DestroyWindow();

    // Opened again after a take-over: one read, though the editor has no timer.
    ReopenEditorFlag = 1;
    headEnd.ClearReceived();
    Open();
    host.RunFor(1000);
    // The flag is used up by the one automatic read, so letting more time pass must not send
    // another.
    EXPECT_EQ(0, ReopenEditorFlag);
    EXPECT_EQ(1u, Sent(0x00).size());
    host.RunFor(1000);
    EXPECT_EQ(1u, Sent(0x00).size());
}

TEST_F(KarteQuadFmcTest, CheckSignalQualityMeasuresItsOwnInput) {
    // Index 2 is input 3, the one whose button is pressed. In the measurement 57 is the level, and
    // 0xFE is a signed offset, shown as -2 kHz.
    Fmc().subCommands.fmReception[2] = {0x01, 57, 40, 0xFE, 20, 1};
    Open();
    host.ExpectDialog(IDD_SIGNAL_QUALITY_FM, [&](Dialog& d) {
        EXPECT_EQ("Signal quality (Input 3)", d.GetWindowText());
        // The values arrive while time passes, so the fields are read after the dialog has run for
        // a while.
        host.RunFor(1000);
        EXPECT_EQ("57 dB\xC2\xB5V", d.GetDlgItemText(IDC_SQF_LEVEL));
        EXPECT_EQ("-2 kHz", d.GetDlgItemText(IDC_SQF_OFFSET));
        d.Press(IDOK);
    });
    In().Press(kFmcSignalQuality[2]);
    host.VerifyAllUsed();
}

TEST_F(KarteQuadFmcTest, ProgramCardThroughAPseudoTerminal) {
    Fmc();
    // Set by hand to the value a card read leaves, since this test programs without reading first.
    Rec().U8(CardRecord::kReadMark) = 1;
    ASSERT_TRUE(UsePseudoTerminal());
    Karte_Quad_FMC_Sheet& d = Open();
    d.Press(IDC_FMC_PROGRAM);
    EXPECT_TRUE(host.Prompts().empty());
    EXPECT_EQ(1u, Sent(0x03).size());
}

// an FM frequency typed with a leading zero passes the band check as 87,5 MHz, while
// the code stored is 0875; both edges of the band are accepted.
TEST_F(KarteQuadFmcTest, FrequencyWithALeadingZeroIsStoredAsChecked) {
    // 087,5 must give the same code as 87,5. 108 is the upper edge of the band and loses its
    // hundreds digit, so 108,00 becomes 0x0800.
    struct Case {
        const char* typed;
        uint16_t code;
    } const cases[] = {{"087,5", 0x8750}, {"108", 0x0800}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        Fmc();
        Karte_Quad_FMC_Sheet& d = Open();
        d.Sheet()->SetActivePage(1);
        Out().Ctrl<Edit>(kFmcOutputFrequency[0]).UserType(c.typed);
        d.Press(IDOK);  // accepted: no message is expected
        ASSERT_FALSE(d.HasHandle());
        EXPECT_EQ(c.code, Rec().U16(288));
        EXPECT_EQ(c.code, Rec().U16(36)) << "output 1's copy";
    }
}

}  // namespace
}  // namespace koprana
