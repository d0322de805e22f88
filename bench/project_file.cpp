// Saving and loading a full project: 20 units whose 160 cards all keep their configuration
// tables, CAM information or XML documents in the file. The counter "ratio_to_copy"
// compares one save and one load with copying the same file through the standard library
// (read it whole, write it to a new file), measured in the same iterations.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/LocalTime.h"
#include "project/Globals.h"
#include "project/ProjectFile.h"
#include "project/ProjectTables.h"
#include "project/RoutingTables.h"

namespace koprana {
namespace {

void FillProject() {
    ResetProjectData();
    ProjectSettings& s = Settings();
    s.SetUnitCount(kUnitCount);
    s.SetText(ProjectSettings::kName1, 31, "Head-end benchmark");
    const int types[] = {110, 111, 149, 150, 151, 152, 153, 154, 155, 156, 192, 193, 194, 195, 196,
                         198, 199, 200, 201, 202, 203, 204, 205, 206, 248, 249, 250, 251, 252};
    std::vector<uint16_t> pids;
    std::vector<RemapPair> remaps;
    for (uint16_t k = 0; k < 40; ++k) {
        pids.push_back(static_cast<uint16_t>(0x100 + k));
        remaps.push_back({static_cast<uint16_t>(0x200 + k), static_cast<uint16_t>(0x300 + k)});
    }
    int next = 0;
    for (int unit = 0; unit < kUnitCount; ++unit) {
        s.UnitBusAddress(unit) = static_cast<uint8_t>(unit + 1);
        Unit(unit).SetName("Unit " + std::to_string(unit + 1));
        for (int slot = 0; slot < kSlotCount; ++slot) {
            CardRecord& card = Card(unit, slot);
            card.Type() = static_cast<uint8_t>(types[next++ % std::size(types)]);
            card.SetName(0, "Program " + std::to_string(unit * 8 + slot));
            card.SetOutputFrequency(0, 0x4740);
            card.SetOutputSymbolRate(0, 0x6900);
            CardDataArea& area = CardData(unit, slot);
            for (int k = 0; k < 4; ++k) area.SetInputName(k, "Astra 19.2");
            for (size_t i = CardDataArea::kCamInfo;
                 i < CardDataArea::kCamInfo + CardDataArea::kCamInfoSize; ++i)
                area.U8(i) = static_cast<uint8_t>(i);
            area.SetText(CardDataArea::DecoderRecordOffset(0) + 50, 21, "Das Erste");
            // Routing lists on every output and input.
            for (int o = 0; o < 4; ++o) {
                for (int i = 0; i < 4; ++i) {
                    StorePidList(area, o, i, pids);
                    StorePidRemapList(area, o, i, remaps);
                    StoreServiceRemapList(area, o, i, remaps);
                }
            }
        }
    }
}

void BM_SaveAndLoadProject(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    SetLocalTimeOverride(LocalTime{});
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("koprana-bench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const std::string project = (dir / "full.m24").string();
    const std::string copy = (dir / "copy.m24").string();

    FillProject();
    ProjectPath = project;
    if (WriteProjectFile() != 1 || ReadProjectFile(project) != 1) {
        state.SkipWithError("the full project could not be saved and loaded");
        return;
    }
    const size_t bytes = std::filesystem::file_size(project);

    double projectSeconds = 0, copySeconds = 0;
    for (auto _ : state) {
        auto t0 = Clock::now();
        {
            std::ifstream in(project, std::ios::binary);
            std::string content(bytes, '\0');
            in.read(content.data(), static_cast<std::streamsize>(bytes));
            std::ofstream out(copy, std::ios::binary | std::ios::trunc);
            out.write(content.data(), static_cast<std::streamsize>(content.size()));
        }
        auto t1 = Clock::now();
        const int saved = WriteProjectFile();
        const int loaded = ReadProjectFile(project);
        benchmark::DoNotOptimize(saved + loaded);
        auto t2 = Clock::now();
        copySeconds += std::chrono::duration<double>(t1 - t0).count();
        const double seconds = std::chrono::duration<double>(t2 - t1).count();
        projectSeconds += seconds;
        state.SetIterationTime(seconds);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
    state.counters["MB"] = static_cast<double>(bytes) / 1e6;
    state.counters["ratio_to_copy"] = copySeconds > 0 ? projectSeconds / copySeconds : 0;

    std::filesystem::remove_all(dir);
    SetLocalTimeOverride(std::nullopt);
}
BENCHMARK(BM_SaveAndLoadProject)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace koprana

BENCHMARK_MAIN();
