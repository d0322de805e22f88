// The project file reader. What it takes from outside the cards is read back from the file
// saved after the read as it was; and the whole project settles after one save: the second
// save reads back to the same bytes. (A card's record and sections may hold raw bytes that
// its codecs carry in another form, a table without some items or an XML document without
// some elements: the first save writes them as the codecs have them.)
#include <cstring>
#include <string>

#include "FuzzSupport.h"
#include "comm/ConfigTableTransfer.h"
#include "project/Globals.h"
#include "project/ProjectFile.h"
#include "project/ProjectFileFormat.h"
#include "project/ProjectTables.h"

using namespace koprana;

namespace {

std::string SaveAs(const std::string& name) {
    ProjectPath = fuzz::Setup() + "/" + name;
    if (WriteProjectFile() != 1) fuzz::Broken("a project read from a file could not be saved");
    return fuzz::ReadScratch(name);
}

void Read(const std::string& name) {
    if (ReadProjectFile(fuzz::Setup() + "/" + name) != 1)
        fuzz::Broken("a saved project does not read back");
}

// The project outside the cards, as a read leaves it: the settings (not the format letter and
// the identity that a save stamps, nor the network information that a table card's sections
// carry as well: the NIT switches, the network ID and name, which its table sets again with
// the first read of the file the save writes), each unit's own bytes and multiswitch block,
// the bus controller, the splitters, the segment names and assignment (saved with the output
// segments on), the units' device information.
std::string OutsideTheCards() {
    ProjectTables& t = Project();
    std::string s;
    const auto add = [&s](const void* p, size_t n) { s.append(static_cast<const char*>(p), n); };
    ProjectSettings settings = t.settings;
    settings.NitFlags() &= 0xF0;
    std::memset(settings.bytes + ProjectSettings::kNetworkId, 0,
                ProjectSettings::kModemComPort - ProjectSettings::kNetworkId);
    add(settings.bytes + 1, ProjectSettings::kProjectIdentity - 1);
    for (int unit = 0; unit < ProjectUnitCount(); ++unit) {
        add(t.units[unit].Bytes(), BaseUnitRecord::kCards);
        add(t.units[unit].multiswitch.bytes, sizeof t.units[unit].multiswitch.bytes);
    }
    add(t.busController.bytes, sizeof t.busController.bytes);
    add(t.splitters, sizeof t.splitters);
    // The segments are saved with the output segments on only.
    if (CardSetupFlags & kOutputSegmentsFlag) {
        add(t.segmentNames.bytes + SegmentNameTable::kNames,
            sizeof t.segmentNames.bytes - SegmentNameTable::kNames);
        add(t.segmentAssignment.bytes, sizeof t.segmentAssignment.bytes);
    }
    add(t.unitInfo, sizeof t.unitInfo);
    s.push_back(static_cast<char>(CardSetupFlags & kOutputSegmentsFlag));
    return s;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool once = [] {
        fuzz::Setup();
        InstallCardTableBuilder();
        LoadBuiltInCardTypes(Project().cardTypes);
        LoadBuiltInChannelTable(Project().channels);
        return true;
    }();
    (void)once;
    ResetProjectData();
    const std::string input = fuzz::WriteScratch("input.m24", {data, size});
    if (ReadProjectFile(input) != 1) return 0;

    const std::string read = OutsideTheCards();
    SaveAs("first.m24");
    Read("first.m24");
    if (OutsideTheCards() != read) fuzz::Broken("the saved file reads back other data");
    const std::string second = SaveAs("second.m24");
    Read("second.m24");
    if (SaveAs("third.m24") != second) fuzz::Broken("the project does not settle after one save");
    return 0;
}
