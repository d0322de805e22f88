/*
 * Lists the *.m24 files of the program folder in a grid, with the site data read from the project
 * header inside each file. ListProjectFiles fills entries_ and FillGrid builds the rows from it,
 * so a refresh needs both calls in that order. Presses and drags only start a timer, and OnTimer
 * does the highlighting. A double-click on a row stores the path and raises a flag; nothing is
 * opened here, and TakeChosenProject hands the path out to its caller.
 */
#include "app/Projektuebersicht.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string_view>

#include "platform/Files.h"
#include "project/ByteFields.h"
#include "project/Globals.h"
#include "project/UnitRecords.h"
#include "project/Windows1252.h"
#include "resources/ShellDialogs.h"
#include "toolkit/Grid.h"
#include "toolkit/UiHost.h"

namespace koprana {

namespace {

constexpr std::string_view kMarker = "[Projektdaten]";
constexpr COLORREF kHighlight = RGB(208, 208, 208);
constexpr COLORREF kWhite = RGB(255, 255, 255);

struct Column {
    const char* heading;
    int width;  // twips
};
constexpr std::array<Column, 7> kColumns{{{"Pos", 450},
                                          {"Projects-Files (*.m24)", 2200},
                                          {"IP-Address", 1400},
                                          {"City\t", 2200},
                                          {"Street", 2200},
                                          {"Name 1", 2100},
                                          {"Name 2", 2100}}};

// Where the header starts: behind the marker and its line end, or at the file's start when
// no marker stands before the last 14 bytes.
long HeaderStart(std::FILE* f, long size) {
    std::vector<char> buffer(1 << 16);
    std::string window;
    long base = 0;  // file position of window[0]
    while (true) {
        const size_t got = std::fread(buffer.data(), 1, buffer.size(), f);
        if (got == 0) return 0;
        window.append(buffer.data(), got);
        for (size_t at = window.find(kMarker); at != std::string::npos;
             at = window.find(kMarker, at + 1)) {
            const long pos = base + static_cast<long>(at);
            // The marker is 14 characters long, so in a file of 100 bytes one found at 86 or later
            // counts as none. One at position 0 puts the header at 16, behind the marker and two
            // bytes of line end.
            if (pos >= size - static_cast<long>(kMarker.size())) return 0;
            return pos + static_cast<long>(kMarker.size()) + 2;
        }
        // Keep the tail that may hold the start of a marker cut by the buffer.
        const size_t keep = std::min(window.size(), kMarker.size() - 1);
        // The base advances by the bytes dropped, so base plus an index in the window stays a file
        // position. After a first full read of 65536 bytes without a marker, 13 are kept and the
        // base becomes 65523.
        base += static_cast<long>(window.size() - keep);
        window.erase(0, window.size() - keep);
    }
}

std::string FieldText(const uint8_t* header, size_t offset, size_t chars) {
    return Cp1252ToUtf8(GetText(header + offset, chars));
}

// Cuts at the last dot only, so "a.b.m24" becomes "a.b".
std::string WithoutExtension(const std::string& name) {
    const size_t dot = name.rfind('.');
    return dot == std::string::npos ? name : name.substr(0, dot);
}

}  // namespace

Projektuebersicht::Projektuebersicht() : Dialog(kProjectOverviewTemplate) {
    On(IDC_PO_GRID, Notify::MouseDown, [this] { OnMouseDown(); });
    On(IDC_PO_GRID, Notify::MouseMove, [this] { OnMouseMove(); });
    On(IDC_PO_GRID, Notify::DblClick, [this] { OnDoubleClick(); });
    On(IDC_PO_GRID, Notify::MouseWheel, [this] { OnWheel(); });
}

Grid& Projektuebersicht::TheGrid() const {
    return Ctrl<Grid>(IDC_PO_GRID);
}

bool Projektuebersicht::OnInitDialog() {
    Dialog::OnInitDialog();
    // The same object can be shown again after its window was destroyed, so the old selection and
    // a choice nobody took must not carry over.
    highlighted_ = selected_ = 0;
    chosen_ = 0;
    sortOrder_ = 1;
    ListProjectFiles();
    FillGrid();
    return true;
}

std::optional<std::string> Projektuebersicht::TakeChosenProject() {
    if (!chosen_) return std::nullopt;
    chosen_ = 0;
    return chosenPath_;
}

bool Projektuebersicht::ReadHeader(const std::string& path, Entry& entry) {
    // A folder (or a link to nothing) of that name is no project file either.
    std::error_code ec;
    std::FILE* f =
        std::filesystem::is_regular_file(path, ec) ? std::fopen(path.c_str(), "rb") : nullptr;
    // A file whose end cannot be reached is closed here and then handled like one that did not
    // open, with the same message.
    if (f && std::fseek(f, 0, SEEK_END) != 0) {
        std::fclose(f);
        f = nullptr;
    }
    const long size = f ? std::ftell(f) : -1;
    if (!f || size < 0) {
        if (f) std::fclose(f);
        MessageBox(this, "Cannot open file!", "File Error!", MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    // Finding the size left the position at the end of the file; without going back, HeaderStart
    // would read nothing and report 0.
    std::rewind(f);
    const long start = HeaderStart(f, size);
    // A short file leaves the rest of the header empty rather than holding old bytes.
    uint8_t header[sizeof(ProjectSettings)] = {};
    if (std::fseek(f, start, SEEK_SET) == 0) std::fread(header, 1, sizeof header, f);
    std::fclose(f);
    entry.name1 = FieldText(header, ProjectSettings::kName1, 30);
    entry.name2 = FieldText(header, ProjectSettings::kName2, 30);
    entry.street = FieldText(header, ProjectSettings::kStreet, 30);
    entry.city = FieldText(header, ProjectSettings::kCity, 30);
    // The address field is 16 bytes: 15 characters and its end.
    entry.ipAddress = FieldText(header, ProjectSettings::kBcIpAddress, 15);
    return true;
}

void Projektuebersicht::ListProjectFiles() {
    entries_.clear();
    for (const std::string& name : ListDirectory(ProgramDir, "*.m24")) {
        // The limit counts rows, not files: a file that fails in ReadHeader adds no entry and uses
        // up no place.
        if (static_cast<int>(entries_.size()) >= kMaxEntries) break;
        Entry entry;
        // A name from the disk is UTF-8 already, as the grid takes it.
        entry.fileName = WithoutExtension(name);
        entry.path = JoinPath(ProgramDir, name);
        // A file that cannot be read gets its message and no row.
        if (ReadHeader(entry.path, entry)) entries_.push_back(std::move(entry));
    }
}

void Projektuebersicht::FillGrid() {
    // The list can be refreshed while no window is open. There is no grid to fill then, and
    // OnInitDialog builds it at the next opening.
    if (!HasHandle()) return;
    Grid& grid = TheGrid();
    grid.Clear();
    grid.SetCols(static_cast<int>(kColumns.size()));
    grid.SetRows(1);
    for (int col = 0; col < static_cast<int>(kColumns.size()); ++col) {
        grid.SetColWidth(col, kColumns[col].width);
        grid.SetCellAlignment(0, col, flexAlignCenterCenter);
        grid.SetCellFontBold(0, col, true);
        grid.SetTextMatrix(0, col, kColumns[col].heading);
    }
    grid.SetRows(static_cast<int>(entries_.size()) + 1);
    for (int r = 1; r <= static_cast<int>(entries_.size()); ++r) {
        const Entry& e = entries_[r - 1];
        for (int col = 1; col <= 5; ++col) grid.SetCellAlignment(r, col, flexAlignLeftCenter);
        grid.SetCellAlignment(r, 6, flexAlignCenterTop);
        grid.SetTextMatrix(r, 1, e.fileName);
        grid.SetTextMatrix(r, 2, e.ipAddress);
        grid.SetTextMatrix(r, 3, e.city);
        grid.SetTextMatrix(r, 4, e.street);
        grid.SetTextMatrix(r, 5, e.name1);
        grid.SetTextMatrix(r, 6, e.name2);
        // Row 1 shows entries_[0]. The index is stored with the row because a sort changes the
        // row's position but not the order of entries_.
        grid.SetRowData(r, r - 1);
    }
    NumberRows();
    grid.SetTopRow(1);
    // Zero is the heading and never a highlighted row, so the next press on a project row counts
    // as a change and colours it.
    highlighted_ = 0;
}

// Called after filling and again after each sort, so that the positions run from 1 downwards
// whatever order the rows are in.
void Projektuebersicht::NumberRows() {
    Grid& grid = TheGrid();
    for (int r = 1; r < grid.GetRows(); ++r) grid.SetTextMatrix(r, 0, std::to_string(r));
}

void Projektuebersicht::OnMouseDown() {
    SetTimer(kHighlightTimer, 10);
}

void Projektuebersicht::OnMouseMove() {
    // Dragging with the button held goes through the same timer as a press, so the highlight
    // follows the mouse.
    if (TheGrid().MouseButtonDown()) SetTimer(kHighlightTimer, 10);
}

void Projektuebersicht::OnTimer(int id) {
    if (id != kHighlightTimer) return;
    // The timer is stopped first, so each start leads to one pass instead of a repeating one.
    KillTimer(kHighlightTimer);
    Grid& grid = TheGrid();
    // With the mouse on the heading, the highlight and the selected row stay as they are.
    if (grid.GetMouseRow() == 0) return;
    selected_ = grid.GetRow();
    // Colours are set only when the row changes, which spares a drag within one row from
    // recolouring the whole grid.
    if (selected_ != highlighted_ && selected_ != 0) {
        highlighted_ = selected_;
        // Every project row is coloured, not just the new one, since this also clears the previous
        // highlight. Column 0 with the positions is left out.
        for (int r = 1; r < grid.GetRows(); ++r)
            for (int col = 1; col <= 6; ++col)
                grid.SetCellBackColor(r, col, r == selected_ ? kHighlight : kWhite);
    }
    grid.SetRow(selected_);
}

void Projektuebersicht::OnDoubleClick() {
    Grid& grid = TheGrid();
    if (grid.GetRows() <= 1) return;  // no project file: nothing to choose or sort
    if (grid.GetMouseRow() != 0) {
        const intptr_t index = grid.GetRowData(grid.GetRow());
        // Without a valid index the double-click does nothing, and an earlier choice stays as it
        // was.
        if (index < 0 || index >= static_cast<intptr_t>(entries_.size())) return;
        chosenPath_ = entries_[static_cast<size_t>(index)].path;
        chosen_ = 1;
        return;
    }
    // One flag serves all columns and flips before sorting. It starts at 1, so the first
    // double-click on a heading sorts descending and the next ascending, even on another column.
    sortOrder_ = 1 - sortOrder_;
    const int col = grid.GetMouseCol();
    grid.SetCol(col);
    grid.SetColSel(col);
    grid.Sort(col, sortOrder_ ? flexSortStringNoCaseAscending : flexSortStringNoCaseDescending);
    // The rows moved with their colours: the next press colours them afresh.
    highlighted_ = 0;
    NumberRows();
}

void Projektuebersicht::OnWheel() {
    Grid& grid = TheGrid();
    // Each wheel event moves the list by one row, however large the delta. Scrolling up stops at
    // row 1, the first below the heading.
    if (grid.LastWheelDelta() < 0)
        grid.SetTopRow(grid.GetTopRow() + 1);
    else
        grid.SetTopRow(std::max(grid.GetTopRow() - 1, 1));
}

}  // namespace koprana
