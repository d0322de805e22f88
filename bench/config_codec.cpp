// Encoding and decoding the configuration tables of a whole card (a service filter with
// busy routing tables, as the project file stores it) against a plain copy of the same
// bytes, measured in the same run.

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "CpuTime.h"
#include "comm/ConfigTableTransfer.h"
#include "project/ConfigTableCodec.h"
#include "project/ProjectTables.h"
#include "project/RoutingTables.h"

namespace koprana {
namespace {

// A service-filter card whose four outputs route 24 services with components from each
// input, with PID lists, remaps and CA selections.
void FillCard(int unit, int slot) {
    Card(unit, slot).Type() = 196;
    CardDataArea& d = CardData(unit, slot);
    for (int o = 0; o < 4; ++o) {
        for (int i = 0; i < 4; ++i) {
            ServiceFilterTable t = ServiceFilterOf(d, o, i);
            t.Count() = 24;
            for (int k = 0; k < 24; ++k) {
                t.SetServiceId(k, static_cast<uint16_t>(0x100 * i + k));
                t.ComponentByte(k) = 0x84;
                for (int j = 0; j < 4; ++j) t.SetItemStreamType(k, j, static_cast<uint16_t>(j + 2));
            }
            std::vector<uint16_t> pids(40);
            for (int k = 0; k < 40; ++k) pids[k] = static_cast<uint16_t>(0x200 + k);
            StorePidList(d, o, i, pids);
            std::vector<RemapPair> remaps(16, RemapPair{0x300, 0x400});
            StorePidRemapList(d, o, i, remaps);
            StoreServiceRemapList(d, o, i, remaps);
            CaIdSelectionOf(d, o, i).Count() = 4;
            OperatorIdListOf(d, o, i).Count() = 2;
        }
    }
}

void BM_FullCardEncodeDecode(benchmark::State& state) {
    ResetProjectData();
    Settings().UnitBusAddress(0) = 1;
    FillCard(0, 0);
    XmlTableBuffer* built = nullptr;
    if (TransferCardConfig(nullptr, nullptr, 0, 0, 0, 0, &built) != 0 || built == nullptr) {
        state.SkipWithError("building the card's tables failed");
        return;
    }
    const std::vector<uint8_t> table(built->data, built->data + built->length);

    // Reference: copying the table's bytes as often as the codec runs below.
    std::vector<uint8_t> copy(table.size());
    constexpr int kCopies = 20000;
    double start = CpuSeconds();
    for (int k = 0; k < kCopies; ++k) {
        std::memcpy(copy.data(), table.data(), table.size());
        benchmark::ClobberMemory();
    }
    const double copySeconds = (CpuSeconds() - start) / kCopies;

    start = CpuSeconds();
    for (auto _ : state) {
        TransferCardConfig(nullptr, nullptr, 0, 0, 0, 0, &built);
        const int length = ConfigTableCodec(0, *built, 0, 0, 0, 0, 0, 0, {}, 0);
        if (length != static_cast<int>(table.size())) state.SkipWithError("decoding failed");
        benchmark::DoNotOptimize(built->data);
    }
    const double codecSeconds = (CpuSeconds() - start) / static_cast<double>(state.iterations());
    state.counters["table_bytes"] = static_cast<double>(table.size());
    state.counters["codec_MB_per_s"] = static_cast<double>(table.size()) / codecSeconds / 1e6;
    state.counters["copy_MB_per_s"] = static_cast<double>(table.size()) / copySeconds / 1e6;
    state.counters["codec_time_per_copy_time"] = codecSeconds / copySeconds;
}

BENCHMARK(BM_FullCardEncodeDecode);

}  // namespace
}  // namespace koprana

BENCHMARK_MAIN();
