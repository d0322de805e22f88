/*
 * Turns the two grids into vectors of text rows and back, and does the sorting, base conversion
 * and LCN numbering on those vectors. A caller reads the rows out, changes them and writes them
 * back; no state is kept in between. IDs and LCNs stay texts and are parsed whenever a number is
 * needed, so the caller must name the base the cells are shown in. The planned table's closing
 * empty row is left out on reading and put back on writing.
 */
#include "satdb/LcnGrids.h"

#include <algorithm>
#include <cstdint>
#include <numeric>

#include "project/Windows1252.h"
#include "toolkit/Grid.h"

namespace koprana {

using namespace lcngrid;

namespace {

constexpr int kMaxLcn = 9999;

// Column widths in twips.
constexpr int kNameWidth = 1900, kFieldWidth = 1000, kLcnWidth = 500;

void SetupCommon(Grid& g, int cols) {
    g.SetCols(cols);
    g.SetRows(2);
    g.SetFixedRows(2);
    g.SetFixedCols(0);
    g.SetTextRows(0, {{}, {}});
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < cols; ++c) g.SetCellBackColor(r, c, std::nullopt);
}

// The name's sort key: its Windows-1252 bytes with the ASCII letters in lower case.
std::string SortKey(const std::string& utf8) {
    // The letters outside ASCII keep their bytes: 0xC4 and 0xE4, one letter in upper and lower
    // case, stay different and sort behind "z".
    std::string key = Utf8ToCp1252(utf8);
    for (char& c : key)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return key;
}

int CompareKeys(const std::string& a, const std::string& b) {
    const size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        // Compared as unsigned, since a plain char may be signed and 0xE4 would then come before
        // the ASCII letters.
        const auto x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
        if (x != y) return x < y ? -1 : 1;
    }
    // With an equal beginning the shorter key comes first: "arte" before "arte hd".
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

template <class Row>
std::vector<Row> ReadRows(const Grid& g, int end) {
    std::vector<Row> rows;
    // The end is exclusive; a grid with nothing below its headings gives an empty vector.
    for (int r = kFirstDataRow; r < end; ++r) {
        Row row;
        for (size_t c = 0; c < row.size(); ++c) row[c] = g.GetTextMatrix(r, static_cast<int>(c));
        rows.push_back(std::move(row));
    }
    return rows;
}

template <class Row>
std::vector<std::vector<std::string>> Cells(const std::vector<Row>& rows) {
    std::vector<std::vector<std::string>> cells;
    cells.reserve(rows.size() + 1);
    for (const Row& r : rows) cells.emplace_back(r.begin(), r.end());
    return cells;
}

std::string Converted(const std::string& cell, bool toHex) {
    // The cell is read in the base it is leaving. Converting twice in the same direction would
    // misread it: hexadecimal "0010" taken as decimal 10 becomes "000A". A cell without a number
    // becomes an ID of 0.
    return IdCellText(ParseIdCell(cell, !toHex), toHex);
}

std::string LcnText(int lcn) {
    return std::to_string(lcn);
}

}  // namespace

void SetIdHeadings(Grid& g, int firstIdCol, bool hex) {
    for (int c = firstIdCol; c < firstIdCol + 3; ++c)
        g.SetTextMatrix(1, c, hex ? "[hex]" : "[dec]");
}

void SetupSelectionGrid(Grid& g, bool hex) {
    SetupCommon(g, kSelectionCols);
    const char* heads[] = {"Program", "Type", "Serv-ID", "TS-ID", "ON-ID"};
    for (int c = 0; c < kSelectionCols; ++c) {
        g.SetTextMatrix(0, c, heads[c]);
        g.SetColWidth(c, c == kName ? kNameWidth : kFieldWidth);
        g.SetColAlignment(c, c == kName ? flexAlignLeftCenter : flexAlignCenterCenter);
    }
    SetIdHeadings(g, kServiceId, hex);
}

