/*
 * Numbers the dialogs and controls of three editors and declares their templates, for the source
 * files that define them and the registry that lists them. A control id is unique only inside its
 * own dialog: 1103 is the status line in three of them, and 1210 is the version on the twin sheet
 * but the packet on the twin page. Code that handles an id must therefore know which dialog it
 * came from. The enums are unscoped, so ids convert to int for arithmetic, and the prefix of each
 * dialog keeps the names apart.
 */
#pragma once

#include "toolkit/Template.h"

namespace koprana {

// The single-channel QAM transmodulator editor ("Betriebsdaten der x. Einsteckkarte").
constexpr int IDD_KARTE_D = 144;
enum KarteDControl : int {
    IDC_KD_TYPE = 1119,
    IDC_KD_PACKET = 1120,
    IDC_KD_SAT_FREQUENCY = 1121,
    IDC_KD_OUTPUT_FREQUENCY = 1124,
    IDC_KD_READ = 1125,
    IDC_KD_PROGRAM = 1126,
    IDC_KD_OUTPUT_CHANNEL = 1127,
    IDC_KD_VITERBI = 1128,
    IDC_KD_INPUT_SYMBOL_RATE = 1129,
    IDC_KD_MODULATION = 1130,
    IDC_KD_OUTPUT_SYMBOL_RATE = 1131,
    IDC_KD_SPECTRUM_INV = 1132,
    IDC_KD_SPECTRUM_NORM = 1133,
    IDC_KD_ACTIVE = 1162,
    IDC_KD_TRANSPARENT = 1163,
    IDC_KD_STATUS_MESSAGE = 1204,
    IDC_KD_STATUS_CODE = 1205,
    IDC_KD_STATUS_ADVICE = 1206,
    IDC_KD_VERSION = 1249,
    IDC_KD_INPUT = 1727,
    IDC_KD_STATUS_LINE = 1103,
    IDC_KD_PROGRESS = 1104,
    // Frames that group the fields on screen.
    IDC_KD_GROUP_CARD = 1960,
    // Names without a number count on from 1960, here 1961 to 1964. Inserting one in the middle
    // shifts those after it, so add new ones at the end.
    IDC_KD_GROUP_INPUT,
    IDC_KD_GROUP_OUTPUT,
    IDC_KD_GROUP_STATUS,
    IDC_KD_OUTPUT_CHANNEL_LABEL,
};
// A const object at namespace scope is local to its source file unless it was declared extern
// first. The file that defines this template must therefore include this header, or the registry
// will not link.
extern const DialogTemplate kKarteDTemplate;

// The terrestrial twin converter editor: the frame around the channel pages.
constexpr int IDD_TERR_TWIN_SHEET = 242;
enum TerrTwinSheetControl : int {
    IDC_TTS_TYPE = 1848,
    IDC_TTS_VERSION = 1849,
    IDC_TTS_PROGRAM = 1850,
    IDC_TTS_READ = 1851,
    // The same two numbers as in the single-channel editor and the twin sheet, so one pair of ids
    // reaches the status line and progress bar in all three.
    IDC_TTS_STATUS_LINE = 1103,
    IDC_TTS_PROGRESS = 1104,
};
extern const DialogTemplate kTerrTwinSheetTemplate;

// One channel of the terrestrial twin converter ("Channel A").
constexpr int IDD_TERR_TWIN_PAGE = 243;
enum TerrTwinPageControl : int {
    IDC_TTP_MODE = 1043,
    IDC_TTP_AGC = 1507,
    IDC_TTP_NAME = 1835,
    IDC_TTP_INPUT_CHANNEL = 1836,
    IDC_TTP_INPUT_FREQUENCY = 1837,
    IDC_TTP_BANDWIDTH = 1838,
    IDC_TTP_LEVEL = 1839,
    IDC_TTP_ACTIVE = 1840,
    IDC_TTP_OUTPUT_CHANNEL = 1841,
    IDC_TTP_OUTPUT_FREQUENCY = 1843,
    IDC_TTP_RF_FILTER = 1844,
    IDC_TTP_STATUS_MESSAGE = 1845,
    IDC_TTP_STATUS_ADVICE = 1846,
    IDC_TTP_STATUS_CODE = 1847,
    IDC_TTP_NAME_LABEL = 1852,
    IDC_TTP_RF_FILTER_LABEL = 1854,
    // In the single-channel editor 1960 is the card frame and 1961 the input frame; here 1960 is
    // the input and 1961 the output. The names are not interchangeable between the dialogs.
    IDC_TTP_GROUP_INPUT = 1960,
    IDC_TTP_GROUP_OUTPUT,
    IDC_TTP_GROUP_STATUS,
    IDC_TTP_OUTPUT_CHANNEL_LABEL,
};
extern const DialogTemplate kTerrTwinPageTemplate;

// The twin transmodulator editor: the frame around its channel and options pages.
constexpr int IDD_TWIN_SHEET = 163;
enum TwinSheetControl : int {
    IDC_TWS_TYPE = 1207,
    IDC_TWS_PROGRAM = 1208,
    IDC_TWS_READ = 1209,
    IDC_TWS_VERSION = 1210,
    IDC_TWS_SIGNAL_QUALITY = 1380,
    IDC_TWS_STATUS_LINE = 1103,
    IDC_TWS_PROGRESS = 1104,
};
extern const DialogTemplate kTwinSheetTemplate;

// One channel of the twin transmodulator ("Channel A").
constexpr int IDD_TWIN_PAGE = 162;
enum TwinPageControl : int {
    IDC_TWP_PACKET = 1210,
    IDC_TWP_SAT_FREQUENCY = 1211,
    IDC_TWP_SYMBOL_RATE = 1214,
    IDC_TWP_VITERBI = 1215,
    IDC_TWP_OUTPUT_CHANNEL = 1216,
    IDC_TWP_ACTIVE = 1217,
    IDC_TWP_OUTPUT_FREQUENCY = 1218,
    IDC_TWP_SPECTRUM_NORM = 1219,
    IDC_TWP_SPECTRUM_INV = 1220,
    IDC_TWP_OUTPUT_SYMBOL_RATE = 1221,
    IDC_TWP_MODULATION = 1222,
    IDC_TWP_STATUS_CODE = 1223,
    IDC_TWP_STATUS_MESSAGE = 1224,
    IDC_TWP_STATUS_ADVICE = 1225,
    IDC_TWP_INPUT = 1226,
    IDC_TWP_GRID = 1227,
    IDC_TWP_SEARCH_MODE = 1228,
    IDC_TWP_RF_FILTER_LABEL = 1629,
    IDC_TWP_RF_FILTER = 1630,
    IDC_TWP_LEVEL = 1631,
    IDC_TWP_ADAPTIVE = 1632,
    IDC_TWP_ERROR_INFO = 1636,
    IDC_TWP_GRID_LABEL = 1677,
    IDC_TWP_GRID_UNIT = 1678,
    IDC_TWP_ROW3_LABEL = 1684,
    IDC_TWP_SYMBOL_RATE_UNIT = 1685,
    IDC_TWP_ROW4_LABEL = 1686,
    IDC_TWP_SEARCH_MODE_LABEL = 1687,
    IDC_TWP_PACKET_EDIT = 1688,
    IDC_TWP_ROW2_LABEL = 1861,
    IDC_TWP_FREQUENCY_LABEL = 1862,
    IDC_TWP_INPUT_CHANNEL = 1863,
    IDC_TWP_INPUT_FREQUENCY = 1864,
    IDC_TWP_BANDWIDTH = 1865,
    IDC_TWP_FFT = 1866,
    IDC_TWP_GUARD = 1867,
    IDC_TWP_FREQUENCY_UNIT = 1868,
    IDC_TWP_ADAPTIVE_LABEL = 1972,
    IDC_TWP_KSPS_UNIT = 1987,
    IDC_TWP_KSPS = 1988,
    IDC_TWP_INPUT_MODULATION = 1989,
    IDC_TWP_GROUP_INPUT = 1990,
    // Counted on from 1990, giving 1991 to 1994. The options dialog uses the same five numbers for
    // its own frames and hints.
    IDC_TWP_GROUP_OUTPUT,
    IDC_TWP_GROUP_STATUS,
    IDC_TWP_OUTPUT_CHANNEL_LABEL,
    IDC_TWP_SPECTRUM_LABEL,
};
extern const DialogTemplate kTwinPageTemplate;

// The stream options of one channel of the twin transmodulator ("Options of channel A").
constexpr int IDD_TWIN_OPTIONS = 164;
enum TwinOptionsControl : int {
    // The four PID ids run from 1229 to 1232 and the remap ids follow at 1233, so a fifth PID
    // cannot be added in sequence.
    IDC_TWO_PID1 = 1229,
    IDC_TWO_PID2,
    IDC_TWO_PID3,
    IDC_TWO_PID4,
    // From and to alternate: pair n, counted from 1, has its from at 1233 + 2 * (n - 1) and its to
    // one higher, so pair 3 has 1237 and 1238.
    IDC_TWO_REMAP1_FROM = 1233,
    IDC_TWO_REMAP1_TO,
    IDC_TWO_REMAP2_FROM,
    IDC_TWO_REMAP2_TO,
    IDC_TWO_REMAP3_FROM,
    IDC_TWO_REMAP3_TO,
    IDC_TWO_REMAP4_FROM,
    IDC_TWO_REMAP4_TO,
    IDC_TWO_TS_ID = 1300,
    IDC_TWO_ON_ID = 1301,
    IDC_TWO_CA_GROUP = 1382,
    IDC_TWO_CAT = 1383,
    IDC_TWO_CA_SYSTEM = 1384,
    IDC_TWO_CA_SYSTEM_LABEL = 1385,
    IDC_TWO_OPERATOR = 1386,
    IDC_TWO_OPERATOR_LABEL = 1387,
    IDC_TWO_CA_SYSTEM_HEX = 1388,
    IDC_TWO_OPERATOR_HEX = 1389,
    IDC_TWO_TS_FORMAT = 1869,
    IDC_TWO_ON_FORMAT = 1870,
    IDC_TWO_GROUP_FILTER = 1990,
    IDC_TWO_GROUP_REMAP,
    IDC_TWO_GROUP_IDS,
    IDC_TWO_FILTER_HINT,
    IDC_TWO_REMAP_HINT,
};
extern const DialogTemplate kTwinOptionsTemplate;

}  // namespace koprana
