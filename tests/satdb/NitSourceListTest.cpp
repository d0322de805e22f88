/*
 * Checks which inputs of the receiving cards BuildNitSourceList takes up, with which bus address
 * and tuner code, and in what order. The tests fill the shared project tables directly, build the
 * list once and compare it. SetUp resets those tables first, so that cards placed by one test do
 * not show up in the next.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "project/ProjectFixture.h"
#include "project/ProjectTables.h"
#include "satdb/NitSourceList.h"

namespace koprana {
namespace {

class NitSourceListTest : public ::testing::Test {
protected:
    void SetUp() override { ResetProjectData(); }
    CardRecord& Place(int unit, int slot, uint8_t type, const std::string& a,
                      const std::string& b = "") {
        // The address follows from the unit, so an entry's busAddress tells where it came from:
        // unit 2 gives 12.
        Settings().UnitBusAddress(unit) = static_cast<uint8_t>(10 + unit);
        CardRecord& c = Card(unit, slot);
        c.Type() = type;
        c.SetName(0, a);
        c.SetName(1, b);
        return c;
    }
    static std::vector<std::string> Names(const NitSourceList& list) {
        std::vector<std::string> out;
        for (const auto& e : list) out.push_back(e.name);
        return out;
    }
};

TEST_F(NitSourceListTest, TakesTheNamedInputsOfTheReceivingCards) {
    Place(0, 0, 98, "Kanal A", "never B");  // below 112: no second input
    Place(0, 1, 120, "Sat 1", "Sat 2");     // both inputs
    Place(0, 2, 97, "not a receiver");      // a type outside the list
    Place(1, 7, 250, "", "Only B");         // an unnamed first input
    CardRecord& quad = Place(2, 3, 149, "Quad 1", "Quad 2");
    (void)quad;
    // The third and fourth inputs have their names in the card data area, and a name alone does
    // not list them: input 3 here stays out for want of its flag.
    CardDataArea& d = CardData(2, 3);
    d.SetInputName(2, "Quad 3");
    d.U8(CardDataArea::InputFlagsOffset(2)) = 1;
    d.SetInputName(3, "Quad 4 off");  // its input is not in use
    Place(3, 0, 151, "Zulu");
    CardData(3, 0).SetInputName(3, "Quad 4");
    CardData(3, 0).U8(CardDataArea::InputFlagsOffset(3)) = 1;

    const NitSourceList list = BuildNitSourceList();
    EXPECT_EQ(Names(list),
              (std::vector<std::string>{"Kanal A", "Only B", "Quad 1", "Quad 2", "Quad 3", "Quad 4",
                                        "Sat 1", "Sat 2", "Zulu"}));
    struct Want {
        size_t index;
        uint8_t address, code;
    };
    // The codes hold slot + 1 in the low bits and the input in the top two: 0x80 second, 0x40
    // third, 0xC0 fourth. "Only B" in slot 7 gives 0x08 + 0x80 = 0x88.
    for (const Want& w : {Want{0, 10, 0x01}, Want{1, 11, 0x88}, Want{4, 12, 0x44},
                          Want{5, 13, 0xC1}, Want{7, 10, 0x82}}) {
        SCOPED_TRACE(w.index);
        EXPECT_EQ(list[w.index].busAddress, w.address);
        EXPECT_EQ(list[w.index].tunerCode, w.code);
    }
}

TEST_F(NitSourceListTest, SortsByBytesAndHoldsEveryInput) {
    // 20 units x 8 cards x 2 inputs: more than the 120 a fixed list would hold.
    for (int unit = 0; unit < kUnitCount; ++unit)
        for (int slot = 0; slot < kSlotCount; ++slot) {
            // Starting at 100 keeps the numbers three digits wide (100 to 259), so byte order is
            // also numeric order.
            const std::string n = std::to_string(unit * 8 + slot + 100);
            Place(unit, slot, 144, "T" + n, "t" + n);
        }
    Card(5, 5).SetName(0, "\xC4rger");  // Windows-1252 bytes after the ASCII letters
    std::memset(Card(5, 6).Name(0), 'Z', CardRecord::kNameWidth);  // no terminator
    const NitSourceList list = BuildNitSourceList();
    ASSERT_EQ(list.size(), 320u);
    EXPECT_EQ(list.front().name, "T100");
    // Two of the 160 "T" names were replaced, so the other 158 fill places 0 to 157 and 'Z'
    // follows, ahead of the lower-case names.
    EXPECT_EQ(list[158].name, std::string(20, 'Z')) << "at most 20 characters";
    EXPECT_EQ(list.back().name, "\xC4rger");
    for (size_t i = 1; i < list.size(); ++i) EXPECT_LE(list[i - 1].name, list[i].name);
}

}  // namespace
}  // namespace koprana
