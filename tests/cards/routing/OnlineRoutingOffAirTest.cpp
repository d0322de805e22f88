#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "cards/routing/OnlineReadFixture.h"
#include "project/ConfigTableCodec.h"
#include "project/RoutingTables.h"

namespace koprana {
namespace {

class OnlineRoutingOffAirTest : public UiTest {
protected:
    OnlineRoutingOffAirTest() {
        LoadBuiltInCardTypes(Project().cardTypes);
        ResetProjectData();
        CurrentUnit = 0;
        CurrentCard = 2;
        Card(0, 2).Type() = 248;
        OnlineRoutingState{}.Reset();
    }
    CardDataArea& Data() { return CardData(0, 2); }
    void Receive(int input, const sim::StreamDescription& d) {
        auto buffer = std::make_unique<XmlTableBuffer>();
        std::vector<uint8_t> items = sim::StreamInfoItem(input, 0xF1, d);
        const std::vector<uint8_t> pids = sim::PidListItem(input, 0x01, d.pids);
        items.insert(items.end(), pids.begin(), pids.end());
        buffer->data[0] = 2;
        buffer->data[1] = static_cast<uint8_t>(items.size() >> 16);
        buffer->data[2] = static_cast<uint8_t>(items.size() >> 8);
        buffer->data[3] = static_cast<uint8_t>(items.size());
        std::memcpy(buffer->data + 4, items.data(), items.size());
        buffer->length = static_cast<int32_t>(items.size() + 4);
        ASSERT_GT(ConfigTableCodec(0, *buffer, 0, 2, 0, 0, 0, 0, {}, 0), 0);
        LinkPidLists();
        CopyStreamInfoToViews();
        for (int o = 0; o < 4; ++o) StreamInfoOf(o, input - 1).SetTreeItem(input);
    }
    static void SelectService(ServiceInfo s, bool on) {
        s.SetSelected(on);
        for (int r = 0; r < s.RecordCount(); ++r) s.Record(r).SetSelected(on);
    }
};

// Services off the air at the latest read keep what the online routing stored for them.
// A drop filter that drops one audio of service 0x101: at a later read without the service,
// entering and leaving the page keeps the entry's item instead of dropping the whole service.
TEST_F(OnlineRoutingOffAirTest, PartialEntryOfAServiceOffTheAirKeepsItsItems) {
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

// A service-ID remap typed in offline routing for a service the stream does not carry now
// survives entering and leaving the online page.
TEST_F(OnlineRoutingOffAirTest, ServiceRemapOfAServiceOffTheAirSurvivesTheStore) {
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
