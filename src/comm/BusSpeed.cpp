#include "comm/BusSpeed.h"

namespace koprana {

// The place where the bus-speed switch plugs in: the telegrams that tell the unit and the
// bus controller to change speed, and the change of BusBaudRate that follows them, are not
// built yet. Until then the bus stays at its speed and the callers go on as if switched.
int SetBusBaudRate(Window* /*window*/, int /*unit*/, int /*slot*/, int /*baudRate*/) {
    return 0;
}

}  // namespace koprana
