// The online routing page of the router and the Dive R in a test sheet: a read through the
// simulated card, then clicks on the trees and buttons carried out by the page's 200-ms
// timer, and what leaving the page stores.
#include <gtest/gtest.h>

#include <memory>

#include "cards/routing/OnlinePageFixture.h"
#include "project/ConfigTableCodec.h"
#include "project/RoutingTables.h"
#include "resources/OnlineRoutingTemplates.h"
#include "resources/ShellDialogs.h"
#include "toolkit/PropertySheet.h"

namespace koprana {
namespace {

// A service's children are its records in a fixed order that the later tests index into: 0 is the
// PMT, 1 the PCR, 2 the video, 3 and 4 the two audios, 5 the ECM, which makes the six expected
// here. Before any click the boxes are empty. Input B is then shown on output B's tab, because
// each output keeps its own view of each input.
TEST_F(OnlineRoutingPageTest, ReadFillsTheInputTreeOfEveryTab) {
    Prepare();
    Karte_Router_Online page;
    Open(page);
    ASSERT_EQ(page.Inner().GetPageCount(), 4);
    Read(page);
    EXPECT_TRUE(page.State().ReadDone());
    TreeCtrl& tree = page.Tab(0).InputTree();
    const HTREEITEM root = Find(tree, "TS-ID:");
    ASSERT_NE(root, 0);
    EXPECT_EQ(tree.GetItemText(root), "TS-ID:0x0011   ON-ID:0x0001");
    const HTREEITEM service = Find(tree, "0x0101 - Eins");
    ASSERT_NE(service, 0);
    EXPECT_EQ(tree.Children(service).size(), 6u);
    EXPECT_EQ(tree.GetItemText(tree.Children(service)[0]), "(0x0100) - PMT");
    EXPECT_FALSE(tree.GetCheck(service));
    // Input B on output B's tab.
    page.Inner().SetActivePage(1);
    page.Tab(1).Ctrl<RadioButton>(IDC_ORT_INPUT_A + 1).UserClick();
    // The click itself does not fill the tree; the work is left to the page's timer. After a
    // change of input the tests wait two ticks before they look anything up in the new tree.
    Tick();
    Tick();
    EXPECT_NE(Find(page.Tab(1).InputTree(), "TS-ID:0x0022"), 0);
    EXPECT_NE(Find(page.Tab(1).InputTree(), "0x0201 - Eins"), 0);
}

TEST_F(OnlineRoutingPageTest, RootTickPassesTheWholeInputAndLeavingStoresIt) {
    Prepare();
    Karte_Router_Online page;
    Open(page);
    Read(page);
    TreeCtrl& tree = page.Tab(0).InputTree();
    // One click on the root has to reach the services, their records and the input's PID list. All
    // three are checked, since the PID list is held apart from the service records.
    ClickBox(tree, Find(tree, "TS-ID:"));
    for (HTREEITEM s : tree.Children(Find(tree, "TS-ID:"))) {
        EXPECT_TRUE(tree.GetCheck(s)) << tree.GetItemText(s);
        for (HTREEITEM r : tree.Children(s)) EXPECT_TRUE(tree.GetCheck(r)) << tree.GetItemText(r);
    }
    // The first index is the output and the second the input, both counted from zero, so (0, 0) is
    // output A's own selection on input A.
    const StreamInfoBlock a = StreamInfoOf(0, 0);
    EXPECT_TRUE(a.Selected());
    for (int k = 0; k < PidRatesOf(0, 0).Count(); ++k)
        EXPECT_TRUE(PidRatesOf(0, 0).Entry(k).Selected());
    // Taken before Leave(), because leaving is what writes the tables this is compared with.
    const std::vector<uint8_t> expected = ExpectedTables();
    Leave(page);
    EXPECT_TRUE(std::equal(expected.begin(), expected.end(), Data().bytes));
    // Passing a whole input is stored as a drop filter that names nothing to drop. A count of 0
    // therefore means everything passes here, while in a pass filter the entries are the services
    // let through.
    const ServiceFilterTable t = ServiceFilterOf(Data(), 0, 0);
    EXPECT_TRUE(t.IsDrop());
    EXPECT_EQ(t.Count(), 0);
    EXPECT_EQ(Data().U16(RoutingLayout::OutputId(0) + 4), 0x11) << "the output takes A's IDs";
}

TEST_F(OnlineRoutingPageTest, RecordClicksAndThePmtRefusal) {
    Prepare();
    Karte_Router_Online page;
    Open(page);
    Read(page);
    TreeCtrl& tree = page.Tab(0).InputTree();
    const HTREEITEM service = Find(tree, "0x0101 - Eins");
    ClickBox(tree, service);
    EXPECT_TRUE(StreamInfoOf(0, 0).Service(0).Selected());
    // Unticking the second audio leaves a partial service, drawn mixed.
    const HTREEITEM audio = tree.Children(service)[4];
    ClickBox(tree, audio);
    EXPECT_FALSE(StreamInfoOf(0, 0).Service(0).Record(4).Selected());
    EXPECT_EQ(tree.GetItemColor(service), std::optional<COLORREF>(0x2F4F2F));
    // The PMT cannot be dropped: the box comes back.
    const HTREEITEM pmt = tree.Children(service)[0];
    // The answer is queued before the click, since the message box opens while the click is being
    // handled. VerifyAllUsed() then proves that the box really appeared.
    host.Expect("It is not possible to drop a PMT of a service!", IDOK);
    ClickBox(tree, pmt);
    host.VerifyAllUsed();
    EXPECT_TRUE(tree.GetCheck(pmt));
    // The record is checked as well as the box: a box ticked again over a deselected record would
    // look right and still store a service without its PMT.
    EXPECT_TRUE(StreamInfoOf(0, 0).Service(0).Record(0).Selected());
    const std::vector<uint8_t> expected = ExpectedTables();
    Leave(page);
    EXPECT_TRUE(std::equal(expected.begin(), expected.end(), Data().bytes));
    const ServiceFilterTable t = ServiceFilterOf(Data(), 0, 0);
    ASSERT_EQ(t.Count(), 1);
    // Bit 7 stands for the PCR and the low bits count the listed items. Of the six records the PMT
    // is not listed, the PCR sets the bit, the second audio is off and the ECM has no item, which
    // leaves video and first audio: 0x80 | 2 = 0x82.
    EXPECT_EQ(t.ComponentByte(0), 0x80 | 2) << "PCR, video, first audio; the ECM by its PID";
}

TEST_F(OnlineRoutingPageTest, PidViewAsksBeforeDroppingAServicePid) {
    Karte_Router_Online page;
    // The helper takes the place of Prepare, Open and Read in the other tests and returns the tree
    // item of audio PID 0x0111, which is record 3 of the first service.
    const HTREEITEM audio = PidViewWithTheFirstService(page);
    ASSERT_NE(audio, 0);
    TreeCtrl& tree = page.Tab(0).InputTree();
    EXPECT_TRUE(tree.GetCheck(audio));
    // The order matters: IDNO leaves the box ticked, so the second pass starts from the same
    // state. With IDYES first, the next click would tick the PID instead of dropping it.
    for (int answer : {IDNO, IDYES}) {
        SCOPED_TRACE(answer);
        Point(page, tree, audio);
        host.Expect("The PID (0x0111) is referenced by a service!\n\nSet Drop-Filter?", answer);
        ClickBox(tree, audio);
        host.VerifyAllUsed();
        EXPECT_EQ(tree.GetCheck(audio), answer == IDNO);
        EXPECT_EQ(StreamInfoOf(0, 0).Service(0).Record(3).Selected(), answer == IDNO);
    }
    // The PMT's PID is refused outright; the TDT stays muted and unticked.
    const HTREEITEM pmt = Find(tree, "PID (0x0100");
    Point(page, tree, pmt);
    host.Expect("The PID (0x0100) is a PMT of a service und could not be dropped!", IDOK);
    ClickBox(tree, pmt);
    host.VerifyAllUsed();
    EXPECT_TRUE(tree.GetCheck(pmt));
    const HTREEITEM tdt = Find(tree, "PID (0x0014 - TDT)");
    ASSERT_NE(tdt, 0);
    ClickBox(tree, tdt);
    EXPECT_FALSE(tree.GetCheck(tdt));
    EXPECT_EQ(tree.GetItemColor(tdt), std::optional<COLORREF>(0x909090));

    // SI/PSI PIDs follow the sources of the output's tables (1-4 = input A-D; the CAT's
    // word carries bit 3 as well).
    struct Case {
        // Both words are written for output A while its tab shows input A. Source 1 is input A, so
        // the PID is ticked; 2 is input B, so it is not. The CAT's 0x0009 is 8 + 1 and 0x000A is 8
        // + 2, bit 3 plus the input. With no source at all the two differ: the TDT is unticked and
        // the CAT ticked.
        uint16_t tdt, cat;
        bool tdtTicked, catTicked;
    } const cases[] = {{1, 0x0009, true, true}, {2, 0x000A, false, false}, {0, 0, false, true}};
    const SiConfiguration si = SiConfigurationOf(Data(), 0);
    si.SetWord(SiConfiguration::kFlags, 0x0010);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tdt);
        si.SetWord(SiConfiguration::kTdtSource, c.tdt);
        si.SetWord(SiConfiguration::kCatSource, c.cat);
        // The words were changed directly in the card data, with no click the page could react to,
        // so the test sets the requests itself and lets one tick carry them out. The items are
        // then looked up by text again instead of reusing handles from before the rebuild.
        page.Tab(0).rebuildRequest = page.Tab(0).applyRequest = true;
        Tick();
        EXPECT_EQ(tree.GetCheck(Find(tree, "PID (0x0014 - TDT)")), c.tdtTicked);
        EXPECT_EQ(tree.GetCheck(Find(tree, "PID (0x0001 - CAT)")), c.catTicked);
    }
}

