#pragma once

// The live measurement values of the last signal-quality poll. The measurement
// sub-commands, the configuration-table codec and the XML reply parser fill it; the
// signal-quality windows read it. Not saved; lives for the whole run.

#include <cstdint>

namespace koprana {

struct SignalQualityRecord {
    uint8_t statusA;
    uint16_t valuesA[3];
    uint8_t statusB;
    uint16_t valuesB[3];
    uint8_t tableValue;
    uint8_t inputStatus;
    uint8_t level;
    uint16_t signalToNoise;  // tenths of dB
    uint16_t tableWord;
    uint16_t extendedValue1;
    uint32_t packetErrors;  // also the second extended value
    uint32_t extendedValue3;
    double bitErrorRatio;
    float temperature;
    char upTime[16];
    uint16_t symbolRate;
    uint8_t modeByte;
};

extern SignalQualityRecord SignalQualityValues;

}  // namespace koprana
