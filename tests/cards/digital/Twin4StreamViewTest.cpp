/*
 * Drives the stream view of a receiver card dialog against a simulated card: reading services and
 * PIDs, ticking and remapping them, storing the choice in the card record, measuring rates and
 * sending filters. A test places a card with Card4(), opens the view, presses its buttons or calls
 * its methods, then checks the record, the trees, the telegrams sent and the prompts. Prompts and
 * dialogs are scripted on the host before the action that raises them, and time passes on a
 * simulated clock. The record, the card model and several globals are shared with the view, so the
 * order of setup, open and press matters.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "cards/common/CardDialogFixture.h"
#include "cards/common/CardEditorServices.h"
#include "cards/digital/Karte_D_Twin4_SI.h"
#include "cards/digital/ProjectPassword.h"
#include "comm/CardParameters.h"
#include "project/Windows1252.h"
#include "resources/ProgrammingTemplates.h"
#include "resources/ShellDialogs.h"
#include "resources/Twin4Templates.h"
#include "toolkit/Controls.h"
#include "toolkit/TreeCtrl.h"

namespace koprana {
namespace {

using Service = sim::CardSubCommands::StreamService;

// Fixture holding one view at a time. Card4() has to come before Open(), because the tests expect
// the view to work on the card and record prepared there, and Tree(), Label() and RemapOnB() use
// view_ and so need Open() first.
class StreamViewTest : public CardDialogTest {
protected:
    // These globals outlive a single test, so they go back to fixed values before each one;
    // otherwise the online mode and setup flags left by one test would change which telegrams the
    // next one sees.
    StreamViewTest() {
        CardOnlineModeState = {-1, 0, 0};
        CardSetupFlags = 0;
    }
    // A test may have installed an opener that counts calls; taking it out here keeps it from
    // being used by later tests, even when the test ended early on a failed ASSERT.
    ~StreamViewTest() override { SetCardLogbookOpener(nullptr); }

    // A card of `type` that receives three services and the PID tables of both channels.
    sim::Card& Card4(uint8_t type = 247) {
        // Returns the simulated card so that a test can alter its answers afterwards. The record
        // of the project and the card's own model are filled separately: the first is what the
        // view starts from, the second what it reads over the line.
        sim::Card& card = Place(type);
        CardRecord& r = Rec();
        // Symbol rates are stored as decimal digits in hex. The input value 0x2750 counts as 27500
        // and the output value 0x6900 as 6900, as the rate test further down works out.
        r.SetInputSymbolRate(0, 0x2750);
        r.SetInputSymbolRate(1, 0x2200);
        r.SetOutputSymbolRate(0, 0x6900);
        // 0x50 gives the factor 8 in OutputCapacity(), so the output rate is 6900 * 188 / 204 * 8,
        // about 50871. A zero output rate would leave the load labels empty.
        r.U8(43) = 0x50;
        r.U8(42) = r.U8(844) = 0x34;
        sim::CardSubCommands& s = card.subCommands;
        s.networkInfo.status = {0x01, 0x01};
        s.networkInfo.tsId = {0x0441, 0};
        s.networkInfo.onId = {0x0001, 0};
        // The position of a PID in a service matters: the view takes the first entry as PMT and
        // the second as PCR, whatever type the card reports, and keeps the reported type for the
        // later ones, such as 4 for 0x0067.
        s.stream.services = {
            Service{0x006D, "Das Erste", {{2, 0x0064}, {2, 0x0065}, {2, 0x0066}, {4, 0x0067}}},
            Service{0x0070, "ZDF", {{2, 0x0100}, {2, 0x0101}, {2, 0x0110}, {4, 0x0120}}},
            Service{0x2B66, "Radio", {{2, 0x0200}, {2, 0x0201}, {4, 0x0210}}},
        };
        // Tests address tree items by position in these tables: in channel A index 3 is PID
        // 0x0065, in channel B index 2 is 0x0300, 3 is 0x0301 and 4 is 0x0302. Inserting an entry
        // would shift those expectations.
        s.stream.pidTables[0] = {0x0000, 0x0010, 0x0064, 0x0065, 0x0066, 0x0067, 0x0100};
        s.stream.pidTables[1] = {0x0000, 0x0011, 0x0300, 0x0301, 0x0302};
        return card;
    }
    // Replaces the view of an earlier call, so references from before become invalid; loops
    // destroy the window at the end of a case for a fresh start. EXPECT is used because ASSERT
    // cannot stand in a function that returns a value.
    Karte_D_Twin4_SI& Open() {
        view_ = std::make_unique<Karte_D_Twin4_SI>();
        EXPECT_TRUE(view_->Create());
        return *view_;
    }
    TreeCtrl& Tree(int id) { return view_->Ctrl<TreeCtrl>(id); }
    // Lists the sub-commands of the 0xE7 telegrams in the order sent, taken from byte 8 of each.
    // The list goes back to the last headEnd.ClearReceived(), so tests clear it after opening when
    // they want to count one action alone.
    std::vector<int> Subs() {
        std::vector<int> out;
        for (const Bytes& t : Sent(0xE7)) out.push_back(t[8]);
        return out;
    }
    int Count(int sub) {
        int n = 0;
        for (int s : Subs()) n += s == sub;
        return n;
    }
    std::string Label(int id) { return view_->GetDlgItemText(id); }
    // The view read with 40 PIDs in channel B's table, the first 32 of them ticked (the
    // limit); returns channel B's items.
    std::vector<HTREEITEM> TickThePassListFull() {
        // The PIDs run from 0x0300 to 0x0327, so the PID of an item is 0x0300 plus its index: item
        // 31 is 0x031F, the last one ticked, and item 35 is 0x0323, left unticked.
        sim::Card& card = Card4();
        std::vector<uint16_t> pids;
        for (int i = 0; i < 40; ++i) pids.push_back(static_cast<uint16_t>(0x300 + i));
        card.subCommands.stream.pidTables[1] = pids;
        Karte_D_Twin4_SI& v = Open();
        v.Press(IDC_T4I_READ);
        TreeCtrl& b = Tree(IDC_T4I_TREE_B);
        const std::vector<HTREEITEM> items = b.Children(TVI_ROOT);
        for (int i = 0; i < 32; ++i) {
            b.UserClickItem(items[static_cast<size_t>(i)], true);
            // The check is handled after the click, not within it, so time has to pass before the
            // next click or the view would not yet have counted this one.
            host.RunFor(50);
        }
        return items;
    }
    // "PID-Remapping" on channel B's item (its label clicked: no tick), `typed` entered.
    void RemapOnB(HTREEITEM item, const char* typed) {
        TreeCtrl& b = Tree(IDC_T4I_TREE_B);
        b.UserClickItem(item);
        host.RunFor(50);
        b.UserMouseMove({-1, -1});  // the pointer leaves for the button
        host.RunFor(50);
        // Scripted before the button is pressed, because the input dialog opens and closes within
        // Press(). A refusal prompt that follows it must also be announced by the caller before
        // calling this method.
        host.ExpectDialog(IDD_TEXT_INPUT, [typed](Dialog& d) {
            d.Ctrl<Edit>(IDC_TEXT_INPUT_EDIT).UserType(typed);
            d.Press(IDOK);
        });
        view_->Press(IDC_T4I_REMAP);
        host.RunFor(50);
    }

    std::unique_ptr<Karte_D_Twin4_SI> view_;
};

// Polling with sub-command 0x42. Byte 4 of the answer tells the state of channel A and byte 9 that
// of channel B, where 1 is ready and 2 is no signal. An empty or not-ready answer costs five
// seconds: three of them make 4 polls and 15000 ms, and after 8 polls and 40000 ms the view gives
// up with "Error!".
TEST_F(StreamViewTest, WaitForStreamInformation) {
    struct Case {
        const char* what;
        std::deque<std::vector<uint8_t>> answers;
        int notReady;
        bool aOnly;
        int result, polls;
        std::vector<const char*> messages;
        uint32_t waited;
    } const cases[] = {
        {"ready at once", {{0, 0, 0, 0, 1, 0, 0, 0, 0, 1}}, 0, false, 1, 1, {}, 0},
        {"not ready three times", {{0, 0, 0, 0, 1, 0, 0, 0, 0, 1}}, 3, false, 1, 4, {}, 15000},
        {"waiting three times",
         {{}, {}, {}, {0, 0, 0, 0, 1, 0, 0, 0, 0, 1}},
         0,
         false,
         1,
         4,
         {},
         15000},
        {"no signal on A", {{0, 0, 0, 0, 2}}, 0, false, 0, 1, {"No SAT-Signal!"}, 0},
        {"A alone", {{0, 0, 0, 0, 1, 0, 0, 0, 0, 0}}, 0, true, 1, 1, {}, 0},
        {"never", {{}}, 0, false, 0, 8, {"Error!"}, 40000},
        {"B without signal, then ready",
         {{0, 0, 0, 0, 1, 0, 0, 0, 0, 2}, {0, 0, 0, 0, 1, 0, 0, 0, 0, 1}},
         0,
         false,
         1,
         2,
         {"No SAT-Signal!"},
         5000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        sim::Card& card = Card4();
        card.subCommands.queued[0x42] = c.answers;
        card.subCommands.notReady[0x42] = c.notReady;
        Karte_D_Twin4_SI& v = Open();
        // Opening may send telegrams and raise prompts of its own; both are dropped so that the
        // poll count and the expected messages belong to the wait alone.
        headEnd.ClearReceived();
        host.ClearPrompts();
        for (const char* m : c.messages) host.Expect(m, IDOK);
        const uint32_t start = clock.TickCount();
        EXPECT_EQ(c.result, v.WaitForStreamInformation(c.aOnly));
        host.VerifyAllUsed();
        EXPECT_EQ(c.polls, Count(0x42));
        EXPECT_GE(clock.TickCount() - start, c.waited);
        // The margin of 4000 ms is less than one polling interval of 5000 ms, so one wait too many
        // fails here even if the number of polls is right.
        EXPECT_LT(clock.TickCount() - start, c.waited + 4000);
        v.DestroyWindow();
    }
}

TEST_F(StreamViewTest, ServiceTableWithItsPhasesCutsAndNewMarks) {
    sim::Card& card = Card4();
    Karte_D_Twin4_SI& v = Open();
    // The first reading is also the baseline for the new marks. ReadServiceTable() compares with
    // the services held from the reading before, and with none held it marks nothing.
    ASSERT_EQ(1, v.ReadServiceTable());
    ASSERT_EQ(3u, v.services.size());
    EXPECT_EQ("Das Erste", v.services[0].name);
    ASSERT_EQ(4u, v.services[0].pids.size());
    EXPECT_EQ(0x100, v.services[0].pids[0].streamType) << "PMT";
    EXPECT_EQ(0x101, v.services[0].pids[1].streamType) << "PCR";
    EXPECT_EQ(4, v.services[0].pids[3].streamType);
    EXPECT_EQ(0, v.services[0].isNew) << "nothing is new in a first reading";

    // A second reading marks what is new.
    card.subCommands.stream.services[1].pids.push_back({6, 0x0130});
    card.subCommands.stream.services.push_back(Service{0x0080, "Neu", {{2, 0x0400}, {2, 0x401}}});
    ASSERT_EQ(1, v.ReadServiceTable());
    EXPECT_EQ(0, v.services[0].isNew);
    EXPECT_EQ(0, v.services[0].newPids);
    EXPECT_EQ(0, v.services[1].isNew);
    // A known service that gains a PID is not new itself; it records the added PID, here 0x0130 at
    // index 4, and its old PIDs stay unmarked. A service that is new as a whole has its PIDs
    // marked as well.
    EXPECT_EQ(1, v.services[1].newPids);
    EXPECT_EQ(1, v.services[1].pids[4].isNew);
    EXPECT_EQ(0, v.services[1].pids[3].isNew);
    EXPECT_EQ(1, v.services[3].isNew);
    EXPECT_EQ(1, v.services[3].pids[0].isNew);

    // 200 services reported: 128 kept; 70 PIDs: 64 kept; a long name: 35 characters.
    std::vector<Service> many;
    for (int i = 0; i < 200; ++i) many.push_back(Service{static_cast<uint16_t>(i + 1), "S", {}});
    for (int k = 0; k < 70; ++k) many[0].pids.push_back({2, static_cast<uint16_t>(0x100 + k)});
    many[1].name = std::string(50, 'N');
    card.subCommands.stream.services = many;
    // The reported count is set along with the list, so the cut to 128 is made against a card that
    // really announces 200 services.
    card.subCommands.stream.reportedServiceCount = 200;
    ASSERT_EQ(1, v.ReadServiceTable());
    EXPECT_EQ(128u, v.services.size());
    EXPECT_EQ(64u, v.services[0].pids.size());
    EXPECT_EQ(std::string(35, 'N'), v.services[1].name);
    // Shown whole also when every letter takes two bytes on the screen.
    v.services[1].name = std::string(35, '\xE4');
    v.BuildStreamTrees();
    TreeCtrl& a = Tree(IDC_T4I_TREE_A);
    EXPECT_EQ("0x0002 - " + Cp1252ToUtf8(v.services[1].name),
              a.GetItemText(a.Children(TVI_ROOT)[1]));
}

// Covers the three phases of the service table, 0x60, 0x62 and 0x64. A not-ready answer makes the
// view start again after four seconds, so 3 of them take at least 12 seconds; 100 of them would
// outlast the limit of 25 seconds and stand for a card that does not become ready.
TEST_F(StreamViewTest, NotReadyPhasesRestartAfterFourSecondsAndGiveUpAfterTwentyFive) {
    struct Case {
        uint8_t sub;
        int notReady;
        bool ok;
        const char* message;
    } const cases[] = {
        {0x60, 3, true, nullptr},
        {0x62, 2, true, nullptr},
        {0x64, 1, true, nullptr},
        {0x60, 100, false, "The card could not receive transport stream information!"},
        {0x62, 100, false, "The card could not receive transport stream information!"},
        {0x64, 100, false, "Die Karte konnte noch keine Transportstrominformationen empfangen!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << int{c.sub} << " " << c.notReady);
        sim::Card& card = Card4();
        card.subCommands.notReady[c.sub] = c.notReady;
        Karte_D_Twin4_SI& v = Open();
        host.ClearPrompts();
        if (c.message) host.Expect(c.message, IDOK);
        const uint32_t start = clock.TickCount();
        EXPECT_EQ(c.ok ? 1 : 0, v.ReadServiceTable());
        host.VerifyAllUsed();  // no communication prompt
        const uint32_t took = clock.TickCount() - start;
        if (c.ok) {
            EXPECT_GE(took, 4000u * c.notReady);
            EXPECT_EQ(3u, v.services.size());
        } else {
            EXPECT_GE(took, 25000u);
            // The limit may be noticed one restart late, hence the extra 4000 ms, plus one second
            // for the telegrams themselves.
            EXPECT_LT(took, 25000u + 4000u + 1000u);
        }
        v.DestroyWindow();
    }
}

// Too long a table and an impossible count are handled differently from a card that is not ready:
// the first two still return 1, with 512 entries or an empty table, and the last returns 0 with a
// prompt about the signal.
TEST_F(StreamViewTest, PidTablesCutAt512AndTheirMessages) {
    sim::Card& card = Card4();
    std::vector<uint16_t> many;
    for (int i = 0; i < 600; ++i) many.push_back(static_cast<uint16_t>(i));
    card.subCommands.stream.pidTables[0] = many;
    Karte_D_Twin4_SI& v = Open();
    ASSERT_EQ(1, v.ReadStreamPidTable(0));
    EXPECT_EQ(512u, v.pidsA.size());
    // The PIDs equal their indices, so 511 as the last one shows that the first 512 were kept in
    // order.
    EXPECT_EQ(511, v.pidsA.back().pid);

    card.subCommands.stream.reportedPidCount[1] = 0xFFFF;
    host.Expect("The amount of the TS-PIDs to be read is invalid!", IDOK);
    EXPECT_EQ(1, v.ReadStreamPidTable(1));
    host.VerifyAllUsed();
    EXPECT_TRUE(v.pidsB.empty());

    // Without this the announced count would stay at 0xFFFF and the next reading would not test
    // the not-ready case on its own.
    card.subCommands.stream.reportedPidCount[1].reset();
    card.subCommands.notReady[0x66] = 100;
    host.Expect("Please check the SAT-Signal of channel B source!", IDOK);
    EXPECT_EQ(0, v.ReadStreamPidTable(1));
    host.VerifyAllUsed();
    EXPECT_EQ("Bad SAT-Signal!", host.Prompts().back().caption);
}

// The record keeps its lists as a 16-bit count followed by the entries: services of channel A from
// 620, passed PIDs of channel B from 1364, dropped PIDs of channel A from 554. The remapping list
// from 1560 has pairs, the old PID and then the new one, so an entry takes four bytes.
TEST_F(StreamViewTest, ReadStreamInformationBuildsBothTreesFromTheRecord) {
    Card4();
    Rec().SetU16(620, 1);
    Rec().SetU16(622, 0x0070);
    Rec().SetU16(1364, 1);
    Rec().SetU16(1366, 0x0300);
    Rec().SetU16(1560, 1);
    Rec().SetU16(1562, 0x0301);
    Rec().SetU16(1564, 0x0050);
    Karte_D_Twin4_SI& v = Open();
    headEnd.ClearReceived();
    v.Press(IDC_T4I_READ);
    EXPECT_TRUE(host.Prompts().empty());
    EXPECT_EQ(0x79, Subs().front()) << "online mode first";
    TreeCtrl& a = Tree(IDC_T4I_TREE_A);
    ASSERT_EQ(3u, a.Children(TVI_ROOT).size());
    const HTREEITEM zdf = a.Children(TVI_ROOT)[1];
    EXPECT_EQ("0x0070 - ZDF", a.GetItemText(zdf));
    EXPECT_TRUE(a.GetCheck(zdf));
    EXPECT_TRUE(a.GetItemBold(zdf));
    EXPECT_EQ(RGB(255, 0, 0), a.GetItemColor(zdf).value_or(0));
    EXPECT_EQ(4u, a.Children(zdf).size());
    TreeCtrl& b = Tree(IDC_T4I_TREE_B);
    const std::vector<HTREEITEM> bs = b.Children(TVI_ROOT);
    ASSERT_EQ(5u, bs.size());
    EXPECT_TRUE(b.GetCheck(bs[2]));
    EXPECT_EQ(RGB(0, 176, 80), b.GetItemColor(bs[2]).value_or(0));
    // Remapping shows in the item text, with the PID received on the left and the PID sent on the
    // left of nothing else but the arrow's right side.
    EXPECT_EQ("PID (0x0301) ==> PID (0x0050)", b.GetItemText(bs[3]));
    EXPECT_FALSE(b.GetCheck(bs[4]));

    // The PID view: one item per PID of channel A, ticked by the dropped list.
    Rec().SetU16(554, 1);
    Rec().SetU16(556, 0x0065);
    v.Press(IDC_T4I_PID_VIEW);
    ASSERT_EQ(7u, a.Children(TVI_ROOT).size());
    EXPECT_EQ("PID (0x0065)", a.GetItemText(a.Children(TVI_ROOT)[3]));
    EXPECT_TRUE(a.GetCheck(a.Children(TVI_ROOT)[3]));
}

// The pass list of channel B takes 32 PIDs. The check beyond that is undone in the tree and not
// set in pidsB, so the tree and the data that is stored later keep agreeing.
TEST_F(StreamViewTest, TicksLimitsAndTheItemThatCrossedThem) {
    const std::vector<HTREEITEM> items = TickThePassListFull();
    Karte_D_Twin4_SI& v = *view_;
    TreeCtrl& b = Tree(IDC_T4I_TREE_B);
    EXPECT_EQ(1, v.changed);
    // An earlier ticked item was under the cursor last: the 33rd check is the one taken back.
    b.UserMouseMove(b.LabelPoint(items[3]));
    host.RunFor(50);
    host.Expect("Max. 32 PID-Filters are possible!", IDOK);
    b.UserClickItem(items[35], true);
    host.RunFor(50);
    host.VerifyAllUsed();
    EXPECT_FALSE(b.GetCheck(items[35]));
    EXPECT_TRUE(b.GetCheck(items[3]));
    EXPECT_EQ(0, v.pidsB[35].ticked);

    // In the PID view a changed check marks the view changed too.
    v.changed = 0;
    v.Press(IDC_T4I_PID_VIEW);
    TreeCtrl& a = Tree(IDC_T4I_TREE_A);
    a.UserClickItem(a.Children(TVI_ROOT)[2], true);
    host.RunFor(50);
    EXPECT_EQ(1, v.changed);
    EXPECT_EQ(1, v.pidsA[2].ticked);
}

// Remapping works on the item last clicked in tree B; without one the button just asks for a PID.
// Entering a target also ticks the PID, and clearing the tick takes the target away.
TEST_F(StreamViewTest, RemappingOnTheLastClickedItemWithItsLimit) {
    Card4();
    Karte_D_Twin4_SI& v = Open();
    v.Press(IDC_T4I_READ);
    TreeCtrl& b = Tree(IDC_T4I_TREE_B);
    const std::vector<HTREEITEM> items = b.Children(TVI_ROOT);
    host.Expect("Please select a PASS-PID!", IDOK);
    v.Press(IDC_T4I_REMAP);
    host.VerifyAllUsed();

    auto remap = [&](HTREEITEM item, const char* typed) {
        RemapOnB(item, typed);
        host.VerifyAllUsed();
    };
    remap(items[2], "0050");
    EXPECT_EQ("PID (0x0300) ==> PID (0x0050)", b.GetItemText(items[2]));
    EXPECT_TRUE(b.GetCheck(items[2]));
    // An empty text, FFFF and a text that is no hex number all mean no remapping. The PID is
    // mapped to 0050 again after each, so that the next input, and the unticking below, have
    // something to remove.
    for (const char* none : {"", "FFFF", "xyz"}) {
        remap(items[2], none);
        EXPECT_EQ("PID (0x0300)", b.GetItemText(items[2])) << none;
        remap(items[2], "0050");
    }
    // Unticking removes the remapping.
    b.UserClickItem(items[2], true);
    host.RunFor(50);
    EXPECT_EQ("PID (0x0300)", b.GetItemText(items[2]));
    EXPECT_EQ(0, v.pidsB[2].remapped);

    // With 8 remapped entries a new one is refused, a remapped one can still change.
    std::vector<uint16_t> twelve;
    for (int i = 0; i < 12; ++i) twelve.push_back(static_cast<uint16_t>(0x500 + i));
    SimCard().subCommands.stream.pidTables[1] = twelve;
    v.Press(IDC_T4I_READ);
    const std::vector<HTREEITEM> all = b.Children(TVI_ROOT);
    ASSERT_EQ(12u, all.size());
    // Eight PIDs share the target 0x0060, so equal targets are accepted; the limit counts remapped
    // PIDs, not different targets.
    for (int i = 0; i < 8; ++i) remap(all[static_cast<size_t>(i)], "0060");
    host.Expect("Max. 8 PIDS can become geremapped!", IDOK);
    remap(all[8], "0061");
    EXPECT_EQ(0, v.pidsB[8].remapped);
    remap(all[2], "0062");
    EXPECT_EQ(0x62, v.pidsB[2].newPid);
    remap(all[2], "");
    EXPECT_EQ(0, v.pidsB[2].remapped) << "and un-mapped";
}

// A PID has 13 bits, so 1FFF is the highest target; FFFF is the exception, as it removes the
// remapping. The inputs 10050 and 0x1FFFF would become 0050 and FFFF if cut to 16 bits, and so
// must be refused before any such cut.
TEST_F(StreamViewTest, RemapTargetsAbove1FFFAreRefusedAndTheOldRemappingStays) {
    struct Case {
        const char* typed;
        uint16_t stored;  // channel B's remap target for PID 0300 after OK
    } const cases[] = {{"2000", 0x0050},  {"8010", 0x0050},    {"FFFE", 0x0050},
                       {"10050", 0x0050}, {"0x1FFFF", 0x0050}, {"1FFF", 0x1FFF}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        Card4();
        Karte_D_Twin4_SI& v = Open();
        v.Press(IDC_T4I_READ);
        TreeCtrl& b = Tree(IDC_T4I_TREE_B);
        const HTREEITEM item = b.Children(TVI_ROOT)[2];
        RemapOnB(item, "0050");
        host.ClearPrompts();
        const bool refused = c.stored != 0x1FFF;
        if (refused) host.Expect("Wrong input!", IDOK);
        RemapOnB(item, c.typed);
        host.VerifyAllUsed();
        // The text alone cannot prove the refusal of 10050, because a cut value would equal the
        // old target 0050. The list of captions has to hold exactly one prompt, or none when the
        // input is accepted.
        std::vector<std::string> captions;
        for (const ScriptedHost::Prompt& p : host.Prompts()) captions.push_back(p.caption);
        EXPECT_EQ(refused ? std::vector<std::string>{"Information"} : std::vector<std::string>{},
                  captions);
        char shown[40];
        std::snprintf(shown, sizeof shown, "PID (0x0300) ==> PID (0x%.4X)", c.stored);
        EXPECT_EQ(shown, b.GetItemText(item));
        // OK writes the selection to the record, where the list now has one pair: count at 1560,
        // the PID at 1562 and its target at 1564.
        v.Press(IDOK);
        EXPECT_EQ((std::vector<uint16_t>{1, 0x0300, c.stored}),
                  (std::vector<uint16_t>{Rec().U16(1560), Rec().U16(1562), Rec().U16(1564)}));
        // OK may already have closed the window; it is destroyed here only if it still exists,
        // before the next case opens another view.
        if (v.HasHandle()) v.DestroyWindow();
    }
}

// The pass list starts at 1366 and has room for 32 entries of two bytes, which end where the
// service list of channel B begins: 1366 + 2 * 32 = 1430. A 33rd entry would be written over the
// count of that list, so the value at 1430 is watched throughout.
TEST_F(StreamViewTest, ThePassListStaysWithinItsRoom) {
    const std::vector<HTREEITEM> items = TickThePassListFull();
    Rec().SetU16(1430, 0);  // channel B's service list, behind the pass list
    Karte_D_Twin4_SI& v = *view_;
    TreeCtrl& b = Tree(IDC_T4I_TREE_B);
    // Remapping a 33rd PID would tick it: refused, and nothing is left to take back.
    host.Expect("Max. 32 PID-Filters are possible!", IDOK);
    RemapOnB(items[35], "0050");
    host.VerifyAllUsed();
    EXPECT_FALSE(b.GetCheck(items[35]));
    EXPECT_EQ("PID (0x0323)", b.GetItemText(items[35]));
    EXPECT_EQ(0, v.pidsB[35].ticked);
    EXPECT_EQ(0, v.pidsB[35].remapped);
    // One of the 32 can still be remapped.
    RemapOnB(items[3], "0051");
    host.VerifyAllUsed();
    EXPECT_EQ("PID (0x0303) ==> PID (0x0051)", b.GetItemText(items[3]));
    v.ApplyStreamSelection();
    EXPECT_EQ(32, Rec().U16(1364));
    EXPECT_EQ(0, Rec().U16(1430));

    // Whatever the ticks, the record's list gets no more than its room.
    v.pidsB[35].ticked = 1;
    v.ApplyStreamSelection();
    EXPECT_EQ(32, Rec().U16(1364));
    EXPECT_EQ(0x031F, Rec().U16(1366 + 2 * 31));
    EXPECT_EQ(0, Rec().U16(1430));
}

// Entries of the record that are missing from the stream were not offered for a choice, so they
// are kept behind the ticked ones while there is room. With 64 old services and one ticked the
// list of 64 loses one, and a prompt names the number lost.
TEST_F(StreamViewTest, ApplyStreamSelectionKeepsOldEntriesWithinTheLists) {
    struct Case {
        const char* what;
        int oldServices;  // entries not in the stream already in the list
        int lost;
    } const cases[] = {{"room", 2, 0}, {"full", 64, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Card4();
        CardRecord& r = Rec();
        r.SetU16(620, static_cast<uint16_t>(c.oldServices));
        for (int i = 0; i < c.oldServices; ++i)
            r.SetU16(622 + 2 * static_cast<size_t>(i), static_cast<uint16_t>(0x4000 + i));
        r.SetU16(1560, 2);
        r.SetU16(1562, 0x0300);  // in the stream: decided by the tree
        r.SetU16(1564, 0x0040);
        r.SetU16(1566, 0x0999);  // not in the stream: kept
        r.SetU16(1568, 0x0041);
        Karte_D_Twin4_SI& v = Open();
        v.Press(IDC_T4I_READ);
        // The flags are set without using the trees, since ApplyStreamSelection() works from them:
        // 0x006D is ticked, 0x0300 is neither passed nor remapped, and 0x0302 is passed.
        v.services[0].ticked = 1;
        v.pidsB[2].ticked = 0;
        v.pidsB[2].remapped = 0;
        v.pidsB[4].ticked = 1;
        if (c.lost) host.Expect("1 filter entries", IDOK);
        v.ApplyStreamSelection();
        host.VerifyAllUsed();
        // Two old services and the ticked one make 3; 64 and one stay at 64.
        const int count = std::min(64, c.oldServices + 1);
        EXPECT_EQ(count, r.U16(620));
        EXPECT_EQ(0x006D, r.U16(622)) << "ticked first";
        EXPECT_EQ(0x4000, r.U16(624));
        EXPECT_EQ((std::vector<uint16_t>{1, 0x0302}),
                  (std::vector<uint16_t>{r.U16(1364), r.U16(1366)}));
        // The pair for 0x0300 is gone because the tree decided it, and the pair for 0x0999 has
        // moved up into the first place.
        EXPECT_EQ(1, r.U16(1560));
        EXPECT_EQ(0x0999, r.U16(1562));
        v.DestroyWindow();
    }
}

// The net rate is symbol rate times bits per symbol times code rate times 188 / 204, the share of
// packet data after Reed-Solomon coding. For 27500 and a factor of 1.5 that is about 38015. Type
// 247 takes the factor from the third argument, type 118 from byte 42 of the record.
TEST_F(StreamViewTest, NetRatesCapacityAndFifoTexts) {
    CardRecord r{};
    r.Type() = 247;
    r.SetInputSymbolRate(0, 0x2750);
    EXPECT_DOUBLE_EQ(27500 * 1.5 * 188 / 204, StreamNetRate(r, 0, 0x1D));
    EXPECT_DOUBLE_EQ(27500 * 2 * 0.75 * 188 / 204, StreamNetRate(r, 0, 0x0C));
    EXPECT_DOUBLE_EQ(27500 * 2.0 * 188 / 204, StreamNetRate(r, 0, 0x00)) << "any other: 1";
    r.Type() = 118;
    r.U8(42) = 0x34;
    EXPECT_DOUBLE_EQ(27500 * 1.5 * 188 / 204, StreamNetRate(r, 0, 0));
    r.U8(42) = 0x00;
    EXPECT_EQ(0, StreamNetRate(r, 0, 0)) << "auto: no rate";
    r.SetOutputSymbolRate(0, 0x6900);
    r.U8(43) = 0x50;
    EXPECT_DOUBLE_EQ(6900 * 188.0 / 204 * 8, OutputCapacity(r));
    r.U8(43) = 0x00;
    EXPECT_DOUBLE_EQ(6900 * 188.0 / 204 * 2, OutputCapacity(r));
    // The buffer is full at 1015200 bytes, which are 5400 packets of 188. The count shown is one
    // below the whole packets: 10152 bytes are 54 packets and show 53. The same 10152 bytes are
    // exactly 1 percent and still read "< 1.0%".
    struct Fifo {
        uint32_t bytes;
        const char* load;
        const char* packets;
    } const fifos[] = {{0, "< 1.0%", "0"},         {100, "< 1.0%", "0"},
                       {10152, "< 1.0%", "53"},    {20304, "2.0%", "107"},
                       {1014000, "99.9%", "5392"}, {1015200, "100.0%", "> 5400!"}};
    for (const Fifo& f : fifos) {
        EXPECT_EQ(f.load, FifoLoadText(f.bytes)) << f.bytes;
        EXPECT_EQ(f.packets, FifoPacketsText(f.bytes)) << f.bytes;
    }
}

TEST_F(StreamViewTest, MeasurementLabelsAndTheSelectedPid) {
    sim::Card& card = Card4(247);
    // 0x1D is the value that StreamNetRate() turns into the factor 1.5 for a type 247 card, the
    // one used for netA below.
    card.subCommands.blocks[{0x46, 0}] = {0x1D, 0, 0, 0, 0, 0, 0, 0x0C, 0, 0, 0, 0, 0, 0};
    sim::CardSubCommands::StreamModel& m = card.subCommands.stream;
    m.loads = {512, 256};
    m.values[0] = {64, 1, 2, 3, 4, 5, 6, 7};
    m.values[1] = {128};
    m.fifo = 10152;
    m.n1 = 100;
    m.n2 = 50;
    Karte_D_Twin4_SI& v = Open();
    v.Press(IDC_T4I_READ);
    v.Press(IDC_T4I_MEASURE);
    EXPECT_EQ("&Messung stoppen", v.GetDlgItemText(IDC_T4I_MEASURE));
    host.RunFor(2000);
    const double netA = 27500 * 1.5 * 188 / 204, c = 6900 * 188.0 / 204 * 8;
    // A load is a share of 1024, so 512 is half the net rate: about 19007, shown as 19.007 after
    // division by 1000. Against the output capacity of about 50871 this is 37.4%.
    const double rateA = 512 * netA / 1024;
    char text[32];
    std::snprintf(text, sizeof text, "%.1f%%", rateA / c * 100);
    EXPECT_EQ(text, Label(IDC_T4I_LOAD_A));
    std::snprintf(text, sizeof text, "%.3f", rateA / 1000);
    EXPECT_EQ(text, Label(IDC_T4I_RATE_A));
    // With n1 = 100 and n2 = 50 half of the room channel A leaves still counts as free: 100 - 0.5
    // * (100 - 37.4) gives 68.7%.
    std::snprintf(text, sizeof text, "%.1f%%", 100 - 0.5 * (100 - rateA / c * 100));
    EXPECT_EQ(text, Label(IDC_T4I_LOAD_OUT));
    EXPECT_EQ("< 1.0%", Label(IDC_T4I_FIFO_LOAD));
    EXPECT_EQ("53", Label(IDC_T4I_FIFO_PACKETS));
    EXPECT_EQ("Selektierte PID:", Label(IDC_T4I_PID_LABEL));

    // A PID chosen in tree B: one 0x6F per change, then its rate.
    TreeCtrl& b = Tree(IDC_T4I_TREE_B);
    b.UserClickItem(b.Children(TVI_ROOT)[2]);
    b.UserMouseMove(b.LabelPoint(b.Children(TVI_ROOT)[2]));
    // Two further rounds pass with the same PID selected, so a single entry in m.measured shows
    // that the request is not repeated while the choice stays.
    host.RunFor(2000);
    host.RunFor(2000);
    ASSERT_EQ(1u, m.measured.size());
    // The last two bytes are the PID 0x0300, high byte first.
    EXPECT_EQ((std::vector<uint8_t>{0x80, 1, 0x03, 0x00}), m.measured[0]);
    EXPECT_EQ("PID (0x0300):", Label(IDC_T4I_PID_LABEL));
    EXPECT_NE("", Label(IDC_T4I_RATE_PID));

    // No output rate: the loads have nothing to divide by and stay empty.
    Rec().SetOutputSymbolRate(0, 0);
    host.RunFor(2000);
    EXPECT_EQ("", Label(IDC_T4I_LOAD_A));
    EXPECT_EQ("", Label(IDC_T4I_LOAD_OUT));
    EXPECT_NE("", Label(IDC_T4I_RATE_A));

    // Another PID while the card is not ready.
    b.UserClickItem(b.Children(TVI_ROOT)[3]);
    b.UserMouseMove(b.LabelPoint(b.Children(TVI_ROOT)[3]));
    card.subCommands.notReady[0x6F] = 1;
    host.Expect("Karte nicht bereit!", IDOK);
    host.RunFor(2000);
    host.VerifyAllUsed();

    v.Press(IDC_T4I_MEASURE);
    EXPECT_EQ("&Messung starten", v.GetDlgItemText(IDC_T4I_MEASURE));
    EXPECT_EQ("", Label(IDC_T4I_FIFO_LOAD));
}

TEST_F(StreamViewTest, StatusTimerSkipsAfterAResetAndShowsTheNotice) {
    sim::Card& card = Card4();
    Karte_D_Twin4_SI& v = Open();
    v.Press(IDC_T4I_READ);
    // Only channel A changes, from 0x01 to 0x05, and its stream gets another id. The status timer
    // has to bring both to the user: the id goes into the record and the notice appears.
    card.subCommands.networkInfo.status = {0x05, 0x01};
    card.subCommands.networkInfo.tsId = {0x0999, 0};
    headEnd.ClearReceived();
    host.RunFor(10000);
    EXPECT_EQ(1, Count(0x42));
    EXPECT_EQ(0x0999, Rec().TransportStreamId(0));
    EXPECT_EQ(1, v.newInformation);
    EXPECT_TRUE(v.GetDlgItem(IDC_T4I_NOTICE)->IsWindowVisible());

    host.Expect("Do card restart?", IDYES);
    host.Expect("Die cards were restarted!", IDOK);
    v.Press(IDC_T4I_RESET);
    host.VerifyAllUsed();
    EXPECT_EQ(1u, Sent(0xEA).size());
    headEnd.ClearReceived();
    // The timer runs every ten seconds, so 20 seconds cover the two ticks left out while the card
    // restarts, and the next ten bring the first poll again.
    host.RunFor(20000);
    EXPECT_EQ(0, Count(0x42)) << "two ticks skipped";
    host.RunFor(10000);
    EXPECT_EQ(1, Count(0x42));
    EXPECT_EQ(1, Count(0x60)) << "after the reset the card's news is acknowledged";
    EXPECT_EQ(0, v.afterReset);
}

TEST_F(StreamViewTest, SetAndReadFiltersAndTheLogbook) {
    Card4();
    Karte_D_Twin4_SI& v = Open();
    v.Press(IDC_T4I_READ);
    v.services[1].ticked = 1;
    headEnd.ClearReceived();
    host.Expect("Service-/PID-Filters successfully programmed!", IDOK);
    v.Press(IDC_T4I_SET);
    host.VerifyAllUsed();
    std::vector<int> subs = Subs();
    // unique() drops just neighbouring repeats, so a sub-command sent several times in a row
    // counts once, while one that came back later would still show up as a break in the order.
    subs.erase(std::unique(subs.begin(), subs.end()), subs.end());
    EXPECT_EQ((std::vector<int>{0x69, 0x73, 0x6B, 0x6D, 0x75, 0x77}), subs);
    EXPECT_EQ(0x0070, Rec().U16(622));

    headEnd.ClearReceived();
    v.Press(IDC_T4I_READ_FILTERS);
    subs = Subs();
    subs.erase(std::unique(subs.begin(), subs.end()), subs.end());
    EXPECT_EQ((std::vector<int>{0x68, 0x6A, 0x6C, 0x74, 0x76}), subs);

    // Static so that the lambda below can count without a capture. It is set to 0 again because a
    // static keeps its value when the test is repeated in one process.
    static int opened = 0;
    opened = 0;
    SetCardLogbookOpener([](Window*) { ++opened; });
    v.Press(IDC_T4I_LOGBOOK);
    EXPECT_EQ(1, opened);
}

TEST_F(StreamViewTest, TheMeasurementWaitsForSetFilters) {
    Card4(247);
    Karte_D_Twin4_SI& v = Open();
    v.Press(IDC_T4I_READ);
    v.Press(IDC_T4I_MEASURE);
    host.RunFor(2000);
    // Shows that the measurement was really running; otherwise the zero counts at the end would
    // prove nothing.
    ASSERT_GT(Count(0x6E), 0);
    v.services[1].ticked = 1;
    headEnd.ClearReceived();
    // The first filter write goes unanswered; its question stays open four seconds.
    headEnd.Inject(sim::Fault::On(0xE7, kSlot + 1, sim::Fault::NoAnswer(3)));
    // Four seconds are twice the span in which the measurement above sent its requests, so a timer
    // still measuring behind the open question would be seen.
    host.ExpectOpenFor("Interface Error!", IDYES, 4000);
    host.Expect("Service-/PID-Filters successfully programmed!", IDOK);
    v.Press(IDC_T4I_SET);
    host.VerifyAllUsed();
    EXPECT_EQ(0, Count(0x6E)) << "measurement requests between the filter writes";
    EXPECT_EQ(0, Count(0x7A));
    headEnd.ClearFaults();
}

TEST_F(StreamViewTest, SetFiltersAsksTheWritePasswordFirst) {
    Card4();
    Settings().bytes[ProjectSettings::kPasswordSet] = 1;
    StorePassword("abc");
    ProjectPasswordGiven = 0;
    Karte_D_Twin4_SI& v = Open();
    v.Press(IDC_T4I_READ);
    v.services[1].ticked = 1;
    // The whole record is copied before the cancelled attempt. The ticked service must not reach
    // it when the password is refused, since a changed record without a programmed card would no
    // longer match.
    const CardRecord before = Rec();
    headEnd.ClearReceived();
    host.ExpectDialog(IDD_PASSWORD_PROMPT);  // cancelled
    v.Press(IDC_T4I_SET);
    host.VerifyAllUsed();
    EXPECT_TRUE(Sent(0xE7).empty());
    EXPECT_EQ(0, std::memcmp(before.bytes, Rec().bytes, sizeof before.bytes));

    host.ExpectDialog(IDD_PASSWORD_PROMPT, [](Dialog& p) {
        p.Ctrl<Edit>(IDC_PASSWORD_PROMPT_EDIT).UserType("abc");
        p.Press(IDOK);
    });
    host.Expect("Service-/PID-Filters successfully programmed!", IDOK);
    v.Press(IDC_T4I_SET);
    host.VerifyAllUsed();
    EXPECT_FALSE(Sent(0xE7).empty());
    EXPECT_EQ(0x0070, Rec().U16(622));
    // Both values are global and are not restored by the fixture's own code, so they are put back
    // here to keep later tests from being asked for a password.
    ProjectPasswordGiven = 0;
    Settings().bytes[ProjectSettings::kPasswordSet] = 0;
}

TEST_F(StreamViewTest, ReadFiltersTicksEveryListAsTheCardHasIt) {
    // The list read from the card belongs to the view not shown at the time of reading;
    // closing the view must keep it.
    struct Case {
        const char* what;
        std::vector<int> views;  // pressed after reading the stream, before the filters
        uint8_t readSub;
        size_t countAt;
        uint16_t value;
    } const cases[] = {
        {"services read in the PID view", {IDC_T4I_PID_VIEW}, 0x68, 620, 0x0070},
        {"PIDs of A read in the service view",
         {IDC_T4I_PID_VIEW, IDC_T4I_SERVICE_VIEW},
         0x6A,
         554,
         0x0065},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Starts from an empty record, so that the count checked below comes from this case's
        // reading and not from the case before.
        Rec().Clear();
        sim::Card& card = Card4();
        Karte_D_Twin4_SI& v = Open();
        v.Press(IDC_T4I_READ);  // nothing ticked
        for (int id : c.views) v.Press(id);
        // The card's list is changed after the stream was read with nothing ticked. The view
        // therefore holds an outdated state for this list, which OK would write over the new entry
        // if the reading did not update the ticks too.
        card.subCommands.lists[{c.readSub, 0}] = {1, {c.value}};
        v.Press(IDC_T4I_READ_FILTERS);
        ASSERT_EQ(1, Rec().U16(c.countAt));
        v.Press(IDOK);
        EXPECT_EQ(1, Rec().U16(c.countAt));
        EXPECT_EQ(c.value, Rec().U16(c.countAt + 2));
    }
}

TEST_F(StreamViewTest, ReadStreamInformationThroughAPseudoTerminal) {
    Card4();
    // The connection is switched before the view opens, so its whole traffic takes this way; the 3
    // services and 5 PIDs are those set up by Card4().
    ASSERT_TRUE(UsePseudoTerminal());
    Karte_D_Twin4_SI& v = Open();
    v.Press(IDC_T4I_READ);
    EXPECT_TRUE(host.Prompts().empty());
    EXPECT_EQ(3u, v.services.size());
    EXPECT_EQ(5u, v.pidsB.size());
}

}  // namespace
}  // namespace koprana
