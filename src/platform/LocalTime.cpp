/*
 * Splits the system clock into calendar fields, local or UTC, unless a shared fixed time is set,
 * which both current-time calls return unconverted.
 */
#include "platform/LocalTime.h"

#include <ctime>

namespace koprana {

namespace {
std::optional<LocalTime> override;
}  // namespace

LocalTime CurrentLocalTime() {
    if (override) return *override;
    const std::time_t now = std::time(nullptr);
    std::tm tm{};
    ::localtime_r(&now, &tm);
    // struct tm counts months from 0 and years from 1900: 5 and 100 become June 2000.
    return LocalTime{tm.tm_mday, tm.tm_mon + 1, tm.tm_year + 1900,
                     tm.tm_hour, tm.tm_min,     tm.tm_sec};
}

LocalTime CurrentUtcTime() {
    if (override) return *override;
    return UtcTimeOf(static_cast<int64_t>(std::time(nullptr)));
}

LocalTime UtcTimeOf(int64_t unixSeconds) {
    const std::time_t t = static_cast<std::time_t>(unixSeconds);
    std::tm tm{};
    // A year too large for struct tm gives the default, 1 January 1970 at midnight.
    if (::gmtime_r(&t, &tm) == nullptr) return LocalTime{};
    return LocalTime{tm.tm_mday, tm.tm_mon + 1, tm.tm_year + 1900,
                     tm.tm_hour, tm.tm_min,     tm.tm_sec};
}

void SetLocalTimeOverride(std::optional<LocalTime> time) {
    override = time;
}

}  // namespace koprana
