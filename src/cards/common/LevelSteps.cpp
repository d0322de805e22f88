/*
 * Words levels given in tenths of dB and fills level lists with them, counting in integers.
 */
#include "cards/common/LevelSteps.h"

#include <cstdio>
#include <cstdlib>

#include "toolkit/Controls.h"

namespace koprana {

// The sign comes from tenths itself, since -5 / 10 is 0 and would lose it: "-0.5 dB".
std::string DbText(int tenths) {
    if (tenths == 0) return "0.0 dB";
    char text[24];
    std::snprintf(text, sizeof text, "%c%d.%d dB", tenths < 0 ? '-' : '+', std::abs(tenths) / 10,
                  std::abs(tenths) % 10);
    return text;
}

void FillDbList(ComboBox& list, int start, int end, int step) {
    list.ResetContent();
    // 0 to -155 in steps of 5 gives 32 entries; step must be positive.
    const int entries = std::abs(start - end) / step + 1;
    const int direction = end < start ? -1 : 1;
    for (int k = 0; k < entries; ++k) list.AddString(DbText(start + direction * k * step));
}

}  // namespace koprana
