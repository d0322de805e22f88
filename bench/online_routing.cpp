// A click in the input tree of the router's online routing page with full buffers (four
// inputs of 128 services with 64 components each and 511 PIDs): the page applies the tree's
// ticks, rebuilds the pass lists and the output stream tree. The counter "ratio_to_insert"
// compares that with inserting as many items as both trees hold into a bare tree, measured in
// the same iterations: the click may cost at most 20 times that.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>

#include "cards/routing/Karte_Router_Online.h"
#include "cards/routing/OnlineStreamInfo.h"
#include "project/Globals.h"
#include "project/ProjectTables.h"
#include "resources/OnlineRoutingTemplates.h"
#include "toolkit/PropertySheet.h"
#include "toolkit/SilentHost.h"
#include "toolkit/TreeCtrl.h"
#include "toolkit/WinTypes.h"

namespace koprana {
namespace {

constexpr int kServices = 128, kRecords = 64, kPids = 511;

// Input i as a read leaves it: every service with a PMT and 63 components, the PID list.
void FillInput(int i) {
    ProjectTables& t = Project();
    t.streamInfo[i].Clear();
    t.pidRates[i].Clear();
    uint8_t* b = t.streamInfo[i].bytes;
    b[StreamInfoFields::kFlags] = 0xF1;
    b[StreamInfoFields::kDecoded] = 1;
    PutU16(b + StreamInfoFields::kTsId, static_cast<uint16_t>(0x0400 + i));
    PutU16(b + StreamInfoFields::kOnId, 0x0001);
    const StreamInfoBlock block(b);
    PutI32(b + StreamInfoFields::kServiceCount, kServices);
    for (int s = 0; s < kServices; ++s) {
        uint8_t* service = block.Service(s).Data();
        PutU16(service + ServiceInfoFields::kServiceId, static_cast<uint16_t>(0x1000 * i + s));
        PutText(service + ServiceInfoFields::kName, ServiceInfoFields::kNameWidth, "Programme");
        for (int r = 0; r < kRecords; ++r) {
            const PidInfo rec = block.Service(s).Record(r);
            rec.SetStreamType(r == 0 ? kStreamPmt : r == 1 ? 0x1B : 0x03);
            rec.SetOccurrence(static_cast<uint8_t>(r < 2 ? 0 : r - 2));
            rec.SetPid(static_cast<uint16_t>(0x20 + (s * kRecords + r) % kPids));
        }
        PutI32(service + ServiceInfoFields::kRecordCount, kRecords);
    }
    const PidRateBlock l(t.pidRates[i].bytes);
    t.pidRates[i].U8(PidRateFields::kFlags) = 1;
    for (int k = 0; k < kPids; ++k) l.Entry(k).SetPid(static_cast<uint16_t>(0x20 + k));
    l.SetStoredCount(kPids);
}

void BM_OnlineRoutingClick(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    SilentHost host([](unsigned) { return IDNO; });
    ScopedHost hostGuard(host);
    ResetProjectData();
    Settings().SetUnitCount(1);
    Card(0, 0).Type() = 248;
    for (int i = 0; i < 4; ++i) CardData(0, 0).SetInputFlags(i, 1);
    CurrentUnit = 0;
    CurrentCard = 0;
    SelectedOutputTab = 0;

    Karte_Router_Online page;
    PropertySheet sheet("Router");
    sheet.AddPage(page);
    if (!sheet.Create()) {
        state.SkipWithError("the page did not open");
        return;
    }
    // Opening the page cleared the buffers; the read fills them.
    for (int i = 0; i < 4; ++i) FillInput(i);
    LinkPidLists();
    CopyStreamInfoToViews();
    page.State().SetReadDone();
    page.RefreshAsActivated();
    OnlineRoutingLastTab = page.Inner().GetActiveIndex();
    Karte_Router_Online_Routing& tab = page.Tab(0);
    TreeCtrl& input = tab.InputTree();
    const HTREEITEM root = input.GetRootItem();
    if (!root || input.Children(root).empty()) {
        state.SkipWithError("the input tree stayed empty");
        return;
    }
    // Every service of the shown input passes, so that the output tree is full as well.
    input.SetCheck(root, true);
    tab.applyRequest = true;
    OnlineRoutingBusy = 1;  // no device: the transfers stay out
    page.OnTimer(Karte_Router_Online::kTimerId);
    const HTREEITEM clicked = input.Children(root).front();
    const ControlTemplate bareTemplate{1, ControlKind::Tree, "", 0, Style::kCheckBoxes};
    TreeCtrl bare(tab, bareTemplate);

    double clickSeconds = 0, insertSeconds = 0;
    int items = 0;
    for (auto _ : state) {
        auto t0 = Clock::now();
        input.SetCheck(clicked, !input.GetCheck(clicked));
        tab.applyRequest = true;
        page.OnTimer(Karte_Router_Online::kTimerId);
        auto t1 = Clock::now();
        items = input.GetCount() + tab.OutputTree().GetCount();
        bare.DeleteAllItems();
        HTREEITEM parent = TVI_ROOT;
        for (int k = 0; k < items; ++k) {
            const HTREEITEM h = bare.InsertItem("PID (0x0100) - Video", parent);
            if (k % kRecords == 0) parent = h;
        }
        benchmark::ClobberMemory();
        auto t2 = Clock::now();
        const double click = std::chrono::duration<double>(t1 - t0).count();
        clickSeconds += click;
        insertSeconds += std::chrono::duration<double>(t2 - t1).count();
        state.SetIterationTime(click);
    }
    OnlineRoutingBusy = 0;
    state.counters["items"] = items;
    state.counters["ratio_to_insert"] = insertSeconds > 0 ? clickSeconds / insertSeconds : 0;
    sheet.DestroyWindow();
    ResetProjectData();
}
BENCHMARK(BM_OnlineRoutingClick)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace koprana

BENCHMARK_MAIN();
