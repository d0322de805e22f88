#pragma once

#include <vector>

#include "comm/CardSubCommand.h"
#include "comm/CommFixture.h"
#include "project/ProjectTables.h"
#include "project/SignalQuality.h"

namespace koprana {

// One base unit at bus address 3 and a card in slot 0 whose sub-command blocks the tests read.
class SubCommandTest : public CommTest {
protected:
    using Bytes = std::vector<uint8_t>;

    SubCommandTest() {
        AddUnit(0, 3);
        SignalQualityValues = {};
        CardClockReading = {};
    }

    sim::Card& Place(uint8_t type, uint8_t software = 0x30, uint8_t hardware = 0x40) {
        sim::Card& card = PlaceCard(0, 0, type, software);
        card.hardware = hardware;
        Ident().HardwareVersion() = hardware;
        return card;
    }
    CardIdentEntry& Ident() { return Project().unitInfo[0].cards[0]; }
    CardRecord& Rec() { return Card(0, 0); }
    sim::Card& SimCard() { return headEnd.UnitAt(3)->slots[0]; }
    // The blocks the card received: length, sub-command, data.
    const std::vector<Bytes>& Blocks() { return SimCard().subRequests; }
    int Item(int item, uint8_t argument = 0) {
        return ExtendedCardCommand(0, 0, nullptr, item, argument);
    }
    void SetWords(size_t off, std::initializer_list<uint16_t> words) {
        for (uint16_t w : words) {
            Rec().SetU16(off, w);
            off += 2;
        }
    }
    Bytes RecordBytes(size_t off, size_t n) {
        return Bytes(Rec().Bytes() + off, Rec().Bytes() + off + n);
    }
};

}  // namespace koprana
