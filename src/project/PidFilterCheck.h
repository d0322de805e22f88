#pragma once

// The plausibility check of the PID filters of the twin service-filter cards, run before
// such a card is programmed and when its editor sets a filter. The channel-A PID list is
// the drop list, the channel-B PID list the pass-filter list and the channel-B remap list
// the PID pairs. Counts come from cards and files, so each list is read to its room only.

#include <cstddef>
#include <cstdint>

namespace koprana {

class Window;

// The editor's service records, as it keeps them: a record of this many bytes per service.
inline constexpr size_t kServiceRecordSize = 1596;
inline constexpr size_t kServiceExemptFlag = 40;  // int; non-zero: left out of the check
inline constexpr size_t kServicePidCount = 56;    // int
inline constexpr size_t kServicePids = 74;        // 16-bit PID of entry k at +74 + 24k
inline constexpr size_t kServicePidStride = 24;
inline constexpr int kMaxServicePids = 64;

// Checks the lists of a card's record and asks or refuses in message boxes owned by
// `owner`. `services` points at `serviceCount` records (none: nullptr and 0). Returns 1 to
// go on, 0 to stop; the card record is never changed.
int CheckPidFilterConfig(int unit, int slot, Window* owner, const uint8_t* services,
                         int serviceCount);

}  // namespace koprana
