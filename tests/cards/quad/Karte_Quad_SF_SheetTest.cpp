/*
 * Drives the quad card editor against a simulated head end and checks the telegrams sent, the
 * project data left behind and the texts shown. A typical run places a card with Dive, prepares
 * project data or simulator state, opens the editor, clears the recorded telegrams and presses a
 * button; the telegrams seen afterwards then belong to that press. Globals such as
 * SelectedOutputTab, UnitSettingsPending and HexIdDisplay are shared with the editor, so they have
 * to be set before Open. Message boxes and modal dialogs are announced to the host before the
 * action that raises them.
 */
#include <gtest/gtest.h>

#include <memory>

#include "cards/common/CardDialogFixture.h"
#include "cards/common/CardEditorRegistry.h"
#include "cards/common/TestDispatcher.h"
#include "cards/quad/Karte_Quad_SF_Sheet.h"
#include "project/RoutingTables.h"
#include "resources/QuadInputTemplates.h"
#include "resources/QuadSheetTemplates.h"
#include "resources/ServiceRoutingTemplates.h"
#include "resources/ShellDialogs.h"
#include "sim/StreamCard.h"
#include "toolkit/Controls.h"
#include "toolkit/TreeCtrl.h"
#include "toolkit/WinTypes.h"

namespace koprana {
namespace {

using Block = std::array<uint8_t, 16>;

// A Dive SF card in slot 2 of the unit at bus address 3, and its editor opened modeless.
class QuadSfSheetTest : public CardDialogTest {
protected:
    // These globals outlive a test, so they are put in a known state here. SelectedOutputTab
    // starts at the nonzero 3 so that a later 0 shows that opening the editor reset it.
    QuadSfSheetTest() {
        ReopenEditorFlag = 0;
        UnitSettingsPending = 0;
        SelectedOutputTab = 3;
        HexIdDisplay = 0;
    }
    // A failed ASSERT leaves a test early with the window still open, so the window is destroyed
    // here while the editor object still exists. TraceMode and HexIdDisplay are put back because
    // tests or the editor may have changed them.
    ~QuadSfSheetTest() override {
        if (editor_ && editor_->HasHandle()) editor_->DestroyWindow();
        TraceMode = 0;
        HexIdDisplay = 0;
    }

    // Clears the project record before placing the card, so a loop over several types starts
    // without names or identities from the previous pass. The returned reference is the simulated
    // card, on which tests queue status blocks or count restarts.
    sim::Card& Dive(uint8_t type) {
        Rec().Clear();
        sim::Card& card = Place(type, 0x21, 0x10);
        Rec().Type() = type;
        return card;
    }
    // The new editor is constructed before the assignment releases the old one, so loops destroy
    // the previous window before calling this again. The returned reference is valid until the
    // next call.
    Karte_Quad_SF_Sheet& Open() {
        editor_ = std::make_unique<Karte_Quad_SF_Sheet>();
        EXPECT_TRUE(editor_->Create());
        return *editor_;
    }
    // Input A carries services 0x101 "Eins" and 0x102 "Zwei"; the editor opens on output A1's
    // online page, reads the input and ticks the service whose line starts with `service`.
    Karte_Quad_SF_Sheet& OpenAndTickOnline(sim::Card& card, const char* service) {
        // The stream is described before the editor opens, because the read pressed below has to
        // find it. SelectedOutputTab is likewise set before Open.
        sim::SetInputStatus(card, {});
        sim::StreamDescription d;
        d.tsId = 0x11;
        d.onId = 1;
        d.services = {{.serviceId = 0x101, .name = "Eins", .streams = {{2, 0x110}}},
                      {.serviceId = 0x102, .name = "Zwei", .streams = {{2, 0x120}}}};
        sim::DescribeInput(card, 1, d);
        SelectedOutputTab = 0;
        Karte_Quad_SF_Sheet& e = Open();
        EXPECT_TRUE(e.Sheet()->SetActivePage(3));
        Karte_Quad_SF_Online& online = e.OnlinePage();
        online.Press(IDC_SO_READ);
        // Lets one tick of the page pass after the button press; the input tree is examined only
        // after that.
        host.RunFor(Karte_Quad_SF_Online::kTickMs);
        TreeCtrl& tree = online.Tab(0).InputTree();
        // Zero stands for not found. If several lines began with the same text the last one would
        // win, so callers pass a full identity such as "0x0102".
        HTREEITEM item = 0;
        for (HTREEITEM h : tree.Children(tree.GetRootItem()))
            if (tree.GetItemText(h).rfind(service, 0) == 0) item = h;
        // ASSERT cannot be used in a function that returns a value, so a missing line is recorded
        // here and the function returns by hand before using the null item.
        EXPECT_NE(item, 0);
        if (item == 0) return e;
        // The pointer is moved onto the check box first, so that the click falls on the box and
        // not on the item's text.
        tree.UserMouseMove(tree.CheckBoxPoint(item));
        tree.UserClickItem(item, true);
        host.RunFor(Karte_Quad_SF_Online::kTickMs);
        return e;
    }
    // Reduces the received telegrams to their command bytes, found at index 4, in order of
    // arrival. It covers what came in since the last ClearReceived.
    std::vector<int> Commands() {
        std::vector<int> out;
        for (const Bytes& t : headEnd.Received()) out.push_back(t[4]);
        return out;
    }
    // The commands with runs of table blocks (0x04) folded into one.
    std::vector<int> Folded() {
        // The number of table blocks may vary while the order of the steps may not. For example E6
        // E8 04 04 04 00 becomes E6 E8 04 00; other repeated commands are kept.
        std::vector<int> out;
        for (int c : Commands())
            if (c != 0x04 || out.empty() || out.back() != 0x04) out.push_back(c);
        return out;
    }
    int Progress() { return editor_->Ctrl<ProgressBar>(IDC_QS_PROGRESS).GetPos(); }
    // A status block whose input k reports no signal while `lost` has bit k.
    static Block Status(int lost) {
        // Status(0x2) sets byte 1 to 0x80 and leaves bytes 0, 2 and 3 at zero, so input B alone is
        // without signal.
        Block b{};
        for (int k = 0; k < 4; ++k) b[k] = (lost >> k) & 1 ? 0x80 : 0x00;
        return b;
    }

