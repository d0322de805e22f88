// The project file reader. Whatever it accepts must settle at once: the file saved after the
// read reads back to the same bytes on the next save.
#include <cstring>
#include <string>

#include "FuzzSupport.h"
#include "comm/ConfigTableTransfer.h"
#include "project/Globals.h"
#include "project/ProjectFile.h"
#include "project/ProjectTables.h"

using namespace koprana;

namespace {

std::string SaveAs(const std::string& name) {
    ProjectPath = fuzz::Setup() + "/" + name;
    if (WriteProjectFile() != 1) fuzz::Broken("a project read from a file could not be saved");
    return fuzz::ReadScratch(name);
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

    const std::string first = SaveAs("first.m24");
    if (ReadProjectFile(ProjectPath) != 1) fuzz::Broken("a saved project does not read back");
    const std::string second = SaveAs("second.m24");
    if (first != second) fuzz::Broken("the second save differs from the first");
    return 0;
}
