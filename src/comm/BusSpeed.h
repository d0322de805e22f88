#pragma once

namespace koprana {

class Window;

// Switches the bus speed of the card's base unit (and of the bus controller in bus-controller
// mode) to `baudRate`. Returns 0 done (or skipped), 255 failure.
int SetBusBaudRate(Window* window, int unit, int slot, int baudRate);
// True from a switch to a raised speed until the next switch back to 19200 is tried: the run
// between them still has to reach the units at the raised speed.
bool RaisedBusSpeedRun();

}  // namespace koprana
