#include "platform/Crc32.h"

#include <zlib.h>

#include <algorithm>

namespace koprana {

uint32_t Crc32Update(const uint8_t* bytes, size_t count) {
    return Crc32Continue(0, bytes, count);
}

uint32_t Crc32Continue(uint32_t crc, const uint8_t* bytes, size_t count) {
    // zlib's table-driven CRC takes at most a uInt per call.
    uLong c = crc;
    while (count > 0) {
        const size_t piece = std::min<size_t>(count, 1u << 30);
        c = ::crc32(c, bytes, static_cast<uInt>(piece));
        bytes += piece;
        count -= piece;
    }
    return static_cast<uint32_t>(c);
}

}  // namespace koprana
