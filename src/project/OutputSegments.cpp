/*
 * Reads and writes the segment names and each card's list of segment numbers directly in the
 * project tables, with no copy kept here. A card's record holds a count byte followed by the
 * numbers. Default assignment and the overlap test are built on the same accessors.
 */
#include "project/OutputSegments.h"

#include <algorithm>

#include "project/ProjectTables.h"

namespace koprana {

namespace {

uint8_t* CardList(int unit, int slot) {
    return Project().segmentAssignment.bytes + (unit * kSlotCount + slot) * kCardSegmentBytes;
}

// Segments are numbered from 1, so segment 1 has the first name field.
size_t NameOffset(int segment) {
    return SegmentNameTable::kNames + (segment - 1) * SegmentNameTable::kNameWidth;
}

}  // namespace

std::string SegmentName(int segment) {
    return Project().segmentNames.Text(NameOffset(segment), SegmentNameTable::kNameWidth);
}

void SetSegmentName(int segment, const std::string& name) {
    Project().segmentNames.SetText(NameOffset(segment), SegmentNameTable::kNameWidth, name);
}

std::vector<int> CardSegments(int unit, int slot) {
    const uint8_t* list = CardList(unit, slot);
    // The cap keeps a stored count that is too large from reading beyond the list.
    const int count = std::min<int>(list[0], kMaxCardSegments);
    return std::vector<int>(list + 1, list + 1 + count);
}

void SetCardSegments(int unit, int slot, const std::vector<int>& segments) {
    uint8_t* list = CardList(unit, slot);
    // Clearing the whole record first leaves no old numbers behind a shorter list: {3, 5} is
    // stored as 2, 3, 5 and zeros. Entries beyond kMaxCardSegments are dropped.
    std::fill(list, list + kCardSegmentBytes, uint8_t{0});
    const size_t count = std::min<size_t>(segments.size(), kMaxCardSegments);
    list[0] = static_cast<uint8_t>(count);
    for (size_t i = 0; i < count; ++i) list[1 + i] = static_cast<uint8_t>(segments[i]);
}

// A single existing name stops this before anything is written; otherwise every card's list is
// replaced by segment 1 alone.
bool ApplyDefaultSegment() {
    for (int s = 1; s <= kSegmentCount; ++s)
        if (!SegmentName(s).empty()) return false;
    SetSegmentName(1, "Default");
    for (int unit = 0; unit < kUnitCount; ++unit)
        for (int slot = 0; slot < kSlotCount; ++slot) SetCardSegments(unit, slot, {1});
    return true;
}

// A card with an empty list shares nothing, not even with itself.
bool CardsShareSegment(int unitA, int slotA, int unitB, int slotB) {
    const std::vector<int> a = CardSegments(unitA, slotA);
    const std::vector<int> b = CardSegments(unitB, slotB);
    for (int s : a)
        if (std::find(b.begin(), b.end(), s) != b.end()) return true;
    return false;
}

}  // namespace koprana