// A PID remapped in the PID view takes the service records on that PID with it; the question
// about a referenced PID comes only before its first remapping.
TEST_F(OnlineRoutingPageTest, PidViewRemappingReachesTheServiceRecords) {
    Karte_Router_Online page;
    const HTREEITEM audio = PidViewWithTheFirstService(page);
    ASSERT_NE(audio, 0);
    TreeCtrl& tree = page.Tab(0).InputTree();
    const PidInfo rec = StreamInfoOf(0, 0).Service(0).Record(3);
    // Deselected on purpose, so that the later check of Selected() shows that remapping a PID also
    // selects its record.
    rec.SetSelected(false);
    struct Case {
        const char* typed;
        bool asked, remapped;
    } const cases[] = {{"0222", true, true}, {"0333", false, true}, {"", false, false}};
    // Each case starts from the state the one before left. 0222 is the first remapping and brings
    // the question; 0333 replaces an existing one and brings none; the empty text removes the
    // remapping, again without a question, and the record stays selected.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        Point(page, tree, audio);
        if (c.asked)
            host.Expect("The PID (0x0111) is referenced by a service!\n\nDo Remapping?", IDYES);
        ExpectInput("Remapping for PID (0x0111)", c.typed);
        page.Tab(0).Ctrl<PushButton>(IDC_ORT_REMAPPING).UserClick();
        Tick();
        host.VerifyAllUsed();
        EXPECT_EQ(rec.Remapped(), c.remapped);
        EXPECT_TRUE(rec.Selected());
        if (c.remapped) {
            // The dialog takes hexadecimal digits, so "0222" has to arrive as 0x222, not as
            // decimal 222.
            EXPECT_EQ(rec.NewPid(), std::stoi(c.typed, nullptr, 16));
        }
    }
}

