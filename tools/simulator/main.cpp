// Serves a small simulated head-end on a pseudo-terminal until interrupted. Point the
// program's COM port at the printed path, e.g. KOPRANA_COM1=/dev/pts/5. The same head-end
// is also behind a simulated bus controller on 127.0.0.1, port 2001 (or the port given as
// the first argument): log in as "admin" with password "tq7".

#include <cstdio>
#include <cstdlib>

#include "sim/BusControllerSim.h"
#include "sim/HeadEnd.h"
#include "sim/PtyHeadEnd.h"

using namespace koprana::sim;

int main(int argc, char** argv) {
    HeadEnd headEnd;
    BaseUnit& r6 = headEnd.AddBaseUnit(1, 2);
    r6.Insert(0, 120);
    r6.Insert(1, 150);
    r6.Insert(2, 104);
    BaseUnit& r3 = headEnd.AddBaseUnit(2, 0);
    r3.Insert(0, 64);
    r3.Insert(1, 210);
    BaseUnit& twin = headEnd.AddBaseUnit(3, 4);
    twin.Insert(0, 96);
    headEnd.AddDevice(0xF2);  // bus controller

    PtyHeadEnd pty(headEnd);
    if (!pty.Open()) {
        std::fprintf(stderr, "No pseudo-terminal available.\n");
        return 1;
    }
    std::printf("Simulated head-end on %s\n", pty.SlavePath().c_str());
    std::printf("Start koprana with KOPRANA_COM1=%s and interface COM1.\n",
                pty.SlavePath().c_str());
    std::printf(
        "Base units at bus addresses 1 (R-6), 2 (R-3 Serie), 3 (R-1 twin); bus controller "
        "at 242.\n");
    BusControllerSim busController(headEnd);
    const int port = argc > 1 ? std::atoi(argv[1]) : 2001;
    if (port > 0 && port < 65536 && busController.Listen(static_cast<uint16_t>(port)))
        std::printf("Bus controller on 127.0.0.1 port %d (user \"admin\", password \"tq7\").\n",
                    port);
    else
        std::printf("Port %d is not available: no bus controller.\n", port);
    std::fflush(stdout);
    for (;;) {
        pty.Serve(5);
        busController.Poll();
    }
}
