#pragma once

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "toolkit/Controls.h"

namespace koprana {

// Cell alignment, numbered as the grid control the program was designed against numbers it.
enum GridAlign {
    flexAlignLeftTop = 0,
    flexAlignLeftCenter = 1,
    flexAlignLeftBottom = 2,
    flexAlignCenterTop = 3,
    flexAlignCenterCenter = 4,
    flexAlignCenterBottom = 5,
    flexAlignRightTop = 6,
    flexAlignRightCenter = 7,
    flexAlignRightBottom = 8,
    flexAlignGeneral = 9,
};

enum GridSort {
    flexSortNone = 0,
    flexSortGenericAscending = 1,
    flexSortGenericDescending = 2,
    flexSortNumericAscending = 3,
    flexSortNumericDescending = 4,
    flexSortStringNoCaseAscending = 5,
    flexSortStringNoCaseDescending = 6,
    flexSortStringAscending = 7,
    flexSortStringDescending = 8,
};

// A grid of text cells with fixed heading rows and columns, column widths in twips, per-column
// and per-cell alignment, per-cell colours and bold, and the selected, top and mouse rows.
class Grid : public Control {
public:
    static constexpr int kTwipsPerPixel = 15;
    static constexpr int kRowHeightPixels = 20;
    // Rows (fixed ones included) a grid shows when its template gives no height.
    static constexpr int kDefaultShownRows = 10;

    struct Cell {
        std::string text;
        std::optional<COLORREF> fore;
        std::optional<COLORREF> back;
        bool bold = false;
        std::optional<int> align;
    };

    Grid(Window& owner, const ControlTemplate& t);

    void Clear();  // empties every cell's text and looks; keeps rows and columns
    void SetRows(int rows);
    void SetCols(int cols);
    int GetRows() const { return static_cast<int>(cells_.size()); }
    int GetCols() const { return cols_; }
    void SetFixedRows(int n);
    void SetFixedCols(int n);
    int GetFixedRows() const { return fixedRows_; }
    int GetFixedCols() const { return fixedCols_; }

    void SetColWidth(int col, int twips);
    int GetColWidth(int col) const;
    void SetColAlignment(int col, int align);
    int GetColAlignment(int col) const;

    void SetTextMatrix(int row, int col, const std::string& text);
    std::string GetTextMatrix(int row, int col) const;
    // Replaces the texts of every row from `firstRow` on at once (the grid then has
    // firstRow + rows.size() rows); a row's missing cells become empty. Looks stay by row
    // number. One change for the view, however many cells.
    void SetTextRows(int firstRow, const std::vector<std::vector<std::string>>& rows);
    void SetCellForeColor(int row, int col, std::optional<COLORREF> c);
    void SetCellBackColor(int row, int col, std::optional<COLORREF> c);
    void SetCellFontBold(int row, int col, bool bold);
    void SetCellAlignment(int row, int col, int align);
    const Cell* CellAt(int row, int col) const;
    // The alignment in force for a cell: its own, else its column's.
    int EffectiveAlignment(int row, int col) const;
    void SetRowData(int row, intptr_t data);
    intptr_t GetRowData(int row) const;

    // Rows: "AddItem" takes the cells' texts separated by tabs; index -1 appends.
    void AddItem(const std::string& tabbedTexts, int index = -1);
    bool RemoveItem(int index);

    // Sorts the rows below the fixed ones by one column; rows keep their cells, looks and
    // row data together, and equal keys keep their order.
    void Sort(int col, GridSort how);

    // The selected cell (the "current" row and column) and the selection's far corner.
    void SetRow(int row);
    int GetRow() const { return row_; }
    void SetCol(int col);
    int GetCol() const { return col_; }
    void SetColSel(int col) { colSel_ = col; }
    int GetColSel() const { return colSel_; }
    void SetTopRow(int row);
    int GetTopRow() const { return topRow_; }
    int GetMouseRow() const { return mouseRow_; }
    // How many scrolling rows the view shows in full. The view reports it whenever its size
    // or the fixed rows change; until then it follows the template's height in rows.
    void SetVisibleRows(int rows) { visibleRows_ = std::max(rows, 1); }
    int VisibleRows() const;
    // Whether a row is on screen: a fixed row, or one of the visible rows from the top row.
    bool RowIsVisible(int row) const;
    int GetMouseCol() const { return mouseCol_; }

    // What a person does.
    void UserMouseMove(int row, int col, bool buttonDown = false);
    void UserMouseDown(int row, int col);  // moves the mouse there, selects the cell
    void UserClick(int row, int col);
    void UserDoubleClick(int row, int col);
    void UserKeyUp(int vk);
    void UserWheel(int delta);
    int LastKey() const { return lastKey_; }
    int LastWheelDelta() const { return lastWheel_; }
    bool MouseButtonDown() const { return buttonDown_; }

private:
    bool Valid(int row, int col) const {
        return row >= 0 && row < GetRows() && col >= 0 && col < cols_;
    }
    Cell* At(int row, int col) { return Valid(row, col) ? &cells_[row][col] : nullptr; }
    // The current row rests on the first scrolling row once there is one, as a grid's cursor
    // never starts in its headings: a grid filled or given more heading rows starts there. So
    // does the top row, which the view draws below the headings: a top row among them would
    // count the last row on screen as out of view.
    void KeepRowOffFixedRows() {
        if (GetRows() <= fixedRows_) return;
        if (row_ < fixedRows_) row_ = fixedRows_;
        if (topRow_ < fixedRows_) topRow_ = fixedRows_;
    }

    std::vector<std::vector<Cell>> cells_;
    std::vector<intptr_t> rowData_;
    std::vector<int> colWidths_;
    std::vector<int> colAlign_;
    int cols_ = 2;
    int fixedRows_ = 1;
    int fixedCols_ = 1;
    int row_ = 1, col_ = 1, colSel_ = 1;
    int topRow_ = 1;
    int mouseRow_ = 0, mouseCol_ = 0;
    bool buttonDown_ = false;
    int lastKey_ = 0;
    int lastWheel_ = 0;
    int visibleRows_ = 0;  // 0: not reported by a view
};

}  // namespace koprana