// Ticking a root can hand the input's TS-ID and ON-ID to the output. The first input ticked gives
// them unasked; a second one has to ask, because the output already carries A's.
TEST_F(OnlineRoutingPageTest, TheIdentifierQuestionOnlyForTheClickedRoot) {
    Prepare();
    Karte_Router_Online page;
    Open(page);
    Read(page);
    TreeCtrl& tree = page.Tab(0).InputTree();
    ClickBox(tree, Find(tree, "TS-ID:"));  // A: taken without a question
    EXPECT_EQ(Data().U16(RoutingLayout::OutputId(0) + 4), 0x11);
    page.Tab(0).Ctrl<RadioButton>(IDC_ORT_INPUT_A + 1).UserClick();
    Tick();
    Tick();
    const HTREEITEM rootB = Find(tree, "TS-ID:0x0022");
    ASSERT_NE(rootB, 0);
    // One click brings two boxes, so both answers are queued before it. The answer IDNO must leave
    // 0x11 in the output, where taking over B's IDs would have put 0x22.
    host.Expect("Do you want to overtake the TS-ID and ON-ID of this input?", IDNO);
    // Both inputs whole: each brings its own PAT, CAT, NIT and SDT.
    host.Expect("TSR-Configuration error!", IDOK);
    ClickBox(tree, rootB);
    host.VerifyAllUsed();
    EXPECT_EQ(Data().U16(RoutingLayout::OutputId(0) + 4), 0x11);
    // A click on a service of B asks nothing.
    ClickBox(tree, Find(tree, "0x0202"));
    host.VerifyAllUsed();
}

