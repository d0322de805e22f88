#pragma once

// NIT sections as a bus controller sends them into the cable network, built with their CRC
// for the tests and the screenshots of the NIT analysis.

#include <cstdint>
#include <string>
#include <vector>

#include "project/Crc32Mpeg.h"

namespace koprana::nitsection {

using Bytes = std::vector<uint8_t>;

// One transport stream with its cable delivery descriptor.
struct Stream {
    uint16_t tsId;
    uint32_t frequency;   // eight BCD digits, 4 before the point (MHz)
    uint32_t symbolRate;  // seven BCD digits, 3 before the point (MS/s)
    uint8_t modulation;
    uint16_t onId = 0x0001;
};

inline void Put16(Bytes& b, size_t value, uint8_t high = 0) {
    b.push_back(static_cast<uint8_t>(high | value >> 8));
    b.push_back(static_cast<uint8_t>(value));
}

inline void Put32(Bytes& b, uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) b.push_back(static_cast<uint8_t>(value >> shift));
}

// A whole section. `padding` adds a private descriptor of that many bytes to the network
// loop; `loopLength` replaces the transport stream loop's length.
inline Bytes Section(uint16_t networkId, int version, int number, int last, const std::string& name,
                     const std::vector<Stream>& streams, int padding = -1, int loopLength = -1) {
    Bytes network;
    if (!name.empty()) {
        network.insert(network.end(), {0x40, static_cast<uint8_t>(name.size())});
        network.insert(network.end(), name.begin(), name.end());
    }
    if (padding >= 0) {
        network.insert(network.end(), {0x80, static_cast<uint8_t>(padding)});
        network.resize(network.size() + static_cast<size_t>(padding), 0xAA);
    }
    Bytes loop;
    for (const Stream& s : streams) {
        Put16(loop, s.tsId);
        Put16(loop, s.onId);
        Put16(loop, 13, 0xF0);
        loop.insert(loop.end(), {0x44, 11});
        Put32(loop, s.frequency);
        loop.insert(loop.end(), {0xFF, 0xF2, s.modulation});
        Put32(loop, s.symbolRate << 4 | 0x5);  // FEC inner 3/4 in the last nibble
    }
    Bytes s{0x40, 0, 0};
    Put16(s, networkId);
    s.insert(s.end(), {static_cast<uint8_t>(0xC1 | version << 1), static_cast<uint8_t>(number),
                       static_cast<uint8_t>(last)});
    Put16(s, network.size(), 0xF0);
    s.insert(s.end(), network.begin(), network.end());
    Put16(s, loopLength >= 0 ? static_cast<size_t>(loopLength) : loop.size(), 0xF0);
    s.insert(s.end(), loop.begin(), loop.end());
    const size_t length = s.size() - 3 + 4;
    s[1] = static_cast<uint8_t>(0xF0 | length >> 8);
    s[2] = static_cast<uint8_t>(length);
    Put32(s, Crc32Mpeg(s.data(), s.size()));
    return s;
}

}  // namespace koprana::nitsection
