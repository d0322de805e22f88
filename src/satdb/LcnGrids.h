#pragma once

// The LCN editor's two grids as plain rows: the LCN selection (name, type, service ID,
// TS-ID, ON-ID) and the planned table (LCN and the same five). Cells hold UTF-8 texts; the
// rows are read out of a grid, worked on and written back in one go.

#include <array>
#include <string>
#include <vector>

#include "satdb/LcnFile.h"

namespace koprana {

class Grid;

namespace lcngrid {
// Selection columns.
enum { kName = 0, kType, kServiceId, kTsId, kOnId, kSelectionCols };
// Planned columns: the LCN, then the selection's five one column to the right.
enum { kLcn = 0, kPlannedCols = 6 };
constexpr int kFirstDataRow = 2;  // below the two heading rows
}  // namespace lcngrid

using SelectionRow = std::array<std::string, lcngrid::kSelectionCols>;
using PlannedRow = std::array<std::string, lcngrid::kPlannedCols>;

// Headings, widths and alignments; the grid keeps its two heading rows and nothing else.
void SetupSelectionGrid(Grid& g, bool hex);
void SetupPlannedGrid(Grid& g, bool hex);
// "[hex]" or "[dec]" over the ID columns.
void SetIdHeadings(Grid& g, int firstIdCol, bool hex);

// Rows 2 to the last of the selection; rows 2 to Rows - 2 of the planned table (its last
// row stays empty).
std::vector<SelectionRow> ReadSelectionRows(const Grid& g);
void WriteSelectionRows(Grid& g, const std::vector<SelectionRow>& rows);
std::vector<PlannedRow> ReadPlannedRows(const Grid& g);
void WritePlannedRows(Grid& g, const std::vector<PlannedRow>& rows);

// File rows as grid rows (IDs shown in the given base) and back (IDs read in that base).
SelectionRow SelectionRowOf(const LcnFileRow& r, bool hex);
PlannedRow PlannedRowOf(const LcnFileRow& r, bool hex);
LcnFileRow FileRowOfSelection(const SelectionRow& r, bool hex);
LcnFileRow FileRowOfPlanned(const PlannedRow& r, bool hex);

// The selection's order: by name, ignoring case (on the names' Windows-1252 bytes), by an
// exchange sort, which is not stable: equal names come out in the order it leaves them.
void SortSelectionRows(std::vector<SelectionRow>& rows);
// The selection grid's rows from a database read: shown in the given base, sorted, written
// once.
void FillSelectionGrid(Grid& g, const LcnFileContent& database, bool hex);

// Converts the ID cells between hexadecimal and decimal.
void ConvertIdCells(std::vector<SelectionRow>& rows, bool toHex);
void ConvertIdCells(std::vector<PlannedRow>& rows, bool toHex);

// The planned table's numbering (rows are the data rows, LCNs in column 0).
int LcnOf(const PlannedRow& r);
// Puts a program (its five selection cells) at `index` (== size: at the end). The programs
// from there up to the first gap in the LCNs move on one number; the first gap takes one
// number; the programs behind it keep theirs. At the end it gets the LCN above + 1 (1 first).
void InsertPlannedProgram(std::vector<PlannedRow>& rows, size_t index, const SelectionRow& program);
// Takes the program at `index` out; the programs up to the first gap take the numbers before
// them, those behind the gap keep theirs.
void DeletePlannedProgram(std::vector<PlannedRow>& rows, size_t index);
// Gives the row at `index` the LCN n and renumbers the run of consecutive LCNs that follows
// it. False, with nothing changed, when a new number would leave 0-9999.
bool RenumberPlanned(std::vector<PlannedRow>& rows, size_t index, int n);

}  // namespace koprana
