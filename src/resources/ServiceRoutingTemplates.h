#pragma once

#include "toolkit/Template.h"

namespace koprana {

// "Online-Routing" of the four-channel transmodulators (257) and of the service filter
// (251): the read button, its status text and the new-information label above an inner
// sheet with one routing tab per output.
constexpr int IDD_QUAD_SF_ONLINE = 257;
constexpr int IDD_SERVFILTER_ONLINE = 251;
enum ServiceRoutingControl : int {
    IDC_SO_READ = 1783,
    IDC_SO_STATUS = 1884,
    IDC_SO_NEW_INFO = 1885,
};
extern const DialogTemplate kQuadSfOnlineTemplate;
extern const DialogTemplate kServFilterOnlineTemplate;

// One output's tab (258, and 252 for the service filter): the input's services to tick and
// the resulting output stream. The service filter's tab also has the data-rate measurement.
constexpr int IDD_QUAD_SF_ONLINE_ROUTING = 258;
constexpr int IDD_SERVFILTER_ONLINE_ROUTING = 252;
enum ServiceRoutingTabControl : int {
    IDC_SOT_MEASUREMENT = 1773,
    IDC_SOT_INPUT_TREE = 1785,
    IDC_SOT_OUTPUT_TREE = 1786,
    IDC_SOT_CONFLICT = 1909,
    IDC_SOT_ALLOWED = 1945,
    IDC_SOT_OVERFLOW = 1946,
    IDC_SOT_RESERVE = 1947,
    IDC_SOT_GROUP_INPUT = 1986,
    IDC_SOT_GROUP_OUTPUT = 2580,
};
extern const DialogTemplate kQuadSfOnlineRoutingTemplate;
extern const DialogTemplate kServFilterOnlineRoutingTemplate;

}  // namespace koprana
