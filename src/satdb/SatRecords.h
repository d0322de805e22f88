#pragma once

// The in-memory image of one satellite database: the analog programs and the program
// packets (transponders) of one satellite, as the database editors hold them. A table is a
// list that ends at its first record with an empty name. Texts are Windows-1252 bytes,
// NUL-terminated inside their fields.

#include <cstddef>
#include <cstdint>

#include "project/ByteFields.h"

namespace koprana {

// One analog TV program of a satellite.
struct AnalogSatProgram : RawBytes<43> {
    static constexpr size_t kName = 0, kNameWidth = 21;
    static constexpr size_t kBandLetter = 21;                      // 'h', 'v', 'H', 'V'
    static constexpr size_t kFrequency = 22, kFrequencyWidth = 6;  // MHz, five digits
    // MHz with a decimal comma ("7,020"), five characters.
    static constexpr size_t kSoundCarrier1 = 28, kSoundCarrier2 = 34, kSoundCarrierWidth = 6;
    static constexpr size_t kAudioMode = 40;       // 'A', 'S', 'M', '2'
    static constexpr size_t kAudioBandwidth = 41;  // 'P', '2', '5'
    static constexpr size_t kDeemphasis = 42;      // 'P', '5', 'J'

    bool Empty() const { return bytes[kName] == 0; }
};
static_assert(sizeof(AnalogSatProgram) == 43);
static_assert(AnalogSatProgram::kSoundCarrier2 + AnalogSatProgram::kSoundCarrierWidth ==
              AnalogSatProgram::kAudioMode);

// One program packet (transponder) with up to nine program names.
struct SatProgramPacket : RawBytes<241> {
    static constexpr size_t kName = 0, kNameWidth = 21;
    static constexpr size_t kProgramNames = 21, kProgramCount = 9, kProgramNameWidth = 21;
    static constexpr size_t kBandLetter = 210;
    static constexpr size_t kFrequency = 211, kFrequencyWidth = 6;    // MHz, five digits
    static constexpr size_t kSymbolRate = 217, kSymbolRateWidth = 6;  // kS/s, five digits
    static constexpr size_t kViterbi = 223, kViterbiWidth = 5;        // "auto", "1/2" ...
    static constexpr size_t kTransportStreamId = 228, kOriginalNetworkId = 234, kIdWidth = 6;
    static constexpr size_t kStandard = 240;  // '0' DVB-S, '2' DVB-S2

    static constexpr size_t ProgramNameOffset(int i) { return kProgramNames + 21 * i; }
    bool Empty() const { return bytes[kName] == 0; }
    bool IsDvbS2() const { return bytes[kStandard] == '2'; }
};
static_assert(sizeof(SatProgramPacket) == 241);
static_assert(SatProgramPacket::ProgramNameOffset(9) == SatProgramPacket::kBandLetter);

inline constexpr int kAnalogSatPrograms = 120;
inline constexpr int kSatProgramPackets = 150;

// A table of an editor: a list that ends at the first record with an empty name.
template <class Record, int N>
struct SatTable {
    static constexpr int kCapacity = N;
    Record records[N];

    void Clear() {
        for (auto& r : records) r.Clear();
    }
    // The records before the first empty name.
    int Count() const {
        int n = 0;
        while (n < N && !records[n].Empty()) ++n;
        return n;
    }
};

using AnalogSatTable = SatTable<AnalogSatProgram, kAnalogSatPrograms>;
using PacketTable = SatTable<SatProgramPacket, kSatProgramPackets>;

}  // namespace koprana
