// Screenshots of the bus-address dialog: the base units with a scan's list of devices, and
// the SAT IF splitters.
#include "GuiCheck.h"
#include "GuiShots.h"
#include "app/MainFrame.h"
#include "project/ProjectTables.h"
#include "resources/BusAddressTemplates.h"
#include "toolkit/Controls.h"
#include "units/BusadressenDlg.h"

namespace koprana {

namespace {

GuiShotRegistration busAddressShot("units_bus_addresses", [](CMainFrame& frame,
                                                             const QString& folder) {
    Settings().SetUnitCount(3);
    for (int i = 0; i < 3; ++i) Settings().UnitBusAddress(i) = static_cast<uint8_t>(i + 1);
    Settings().SplitterCount() = 2;
    Project().splitters[0].U8(SplitterRecord::kBusAddress) = 31;
    Project().splitters[1].U8(SplitterRecord::kBusAddress) = 32;

    BusadressenDlg units(BusadressenDlg::kUnits);
    ShowAndShoot(units, frame, folder, "bus_addresses_units", [&] {
        // As a scan of the bus leaves the list (the list lines are the scan's own).
        ListBox& found = units.Ctrl<ListBox>(IDC_BA_FOUND);
        for (const char* line : {"242 = fixed / TQ 6", "001 / Basis M24", "002 / Basis M24",
                                 "003 / Basis R-6", "031 / N4xx"})
            found.AddString(line);
        units.SetDlgItemText(IDC_BA_STATUS, "241 of 241 addresses scanned!");
    });
    BusadressenDlg splitters(BusadressenDlg::kSplitters);
    ShowAndShoot(splitters, frame, folder, "bus_addresses_splitters");
});

}  // namespace

}  // namespace koprana
