/*
 * Exercises the sound standard dialog TonNormConfig on simulated cards, from what it shows at
 * opening to what OK, Cancel and the parameter calls leave behind. Two storage forms are covered:
 * twin cards keep a 15-byte block at 1140 in the card record, with byte 1160 telling that it was
 * read, while transcoder cards keep one record per output in the card data area. A test fills the
 * storage through Twin or TranscoderOutput, then Run opens the dialog modally and hands it to a
 * lambda, which has to end it. Prompts must be announced with host.Expect before the action that
 * raises them. The stored bytes are compared afterwards, often with a copy taken before the
 * dialog.
 */
#include <gtest/gtest.h>

#include <string>

#include "cards/common/CardDialogFixture.h"
#include "cards/common/TonNormConfig.h"
#include "project/QuadTcRecords.h"
#include "resources/SoundStandardTemplate.h"
#include "toolkit/WinTypes.h"

namespace koprana {

namespace {

using Bytes = std::vector<uint8_t>;
// Layout: standard, two 3-byte carriers in half hertz, then four signed 16-bit levels in tenths of
// a dB, high byte first throughout. A7 D8 C0 is 11000000 half hertz, so 5.5 MHz, and AF 3C D7 is
// 11484375, so 5.7421875 MHz. FF 7E is -130 (-13.0 dB) and FF 38 is -200 (-20.0 dB). The levels
// run first and second carrier of channel A, then the same for channel B.
const Bytes kDefaultBlock{0x00, 0xA7, 0xD8, 0xC0, 0xAF, 0x3C, 0xD7, 0xFF,
                          0x7E, 0xFF, 0x38, 0xFF, 0x7E, 0xFF, 0x38};

// Fixture for both storage forms. The card has to be placed and filled before Run, because the
// dialog takes its values over when it opens.
class TonNormConfigTest : public CardDialogTest {
protected:
    // Runs the dialog on the current card; `drive` works it and must end it.
    int Run(std::function<void(TonNormConfig&)> drive, std::string title = {}, int output = 0) {
        // The handler is registered before DoModal, which blocks until the dialog ends. It
        // captures drive by reference, which is sound because drive outlives the DoModal call
        // below.
        host.ExpectDialog(IDD_SOUND_STANDARD,
                          [&](Dialog& d) { drive(static_cast<TonNormConfig&>(d)); });
        // A twin card leaves output at 0 and the title empty. A transcoder test passes the index
        // of the output to edit, and may pass the window title as well.
        TonNormConfig dialog(nullptr, std::move(title), output);
        const int result = dialog.DoModal();
        host.VerifyAllUsed();
        return result;
    }
    // A twin card whose sound block was read: `block` at 1140.
    void Twin(uint8_t type, const Bytes& block) {
        Place(type);
        std::copy(block.begin(), block.end(), Rec().Bytes() + 1140);
        // Without this mark the dialog would take the card as never read and put the default block
        // in place of the one just copied.
        Rec().U8(1160) = 1;
    }
    // The returned object refers to the card data and is no copy of it. Tests write through a
    // temporary one, or keep one across Run and read from it what the dialog stored.
    QuadTcOutputRecord Output(int k) { return OutputRecordOf(Data(), k); }
    // A transcoder card (198) whose output k holds a standard, two carriers and two levels.
    QuadTcOutputRecord TranscoderOutput(int k, uint8_t standard, double carrier1, double carrier2,
                                        int level1, int level2) {
        // The card comes first, since the output record filled below lies in the data area of the
        // placed card.
        Place(198);
        const QuadTcOutputRecord out = Output(k);
        out.SoundStandard() = standard;
        out.SetCarrierFrequency(0, carrier1);
        out.SetCarrierFrequency(1, carrier2);
        out.SetCarrierLevel(0, level1);
        out.SetCarrierLevel(1, level2);
        return out;
    }
    // The carriers are combo boxes with an edit part and the levels are plain edit fields, so the
    // control has to be fetched as the matching class.
    static void Type(Dialog& d, int id, const std::string& text) {
        if (id == IDC_SOUND_CARRIER1 || id == IDC_SOUND_CARRIER2)
            d.Ctrl<ComboBox>(id).UserType(text);
        else
            d.Ctrl<Edit>(id).UserType(text);
    }
    static bool Shown(Dialog& d, int id) { return d.GetDlgItem(id)->IsWindowVisible(); }
    // Looks through the id range from A2 to NICAM_I. The three standard buttons must therefore
    // keep neighbouring ids, with NICAM inside the range.
    static int Checked(Dialog& d) {
        return d.GetCheckedRadioButton(IDC_SOUND_A2, IDC_SOUND_NICAM_I);
    }
};

}  // namespace

// With byte 1160 at 0 the dialog writes the default block into the record while it opens, so the
// first two checks already hold before any user action. The texts are checked on type 91 alone;
// type 198 shows that the block is filled in for a transcoder card too.
TEST_F(TonNormConfigTest, ANeverReadCardStartsWithTheDefaultBlock) {
    for (uint8_t type : {91, 198}) {
        SCOPED_TRACE(type);
        Place(type);
        Rec().U8(1160) = 0;
        Run([&](TonNormConfig& d) {
            EXPECT_EQ(RecordBytes(1140, 15), kDefaultBlock);
            EXPECT_EQ(Rec().U8(1160), 1);
            if (type != 91) {
                d.Press(IDCANCEL);
                return;
            }
            EXPECT_EQ(d.GetWindowText(), "Settings of the sound standard");
            EXPECT_EQ(Checked(d), IDC_SOUND_A2);
            const ComboBox& first = d.Ctrl<ComboBox>(IDC_SOUND_CARRIER1);
            const ComboBox& second = d.Ctrl<ComboBox>(IDC_SOUND_CARRIER2);
            // Index 1 is the second list entry: the stored 11000000 half hertz become 5,5000000,
            // which matches that entry, so it is selected and not just shown as text.
            EXPECT_EQ(first.GetCurSel(), 1);
            EXPECT_EQ(first.Text(), "5,5000000");
            EXPECT_EQ(second.GetCurSel(), 1);
            EXPECT_EQ(second.Text(), "5,7421875");
            EXPECT_TRUE(second.IsWindowEnabled());
            // The stored -130 is shown with one decimal and a comma as -13,0.
            for (int id : {IDC_SOUND_LEVEL1_A, IDC_SOUND_LEVEL1_B})
                EXPECT_EQ(d.GetDlgItemText(id), "-13,0");
            for (int id : {IDC_SOUND_LEVEL2_A, IDC_SOUND_LEVEL2_B})
                EXPECT_EQ(d.GetDlgItemText(id), "-20,0");
            EXPECT_TRUE(Shown(d, IDC_SOUND_NICAM) && Shown(d, IDC_SOUND_GROUP_B));
            // The parameter buttons are hidden in this dialog, which is why later tests call
            // OnParameterRead and OnParameterWrite directly and do not press them.
            EXPECT_FALSE(Shown(d, IDC_SOUND_READ) || Shown(d, IDC_SOUND_WRITE));
            EXPECT_FALSE(d.GetDlgItem(IDC_SOUND_WRITE)->IsWindowEnabled());
            d.Press(IDOK);
            EXPECT_TRUE(d.IsEnded());
        });
        EXPECT_EQ(RecordBytes(1140, 15), kDefaultBlock);
    }
}

// The dialog fills in defaults at opening, so it has to remember the former block and mark and
// restore both when the user leaves with Escape.
TEST_F(TonNormConfigTest, ADialogLeftUntouchedOnANeverReadCardPutsTheRecordBack) {
    // Defaults marked as taken would make Program card send them over the card's own block.
    for (uint8_t type : {91, 211, 224, 198}) {
        SCOPED_TRACE(type);
        Place(type);
        // Zeros differ from the default block, so the check after Run can tell a restored record
        // from one that still holds the defaults.
        std::fill_n(Rec().Bytes() + 1140, 15, uint8_t{0});
        Rec().U8(1160) = 0;
        Run([](TonNormConfig& d) { d.UserEscape(); });
        EXPECT_EQ(RecordBytes(1140, 15), Bytes(15, 0));
        // The mark must go back together with the bytes: a 1 left here would pass the block off as
        // one read from the card.
        EXPECT_EQ(Rec().U8(1160), 0);
    }
    // A block already taken is not touched by a dialog left untouched.
    Twin(91, kDefaultBlock);
    Run([](TonNormConfig& d) { d.UserEscape(); });
    EXPECT_EQ(Rec().U8(1160), 1);
}

// Standard 0 (A2) offers 4.724, 5.7421875 and 6.2578125 MHz as second carrier, while the NICAM
// standards 1 and 2 offer 5.85, 6.552 and 6.875. Changing the button refills the list but must not
// change the stored carrier.
TEST_F(TonNormConfigTest, TheStandardChoosesTheSecondCarrierList) {
    Twin(92, kDefaultBlock);
    Run([&](TonNormConfig& d) {
        ComboBox& first = d.Ctrl<ComboBox>(IDC_SOUND_CARRIER1);
        ComboBox& second = d.Ctrl<ComboBox>(IDC_SOUND_CARRIER2);
        EXPECT_EQ(first.GetCount(), 4);
        EXPECT_EQ(first.GetText(0), "4,5000000");
        EXPECT_EQ(first.GetText(3), "6,5000000");
        EXPECT_EQ(second.GetCount(), 3);
        EXPECT_EQ(second.GetText(0), "4,7240000");
        EXPECT_EQ(second.GetText(2), "6,2578125");

        d.Ctrl<RadioButton>(IDC_SOUND_NICAM).UserClick();
        // A click on a standard button stores at once, without waiting for OK.
        EXPECT_EQ(Rec().U8(1140), 1);
        EXPECT_EQ(second.GetCount(), 3);
        EXPECT_EQ(second.GetText(0), "5,8500000");
        EXPECT_EQ(second.GetText(1), "6,5520000");
        EXPECT_EQ(second.GetText(2), "6,8750000");
        // Under NICAM the second carrier cannot be changed by the user; the list opens again with
        // A2.
        EXPECT_FALSE(second.IsWindowEnabled());
        // The stored offset is no NICAM entry: it stays in the edit field.
        EXPECT_EQ(second.GetCurSel(), -1);
        EXPECT_EQ(second.Text(), "5,7421875");

        d.Ctrl<RadioButton>(IDC_SOUND_NICAM_I).UserClick();
        EXPECT_EQ(Rec().U8(1140), 2);
        d.Ctrl<RadioButton>(IDC_SOUND_A2).UserClick();
        EXPECT_EQ(Rec().U8(1140), 0);
        EXPECT_TRUE(second.IsWindowEnabled());
        // The stored carrier went through both NICAM settings untouched, so back in the A2 list it
        // matches entry 1 again.
        EXPECT_EQ(second.GetCurSel(), 1);
        d.Press(IDOK);
    });
}

// Tries the level limits from both sides in steps of a tenth of a dB. For example -16,8 passes as
// first level on type 91 and -16,9 is refused. Types 198, 203 and 206 have other limits and a
// neutral caption, since they have no channels A and B to tell apart.
TEST_F(TonNormConfigTest, LevelLimitsPerFamilyAndStandard) {
    struct Case {
        uint8_t type;
        int standard;
        int field;
        const char* text;
        const char* message;  // nullptr: accepted
        const char* caption;
    };
    const char* first = "The 1. Sound carrier is invalid!\n\nValid range: -16.8... -10.4 dB";
    const char* a2 = "The 2. Sound carrier is invalid!\n\nValid range: -21.0... -15.5 dB";
    const char* nicam = "The 2. Sound carrier is invalid!\n\nValid range: -26.0... -14.0 dB";
    const char* tcFirst = "The 1. Sound carrier is invalid!\n\nValid range: -17.0... -11.0 dB";
    const char* tcA2 = "The 2. Sound carrier is invalid!\n\nValid range: -21.5... -16.5 dB";
    const char* tcNicam = "The 2. Sound carrier is invalid!\n\nValid range: -30.0... -14.0 dB";
    // The limits of the second level depend on the standard as well: -26,0 passes on type 91 with
    // standard 1, but with standard 0 the range already ends at -21,0. Text that is no number,
    // such as "laut", gets the same range message as a value out of range.
    const Case cases[] = {
        {91, 0, IDC_SOUND_LEVEL1_A, "-16,8", nullptr, nullptr},
        {91, 0, IDC_SOUND_LEVEL1_A, "-16,9", first, "Channel A"},
        {91, 0, IDC_SOUND_LEVEL1_A, "-10,4", nullptr, nullptr},
        {91, 0, IDC_SOUND_LEVEL1_A, "-10,3", first, "Channel A"},
        {91, 0, IDC_SOUND_LEVEL1_B, "-10,3", first, "Channel B"},
        {91, 0, IDC_SOUND_LEVEL2_A, "-21,0", nullptr, nullptr},
        {91, 0, IDC_SOUND_LEVEL2_A, "-21,1", a2, "Channel A"},
        {91, 0, IDC_SOUND_LEVEL2_B, "-15,5", nullptr, nullptr},
        {91, 0, IDC_SOUND_LEVEL2_B, "-15,4", a2, "Channel B"},
        {91, 1, IDC_SOUND_LEVEL2_A, "-26,0", nullptr, nullptr},
        {91, 2, IDC_SOUND_LEVEL2_B, "-26,1", nicam, "Channel B"},
        {91, 1, IDC_SOUND_LEVEL2_B, "-14,0", nullptr, nullptr},
        {91, 2, IDC_SOUND_LEVEL2_A, "-13,9", nicam, "Channel A"},
        {91, 0, IDC_SOUND_LEVEL1_A, "laut", first, "Channel A"},
        {198, 0, IDC_SOUND_LEVEL1_A, "-17,0", nullptr, nullptr},
        {198, 0, IDC_SOUND_LEVEL1_A, "-17,1", tcFirst, "Information"},
        {198, 0, IDC_SOUND_LEVEL1_A, "-11,0", nullptr, nullptr},
        {198, 0, IDC_SOUND_LEVEL1_A, "-10,9", tcFirst, "Information"},
        {203, 0, IDC_SOUND_LEVEL2_A, "-21,5", nullptr, nullptr},
        {203, 0, IDC_SOUND_LEVEL2_A, "-21,6", tcA2, "Information"},
        {203, 0, IDC_SOUND_LEVEL2_A, "-16,5", nullptr, nullptr},
        {203, 0, IDC_SOUND_LEVEL2_A, "-16,4", tcA2, "Information"},
        {206, 1, IDC_SOUND_LEVEL2_A, "-30,0", nullptr, nullptr},
        {206, 2, IDC_SOUND_LEVEL2_A, "-30,1", tcNicam, "Information"},
        {206, 1, IDC_SOUND_LEVEL2_A, "-14,0", nullptr, nullptr},
        {206, 1, IDC_SOUND_LEVEL2_A, "-13,9", tcNicam, "Information"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " on " + std::to_string(c.type));
        Bytes block = kDefaultBlock;
        // The standard goes into the twin block and into the output record below, so one loop
        // serves both families whichever storage the type uses.
        block[0] = static_cast<uint8_t>(c.standard);
        Twin(c.type, block);
        Output(0).SoundStandard() = static_cast<uint8_t>(c.standard);
        // The other values must be acceptable under each standard in the table, or the dialog
        // would ask about them and not about the typed field. Levels of -13.0 and -20.0 dB lie
        // inside the ranges of both families.
        Output(0).SetCarrierFrequency(0, 5.5);
        Output(0).SetCarrierFrequency(1, 5.85);
        Output(0).SetCarrierLevel(0, -130);
        Output(0).SetCarrierLevel(1, -200);
        Run([&](TonNormConfig& d) {
            Type(d, c.field, c.text);
            // The prompt comes up inside Press, so its answer has to be queued first. Here it is
            // recognised by its caption; the full text is compared afterwards.
            if (c.message) host.Expect(c.caption, IDOK);
            d.Press(IDOK);
            EXPECT_EQ(d.IsEnded(), c.message == nullptr);
            if (c.message) {
                EXPECT_EQ(host.Prompts().back().text, c.message);
                EXPECT_EQ(host.Prompts().back().type, MB_OK | MB_ICONEXCLAMATION);
                // A refused OK leaves the dialog open. It must be cancelled here, because DoModal
                // would otherwise not return.
                d.Press(IDCANCEL);
            }
        });
    }
}

// Types 228 to 230 have no NICAM. A stored standard of 1 must not leave the dialog with a hidden
// button checked, so it is shown as A2, with the A2 list of second carriers.
TEST_F(TonNormConfigTest, NicamIsHiddenWhereOnlyA2Exists) {
    for (uint8_t type : {228, 229, 230}) {
        SCOPED_TRACE(type);
        Bytes block = kDefaultBlock;
        block[0] = 1;
        Twin(type, block);
        Run([&](TonNormConfig& d) {
            EXPECT_FALSE(Shown(d, IDC_SOUND_NICAM) || Shown(d, IDC_SOUND_NICAM_I));
            EXPECT_EQ(Checked(d), IDC_SOUND_A2);
            EXPECT_EQ(d.Ctrl<ComboBox>(IDC_SOUND_CARRIER2).GetText(0), "4,7240000");
            d.Press(IDCANCEL);
        });
    }
}

TEST_F(TonNormConfigTest, TranscoderOutputsEditTheirOwnRecord) {
    const QuadTcOutputRecord out = TranscoderOutput(2, 1, 6.5, 6.552, -125, -280);
    // Copies the records of outputs 0 and 1, as the end offset, that of output 2, is not included.
    // The dialog works on output 2 and must leave these neighbours alone.
    const Bytes others(Data().Bytes() + CardDataArea::PartRecordOffset(0),
                       Data().Bytes() + CardDataArea::PartRecordOffset(2));
    Run(
        [&](TonNormConfig& d) {
            EXPECT_EQ(d.GetWindowText(), "Settings of the sound standard for output B1");
            EXPECT_EQ(d.GetDlgItemText(IDC_SOUND_GROUP_A), "Sound carrier level");
            // The controls of the second channel are hidden, because a transcoder output has one
            // pair of levels. Group A gets a heading without a channel for the same reason.
            for (int id : {int{IDC_SOUND_GROUP_B}, int{IDC_SOUND_LEVEL1_B}, int{IDC_SOUND_LEVEL2_B},
                           2287, 2288, 2289, 2290})
                EXPECT_FALSE(Shown(d, id)) << id;
            EXPECT_EQ(Checked(d), IDC_SOUND_NICAM);
            // 6.5 MHz is the last of the four first carriers, index 3.
            EXPECT_EQ(d.Ctrl<ComboBox>(IDC_SOUND_CARRIER1).GetCurSel(), 3);
            EXPECT_EQ(d.Ctrl<ComboBox>(IDC_SOUND_CARRIER2).Text(), "6,5520000");
            EXPECT_EQ(d.GetDlgItemText(IDC_SOUND_LEVEL1_A), "-12,5");
            EXPECT_EQ(d.GetDlgItemText(IDC_SOUND_LEVEL2_A), "-28,0");
            // A typed offset is taken as it is; the levels by their limits.
            Type(d, IDC_SOUND_CARRIER1, "12,25");
            Type(d, IDC_SOUND_LEVEL2_A, "-14,3");
            d.Ctrl<RadioButton>(IDC_SOUND_NICAM_I).UserClick();
            d.Press(IDOK);
        },
        "Settings of the sound standard for output B1", 2);
    EXPECT_EQ(out.SoundStandard(), 2);
    // 12.25 MHz would be out of range on a twin card, whose three carrier bytes end at 8.3886075
    // MHz. The output record takes it, so that upper limit must not be applied here.
    EXPECT_EQ(out.CarrierFrequency(0), 12.25);
    EXPECT_EQ(out.CarrierFrequency(1), 6.552);
    EXPECT_EQ(out.CarrierLevel(0), -125);
    // -14,3 lies inside the NICAM range of -30.0 to -14.0 dB and is stored as -143. Under A2, with
    // its upper limit of -16.5 dB, it would be refused.
    EXPECT_EQ(out.CarrierLevel(1), -143);
    EXPECT_EQ(Bytes(Data().Bytes() + CardDataArea::PartRecordOffset(0),
                    Data().Bytes() + CardDataArea::PartRecordOffset(2)),
              others);
}

// A transcoder carrier that is no number, or 0 and below, is refused: stored, it would send a
// 0 MHz carrier and make the editor replace the output's sound setting at its next opening.
TEST_F(TonNormConfigTest, ATranscoderCarrierThatIsNoOffsetIsRefused) {
    // The first two texts are no numbers, the last two are numbers not above zero. A twin card
    // accepts 0 as a carrier, so the two families need separate checks.
    for (const char* typed : {"", "x5,5", "0", "-5,5"}) {
        SCOPED_TRACE(typed);
        const QuadTcOutputRecord out = TranscoderOutput(1, 0, 6.5, 6.552, -125, -280);
        const Bytes before = RecordBytes(0, 1616);
        // Covers output records 0 to 3, so a write to the wrong output would show up as well as
        // one to the edited output 1.
        const Bytes outputBefore(Data().Bytes() + CardDataArea::PartRecordOffset(0),
                                 Data().Bytes() + CardDataArea::PartRecordOffset(4));
        Run(
            [&](TonNormConfig& d) {
                Type(d, IDC_SOUND_CARRIER1, typed);
                host.Expect("The 1. Sound carrier frequency is invalid!", IDOK);
                d.Press(IDOK);
                EXPECT_FALSE(d.IsEnded());
                d.Press(IDCANCEL);
            },
            {}, 1);
        EXPECT_EQ(out.CarrierFrequency(0), 6.5);
        EXPECT_EQ(RecordBytes(0, 1616), before);
        EXPECT_EQ(Bytes(Data().Bytes() + CardDataArea::PartRecordOffset(0),
                        Data().Bytes() + CardDataArea::PartRecordOffset(4)),
                  outputBefore);
    }
}

// A NICAM output whose second carrier reads 0 (as a card can report it) shows that carrier in
// a closed list: the dialog closes without asking about it, and after a switch to A2, which
// opens the list, it is asked for and can be typed.
TEST_F(TonNormConfigTest, ACarrierInAClosedListIsNotRefused) {
    const QuadTcOutputRecord out = TranscoderOutput(0, 1, 5.5, 0.0, -130, -200);
    Run(
        [&](TonNormConfig& d) {
            EXPECT_FALSE(d.GetDlgItem(IDC_SOUND_CARRIER2)->IsWindowEnabled());
            // No prompt is queued, so OK has to pass with the second carrier at 0: the user could
            // not correct a value in a closed list.
            d.Press(IDOK);
        },
        {}, 0);
    EXPECT_EQ(out.SoundStandard(), 1);
    EXPECT_EQ(out.CarrierFrequency(1), 0.0);

    Run(
        [&](TonNormConfig& d) {
            // The switch itself raises no question. The zero carrier is asked about at the next
            // OK, when the list is open and the value can be typed.
            d.Ctrl<RadioButton>(IDC_SOUND_A2).UserClick();
            EXPECT_TRUE(d.GetDlgItem(IDC_SOUND_CARRIER2)->IsWindowEnabled());
            host.Expect("The 2. Sound carrier frequency is invalid!", IDOK);
            d.Press(IDOK);
            EXPECT_FALSE(d.IsEnded());
            Type(d, IDC_SOUND_CARRIER2, "5,7421875");
            d.Press(IDOK);
        },
        {}, 0);
    EXPECT_EQ(out.SoundStandard(), 0);
    EXPECT_EQ(out.CarrierFrequency(1), 5.7421875);
}

// Opening and pressing OK must be lossless, so the texts have to carry the full precision of the
// stored values. In the fourth block 9C 40 01 is 10240001 half hertz, 5.1200005 MHz, which needs
// all seven decimals. Its levels FF 58 and FF 2E are -16.8 and -21.0 dB, both just inside the twin
// limits.
TEST_F(TonNormConfigTest, RecordsComeBackUnchangedThroughTheDialog) {
    const Bytes blocks[] = {
        kDefaultBlock,
        {0x01, 0x89, 0x54, 0x40, 0xB2, 0x87, 0xA0, 0xFF, 0x5F, 0xFF, 0x20, 0xFF, 0x98, 0xFF, 0x0C},
        {0x02, 0xB7, 0x1B, 0x00, 0xC3, 0xF5, 0x00, 0xFF, 0x98, 0xFF, 0x73, 0xFF, 0x5F, 0xFF, 0x60},
        // A carrier that is no list entry, and a level of the lower limit.
        {0x00, 0x9C, 0x40, 0x01, 0xAD, 0x2C, 0x3F, 0xFF, 0x58, 0xFF, 0x2E, 0xFF, 0x58, 0xFF, 0x2E},
    };
    for (const Bytes& block : blocks) {
        SCOPED_TRACE(block[1]);
        Twin(91, block);
        const Bytes before = RecordBytes(0, 1616);
        Run([&](TonNormConfig& d) { d.Press(IDOK); });
        EXPECT_EQ(RecordBytes(0, 1616), before);
    }
    struct Out {
        uint8_t standard;
        double c1, c2;
        int32_t l1, l2;
    };
    // The levels include both ends of the NICAM ranges and the upper A2 limit of -16.5 dB.
    // 5.6123456 MHz is no list entry and has to survive as text with seven decimals.
    for (const Out& o : {Out{0, 5.5, 5.7421875, -130, -200}, Out{1, 6.0, 6.552, -170, -300},
                         Out{2, 4.5, 6.875, -110, -140}, Out{0, 5.6123456, 4.724, -111, -165}}) {
        SCOPED_TRACE(o.c1);
        Place(205);
        Output(1).SoundStandard() = o.standard;
        Output(1).SetCarrierFrequency(0, o.c1);
        Output(1).SetCarrierFrequency(1, o.c2);
        Output(1).SetCarrierLevel(0, o.l1);
        Output(1).SetCarrierLevel(1, o.l2);
        const Bytes before(Output(1).Bytes(), Output(1).Bytes() + QuadTcOutputRecord::kSize);
        Run([&](TonNormConfig& d) { d.Press(IDOK); }, {}, 1);
        EXPECT_EQ(Bytes(Output(1).Bytes(), Output(1).Bytes() + QuadTcOutputRecord::kSize), before);
    }
}

// Carriers are stored as MHz times 2000000 in three bytes. 8,3886075 gives 16777215, which is FF
// FF FF and the largest value that fits. The point in 6.2578125 is accepted like the comma.
TEST_F(TonNormConfigTest, TypedCarriersBecomeHalfHertzUnits) {
    struct Case {
        const char *first, *second;
        Bytes bytes;  // 1141-1146
    };
    const Case cases[] = {
        {"4,5", "5,7421875", {0x89, 0x54, 0x40, 0xAF, 0x3C, 0xD7}},
        {"5,5000000", "6.2578125", {0xA7, 0xD8, 0xC0, 0xBE, 0xF9, 0x29}},
        {"0", "8,3886075", {0x00, 0x00, 0x00, 0xFF, 0xFF, 0xFF}},
        // Rounded to the nearest half hertz.
        {"4,50000026", "4,7240000", {0x89, 0x54, 0x41, 0x90, 0x2A, 0x40}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.first);
        Twin(216, kDefaultBlock);
        Run([&](TonNormConfig& d) {
            Type(d, IDC_SOUND_CARRIER1, c.first);
            Type(d, IDC_SOUND_CARRIER2, c.second);
            d.Press(IDOK);
        });
        EXPECT_EQ(RecordBytes(1141, 6), c.bytes);
    }
}

// OK, a standard button and the parameter write run the same check over the fields, and one bad
// field must stop them before anything is stored or sent. Some expected messages give just the
// beginning of the text, which is enough for host.Expect.
TEST_F(TonNormConfigTest, ARefusedValueLeavesTheRecordAsItWas) {
    struct Case {
        int field;
        const char* text;
        const char* message;
    };
    const Case cases[] = {
        {IDC_SOUND_CARRIER1, "9",
         "The 1. Sound carrier frequency is invalid!\n\nValid range: 0.0000000... 8.3886075 MHz"},
        {IDC_SOUND_CARRIER2, "-1",
         "The 2. Sound carrier frequency is invalid!\n\nValid range: 0.0000000... 8.3886075 MHz"},
        {IDC_SOUND_CARRIER1, "MHz", "The 1. Sound carrier frequency is invalid!"},
        {IDC_SOUND_LEVEL2_B, "-5", "The 2. Sound carrier is invalid!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Twin(91, kDefaultBlock);
        const Bytes before = RecordBytes(0, 1616);
        Run([&](TonNormConfig& d) {
            // Changes that alone would be good are refused together with the bad one.
            Type(d, IDC_SOUND_LEVEL1_A, "-12,0");
            Type(d, IDC_SOUND_CARRIER1, "4,5");
            // Typed last, so in the rows for the first carrier it replaces the good 4,5 entered
            // just before.
            Type(d, c.field, c.text);
            host.Expect(c.message, IDOK);
            d.Press(IDOK);
            EXPECT_FALSE(d.IsEnded());
            EXPECT_EQ(RecordBytes(0, 1616), before);
            // A standard button refused goes back to the stored standard.
            host.Expect(c.message, IDOK);
            d.Ctrl<RadioButton>(IDC_SOUND_NICAM).UserClick();
            EXPECT_EQ(Checked(d), IDC_SOUND_A2);
            EXPECT_EQ(RecordBytes(0, 1616), before);
            host.Expect(c.message, IDOK);
            d.OnParameterWrite();
            // The check comes before the transfer, so a refused value must not reach the card even
            // in part.
            EXPECT_TRUE(SimCard().subRequests.empty());
            d.Press(IDCANCEL);
        });
        EXPECT_EQ(RecordBytes(0, 1616), before);
    }
}

TEST_F(TonNormConfigTest, ParameterButtonsMoveTheBlockToAndFromTheCard) {
    Twin(91, kDefaultBlock);
    Run([&](TonNormConfig& d) {
        Type(d, IDC_SOUND_LEVEL1_B, "-11,5");
        // Stores the fields first and then sends the block from the record, so the level typed
        // above is part of what goes out without an OK.
        d.OnParameterWrite();
        // The first byte counts what follows it: the command and 15 block bytes make 16. The read
        // request below has the command alone and so starts with 1.
        Bytes sent{16, 0xAB};
        Bytes block = kDefaultBlock;
        block[11] = 0xFF;
        block[12] = 0x8D;  // -115
        sent.insert(sent.end(), block.begin(), block.end());
        ASSERT_EQ(SimCard().subRequests.size(), 1u);
        EXPECT_EQ(SimCard().subRequests.back(), sent);

        // Clears the record so that the values checked after the read can only have come back from
        // the card.
        std::fill(Rec().Bytes() + 1140, Rec().Bytes() + 1155, 0);
        d.OnParameterRead();
        EXPECT_EQ(SimCard().subRequests.back(), (Bytes{1, 0xAA}));
        EXPECT_EQ(RecordBytes(1140, 15), block);
        EXPECT_EQ(d.GetDlgItemText(IDC_SOUND_LEVEL1_B), "-11,5");
        d.Press(IDOK);
    });
}

TEST_F(TonNormConfigTest, SoundBlockThroughAPseudoTerminal) {
    ASSERT_TRUE(UsePseudoTerminal());
    Bytes block = kDefaultBlock;
    // Standard 2 differs from the zero written over the record below, so the NICAM_I button proves
    // that the block was sent and read back over the terminal.
    block[0] = 2;
    Twin(211, block);
    Run([&](TonNormConfig& d) {
        d.OnParameterWrite();
        std::fill(Rec().Bytes() + 1140, Rec().Bytes() + 1155, 0);
        d.OnParameterRead();
        EXPECT_EQ(Checked(d), IDC_SOUND_NICAM_I);
        d.Press(IDOK);
    });
    EXPECT_EQ(RecordBytes(1140, 15), block);
    EXPECT_TRUE(host.Prompts().empty());
}

}  // namespace koprana
