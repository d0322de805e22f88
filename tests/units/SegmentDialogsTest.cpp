/*
 * Checks the two dialogs for output segments: one names the 24 segments, the other assigns them to
 * the cards of the current unit through boxes. The tests prepare the project tables and cards, let
 * the host run a callback on the opened dialog, and read the tables afterwards. A substitute main
 * frame counts the modified messages, which tells whether OK changed anything; the host is pumped
 * before that count is read. The last test covers the default segment without a dialog.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "project/Globals.h"
#include "project/OutputSegments.h"
#include "project/ProjectTables.h"
#include "resources/SegmentTemplates.h"
#include "support/UiTest.h"
#include "toolkit/WinTypes.h"
#include "ui/FrameMessages.h"
#include "units/SegmentDialogs.h"

namespace koprana {

namespace {

// A main frame that only counts the modified messages.
class FrameDouble : public Window {
public:
    FrameDouble() {
        Create();
        OnMessage(WM_PROJECT_MODIFIED, [this](uintptr_t, intptr_t) { ++modified; });
        SetMainFrameWindow(this);
    }
    // Takes the registration back, or the dialogs of a later test would notify a frame that is
    // gone.
    ~FrameDouble() override { SetMainFrameWindow(nullptr); }
    int modified = 0;
};

class SegmentDialogsTest : public UiTest {
protected:
    // Unit 3 instead of 0, so a dialog that worked on a fixed first unit would show up.
    void SetUp() override {
        ResetProjectData();
        CurrentUnit = 3;
    }
    // Makes a card in the current unit. The record is cleared first because the test of the card
    // texts puts one card after another into the same slot, where names or flags of the previous
    // one would remain.
    CardRecord& Place(int slot, int type) {
        CardRecord& c = Card(CurrentUnit, slot);
        c.Clear();
        c.Type() = static_cast<uint8_t>(type);
        return c;
    }
    // Runs the assignment dialog; `drive` works it and must end it.
    int RunAssignment(std::function<void(BereichszuordnungDlg&)> drive) {
        host.ExpectDialog(IDD_SEGMENT_ASSIGNMENT,
                          [&](Dialog& d) { drive(static_cast<BereichszuordnungDlg&>(d)); });
        BereichszuordnungDlg dlg;
        return dlg.DoModal();
    }
    FrameDouble frame;
};

TEST_F(SegmentDialogsTest, NamesRoundTripAndAreCutAtThirtyCharacters) {
    SetSegmentName(2, "Tower");
    const std::string thirty(30, 'x');
    host.ExpectDialog(IDD_SEGMENT_NAMES, [&](Dialog& d) {
        EXPECT_EQ(d.GetDlgItemText(SegmentNameEditId(2)), "Tower");
        EXPECT_EQ(d.Ctrl<Edit>(SegmentNameEditId(24)).LimitText(), 30);
        d.SetDlgItemText(SegmentNameEditId(1), thirty);
        // Set by the program and not typed, these 32 characters can get past the field's limit;
        // storing must cut them to 30 so that the name and its closing zero fit the 31 bytes of a
        // segment.
        d.SetDlgItemText(SegmentNameEditId(22), thirty + "yz");
        d.SetDlgItemText(SegmentNameEditId(2), "");
        d.Press(IDOK);
    });
    BereichsdefinitionDlg dlg;
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(SegmentName(1), thirty);
    EXPECT_EQ(SegmentName(22), thirty);
    EXPECT_EQ(SegmentName(2), "");
    host.Pump();
    EXPECT_EQ(frame.modified, 1);
}

// The names go where the project file keeps them: segment 1 behind the table's
// 4-byte head, segment 24 in its last 31 bytes.
TEST_F(SegmentDialogsTest, NamesLieWhereTheProjectFileKeepsThem) {
    host.ExpectDialog(IDD_SEGMENT_NAMES, [&](Dialog& d) {
        d.SetDlgItemText(SegmentNameEditId(1), "First");
        d.SetDlgItemText(SegmentNameEditId(24), "Last");
        d.Press(IDOK);
    });
    BereichsdefinitionDlg dlg;
    EXPECT_EQ(dlg.DoModal(), IDOK);
    const uint8_t* names = Project().segmentNames.bytes;
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(names + 4), 6), std::string("First", 6));
    // Each name takes 31 bytes, so segment 24 starts at 4 + 23 * 31 = 717 and ends at 748, the
    // size of the table.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(names + 4 + 23 * 31), 5),
              std::string("Last", 5));
    EXPECT_EQ(sizeof Project().segmentNames.bytes, 4 + 24 * 31u);
}

TEST_F(SegmentDialogsTest, CardTexts) {
    struct Case {
        const char* name;
        int type;
        std::function<void(CardRecord&)> fill;
        const char* programA;
        const char* programB;
        const char* channel;
    };
    // Each FM program has a byte, four apart from offset 286 on, with 0x80 for off and 0x00 for
    // on; program 7 is at 314. All eight are set off first, then the listed ones on.
    auto setFm = [](CardRecord& c, std::initializer_list<int> onPrograms) {
        for (int f = 0; f < 8; ++f) c.U8(286 + 4 * f) = 0x80;
        for (int f : onPrograms) c.U8(286 + 4 * f) = 0x00;
    };
    // An output with the flag 0x10 gives "no HF" instead of its label. A stream name at 852 goes
    // before the card's first name; where no stream name is set, the card's name stands. For FM
    // the number of programs looked at depends on the type, eight for 128, four for 131 and 162,
    // two for 130, so program 5 switched on in a 131 does not count.
    const Case cases[] = {
        {"empty slot", 0, [](CardRecord&) {}, "", "", ""},
        {"single", 103,
         [](CardRecord& c) {
             c.SetName(0, "Das Erste");
             c.SetLabel(0, "K 21");
         },
         "Das Erste", "", "K 21"},
        {"single output off", 103,
         [](CardRecord& c) {
             c.SetLabel(0, "K 21");
             c.Flags(0) |= 0x10;
         },
         "", "", "no HF"},
        {"twin", 118,
         [](CardRecord& c) {
             c.SetName(0, "ZDF");
             c.SetName(1, "3sat");
             c.SetLabel(0, "K 22");
             c.SetLabel(1, "K 23");
             c.Flags(1) |= 0x10;
         },
         "ZDF", "3sat", "K 22 | no HF"},
        {"stream names", 209,
         [](CardRecord& c) {
             c.SetName(0, "Transponder");
             c.SetText(852, 21, "Stream A");
             c.SetName(1, "B");
             c.SetLabel(0, "S 5");
             c.SetLabel(1, "S 6");
         },
         "Stream A", "B", "S 5 | S 6"},
        {"FM all programs off", 128, [&](CardRecord& c) { setFm(c, {}); }, "", "", "no HF"},
        {"FM one program on", 128, [&](CardRecord& c) { setFm(c, {7}); }, "", "", "FM"},
        {"FM 131 counts four", 131, [&](CardRecord& c) { setFm(c, {5}); }, "", "", "no HF"},
        {"FM 131 fourth on", 131, [&](CardRecord& c) { setFm(c, {3}); }, "", "", "FM"},
        {"FM 162 counts four", 162, [&](CardRecord& c) { setFm(c, {5}); }, "", "", "no HF"},
        {"FM 130 counts two", 130, [&](CardRecord& c) { setFm(c, {2}); }, "", "", "no HF"},
        {"ASI", 129, [](CardRecord& c) { c.SetName(0, "TS"); }, "TS", "", "ASI"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.fill(Place(2, c.type));
        const auto t = BereichszuordnungDlg::TextsOf(CurrentUnit, 2);
        EXPECT_EQ(t.programA, c.programA);
        EXPECT_EQ(t.programB, c.programB);
        EXPECT_EQ(t.channel, c.channel);
    }
    // The dialog shows them in the slot's statics.
    Place(5, 129).SetName(0, "TS");
    RunAssignment([](BereichszuordnungDlg& d) {
        EXPECT_EQ(d.GetDlgItemText(SegmentProgramAId(5)), "TS");
        EXPECT_EQ(d.GetDlgItemText(SegmentChannelId(5)), "ASI");
        d.Press(IDCANCEL);
    });
}

TEST_F(SegmentDialogsTest, InvertCancelAndStore) {
    SetSegmentName(1, "A");
    SetSegmentName(3, "C");
    Place(0, 103);
    SetCardSegments(CurrentUnit, 0, {1});
    const int result = RunAssignment([](BereichszuordnungDlg& d) {
        EXPECT_TRUE(d.GetDlgItem(SegmentBoxId(0, 1))->IsWindowVisible());
        EXPECT_FALSE(d.GetDlgItem(SegmentBoxId(0, 2))->IsWindowVisible());
        EXPECT_EQ(d.IsDlgButtonChecked(SegmentBoxId(0, 1)), BST_CHECKED);
        // Inverting touches the named segments alone: 1 goes off, 3 goes on, and 2 has no name and
        // stays off.
        d.Press(SegmentInvertId(0));
        EXPECT_EQ(d.IsDlgButtonChecked(SegmentBoxId(0, 1)), BST_UNCHECKED);
        EXPECT_EQ(d.IsDlgButtonChecked(SegmentBoxId(0, 2)),
                  BST_UNCHECKED);  // undefined
        EXPECT_EQ(d.IsDlgButtonChecked(SegmentBoxId(0, 3)), BST_CHECKED);
        // Two more presses cancel each other out, so OK stores the state checked above: segment 3
        // alone.
        d.Press(SegmentInvertId(0));
        d.Press(SegmentInvertId(0));
        d.Press(IDOK);
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(CardSegments(CurrentUnit, 0), (std::vector<int>{3}));
    EXPECT_TRUE(CardSegments(CurrentUnit, 1).empty());
    host.Pump();
    EXPECT_EQ(frame.modified, 1);
}

// Opened to look and left with OK: nothing to save, so closing the program asks
// nothing.
TEST_F(SegmentDialogsTest, OkWithoutAChangeLeavesTheProjectUnmarked) {
    SetSegmentName(1, "A");
    Place(0, 103);
    SetCardSegments(CurrentUnit, 0, {1});
    host.ExpectDialog(IDD_SEGMENT_NAMES, [](Dialog& d) { d.Press(IDOK); });
    BereichsdefinitionDlg names;
    EXPECT_EQ(names.DoModal(), IDOK);
    EXPECT_EQ(RunAssignment([](BereichszuordnungDlg& d) { d.Press(IDOK); }), IDOK);
    EXPECT_EQ(CardSegments(CurrentUnit, 0), (std::vector<int>{1}));
    // Without pumping, a message still in the queue would go unnoticed and the 0 would prove
    // nothing.
    host.Pump();
    EXPECT_EQ(frame.modified, 0);
}

TEST_F(SegmentDialogsTest, CardWithoutSegmentKeepsTheDialogOpenAndCancelKeepsTheTable) {
    SetSegmentName(1, "A");
    Place(0, 103);
    Place(1, 118);
    SetCardSegments(CurrentUnit, 0, {1});
    SetCardSegments(CurrentUnit, 1, {1});
    host.Expect("Information", IDOK);
    const int result = RunAssignment([](BereichszuordnungDlg& d) {
        // Takes the only segment from card 1 while card 0 keeps its own; one card without a
        // segment is enough to refuse OK.
        d.CheckDlgButton(SegmentBoxId(1, 1), BST_UNCHECKED);
        d.Press(IDOK);
        EXPECT_FALSE(d.IsEnded());
        d.Press(IDCANCEL);
    });
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_EQ(host.Prompts().at(0).text, "Please assign every card at least a output segment!");
    EXPECT_EQ(CardSegments(CurrentUnit, 0), (std::vector<int>{1}));
    EXPECT_EQ(CardSegments(CurrentUnit, 1), (std::vector<int>{1}));
    host.Pump();
    EXPECT_EQ(frame.modified, 0);
}

// Only an empty slot (type 0) may stay without a segment; a card of type 1 is a
// card too.
TEST_F(SegmentDialogsTest, OnlyAnEmptySlotMayStayWithoutSegment) {
    SetSegmentName(1, "A");
    for (const auto& [type, ends] : {std::pair{0, true}, std::pair{1, false}}) {
        SCOPED_TRACE(type);
        host.ClearPrompts();
        Place(0, type);
        if (!ends) host.Expect("Please assign every card at least a output segment!", IDOK);
        // The init capture makes a copy, since C++17 does not let a lambda capture a structured
        // binding by name. The Cancel is needed after a refusal, as DoModal would not return
        // otherwise.
        RunAssignment([ends = ends](BereichszuordnungDlg& d) {
            d.Press(IDOK);
            EXPECT_EQ(d.IsEnded(), ends);
            if (!d.IsEnded()) d.Press(IDCANCEL);
        });
        host.VerifyAllUsed();
    }
}

TEST_F(SegmentDialogsTest, ClearedNameHidesTheRowAndDropsItOnOk) {
    SetSegmentName(1, "A");
    SetSegmentName(2, "B");
    Place(0, 103);
    SetCardSegments(CurrentUnit, 0, {1, 2});
    // The names dialog opens inside this one: the press returns after the callback queued below
    // has ended it, so the row must already be hidden on the next line.
    host.ExpectDialog(IDD_SEGMENT_ASSIGNMENT, [](Dialog& d) {
        d.Press(IDC_SEGMENT_EDIT);
        EXPECT_FALSE(d.GetDlgItem(SegmentBoxId(0, 2))->IsWindowVisible());
        EXPECT_EQ(d.GetDlgItemText(SegmentLabelId(2)), "");
        d.Press(IDOK);
    });
    host.ExpectDialog(IDD_SEGMENT_NAMES, [](Dialog& n) {
        n.SetDlgItemText(SegmentNameEditId(2), "");
        n.Press(IDOK);
    });
    BereichszuordnungDlg dlg;
    dlg.DoModal();
    EXPECT_EQ(CardSegments(CurrentUnit, 0), (std::vector<int>{1}));
}

TEST_F(SegmentDialogsTest, LabelOfTheRowUnderThePointerTurnsBold) {
    SetSegmentName(1, "A");
    SetSegmentName(4, "D");
    RunAssignment([this](BereichszuordnungDlg& d) {
        // Pointing at the box of slot 6 marks the label of its segment. The change comes with a
        // timer, so the label is still plain until one period has passed.
        d.SetPointerControlId(SegmentBoxId(6, 4));
        EXPECT_FALSE(d.SegmentLabel(4).IsBold());
        host.RunFor(BereichszuordnungDlg::kHoverPeriodMs);
        EXPECT_TRUE(d.SegmentLabel(4).IsBold());
        EXPECT_FALSE(d.SegmentLabel(1).IsBold());
        // The label itself counts as part of its row too, and the former row turns plain again.
        d.SetPointerControlId(SegmentLabelId(1));
        host.RunFor(BereichszuordnungDlg::kHoverPeriodMs);
        EXPECT_TRUE(d.SegmentLabel(1).IsBold());
        EXPECT_FALSE(d.SegmentLabel(4).IsBold());
        EXPECT_TRUE(d.Ctrl<StaticText>(SegmentLabelId(1)).IsBold());
        d.Press(IDCANCEL);
    });
}

TEST_F(SegmentDialogsTest, DefaultSegmentOnlyWhenNoneIsNamed) {
    // Each card has 41 bytes, eight cards to a unit, so this is the first byte of unit 19, slot 7,
    // at 159 * 41 = 6519. The default must replace such leftovers.
    Project().segmentAssignment.bytes[(19 * 8 + 7) * 41] = 255;
    EXPECT_TRUE(ApplyDefaultSegment());
    EXPECT_EQ(SegmentName(1), "Default");
    for (int unit : {0, 19})
        for (int slot : {0, 7}) EXPECT_EQ(CardSegments(unit, slot), (std::vector<int>{1}));
    EXPECT_TRUE(CardsShareSegment(19, 7, 0, 0));
    // A segment is named now, so the second call changes nothing, even for a card left without
    // any.
    SetCardSegments(2, 2, {});
    EXPECT_FALSE(ApplyDefaultSegment());
    EXPECT_TRUE(CardSegments(2, 2).empty());
}

}  // namespace

}  // namespace koprana
