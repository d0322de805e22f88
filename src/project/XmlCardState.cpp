/*
 * Defines the shared variables for what XML cards report, zeroed or empty at start.
 */
#include "project/XmlCardState.h"

#include "project/SignalQuality.h"

namespace koprana {

SignalQualityRecord SignalQualityValues{};
CamStateBlock CamStateBlocks[4]{};
uint8_t XmlTunerType = 0;
uint8_t XmlHardwareInfo = 0;
std::span<uint8_t> XmlStreamInfoTarget;

}  // namespace koprana
