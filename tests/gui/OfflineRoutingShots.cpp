// Screenshots of the "Offline-Routing" page of the router and the Dive R and its conflict
// message.
#include <QString>
#include <vector>

#include "GuiCheck.h"
#include "GuiShots.h"
#include "app/MainFrame.h"
#include "cards/routing/FilterEntries.h"
#include "cards/routing/Karte_Router_Offline_Sheet.h"
#include "project/Globals.h"
#include "project/ProjectTables.h"
#include "project/RoutingTables.h"
#include "toolkit/PropertySheet.h"

namespace koprana {

namespace {

// Slots count from zero, so slot 6 is the card that the sheet title calls the seventh.
constexpr int kUnit = 0, kSlot = 6;

// Clears the card record but only overwrites parts of the data area. Whatever a shot stores there
// beyond these parts survives the next call, so the shot has to remove it itself.
CardDataArea& OfflineCard(uint8_t bypassC, int type = 248) {
    Card(kUnit, kSlot).Clear();
    Card(kUnit, kSlot).Type() = static_cast<uint8_t>(type);
    CardDataArea& d = CardData(kUnit, kSlot);
    d.bytes[74] = 0;
    d.bytes[75] = 0;
    d.bytes[76] = bypassC;
    d.bytes[77] = 0;
    for (int i = 0; i < 4; ++i) d.SetInputFlags(i, i < 3 ? 1 : 0);
    // The pages are constructed without a card argument, so these globals must name the card
    // before Shoot builds a page.
    CurrentUnit = kUnit;
    CurrentCard = kSlot;
    SetFilterMode(d, 0, 0, true);
    StoreOfflineServiceList(d, 0, 0, true, std::vector<uint16_t>{0x283D, 0x2855, 0x2873});
    StorePidList(d, 0, 0, std::vector<uint16_t>{0x0100, 0x0101});
    // The remapped service 0x2873 is also in the service list above, while the remapped PID 0x0200
    // is not in the PID list.
    const std::vector<RemapPair> services{{0x2873, 0x0010}};
    StoreServiceRemapList(d, 0, 0, services);
    const std::vector<RemapPair> pids{{0x0200, 0x0300}};
    StorePidRemapList(d, 0, 0, pids);
    return d;
}

template <class Page>
void Shoot(CMainFrame& frame, const QString& folder, const char* name, int tab) {
    Page page;
    PropertySheet sheet("Parameters of the 7. Plug-in card");
    sheet.AddPage(page);
    // The output tab reaches the page through this global only, so it has to be set before the
    // sheet is shown.
    SelectedOutputTab = tab;
    ShowAndShoot(sheet, frame, folder, QString::fromLatin1(name));
}

void OfflineRoutingShots(CMainFrame& frame, const QString& folder) {
    OfflineCard(0);
    Shoot<Karte_Router_Offline_Sheet>(frame, folder, "offline_router_tab_a", 0);
    OfflineCard(2);
    Shoot<Karte_Router_Offline_Sheet>(frame, folder, "offline_router_bypass_c", 2);
    CardDataArea& diveR = OfflineCard(0, 193);
    StoreSecondaryPidList(diveR, 0, std::vector<uint16_t>{0x0BB8});
    Shoot<Karte_Quad_R_Offline_Sheet>(frame, folder, "offline_dive_r_secondary_pid", 0);
    // OfflineCard does not touch the secondary PID list, so the entry would otherwise stay in the
    // data area for the conflict check below.
    SecondaryPidOf(diveR, 0).SetCount(0);
    CardDataArea& d = OfflineCard(0);
    // Output 1 receives service ID 0x0100 from input 0 and again from input 1, which is the clash
    // the message box reports.
    StoreOfflineServiceList(d, 1, 0, false, std::vector<uint16_t>{0x0100});
    StoreOfflineServiceList(d, 1, 1, false, std::vector<uint16_t>{0x0100});
    ShootMessageBox(folder, QStringLiteral("offline_conflict"),
                    [&frame] { CheckOfflineRoutingConflicts(&frame); });
    SelectedOutputTab = 0;
    Card(kUnit, kSlot).Clear();
    CardData(kUnit, kSlot).bytes[76] = 0;
}

}  // namespace

const GuiShotRegistration kOfflineRoutingShots("offline_routing", OfflineRoutingShots);

}  // namespace koprana
