/*
 * Holds a text grid's contents, selection and scroll position, and turns mouse, wheel and key
 * input into notifications. cells_ and rowData_ grow, shrink and reorder together, one entry per
 * row, while colWidths_ and colAlign_ keep one per column. Code that adds rows or changes the
 * heading count calls KeepRowOffFixedRows, then Changed. The input methods store the mouse cell,
 * key or wheel step before calling Raise, so handlers can read them through the getters.
 */
#include "toolkit/Grid.h"
#include "platform/LetterCase.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <numeric>

namespace koprana {

// SetCols has to run even though cols_ already starts at 2, because it fills colWidths_ and
// colAlign_.
Grid::Grid(Window& owner, const ControlTemplate& t) : Control(owner, t) {
    SetRows(2);
    SetCols(2);
}

void Grid::Clear() {
    for (auto& row : cells_)
        for (Cell& c : row) c = Cell();
    Changed();
}

void Grid::SetRows(int rows) {
    rows = std::max(rows, 0);
    cells_.resize(rows, std::vector<Cell>(cols_));
    rowData_.resize(rows, 0);
    if (row_ >= rows) row_ = std::max(rows - 1, 0);
    // A top row past the end returns to the first scrolling row, not to the last row: with one
    // heading row, shrinking from 20 rows to 5 turns a top row of 12 into 1.
    if (topRow_ >= rows) topRow_ = std::max(std::min(fixedRows_, rows - 1), 0);
    KeepRowOffFixedRows();
    Changed();
}

void Grid::SetCols(int cols) {
    cols_ = std::max(cols, 0);
    for (auto& row : cells_) row.resize(cols_);
    // New columns start 960 twips wide, 64 pixels at kTwipsPerPixel.
    colWidths_.resize(cols_, 960);
    colAlign_.resize(cols_, flexAlignGeneral);
    if (col_ >= cols_) col_ = std::max(cols_ - 1, 0);
    Changed();
}

void Grid::SetFixedRows(int n) {
    fixedRows_ = std::clamp(n, 0, GetRows());
    KeepRowOffFixedRows();
    Changed();
}

void Grid::SetFixedCols(int n) {
    fixedCols_ = std::clamp(n, 0, cols_);
    Changed();
}

void Grid::SetColWidth(int col, int twips) {
    if (col < 0 || col >= cols_) return;
    colWidths_[col] = twips;
    Changed();
}

int Grid::GetColWidth(int col) const {
    return col >= 0 && col < cols_ ? colWidths_[col] : 0;
}

void Grid::SetColAlignment(int col, int align) {
    if (col < 0 || col >= cols_) return;
    colAlign_[col] = align;
    Changed();
}

int Grid::GetColAlignment(int col) const {
    return col >= 0 && col < cols_ ? colAlign_[col] : flexAlignGeneral;
}

void Grid::SetTextMatrix(int row, int col, const std::string& text) {
    if (Cell* c = At(row, col)) {
        c->text = text;
        Changed();
    }
}

void Grid::SetTextRows(int firstRow, const std::vector<std::vector<std::string>>& rows) {
    // A firstRow past the end appends right after the last row, leaving no gap. Rows that stay
    // keep their row data too.
    firstRow = std::clamp(firstRow, 0, GetRows());
    const int total = firstRow + static_cast<int>(rows.size());
    cells_.resize(total, std::vector<Cell>(cols_));
    rowData_.resize(total, 0);
    for (size_t r = 0; r < rows.size(); ++r) {
        std::vector<Cell>& cells = cells_[firstRow + r];
        for (int c = 0; c < cols_; ++c)
            cells[c].text = static_cast<size_t>(c) < rows[r].size() ? rows[r][c] : std::string();
    }
    if (row_ >= total) row_ = std::max(total - 1, 0);
    if (topRow_ >= total) topRow_ = std::max(std::min(fixedRows_, total - 1), 0);
    KeepRowOffFixedRows();
    Changed();
}

std::string Grid::GetTextMatrix(int row, int col) const {
    return Valid(row, col) ? cells_[row][col].text : std::string();
}

void Grid::SetCellForeColor(int row, int col, std::optional<COLORREF> color) {
    if (Cell* c = At(row, col)) {
        c->fore = color;
        Changed();
    }
}

void Grid::SetCellBackColor(int row, int col, std::optional<COLORREF> color) {
    if (Cell* c = At(row, col)) {
        c->back = color;
        Changed();
    }
}

void Grid::SetCellFontBold(int row, int col, bool bold) {
    if (Cell* c = At(row, col)) {
        c->bold = bold;
        Changed();
    }
}

void Grid::SetCellAlignment(int row, int col, int align) {
    if (Cell* c = At(row, col)) {
        c->align = align;
        Changed();
    }
}

const Grid::Cell* Grid::CellAt(int row, int col) const {
    return Valid(row, col) ? &cells_[row][col] : nullptr;
}

int Grid::EffectiveAlignment(int row, int col) const {
    const Cell* c = CellAt(row, col);
    if (c && c->align) return *c->align;
    return GetColAlignment(col);
}

void Grid::SetRowData(int row, intptr_t data) {
    if (row >= 0 && row < GetRows()) rowData_[row] = data;
}

intptr_t Grid::GetRowData(int row) const {
    return row >= 0 && row < GetRows() ? rowData_[row] : 0;
}

void Grid::AddItem(const std::string& tabbedTexts, int index) {
    if (index < 0 || index > GetRows()) index = GetRows();
    std::vector<Cell> row(cols_);
    size_t start = 0;
    // `start` may equal the length, so a trailing tab still yields an empty text. Two texts in a
    // three-column grid leave the third cell empty; texts beyond the last column are dropped.
    for (int c = 0; c < cols_ && start <= tabbedTexts.size(); ++c) {
        size_t tab = tabbedTexts.find('\t', start);
        row[c].text =
            tabbedTexts.substr(start, tab == std::string::npos ? std::string::npos : tab - start);
        if (tab == std::string::npos) break;
        start = tab + 1;
    }
    cells_.insert(cells_.begin() + index, std::move(row));
    rowData_.insert(rowData_.begin() + index, 0);
    KeepRowOffFixedRows();
    Changed();
}

bool Grid::RemoveItem(int index) {
    // One scrolling row has to remain: with one heading row, a grid of two rows refuses. This also
    // keeps GetRows() above zero after the erase, so row_ can't become negative below.
    if (index < 0 || index >= GetRows() || GetRows() <= fixedRows_ + 1) return false;
    cells_.erase(cells_.begin() + index);
    rowData_.erase(rowData_.begin() + index);
    if (row_ >= GetRows()) row_ = GetRows() - 1;
    Changed();
    return true;
}

namespace {

int CompareText(const std::string& a, const std::string& b, bool noCase) {
    if (noCase) return CompareIgnoringCase(a, b);
    const int c = a.compare(b);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

// True only when strtod consumes the whole text, so "12" passes while "12 kg" and an empty text
// don't.
bool IsNumber(const std::string& s, double& value) {
    char* end = nullptr;
    value = std::strtod(s.c_str(), &end);
    return !s.empty() && end && *end == 0;
}

}  // namespace

void Grid::Sort(int col, GridSort how) {
    if (col < 0 || col >= cols_ || how == flexSortNone || GetRows() <= fixedRows_) return;
    bool descending = how == flexSortGenericDescending || how == flexSortNumericDescending ||
                      how == flexSortStringNoCaseDescending || how == flexSortStringDescending;
    auto less = [&](const std::string& a, const std::string& b) {
        double x, y;
        switch (how) {
            case flexSortNumericAscending:
            case flexSortNumericDescending:
                // strtod takes a leading number and gives 0 when there is none: "12 kg" sorts as
                // 12, an empty cell as 0.
                return std::strtod(a.c_str(), nullptr) < std::strtod(b.c_str(), nullptr);
            case flexSortGenericAscending:
            case flexSortGenericDescending:
                // Values decide only when both cells are numbers: 9 comes before 10, but "9 kg"
                // comes after "10" as text.
                if (IsNumber(a, x) && IsNumber(b, y)) return x < y;
                return CompareText(a, b, true) < 0;
            case flexSortStringNoCaseAscending:
            case flexSortStringNoCaseDescending: return CompareText(a, b, true) < 0;
            default: return CompareText(a, b, false) < 0;
        }
    };
    // Row numbers are sorted first, so that cells and row data can then follow the same order. The
    // comparisons are finished before the moves empty the rows of cells_.
    std::vector<int> order(GetRows() - fixedRows_);
    std::iota(order.begin(), order.end(), fixedRows_);
    std::stable_sort(order.begin(), order.end(), [&](int r1, int r2) {
        const std::string& a = cells_[r1][col].text;
        const std::string& b = cells_[r2][col].text;
        // Descending swaps the operands instead of negating the result. Negation would make equal
        // keys each precede the other, which std::stable_sort doesn't allow; the swap keeps them
        // in their order.
        return descending ? less(b, a) : less(a, b);
    });
    std::vector<std::vector<Cell>> cells(cells_.begin(), cells_.begin() + fixedRows_);
    std::vector<intptr_t> data(rowData_.begin(), rowData_.begin() + fixedRows_);
    for (int r : order) {
        cells.push_back(std::move(cells_[r]));
        data.push_back(rowData_[r]);
    }
    cells_ = std::move(cells);
    rowData_ = std::move(data);
    Changed();
}

void Grid::SetRow(int row) {
    if (row < 0 || row >= GetRows()) return;
    row_ = row;
    Changed();
}

// Collapses the selection to one column, so a wider one needs SetColSel after this call.
void Grid::SetCol(int col) {
    if (col < 0 || col >= cols_) return;
    col_ = col;
    colSel_ = col;
    Changed();
}

void Grid::SetTopRow(int row) {
    // `first` can't exceed the last row number, so std::clamp gets a valid range even in an empty
    // grid. Ten rows with one heading row allow 1 to 9.
    int first = std::min(fixedRows_, std::max(GetRows() - 1, 0));
    topRow_ = std::clamp(row, first, std::max(GetRows() - 1, first));
    Changed();
}

int Grid::VisibleRows() const {
    if (visibleRows_ > 0) return visibleRows_;
    // The template's height counts the headings, so they come off: the default 10 rows with one
    // heading leave 9.
    const int shown = hint_.height > 0 ? hint_.height : kDefaultShownRows;
    return std::max(shown - fixedRows_, 1);
}

bool Grid::RowIsVisible(int row) const {
    if (row < 0 || row >= GetRows()) return false;
    if (row < fixedRows_) return true;
    return row >= topRow_ && row < topRow_ + VisibleRows();
}

void Grid::UserMouseMove(int row, int col, bool buttonDown) {
    mouseRow_ = row;
    mouseCol_ = col;
    buttonDown_ = buttonDown;
    Raise(Notify::MouseMove);
}

void Grid::UserMouseDown(int row, int col) {
    if (!enabled_) return;
    mouseRow_ = row;
    mouseCol_ = col;
    buttonDown_ = true;
    // Clicking a scrolling cell selects it; the fixed headings don't take the selection.
    if (row >= fixedRows_ && row < GetRows()) row_ = row;
    // Row and column are judged separately: a click on a row heading moves the current row and
    // keeps the column.
    if (col >= fixedCols_ && col < cols_) col_ = colSel_ = col;
    Changed();
    Raise(Notify::MouseDown);
}

void Grid::UserClick(int row, int col) {
    // A handler run by UserMouseDown may destroy the grid. The local token stays readable then,
    // and no member is touched once it says false.
    std::shared_ptr<bool> alive = AliveToken();
    UserMouseDown(row, col);
    if (!*alive) return;
    buttonDown_ = false;
    Raise(Notify::Clicked);
}

void Grid::UserDoubleClick(int row, int col) {
    std::shared_ptr<bool> alive = AliveToken();
    UserClick(row, col);
    if (*alive) Raise(Notify::DblClick);
}

void Grid::UserKeyUp(int vk) {
    lastKey_ = vk;
    Raise(Notify::KeyUp);
}

void Grid::UserWheel(int delta) {
    lastWheel_ = delta;
    Raise(Notify::MouseWheel);
}

}  // namespace koprana