void SetupPlannedGrid(Grid& g, bool hex) {
    SetupCommon(g, kPlannedCols);
    const char* heads[] = {"LCN", "Program", "Type", "Serv-ID", "TS-ID", "ON-ID"};
    for (int c = 0; c < kPlannedCols; ++c) {
        g.SetTextMatrix(0, c, heads[c]);
        // Column 1 is the name here, one to the right of kName.
        g.SetColWidth(c, c == kLcn ? kLcnWidth : c == 1 ? kNameWidth : kFieldWidth);
        g.SetColAlignment(c, c == 1 ? flexAlignLeftCenter : flexAlignCenterCenter);
    }
    SetIdHeadings(g, 1 + kServiceId, hex);
}

std::vector<SelectionRow> ReadSelectionRows(const Grid& g) {
    return ReadRows<SelectionRow>(g, g.GetRows());
}

void WriteSelectionRows(Grid& g, const std::vector<SelectionRow>& rows) {
    g.SetTextRows(kFirstDataRow, Cells(rows));
}

std::vector<PlannedRow> ReadPlannedRows(const Grid& g) {
    return ReadRows<PlannedRow>(g, g.GetRows() - 1);
}

void WritePlannedRows(Grid& g, const std::vector<PlannedRow>& rows) {
    auto cells = Cells(rows);
    cells.emplace_back();  // the empty row that always ends the table
    g.SetTextRows(kFirstDataRow, cells);
}

SelectionRow SelectionRowOf(const LcnFileRow& r, bool hex) {
    // The order must follow the column enum, service ID first, which is not the order of the
    // fields in LcnFileRow.
    return {Cp1252ToUtf8(r.name), LcnTypeText(r.type), IdCellText(r.serviceId, hex),
            IdCellText(r.transportStreamId, hex), IdCellText(r.originalNetworkId, hex)};
}

PlannedRow PlannedRowOf(const LcnFileRow& r, bool hex) {
    const SelectionRow s = SelectionRowOf(r, hex);
    return {LcnText(r.first), s[0], s[1], s[2], s[3], s[4]};
}

LcnFileRow FileRowOfSelection(const SelectionRow& r, bool hex) {
    LcnFileRow f;
    // The row's first field stays 0; the database writer puts a running number in its place.
    f.name = Utf8ToCp1252(r[kName]);
    f.type = LcnTypeOfText(r[kType]);
    f.serviceId = ParseIdCell(r[kServiceId], hex);
    f.transportStreamId = ParseIdCell(r[kTsId], hex);
    f.originalNetworkId = ParseIdCell(r[kOnId], hex);
    return f;
}

LcnFileRow FileRowOfPlanned(const PlannedRow& r, bool hex) {
    SelectionRow s;
    std::copy(r.begin() + 1, r.end(), s.begin());
    LcnFileRow f = FileRowOfSelection(s, hex);
    // The LCN is decimal in both displays; the base given applies to the IDs alone.
    f.first = static_cast<int16_t>(ParseIdCell(r[kLcn], false));
    return f;
}

void SortSelectionRows(std::vector<SelectionRow>& rows) {
    std::vector<std::string> keys;
    keys.reserve(rows.size());
    for (const SelectionRow& r : rows) keys.push_back(SortKey(r[kName]));
    // Exchange sort: every later row that compares lower is swapped into place b.
    std::vector<size_t> order(rows.size());
    std::iota(order.begin(), order.end(), size_t{0});
    // Only indices are swapped, against keys computed once. Names b, B, a show the lost order of
    // equals: a changes places with the first b, which leaves a, B, b.
    for (size_t b = 0; b < order.size(); ++b)
        for (size_t s = b + 1; s < order.size(); ++s)
            if (CompareKeys(keys[order[s]], keys[order[b]]) < 0) std::swap(order[b], order[s]);
    std::vector<SelectionRow> sorted;
    sorted.reserve(rows.size());
    for (size_t i : order) sorted.push_back(std::move(rows[i]));
    rows = std::move(sorted);
}

void FillSelectionGrid(Grid& g, const LcnFileContent& database, bool hex) {
    std::vector<SelectionRow> rows;
    rows.reserve(database.rows.size());
    for (const LcnFileRow& r : database.rows) rows.push_back(SelectionRowOf(r, hex));
    SortSelectionRows(rows);
    WriteSelectionRows(g, rows);
}

