#pragma once

// What the list reports read of the card records: which slots count, bounded texts and
// frequency texts of BCD pairs held at two offsets.

#include <cstddef>
#include <cstdint>
#include <string>

#include "project/ByteFields.h"
#include "project/ValueSets.h"

namespace koprana {

// Slots 1-8 count in every unit record, except the one-slot units (type 3) and the
// two-slot units (type 4).
constexpr int ListedSlots(int unitType) {
    return unitType == 3 ? 1 : unitType == 4 ? 2 : 8;
}

// The text of a field of `width` bytes, at most `maxChars` characters.
inline std::string FieldText(const uint8_t* bytes, size_t offset, size_t width, size_t maxChars) {
    std::string s = GetText(bytes + offset, width);
    if (s.size() > maxChars) s.resize(maxChars);
    return s;
}

// "474,0": the four digits of the BCD pair at highOffset (thousands, hundreds) and
// lowOffset (tens, units), a comma after the third.
std::string FrequencyText(const uint8_t* bytes, size_t highOffset, size_t lowOffset);
// The FM text of the pair ("104,73", "87,50").
std::string FmFrequencyText(const uint8_t* bytes, size_t highOffset, size_t lowOffset);
// The four digits as they are ("4712").
std::string DigitsText(const uint8_t* bytes, size_t highOffset, size_t lowOffset);

}  // namespace koprana
