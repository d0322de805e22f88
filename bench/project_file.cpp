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

#include "FullProject.h"
#include "platform/LocalTime.h"
#include "project/Globals.h"
#include "project/ProjectFile.h"

namespace koprana {
namespace {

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
