// The online routing's selection stored into the card's routing tables and loaded back:
// what each table gets for a view, what is kept from before, and that nothing is written
// past a table.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <random>
#include <vector>

#include "cards/routing/OnlineReadFixture.h"
#include "project/ConfigTableCodec.h"
#include "project/RoutingTables.h"

namespace koprana {
namespace {

class OnlineRoutingTablesTest : public UiTest {
protected:
    OnlineRoutingTablesTest() {
        LoadBuiltInCardTypes(Project().cardTypes);
        ResetProjectData();
        CurrentUnit = 0;
        CurrentCard = 2;
        Card(0, 2).Type() = 248;
        OnlineRoutingState{}.Reset();
    }
    CardDataArea& Data() { return CardData(0, 2); }

    // The card's reply for input 1-4 decoded as a read decodes it, linked and in every view.
    void Receive(int input, const sim::StreamDescription& d) {
        auto buffer = std::make_unique<XmlTableBuffer>();
        std::vector<uint8_t> items = sim::StreamInfoItem(input, 0xF1, d);
        const std::vector<uint8_t> pids = sim::PidListItem(input, 0x01, d.pids);
        items.insert(items.end(), pids.begin(), pids.end());
        ASSERT_LT(items.size() + 4, XmlTableBuffer::kCapacity);
        buffer->data[0] = 2;
        buffer->data[1] = static_cast<uint8_t>(items.size() >> 16);
        buffer->data[2] = static_cast<uint8_t>(items.size() >> 8);
        buffer->data[3] = static_cast<uint8_t>(items.size());
        std::memcpy(buffer->data + 4, items.data(), items.size());
        buffer->length = static_cast<int32_t>(items.size() + 4);
        ASSERT_GT(ConfigTableCodec(0, *buffer, 0, 2, 0, 0, 0, 0, {}, 0), 0);
        LinkPidLists();
        CopyStreamInfoToViews();
        // The input was shown on every output's tab.
        for (int o = 0; o < 4; ++o) StreamInfoOf(o, input - 1).SetTreeItem(input);
    }
    static void SelectService(ServiceInfo s, bool on) {
        s.SetSelected(on);
        for (int r = 0; r < s.RecordCount(); ++r) s.Record(r).SetSelected(on);
    }
    static PidInfo EntryOf(PidRateBlock l, uint16_t pid) {
        for (int k = 0; k < l.Count(); ++k)
            if (l.Entry(k).Pid() == pid) return l.Entry(k);
        ADD_FAILURE() << "no entry " << pid;
        return l.Entry(0);
    }
    std::vector<uint16_t> FilterPids(int o, int i) {
        PidFilterTable t = PidFilterOf(Data(), o, i);
        std::vector<uint16_t> out;
        for (int k = 0; k < t.Count(); ++k) out.push_back(t.Pid(k));
        return out;
    }
};

TEST_F(OnlineRoutingTablesTest, TickedRootWritesADropFilterWithoutEntries) {
    Receive(1, SmallStream(0x11));
    const OutputView v{0};
    v.Info(0).SetSelected(true);
    for (int s = 0; s < v.Info(0).ServiceCount(); ++s) SelectService(v.Info(0).Service(s), true);
    for (int k = 0; k < v.Pids(0).Count(); ++k) v.Pids(0).Entry(k).SetSelected(true);
    EXPECT_TRUE(StoreOnlineRouting(Data(), 0, v).empty());
    const ServiceFilterTable t = ServiceFilterOf(Data(), 0, 0);
    EXPECT_TRUE(t.IsDrop());
    EXPECT_EQ(t.Count(), 0);
    EXPECT_EQ(t.TransportStreamId(), 0x11);
    EXPECT_EQ(t.OriginalNetworkId(), 1);
    EXPECT_EQ(PidFilterOf(Data(), 0, 0).Mode() & 1, 1);
    EXPECT_TRUE(FilterPids(0, 0).empty());
}

TEST_F(OnlineRoutingTablesTest, PartialServicesListTheirItems) {
    Receive(1, SmallStream(0x11));
    const OutputView v{1};
    const ServiceInfo s = v.Info(0).Service(0);  // PMT, PCR, video, audio 0, audio 1, ECM
    struct Case {
        bool root;
        std::vector<int> unselected;  // records
        uint8_t component;
        std::vector<std::pair<uint16_t, uint8_t>> items;
        bool ecmInPidFilter;
        bool entry = true;
    };
    // The ECM's pseudo stream type has no byte of its own on the card: the PID filter
    // carries it.
    const Case cases[] = {
        // Pass filter: the passed records but the PMT, bit 7 for the PCR.
        {false, {4}, 0x80 | 2, {{2, 0}, {3, 0}}, true},
        {false, {1, 3}, 2, {{2, 0}, {3, 1}}, true},
        {false, {1, 3, 5}, 2, {{2, 0}, {3, 1}}, false},
        // Drop filter: the dropped records.
        {true, {3, 4}, 2, {{3, 0}, {3, 1}}, false},
        {true, {1}, 0x80, {}, false},
        {true, {2, 5}, 1, {{2, 0}}, true},
        // Only the ECM dropped: an entry naming nothing would drop the whole service.
        {true, {5}, 0, {}, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.root << " " << c.unselected.size() << " " << int{c.component});
        v.Info(0).SetSelected(c.root);
        SelectService(v.Info(0).Service(1), c.root);
        SelectService(s, true);
        for (int r : c.unselected) s.Record(r).SetSelected(false);
        SyncPidListWithServices(1, v);
        StoreOnlineRouting(Data(), 1, v);
        const std::vector<uint16_t> pids = FilterPids(1, 0);
        EXPECT_EQ(std::count(pids.begin(), pids.end(), 0x11F), c.ecmInPidFilter ? 1 : 0);
        const ServiceFilterTable t = ServiceFilterOf(Data(), 1, 0);
        if (!c.entry) {
            EXPECT_EQ(t.Count(), 0);
            continue;
        }
        ASSERT_EQ(t.Count(), 1);
        EXPECT_EQ(t.ServiceId(0), 0x101);
        EXPECT_EQ(t.ComponentByte(0), c.component);
        for (size_t j = 0; j < c.items.size(); ++j) {
            EXPECT_EQ(t.ItemStreamType(0, static_cast<int>(j)), c.items[j].first);
            EXPECT_EQ(t.ItemOccurrence(0, static_cast<int>(j)), c.items[j].second);
        }
    }
}

TEST_F(OnlineRoutingTablesTest, HandTypedServicesOutsideTheStreamSurvive) {
    Receive(1, SmallStream(0x11));
    const ServiceFilterTable t = ServiceFilterOf(Data(), 0, 0);
    const uint16_t typed[] = {0x101, 0x555};  // one in the stream information, one not
    ASSERT_EQ(StoreOfflineServiceList(Data(), 0, 0, false, typed), 0);
    const OutputView v{0};
    SelectService(v.Info(0).Service(1), true);
    StoreOnlineRouting(Data(), 0, v);
    ASSERT_EQ(t.Count(), 2);
    EXPECT_EQ(t.ServiceId(0), 0x102) << "the online selection replaces the typed 0x101";
    EXPECT_EQ(t.ServiceId(1), 0x555);
    EXPECT_EQ(t.ComponentByte(1), 0);
}

TEST_F(OnlineRoutingTablesTest, CardMadeTablesAreNeverWrittenToAPidFilter) {
    Receive(1, SmallStream(0x11));
    const OutputView v{0};
    const PidRateBlock l = v.Pids(0);
    for (int k = 0; k < l.Count(); ++k) l.Entry(k).SetSelected(true);
    SiConfiguration si = SiConfigurationOf(Data(), 0);
    struct Case {
        uint16_t flags;
        std::vector<uint16_t> written;  // of 0, 1, 0x10, 0x11, 0x14, 0x20
    };
    const Case cases[] = {
        {0x00, {0, 1, 0x10, 0x11, 0x20}},
        {0x10, {0x10, 0x20}},
        {0x40, {0, 1, 0x11, 0x20}},
        {0x30, {0x10, 0x20}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flags);
        si.SetWord(SiConfiguration::kFlags, c.flags);
        si.SetWord(SiConfiguration::kCatSource, 0x0009);
        StoreOnlineRouting(Data(), 0, v);
        std::vector<uint16_t> low;
        for (uint16_t p : FilterPids(0, 0))
            if (p <= 0x20) low.push_back(p);
        EXPECT_EQ(low, c.written);
    }
    // Output A's NIT setting decides for every output.
    const OutputView b{1};
    for (int k = 0; k < b.Pids(0).Count(); ++k) b.Pids(0).Entry(k).SetSelected(true);
    SiConfigurationOf(Data(), 1).SetWord(SiConfiguration::kCatSource, 0x0009);
    struct NitCase {
        uint16_t flagsA, flagsB;
        bool written;
    };
    for (NitCase c : {NitCase{0x40, 0x00, false}, NitCase{0x00, 0x40, true}}) {
        SCOPED_TRACE(c.flagsA);
        si.SetWord(SiConfiguration::kFlags, c.flagsA);
        SiConfigurationOf(Data(), 1).SetWord(SiConfiguration::kFlags, c.flagsB);
        StoreOnlineRouting(Data(), 1, b);
        const std::vector<uint16_t> pids = FilterPids(1, 0);
        EXPECT_EQ(std::count(pids.begin(), pids.end(), 0x10) == 1, c.written);
    }
}

TEST_F(OnlineRoutingTablesTest, ReferencedPidsGoWithTheirServiceAndEmmsWithTheCardsCat) {
    Receive(1, SmallStream(0x11));
    const OutputView v{0};
    SelectService(v.Info(0).Service(0), true);
    SyncPidListWithServices(1, v.Info(0), v.Pids(0));
    EntryOf(v.Pids(0), 0x20).SetStreamType(kStreamEmm);
    EntryOf(v.Pids(0), 0x20).SetSelected(true);
    EntryOf(v.Pids(0), 0x14).SetSelected(true);
    SiConfigurationOf(Data(), 0).SetWord(SiConfiguration::kCatSource, 0);
    StoreOnlineRouting(Data(), 0, v);
    EXPECT_TRUE(FilterPids(0, 0).empty()) << "the service entry carries its PIDs; the card "
                                             "makes the CAT and its EMMs; 0x14 never";
    SiConfigurationOf(Data(), 0).SetWord(SiConfiguration::kCatSource, 0x0009);
    StoreOnlineRouting(Data(), 0, v);
    EXPECT_EQ(FilterPids(0, 0), (std::vector<uint16_t>{0x20}));

    // A partial service's entry cannot name its ECM: the PID filter passes it, unless the
    // output's CA selection blocks it.
    const ServiceInfo s = v.Info(0).Service(0);
    for (int r = 0; r < s.RecordCount(); ++r)
        if (s.Record(r).Pid() == 0x112) s.Record(r).SetSelected(false);
    for (bool blocked : {false, true}) {
        SCOPED_TRACE(blocked);
        for (int r = 0; r < s.RecordCount(); ++r)
            if (s.Record(r).StreamType() == kStreamEcm) s.Record(r).SetEcmBlocked(blocked);
        SyncPidListWithServices(1, v.Info(0), v.Pids(0));
        StoreOnlineRouting(Data(), 0, v);
        const std::vector<uint16_t> expected =
            blocked ? std::vector<uint16_t>{0x20} : std::vector<uint16_t>{0x20, 0x11F};
        EXPECT_EQ(FilterPids(0, 0), expected);
    }
}

TEST_F(OnlineRoutingTablesTest, RemapsAndEntriesKeptFromBefore) {
    Receive(1, SmallStream(0x11));
    const OutputView v{2};
    const uint16_t keptPids[] = {0x0999, 0x0111};
    StorePidList(Data(), 2, 0, keptPids);
    const RemapPair keptRemaps[] = {{0x0888, 0x0889}, {0x0112, 0x0113}};
    StorePidRemapList(Data(), 2, 0, keptRemaps);
    const ServiceInfo s = v.Info(0).Service(0);
    SelectService(s, true);
    s.SetRemap(true, 0x4242);
    EntryOf(v.Pids(0), 0x110).SetRemap(true, 0x1010);
    StoreOnlineRouting(Data(), 2, v);
    const ServiceRemapTable sr = ServiceRemapOf(Data(), 2, 0);
    ASSERT_EQ(sr.Count(), 1);
    EXPECT_EQ(sr.From(0), 0x101);
    EXPECT_EQ(sr.To(0), 0x4242);
    const PidRemapTable pr = PidRemapOf(Data(), 2, 0);
    ASSERT_EQ(pr.Count(), 2);
    EXPECT_EQ(pr.From(0), 0x110);
    EXPECT_EQ(pr.To(0), 0x1010);
    EXPECT_EQ(pr.From(1), 0x888) << "a pair for a PID not in the stream is kept";
    EXPECT_EQ(FilterPids(2, 0), (std::vector<uint16_t>{0x0999}));
}

// More than the tables hold: each keeps what fits, the store says which input did not fit,
// and the bytes behind every table are untouched.
TEST_F(OnlineRoutingTablesTest, OverfullSelectionsStayWithinTheTables) {
    sim::StreamDescription d;
    d.tsId = 9;
    sim::StreamDescription::Service big{.serviceId = 1, .name = "Big", .pmtPid = 0x20};
    for (int k = 0; k < 62; ++k) big.streams.push_back({6, static_cast<uint16_t>(0x40 + k)});
    d.services.push_back(big);
    for (int k = 0; k < 127; ++k)
        d.services.push_back({.serviceId = static_cast<uint16_t>(0x100 + k), .name = "S"});
    for (int k = 0; k < 300; ++k) d.pids.push_back(static_cast<uint16_t>(0x400 + k));
    Receive(2, d);
    // Hand-typed services outside the stream on top.
    std::vector<uint16_t> typed;
    for (int k = 0; k < 20; ++k) typed.push_back(static_cast<uint16_t>(0x900 + k));
    StoreOfflineServiceList(Data(), 3, 1, false, typed);
    const OutputView v{3};
    const StreamInfoBlock b = v.Info(1);
    for (int s = 0; s < b.ServiceCount(); ++s) SelectService(b.Service(s), true);
    b.Service(0).Record(1).SetSelected(false);  // partial with 61 items
    for (int k = 0; k < v.Pids(1).Count(); ++k) {
        v.Pids(1).Entry(k).SetSelected(true);
        v.Pids(1).Entry(k).SetRemap(k % 2 == 0, static_cast<uint16_t>(0x1000 + k));
    }
    const size_t after = RoutingLayout::ServiceFilter(3, 1) + ServiceFilterTable::kSize;
    std::vector<uint8_t> neighbours(Data().bytes + after, Data().bytes + after + 64);
    const auto overflows = StoreOnlineRouting(Data(), 3, v);
    ASSERT_EQ(overflows.size(), 1u);
    EXPECT_EQ(overflows[0].output, 3);
    EXPECT_EQ(overflows[0].input, 1);
    EXPECT_NE(OverflowMessage(overflows).find("Output D [Input B]"), std::string::npos);
    EXPECT_TRUE(std::equal(neighbours.begin(), neighbours.end(), Data().bytes + after));
    const ServiceFilterTable t = ServiceFilterOf(Data(), 3, 1);
    EXPECT_EQ(t.Count(), ServiceFilterTable::kMaxServices);
    EXPECT_EQ(t.ComponentByte(0), ServiceFilterTable::kMaxItems);
    EXPECT_EQ(PidRemapOf(Data(), 3, 1).Count(), 150);
    EXPECT_EQ(PidFilterOf(Data(), 3, 1).Count(), 150);
    EXPECT_TRUE(OverflowMessage({}).empty());
}

TEST_F(OnlineRoutingTablesTest, LoadFindsPmtAndPcrByTheirTypes) {
    sim::StreamDescription d;
    d.tsId = 3;
    // No PMT PID in the reply: record 0 is the video, the PCR comes second.
    d.services.push_back(
        {.serviceId = 7, .name = "X", .pcrPid = 0x31, .streams = {{2, 0x30}, {3, 0x32}}});
    Receive(1, d);
    ServiceFilterTable t = ServiceFilterOf(Data(), 0, 0);
    t.Mode() = 0;
    t.Count() = 1;
    t.SetServiceId(0, 7);
    t.ComponentByte(0) = 0x80 | 1;
    t.SetItemStreamType(0, 0, 3);
    t.ItemOccurrence(0, 0) = 0;
    LoadOnlineRouting(Data(), 0, OutputView{0});
    const ServiceInfo s = StreamInfoOf(0, 0).Service(0);
    EXPECT_TRUE(s.Selected());
    ASSERT_EQ(s.RecordCount(), 3);
    EXPECT_EQ(s.Record(0).StreamType(), kStreamPcr);
    EXPECT_TRUE(s.Record(0).Selected());
    EXPECT_FALSE(s.Record(1).Selected()) << "the video is no PMT";
    EXPECT_TRUE(s.Record(2).Selected());
}

// load(store(view)) gives the view back: roots, services, records, remaps, and the PID
// list as the input tree shows it (referenced entries take their records' states).
TEST_F(OnlineRoutingTablesTest, StoreThenLoadGivesTheSameSelection) {
    for (int i = 0; i < 4; ++i)
        Receive(i + 1, SmallStream(static_cast<uint16_t>(0x10 + i),
                                   static_cast<uint16_t>(0x100 * (i + 1))));
    std::mt19937 random(85);
    auto coin = [&] { return (random() & 1) != 0; };
    for (int round = 0; round < 40; ++round) {
        SCOPED_TRACE(round);
        const int o = round % 4;
        const OutputView v{o};
        for (int i = 0; i < 4; ++i) {
            const StreamInfoBlock b = v.Info(i);
            const bool root = coin();
            b.SetSelected(root);
            for (int s = 0; s < b.ServiceCount(); ++s) {
                const ServiceInfo service = b.Service(s);
                SelectService(service, coin());
                const bool remapped = coin();
                service.SetRemap(remapped, remapped ? static_cast<uint16_t>(0x700 + s) : 0);
                // A selected service keeps its PMT; its other records are free.
                bool passes = false;
                for (int r = 0; r < service.RecordCount() && service.Selected(); ++r) {
                    if (service.Record(r).StreamType() == kStreamPmt) continue;
                    service.Record(r).SetSelected(coin() || coin());
                    passes = passes || (service.Record(r).Selected() &&
                                        service.Record(r).StreamType() != kStreamEcm);
                }
                // A pass filter cannot tell a service with nothing but its PMT (and an ECM,
                // which the PID filter carries) from a whole one: the selection rules never
                // leave a service so.
                if (service.Selected() && !passes)
                    for (int r = 0; r < service.RecordCount(); ++r)
                        if (service.Record(r).StreamType() <= 0xFF) {
                            service.Record(r).SetSelected(true);
                            break;
                        }
            }
            const PidRateBlock l = v.Pids(i);
            for (int k = 0; k < l.Count(); ++k) {
                l.Entry(k).SetSelected(coin());
                l.Entry(k).SetRemap(false, 0);
            }
            const bool remapped = coin();
            l.Entry(l.Count() - 2).SetRemap(remapped, remapped ? 0x1234 : 0);
            SyncPidListWithServices(2, b, l);
            SyncPidListWithServices(1, b, l);
        }
        std::vector<uint8_t> before[4], pidsBefore[4];
        for (int i = 0; i < 4; ++i) {
            before[i].assign(v.Info(i).Data(), v.Info(i).Data() + sizeof(StreamInfoBuffer));
            pidsBefore[i].assign(v.Pids(i).Data(), v.Pids(i).Data() + sizeof(PidRateList));
        }
        ASSERT_TRUE(StoreOnlineRouting(Data(), o, v).empty());
        // Scramble the view, then load.
        for (int i = 0; i < 4; ++i) {
            SelectService(v.Info(i).Service(0), !v.Info(i).Service(0).Selected());
            v.Info(i).Service(1).SetRemap(false, 0);
            v.Pids(i).Entry(0).SetSelected(!v.Pids(i).Entry(0).Selected());
        }
        LoadOnlineRouting(Data(), o, v);
        for (int i = 0; i < 4; ++i) {
            SyncPidListWithServices(1, v.Info(i), v.Pids(i));
            EXPECT_TRUE(std::equal(before[i].begin(), before[i].end(), v.Info(i).Data())) << i;
            EXPECT_TRUE(std::equal(pidsBefore[i].begin(), pidsBefore[i].end(), v.Pids(i).Data()))
                << i;
        }
    }
}

// Services off the air at the latest read keep what the online routing stored for them.
// A drop filter that drops one audio of service 0x101: at a later read without the service,
// entering and leaving the page keeps the entry's item instead of dropping the whole service.
TEST_F(OnlineRoutingTablesTest, PartialEntryOfAServiceOffTheAirKeepsItsItems) {
    Receive(1, SmallStream(0x11));
    const OutputView v{0};
    v.Info(0).SetSelected(true);  // drop filter: everything passes but what is unticked
    SelectService(v.Info(0).Service(0), true);
    SelectService(v.Info(0).Service(1), true);
    for (int k = 0; k < v.Pids(0).Count(); ++k) v.Pids(0).Entry(k).SetSelected(true);
    v.Info(0).Service(0).Record(4).SetSelected(false);  // the second audio
    SyncPidListWithServices(1, v);                      // as the trees do after every click
    StoreOnlineRouting(Data(), 0, v);
    const ServiceFilterTable t = ServiceFilterOf(Data(), 0, 0);
    ASSERT_EQ(t.Count(), 1);
    ASSERT_EQ(t.ServiceId(0), 0x101);
    ASSERT_EQ(t.ComponentByte(0), 1) << "one item: the dropped audio";

    // Next read: the same transport stream without service 0x101.
    sim::StreamDescription later = SmallStream(0x11);
    later.services.erase(later.services.begin());
    Receive(1, later);
    LoadOnlineRouting(Data(), 0, v);  // the page is entered
    SyncPidListWithServices(1, v);
    StoreOnlineRouting(Data(), 0, v);  // and left
    ASSERT_EQ(t.Count(), 1);
    EXPECT_EQ(t.ServiceId(0), 0x101);
    EXPECT_EQ(t.ComponentByte(0), 1)
        << "the card now drops the whole service 0x101 once it is back on the air";
}

// A service off the air keeps its entry only while the filter keeps its mode: an entry of a
// drop filter means the opposite in a pass filter. Dropped, it would be passed once it is back
// on the air; passed, it would be dropped for good.
TEST_F(OnlineRoutingTablesTest, AChangedFilterModeLetsGoTheEntriesOfServicesOffTheAir) {
    for (const bool dropFirst : {true, false}) {
        SCOPED_TRACE(dropFirst ? "drop, then pass" : "pass, then drop");
        ResetProjectData();
        Card(0, 2).Type() = 248;
        OnlineRoutingState{}.Reset();
        Receive(1, SmallStream(0x11));
        const OutputView v{0};
        v.Info(0).SetSelected(dropFirst);
        SelectService(v.Info(0).Service(0), !dropFirst);  // 0x101 dropped, or passed
        SelectService(v.Info(0).Service(1), dropFirst);
        SyncPidListWithServices(1, v);
        EntryOf(v.Pids(0), 0x20).SetSelected(!dropFirst);  // a PID of no service, likewise
        StoreOnlineRouting(Data(), 0, v);
        const ServiceFilterTable t = ServiceFilterOf(Data(), 0, 0);
        ASSERT_EQ(t.Count(), 1);
        ASSERT_EQ(t.ServiceId(0), 0x101);
        const std::vector<uint16_t> before = FilterPids(0, 0);
        ASSERT_EQ(std::count(before.begin(), before.end(), 0x20), 1);

        // 0x101 is off the air; the filter changes its mode: a pass filter of 0x102, or the
        // whole input.
        sim::StreamDescription later = SmallStream(0x11);
        later.services.erase(later.services.begin());
        std::erase(later.pids, uint16_t{0x20});
        Receive(1, later);
        LoadOnlineRouting(Data(), 0, v);
        v.Info(0).SetSelected(!dropFirst);
        SelectService(v.Info(0).Service(0), true);
        SyncPidListWithServices(1, v);
        StoreOnlineRouting(Data(), 0, v);
        std::vector<uint16_t> ids;
        for (int e = 0; e < t.Count(); ++e) ids.push_back(t.ServiceId(e));
        EXPECT_EQ(ids, dropFirst ? std::vector<uint16_t>{0x102} : std::vector<uint16_t>{});
        const std::vector<uint16_t> pids = FilterPids(0, 0);
        EXPECT_EQ(std::count(pids.begin(), pids.end(), 0x20), 0);
    }
}

// A service-ID remap typed in offline routing for a service the stream does not carry now
// survives entering and leaving the online page.
TEST_F(OnlineRoutingTablesTest, ServiceRemapOfAServiceOffTheAirSurvivesTheStore) {
    Receive(1, SmallStream(0x11));
    const RemapPair typed[] = {{0x0555, 0x0556}};
    StoreServiceRemapList(Data(), 0, 0, typed);
    const OutputView v{0};
    LoadOnlineRouting(Data(), 0, v);
    StoreOnlineRouting(Data(), 0, v);
    const ServiceRemapTable sr = ServiceRemapOf(Data(), 0, 0);
    ASSERT_EQ(sr.Count(), 1);
    EXPECT_EQ(sr.From(0), 0x555);
    EXPECT_EQ(sr.To(0), 0x556);
}

}  // namespace
}  // namespace koprana
