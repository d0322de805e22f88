// The data-rate measurement of the service filter's online page: the capacity of a
// terrestrial output, the lists sent and the counts read on the virtual clock, the rates in
// the trees and the reserve against the output's capacity.
#include <gtest/gtest.h>

#include <cmath>

#include "cards/quad/OnlineServiceFixture.h"
#include "cards/routing/CofdmCapacity.h"
#include "project/ConfigTableCodec.h"
#include "sim/HeadEnd.h"

namespace koprana {
namespace {

// Every combination against the useful bit rate the standard derives: 1512 data carriers
// of 2, 4 or 6 bits, the code rate and the Reed-Solomon 188/204, over the 224-us symbol and
// its guard interval, in kbit/s to the nearest; narrower channels scale the 8 MHz rate.
TEST(CofdmCapacityTest, UsefulBitRatesOfEveryCombination) {
    const int bits[] = {2, 4, 6};
    const double codeRates[] = {1.0 / 2, 2.0 / 3, 3.0 / 4, 5.0 / 6, 7.0 / 8};
    const double guards[] = {1.0 / 32, 1.0 / 16, 1.0 / 8, 1.0 / 4};
    int checked = 0;
    for (int c = 0; c < 3; ++c) {
        for (int r = 0; r < 5; ++r) {
            for (int g = 0; g < 4; ++g) {
                const double rate8 =
                    1512 * bits[c] * codeRates[r] * 188.0 / 204.0 / (224e-6 * (1 + guards[g]));
                const double kbps = std::round(rate8 / 1000);
                for (int bw = 0; bw < 4; ++bw) {
                    SCOPED_TRACE(testing::Message() << c << r << g << bw);
                    const std::optional<double> got = CofdmUsefulRateKbps(c, r, g, bw);
                    ASSERT_TRUE(got.has_value());
                    EXPECT_DOUBLE_EQ(*got, kbps * (8 - bw) / 8.0);
                    ++checked;
                }
            }
        }
    }
    EXPECT_EQ(checked, 240);
    EXPECT_EQ(CofdmUsefulRateKbps(0, 0, 0, 0), 6032.0);
    EXPECT_EQ(CofdmUsefulRateKbps(2, 4, 0, 0), 31668.0);
    // Codes without an entry.
    for (auto [c, r, g, bw] :
         {std::array{3, 0, 0, 0}, std::array{0, 5, 0, 0}, std::array{0, 7, 0, 0},
          std::array{0, 0, 4, 0}, std::array{0, 0, 0, 4}})
        EXPECT_FALSE(CofdmUsefulRateKbps(c, r, g, bw).has_value());
}

// The fields of the output as the RF output page stores them, three bits wide.
TEST(CofdmCapacityTest, OutputFieldsAreReadWithThreeBitMasks) {
    CardRecord record{};
    struct Case {
        int output;
        uint8_t modulation, coding;
        std::optional<double> kbps;
    };
    const Case cases[] = {
        {0, 0x12, 0x22, 24882 * 7 / 8.0},  // 64-QAM, 7 MHz; 3/4, 1/8
        {1, 0x31, 0x34, 17418 * 5 / 8.0},  // 16-QAM, 5 MHz; 7/8, 1/4
        {0, 0x42, 0x22, std::nullopt},     // bandwidth code 4
        {0, 0x02, 0x42, std::nullopt},     // guard-interval code 4
        {1, 0x03, 0x00, std::nullopt},     // constellation 3
        {1, 0x00, 0x05, std::nullopt},     // code rate 5
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int{c.modulation} << " " << int{c.coding});
        const ChannelFields& f = CardRecord::Channel(c.output);
        record.bytes[f.modulation] = c.modulation;
        record.bytes[f.outputSymbolRate + 1] = c.coding;
        EXPECT_EQ(OutputCofdmRateKbps(record, c.output), c.kbps);
    }
}

class ServFilterMeasurementTest : public OnlineServiceTest {
protected:
    std::vector<int> CountReads() {
        std::vector<int> inputs;
        for (const auto& r : Requests())
            if (r[0] == 68) inputs.push_back(r[2]);
        return inputs;
    }
    Karte_ServFilter_Online& OpenFilter(uint8_t type = 252) {
        sim::Card& card = Prepare(type);
        counter = sim::CountPackets(card);
        StoreFilter(0, false, {0x101, 0x102});
        Karte_ServFilter_Online& page = Open<Karte_ServFilter_Online>();
        Read();
        return page;
    }
    Karte_ServFilter_Online& Page() { return static_cast<Karte_ServFilter_Online&>(*page_); }
    void Measure(int tab, bool on) {
        Karte_ServFilter_Online_Routing& t = Page().FilterTab(tab);
        if ((t.IsDlgButtonChecked(IDC_SOT_MEASUREMENT) == 1) != on)
            t.Ctrl<CheckBox>(IDC_SOT_MEASUREMENT).UserClick();
        Tick();
    }
    std::shared_ptr<sim::PidCounter> counter;
};

TEST_F(ServFilterMeasurementTest, ThePageShowsTheBoxOnlyFor251And252) {
    for (uint8_t type : {249, 250, 251, 252}) {
        SCOPED_TRACE(int{type});
        Karte_ServFilter_Online& page = OpenFilter(type);
        for (int o = 0; o < 2; ++o)
            EXPECT_EQ(page.FilterTab(o).GetDlgItem(IDC_SOT_MEASUREMENT)->IsWindowVisible(),
                      type >= 251);
    }
}

// A message in the middle of a read of stream information runs the timers: the counts are not
// read between the read's table blocks, which would end the read as an invalid table.
TEST_F(ServFilterMeasurementTest, TheMeasurementWaitsForAReadOfStreamInformation) {
    OpenFilter();
    sim::DescribeInput(SimCard(), 1, LongStream(0x11));
    Measure(0, true);
    host.RunFor(1500);
    ASSERT_FALSE(CountReads().empty());

    SimCard().configTables.requests.clear();
    headEnd.Inject(sim::Fault::On(0x04, kSlot + 1, sim::Fault::After(3, sim::Fault::Unheard(3))));
    host.ExpectOpenFor("Interface Error!", IDYES, 4000);
    page_->Press(IDC_SO_READ);
    host.VerifyAllUsed();
    EXPECT_TRUE(CountReads().empty()) << "no count read inside the read";
    host.RunFor(2 * 1500);
    EXPECT_FALSE(CountReads().empty()) << "the measurement goes on after it";
    headEnd.ClearFaults();
}

// Ticking the box on output A ticks it on B; one table with both inputs' lists goes out in
// that tick, then both inputs are read every 1500 ms, without switching the card on line.
TEST_F(ServFilterMeasurementTest, ListsSentOnceAndCountsReadEvery1500Ms) {
    Karte_ServFilter_Online& page = OpenFilter();
    counter->packets[0x0110] = 1000;  // 0.752 Mbit/s
    counter->packets[0x0111] = 500;
    counter->packets[0x0000] = 100;
    SimCard().configTables.requests.clear();
    Measure(0, true);
    EXPECT_TRUE(page.Measuring());
    EXPECT_EQ(page.FilterTab(1).IsDlgButtonChecked(IDC_SOT_MEASUREMENT), 1);
    ASSERT_EQ(counter->tablesReceived, 1);
    const std::vector<uint16_t> a{0x0000, 0x0001, 0x0010, 0x0011, 0x0012, 0x0014, 0x0100,
                                  0x0110, 0x0111, 0x0112, 0x011F, 0x0120, 0x0121};
    EXPECT_EQ(counter->lists[0], a);
    EXPECT_EQ(counter->lists[1].size(), a.size()) << "input B's own PIDs";
    EXPECT_TRUE(counter->lists[2].empty());
    EXPECT_TRUE(SimCard().configTables.onlineModes.empty());
    std::vector<uint8_t> items{68, static_cast<uint8_t>(1 + 2 * a.size()), 1};
    for (uint16_t pid : a) items.insert(items.end(), {uint8_t(pid >> 8), uint8_t(pid)});
    EXPECT_EQ(std::vector<uint8_t>(counter->lastTable.begin() + 4,
                                   counter->lastTable.begin() + 4 + items.size()),
              items);
    EXPECT_TRUE(CountReads().empty());

    host.RunFor(1500);
    EXPECT_EQ(CountReads(), (std::vector<int>{1, 2}));
    EXPECT_TRUE(page.RatesValid());
    EXPECT_EQ(page.SiRate(), 100u * 752);
    EXPECT_EQ(StreamInfoOf(0, 0).Rate(), 1600u * 752);
    TreeCtrl& in = InputTree();
    EXPECT_EQ(in.GetItemText(in.GetRootItem()), "TS-ID:0x0011   ON-ID:0x0001 - 1.203 Mbps");
    EXPECT_EQ(in.GetItemText(Find(in, "0x0101")), "0x0101 - 1.128 Mbps - Eins");
    TreeCtrl& out = OutputTree();
    EXPECT_EQ(out.GetItemText(Find(out, "0x0101")), "0x0101 - 1.128 Mbs - Eins");
    EXPECT_EQ(out.GetItemText(out.GetRootItem()), "TS-ID:0x0011   ON-ID:0x0001 - 1.203 Mbps")
        << "the services and the SI rate";
    host.RunFor(3000);
    EXPECT_EQ(CountReads().size(), 6u);
    EXPECT_EQ(counter->tablesReceived, 1) << "unchanged lists are not sent again";
    // Leaving the page does not stop the counting.
    page.OnKillActive();
    host.RunFor(1500);
    EXPECT_EQ(CountReads().size(), 8u);
    page.OnSetActive();
    Tick();

    // The box cleared on output B: both boxes, no more reads, no rates.
    page.Inner().SetActivePage(1);
    Tick();
    Measure(1, false);
    EXPECT_EQ(page.FilterTab(0).IsDlgButtonChecked(IDC_SOT_MEASUREMENT), 0);
    EXPECT_FALSE(page.RatesValid());
    SimCard().configTables.requests.clear();
    host.RunFor(3000);
    EXPECT_TRUE(CountReads().empty());
}

// A shared PID counts once in the output and once in each service; the null PID never.
TEST_F(ServFilterMeasurementTest, SharedAndNullPids) {
    sim::Card& card = Router(0x30, 252);
    Enable({0, 1});
    sim::SetInputStatus(card, {});
    sim::StreamDescription d;
    d.tsId = 0x11;
    d.onId = 1;
    d.services = {
        {.serviceId = 0x101, .name = "Eins", .streams = {{2, 0x110}, {3, 0x111}, {6, 0x1FFF}}},
        {.serviceId = 0x102, .name = "Zwei", .streams = {{2, 0x120}, {3, 0x111}}},
    };
    sim::DescribeInput(card, 1, d);
    sim::DescribeInput(card, 2, SmallStream(0x22, 0x200));
    counter = sim::CountPackets(card);
    counter->packets[0x110] = 1000;
    counter->packets[0x111] = 100;
    counter->packets[0x120] = 2000;
    counter->packets[0x1FFF] = 5000;
    StoreFilter(0, false, {0x101, 0x102});
    Open<Karte_ServFilter_Online>();
    Read();
    Measure(0, true);
    host.RunFor(1500);
    ASSERT_TRUE(Page().RatesValid());
    EXPECT_EQ(StreamInfoOf(0, 0).Service(0).Rate(), 1100u * 752);
    EXPECT_EQ(StreamInfoOf(0, 0).Service(1).Rate(), 2100u * 752);
    EXPECT_EQ(StreamInfoOf(0, 0).Rate(), 3100u * 752) << "the list's PIDs but the null PID";
    TreeCtrl& out = OutputTree();
    EXPECT_EQ(out.GetItemText(out.GetRootItem()), "TS-ID:0x0011   ON-ID:0x0001 - 2.331 Mbps");
}

// 64-QAM, 3/4, 1/8 in 7 MHz: 21.772 Mbit/s.
TEST_F(ServFilterMeasurementTest, ReserveAgainstTheTerrestrialChannel) {
    Rec().bytes[CardRecord::kChannelA.modulation] = 0x12;
    Rec().bytes[CardRecord::kChannelA.outputSymbolRate + 1] = 0x22;
    OpenFilter();
    Measure(0, true);
    struct Case {
        uint16_t packets;
        const char* reserve;
        COLORREF color;
        bool overflow;
    };
    const Case cases[] = {
        {20000, "Null packet rate:\n6.732 Mbps", 0x50B000, false},  // 15.040 Mbit/s
        {27926, "Null packet rate:\n1.500 Mbps", 0x007FFF, false},  // 21.000
        {28600, "Null packet rate:\n0.500 Mbps", 0x0000FF, false},  // 21.507
        {29255, "Null packet rate:\n0.000 Mbps", 0x0000FF, true},   // 22.000
    };
    Karte_ServFilter_Online_Routing& tab = Page().FilterTab(0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.packets);
        counter->packets[0x0110] = c.packets;
        host.RunFor(1500);
        EXPECT_TRUE(tab.GetDlgItem(IDC_SOT_ALLOWED)->IsWindowVisible());
        EXPECT_EQ(tab.GetDlgItemText(IDC_SOT_ALLOWED), "Max. valid data rate:\n21.772 Mbps");
        EXPECT_EQ(tab.GetDlgItemText(IDC_SOT_RESERVE), c.reserve);
        EXPECT_EQ(tab.reserveLabel.TextColor(), std::optional<COLORREF>(c.color));
        EXPECT_EQ(tab.GetDlgItem(IDC_SOT_OVERFLOW)->IsWindowVisible(), c.overflow);
    }
    // A code rate the table does not know: no maximum, no capacity labels.
    Rec().bytes[CardRecord::kChannelA.outputSymbolRate + 1] = 0x25;
    host.RunFor(1500);
    EXPECT_TRUE(Page().RatesValid());
    for (int id : {IDC_SOT_ALLOWED, IDC_SOT_RESERVE, IDC_SOT_OVERFLOW})
        EXPECT_FALSE(tab.GetDlgItem(id)->IsWindowVisible());
}

