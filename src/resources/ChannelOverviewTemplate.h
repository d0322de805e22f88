#pragma once

#include "toolkit/Template.h"

namespace koprana {

// "Channel Overview": a window without controls that draws its list itself, with a vertical
// scroll bar.
constexpr int IDD_CHANNEL_OVERVIEW = 141;
constexpr int IDC_CO_LIST = 1001;

extern const DialogTemplate kChannelOverviewTemplate;

}  // namespace koprana
