/*
 * Drives the options dialog modally over a card record and checks which bytes it shows, changes or
 * leaves alone. Each channel owns two twelve-byte blocks: block 1 at 1082 for channel A and 1094
 * for B, block 2 at 1107 and 1119, with a mark at 1161 telling whether they are valid. A test
 * fills the record, queues the message boxes it expects, lets a callback act as the user and then
 * compares bytes. A clear mark makes the dialog fill in defaults, so tests that bring their own
 * blocks set 1161 to 1 before they open it.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "cards/common/CardDialogFixture.h"
#include "cards/digital/Karte_DVBT_PAL_Optionen.h"
#include "comm/CardSubCommand.h"
#include "resources/PalOptionsTemplate.h"
#include "toolkit/WinTypes.h"

namespace koprana {

namespace {

using Opt = Karte_DVBT_PAL_Optionen;

class PalOptionsTest : public CardDialogTest {
protected:
    // Runs the options dialog on the current card for a channel.
    void Run(std::function<void(Opt&)> drive, int channel = 0) {
        // The host runs the callback from inside DoModal, so the references captured here are
        // still alive. The callback has to end the dialog itself, by OK, Escape, the close box or
        // EndDialog.
        host.ExpectDialog(IDD_PAL_OPTIONS, [&](Dialog& d) { drive(static_cast<Opt&>(d)); });
        Opt dialog;
        // Has to be set before DoModal, because it decides which pair of blocks the controls show:
        // 0 for 1082 and 1107, 1 for 1094 and 1119.
        dialog.m_Channel = channel;
        dialog.DoModal();
        // Checks that the queued dialog and message boxes were used up, so a prompt has to be
        // queued before Run or inside the callback.
        host.VerifyAllUsed();
    }
    // Copies raw bytes with no bounds check; the caller keeps the offset plus the size within the
    // record.
    void SetBytes(size_t at, const Bytes& bytes) {
        std::memcpy(Rec().Bytes() + at, bytes.data(), bytes.size());
    }
    static bool Enabled(Dialog& d, int id) { return d.GetDlgItem(id)->IsWindowEnabled(); }
    static bool Shown(Dialog& d, int id) { return d.GetDlgItem(id)->IsWindowVisible(); }
    static bool Checked(Dialog& d, int id) { return d.IsDlgButtonChecked(id) == BST_CHECKED; }
    // Gives -1 when nothing is selected, as happens for a stored value beyond the list.
    static int Sel(Dialog& d, int id) { return d.Ctrl<ComboBox>(id).GetCurSel(); }
    static int Count(Dialog& d, int id) { return d.Ctrl<ComboBox>(id).GetCount(); }
    // Clicks only when the state differs, so a box already in the wanted state gets no click and
    // none of its effects.
    static void Tick(Dialog& d, int id, bool on) {
        if (Checked(d, id) != on) d.Ctrl<CheckBox>(id).UserClick();
    }
    static void Type(Dialog& d, int id, const std::string& text) {
        d.Ctrl<Edit>(id).UserType(text);
    }
};

}  // namespace

// Nothing but OK is pressed, so the bytes compared at the end are pure defaults. Opening one
// channel fills the blocks of both: 211 is opened on B and still gets A's.
TEST_F(PalOptionsTest, AFreshRecordGetsTheDefaultBlocksOfBothChannels) {
    struct Case {
        uint8_t type;
        int channel;
        const char* caption;
        int pictures, masks;
    };
    // 105 and 108 have the short picture list and no bottom masks. The caption names the channel
    // for 211 and 209 but not for 222, although 222 has the long lists too.
    const Case cases[] = {
        {105, 0, "Options", 3, 0},
        {108, 0, "Options", 3, 0},
        {211, 1, "Options (Channel B)", 7, 32},
        {209, 0, "Options (Channel A)", 7, 32},
        {222, 0, "Options", 7, 32},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        // Also clears the valid mark at 1161, which is what makes the dialog supply defaults.
        Rec().Clear();
        Place(c.type);
        Run(
            [&](Opt& d) {
                EXPECT_EQ(d.GetWindowText(), c.caption);
                EXPECT_TRUE(Checked(d, IDC_PO_VPS));
                for (int id : {IDC_PO_CCIR17, IDC_PO_CCIR18, IDC_PO_SINXX, IDC_PO_CCIR331,
                               IDC_PO_RAMP, IDC_PO_CNI_FIXED, IDC_PO_MANUAL})
                    EXPECT_FALSE(Checked(d, id)) << id;
                EXPECT_EQ(d.GetDlgItemText(IDC_PO_CCIR17_LINE), "17");
                EXPECT_EQ(d.GetDlgItemText(IDC_PO_CCIR18_LINE), "18");
                EXPECT_EQ(d.GetDlgItemText(IDC_PO_SINXX_LINE), "330");
                EXPECT_EQ(d.GetDlgItemText(IDC_PO_CCIR331_LINE), "331");
                EXPECT_EQ(d.GetDlgItemText(IDC_PO_RAMP_LINE), "332");
                EXPECT_TRUE(Checked(d, IDC_PO_TELETEXT));
                EXPECT_EQ(Count(d, IDC_PO_TEST_PICTURE), c.pictures);
                EXPECT_EQ(Count(d, IDC_PO_BOTTOM_MASK), c.masks);
                EXPECT_TRUE(Enabled(d, IDC_PO_CNI_FIXED));  // block 2 is present
                // A line number can be edited only while its test line is ticked, and the PIDs
                // only while the manual selection is.
                EXPECT_FALSE(Enabled(d, IDC_PO_CCIR17_LINE));
                EXPECT_FALSE(Enabled(d, IDC_PO_VIDEO_PID));
                for (int id : {IDC_PO_READ, IDC_PO_WRITE, IDC_PO_READ_DEBUG, IDC_PO_DELETE_DEBUG})
                    EXPECT_FALSE(Shown(d, id));
                d.Press(IDOK);
                EXPECT_TRUE(d.IsEnded());
            },
            c.channel);
        EXPECT_EQ(RecordBytes(1082, 12), (Bytes{0x41, 0, 0, 0, 0, 0, 0, 0, 0, 0x11, 0x12, 0xCA}));
        EXPECT_EQ(RecordBytes(1094, 12), (Bytes{0x01, 0, 0, 0, 0, 0, 0, 0, 0, 0x11, 0x12, 0xCA}));
        EXPECT_EQ(RecordBytes(1107, 12), (Bytes{0, 0, 0, 0xCB, 0, 0, 0, 0, 0, 0, 0, 0}));
        EXPECT_EQ(RecordBytes(1119, 12), (Bytes{0, 0, 0, 0xCB, 0, 0, 0, 0, 0, 0, 0, 0}));
        EXPECT_EQ(Rec().U8(1161), 1);
    }
}

// Opens prepared blocks, closes with OK and expects the same bytes back, including those the
// dialog has no control for.
TEST_F(PalOptionsTest, ShownBlocksComeBackUnchangedFromClose) {
    // Block 1: VPS, CCIR 17 on in line 17, no OSD messages; PIDs 1FFF, 0100, 0101, 0102;
    // CCIR 18 at its default, SIN X/X in line 335.
    const Bytes block1{0xC9, 0x1F, 0xFF, 0x01, 0x00, 0x01, 0x01, 0x01, 0x02, 0x11, 0x00, 0xCF};
    // Block 2: CNI fixed, picture 2, no radio OSD, CCIR 331 on in 331, ramp on in line 22, the
    // bytes the dialog leaves, CNI 0ABC, WSS 3, mask 5 with Pan & Scan, second audio 1234.
    const Bytes block2{0xAD, 0x16, 0x55, 0xCB, 0x0A, 0xBC, 0x03, 0x29, 0x66, 0x77, 0x12, 0x34};
    // What a channel without block 2 may hold: nothing in it is looked at.
    const Bytes garbage(12, 0xEE);
    struct Case {
        uint8_t type;
        int channel;
        bool block2;
    };
    const Case cases[] = {
        {105, 0, true}, {105, 0, false}, {107, 0, true},  {108, 0, false}, {209, 0, true},
        {209, 1, true}, {209, 1, false}, {211, 0, true},  {211, 1, true},  {227, 1, false},
        {218, 0, true}, {219, 1, true},  {218, 1, false}, {92, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << int{c.type} << " channel " << c.channel << " block 2 " << c.block2);
        Rec().Clear();
        Place(c.type);
        // Without the mark the dialog would replace the prepared blocks with defaults.
        Rec().U8(1161) = 1;
        const bool fm = c.type == 218 || c.type == 219;
        Bytes b1 = block1;
        if (fm) b1[1] = b1[2] = b1[7] = b1[8] = 0;  // the FM layout stores no video or teletext
        Bytes b2 = c.block2 ? block2 : garbage;
        // 0xF9 is mask 31 (31 << 3 = 0xF8) plus the Pan & Scan bit. These types have no list to
        // show the mask in, so its five bits must pass through.
        if (c.block2 && c.type >= 105 && c.type <= 108) b2[7] = 0xF9;  // no mask list: kept
        // Offset of the edited channel's blocks: 0 for A and 12 for B, which gives 1094 and 1119.
        const size_t mine = 12 * static_cast<size_t>(c.channel);
        // Both channels get complete blocks first and the edited one is then overlaid, so the
        // other channel holds data that must survive as well.
        SetBytes(1082, block1);
        SetBytes(1094, block1);
        SetBytes(1082 + mine, b1);
        SetBytes(1107, block2);
        SetBytes(1119, block2);
        SetBytes(1107 + mine, b2);
        // Block 2 hangs on bit 6 of channel A's first byte.
        if (c.block2)
            Rec().U8(1082) |= 0x40;
        else
            Rec().U8(1082) &= ~0x40;
        // Fifty bytes from 1082 reach to 1131 and so cover both blocks of both channels, with the
        // bytes between and after them.
        const Bytes before = RecordBytes(1082, 50);
        const bool single = c.type >= 105 && c.type <= 108;
        // Block 2 carries mask 5, and a mask other than 0 is warned of on the types that have the
        // mask list.
        if (c.block2 && !single) host.Expect("Information", IDOK);  // the bottom mask
        Run(
            [&](Opt& d) {
                EXPECT_EQ(Enabled(d, IDC_PO_CNI_FIXED), c.block2);
                EXPECT_EQ(Enabled(d, IDC_PO_TEST_PICTURE), c.block2);
                if (c.block2) {
                    // The CNI appears in lower case without its leading zero: 0x0A, 0xBC gives
                    // "abc". The PID fields use four upper-case digits instead.
                    EXPECT_EQ(d.GetDlgItemText(IDC_PO_CNI), "abc");
                    EXPECT_EQ(d.GetDlgItemText(IDC_PO_RAMP_LINE), "22");
                    EXPECT_EQ(Sel(d, IDC_PO_WSS), 3);
                }
                if (!fm) {
                    EXPECT_EQ(d.GetDlgItemText(IDC_PO_VIDEO_PID), "1FFF");
                    // 0xCF decodes to 335. CCIR 18 has code 0, so its default 18 is shown, yet the
                    // 0 and not 0x12 has to be stored again.
                    EXPECT_EQ(d.GetDlgItemText(IDC_PO_SINXX_LINE), "335");
                    EXPECT_EQ(d.GetDlgItemText(IDC_PO_CCIR18_LINE), "18");
                }
                d.Press(IDOK);
                EXPECT_TRUE(d.IsEnded());
            },
            c.channel);
        EXPECT_EQ(RecordBytes(1082, 50), before);
    }
}

// A line number has to fit in one byte. The low codes tried here are the line itself, those from
// 0x80 up are the line minus 128, and 0 stands for the default passed in: 0xCA is 202, and 202 +
// 128 = 330.
TEST_F(PalOptionsTest, TestLinesAreStoredAsTheirCodes) {
    EXPECT_EQ(Opt::LineOfCode(0, 330), 330);
    EXPECT_EQ(Opt::LineOfCode(0x11, 330), 17);
    EXPECT_EQ(Opt::LineOfCode(0xCA, 17), 330);
    EXPECT_EQ(Opt::LineOfCode(0x80, 17), 256);
    struct Case {
        const char* text;
        bool ticked;
        uint8_t code;  // SIN X/X's code after Close; 0x77 is the code stored before
        bool refused;
    };
    // A ticked line must be one the message lists, so 336 and an empty field are refused. An
    // unticked one is not refused: 17 or 383 is stored, while 200, 300, 384, 999 and "abc" leave
    // the old code in place.
    const Case cases[] = {
        {"330", true, 0xCA, false},  {"17", false, 0x11, false},  {"335", true, 0xCF, false},
        {"336", true, 0x77, true},   {"22", true, 0x16, false},   {"0", false, 0x00, false},
        {"383", false, 0xFF, false}, {"384", false, 0x77, false}, {"300", false, 0x77, false},
        {"200", false, 0x77, false}, {"abc", false, 0x77, false}, {"999", false, 0x77, false},
        {"", true, 0x77, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Rec().Clear();
        Place(105);
        Rec().U8(1161) = 1;
        // A recognisable old code for SIN X/X, whose byte is the last of block 1 (1082 + 11).
        Rec().U8(1093) = 0x77;
        if (c.refused) host.Expect("Information (Test lines)", IDOK);
        Run([&](Opt& d) {
            // The line field is enabled only while the box is ticked, so the box is ticked for
            // typing and then put in the state under test.
            Tick(d, IDC_PO_SINXX, true);
            Type(d, IDC_PO_SINXX_LINE, c.text);
            Tick(d, IDC_PO_SINXX, c.ticked);
            EXPECT_EQ(Enabled(d, IDC_PO_SINXX_LINE), c.ticked);
            d.Press(IDOK);
            EXPECT_EQ(d.IsEnded(), !c.refused);
            // A refused OK leaves the dialog running, so the callback ends it.
            if (c.refused) d.EndDialog(IDCANCEL);
        });
        EXPECT_EQ(Rec().U8(1093), c.code);
        // A refusal comes after the first byte was rewritten.
        EXPECT_EQ((Rec().U8(1082) & 0x20) != 0, c.ticked);
        if (c.refused) {
            EXPECT_NE(host.Prompts().back().text.find("17, 18, 22, 329, 330, 331, 335!"),
                      std::string::npos);
        }
        host.ClearPrompts();
    }
}

// A ticked test line must sit in an allowed line, and no two may share one. Each case starts from
// the defaults: CCIR 17 in 17, CCIR 18 in 18, CCIR 331 in 331 and the ramp in 332, which is not an
// allowed line.
TEST_F(PalOptionsTest, RefusedAndDuplicateLinesKeepTheDialogOpen) {
    struct Case {
        const char* what;
        std::function<void(Dialog&)> enter;
        const char* message;
        unsigned icon;
    };
    const Case cases[] = {
        {"both lines 18",
         [](Dialog& d) {
             Tick(d, IDC_PO_CCIR17, true);
             Tick(d, IDC_PO_CCIR18, true);
             Type(d, IDC_PO_CCIR17_LINE, "18");
         },
         "only one test line for each data line", MB_ICONEXCLAMATION},
        {"ramp in its default line", [](Dialog& d) { Tick(d, IDC_PO_RAMP, true); },
         "could only be inserted", MB_ICONINFORMATION},
        {"ramp and CCIR 331 in one line",
         [](Dialog& d) {
             Tick(d, IDC_PO_RAMP, true);
             Tick(d, IDC_PO_CCIR331, true);
             Type(d, IDC_PO_RAMP_LINE, "331");
         },
         "only one test line for each data line", MB_ICONEXCLAMATION},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Rec().Clear();
        Place(211);
        host.Expect("Information (Test lines)", IDOK);
        Run([&](Opt& d) {
            c.enter(d);
            d.Press(IDOK);
            EXPECT_FALSE(d.IsEnded());
            d.EndDialog(IDCANCEL);
        });
        ASSERT_FALSE(host.Prompts().empty());
        EXPECT_NE(host.Prompts().back().text.find(c.message), std::string::npos);
        // The icon occupies bits 4 to 7 of the message box type; the mask removes the button bits
        // below them.
        EXPECT_EQ(host.Prompts().back().type & 0xF0, c.icon);
        host.ClearPrompts();
    }
    // The duplicate check comes after the blocks were written.
    EXPECT_EQ(Rec().U8(1107) & 0x05, 0x05);
    // The last case typed 331 for the ramp: 331 - 128 = 203 = 0xCB.
    EXPECT_EQ(Rec().U8(1108), 0xCB);
}

TEST_F(PalOptionsTest, PidsAndCodesKeepTheirLimitsAndTheirOwnStoredValues) {
    Place(211);
    Rec().U8(1161) = 1;
    // After its first byte, block 1 holds the video, audio, PCR and teletext PIDs, high byte
    // first. 0x44 is the block 2 mark plus the manual selection, which enables the PID fields.
    SetBytes(1082, {0x44, 0x01, 0x11, 0x02, 0x22, 0x03, 0x33, 0x04, 0x44, 0, 0, 0});
    // 0x70 is picture 7, one past the seven entries 0 to 6, and WSS 9 is beyond its list too. The
    // mask bits of 0x07 are 0, so no warning is due.
    SetBytes(1107, {0x70, 0, 0, 0, 0x12, 0x34, 0x09, 0x07, 0, 0, 0x05, 0x55});
    Run([&](Opt& d) {
        EXPECT_TRUE(Enabled(d, IDC_PO_VIDEO_PID));  // "active"
        EXPECT_TRUE(Shown(d, IDC_PO_AUDIO2_PID));
        EXPECT_EQ(d.GetDlgItemText(IDC_PO_AUDIO_LABEL), "1. Audio PID:");
        // A stored picture and WSS value beyond their lists select nothing.
        EXPECT_EQ(Sel(d, IDC_PO_TEST_PICTURE), -1);
        EXPECT_EQ(Sel(d, IDC_PO_WSS), -1);
        // A PID keeps its low thirteen bits: 2FFF becomes 0FFF, FFFF becomes 1FFF and E001 becomes
        // 0001.
        Type(d, IDC_PO_VIDEO_PID, "2FFF");
        Type(d, IDC_PO_AUDIO_PID, "FFFF");
        Type(d, IDC_PO_PCR_PID, "xyz");  // no hexadecimal digit
        Type(d, IDC_PO_TELETEXT_PID, "");
        // As with the PCR and teletext fields above, text without a hexadecimal digit keeps the
        // stored value, here 1234.
        Type(d, IDC_PO_CNI, "zz");
        Type(d, IDC_PO_AUDIO2_PID, "E001");
        d.Press(IDOK);
        EXPECT_TRUE(d.IsEnded());
    });
    EXPECT_EQ(RecordBytes(1083, 8), (Bytes{0x0F, 0xFF, 0x1F, 0xFF, 0x03, 0x33, 0x04, 0x44}));
    // The picture and WSS values come back as they were: a list with no selection must not
    // overwrite what it could not show.
    EXPECT_EQ(RecordBytes(1107, 12),
              (Bytes{0x70, 0, 0, 0, 0x12, 0x34, 0x09, 0x07, 0, 0, 0x00, 0x01}));
}

TEST_F(PalOptionsTest, SingleCardsKeepTheBottomMaskAndTwinsAreWarnedOfIt) {
    Place(106);
    Rec().U8(1161) = 1;
    Rec().U8(1082) = 0x40;
    Rec().U8(1114) = 0xA8;  // mask 21, no Pan & Scan
    Run([&](Opt& d) {
        EXPECT_EQ(Count(d, IDC_PO_BOTTOM_MASK), 0);
        Tick(d, IDC_PO_PAN_SCAN, true);
        d.Press(IDOK);
    });
    // Ticking Pan & Scan sets bit 0 alone; the mask in the upper five bits stays 21.
    EXPECT_EQ(Rec().U8(1114), 0xA9);

    Rec().Clear();
    Place(213);
    Rec().U8(1161) = 1;
    Rec().U8(1082) = 0x40;
    // The warning is information only: the dialog still closes and the mask is stored.
    host.Expect("Information", IDOK);
    Run([&](Opt& d) {
        d.Ctrl<ComboBox>(IDC_PO_BOTTOM_MASK).UserSelect(31);
        d.Press(IDOK);
        EXPECT_TRUE(d.IsEnded());
    });
    EXPECT_NE(host.Prompts().back().text.find("Laufbandüberblendung"), std::string::npos);
    // 31 is the last of the 32 entries and fills all five mask bits: 31 << 3 = 0xF8.
    EXPECT_EQ(Rec().U8(1114), 31 << 3);
}

TEST_F(PalOptionsTest, TheManualSelectionBoxStoresAndShowsAtOnce) {
    Place(107);
    Run([&](Opt& d) {
        d.Ctrl<CheckBox>(IDC_PO_MANUAL).UserClick();
        EXPECT_TRUE(Enabled(d, IDC_PO_VIDEO_PID) && Enabled(d, IDC_PO_PCR_PID));
        // The bit is in the record before OK is pressed, because the click itself stores the
        // controls.
        EXPECT_EQ(Rec().U8(1082) & 0x04, 0x04);
        d.Ctrl<CheckBox>(IDC_PO_CCIR17).UserClick();
        EXPECT_TRUE(Enabled(d, IDC_PO_CCIR17_LINE));
        d.Ctrl<CheckBox>(IDC_PO_CNI_FIXED).UserClick();
        EXPECT_TRUE(Enabled(d, IDC_PO_CNI));
        d.UserEscape();
    });
    // A test line the box's store refuses: the message, and everything stays as typed.
    Place(211);
    Run(
        [&](Opt& d) {
            // Enables the PID fields, so that the audio PID can be typed.
            d.Ctrl<CheckBox>(IDC_PO_MANUAL).UserClick();
            d.Ctrl<Edit>(IDC_PO_AUDIO_PID).UserType("0123");
            d.Ctrl<ComboBox>(IDC_PO_TEST_PICTURE).UserSelect(2);
            d.Ctrl<ComboBox>(IDC_PO_WSS).UserSelect(3);
            d.Ctrl<CheckBox>(IDC_PO_CCIR17).UserClick();
            d.Ctrl<Edit>(IDC_PO_CCIR17_LINE).UserType("20");
            host.Expect("The test lines could only be inserted", IDOK);
            d.Ctrl<CheckBox>(IDC_PO_MANUAL).UserClick();
            EXPECT_EQ(d.GetDlgItemText(IDC_PO_CCIR17_LINE), "20");
            EXPECT_EQ(d.GetDlgItemText(IDC_PO_AUDIO_PID), "0123");
            EXPECT_EQ(d.Ctrl<ComboBox>(IDC_PO_TEST_PICTURE).GetCurSel(), 2);
            EXPECT_EQ(d.Ctrl<ComboBox>(IDC_PO_WSS).GetCurSel(), 3);
            // The PID fields follow the cleared box even though the store was refused.
            EXPECT_FALSE(Enabled(d, IDC_PO_VIDEO_PID) || Enabled(d, IDC_PO_AUDIO_PID));
            d.UserEscape();
        },
        1);
}

TEST_F(PalOptionsTest, ADialogLeftUntouchedOnAFreshRecordPutsTheRecordBack) {
    // Defaults marked valid would make Program card send them over the card's own options.
    struct Case {
        const char* name;
        bool manual;  // the manual selection stores at once: that change stays
        bool closeBox;
    };
    const Case cases[] = {
        {"Escape", false, false}, {"close box", false, true}, {"manual ticked", true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Rec().Clear();
        Place(105);
        Run([&](Opt& d) {
            if (c.manual) d.Ctrl<CheckBox>(IDC_PO_MANUAL).UserClick();
            if (c.closeBox)
                d.UserCloseBox();
            else
                d.UserEscape();
        });
        // Leaving untouched must clear the mark again. The click on the manual box has already
        // stored the blocks, so they stay and count as valid.
        EXPECT_EQ(Rec().U8(1161), c.manual ? 1 : 0);
        EXPECT_EQ(RecordBytes(1082, 50) == Bytes(50, 0), !c.manual);
    }
    // Options already valid are not touched by a dialog left untouched.
    Run([](Opt& d) { d.UserEscape(); });
    // The last case left the mark at 1, and this run relies on that.
    EXPECT_EQ(Rec().U8(1161), 1);
}

TEST_F(PalOptionsTest, TheFmLayoutShowsRdsAndTheAudioSelectionOnly) {
    Place(218);
    Rec().U8(1161) = 1;
    SetBytes(1082, {0x44, 0x01, 0x11, 0x02, 0x22, 0x03, 0x33, 0x04, 0x44, 0x11, 0x12, 0xCA});
    Run([&](Opt& d) {
        EXPECT_EQ(d.GetWindowText(), "Options (Channel A)");
        EXPECT_EQ(d.GetDlgItemText(IDC_PO_SERVICES_GROUP), "Data services");
        EXPECT_EQ(d.GetDlgItemText(IDC_PO_VPS), "RDS");
        for (int id : {IDC_PO_TEST_LINES_GROUP, IDC_PO_CCIR17, IDC_PO_VIDEO_PID,
                       IDC_PO_TELETEXT_PID, IDC_PO_WSS, IDC_PO_CNI, IDC_PO_PICTURE_GROUP})
            EXPECT_FALSE(Shown(d, id)) << id;
        for (int id : {IDC_PO_VPS, IDC_PO_MANUAL, IDC_PO_AUDIO_PID, IDC_PO_PCR_PID})
            EXPECT_TRUE(Shown(d, id) && Enabled(d, id)) << id;
        // 0111 is stored, but this layout does not load the video PID into its hidden field.
        EXPECT_EQ(d.GetDlgItemText(IDC_PO_VIDEO_PID), "0000");
        Tick(d, IDC_PO_VPS, false);
        d.Press(IDOK);
    });
    // Audio 0222 and PCR 0333 stay, the video and teletext PIDs are zeroed by OK, and the codes of
    // the hidden test lines come through.
    EXPECT_EQ(RecordBytes(1082, 12),
              (Bytes{0x44, 0, 0, 0x02, 0x22, 0x03, 0x33, 0, 0, 0x11, 0x12, 0xCA}));
}

TEST_F(PalOptionsTest, AltCCopiesTheOptionsToTheCardsOfTheSameType) {
    // Units of every kind; the current card is unit 3, slot 2 (kind 2, eight slots).
    const uint8_t kinds[] = {0, 3, 4, 2};  // slots 0-4, slot 0, slots 0-1, all eight
    // The unit count and the kind of each unit both limit the search: unit 4 lies past the count,
    // and slot 5 past the five slots of kind 0.
    Settings().SetUnitCount(4);
    for (int u = 0; u < 4; ++u) Unit(u).UnitType() = kinds[u];
    CurrentUnit = 3;
    CurrentCard = 2;
    Card(3, 2).Type() = 211;
    struct Target {
        int unit, slot;
        uint8_t type;
        bool copied;
    };
    // Four rows are marked as copied, which is the number the message below has to give.
    const Target targets[] = {
        {0, 4, 211, true},  {0, 5, 211, false}, {1, 0, 211, true},
        {1, 1, 211, false}, {2, 1, 211, true},  {2, 2, 211, false},
        {3, 7, 211, true},  {3, 3, 212, false}, {4, 0, 211, false},  // beyond the project's units
    };
    for (const Target& t : targets) Card(t.unit, t.slot).Type() = t.type;
    // No means nothing.
    host.Expect("Copy options", IDNO);
    Run([&](Opt& d) {
        EXPECT_TRUE(d.UserKey('C', KeyMod::kAlt));
        EXPECT_FALSE(d.IsEnded());
        d.UserEscape();
    });
    for (const Target& t : targets) EXPECT_EQ(Card(t.unit, t.slot).U8(1161), 0);

    host.Expect("Copy options", IDYES).Expect("Options in 4 plug-in card[s] copied!", IDOK);
    Run([&](Opt& d) {
        // The edits come before Alt+C and OK only afterwards, so the targets can match the source
        // only if copying stores the controls first.
        Tick(d, IDC_PO_CCIR18, true);
        Tick(d, IDC_PO_CNI_FIXED, true);
        Type(d, IDC_PO_CNI, "FD1");
        EXPECT_TRUE(d.UserKey('C', KeyMod::kAlt));  // copies; does not close
        EXPECT_FALSE(d.IsEnded());
        // Alt+E may be handled or not, but it must not end the dialog.
        EXPECT_FALSE(d.UserKey('E', KeyMod::kAlt) && d.IsEnded());
        d.Press(IDOK);
    });
    const Bytes source(Card(3, 2).Bytes() + 1082, Card(3, 2).Bytes() + 1132);
    // 0x80 is the fixed CNI bit of block 2. FD1 is stored high byte first, as 0x0F and 0xD1.
    EXPECT_EQ(Card(3, 2).U8(1107), 0x80);
    EXPECT_EQ(Card(3, 2).U8(1111), 0x0F);
    EXPECT_EQ(Card(3, 2).U8(1112), 0xD1);
    for (const Target& t : targets) {
        SCOPED_TRACE(testing::Message() << t.unit << "/" << t.slot);
        const CardRecord& r = Card(t.unit, t.slot);
        EXPECT_EQ(Bytes(r.Bytes() + 1082, r.Bytes() + 1132) == source, t.copied);
        EXPECT_EQ(r.U8(1161), t.copied ? 1 : 0);
    }

    // The only other card sits in slot 5 of a kind-0 unit.
    for (const Target& t : targets)
        if (t.unit != 0 || t.slot != 5) Card(t.unit, t.slot).Type() = 0;
    // The source card does not count as a match for itself, so none is found.
    host.Expect("Copy options", IDYES).Expect("No plug-in cards of the same type found!", IDOK);
    Run([&](Opt& d) {
        d.UserKey('C', KeyMod::kAlt);
        d.Press(IDOK);
    });
}

// Options copied to the other cards were used, defaults or not: leaving with Escape keeps them
// on this card too, or the cards made alike would go out with different options.
TEST_F(PalOptionsTest, CopiedDefaultsStayOnTheSourceAfterEscape) {
    Settings().SetUnitCount(1);
    Unit(0).UnitType() = 2;
    Place(211);
    Card(0, 6).Type() = 211;
    host.Expect("Copy options", IDYES).Expect("Options in 1 plug-in card[s] copied!", IDOK);
    Run([](Opt& d) {
        EXPECT_TRUE(d.UserKey('C', KeyMod::kAlt));
        d.UserEscape();
    });
    EXPECT_EQ(Rec().U8(1161), 1);
    EXPECT_EQ(RecordBytes(1082, 50), Bytes(Card(0, 6).Bytes() + 1082, Card(0, 6).Bytes() + 1132));
    // Rules out that the two records are equal only because both are empty.
    EXPECT_NE(RecordBytes(1082, 50), Bytes(50, 0));
}

// The blocks the dialog stored travel to a single and a twin card and come back equal.
TEST_F(PalOptionsTest, StoredBlocksTravelToTheCardAndBackOverARealTerminal) {
    // Skips instead of failing where the system offers no pseudo-terminal.
    if (!UsePseudoTerminal()) GTEST_SKIP() << "no pseudo-terminal";
    for (uint8_t type : {uint8_t{105}, uint8_t{211}}) {
        SCOPED_TRACE(int{type});
        Rec().Clear();
        Place(type);
        Run([&](Opt& d) {
            Tick(d, IDC_PO_CCIR17, true);
            Tick(d, IDC_PO_NO_OSD, true);
            Tick(d, IDC_PO_CNI_FIXED, true);
            Type(d, IDC_PO_CNI, "1234");
            d.Ctrl<ComboBox>(IDC_PO_WSS).UserSelect(2);
            d.Press(IDOK);
        });
        // A single card has one channel, so only the first twelve bytes of each area are compared;
        // a twin has two.
        const size_t width = type == 105 ? 12 : 24;
        const Bytes first = RecordBytes(1082, width), second = RecordBytes(1107, width);
        // 0x23 and 0x25 send the two blocks; the read item and 0x24 below fetch them again.
        ASSERT_EQ(ExtendedCardCommand(kSlot, 0, nullptr, 0x23, 0), 1);
        ASSERT_EQ(ExtendedCardCommand(kSlot, 0, nullptr, 0x25, 0), 1);
        // Clears the record, so that equal bytes afterwards must have come from the card.
        std::memset(Rec().Bytes() + 1082, 0, 50);
        Rec().U8(1082) = 0x40;  // block 2 is asked for while the mark is set
        ASSERT_EQ(ExtendedCardCommand(kSlot, 0, nullptr, kItemParameterBlockRead, 0), 1);
        ASSERT_EQ(ExtendedCardCommand(kSlot, 0, nullptr, 0x24, 0), 1);
        EXPECT_EQ(RecordBytes(1082, width), first);
        EXPECT_EQ(RecordBytes(1107, width), second);
    }
}

// A single card below firmware xx.17 knows no second block: writing clears the mark, and
// the dialog then keeps the block-2 controls disabled.
// A radio card keeps the second block's test-line bits it got as another card type (or from
// an older file); its dialog hides every test line, so Close neither refuses nor changes them.
TEST_F(PalOptionsTest, TheFmLayoutKeepsHiddenTestLinesUnasked) {
    Place(218);
    Rec().U8(1161) = 1;
    SetBytes(1082, {0x41, 0, 0, 0, 0, 0, 0, 0, 0, 0x11, 0x12, 0xCA});
    SetBytes(1107, {0x05, 0, 0, 0xCB, 0, 0, 0, 0, 0, 0, 0, 0});  // ramp and CCIR 331 on
    const Bytes before = RecordBytes(1107, 12);
    Run([&](Opt& d) {
        for (int id : {IDC_PO_RAMP, IDC_PO_RAMP_LINE, IDC_PO_CCIR331, IDC_PO_CCIR331_LINE})
            EXPECT_FALSE(Shown(d, id)) << id;
        d.Press(IDOK);
        EXPECT_TRUE(d.IsEnded());
        // Ends the dialog if OK was refused, so that the test fails rather than stays in the modal
        // loop.
        if (!d.IsEnded()) d.EndDialog(IDCANCEL);
    });
    EXPECT_TRUE(host.Prompts().empty());
    EXPECT_EQ(RecordBytes(1107, 12), before);
}

TEST_F(PalOptionsTest, OldSingleCardsLoseTheSecondBlock) {
    Place(105, 0x16);
    Rec().U8(1161) = 1;
    Rec().U8(1082) = 0x41;
    // Reports success although no E7 request goes out; clearing bit 6 turns 0x41 into 0x01.
    ASSERT_EQ(ExtendedCardCommand(kSlot, 0, nullptr, 0x25, 0), 1);
    EXPECT_TRUE(Sent(0xE7).empty());
    EXPECT_EQ(Rec().U8(1082), 0x01);
    Run([&](Opt& d) {
        for (int id : {IDC_PO_CNI_FIXED, IDC_PO_RAMP, IDC_PO_CCIR331, IDC_PO_WSS,
                       IDC_PO_TEST_PICTURE, IDC_PO_PAN_SCAN})
            EXPECT_FALSE(Enabled(d, id)) << id;
        d.Press(IDOK);
    });
    // OK must not bring the mark back, or the block would be taken as present again.
    EXPECT_EQ(Rec().U8(1082), 0x01);
}

}  // namespace koprana
