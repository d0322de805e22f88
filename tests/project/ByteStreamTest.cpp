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

// Lists are exchanged several words at a time: every length up to a few blocks, odd starts,
// each word lands in its own place and nothing past the list is written.
TEST(ByteStreamTest, LongWordListsOfEveryLengthChangeByteOrder) {
    uint8_t wire[41];
    for (size_t i = 0; i < sizeof wire; ++i) wire[i] = static_cast<uint8_t>(0x10 + i);
    for (size_t n = 0; n <= 20; ++n) {
        uint8_t words[43];
        std::memset(words, 0xEE, sizeof words);
        ByteReader r(wire + 1, 2 * n);
        r.WordsToLittleEndian(words + 1, n);
        ASSERT_TRUE(r.Ok()) << n;
        for (size_t k = 0; k < n; ++k)
            ASSERT_EQ(GetU16(words + 1 + 2 * k), (wire[1 + 2 * k] << 8) | wire[2 + 2 * k]) << n;
        EXPECT_EQ(words[0], 0xEE);
        EXPECT_EQ(words[1 + 2 * n], 0xEE) << n;

        uint8_t out[43];
        std::memset(out, 0xEE, sizeof out);
        ByteWriter w(out, sizeof out, 1);
        w.WordsFromLittleEndian(words + 1, n);
        ASSERT_TRUE(w.Ok());
        EXPECT_EQ(0, std::memcmp(out + 1, wire + 1, 2 * n)) << n;
        EXPECT_EQ(out[1 + 2 * n], 0xEE) << n;
    }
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