// A failed read of input 1 stops the counting and keeps the box ticked; a failed read of
// input 2 skips one update; a failed send stops it as well.
TEST_F(ServFilterMeasurementTest, FailuresOfTheSendAndTheReads) {
    Karte_ServFilter_Online& page = OpenFilter();
    Measure(0, true);
    host.RunFor(1500);
    ASSERT_TRUE(page.RatesValid());
    // Input 2 fails once: this tick is skipped, the next reads again.
    headEnd.ClearReceived();
    host.RunFor(1500);
    const int perRead = static_cast<int>(headEnd.Received().size()) / 2;
    ASSERT_GT(perRead, 0);
    headEnd.Inject(sim::Fault::After(perRead, sim::Fault::NoAnswer(3)));
    host.Expect("Interface Error!", IDNO);
    host.RunFor(1500);
    host.VerifyAllUsed();
    EXPECT_TRUE(page.Measuring());
    EXPECT_TRUE(page.RatesValid());
    SimCard().configTables.requests.clear();
    host.RunFor(1500);
    EXPECT_EQ(CountReads(), (std::vector<int>{1, 2}));

    // Input 1 fails: rates gone, the box ticked, no more reads.
    headEnd.Inject(sim::Fault::NoAnswer(3));
    host.Expect("Interface Error!", IDNO);
    host.RunFor(1500);
    host.VerifyAllUsed();
    EXPECT_FALSE(page.RatesValid());
    EXPECT_TRUE(page.Measuring());
    EXPECT_EQ(page.FilterTab(0).IsDlgButtonChecked(IDC_SOT_MEASUREMENT), 1);
    EXPECT_FALSE(page.FilterTab(0).GetDlgItem(IDC_SOT_ALLOWED)->IsWindowVisible());
    EXPECT_EQ(InputTree().GetItemText(InputTree().GetRootItem()), "TS-ID:0x0011   ON-ID:0x0001");
    SimCard().configTables.requests.clear();
    host.RunFor(4500);
    EXPECT_TRUE(CountReads().empty());

    // Cleared and ticked again: the lists are sent; the send fails and nothing is read.
    Measure(0, false);
    headEnd.Inject(sim::Fault::NoAnswer(3));
    host.Expect("Interface Error!", IDNO);
    Measure(0, true);
    host.VerifyAllUsed();
    EXPECT_FALSE(page.SendRequest());
    SimCard().configTables.requests.clear();
    host.RunFor(4500);
    EXPECT_TRUE(CountReads().empty()) << "the card would count its old lists";
}

TEST_F(ServFilterMeasurementTest, OneCycleThroughAPseudoTerminal) {
    sim::Card& card = Prepare(252);
    counter = sim::CountPackets(card);
    counter->packets[0x0110] = 1000;
    if (!UsePseudoTerminal()) GTEST_SKIP() << "no pseudo-terminal";
    StoreFilter(0, false, {0x101});
    Open<Karte_ServFilter_Online>();
    Read();
    Measure(0, true);
    EXPECT_EQ(counter->tablesReceived, 1);
    host.RunFor(1500);
    EXPECT_TRUE(Page().RatesValid());
    EXPECT_EQ(StreamInfoOf(0, 0).Service(0).Rate(), 1000u * 752);
}

}  // namespace
}  // namespace koprana
