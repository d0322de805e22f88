// The data-rate measurement of the service filter's online page (types 251 and 252): the
// PIDs of both inputs are sent to the card as item 68, the card's packet counts are read
// every 1500 ms and shown as rates of the services, the inputs and the output against the
// useful bit rate of the output's terrestrial channel.
#include <algorithm>
#include <vector>

#include "cards/quad/Karte_Quad_SF_Online.h"
#include "cards/routing/CapacityLabels.h"
#include "cards/routing/CofdmCapacity.h"
#include "cards/routing/OnlineRoutingTables.h"
#include "comm/ConfigTableTransfer.h"
#include "project/ConfigTableCodec.h"
#include "project/Globals.h"
#include "project/ProjectTables.h"
#include "project/RoutingTables.h"
#include "resources/ServiceRoutingTemplates.h"
#include "toolkit/WinTypes.h"

namespace koprana {

namespace {

constexpr uint32_t kBitsPerPacket = 752;  // bit/s that one packet counted per 1500 ms stands for
constexpr uint16_t kLastSiPid = 0x0014;
constexpr int kInputs = 2;

}  // namespace

bool Karte_ServFilter_Online::MeasurementOffered() {
    const int type = Card(CurrentUnit, CurrentCard).Type();
    return type == 251 || type == 252;
}

// The cast is unchecked: each tab of this page must be a Karte_ServFilter_Online_Routing.
Karte_ServFilter_Online_Routing& Karte_ServFilter_Online::FilterTab(int o) const {
    return static_cast<Karte_ServFilter_Online_Routing&>(Tab(o));
}

void Karte_ServFilter_Online_Routing::DoDataExchange(DataExchange& dx) {
    DDX_Check(dx, IDC_SOT_MEASUREMENT, measurement);
}

// Where measuring is offered, only the check box is shown here; the three capacity labels are left
// to ShowCapacity, which needs rates first.
bool Karte_ServFilter_Online::OnSetActive() {
    const bool offered = MeasurementOffered();
    for (int o = 0; o < Outputs(); ++o) {
        Karte_ServFilter_Online_Routing& tab = FilterTab(o);
        if (!tab.HasHandle()) continue;
        tab.GetDlgItem(IDC_SOT_MEASUREMENT)->ShowWindow(offered ? SW_SHOW : SW_HIDE);
        if (!offered)
            for (int id : {IDC_SOT_ALLOWED, IDC_SOT_OVERFLOW, IDC_SOT_RESERVE})
                tab.GetDlgItem(id)->ShowWindow(SW_HIDE);
    }
    return Karte_Quad_SF_Online::OnSetActive();
}

// Collects, per input, the fixed DVB table PIDs and the PID of each service record. Sorting first
// lets unique drop repeats, so two records sharing PID 0x0100 give one entry. A resend is
// requested when StorePidPassList returns true.
void Karte_ServFilter_Online::BuildPidPassLists(int o) {
    const OutputView view{o};
    for (int i = 0; i < kInputs; ++i) {
        std::vector<uint16_t> pids{0x0000, 0x0001, 0x0010, 0x0011, 0x0012, 0x0014};
        const StreamInfoBlock b = view.Info(i);
        for (int s = 0; s < b.ServiceCount(); ++s)
            for (int r = 0; r < b.Service(s).RecordCount(); ++r)
                pids.push_back(b.Service(s).Record(r).Pid());
        std::sort(pids.begin(), pids.end());
        pids.erase(std::unique(pids.begin(), pids.end()), pids.end());
        if (StorePidPassList(i, std::move(pids))) sendRequest_ = true;
    }
}

// Turns the counts last read into rates. Word 0 of a list is its length, the PIDs follow from word
// 1, and the count of PID k sits at kPidPassCounts + k. A count of 1000 adds 752,000 bit/s to the
// input's total.
void Karte_ServFilter_Online::ComputeDataRates(int o) {
    const OutputView view{o};
    for (int i = 0; i < kInputs; ++i) {
        const StreamInfoBlock b = view.Info(i);
        ComputeServiceRates(b, i);
        const uint16_t* list = PidPassList[i];
        // The cap keeps a length word that is too large from running past the PIDs.
        const int n = std::min<int>(list[0], kPidPassMax);
        uint64_t total = 0, si = 0;
        for (int k = 0; k < n; ++k) {
            const uint16_t pid = list[1 + k];
            // Null packets are stuffing, so they do not count towards the input's rate.
            if (pid == kNullPid) continue;
            const uint64_t rate = uint64_t{list[kPidPassCounts + k]} * kBitsPerPacket;
            total += rate;
            if (pid <= kLastSiPid) si += rate;
        }
        b.SetRate(static_cast<uint32_t>(total));
        // Only the input with the same index as the output supplies the table rate.
        if (i == o) siRate_ = si;
    }
    ratesShown_ = true;
}

void Karte_ServFilter_Online::RefreshTrees(bool rebuildOutput) {
    const int o = CurrentOutput();
    BuildInputTree(Tab(o), o, false);
    BuildOutputTree(Tab(o), o, rebuildOutput);
}

// Drops a pending send as well, and rebuilds the output tree without rates. It leaves measuring_
// alone; MeasurementRequests sets that from the check box.
void Karte_ServFilter_Online::StopRates() {
    sendRequest_ = false;
    ratesShown_ = false;
    siRate_ = 0;
    KillTimer(kMeasurementTimer);
    RefreshTrees(true);
}

// Acts on the difference between the check box and measuring_, so a repeated request with the same
// state starts or stops nothing. The box is then copied to the tabs of all outputs, because they
// share one measurement.
void Karte_ServFilter_Online::MeasurementRequests(Karte_Quad_SF_Online_Routing& shown, int o) {
    auto& tab = static_cast<Karte_ServFilter_Online_Routing&>(shown);
    if (!tab.measurementChanged) return;
    tab.measurementChanged = false;
    if (tab.HasHandle()) tab.UpdateData(true);
    const bool box = tab.measurement != 0;
    if (!measuring_ && box) {
        BuildPidPassLists(o);
        SetTimer(kMeasurementTimer, kMeasurementMs);
        // Starting sends the lists even if BuildPidPassLists found nothing to resend.
        sendRequest_ = true;
    } else if (measuring_ && !box) {
        StopRates();
    }
    measuring_ = box;
    for (int k = 0; k < Outputs(); ++k) {
        Karte_ServFilter_Online_Routing& other = FilterTab(k);
        other.measurement = tab.measurement;
        if (other.HasHandle()) other.UpdateData(false);
    }
}

// Unticks the box in code and takes the same path as a user's click, so timer, flags and the other
// tabs follow.
void Karte_ServFilter_Online::StopMeasurement() {
    Karte_ServFilter_Online_Routing& tab = FilterTab(CurrentOutput());
    tab.measurement = 0;
    tab.measurementChanged = true;
    if (tab.HasHandle()) tab.UpdateData(false);
    MeasurementRequests(tab, CurrentOutput());
}

// Does at most one job per call: a pending send comes first, on whichever timer called, and
// returns true. Otherwise the measurement timer reads both inputs' counts and the result is false.
// A send waits until State().ReadDone().
bool Karte_ServFilter_Online::MeasurementTransfer(int timerId) {
    const int unit = CurrentUnit, slot = CurrentCard;
    if (sendRequest_ && State().ReadDone()) {
        sendRequest_ = false;
        // Input 1's list starts a new table, input 2's is appended and the table written.
        const bool sent = TransferConfigTable(unit, this, slot, 2, 2, 68, 0, 1, {}, 0) == 0 &&
                          TransferConfigTable(unit, this, slot, 3, 2, 68, 0, 2, {}, 0) == 0;
        // Unsent, the card goes on counting its old lists: counts read now would land on
        // the wrong PIDs.
        if (!sent && measuring_) StopRates();
        return true;
    }
    if (timerId != kMeasurementTimer || !measuring_) return false;
    if (TransferConfigTable(unit, this, slot, 0, 2, 68, 0, 1, {}, 0) != 0) {
        StopRates();
        return false;
    }
    // If only the second read fails, measuring continues: the old rates stay up and the next tick
    // tries again.
    if (TransferConfigTable(unit, this, slot, 0, 2, 68, 0, 2, {}, 0) != 0) return false;
    ComputeDataRates(CurrentOutput());
    RefreshTrees(false);
    return false;
}

// Both figures are brought to Mbit/s: the maximum comes in kbit/s (22394 becomes 22.394), the rate
// in bit/s.
void Karte_ServFilter_Online::ShowCapacity(Karte_Quad_SF_Online_Routing& shown, int o,
                                           uint64_t rate) {
    auto& tab = static_cast<Karte_ServFilter_Online_Routing&>(shown);
    if (!tab.HasHandle()) return;
    const CapacityControls controls{IDC_SOT_ALLOWED, IDC_SOT_RESERVE, IDC_SOT_OVERFLOW,
                                    tab.allowedLabel, tab.reserveLabel};
    // Codes outside the standard's table give no maximum to compare with.
    const std::optional<double> maximum = OutputCofdmRateKbps(Card(CurrentUnit, CurrentCard), o);
    if (!ratesShown_ || !maximum || !MeasurementOffered())
        HideCapacity(tab, controls);
    else
        koprana::ShowCapacity(tab, controls, *maximum / 1000.0, rate / 1e6);
}

}  // namespace koprana
