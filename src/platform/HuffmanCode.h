#pragma once

// Canonical Huffman codes as DEFLATE blocks use them: code lengths from symbol frequencies,
// limited to a maximum length, and the bit-reversed codes that an LSB-first bit writer sends.

#include <cstdint>
#include <span>

namespace koprana {

// Code lengths for the frequencies, none longer than maxBits. Symbols of frequency 0 get
// length 0; when fewer than two symbols occur, one more gets a code as well (symbol 0 or 1),
// so that every code set is complete.
void BuildCodeLengths(std::span<const uint32_t> freq, int maxBits, std::span<uint8_t> lengths);

// The canonical codes of the lengths, bit-reversed for sending LSB first.
void BuildCanonicalCodes(std::span<const uint8_t> lengths, std::span<uint16_t> codes);

}  // namespace koprana
