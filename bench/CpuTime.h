#pragma once

// The CPU time this process has used, for benchmarks that time a reference and the code
// measured against it in the same run.

#include <time.h>

namespace koprana {

inline double CpuSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + ts.tv_nsec * 1e-9;
}

}  // namespace koprana