void ConvertIdCells(std::vector<SelectionRow>& rows, bool toHex) {
    for (SelectionRow& r : rows)
        for (int c : {kServiceId, kTsId, kOnId}) r[c] = Converted(r[c], toHex);
}

void ConvertIdCells(std::vector<PlannedRow>& rows, bool toHex) {
    for (PlannedRow& r : rows)
        for (int c : {kServiceId, kTsId, kOnId}) r[1 + c] = Converted(r[1 + c], toHex);
}

int LcnOf(const PlannedRow& r) {
    return static_cast<int16_t>(ParseIdCell(r[kLcn], false));
}

void InsertPlannedProgram(std::vector<PlannedRow>& rows, size_t index,
                          const SelectionRow& program) {
    index = std::min(index, rows.size());
    // The numbers are held apart from the programs, so that inserting moves programs past the LCN
    // column. For LCNs 1, 2, 3, 7 and index 1 the search below stops at 7 (not 3 + 1), and the
    // column becomes 1, 2, 3, 4, 7: the new program has 2, the old 2 and 3 move on, 7 stays.
    std::vector<std::string> lcns;
    for (const PlannedRow& r : rows) lcns.push_back(r[kLcn]);
    PlannedRow added;
    std::copy(program.begin(), program.end(), added.begin() + 1);
    rows.insert(rows.begin() + static_cast<long>(index), added);
    // The LCN column stays where it was; the new last row has none yet.
    lcns.emplace_back();
    const size_t last = rows.size() - 1;
    auto lcn = [&](size_t i) { return static_cast<int16_t>(ParseIdCell(lcns[i], false)); };
    if (index == last) {
        lcns[last] = LcnText(last == 0 ? 1 : lcn(last - 1) + 1);
    } else {
        size_t g = index + 1;
        while (g < last && lcn(g) == lcn(g - 1) + 1) ++g;
        if (g < last) {
            // From the end backwards, so that a number is copied on before it is overwritten.
            for (size_t i = last; i > g; --i) lcns[i] = lcns[i - 1];
            lcns[g] = LcnText(lcn(g - 1) + 1);
        } else {
            // No gap up to the end: the column grows by the number after the highest of the run.
            lcns[last] = LcnText(lcn(last - 1) + 1);
        }
    }
    for (size_t i = 0; i < rows.size(); ++i) rows[i][kLcn] = lcns[i];
}

void DeletePlannedProgram(std::vector<PlannedRow>& rows, size_t index) {
    if (index >= rows.size()) return;
    std::vector<std::string> lcns;
    for (const PlannedRow& r : rows) lcns.push_back(r[kLcn]);
    auto lcn = [&](size_t i) { return static_cast<int16_t>(ParseIdCell(lcns[i], false)); };
    const size_t n = rows.size();
    size_t g = index + 1;
    while (g < n && lcn(g) == lcn(g - 1) + 1) ++g;
    // Closing up at the gap drops the last number of the run: deleting index 1 from 1, 2, 3, 7
    // leaves 1, 2, 7. Without a gap the numbers stay in place and the pop below takes the last one
    // off.
    if (g < n)
        for (size_t i = g; i < n; ++i) lcns[i - 1] = lcns[i];
    lcns.pop_back();
    rows.erase(rows.begin() + static_cast<long>(index));
    for (size_t i = 0; i < rows.size(); ++i) rows[i][kLcn] = lcns[i];
}

bool RenumberPlanned(std::vector<PlannedRow>& rows, size_t index, int n) {
    if (index >= rows.size()) return false;
    // The run is followed on the old numbers, before a cell changes: with 5, 6, 9 and n = 20 from
    // the first row, next is 20, 21 and 9 stays.
    std::vector<int> next{n};
    for (size_t r = index + 1; r < rows.size() && LcnOf(rows[r]) == LcnOf(rows[r - 1]) + 1; ++r)
        next.push_back(next.back() + 1);
    // The numbers rise by one, so testing the first and the last covers those between.
    if (n < 0 || next.back() > kMaxLcn) return false;
    for (size_t i = 0; i < next.size(); ++i) rows[index + i][kLcn] = LcnText(next[i]);
    return true;
}

}  // namespace koprana
