/*
 * Gives the dialog and control ids of the single-channel analog card editor and declares its
 * template. Code that addresses a control and the template that lays it out share these numbers,
 * so both must use this one list.
 */
#pragma once

#include "toolkit/Template.h"

namespace koprana {

// The single-channel analog card editor ("Betriebsdaten der x. Einsteckkarte").
constexpr int IDD_KARTE_A = 131;
enum KarteAControl : int {
    IDC_KA_NAME_TEXT = 1028,
    IDC_KA_SAT_FREQUENCY = 1029,
    IDC_KA_CARRIER1 = 1032,
    IDC_KA_CARRIER2 = 1033,
    IDC_KA_BANDWIDTH = 1034,
    IDC_KA_DEEMPHASIS = 1035,
    IDC_KA_INPUT_FREQUENCY = 1036,
    IDC_KA_OUTPUT_FREQUENCY = 1037,
    IDC_KA_AUDIO_MODE = 1038,
    IDC_KA_LEVEL = 1039,
    IDC_KA_VIDEO_INPUT = 1040,
    IDC_KA_AUDIO_INPUT = 1041,
    IDC_KA_INPUT_CHANNEL = 1042,
    IDC_KA_NAME_EDIT = 1043,
    IDC_KA_READ = 1044,
    IDC_KA_PROGRAM = 1045,
    IDC_KA_OUTPUT_CHANNEL = 1046,
    IDC_KA_TYPE = 1100,
    IDC_KA_STATUS_LINE = 1103,
    IDC_KA_PROGRESS = 1104,
    IDC_KA_FREQUENCY_LABEL = 1106,
    IDC_KA_FREQUENCY_UNIT = 1140,
    IDC_KA_ACTIVE = 1184,
    IDC_KA_STATUS_CODE = 1308,
    IDC_KA_STATUS_MESSAGE = 1309,
    IDC_KA_STATUS_ADVICE = 1310,
    IDC_KA_VERSION = 1311,
    IDC_KA_RF_FILTER = 1632,
    IDC_KA_LEVEL_BUTTON = 1633,
    IDC_KA_RF_FILTER_LABEL = 1634,
    IDC_KA_INPUT = 1635,
    // Frames that group the fields on screen.
    IDC_KA_GROUP_CARD = 1960,
    // From here the values count on from 1960: input 1961, audio 1962, output 1963, status 1964
    // and the output channel label 1965. Inserting an entry shifts those after it.
    IDC_KA_GROUP_INPUT,
    IDC_KA_GROUP_AUDIO,
    IDC_KA_GROUP_OUTPUT,
    IDC_KA_GROUP_STATUS,
    IDC_KA_OUTPUT_CHANNEL_LABEL,
};
extern const DialogTemplate kKarteATemplate;

}  // namespace koprana
