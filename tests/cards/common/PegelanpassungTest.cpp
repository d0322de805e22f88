/*
 * Works the level dialog opened by OnLevel on simulated cards of many types and checks its layout,
 * its lists and the bytes they load and store. On opening, record bytes from 396 to 403, and on
 * cards with four levels two bytes of the data area, become list selections or offset texts; Close
 * and "Parameter write" code them back by card type. Reading and writing move the same levels
 * between record and card, as a level block or as level tables. Byte 395 marks the levels as the
 * card's, and a write soon after another is held back for three seconds.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <map>
#include <string>

#include "cards/common/CardDialogFixture.h"
#include "cards/common/CardEditorServices.h"
#include "cards/common/Pegelanpassung.h"
#include "resources/LevelTemplates.h"
#include "toolkit/WinTypes.h"

namespace koprana {

namespace {

class PegelanpassungTest : public CardDialogTest {
protected:
    // Opens the dialog on the current card; `drive` works it and must end it.
    void Run(std::function<void(Dialog&)> drive) {
        // The script is set before OnLevel because the dialog runs modally inside that call;
        // VerifyAllUsed then finds a dialog or prompt that was expected but did not come.
        host.ExpectDialog(IDD_LEVEL_ADJUST, std::move(drive));
        OnLevel(nullptr);
        host.VerifyAllUsed();
    }
    static ComboBox& List(Dialog& d, int id) { return d.Ctrl<ComboBox>(id); }
    static bool Shown(Dialog& d, int id) { return d.GetDlgItem(id)->IsWindowVisible(); }

    // Tag, index and level (last byte) of each item of a written table.
    struct Item {
        int tag, index, level;
        bool operator==(const Item&) const = default;
    };
    static std::vector<Item> Items(const Bytes& table) {
        std::vector<Item> items;
        // The items start after four header bytes, each with a tag, a length and as many bytes as
        // the length says. For length 2 at position 4, the index is at 6, the level at 4 + 1 + 2 =
        // 7 and the next item at 8. The length byte has to be right, as it finds both the level
        // and the next item.
        for (size_t at = 4; at + 2 < table.size(); at += 2 + table[at + 1])
            items.push_back({table[at], table[at + 2], table[at + 1 + table[at + 1]]});
        return items;
    }
};

}  // namespace

TEST_F(PegelanpassungTest, LayoutAndListsFollowTheCardType) {
    // The counts tie the first and last texts to the step: 32 entries from 0.0 to -15.5 dB are
    // half decibels (31 * 0.5), 156 are tenths, and 42 add ten half steps above zero up to +5.0
    // dB. 61 and 51 go on in half decibels to -30.0 and -25.0 dB.
    struct Case {
        uint8_t type;
        const char* levelA;  // label of the first level row
        const char* levelB;  // label of the second row, nullptr: hidden
        const char* rowsCd;  // label of the third row, nullptr: hidden
        bool groups;         // the two channel groups
        const char* t1;      // caption of the T1 row, nullptr: hidden
        bool t2, offsets;
        int levels;
        const char *first, *last;
        int t1Entries;
    };
    const Case cases[] = {
        {77, "Channel:", nullptr, nullptr, false, nullptr, false, false, 32, "0.0 dB", "-15.5 dB",
         129},
        {87, "Channel A+B:", nullptr, nullptr, true, "T1-Level:", true, false, 32, "0.0 dB",
         "-15.5 dB", 129},
        {91, "Channel A+B:", nullptr, nullptr, true, "RF-Offset:", false, true, 42, "+5.0 dB",
         "-15.5 dB", 129},
        {228, "Kanal A:", "Channel B:", nullptr, true, "RF-Offset:", false, true, 32, "0.0 dB",
         "-15.5 dB", 129},
        {151, "Channel A1:", "Channel A2:", "Channel A3:", false, nullptr, false, false, 156,
         "0.0 dB", "-15.5 dB", 21},
        {150, "Channel A1:", "Channel A2:", "Channel B1:", false, nullptr, false, false, 156,
         "0.0 dB", "-15.5 dB", 21},
        {152, "Channel A:", "Channel B:", nullptr, false, nullptr, false, false, 156, "0.0 dB",
         "-15.5 dB", 21},
        {120, "Channel A+B:", nullptr, nullptr, true, "IF-Level:", false, false, 32, "0.0 dB",
         "-15.5 dB", 21},
        {88, "Channel pair 1:", "Channel pair 2:", nullptr, false, nullptr, false, false, 32,
         "0.0 dB", "-15.5 dB", 129},
        {160, "Channel A:", "Channel B:", nullptr, false, nullptr, false, false, 32, "0.0 dB",
         "-15.5 dB", 129},
        {218, "Channel A:", "Channel B:", nullptr, false, nullptr, false, false, 61, "0.0 dB",
         "-30.0 dB", 0},
        {193, "Channel A:", "Channel B:", nullptr, false, nullptr, false, false, 51, "0.0 dB",
         "-25.0 dB", 129},
        {251, "Channel A:", "Channel B:", nullptr, false, nullptr, false, false, 32, "0.0 dB",
         "-15.5 dB", 129},
        {110, "Channel A:", nullptr, nullptr, false, nullptr, false, false, 156, "0.0 dB",
         "-15.5 dB", 129},
        {98, "Channel A:", nullptr, nullptr, false, nullptr, false, false, 32, "0.0 dB", "-15.5 dB",
         129},
        {213, "Channel A+B:", nullptr, nullptr, false, nullptr, false, false, 32, "0.0 dB",
         "-15.5 dB", 129},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        Place(c.type);
        Run([&](Dialog& d) {
            EXPECT_EQ(d.GetWindowText(), "Adjustment");
            EXPECT_EQ(d.GetDlgItemText(IDC_LEVEL_A_LABEL), c.levelA);
            EXPECT_EQ(Shown(d, IDC_LEVEL_B), c.levelB != nullptr);
            EXPECT_EQ(Shown(d, IDC_LEVEL_B_LABEL), c.levelB != nullptr);
            if (c.levelB) {
                EXPECT_EQ(d.GetDlgItemText(IDC_LEVEL_B_LABEL), c.levelB);
            }
            EXPECT_EQ(Shown(d, IDC_LEVEL_2A) && Shown(d, IDC_LEVEL_2B), c.rowsCd != nullptr);
            if (c.rowsCd) {
                EXPECT_EQ(d.GetDlgItemText(IDC_LEVEL_2A_LABEL), c.rowsCd);
            }
            EXPECT_EQ(Shown(d, IDC_LEVEL_GROUP_A) && Shown(d, IDC_LEVEL_GROUP_B), c.groups);
            EXPECT_EQ(Shown(d, IDC_LEVEL_T1_A_LABEL), c.t1 != nullptr);
            if (c.t1) {
                EXPECT_EQ(d.GetDlgItemText(IDC_LEVEL_T1_B_LABEL), c.t1);
            }
            // On the cards with RF offsets the T1 labels stay and are renamed, but edit fields
            // take the place of the lists.
            EXPECT_EQ(Shown(d, IDC_LEVEL_T1_A), c.t1 != nullptr && !c.offsets);
            EXPECT_EQ(Shown(d, IDC_LEVEL_T2_B) && Shown(d, IDC_LEVEL_T2_B_LABEL), c.t2);
            EXPECT_EQ(Shown(d, IDC_LEVEL_OFFSET_A) && Shown(d, IDC_LEVEL_OFFSET_B_UNIT), c.offsets);
            EXPECT_TRUE(d.GetDlgItem(IDC_LEVEL_OFFSET_B)->IsWindowEnabled());
            const ComboBox& a = List(d, IDC_LEVEL_A);
            EXPECT_EQ(a.GetCount(), c.levels);
            EXPECT_EQ(a.GetText(0), c.first);
            EXPECT_EQ(a.GetText(a.GetCount() - 1), c.last);
            if (c.levelB) {
                EXPECT_EQ(List(d, IDC_LEVEL_B).GetCount(), c.levels);
            }
            if (c.rowsCd) {
                EXPECT_EQ(List(d, IDC_LEVEL_2B).GetCount(), c.levels);
            }
            // The T1 list is counted even where it is hidden, because a filled hidden list is
            // still stored on Close.
            EXPECT_EQ(List(d, IDC_LEVEL_T1_A).GetCount(), c.t1Entries);
            d.Press(IDCANCEL);
        });
    }
    // The texts of the lists' finer and signed forms.
    Place(150);
    Run([&](Dialog& d) {
        EXPECT_EQ(List(d, IDC_LEVEL_A).GetText(1), "-0.1 dB");
        // Entry 20 of the T1 list is -10.0 dB, so this list runs in half decibels while the level
        // list of the same card runs in tenths.
        EXPECT_EQ(List(d, IDC_LEVEL_T1_A).GetText(20), "-10.0 dB");
        d.Press(IDCANCEL);
    });
    Place(87);
    Run([&](Dialog& d) {
        // The sound carrier list is centred: entry 64 is +00, so an entry's number is its value
        // plus 64.
        const ComboBox& t2 = List(d, IDC_LEVEL_T2_B);
        EXPECT_EQ(t2.GetText(0), "-64");
        EXPECT_EQ(t2.GetText(64), "+00");
        EXPECT_EQ(t2.GetText(69), "+05");
        EXPECT_EQ(t2.GetText(128), "+64");
        d.Press(IDCANCEL);
    });
}

TEST_F(PegelanpassungTest, RecordBytesShowInTheListsAndComeBackOnClose) {
    struct Case {
        uint8_t type;
        std::map<size_t, uint8_t> record;  // record bytes set before opening
        std::map<size_t, uint8_t> data;    // data-area bytes set before opening
        std::map<int, int> selected;       // list -> selection shown
        std::map<size_t, uint8_t> after;   // record bytes that "&Close" writes anew
    };
    // Level A is at 396. Level B is at 401 on some types and at 397 on types such as 192 and 151,
    // which keep two more levels in the data area; elsewhere 397, 398, 402 and 403 hold carriers,
    // IF levels or offsets. Type 91 stores a signed count of half decibels, so 0 is entry 10 and
    // 0xF6, which is -10, is entry 0. Types 192 and 193 store five per entry: 250 is entry 50,
    // while 7 is no multiple of five and selects nothing.
    const Case cases[] = {
        {87,
         {{396, 3}, {397, 64}, {398, 0}, {402, 128}, {403, 70}},
         {},
         {{IDC_LEVEL_A, 3},
          {IDC_LEVEL_T1_A, 64},
          {IDC_LEVEL_T2_A, 0},
          {IDC_LEVEL_T1_B, 128},
          {IDC_LEVEL_T2_B, 70}},
         {}},
        // The other sound-carrier cards show their carriers as 87 does.
        {81, {{396, 31}, {397, 1}, {403, 2}}, {}, {{IDC_LEVEL_T1_A, 1}, {IDC_LEVEL_T2_B, 2}}, {}},
        {91,
         {{396, 0}, {397, 0xFF}, {398, 0xCE}, {402, 0x04}, {403, 0xB5}},
         {},
         {{IDC_LEVEL_A, 10}},
         {}},
        {91, {{396, 0xF6}}, {}, {{IDC_LEVEL_A, 0}}, {}},
        {228, {{396, 0}, {401, 31}}, {}, {{IDC_LEVEL_A, 0}, {IDC_LEVEL_B, 31}}, {}},
        {193, {{396, 250}, {401, 5}}, {}, {{IDC_LEVEL_A, 50}, {IDC_LEVEL_B, 1}}, {}},
        {192,
         {{396, 10}, {397, 15}},
         {{305377, 20}, {305383, 25}},
         {{IDC_LEVEL_A, 2}, {IDC_LEVEL_B, 3}, {IDC_LEVEL_2A, 4}, {IDC_LEVEL_2B, 5}},
         {}},
        {151,
         {{396, 155}, {397, 0}},
         {{305377, 1}, {305383, 2}},
         {{IDC_LEVEL_A, 155}, {IDC_LEVEL_B, 0}, {IDC_LEVEL_2A, 1}, {IDC_LEVEL_2B, 2}},
         {}},
        // IF cards: the IF levels load; the empty T2 lists store 0xFF.
        {120,
         {{396, 4}, {397, 20}, {398, 9}, {402, 1}, {403, 9}},
         {},
         {{IDC_LEVEL_A, 4}, {IDC_LEVEL_T1_A, 20}, {IDC_LEVEL_T1_B, 1}},
         {{398, 0xFF}, {403, 0xFF}}},
        {88,
         {{396, 2}, {401, 31}, {397, 7}, {402, 8}},
         {},
         {{IDC_LEVEL_A, 2}, {IDC_LEVEL_B, 31}},
         {}},
        {218, {{396, 60}, {401, 0}, {402, 9}}, {}, {{IDC_LEVEL_A, 60}, {IDC_LEVEL_B, 0}}, {}},
        // Hidden but filled carrier lists store their first entry.
        {77, {{396, 5}, {397, 9}, {403, 9}}, {}, {{IDC_LEVEL_A, 5}}, {{397, 0}, {403, 0}}},
        // A byte outside its list selects nothing and stays as it was.
        {87, {{396, 40}, {397, 200}}, {}, {{IDC_LEVEL_A, -1}, {IDC_LEVEL_T1_A, -1}}, {}},
        {91, {{396, 0x40}}, {}, {{IDC_LEVEL_A, -1}}, {}},
        {193, {{396, 7}}, {}, {{IDC_LEVEL_A, -1}}, {}},
        {110, {{396, 156}}, {}, {{IDC_LEVEL_A, -1}}, {{397, 0}, {398, 0}, {402, 0}, {403, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        Place(c.type);
        for (auto [at, v] : c.record) Rec().U8(at) = v;
        for (auto [at, v] : c.data) Data().U8(at) = v;
        // Taken after the case's bytes are set and before the dialog opens. The whole range is
        // compared later, so a store to a byte that no list owns is noticed too.
        const Bytes before = RecordBytes(0, 1616);
        const Bytes dataBefore{Data().U8(305377), Data().U8(305383)};
        Run([&](Dialog& d) {
            for (auto [id, sel] : c.selected) EXPECT_EQ(List(d, id).GetCurSel(), sel) << id;
            d.Press(IDOK);
            EXPECT_TRUE(d.IsEnded());
        });
        Bytes expected = before;
        // The 0xFF expected for type 120 is -1, the selection of an empty list, cut to one byte.
        for (auto [at, v] : c.after) expected[at] = v;
        EXPECT_EQ(RecordBytes(0, 1616), expected);
        EXPECT_EQ((Bytes{Data().U8(305377), Data().U8(305383)}), dataBefore);
        // Cleared so that this case's bytes cannot reach the next one, which names only some of
        // the bytes it depends on.
        Rec().Clear();
        Data().U8(305377) = Data().U8(305383) = 0;
    }
}

TEST_F(PegelanpassungTest, ChosenLevelsAreCodedByCardType) {
    struct Case {
        uint8_t type;
        int list, index;
        bool inData;
        size_t at;
        uint8_t byte;
    };
    // Three codings appear. Type 91 stores the entry minus 10, so entry 0 gives -10, kept as 0xF6,
    // and entry 41 gives 31. Types 192, 193, 195 and 249 store five times the entry, 50 giving
    // 250, which still fits a byte. The others store the entry itself.
    const Case cases[] = {
        {91, IDC_LEVEL_A, 0, false, 396, 0xF6},      // +5.0 dB
        {91, IDC_LEVEL_A, 41, false, 396, 31},       // -15.5 dB
        {228, IDC_LEVEL_B, 3, false, 401, 3},        // no positive range
        {193, IDC_LEVEL_A, 50, false, 396, 250},     // fifths
        {249, IDC_LEVEL_B, 2, false, 401, 10},       //
        {192, IDC_LEVEL_2A, 3, true, 305377, 15},    //
        {195, IDC_LEVEL_B, 1, false, 397, 5},        //
        {151, IDC_LEVEL_2B, 7, true, 305383, 7},     // tenths
        {153, IDC_LEVEL_B, 12, false, 397, 12},      //
        {160, IDC_LEVEL_B, 4, false, 401, 4},        //
        {87, IDC_LEVEL_T2_B, 100, false, 403, 100},  //
        {120, IDC_LEVEL_T1_B, 6, false, 402, 6},     //
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        Place(c.type);
        Run([&](Dialog& d) {
            List(d, c.list).UserSelect(c.index);
            d.Press(IDOK);
        });
        EXPECT_EQ(c.inData ? Data().U8(c.at) : Rec().U8(c.at), c.byte);
    }
}

TEST_F(PegelanpassungTest, OffsetTextsBothWays) {
    struct Shown {
        int value;
        const char* text;
    };
    // Offsets are whole hundredths of a kHz with a decimal comma. In -50 and -1 the part before
    // the comma is 0 and cannot carry the sign, so the minus has to be written on its own.
    for (const Shown& s : {Shown{12000, "120,00"}, Shown{-12000, "-120,00"}, Shown{-50, "-0,50"},
                           Shown{1205, "12,05"}, Shown{0, "0,00"}, Shown{-1250, "-12,50"},
                           Shown{-100, "-1,00"}, Shown{-1, "-0,01"}}) {
        EXPECT_EQ(Pegelanpassung::FormatOffset(s.value), s.text);
        // 99999 is none of the expected values, so a parser that reports success without storing a
        // result fails.
        int v = 99999;
        EXPECT_TRUE(Pegelanpassung::ParseOffset(s.text, v)) << s.text;
        EXPECT_EQ(v, s.value) << s.text;
    }
    // "120,01" is read although the dialog refuses it: the parser judges the form alone, and the
    // range is checked when the dialog stores.
    struct Typed {
        const char* text;
        bool ok;
        int value;
    };
    // A missing fraction is 0; one decimal counts as tenths; anything but a number is refused.
    for (const Typed& t :
         {Typed{"12", true, 1200}, Typed{"12,5", true, 1250}, Typed{"-0,5", true, -50},
          Typed{" 7,25 ", true, 725}, Typed{"+3,1", true, 310}, Typed{"120,01", true, 12001},
          Typed{"", false, 0}, Typed{"abc", false, 0}, Typed{"-", false, 0},
          Typed{"12,345", false, 0}, Typed{"12.5", false, 0}, Typed{"1 2", false, 0}}) {
        int v = 0;
        EXPECT_EQ(Pegelanpassung::ParseOffset(t.text, v), t.ok) << t.text;
        if (t.ok) {
            EXPECT_EQ(v, t.value) << t.text;
        }
    }
}

TEST_F(PegelanpassungTest, RefusedOffsetsKeepTheDialogOpenAndTheRecord) {
    Place(91);
    Rec().U8(397) = 0x01;  // 2,56 kHz
    Rec().U8(398) = 0x00;
    const char* invalid =
        "One entered RF-Offset is invalid!\n\nValid inputs: -120,00 to 120,00 kHz";
    const char* range =
        "The setting range of the RF-Offset values is invalid!\n\nValid setting range: (HF-Offset "
        "B - HF-Offset A) <= 120 kHz";
    struct Case {
        const char *a, *b, *message;
    };
    // The limits are missed by one hundredth. In the last row both offsets are valid by
    // themselves, but 20,01 - (-100,00) is 120,01.
    const Case refused[] = {{"120,01", "0", invalid},
                            {"0", "-120,01", invalid},
                            {"abc", "0", invalid},
                            {"", "0", invalid},
                            {"-100,00", "20,01", range}};
    Run([&](Dialog& d) {
        // The offset is a signed 16-bit number, high byte first: 0x0100 is 256, shown as 2,56.
        EXPECT_EQ(d.GetDlgItemText(IDC_LEVEL_OFFSET_A), "2,56");
        EXPECT_EQ(d.GetDlgItemText(IDC_LEVEL_OFFSET_B), "0,00");
        for (const Case& c : refused) {
            SCOPED_TRACE(c.a);
            d.Ctrl<Edit>(IDC_LEVEL_OFFSET_A).UserType(c.a);
            d.Ctrl<Edit>(IDC_LEVEL_OFFSET_B).UserType(c.b);
            host.Expect("Information", IDOK);
            d.Press(IDOK);
            EXPECT_FALSE(d.IsEnded());
            EXPECT_EQ(host.Prompts().back().text, c.message);
            EXPECT_EQ(RecordBytes(397, 2), (Bytes{0x01, 0x00}));
            // "Parameter write" ends at the refusal too: nothing goes to the card.
            host.Expect("Information", IDOK);
            d.Press(IDC_LEVEL_WRITE);
            EXPECT_TRUE(headEnd.Received().empty());
        }
        // B may lie far below A; both limits themselves are valid.
        d.Ctrl<Edit>(IDC_LEVEL_OFFSET_A).UserType("20,00");
        d.Ctrl<Edit>(IDC_LEVEL_OFFSET_B).UserType("-100,00");
        d.Press(IDOK);
        EXPECT_TRUE(d.IsEnded());
    });
    // 20,00 is 2000 or 0x07D0; -100,00 is -10000, which is 0xD8F0 in 16-bit two's complement.
    EXPECT_EQ(RecordBytes(397, 2), (Bytes{0x07, 0xD0}));
    EXPECT_EQ(RecordBytes(402, 2), (Bytes{0xD8, 0xF0}));
    Run([&](Dialog& d) {
        d.Ctrl<Edit>(IDC_LEVEL_OFFSET_A).UserType("-120,00");
        d.Ctrl<Edit>(IDC_LEVEL_OFFSET_B).UserType("-0,50");
        d.Press(IDOK);
    });
    // -12000 is 0xD120 and -50 is 0xFFCE; their difference of 119,50 kHz is just within the
    // setting range.
    EXPECT_EQ(RecordBytes(397, 2), (Bytes{0xD1, 0x20}));
    EXPECT_EQ(RecordBytes(402, 2), (Bytes{0xFF, 0xCE}));
    Run([&](Dialog& d) {
        EXPECT_EQ(d.GetDlgItemText(IDC_LEVEL_OFFSET_B), "-0,50");
        d.Press(IDCANCEL);
    });
}

// A refused offset stores nothing of what the dialog shows, neither with Close nor with
// "Parameter write"; Escape after it leaves the records as they were.
TEST_F(PegelanpassungTest, RefusedOffsetStoresNoLevelEither) {
    Place(228);
    Rec().U8(396) = 10;
    Rec().U8(401) = 3;
    const Bytes before = RecordBytes(0, 1616);
    Run([&](Dialog& d) {
        // Both levels and offset B are valid choices; only offset A is wrong. Were the offsets
        // checked after the levels were stored, bytes 396 and 401 would already differ below.
        List(d, IDC_LEVEL_A).UserSelect(0);
        List(d, IDC_LEVEL_B).UserSelect(20);
        d.Ctrl<Edit>(IDC_LEVEL_OFFSET_B).UserType("5,00");
        d.Ctrl<Edit>(IDC_LEVEL_OFFSET_A).UserType("130,00");
        for (int button : {int{IDOK}, int{IDC_LEVEL_WRITE}}) {
            SCOPED_TRACE(button);
            host.Expect("Information", IDOK);
            d.Press(button);
            EXPECT_FALSE(d.IsEnded());
            EXPECT_EQ(RecordBytes(0, 1616), before);
        }
        d.UserEscape();
    });
    EXPECT_EQ(RecordBytes(0, 1616), before);
    EXPECT_TRUE(headEnd.Received().empty());
}

// Levels and offsets kept with Close that differ from what the dialog opened with are marked
// as the card's, so that the editor's next Program card sends them instead of reading the
// card's over them. Nothing chosen, or Escape, leaves the mark alone.
TEST_F(PegelanpassungTest, ClosingWithAChoiceMarksTheLevelsAsTheCards) {
    struct Case {
        const char* what;
        uint8_t type;
        std::function<void(Dialog&)> drive;  // must end the dialog
        uint8_t mark;
    };
    const Case cases[] = {
        {"level", 87,
         [](Dialog& d) {
             List(d, IDC_LEVEL_A).UserSelect(10);
             d.Press(IDOK);
         },
         1},
        {"sound carrier", 87,
         [](Dialog& d) {
             List(d, IDC_LEVEL_T2_B).UserSelect(70);
             d.Press(IDOK);
         },
         1},
        {"RF offset", 91,
         [](Dialog& d) {
             d.Ctrl<Edit>(IDC_LEVEL_OFFSET_B).UserType("-12,50");
             d.Press(IDOK);
         },
         1},
        {"IF level", 120,
         [](Dialog& d) {
             List(d, IDC_LEVEL_T1_B).UserSelect(4);
             d.Press(IDOK);
         },
         1},
        {"fourth output", 151,
         [](Dialog& d) {
             List(d, IDC_LEVEL_2B).UserSelect(30);
             d.Press(IDOK);
         },
         1},
        // The empty T2 lists store 0xFF: the dialog's own, not the person's choice.
        {"nothing chosen", 120, [](Dialog& d) { d.Press(IDOK); }, 0},
        {"Escape", 87,
         [](Dialog& d) {
             List(d, IDC_LEVEL_A).UserSelect(10);
             d.UserEscape();
         },
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Place(c.type);
        // With 9 in both bytes, the 0xFF that type 120 stores on Close is a real change to the
        // record. The case then shows that the mark follows the choices made, not a plain
        // comparison of the record before and after.
        Rec().U8(398) = Rec().U8(403) = 9;
        Run(c.drive);
        EXPECT_EQ(Rec().U8(395), c.mark);
        // The data byte is cleared apart from the record, because the fourth output's level lies
        // in the data area.
        Rec().Clear();
        Data().U8(305383) = 0;
    }
}

TEST_F(PegelanpassungTest, LevelCardReadsAndWritesItsLevelBlock) {
    Place(77);
    // The reply repeats the request's 0xA4 and has the level right after it, followed by nine more
    // bytes.
    SimCard().subReplies[0xA4] = {0xA4, 6, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    Run([&](Dialog& d) {
        d.Press(IDC_LEVEL_READ);
        EXPECT_EQ(List(d, IDC_LEVEL_A).GetCurSel(), 6);
        EXPECT_EQ(Rec().U8(395), 1);
        EXPECT_EQ(Sent(0x00).size(), 1u);
        headEnd.ClearReceived();
        List(d, IDC_LEVEL_A).UserSelect(9);
        d.Press(IDC_LEVEL_WRITE);
        d.Press(IDOK);
    });
    // 11 counts the bytes after it: 0xA5, the chosen level 9 and nine zeros.
    EXPECT_EQ(SimCard().subRequests.back(), (Bytes{11, 0xA5, 9, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    // The card record follows the level block.
    const auto& sent = headEnd.Received();
    // Guards the index below: size() - 2 on a shorter list would wrap around.
    ASSERT_GE(sent.size(), 2u);
    EXPECT_EQ(sent[sent.size() - 2][4], 0xE7);
    EXPECT_EQ(sent.back()[4], 0x03);
}

TEST_F(PegelanpassungTest, ReadFromAnotherCardTypeKeepsThePlannedRecord) {
    // Request 0 brings the card's bytes into the record and, on units of type 0 and 4, the
    // power letter that goes with them (the card reports LNC powering: 'E').
    struct Case {
        uint16_t deviceType;
        uint8_t unitType;
    } const cases[] = {{0x6001, 0}, {0x6006, 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.unitType));
        headEnd.UnitAt(3)->deviceType = c.deviceType;
        Unit(0).UnitType() = c.unitType;
        Unit(0).PowerByte() = 'A';
        // The card's config starts at record byte 26, so this is byte 29, the one that would turn
        // the power letter into 'E' if the card's bytes were taken over.
        Place(87).config[29 - 26] = 0x08;
        // The card is of type 87 while the plan says 77; this mismatch is what stops the read.
        Rec().Type() = 77;
        // 0x5A and the 7 below are marks that the card's bytes would overwrite.
        Rec().U8(30) = 0x5A;
        Rec().U8(396) = 7;
        const CardRecord before = Rec();
        host.ClearPrompts();
        Run([&](Dialog& d) {
            host.Expect("3. Plug-in card", IDOK);
            d.Press(IDC_LEVEL_READ);
            EXPECT_EQ(List(d, IDC_LEVEL_A).GetCurSel(), 7);
            d.Press(IDCANCEL);
        });
        EXPECT_EQ(std::vector<std::string>{cardtext::kTypesDiffer}, host.PromptTexts());
        EXPECT_EQ(0, std::memcmp(before.Bytes(), Rec().Bytes(), sizeof(CardRecord)));
        EXPECT_EQ('A', Unit(0).PowerByte());
        EXPECT_TRUE(SimCard().subRequests.empty());
    }
}

TEST_F(PegelanpassungTest, OldFmCardRefusesARaisedLevelOnWrite) {
    // The two bytes are the card's version: 0x22 and 0x13, read as digits, give the 13.22 of the
    // prompt.
    Place(128, 0x22, 0x13);
    Rec().U8(397) = 61;
    Run([&](Dialog& d) {
        host.Expect("1. Base-unit - 3. Plug-in Card - Version 13.22A", IDOK);
        d.Press(IDC_LEVEL_WRITE);
        EXPECT_NE(host.Prompts().back().text.find("Softwareversion xx.23!"), std::string::npos);
        d.Press(IDCANCEL);
    });
    // The refusal comes before anything is sent, so neither level block nor card record goes out
    // and byte 395 stays 0.
    EXPECT_TRUE(SimCard().subRequests.empty());
    EXPECT_TRUE(Sent(0x03).empty());
    EXPECT_EQ(Rec().U8(395), 0);
}

TEST_F(PegelanpassungTest, CalibrationCardsGainThePositiveRangeFromVersion23) {
    struct Case {
        uint8_t software;
        int entries, selected;
        const char* first;
    };
    // 0.0 dB is entry 0 in the short list and entry 10 in the long one, whose first ten entries
    // are the positive levels.
    for (const Case& c : {Case{0x22, 32, 0, "0.0 dB"}, Case{0x23, 42, 10, "+5.0 dB"}}) {
        SCOPED_TRACE(c.software);
        Place(224, c.software);
        // The project holds a newer version than either card. Were the list built from this value,
        // 0x22 would get the 42 entries as well; the read has to fetch the card's version first
        // and then fill the list by it.
        Project().unitInfo[0].cards[kSlot].SoftwareVersion() = 0x30;
        Run([&](Dialog& d) {
            d.Press(IDC_LEVEL_READ);
            EXPECT_EQ(List(d, IDC_LEVEL_A).GetCount(), c.entries);
            EXPECT_EQ(List(d, IDC_LEVEL_A).GetText(0), c.first);
            EXPECT_EQ(List(d, IDC_LEVEL_A).GetCurSel(), c.selected);
            d.Press(IDCANCEL);
        });
        EXPECT_EQ(Project().unitInfo[0].cards[kSlot].SoftwareVersion(), c.software);
        EXPECT_EQ(Sent(0xE6).size(), 1u);
        // The log outlasts the card; without this the second round would count two 0xE6 telegrams.
        headEnd.ClearReceived();
    }
}

TEST_F(PegelanpassungTest, TableCardsMoveTheirLevelTables) {
    struct Case {
        uint8_t type;
        std::vector<int> readIndexes;  // requests of table `table`
        int table;
        std::vector<std::vector<Item>> written;  // the tables one write sends
    };
    // Types 149 and 152 send a table for each level, while 192, 193 and 251 put their levels into
    // one table as several items.
    const Case cases[] = {
        {149, {1, 2, 3, 4}, 69, {{{69, 1, 10}}, {{69, 2, 20}}, {{69, 3, 30}}, {{69, 4, 40}}}},
        {152, {1, 2}, 69, {{{69, 1, 10}}, {{69, 2, 20}}}},
        {110, {1}, 69, {{{69, 1, 10}}}},
        {193, {1, 2}, 69, {{{69, 1, 10}, {69, 2, 20}}}},
        {192, {1, 2, 3, 4}, 69, {{{69, 1, 10}, {69, 2, 20}, {69, 3, 30}, {69, 4, 40}}}},
        {251, {1, 2}, 77, {{{77, 1, 10}, {77, 2, 20}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        sim::Card& card = Place(c.type);
        // These are multiples of five, so they have an entry in the lists that store five per
        // entry as well as in the others, and come back unchanged.
        card.configTables.PresetLevelTables({10, 20, 30, 40});
        Run([&](Dialog& d) {
            d.Press(IDC_LEVEL_READ);
            ASSERT_EQ(card.configTables.requests.size(), c.readIndexes.size());
            // A read request starts with 3 and ends in tag, length 1 and the level's number
            // counted from 1; a written table starts with 4.
            for (size_t k = 0; k < c.readIndexes.size(); ++k)
                EXPECT_EQ(card.configTables.requests[k],
                          (Bytes{3, 0, 0, 3, static_cast<uint8_t>(c.table), 1,
                                 static_cast<uint8_t>(c.readIndexes[k])}));
            d.Press(IDC_LEVEL_WRITE);
            d.Press(IDCANCEL);
        });
        // Cancel does not undo this: reading has put the levels into the record at once.
        EXPECT_EQ(Rec().U8(396), 10);
        ASSERT_EQ(card.configTables.written.size(), c.written.size());
        for (size_t k = 0; k < c.written.size(); ++k) {
            EXPECT_EQ(card.configTables.written[k][0], 4);
            EXPECT_EQ(Items(card.configTables.written[k]), c.written[k]);
        }
    }
    // A level chosen in the dialog goes to the card and comes back from it.
    sim::Card& card = Place(193);
    card.configTables.PresetLevelTables({});
    Run([&](Dialog& d) {
        List(d, IDC_LEVEL_B).UserSelect(50);
        d.Press(IDC_LEVEL_WRITE);
        // Cleared so that the 250 can come only from the card, not from what the write left in the
        // record.
        Rec().U8(401) = 0;
        d.Press(IDC_LEVEL_READ);
        EXPECT_EQ(List(d, IDC_LEVEL_B).GetCurSel(), 50);
        d.Press(IDCANCEL);
    });
    EXPECT_EQ(Rec().U8(401), 250);
}

TEST_F(PegelanpassungTest, ASecondWriteWithinThreeSecondsGoesOutOnce) {
    sim::Card& card = Place(152);
    card.configTables.PresetLevelTables({});
    // Type 152 sends two tables per write, one for each channel, so the pairs are counted.
    auto writes = [&] { return card.configTables.written.size() / 2; };
    Run([&](Dialog& d) {
        d.Press(IDC_LEVEL_WRITE);
        EXPECT_EQ(writes(), 1u);
        const uint32_t first = clock.TickCount();
        host.RunFor(1000);
        // The level changes after the first write, so the delayed one can be told from a repeat.
        List(d, IDC_LEVEL_A).UserSelect(3);
        d.Press(IDC_LEVEL_WRITE);
        d.Press(IDC_LEVEL_WRITE);
        EXPECT_EQ(writes(), 1u);
        // 1000 ms have passed already, so 2500 more go beyond the 3000 ms guard.
        host.RunFor(2500);
        EXPECT_EQ(writes(), 2u);
        EXPECT_GE(headEnd.ReceivedTicks().back() - first, 3000u);
        ASSERT_EQ(card.configTables.written.size(), 4u);
        // Tables 0 and 1 belong to the first write; 2 is level A of the delayed one and carries
        // the 3 chosen in between.
        EXPECT_EQ(Items(card.configTables.written[2]), (std::vector<Item>{{69, 1, 3}}));
        // Nothing more was waiting: the guard ends quietly.
        host.RunFor(5000);
        EXPECT_EQ(writes(), 2u);
        d.Press(IDCANCEL);
    });

    // Closed while the second write waits: the close waits out the guard and sends it.
    for (int close : {IDOK, IDCANCEL}) {
        SCOPED_TRACE(close);
        card.configTables.written.clear();
        Run([&](Dialog& d) {
            d.Press(IDC_LEVEL_WRITE);
            const uint32_t first = clock.TickCount();
            host.RunFor(500);
            List(d, IDC_LEVEL_A).UserSelect(7);
            d.Press(IDC_LEVEL_WRITE);
            // Press returns only after the waiting write has gone out, with Cancel too: no time is
            // run between it and the checks.
            d.Press(close);
            EXPECT_TRUE(d.IsEnded());
            EXPECT_EQ(writes(), 2u);
            EXPECT_GE(headEnd.ReceivedTicks().back() - first, 3000u);
        });
        ASSERT_EQ(card.configTables.written.size(), 4u);
        EXPECT_EQ(Items(card.configTables.written[2]), (std::vector<Item>{{69, 1, 7}}));
        // Besides showing that nothing is sent twice, this lets the guard run out, so the first
        // write of the next round is not held back.
        host.RunFor(5000);
        EXPECT_EQ(writes(), 2u);
    }
}

}  // namespace koprana
