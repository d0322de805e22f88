/*
 * Formats the version string and the compiler's build date, which is cut at fixed positions: month
 * at 0, day at 4, year at 7.
 */
#include "project/VersionText.h"

#include <cstdio>
#include <cstdlib>

namespace koprana {

const char* const ApplicationTitle = "koprana";
const char* const ProgramVersion = "Version 6.80";

std::string VersionPaneText() {
    // __DATE__ is "Mmm dd yyyy" (day space-padded).
    const char* date = __DATE__;
    char month[4] = {date[0], date[1], date[2], 0};
    // atoi skips the padding space: " 5" gives 5, printed as "05".
    int day = std::atoi(date + 4);
    int year = std::atoi(date + 7);
    char text[64];
    std::snprintf(text, sizeof text, "  %s  (%02d %s %d)", ProgramVersion, day, month, year);
    return text;
}

}  // namespace koprana
