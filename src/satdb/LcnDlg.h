#pragma once

#include <string>

#include "toolkit/Dialog.h"

namespace koprana {

class Grid;

// "LCN-Editing": the LCN selection (the database of known services) on the left, the
// project's planned LCN table on the right. Both files are written on "&Close"; Escape
// leaves them as they were.
class LCN_Dlg : public Dialog {
public:
    static constexpr int kTimerId = 121;

    LCN_Dlg();

    int m_Mode = 0;  // LCN-Mode radio: 0 NorDig, 1 IEC 62216-1

    bool OnInitDialog() override;
    void DoDataExchange(DataExchange& dx) override;
    void OnOK() override;
    void OnTimer(int id) override;

    // The file operations: the selection from the database, the planned table from the
    // project's LCN file, and the planned table back (false when it cannot be written).
    void LoadLcnDatabase(bool updateControls);
    void LoadPlannedLcnTable();
    bool SavePlannedLcnTable();

    Grid& SelectionGrid() const;
    Grid& PlannedGrid() const;

private:
    void OnAssume();
    void OnDeletePlanned();
    void OnMove(int step);
    void OnEditLcn();
    void OnHexFormat();
    void OnAddProgram();
    void OnEditProgram();
    void OnDeleteProgram();
    void OnKeyUp(Grid& g, bool& down, bool& up);
    void OnWheel(Grid& g);
    void RefreshLabels();
    // Runs the input dialog on a selection row's values and writes them back (sorted).
    bool EditSelectionRow(const std::string& title, int row);
    // Selects the row of that name after a sort; `always` also scrolls when it is in view.
    void SelectByName(const std::string& name, bool always);
    void Highlight(Grid& g, int& lastRow, bool& down, bool& up);
    void FileError();

    std::string databasePath_;
    int lastSelectionRow_ = -1;
    int lastPlannedRow_ = -1;
    bool selectionDown_ = false, selectionUp_ = false;
    bool plannedDown_ = false, plannedUp_ = false;
    bool databaseMissing_ = false;
    bool plannedHex_ = false;  // the ID format of the last planned table read
};

}  // namespace koprana
