/*
 * Checks that a virtual clock moves only through Sleep and Advance, that ScopedClock puts it
 * behind TheClock for one scope, and that tick differences survive overflow.
 */
#include <gtest/gtest.h>

#include "platform/Clock.h"

namespace koprana {

TEST(Clock, VirtualClockMovesOnlyWhenWaitedOnAndIsRestoredAfterTheGuard) {
    VirtualClock clock(500);
    {
        ScopedClock guard(clock);
        Clock& c = TheClock();
        EXPECT_EQ(500u, c.TickCount());
        EXPECT_EQ(500u, c.TickCount());
        c.Sleep(10000);  // a ten-second wait costs nothing
        EXPECT_EQ(10500u, c.TickCount());
        clock.Advance(5);
        EXPECT_EQ(10505u, c.TickCount());
    }
    EXPECT_NE(&TheClock(), static_cast<Clock*>(&clock));
}

TEST(Clock, TickCountWrapsLikeAThirtyTwoBitCounter) {
    // Sixteen ticks before the wrap, so the sleep ends at 0x10.
    VirtualClock clock(0xFFFFFFF0u);
    uint32_t start = clock.TickCount();
    clock.Sleep(0x20);
    EXPECT_EQ(0x20u, clock.TickCount() - start);  // elapsed time survives the wrap
}

}  // namespace koprana
