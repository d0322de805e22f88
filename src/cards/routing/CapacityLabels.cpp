/*
 * Sets the text, colour and visibility of an output's capacity labels from two rates in Mbit/s.
 */
#include "cards/routing/CapacityLabels.h"

#include <cstdio>

#include "toolkit/Window.h"
#include "ui/Label.h"

namespace koprana {

namespace {

// COLORREF holds red in the lowest byte, hence 0x0000FF for red.
constexpr COLORREF kRed = 0x0000FF, kOrange = 0x007FFF, kGreen = 0x50B000;

// An id without a control on the page is skipped.
void Show(Window& page, int id, bool shown) {
    if (Control* c = page.GetDlgItem(id)) c->ShowWindow(shown ? SW_SHOW : SW_HIDE);
}

}  // namespace

// Small reserves show as the upper bound of their band: 0.2 appears as 0.5 in red, 1.0 as 1.5 in
// orange. The order of the tests matters.
ReserveShown ShownReserve(double reserve) {
    if (reserve < 0) return {0, kRed};
    if (reserve < 0.5) return {0.5, kRed};
    if (reserve < 1.5) return {1.5, kOrange};
    return {reserve, kGreen};
}

void ShowCapacity(Window& page, const CapacityControls& c, double maximum, double rate,
                  bool withReserve) {
    char text[64];
    Show(page, c.allowedId, true);
    std::snprintf(text, sizeof text, "Max. valid data rate:\n%.3f Mbps", maximum);
    c.allowed.SetText(text);
    if (!withReserve) {
        Show(page, c.reserveId, false);
        Show(page, c.overflowId, false);
        return;
    }
    const double reserve = maximum - rate;
    const ReserveShown shown = ShownReserve(reserve);
    Show(page, c.reserveId, true);
    // Tests the true reserve, because the displayed one is never negative.
    Show(page, c.overflowId, reserve < 0);
    std::snprintf(text, sizeof text, "Null packet rate:\n%.3f Mbps", shown.mbps);
    c.reserve.SetText(text).SetTextColor(shown.color);
}

void HideCapacity(Window& page, const CapacityControls& c) {
    for (int id : {c.allowedId, c.reserveId, c.overflowId}) Show(page, id, false);
}

}  // namespace koprana
