#pragma once

// The CRC-32 that protects the sections of MPEG-2 and DVB tables (ISO/IEC 13818-1):
// polynomial 0x04C11DB7 worked from the top bit down, the register preset to all ones and no
// final inversion. Run over a whole section including its CRC field it gives 0. (Not the
// reflected CRC-32 of ZIP archives and the XML card blocks.)

#include <cstddef>
#include <cstdint>

namespace koprana {

uint32_t Crc32Mpeg(const uint8_t* bytes, size_t count);

}  // namespace koprana
