#pragma once

// The program-wide single globals beside the project tables. They live for the whole run;
// the new-project reset (ResetProjectData) sets those that belong to a project. Grouped by
// the part of the program that sets them; every part may read them.

#include <array>
#include <cstdint>
#include <string>

namespace koprana {

// --- Project and windows -------------------------------------------------------------
extern int32_t CurrentUnit;       // base unit the open window works on
extern int32_t CurrentCard;       // slot 0-7 of the card the open card editor works on
extern std::string ProjectPath;   // current project file; empty for an untitled project
extern int32_t ProjectUntitled;   // 1 after New until the project has a file name
extern int32_t ProjectModified;   // changed since loaded or saved
extern std::string ProgramDir;    // data directory: settings, databases, channel files, trace
extern std::string ProjectDir;    // folder of the last project file dialog
extern char TvNormName[21];       // current TV norm (Windows-1252); channel file <name>.TVN
extern uint8_t CardSetupFlags;    // option byte of the card setup file; bit 3: output segments
extern int32_t HexIdDisplay;      // identifiers shown and entered in hexadecimal
extern int32_t DebugInfoMode;     // extended debug display (Ctrl+F7 on, F6 off)
extern int32_t ReopenEditorFlag;  // the open card editor asks to be reopened for another type
// A card editor is open: it holds its card's values in its pages and writes them on OK, so the
// frame's tick applies a login's spare-card marks only once it is closed.
extern int32_t CardEditorOpen;
// One bit per unit whose SAT inputs, name and power settings must go out before its next
// card programming; non-zero means some unit has pending settings.
extern int32_t UnitSettingsPending;
// The routing editors close and open again on page ReopenTabIndex, without reading.
extern int32_t PageReopenFlag;
extern int32_t ReopenTabIndex;
// The output tab (0-3) the nested output sheets of the routing pages showed last; every
// transport-stream card editor starts it at 0.
extern int32_t SelectedOutputTab;
extern int32_t ReplacementMode;          // spare-card replacement marks are applied
extern int32_t ReplacementMarksApplied;  // the marks are applied to the card records now
// The ten most recently used project files, newest first; an empty entry holds none.
extern std::array<std::string, 10> RecentProjects;
// The TV norm's channel spacing in tenths of MHz: below the limit, the limit frequency,
// from the limit on.
extern int32_t ChannelSpacing[3];
// The marker file that offers further card types in units of type 2 exists.
extern int32_t R6MarkerPresent;

// --- Device interface and requests ---------------------------------------------------
extern char InterfaceName[6];      // "COM" and the port number 1-99, or "USB  "
extern int32_t BusBaudRate;        // current COM port rate
extern int32_t TraceMode;          // telegram trace on
extern int32_t SingleStepMode;     // every telegram is shown for confirmation
extern int32_t UnlockFieldSwitch;  // /P: unlocks a field some card editors keep disabled
// /V: card types are offered in every unit type they fit, without the placement rules.
extern int32_t PlacementUnlock;
extern int32_t ProbeMode;          // requests probe for a device: short waits, no prompts
extern int32_t QuietDeviceStatus;  // device status replies come back without prompts
extern int32_t ModemOnline;        // requests go over the dialled modem line
extern int32_t UsbDevicePresent;   // the USB programming interface is connected

// --- Bus controller ------------------------------------------------------------------
// The bus controller's project identity is still to be checked at the next login.
extern int32_t BcProjectIdCheckPending;
// The bus-controller switch was just turned on in the project data dialog; cleared when
// the bus-address dialog ends with OK.
extern int32_t BusControllerJustEnabled;

// --- Satellite databases -------------------------------------------------------------
extern int32_t ImportedDatabaseActive;  // databases come from the bus-controller import folder
// An imported database set exists: the project was imported from the bus controller or
// from a project archive; enables the commands on the imported set.
extern int32_t ImportedDatabaseAvailable;

// --- Base-unit window and card editors -----------------------------------------------
// The notice about program names missing in the satellite databases is not due (1).
extern int32_t MissingNamesNoticeSuppressed;
// Card slots the base-unit window shows in its current layout: 1, 2, 5 or 8.
extern int32_t ShownSlotCount;
// The channel overview rebuilds its rows at its next tick (a card editor or the segment
// assignment changed cards).
extern int32_t ChannelOverviewDirty;
// FM programs too close to each other are reported (until the user declines further reports).
extern int32_t FmSpacingWarningOn;
// Output channels already in use are reported (until the user declines further reports).
extern int32_t ReportOutputDuplicates;
// The write password was given since the program started or the last new project.
extern int32_t ProjectPasswordGiven;

// The pending-settings bit of one unit; -1 stands for every unit (after a project load).
void MarkUnitSettingsPending(int unit);
bool UnitSettingsPendingFor(int unit);
void ClearUnitSettingsPending(int unit);

}  // namespace koprana