TEST_F(OnlineRoutingPageTest, RemappingOfServicesRecordsAndPids) {
    Prepare();
    Karte_Router_Online page;
    Open(page);
    Read(page);
    TreeCtrl& tree = page.Tab(0).InputTree();
    // Nothing pointed at.
    host.Expect("Please select a Service-ID or Service-PID!", IDOK);
    page.Tab(0).Ctrl<PushButton>(IDC_ORT_REMAPPING).UserClick();
    Tick();
    host.VerifyAllUsed();

    const HTREEITEM service = Find(tree, "0x0101 - Eins");
    Point(page, tree, service);
    // The mouse goes to the button: the tree's selection goes, the pointed item stays.
    tree.UserMouseMove({-1, -1});
    Tick();
    EXPECT_EQ(tree.GetSelectedItem(), 0);
    // The button can only be reached by moving the mouse off the tree. If the pointed item were
    // lost along with the selection, the button would have nothing left to remap.
    EXPECT_EQ(page.PointedItem(), service);
    struct Case {
        const char* typed;
        const char* text;
        bool remapped;
    };
    // The cases form a chain, so their order matters. 0555 sets a remapping, unreadable text
    // leaves it alone, FFFF removes it, 0556 sets a new one and the empty text removes that too.
    const Case services[] = {
        {"0555", "0x0101 ==> 0x0555 - Eins", true},
        {"xyz", "0x0101 ==> 0x0555 - Eins", true},  // no number: nothing changes
        {"FFFF", "0x0101 - Eins", false},
        {"0556", "0x0101 ==> 0x0556 - Eins", true},
        {"", "0x0101 - Eins", false},
    };
    for (const Case& c : services) {
        SCOPED_TRACE(c.typed);
        ExpectInput("Remapping for Service-ID (0x0101)", c.typed);
        page.Tab(0).Ctrl<PushButton>(IDC_ORT_REMAPPING).UserClick();
        Tick();
        host.VerifyAllUsed();
        EXPECT_EQ(tree.GetItemText(service), c.text);
        EXPECT_EQ(StreamInfoOf(0, 0).Service(0).Remapped(), c.remapped);
    }
    // 0x12345 does not fit a 16-bit service ID. It has to be refused by a message showing the
    // whole number, not cut down to 0x2345.
    ExpectInput("Remapping for Service-ID (0x0101)", "12345");
    host.Expect("The entered Service-ID (0x12345) is invalid!", IDOK);
    page.Tab(0).Ctrl<PushButton>(IDC_ORT_REMAPPING).UserClick();
    Tick();
    host.VerifyAllUsed();

    // A record of a selected service, by double click (the remapping ticked the service).
    if (!tree.GetCheck(service)) ClickBox(tree, service);
    ASSERT_TRUE(StreamInfoOf(0, 0).Service(0).Selected());
    const HTREEITEM audio = tree.Children(service)[3];
    const PidInfo rec = StreamInfoOf(0, 0).Service(0).Record(3);
    // The text member stays null because this loop does not read it. 1FFF is the highest valid
    // PID, and 0 and 2000 lie just outside the range. A refused number differs from unreadable
    // text: after 1FFF was set, the refused 0 leaves the record without a remapping.
    const Case pids[] = {{"1FFF", nullptr, true},
                         {"0", nullptr, false},
                         {"2000", nullptr, false},
                         {"0200", nullptr, true},
                         {"", nullptr, false}};
    for (const Case& c : pids) {
        SCOPED_TRACE(c.typed);
        Point(page, tree, audio);
        ExpectInput("Remapping for Service-PID (0x0111)", c.typed);
        if (std::string(c.typed) == "0" || std::string(c.typed) == "2000")
            host.Expect("Valid PID-Values: 0x0001 to 0x1FFF", IDOK);
        tree.EnsureVisible(audio);
        tree.UserMouseMove(tree.LabelPoint(audio));
        // The double click on the record opens the same kind of input as the button did for the
        // service, so both ways into a remapping are covered.
        tree.UserDoubleClick(audio);
        Tick();
        host.VerifyAllUsed();
        EXPECT_EQ(rec.Remapped(), c.remapped);
        // The input's PID list follows the record: the same PID, selection and new PID.
        const PidRateBlock list = PidRatesOf(0, 0);
        int entries = 0;
        for (int k = 0; k < list.Count(); ++k) {
            if (list.Entry(k).Pid() != rec.Pid()) continue;
            ++entries;
            EXPECT_EQ(list.Entry(k).Selected(), rec.Selected());
            EXPECT_EQ(list.Entry(k).Remapped(), c.remapped);
            if (c.remapped) {
                EXPECT_EQ(list.Entry(k).NewPid(), rec.NewPid());
            }
        }
        // Without this count the checks in the loop would pass unnoticed if the list had no entry
        // for the PID at all. It also rules out a second entry for the same PID.
        EXPECT_EQ(entries, 1);
        Tick();
    }
    // The last case removed the remapping, so the label must have lost its arrow too.
    EXPECT_EQ(tree.GetItemText(audio).find("==>"), std::string::npos);
}

