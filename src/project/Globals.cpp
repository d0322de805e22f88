/*
 * Defines the shared globals with their values at program start and keeps the pending unit
 * settings as a bit mask. Marking, testing and clearing go through one helper that maps a unit
 * number to its bit. The mask is stored signed but worked on as unsigned, so the bit operations do
 * not involve the sign.
 */
#include "project/Globals.h"

#include "project/UnitRecords.h"

namespace koprana {

int32_t CurrentUnit = 0;
int32_t CurrentCard = 0;
std::string ProjectPath;
int32_t ProjectUntitled = 0;
int32_t ProjectModified = 0;
std::string ProgramDir;
std::string ProjectDir;
char TvNormName[21] = {};
uint8_t CardSetupFlags = 0;
int32_t HexIdDisplay = 0;
int32_t DebugInfoMode = 0;
int32_t ReopenEditorFlag = 0;
int32_t CardEditorOpen = 0;
int32_t UnitSettingsPending = 0;
int32_t PageReopenFlag = 0;
int32_t ReopenTabIndex = 0;
int32_t SelectedOutputTab = 0;
int32_t ReplacementMode = 0;
int32_t ReplacementMarksApplied = 0;
std::array<std::string, 10> RecentProjects;
int32_t ChannelSpacing[3] = {};
int32_t R6MarkerPresent = 0;

char InterfaceName[6] = "COM1";
int32_t BusBaudRate = 19200;
int32_t TraceMode = 0;
int32_t SingleStepMode = 0;
int32_t UnlockFieldSwitch = 0;
int32_t PlacementUnlock = 0;
int32_t ProbeMode = 0;
int32_t QuietDeviceStatus = 0;
int32_t ModemOnline = 0;
int32_t UsbDevicePresent = 0;

int32_t BcProjectIdCheckPending = 0;
int32_t BusControllerJustEnabled = 0;

int32_t ImportedDatabaseActive = 0;
int32_t ImportedDatabaseAvailable = 0;

int32_t MissingNamesNoticeSuppressed = 0;
int32_t ChannelOverviewDirty = 1;
int32_t FmSpacingWarningOn = 1;
int32_t ProjectPasswordGiven = 0;
int32_t ShownSlotCount = 8;
int32_t ReportOutputDuplicates = 1;

namespace {
// Units outside 0 to kUnitCount - 1 give no bit, so marking or clearing one that is too high
// changes nothing and testing it gives false.
uint32_t UnitBit(int unit) {
    return unit >= 0 && unit < kUnitCount ? 1u << unit : 0;
}
}  // namespace

// A negative unit sets the bits of all units at once; the test and the clear have no such case and
// treat it as no unit. Marking unit 2 when the mask is 1 gives 5.
void MarkUnitSettingsPending(int unit) {
    UnitSettingsPending =
        static_cast<int32_t>(unit < 0 ? (1u << kUnitCount) - 1
                                      : static_cast<uint32_t>(UnitSettingsPending) | UnitBit(unit));
}

bool UnitSettingsPendingFor(int unit) {
    return (static_cast<uint32_t>(UnitSettingsPending) & UnitBit(unit)) != 0;
}

void ClearUnitSettingsPending(int unit) {
    UnitSettingsPending =
        static_cast<int32_t>(static_cast<uint32_t>(UnitSettingsPending) & ~UnitBit(unit));
}

}  // namespace koprana
