/*
 * Converts between a card's project data and a table of tagged items in a transfer buffer.
 * Decoding walks the items twice, first to check them and then to store them, so a refused table
 * changes nothing in the project. Encoding writes one item per call and then renews the length
 * field, so a table of several items grows over a series of calls on the same buffer.
 */
#include "project/ConfigTableCodec.h"

#include <array>

#include "project/ConfigTableItems.h"
#include "project/ValueSets.h"

namespace koprana {

int32_t CardFirmwareAbove20 = 0;
ServiceFilterList CollectedServiceFilters{};
uint16_t PidPassList[4][kPidPassSlots]{};
uint8_t DynamicRemapList[4][4][1022]{};

namespace {
const void* freshArea = nullptr;
}  // namespace

// Remembers the area announced before, so nested announcements work as long as they end in reverse
// order.
FreshCardArea::FreshCardArea(const void* area) : previous_(freshArea) {
    freshArea = area;
}
FreshCardArea::~FreshCardArea() {
    freshArea = previous_;
}
bool FreshCardArea::Is(const void* area) {
    // The null test keeps a null area from matching while no area is announced.
    return area != nullptr && area == freshArea;
}

// One buffer serves all items. PutItem copies its content out before it returns, so an item body
// must not call PutItem itself: the inner item would overwrite the outer one.
uint8_t* ItemScratch() {
    static std::array<uint8_t, 32000> scratch;
    return scratch.data();
}

namespace {

// Writes the tag, the number of argument bytes and the arguments. Id 69 with index 2 becomes 69,
// 1, 2; id 129 with index 1 and sub 3 becomes 129, 2, 1, 3. An id in none of the groups writes
// nothing.
void EncodeRequest(ByteWriter& w, int id, int index, int sub) {
    const uint8_t tag = static_cast<uint8_t>(id);
    if (IsOneOf(id, {2, 3, 4, 7, 16, 32})) {
        w.U8(tag);
        w.U8(0);
    } else if (id == 65) {
        w.U8(tag);
        w.U8(2);
        w.U8(static_cast<uint8_t>(sub));
        w.U8(CardFirmwareAbove20 ? 0xF0 : 0xC0);
    } else if (IsOneOf(id, {66, 67, 68, 72, 73, 74, 75, 80, 81})) {
        w.U8(tag);
        w.U8(1);
        w.U8(static_cast<uint8_t>(sub));
    } else if (IsOneOf(id, {69, 70, 71, 76, 77, 79, 137})) {
        w.U8(tag);
        w.U8(1);
        w.U8(static_cast<uint8_t>(index));
    } else if ((id >= 129 && id <= 136) || id == 138) {
        w.U8(tag);
        w.U8(2);
        w.U8(static_cast<uint8_t>(index));
        w.U8(static_cast<uint8_t>(sub));
    }
}

// One pass over the items: with `commit` clear it only checks them.
bool DecodeItems(CodecCard& c, ByteReader items, bool commit) {
    while (!items.AtEnd()) {
        const int tag = items.U8();
        const uint32_t length = items.BerLength();
        // Takes the item's data out of `items` in one step, so the next item is found even if a
        // decoder leaves bytes unread or the tag stays unknown.
        ByteReader data = items.Sub(length);
        if (!items.Ok()) return false;
        if (commit) c.cda.U8(0) |= 0x02;  // data received
        bool known = false;
        if (!DecodeSettingsItem(c, tag, data, commit, known)) return false;
        if (!known && !DecodeListItem(c, tag, data, commit, known)) return false;
    }
    return true;
}

}  // namespace

int ConfigTableCodec(int mode, XmlTableBuffer& buffer, int unit, int slot, int encode, int tableId,
                     int index, int subIndex, std::span<uint8_t> outRecord, int decodeFlag) {
    // Must come first, because unit and slot select the card areas that CodecCard refers to.
    if (unit < 0 || unit >= kUnitCount || slot < 0 || slot >= kSlotCount)
        return kConfigTableRefused;
    CodecCard c{unit,
                slot,
                Card(unit, slot).Type(),
                Card(unit, slot),
                CardData(unit, slot),
                Settings(),
                Project().cardStatus[unit],
                outRecord,
                decodeFlag,
                !encode && FreshCardArea::Is(&CardData(unit, slot))};

    if (!encode) {
        // The length field of a received table must stay inside what was received.
        if (buffer.length < static_cast<int32_t>(kConfigTableHeader) ||
            buffer.length > static_cast<int32_t>(kConfigTableCapacity))
            return kConfigTableRefused;
        ByteReader header(buffer.data + 1, 3);
        const uint32_t length = header.U24Be();
        // The subtraction can't wrap, since a buffer shorter than the header was refused above.
        // With 20 bytes received, a length of up to 16 passes; bytes behind the stated length are
        // ignored.
        if (length > static_cast<uint32_t>(buffer.length) - kConfigTableHeader)
            return kConfigTableRefused;
        const ByteReader items(buffer.data + kConfigTableHeader, length);
        if (!DecodeItems(c, items, false)) return kConfigTableRefused;
        // The reader is passed by value, so this pass starts at the first item again.
        DecodeItems(c, items, true);
        return static_cast<int>(kConfigTableHeader + length);
    }

    const bool restart = mode == 0 || mode == 2 || mode == 4;
    size_t start = restart ? kConfigTableHeader : static_cast<size_t>(buffer.length);
    // An append to a buffer that has no header yet starts behind the header's place.
    if (start < kConfigTableHeader) start = kConfigTableHeader;
    ByteWriter w(buffer.data, kConfigTableCapacity, start);
    if (mode == 0) {
        EncodeRequest(w, tableId, index, subIndex);
    } else {
        EncodeSettingsItem(c, w, tableId, index, subIndex);
        EncodeListItem(c, w, tableId, index, subIndex);
    }
    // Returns before the length field and buffer.length are renewed, so after a failed append both
    // still describe the table without the new item.
    if (!w.Ok()) return kConfigTableRefused;
    const size_t position = w.Position();
    const uint32_t length = static_cast<uint32_t>(position - kConfigTableHeader);
    // Big-endian, without the header: position 260 gives length 256, stored as 0, 1, 0. The kind
    // byte in front is not written here.
    buffer.data[1] = static_cast<uint8_t>(length >> 16);
    buffer.data[2] = static_cast<uint8_t>(length >> 8);
    buffer.data[3] = static_cast<uint8_t>(length);
    buffer.length = static_cast<int32_t>(position);
    return static_cast<int>(position);
}

}  // namespace koprana
