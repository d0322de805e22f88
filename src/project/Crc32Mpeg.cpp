/*
 * Works each byte through the register's top bits without a table; every call starts afresh, and
 * zero bytes return 0xFFFFFFFF.
 */
#include "project/Crc32Mpeg.h"

namespace koprana {

uint32_t Crc32Mpeg(const uint8_t* bytes, size_t count) {
    uint32_t crc = 0xFFFFFFFFu;
    for (size_t i = 0; i < count; ++i) {
        crc ^= static_cast<uint32_t>(bytes[i]) << 24;
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 0x80000000u) ? (crc << 1) ^ 0x04C11DB7u : crc << 1;
    }
    return crc;
}

}  // namespace koprana
