#pragma once

// Raw DEFLATE streams (RFC 1951): the tokenizer's blocks written as stored, fixed-Huffman
// or dynamic-Huffman blocks, whichever is shortest.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>

#include "platform/DeflateTokenizer.h"

namespace koprana {

class DeflateEncoder {
public:
    // Takes each piece of compressed output; returns false when it could not be written.
    using Writer = std::function<bool(const uint8_t* bytes, size_t count)>;

    enum Result { kOk = 0, kReadError = 1, kWriteError = 2 };

    explicit DeflateEncoder(DeflateEffort effort = {});
    ~DeflateEncoder();
    DeflateEncoder(const DeflateEncoder&) = delete;
    DeflateEncoder& operator=(const DeflateEncoder&) = delete;

    // Compresses everything the reader gives into one fresh stream. The encoder can be used
    // for any number of streams, one after the other.
    int Compress(const DeflateTokenizer::Reader& read, const Writer& write);

private:
    class BlockWriter;
    DeflateTokenizer tokenizer_;
    std::unique_ptr<BlockWriter> blocks_;
};

}  // namespace koprana
