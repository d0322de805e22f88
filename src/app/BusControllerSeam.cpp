#include "app/BusControllerSeam.h"

namespace koprana {

namespace {

class NoBusController final : public BusControllerServices {};

NoBusController standIn;
BusControllerServices* current = &standIn;

}  // namespace

int32_t BcLinkOpen = 0;
int32_t OnlinePaneRefreshRequested = 0;
char ModemPortName[6] = "COM1";

BusControllerServices& BusController() {
    return *current;
}

void SetBusController(BusControllerServices* services) {
    current = services ? services : &standIn;
}

}  // namespace koprana