TEST_F(OnlineRoutingPageTest, OutputsCAndDFollowTheHardwareAndTheBypass) {
    Prepare();
    Data().bytes[RoutingLayout::kGlobalSiProcessing] = 1;
    Data().bytes[RoutingLayout::kAsiPortMode] = 0;
    {
        // The block ends the first page before the second is opened with other card data. The page
        // reads the hardware settings when it opens, so changing them under an open page would not
        // test the number of tabs.
        Karte_Router_Online page;
        Open(page);
        EXPECT_EQ(page.Inner().GetPageCount(), 3) << "no output D with the global processing";
        // Stale tables of output D are cleared on leaving.
        ServiceFilterOf(Data(), 3, 0).Count() = 3;
        // Output D has no tab here, yet its tables still lie in the card data. Leaving must reset
        // the 3 entries planted above.
        Leave(page);
        EXPECT_EQ(ServiceFilterOf(Data(), 3, 0).Count(), 0);
        // The sheet goes while the page object still exists, as the page is destroyed only at the
        // closing brace. The second page then starts without the old sheet.
        sheet_->DestroyWindow();
        sheet_.reset();
    }
    Data().bytes[RoutingLayout::kGlobalSiProcessing] = 0;
    Data().bytes[RoutingLayout::Bypass(2)] = 2;  // output C passes input B through
    Karte_Router_Online page;
    Open(page);
    ASSERT_EQ(page.Inner().GetPageCount(), 4);
    Read(page);
    page.Inner().SetActivePage(2);
    Tick();
    Tick();
    TreeCtrl& tree = page.Tab(2).InputTree();
    EXPECT_EQ(tree.GetCount(), 0) << "input A is not the bypassed input";
    page.Tab(2).Ctrl<RadioButton>(IDC_ORT_INPUT_A + 1).UserClick();
    Tick();
    Tick();
    const HTREEITEM service = Find(tree, "0x0201");
    ASSERT_NE(service, 0);
    EXPECT_TRUE(tree.GetCheck(service));
    ClickBox(tree, service);
    EXPECT_TRUE(tree.GetCheck(service)) << "clicks leave a bypass ticked";
    // 7 is only a mark that a store would overwrite. The table object looks into the live card
    // data, so the bytes are copied before Leave() to have something to compare with afterwards.
    ServiceFilterOf(Data(), 2, 1).Count() = 7;
    const ServiceFilterTable kept = ServiceFilterOf(Data(), 2, 1);
    const std::vector<uint8_t> before(kept.Data(), kept.Data() + ServiceFilterTable::kSize);
    Leave(page);
    EXPECT_EQ(ServiceFilterOf(Data(), 2, 1).Count(), 7) << "a bypass keeps its tables";
    EXPECT_EQ(std::vector<uint8_t>(kept.Data(), kept.Data() + ServiceFilterTable::kSize), before)
        << "byte for byte";
}