    // Kept in the fixture and not in the test body, so the destructor can still close the window
    // after an early return.
    std::unique_ptr<Karte_Quad_SF_Sheet> editor_;
};

// Types 192 and 195 get four pages with the online page last, types 149 and 154 get three. Page 0
// is the tuner page for 154 alone, and the logbook button needs both trace mode and one of the
// three-page types.
TEST_F(QuadSfSheetTest, PagesAndLogbookByType) {
    struct Case {
        uint8_t type;
        int trace;
        int pages;
        bool tunerPage;
        bool logbook;
    };
    for (const Case& c : {Case{192, 1, 4, false, false}, Case{195, 0, 4, false, false},
                          Case{154, 0, 3, true, false}, Case{154, 1, 3, true, true},
                          Case{149, 1, 3, false, true}, Case{149, 0, 3, false, false}}) {
        SCOPED_TRACE(::testing::Message() << int{c.type} << " trace " << c.trace);
        TraceMode = c.trace;
        Dive(c.type);
        Karte_Quad_SF_Sheet& e = Open();
        EXPECT_EQ(c.pages, e.Sheet()->GetPageCount());
        EXPECT_EQ(c.tunerPage, e.Sheet()->GetPage(0) == &e.TunerInputPage());
        // With four pages the online page must have index 3; with three pages it must not.
        EXPECT_EQ(c.pages == 4, e.Sheet()->GetPageIndex(&e.OnlinePage()) == 3);
        EXPECT_EQ(c.logbook, e.GetDlgItem(IDC_QS_LOGBOOK)->IsWindowVisible());
        EXPECT_EQ(0, SelectedOutputTab);
        // The slot index counts from zero and the title from one, so slot 2 reads as the 3rd card.
        EXPECT_EQ("Parameters of the 3. Plug-in card", e.GetWindowText());
        e.DestroyWindow();
    }
}

TEST_F(QuadSfSheetTest, OpeningZeroesTheInputStreamIdentifications) {
    Dive(192);
    // A nonzero start value is needed, since cleared data would pass without the editor doing
    // anything.
    for (int i = 0; i < 4; ++i) Data().SetU16(RoutingLayout::InputStreamId(i), 0x1234);
    Open();
    for (int i = 0; i < 4; ++i) EXPECT_EQ(0, Data().U16(RoutingLayout::InputStreamId(i)));
}

TEST_F(QuadSfSheetTest, ReadCardRequestSequence) {
    for (uint8_t type : {149, 154, 192}) {
        SCOPED_TRACE(int{type});
        Dive(type);
        Rec().SetName(0, "Kept");
        Rec().SetU16(CardRecord::kChannelA.transportStreamId, 0x0777);
        // A transponder at the cable frequency's number must not rename a 154 input.
        Rec().SetInputFrequency(0, 0x1875);
        Karte_Quad_SF_Sheet& e = Open();
        // Drops the telegrams sent while opening, so the sequence below comes from the button
        // alone.
        headEnd.ClearReceived();
        e.Press(IDC_QS_READ);
        const std::vector<int> folded = Folded();
        // Guards the unsigned subtractions below, which would wrap on a shorter list, and also
        // requires at least one command ahead of the four checked. The sequence is compared from
        // its end because what comes first is left open.
        ASSERT_GE(folded.size(), 5u);
        EXPECT_EQ(0xE6, folded[folded.size() - 4]);
        EXPECT_EQ(0xE8, folded[folded.size() - 3]);
        EXPECT_EQ(0x04, folded[folded.size() - 2]);
        EXPECT_EQ(0x00, folded.back());
        EXPECT_FALSE(e.GetDlgItemText(IDC_QS_VERSION).empty());
        EXPECT_EQ(0, Progress());
        EXPECT_EQ("", e.GetDlgItemText(IDC_QS_STATUS_LINE));
        if (type == 154) {
            EXPECT_EQ("Kept", Rec().NameText(0));
            EXPECT_EQ(0x0777, Rec().U16(CardRecord::kChannelA.transportStreamId));
        }
        e.DestroyWindow();
    }
}

TEST_F(QuadSfSheetTest, ReadCardOnAnEmptySlot) {
    Dive(192);
    // Empties the simulated slot while the project still records a 192 there. Reading must then
    // stop at the card information request 0xE6 and leave the editor open.
    headEnd.UnitAt(3)->slots[kSlot] = sim::Card{};
    Karte_Quad_SF_Sheet& e = Open();
    headEnd.ClearReceived();
    host.Expect("The card is not addressable!", IDOK);
    e.Press(IDC_QS_READ);
    EXPECT_EQ(0xE6, Commands().back());
    EXPECT_TRUE(e.HasHandle());
}

// A card pulled while Read card runs says so at the record read that ends it, as at every
// other step, instead of ending without a word.
TEST_F(QuadSfSheetTest, ACardGoneAtTheEndOfReadCardIsReported) {
    Dive(192);
    Karte_Quad_SF_Sheet& e = Open();
    // One absent read is enough: the card has to answer the earlier steps and be missing at the
    // closing 0x00 request, which the last command confirms.
    headEnd.UnitAt(3)->slots[kSlot].absentReads = 1;
    headEnd.ClearReceived();
    host.Expect("The card is not addressable!", IDOK);
    e.Press(IDC_QS_READ);
    // Without this a run that ended silently would pass, because the message would just remain
    // unused.
    host.VerifyAllUsed();
    EXPECT_EQ(0x00, Commands().back());
    EXPECT_TRUE(e.HasHandle());
}

TEST_F(QuadSfSheetTest, AnotherInstalledType) {
    Dive(192);
    // The project keeps type 192 while the unit now holds a 195, which is what raises the question
    // about the type.
    headEnd.UnitAt(3)->Insert(kSlot, 195);
    {
        Karte_Quad_SF_Sheet& e = Open();
        headEnd.ClearReceived();
        // Answering No keeps the recorded type and ends the read after the card information; the
        // editor stays open on 192.
        host.Expect("Card type Quad Trans 195 identified!", IDNO);
        e.Press(IDC_QS_READ);
        EXPECT_TRUE(e.HasHandle());
        EXPECT_EQ(192, Rec().Type());
        EXPECT_EQ(0xE6, Commands().back());
        // Program card: the mismatch message, nothing sent after the card information.
        headEnd.ClearReceived();
        host.Expect("3. Plug-in card", IDOK);
        e.Press(IDC_QS_PROGRAM);
        EXPECT_EQ(0xE6, Commands().back());
        EXPECT_EQ(192, Rec().Type());
        e.DestroyWindow();
    }
    // Yes: the editor of the installed type opens through the registry and reads at its first
    // tick.
    RegisterCardEditors();
    // Counts runs of the second editor, because checks inside a callback that is never called
    // would pass unnoticed.
    int opened = 0;
    // Both dialogs are announced before DispatchCardEditor, since their callbacks run inside that
    // call. The first answers Yes and the second stands for the editor opened in its place.
    host.ExpectDialog(IDD_QUAD_SHEET, [&](Dialog& d) {
        host.Expect("Card type Quad Trans 195 identified!", IDYES);
        d.Press(IDC_QS_READ);
    });
    host.ExpectDialog(IDD_QUAD_SHEET, [&](Dialog& d) {
        ++opened;
        headEnd.ClearReceived();
        // No button is pressed here: the read has to start by itself within these 100 ms.
        host.RunFor(100);
        EXPECT_EQ(0x00, Commands().back()) << "read at the first tick";
        d.Press(IDOK);
    });
    DispatchCardEditor(0, kSlot);
    EXPECT_EQ(1, opened);
    EXPECT_EQ(195, Rec().Type());
    // The request to reopen must be used up, otherwise the editor could be opened once more.
    EXPECT_EQ(0, ReopenEditorFlag);
}

TEST_F(QuadSfSheetTest, ProgramCardSettlesOnTheActiveInputs) {
    struct Case {
        const char* what;
        int lostReads;  // status blocks with input A without signal before it locks
        uint32_t waited;
    };
    // The expected time is 4000 ms plus 1500 ms per status read, with at most eight reads. Signal
    // at the first read gives 5500 ms, at the third 8500 ms, and no signal at all ends after 16000
    // ms.
    for (const Case& c :
         {Case{"locked at once", 0, 4000 + 1500}, Case{"no signal throughout", 99, 4000 + 8 * 1500},
          Case{"locks at the third read", 2, 4000 + 3 * 1500}}) {
        SCOPED_TRACE(c.what);
        sim::Card& card = Dive(192);
        Data().SetInputFlags(0, 1);
        Data().SetInputFlags(1, 0);  // inactive input B without signal is not waited for
        // For two lost reads the queue is 0x3, 0x3, 0x2: input A locks at the third block while
        // the inactive input B stays without signal. The 99 is capped at eight blocks, followed by
        // one more without signal.
        for (int k = 0; k < std::min(c.lostReads, 8); ++k)
            card.configTables.QueueStatusBlock(Status(0x3));
        card.configTables.QueueStatusBlock(Status(c.lostReads >= 8 ? 0x3 : 0x2));
        Karte_Quad_SF_Sheet& e = Open();
        headEnd.ClearReceived();
        const uint32_t start = clock.TickCount();
        e.Press(IDC_QS_PROGRAM);
        const uint32_t spent = clock.TickCount() - start;
        EXPECT_GE(spent, c.waited);
        // One further status read would add 1500 ms and fail here, so the two bounds fix the
        // number of reads.
        EXPECT_LT(spent, c.waited + 1500);
        // A freshly programmed card needs longer before the online page can read it, so the extra
        // wait has to be handed to that page's state.
        EXPECT_EQ(Karte_Quad_SF_Sheet::kOnlineExtraWaitMs,
                  static_cast<int>(e.OnlinePage().State().ExtraWait()));
        const std::vector<Bytes> writes = Sent(0x03);
        EXPECT_EQ(1u, writes.size());
        EXPECT_FALSE(card.configTables.written.empty()) << "the tables went before the record";
        EXPECT_EQ(0, Progress());
        e.DestroyWindow();
    }
}

TEST_F(QuadSfSheetTest, ProgramCardSendsPendingUnitSettingsFirst) {
    struct Case {
        uint8_t unitType;
        uint16_t deviceType;
        int slot;  // an N8 has one slot
        int satInputs;
        int powerRequests;
    };
    // A unit of type 1 expects sixteen 0x51 telegrams and one 0xF1, a unit of type 3 two and none.
    for (const Case& c : {Case{1, 0x6004, kSlot, 16, 1}, Case{3, 0x6008, 0, 2, 0}}) {
        SCOPED_TRACE(int{c.unitType});
        sim::BaseUnit& unit = *headEnd.UnitAt(3);
        unit.unitType = c.unitType;
        unit.deviceType = c.deviceType;
        // The project's unit type must agree with the simulated unit, and CurrentCard must name
        // the slot used, because the second case works in slot 0 and not in the fixture's slot.
        Unit(0).UnitType() = c.unitType;
        CurrentCard = c.slot;
        Card(0, c.slot).Clear();
        PlaceCard(0, c.slot, 192);
        UnitSettingsPending = 1;
        Karte_Quad_SF_Sheet& e = Open();
        headEnd.ClearReceived();
        e.Press(IDC_QS_PROGRAM);
        // Collects the commands ahead of the first card information request. Unit settings sent
        // after 0xE6 would not be counted, so the counts check the order as well as the number.
        std::vector<int> head;
        for (int cmd : Commands()) {
            if (cmd == 0xE6) break;
            head.push_back(cmd);
        }
        EXPECT_EQ(c.satInputs, std::count(head.begin(), head.end(), 0x51));
        EXPECT_EQ(c.powerRequests, std::count(head.begin(), head.end(), 0xF1));
        EXPECT_EQ(1u, Sent(0x03).size());
        EXPECT_EQ(0, UnitSettingsPending);
        // Only once per change.
        headEnd.ClearReceived();
        // The pending flag was cleared by the first press, so programming again must not repeat
        // the 0x51 telegrams anywhere in the sequence.
        e.Press(IDC_QS_PROGRAM);
        const std::vector<int> again = Commands();
        EXPECT_EQ(0, std::count(again.begin(), again.end(), 0x51));
        e.DestroyWindow();
    }
}

// The two ways of restarting have separate counters in the simulated card, restarts for the unit's
// command and tableRestarts for the card's own table, so a type taking the wrong way is noticed.
TEST_F(QuadSfSheetTest, ResetCardByType) {
    // 149: the unit restarts the card.
    sim::Card* card = &Dive(149);
    headEnd.UnitAt(3)->info[0] = 0x20;
    {
        Karte_Quad_SF_Sheet& e = Open();
        host.Expect("The card has been restarted!", IDOK);
        e.Press(IDC_QS_RESET);
        EXPECT_EQ(1, card->restarts);
        e.DestroyWindow();
    }
    // 195: the card's restart table, 15 s with the bar stepping every 1.5 s.
    card = &Dive(195);
    Karte_Quad_SF_Sheet& e = Open();
    // Armed by hand so that the check after the reset means something: a restart must disarm the
    // online page and give it the extra wait.
    e.OnlinePage().State().Arm();
    const uint32_t start = clock.TickCount();
    host.Expect("The card was restarted!", IDOK);
    e.Press(IDC_QS_RESET);
    EXPECT_EQ(1, card->configTables.tableRestarts);
    EXPECT_EQ(0, card->restarts);
    EXPECT_GE(clock.TickCount() - start, 15000u);
    EXPECT_FALSE(e.OnlinePage().State().Armed());
    EXPECT_EQ(Karte_Quad_SF_Sheet::kOnlineExtraWaitMs,
              static_cast<int>(e.OnlinePage().State().ExtraWait()));
    EXPECT_EQ(0, Progress());
}

TEST_F(QuadSfSheetTest, StatusCodesOnThePages) {
    Dive(192);
    CardStatusArea& st = Project().cardStatus[0];
    // The status bytes below are set together with valid marks for the four positions, and before
    // Open, because the texts are checked without any further refresh.
    for (int k = 0; k < 4; ++k) st.SetValidMark(kSlot, k, 1);
    st.StatusByte(kSlot, 0) = 0x02;                            // no input signal
    // The text shows the shifted value: 0x01 in this byte becomes bit 5 and appears as 0x20. Input
    // 2 gets no error and serves as the OK case.
    st.U8(CardStatusArea::InputByteOffset(kSlot, 1)) = 0x01;   // -> bit 5
    st.U8(CardStatusArea::OutputByteOffset(kSlot, 2)) = 0x10;  // -> bit 0
    st.U8(CardStatusArea::TunerErrorOffset(kSlot)) = 0x04;
    Karte_Quad_SF_Sheet& e = Open();
    Dialog& in = e.SatInputPage();
    EXPECT_EQ("No Input-Signal!", in.GetDlgItemText(IDC_QSI_STATUS + 0));
    EXPECT_EQ(" (0x20) -> Hardware Error!", in.GetDlgItemText(IDC_QSI_STATUS + 1));
    EXPECT_EQ("OK", in.GetDlgItemText(IDC_QSI_STATUS + 2));
    EXPECT_EQ("Channel filter not installed!", e.OutputPage().GetDlgItemText(IDC_QO_STATUS + 2));
    // Both pages have a control with this number, so it is looked up on each page separately; with
    // these status bytes it is visible on the input page and hidden on the output page.
    EXPECT_TRUE(e.SatInputPage().GetDlgItem(1886)->IsWindowVisible());
    EXPECT_FALSE(e.OutputPage().GetDlgItem(1886)->IsWindowVisible());
}

TEST_F(QuadSfSheetTest, ProgramCardThroughAPseudoTerminal) {
    Dive(192);
    // Skipped where the system offers no pseudo-terminal. The choice is made before the editor
    // opens, so the whole exchange runs over the same connection.
    if (!UsePseudoTerminal()) GTEST_SKIP() << "no pseudo-terminal";
    Karte_Quad_SF_Sheet& e = Open();
    headEnd.ClearReceived();
    e.Press(IDC_QS_PROGRAM);
    EXPECT_EQ(1u, Sent(0x03).size());
    EXPECT_FALSE(SimCard().configTables.written.empty());
}

}  // namespace
}  // namespace koprana

