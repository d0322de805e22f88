#pragma once

// A router or Dive R in slot 2 of the identified unit, with the online page's part of a read
// recorded: what the read asked the page to do, and the stream descriptions the simulated
// card reports.

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "cards/common/CardDialogFixture.h"
#include "cards/routing/OnlineRoutingTables.h"
#include "cards/routing/OnlineStreamInfo.h"
#include "comm/CardParameters.h"
#include "sim/StreamCard.h"
#include "sim/TableCard.h"

namespace koprana {

// The page around a read: by default it stores and loads the routing tables of all four
// outputs, as the router's page does for outputs that exist.
struct RecordingPage : OnlineRoutingHost {
    Window* MessageOwner() override { return nullptr; }
    void StoreAllRouting() override {
        ++stores;
        for (int o = 0; o < 4; ++o)
            StoreOnlineRouting(CardData(CurrentUnit, CurrentCard), o, OutputView{o});
    }
    void RefreshAsActivated() override {
        ++refreshes;
        for (int o = 0; o < 4; ++o)
            LoadOnlineRouting(CardData(CurrentUnit, CurrentCard), o, OutputView{o});
    }
    void SetStatusText(const std::string& text) override { statusTexts.push_back(text); }
    void ShowNewInfoLabel(bool shown) override {
        label = shown;
        if (shown) ++labelShows;
    }
    void StartNewInfoTimer() override { ++timerStarts; }
    void TakeOverDynamicRemapping() override { ++takeOvers; }

    int stores = 0, refreshes = 0, labelShows = 0, timerStarts = 0, takeOvers = 0;
    bool label = false;
    std::vector<std::string> statusTexts;
};

// A small stream: one TV service with video, two audios and an ECM, one radio service.
inline sim::StreamDescription SmallStream(uint16_t tsId, uint16_t base = 0x100) {
    sim::StreamDescription d;
    d.tsId = tsId;
    d.onId = 1;
    d.emms = {{0x0500, 0x0020}};
    d.services = {
        {.serviceId = static_cast<uint16_t>(base + 1),
         .name = "Eins",
         .pmtPid = static_cast<uint16_t>(base),
         .pcrPid = static_cast<uint16_t>(base + 0x10),
         .streams = {{2, static_cast<uint16_t>(base + 0x10)},
                     {3, static_cast<uint16_t>(base + 0x11)},
                     {3, static_cast<uint16_t>(base + 0x12)}},
         .ecms = {{0x0500, static_cast<uint16_t>(base + 0x1F)}}},
        {.serviceId = static_cast<uint16_t>(base + 2),
         .name = "Radio",
         .pmtPid = static_cast<uint16_t>(base + 0x20),
         .streams = {{3, static_cast<uint16_t>(base + 0x21)}}},
    };
    d.pids = {0,
              1,
              0x10,
              0x11,
              0x14,
              0x20,
              static_cast<uint16_t>(base),
              static_cast<uint16_t>(base + 0x10),
              static_cast<uint16_t>(base + 0x11),
              static_cast<uint16_t>(base + 0x12),
              static_cast<uint16_t>(base + 0x1F),
              static_cast<uint16_t>(base + 0x20),
              static_cast<uint16_t>(base + 0x21),
              0x1FFF};
    return d;
}

// A small stream and a dozen radio services more: its tables take several blocks.
inline sim::StreamDescription LongStream(uint16_t tsId) {
    sim::StreamDescription d = SmallStream(tsId);
    for (int k = 0; k < 12; ++k)
        d.services.push_back({.serviceId = static_cast<uint16_t>(0x300 + k),
                              .name = "Service " + std::to_string(k),
                              .pmtPid = static_cast<uint16_t>(0x300 + k),
                              .streams = {{3, static_cast<uint16_t>(0x400 + k)}}});
    return d;
}

class OnlineReadTest : public CardDialogTest {
protected:
    OnlineReadTest() { CardOnlineModeState = {-1, 0, 0}; }

    sim::Card& Router(uint8_t firmware = 0x30, uint8_t type = 248) {
        sim::Card& card = Place(type, firmware);
        Rec().Type() = type;
        Project().unitInfo[0].cards[kSlot].InstalledType() = type;
        return card;
    }
    void Enable(std::initializer_list<int> inputs) {
        for (int i = 0; i < 4; ++i) Data().SetInputFlags(i, 0);
        for (int i : inputs) Data().SetInputFlags(i, 1);
    }
    // A card of `type` with inputs A and B in use, each with a small stream.
    sim::Card& TwoSmallInputs(uint8_t type) {
        sim::Card& card = Router(0x30, type);
        Enable({0, 1});
        sim::SetInputStatus(card, {});
        sim::DescribeInput(card, 1, SmallStream(0x11));
        sim::DescribeInput(card, 2, SmallStream(0x22, 0x200));
        return card;
    }
    // The configuration-table requests since the last clear: tag and item data.
    std::vector<Bytes> Requests() {
        std::vector<Bytes> out;
        for (const Bytes& r : SimCard().configTables.requests)
            if (r.size() > 5) out.push_back(Bytes(r.begin() + 4, r.end()));
        return out;
    }

    OnlineRoutingState state;
    RecordingPage page;
};

// Inputs 1 and 2 carry a small stream each, and the first service's video PID is counted:
// what the online page's data-rate measurement reads.
inline std::shared_ptr<sim::PidCounter> MeasuredInputs(sim::Card& card) {
    sim::SetInputStatus(card, {});
    sim::DescribeInput(card, 1, SmallStream(0x11));
    sim::DescribeInput(card, 2, SmallStream(0x22, 0x200));
    auto counter = sim::CountPackets(card);
    counter->packets[0x0110] = 1000;
    return counter;
}

// How many data-rate count reads (item 68) the card's table part has received.
inline long CountReadsOf(const sim::TableCard& tables) {
    return std::count_if(tables.requests.begin(), tables.requests.end(),
                         [](const std::vector<uint8_t>& r) { return r.size() > 4 && r[4] == 68; });
}

}  // namespace koprana
