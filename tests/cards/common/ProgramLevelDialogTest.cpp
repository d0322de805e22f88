/*
 * These tests drive two modal dialogs, the per-program level list and the level and tilt dialog,
 * against a simulated card and compare what is shown with the project record, the data area and
 * the messages the card receives. A test places a card of some type, seeds its bytes, then passes
 * Run a script that the fake host executes while DoModal is active. The script works the controls
 * and must end the dialog itself; checks on stored bytes mostly follow once it has returned. Card,
 * record and clock are fixture state, so what one dialog run leaves behind is seen by the next.
 */
#include <gtest/gtest.h>

#include <string>

#include "cards/common/CardDialogFixture.h"
#include "cards/common/PegelVelio.h"
#include "cards/common/Pegel_Tilt.h"
#include "comm/ConfigTableTransfer.h"
#include "resources/LevelTemplates.h"
#include "toolkit/WinTypes.h"

namespace koprana {

namespace {

class ProgramLevelDialogTest : public CardDialogTest {
protected:
    // The script is registered before DoModal, because the modal call runs it and does not return
    // until the script has ended the dialog. The static_cast is valid only if templateId is the
    // template that D opens, so the two must be changed together. The lambda holds drive by
    // reference, which works since DoModal finishes inside this call.
    template <class D>
    void Run(int templateId, std::function<void(D&)> drive) {
        host.ExpectDialog(templateId, [&](Dialog& d) { drive(static_cast<D&>(d)); });
        D dialog;
        dialog.DoModal();
        // Fails the test when a scripted dialog or message box never appeared, so a missing prompt
        // is noticed as well as an unexpected one.
        host.VerifyAllUsed();
    }
    void RunLevels(std::function<void(PegelVelio&)> drive) {
        Run<PegelVelio>(IDD_PROGRAM_LEVELS, std::move(drive));
    }
    void RunTilt(std::function<void(Pegel_Tilt&)> drive) {
        Run<Pegel_Tilt>(IDD_LEVEL_TILT, std::move(drive));
    }
    static ComboBox& List(Dialog& d, int id) { return d.Ctrl<ComboBox>(id); }
    static bool Shown(Dialog& d, int id) { return d.GetDlgItem(id)->IsWindowVisible(); }

