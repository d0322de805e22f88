#pragma once

// What the XML cards report beside their settings: CAM module states, tuner and hardware
// capabilities, and the stream information of one input, written into the area that the
// asking window designates.

#include <cstddef>
#include <cstdint>
#include <span>

#include "project/ByteFields.h"

namespace koprana {

// One CAM's state (the configuration-table codec fills the rest of the block).
struct CamStateBlock : RawBytes<10636> {
    static constexpr size_t kFlags = 0, kModuleName = 7, kModuleNameWidth = 260;
    static constexpr uint8_t kInstalled = 0x40, kRunning = 0x20, kServiceErrors = 0x10;
};
extern CamStateBlock CamStateBlocks[4];

inline constexpr uint8_t kTunerDvbCT2 = 5;
extern uint8_t XmlTunerType;  // kTunerDvbCT2 or 0
inline constexpr uint8_t kHardwareCommonInterface = 0x80, kHardwareAc3 = 0x20;
extern uint8_t XmlHardwareInfo;

// Layout of the stream information of one input.
struct StreamInfoLayout {
    static constexpr size_t kTsId = 0, kOnId = 2, kServiceCount = 4, kServices = 8;
    static constexpr size_t kServiceSize = 292, kMaxServices = 128;
    // Within a service record.
    static constexpr size_t kServiceId = 0, kFlags = 2, kName = 4, kNameWidth = 21,
                            kAudioCount = 32, kAudios = 34, kAudioSize = 10, kSubtitleCount = 194,
                            kSubtitles = 196, kSubtitleSize = 6, kMaxEntries = 15;
    // Within an audio entry: language, PID, type.
    static constexpr size_t kAudioLanguage = 0, kAudioPid = 4, kAudioType = 6, kCodeWidth = 4;
    static constexpr uint16_t kScrambled = 0x40, kTvService = 0x80;
};
static_assert(StreamInfoLayout::kSubtitles +
                  StreamInfoLayout::kMaxEntries * StreamInfoLayout::kSubtitleSize <=
              StreamInfoLayout::kServiceSize);

// The area that receives the next stream-information answer; empty: such answers are not
// stored. Services that do not fit into the area are left out.
extern std::span<uint8_t> XmlStreamInfoTarget;

}  // namespace koprana
