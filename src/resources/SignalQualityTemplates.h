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

// A DVB-C, DVB-T or DVB-T2 tuner input of the four-input cards ("Signal quality").
constexpr int IDD_SIGNAL_QUALITY_MULTI = 285;
enum MultiSignalQualityControl : int {
    IDC_SQM_LEVEL_LABEL = 2269,
    IDC_SQM_LEVEL = 2270,
    IDC_SQM_ERRORS_LABEL = 2425,
    IDC_SQM_ERRORS = 2426,
    IDC_SQM_PER_LABEL = 2427,
    IDC_SQM_RATE_LABEL = 2428,
    IDC_SQM_RATE = 2429,
    IDC_SQM_MODULATION_LABEL = 2430,
    IDC_SQM_MODULATION = 2431,
    IDC_SQM_PER = 2432,
    IDC_SQM_GUARD_LABEL = 2433,
    IDC_SQM_GUARD = 2434,
};
extern const DialogTemplate kMultiSignalQualityTemplate;

// The FM reception of one input of the four-channel FM converter card.
constexpr int IDD_SIGNAL_QUALITY_FM = 274;
enum FmSignalQualityControl : int {
    IDC_SQF_LOCKED = 1378,
    IDC_SQF_PILOT = 1377,
    IDC_SQF_SN_LABEL = 1683,
    IDC_SQF_OFFSET_LABEL = 1684,
    IDC_SQF_BLEND_LABEL = 1685,
    IDC_SQF_RDS = 1773,
    IDC_SQF_SOFT_MUTE = 1774,
    IDC_SQF_LEVEL = 2270,
    IDC_SQF_RDS_ERRORS_LABEL = 2271,
    IDC_SQF_RDS_ERRORS = 2272,
    IDC_SQF_SN = 2273,
    IDC_SQF_OFFSET = 2274,
    IDC_SQF_BLEND = 2275,
};
extern const DialogTemplate kFmSignalQualityTemplate;

}  // namespace koprana
