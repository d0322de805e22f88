// The LCN import with the transponders of a small head-end (bold: cards that deliver LCN
// information) and the services of two transponders read in.
#include <QWidget>
#include <cstring>

#include "GuiCheck.h"
#include "GuiShots.h"
#include "app/MainFrame.h"
#include "project/Globals.h"
#include "project/ProjectTables.h"
#include "project/StreamInfoRecords.h"
#include "satdb/LcnImportDlg.h"
#include "toolkit/Grid.h"
#include "toolkit/qt/QtHost.h"

namespace koprana {

namespace {

// Builds a head-end of six cards in the project tables, opens the import dialog on it and feeds it
// two transponders. Describe writes a card's report for one transponder into the stream info area
// of input 0, and AddServices(0) takes it from there. Both transponders use that one area, so each
// Describe must be followed by its AddServices before the next. The project data is reset before
// and after, as the tables are shared with other shots.
struct Service {
    const char* name;
    uint16_t id, type;
};

// What a card reported on input 0 for one transponder.
void Describe(uint16_t tsId, std::initializer_list<Service> services) {
    uint8_t* area = Project().streamInfo[0].bytes;
    // Clears the services of the previous transponder and supplies the zero byte that ends each
    // name, since only the characters are copied below.
    std::memset(area, 0, sizeof Project().streamInfo[0].bytes);
    area[StreamInfoFields::kFlags] = kStreamInfoValid;
    PutU16(area + StreamInfoFields::kTsId, tsId);
    PutU16(area + StreamInfoFields::kOnId, 1);
    int k = 0;
    for (const Service& s : services) {
        // Records lie back to back, so service k starts k record sizes after the first. After the
        // loop k is the count: 3 for the first transponder.
        uint8_t* p = area + StreamInfoFields::kServices + ServiceInfoFields::kSize * k++;
        std::memcpy(p + ServiceInfoFields::kName, s.name, std::strlen(s.name));
        PutU16(p + ServiceInfoFields::kServiceId, s.id);
        PutU16(p + ServiceInfoFields::kServiceType, s.type);
    }
    PutI32(area + StreamInfoFields::kServiceCount, k);
}

void ShootImport(Window& owner, const QString& folder) {
    ResetProjectData();
    Settings().SetUnitCount(2);
    const struct {
        int unit, slot, type;
        const char* name;
    } cards[] = {{0, 0, 149, "Astra 1 / 10744 H"}, {0, 1, 110, "Astra 1 / 11836 H"},
                 {0, 2, 120, "Hotbird / 11034 V"}, {1, 0, 248, "Astra 1 / 12109 H"},
                 {1, 3, 96, "Eutelsat / 10971 V"}, {1, 4, 152, "Astra 1 / 12633 V"}};
    for (const auto& c : cards) {
        Settings().UnitBusAddress(c.unit) = static_cast<uint8_t>(c.unit + 1);
        Card(c.unit, c.slot).Type() = static_cast<uint8_t>(c.type);
        Card(c.unit, c.slot).SetName(0, c.name);
    }
    LCN_ImportDlg dialog;
    dialog.Create(&owner);
    QWidget* w = QtHost::WidgetOf(&dialog);
    if (!w) {
        Fail("LCN import: no window");
        return;
    }
    // Called directly instead of waiting for the timer. The tree is checked right after it.
    dialog.OnTimer(LCN_ImportDlg::kTimerId);
    GUI_EXPECT(dialog.Tree().GetCount() == 6, "LCN import: one tree item per transponder");
    dialog.Tree().SetCheck(dialog.ItemOf(0), true);
    dialog.Tree().SetCheck(dialog.ItemOf(2), true);
    Describe(1019,
             {{"Das Erste HD", 0x2B66, 25}, {"arte HD", 0x2B7A, 25}, {"phoenix HD", 0x2B84, 25}});
    dialog.AddServices(0);
    Describe(
        1093,
        {{"Bayern 3", 0x6E2B, 2}, {"NDR 2", 0x6E2C, 2}, {"WDR 2", 0x6E32, 2}, {"hr3", 0x6E35, 2}});
    dialog.AddServices(0);
    Settle();
    // The transponders bring 3 + 4 = 7 services, and the grid has two further rows.
    GUI_EXPECT(dialog.ServiceGrid().GetRows() == 9, "LCN import: the services of two transponders");
    SaveScreenshot(w, folder, "lcn_import");
    dialog.DestroyWindow();
    ResetProjectData();
}

GuiShotRegistration shots("lcn_import", [](CMainFrame& frame, const QString& folder) {
    ShootImport(frame, folder);
});

}  // namespace

}  // namespace koprana
