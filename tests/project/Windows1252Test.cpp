#include "project/Windows1252.h"

#include <gtest/gtest.h>

namespace koprana {
namespace {

TEST(Windows1252, EveryByteSurvivesTheWayThroughUtf8) {
    std::string all;
    for (int b = 1; b < 256; ++b) all += static_cast<char>(b);
    EXPECT_EQ(Utf8ToCp1252(Cp1252ToUtf8(all)), all);
}

TEST(Windows1252, CharactersWithoutAByteBecomeQuestionMarks) {
    EXPECT_EQ(Utf8ToCp1252("Gr\xC3\xBC\xC3\x9F \xE2\x82\xAC"), "Gr\xFC\xDF \x80");
    EXPECT_EQ(Utf8ToCp1252("\xE4\xB8\xAD|\xF0\x9F\x98\x80|"), "?|?|");
    EXPECT_EQ(Utf8ToCp1252("a\xC3"), "a?") << "cut sequence";
    EXPECT_EQ(Utf8ToCp1252("\x80z"), "?z") << "stray continuation byte";
}

}  // namespace
}  // namespace koprana
