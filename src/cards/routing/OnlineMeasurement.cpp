// The data-rate measurement of the online routing page: the PIDs the card counts per input,
// sending them, reading the counts every 1500 ms and turning them into rates.
#include <algorithm>
#include <vector>

#include "cards/routing/Karte_Router_Online.h"
#include "cards/routing/OnlineRoutingTables.h"
#include "comm/CardParameters.h"
#include "comm/ConfigTableTransfer.h"
#include "project/ConfigTableCodec.h"
#include "project/Globals.h"
#include "project/ProjectTables.h"
#include "project/RoutingTables.h"

namespace koprana {

namespace {

constexpr uint16_t kBuffersSiPsi = 0x10, kBuffersEit = 0x20, kBuffersNit = 0x40;
}  // namespace

// Gathers per input the PIDs whose packets are to be counted. The input chosen in the tab gets its
// whole PID list, the others just what the output uses of them. Nothing is sent from here: a true
// result of StorePidPassList raises sendPassLists_, which MeasurementTransfer picks up.
void Karte_Router_Online::BuildPidPassLists(Karte_Router_Online_Routing& tab, int o) {
    const OutputView view{o};
    const SiConfiguration si = SiConfigurationOf(CardData(CurrentUnit, CurrentCard), o);
    const uint16_t flags = si.Word(SiConfiguration::kFlags);
    for (int i = 0; i < 4; ++i) {
        std::vector<uint16_t> pids;
        const PidRateBlock l = view.Pids(i);
        if (i == tab.selectedInput) {
            for (int k = 0; k < l.Count(); ++k) pids.push_back(l.Entry(k).Pid());
        } else {
            const StreamInfoBlock b = view.Info(i);
            for (int s = 0; s < b.ServiceCount(); ++s)
                for (int r = 0; r < b.Service(s).RecordCount(); ++r)
                    if (b.Service(s).Record(r).Passed())
                        pids.push_back(b.Service(s).Record(r).Pid());
            for (int k = 0; k < l.Count(); ++k)
                if (l.Entry(k).Passed() || l.Entry(k).Remapped()) pids.push_back(l.Entry(k).Pid());
            // Adds a table's PID if the SI configuration names input i as that table's source.
            auto fromHere = [&](size_t source, uint16_t pid) {
                if (SourceInputOf(si.Word(source)) == i) pids.push_back(pid);
            };
            if (flags & kBuffersSiPsi) {
                fromHere(SiConfiguration::kPatSource, 0);
                fromHere(SiConfiguration::kCatSource, 1);
                fromHere(SiConfiguration::kSdtActualSource, 17);
            }
            if (flags & kBuffersNit) fromHere(SiConfiguration::kNitSource, 16);
            if (flags & kBuffersEit) fromHere(SiConfiguration::kEitActualSource, 18);
            fromHere(SiConfiguration::kTdtSource, 20);
            // Two services can share a PID, and a table can also be passed as a PID, so doubles
            // occur. std::unique drops neighbours alone, hence the sort first: 256, 17, 256
            // becomes 17, 256.
            std::sort(pids.begin(), pids.end());
            pids.erase(std::unique(pids.begin(), pids.end()), pids.end());
        }
        // The list holds 512 PIDs: the lowest are counted, the rest get no rate.
        if (StorePidPassList(i, std::move(pids))) sendPassLists_ = true;
    }
}

// Turns the counts into rates per PID and sums them per input. The sum runs in 64 bits and is cut
// to 32 when stored with the PID list and the stream.
void Karte_Router_Online::ComputeDataRates(int o) {
    const OutputView view{o};
    for (int i = 0; i < 4; ++i) {
        const StreamInfoBlock b = view.Info(i);
        ComputeServiceRates(b, i);
        const PidRateBlock l = view.Pids(i);
        uint64_t total = 0;
        for (int k = 0; k < l.Count(); ++k) {
            const PidInfo e = l.Entry(k);
            // Null packets are stuffing, so they count neither as a PID's rate nor towards the
            // input's total.
            if (e.Pid() == kNullPid) continue;
            e.SetRate(CountedRate(i, e.Pid()));
            total += e.Rate();
        }
        l.SetRate(static_cast<uint32_t>(total));
        b.SetRate(static_cast<uint32_t>(total));
    }
    ratesAvailable_ = true;
}

// The flags fall before the trees are built, because BuildOutputStreamTree reads ratesAvailable_
// to choose its texts and to hide the capacity.
void Karte_Router_Online::StopRates() {
    Karte_Router_Online_Routing& tab = *tabs_[current_];
    sendPassLists_ = ratesAvailable_ = false;
    KillTimer(kMeasurementTimer);
    BuildInputTree(tab, current_, false);
    BuildOutputStreamTree(tab, current_, true);
}

// Returns true when the call went into sending the lists, even if that failed, and false
// otherwise. Pending lists go first, so that counts are read on a later call.
bool Karte_Router_Online::MeasurementTransfer(int id) {
    const int unit = CurrentUnit, slot = CurrentCard;
    if (sendPassLists_ && state_.ReadDone()) {
        sendPassLists_ = false;
        bool sent = SetCardOnlineMode(1, this, unit, slot, 0);
        for (int n = 1; sent && n <= 4; ++n) {
            // The mode runs 2, 1, 1, 3 over the four inputs, so the first and last transfers
            // differ from those between.
            const int mode = n == 1 ? 2 : n == 4 ? 3 : 1;
            sent = TransferConfigTable(unit, this, slot, mode, 2, 68, 0, n, {}, 0) == 0;
        }
        // Unsent, the card goes on counting its old lists: counts read now would land on
        // the wrong PIDs.
        if (!sent && measuring_) StopRates();
        return true;
    }
    if (id != kMeasurementTimer || !measuring_) return false;
    if (!SetCardOnlineMode(1, this, unit, slot, 0)) return false;
    // A failure on the first input ends the measurement. One on inputs 2 to 4 skips this round and
    // leaves the displayed rates as they are.
    if (TransferConfigTable(unit, this, slot, 0, 2, 68, 0, 1, {}, 0) != 0) {
        StopRates();
        return false;
    }
    for (int n = 2; n <= 4; ++n)
        if (TransferConfigTable(unit, this, slot, 0, 2, 68, 0, n, {}, 0) != 0) return false;
    ShowDataRates();
    return false;
}

// The rates must be computed before the trees, which print them. The output tree is updated, not
// rebuilt, as its totals appear on updates alone.
void Karte_Router_Online::ShowDataRates() {
    ComputeDataRates(current_);
    Karte_Router_Online_Routing& tab = *tabs_[current_];
    BuildInputTree(tab, current_, false);
    SyncPidListWithServices(1, OutputView{current_});
    BuildOutputStreamTree(tab, current_, false);
}

}  // namespace koprana
