#pragma once

#include "toolkit/Template.h"

namespace koprana {

// The RF level adjustment of a card ("Adjustment"): level lists per output, the sound
// carrier or IF levels per channel, or the RF calibration offsets.
constexpr int IDD_LEVEL_ADJUST = 205;
enum LevelAdjustControl : int {
    IDC_LEVEL_A = 1575,
    IDC_LEVEL_T1_A = 1576,
    IDC_LEVEL_T2_A = 1577,
    IDC_LEVEL_T1_B = 1578,
    IDC_LEVEL_T2_B = 1579,
    IDC_LEVEL_READ = 1580,
    IDC_LEVEL_WRITE = 1581,
    IDC_LEVEL_B = 1582,
    IDC_LEVEL_2A = 1583,
    IDC_LEVEL_2B = 1584,
    IDC_LEVEL_A_LABEL = 1590,
    IDC_LEVEL_B_LABEL = 1591,
    IDC_LEVEL_2A_LABEL = 1592,
    IDC_LEVEL_2B_LABEL = 1593,
    IDC_LEVEL_T1_A_LABEL = 1637,
    IDC_LEVEL_T2_A_LABEL = 1638,
    IDC_LEVEL_T1_B_LABEL = 1639,
    IDC_LEVEL_T2_B_LABEL = 1640,
    IDC_LEVEL_GROUP_A = 1644,
    IDC_LEVEL_GROUP_B = 1645,
    IDC_LEVEL_OFFSET_A_UNIT = 1881,
    IDC_LEVEL_OFFSET_B_UNIT = 1882,
    IDC_LEVEL_OFFSET_A = 1883,
    IDC_LEVEL_OFFSET_B = 1884,
};
extern const DialogTemplate kLevelAdjustTemplate;

// The RF level of each program of an FM program card ("Adjustment").
constexpr int IDD_PROGRAM_LEVELS = 224;
enum ProgramLevelControl : int {
    IDC_PROGRAM_LEVEL_1 = 1700,  // programs 1-8: 1700-1707
    IDC_PROGRAM_LEVEL_LABEL_1 = 1964,
    IDC_PROGRAM_LEVEL_LABEL_2 = 1965,
    IDC_PROGRAM_LEVEL_LABEL_3 = 1966,  // programs 3-8: 1966-1971
    IDC_PROGRAM_LEVEL_GROUP = 1963,
};
extern const DialogTemplate kProgramLevelsTemplate;

// The RF level and tilt of each output of the A/V encoder and four-output transmodulator
// cards ("Adjustment"). Levels and buttons share the ids of the level adjustment above.
constexpr int IDD_LEVEL_TILT = 280;
enum LevelTiltControl : int {
    IDC_TILT_A = 2324,
    IDC_TILT_B = 2325,
    IDC_TILT_2A = 2326,
    IDC_TILT_2B = 2327,
    IDC_TILT_GROUP = 2328,
    IDC_TILT_A_LABEL = 2329,
    IDC_TILT_B_LABEL = 2330,
    IDC_TILT_2A_LABEL = 2331,
    IDC_TILT_2B_LABEL = 2332,
};
extern const DialogTemplate kLevelTiltTemplate;

}  // namespace koprana
