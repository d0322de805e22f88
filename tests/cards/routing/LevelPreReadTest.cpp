// A card whose levels the project never had is asked for them before its first programming,
// so that the write sends them back unchanged: saving and opening the project do not count as
// having them, and each card is asked through its own level item.
#include <gtest/gtest.h>

#include <vector>

#include "cards/common/CardDialogFixture.h"
#include "comm/ConfigTableTransfer.h"
#include "project/CardSections.h"

namespace koprana {
namespace {

using LevelPreReadTest = CardDialogTest;

TEST_F(LevelPreReadTest, SavingAndOpeningLeaveACardNeverReadSo) {
    InstallCardTableBuilder();
    sim::Card& card = Place(152);
    Rec().Type() = 152;
    card.configTables.PresetLevelTables({5, 6});
    Rec().U8(CardRecord::kReadMark) = 0;
    std::vector<uint8_t> saved;
    ASSERT_EQ(BuildCardTableSection(0, kSlot, saved), 0);  // what a save writes
    EXPECT_EQ(Rec().U8(CardRecord::kReadMark), 0);
    ASSERT_EQ(DecodeCardTableSection(0, kSlot, saved), 0);  // what an open reads
    EXPECT_EQ(Rec().U8(CardRecord::kReadMark), 0);

    ASSERT_EQ(TransferCardConfig(nullptr, nullptr, 0, 0, kSlot, 1, nullptr), 0);
    EXPECT_FALSE(card.configTables.requests.empty()) << "the card's levels read first";
    EXPECT_EQ(Rec().U8(396), 5);
    EXPECT_EQ(Rec().U8(397), 6);
}

TEST_F(LevelPreReadTest, EachServiceFilterIsAskedThroughItsOwnLevelItem) {
    // The terrestrial service filters keep their levels in their tuning items 77.
    for (uint8_t type : {251, 252}) {
        SCOPED_TRACE(int{type});
        sim::Card& card = Place(type);
        Rec().Type() = type;
        Rec().U8(CardRecord::kReadMark) = 0;
        for (uint8_t n : {1, 2}) {
            std::vector<uint8_t> item{77, 16, n};
            item.resize(2 + 16, 0);
            item.back() = static_cast<uint8_t>(40 + n);
            card.configTables.indexedItems[{77, n}] = item;
        }
        ASSERT_EQ(TransferCardConfig(nullptr, nullptr, 0, 0, kSlot, 1, nullptr), 0);
        ASSERT_FALSE(card.configTables.requests.empty());
        for (const Bytes& r : card.configTables.requests) EXPECT_EQ(r.size() > 4 ? r[4] : 0, 77);
        EXPECT_EQ(Rec().U8(396), 41);
        EXPECT_EQ(Rec().U8(401), 42);
    }
    // The ASI service filter has no RF output: it is asked for nothing, at no programming.
    sim::Card& asi = Place(196);
    Rec().Type() = 196;
    for (int run = 0; run < 2; ++run) {
        asi.configTables.requests.clear();
        ASSERT_EQ(TransferCardConfig(nullptr, nullptr, 0, 0, kSlot, 1, nullptr), 0);
        EXPECT_TRUE(asi.configTables.requests.empty()) << "run " << run;
    }
}

}  // namespace
}  // namespace koprana
