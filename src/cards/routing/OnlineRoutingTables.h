#pragma once

// The online routing's selection in an output's view of the stream information, and the
// routing tables of the card it is stored into and loaded from. Outputs o and inputs i are
// 0-3 (A-D).

#include <string>
#include <vector>

#include "project/CardDataArea.h"
#include "project/StreamInfoViews.h"

namespace koprana {

// Mode 1 copies the records' states (and CA blocks) into the PID list; any other mode
// copies the PID list's remappings into the records.
void SyncPidListWithServices(int mode, StreamInfoBlock b, PidRateBlock l);
void SyncPidListWithServices(int mode, const OutputView& v);

// An input whose selection did not fit into the card's tables on the last store; what did
// not fit was left out.
struct RoutingOverflow {
    int output, input;
};

// Writes output o's tables from its view. Returns the inputs whose selection plus the
// entries kept from before did not fit (each table keeps what fits).
std::vector<RoutingOverflow> StoreOnlineRouting(CardDataArea& d, int o, const OutputView& v);

// Sets the view's states and remappings of output o from its tables.
void LoadOnlineRouting(CardDataArea& d, int o, const OutputView& v);

// The message naming what did not fit on a store; empty when everything did.
std::string OverflowMessage(const std::vector<RoutingOverflow>& overflows);

// Whether PID `pid` is one of the SI/PSI tables that output o builds itself (flag bits of
// its SI configuration), so that its entry is neither stored nor loaded.
bool CardMadeSiPid(CardDataArea& d, int o, uint16_t pid);

}  // namespace koprana
