#pragma once

// Configuration tables of the table-configured cards: the project data of one card turned
// into the items of a table and back. A table is a kind byte, a 24-bit big-endian length
// and the items; an item is a tag (the table id), a BER length and its data.

#include <cstddef>
#include <cstdint>
#include <span>

#include "project/TableRecords.h"

namespace koprana {

inline constexpr size_t kConfigTableCapacity = XmlTableBuffer::kCapacity;
inline constexpr size_t kConfigTableHeader = 4;

// ConfigTableCodec's result for a table it refuses: a received table that doesn't hold
// together (lengths or counts beyond their room), or an encoding that doesn't fit the
// buffer. Nothing of the project was changed.
inline constexpr int kConfigTableRefused = -1;

// The decode that takes a card's level values of items 69 and 77 and leaves the output's
// tuning (frequency, symbol rate, modulation, switches) as the project has it.
inline constexpr int kDecodeLevelAndTilt = 2;

// Modes: 0 request form (encode) or decode; 1 and 3 append behind the previous call's
// position; 2 and 4 start behind the header. With `encode` the item named by `tableId` is
// written (the request form in mode 0), without it the whole table is decoded. Returns the
// new length of the table, or kConfigTableRefused. `outRecord` receives item 3; `decodeFlag`
// 1 makes items 69 and 77 keep only their last byte (the output's level), and
// kDecodeLevelAndTilt keeps the level and, on the cards that have one, the tilt.
int ConfigTableCodec(int mode, XmlTableBuffer& buffer, int unit, int slot, int encode, int tableId,
                     int index, int subIndex, std::span<uint8_t> outRecord, int decodeFlag);

// Said by a caller that has just cleared a card's whole data area and now decodes a table
// into it (the project load), for as long as the decode runs. The storing pass then leaves a
// list block that the table names for the first time as it is, instead of clearing it
// again: it is still clear, since no other item writes into the list blocks. The pages of
// empty lists so stay untouched, and the next clear has fewer pages to write.
class FreshCardArea {
public:
    explicit FreshCardArea(const void* area);
    ~FreshCardArea();
    FreshCardArea(const FreshCardArea&) = delete;
    FreshCardArea& operator=(const FreshCardArea&) = delete;
    static bool Is(const void* area);

private:
    const void* previous_;
};

// Set by the card editors before they read stream information: the card's firmware version
// is above 20, so the item-65 request asks for the extended content.
extern int32_t CardFirmwareAbove20;

// The services that the other service-filter cards of the head-end filter, sent as table 8.
struct ServiceFilterEntry {
    uint16_t transportStreamId, originalNetworkId, serviceId;
};
struct ServiceFilterList {
    static constexpr int kMaxEntries = 512;
    int32_t count;
    ServiceFilterEntry entries[kMaxEntries];
};
extern ServiceFilterList CollectedServiceFilters;

// Per input A-D the PIDs whose packets the card counts: slot 0 the count (up to 512), slots
// 1-512 the PIDs, slots 514-1025 the counts the card reported.
inline constexpr int kPidPassSlots = 1026, kPidPassMax = 512, kPidPassCounts = 514;
extern uint16_t PidPassList[4][kPidPassSlots];

// PID remappings the card made by itself, per output and input: count, reserved byte, up to
// 255 pairs of old and new PID.
extern uint8_t DynamicRemapList[4][4][1022];

}  // namespace koprana
