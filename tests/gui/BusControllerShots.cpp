// Screenshots of the bus-controller configuration as it opens for a TQ 6 with a GSM modem and
// for a TQ 7.
#include <QString>
#include <algorithm>
#include <string>

#include "GuiCheck.h"
#include "GuiShots.h"
#include "app/MainFrame.h"
#include "busctl/ModemConfigDlg.h"
#include "busctl/ModemConfigZeitPatDlg.h"
#include "busctl/TimeSwitchings.h"
#include "project/ProjectTables.h"

namespace koprana {

namespace {

// Sets up the bus controller's settings in the project and takes pictures of its configuration
// dialog for two generations and of the time-switching dialog. Each dialog is built only after the
// settings it is to show are written. The controller block, the project settings, the unit info
// and the unit record are copied before they are changed and written back at the end.
GuiShotRegistration shot("bc_configuration", [](CMainFrame& frame, const QString& folder) {
    Window& owner = frame;
    using BCS = BusControllerSettings;
    const BusControllerSettings savedBc = Project().busController;
    const ProjectSettings savedSettings = Settings();
    const UnitInfoBlock savedInfo = Project().unitInfo[0];
    BusControllerSettings& bc = Project().busController;
    Settings().SetI32(ProjectSettings::kBusController, 1);
    // The pictures use generation 2 for the TQ 6 and 3 for the TQ 7, so it goes back to 2 for the
    // time switchings.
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

    // The time switchings: two card channels on one RF channel, the first switching used.
    bc.Generation() = 2;
    const BaseUnitRecord savedUnit = Project().units[0];
    // Makes sure that unit 0 counts as present, but keeps a larger count if there is one.
    Settings().SetUnitCount(std::max(Settings().UnitCount(), 1));
    Settings().UnitBusAddress(0) = 5;
    Unit(0).UnitType() = 2;
    // One name from the channel table serves as the label of every card channel below, which is
    // what puts them on the same RF channel.
    const std::string channel = Project().channels.rows[10].Name(0);
    CardRecord& analog = Card(0, 0);
    analog.Clear();
    analog.Type() = 80;
    analog.SetLabel(0, channel);
    analog.SetName(0, "Das Erste");
    analog.SetLabel(1, channel);
    analog.SetName(1, "ZDF");
    CardRecord& receiver = Card(0, 1);
    receiver.Clear();
    receiver.Type() = 209;
    receiver.SetLabel(0, channel);
    receiver.SetName(0, "Astra 19.2");
    receiver.SetProgramName(0, 0, "Kinderkanal");
    bc.U8(BCS::kTimeRefAddress) = 5;
    bc.U8(BCS::kTimeRefCard) = 2;
    // The 5 is the bus address given to unit 0 above. The last value is hours times 60 plus
    // minutes: 6 * 60 = 360 for 6:00, and 21 * 60 + 30 = 1290 for 21:30.
    SetSwitchingRow(bc, 0, 0, {5, 0x81, 6 * 60});
    SetSwitchingRow(bc, 0, 1, {5, 0x02, 21 * 60 + 30});
    ModemConfigZeitPatDlg time(&owner);
    ShowAndShoot(time, owner, folder, "bc_time_switchings");

    Project().units[0] = savedUnit;
    Project().busController = savedBc;
    Settings() = savedSettings;
    Project().unitInfo[0] = savedInfo;
});

}  // namespace

}  // namespace koprana
