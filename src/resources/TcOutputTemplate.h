#pragma once

#include "toolkit/Template.h"

namespace koprana {

// The "Output parameter" page of the Dive TC transcoders: per analog output its channel and
// vision-carrier frequency, on/off, TV norm, audio mode and levels, RF level and sound
// standard; the RF filters of the output pairs. Per-output controls are numbered from a base
// plus the output 0-3.
constexpr int IDD_TC_OUTPUT = 267;
enum TcOutputControl : int {
    IDC_TO_RF_FILTER_A = 1630,
    IDC_TO_RF_FILTER_B2 = 1632,  // the second output's filter of the two-output types
    IDC_TO_RF_FILTER_B = 2015,   // outputs B1 and B2
    IDC_TO_GROUP = 2670,
    IDC_TO_CHANNEL = 2680,
    IDC_TO_FREQUENCY = 2690,
    IDC_TO_ACTIVE = 2700,
    IDC_TO_NORM = 2710,
    IDC_TO_AUDIO_MODE = 2720,
    IDC_TO_AUDIO_LEVEL = 2730,
    IDC_TO_DUAL_LEVEL = 2740,
    IDC_TO_RF_LEVEL = 2750,
    IDC_TO_STATUS = 2760,
    IDC_TO_SOUND = 2770,
    IDC_TO_MHZ = 2780,
    IDC_TO_GROUP_FILTERS = 2790,
};
extern const DialogTemplate kTcOutputTemplate;

}  // namespace koprana
