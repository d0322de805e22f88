#pragma once

#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#include "comm/CommFixture.h"
#include "project/Globals.h"
#include "project/ProjectTables.h"

namespace koprana {

// One identified base unit at bus address 3 with the current card in slot 2, for the
// dialogs that the card editors open.
class CardDialogTest : public CommTest {
protected:
    using Bytes = std::vector<uint8_t>;
    static constexpr int kSlot = 2;

    CardDialogTest() {
        AddUnit(0, 3).deviceType = 0x6005;
        CurrentUnit = 0;
        CurrentCard = kSlot;
    }

    sim::Card& Place(uint8_t type, uint8_t software = 0x30, uint8_t hardware = 0x40) {
        sim::Card& card = PlaceCard(0, kSlot, type, software);
        card.hardware = hardware;
        Project().unitInfo[0].cards[kSlot].HardwareVersion() = hardware;
        return card;
    }
    CardRecord& Rec() { return Card(0, kSlot); }
    CardDataArea& Data() { return CardData(0, kSlot); }
    sim::Card& SimCard() { return headEnd.UnitAt(3)->slots[kSlot]; }
    Bytes RecordBytes(size_t off, size_t n) {
        return Bytes(Rec().Bytes() + off, Rec().Bytes() + off + n);
    }
    // The telegrams of one request code sent to the card since the last clear.
    std::vector<Bytes> Sent(uint8_t command) {
        std::vector<Bytes> out;
        for (const Bytes& t : headEnd.Received())
            if (t.size() > 4 && t[4] == command) out.push_back(t);
        return out;
    }
};

// The built-in channel table (the B/G cable plan) while it lives; the table it found comes
// back after, so a test's rows do not reach the next test of the process.
class BuiltInChannelTable {
public:
    BuiltInChannelTable() : saved_(Project().channels) {
        LoadBuiltInChannelTable(Project().channels);
    }
    ~BuiltInChannelTable() { Project().channels = saved_; }
    BuiltInChannelTable(const BuiltInChannelTable&) = delete;
    BuiltInChannelTable& operator=(const BuiltInChannelTable&) = delete;

private:
    ChannelTable saved_;
};

}  // namespace koprana
