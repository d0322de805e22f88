#pragma once

#include "toolkit/Template.h"

namespace koprana {

// "Online-Routing" of the router and the Dive R: the read button, its status text and the
// new-information label above an inner sheet of output tabs.
constexpr int IDD_ONLINE_ROUTING = 233;
enum OnlineRoutingControl : int {
    IDC_OR_READ = 2330,
    IDC_OR_STATUS,
    IDC_OR_NEW_INFO,
};
extern const DialogTemplate kOnlineRoutingTemplate;

// One output tab ("Output A"): the input shown, the view, the two trees, the measurement
// box and the output's labels.
constexpr int IDD_ONLINE_ROUTING_TAB = 234;
enum OnlineRoutingTabControl : int {
    IDC_ORT_INPUT_A = 2340,  // A-D in order
    IDC_ORT_SERVICE_VIEW = 2344,
    IDC_ORT_PID_VIEW,
    IDC_ORT_REMAPPING,
    IDC_ORT_INPUT_TREE,
    IDC_ORT_OUTPUT_TREE,
    IDC_ORT_MEASUREMENT,
    IDC_ORT_CONFLICT,
    IDC_ORT_ALLOWED,
    IDC_ORT_RESERVE,
    IDC_ORT_OVERFLOW,
    IDC_ORT_GROUP_INPUT,
    IDC_ORT_GROUP_OUTPUT,
};
extern const DialogTemplate kOnlineRoutingTabTemplate;

}  // namespace koprana
