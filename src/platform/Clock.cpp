/*
 * Serves time from the standard steady clock and keeps the pointer through which another clock can
 * be swapped in.
 */
#include "platform/Clock.h"

#include <chrono>
#include <thread>

namespace koprana {

uint32_t SteadyClock::TickCount() {
    using namespace std::chrono;
    // The narrowing cast produces the wrap, after about 49.7 days.
    return static_cast<uint32_t>(
        duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

void SteadyClock::Sleep(uint32_t ms) {
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

namespace {
SteadyClock steadyClock;
Clock* installed = &steadyClock;
}  // namespace

Clock& TheClock() {
    return *installed;
}

void SetClock(Clock* clock) {
    installed = clock ? clock : &steadyClock;
}

}  // namespace koprana
