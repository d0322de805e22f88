/*
 * Opens the import dialog modally on the caller's selection grid, which it only borrows.
 */
#include "satdb/LcnImport.h"

#include "satdb/LcnImportDlg.h"

namespace koprana {

void RunLcnImport(Window& owner, Grid& selection) {
    LCN_ImportDlg dialog;
    dialog.m_pSelection = &selection;
    dialog.DoModal(&owner);
}

}  // namespace koprana
