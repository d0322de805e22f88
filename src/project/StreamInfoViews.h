#pragma once

// The per-output views of the stream information: output A's view is the primary buffer
// that the codec fills, outputs B-D have their own copies, each with its own selection.

#include "project/ProjectTables.h"
#include "project/StreamInfoRecords.h"

namespace koprana {

inline StreamInfoBlock StreamInfoOf(int output, int input) {
    ProjectTables& t = Project();
    return StreamInfoBlock(output == 0 ? t.streamInfo[input].bytes
                                       : t.streamInfoViews[output - 1][input].bytes);
}
inline PidRateBlock PidRatesOf(int output, int input) {
    ProjectTables& t = Project();
    return PidRateBlock(output == 0 ? t.pidRates[input].bytes
                                    : t.pidRateViews[output - 1][input].bytes);
}

// The view of one output: its four input blocks.
struct OutputView {
    int output = 0;
    StreamInfoBlock Info(int input) const { return StreamInfoOf(output, input); }
    PidRateBlock Pids(int input) const { return PidRatesOf(output, input); }
};

}  // namespace koprana
