#pragma once

#include "toolkit/Template.h"

namespace koprana {

// The FM program card editor: the dialog that hosts the sheet ("Betriebsdaten der x.
// Einsteckkarte"), its input page ("Input parameter"), its program page ("Program overview")
// and the options of one program ("Options of the %d. Program").
constexpr int IDD_VELIO_SHEET = 219;
constexpr int IDD_VELIO_INPUT = 220;
constexpr int IDD_VELIO_PROGRAMS = 221;
constexpr int IDD_VELIO_OPTIONS = 225;

enum VelioSheetControl : int {
    IDC_VS_STATUS_LINE = 1103,
    IDC_VS_PROGRESS = 1104,
    IDC_VS_TYPE = 1207,
    IDC_VS_PROGRAM = 1208,
    IDC_VS_READ = 1209,
    IDC_VS_VERSION = 1210,
    IDC_VS_RESET = 1310,
    IDC_VS_GROUP_CARD = 1970,
};

// Controls both pages share: the tuner status fields.
enum VelioStatusControl : int {
    IDC_VP_STATUS_CODE_A = 1710,
    IDC_VP_STATUS_MESSAGE_A = 1713,
    IDC_VP_STATUS_CODE_B = 1284,
    IDC_VP_STATUS_MESSAGE_B = 1712,
    IDC_VP_ERROR_INFO_A = 1636,
    IDC_VP_ERROR_INFO_B = 1637,
    IDC_VP_GROUP_STATUS_A = 1980,
    IDC_VP_GROUP_STATUS_B = 1981,
};

// The input page; the first id of each pair is tuner A's, the second tuner B's.
enum VelioInputControl : int {
    IDC_VI_FREQUENCY_LABEL_A = 1106,
    IDC_VI_FREQUENCY_LABEL_B = 1751,
    IDC_VI_SAT_FREQUENCY_A = 1211,
    IDC_VI_SAT_FREQUENCY_B = 1212,
    IDC_VI_MHZ_A = 1140,
    IDC_VI_MHZ_B = 1792,
    IDC_VI_INPUT_LABEL_A = 1791,
    IDC_VI_INPUT_LABEL_B = 1793,
    IDC_VI_INPUT_A = 1226,
    IDC_VI_INPUT_B = 1227,
    IDC_VI_RATE_LABEL_A = 1684,
    IDC_VI_RATE_LABEL_B = 1794,
    IDC_VI_SYMBOL_RATE_A = 1214,
    IDC_VI_SYMBOL_RATE_B = 1216,
    IDC_VI_MSPS_A = 1685,
    IDC_VI_MSPS_B = 1795,
    IDC_VI_VITERBI_LABEL_A = 1686,
    IDC_VI_VITERBI_LABEL_B = 1796,
    IDC_VI_VITERBI_A = 1215,
    IDC_VI_VITERBI_B = 1217,
    IDC_VI_CHANNEL_A = 1042,
    IDC_VI_CHANNEL_B = 1043,
    IDC_VI_CHANNEL_FREQUENCY_A = 1036,
    IDC_VI_CHANNEL_FREQUENCY_B = 1037,
    IDC_VI_CABLE_RATE_A = 1563,
    IDC_VI_CABLE_RATE_B = 1565,
    IDC_VI_KSPS_A = 1564,
    IDC_VI_KSPS_B = 1566,
    IDC_VI_MODULATION_A = 1508,
    IDC_VI_MODULATION_B = 1509,
    IDC_VI_STREAM_NAME_A = 1688,
    IDC_VI_STREAM_NAME_B = 1689,
    IDC_VI_STREAM_LABEL_A = 1210,
    IDC_VI_STREAM_LABEL_B = 1213,
    IDC_VI_QUALITY_A = 1715,
    IDC_VI_QUALITY_B = 1716,
    IDC_VI_GROUP_A = 1982,
    IDC_VI_GROUP_B = 1983,
};

// The program page: one row of controls per program.
enum VelioProgramControl : int {
    IDC_VO_SERVICES_1 = 1236,  // .. 1243 for program 8
    IDC_VO_SEARCH = 1698,
    IDC_VO_LEVEL_CONTROL = 1699,
    IDC_VO_CLOCK_SOURCE = 1338,
    IDC_VO_ROW_LABEL_3 = 1954,  // .. 1959 for program 8
    IDC_VO_MHZ_3 = 1960,        // .. 1965 for program 8
    IDC_VO_ROW_LABEL_1 = 1966,
    IDC_VO_ROW_LABEL_2 = 1967,
    IDC_VO_MHZ_1 = 1968,
    IDC_VO_MHZ_2 = 1969,
    IDC_VO_GROUP_PROGRAMS = 1984,
};
// Per program p (0..7): its row's controls.
struct VelioProgramRow {
    int services, active, frequency, audioMode, level, rds, options, label, mhz;
};
extern const VelioProgramRow kVelioProgramRows[8];

enum VelioOptionsControl : int {
    IDC_VOPT_AUDIO_PID = 1712,
    IDC_VOPT_MANUAL = 1713,
    IDC_VOPT_RDS_FROM_PID = 1714,
    IDC_VOPT_RDS_PID = 1715,
    IDC_VOPT_PCR_PID = 1716,
    IDC_VOPT_RDS = 1711,
    IDC_VOPT_READ = 1699,
    IDC_VOPT_WRITE = 1700,
    IDC_VOPT_GROUP_MANUAL = 1985,
    IDC_VOPT_GROUP_DATA = 1986,
};

extern const DialogTemplate kVelioSheetTemplate;
extern const DialogTemplate kVelioInputTemplate;
extern const DialogTemplate kVelioProgramsTemplate;
extern const DialogTemplate kVelioOptionsTemplate;

}  // namespace koprana
