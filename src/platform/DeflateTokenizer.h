#pragma once

// The LZ77 half of the DEFLATE encoder: turns a byte stream into literals and
// (length, distance) matches, block by block, with lazy matching over hash chains of
// three-byte strings in a 32 KB window. The Huffman half (DeflateEncoder) writes the blocks.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>

namespace koprana {

// One symbol of a block: a literal byte (distance 0, value the byte) or a match (distance
// 1..32768, value the length 3..258).
struct DeflateToken {
    uint16_t distance;
    uint16_t value;
};

// How hard the match finder works; the defaults are those of compression level 8.
struct DeflateEffort {
    int goodLength = 32;   // a previous match this long quarters the chain search
    int lazyLength = 128;  // a previous match this long is taken without a lazy look
    int niceLength = 258;  // a match this long ends the search
    int maxChain = 1024;   // hash-chain entries looked at per search
    int tooFar = 4096;     // a three-byte match farther back than this is not used
};

class DeflateTokenizer {
public:
    // Fills the buffer with up to `size` bytes of input; returns how many (0 at the end of
    // the input) or a negative value on a read error.
    using Reader = std::function<long(uint8_t* buffer, size_t size)>;

    // Receives each finished block: its tokens and, when the block's bytes are still in the
    // window, those bytes (else an empty span). Returning false stops the run.
    using BlockSink = std::function<bool(std::span<const DeflateToken> tokens,
                                         std::span<const uint8_t> raw, bool last)>;

    enum Result { kOk = 0, kReadError = 1, kSinkStopped = 2 };

    static constexpr int kWindowSize = 32768;
    static constexpr int kMinMatch = 3;
    static constexpr int kMaxMatch = 258;
    static constexpr size_t kBlockTokens = 16384;

    explicit DeflateTokenizer(DeflateEffort effort = {});
    ~DeflateTokenizer();
    DeflateTokenizer(const DeflateTokenizer&) = delete;
    DeflateTokenizer& operator=(const DeflateTokenizer&) = delete;

    // Reads the whole input and hands every block to the sink; the last block is marked
    // (an empty input gives one empty last block). The tokenizer can be run again for a
    // fresh stream.
    int Run(const Reader& read, const BlockSink& sink);

private:
    struct State;
    std::unique_ptr<State> s_;
    DeflateEffort effort_;
};

}  // namespace koprana
