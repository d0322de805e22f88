#pragma once

#include "toolkit/Template.h"

namespace koprana {

// The live reception quality of one input of a digital receiver card ("Signal quality").
constexpr int IDD_SIGNAL_QUALITY = 180;
enum SignalQualityControl : int {
    IDC_SQ_CN = 1373,
    IDC_SQ_ERRORS = 1374,
    IDC_SQ_RESERVE = 1375,
    IDC_SQ_MODCOD = 1376,
    IDC_SQ_PILOT = 1377,
    IDC_SQ_RESERVE_LABEL = 1651,
    IDC_SQ_MODCOD_LABEL = 1652,
    IDC_SQ_PILOT_LABEL = 1653,
    IDC_SQ_ERRORS_LABEL = 1673,
    IDC_SQ_CN_LABEL = 1683,
};
extern const DialogTemplate kSignalQualityTemplate;

}  // namespace koprana
