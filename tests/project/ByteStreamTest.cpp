#include "project/ByteStream.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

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

    ByteWriter hugeOut(out, sizeof out);
    hugeOut.WordsFromLittleEndian(words, SIZE_MAX / 2 + 1);
    EXPECT_FALSE(hugeOut.Ok());
}

// Item lengths as the cards send them: the short form, 0x80 + n with n length bytes (0x80
// alone is a length of 0, leading zero bytes are allowed), and values beyond 32 bits or cut
// short fail the reader, which then reads nothing more.
TEST(ByteStreamTest, BerLengthsOfEveryForm) {
    const struct {
        std::vector<uint8_t> bytes;
        uint32_t value;
        bool ok;
    } cases[] = {
        {{0x00}, 0, true},
        {{0x7F}, 127, true},
        {{0x80}, 0, true},
        {{0x81, 0x80}, 128, true},
        {{0x82, 0x01, 0x00}, 256, true},
        {{0x83, 0x01, 0x02, 0x03}, 0x010203, true},
        {{0x84, 0xFF, 0xFF, 0xFF, 0xFF}, 0xFFFFFFFF, true},
        {{0x86, 0x00, 0x00, 0x12, 0x34, 0x56, 0x78}, 0x12345678, true},
        {{0x85, 0x01, 0x00, 0x00, 0x00, 0x00}, 0, false},
        {{0x82, 0x01}, 0, false},
        {{0x81}, 0, false},
        {{}, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.bytes));
        std::vector<uint8_t> stream = c.bytes;
        stream.push_back(0x5A);  // the item's data
        ByteReader r(stream.data(), c.bytes.size() + (c.ok ? 1 : 0));
        EXPECT_EQ(r.BerLength(), c.value);
        EXPECT_EQ(r.Ok(), c.ok);
        if (c.ok) {
            EXPECT_EQ(r.U8(), 0x5A);
        } else {
            EXPECT_TRUE(r.AtEnd());
            EXPECT_EQ(r.Remaining(), 0u);
        }
    }
}

// Writes that fill the buffer to its last byte go through; the next one is dropped and the
// writer stays failed. A writer started beyond its buffer writes nothing.
TEST(ByteStreamTest, WritesFillTheBufferExactlyAndNoFurther) {
    uint8_t out[12];
    std::memset(out, 0xEE, sizeof out);
    ByteWriter w(out, 11);
    w.U8(0x01);
    w.U16Be(0x0203);
    w.U32Be(0x04050607);
    w.BerLength(0x80);
    const uint8_t tail[] = {0x0A, 0x0B};
    w.Bytes(tail, sizeof tail);
    ASSERT_TRUE(w.Ok());
    const uint8_t expected[] = {1, 2, 3, 4, 5, 6, 7, 0x81, 0x80, 0x0A, 0x0B, 0xEE};
    EXPECT_EQ(0, std::memcmp(out, expected, sizeof out));
    w.U8(0x0C);
    EXPECT_FALSE(w.Ok());
    EXPECT_EQ(w.Position(), 11u);
    EXPECT_EQ(out[11], 0xEE);

    ByteWriter beyond(out, 4, 5);
    EXPECT_FALSE(beyond.Ok());
    beyond.U8(0x77);
    EXPECT_EQ(out[5], 6);

    // A length the tables cannot carry fails rather than leave an item without one.
    uint8_t room[8] = {};
    ByteWriter big(room, sizeof room);
    big.BerLength(0x1000000);
    EXPECT_FALSE(big.Ok());
    EXPECT_EQ(big.Position(), 0u);

    // A part of a stream that isn't there fails the part as well as the stream.
    const uint8_t three[] = {1, 2, 3};
    ByteReader r(three, sizeof three);
    ByteReader part = r.Sub(4);
    EXPECT_FALSE(part.Ok());
    EXPECT_FALSE(r.Ok());
}

}  // namespace
}  // namespace koprana
