#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/HidDevice.h"
#include "platform/SerialPort.h"

namespace koprana {

class Window;

// The ways a telegram reaches the bus. Each writes one whole telegram (LEN + 3 bytes), collects
// one answer into the 200-byte answer buffer and returns 0 or a DeviceResult.

// Whether the device interface is usable; shows its own message when not. 1 ready, 0 not.
int CheckInterface(Window* window);
// The interface box on a serial port ("COMn"). The port stays open between calls.
int SerialTransfer(const std::string& portName, const uint8_t* telegram, uint8_t* answer);
// The USB interface box (32-byte reports).
int UsbTransfer(const uint8_t* telegram, uint8_t* answer);
// The dialled modem line of a remote-programming connection.
int ModemTransfer(uint8_t* answer, const uint8_t* telegram);
// The bus controller's TCP tunnel.
int BcTunnel(const uint8_t* telegram, uint8_t* answer);

// Closes the interface's serial port (project close, interface change).
void CloseSerialPort();
// One tick of the base-unit window's timer: after more than ten ticks without an exchange
// on it, the open COM port is closed and the bus speed is 19200 baud again.
void ComPortIdleTick();

// How the answer wait of a telegram is chosen: 3000 ms, 5000 ms for commands with bit 0
// set, 500 ms while probing.
uint32_t AnswerWaitMs(const uint8_t* telegram);

extern int32_t InterfaceChecked;    // the COM port opened once; later requests skip the check
extern int32_t ShortReplyWaitOnce;  // the next COM answer gets only 800 ms

// The modem's serial line while a remote-programming connection holds it, else null.
extern SerialLine* ModemPortHandle;
// The modem's COM port ("COMn"), chosen when a call starts.
extern char ModemPortName[6];

// The USB interface box found by the device search, or null.
UsbHid* UsbInterface();
void SetUsbInterface(UsbHid* device);
inline constexpr uint16_t kUsbVendorId = 0x03EB;
inline constexpr uint16_t kUsbProductId = 0x2013;
inline constexpr size_t kUsbReportLength = 32;

// Opens a serial line by port name; the program opens real ports, tests put a simulated
// head-end here. Null restores the real ports.
using SerialLineOpener = std::function<std::unique_ptr<SerialLine>(const std::string& portName)>;
void SetSerialLineOpener(SerialLineOpener opener);
std::unique_ptr<SerialLine> OpenSerialLine(const std::string& portName);

}  // namespace koprana
