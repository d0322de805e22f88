#include <gtest/gtest.h>

#include "cards/common/ChannelGrid.h"

namespace koprana {
namespace {

TEST(ChannelGridTest, NormalGridPutsTheSecondOutputAtTheChosenDistance) {
    struct Case {
        int first, index, second;
    } const cases[] = {
        {3060, 0, 3080}, {3060, 1, 3100},  {3060, 2, 3120},
        {3060, 3, 3140}, {3060, -1, 3140},  // no choice: 8 MHz
        {950, 3, 1030},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        EXPECT_EQ(c.second, NormalGridFollower(c.first, c.index));
    }
}

TEST(ChannelGridTest, ExtendedGridSnapsToQuarterPointsAndRoundsTheSecondOutputUp) {
    struct Case {
        int first, index, snapped, second;
    } const cases[] = {
        // 306,3 stands for 306.25; with 8,75 the second lies at 315.00, with 8,25 at 314.50.
        {3063, 4, 3062, 3150},
        {3063, 2, 3062, 3145},
        // 306,6 becomes 306.50; with 8,25 the second lies at 314.75, kept as 314,7.
        {3066, 2, 3065, 3147},
        {3061, 1, 3060, 3140},
        {3064, 0, 3065, 3135},
        {3069, 9, 3070, 3170},
        {3067, 8, 3067, 3165},   // 306.75 + 9.75 = 316.50
        {3068, 3, 3067, 3152},   // 306.75 + 8.50 = 315.25, kept as 315,2
        {3060, 6, 3060, 3152},   // 306.00 + 9.25 = 315.25
        {3062, 17, 3062, 3145},  // an index outside the list: 8,25
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.first * 100 + c.index);
        const GridPair p = SnapExtendedGrid(c.first, c.index);
        EXPECT_EQ(c.snapped, p.first);
        EXPECT_EQ(c.second, p.second);
    }
}

}  // namespace
}  // namespace koprana
