/*
 * Gives the numbers by which the radio twin card's frame and channel page, and the controls on
 * them, are addressed, and declares the two templates that use them. Frame and page ids do not
 * overlap, so a number identifies one control across both dialogs.
 */
#pragma once

#include "toolkit/Template.h"

namespace koprana {

// The radio twin card editor ("Betriebsdaten der x. Einsteckkarte") and its channel page
// ("Channel A"; the second instance shows channel B).
constexpr int IDD_ADR_TWIN_SHEET = 173;
constexpr int IDD_ADR_TWIN_PAGE = 174;

enum AdrTwinSheetControl : int {
    IDC_AT_STATUS_LINE = 1103,
    IDC_AT_PROGRESS = 1104,
    IDC_AT_PROGRAM = 1289,
    IDC_AT_READ = 1290,
    IDC_AT_VERSION = 1291,
    IDC_AT_TYPE = 1292,
    IDC_AT_GROUP_CARD = 1970,
};

enum AdrTwinPageControl : int {
    IDC_AT_NAME_LABEL = 1293,
    IDC_AT_FREQUENCY = 1294,
    IDC_AT_INPUT = 1295,
    IDC_AT_CARRIER1 = 1296,
    IDC_AT_CARRIER2 = 1297,
    IDC_AT_MODULATION = 1298,
    IDC_AT_BANDWIDTH = 1299,
    IDC_AT_DEEMPHASIS = 1300,
    IDC_AT_OUTPUT_FREQUENCY = 1301,
    IDC_AT_AUDIO_MODE = 1302,
    IDC_AT_HUB = 1303,
    IDC_AT_STATUS_MESSAGE = 1304,
    IDC_AT_STATUS_ADVICE = 1305,
    IDC_AT_STATUS_CODE = 1306,
    IDC_AT_ACTIVE = 1307,
    IDC_AT_NAME_EDIT = 1308,
    IDC_AT_PS = 1309,
    IDC_AT_SAT_LABEL = 1355,
    IDC_AT_INPUT_FREQUENCY_LABEL = 1356,
    IDC_AT_EDIT_RDS = 1506,
    // Counting continues from here: the audio box is 1972 and the last entry 1979. A new name put
    // in the middle shifts all those after it, and 1970 just below is already the frame's card
    // box.
    IDC_AT_GROUP_INPUT = 1971,
    IDC_AT_GROUP_AUDIO,
    IDC_AT_GROUP_OUTPUT,
    IDC_AT_GROUP_STATUS,
    IDC_AT_INPUT_LABEL,
    IDC_AT_MODULATION_LABEL,
    IDC_AT_MHZ,
    IDC_AT_OUTPUT_LABEL,
    IDC_AT_OUTPUT_MHZ,
};

extern const DialogTemplate kAdrTwinSheetTemplate;
extern const DialogTemplate kAdrTwinPageTemplate;

}  // namespace koprana
