#include "project/ByteStream.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "project/ByteFields.h"

namespace koprana {
namespace {

TEST(ByteStreamTest, WordListsChangeByteOrderBothWays) {
    const uint8_t wire[] = {0x12, 0x34, 0xAB, 0xCD, 0x00, 0xFF, 0x77};
    uint8_t words[6] = {};
    ByteReader r(wire, sizeof wire);
    r.WordsToLittleEndian(words, 3);
    ASSERT_TRUE(r.Ok());
    EXPECT_EQ(GetU16(words), 0x1234);
    EXPECT_EQ(GetU16(words + 2), 0xABCD);
    EXPECT_EQ(GetU16(words + 4), 0x00FF);
    EXPECT_EQ(r.U8(), 0x77);

    uint8_t out[8] = {};
    ByteWriter w(out, sizeof out, 1);
    w.WordsFromLittleEndian(words, 3);
    ASSERT_TRUE(w.Ok());
    EXPECT_EQ(w.Position(), 7u);
    EXPECT_EQ(0, std::memcmp(out + 1, wire, 6));
}

TEST(ByteStreamTest, WordListsThatDoNotFitFailAndTouchNothing) {
    const uint8_t wire[] = {0x12, 0x34, 0xAB};
    uint8_t words[4] = {9, 9, 9, 9};
    ByteReader r(wire, sizeof wire);
    r.WordsToLittleEndian(words, 2);
    EXPECT_FALSE(r.Ok());
    EXPECT_EQ(words[0], 9);
    EXPECT_EQ(r.U8(), 0);  // the error is sticky

    ByteReader huge(wire, sizeof wire);
    huge.WordsToLittleEndian(words, SIZE_MAX / 2 + 1);
    EXPECT_FALSE(huge.Ok());

    uint8_t out[4] = {};
    ByteWriter w(out, sizeof out, 1);
    w.WordsFromLittleEndian(words, 2);
    EXPECT_FALSE(w.Ok());
    EXPECT_EQ(w.Position(), 1u);
    EXPECT_EQ(out[1], 0);
    w.U8(1);
    EXPECT_EQ(w.Position(), 1u);
}

}  // namespace
}  // namespace koprana
