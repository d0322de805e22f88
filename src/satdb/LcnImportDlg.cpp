/*
 * Lets the user tick transponders in a tree, reads their services into a grid and merges those
 * into the editor's selection. Opening the dialog collects the entries, and the first timer call
 * fills the tree; items_ and entries_ belong together by index. Reading goes through the ticked
 * entries one after the other: ReadLcnInput fills the project's area for that input, then
 * AddServices takes the rows from it. A click in the tree is only noted, and the next timer call
 * deals with it.
 */
#include "satdb/LcnImportDlg.h"

#include <algorithm>
#include <cstdio>

#include "comm/DelayMs.h"
#include "project/Globals.h"
#include "project/Windows1252.h"
#include "resources/NetworkDialogs.h"
#include "toolkit/Grid.h"
#include "toolkit/UiHost.h"
#include "toolkit/WinTypes.h"

namespace koprana {

using namespace lcngrid;

namespace {

constexpr COLORREF kWhite = RGB(255, 255, 255), kGrey = RGB(240, 240, 240);
constexpr int kWheelStep = 100;
constexpr unsigned kStatusWaitMs = 500;

}  // namespace

LCN_ImportDlg::LCN_ImportDlg() : Dialog(kLcnImportTemplate) {
    On(IDC_LCN_IMPORT_TREE, Notify::Clicked, [this] { OnTreeClick(); });
    On(IDC_LCN_IMPORT_READ, Notify::Clicked, [this] { OnRead(); });
    On(IDC_LCN_IMPORT_GRID, Notify::MouseWheel, [this] { OnWheel(); });
}

Grid& LCN_ImportDlg::ServiceGrid() const {
    return Ctrl<Grid>(IDC_LCN_IMPORT_GRID);
}

TreeCtrl& LCN_ImportDlg::Tree() const {
    return Ctrl<TreeCtrl>(IDC_LCN_IMPORT_TREE);
}

bool LCN_ImportDlg::OnInitDialog() {
    tree_.SubclassDlgItem(IDC_LCN_IMPORT_TREE, *this);
    nameLabel_.SubclassDlgItem(IDC_LCN_IMPORT_NAME, *this);
    nameLabel_.SetFontBold(true);
    entries_ = CollectLcnImportEntries();
    // Stays 0 until the timer has built the tree; OnRead passes over entries whose item is still
    // 0.
    items_.assign(entries_.size(), 0);
    SetupSelectionGrid(ServiceGrid(), HexIdDisplay != 0);
    treeBuilt_ = treeClicked_ = greyGroup_ = false;
    SetTimer(kTimerId, 200);
    return true;
}

void LCN_ImportDlg::BuildTree() {
    for (size_t i = 0; i < entries_.size(); ++i) {
        items_[i] = Tree().InsertItem(Cp1252ToUtf8(entries_[i].name));
        Tree().SetItemData(items_[i], i);
        if (DeliversLcnInformation(entries_[i].cardType)) tree_.SetItemBold(items_[i], true);
    }
    treeBuilt_ = true;
}

void LCN_ImportDlg::OnTimer(int id) {
    if (id != kTimerId) return;
    if (!treeBuilt_) BuildTree();
    if (!treeClicked_) return;
    // Reset before the message box, so that a timer call arriving while the box is open does not
    // handle the same click again.
    treeClicked_ = false;
    for (size_t i = 0; i < items_.size(); ++i) {
        // Left alone are the items not clicked, those whose card delivers the data, and a click
        // that left the box unticked.
        if (items_[i] != clickedItem_ || DeliversLcnInformation(entries_[i].cardType) ||
            !Tree().GetCheck(items_[i]))
            continue;
        Tree().SetCheck(items_[i], false);
        MessageBox(this,
                   "The plug-in card for this transponder does not\nsupport the reading of "
                   "LCN-Informations!",
                   "Information", MB_OK | MB_ICONINFORMATION);
    }
}

void LCN_ImportDlg::OnTreeClick() {
    // The tree has flipped the check box already; the timer undoes a tick it must not keep.
    treeClicked_ = true;
    clickedItem_ = Tree().HitTest(Tree().LastClickPoint());
    if (clickedItem_ != 0) Tree().SelectItem(clickedItem_);
}

void LCN_ImportDlg::OnWheel() {
    Grid& g = ServiceGrid();
    // A positive delta scrolls up. The division drops the remainder, so 120 moves one row and 240
    // two.
    const int top = g.GetTopRow() - g.LastWheelDelta() / kWheelStep;
    // The inner max keeps the upper bound from falling below the lower one when the grid has just
    // its two heading rows.
    g.SetTopRow(std::clamp(top, kFirstDataRow, std::max(g.GetRows() - 1, kFirstDataRow)));
}

void LCN_ImportDlg::ShowStatus(const std::string& what, const std::string& name,
                               const std::string& where) {
    SetDlgItemText(IDC_LCN_IMPORT_STATUS, what);
    nameLabel_.SetText(name);
    SetDlgItemText(IDC_LCN_IMPORT_WHERE, where);
    // The reading runs within the same call of OnRead, so the texts are painted now.
    UpdateWindow();
}

std::vector<SelectionRow> LCN_ImportDlg::ReadRows() const {
    return ReadSelectionRows(ServiceGrid());
}

void LCN_ImportDlg::AddServices(int input) {
    Grid& g = ServiceGrid();
    // The rows already shown go in as well, because new services are checked against them; what is
    // added starts at index before.
    std::vector<SelectionRow> rows = ReadRows();
    const size_t before = rows.size();
    if (AddLcnServiceRows(input, HexIdDisplay != 0, rows) > 0) {
        const COLORREF color = greyGroup_ ? kGrey : kWhite;
        g.SetRows(kFirstDataRow + static_cast<int>(rows.size()));
        for (size_t r = before; r < rows.size(); ++r) {
            const int row = kFirstDataRow + static_cast<int>(r);
            for (int c = 0; c < kSelectionCols; ++c) {
                g.SetTextMatrix(row, c, rows[r][c]);
                g.SetCellBackColor(row, c, color);
            }
        }
        // Changes only after rows were added, so neighbouring groups differ even when an input
        // brought nothing new.
        greyGroup_ = !greyGroup_;
    }
    char text[64];
    std::snprintf(text, sizeof text, "Read in LCN-Informations (%d Programs)",
                  static_cast<int>(rows.size()));
    SetDlgItemText(IDC_LCN_IMPORT_GROUP, text);
}

void LCN_ImportDlg::OnRead() {
    bool any = false;
    for (size_t i = 0; i < entries_.size(); ++i) {
        if (items_[i] == 0 || !Tree().GetCheck(items_[i])) continue;
        const LcnImportEntry& e = entries_[i];
        // A tick the timer has not undone yet is never read.
        if (!DeliversLcnInformation(e.cardType)) {
            Tree().SetCheck(items_[i], false);
            continue;
        }
        // Set before the reading, so a failed read does not also bring up the request to select a
        // transponder.
        any = true;
        char where[48];
        std::snprintf(where, sizeof where, "(%d. Unit - %d. Card)", e.unit + 1, e.Slot() + 1);
        ShowStatus("Reading LCN-Informations for", Cp1252ToUtf8(e.name), where);
        DelayMs(kStatusWaitMs);
        const LcnReadResult result = ReadLcnInput(this, e);
        // A failure ends the whole run, while rows read earlier stay in the grid. After a timeout
        // the run goes on with the next entry.
        if (result == LcnReadResult::kFailed) break;
        AddServices(e.Input());
    }
    ShowStatus("", "", "");
    if (!any)
        MessageBox(this, "Please select one transponder!", "Information",
                   MB_OK | MB_ICONINFORMATION);
}

void LCN_ImportDlg::OnOK() {
    const std::vector<SelectionRow> read = ReadRows();
    if (read.empty()) {
        MessageBox(this, "No LCN-Informations for import present!", "Information",
                   MB_OK | MB_ICONINFORMATION);
        return;
    }
    if (!m_pSelection) return;
    // The rows are matched by their cell texts, so both grids must show IDs in the same base.
    // Importing again adds nothing: the rows then count as contained.
    std::vector<SelectionRow> selection = ReadSelectionRows(*m_pSelection);
    const LcnImportCount count = ImportLcnRows(read, selection);
    WriteSelectionRows(*m_pSelection, selection);
    MessageBox(this, LcnImportMessage(count), "Information", MB_OK | MB_ICONINFORMATION);
}

}  // namespace koprana
