/*
 * Holds a table of text rows under column headings, together with the selection, the top row and
 * the last key. A row stores cells only as far as they were set, so it can be shorter than the
 * column list, and code that touches a cell checks the row's own length first. Program calls that
 * alter what is shown call Changed; the User methods act for a person, do nothing while the
 * control is disabled, and raise their notification after the state is updated.
 */
#include "toolkit/ReportList.h"

#include <algorithm>

namespace koprana {

int ReportList::InsertColumn(int index, const std::string& heading, int width, Align align) {
    index = std::clamp(index, 0, static_cast<int>(columns_.size()));
    columns_.insert(columns_.begin() + index, Column{heading, width, align});
    // Rows too short to reach the new column stay as they are and read as empty there. A row
    // holding just "a" keeps its one cell for an insert at 1, but becomes "", "a" for an insert at
    // 0.
    for (Row& r : rows_)
        if (static_cast<int>(r.cells.size()) > index) r.cells.insert(r.cells.begin() + index, "");
    Changed();
    return index;
}

bool ReportList::DeleteColumn(int index) {
    if (index < 0 || index >= static_cast<int>(columns_.size())) return false;
    columns_.erase(columns_.begin() + index);
    for (Row& r : rows_)
        if (static_cast<int>(r.cells.size()) > index) r.cells.erase(r.cells.begin() + index);
    Changed();
    return true;
}

void ReportList::SetColumnWidth(int index, int width) {
    if (index < 0 || index >= static_cast<int>(columns_.size())) return;
    columns_[index].width = width;
    Changed();
}

int ReportList::InsertItem(int index, const std::string& text) {
    index = std::clamp(index, 0, GetItemCount());
    Row r;
    r.cells.push_back(text);
    rows_.insert(rows_.begin() + index, r);
    Changed();
    return index;
}

bool ReportList::DeleteItem(int index) {
    if (!Valid(index)) return false;
    rows_.erase(rows_.begin() + index);
    Changed();
    return true;
}

void ReportList::DeleteAllItems() {
    rows_.clear();
    top_ = 0;
    Changed();
}

bool ReportList::SetItemText(int row, int column, const std::string& text) {
    if (!Valid(row) || column < 0) return false;
    auto& cells = rows_[row].cells;
    // Setting column 3 on a one-cell row makes four cells, with the ones between left empty.
    if (static_cast<int>(cells.size()) <= column) cells.resize(column + 1);
    cells[column] = text;
    Changed();
    return true;
}

std::string ReportList::GetItemText(int row, int column) const {
    if (!Valid(row) || column < 0 || column >= static_cast<int>(rows_[row].cells.size())) return {};
    return rows_[row].cells[column];
}

bool ReportList::SetItemData(int row, uintptr_t data) {
    if (!Valid(row)) return false;
    rows_[row].data = data;
    return true;
}

uintptr_t ReportList::GetItemData(int row) const {
    return Valid(row) ? rows_[row].data : 0;
}

bool ReportList::IsSelected(int row) const {
    return Valid(row) && rows_[row].selected;
}

void ReportList::SetSelected(int row, bool selected) {
    if (!Valid(row)) return;
    if (selected && !(style_ & Style::kMultiple))
        for (Row& r : rows_) r.selected = false;
    rows_[row].selected = selected;
    Changed();
}

int ReportList::GetSelectedCount() const {
    return static_cast<int>(
        std::count_if(rows_.begin(), rows_.end(), [](const Row& r) { return r.selected; }));
}

int ReportList::GetNextSelected(int after) const {
    // Passing each result back in as `after` walks the whole selection until -1 ends it.
    for (int i = std::max(after + 1, 0); i < GetItemCount(); ++i)
        if (rows_[i].selected) return i;
    return -1;
}

void ReportList::EnsureVisible(int row) {
    if (!Valid(row)) return;
    // Scrolls no further than needed. With the fallback of 10 lines and top_ at 0, row 12 gives 12
    // - 10 + 1 = 3, so rows 3 to 12 show.
    int rows = hint_.height > 0 ? hint_.height : 10;
    if (row < top_)
        top_ = row;
    else if (row >= top_ + rows)
        top_ = row - rows + 1;
    Changed();
}

void ReportList::UserSelect(int row, bool addToSelection) {
    if (!enabled_ || !Valid(row)) return;
    if (!(addToSelection && (style_ & Style::kMultiple)))
        for (Row& r : rows_) r.selected = false;
    // A plain click ends with just this row selected, while adding toggles it. In a
    // single-selection list the loop above has already cleared the row, so adding selects it too.
    rows_[row].selected = !addToSelection || !rows_[row].selected;
    Changed();
    Raise(Notify::SelChange);
}

void ReportList::UserDoubleClick(int row) {
    if (!enabled_ || !Valid(row)) return;
    // The SelChange handler may destroy this list. The shared token outlives it and tells whether
    // DblClick can still be raised.
    std::shared_ptr<bool> alive = AliveToken();
    UserSelect(row);
    if (*alive) Raise(Notify::DblClick);
}

void ReportList::UserKey(int vk) {
    if (!enabled_) return;
    lastKey_ = vk;
    Raise(Notify::KeyDown);
}

}  // namespace koprana
