// The settings files of the program folder. The first byte names the file, the rest is its
// content: koprana_pc.cfg, NORM_TV.CFG with a channel file, Karten.cfg, and the bus
// controller's replacement status applied to a small project and taken off again.
#include <cstring>
#include <string>

#include "FuzzSupport.h"
#include "project/Globals.h"
#include "project/ProjectFile.h"
#include "project/ProjectTables.h"
#include "project/SettingsFiles.h"

using namespace koprana;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Setup();
    if (size < 1) return 0;
    const std::span<const uint8_t> content(data + 1, size - 1);
    switch (data[0] % 5) {
        case 0:
            fuzz::WriteScratch(kPcSetupFile, content);
            ReadPcSetup(0);
            break;
        case 1:
            fuzz::WriteScratch(kTvNormFile, content);
            LoadTvNorm(1);
            break;
        case 2: {
            // A channel file of the norm in force.
            static const uint8_t kNorm[] = "[TV_Norm]\r\nFUZZ\r\n";
            fuzz::WriteScratch(kTvNormFile, {kNorm, sizeof kNorm - 1});
            fuzz::WriteScratch("FUZZ.TVN", content);
            LoadTvNorm(1);
            break;
        }
        case 3:
            LoadBuiltInCardTypes(Project().cardTypes);
            fuzz::WriteScratch(kCardSetupFile, content);
            ReadCardSetup();
            break;
        case 4: {
            ResetProjectData();
            Settings().SetUnitCount(3);
            for (int unit = 0; unit < 3; ++unit) {
                Settings().UnitBusAddress(unit) = static_cast<uint8_t>(unit + 1);
                Unit(unit).UnitType() = static_cast<uint8_t>(unit * 2);
                for (int slot = 0; slot < kSlotCount; ++slot)
                    Card(unit, slot).Type() = static_cast<uint8_t>(64 + slot);
            }
            fuzz::WriteScratch("BC_Import/tmp/replace_status.txt", content);
            ReadReplaceStatus();
            UndoReplacementMarks();
            // Taking the marks off leaves none behind, whatever the list named.
            for (int unit = 0; unit < kUnitCount; ++unit) {
                CardStatusArea& marks = Project().cardStatus[unit];
                for (int slot = 0; slot < kSlotCount; ++slot)
                    if (marks.ReplacedBySpare(slot) != 0 || marks.ActiveSpare(slot) != 0)
                        fuzz::Broken("replacement marks left behind");
            }
            break;
        }
    }
    return 0;
}
