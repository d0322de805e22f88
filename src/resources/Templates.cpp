/*
 * Keeps the registry of dialog templates and looks one up by its dialog id. The templates are
 * const objects defined elsewhere and declared extern in the headers included here; the registry
 * holds their addresses, not copies. AllTemplates builds the list once and FindTemplate walks it
 * from the front. A new dialog therefore needs its header among the includes and its address in
 * the list, or FindTemplate cannot return it. Nothing here checks that ids differ, so keeping each
 * IDD_ value unique is up to the headers.
 */
#include "resources/Templates.h"

#include "resources/AboutTemplate.h"
#include "resources/AdrTwinTemplates.h"
#include "resources/AvEncoderTemplate.h"
#include "resources/BaseUnitTemplate.h"
#include "resources/BcLoginTemplate.h"
#include "resources/BusAddressTemplates.h"
#include "resources/BusControllerTemplates.h"
#include "resources/CamTemplates.h"
#include "resources/CardEditorTemplates.h"
#include "resources/CardTypeTemplates.h"
#include "resources/ChannelOverviewTemplate.h"
#include "resources/DvbtPalTemplate.h"
#include "resources/FmcTemplates.h"
#include "resources/FtpTemplates.h"
#include "resources/HeadEndStatusTemplates.h"
#include "resources/KarteATwinTemplates.h"
#include "resources/LayoutSample.h"
#include "resources/LevelTemplates.h"
#include "resources/LogbookTemplate.h"
#include "resources/NetworkDialogs.h"
#include "resources/OnlineRoutingTemplates.h"
#include "resources/PalOptionsTemplate.h"
#include "resources/PalTwinTemplates.h"
#include "resources/PrintTemplates.h"
#include "resources/ProgrammingTemplates.h"
#include "resources/QpskPalTemplate.h"
#include "resources/QuadInputTemplates.h"
#include "resources/QuadSheetTemplates.h"
#include "resources/RdsTemplates.h"
#include "resources/RemoteProgrammingTemplate.h"
#include "resources/RoutingTemplates.h"
#include "resources/SatInputTemplates.h"
#include "resources/SatProgramTemplates.h"
#include "resources/SecondSetSample.h"
#include "resources/SegmentTemplates.h"
#include "resources/ServiceRoutingTemplates.h"
#include "resources/ShellDialogs.h"
#include "resources/SignalQualityTemplates.h"
#include "resources/SoundStandardTemplate.h"
#include "resources/SpareCardTemplate.h"
#include "resources/SplitterTemplates.h"
#include "resources/TcOptionsTemplate.h"
#include "resources/TcOutputTemplate.h"
#include "resources/TcProgSelectTemplate.h"
#include "resources/TransmodulatorTemplates.h"
#include "resources/Twin4Templates.h"
#include "resources/UnitConfigTemplates.h"
#include "resources/VelioTemplates.h"

