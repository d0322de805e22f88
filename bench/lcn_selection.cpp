// The LCN editor loads the whole LCN database into its selection grid and sorts it by name
// with an exchange sort. The counter "ratio_to_plain" compares that with parsing the same
// file and running the same sort over plain records, measured in the same iterations: the
// grid should cost little beyond the sort itself (the sort runs on plain rows and the grid
// is written once).

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "satdb/LcnFile.h"
#include "satdb/LcnGrids.h"
#include "toolkit/Grid.h"
#include "toolkit/Window.h"

namespace koprana {
namespace {

constexpr int kRows = 5000;

std::string Database() {
    std::string text = LcnDatabaseFileText(true, {});
    unsigned seed = 12345;
    for (int i = 1; i <= kRows; ++i) {
        seed = seed * 1103515245u + 12345u;
        char row[96];
        std::snprintf(row, sizeof row, "%04d;%x;1;%x;%d;%c%s Program %u\r\n", i, seed % 0xFFFF,
                      (seed >> 8) % 0xFFFF, i % 3 == 0 ? 10 : 1, 'A' + static_cast<char>(seed % 26),
                      i % 2 ? "rd" : "RD", seed % 1000);
        text += row;
    }
    return text;
}

// The reference: the rows as plain records, sorted by the same exchange sort on a folded
// copy of the names.
void PlainParseAndSort(const std::string& file) {
    LcnFileContent content = ParseLcnFile(file, kLcnDatabaseRules);
    std::vector<std::string> keys;
    for (const LcnFileRow& r : content.rows) {
        std::string k = r.name;
        for (char& c : k)
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        keys.push_back(std::move(k));
    }
    std::vector<size_t> order(keys.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    for (size_t b = 0; b < order.size(); ++b)
        for (size_t s = b + 1; s < order.size(); ++s)
            if (keys[order[s]] < keys[order[b]]) std::swap(order[b], order[s]);
    std::vector<LcnFileRow> sorted;
    for (size_t i : order) sorted.push_back(content.rows[i]);
    benchmark::DoNotOptimize(sorted.data());
}

void BM_LoadLcnSelection(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    const std::string file = Database();
    Window owner;
    const ControlTemplate t{2275, ControlKind::Grid, ""};
    Grid grid(owner, t);
    double gridSeconds = 0, plainSeconds = 0;
    for (auto _ : state) {
        auto t0 = Clock::now();
        PlainParseAndSort(file);
        auto t1 = Clock::now();
        SetupSelectionGrid(grid, true);
        FillSelectionGrid(grid, ParseLcnFile(file, kLcnDatabaseRules), true);
        benchmark::DoNotOptimize(grid.GetRows());
        auto t2 = Clock::now();
        plainSeconds += std::chrono::duration<double>(t1 - t0).count();
        const double loaded = std::chrono::duration<double>(t2 - t1).count();
        gridSeconds += loaded;
        state.SetIterationTime(loaded);
    }
    state.counters["rows"] = kRows;
    state.counters["ratio_to_plain"] = plainSeconds > 0 ? gridSeconds / plainSeconds : 0;
}
BENCHMARK(BM_LoadLcnSelection)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
}  // namespace koprana

BENCHMARK_MAIN();
