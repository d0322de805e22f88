#pragma once

// CRC-32 of IEEE 802.3 as ZIP archives and the XML card blocks carry it: initial value all
// ones, final complement.

#include <cstddef>
#include <cstdint>

namespace koprana {

// The CRC of `count` bytes on their own.
uint32_t Crc32Update(const uint8_t* bytes, size_t count);

// The CRC continued over further bytes: start with 0 and pass each result back in.
uint32_t Crc32Continue(uint32_t crc, const uint8_t* bytes, size_t count);

}  // namespace koprana
