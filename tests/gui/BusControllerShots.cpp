// Screenshots of the bus-controller configuration as it opens for a TQ 6 with a GSM modem and
// for a TQ 7.
#include <QString>

#include "GuiCheck.h"
#include "GuiShots.h"
#include "app/MainFrame.h"
#include "busctl/ModemConfigDlg.h"
#include "project/ProjectTables.h"

namespace koprana {

namespace {

GuiShotRegistration shot("bc_configuration", [](CMainFrame& frame, const QString& folder) {
    Window& owner = frame;
    using BCS = BusControllerSettings;
    const BusControllerSettings savedBc = Project().busController;
    const ProjectSettings savedSettings = Settings();
    const UnitInfoBlock savedInfo = Project().unitInfo[0];
    BusControllerSettings& bc = Project().busController;
    Settings().SetI32(ProjectSettings::kBusController, 1);
    bc.Generation() = 2;
    bc.U8(BCS::kModemType) = 1;
    bc.SetText(BCS::kIdCode, BCS::kIdCodeSize, "HOTEL042");
    bc.SetText(BCS::kPin, BCS::kPinSize, "4711");
    Project().unitInfo[0].info[4] = 0x01;
    Project().unitInfo[0].info[5] = 0x16;
    ModemConfigDlg tq6(&owner);
    ShowAndShoot(tq6, owner, folder, "bc_configuration_tq6_gsm");

    bc.Generation() = 3;
    Settings().SetText(ProjectSettings::kBcIpAddress, 16, "192.168.10.20");
    ModemConfigDlg tq7(&owner);
    ShowAndShoot(tq7, owner, folder, "bc_configuration_tq7");

    Project().busController = savedBc;
    Settings() = savedSettings;
    Project().unitInfo[0] = savedInfo;
});

}  // namespace

}  // namespace koprana
