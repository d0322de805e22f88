#include "project/Crc16.h"

#include <gtest/gtest.h>

#include <cstring>

namespace koprana {
namespace {

const uint8_t kAbc[] = {'a', 'b', 'c'};

TEST(Crc16Test, KnownValueAndChain) {
    EXPECT_EQ(Crc16Update(kAbc, 3, 1), 0xE326);
    // Without reset the register goes on: two calls equal one over both parts.
    Crc16Update(kAbc, 1, 1);
    EXPECT_EQ(Crc16Update(kAbc + 1, 2, 0), 0xE326);
}

TEST(Crc16Test, ContinueTakesCheckpointsAndGoesBack) {
    const uint8_t second[] = {1, 2, 3, 4};
    Crc16Update(kAbc, 3, 1);
    const uint16_t chained = Crc16Update(second, 4, 0);

    EXPECT_EQ(Crc16Continue(kAbc, 3, 1, 1), 0xE326);
    EXPECT_EQ(Crc16Continue(second, 4, 0, 1), chained);
    // The same block again (a repeat after a bad block) gives the same value.
    EXPECT_EQ(Crc16Continue(second, 4, 0, 0), chained);
    // A corrupted copy of the block, then the good one asked for again.
    const uint8_t bad[] = {1, 2, 3, 5};
    Crc16Continue(kAbc, 3, 1, 1);
    EXPECT_NE(Crc16Continue(bad, 4, 0, 1), chained);
    EXPECT_EQ(Crc16Continue(second, 4, 0, 0), chained);
}

}  // namespace
}  // namespace koprana
