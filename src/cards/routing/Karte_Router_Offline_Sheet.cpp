/*
 * Moves the typed routing lists between the output tabs and the routing tables when the page is
 * entered or left and when a tab's input choice changes. On leaving, the counts of entries that
 * did not fit are summed over the outputs, so the user gets one message instead of one per tab.
 */
#include "cards/routing/Karte_Router_Offline_Sheet.h"

#include "cards/common/CurrentCard.h"
#include "cards/routing/FilterEntries.h"
#include "project/Globals.h"
#include "project/RoutingTables.h"
#include "resources/RoutingTemplates.h"
#include "resources/Templates.h"
#include "toolkit/UiHost.h"
#include "toolkit/WinTypes.h"

namespace koprana {

OfflineRoutingSheet::OfflineRoutingSheet(bool router)
    : OutputSheetPage(*FindTemplate(IDD_OFFLINE_ROUTING), kTimerMs, router), router_(router) {
    for (int o = 0; o < (router ? 4 : 2); ++o) AddOutputTab(o, Tab(o));
}

bool OfflineRoutingSheet::OnSetActive() {
    for (int o = 0; o < 2; ++o)
        if (Tab(o).HasHandle()) Tab(o).Show(o, router_);
    // Sits between the two loops so that HasOutputTab answers for the updated set of tabs when C
    // and D are shown.
    UpdateOutputTabs();
    for (int o = 2; o < 4; ++o)
        if (HasOutputTab(o) && Tab(o).HasHandle()) Tab(o).Show(o, router_);
    const int tab = SelectedOutputTab;
    if (tab >= 0 && tab < Inner().GetPageCount()) Inner().SetActivePage(tab);
    return PropertyPage::OnSetActive();
}

bool OfflineRoutingSheet::OnKillActive() {
    CardDataArea& d = currentcard::Data();
    int left = 0;
    for (int o = 0; o < 4; ++o) {
        if (!HasOutputTab(o) || !Tab(o).HasHandle()) continue;
        // A bypassed C or D is not stored, so its tables stay as they are.
        if (o >= 2 && BypassSource(d, o) != 0) continue;
        left += Tab(o).Store(o);
    }
    ReportLeftOut(left);
    if (CheckOfflineRoutingConflicts(this) && router_) SelectedOutputTab = ActiveOutput();
    PropertyPage::OnKillActive();
    return true;
}

void OfflineRoutingSheet::OnOutputTick(int o) {
    Karte_Router_Offline_Page& tab = Tab(o);
    if (!tab.inputChanged) return;
    tab.inputChanged = false;
    if (tab.ChosenInput() == tab.CurrentInput() || tab.ChosenInput() < 0 || tab.ChosenInput() > 3)
        return;
    // Store writes to the input that is still current and Show then switches to the chosen one; in
    // reverse order the old input's typed lists would be lost.
    ReportLeftOut(tab.Store(o));
    tab.Show(o, router_);
}

void OfflineRoutingSheet::ReportLeftOut(int left) {
    // The service filter holds 128 entries: what online routing had made beyond that is gone.
    if (left > 0)
        MessageBox(this,
                   std::to_string(left) +
                       " service entries of the online routing could not be kept: a service "
                       "filter holds 128 services.",
                   "Information", MB_OK | MB_ICONINFORMATION);
}

}  // namespace koprana
