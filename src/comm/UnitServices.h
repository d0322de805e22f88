#pragma once

namespace koprana {

class Window;

// Identifies the base unit CurrentUnit (device information and device type) and stores its
// unit type. 1: identified, or an external unit that is not asked; 0: failure, whose prompt
// or message has been shown.
int IdentifyBaseUnit(Window* window);

// Reads the status of the card in `slot` into the unit's live card status; with `check` set
// the firmware-update check runs for this slot. Returns the result of the status request.
int ReadCardStatus(int unit, Window* window, int slot, bool check);

// Asks for a firmware update of the QAM output cards whose status reports the need: of the
// given slot only, or of every slot of the unit.
void CheckTwinFirmwareUpdate(Window* window, int unit, int slot, bool thisSlotOnly);

}  // namespace koprana
