#pragma once

// The transponder grid of the NIT settings and of the NIT analysis: position, name, TS-ID,
// ON-ID, output frequency, symbol rate and modulation of each transponder, with two heading
// rows, and the highlight of the selected row.

#include <cstdint>
#include <string>

#include "project/TableRecords.h"

namespace koprana {

class Grid;

namespace nitgrid {
enum { kPos = 0, kName, kTsId, kOnId, kFrequency, kSymbolRate, kModulation, kCols };
constexpr int kFirstDataRow = 2;  // below the two heading rows
}  // namespace nitgrid

// "QPSK", "16 QAM" ... "1024 QAM" for the codes 0-7; empty for any other code.
std::string NitModulationText(uint8_t code);

// Headings, widths and alignments, then one row per entry from row 2 (the name column
// converted from Windows-1252). With no entries the grid keeps one row saying "No NIT
// present!". Returns the number of transponder rows (0 for that one).
int FillNitGrid(Grid& g, const AssignedProgramEntry* entries, int count);

// One step of the highlight timer: when the selected row is a data row other than
// `lastRow`, colours the name to modulation cells of every data row (the selected one light
// grey, the others white), selects the row again and remembers it.
void HighlightNitRow(Grid& g, int& lastRow);

}  // namespace koprana
