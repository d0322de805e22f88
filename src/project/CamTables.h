#pragma once

// The CAM tables of a service-filter card: per CAM and position a CamSelectionTable in the
// card's data area (which services, or which components of a service, the CAM descrambles,
// and the CA mode in bit 7 of the flags), the CAM state the card reports in the same shape,
// and the CAM information list (one 44-byte entry per service stored for a CAM).

#include <cstddef>
#include <cstdint>

#include "project/ByteFields.h"
#include "project/CardDataArea.h"
#include "project/XmlCardState.h"

namespace koprana {

struct CamTableLayout {
    static constexpr size_t kFirst = 306160, kSize = 10636;
    static constexpr size_t kFlags = 0, kTsId = 2, kOnId = 4, kCount = 6;
    static constexpr size_t kEntries = 268, kEntrySize = 324, kItems = 4, kItemSize = 10;
    static constexpr int kMaxEntries = 32, kMaxItems = 32;
    static constexpr int kPositions = 4;
    // The table of a CAM (0, 1) at a position (0-3).
    static constexpr size_t Table(int cam, int position) {
        return kFirst + kSize * (kPositions * static_cast<size_t>(cam) + position);
    }
};

// One component record: stream type, PID (bit 14 in a CAM state: reported scrambled),
// occurrence index among the service's components of that stream type, language code.
struct CamItem {
    uint8_t* p;
    uint16_t StreamType() const { return GetU16(p); }
    uint16_t PidWord() const { return GetU16(p + 2); }
    uint8_t Occurrence() const { return p[4]; }
    const uint8_t* Language() const { return p + 5; }
};

struct CamEntry {
    uint8_t* p;
    uint16_t ServiceId() const { return GetU16(p); }
    void SetServiceId(uint16_t v) const { PutU16(p, v); }
    // The records present, bounded by the room; 0 stands for the whole service.
    int ItemCount() const {
        const int n = p[2] & 0x7F;
        return n > CamTableLayout::kMaxItems ? CamTableLayout::kMaxItems : n;
    }
    void SetItemCount(int n) const { p[2] = static_cast<uint8_t>(n); }
    CamItem Item(int k) const {
        return {p + CamTableLayout::kItems + CamTableLayout::kItemSize * static_cast<size_t>(k)};
    }
};

class CamSelectionTable {
public:
    explicit CamSelectionTable(uint8_t* p) : p_(p) {}
    uint8_t& Flags() const { return p_[CamTableLayout::kFlags]; }
    uint16_t TsId() const { return GetU16(p_ + CamTableLayout::kTsId); }
    uint16_t OnId() const { return GetU16(p_ + CamTableLayout::kOnId); }
    void SetIds(uint16_t tsId, uint16_t onId) const {
        PutU16(p_ + CamTableLayout::kTsId, tsId);
        PutU16(p_ + CamTableLayout::kOnId, onId);
    }
    // The entries present, bounded by the room (a loaded file or a card may say more).
    int Count() const {
        const int n = p_[CamTableLayout::kCount];
        return n > CamTableLayout::kMaxEntries ? CamTableLayout::kMaxEntries : n;
    }
    void SetCount(int n) const { p_[CamTableLayout::kCount] = static_cast<uint8_t>(n); }
    CamEntry Entry(int k) const {
        return {p_ + CamTableLayout::kEntries +
                CamTableLayout::kEntrySize * static_cast<size_t>(k)};
    }

private:
    uint8_t* p_;
};

inline CamSelectionTable CamSelectionOf(CardDataArea& d, int cam, int position) {
    return CamSelectionTable(d.bytes + CamTableLayout::Table(cam, position));
}
// The state of CAM `cam` (0, 1) as the card last reported it (item 136).
inline CamSelectionTable CamStateOf(int cam) {
    return CamSelectionTable(CamStateBlocks[cam].bytes);
}

// The CAM information list: 32 entries of 44 bytes.
struct CamInfoLayout {
    static constexpr size_t kEntrySize = 44, kNameWidth = 33;
    static constexpr int kMaxEntries = 32;
    static constexpr size_t kKey = 0, kTsId = 4, kOnId = 6, kServiceId = 8, kName = 10;
    static_assert(kMaxEntries * kEntrySize == CardDataArea::kCamInfoSize);
    static_assert(kName + kNameWidth <= kEntrySize);
};

}  // namespace koprana
