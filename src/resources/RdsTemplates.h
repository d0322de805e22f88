#pragma once

#include "toolkit/Template.h"

namespace koprana {

// The RDS data of an FM output or program ("RDS Informations").
constexpr int IDD_RDS_DATA = 197;
enum RdsDataControl : int {
    IDC_RDS_TP = 1495,
    IDC_RDS_PS = 1496,
    IDC_RDS_PTY = 1497,
    IDC_RDS_COUNTRY = 1498,
    IDC_RDS_RANGE = 1499,
    IDC_RDS_PROGRAM_REF = 1500,
    IDC_RDS_STREAM_PS = 1501,
    IDC_RDS_STREAM_PTY = 1502,
    IDC_RDS_STREAM_RT = 1503,
    IDC_RDS_PS_EXT = 1504,
    IDC_RDS_PS_EXT_ON = 1505,
    IDC_RDS_PS_FROM_SDT = 1506,
    IDC_RDS_CT = 1507,
    IDC_RDS_PI = 1508,
    IDC_RDS_HEX_INPUT = 1509,
    IDC_RDS_STREAM_PI = 1510,
    IDC_RDS_STREAM_MS = 1511,
    IDC_RDS_MS = 1512,
    IDC_RDS_STREAM_GROUP = 1751,
    IDC_RDS_ANALYSE = 1752,
    IDC_RDS_MS_LABEL = 2030,
    IDC_RDS_SEEN_PS = 2032,
    IDC_RDS_SEEN_CT = 2033,
    IDC_RDS_SEEN_PTY = 2034,
    IDC_RDS_SEEN_RT = 2035,
    IDC_RDS_SEEN_PI = 2036,
    IDC_RDS_SEEN_MS = 2037,
    IDC_RDS_SEEN_LEGEND = 2064,
    IDC_RDS_PI_GROUP = 2065,
    IDC_RDS_REF_HINT = 2066,
};
extern const DialogTemplate kRdsDataTemplate;

// Where an FM program card takes the RDS clock time from ("Source for the RDS-Time signal
// (CT)").
constexpr int IDD_RDS_TIME_SOURCE = 245;
enum RdsTimeSourceControl : int {
    IDC_CT_FROM_RDS = 1773,
    IDC_CT_FROM_TDT = 1774,
    IDC_CT_PROGRAM = 1870,
    IDC_CT_TUNER = 1871,
    IDC_CT_SET = 1872,
    IDC_CT_READ = 1873,
    IDC_CT_LAST_SYNC = 1875,
};
extern const DialogTemplate kRdsTimeSourceTemplate;

}  // namespace koprana
