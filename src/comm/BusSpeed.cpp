#include "comm/BusSpeed.h"

#include <cstdint>

#include "comm/BcLink.h"
#include "comm/DeviceRequest.h"
#include "project/Globals.h"
#include "project/ProjectTables.h"

namespace koprana {

namespace {

// The bus controller understands the speed switch from this firmware version on.
constexpr uint8_t kSpeedSwitchFirmware = 36;

uint8_t UnitSpeedCode(int baud) {
    return baud == 57600 ? 1 : baud == 115200 ? 6 : 0;
}

uint8_t BusControllerSpeedCode(int baud) {
    return baud == 57600 ? 1 : baud == 115200 ? 2 : 0;
}

int SwitchSpeed(Window* window, int unit, int slot, uint8_t address, uint8_t code) {
    uint8_t data[160] = {code, 0};
    return DeviceRequest(unit, data, window, 0xF1, slot, address);
}

bool raisedRun = false;

int SwitchBusSpeed(Window* window, int unit, int slot, int baudRate) {
    if (unit < 0 || unit >= kUnitCount) return 255;
    const ProjectSettings& ps = Settings();
    const bool busController = ps.I32(ProjectSettings::kBusController) == 1;
    if (Project().busController.Generation() == 3 && busController &&
        ps.I32(ProjectSettings::kTcpControl) == 1) {
        uint8_t info[160] = {};
        if (DeviceRequest(unit, info, window, 0x42, slot, bc::kAddress) != 0) return 255;
        if (info[1] < kSpeedSwitchFirmware) return 0;
    }
    const uint8_t address = ps.UnitBusAddress(unit);
    if (SwitchSpeed(window, unit, slot, address, UnitSpeedCode(baudRate)) != 0) return 255;
    if (busController &&
        SwitchSpeed(window, unit, slot, bc::kAddress, BusControllerSpeedCode(baudRate)) != 0) {
        // The unit already runs at the new speed while the bus stays at the old one: ask it,
        // quietly and once, to come back, so the bus keeps one speed. It only hears a
        // telegram sent at the speed it now listens at.
        const int32_t probe = ProbeMode, quiet = QuietDeviceStatus;
        const int oldRate = BusBaudRate;
        ProbeMode = QuietDeviceStatus = 1;
        BusBaudRate = baudRate;
        SwitchSpeed(window, unit, slot, address, UnitSpeedCode(oldRate));
        BusBaudRate = oldRate;
        ProbeMode = probe;
        QuietDeviceStatus = quiet;
        return 255;
    }
    BusBaudRate = baudRate;
    return 0;
}

}  // namespace

int SetBusBaudRate(Window* window, int unit, int slot, int baudRate) {
    const int result = SwitchBusSpeed(window, unit, slot, baudRate);
    // Set after the switch up, cleared once the switch back was tried (done or not).
    raisedRun = baudRate != 19200 && result == 0;
    return result;
}

bool RaisedBusSpeedRun() {
    return raisedRun;
}

}  // namespace koprana
