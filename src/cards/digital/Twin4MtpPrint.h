#pragma once

// The printout of the service and PID filter settings of a filtering twin transmodulator.

#include "platform/LocalTime.h"

namespace koprana {

class Canvas;
class Window;

// The one page of the current card's filter settings, dated `date` (0.1 mm, y upwards).
void DrawMtpFilters(Canvas& page, const LocalTime& date);
// The shared print dialog, then the page in a document "Druck", once per copy.
void PrintMtpFilters(Window* owner);

}  // namespace koprana