TEST_F(OnlineRoutingPageTest, MeasurementBoxIsTheSameOnEveryTab) {
    Prepare();
    Karte_Router_Online page;
    Open(page);
    Read(page);
    // Each of the other tabs is shown once before the click, so the box has to be updated on tabs
    // that were opened earlier and now lie in the background.
    for (int o : {1, 2, 3}) {
        page.Inner().SetActivePage(o);
        Tick();
    }
    page.Inner().SetActivePage(0);
    Tick();
    page.Tab(0).Ctrl<CheckBox>(IDC_ORT_MEASUREMENT).UserClick();
    Tick();
    EXPECT_TRUE(page.Measuring());
    for (int o = 0; o < 4; ++o)
        EXPECT_EQ(page.Tab(o).IsDlgButtonChecked(IDC_ORT_MEASUREMENT), 1) << o;
    // Stopping from the code clears the boxes at once, with no tick in between, unlike the click
    // above, which waits for the timer.
    page.StopMeasurement();
    EXPECT_FALSE(page.Measuring());
    for (int o = 0; o < 4; ++o)
        EXPECT_EQ(page.Tab(o).IsDlgButtonChecked(IDC_ORT_MEASUREMENT), 0) << o;
}

TEST_F(OnlineRoutingPageTest, TheDiveRTakesOverTheCardsOwnRemappings) {
    sim::Card& card = Prepare(193);
    sim::StreamDescription d = SmallStream(0x11);
    card.configTables.ClearQueue(66, {1});
    card.configTables.QueueItem(66, {1}, sim::PidListItem(1, 0x81, d.pids));
    struct Case {
        int pairs;
        int answer;
        int before;  // pairs the output's table held already
        int stored;
    };
    // One pair is taken over into an empty table. 41 pairs are refused, so nothing is stored. Ten
    // pairs meet a table of 250, whose count is a single byte: 5 fit, which gives 255, and the
    // other 5 are reported. The old pairs start at 0x800 and the new ones at 0x100, so none of
    // them share a source PID.
    for (Case c : {Case{1, IDYES, 0, 1}, Case{41, IDNO, 0, 0}, Case{10, IDYES, 250, 255}}) {
        SCOPED_TRACE(c.pairs);
        PidRemapTable table = PidRemapOf(Data(), 0, 0);
        table.Count() = static_cast<uint8_t>(c.before);
        for (int k = 0; k < c.before; ++k)
            table.Set(k, static_cast<uint16_t>(0x800 + k), static_cast<uint16_t>(0xA00 + k));
        std::vector<sim::DynamicRemap> pairs;
        for (int k = 0; k < c.pairs; ++k)
            pairs.push_back(
                {1, static_cast<uint16_t>(0x100 + k), static_cast<uint16_t>(0x1000 + k)});
        sim::SetDynamicRemaps(card, 1, pairs);
        // Output B reports no pairs, so the number in the message comes from output A alone.
        sim::SetDynamicRemaps(card, 2, {});
        Karte_Quad_R_Online_Sheet page;
        Open(page);
        EXPECT_EQ(page.Inner().GetPageCount(), 2);
        // Requests made while opening are thrown away, so that the check below sees those of the
        // read only.
        card.configTables.requests.clear();
        const std::string count = c.pairs == 1
                                      ? "solved 1 PID-Conflict dynamically"
                                      : "solved " + std::to_string(c.pairs) + " PID-Conflicts";
        host.Expect(count, c.answer);
        if (c.before > 0) host.Expect("5 PID-Remappings could not be taken over", IDOK);
        Read(page);
        host.VerifyAllUsed();
        if (c.pairs == 41) {
            // The list in the message ends after 40 pairs. The 41st has k = 40, that is 0x100 + 40
            // = 0x128, and may appear only in the closing count of further pairs. With an empty
            // table before, no second box follows, so the last prompt is this one.
            const std::string& text = host.Prompts().back().text;
            EXPECT_NE(text.find("Output A [Input A]: 0x0100 ==> 0x1000\n"), std::string::npos);
            EXPECT_EQ(text.find("0x0128 ==> 0x1028"), std::string::npos) << "the 41st is counted";
            EXPECT_NE(text.find("and 1 further PID-Remappings.\n"), std::string::npos);
        }
        std::vector<std::vector<uint8_t>> remapReads;
        for (const auto& r : Requests())
            if (r[0] == 138) remapReads.push_back(r);
        // Each output is asked exactly once and in order; the third byte is the output, counted
        // from 1.
        EXPECT_EQ(remapReads, (std::vector<std::vector<uint8_t>>{{138, 2, 1, 0}, {138, 2, 2, 0}}));
        EXPECT_EQ(PidRemapOf(Data(), 0, 0).Count(), c.stored);
        if (c.stored == 1) {
            EXPECT_EQ(PidRemapOf(Data(), 0, 0).To(0), 0x1000);
        }
        host.ClearPrompts();
        sheet_->DestroyWindow();
        sheet_.reset();
    }
    // Output B switched off: only output A is asked.
    Rec().Flags(1) |= CardRecord::kFlagOutputOff;
    // Without pairs there is no question, so no answer has to be queued for this read.
    sim::SetDynamicRemaps(card, 1, {});
    Karte_Quad_R_Online_Sheet page;
    Open(page);
    card.configTables.requests.clear();
    Read(page);
    size_t asked = 0;
    for (const auto& r : Requests()) asked += r[0] == 138;
    EXPECT_EQ(asked, 1u);
}

