#pragma once

#include "toolkit/Template.h"

namespace koprana {

// Windows with every control kind of the second set, and pages for a sample property sheet
// (one page holds a nested sheet), for checking the generic rendering.
constexpr int IDD_LISTS_SAMPLE = 9001;
constexpr int IDD_CONTROLS_SAMPLE = 9002;
constexpr int IDD_SAMPLE_PAGE_INPUT = 9003;
constexpr int IDD_SAMPLE_PAGE_ROUTING = 9004;
constexpr int IDD_SAMPLE_PAGE_CAM = 9005;

namespace sample {
enum {
    IDC_TREE = 1101,
    IDC_REPORT,
    IDC_GRID,
    IDC_TABS = 1110,
    IDC_LEVEL,
    IDC_LEVEL_SPIN,
    IDC_ATTENUATION,
    IDC_LAMP_1,
    IDC_LAMP_2,
    IDC_LAMP_3,
    IDC_LAMP_4,
    IDC_CAM_STATE,
    IDC_MOVE_UP,
    IDC_MOVE_DOWN,
    IDC_UNKNOWN_PICTURE,
    IDC_TITLE_LABEL,
    IDC_COUNT_LABEL,
    IDC_LINK_LABEL,
    IDC_SPECTRUM,
    IDC_UP_BUTTON,
    IDC_DOWN_BUTTON,
    IDC_FREQUENCY = 1130,
    IDC_ACTIVE,
    IDC_ROUTE_NOTE,
    IDC_SERVICES,
};
}  // namespace sample

extern const DialogTemplate kListsSampleTemplate;
extern const DialogTemplate kControlsSampleTemplate;
extern const DialogTemplate kSamplePageInput;
extern const DialogTemplate kSamplePageRouting;
extern const DialogTemplate kSamplePageCam;

}  // namespace koprana
