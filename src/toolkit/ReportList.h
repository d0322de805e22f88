#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "toolkit/Controls.h"

namespace koprana {

// A list with column headings: rows of cell texts, each row with item data, single or
// multiple selection (Style::kMultiple).
class ReportList : public Control {
public:
    // How a column aligns its heading and cells.
    enum Align { kLeft = 0, kRight = 1, kCenter = 2 };
    struct Column {
        std::string heading;
        int width = 80;  // pixels
        Align align = kLeft;
    };

    using Control::Control;

    int InsertColumn(int index, const std::string& heading, int width, Align align = kLeft);
    bool DeleteColumn(int index);
    const std::vector<Column>& Columns() const { return columns_; }
    void SetColumnWidth(int index, int width);

    int InsertItem(int index, const std::string& text);  // index past the end: appends
    bool DeleteItem(int index);
    void DeleteAllItems();
    int GetItemCount() const { return static_cast<int>(rows_.size()); }
    bool SetItemText(int row, int column, const std::string& text);
    std::string GetItemText(int row, int column) const;
    bool SetItemData(int row, uintptr_t data);
    uintptr_t GetItemData(int row) const;

    bool IsSelected(int row) const;
    void SetSelected(int row, bool selected);  // by program: no notification
    int GetSelectedCount() const;
    // The first selected row after `after` (-1: from the top), or -1.
    int GetNextSelected(int after = -1) const;
    void EnsureVisible(int row);
    int TopIndex() const { return top_; }

    void UserSelect(int row, bool addToSelection = false);
    void UserDoubleClick(int row);
    void UserKey(int vk);
    int LastKey() const { return lastKey_; }

private:
    struct Row {
        std::vector<std::string> cells;
        uintptr_t data = 0;
        bool selected = false;
    };
    bool Valid(int row) const { return row >= 0 && row < GetItemCount(); }
    std::vector<Column> columns_;
    std::vector<Row> rows_;
    int top_ = 0;
    int lastKey_ = 0;
};

}  // namespace koprana
