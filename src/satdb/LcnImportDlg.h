#pragma once

#include <vector>

#include "satdb/LcnGrids.h"
#include "satdb/LcnImportReading.h"
#include "toolkit/Dialog.h"
#include "toolkit/TreeCtrl.h"
#include "ui/Label.h"
#include "ui/TreeCtrlColor.h"

namespace koprana {

class Grid;

// "LCN-Import": the transponders the project's cards put out, ticked to be read; the
// services read from their cards; and the import of those into the LCN editor's selection.
class LCN_ImportDlg : public Dialog {
public:
    static constexpr int kTimerId = 106;

    LCN_ImportDlg();

    // The LCN editor's selection grid the import adds to (set by the opener).
    Grid* m_pSelection = nullptr;

    bool OnInitDialog() override;
    void OnTimer(int id) override;
    void OnOK() override;  // "&Import LCN-Informations": the dialog stays open

    const std::vector<LcnImportEntry>& Entries() const { return entries_; }
    HTREEITEM ItemOf(size_t entry) const { return items_[entry]; }
    Grid& ServiceGrid() const;
    TreeCtrl& Tree() const;

    void OnRead();
    // Adds the services of input 0-3 in the next group colour (the group changes colour only
    // when rows were added).
    void AddServices(int input);

private:
    void BuildTree();
    void OnTreeClick();
    void OnWheel();
    void ShowStatus(const std::string& what, const std::string& name, const std::string& where);
    std::vector<SelectionRow> ReadRows() const;

    CTreeCtrlColor tree_;
    CLabel nameLabel_;
    std::vector<LcnImportEntry> entries_;
    std::vector<HTREEITEM> items_;
    HTREEITEM clickedItem_ = 0;
    bool treeBuilt_ = false;
    bool treeClicked_ = false;
    bool greyGroup_ = false;
};

}  // namespace koprana
