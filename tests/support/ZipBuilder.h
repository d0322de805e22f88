/*
 * Builds a whole archive in memory as a byte string. BuildZip walks the entries once, writing
 * local headers and data to one string while the central directory grows in a second, then joins
 * the two and adds the end record. UtBlock makes an extra field that a test can put into an
 * entry's `localExtra`.
 */
#pragma once

// Hand-made ZIP archives for the reading side's tests: stored entries whose names, sizes,
// CRCs and extra fields say whatever a test needs, also what no honest writer writes.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/Crc32.h"

namespace koprana {

struct ZipBuilderEntry {
    std::string name;
    std::string data;
    std::string localExtra;
    int64_t declaredSize = -1;  // -1: the data's size
    int64_t declaredCrc = -1;   // -1: the data's CRC
    uint16_t versionMadeBy = 0x0B17;
    uint32_t externalAttributes = 0x81800020;
    // DOS packing: the year counted from 1980 sits from bit 9 up, the month in bits 5 to 8 and the
    // day below; the hour starts at bit 11.
    uint16_t dosDate = (34 << 9) | (3 << 5) | 10, dosTime = 12 << 11;
};

inline std::string BuildZip(const std::vector<ZipBuilderEntry>& entries) {
    std::string out, central;
    auto put16 = [](std::string& b, uint32_t v) {
        b += char(v & 0xFF);
        b += char((v >> 8) & 0xFF);
    };
    auto put32 = [&](std::string& b, uint32_t v) {
        put16(b, v & 0xFFFF);
        put16(b, v >> 16);
    };
    for (const ZipBuilderEntry& e : entries) {
        const uint32_t crc =
            e.declaredCrc >= 0
                ? uint32_t(e.declaredCrc)
                : Crc32Update(reinterpret_cast<const uint8_t*>(e.data.data()), e.data.size());
        // Goes into the uncompressed size fields alone; the compressed size stays the data's real
        // length. Five bytes declared as 9 give the pair 5 and 9.
        const uint32_t size =
            e.declaredSize >= 0 ? uint32_t(e.declaredSize) : uint32_t(e.data.size());
        // Taken before the header is written, as the central record must point at its first byte.
        const uint32_t offset = uint32_t(out.size());
        put32(out, 0x04034B50);
        put16(out, 20);
        put16(out, 0);
        put16(out, 0);
        put16(out, e.dosTime);
        put16(out, e.dosDate);
        put32(out, crc);
        put32(out, uint32_t(e.data.size()));
        put32(out, size);
        put16(out, uint32_t(e.name.size()));
        put16(out, uint32_t(e.localExtra.size()));
        out += e.name + e.localExtra + e.data;
        put32(central, 0x02014B50);
        put16(central, e.versionMadeBy);
        put16(central, 20);
        put16(central, 0);
        put16(central, 0);
        put16(central, e.dosTime);
        put16(central, e.dosDate);
        put32(central, crc);
        put32(central, uint32_t(e.data.size()));
        put32(central, size);
        put16(central, uint32_t(e.name.size()));
        // No extra field here: `localExtra` stands in the local header alone, so the extra lengths
        // of the two headers can differ.
        put16(central, 0);
        put16(central, 0);
        put16(central, 0);
        put16(central, 0);
        put32(central, e.externalAttributes);
        put32(central, offset);
        central += e.name;
    }
    const uint32_t centralOffset = uint32_t(out.size());
    out += central;
    put32(out, 0x06054B50);
    put16(out, 0);
    put16(out, 0);
    put16(out, uint32_t(entries.size()));
    put16(out, uint32_t(entries.size()));
    put32(out, uint32_t(central.size()));
    put32(out, centralOffset);
    put16(out, 0);
    return out;
}

// A UT block: flags, then the given 32-bit times; `size` overrides the block's size field.
inline std::string UtBlock(uint8_t flags, const std::vector<uint32_t>& times, int size = -1) {
    std::string b = "UT";
    // Two times give 1 + 4 * 2 = 9. An override changes this field alone; the flags and times are
    // still written in full.
    const uint32_t n = size >= 0 ? uint32_t(size) : uint32_t(1 + 4 * times.size());
    b += char(n & 0xFF);
    b += char(n >> 8);
    b += char(flags);
    for (uint32_t t : times)
        for (int i = 0; i < 4; ++i) b += char((t >> (8 * i)) & 0xFF);
    return b;
}

}  // namespace koprana
