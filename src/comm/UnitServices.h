#pragma once

namespace koprana {

class Window;

// Identifies the base unit CurrentUnit (device information and device type) and stores its
// unit type. 1: identified; 0: failure, whose prompt or message has been shown (an external
// unit is refused: what answers at its address is another unit).
int IdentifyBaseUnit(Window* window);

// Reads the status of the card in `slot` into the unit's live card status; with `check` set
// the firmware-update check runs for this slot. Returns the result of the status request.
int ReadCardStatus(int unit, Window* window, int slot, bool check);

// Asks for a firmware update of the QAM output cards whose status reports the need: of the
// given slot only, or of every slot of the unit.
void CheckTwinFirmwareUpdate(Window* window, int unit, int slot, bool thisSlotOnly);

// Reads (request 0x50) or writes (0x51) the unit-level settings of base unit `unit`: its
// SAT input entries, its name and its settings word (LNC and RF-output remote powering,
// the SAT input switch, the fan). Only units of types 1-3, and only when forced or when the
// unit's settings are pending; else 1 at once. 1 done (the unit's pending mark cleared),
// 0 failure (the mark stays, the request has shown its message).
int PowerSupplyConfig(Window* window, int unit, int request, int force);
// IdentifyBaseUnit for the unit's settings dialogs: the plan keeps its unit type, and another
// kind of unit answering at the address is refused as incompatible. 1 the planned kind
// answered, 0 not (a message has been shown).
int IdentifyPlannedUnit(Window* window, int unit);

// "Program changes now" of the unit's dialogs: identifies the unit CurrentUnit (`unit`) and
// writes its settings at once, then says so. Another kind of device at the address, one
// without these settings, is refused as incompatible; the unit keeps its planned type
// whenever nothing was programmed. 1 programmed, 0 not (the message has been shown).
int ProgramUnitSettingsNow(Window* window, int unit);

}  // namespace koprana
