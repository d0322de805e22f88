// Writes the seeds of the corpus through the program's own writers:
//   fuzz_make_seeds <corpus folder>
// A project with a card of every kind that keeps sections of its own, the settings file, a
// planned LCN table and a project archive. Inputs that once failed are added by hand.
#include <cstdio>
#include <filesystem>
#include <string>

#include "FuzzSupport.h"
#include "comm/ConfigTableTransfer.h"
#include "project/Globals.h"
#include "project/ProjectFile.h"
#include "project/ProjectTables.h"
#include "project/SettingsFiles.h"
#include "project/ZipWriter.h"
#include "satdb/LcnFile.h"

using namespace koprana;

namespace {

void Copy(const std::string& from, const std::filesystem::path& to) {
    std::filesystem::create_directories(to.parent_path());
    std::filesystem::copy_file(from, to, std::filesystem::copy_options::overwrite_existing);
}

// Writes both parts byte for byte, with `prefix` ahead of the text for a target whose input starts
// with a byte of its own.
void WriteText(const std::filesystem::path& to, const std::string& prefix,
               const std::string& text) {
    std::filesystem::create_directories(to.parent_path());
    std::FILE* f = std::fopen(to.c_str(), "wb");
    std::fwrite(prefix.data(), 1, prefix.size(), f);
    std::fwrite(text.data(), 1, text.size(), f);
    std::fclose(f);
}

}  // namespace

// The replay main is not linked here; the seeds tool has its own.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t*, size_t) {
    return 0;
}

// The steps build on each other: the card types and channels are loaded before the project is
// filled, and the archive at the end packs the project and settings files saved earlier. Wrong
// usage returns 2, a failed writer 1.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: fuzz_make_seeds <corpus folder>\n");
        return 2;
    }
    const std::filesystem::path corpus = argv[1];
    const std::string scratch = fuzz::Setup();
    InstallCardTableBuilder();
    LoadBuiltInCardTypes(Project().cardTypes);
    LoadBuiltInChannelTable(Project().channels);

    ResetProjectData();
    Settings().SetUnitCount(4);
    // One row for each unit, one card type for each slot; the fourth unit has type 0 throughout.
    const int types[4][kSlotCount] = {{110, 150, 192, 196, 200, 206, 248, 128},
                                      {111, 152, 156, 194, 198, 202, 204, 250},
                                      {64, 74, 77, 96, 104, 120, 210, 252},
                                      {0, 0, 0, 0, 0, 0, 0, 0}};
    for (int unit = 0; unit < 4; ++unit) {
        Settings().UnitBusAddress(unit) = static_cast<uint8_t>(unit + 1);
        for (int slot = 0; slot < kSlotCount; ++slot) {
            Card(unit, slot).Type() = static_cast<uint8_t>(types[unit][slot]);
            // Numbers the names through all units: unit 2, slot 3 gives "Program 19".
            Card(unit, slot).SetName(0, "Program " + std::to_string(unit * 8 + slot));
        }
    }
    ProjectPath = scratch + "/seed.m24";
    // The project and settings writers report success with 1, while the ZIP calls below report it
    // with 0.
    if (WriteProjectFile() != 1) return 1;
    Copy(ProjectPath, corpus / "project_file" / "seed-cards.m24");

    if (WritePcSetup(0) != 1) return 1;
    // The seed is a zero byte followed by the settings file, which is read back from the scratch
    // folder that Setup made ProgramDir.
    WriteText(corpus / "settings_files" / "seed-pc-setup", std::string(1, '\0'),
              fuzz::ReadScratch(kPcSetupFile));

    // The same rows go into both LCN seeds, so the two differ only in the form their writers give
    // them.
    std::vector<LcnFileRow> rows{{1, 1, 1, 28006, 1, "Das Erste"},
                                 {2, 1101, 1, 28106, 2, "ZDF HD"},
                                 {300, 1, 1, 28400, 10, "Radio"}};
    WriteText(corpus / "lcn_file" / "seed-planned.lcn", "", PlannedLcnFileText(1, true, rows));
    WriteText(corpus / "lcn_file" / "seed-database.lcn", "", LcnDatabaseFileText(false, rows));

    // The chain stops at the first failure, so nothing is added to a null handle. CloseZip has to
    // succeed before the copy, which would otherwise take an unfinished archive.
    std::unique_ptr<ZipHandle> zip = CreateZip(scratch + "/seed.zip");
    if (!zip || ZipAdd(zip.get(), "seed.m24", ProjectPath) != 0 ||
        ZipAdd(zip.get(), "koprana_pc.cfg", scratch + "/" + kPcSetupFile) != 0 ||
        CloseZip(zip) != 0)
        return 1;
    Copy(scratch + "/seed.zip", corpus / "zip_entries" / "seed-archive.zip");
    std::printf("seeds written to %s\n", corpus.c_str());
    return 0;
}
