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

// Stores the PIDs whose packets input i's part of PidPassList has the card count (the first
// 512: the lowest when sorted); returns whether the list changed (and is to be sent).
bool StorePidPassList(int input, std::vector<uint16_t> pids);

// The rate (bit/s) of `pid` from the packet counts of input i's part of PidPassList; 0 for
// a PID the list does not hold.
uint32_t CountedRate(int input, uint16_t pid);
// The rates of the services of `b` (input i) and of their records from the counts: a
// not-running record ends its service's records; each PID counts once per service, the null
// PID never.
void ComputeServiceRates(StreamInfoBlock b, int input);

// Whether PID `pid` is one of the SI/PSI tables that output o builds itself (flag bits of
// its SI configuration), so that its entry is neither stored nor loaded.
bool CardMadeSiPid(CardDataArea& d, int o, uint16_t pid);

}  // namespace koprana
