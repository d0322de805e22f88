// Saving and loading a full project: 20 units whose 160 cards all keep their configuration
// tables, CAM information or XML documents in the file. The counter "ratio_to_copy"
// compares one save and one load with a durable copy of the same file, measured in the same
// iterations, so both sides pay for the disk: read the file whole, write it to a new file,
// flush that to the disk, rename it over the copy and flush the folder, which is what any
// save must do so that a power cut leaves the old file or the new one. "save_ms", "load_ms"
// and "copy_ms" give the mean times of one save, one load and one copy; "save_ratio" and
// "load_ratio" compare each half with the copy alone.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "FullProject.h"
#include "platform/LocalTime.h"
#include "project/Globals.h"
#include "project/ProjectFile.h"

namespace koprana {
namespace {

// The reference: what any program that saves a file of this size safely must do at least.
bool DurableCopy(const std::string& from, const std::string& to, const std::string& folder,
                 size_t bytes) {
    std::vector<char> content(bytes);
    const int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) return false;
    const bool read = ::read(in, content.data(), bytes) == static_cast<ssize_t>(bytes);
    ::close(in);
    const std::string temp = to + ".tmp";
    const int out = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (out < 0) return false;
    bool ok = read && ::write(out, content.data(), bytes) == static_cast<ssize_t>(bytes);
    ok = ::fsync(out) == 0 && ok;
    ok = ::close(out) == 0 && ok;
    if (!ok || ::rename(temp.c_str(), to.c_str()) != 0) return false;
    // The rename is durable only once the folder is on the disk, as with every save.
    const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0) return false;
    ok = ::fsync(dir) == 0;
    return ::close(dir) == 0 && ok;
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

    double saveSeconds = 0, loadSeconds = 0, copySeconds = 0;
    for (auto _ : state) {
        auto t0 = Clock::now();
        if (!DurableCopy(project, copy, dir.string(), bytes)) {
            state.SkipWithError("the reference copy failed");
            break;
        }
        auto t1 = Clock::now();
        const int saved = WriteProjectFile();
        auto t2 = Clock::now();
        const int loaded = ReadProjectFile(project);
        benchmark::DoNotOptimize(saved + loaded);
        auto t3 = Clock::now();
        copySeconds += std::chrono::duration<double>(t1 - t0).count();
        saveSeconds += std::chrono::duration<double>(t2 - t1).count();
        loadSeconds += std::chrono::duration<double>(t3 - t2).count();
        state.SetIterationTime(std::chrono::duration<double>(t3 - t1).count());
    }
    const double n = static_cast<double>(state.iterations());
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
    state.counters["MB"] = static_cast<double>(bytes) / 1e6;
    if (n > 0 && copySeconds > 0) {
        state.counters["copy_ms"] = copySeconds / n * 1e3;
        state.counters["save_ms"] = saveSeconds / n * 1e3;
        state.counters["load_ms"] = loadSeconds / n * 1e3;
        state.counters["save_ratio"] = saveSeconds / copySeconds;
        state.counters["load_ratio"] = loadSeconds / copySeconds;
        state.counters["ratio_to_copy"] = (saveSeconds + loadSeconds) / copySeconds;
    }

    std::filesystem::remove_all(dir);
    SetLocalTimeOverride(std::nullopt);
}
BENCHMARK(BM_SaveAndLoadProject)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace koprana

BENCHMARK_MAIN();
