// Screenshots of the hardware configuration of a base unit, as the program fills it.
#include "GuiCheck.h"
#include "GuiShots.h"
#include "app/MainFrame.h"
#include "project/Globals.h"
#include "project/ProjectTables.h"
#include "resources/UnitConfigTemplates.h"
#include "toolkit/Controls.h"
#include "units/BaseUnitConfiguration.h"

namespace koprana {

namespace {

// Captures the hardware dialog of unit 0 for three unit types. Name, address and current unit are
// set once, while type, power and switch byte change per round before a new dialog is constructed.
// The touched globals are copied by value first and restored last.
GuiShotRegistration hardwareShot("units_hardware", [](CMainFrame& frame, const QString& folder) {
    const BaseUnitRecord saved = Unit(0);
    const uint8_t savedAddress = Settings().UnitBusAddress(0);
    const int32_t savedPending = UnitSettingsPending;
    const int savedCurrent = CurrentUnit;
    CurrentUnit = 0;
    Settings().UnitBusAddress(0) = 3;
    Unit(0).SetName("Main building");

    struct Shot {
        uint8_t type, power, switchByte;
        const char* name;
        bool change;
    };
    for (const Shot& s : {Shot{1, 0x50, 0x01, "hardware_config_m24", true},
                          Shot{2, 0x10, 0x02, "hardware_config_r6", false},
                          Shot{3, 0x00, 0x00, "hardware_config_n8", false}}) {
        Unit(0).UnitType() = s.type;
        Unit(0).PowerByte() = s.power;
        Unit(0).SwitchByte() = s.switchByte;
        BaseUnitConfiguration dlg;
        ShowAndShoot(dlg, frame, folder, s.name, [&] {
            // Clicks the box as a user would, so the first picture shows the state after a change;
            // the other two show the dialog as filled.
            if (s.change) dlg.Ctrl<CheckBox>(IDC_BUC_RF_POWER).UserClick();
        });
    }

    CurrentUnit = savedCurrent;
    // Put back as well, so the click leaves no pending change behind.
    UnitSettingsPending = savedPending;
    Settings().UnitBusAddress(0) = savedAddress;
    Unit(0) = saved;
});

}  // namespace

}  // namespace koprana
