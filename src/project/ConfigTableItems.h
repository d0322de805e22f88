#pragma once

// Inside the configuration-table codec: the card an item is coded for and the item coders.
// Decoders parse the whole item first and change the project only with `commit`, so a table
// is checked completely before any of it is stored.

#include <bitset>
#include <cstdint>
#include <span>

#include "project/ByteStream.h"
#include "project/ProjectTables.h"

namespace koprana {

struct CodecCard {
    int unit, slot, type;
    CardRecord& cr;
    CardDataArea& cda;
    ProjectSettings& ps;
    CardStatusArea& status;
    std::span<uint8_t> out;
    int decodeFlag;
    // The data area was cleared right before this decode (FreshCardArea); the lists (tags
    // 129-138, outputs and inputs 1-4) that the storing pass has filled so far are noted, so a
    // list named again is cleared.
    bool freshArea = false;
    std::bitset<10 * 16> filledLists{};
};

// The item's body goes to a scratch buffer first, so its length is known before the tag and
// the length are written.
uint8_t* ItemScratch();
template <class Body>
void PutItem(ByteWriter& w, int tag, Body&& body) {
    ByteWriter data(ItemScratch(), 32000);
    body(data);
    if (!data.Ok()) {
        w.Fail();
        return;
    }
    w.U8(static_cast<uint8_t>(tag));
    w.BerLength(static_cast<uint32_t>(data.Position()));
    w.Bytes(ItemScratch(), data.Position());
}

// Items of the card's inputs, outputs and settings (2-81) and the list items (65, 66, 68,
// 129-138). Encoders write the data form of the item; decoders read the item from `r` (taken
// by reference: a reader copied into each call is read back before its parts are stored,
// which stalls every item), return false for an item that doesn't hold together, and `known`
// tells whether the tag is one of theirs; a decoder that doesn't know the tag reads nothing.
void EncodeSettingsItem(CodecCard& c, ByteWriter& w, int id, int index, int sub);
void EncodeListItem(CodecCard& c, ByteWriter& w, int id, int index, int sub);
bool DecodeSettingsItem(CodecCard& c, int tag, ByteReader& r, bool commit, bool& known);
bool DecodeListItem(CodecCard& c, int tag, ByteReader& r, bool commit, bool& known);

// An index byte 1-4 of an input, output or entry.
inline bool ValidIndex(int n) {
    return n >= 1 && n <= 4;
}

}  // namespace koprana
