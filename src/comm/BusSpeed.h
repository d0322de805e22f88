#pragma once

namespace koprana {

class Window;

// Switches the bus speed of the card's base unit (and of the bus controller in bus-controller
// mode) to `baudRate`. Returns 0 done (or skipped), 255 failure.
int SetBusBaudRate(Window* window, int unit, int slot, int baudRate);

}  // namespace koprana
