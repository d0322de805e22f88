#pragma once

namespace koprana {

class Window;

// The routing cards' rule for their RF outputs A and B: an output passes its inputs only
// through a drop filter on at least one input or with its own TS-ID and ON-ID inserted by
// hand. Checks output A, then B, of the current card; a switched-off output is exempt
// unless `switchedOffToo`. False after the message naming the first output that breaks it.
bool CheckOutputDropRule(Window* owner, bool switchedOffToo, const char* caption);

// The captions of the two editors' messages.
inline constexpr const char* kRouterDropRuleCaption = "Error by the SID/PID-Filterconfiguration!";
inline constexpr const char* kDiveRDropRuleCaption = "Error by the SID/PID-Filter configuration!";

}  // namespace koprana