    // Index and level (the item's last byte) and per-output byte of each written item 69.
    struct Item {
        int index, perOutput, level;
        bool operator==(const Item&) const = default;
    };
    // Walks a configuration table that has a 4-byte header followed by items of the form tag,
    // length, content. For an item starting at 4 with length n, the index is byte 6, the
    // per-output byte is byte 11 and the level is byte 5 + n; the next item starts at 6 + n. The
    // content must be at least six bytes long for the per-output byte to belong to the item.
    static std::vector<Item> Items(const Bytes& table) {
        std::vector<Item> items;
        for (size_t at = 4; at + 2 < table.size(); at += 2 + table[at + 1])
            items.push_back({table[at + 2], table[at + 7], table[at + 1 + table[at + 1]]});
        return items;
    }
};

}  // namespace

// A level byte is signed and counts half-decibel steps of attenuation, and the list entry is that
// byte plus 9. So 0 selects entry 9 (0.0 dB), 0xF7 is -9 and selects entry 0 (+4.5 dB), and 60
// selects entry 69 (-30.0 dB).
TEST_F(ProgramLevelDialogTest, ProgramRowsAndLevelsPerFmCardType) {
    struct Case {
        uint8_t type;
        int programs;
    };
    for (const Case& c : {Case{220, 2}, Case{130, 2}, Case{131, 4}, Case{162, 4}, Case{128, 8},
                          Case{132, 8}, Case{221, 8}}) {
        SCOPED_TRACE(static_cast<int>(c.type));
        Place(c.type);
        // 0xF6 (-10) and 61 lie one step outside either end of the list, so they would map to
        // entries -1 and 70.
        const uint8_t bytes[8] = {0, 0xF7, 60, 1, 0xF6, 61, 5, 7};
        for (int p = 0; p < 8; ++p) Rec().U8(396 + p) = bytes[p];
        // The snapshot spans the whole record, so a write to any other field by merely opening and
        // closing the dialog fails too.
        const Bytes before = RecordBytes(0, 1616);
        RunLevels([&](PegelVelio& d) {
            EXPECT_EQ(d.GetWindowText(), "Adjustment");
            for (int p = 0; p < 8; ++p) {
                EXPECT_EQ(Shown(d, IDC_PROGRAM_LEVEL_1 + p), p < c.programs) << p;
                // Hidden lists are filled as well; only their visibility depends on the card type.
                EXPECT_EQ(List(d, IDC_PROGRAM_LEVEL_1 + p).GetCount(), 70);
            }
            EXPECT_EQ(d.GetDlgItemText(IDC_PROGRAM_LEVEL_LABEL_1), "1. Program:");
            EXPECT_EQ(d.GetDlgItemText(1971), "8. Program:");
            const ComboBox& first = List(d, IDC_PROGRAM_LEVEL_1);
            EXPECT_EQ(first.GetText(0), "+4.5 dB");
            EXPECT_EQ(first.GetText(9), "0.0 dB");
            EXPECT_EQ(first.GetText(69), "-30.0 dB");
            EXPECT_EQ(first.GetCurSel(), 9);
            EXPECT_EQ(List(d, IDC_PROGRAM_LEVEL_1 + 1).GetCurSel(), 0);
            if (c.programs > 2) {
                EXPECT_EQ(List(d, IDC_PROGRAM_LEVEL_1 + 2).GetCurSel(), 69);
                // Bytes beyond the list select nothing.
                EXPECT_EQ(List(d, IDC_PROGRAM_LEVEL_1 + 4 % c.programs).GetCurSel(),
                          c.programs > 4 ? -1 : 9);
            }
            d.Press(IDOK);
        });
        // Nothing was changed: the bytes and the read mark stay.
        EXPECT_EQ(RecordBytes(0, 1616), before);
    }
}

TEST_F(ProgramLevelDialogTest, ClosingWithChangedLevelsMarksThemAsTheCards) {
    Place(221);
    RunLevels([&](PegelVelio& d) {
        // Entry 10 is stored as 10 - 9 = 1 in byte 396 + 7 = 403, and entry 0 as -9, which is
        // 0xF7, in byte 397.
        List(d, IDC_PROGRAM_LEVEL_1 + 7).UserSelect(10);
        List(d, IDC_PROGRAM_LEVEL_1 + 1).UserSelect(0);
        d.Press(IDOK);
    });
    EXPECT_EQ(Rec().U8(403), 1);
    EXPECT_EQ(Rec().U8(397), 0xF7);
    // Byte 395 is the read mark: a changed level kept with Close counts as the card's own from
    // then on.
    EXPECT_EQ(Rec().U8(395), 1);
    // Programs the card lacks keep their bytes.
    Place(130);
    Rec().U8(398) = 0x55;
    RunLevels([&](PegelVelio& d) {
        // Type 130 has two programs, so this selects in the hidden third list; closing must not
        // carry it into byte 398.
        List(d, IDC_PROGRAM_LEVEL_1 + 2).UserSelect(3);
        d.Press(IDOK);
    });
    EXPECT_EQ(Rec().U8(398), 0x55);
}

// Reading fetches all levels with sub-command 0xA4 and writing sends them with 0xA5. The version
// check guards only the writing of raised levels, meaning entries above 0.0 dB.
TEST_F(ProgramLevelDialogTest, FmLevelsReadAndWrittenWithTheirVersionCheck) {
    sim::Card& card = Place(128, 0x30, 0x13);
    card.subCommands.blocks[{0xA4, 0}] = {2, 4, 6, 8, 10, 12, 14, 16};
    RunLevels([&](PegelVelio& d) {
        d.Press(IDC_LEVEL_READ);
        // The fourth answer byte is 8, four decibels of attenuation, which is entry 17.
        EXPECT_EQ(List(d, IDC_PROGRAM_LEVEL_1 + 3).GetCurSel(), 8 + 9);
        EXPECT_EQ(Rec().U8(395), 1);
        List(d, IDC_PROGRAM_LEVEL_1).UserSelect(9 + 20);
        d.Press(IDC_LEVEL_WRITE);
        // The leading 9 is the length: the sub-command plus eight level bytes. Entry 29 goes out
        // as 20, and the other seven bytes are those just read.
        EXPECT_EQ(SimCard().subRequests.back(), (Bytes{9, 0xA5, 20, 4, 6, 8, 10, 12, 14, 16}));
        d.Press(IDCANCEL);
    });

    // An old card: a raised level is refused on write, read without refusal.
    Place(131, 0x22, 0x13);
    // The mark starts at 0 so that the checks below can tell a refused write, which leaves it
    // alone, from a read, which sets it.
    Rec().U8(395) = 0;
    RunLevels([&](PegelVelio& d) {
        List(d, IDC_PROGRAM_LEVEL_1 + 1).UserSelect(2);  // +3,5 dB
        // The answer to the message box has to be queued before the button press, because the box
        // opens while the press is being handled.
        host.Expect("1. Base-unit - 3. Plug-in Card - Version 13.22A", IDOK);
        d.Press(IDC_LEVEL_WRITE);
        EXPECT_NE(host.Prompts().back().text.find("Softwareversion xx.23!"), std::string::npos);
        EXPECT_TRUE(SimCard().subRequests.empty());
        EXPECT_EQ(Rec().U8(395), 0);
        // The refusal does not undo the choice: entry 2 is already in the record as 2 - 9 = -7, or
        // 0xF9. The read that follows replaces it with the card's 0.
        EXPECT_EQ(Rec().U8(397), 0xF9);
        d.Press(IDC_LEVEL_READ);
        EXPECT_EQ(List(d, IDC_PROGRAM_LEVEL_1 + 1).GetCurSel(), 9);
        EXPECT_EQ(Rec().U8(397), 0);
        EXPECT_EQ(Rec().U8(395), 1);
        d.Press(IDOK);
    });
}

// The same write, but over a pseudo terminal instead of the direct simulated link. Version 0x23 is
// the lowest the refusal text names, so raising a level brings no prompt here.
TEST_F(ProgramLevelDialogTest, FmLevelWriteThroughAPseudoTerminal) {
    ASSERT_TRUE(UsePseudoTerminal());
    Place(220, 0x23, 0x13);
    RunLevels([&](PegelVelio& d) {
        List(d, IDC_PROGRAM_LEVEL_1).UserSelect(0);
        List(d, IDC_PROGRAM_LEVEL_1 + 1).UserSelect(69);
        d.Press(IDC_LEVEL_WRITE);
        d.Press(IDOK);
    });
    // The block has eight level bytes even for a card with two programs; the six without a program
    // are sent as 0.
    EXPECT_EQ(SimCard().subRequests.back(), (Bytes{9, 0xA5, 0xF7, 60, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(Rec().U8(395), 1);
    EXPECT_TRUE(host.Prompts().empty());
}

// The number of outputs decides which rows are visible and how they are captioned. For types with
// several outputs the level captions say "Channel" and the tilt captions "Kanal", so the two sets
// are listed separately; a null caption means the row is hidden.
TEST_F(ProgramLevelDialogTest, TiltDialogRowsAndCaptionsPerType) {
    struct Case {
        uint8_t type;
        int outputs;
        const char *a, *b, *c, *tiltA, *tiltB, *tiltC;
    };
    const Case cases[] = {
        {110, 1, "Channel:", nullptr, nullptr, "Channel:", nullptr, nullptr},
        {111, 1, "Channel:", nullptr, nullptr, "Channel:", nullptr, nullptr},
        {152, 2, "Channel A:", "Channel B:", nullptr, "Kanal A:", "Kanal B:", nullptr},
        {153, 2, "Channel A:", "Channel B:", nullptr, "Kanal A:", "Kanal B:", nullptr},
        {154, 2, "Channel A1:", "Channel A2:", nullptr, "Kanal A1:", "Kanal A2:", nullptr},
        {151, 4,
         "Channel A1:", "Channel A2:", "Channel A3:", "Kanal A1:", "Kanal A2:", "Kanal A3:"},
        {149, 4,
         "Channel A1:", "Channel A2:", "Channel B1:", "Kanal A1:", "Kanal A2:", "Kanal B1:"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.type));
        Place(c.type);
        RunTilt([&](Pegel_Tilt& d) {
            EXPECT_EQ(d.GetDlgItemText(IDC_LEVEL_A_LABEL), c.a);
            EXPECT_EQ(Shown(d, IDC_LEVEL_B), c.b != nullptr);
            if (c.b) {
                EXPECT_EQ(d.GetDlgItemText(IDC_LEVEL_B_LABEL), c.b);
            }
            EXPECT_EQ(Shown(d, IDC_LEVEL_2A) && Shown(d, IDC_LEVEL_2B_LABEL), c.c != nullptr);
            if (c.c) {
                EXPECT_EQ(d.GetDlgItemText(IDC_LEVEL_2A_LABEL), c.c);
            }
            EXPECT_EQ(List(d, IDC_LEVEL_A).GetCount(), 156);
            // Levels here run in tenths of a decibel from 0 down, so the entry number is the
            // stored byte itself: 155 is -15.5 dB.
            EXPECT_EQ(List(d, IDC_LEVEL_A).GetText(155), "-15.5 dB");
            EXPECT_EQ(List(d, IDC_TILT_A).GetCount(), 41);
            EXPECT_EQ(List(d, IDC_TILT_A).GetText(0), "-2.0 dB");
            // Tilts also run in tenths, with zero in the middle at entry 20, so an entry is the
            // signed tilt byte plus 20.
            EXPECT_EQ(List(d, IDC_TILT_A).GetText(20), "0.0 dB");
            EXPECT_EQ(List(d, IDC_TILT_A).GetText(40), "+2.0 dB");
            // Unlike the program lists, the lists of the second pair stay empty on cards with
            // fewer than four outputs.
            EXPECT_EQ(List(d, IDC_LEVEL_2A).GetCount(), c.outputs == 4 ? 156 : 0);
            // Tilts show after a click on the first label, and go with the next.
            for (int id : {IDC_TILT_GROUP, IDC_TILT_A, IDC_TILT_A_LABEL})
                EXPECT_FALSE(Shown(d, id));
            d.Ctrl<StaticText>(IDC_LEVEL_A_LABEL).UserClick();
            EXPECT_TRUE(Shown(d, IDC_TILT_GROUP) && Shown(d, IDC_TILT_A));
            EXPECT_EQ(d.GetDlgItemText(IDC_TILT_A_LABEL), c.tiltA);
            EXPECT_EQ(Shown(d, IDC_TILT_B), c.tiltB != nullptr);
            if (c.tiltB) {
                EXPECT_EQ(d.GetDlgItemText(IDC_TILT_B_LABEL), c.tiltB);
            }
            EXPECT_EQ(Shown(d, IDC_TILT_2A) && Shown(d, IDC_TILT_2B), c.tiltC != nullptr);
            if (c.tiltC) {
                EXPECT_EQ(d.GetDlgItemText(IDC_TILT_2A_LABEL), c.tiltC);
            }
            // The label is a toggle, so scripts that need the tilts must click it an odd number of
            // times.
            d.Ctrl<StaticText>(IDC_LEVEL_A_LABEL).UserClick();
            EXPECT_FALSE(Shown(d, IDC_TILT_GROUP) || Shown(d, IDC_TILT_A));
            d.Press(IDOK);
        });
    }
}

// Levels A and B are record bytes 396 and 397, and the tilts start at 400. The levels of the
// second pair lie apart from the record, in the data area at 305377 and 305383. Opening and
// closing without a choice must leave both areas as they were.
TEST_F(ProgramLevelDialogTest, TiltDialogKeepsItsBytes) {
    struct Case {
        uint8_t type;
        std::map<size_t, uint8_t> record, data;
        int levelA, tiltA, tiltB, level2B;
    };
    // Tilt bytes are signed: 0xEC is -20 and selects entry 0, 0xFF is -1 and selects entry 19, and
    // 20 selects entry 40. An expected -1 means either a byte without an entry, such as level 156
    // or tilt 21, or a list the card type does not use.
    const Case cases[] = {
        {151,
         {{396, 0}, {397, 155}, {400, 0}, {401, 0xEC}, {402, 20}, {403, 5}},
         {{305377, 12}, {305383, 34}},
         0,
         20,
         0,
         34},
        {152, {{396, 77}, {400, 0xFF}, {401, 20}, {402, 9}}, {{305377, 3}}, 77, 19, 40, -1},
        {110, {{396, 150}, {397, 9}, {400, 1}, {401, 7}}, {}, 150, 21, -1, -1},
        // Bytes outside the lists select nothing and stay.
        {149, {{396, 156}, {400, 21}, {401, 0xEB}}, {}, -1, -1, -1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.type));
        Place(c.type);
        for (auto [at, v] : c.record) Rec().U8(at) = v;
        for (auto [at, v] : c.data) Data().U8(at) = v;
        const Bytes before = RecordBytes(0, 1616);
        // The two data bytes need their own snapshot because RecordBytes covers only the record.
        const Bytes data{Data().U8(305377), Data().U8(305383)};
        RunTilt([&](Pegel_Tilt& d) {
            EXPECT_EQ(List(d, IDC_LEVEL_A).GetCurSel(), c.levelA);
            EXPECT_EQ(List(d, IDC_TILT_A).GetCurSel(), c.tiltA);
            EXPECT_EQ(List(d, IDC_TILT_B).GetCurSel(), c.tiltB);
            EXPECT_EQ(List(d, IDC_LEVEL_2B).GetCurSel(), c.level2B);
            d.Press(IDOK);
        });
        EXPECT_EQ(RecordBytes(0, 1616), before);
        EXPECT_EQ((Bytes{Data().U8(305377), Data().U8(305383)}), data);
        // The type 149 row seeds no data yet expects entry 0 in list 2B, so the 34 from the first
        // row must not remain.
        Data().U8(305377) = Data().U8(305383) = 0;
    }
    Place(150);
    RunTilt([&](Pegel_Tilt& d) {
        d.Ctrl<StaticText>(IDC_LEVEL_A_LABEL).UserClick();
        // Entry 0 is tilt -20, stored as 0xEC in byte 403, and entry 40 is tilt +20 in byte 401.
        // Level 100 of output 2A goes unconverted to the data area.
        List(d, IDC_TILT_2B).UserSelect(0);
        List(d, IDC_TILT_B).UserSelect(40);
        List(d, IDC_LEVEL_2A).UserSelect(100);
        d.Press(IDOK);
    });
    EXPECT_EQ(Rec().U8(403), 0xEC);
    EXPECT_EQ(Rec().U8(401), 20);
    EXPECT_EQ(Data().U8(305377), 100);
}

// Each output has its own table, so a card with n outputs gets n requests and n written tables, in
// output order with indexes counted from 1.
TEST_F(ProgramLevelDialogTest, TiltDialogMovesTable69PerType) {
    struct Case {
        uint8_t type;
        std::vector<int> indexes;
    };
    for (const Case& c : {Case{110, {1}}, Case{155, {1, 2}}, Case{150, {1, 2, 3, 4}}}) {
        SCOPED_TRACE(static_cast<int>(c.type));
        sim::Card& card = Place(c.type);
        card.configTables.PresetLevelTables({5, 6, 7, 8});
        // A tuning already planned in the project must survive a level read, so a recognisable
        // frequency is set to show that the answer does not overwrite it.
        Rec().SetOutputFrequency(0, 0x4740);
        RunTilt([&](Pegel_Tilt& d) {
            d.Press(IDC_LEVEL_READ);
            EXPECT_EQ(Rec().OutputFrequency(0), 0x4740) << "the planned tuning stays";
            ASSERT_EQ(card.configTables.requests.size(), c.indexes.size());
            // The fourth byte counts the three that follow: item tag 69, item length 1 and the
            // output index. Requests start with 3, whereas the written tables checked below start
            // with 4.
            for (size_t k = 0; k < c.indexes.size(); ++k)
                EXPECT_EQ(card.configTables.requests[k],
                          (Bytes{3, 0, 0, 3, 69, 1, static_cast<uint8_t>(c.indexes[k])}));
            EXPECT_EQ(List(d, IDC_LEVEL_A).GetCurSel(), 5);
            d.Ctrl<StaticText>(IDC_LEVEL_A_LABEL).UserClick();
            List(d, IDC_TILT_A).UserSelect(15);
            d.Press(IDC_LEVEL_WRITE);
            d.Press(IDOK);
        });
        ASSERT_EQ(card.configTables.written.size(), c.indexes.size());
        for (size_t k = 0; k < c.indexes.size(); ++k) {
            EXPECT_EQ(card.configTables.written[k][0], 4);
            ASSERT_EQ(Items(card.configTables.written[k]).size(), 1u);
            EXPECT_EQ(Items(card.configTables.written[k])[0].index, c.indexes[k]);
            // Only a tilt was changed, so the levels go back as the card gave them: 5 for the
            // first output, 6 for the second and so on.
            EXPECT_EQ(Items(card.configTables.written[k])[0].level, 5 + static_cast<int>(k));
        }
    }
    // The tilt travels in the item's per-output byte and comes back from the card.
    sim::Card& card = Place(153);
    card.configTables.PresetLevelTables({});
    RunTilt([&](Pegel_Tilt& d) {
        d.Ctrl<StaticText>(IDC_LEVEL_A_LABEL).UserClick();
        List(d, IDC_TILT_B).UserSelect(12);  // -0.8 dB
        d.Press(IDC_LEVEL_WRITE);
        // Output B is the second table. Entry 12 is 12 - 20 = -8, which is 0xF8 as a byte.
        EXPECT_EQ(Items(card.configTables.written[1])[0].perOutput, 0xF8);
        // Clearing the project's tilt proves that the entry selected after the read came from the
        // card and was not simply left over.
        Rec().U8(401) = 0;
        d.Press(IDC_LEVEL_READ);
        EXPECT_EQ(List(d, IDC_TILT_B).GetCurSel(), 12);
        d.Press(IDOK);
    });
}

// A card whose levels were never read gets them read before it is programmed; a level or tilt
// chosen and kept with Close is the person's and goes to the card instead.
TEST_F(ProgramLevelDialogTest, TiltDialogChoiceIsWhatProgrammingSends) {
    // The outcome hangs on the read mark. If it is set, programming sends the project's levels; if
    // not, it requests the card's levels first and sends those.
    struct Case {
        const char* what;
        std::function<void(Pegel_Tilt&)> drive;
        bool marked;  // the project's levels count as the card's
        int levelB;   // sent in item 69 of output B
    };
    const Case cases[] = {
        {"a level kept with Close",
         [](Pegel_Tilt& d) {
             List(d, IDC_LEVEL_B).UserSelect(42);
             d.Press(IDOK);
         },
         true, 42},
        {"a tilt kept with Close",
         [](Pegel_Tilt& d) {
             d.Ctrl<StaticText>(IDC_LEVEL_A_LABEL).UserClick();
             List(d, IDC_TILT_A).UserSelect(15);
             d.Press(IDOK);
         },
         true, 9},
        {"Close without a choice", [](Pegel_Tilt& d) { d.Press(IDOK); }, false, 6},
        {"a choice left with Escape",
         [](Pegel_Tilt& d) {
             List(d, IDC_LEVEL_B).UserSelect(42);
             d.UserEscape();
         },
         false, 6},
        // The card holds the level now, and so does the project.
        {"a choice written to the card",
         [](Pegel_Tilt& d) {
             List(d, IDC_LEVEL_B).UserSelect(42);
             d.Press(IDC_LEVEL_WRITE);
             d.Press(IDOK);
         },
         true, 42},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        sim::Card& card = Place(152);
        card.configTables.PresetLevelTables({5, 6});
        Rec().U8(CardRecord::kReadMark) = 0;
        // Project level 9 differs from the card's preset 6 for output B, so the level sent reveals
        // its source: 9 from the project, 6 from the card, 42 from the script.
        Rec().U8(397) = 9;
        RunTilt(c.drive);
        EXPECT_EQ(Rec().U8(CardRecord::kReadMark), c.marked ? 1 : 0);
        // Lets the guard period after a level write run out, so that a write made in the dialog
        // does not affect the programming below.
        host.RunFor(LevelWriteGuard::kPeriodMs);
        // Drops the dialog's own traffic; otherwise its write would be counted as part of the
        // programming.
        card.configTables.requests.clear();
        card.configTables.written.clear();
        ASSERT_EQ(TransferCardConfig(nullptr, nullptr, 0, 0, kSlot, 1, nullptr), 0);
        EXPECT_EQ(card.configTables.requests.empty(), c.marked) << "the card's levels read first";
        // Stays at -1 when no table for output B is sent, which matches none of the expected
        // levels. The filter looks for tables that begin with item 69 and index 2, since
        // programming may send other tables too.
        int levelB = -1;
        for (const Bytes& table : card.configTables.written)
            if (table.size() > 4 && table[4] == 69 && Items(table)[0].index == 2)
                levelB = Items(table)[0].level;
        EXPECT_EQ(levelB, c.levelB);
    }
}

// Level writes to the card are kept at least 3000 ms apart; a write requested sooner is held back,
// not dropped.
TEST_F(ProgramLevelDialogTest, TiltDialogSendsASecondWriteAfterTheGuard) {
    sim::Card& card = Place(152);
    card.configTables.PresetLevelTables({});
    RunTilt([&](Pegel_Tilt& d) {
        d.Press(IDC_LEVEL_WRITE);
        const uint32_t first = clock.TickCount();
        host.RunFor(1500);
        d.Press(IDC_LEVEL_WRITE);
        // At 1500 ms the second press has sent nothing yet, so only the two tables of the first
        // write are there, one per output.
        EXPECT_EQ(card.configTables.written.size(), 2u);
        host.RunFor(2000);
        // By 3500 ms the held write has gone out. The tick check then shows that it did not leave
        // before the 3000 ms were over.
        EXPECT_EQ(card.configTables.written.size(), 4u);
        EXPECT_GE(headEnd.ReceivedTicks().back() - first, 3000u);
        d.Press(IDOK);
    });
    card.configTables.written.clear();
    // This time the clock is not advanced by the script: leaving with Escape right after the
    // second press must still get both writes to the card before the dialog call returns.
    RunTilt([&](Pegel_Tilt& d) {
        d.Press(IDC_LEVEL_WRITE);
        List(d, IDC_LEVEL_B).UserSelect(42);
        d.Press(IDC_LEVEL_WRITE);
        d.UserEscape();
        EXPECT_TRUE(d.IsEnded());
    });
    ASSERT_EQ(card.configTables.written.size(), 4u);
    // Tables 0 and 1 belong to the first write and 2 and 3 to the second, so index 3 is output B
    // with the level chosen between the two presses.
    EXPECT_EQ(Items(card.configTables.written[3])[0].level, 42);
}

}  // namespace koprana
