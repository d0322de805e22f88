// Repainting the frequency view of the channel overview for a fully equipped head-end: 20
// units of eight cards whose outputs and FM programs give more than the 400 rows the view
// holds. Every repaint builds, sorts (the exchange sort) and draws the full table, as the
// window does. The counter "frame_fraction" is the time of one repaint as a fraction of a
// 60 Hz frame (16.7 ms); target at most 0.1.

#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

#include "project/Globals.h"
#include "project/ProjectTables.h"
#include "toolkit/Canvas.h"
#include "toolkit/SilentHost.h"
#include "toolkit/SmallControls.h"
#include "toolkit/WinTypes.h"
#include "units/R_KanalProgTabDlg.h"

namespace koprana {
namespace {

constexpr double kFrameSeconds = 1.0 / 60;

void FillHeadEnd() {
    ResetProjectData();
    Settings().SetUnitCount(kUnitCount);
    int n = 0;
    for (int unit = 0; unit < kUnitCount; ++unit) {
        for (int slot = 0; slot < kSlotCount; ++slot, ++n) {
            CardRecord& c = Card(unit, slot);
            // Every fourth card an FM card with eight programs, the others twin outputs.
            if (n % 4 == 0) {
                c.Type() = 128;
                for (int k = 0; k < 8; ++k) {
                    c.SetU16(CardRecord::kFmPrograms + 4 * k + 2,
                             static_cast<uint16_t>(0x8750 + 0x10 * ((n * 8 + k) % 120)));
                    c.SetProgramName(0, k, "Radio " + std::to_string(n * 8 + k));
                }
            } else {
                c.Type() = 118;
                for (int ch = 0; ch < 2; ++ch) {
                    c.SetName(ch, "Program " + std::to_string(2 * n + ch));
                    c.SetLabel(ch, "K" + std::to_string(21 + (2 * n + ch) % 49));
                    // Descending frequencies: the exchange sort's busiest order.
                    c.SetOutputFrequency(ch, static_cast<uint16_t>(0x8620 - 0x10 * (2 * n + ch)));
                }
            }
        }
    }
}

void BM_RepaintFrequencyView(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    SilentHost host([](unsigned) { return IDNO; });
    ScopedHost hostGuard(host);
    FillHeadEnd();
    R_KanalProgTabDlg window(nullptr);
    window.Create(nullptr);
    window.OnLButtonDblClk();
    size_t ops = 0;
    double seconds = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        {
            Canvas canvas = window.Area().Render();
            benchmark::DoNotOptimize(canvas);
            ops = canvas.Ops().size();
        }
        const double s = std::chrono::duration<double>(Clock::now() - t0).count();
        seconds += s;
        state.SetIterationTime(s);
    }
    if (window.Rows().frequencyCount != ChannelOverviewRows::kFrequencyRows)
        state.SkipWithError("the frequency table is not full");
    state.counters["rows"] = window.Rows().frequencyCount;
    state.counters["draw_ops"] = static_cast<double>(ops);
    state.counters["frame_fraction"] =
        state.iterations() ? seconds / static_cast<double>(state.iterations()) / kFrameSeconds : 0;
    window.DestroyWindow();
    ResetProjectData();
}
BENCHMARK(BM_RepaintFrequencyView)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace koprana

BENCHMARK_MAIN();
