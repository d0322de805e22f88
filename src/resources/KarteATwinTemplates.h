#pragma once

#include "toolkit/Template.h"

namespace koprana {

// The two-channel analog card editor ("Betriebsdaten der x. Einsteckkarte"): the frame
// around the channel pages.
constexpr int IDD_KARTE_A_TWIN = 168;
enum KarteATwinControl : int {
    IDC_KAT_PROGRAM = 1250,
    IDC_KAT_READ = 1251,
    IDC_KAT_VERSION = 1252,
    IDC_KAT_TYPE = 1253,
    IDC_KAT_STATUS_LINE = 1103,
    IDC_KAT_PROGRESS = 1104,
    IDC_KAT_OIRT = 2469,
    IDC_KAT_GROUP_CARD = 2900,
};
extern const DialogTemplate kKarteATwinTemplate;

// One channel of the two-channel analog cards ("Channel A"; the sheet renames the tabs).
constexpr int IDD_KARTE_A_TWIN_PAGE = 169;
enum KarteATwinPageControl : int {
    IDC_KATP_NAME_TEXT = 1254,
    IDC_KATP_SAT_FREQUENCY = 1255,
    IDC_KATP_INPUT = 1256,
    IDC_KATP_CARRIER1 = 1257,
    IDC_KATP_CARRIER2 = 1258,
    IDC_KATP_BANDWIDTH = 1259,
    IDC_KATP_DEEMPHASIS = 1260,
    IDC_KATP_ACTIVE = 1261,
    IDC_KATP_OUTPUT_FREQUENCY = 1262,
    IDC_KATP_AUDIO_MODE = 1263,
    IDC_KATP_AUDIO_HUB = 1264,
    IDC_KATP_RF_FILTER = 1265,
    IDC_KATP_OUTPUT_LABEL = 1266,
    IDC_KATP_STATUS_CODE = 1267,
    IDC_KATP_STATUS_MESSAGE = 1268,
    IDC_KATP_STATUS_ADVICE = 1269,
    IDC_KATP_NAME_EDIT = 1270,
    IDC_KATP_OIRT_CARRIER1 = 1271,
    IDC_KATP_OIRT_CARRIER2 = 1272,
    IDC_KATP_FREQUENCY_LABEL = 1419,
    IDC_KATP_FREQUENCY_UNIT = 1420,
    IDC_KATP_INPUT_FREQUENCY = 1421,
    IDC_KATP_INPUT_CHANNEL = 1423,
    IDC_KATP_OUTPUT_CHANNEL = 1424,
    IDC_KATP_RF_FILTER_LABEL = 1573,
    IDC_KATP_LEVEL = 1574,
    IDC_KATP_OIRT_CARRIER1_LABEL = 2468,
    IDC_KATP_OIRT_CARRIER2_LABEL = 2469,
    IDC_KATP_GROUP_INPUT = 2901,
    IDC_KATP_GROUP_OUTPUT,
    IDC_KATP_GROUP_STATUS,
};
extern const DialogTemplate kKarteATwinPageTemplate;

// The time-controlled switching of the SAT input parameters ("Options").
constexpr int IDD_KARTE_A_TWIN_OPTIONS = 181;
enum KarteATwinOptionsControl : int {
    IDC_KATO_SWITCHING = 1376,
    IDC_KATO_TIME1 = 1377,
    IDC_KATO_TIME2 = 1378,
    IDC_KATO_VPS_FREQUENCY = 1379,
    IDC_KATO_CURRENT_TIME = 1380,
    IDC_KATO_UPDATE = 1381,
    IDC_KATO_GROUP_SWITCHING = 2910,
    IDC_KATO_GROUP_TIME,
};
extern const DialogTemplate kKarteATwinOptionsTemplate;

}  // namespace koprana
