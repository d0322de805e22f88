/*
 * Checks the built-in card type and channel tables of a new project against lists written out
 * here. For card types it compares the set of types and their number of rows, then looks rows up
 * by type and sub-code. For channels it samples names and frequencies, checks their order and
 * compares the BCD words with the texts. Index 0 has a double role in the card type table: it is
 * the "unknown" row and also the lookup's answer for a type it can't find.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <set>
#include <string>

#include "project/BcdText.h"
#include "project/ProjectFixture.h"
#include "project/ProjectTables.h"

namespace koprana {
namespace {

using LookupTablesTest = ProjectTest;

TEST_F(LookupTablesTest, CardTypeTableHoldsEveryTypeOnceWithItsOwnName) {
    const CardTypeTable& table = Project().cardTypes;
    std::set<std::string> names;
    std::map<int, int> rowsPerType;
    for (const CardTypeRow& row : table.rows) {
        const std::string name = row.Name();
        EXPECT_FALSE(name.empty());
        EXPECT_LT(name.size(), 18u);
        // insert reports false in second if the name is already there, which is how a duplicate is
        // found.
        EXPECT_TRUE(names.insert(name).second) << name;
        ++rowsPerType[row.Type()];
    }
    EXPECT_EQ("unknown", table.rows[0].Name());
    EXPECT_EQ(1, table.rows[0].bytes[CardTypeRow::kOffered]);
    EXPECT_EQ(0, table.rows[117].bytes[CardTypeRow::kOffered]);

    // The expected types are listed independently of the table: single values here, then ranges
    // that include both ends. Together with type 0 they make 116 types. Two of them have a second
    // row, which gives 118 rows, so row 117 is the last.
    std::set<int> listed = {1, 91, 92, 242};
    for (auto [a, b] : {std::pair{64, 69},
                        {74, 77},
                        {80, 88},
                        {96, 98},
                        {102, 118},
                        {120, 124},
                        {128, 132},
                        {144, 148},
                        {150, 156},
                        {160, 162},
                        {192, 196},
                        {198, 206},
                        {208, 231},
                        {244, 252}})
        for (int t = a; t <= b; ++t) listed.insert(t);
    listed.insert(0);
    for (auto [type, rows] : rowsPerType) {
        EXPECT_TRUE(listed.count(type)) << type;
        // Types 67 and 75 come in two variants told apart by sub-code, so they have two rows each.
        EXPECT_EQ(type == 67 || type == 75 ? 2 : 1, rows) << type;
    }
    // The loop shows that no unlisted type is in the table; equal sizes then show that no listed
    // type is absent from it.
    EXPECT_EQ(listed.size(), rowsPerType.size());
}

// For 67 and 75 the sub-code must match a row, so 67 with '1' or 0 finds nothing. For a type with
// a single row it is ignored, which is why 64 with 'z' is found.
TEST_F(LookupTablesTest, CardTypeIndexMatchesSubCodesOnlyWhereTypesHaveVariants) {
    const CardTypeTable& table = Project().cardTypes;
    const int row67_6 = CardTypeIndex(67, '6');
    const int row67_8 = CardTypeIndex(67, '8');
    // These stop the test on a failed lookup, since both results are used as row indexes below.
    ASSERT_NE(0, row67_6);
    ASSERT_NE(0, row67_8);
    EXPECT_NE(row67_6, row67_8);
    EXPECT_EQ('6', table.rows[row67_6].SubCode());
    EXPECT_EQ('8', table.rows[row67_8].SubCode());

    struct Case {
        int type, subCode;
        bool found;
    } const cases[] = {
        {67, 'x', false}, {67, 0, false},  {67, '1', false},  {75, '2', true},
        {75, '8', true},  {149, 0, false}, {149, '1', false},  // an editor exists, but no row
        {64, 'z', true},  {248, 0, true},  {253, 0, false},   {0, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.type << " '" << char(c.subCode) << "'");
        const int row = CardTypeIndex(c.type, c.subCode);
        if (!c.found) {
            EXPECT_EQ(0, row);
            continue;
        }
        ASSERT_NE(0, row);
        EXPECT_EQ(c.type, table.rows[row].Type());
    }
}

TEST_F(LookupTablesTest, BuiltInChannelTableIsTheCableChannelPlan) {
    const ChannelTable& table = Project().channels;
    // The count covers rows 0 to 100. The "frei" row at 101 is filled in but lies outside it, and
    // row 102 is empty.
    EXPECT_EQ(101, table.rowCount);
    struct Case {
        int row;
        const char* name;
        const char* vision;
        const char* centre;
    } const cases[] = {
        {0, "K 2", "48,2", "50,5"},      {2, "K 4", "62,2", "64,5"},
        {3, "S 1", "105,2", "107,5"},    {12, "S 10", "168,2", "170,5"},
        {13, "K 5", "175,2", "177,5"},   {20, "K 12", "224,2", "226,5"},
        {21, "S 11", "231,2", "233,5"},  {30, "S 20", "294,2", "296,5"},
        {31, "S 21", "303,2", "306,0"},  {51, "S 41", "463,2", "466,0"},
        {52, "K 21", "471,2", "474,0"},  {100, "K 69", "855,2", "858,0"},
        {101, "frei", "000,0", "000,0"}, {102, "", "", ""},
    };
    // The samples sit on both sides of each change in the plan. Up to S 20 the channels are 7 MHz
    // apart and the centre is 2.3 MHz above the vision carrier; from S 21 on it is 8 MHz and 2.8
    // MHz.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        const ChannelRow& row = table.rows[c.row];
        EXPECT_EQ(c.name, row.Name(0));
        EXPECT_EQ(c.name, row.Name(1));
        EXPECT_EQ(c.vision, row.FrequencyText(0));
        EXPECT_EQ(c.centre, row.FrequencyText(1));
    }
    // The channels run up the band, so a row's lower and upper neighbours are the channels
    // beside it on the cable (a card that needs a free neighbour blocks the right one).
    for (int r = 1; r < table.rowCount; ++r)
        EXPECT_LT(table.rows[r - 1].Frequency(0), table.rows[r].Frequency(0)) << r;
    EXPECT_EQ(0x04, table.rows[0].bytes[24]);  // BCD, high byte first
    EXPECT_EQ(0x82, table.rows[0].bytes[25]);
    // Every row's BCD words agree with its texts, as a channel file's reader makes them.
    for (int r = 0; r <= 101; ++r) {
        // Both frequencies are checked, vision and centre. The outer loop ends at row 101 because
        // the empty text of row 102 has no comma to replace.
        for (int which = 0; which < 2; ++which) {
            std::string text = table.rows[r].FrequencyText(which);
            text[text.find(',')] = '.';
            // Adding 0.5 before the cut to int rounds, as a product such as 48.2 * 10 may fall
            // just short of 482. The BCD word 0x0482 gives the same 482.
            const int tenths = static_cast<int>(std::strtod(text.c_str(), nullptr) * 10 + 0.5);
            EXPECT_EQ(tenths, BcdToNumber(table.rows[r].Frequency(which))) << r;
        }
    }
}

}  // namespace
}  // namespace koprana
