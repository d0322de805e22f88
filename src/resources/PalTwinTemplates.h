#pragma once

#include "toolkit/Template.h"

namespace koprana {

// The digital-to-PAL twin receiver cards: the frame around the channel pages.
constexpr int IDD_KARTE_DVB_PAL_TWIN = 212;
enum KarteDvbPalTwinControl : int {
    IDC_DPT_STATUS_LINE = 1103,
    IDC_DPT_PROGRESS = 1104,
    IDC_DPT_TYPE = 1207,
    IDC_DPT_PROGRAM = 1208,
    IDC_DPT_READ = 1209,
    IDC_DPT_VERSION = 1210,
    IDC_DPT_RESET = 1310,
    IDC_DPT_SIGNAL_QUALITY = 1380,
    IDC_DPT_CI_TEXT = 1721,
    IDC_DPT_GROUP_CARD = 2960,
};
extern const DialogTemplate kKarteDvbPalTwinTemplate;

// One channel of the twin cards ("Channel A"; the sheet names the second tab). One layout
// for every input kind: controls that share a place are shown by the card type.
constexpr int IDD_KARTE_DVB_PAL_TWIN_PAGE = 213;
enum KarteDvbPalTwinPageControl : int {
    IDC_DPTP_INPUT_FREQUENCY = 1036,
    IDC_DPTP_INPUT_CHANNEL = 1042,
    IDC_DPTP_STATUS_MESSAGE = 1281,
    IDC_DPTP_STATUS_ADVICE = 1282,
    IDC_DPTP_STATUS_CODE = 1283,
    IDC_DPTP_OUTPUT_LABEL = 1284,
    IDC_DPTP_ACTIVE = 1285,
    IDC_DPTP_OUTPUT_FREQUENCY = 1286,
    IDC_DPTP_SCRAMBLED = 1307,
    IDC_DPTP_TV = 1308,
    IDC_DPTP_RADIO = 1309,
    IDC_DPTP_LEVEL = 1312,
    IDC_DPTP_PROGRAMS = 1313,
    IDC_DPTP_SEARCH = 1314,
    IDC_DPTP_SUBTITLES = 1315,
    IDC_DPTP_AUDIO_MODE = 1316,
    IDC_DPTP_OPERATING_MODE = 1317,
    IDC_DPTP_RDS = 1318,
    IDC_DPTP_AUDIO = 1319,
    IDC_DPTP_AUDIO2 = 1320,
    IDC_DPTP_TV_NORM = 1323,
    IDC_DPTP_GUARD = 1504,
    IDC_DPTP_FFT = 1505,
    IDC_DPTP_BANDWIDTH = 1506,
    IDC_DPTP_NAME_EDIT = 1507,
    IDC_DPTP_LINE3_COMBO = 1508,  // modulation, or the A/V types' audio level
    IDC_DPTP_NAME_TEXT = 1556,
    IDC_DPTP_FREQUENCY_LABEL = 1557,
    IDC_DPTP_SAT_UNIT = 1558,
    IDC_DPTP_OPTIONS = 1559,
    IDC_DPTP_SAT_FREQUENCY = 1560,
    IDC_DPTP_LINE2_LABEL = 1561,
    IDC_DPTP_LINE2_COMBO = 1562,  // SAT input, or the A/V types' video level
    IDC_DPTP_KSYMBOL_RATE = 1563,
    IDC_DPTP_KSYMBOL_UNIT = 1564,
    IDC_DPTP_LINE3_LABEL = 1565,
    IDC_DPTP_MSYMBOL_UNIT = 1566,
    IDC_DPTP_MSYMBOL_RATE = 1567,
    IDC_DPTP_LINE4_LABEL = 1568,
    IDC_DPTP_VITERBI = 1569,
    IDC_DPTP_RF_FILTER = 1625,
    IDC_DPTP_LEVEL_BUTTON = 1626,
    IDC_DPTP_RF_FILTER_LABEL = 1627,
    IDC_DPTP_SOUND_STANDARD = 1628,
    IDC_DPTP_TV_NORM_LABEL = 1641,
    IDC_DPTP_SUBTITLE_LABEL = 1642,
    IDC_DPTP_AUDIO_LABEL = 1643,
    IDC_DPTP_AUDIO2_LABEL = 1644,
    IDC_DPTP_OUTPUT_CHANNEL_LABEL = 1679,
    IDC_DPTP_OUTPUT_FREQUENCY_LABEL = 1680,
    IDC_DPTP_AUDIO_MODE_LABEL = 1681,
    IDC_DPTP_LEVEL_LABEL = 1682,
    IDC_DPTP_USE_STREAM_OF_A = 1720,
    IDC_DPTP_SEARCH_MODE = 1814,
    IDC_DPTP_SEARCH_MODE_LABEL = 1815,
    IDC_DPTP_HIDDEN = 1972,
    IDC_DPTP_NAME_LABEL = 1990,
    IDC_DPTP_GROUP_PROGRAM = 1991,
    IDC_DPTP_GROUP_INPUT = 1992,
    IDC_DPTP_GROUP_OUTPUT = 2961,
    IDC_DPTP_GROUP_STATUS,
};
extern const DialogTemplate kKarteDvbPalTwinPageTemplate;

// Which channel feeds each of the six ASI outputs, and the stream form.
constexpr int IDD_KARTE_DVB_PAL_TWIN_ASI = 229;
enum KarteDvbPalTwinAsiControl : int {
    IDC_DPTA_OUTPUT1_A = 1750,  // output n: 1750 + 2(n - 1) channel A, the next channel B
    IDC_DPTA_CONTINUOUS = 1762,
    IDC_DPTA_BURST = 1763,
    IDC_DPTA_188 = 1764,
    IDC_DPTA_204 = 1765,
    IDC_DPTA_GROUP_OUTPUTS = 2970,
    IDC_DPTA_GROUP_FORMAT,
    IDC_DPTA_GROUP_OUTPUT1,  // one frame per output, 2972 .. 2977
};
extern const DialogTemplate kKarteDvbPalTwinAsiTemplate;

}  // namespace koprana