namespace koprana {

// The list is a function-local static: it is filled on the first call, once even if several
// threads arrive together, and later calls return the same vector. It stores addresses, which may
// be taken before the objects behind them are constructed, but reading through them has to wait.
// Templates made by a function, such as kTsrTabTemplate and kTunerInputTemplate, are constructed
// during static initialization, in no fixed order across source files, so do not read entries from
// the initializer of another global. The pointers refer to globals and must not be deleted.
const std::vector<const DialogTemplate*>& AllTemplates() {
    // clang-format off
    static const std::vector<const DialogTemplate*> all{
        // One template a line: every dialog adds its own.
        &kLayoutSampleTemplate,
        &kTextInputTemplate,
        &kAboutTemplate,
        &kRemoteProgrammingTemplate,
        &kPasswordPromptTemplate,
        &kPasswordProtectionTemplate,
        &kProgramSystemTemplate,
        &kProjectDataTemplate,
        &kListsSampleTemplate,
        &kControlsSampleTemplate,
        &kSamplePageInput,
        &kSamplePageRouting,
        &kSamplePageCam,
        &kBcLoginTemplate,
        &kFtpServerTemplate,
        &kFtpDownloadTemplate,
        &kLevelAdjustTemplate,
        &kSoundStandardTemplate,
        &kFavouredCardsTemplate,
        &kCardArchiveTemplate,
        &kCardFunctionsTemplate,
        &kRdsDataTemplate,
        &kRdsTimeSourceTemplate,
        &kProgramLevelsTemplate,
        &kLevelTiltTemplate,
        &kKarteATemplate,
        &kKarteATwinTemplate,
        &kKarteATwinPageTemplate,
        &kKarteATwinOptionsTemplate,
        &kKarteAvQamTemplate,
        &kSignalQualityTemplate,
        &kMultiSignalQualityTemplate,
        &kFmSignalQualityTemplate,
        &kLcnEditorTemplate,
        &kLcnInputTemplate,
        &kLcnImportTemplate,
        &kNitSettingsTemplate,
        &kNitAnalysisTemplate,
        &kBaseUnitTemplate,
        &kLogbookTemplate,
        &kPrintSelectionTemplate,
        &kSatProgAnalogTemplate,
        &kSatProgDigitalTemplate,
        &kPcOptionsTemplate,
        &kProjectOverviewTemplate,
        &kPalOptionsTemplate,
        &kKarteDvbtPalTemplate,
        &kKarteDvbPalTwinTemplate,
        &kKarteDvbPalTwinPageTemplate,
        &kKarteDvbPalTwinAsiTemplate,
        &kQuadSatInputTemplate,
        &kQuadTunerInputTemplate,
        &kQuadOutputTemplate,
        &kRouterHardwareTemplate,
        &kServFilterHardwareTemplate,
        &kTcHardwareTemplate,
        &kTunerInputTemplate,
        &kRfAsiOutputTemplate,
        &kAsiOutputTemplate,
        &kTsrConfigTemplate,
        &kTsrTabTemplate,
        &kCatConfigTemplate,
        &kOfflineRoutingTemplate,
        &kOfflineTabTemplate,
        &kSegmentNamesTemplate,
        &kSegmentAssignmentTemplate,
        &kChannelOverviewTemplate,
        &kSpareEquipmentTemplate,
        &kKarteQpskPalTemplate,
        &kVelioSheetTemplate,
        &kVelioInputTemplate,
        &kVelioProgramsTemplate,
        &kVelioOptionsTemplate,
        &kKarteDTemplate,
        &kTerrTwinSheetTemplate,
        &kTerrTwinPageTemplate,
        &kTwinSheetTemplate,
        &kTwinPageTemplate,
        &kTwinOptionsTemplate,
        &kTwin4SheetTemplate,
        &kTwin4PageTemplate,
        &kTwin4OptionsTemplate,
        &kTwin4MtpTemplate,
        &kTwin4StreamTemplate,
        &kFmcSheetTemplate,
        &kFmcInputTemplate,
        &kFmcOutputTemplate,
        &kAdrTwinSheetTemplate,
        &kAdrTwinPageTemplate,
        &kHeadEndStatusTemplate,
        &kUnitStatusDetailTemplate,
        &kSplitterStatusDetailTemplate,
        &kQuadSheetTemplate,
        &kQuadSfConfigSheetTemplate,
        &kQuadSfConfigPageTemplate,
        &kServFilterConfigSheetTemplate,
        &kServFilterConfigPageTemplate,
        &kBcConfigurationTemplate,
        &kBcAlarmTemplate,
        &kBcTimeTemplate,
        &kOnlineRoutingTemplate,
        &kOnlineRoutingTabTemplate,
        &kQuadSfOnlineTemplate,
        &kQuadSfOnlineRoutingTemplate,
        &kServFilterOnlineTemplate,
        &kServFilterOnlineRoutingTemplate,
        &kServFilterCamTemplate,
        &kServFilterCamPageTemplate,
        &kTcOutputTemplate,
        &kBaseUnitConfigTemplate,
        &kSplitterConfigTemplate,
        &kBusAddressesTemplate,
        &kSatInputsTemplate,
        &kSatInputsM24Template,
        &kMultiswitchTemplate,
        &kTcProgSelectTemplate,
        &kTcOptionsTemplate,
    };
    // clang-format on
    return all;
}

// Returns the first template whose id matches, or null when none does, so callers have to test the
// result before using it. With 243 the search passes kTerrTwinSheetTemplate, whose id is 242, and
// stops at the next entry, kTerrTwinPageTemplate, as long as no earlier template has 243 too. The
// result points to the global template itself, so it stays valid while the program runs.
const DialogTemplate* FindTemplate(int id) {
    // The order of the list matters only for a duplicate id, where the later template could not be
    // reached. Each entry is the address of an object, so t needs no null test.
    for (const DialogTemplate* t : AllTemplates())
        if (t->id == id) return t;
    // Reached only after a comparison with every entry, so an unknown id costs a full pass.
    return nullptr;
}

}  // namespace koprana
