#pragma once

// The words of the XML card documents that both the request writer and the reply parser
// use, each list indexed by the record's code.

#include <cstddef>

namespace koprana {

// Audio mode 0-6 (2 and 3 are both "dual"; audio_dual_mode tells them apart).
inline constexpr const char* kXmlAudioModes[7] = {"mono", "stereo",     "dual",     "dual",
                                                  "auto", "2pid_fixed", "2pid_auto"};
// WSS mode 0-4.
inline constexpr const char* kXmlWssModes[5] = {"auto", "decoder", "4_3", "16_9", "off"};
// Test lines in the order of the decoder flags from bit 5.
inline constexpr const char* kXmlTestLines[6] = {"ccir17",  "ccir18", "ccir330",
                                                 "ccir331", "ramp",   "sinxx"};
// The elements of a modulator's sound carriers 1 and 2.
struct XmlSoundCarrierWords {
    const char* modulation;
    const char* frequency;
    const char* level;
    const char* deviation;
};
inline constexpr XmlSoundCarrierWords kXmlSoundCarriers[2] = {
    {"audio1_modulation", "audio1_carrier_frequency", "audio1_carrier_level", "audio1_deviation"},
    {"audio2_modulation", "audio2_carrier_frequency", "audio2_carrier_level", "audio2_deviation"},
};
// Search modes of cable/terrestrial and of satellite front ends.
inline constexpr const char* kXmlTerrestrialSearch[3] = {"dvbc", "dvbt", "dvbt2"};
inline constexpr const char* kXmlSatelliteSearch[3] = {"auto", "dvbs", "dvbs2"};

// The RF level byte of outputs 0-3 in the card record.
inline constexpr size_t kQuadTcRfLevelOffsets[4] = {396, 397, 401, 402};
// Bits of the card record's channel flag bytes (+29, +835).
inline constexpr unsigned kChannelRfOff = 0x10, kChannelRfFilterOff = 0x40;

inline bool IsTerrestrialXmlCard(int type) {
    return type == 204 || type == 205;
}
inline bool HasRfFilter(int type) {
    return type == 199 || type == 201 || type == 203 || type == 205;
}

}  // namespace koprana
