#pragma once

// The local date and time, as a save stamps it into a file. Tests fix it so that two saves
// of one project give the same bytes.

#include <cstdint>
#include <optional>

namespace koprana {

struct LocalTime {
    int day = 1, month = 1, year = 1970;
    int hour = 0, minute = 0, second = 0;
};

LocalTime CurrentLocalTime();
// The date and time in UTC now; the override fixes it as well.
LocalTime CurrentUtcTime();
// The UTC date and time of a moment given in Unix seconds.
LocalTime UtcTimeOf(int64_t unixSeconds);

// Makes CurrentLocalTime and CurrentUtcTime answer `time` (nothing: the real time again).
void SetLocalTimeOverride(std::optional<LocalTime> time);

}  // namespace koprana
