/*
 * These tests cover the dialog that edits RDS data and the one that picks the clock source, both
 * run modally against a simulated card. Each test seeds words of the project record, lets a script
 * work the controls, then checks the record and the messages sent. The record offsets depend on
 * the card type: some types keep a set of RDS words for each program, others one for each channel.
 * Whether the RDS dialog only edits or also programs the card is decided by a flag set before it
 * opens. The hexadecimal input switch is global and outlives the dialog, so the fixture resets it.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "cards/common/CardDialogFixture.h"
#include "cards/common/RDS_InfomationenDlg.h"
#include "cards/common/RDS_Zeitsignal.h"
#include "resources/RdsTemplates.h"
#include "toolkit/WinTypes.h"

namespace koprana {

namespace {

class RdsDialogTest : public CardDialogTest {
protected:
    // The switch is a global that a dialog changes when it is clicked. Without this reset a test
    // that turns it on would leave the PI field editable, and its parts disabled, for the tests
    // after it.
    RdsDialogTest() { RdsHexInput = 0; }

    // Runs the RDS data dialog on the current card.
    void Run(std::function<void(RDS_InfomationenDlg&)> drive, int editorFlag = 1, int channel = 0,
             int program = 0) {
        // The script must be registered before DoModal, which runs it. The members set below
        // select the words the dialog loads, so they have to be in place before it opens.
        host.ExpectDialog(IDD_RDS_DATA,
                          [&](Dialog& d) { drive(static_cast<RDS_InfomationenDlg&>(d)); });
        RDS_InfomationenDlg dialog;
        dialog.m_EditorFlag = editorFlag;
        dialog.m_Channel = channel;
        dialog.m_Program = static_cast<uint8_t>(program);
        dialog.DoModal();
        host.VerifyAllUsed();
    }
    void RunClock(std::function<void(RDS_Zeitsignal&)> drive) {
        host.ExpectDialog(IDD_RDS_TIME_SOURCE,
                          [&](Dialog& d) { drive(static_cast<RDS_Zeitsignal&>(d)); });
        RDS_Zeitsignal dialog;
        dialog.DoModal();
        host.VerifyAllUsed();
    }
    // Fills a 21-byte name field. The text is copied without a terminator, so it must be at most
    // 20 characters long for a zero to remain at the end.
    void SetPs(size_t at, const char* text) {
        std::memset(Rec().Bytes() + at, 0, 21);
        std::memcpy(Rec().Bytes() + at, text, std::strlen(text));
    }
    static bool Shown(Dialog& d, int id) { return d.GetDlgItem(id)->IsWindowVisible(); }
    static int Sel(Dialog& d, int id) { return d.Ctrl<ComboBox>(id).GetCurSel(); }
};

}  // namespace

// For program p, counted from 0, the flags lie at 752 + 4p, the PI code at 754 + 4p, the source
// bits at 786 + 2p and the name at 852 + 21p. Closing without an edit stores everything again, so
// values the controls cannot show come back changed.
TEST_F(RdsDialogTest, ProgramLayoutShowsAndStoresItsWords) {
    struct Case {
        uint8_t type;
        int program;
        uint16_t flags, pi, sources;
        const char* ps;  // the 21-byte field
        // Shown: PTY entry, M/S, country, range, reference, PI text.
        int pty, ms, country, range, reference;
        const char* piText;
        // Stored back (the same when 0xFFFF).
        uint16_t flagsAfter, piAfter, sourcesAfter;
    };
    // The programme type sits in bits 5 to 9 of the flags and M/S in bit 4. The PI code splits
    // into country, range and a two-digit reference, with the country list starting at 1: 1ABC
    // gives entry 0, range 10 and reference 0xBC = 188. Names are seeded already padded to eight
    // characters, or empty, because storing pads them and would otherwise alter the record.
    const Case cases[] = {
        // Alarm is code 31 and the last entry; PI C201 is England, national, reference 1.
        {128, 2, 0x0400 | 31 << 5 | 0x10, 0xC201, 0x00FF, "Radio 1 Extended", 16, 1, 11, 2, 1,
         "C201", 0xFFFF, 0xFFFF, 0xFFFF},
        {221, 0, 5 << 5, 0x1ABC, 0x0000, "AB      ", 5, 0, 0, 10, 0xBC, "1ABC", 0xFFFF, 0xFFFF,
         0xFFFF},
        // A country nibble 0 shows the first country and comes back as 1; a reference 0 as 1.
        {130, 1, 0, 0x0300, 0x0000, "", 0, 0, 0, 3, 1, "1301", 0xFFFF, 0x1301, 0xFFFF},
        // A PTY code without an entry selects nothing and stays as stored.
        {131, 3, 20 << 5, 0x2101, 0x0004, "", -1, 0, 1, 1, 1, "2101", 0xFFFF, 0xFFFF, 0xFFFF},
        // Type 162 neither shows nor keeps the SDT choice.
        {162, 1, 0x0400, 0x1101, 0x00FA, "FM Eins ", 0, 0, 0, 1, 1, "1101", 0xFFFF, 0xFFFF, 0x00F2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        Place(c.type);
        const size_t p = static_cast<size_t>(c.program);
        Rec().SetU16(752 + 4 * p, c.flags);
        Rec().SetU16(754 + 4 * p, c.pi);
        Rec().SetU16(786 + 2 * p, c.sources);
        SetPs(852 + 21 * p, c.ps);
        // Starts from the seeded record and changes only the words expected to differ, so a stray
        // write anywhere else in the record is caught.
        Bytes expected = RecordBytes(0, 1616);
        auto put = [&](size_t at, uint16_t v) {
            // 0xFFFF stands for "unchanged" and therefore cannot be used as an expected value.
            // Words lie low byte first in the record.
            if (v == 0xFFFF) return;
            expected[at] = static_cast<uint8_t>(v);
            expected[at + 1] = static_cast<uint8_t>(v >> 8);
        };
        put(752 + 4 * p, c.flagsAfter);
        put(754 + 4 * p, c.piAfter);
        put(786 + 2 * p, c.sourcesAfter);
        Run(
            [&](RDS_InfomationenDlg& d) {
                EXPECT_EQ(d.GetWindowText(), "RDS-Configuration of the " +
                                                 std::to_string(c.program + 1) + ". Programs");
                EXPECT_EQ(Sel(d, IDC_RDS_PTY), c.pty);
                EXPECT_EQ(Sel(d, IDC_RDS_MS), c.ms);
                EXPECT_EQ(Sel(d, IDC_RDS_COUNTRY), c.country);
                EXPECT_EQ(Sel(d, IDC_RDS_RANGE), c.range);
                EXPECT_EQ(d.GetDlgItemText(IDC_RDS_PROGRAM_REF), std::to_string(c.reference));
                EXPECT_EQ(d.GetDlgItemText(IDC_RDS_PI), c.piText);
                // For type 162 the box is hidden and its bit 3 is cleared on storing, which is why
                // 0x00FA becomes 0x00F2 in that row.
                EXPECT_EQ(Shown(d, IDC_RDS_PS_FROM_SDT), c.type != 162);
                EXPECT_TRUE(Shown(d, IDC_RDS_STREAM_GROUP) && Shown(d, IDC_RDS_ANALYSE));
                EXPECT_FALSE(Shown(d, IDCANCEL));
                d.Press(IDOK);
                EXPECT_TRUE(d.IsEnded());
            },
            1, 0, c.program);
        EXPECT_EQ(RecordBytes(0, 1616), expected);
    }
}

// The 21-byte field holds the name in bytes 0 to 7 and the extension in bytes 8 to 15. Text is cut
// or padded with spaces to eight characters, while an empty text is stored as zeros.
TEST_F(RdsDialogTest, ServiceNamesAreStoredInTheirEightCharacters) {
    Place(128);
    // Fills the next program's field, so that a name written past its own field shows up as damage
    // there.
    SetPs(852 + 21, "Neighbour extended!");
    const Bytes neighbour = RecordBytes(852 + 21, 21);
    struct Case {
        const char *ps, *extension;
        bool extensionOn;
        Bytes field;  // the first 16 bytes of program 1's field
    };
    const Case cases[] = {
        {"", "", false, Bytes(16, 0)},
        {"AB", "", false, {'A', 'B', ' ', ' ', ' ', ' ', ' ', ' ', 0, 0, 0, 0, 0, 0, 0, 0}},
        {"ABCDEFGHIJKLMNOP",
         "XY",
         true,
         {'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H', 'X', 'Y', ' ', ' ', ' ', ' ', ' ', ' '}},
        // The extension keeps its place behind an empty name.
        {"", "12345678", true, {0, 0, 0, 0, 0, 0, 0, 0, '1', '2', '3', '4', '5', '6', '7', '8'}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ps);
        Run([&](RDS_InfomationenDlg& d) {
            d.Ctrl<Edit>(IDC_RDS_PS).UserType(c.ps);
            // A click toggles the box, and its state is carried over from the previous case
            // through the record. Clicking only on a difference makes the cases independent of
            // what the one before left.
            if (c.extensionOn != (d.IsDlgButtonChecked(IDC_RDS_PS_EXT_ON) != 0))
                d.Ctrl<CheckBox>(IDC_RDS_PS_EXT_ON).UserClick();
            if (c.extensionOn) d.Ctrl<Edit>(IDC_RDS_PS_EXT).UserType(c.extension);
            d.Press(IDOK);
        });
        EXPECT_EQ(RecordBytes(852, 16), c.field);
        // Bit 0 of the source word records that the extension is in use.
        EXPECT_EQ(Rec().U8(786) & 1, c.extensionOn ? 1 : 0);
        EXPECT_EQ(RecordBytes(852 + 21, 21), neighbour);
        // Shown again as stored.
        Run([&](RDS_InfomationenDlg& d) {
            // Mirrors the stored form: "AB" comes back with six spaces and the sixteen letters
            // come back as the first eight, but an empty name stays empty and is not shown as
            // spaces.
            auto padded = [](std::string text) {
                text = text.substr(0, 8);
                if (!text.empty()) text.resize(8, ' ');
                return text;
            };
            EXPECT_EQ(d.GetDlgItemText(IDC_RDS_PS), padded(c.ps));
            EXPECT_EQ(d.GetDlgItemText(IDC_RDS_PS_EXT),
                      c.extensionOn ? std::string(c.extension).append(8, ' ').substr(0, 8) : "");
            EXPECT_EQ(d.GetDlgItem(IDC_RDS_PS_EXT)->IsWindowEnabled(), c.extensionOn);
            d.Press(IDOK);
        });
    }
}

// Cards of these types hold one set of words per channel: 266 and 268 for the first and 1062 and
// 1064 for the second. The second channel's name field depends on the type too, at 936 for type 81
// and 1020 for type 218.
TEST_F(RdsDialogTest, ChannelLayoutPerCardType) {
    struct Case {
        uint8_t type;
        int channel;
        size_t flags, pi, ps;
        bool musicSpeech;  // the M/S list shown and stored
    };
    const Case cases[] = {
        {81, 0, 266, 268, 915, false},  {81, 1, 1062, 1064, 936, false},
        {102, 0, 266, 268, 915, false}, {218, 1, 1062, 1064, 1020, true},
        {219, 0, 266, 268, 915, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.type) + "/" + std::to_string(c.channel));
        Place(c.type);
        // This is 0x0530. Types without the M/S list lose bit 4 when the dialog stores the word,
        // leaving 0x0520; bit 10 survives in both cases.
        Rec().SetU16(c.flags, 0x0400 | 9 << 5 | 0x10);
        Rec().SetU16(c.pi, 0xD3FF);
        SetPs(c.ps, "Kanal");
        Run(
            [&](RDS_InfomationenDlg& d) {
                EXPECT_EQ(d.GetWindowText(), "RDS Informations");
                // Shown without padding, since the seeded field ends in zeros. The spaces checked
                // after closing are added by storing.
                EXPECT_EQ(d.GetDlgItemText(IDC_RDS_PS), "Kanal");
                EXPECT_EQ(Sel(d, IDC_RDS_PTY), 9);
                // PI D3FF: nibble D is 13 and so entry 12, the range is 3, and FF is reference
                // 255, the highest there is.
                EXPECT_EQ(Sel(d, IDC_RDS_COUNTRY), 12);
                EXPECT_EQ(Sel(d, IDC_RDS_RANGE), 3);
                EXPECT_EQ(d.GetDlgItemText(IDC_RDS_PROGRAM_REF), "255");
                EXPECT_EQ(Shown(d, IDC_RDS_MS) && Shown(d, IDC_RDS_MS_LABEL), c.musicSpeech);
                for (int id :
                     {IDC_RDS_PS_FROM_SDT, IDC_RDS_CT, IDC_RDS_PS_EXT, IDC_RDS_PS_EXT_ON,
                      IDC_RDS_STREAM_GROUP, IDC_RDS_STREAM_PS, IDC_RDS_STREAM_MS, IDC_RDS_SEEN_PS,
                      IDC_RDS_SEEN_MS, IDC_RDS_ANALYSE, IDC_RDS_SEEN_LEGEND})
                    EXPECT_FALSE(Shown(d, id)) << id;
                d.Press(IDOK);
            },
            1, c.channel);
        EXPECT_EQ(Rec().U16(c.flags), c.musicSpeech ? 0x0530 : 0x0520);
        EXPECT_EQ(Rec().U16(c.pi), 0xD3FF);
        EXPECT_EQ(RecordBytes(c.ps, 9), (Bytes{'K', 'a', 'n', 'a', 'l', ' ', ' ', ' ', 0}));
    }
}

// Either the PI text or its three parts can be edited, never both at once; the hexadecimal switch
// decides which side is enabled, and the other side is recalculated from it.
TEST_F(RdsDialogTest, PiCodeAndItsPartsFollowEachOther) {
    Place(81);
    Rec().SetU16(268, 0x1101);
    Run([&](RDS_InfomationenDlg& d) {
        EXPECT_FALSE(d.GetDlgItem(IDC_RDS_PI)->IsWindowEnabled());
        d.Ctrl<ComboBox>(IDC_RDS_COUNTRY).UserSelect(11);
        d.Ctrl<ComboBox>(IDC_RDS_RANGE).UserSelect(2);
        EXPECT_EQ(d.GetDlgItemText(IDC_RDS_PI), "C201");
        // The reference is limited to 1 to 255 as soon as it is typed: 0 becomes 1 and 999 becomes
        // 255, and the PI text follows with FF.
        d.Ctrl<Edit>(IDC_RDS_PROGRAM_REF).UserType("0");
        EXPECT_EQ(d.GetDlgItemText(IDC_RDS_PROGRAM_REF), "1");
        d.Ctrl<Edit>(IDC_RDS_PROGRAM_REF).UserType("999");
        EXPECT_EQ(d.GetDlgItemText(IDC_RDS_PROGRAM_REF), "255");
        EXPECT_EQ(d.GetDlgItemText(IDC_RDS_PI), "C2FF");

        d.Ctrl<CheckBox>(IDC_RDS_HEX_INPUT).UserClick();
        EXPECT_EQ(RdsHexInput, 1);
        EXPECT_TRUE(d.GetDlgItem(IDC_RDS_PI)->IsWindowEnabled());
        EXPECT_FALSE(d.GetDlgItem(IDC_RDS_COUNTRY)->IsWindowEnabled());
        d.Ctrl<Edit>(IDC_RDS_PI).UserType("5A07");
        // 5A07 splits into country 5, entry 4 because the list starts at 1, range A = 10 and
        // reference 07.
        EXPECT_EQ(Sel(d, IDC_RDS_COUNTRY), 4);
        EXPECT_EQ(Sel(d, IDC_RDS_RANGE), 10);
        EXPECT_EQ(d.GetDlgItemText(IDC_RDS_PROGRAM_REF), "7");
        // The text the person types stays as typed.
        EXPECT_EQ(d.GetDlgItemText(IDC_RDS_PI), "5A07");
        // No hexadecimal digit: nothing changes.
        d.Ctrl<Edit>(IDC_RDS_PI).UserType("xyz");
        EXPECT_EQ(Sel(d, IDC_RDS_COUNTRY), 4);
        EXPECT_EQ(d.GetDlgItemText(IDC_RDS_PROGRAM_REF), "7");
        d.Ctrl<Edit>(IDC_RDS_PI).UserType("0200");
        // Country 0 and reference 0 are not valid parts, so they are shown as the first country
        // and reference 1. What gets stored is built from these parts: 0200 ends up as 0x1201.
        EXPECT_EQ(Sel(d, IDC_RDS_COUNTRY), 0);
        EXPECT_EQ(d.GetDlgItemText(IDC_RDS_PROGRAM_REF), "1");
        d.Press(IDOK);
    });
    EXPECT_EQ(Rec().U16(268), 0x1201);
    // The switch outlives the dialog.
    Run([&](RDS_InfomationenDlg& d) {
        EXPECT_EQ(d.IsDlgButtonChecked(IDC_RDS_HEX_INPUT), 1);
        // The PI field can be typed in at once, because the switch was still on when this second
        // dialog opened.
        d.Ctrl<Edit>(IDC_RDS_PI).UserType("C201");
        EXPECT_EQ(Sel(d, IDC_RDS_COUNTRY), 11);
        EXPECT_EQ(Sel(d, IDC_RDS_RANGE), 2);
        d.Press(IDOK);
    });
    EXPECT_EQ(Rec().U16(268), 0xC201);
}

// The name can come from typed text, from the SDT or from the stream. Choosing the SDT disables
// the other name controls and also unticks them, so that contradictory sources cannot be stored
// together.
TEST_F(RdsDialogTest, ServiceNameSourcesEnableTheirFields) {
    Place(128);
    Run([&](RDS_InfomationenDlg& d) {
        EXPECT_FALSE(d.GetDlgItem(IDC_RDS_PS_EXT)->IsWindowEnabled());
        d.Ctrl<CheckBox>(IDC_RDS_PS_EXT_ON).UserClick();
        EXPECT_TRUE(d.GetDlgItem(IDC_RDS_PS_EXT)->IsWindowEnabled());
        d.Ctrl<Edit>(IDC_RDS_PS_EXT).UserType("Zusatz");
        d.Ctrl<CheckBox>(IDC_RDS_PS_EXT_ON).UserClick();
        EXPECT_FALSE(d.GetDlgItem(IDC_RDS_PS_EXT)->IsWindowEnabled());
        // Switching the extension off discards its text instead of merely disabling the field.
        EXPECT_EQ(d.GetDlgItemText(IDC_RDS_PS_EXT), "");

        // Turns both other choices on first, so that the checks after the SDT click show that they
        // were really cleared.
        d.Ctrl<CheckBox>(IDC_RDS_PS_EXT_ON).UserClick();
        d.Ctrl<CheckBox>(IDC_RDS_STREAM_PS).UserClick();
        d.Ctrl<CheckBox>(IDC_RDS_PS_FROM_SDT).UserClick();
        for (int id : {IDC_RDS_PS, IDC_RDS_PS_EXT, IDC_RDS_PS_EXT_ON, IDC_RDS_STREAM_PS})
            EXPECT_FALSE(d.GetDlgItem(id)->IsWindowEnabled()) << id;
        EXPECT_EQ(d.IsDlgButtonChecked(IDC_RDS_PS_EXT_ON), 0);
        EXPECT_EQ(d.IsDlgButtonChecked(IDC_RDS_STREAM_PS), 0);
        d.Ctrl<CheckBox>(IDC_RDS_PS_FROM_SDT).UserClick();
        EXPECT_TRUE(d.GetDlgItem(IDC_RDS_PS)->IsWindowEnabled());
        d.Ctrl<CheckBox>(IDC_RDS_STREAM_RT).UserClick();
        d.Ctrl<CheckBox>(IDC_RDS_CT).UserClick();
        d.Ctrl<CheckBox>(IDC_RDS_PS_FROM_SDT).UserClick();
        d.Press(IDOK);
    });
    // Three bits for the three boxes ticked at the end, with bit 3 being the SDT choice. Bit 0 is
    // missing because the SDT click has removed the extension.
    EXPECT_EQ(Rec().U16(786), 0x20 | 0x10 | 0x08);
}

// With the editor flag set, Escape and the close box have no effect and send nothing; only Close
// ends the dialog.
TEST_F(RdsDialogTest, OpenedFromAnEditorItNeverClosesButThroughClose) {
    Place(81);
    Run([&](RDS_InfomationenDlg& d) {
        EXPECT_FALSE(Shown(d, IDCANCEL));
        d.UserEscape();
        d.UserCloseBox();
        EXPECT_FALSE(d.IsEnded());
        EXPECT_TRUE(headEnd.Received().empty());
        d.Press(IDOK);
        EXPECT_TRUE(d.IsEnded());
    });
}

// With the editor flag cleared, the IDCANCEL button is visible and programs the card instead of
// closing. As Escape triggers the same command, it programs as well.
TEST_F(RdsDialogTest, ProgrammingSendsTheRecordThenTheRdsBlock) {
    Place(102);
    Rec().SetU16(266, 0x0400 | 3 << 5);
    Rec().SetU16(268, 0xD123);
    Run(
        [&](RDS_InfomationenDlg& d) {
            EXPECT_TRUE(Shown(d, IDCANCEL));
            // The control character tests the difference between record and wire: the record keeps
            // it as typed, while the card is sent a space in its place.
            d.Ctrl<Edit>(IDC_RDS_PS).UserType("Ab\x01");
            d.Press(IDCANCEL);
            EXPECT_FALSE(d.IsEnded());
            const auto& sent = headEnd.Received();
            ASSERT_EQ(sent.size(), 2u);
            EXPECT_EQ(sent[0][4], 0x03);
            EXPECT_EQ(sent[1][4], 0xE7);
            // The card gets at least 400 ms between the record and the RDS block, so the two must
            // not be sent back to back.
            EXPECT_GE(headEnd.ReceivedTicks()[1] - headEnd.ReceivedTicks()[0], 400u);
            // Length 13 covers the sub-command, two PI bytes, two flag bytes and eight characters.
            // Both words go high byte first. The flags 0x0400 | 3 << 5 are 0x0460, and with bit 11
            // added they become 0x0C60.
            EXPECT_EQ(SimCard().subRequests.back(), (Bytes{13, 0x30, 0xD1, 0x23, 0x0C, 0x60, 'A',
                                                           'b', ' ', ' ', ' ', ' ', ' ', ' '}));
            // Bit 11 travels only on the wire.
            EXPECT_EQ(Rec().U16(266), 0x0460);
            EXPECT_EQ(RecordBytes(915, 9), (Bytes{'A', 'b', 1, ' ', ' ', ' ', ' ', ' ', 0}));
            // Escape programs as well.
            d.UserEscape();
            // Two more messages, the record and the RDS block again, which makes four in all.
            EXPECT_EQ(headEnd.Received().size(), 4u);
            EXPECT_FALSE(d.IsEnded());
            d.Press(IDOK);
        },
        0);
}

// The answer to sub-command 0x28 is the program number, a byte with one presence bit per kind of
// data and, for some cards, the name. Labels of the kinds present turn bold and green.
TEST_F(RdsDialogTest, TheAnalysisColoursWhatTheStreamCarries) {
    sim::Card& card = Place(128);
    card.subCommands.blocks[{0x28, 2}] = {2, 0xA4};  // PS, RT, M/S
    Run(
        [&](RDS_InfomationenDlg& d) {
            d.Press(IDC_RDS_ANALYSE);
            // The request carries the program counted from 1, so m_Program 1 is asked for as 2.
            EXPECT_EQ(SimCard().subRequests.back(), (Bytes{2, 0x28, 2}));
            for (auto [label, on] : {std::pair{&d.m_SeenPs, true},
                                     {&d.m_SeenPty, false},
                                     {&d.m_SeenRt, true},
                                     {&d.m_SeenPi, false},
                                     {&d.m_SeenMs, true}}) {
                EXPECT_EQ(label->IsBold(), on);
                EXPECT_EQ(*label->TextColor(), on ? RGB(0, 176, 80) : RGB(0, 0, 0));
            }
            // Unlike the other labels, which only change colour and weight, the clock time label
            // is hidden until the stream carries it.
            EXPECT_FALSE(Shown(d, IDC_RDS_SEEN_CT));
            card.subCommands.blocks[{0x28, 2}] = {2, 0x18};  // CT, PI
            d.Press(IDC_RDS_ANALYSE);
            EXPECT_TRUE(Shown(d, IDC_RDS_SEEN_CT));
            EXPECT_TRUE(d.m_SeenPi.IsBold());
            // A new analysis replaces the earlier result; nothing found by the previous press
            // stays marked.
            EXPECT_FALSE(d.m_SeenPs.IsBold());
            card.subCommands.blocks[{0x28, 2}] = {2, 0};
            host.Expect("RDS-Information of the 2. Program", IDOK);
            d.Press(IDC_RDS_ANALYSE);
            EXPECT_EQ(host.Prompts().back().text, "There are no RDS-Data in the data stream!");
            // An answer too short for the presence byte says no more.
            card.subReplies[0x28] = {0x28};
            host.Expect("RDS-Information of the 2. Program", IDOK);
            d.Press(IDC_RDS_ANALYSE);
            d.Press(IDOK);
        },
        1, 0, 1);

    sim::Card& fm = Place(162);
    // Presence bit 7 announces the name that follows. The name ends at the zero byte, so the
    // trailing x must not appear.
    fm.subCommands.blocks[{0x28, 1}] = {1, 0x80, 'R', 'a', 'd', 'i', 'o', ' ', 'Z', 0, 'x'};
    Run([&](RDS_InfomationenDlg& d) {
        d.Press(IDC_RDS_ANALYSE);
        EXPECT_EQ(d.GetDlgItemText(IDC_RDS_SEEN_PS), "Service name (PS) => Radio Z");
        fm.subCommands.blocks[{0x28, 1}] = {1, 0x04};
        d.Press(IDC_RDS_ANALYSE);
        // Without bit 7 the caption returns to its plain form, so a name from the last analysis
        // does not linger.
        EXPECT_EQ(d.GetDlgItemText(IDC_RDS_SEEN_PS), "Service name (PS)");
        d.Press(IDOK);
    });
}

// The clock source is one byte at 1162: bit 5 for time from RDS, the program from bit 2 up, bit 1
// for time from the TDT and bit 0 for the tuner.
TEST_F(RdsDialogTest, ClockSourceChoicesByCardType) {
    struct Case {
        uint8_t type;
        int programs;
        bool tuner;
    };
    for (const Case& c : {Case{128, 8, true}, Case{130, 2, true}, Case{220, 2, true},
                          Case{131, 4, true}, Case{162, 4, false}}) {
        SCOPED_TRACE(c.type);
        Place(c.type);
        // This is 0xA7; closing stores 0x27, because the dialog never writes bit 7 back.
        Rec().U8(1162) = 0x80 | 0x20 | 1 << 2 | 0x02 | 0x01;
        RunClock([&](RDS_Zeitsignal& d) {
            EXPECT_EQ(d.Ctrl<ComboBox>(IDC_CT_PROGRAM).GetCount(), c.programs);
            EXPECT_EQ(Shown(d, IDC_CT_FROM_TDT) && Shown(d, IDC_CT_TUNER), c.tuner);
            EXPECT_EQ(d.IsDlgButtonChecked(IDC_CT_FROM_RDS), 1);
            EXPECT_EQ(Sel(d, IDC_CT_PROGRAM), 1);
            EXPECT_EQ(Sel(d, IDC_CT_TUNER), 1);
            d.Press(IDOK);
        });
        // Both sources at once; bit 7 is cleared.
        EXPECT_EQ(Rec().U8(1162), 0x20 | 1 << 2 | 0x02 | 0x01);
    }
    Place(130);
    Rec().U8(1162) = 0x20 | 5 << 2;  // a program the card does not have
    RunClock([&](RDS_Zeitsignal& d) {
        // Program index 5 has no entry on a card with two programs, so nothing is selected. The
        // tuner list is disabled since bit 1 is clear.
        EXPECT_EQ(Sel(d, IDC_CT_PROGRAM), -1);
        EXPECT_EQ(Sel(d, IDC_CT_TUNER), 0);
        EXPECT_FALSE(d.GetDlgItem(IDC_CT_TUNER)->IsWindowEnabled());
        d.Ctrl<CheckBox>(IDC_CT_FROM_TDT).UserClick();
        EXPECT_TRUE(d.GetDlgItem(IDC_CT_TUNER)->IsWindowEnabled());
        d.Ctrl<CheckBox>(IDC_CT_FROM_RDS).UserClick();
        EXPECT_FALSE(d.GetDlgItem(IDC_CT_PROGRAM)->IsWindowEnabled());
        d.Press(IDOK);
    });
    // Bit 5 is gone and bit 1 is set after the two clicks. The program bits still say 5, because a
    // list without a selection leaves them alone.
    EXPECT_EQ(Rec().U8(1162), 5 << 2 | 0x02);
    // Type 162 keeps the tuner bits it cannot show.
    Place(162);
    // Both TDT bits are set although type 162 hides their controls; only the RDS half may change
    // below.
    Rec().U8(1162) = 0x03;
    RunClock([&](RDS_Zeitsignal& d) {
        d.Ctrl<CheckBox>(IDC_CT_FROM_RDS).UserClick();
        d.Ctrl<ComboBox>(IDC_CT_PROGRAM).UserSelect(3);
        d.Press(IDOK);
    });
    EXPECT_EQ(Rec().U8(1162), 0x20 | 3 << 2 | 0x03);
}

// Reading uses sub-command 0xA2 and setting 0xA3. Both first check the card's version, here one
// step too low and then exactly high enough.
TEST_F(RdsDialogTest, ClockReadAndSetNeedFirmware18) {
    Place(221, 0x17);
    RunClock([&](RDS_Zeitsignal& d) {
        for (int button : {IDC_CT_READ, IDC_CT_SET}) {
            host.Expect("Information", IDOK);
            d.Press(button);
            EXPECT_EQ(host.Prompts().back().text,
                      "Please use the software version xx.18 or greater for the time clock!");
        }
        d.Press(IDOK);
    });
    // Each refused press sent one 0xE6 message but no 0xE7, the message that carries sub-commands.
    EXPECT_EQ(Sent(0xE6).size(), 2u);
    EXPECT_TRUE(Sent(0xE7).empty());

    sim::Card& card = Place(221, 0x18);
    // The answer is the source byte, the day number high byte first, a byte that is 0 here, then
    // hour and minute in BCD. 0xAFC8 is 45000, which as a Modified Julian Date is 31 January 1982.
    card.subCommands.blocks[{0xA2, 0}] = {0xA4, 0xAF, 0xC8, 0x00, 0x12, 0x34};  // MJD 45000
    RunClock([&](RDS_Zeitsignal& d) {
        d.Press(IDC_CT_READ);
        EXPECT_EQ(d.GetDlgItemText(IDC_CT_LAST_SYNC),
                  "Last Time synchronization: 31.01.1982 - 12:34");
        // Reading copies the card's byte unchanged, bit 7 included. That bit goes only when the
        // dialog builds the byte itself, as in the set request: 0xA4 with the TDT bit added is
        // sent as 0x26.
        EXPECT_EQ(Rec().U8(1162), 0xA4);
        EXPECT_EQ(d.IsDlgButtonChecked(IDC_CT_FROM_RDS), 1);
        EXPECT_EQ(Sel(d, IDC_CT_PROGRAM), 1);
        d.Ctrl<CheckBox>(IDC_CT_FROM_TDT).UserClick();
        d.Press(IDC_CT_SET);
        EXPECT_EQ(SimCard().subRequests.back(), (Bytes{2, 0xA3, 0x26}));
        // The card now answers with the byte alone: no date to show.
        card.subCommands.blocks[{0xA2, 0}] = {0x80};
        d.Press(IDC_CT_READ);
        EXPECT_EQ(d.GetDlgItemText(IDC_CT_LAST_SYNC),
                  "Last Time synchronization: ??.??.?? - ??:??");
        // Day number 0 means no date is known, so it is shown as zeros rather than converted. The
        // time is still shown.
        card.subCommands.blocks[{0xA2, 0}] = {0x80, 0, 0, 0, 0x23, 0x59};
        d.Press(IDC_CT_READ);
        EXPECT_EQ(d.GetDlgItemText(IDC_CT_LAST_SYNC),
                  "Last Time synchronization: 00.00.0000 - 23:59");
        d.Press(IDOK);
    });
}

// Repeats the clock read over a pseudo terminal, with a version that passes the check, so no
// prompt may appear.
TEST_F(RdsDialogTest, ClockReadThroughAPseudoTerminal) {
    ASSERT_TRUE(UsePseudoTerminal());
    sim::Card& card = Place(128, 0x18);
    card.subCommands.blocks[{0xA2, 0}] = {0xA2, 0xC5, 0x5E, 0x00, 0x07, 0x05};
    RunClock([&](RDS_Zeitsignal& d) {
        d.Press(IDC_CT_READ);
        EXPECT_EQ(d.GetDlgItemText(IDC_CT_LAST_SYNC).substr(0, 27), "Last Time synchronization: ");
        // The prefix has 27 characters and the date ten, so the time begins at 37. The date itself
        // is not compared.
        EXPECT_EQ(d.GetDlgItemText(IDC_CT_LAST_SYNC).substr(37), " - 07:05");
        d.Press(IDOK);
    });
    // The card's 0xA2 loses bit 7 when Close stores it, which leaves the RDS and TDT bits.
    EXPECT_EQ(Rec().U8(1162), 0x22);
    EXPECT_TRUE(host.Prompts().empty());
}

}  // namespace koprana
