#include "comm/UnitServices.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "comm/DeviceRequest.h"
#include "comm/Transports.h"
#include "project/Globals.h"
#include "project/ProjectTables.h"
#include "project/ValueSets.h"
#include "toolkit/UiHost.h"
#include "toolkit/WinTypes.h"

namespace koprana {

namespace {

constexpr uint8_t kOldTwinFirmware = 53;  // cards below this version may need the update

// Cards whose status answer fills all four status bytes of the slot.
bool FourStatusBytes(int type) {
    return IsOneOf(type, {162, 206, 248}) || InRange(type, 149, 151) || InRange(type, 192, 195) ||
           InRange(type, 198, 201);
}

// The unit type of a device type word; -1 for a device this program can't work with.
int UnitTypeOf(uint16_t word) {
    switch (word) {
        case 0x6001: return 0;  // R-3 Serie, five slots
        case 0x6004: return 1;
        case 0x6005: return 2;
        case 0x6006: return 4;
        case 0x6008: return 3;
        default: return -1;
    }
}

uint8_t FirmwareVersion(int unit, int slot) {
    return Project().unitInfo[unit].cards[slot].SoftwareVersion();
}

constexpr char kIncompatibleDeviceText[] = "The connected device is incompatible!";

}  // namespace

int IdentifyBaseUnit(Window* window) {
    const int unit = CurrentUnit;
    if (unit < 0 || unit >= kUnitCount) return 0;
    UnitInfoBlock& info = Project().unitInfo[unit];
    if (info.info[0] > 32) ShortReplyWaitOnce = 1;
    // An external unit has no device of its own: what answers at its address is another
    // unit, whose cards would be read into the plan or written with this unit's records.
    if (Unit(unit).External()) {
        MessageBox(window, kIncompatibleDeviceText, "Information", MB_OK | MB_ICONSTOP);
        return 0;
    }

    const uint8_t address = Settings().UnitBusAddress(unit);
    uint8_t data[160] = {};
    if (DeviceRequest(unit, data, window, 0x42, 0, address) != 0) return 0;
    info.info[0] = data[0];
    info.info[1] = data[1];
    std::memset(data, 0, sizeof data);
    if (DeviceRequest(unit, data, window, 0x40, 0, address) != 0) return 0;

    const int type = UnitTypeOf(static_cast<uint16_t>((data[0] << 8) | data[1]));
    if (type < 0) {
        MessageBox(window, kIncompatibleDeviceText, "Information", MB_OK | MB_ICONSTOP);
        return 0;
    }
    Unit(unit).UnitType() = static_cast<uint8_t>(type);
    if (type == 0 && CurrentCard > 4) {
        MessageBox(window, "R-3 Serie identified!\n\nThe cards 6-8 will be ignored!", "Information",
                   MB_OK | MB_ICONINFORMATION);
        return 0;
    }
    return 1;
}

int IdentifyPlannedUnit(Window* window, int unit) {
    if (unit < 0 || unit >= kUnitCount) return 0;
    uint8_t& unitType = Unit(unit).UnitType();
    const uint8_t planned = unitType;
    // The identification takes the type that answers into the plan, also when it then
    // refuses (an R-3 while a card 6-8 is the current one): the plan is not the settings
    // dialogs' to change, and another kind of unit would be given this one's settings.
    if (IdentifyBaseUnit(window) != 1) {
        unitType = planned;
        return 0;
    }
    if (unitType != planned) {
        unitType = planned;
        MessageBox(window, kIncompatibleDeviceText, "Information", MB_OK | MB_ICONSTOP);
        return 0;
    }
    return 1;
}

int ProgramUnitSettingsNow(Window* window, int unit) {
    if (IdentifyPlannedUnit(window, unit) != 1) return 0;
    // An twin has no such settings to write: the write would do nothing and the
    // person would be told it was done.
    const uint8_t unitType = Unit(unit).UnitType();
    if (unitType < 1 || unitType > 3) {
        MessageBox(window, kIncompatibleDeviceText, "Information", MB_OK | MB_ICONSTOP);
        return 0;
    }
    if (PowerSupplyConfig(window, unit, 0x51, 1) != 1) return 0;
    MessageBox(window, "Parameters programmed successfully!", "Information",
               MB_OK | MB_ICONINFORMATION);
    return 1;
}

int ReadCardStatus(int unit, Window* window, int slot, bool check) {
    if (unit < 0 || unit >= kUnitCount || slot < 0 || slot >= kSlotCount) return 0;
    uint8_t b[160] = {};
    if (int r = DeviceRequest(unit, b, window, 0xE8, slot, Settings().UnitBusAddress(unit)); r != 0)
        return r;

    CardStatusArea& status = Project().cardStatus[unit];
    status.SetValidMark(slot, 0, 1);
    status.SetValidMark(slot, 1, 1);
    status.StatusByte(slot, 0) = b[0];
    status.StatusByte(slot, 1) = b[1];
    if (FourStatusBytes(Card(unit, slot).Type())) {
        status.StatusByte(slot, 2) = b[2];
        status.StatusByte(slot, 3) = b[3];
        status.SetValidMark(slot, 2, 1);
        status.SetValidMark(slot, 3, 1);
    } else {
        status.U8(CardStatusArea::FurtherStatusOffset(slot)) = b[2];
        status.U8(CardStatusArea::FurtherStatusOffset(slot) + 1) = b[3];
    }
    if (check) CheckTwinFirmwareUpdate(window, unit, slot, true);
    return 0;
}

void CheckTwinFirmwareUpdate(Window* window, int unit, int slot, bool thisSlotOnly) {
    if (unit < 0 || unit >= kUnitCount) return;
    static constexpr int kTypes[] = {98, 113, 120, 245, 146, 208};
    auto isTwin = [](int type) { return IsOneOf(type, {98, 113, 120, 146, 208, 245}); };

    CardStatusArea& status = Project().cardStatus[unit];
    bool needed = false;
    for (int s = 0; s < kSlotCount && !needed; ++s) {
        if (thisSlotOnly && s != slot) continue;
        needed = isTwin(Card(unit, s).Type()) && FirmwareVersion(unit, s) < kOldTwinFirmware &&
                 (status.StatusByte(s, 0) & 0x10) != 0 &&
                 (status.U8(CardStatusArea::FurtherStatusOffset(s) + 1) & 0x08) != 0;
    }
    if (!needed) return;

    const int units = std::clamp(Settings().UnitCount(), 0, kUnitCount);
    std::string message = "Please perform the following types of cards\na firmware update:\n\n";
    for (int type : kTypes) {
        bool present = false;
        for (int u = 0; u < units && !present; ++u)
            for (int s = 0; s < kSlotCount && !present; ++s)
                present = Card(u, s).Type() == type && FirmwareVersion(u, s) < kOldTwinFirmware;
        if (present) message += Project().cardTypes.rows[CardTypeIndex(type, 0)].Name() + "\n";
    }
    MessageBox(window, message, "Information", MB_OK | MB_ICONINFORMATION);
}

int PowerSupplyConfig(Window* window, int unit, int request, int force) {
    if (unit < 0 || unit >= kUnitCount) return 0;
    BaseUnitRecord& record = Unit(unit);
    const int unitType = record.UnitType();
    if (unitType < 1 || unitType > 3) return 1;
    if (!force && !UnitSettingsPendingFor(unit)) return 1;
    const bool write = request == 0x51;
    const uint8_t address = Settings().UnitBusAddress(unit);
    UnitInfoBlock& info = Project().unitInfo[unit];

    uint8_t data[160] = {};
    if (DeviceRequest(unit, data, window, 0x42, 0, address) != 0) return 0;
    info.info[0] = data[0];
    info.info[1] = data[1];

    const int inputs = unitType == 3 ? 2 : BaseUnitRecord::kSatInputCount;
    for (int i = 0; i < inputs; ++i) {
        std::memset(data, 0, sizeof data);
        data[0] = 1;  // the base unit's own inputs
        if (DeviceRequest(unit, data, window, write ? 0x51 : 0x50, i, address) != 0) return 0;
    }
    if (unitType == 3 || (info.info[1] > 49 && info.info[1] < 143)) {
        std::memset(data, 0, sizeof data);
        if (DeviceRequest(unit, data, window, write ? 0x53 : 0x52, 1, address) != 0) return 0;
    }
    if (unitType != 3) {
        uint8_t& power = record.PowerByte();
        uint8_t& switchByte = record.SwitchByte();
        std::memset(data, 0, sizeof data);
        if (write) {
            if ((power & 0x30) != 0 && info.info[0] < 20) {
                char caption[96];
                std::snprintf(caption, sizeof caption,
                              "%d. Base-unit - Remote supply powering (LNC-Inputs / RF-Output)",
                              unit + 1);
                MessageBox(window,
                           "The connected base-unit does not support this function!\n\nPlease set "
                           "the corresponding jumpers on the mainboard!",
                           caption, MB_OK | MB_ICONINFORMATION);
                power &= static_cast<uint8_t>(~0x30);
            }
            data[0] = static_cast<uint8_t>(((switchByte & 0x02) ? 0x08 : 0x28) |
                                           ((switchByte & 0x01) ? 0x10 : 0));
            data[1] =
                static_cast<uint8_t>(((power & 0x40) ? 0x35 : 0x15) | ((power & 0x20) ? 0x08 : 0) |
                                     ((power & 0x10) ? 0x02 : 0));
            if (DeviceRequest(unit, data, window, 0xF1, 1, address) != 0) return 0;
        } else {
            if (DeviceRequest(unit, data, window, 0xF0, 1, address) != 0) return 0;
            switchByte =
                static_cast<uint8_t>((switchByte & 0x7C) | (data[0] & 0x80) |
                                     ((data[0] & 0x20) ? 0 : 0x02) | ((data[0] & 0x10) ? 0x01 : 0));
            power =
                static_cast<uint8_t>((power & 0x8F) | ((data[1] & 0x02) ? 0x10 : 0) |
                                     ((data[1] & 0x08) ? 0x20 : 0) | ((data[1] & 0x20) ? 0x40 : 0));
        }
    }
    ClearUnitSettingsPending(unit);
    return 1;
}

}  // namespace koprana
