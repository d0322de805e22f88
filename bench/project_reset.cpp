// The new-project reset clears about 80 MB of tables. It should run at memory bandwidth:
// the counter "ratio_to_memset" compares it with a plain memset of the same number of bytes,
// measured in the same iterations.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <vector>

#include "project/ProjectTables.h"

namespace koprana {
namespace {

size_t BytesClearedByReset() {
    const ProjectTables& t = Project();
    return sizeof t.settings + sizeof t.units + sizeof t.cardData + sizeof t.splitters +
           sizeof t.cardStatus + sizeof t.unitInfo + sizeof t.assignedPrograms +
           sizeof t.busController + sizeof t.segmentNames + sizeof t.segmentAssignment;
}

void BM_ResetProjectData(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    const size_t bytes = BytesClearedByReset();
    std::vector<unsigned char> reference(bytes, 1);
    ResetProjectData();  // both sides start with their pages mapped

    double resetSeconds = 0, memsetSeconds = 0;
    for (auto _ : state) {
        auto t0 = Clock::now();
        std::memset(reference.data(), 0, bytes);
        benchmark::DoNotOptimize(reference.data());
        benchmark::ClobberMemory();
        auto t1 = Clock::now();
        ResetProjectData();
        benchmark::ClobberMemory();
        auto t2 = Clock::now();
        memsetSeconds += std::chrono::duration<double>(t1 - t0).count();
        const double reset = std::chrono::duration<double>(t2 - t1).count();
        resetSeconds += reset;
        state.SetIterationTime(reset);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
    state.counters["MB"] = static_cast<double>(bytes) / 1e6;
    state.counters["ratio_to_memset"] = memsetSeconds > 0 ? resetSeconds / memsetSeconds : 0;
}
BENCHMARK(BM_ResetProjectData)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace koprana

BENCHMARK_MAIN();
