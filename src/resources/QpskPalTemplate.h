/*
 * Gives the receiver card dialog its control ids and declares its template, so that the layout and
 * the code driving the dialog use the same numbers.
 */
#pragma once

#include "toolkit/Template.h"

namespace koprana {

// The satellite receiver cards with a PAL (104) or an FM radio output (102).
constexpr int IDD_KARTE_QPSK_PAL = 172;
// An id has to be unique within this dialog only; other dialogs may use the same number.
enum KarteQpskPalControl : int {
    IDC_QP_STATUS_LINE = 1103,
    IDC_QP_PROGRESS = 1104,
    IDC_QP_TYPE = 1273,
    IDC_QP_VERSION = 1274,
    IDC_QP_PACKET = 1275,
    IDC_QP_SAT_FREQUENCY = 1276,
    IDC_QP_SYMBOL_RATE = 1279,
    IDC_QP_VITERBI = 1280,
    IDC_QP_STATUS_MESSAGE = 1281,
    IDC_QP_STATUS_ADVICE = 1282,
    IDC_QP_STATUS_CODE = 1283,
    IDC_QP_OUTPUT_CHANNEL = 1284,
    IDC_QP_ACTIVE = 1285,
    IDC_QP_OUTPUT_FREQUENCY = 1286,
    IDC_QP_PROGRAM = 1287,
    IDC_QP_READ = 1288,
    IDC_QP_SCRAMBLED = 1307,
    IDC_QP_TV = 1308,
    IDC_QP_RADIO = 1309,
    IDC_QP_RESET = 1310,
    IDC_QP_AUDIO_LEVEL = 1312,
    IDC_QP_PROGRAMS = 1313,
    IDC_QP_SEARCH = 1314,
    IDC_QP_SUBTITLES = 1315,
    IDC_QP_AUDIO_MODE = 1316,
    IDC_QP_SAT_INPUT = 1317,
    IDC_QP_RDS = 1318,
    IDC_QP_AUDIO = 1319,
    IDC_QP_TV_NORM = 1323,
    IDC_QP_SIGNAL_QUALITY = 1375,
    IDC_QP_AUDIO_LABEL = 1501,
    IDC_QP_SUBTITLE_LABEL = 1502,
    IDC_QP_TV_NORM_LABEL = 1503,
    // Frames that group the fields on screen, and labels.
    IDC_QP_GROUP_CARD = 1980,
    // Counts on from 1980, so this is 1981 and the last label is 1985; a name inserted earlier
    // shifts those after it.
    IDC_QP_GROUP_INPUT,
    IDC_QP_GROUP_OUTPUT,
    IDC_QP_GROUP_PROGRAM,
    IDC_QP_GROUP_STATUS,
    IDC_QP_OUTPUT_CHANNEL_LABEL,
};
// This extern declaration gives the const template external linkage; without it the definition
// would be private to its source file.
extern const DialogTemplate kKarteQpskPalTemplate;

}  // namespace koprana