TEST_F(OnlineRoutingPageTest, ReadAndLeaveThroughAPseudoTerminal) {
    Prepare();
    // The switch comes before Open() so that the read and the store both run over the terminal. A
    // machine that offers none skips the test instead of failing it.
    if (!UsePseudoTerminal()) GTEST_SKIP() << "no pseudo-terminal";
    Karte_Router_Online page;
    Open(page);
    Read(page);
    TreeCtrl& tree = page.Tab(0).InputTree();
    ClickBox(tree, Find(tree, "0x0102 - Radio"));
    Leave(page);
    const ServiceFilterTable t = ServiceFilterOf(Data(), 0, 0);
    // One whole service ticked under an unticked root is stored as a single entry naming it.
    ASSERT_EQ(t.Count(), 1);
    EXPECT_EQ(t.ServiceId(0), 0x102);
}

// An item pointed at on one output's tab is not an item of another tab's tree: the
// "Remapping" button of the other tab finds nothing to edit there and asks nothing.
TEST_F(OnlineRoutingPageTest, AnItemPointedAtOnOneTabIsNotEditedOnAnother) {
    Prepare();
    Karte_Router_Online page;
    Open(page);
    Read(page);
    // Output A's tab shows input B; a service of it is pointed at.
    page.Tab(0).Ctrl<RadioButton>(IDC_ORT_INPUT_A + 1).UserClick();
    Tick();
    Tick();
    TreeCtrl& treeA = page.Tab(0).InputTree();
    const HTREEITEM service = Find(treeA, "0x0201 - Eins");
    ASSERT_NE(service, 0);
    Point(page, treeA, service);
    treeA.UserMouseMove({-1, -1});
    Tick();
    // Asserted, not just expected: if the page had already forgotten the item, the button on the
    // other tab would find nothing for the wrong reason and the test would prove nothing.
    ASSERT_EQ(page.PointedItem(), service);
    // Output B's tab (input A), chosen by its header: the mouse is over no tree item there.
    page.Inner().SetActivePage(1);
    Tick();
    Tick();
    // Its "Remapping" button has nothing of its own tree to edit: no question.
    page.Tab(1).Ctrl<PushButton>(IDC_ORT_REMAPPING).UserClick();
    Tick();
    host.VerifyAllUsed();
    // A tree handle has a meaning only in the tree it came from. Used on output B's tree, the
    // handle of B's service 0x0201 could hit an unrelated item, so the view shown there, input A
    // on output B, must be unchanged.
    EXPECT_FALSE(StreamInfoOf(1, 0).Service(0).Remapped());
}

}  // namespace
}  // namespace koprana
