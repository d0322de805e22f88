// The output stream tree and the data-rate measurement of an online routing tab: conflicts,
// the capacity of the output and its reserve, and the item-68 transfers on the virtual clock
// against the simulated card's packet counting.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "cards/routing/OnlinePageFixture.h"

namespace koprana {
namespace {

using OutputTreeTest = OnlineRoutingPageTest;

// Two inputs that both carry service 0x0101, and a plain PID 0x0555 on each.
void TwoStreams(sim::Card& card) {
    for (int input : {1, 2}) {
        sim::StreamDescription d;
        d.tsId = static_cast<uint16_t>(0x10 * input);
        d.onId = 1;
        const uint16_t base = static_cast<uint16_t>(0x100 * input);
        d.services.push_back({.serviceId = 0x0101,
                              .name = input == 1 ? "Eins" : "Zwei",
                              .pmtPid = base,
                              .streams = {{2, static_cast<uint16_t>(base + 0x10)},
                                          {3, static_cast<uint16_t>(0x0111)}}});
        d.pids = {0x0000, base, static_cast<uint16_t>(base + 0x10), 0x0111, 0x0555};
        sim::DescribeInput(card, input, d);
    }
}

void Pass(ServiceInfo s, bool on) {
    s.SetSelected(on);
    for (int r = 0; r < s.RecordCount(); ++r) s.Record(r).SetSelected(on);
}

TEST_F(OutputTreeTest, ConflictsOfServicesAndPids) {
    TwoStreams(Prepare());
    Karte_Router_Online page;
    Open(page);
    Read(page);
    Karte_Router_Online_Routing& tab = page.Tab(0);
    const OutputView view{0};
    auto show = [&] {
        tab.rebuildRequest = true;
        Tick();
    };
    auto label = [&] {
        return tab.GetDlgItem(IDC_ORT_CONFLICT)->IsWindowVisible()
                   ? tab.GetDlgItemText(IDC_ORT_CONFLICT)
                   : std::string("(hidden)");
    };
    TreeCtrl& tree = tab.OutputTree();

    // Both inputs pass 0x0101 (and with it PID 0x0111): a SID conflict, both red.
    Pass(view.Info(0).Service(0), true);
    Pass(view.Info(1).Service(0), true);
    show();
    EXPECT_EQ(label(), ">>> SID-Conflict! <<<");
    const HTREEITEM one = Find(tree, "[A] - 0x0101 - Eins");
    const HTREEITEM two = Find(tree, "[B] - 0x0101 - Zwei");
    ASSERT_NE(one, 0);
    ASSERT_NE(two, 0);
    EXPECT_EQ(tree.GetItemColor(one), std::optional<COLORREF>(0x0000FF));
    EXPECT_EQ(page.OutputServices().size(), 2u);

    // B's service under 0x0102: no SID conflict, but both still carry PID 0x0111.
    view.Info(1).Service(0).SetRemap(true, 0x0102);
    show();
    EXPECT_EQ(label(), ">>> PID-Conflict! <<<");
    EXPECT_NE(Find(tree, "[B] - 0x0101 ==> 0x0102 - Zwei"), 0);
    EXPECT_EQ(tree.GetItemColor(Find(tree, "(0x0111)")), std::optional<COLORREF>(0x0000FF));

    // Only plain PIDs collide: the service view points to the PID view.
    Pass(view.Info(1).Service(0), false);
    view.Info(1).Service(0).SetRemap(false, 0);
    Pass(view.Info(0).Service(0), false);
    SyncPidListWithServices(1, view.Info(1), view.Pids(1));
    for (int i : {0, 1}) {
        const PidRateBlock l = view.Pids(i);
        for (int k = 0; k < l.Count(); ++k) l.Entry(k).SetSelected(l.Entry(k).Pid() == 0x0555);
    }
    show();
    EXPECT_EQ(label(), ">>> PID-Conflict!! <<<\n(see PID-View)");
    EXPECT_EQ(tree.GetCount(), 0) << "no service: not even the root stays";
    tab.Ctrl<RadioButton>(IDC_ORT_PID_VIEW).UserClick();
    Tick();
    Tick();
    EXPECT_EQ(label(), ">>> PID-Conflict! <<<");
    const HTREEITEM a = Find(tree, "[A] PID (0x0555)");
    ASSERT_NE(a, 0);
    EXPECT_EQ(tree.GetItemColor(a), std::optional<COLORREF>(0x0000FF));
    EXPECT_NE(Find(tree, "[B] PID (0x0555)"), 0);

    // Nothing passed twice: no label.
    for (int k = 0; k < view.Pids(1).Count(); ++k) view.Pids(1).Entry(k).SetSelected(false);
    show();
    EXPECT_EQ(label(), "(hidden)");
}

// The card's service names are kept as Windows-1252 bytes; both trees show UTF-8.
TEST_F(OutputTreeTest, ServiceNamesShowInUtf8InBothTrees) {
    sim::Card& card = Prepare();
    sim::StreamDescription d = SmallStream(0x11);
    d.services[0].name = "Gr\xFC\xDF Gott";
    sim::DescribeInput(card, 1, d);
    Karte_Router_Online page;
    Open(page);
    Read(page);
    Karte_Router_Online_Routing& tab = page.Tab(0);
    Pass(OutputView{0}.Info(0).Service(0), true);
    tab.rebuildRequest = true;
    Tick();
    const std::string name = "Gr\xC3\xBC\xC3\x9F Gott";
    const HTREEITEM in = Find(tab.InputTree(), "0x0101");
    ASSERT_NE(in, 0);
    EXPECT_EQ(tab.InputTree().GetItemText(in), "0x0101 - " + name);
    const HTREEITEM out = Find(tab.OutputTree(), "[A] - 0x0101");
    ASSERT_NE(out, 0);
    EXPECT_EQ(tab.OutputTree().GetItemText(out), "[A] - 0x0101 - " + name);
}

TEST_F(OutputTreeTest, CardMadeTablesAndTheBypassRoot) {
    Prepare();
    SiConfiguration si = SiConfigurationOf(Data(), 0);
    si.SetWord(SiConfiguration::kFlags, 0x0050);      // buffering, NIT
    si.SetWord(SiConfiguration::kPatSource, 0x0001);  // PAT from input A
    si.SetWord(SiConfiguration::kNitPid, 0x0020);     // the NIT goes out on 0x0020
    Karte_Router_Online page;
    Open(page);
    Read(page);
    Karte_Router_Online_Routing& tab = page.Tab(0);
    // Input B passes its PID 0 as a plain PID: it is the PAT entry, once.
    const PidRateBlock b = PidRatesOf(0, 1);
    for (int k = 0; k < b.Count(); ++k) b.Entry(k).SetSelected(b.Entry(k).Pid() == 0);
    tab.Ctrl<RadioButton>(IDC_ORT_PID_VIEW).UserClick();
    Tick();
    Tick();
    TreeCtrl& tree = tab.OutputTree();
    std::vector<std::string> lines;
    for (HTREEITEM h : tree.Children(tree.GetRootItem())) lines.push_back(tree.GetItemText(h));
    EXPECT_EQ(lines, (std::vector<std::string>{"[A] PID (0x0000)", "[X] PID (0x0001)",
                                               "[X] PID (0x0010) - Original PID (0x0020)",
                                               "[X] PID (0x0011)", "[X] PID (0x0014)"}));
    EXPECT_FALSE(tab.GetDlgItem(IDC_ORT_CONFLICT)->IsWindowVisible());

    // Output C bypassing input B shows only that.
    Data().bytes[RoutingLayout::Bypass(2)] = 2;
    page.Inner().SetActivePage(2);
    Tick();
    TreeCtrl& c = page.Tab(2).OutputTree();
    ASSERT_EQ(c.GetCount(), 1);
    EXPECT_EQ(c.GetItemText(c.GetRootItem()), "Bypass: Input B");
}

TEST_F(OutputTreeTest, DoubledTablesWarnOncePerArming) {
    Prepare();
    Karte_Router_Online page;
    Open(page);
    Read(page);
    Karte_Router_Online_Routing& tab = page.Tab(0);
    // Without SI/PSI buffering both inputs pass their own PAT.
    auto passPat = [&](int input, bool on) {
        const PidRateBlock l = PidRatesOf(0, input);
        for (int k = 0; k < l.Count(); ++k)
            if (l.Entry(k).Pid() == 0) l.Entry(k).SetSelected(on);
        tab.rebuildRequest = true;
        Tick();
    };
    passPat(0, true);
    host.ClearPrompts();
    host.Expect("TSR-Configuration error!", IDOK);
    passPat(1, true);
    host.VerifyAllUsed();
    EXPECT_EQ(host.PromptTexts(),
              (std::vector<std::string>{
                  "Attention, there are double SI-/PSI-Tables in the output stream!\n\nPlease "
                  "check the SI-/PSI-Konfiguration in the TSR-Configuration!"}));
    passPat(1, true);
    EXPECT_EQ(host.Prompts().size(), 1u) << "disarmed until the tables are single again";
    passPat(1, false);
    host.Expect("TSR-Configuration error!", IDOK);
    passPat(1, true);
    host.VerifyAllUsed();
    EXPECT_EQ(host.Prompts().size(), 2u);
}

TEST_F(OutputTreeTest, CapacityOfTheOutputs) {
    Rec().Type() = 248;
    const double expected[] = {12.718, 25.435, 31.794, 38.153, 44.512, 50.871};
    for (int nibble = 0; nibble < 6; ++nibble) {
        SCOPED_TRACE(nibble);
        Rec().SetOutputSymbolRate(1, 0x6900);
        Rec().SetModulation(1, static_cast<uint8_t>(nibble));
        EXPECT_NEAR(OutputCapacityMbps(Data(), Rec(), 1), expected[nibble], 0.0005);
    }
    Rec().SetOutputSymbolRate(0, 0x5000);
    Rec().SetModulation(0, 5);
    EXPECT_NEAR(OutputCapacityMbps(Data(), Rec(), 0), 36.863, 0.0005);
    Data().SetI32(CardDataArea::OutputFlagsOffset(2) + 4, 38015);
    EXPECT_NEAR(OutputCapacityMbps(Data(), Rec(), 2), 38.015, 1e-9);
}

class MeasurementTest : public OnlineRoutingPageTest {
protected:
    // Reads of item 68 since the last clear: the input of each.
    std::vector<int> CountReads() {
        std::vector<int> inputs;
        for (const auto& r : Requests())
            if (r[0] == 68) inputs.push_back(r[2]);
        return inputs;
    }
    // A router whose packets are counted, read on the page shown.
    std::shared_ptr<sim::PidCounter> ReadCounting(Karte_Router_Online& page) {
        auto counter = sim::CountPackets(Prepare());
        Open(page);
        Read(page);
        return counter;
    }
    void Measure(Karte_Router_Online& page, bool on) {
        Karte_Router_Online_Routing& tab = page.Tab(page.CurrentOutput());
        if ((tab.IsDlgButtonChecked(IDC_ORT_MEASUREMENT) == 1) != on)
            tab.Ctrl<CheckBox>(IDC_ORT_MEASUREMENT).UserClick();
        Tick();
    }
};

TEST_F(MeasurementTest, ListsAreSentOnceAndCountsReadEvery1500Ms) {
    sim::Card& card = Prepare();
    auto counter = sim::CountPackets(card);
    counter->packets[0x0110] = 1000;  // 0.752 Mbit/s
    counter->packets[0x0111] = 500;
    Karte_Router_Online page;
    Open(page);
    Read(page);
    TreeCtrl& tree = page.Tab(0).InputTree();
    ClickBox(tree, Find(tree, "0x0101 - Eins"));
    // The lists went out after the read; ticking the box sends them once more.
    const int sent = counter->tablesReceived;
    card.configTables.requests.clear();
    Measure(page, true);
    ASSERT_EQ(counter->tablesReceived, sent + 1);
    const std::vector<uint16_t> all = SmallStream(0x11).pids;
    EXPECT_EQ(counter->lists[0], all) << "the shown input: every PID of its list";
    EXPECT_TRUE(counter->lists[1].empty()) << "input B passes nothing";
    EXPECT_TRUE(CountReads().empty());
    // One table of kind 2 with an item 68 per input: the input, then its PIDs big-endian.
    std::vector<uint8_t> items{68, static_cast<uint8_t>(1 + 2 * all.size()), 1};
    for (uint16_t pid : all) items.insert(items.end(), {uint8_t(pid >> 8), uint8_t(pid)});
    for (uint8_t n : {2, 3, 4}) items.insert(items.end(), {68, 1, n});
    std::vector<uint8_t> table{2, 0, 0, static_cast<uint8_t>(items.size())};
    table.insert(table.end(), items.begin(), items.end());
    EXPECT_EQ(counter->lastTable, table);

    host.RunFor(1500);
    EXPECT_EQ(CountReads(), (std::vector<int>{1, 2, 3, 4}));
    EXPECT_TRUE(page.RatesAvailable());
    EXPECT_EQ(PidRatesOf(0, 0).Rate(), 1500u * 752);
    EXPECT_EQ(StreamInfoOf(0, 0).Service(0).Rate(), 1500u * 752);
    EXPECT_NE(tree.GetItemText(Find(tree, "TS-ID:")).find(" - 1.128 Mbps"), std::string::npos);
    // The output tree is updated in place: what a person folded stays folded.
    TreeCtrl& out = page.Tab(0).OutputTree();
    const HTREEITEM service = Find(out, "[A] - 0x0101 - ");
    ASSERT_NE(service, 0);
    EXPECT_EQ(out.GetItemText(service), "[A] - 0x0101 - 1.128 Mbs - Eins");
    EXPECT_EQ(out.GetItemText(out.GetRootItem()), "TS-ID:0x0000   ON-ID:0x0000 - 1.128 Mbps");
    out.UserExpand(service, true);
    host.RunFor(1500);
    EXPECT_EQ(Find(out, "[A] - 0x0101 - "), service);
    EXPECT_TRUE(out.IsExpanded(service));
    host.RunFor(1500);
    EXPECT_EQ(CountReads().size(), 12u) << "every 1500 ms";
    EXPECT_EQ(counter->tablesReceived, sent + 1) << "unchanged lists are not sent again";

    // Showing input B: the lists of A and B change and all four go out once.
    page.Tab(0).Ctrl<RadioButton>(IDC_ORT_INPUT_A + 1).UserClick();
    Tick();
    EXPECT_EQ(counter->tablesReceived, sent + 2);
    EXPECT_EQ(counter->lists[1], SmallStream(0x22, 0x200).pids);
    EXPECT_EQ(counter->lists[0], (std::vector<uint16_t>{0x0100, 0x0110, 0x0111, 0x0112, 0x011F}))
        << "the other input: its passed PIDs";
}

TEST_F(MeasurementTest, AFailedReadOrSendStopsTheMeasurement) {
    sim::Card& card = Prepare();
    auto counter = sim::CountPackets(card);
    Karte_Router_Online page;
    Open(page);
    Read(page);
    Measure(page, true);
    host.RunFor(1500);
    ASSERT_TRUE(page.RatesAvailable());
    // Input 1's read fails: rates go, the box stays ticked, no more reads.
    headEnd.Inject(sim::Fault::NoAnswer(3));
    host.Expect("Interface Error!", IDNO);
    host.RunFor(1500);
    host.VerifyAllUsed();
    EXPECT_FALSE(page.RatesAvailable());
    EXPECT_EQ(page.Tab(0).IsDlgButtonChecked(IDC_ORT_MEASUREMENT), 1);
    card.configTables.requests.clear();
    host.RunFor(4500);
    EXPECT_TRUE(CountReads().empty());
    // Unticking and ticking starts it again.
    Measure(page, false);
    Measure(page, true);
    host.RunFor(1500);
    EXPECT_TRUE(page.RatesAvailable());

    // A send that fails: the card would count its old lists, so the measurement stops.
    page.Tab(0).Ctrl<RadioButton>(IDC_ORT_INPUT_A + 1).UserClick();
    headEnd.Inject(sim::Fault::NoAnswer(3));
    host.Expect("Interface Error!", IDNO);
    Tick();
    host.VerifyAllUsed();
    EXPECT_FALSE(page.RatesAvailable());
    card.configTables.requests.clear();
    host.RunFor(3000);
    EXPECT_TRUE(CountReads().empty());
}

TEST_F(MeasurementTest, ReserveOfTheOutput) {
    sim::Card& card = Prepare();
    Rec().SetOutputSymbolRate(0, 0x6900);
    Rec().SetModulation(0, 3);  // 38.153 Mbit/s
    auto counter = sim::CountPackets(card);
    Karte_Router_Online page;
    Open(page);
    Read(page);
    TreeCtrl& tree = page.Tab(0).InputTree();
    ClickBox(tree, Find(tree, "0x0101 - Eins"));
    Measure(page, true);
    struct Case {
        double mbps;
        const char* reserve;
        COLORREF color;
        bool overflow;
    };
    const Case cases[] = {
        {30.0, "Null packet rate:\n8.153 Mbps", 0x50B000, false},
        {37.0, "Null packet rate:\n1.500 Mbps", 0x007FFF, false},
        {37.8, "Null packet rate:\n0.500 Mbps", 0x0000FF, false},
        {40.0, "Null packet rate:\n0.000 Mbps", 0x0000FF, true},
    };
    Karte_Router_Online_Routing& tab = page.Tab(0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mbps);
        counter->packets[0x0110] = static_cast<uint16_t>(c.mbps * 1e6 / 752 + 0.5);
        host.RunFor(1500);
        EXPECT_EQ(tab.GetDlgItemText(IDC_ORT_ALLOWED), "Max. valid data rate:\n38.153 Mbps");
        EXPECT_EQ(tab.GetDlgItemText(IDC_ORT_RESERVE), c.reserve);
        EXPECT_EQ(tab.reserveLabel.TextColor(), std::optional<COLORREF>(c.color));
        EXPECT_EQ(tab.GetDlgItem(IDC_ORT_OVERFLOW)->IsWindowVisible(), c.overflow);
    }
    Measure(page, false);
    EXPECT_FALSE(tab.GetDlgItem(IDC_ORT_ALLOWED)->IsWindowVisible());
}

TEST_F(MeasurementTest, OneCycleThroughAPseudoTerminal) {
    sim::Card& card = Prepare();
    auto counter = sim::CountPackets(card);
    counter->packets[0x0110] = 1000;
    if (!UsePseudoTerminal()) GTEST_SKIP() << "no pseudo-terminal";
    Karte_Router_Online page;
    Open(page);
    Read(page);
    const int sent = counter->tablesReceived;
    Measure(page, true);
    EXPECT_EQ(counter->tablesReceived, sent + 1);
    host.RunFor(1500);
    EXPECT_TRUE(page.RatesAvailable());
    EXPECT_EQ(PidRatesOf(0, 0).Rate(), 1000u * 752);
}

TEST_F(MeasurementTest, RatesStopAtANotRunningRecordAndSkipTheNullPid) {
    Prepare();
    Karte_Router_Online page;
    Open(page);
    Read(page);
    // The card counted 100 packets of every PID of input A's list, the null packets too.
    const PidRateBlock l = PidRatesOf(0, 0);
    uint16_t* list = PidPassList[0];
    std::fill(list, list + kPidPassSlots, 0);
    list[0] = static_cast<uint16_t>(l.Count() + 1);
    for (int k = 0; k < l.Count(); ++k) {
        list[1 + k] = l.Entry(k).Pid();
        list[kPidPassCounts + k] = 100;
    }
    list[1 + l.Count()] = kNullPid;
    list[kPidPassCounts + l.Count()] = 100;
    const ServiceInfo s = StreamInfoOf(0, 0).Service(0);
    ASSERT_GE(s.RecordCount(), 4);
    s.Record(2).SetStreamType(kStreamNotRunning);
    page.ShowDataRates();

    std::vector<uint16_t> before;
    for (int r = 0; r < 2; ++r)
        if (std::find(before.begin(), before.end(), s.Record(r).Pid()) == before.end())
            before.push_back(s.Record(r).Pid());
    EXPECT_EQ(s.Rate(), before.size() * 100 * 752) << "each PID once, none after the 243";
    for (int r = 2; r < s.RecordCount(); ++r) EXPECT_EQ(s.Record(r).Rate(), 0u) << r;
    int counted = 0;
    for (int k = 0; k < l.Count(); ++k) counted += l.Entry(k).Pid() != kNullPid;
    EXPECT_EQ(l.Rate(), static_cast<uint32_t>(counted) * 100 * 752);
    EXPECT_EQ(StreamInfoOf(0, 0).Rate(), l.Rate());

    // A service's record on the null PID shows its count but adds nothing to the service.
    const ServiceInfo radio = StreamInfoOf(0, 0).Service(1);
    ASSERT_EQ(radio.RecordCount(), 2);
    radio.Record(1).SetPid(kNullPid);
    page.ShowDataRates();
    EXPECT_EQ(radio.Record(1).Rate(), 100u * 752);
    EXPECT_EQ(radio.Rate(), 100u * 752) << "the PMT alone";
}

// Of another input's PID list the passed entries are counted, and a remapped one as well even
// where it is not passed; an entry neither passed nor remapped is not.
TEST_F(MeasurementTest, OtherInputsCountTheirRemappedPids) {
    Karte_Router_Online page;
    auto counter = ReadCounting(page);
    const PidRateBlock l = PidRatesOf(0, 1);
    ASSERT_GE(l.Count(), 2);
    const uint16_t remapped = l.Entry(0).Pid(), dropped = l.Entry(1).Pid();
    for (int k = 0; k < 2; ++k) l.Entry(k).SetSelected(false);
    l.Entry(0).SetRemap(true, 0x0999);
    Measure(page, true);
    const std::vector<uint16_t>& sent = counter->lists[1];
    EXPECT_NE(std::find(sent.begin(), sent.end(), remapped), sent.end());
    EXPECT_EQ(std::find(sent.begin(), sent.end(), dropped), sent.end());
}

TEST_F(MeasurementTest, OtherInputsCountTheirLowest512PassedPids) {
    Karte_Router_Online page;
    auto counter = ReadCounting(page);
    // Input B passes nine services of 64 components: 576 PIDs, listed from high to low.
    const StreamInfoBlock b = StreamInfoOf(0, 1);
    PutI32(b.Data() + StreamInfoFields::kServiceCount, 9);
    std::vector<uint16_t> pids;
    for (int k = 0; k < 9; ++k) {
        const ServiceInfo service = b.Service(k);
        service.SetSelected(true);
        PutI32(service.Data() + ServiceInfoFields::kRecordCount, ServiceInfoFields::kMaxRecords);
        for (int r = 0; r < ServiceInfoFields::kMaxRecords; ++r) {
            const auto pid = static_cast<uint16_t>(0x1000 - (k * 64 + r));
            service.Record(r).SetPid(pid);
            service.Record(r).SetStreamType(3);
            service.Record(r).SetSelected(true);
            pids.push_back(pid);
        }
    }
    std::sort(pids.begin(), pids.end());
    pids.resize(kPidPassMax);
    Measure(page, true);
    EXPECT_EQ(counter->lists[1], pids);
}

}  // namespace
}  // namespace koprana
