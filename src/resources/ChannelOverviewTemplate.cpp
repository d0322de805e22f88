/*
 * Describes the channel overview window as a single owner-drawn control that scrolls vertically.
 */
#include "resources/ChannelOverviewTemplate.h"

namespace koprana {

const DialogTemplate kChannelOverviewTemplate{
    IDD_CHANNEL_OVERVIEW,
    "Channel Overview",
    {{IDC_CO_LIST, ControlKind::OwnerDraw, "", 0, Style::kVScroll, {0, -1, 34, 40}}},
    1};

}  // namespace koprana
