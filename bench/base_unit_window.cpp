// Showing a base unit: R_SystemDlg::ShowBaseUnit of an eight-slot unit whose SAT inputs name
// four full satellite databases (a full transponder list) and whose slots all hold cards
// that list programs. The counter "ratio_to_fill" compares it with filling the same combo
// boxes with the same entries directly, measured in the same iterations: the window model
// must not lay out or notify again for every entry (at most 2x). "ratio_load_to_fill" shows
// what of it is the reload of the unit's databases that every rebuild does.

#include <benchmark/benchmark.h>

#include <unistd.h>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "SatDatabases.h"
#include "project/Globals.h"
#include "project/ProjectTables.h"
#include "satdb/TransponderLists.h"
#include "toolkit/SilentHost.h"
#include "toolkit/WinTypes.h"
#include "units/R_SystemDlg.h"

namespace koprana {
namespace {

void BM_ShowBaseUnit(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    SilentHost host([](unsigned) { return IDNO; });
    ScopedHost hostGuard(host);
    const std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                      ("koprana-bench-unit-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir / "Satelliten");
    const std::vector<std::string> satellites = {"Astra", "Hotbird", "Eutelsat", "Thor"};
    for (const std::string& s : satellites)
        std::ofstream(dir / "Satelliten" / (s + ".sat"), std::ios::binary) << FullDatabase(s);
    ResetProjectData();
    LoadBuiltInCardTypes(Project().cardTypes);
    for (CardTypeRow& row : Project().cardTypes.rows) row.Offered() = 1;
    ProgramDir = dir.string();
    MissingNamesNoticeSuppressed = 1;
    Settings().SetUnitCount(1);
    Unit(0).UnitType() = 1;
    for (int i = 0; i < 8; ++i) {
        SatInputEntry& in = Unit(0).satInputs[i];
        in.SetText(SatInputEntry::kName, 16, satellites[i / 2]);
        in.bytes[SatInputEntry::kBandLetter] = static_cast<uint8_t>(kLetters[i % 4]);
    }
    for (int slot = 0; slot < kSlotCount; ++slot) Card(0, slot).Type() = 118;

    R_SystemDlg window(nullptr);
    window.SelectBaseUnit(0);
    window.Create();
    std::vector<ComboBox*> combos;
    for (int slot = 0; slot < kSlotCount; ++slot) {
        combos.push_back(&window.ProgramACombo(slot));
        combos.push_back(&window.ProgramBCombo(slot));
    }
    std::vector<std::vector<std::string>> entries;
    size_t count = 0;
    for (ComboBox* c : combos) {
        entries.emplace_back();
        for (int i = 0; i < c->GetCount(); ++i) entries.back().push_back(c->GetText(i));
        count += entries.back().size();
    }
    if (count == 0) {
        state.SkipWithError("the unit's lists stayed empty");
        return;
    }

    double showSeconds = 0, fillSeconds = 0, loadSeconds = 0;
    for (auto _ : state) {
        auto t0 = Clock::now();
        window.ShowBaseUnit();
        auto t1 = Clock::now();
        for (size_t k = 0; k < combos.size(); ++k) {
            combos[k]->ResetContent();
            for (const std::string& e : entries[k]) combos[k]->AddString(e);
        }
        benchmark::ClobberMemory();
        auto t2 = Clock::now();
        ReadSatFileForCards(0, nullptr);
        loadSeconds += std::chrono::duration<double>(Clock::now() - t2).count();
        const double shown = std::chrono::duration<double>(t1 - t0).count();
        showSeconds += shown;
        fillSeconds += std::chrono::duration<double>(t2 - t1).count();
        state.SetIterationTime(shown);
    }
    state.counters["entries"] = static_cast<double>(count);
    state.counters["ratio_to_fill"] = fillSeconds > 0 ? showSeconds / fillSeconds : 0;
    state.counters["ratio_load_to_fill"] = fillSeconds > 0 ? loadSeconds / fillSeconds : 0;
    window.DestroyWindow();
    ResetProjectData();
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_ShowBaseUnit)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace koprana

BENCHMARK_MAIN();
