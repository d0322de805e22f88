#pragma once

#include "toolkit/Template.h"

namespace koprana {

// The four-channel FM converter editor: the dialog that hosts the sheet ("Betriebsdaten der
// x. Einsteckkarte"), its input page ("Input parameter") and its output page ("Output
// parameter").
constexpr int IDD_FMC_SHEET = 273;
constexpr int IDD_FMC_INPUT = 231;
constexpr int IDD_FMC_OUTPUT = 271;

enum FmcSheetControl : int {
    IDC_FMC_STATUS_LINE = 1103,
    IDC_FMC_PROGRESS = 1104,
    IDC_FMC_TYPE = 1207,
    IDC_FMC_PROGRAM = 1208,
    IDC_FMC_READ = 1209,
    IDC_FMC_VERSION = 1210,
    IDC_FMC_RESET = 1310,
};

// Per input 1-4, in input order.
inline constexpr int kFmcInputName[4] = {2262, 2263, 2264, 2265};
inline constexpr int kFmcInputFrequency[4] = {2260, 2261, 2266, 2267};
inline constexpr int kFmcAttenuation[4] = {2268, 2269, 2270, 2271};
inline constexpr int kFmcSignalQuality[4] = {1759, 1762, 1766, 1769};
inline constexpr int kFmcInputStatus[4] = {1765, 1714, 1715, 1716};
inline constexpr int kFmcInputGroup[4] = {2290, 2291, 2292, 2293};

// Per output 1-4, in output order.
inline constexpr int kFmcOutputName[4] = {1219, 1220, 1221, 1222};
inline constexpr int kFmcOutputFrequency[4] = {1218, 1224, 1236, 1237};
inline constexpr int kFmcAudioMode[4] = {2138, 2139, 2140, 2141};
inline constexpr int kFmcHub[4] = {2142, 2143, 2144, 2145};
inline constexpr int kFmcActive[4] = {1217, 1223, 2012, 2013};
inline constexpr int kFmcRds[4] = {1225, 1226, 1227, 1228};
inline constexpr int kFmcRdsData[4] = {1885, 1886, 1887, 1888};
inline constexpr int kFmcOutputStatus[4] = {1784, 1766, 2006, 2011};
inline constexpr int kFmcOutputGroup[4] = {2294, 2295, 2296, 2297};
inline constexpr int IDC_FMC_CT_SOURCE = 1889;
inline constexpr int IDC_FMC_LEVEL = 1631;

extern const DialogTemplate kFmcSheetTemplate;
extern const DialogTemplate kFmcInputTemplate;
extern const DialogTemplate kFmcOutputTemplate;

}  // namespace koprana
