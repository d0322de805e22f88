/*
 * Checks the Deflate encoder against zlib, then the tokenizer and the Huffman code length builder
 * on their own. Input goes in through a reader callback that returns the number of bytes
 * delivered, 0 at the end and a negative number on failure; results come out through a sink
 * callback that returns false to stop the run. The round-trip tests unpack with zlib's inflate, so
 * the encoder is judged by an independent decoder. The tokenizer test instead rebuilds the input
 * from the tokens themselves.
 */
#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "platform/DeflateEncoder.h"
#include "platform/DeflateTokenizer.h"
#include "platform/HuffmanCode.h"
#include "support/ByteSamples.h"

namespace koprana {

namespace {

using Bytes = std::vector<uint8_t>;

// Hands out the input in pieces of at most `piece` bytes, as a file read would.
DeflateTokenizer::Reader ReaderOf(const Bytes& input, size_t piece = 20000) {
    // Held through a shared pointer so that copies of the reader go on from one common position.
    // The input is captured by reference and must outlive the reader.
    auto pos = std::make_shared<size_t>(0);
    return [&input, pos, piece](uint8_t* buffer, size_t size) -> long {
        // The smallest of buffer, piece and remainder: 2000 bytes in pieces of 777 come as 777,
        // 777, 446 and then 0, which ends the input.
        const size_t n = std::min({size, piece, input.size() - *pos});
        if (n != 0) std::memcpy(buffer, input.data() + *pos, n);
        *pos += n;
        return static_cast<long>(n);
    };
}

// Uses EXPECT and not ASSERT, since a fatal assertion cannot be used in a function that returns a
// value; after a failure the caller gets whatever was written so far.
Bytes Compress(DeflateEncoder& encoder, const Bytes& input) {
    Bytes out;
    EXPECT_EQ(DeflateEncoder::kOk,
              encoder.Compress(ReaderOf(input), [&](const uint8_t* p, size_t n) {
                  out.insert(out.end(), p, p + n);
                  return true;
              }));
    return out;
}

// zlib's raw inflate; the stream must end exactly at its last byte.
bool Inflate(const Bytes& packed, Bytes& out, size_t expected) {
    z_stream z{};
    // Negative window bits select a raw stream without zlib header and checksum, with a 32 KB
    // window.
    if (inflateInit2(&z, -15) != Z_OK) return false;
    // The spare byte gives empty data a real buffer, and lets a stream that yields too much show
    // up as a longer result, which the callers' comparison then rejects.
    out.assign(expected + 1, 0);
    z.next_in = const_cast<Bytef*>(packed.data());
    z.avail_in = static_cast<uInt>(packed.size());
    z.next_out = out.data();
    z.avail_out = static_cast<uInt>(out.size());
    const int r = inflate(&z, Z_FINISH);
    // Needing all input consumed makes stray bytes after the final block a failure too.
    const bool ok = r == Z_STREAM_END && z.avail_in == 0;
    out.resize(z.total_out);
    inflateEnd(&z);
    return ok;
}

Bytes ZlibLevel8(const Bytes& input) {
    z_stream z{};
    deflateInit2(&z, 8, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY);
    // deflateBound gives the worst-case size, so a single deflate call with Z_FINISH can complete
    // the stream.
    Bytes out(deflateBound(&z, input.size()));
    z.next_in = const_cast<Bytef*>(input.data());
    z.avail_in = static_cast<uInt>(input.size());
    z.next_out = out.data();
    z.avail_out = static_cast<uInt>(out.size());
    deflate(&z, Z_FINISH);
    out.resize(z.total_out);
    deflateEnd(&z);
    return out;
}

}  // namespace

TEST(Deflate, EverySampleInflatesBackByteForByteAndStaysNearZlib) {
    DeflateEncoder encoder;  // one encoder for all: every stream starts fresh
    for (const auto& [name, input] : DeflateSamples()) {
        SCOPED_TRACE(name);
        const Bytes packed = Compress(encoder, input);
        Bytes back;
        ASSERT_TRUE(Inflate(packed, back, input.size()));
        EXPECT_TRUE(back == input);
        // Same parameters as zlib's level 8: never far from its size.
        const size_t zlibSize = ZlibLevel8(input).size();
        // Allows two percent plus eight bytes: 10000 bytes from zlib permit 10208. The constant
        // matters for tiny samples, where the division gives 0.
        EXPECT_LE(packed.size(), zlibSize + zlibSize / 50 + 8);
    }
}

TEST(Deflate, EmptyInputIsOneFixedBlockWithItsEndCode) {
    DeflateEncoder encoder;
    // Bit 0 marks the last block, the next two bits choose the fixed code, and the end code is
    // seven zero bits. These ten bits fill two bytes.
    EXPECT_EQ((Bytes{0x03, 0x00}), Compress(encoder, {}));
}

TEST(Deflate, IncompressibleDataGoesIntoStoredBlocksOfAtMost65535Bytes) {
    std::mt19937 rng(1);
    // Needs at least four stored blocks, as three hold only 196605 bytes. The limit below leaves
    // room for twenty block headers.
    Bytes input(200000);
    for (auto& c : input) c = static_cast<uint8_t>(rng());
    DeflateEncoder encoder;
    const Bytes packed = Compress(encoder, input);
    // Stored blocks cost five bytes each; anything Huffman-coded would cost far more.
    EXPECT_LT(packed.size(), input.size() + 5 * 20);
    Bytes back;
    ASSERT_TRUE(Inflate(packed, back, input.size()));
    EXPECT_TRUE(back == input);
}

// The code lengths of a dynamic block go out run-length coded: every length of a run of unused
// symbols (codes 17 and 18, up to 138 at a time) and of equal lengths (code 16) must come
// back as sent. Inputs made of a few byte values at chosen distances give one run of each
// length in the literal code.
TEST(Deflate, EveryRunOfCodeLengthsInflatesBack) {
    DeflateEncoder encoder;
    std::mt19937 rng(5);
    for (const unsigned equal : {1u, 8u}) {
        // Runs past 138, the longest run one code can carry, so that the split into several codes
        // is covered as well.
        for (unsigned gap = 1; gap <= 150; ++gap) {
            SCOPED_TRACE(testing::Message() << equal << " equal, gap " << gap);
            // `equal` neighbouring byte values used alike, then `gap` unused ones, then one more.
            Bytes input(3000);
            for (auto& c : input) {
                // With `equal` 8 and `gap` 3, picks 0 to 7 are used as they are and pick 8 becomes
                // byte 11, which leaves 8, 9 and 10 unused.
                const unsigned pick = rng() % (equal + 1);
                c = static_cast<uint8_t>(pick < equal ? pick : equal + gap);
            }
            const Bytes packed = Compress(encoder, input);
            Bytes back;
            ASSERT_TRUE(Inflate(packed, back, input.size()));
            ASSERT_TRUE(back == input);
        }
    }
}

TEST(Deflate, ReadAndWriteFailuresEndTheStream) {
    DeflateEncoder encoder;
    EXPECT_EQ(DeflateEncoder::kReadError,
              encoder.Compress([](uint8_t*, size_t) -> long { return -1; },
                               [](const uint8_t*, size_t) { return true; }));
    const Bytes input(100000, 'a');
    // Runs on the encoder that has just failed to read, so the earlier error must not carry over
    // into this call.
    EXPECT_EQ(DeflateEncoder::kWriteError,
              encoder.Compress(ReaderOf(input), [](const uint8_t*, size_t) { return false; }));
}

TEST(DeflateTokenizer, TokensRebuildTheInputAndNoShortMatchReachesFarBack) {
    DeflateTokenizer tokenizer;
    for (const auto& [name, input] : DeflateSamples()) {
        SCOPED_TRACE(name);
        Bytes rebuilt;
        int blocks = 0, lastBlocks = 0;
        size_t farShort = 0, tooLong = 0;
        // Pieces of 777 bytes make the tokenizer join many short reads, so a short read must not
        // be taken for the end of the input.
        const int r = tokenizer.Run(
            ReaderOf(input, 777),
            [&](std::span<const DeflateToken> tokens, std::span<const uint8_t> raw, bool last) {
                const size_t start = rebuilt.size();
                for (const DeflateToken& t : tokens) {
                    // Distance 0 marks a literal, with the byte in `value`; otherwise `value` is
                    // the match length.
                    if (t.distance == 0) {
                        rebuilt.push_back(static_cast<uint8_t>(t.value));
                        continue;
                    }
                    if (t.value == 3 && t.distance > 4096) ++farShort;
                    if (t.value < 3 || t.value > 258 || t.distance > rebuilt.size()) ++tooLong;
                    // Copies byte by byte because a match may overlap its own output: distance 1
                    // with length 5 repeats the last byte five times.
                    for (int k = 0; k < t.value; ++k)
                        rebuilt.push_back(rebuilt[rebuilt.size() - t.distance]);
                }
                // The raw bytes handed along are exactly the block's own.
                if (!raw.empty()) {
                    // The form of std::equal with both end iterators also fails when the lengths
                    // differ.
                    EXPECT_TRUE(
                        std::equal(raw.begin(), raw.end(), rebuilt.begin() + start, rebuilt.end()));
                }
                ++blocks;
                lastBlocks += last ? 1 : 0;
                return true;
            });
        EXPECT_EQ(DeflateTokenizer::kOk, r);
        EXPECT_TRUE(rebuilt == input);
        EXPECT_EQ(0u, farShort);
        EXPECT_EQ(0u, tooLong);
        EXPECT_EQ(1, lastBlocks);
        EXPECT_GE(blocks, 1);
    }
}

TEST(DeflateTokenizer, AThreeByteRepeatIsAMatchUpTo4096BackAndLiteralsBeyond) {
    for (const unsigned distance : {4096u, 4097u}) {
        SCOPED_TRACE(distance);
        std::mt19937 rng(3);
        Bytes input(1 + distance + 3);
        for (auto& c : input) c = static_cast<uint8_t>(rng());
        // Copies bytes 1 to 3 to the end, where they start at 1 + distance and so lie exactly
        // `distance` back. For 4097 the input has 4101 bytes and the repeat starts at 4098.
        std::copy(input.begin() + 1, input.begin() + 4, input.end() - 3);
        input.push_back(0xEE);  // keeps the repeat a three-byte one
        DeflateTokenizer tokenizer;
        std::vector<DeflateToken> all;
        tokenizer.Run(ReaderOf(input), [&](std::span<const DeflateToken> t, auto, bool) {
            all.insert(all.end(), t.begin(), t.end());
            return true;
        });
        ASSERT_GE(all.size(), 2u);
        // The last token is the 0xEE literal. The one before it is either the whole match or, if
        // the repeat went out as literals, its third byte.
        const DeflateToken m = all[all.size() - 2];
        EXPECT_EQ(distance == 4096 ? 4096 : 0, m.distance);
        EXPECT_EQ(distance == 4096 ? 3 : input[input.size() - 2], m.value);
    }
}

TEST(HuffmanCode, LengthsStayWithinTheLimitAndFormACompleteCode) {
    struct Case {
        std::vector<uint32_t> freq;
        int maxBits;
    };
    // Fibonacci frequencies give the deepest possible Huffman tree. Without a limit the 30 symbols
    // would need up to 29 bits and the first 19 up to 18, so the limits of 15 and 7 must take
    // effect.
    std::vector<uint32_t> fibonacci(30);
    fibonacci[0] = fibonacci[1] = 1;
    for (size_t i = 2; i < fibonacci.size(); ++i)
        fibonacci[i] = fibonacci[i - 1] + fibonacci[i - 2];
    std::vector<uint32_t> codeLengthFib(fibonacci.begin(), fibonacci.begin() + 19);
    // Also covers a single used symbol, no used symbol and 286 equal ones. In the last case the
    // natural lengths are 3, 3, 2 and 1, and a limit of 2 forces all four to 2.
    const Case cases[] = {
        {fibonacci, 15},         {codeLengthFib, 7}, {{5}, 15},
        {{0, 0, 9}, 15},         {{0, 0, 0}, 15},    {std::vector<uint32_t>(286, 1), 15},
        {{1, 1, 1, 1000000}, 2},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> lengths(c.freq.size());
        BuildCodeLengths(c.freq, c.maxBits, lengths);
        uint64_t kraft = 0;
        int used = 0;
        for (size_t i = 0; i < lengths.size(); ++i) {
            EXPECT_LE(lengths[i], c.maxBits);
            if (c.freq[i] != 0) {
                EXPECT_GT(lengths[i], 0);
            }
            if (lengths[i] != 0) {
                // Adds up the share of the code space each symbol takes, scaled to whole numbers.
                // With a limit of 2, four codes of length 2 add 1 each and reach 4, a full code.
                kraft += uint64_t{1} << (c.maxBits - lengths[i]);
                ++used;
            }
        }
        // One code alone cannot fill the space, and with no symbols the sum is 0, so completeness
        // is checked from two symbols up.
        if (used >= 2) {
            EXPECT_EQ(uint64_t{1} << c.maxBits, kraft);
        }
    }
}

}  // namespace koprana
