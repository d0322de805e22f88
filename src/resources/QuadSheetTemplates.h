#pragma once

#include "toolkit/Template.h"

namespace koprana {

// The editor frame of the transport-stream cards ("Betriebsdaten der x. Einsteckkarte"):
// card type, version, status line, progress bar and the card commands; the pages of the
// card sit in a property sheet below.
constexpr int IDD_QUAD_SHEET = 230;
enum QuadSheetControl : int {
    IDC_QS_STATUS_LINE = 1103,
    IDC_QS_PROGRESS = 1104,
    IDC_QS_TYPE = 1207,
    IDC_QS_PROGRAM = 1208,
    IDC_QS_READ = 1209,
    IDC_QS_VERSION = 1210,
    IDC_QS_REFRESH_STATUS = 1211,
    IDC_QS_RESET = 1310,
    IDC_QS_LOGBOOK = 1311,
    IDC_QS_GROUP_CARD = 2300,
    IDC_QS_VERSION_LABEL,
};
extern const DialogTemplate kQuadSheetTemplate;

// The SI/PSI configuration page: an inner sheet with one tab per output. The service
// filter's form ("SI-Configuration") has the same controls.
constexpr int IDD_QUAD_SF_CONFIG_SHEET = 256;
constexpr int IDD_SERVFILTER_CONFIG_SHEET = 253;
constexpr int IDC_QCS_NOTE = 2560;
extern const DialogTemplate kQuadSfConfigSheetTemplate;
extern const DialogTemplate kServFilterConfigSheetTemplate;

// One output's SI/PSI configuration: the service filter, the PID remappings, the CAT
// processing and the output's TS identification.
constexpr int IDD_QUAD_SF_CONFIG_PAGE = 255;
constexpr int IDD_SERVFILTER_CONFIG_PAGE = 254;
enum QuadSfConfigControl : int {
    IDC_QC_SI_PROCESSING = 1773,
    IDC_QC_UNREFERENCED = 1774,
    IDC_QC_DROP = 1975,
    IDC_QC_PASS = 1976,
    IDC_QC_SERVICES = 1977,
    IDC_QC_SERVICE_ADD = 1978,
    IDC_QC_SERVICE_DELETE = 1979,
    IDC_QC_CAT = 1980,
    IDC_QC_CA_SYSTEM_ID = 1981,
    IDC_QC_OPERATOR_ID = 1982,
    IDC_QC_REMAPS = 1983,
    IDC_QC_REMAP_ADD = 1984,
    IDC_QC_REMAP_DELETE = 1985,
    IDC_QC_TS_ID = 2388,
    IDC_QC_ON_ID = 2390,
    IDC_QC_MANUAL = 2391,
    // Groups and texts the page shows or hides by card type.
    IDC_QC_GROUP_SID = 2550,
    IDC_QC_GROUP_REMAP,
    IDC_QC_GROUP_CAT,
    IDC_QC_GROUP_TS_ID,
    IDC_QC_DROP_TEXT_1,
    IDC_QC_DROP_TEXT_2,
    IDC_QC_PASS_TEXT_1,
    IDC_QC_PASS_TEXT_2,
    IDC_QC_SERVICES_LABEL,
    IDC_QC_SERVICES_HEX,
    IDC_QC_REMAP_TO_NULL,
    IDC_QC_TS_ID_HEX,
    IDC_QC_ON_ID_HEX,
    IDC_QC_REMAPS_HEX,
};
extern const DialogTemplate kQuadSfConfigPageTemplate;
extern const DialogTemplate kServFilterConfigPageTemplate;

}  // namespace koprana
