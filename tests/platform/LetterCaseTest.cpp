#include <gtest/gtest.h>

#include <string>

#include "platform/Files.h"
#include "platform/LetterCase.h"
#include "project/TempDir.h"

namespace koprana {

namespace {

int Sign(int value) {
    return value < 0 ? -1 : (value > 0 ? 1 : 0);
}

}  // namespace

// The letters of the program's character set compare ignoring case, also beyond ASCII; other
// characters, and bytes of broken sequences, keep their own place.
TEST(LetterCase, TheCharacterSetsLettersCompareIgnoringCase) {
    struct Case {
        const char* a;
        const char* b;
        int sign;
    } const cases[] = {
        {"Astra 19.2E", "ASTRA 19.2e", 0},
        {"T\u00FCrksat", "T\u00DCRKSAT", 0},
        {"\u00C0\u00C9\u00D6\u00DE", "\u00E0\u00E9\u00F6\u00FE", 0},
        {"\u0160\u0152\u017D\u0178", "\u0161\u0153\u017E\u00FF", 0},
        {"\u00D7", "\u00F7", -1},  // the multiplication sign is no capital of the division sign
        {"\u00DF", "SS", 1},
        {"abc", "abd", -1},
        {"ab", "abc", -1},
        {"Zeta", "\u00C4ther", -1},  // letters beyond ASCII still after Z
        {"a\xFF", "A\xFF", 0},
        {"a\xC3", "A\xC3", 0},
        {"\xC3\x9C", "\xDC", -1},  // a broken byte is not the letter it would be in 1252
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.a) + " / " + c.b);
        EXPECT_EQ(c.sign, Sign(CompareIgnoringCase(c.a, c.b)));
        EXPECT_EQ(-c.sign, Sign(CompareIgnoringCase(c.b, c.a)));
    }
    EXPECT_TRUE(StartsWithIgnoringCase("T\u00FCrksat 42E", "t\u00DC"));
    EXPECT_TRUE(StartsWithIgnoringCase("abc", ""));
    EXPECT_FALSE(StartsWithIgnoringCase("T\u00FC", "T\u00DCr"));
    EXPECT_FALSE(StartsWithIgnoringCase("Tu", "T\u00DC"));
    EXPECT_EQ(0x9A, SmallLetterCp1252(0x8A));
    EXPECT_EQ(0xFC, SmallLetterCp1252(0xDC));
    EXPECT_EQ(0xD7, SmallLetterCp1252(0xD7));
}

// A file name spelled in other capitals finds the file, also with letters beyond ASCII.
TEST(LetterCase, FilesAreFoundByNamesInOtherCapitals) {
    TempDir dir;
    dir.Write("T\u00FCrksat.sat", "x");
    EXPECT_EQ(dir.File("T\u00FCrksat.sat"), FindPathIgnoringCase(dir.Path(), "T\u00DCRKSAT.SAT"));
    EXPECT_FALSE(FindPathIgnoringCase(dir.Path(), "Turksat.sat"));
}

}  // namespace koprana
