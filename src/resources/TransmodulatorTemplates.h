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
    IDC_KD_GROUP_INPUT,
    IDC_KD_GROUP_OUTPUT,
    IDC_KD_GROUP_STATUS,
    IDC_KD_OUTPUT_CHANNEL_LABEL,
};
extern const DialogTemplate kKarteDTemplate;

// The terrestrial twin converter editor: the frame around the channel pages.
constexpr int IDD_TERR_TWIN_SHEET = 242;
enum TerrTwinSheetControl : int {
    IDC_TTS_TYPE = 1848,
    IDC_TTS_VERSION = 1849,
    IDC_TTS_PROGRAM = 1850,
    IDC_TTS_READ = 1851,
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
    IDC_TTP_GROUP_INPUT = 1960,
    IDC_TTP_GROUP_OUTPUT,
    IDC_TTP_GROUP_STATUS,
    IDC_TTP_OUTPUT_CHANNEL_LABEL,
};
extern const DialogTemplate kTerrTwinPageTemplate;

}  // namespace koprana
