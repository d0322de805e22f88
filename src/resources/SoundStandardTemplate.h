#pragma once

#include "toolkit/Template.h"

namespace koprana {

// The sound standard of a PAL modulator ("Settings of the sound standard"): standard,
// carrier offsets and carrier levels.
constexpr int IDD_SOUND_STANDARD = 238;
enum SoundStandardControl : int {
    IDC_SOUND_LEVEL1_A = 1806,
    IDC_SOUND_LEVEL2_A = 1807,
    IDC_SOUND_CARRIER1 = 1808,
    IDC_SOUND_CARRIER2 = 1809,
    IDC_SOUND_A2 = 1810,
    IDC_SOUND_NICAM = 1811,
    IDC_SOUND_READ = 1812,
    IDC_SOUND_WRITE = 1813,
    IDC_SOUND_NICAM_I = 1814,
    IDC_SOUND_LEVEL1_B = 1816,
    IDC_SOUND_LEVEL2_B = 1817,
    IDC_SOUND_GROUP_STANDARD = 2280,
    IDC_SOUND_GROUP_CARRIERS = 2281,
    IDC_SOUND_CARRIER1_LABEL = 2282,
    IDC_SOUND_CARRIER1_UNIT = 2283,
    IDC_SOUND_CARRIER2_LABEL = 2284,
    IDC_SOUND_CARRIER2_UNIT = 2285,
    IDC_SOUND_LEVEL1_B_LABEL = 2287,
    IDC_SOUND_LEVEL1_B_UNIT = 2288,
    IDC_SOUND_LEVEL2_B_LABEL = 2289,
    IDC_SOUND_LEVEL2_B_UNIT = 2290,
    IDC_SOUND_GROUP_B = 2291,
    IDC_SOUND_GROUP_A = 2292,
    IDC_SOUND_LEVEL1_A_LABEL = 2294,
    IDC_SOUND_LEVEL1_A_UNIT = 2295,
    IDC_SOUND_LEVEL2_A_LABEL = 2296,
    IDC_SOUND_LEVEL2_A_UNIT = 2297,
};
extern const DialogTemplate kSoundStandardTemplate;

}  // namespace koprana
