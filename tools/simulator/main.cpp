// Serves a small simulated head-end on a pseudo-terminal until interrupted. Point the
// program's COM port at the printed path, e.g. KOPRANA_COM1=/dev/pts/5. The same head-end
// is also behind a simulated bus controller on 127.0.0.1, port 2001 (or the port given as
// the first argument): log in as "admin" with password "tq7".

#include <cstdio>
#include <cstdlib>
#include <string>

#include "sim/BusControllerSim.h"
#include "sim/HeadEnd.h"
#include "sim/PtyHeadEnd.h"
#include "sim/SimModem.h"

using namespace koprana::sim;

namespace {

// Both the %d in the help text and the starting value of port in main use this constant, so the
// two cannot drift apart.
constexpr int kDefaultPort = 2001;

// The whole text is one printf format, so a literal percent sign added to it must be written
// twice.
void PrintHelp() {
    std::printf(
        "Usage: koprana_simulator [PORT]\n"
        "\n"
        "Serves a simulated head-end until it is interrupted:\n"
        "  - on a new pseudo-terminal, whose path it prints; start koprana with\n"
        "    KOPRANA_COM1=<that path> and interface COM1 to reach it;\n"
        "  - behind a simulated bus controller on 127.0.0.1, port PORT (default %d),\n"
        "    user \"admin\", password \"tq7\".\n"
        "\n"
        "  - behind a simulated modem on a second pseudo-terminal, whose path it prints;\n"
        "    start koprana with KOPRANA_COM2=<that path>, choose \"COM 2\" in the remote-\n"
        "    programming window, dial any number and give the identification code 4711.\n"
        "\n"
        "The head-end: base units at bus addresses 1 (R-6; cards of types 120, 150, 104),\n"
        "2 (R-3 Serie; 64, 210) and 3 (R-1 twin; 96), and the bus controller at 242.\n"
        "\n"
        "Options:\n"
        "  --help   prints this and exits\n",
        kDefaultPort);
}

// The port argument: a number 1-65535, else 0.
int ParsePort(const std::string& text) {
    // Five digits are enough for 65535, and the cap keeps atoi within int: the largest text that
    // gets through is 99999.
    if (text.empty() || text.size() > 5) return 0;
    for (char c : text)
        if (c < '0' || c > '9') return 0;
    // Only digits are left here, so leading zeros are harmless ("00080" gives 80). "65536" gives
    // 0, the same result as a plain "0".
    const int port = std::atoi(text.c_str());
    return port < 65536 ? port : 0;
}

}  // namespace

// Exit codes: 0 after help, 2 for a bad argument, 1 when the first pseudo-terminal cannot be
// opened. Once serving starts, main does not return.
int main(int argc, char** argv) {
    int port = kDefaultPort;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            PrintHelp();
            return 0;
        }
        // A port counts only as the first argument. An empty, zero or out-of-range one, or a
        // second number, falls through to the error below.
        if (i == 1 && arg[0] != '-' && ParsePort(arg) > 0) {
            port = ParsePort(arg);
            continue;
        }
        std::fprintf(stderr, "koprana_simulator: unknown option \"%s\" (see --help)\n",
                     arg.c_str());
        return 2;
    }

    HeadEnd headEnd;
    // Each returned reference is last used before the next AddBaseUnit call, so this setup does
    // not rely on earlier references staying valid.
    BaseUnit& r6 = headEnd.AddBaseUnit(1, 2);
    r6.Insert(0, 120);
    r6.Insert(1, 150);
    r6.Insert(2, 104);
    r6.Insert(3, 200);
    BaseUnit& r3 = headEnd.AddBaseUnit(2, 0);
    r3.Insert(0, 64);
    r3.Insert(1, 210);
    BaseUnit& twin = headEnd.AddBaseUnit(3, 4);
    twin.Insert(0, 96);
    headEnd.AddBusController();  // settings and the modem caller's identification
    // 0xF2 is 242, the bus controller address given in the help text.
    headEnd.AddDevice(0xF2);     // acknowledges every other bus-controller command

    PtyHeadEnd pty(headEnd);
    // This failure ends the program, whereas a failed modem line or TCP port below leaves the rest
    // running.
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
    ModemModel modem(headEnd);
    modem.dialDelayMs = 3000;
    PtyModem modemLine(modem);
    if (modemLine.Open()) {
        std::printf("Simulated modem on %s\n", modemLine.SlavePath().c_str());
        std::printf(
            "Start koprana with KOPRANA_COM2=%s and choose COM 2 for remote programming "
            "(identification code 4711).\n",
            modemLine.SlavePath().c_str());
    }
    BusControllerSim busController(headEnd);
    // The cast loses nothing, because port is either the default or a ParsePort result from 1 to
    // 65535.
    if (busController.Listen(static_cast<uint16_t>(port)))
        std::printf("Bus controller on 127.0.0.1 port %d (user \"admin\", password \"tq7\").\n",
                    port);
    else
        std::printf("Port %d is not available: no bus controller.\n", port);
    // Output to a pipe or file is buffered and the loop below never ends, so without this flush
    // the printed paths might not appear.
    std::fflush(stdout);
    // One thread serves all three in turn, so a call that blocks delays the other two.
    for (;;) {
        pty.Serve(2);
        modemLine.Serve(2);
        busController.Poll();
    }
}
