#pragma once

// The local date and time, as a save stamps it into a file. Tests fix it so that two saves
// of one project give the same bytes.

#include <optional>

namespace koprana {

struct LocalTime {
    int day = 1, month = 1, year = 1970;
    int hour = 0, minute = 0, second = 0;
};

LocalTime CurrentLocalTime();

// Makes CurrentLocalTime answer `time` (nothing: the real time again).
void SetLocalTimeOverride(std::optional<LocalTime> time);

}  // namespace koprana
