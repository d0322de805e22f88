#pragma once

#include "toolkit/Template.h"

namespace koprana {

// "CAM" of the service filter (263): the cascade label (hidden by the page without the
// cascade) above an inner sheet with one CAM page per CAM.
constexpr int IDD_SERVFILTER_CAM = 263;
constexpr int IDC_CAM_CASCADE_LABEL = 2130;
extern const DialogTemplate kServFilterCamTemplate;

// One CAM (264): what the CAM descrambles, the services and components to tick for it, the
// CA mode and the CAM's state.
constexpr int IDD_SERVFILTER_CAM_PAGE = 264;
enum CamPageControl : int {
    IDC_CP_OVERVIEW_TREE = 1786,
    IDC_CP_SELECTION_TREE = 2104,
    IDC_CP_OVERVIEW_LABEL = 2126,
    IDC_CP_SERVICES = 2127,
    IDC_CP_PIDS = 2128,
    IDC_CP_MODE_2 = 2129,
    IDC_CP_MODE_1 = 2130,
    IDC_CP_REFRESH = 2131,
    IDC_CP_INSTALLATION = 2133,
    IDC_CP_INITIALIZATION = 2134,
    IDC_CP_DECRYPTION = 2135,
    IDC_CP_GROUP_OVERVIEW = 2140,
    IDC_CP_GROUP_SELECTION,
    IDC_CP_GROUP_MODE,
    IDC_CP_GROUP_STATE,
    IDC_CP_INSTALLATION_LABEL,
    IDC_CP_INITIALIZATION_LABEL,
    IDC_CP_DECRYPTION_LABEL,
};
extern const DialogTemplate kServFilterCamPageTemplate;

}  // namespace koprana
