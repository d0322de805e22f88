/*
 * Checks both outputs of the current card against the drop-filter rule, stopping with a message at
 * the first that breaks it.
 */
#include "cards/routing/OutputDropRule.h"

#include <cstdio>

#include "cards/common/CurrentCard.h"
#include "project/RoutingTables.h"
#include "toolkit/UiHost.h"
#include "toolkit/WinTypes.h"

namespace koprana {

bool CheckOutputDropRule(Window* owner, bool switchedOffToo, const char* caption) {
    CardDataArea& d = currentcard::Data();
    const CardRecord& record = currentcard::Record();
    for (int o = 0; o < 2; ++o) {
        if (!switchedOffToo && record.OutputOff(o)) continue;
        // The identifiers are read as one 32-bit value, so any nonzero byte among them satisfies
        // the rule.
        if (GetI32(d.bytes + RoutingLayout::OutputId(o)) != 0) continue;
        bool drop = false;
        // A drop filter on one of the four inputs is enough.
        for (int i = 0; i < 4; ++i) drop = drop || ServiceFilterOf(d, o, i).IsDrop();
        if (drop) continue;
        char text[160];
        std::snprintf(text, sizeof text,
                      "At least one Drop-Filter must be shown to every exit!\n\nPlease check "
                      "the SID/PID-Parameter for Output %X!",
                      o + 10);
        MessageBox(owner, text, caption, MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    return true;
}

}  // namespace koprana
