#include "satdb/NitSections.h"

#include <algorithm>
#include <cstdio>

#include "project/Crc32Mpeg.h"

namespace koprana {

namespace {

constexpr size_t kMinSectionLength = 2, kMaxSectionLength = 4097;
constexpr size_t kHeaderBytes = 3, kCrcBytes = 4;
constexpr size_t kNetworkLoopLength = 8, kNetworkLoop = 10;
constexpr uint8_t kNetworkNameTag = 0x40, kCableDeliveryTag = 0x44;
constexpr size_t kCableDescriptorLength = 11;

size_t Length12(const uint8_t* p) {
    return static_cast<size_t>((p[0] & 0x0F) << 8 | p[1]);
}

// Where the section's loops end: before its CRC, and never past its slot.
size_t LoopsEnd(const uint8_t* section) {
    const size_t whole =
        std::min(NitSectionLength(section) + kHeaderBytes, NitSectionSlots::kSlotSize);
    return whole > kCrcBytes ? whole - kCrcBytes : 0;
}

// Calls `visit(tag, body, length)` for each descriptor lying whole in [from, end).
template <class Visit>
void ForEachDescriptor(const uint8_t* section, size_t from, size_t end, Visit visit) {
    while (from + 2 <= end) {
        const uint8_t tag = section[from];
        const size_t length = section[from + 1];
        if (from + 2 + length > end) return;
        if (!visit(tag, section + from + 2, length)) return;
        from += 2 + length;
    }
}

// The network descriptor loop of a section: [first, end).
std::pair<size_t, size_t> NetworkLoop(const uint8_t* section) {
    const size_t end = LoopsEnd(section);
    if (kNetworkLoop > end) return {end, end};
    return {kNetworkLoop, std::min(kNetworkLoop + Length12(section + kNetworkLoopLength), end)};
}

}  // namespace

size_t NitSectionLength(const uint8_t* section) {
    return Length12(section + 1);
}

bool NitSectionValid(const uint8_t* section, size_t slotSize) {
    const size_t length = NitSectionLength(section);
    if (length < kMinSectionLength || length > kMaxSectionLength) return false;
    if (length + kHeaderBytes > slotSize) return false;
    return Crc32Mpeg(section, length + kHeaderBytes) == 0;
}

std::string NitVersionText(const uint8_t* section) {
    const int version = (section[5] >> 1) & 0x1F;
    const int last = section[7];
    char text[48];
    std::snprintf(text, sizeof text, "%d   (%d section%s", version, last + 1,
                  last != 0 ? "s)" : ")");
    return text;
}

std::string NitNetworkIdText(const uint8_t* section) {
    char text[16];
    std::snprintf(text, sizeof text, "%.4X hex",
                  static_cast<unsigned>(section[3] << 8 | section[4]));
    return text;
}

std::optional<std::string> NitNetworkName(const NitSectionSlots& s) {
    for (int n = 0; n < std::min(s.received, NitSectionSlots::kSlots); ++n) {
        const uint8_t* section = s.slot[n].data();
        const auto [first, end] = NetworkLoop(section);
        std::optional<std::string> name;
        ForEachDescriptor(section, first, end,
                          [&](uint8_t tag, const uint8_t* body, size_t length) {
                              if (tag != kNetworkNameTag) return true;
                              name.emplace(reinterpret_cast<const char*>(body), length);
                              return false;
                          });
        if (name) return name;
    }
    return std::nullopt;
}

int NitCableTransponders(const NitSectionSlots& s, AssignedProgramEntry* out, int max) {
    using E = AssignedProgramEntry;
    int count = 0;
    for (int n = 0; n < std::min(s.received, NitSectionSlots::kSlots) && count < max; ++n) {
        const uint8_t* section = s.slot[n].data();
        const size_t end = LoopsEnd(section);
        size_t p = NetworkLoop(section).second;
        if (p + 2 > end) continue;
        const size_t loopEnd = std::min(p + 2 + Length12(section + p), end);
        p += 2;
        while (p + 6 <= loopEnd && count < max) {
            const uint16_t tsId = static_cast<uint16_t>(section[p] << 8 | section[p + 1]);
            const uint16_t onId = static_cast<uint16_t>(section[p + 2] << 8 | section[p + 3]);
            const size_t descriptorsEnd = std::min(p + 6 + Length12(section + p + 4), loopEnd);
            ForEachDescriptor(
                section, p + 6, descriptorsEnd, [&](uint8_t tag, const uint8_t* d, size_t length) {
                    if (tag != kCableDeliveryTag || length < kCableDescriptorLength) return true;
                    E& e = out[count];
                    e = E{};
                    e.SetI32(E::kTransportStreamId, tsId);
                    e.SetI32(E::kOriginalNetworkId, onId);
                    // Frequency: eight BCD digits, four before the point (MHz).
                    e.U8(E::kFrequencyHigh) = static_cast<uint8_t>((d[0] & 0x0F) << 4 | d[1] >> 4);
                    e.U8(E::kFrequencyLow) = static_cast<uint8_t>((d[1] & 0x0F) << 4 | d[2] >> 4);
                    e.U8(E::kModulation) = d[6];
                    // Symbol rate: seven BCD digits, three before the point.
                    e.U8(E::kSymbolRateHigh) = d[8];
                    e.U8(E::kSymbolRateLow) = d[9];
                    return ++count < max;
                });
            p = descriptorsEnd;
        }
    }
    return count;
}

}  // namespace koprana
