/*
 * Sleeps in 10 ms slices, polling the A key before each; the unsigned tick difference stays right
 * across a counter wrap.
 */
#include "comm/DelayMs.h"

#include <cstdint>

#include "platform/Clock.h"
#include "toolkit/UiHost.h"

namespace koprana {

unsigned DelayMs(unsigned ms) {
    Clock& clock = TheClock();
    uint32_t start = clock.TickCount();
    for (;;) {
        if (IsKeyDown('A')) return 1;
        clock.Sleep(10);
        uint32_t elapsed = clock.TickCount() - start;
        if (elapsed >= ms) return elapsed;
    }
}

}  // namespace koprana
