#pragma once

namespace koprana {

class Window;

// Whether the installed service-filter card can carry the CI option its configuration asks
// for (types 250 and 252 need hardware version 40.xx). Run after the card information was
// read. 0 the card can be programmed, 2 it cannot (after a message).
int CheckServFilterHardware(int slot, Window* window, int unit);

}  // namespace koprana
