// Loading the transponder lists of a whole head-end: 20 units whose 16 SAT inputs name four
// full satellite databases (120 analog programs and 150 packets each) with two letters
// each; the other inputs repeat earlier ones. The counter "ratio_to_read" compares the load
// with reading the bytes of the files each unit names and counting their lines, measured in
// the same iterations: a database should be parsed once per load, however many inputs name
// it.

#include <benchmark/benchmark.h>

#include <unistd.h>
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "SatDatabases.h"
#include "platform/Files.h"
#include "project/Globals.h"
#include "project/ProjectTables.h"
#include "satdb/TransponderLists.h"

namespace koprana {
namespace {

void BM_ReadSatFileForCards(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    const std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                      ("koprana-bench-sat-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir / "Satelliten");
    const std::vector<std::string> satellites = {"Astra", "Hotbird", "Eutelsat", "Thor"};
    std::vector<std::string> files;
    for (const std::string& s : satellites) {
        files.push_back((dir / "Satelliten" / (s + ".sat")).string());
        std::ofstream(files.back(), std::ios::binary) << FullDatabase(s);
    }
    ResetProjectData();
    ProgramDir = dir.string();
    Settings().SetUnitCount(kUnitCount);
    for (int unit = 0; unit < kUnitCount; ++unit) {
        for (int i = 0; i < 16; ++i) {
            // Inputs 0-7: every satellite with 'h' and 'V'; 8-15 repeat inputs 2-9.
            const int k = i < 8 ? i : 2 + (i - 8) % 6;
            SatInputEntry& in = Unit(unit).satInputs[i];
            in.SetText(SatInputEntry::kName, 16, satellites[k / 2]);
            in.bytes[SatInputEntry::kBandLetter] = k % 2 ? 'V' : 'h';
        }
    }
    ReadSatFileForCards(0, nullptr);
    if (Project().transponders[0].count == 0) {
        state.SkipWithError("the databases gave no entries");
        return;
    }

    double loadSeconds = 0, readSeconds = 0;
    size_t lines = 0;
    for (auto _ : state) {
        auto t0 = Clock::now();
        for (int unit = 0; unit < kUnitCount; ++unit) {
            for (const std::string& f : files) {
                std::vector<uint8_t> bytes;
                ReadWholeFile(f, bytes, 1u << 22);
                lines += static_cast<size_t>(std::count(bytes.begin(), bytes.end(), '\n'));
            }
        }
        benchmark::DoNotOptimize(lines);
        auto t1 = Clock::now();
        for (int unit = 0; unit < kUnitCount; ++unit) ReadSatFileForCards(unit, nullptr);
        benchmark::ClobberMemory();
        auto t2 = Clock::now();
        readSeconds += std::chrono::duration<double>(t1 - t0).count();
        const double load = std::chrono::duration<double>(t2 - t1).count();
        loadSeconds += load;
        state.SetIterationTime(load);
    }
    state.counters["entries_per_unit"] = Project().transponders[0].count;
    state.counters["ratio_to_read"] = readSeconds > 0 ? loadSeconds / readSeconds : 0;
    ResetProjectData();
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_ReadSatFileForCards)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace koprana

BENCHMARK_MAIN();
