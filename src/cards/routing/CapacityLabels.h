#pragma once

// The capacity of an output while its data rates are measured: "Max. valid data rate:" and
// the reserve as "Null packet rate:" (green, orange below 1.5 Mbit/s, red below 0.5 and on
// an overflow, which also shows ">>> Overflow! <<<").

#include "toolkit/WinTypes.h"

namespace koprana {

class CLabel;
class Window;

struct CapacityControls {
    int allowedId, reserveId, overflowId;
    CLabel& allowed;
    CLabel& reserve;
};

// The reserve as shown and its colour.
struct ReserveShown {
    double mbps;
    COLORREF color;
};
ReserveShown ShownReserve(double reserveMbps);

// Shows the maximum and, with `withReserve`, the reserve left by `rateMbps` (else both the
// reserve and the overflow label are hidden).
void ShowCapacity(Window& page, const CapacityControls& c, double maximumMbps, double rateMbps,
                  bool withReserve = true);
// Hides all three.
void HideCapacity(Window& page, const CapacityControls& c);

}  // namespace koprana
