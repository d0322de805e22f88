#pragma once

#include <cstring>
#include <memory>
#include <string>

#include "CommFixture.h"
#include "comm/ModemCommand.h"
#include "sim/SimModem.h"

namespace koprana {

// The project's head-end behind a simulated modem: every serial port but the interface's
// (COM1) opens the line to the modem; the interface's port reaches the head-end directly.
class ModemTest : public CommTest {
protected:
    ModemTest() {
        std::strcpy(ModemPortName, "COM2");
        SetSerialLineOpener([this](const std::string& name) -> std::unique_ptr<SerialLine> {
            ++opens;
            openedNames.push_back(name);
            if (refuseOpen) return nullptr;
            if (name == InterfaceName) return std::make_unique<sim::SimSerialLine>(headEnd, 0);
            auto line = std::make_unique<sim::SimModemLine>(modem);
            lastLine = line.get();
            return line;
        });
    }
    ~ModemTest() override {
        CloseModemPort();
        ModemOnline = 0;
    }

    // What the program wrote to the modem.
    const std::string& Written() const { return modem.Received(); }

    sim::ModemModel modem{headEnd};
    sim::SimModemLine* lastLine = nullptr;
};

}  // namespace koprana
