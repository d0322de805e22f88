#pragma once

// The output segments (distribution branches) of the head-end: up to 24 named segments, and
// per card the ascending list of segments it feeds. Counts come from project files and are
// read as at most 40 numbers, whatever the stored count byte says.

#include <string>
#include <vector>

namespace koprana {

inline constexpr int kSegmentCount = 24;         // segments 1-24
inline constexpr int kMaxCardSegments = 40;      // numbers a card's list holds
inline constexpr size_t kCardSegmentBytes = 41;  // count and 40 numbers

// The name of segment 1-24 (Windows-1252 bytes); empty: not defined.
std::string SegmentName(int segment);
void SetSegmentName(int segment, const std::string& name);

// The segment numbers of a card, in stored order (at most 40).
std::vector<int> CardSegments(int unit, int slot);
// Stores a card's list (numbers 1-24, ascending; at most 40 taken).
void SetCardSegments(int unit, int slot, const std::vector<int>& segments);

// When no segment has a name: segment 1 is named "Default" and every card slot of every
// unit feeds it alone. Returns whether it did so.
bool ApplyDefaultSegment();

// Two cards have at least one segment number in common (an empty list shares none).
bool CardsShareSegment(int unitA, int slotA, int unitB, int slotB);

}  // namespace koprana
