// The main frame's commands around the satellite databases.
#include "app/MainFrame.h"
#include "project/Globals.h"
#include "project/ProjectTables.h"
#include "resources/CommandIds.h"
#include "satdb/CardSynchronisation.h"
#include "satdb/FTP_DownloadDlg.h"
#include "satdb/SAT_ProgAnalogDlg.h"
#include "satdb/SAT_ProgDigitalDlg.h"
#include "satdb/TransponderLists.h"

namespace koprana {

void CMainFrame::OnToggleImportedDatabase() {
    ImportedDatabaseActive = ImportedDatabaseActive ? 0 : 1;
    ReadSatFileForCards(CurrentUnit, this);
    RefreshAfterDatabaseChange();
}

void CMainFrame::OnEditAnalogSatPrograms(int imported) {
    SAT_ProgAnalogDlg dlg;
    dlg.m_Imported = imported;
    dlg.DoModal(this);
    ReadSatFileForCards(CurrentUnit, this);
    if (OfferCardSynchronisation(this).changed) SendMessage(WM_PROJECT_MODIFIED, 1);
    RefreshAfterDatabaseChange();
}

void CMainFrame::OnEditDigitalSatPrograms(int imported) {
    SAT_ProgDigitalDlg dlg;
    dlg.m_Imported = imported;
    dlg.DoModal(this);
    const int units = Settings().UnitCount();
    for (int unit = 0; unit < units && unit < kUnitCount; ++unit) ReadSatFileForCards(unit, this);
    if (OfferCardSynchronisation(this).changed) SendMessage(WM_PROJECT_MODIFIED, 1);
    RefreshAfterDatabaseChange();
}

void CMainFrame::OnSynchronizeWithSatDatabase() {
    if (!SynchronizeCardsWithSatDatabase(this).changed) return;
    SendMessage(WM_PROJECT_MODIFIED, 1);
    RefreshAfterDatabaseChange();
}

void CMainFrame::OnFtpDownload() {
    FTP_DownloadDlg dlg;
    dlg.DoModal(this);
    RefreshAfterDatabaseChange();
}

// The commands that changed the project mark it before this, at once: the rebuild of the unit
// may ask something, and a mark still queued would then be cleared with the rebuild's own.
void CMainFrame::RefreshAfterDatabaseChange() {
    if (baseUnitWindow_->Exists()) {
        baseUnitWindow_->ResetSlotLists();
        baseUnitWindow_->ShowBaseUnit();
    }
    if (channelOverview_->Exists()) channelOverview_->Repaint();
}

}  // namespace koprana
