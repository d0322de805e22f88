#pragma once

// Shared facts of the project file's layout for its writer and reader.

#include <cstddef>
#include <cstdint>
#include <string>

namespace koprana {

inline constexpr uint8_t kCurrentFormatLetter = 'V';
inline constexpr uint8_t kPlanningUnitFormatLetter = '5';  // the older ".r12" files
inline constexpr size_t kUnitHeaderSize = 636;  // unit header and the first two card bytes
inline constexpr size_t kTableHeadSize = 4;     // kind byte and 24-bit length
inline constexpr size_t kSegmentNameFiller = 2;
inline constexpr uint8_t kOutputSegmentsFlag = 0x08;  // CardSetupFlags bit 3

// "[<unit>. Einheit / <card>. Karte<suffix>]"; unit and card count from 1.
std::string CardSectionKey(int unit, int card, const char* suffix);

// The same as a header in the file: with a leading CR LF when asked, and one behind.
std::string CardSectionHeader(int unit, int card, const char* suffix, bool leadingLineEnd);

// The project's unit count, held to 0-20.
int ProjectUnitCount();

}  // namespace koprana
