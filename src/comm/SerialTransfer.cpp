#include <cstring>

#include "comm/BusSpeed.h"
#include "comm/BusTelegram.h"
#include "comm/DeviceRequest.h"
#include "comm/LineReceiver.h"
#include "comm/Transports.h"
#include "project/Globals.h"
#include "toolkit/UiHost.h"
#include "toolkit/WinTypes.h"

namespace koprana {

int32_t InterfaceChecked = 0;
int32_t ShortReplyWaitOnce = 0;

namespace {

constexpr int kIdleTicksBeforeClose = 10;
int idleTicks = 0;  // timer ticks since the last exchange on the COM port

SerialLineOpener& Opener() {
    static SerialLineOpener opener;
    return opener;
}

// The interface's port, open from the first request until an error or a close.
std::unique_ptr<SerialLine>& OpenPort() {
    static std::unique_ptr<SerialLine> port;
    return port;
}

// The name the open port was opened under.
std::string& OpenPortName() {
    static std::string name;
    return name;
}

}  // namespace

void SetSerialLineOpener(SerialLineOpener opener) {
    CloseSerialPort();
    Opener() = std::move(opener);
}

std::unique_ptr<SerialLine> OpenSerialLine(const std::string& portName) {
    if (Opener()) return Opener()(portName);
    auto port = std::make_unique<SerialPort>();
    if (!port->Open(SerialPort::DevicePath(portName), BusBaudRate)) return nullptr;
    return port;
}

void ComPortIdleTick() {
    if (++idleTicks <= kIdleTicksBeforeClose || !OpenPort()) return;
    // A run at the raised bus speed (a prompt of it may stay open for long) still has to
    // switch the units back at that speed.
    if (RaisedBusSpeedRun()) return;
    BusBaudRate = 19200;
    OpenPort().reset();
}

void CloseSerialPort() {
    OpenPort().reset();
}

uint32_t AnswerWaitMs(const uint8_t* t) {
    if (ProbeMode) return 500;
    return (t[telegram::kCommand] & 1) ? 5000 : 3000;
}

int CheckInterface(Window* window) {
    if (ModemOnline) return 1;
    if (InterfaceName[0] != 'U') {
        std::string name(InterfaceName, strnlen(InterfaceName, sizeof InterfaceName));
        // The port the program holds open between requests is there: a second open of it
        // would be refused, as the port is given to one holder at a time.
        if (OpenPort() && OpenPortName() == name) {
            InterfaceChecked = 1;
            return 1;
        }
        if (!OpenSerialLine(name)) {
            MessageBox(window, name + " cannot be opened!", "Interface Error!", MB_OK);
            return 0;
        }
        InterfaceChecked = 1;
        return 1;
    }
    if (!UsbDevicePresent) {
        MessageBox(window, "No compatible USB device is connected!", "Information", MB_OK);
        return 0;
    }
    return 1;
}

int SerialTransfer(const std::string& portName, const uint8_t* t, uint8_t* answer) {
    idleTicks = 0;
    std::unique_ptr<SerialLine>& port = OpenPort();
    // A port opened for another interface is not the one asked for now.
    if (port && OpenPortName() != portName) port.reset();
    if (!port) {
        port = OpenSerialLine(portName);
        if (!port) return result::kComPortError;
        OpenPortName() = portName;
    }
    if (!port->SetBaudRate(BusBaudRate)) {
        port.reset();
        return result::kComPortError;
    }
    DiscardQueued(*port);
    if (!port->Write(t, telegram::FrameSize(t))) {
        port.reset();
        return result::kComPortError;
    }

    LineReceiveSpec spec;
    spec.waitMs = AnswerWaitMs(t);
    if (ShortReplyWaitOnce) {
        ShortReplyWaitOnce = 0;
        spec.waitMs = 800;
    }
    spec.quitKeyAborts = true;
    int r = ReceiveLineAnswer(*port, t, answer, spec);
    if (r == result::kNoAnswer || r == result::kFragmentary) port.reset();
    return r;
}

}  // namespace koprana