namespace koprana {
namespace {

// The online page's ticks become the service filter when the editor takes its pages over
// while that page is shown (OK and Program card), not when another page is shown.
TEST_F(QuadSfSheetTest, TheOnlinePageIsTakenOverWhenItIsShown) {
    // The second service is ticked, so storing the first line by mistake would give 0x101 and
    // fail.
    sim::Card& card = Dive(192);
    for (int i = 0; i < 4; ++i) Data().SetInputFlags(i, i == 0 ? 1 : 0);
    Karte_Quad_SF_Sheet& e = OpenAndTickOnline(card, "0x0102");
    EXPECT_EQ(ServiceFilterOf(Data(), 0, 0).Count(), 0) << "not stored yet";
    // Called directly and with the online page still shown, so the ticks can reach the filter
    // table without a page change or a button.
    EXPECT_TRUE(e.ValidatePages());
    const ServiceFilterTable sf = ServiceFilterOf(Data(), 0, 0);
    ASSERT_EQ(sf.Count(), 1);
    EXPECT_EQ(sf.ServiceId(0), 0x102);
}

// What the online page or the input page wrote to the filter tables is not overwritten by
// the lists the SI/PSI page loaded at its last visit when OK or Program card is pressed on
// another page; on the SI/PSI page itself its lists are taken over.
TEST_F(QuadSfSheetTest, OnlineTicksStayWhenTheEditorIsLeftFromAnotherPage) {
    // Both buttons take over the pages, but OK also closes the window, which is why the window is
    // destroyed at the end only if it still exists.
    for (int button : {int{IDC_QS_PROGRAM}, int{IDOK}}) {
        SCOPED_TRACE(button);
        sim::Card& card = Dive(192);
        // Without clearing, the filter stored in the first pass would satisfy the second.
        Data().Clear();
        for (int i = 0; i < 4; ++i) Data().SetInputFlags(i, i == 0 ? 1 : 0);
        SiConfigurationOf(Data(), 0).SetWord(SiConfiguration::kFlags, 0x33);  // SI processing
        Karte_Quad_SF_Sheet& e = OpenAndTickOnline(card, "0x0101");
        // Page 0 is shown when the button is pressed, so a SI/PSI list loaded earlier would be
        // empty and would wipe the stored service if it were written back.
        ASSERT_TRUE(e.Sheet()->SetActivePage(0)) << "leaving the online page stores its ticks";
        ASSERT_EQ(1, ServiceFilterOf(Data(), 0, 0).Count());
        e.Press(button);
        const ServiceFilterTable sf = ServiceFilterOf(Data(), 0, 0);
        ASSERT_EQ(1, sf.Count());
        EXPECT_EQ(0x101, sf.ServiceId(0));
        if (e.HasHandle()) e.DestroyWindow();
    }
}

TEST_F(QuadSfSheetTest, ConfirmedDeletionOfAnInputsFiltersIsNotUndoneByOk) {
    for (uint8_t type : {149, 192}) {
        SCOPED_TRACE(int{type});
        Dive(type);
        Data().Clear();
        Data().SetInputFlags(0, 0x0001);
        // The count is set before the entry, so that entry 0 lies within the table when it is
        // written.
        PidRemapOf(Data(), 0, 0).Count() = 1;
        PidRemapOf(Data(), 0, 0).Set(0, 0x100, 0x200);
        SelectedOutputTab = 0;
        Karte_Quad_SF_Sheet& e = Open();
        ASSERT_EQ(0, e.Sheet()->GetActiveIndex());
        host.Expect("All PID-Filter for Input A will be deleted!", IDOK);
        // Unticks the active input, which asks for confirmation and empties the filter table at
        // once, before OK is pressed.
        e.SatInputPage().Ctrl<CheckBox>(IDC_QSI_ACTIVE + 0).UserClick();
        host.VerifyAllUsed();
        ASSERT_EQ(0, PidRemapOf(Data(), 0, 0).Count());
        e.Press(IDOK);
        EXPECT_FALSE(e.HasHandle());
        // The table is checked again after OK, because a page still holding the old entry could
        // write it back while the editor closes.
        EXPECT_EQ(0, PidRemapOf(Data(), 0, 0).Count());
        EXPECT_EQ(0, Data().InputFlags(0) & 1);
    }
}

TEST_F(QuadSfSheetTest, TheShownSiPsiPageIsTakenOverByOkAndProgramCard) {
    for (int button : {int{IDC_QS_PROGRAM}, int{IDOK}}) {
        SCOPED_TRACE(button);
        Dive(192);
        Data().Clear();
        Data().SetInputFlags(0, 0x0001);
        SiConfigurationOf(Data(), 0).SetWord(SiConfiguration::kFlags, 0x33);
        SelectedOutputTab = 0;
        Karte_Quad_SF_Sheet& e = Open();
        ASSERT_TRUE(e.Sheet()->SetActivePage(2));
        // The input dialog is announced before the click that opens it. The typed 0101 is taken as
        // hexadecimal and gives 0x101, not decimal 101.
        host.ExpectDialog(IDD_TEXT_INPUT, [](Dialog& d) {
            d.Ctrl<Edit>(IDC_TEXT_INPUT_EDIT).UserType("0101");
            d.Press(IDOK);
        });
        e.ConfigPage().Page(0).Ctrl<PushButton>(IDC_QC_SERVICE_ADD).UserClick();
        EXPECT_EQ(0, ServiceFilterOf(Data(), 0, 0).Count()) << "not stored yet";
        e.Press(button);
        const ServiceFilterTable sf = ServiceFilterOf(Data(), 0, 0);
        ASSERT_EQ(1, sf.Count());
        EXPECT_EQ(0x101, sf.ServiceId(0));
        if (e.HasHandle()) e.DestroyWindow();
    }
}

// Manual insertion on the SI/PSI page switches the identities to hexadecimal while the input
// page still holds them in decimal: they are read as they were shown.
TEST_F(QuadSfSheetTest, ManualInsertionDoesNotReadTheInputPagesDecimalIdentitiesAsHex) {
    Dive(192);
    Data().Clear();
    Rec().SetLabel(0, "free");
    Data().SetInputFlags(0, 0x0001);
    // The value 1000 tells the two readings apart: its decimal text read as hexadecimal would give
    // 4096. The network identity 1 is the same in both and could not show the mistake.
    Rec().SetTransportStreamId(0, 1000);
    Rec().SetOriginalNetworkId(0, 1);
    SiConfigurationOf(Data(), 0).SetWord(SiConfiguration::kFlags, 0x33);
    SelectedOutputTab = 0;
    Karte_Quad_SF_Sheet& e = Open();
    // Relies on HexIdDisplay being 0 from the fixture; it makes sure the page holds decimal text
    // before the switch.
    ASSERT_EQ("1000", e.SatInputPage().m_TsId[0]);
    ASSERT_TRUE(e.Sheet()->SetActivePage(2));
    e.ConfigPage().Page(0).Ctrl<CheckBox>(IDC_QC_MANUAL).UserClick();
    // The display mode is checked after one timer period of the page. The input page is not shown
    // at that time and still holds "1000" from before.
    host.RunFor(Karte_Quad_SF_Config_Sheet::kTimerMs);
    ASSERT_EQ(1, HexIdDisplay);
    e.Press(IDOK);
    // The identity is kept both in the card record and in the routing data, so both copies are
    // checked for the unchanged value.
    EXPECT_EQ(1000, Rec().TransportStreamId(0));
    EXPECT_EQ(1000, Data().InputTsId(0));
    EXPECT_EQ(1, Rec().OriginalNetworkId(0));
    EXPECT_EQ(1, HexIdDisplay) << "the identities stay hexadecimal from now on";
}

}  // namespace
}  // namespace koprana
