/*
 * Checks the row edits behind the LCN grids on plain vectors of text cells, without a window.
 * Inserting, deleting and renumbering a planned program shift the LCNs that follow it without a
 * gap, and the results are compared as "lcn:name" strings. The sort of the selection rows is
 * checked for its order and for where it leaves equal names.
 */
#include <gtest/gtest.h>

#include <functional>

#include "satdb/LcnGrids.h"

namespace koprana {

namespace {

// A planned table of the given LCNs; the programs are named P<lcn>.
std::vector<PlannedRow> Table(std::initializer_list<int> lcns) {
    std::vector<PlannedRow> rows;
    for (int l : lcns)
        rows.push_back({std::to_string(l), "P" + std::to_string(l), "SD-TV", "1", "2", "3"});
    return rows;
}

// "lcn:name" of every row.
std::vector<std::string> Shown(const std::vector<PlannedRow>& rows) {
    std::vector<std::string> out;
    for (const PlannedRow& r : rows) out.push_back(r[0] + ":" + r[1]);
    return out;
}

// A selection row has no LCN; the insert puts one in front, taken from the place where the program
// goes.
const SelectionRow kNew{"New", "HD-TV", "1", "2", "3"};

}  // namespace

TEST(LcnPlannedTable, InsertDeleteAndRenumberFollowTheRunUpToTheFirstGap) {
    using V = std::vector<std::string>;
    struct Case {
        const char* what;
        std::vector<PlannedRow> rows;
        // True means the edit behaved as expected. Insert and delete get it through the comma
        // operator, and the refusal cases negate RenumberPlanned, so one EXPECT_TRUE serves the
        // whole list.
        std::function<bool(std::vector<PlannedRow>&)> edit;
        V expected;
    };
    // Inserting at index 1 of 1,2,3,7,8 gives the new row LCN 2 and moves 2 and 3 to 3 and 4; 4
    // was free, so 7 and 8 stay. Renumbering 2 to 10 in 1,2,3,7 takes 3 along to 11 but not 7, and
    // the rows keep their places. Starting three rows at 9998 would need 10000, so that edit is
    // refused before a row changes.
    const Case cases[] = {
        {"insert at LCN 2 of 1,2,3,7,8", Table({1, 2, 3, 7, 8}),
         [](auto& r) { return InsertPlannedProgram(r, 1, kNew), true; },
         V{"1:P1", "2:New", "3:P2", "4:P3", "7:P7", "8:P8"}},
        {"insert without a gap behind", Table({1, 2, 3}),
         [](auto& r) { return InsertPlannedProgram(r, 0, kNew), true; },
         V{"1:New", "2:P1", "3:P2", "4:P3"}},
        {"append", Table({4, 9}), [](auto& r) { return InsertPlannedProgram(r, 2, kNew), true; },
         V{"4:P4", "9:P9", "10:New"}},
        {"first program", Table({}), [](auto& r) { return InsertPlannedProgram(r, 0, kNew), true; },
         V{"1:New"}},
        {"insert before the last", Table({5, 20}),
         [](auto& r) { return InsertPlannedProgram(r, 1, kNew), true; },
         V{"5:P5", "20:New", "21:P20"}},
        {"delete LCN 2 of 1,2,3,7,8", Table({1, 2, 3, 7, 8}),
         [](auto& r) { return DeletePlannedProgram(r, 1), true; },
         V{"1:P1", "2:P3", "7:P7", "8:P8"}},
        {"delete without a gap behind", Table({1, 2, 3}),
         [](auto& r) { return DeletePlannedProgram(r, 1), true; }, V{"1:P1", "2:P3"}},
        {"delete the last", Table({1, 2}), [](auto& r) { return DeletePlannedProgram(r, 1), true; },
         V{"1:P1"}},
        {"delete the only", Table({3}), [](auto& r) { return DeletePlannedProgram(r, 0), true; },
         V{}},
        {"edit LCN 2 of 1,2,3,7 to 10", Table({1, 2, 3, 7}),
         [](auto& r) { return RenumberPlanned(r, 1, 10); }, V{"1:P1", "10:P2", "11:P3", "7:P7"}},
        {"edit the last", Table({1, 2}), [](auto& r) { return RenumberPlanned(r, 1, 0); },
         V{"1:P1", "0:P2"}},
        {"a run past 9999 changes nothing", Table({1, 2, 3}),
         [](auto& r) { return !RenumberPlanned(r, 0, 9998); }, V{"1:P1", "2:P2", "3:P3"}},
        {"up to 9999 is fine", Table({1, 2}), [](auto& r) { return RenumberPlanned(r, 0, 9998); },
         V{"9998:P1", "9999:P2"}},
        {"a negative LCN changes nothing", Table({1}),
         [](auto& r) { return !RenumberPlanned(r, 0, -1); }, V{"1:P1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto rows = c.rows;
        EXPECT_TRUE(c.edit(rows));
        EXPECT_EQ(c.expected, Shown(rows));
    }
}

TEST(LcnSelection, ExchangeSortByNameIgnoringCase) {
    std::vector<SelectionRow> rows;
    for (const char* name : {"zdf", "Arte", "ARD", "\xc3\x84rger", "ard", "3sat", "Ard"})
        rows.push_back({name, "SD-TV", "1", "2", "3"});
    // The service ID column serves as a tag here, since the three spellings of "ard" compare
    // equal.
    rows[2][2] = "first";
    rows[4][2] = "second";
    rows[6][2] = "third";
    SortSelectionRows(rows);
    std::vector<std::string> names, tags;
    for (const SelectionRow& r : rows) {
        names.push_back(r[0]);
        tags.push_back(r[2]);
    }
    // Equal names come out as the exchange sort leaves them; an umlaut (0xC4 in the
    // database's code page) sorts after the ASCII letters.
    EXPECT_EQ(
        (std::vector<std::string>{"3sat", "ard", "ARD", "Ard", "Arte", "zdf", "\xc3\x84rger"}),
        names);
    // The order is not that of a stable sort: when 3sat is exchanged to the front, "ARD" lands at
    // its old place behind "ard".
    EXPECT_EQ((std::vector<std::string>{"second", "first", "third"}),
              std::vector<std::string>(tags.begin() + 1, tags.begin() + 4));
}

}  // namespace koprana
