/*
 * Moves programs from a list of known services into a planned table and lets both be edited. The
 * cells of the two grids are the working copy: handlers read a table into rows, change these and
 * write them back, and OnOK turns the cells into two files. HexIdDisplay says how the ID cells are
 * written, so reading, editing and saving must agree on it. A timer, rearmed on each tick, colours
 * the selected rows and scrolls them into view; the key handlers only leave it a direction.
 */
#include "satdb/LcnDlg.h"

#include <algorithm>
#include <cstdio>

#include "project/Globals.h"
#include "project/ProjectTables.h"
#include "resources/NetworkDialogs.h"
#include "satdb/LcnFile.h"
#include "satdb/LcnGrids.h"
#include "satdb/LcnImport.h"
#include "satdb/LcnInputDlg.h"
#include "toolkit/Grid.h"
#include "toolkit/UiHost.h"
#include "toolkit/WinTypes.h"
#include "ui/TexteingabeDlg.h"

namespace koprana {

using namespace lcngrid;

namespace {

constexpr COLORREF kHighlight = RGB(208, 208, 208);
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr int kSixthGeneration = 2, kSeventhGeneration = 3;  // "TQ 6", "TQ 7"
constexpr int kWheelStep = 100;
constexpr int kMaxNameRowForTop = 8, kRowsAboveSelection = 5;

const char* const kTypeTexts[] = {"SD-TV", "HD-TV", "Radio"};

// The end is exclusive. Handlers that need a program pass GetRows() for the selection, but
// GetRows() - 1 for the planned table, whose last row is the empty one.
bool IsDataRow(int row, int end) {
    return row >= kFirstDataRow && row < end;
}

void PleaseSelect(Window* w) {
    MessageBox(w, "Please select a program!", "Information!", MB_OK | MB_ICONINFORMATION);
}

}  // namespace

// A double click runs the same handler as the matching button, so the checks for a usable row
// belong in the handlers and not here.
LCN_Dlg::LCN_Dlg() : Dialog(kLcnEditorTemplate) {
    On(IDC_LCN_POS_UP, Notify::Clicked, [this] { OnMove(-1); });
    On(IDC_LCN_POS_DOWN, Notify::Clicked, [this] { OnMove(1); });
    On(IDC_LCN_DELETE_PLANNED, Notify::Clicked, [this] { OnDeletePlanned(); });
    On(IDC_LCN_EDIT_LCN, Notify::Clicked, [this] { OnEditLcn(); });
    On(IDC_LCN_ASSUME, Notify::Clicked, [this] { OnAssume(); });
    On(IDC_LCN_DELETE_PROGRAM, Notify::Clicked, [this] { OnDeleteProgram(); });
    On(IDC_LCN_ADD_PROGRAM, Notify::Clicked, [this] { OnAddProgram(); });
    On(IDC_LCN_EDIT_PROGRAM, Notify::Clicked, [this] { OnEditProgram(); });
    On(IDC_LCN_HEX_FORMAT, Notify::Clicked, [this] { OnHexFormat(); });
    On(IDC_LCN_IMPORT, Notify::Clicked, [this] { RunLcnImport(*this, SelectionGrid()); });
    On(IDC_LCN_SELECTION_GRID, Notify::DblClick, [this] { OnAssume(); });
    On(IDC_LCN_PLANNED_GRID, Notify::DblClick, [this] { OnEditLcn(); });
    On(IDC_LCN_SELECTION_GRID, Notify::KeyUp,
       [this] { OnKeyUp(SelectionGrid(), selectionDown_, selectionUp_); });
    On(IDC_LCN_PLANNED_GRID, Notify::KeyUp,
       [this] { OnKeyUp(PlannedGrid(), plannedDown_, plannedUp_); });
    On(IDC_LCN_SELECTION_GRID, Notify::MouseWheel, [this] { OnWheel(SelectionGrid()); });
    On(IDC_LCN_PLANNED_GRID, Notify::MouseWheel, [this] { OnWheel(PlannedGrid()); });
}

Grid& LCN_Dlg::SelectionGrid() const {
    return Ctrl<Grid>(IDC_LCN_SELECTION_GRID);
}

Grid& LCN_Dlg::PlannedGrid() const {
    return Ctrl<Grid>(IDC_LCN_PLANNED_GRID);
}

void LCN_Dlg::DoDataExchange(DataExchange& dx) {
    DDX_Radio(dx, IDC_LCN_MODE_NORDIG, m_Mode);
}

bool LCN_Dlg::OnInitDialog() {
    lastSelectionRow_ = lastPlannedRow_ = -1;
    selectionDown_ = selectionUp_ = plannedDown_ = plannedUp_ = false;
    databaseMissing_ = false;
    Ctrl<PushButton>(IDC_LCN_POS_UP).SetBitmap("POS++");
    Ctrl<PushButton>(IDC_LCN_POS_DOWN).SetBitmap("POS--");
    if (ImportedDatabaseActive)
        SetDlgItemText(IDC_LCN_DATABASE_TEXT, "(../BC_Import/Satelliten/lcn_database.dat)");
    CheckDlgButton(IDC_LCN_HEX_FORMAT, HexIdDisplay ? BST_CHECKED : BST_UNCHECKED);
    // Both tables are filled before the label, which counts grid rows, and before the last
    // UpdateData, which shows the m_Mode set from the planned file.
    LoadLcnDatabase(true);
    LoadPlannedLcnTable();
    RefreshLabels();
    UpdateData(false);
    return true;
}

void LCN_Dlg::LoadLcnDatabase(bool updateControls) {
    Grid& g = SelectionGrid();
    const bool hex = HexIdDisplay != 0;
    SetupSelectionGrid(g, hex);
    databasePath_ = LcnDatabasePath();
    LcnFileContent content;
    // The message about a missing database is left to OnTimer, so the planned table is loaded
    // before a message box holds anything up.
    if (!ReadLcnFile(databasePath_, kLcnDatabaseRules, content)) {
        databaseMissing_ = true;
        SetTimer(kTimerId, 400);
        return;
    }
    FillSelectionGrid(g, content, hex);
    SetTimer(kTimerId, 100);
    if (updateControls) UpdateData(false);
}

void LCN_Dlg::LoadPlannedLcnTable() {
    Grid& g = PlannedGrid();
    const bool hex = HexIdDisplay != 0;
    SetupPlannedGrid(g, hex);
    std::vector<PlannedRow> rows;
    LcnFileContent content;
    // The file's own format decides how its IDs are parsed, while PlannedRowOf gets the display
    // format, so the two may differ. Without a file m_Mode keeps its value.
    if (ReadLcnFile(PlannedLcnPath(), kPlannedLcnRules, content)) {
        m_Mode = content.mode;
        CheckRadioButton(IDC_LCN_MODE_NORDIG, IDC_LCN_MODE_IEC,
                         content.mode == 1 ? IDC_LCN_MODE_IEC : IDC_LCN_MODE_NORDIG);
        plannedHex_ = content.hexIds;
        for (const LcnFileRow& r : content.rows) rows.push_back(PlannedRowOf(r, hex));
    }
    // Also a missing file leaves the one empty row to add programs at.
    WritePlannedRows(g, rows);
}

bool LCN_Dlg::SavePlannedLcnTable() {
    // Fetches the mode radio into m_Mode for the file text. The IDs are saved in the format on
    // display, whatever format was read.
    UpdateData(true);
    const bool hex = HexIdDisplay != 0;
    std::vector<LcnFileRow> rows;
    for (const PlannedRow& r : ReadPlannedRows(PlannedGrid()))
        rows.push_back(FileRowOfPlanned(r, hex));
    return WritePlannedLcnFile(PlannedLcnPath(),
                               PlannedLcnFileText(m_Mode == 1 ? 1 : 0, hex, rows));
}

void LCN_Dlg::FileError() {
    MessageBox(this, "The file can not be saved!\n\nPerhaps the file is write protected!",
               "File Error!", MB_OK | MB_ICONEXCLAMATION);
}

void LCN_Dlg::OnOK() {
    // The planned table, which goes to the head-end, is written last: a Close refused because
    // the database cannot be written leaves it as it was, so Escape then discards the edit
    // as it says.
    Grid& s = SelectionGrid();
    // Only an empty selection asks. "No" keeps the database file and goes on with the planned
    // table; "Yes" writes a database without rows.
    const bool keepDatabase = s.GetRows() <= kFirstDataRow &&
                              MessageBox(this, "Delete whole LCN-Selection?", "LCN-Editing!",
                                         MB_YESNO | MB_ICONQUESTION) == IDNO;
    if (!keepDatabase) {
        const bool hex = HexIdDisplay != 0;
        std::vector<LcnFileRow> rows;
        for (const SelectionRow& r : ReadSelectionRows(s))
            rows.push_back(FileRowOfSelection(r, hex));
        if (!WriteLcnDatabaseFile(LcnDatabasePath(), LcnDatabaseFileText(hex, rows))) {
            FileError();
            return;
        }
    }
    if (!SavePlannedLcnTable()) {
        FileError();
        return;
    }
    EndDialog(IDOK);
}

// Three rows of the planned grid are not programs, the empty last row among them: 41 rows give "38
// Programs". Whatever changes the number of rows must call this afterwards.
void LCN_Dlg::RefreshLabels() {
    char text[64];
    std::snprintf(text, sizeof text, "Planned LCN-Table: (%d Programs)",
                  PlannedGrid().GetRows() - 3);
    SetDlgItemText(IDC_LCN_PLANNED_LABEL, text);
}

// --- planned table ------------------------------------------------------------------------

void LCN_Dlg::OnAssume() {
    Grid& s = SelectionGrid();
    Grid& p = PlannedGrid();
    const int chosen = s.GetRow();
    if (!s.RowIsVisible(chosen) || !IsDataRow(chosen, s.GetRows())) {
        PleaseSelect(this);
        return;
    }
    // The limits count the three rows that are not programs: 1000 programs make 1003 rows and the
    // next one is refused, while 999 make 1002 and one more fits. Other generations have no limit
    // here.
    const int generation = Project().busController.Generation();
    if (generation == kSeventhGeneration && p.GetRows() >= 1003) {
        MessageBox(this, "Max. 1000 programs can be selected!", "Information!",
                   MB_OK | MB_ICONINFORMATION);
        return;
    }
    if (generation == kSixthGeneration && p.GetRows() >= 203) {
        MessageBox(this, "Max. 200 programs can be selected!", "Information!",
                   MB_OK | MB_ICONINFORMATION);
        return;
    }
    auto rows = ReadPlannedRows(p);
    const int selected = p.GetRow();
    const int empty = p.GetRows() - 1;
    // A selected program that is in view gives the place; otherwise, as with the empty last row
    // selected, the index is rows.size(), the end of the table.
    const size_t index = p.RowIsVisible(selected) && IsDataRow(selected, empty)
                             ? static_cast<size_t>(selected - kFirstDataRow)
                             : rows.size();
    SelectionRow program;
    for (int c = 0; c < kSelectionCols; ++c) program[c] = s.GetTextMatrix(chosen, c);
    InsertPlannedProgram(rows, index, program);
    WritePlannedRows(p, rows);
    // Stepping down keeps programs assumed one after another in order: from the empty row the
    // selection lands on the new empty row, so the next one is appended too.
    p.SetRow(selected + 1);
    RefreshLabels();
}

void LCN_Dlg::OnDeletePlanned() {
    Grid& p = PlannedGrid();
    const int selected = p.GetRow();
    if (!IsDataRow(selected, p.GetRows() - 1)) return;
    auto rows = ReadPlannedRows(p);
    DeletePlannedProgram(rows, static_cast<size_t>(selected - kFirstDataRow));
    WritePlannedRows(p, rows);
    RefreshLabels();
}

void LCN_Dlg::OnMove(int step) {
    Grid& p = PlannedGrid();
    const int from = p.GetRow();
    const int to = from + step;
    const int empty = p.GetRows() - 1;
    // Both rows must be programs, so the first cannot move into the headings, nor the last change
    // places with the empty row.
    if (!IsDataRow(from, empty) || !IsDataRow(to, empty)) return;
    // Column 0 is left out of the exchange, so a moved program takes over the column 0 value of
    // its new row.
    for (int c = 1; c < kPlannedCols; ++c) {
        const std::string moving = p.GetTextMatrix(from, c);
        p.SetTextMatrix(from, c, p.GetTextMatrix(to, c));
        p.SetTextMatrix(to, c, moving);
    }
    p.SetRow(to);
    if (!p.RowIsVisible(to)) p.SetTopRow(p.GetTopRow() + step);
}

void LCN_Dlg::OnEditLcn() {
    Grid& p = PlannedGrid();
    const int selected = p.GetRow();
    if (!p.RowIsVisible(selected) || !IsDataRow(selected, p.GetRows() - 1)) {
        PleaseSelect(this);
        return;
    }
    TexteingabeDlg input;
    input.SetTitle("Data Input");
    input.m_Prompt = "New LCN:";
    input.m_Text = p.GetTextMatrix(selected, kLcn);
    if (input.DoModal(this) != IDOK) return;
    // The new number is tried on a copy of the rows, so a refusal leaves the grid as it was. It is
    // read as decimal even while the IDs are shown in hex.
    auto rows = ReadPlannedRows(p);
    const auto n = ParseIdInput(input.m_Text, false);
    if (!n || !RenumberPlanned(rows, static_cast<size_t>(selected - kFirstDataRow), *n)) {
        MessageBox(this, "Please enter a valid LCN!\n\nThe LCNs must stay between 0 and 9999.",
                   "Information!", MB_OK | MB_ICONINFORMATION);
        return;
    }
    WritePlannedRows(p, rows);
}

void LCN_Dlg::OnHexFormat() {
    // The cells are plain text, so both tables must change together with HexIdDisplay. Otherwise a
    // decimal "100" would later be read as hex and saved as 256.
    const bool toHex = HexIdDisplay == 0;
    Grid& s = SelectionGrid();
    Grid& p = PlannedGrid();
    auto selection = ReadSelectionRows(s);
    ConvertIdCells(selection, toHex);
    WriteSelectionRows(s, selection);
    auto planned = ReadPlannedRows(p);
    ConvertIdCells(planned, toHex);
    WritePlannedRows(p, planned);
    HexIdDisplay = toHex ? 1 : 0;
    SetIdHeadings(s, kServiceId, toHex);
    SetIdHeadings(p, 1 + kServiceId, toHex);
    CheckDlgButton(IDC_LCN_HEX_FORMAT, toHex ? BST_CHECKED : BST_UNCHECKED);
    RefreshLabels();
}

// --- selection ----------------------------------------------------------------------------

bool LCN_Dlg::EditSelectionRow(const std::string& title, int row) {
    Grid& s = SelectionGrid();
    LCN_InputDlg input;
    input.m_Title = title;
    if (row >= 0) {
        input.m_Name = s.GetTextMatrix(row, kName);
        const std::string type = s.GetTextMatrix(row, kType);
        // Any other type text gives index 0, so a row showing "?" becomes SD-TV once the input is
        // left with OK.
        input.m_TypeIndex = type == "HD-TV" ? 1 : type == "Radio" ? 2 : 0;
        input.m_ServiceId = s.GetTextMatrix(row, kServiceId);
        input.m_TsId = s.GetTextMatrix(row, kTsId);
        input.m_OnId = s.GetTextMatrix(row, kOnId);
    }
    if (input.DoModal(this) != IDOK) return false;
    const bool hex = HexIdDisplay != 0;
    // An ID that ParseIdInput refuses becomes 0 and does not stop the edit: in hex format "12G4"
    // ends as "0000".
    auto id = [hex](const std::string& t) {
        return IdCellText(ParseIdInput(t, hex).value_or(0), hex);
    };
    SelectionRow values{input.m_Name, kTypeTexts[std::clamp(input.m_TypeIndex, 0, 2)],
                        id(input.m_ServiceId), id(input.m_TsId), id(input.m_OnId)};
    auto rows = ReadSelectionRows(s);
    if (row >= 0)
        rows[static_cast<size_t>(row - kFirstDataRow)] = values;
    else
        rows.push_back(values);
    SortSelectionRows(rows);
    WriteSelectionRows(s, rows);
    // The sort may have moved the row, so its old number no longer finds it.
    SelectByName(input.m_Name, row < 0);
    return true;
}

void LCN_Dlg::SelectByName(const std::string& name, bool always) {
    Grid& s = SelectionGrid();
    // With equal names the first row wins. Rows before 8 become the top row themselves, later ones
    // keep five rows above them: row 20 gives top row 15.
    for (int r = kFirstDataRow; r < s.GetRows(); ++r) {
        if (s.GetTextMatrix(r, kName) != name) continue;
        s.SetRow(r);
        if (always || !s.RowIsVisible(r))
            s.SetTopRow(r < kMaxNameRowForTop ? r : r - kRowsAboveSelection);
        return;
    }
}

void LCN_Dlg::OnAddProgram() {
    EditSelectionRow("LCN-Selection: Add program", -1);
}

void LCN_Dlg::OnEditProgram() {
    Grid& s = SelectionGrid();
    const int row = s.GetRow();
    if (!s.RowIsVisible(row) || !IsDataRow(row, s.GetRows())) {
        PleaseSelect(this);
        return;
    }
    EditSelectionRow("LCN-Selection: Edit program", row);
}

void LCN_Dlg::OnDeleteProgram() {
    Grid& s = SelectionGrid();
    const int row = s.GetRow();
    if (!IsDataRow(row, s.GetRows())) return;
    auto rows = ReadSelectionRows(s);
    rows.erase(rows.begin() + (row - kFirstDataRow));
    WriteSelectionRows(s, rows);
    // When the last row was deleted the selection moves up by one. With no program left it rests
    // on the last heading row, which IsDataRow refuses.
    if (row >= s.GetRows()) s.SetRow(std::max(row - 1, kFirstDataRow - 1));
}

// --- highlight and scrolling ----------------------------------------------------------------

void LCN_Dlg::OnKeyUp(Grid& g, bool& down, bool& up) {
    // Only notes the direction; the next timer tick finds the changed row in Highlight, which
    // picks the edge to scroll to by these flags.
    const int key = g.LastKey();
    if (key == VK_DOWN || key == VK_NEXT) down = true;
    if (key == VK_UP || key == VK_PRIOR) up = true;
}

void LCN_Dlg::OnWheel(Grid& g) {
    // Forward (a positive delta) shows the rows above.
    const int top = g.GetTopRow() - g.LastWheelDelta() / kWheelStep;
    // A delta of 120 moves one row, 240 two. The inner max keeps the upper bound from dropping
    // below the lower one in a grid without data rows, where std::clamp would be undefined.
    g.SetTopRow(std::clamp(top, kFirstDataRow, std::max(g.GetRows() - 1, kFirstDataRow)));
}

void LCN_Dlg::Highlight(Grid& g, int& lastRow, bool& down, bool& up) {
    // Any row below the headings: the selection's data rows, or the planned table's rows
    // with its empty last row.
    const int row = g.GetRow();
    if (!IsDataRow(row, g.GetRows()) || row == lastRow) return;
    for (int c = 0; c < g.GetCols(); ++c) {
        // The table may have become shorter since the last tick, so the old row is whitened only
        // if it still exists.
        if (lastRow >= kFirstDataRow && lastRow < g.GetRows())
            g.SetCellBackColor(lastRow, c, kWhite);
        g.SetCellBackColor(row, c, kHighlight);
    }
    lastRow = row;
    g.SetRow(row);
    if (!g.RowIsVisible(row)) {
        const int shown = g.VisibleRows();
        // Going down, the row becomes the last visible one: with 10 rows shown, row 25 gives top
        // row 16. If that would reach into the headings the top stays. Going up, the row becomes
        // the top row.
        if (down && row - (shown - 1) >= kFirstDataRow) g.SetTopRow(row - (shown - 1));
        if (up) g.SetTopRow(row);
    }
    down = up = false;
}

void LCN_Dlg::OnTimer(int id) {
    if (id != kTimerId) return;
    // Stopped first, so this timer does not tick while the message box is open. After the box the
    // window may be gone, and then neither the grids are touched nor the timer set again.
    KillTimer(kTimerId);
    if (databaseMissing_) {
        databaseMissing_ = false;
        MessageBox(this,
                   "No LCN-Database for LCN-Selection found!\n\nPlease add programs manually or "
                   "copy a valid\nLCN-Database to the subdirectory 'Satelliten'!",
                   "Information", MB_OK | MB_ICONINFORMATION);
    }
    if (!HasHandle()) return;
    Highlight(SelectionGrid(), lastSelectionRow_, selectionDown_, selectionUp_);
    Highlight(PlannedGrid(), lastPlannedRow_, plannedDown_, plannedUp_);
    SetTimer(kTimerId, 10);
}

}  // namespace koprana
