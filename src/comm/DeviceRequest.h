#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace koprana {

class Window;

// The outcome of a device exchange. Besides these, a device's own status byte is passed on
// when the person declined to retry it, and the bus-controller link's results (257 and
// above) pass through unchanged.
using DeviceResult = int;
// The request code a caller names; the telegram's command byte except for the bus-controller
// settings requests, which go out under other command bytes.
using BusRequest = uint8_t;
namespace result {
inline constexpr DeviceResult kOk = 0;
inline constexpr DeviceResult kNoInterface = 1;  // also: a checksum retry declined
inline constexpr DeviceResult kCancelled = 2;    // single-step mode
inline constexpr DeviceResult kCardNotPresent = 144;
inline constexpr DeviceResult kNoAnswer = 241;
inline constexpr DeviceResult kSwitchedOff = 242;  // the answer equals the telegram
inline constexpr DeviceResult kInvalidAnswer = 243;
inline constexpr DeviceResult kFragmentary = 244;
inline constexpr DeviceResult kModemNoAnswer = 245;
inline constexpr DeviceResult kModemNoAck = 246;
inline constexpr DeviceResult kComPortError = 247;
inline constexpr DeviceResult kNoConnection = 248;
inline constexpr DeviceResult kAgentRequestError = 249;
inline constexpr DeviceResult kAgentApiError = 250;
inline constexpr DeviceResult kFirstLoginResult = 257;
}  // namespace result

// Sends one request to a device on the bus and waits for its answer, with the silent
// retries, the prompts and the storing of what the answer carries. `unit` is the base-unit
// index (the splitter index for the splitter requests), `slot` the card slot 0-7 or the
// table index of indexed requests, `busAddress` the device's address. `data` carries
// request data in and answer data out; requests whose answer length the device decides
// expect room for 150 bytes (152 for the card sub-command 0xE7), and request 0xA0 a card
// record from its byte +26.
DeviceResult DeviceRequest(int unit, uint8_t* data, Window* window, BusRequest request, int slot,
                           uint8_t busAddress);

// Sets ProbeMode for the requests of one scope and gives it back its earlier value on every
// way out: a probing request fails at once after its silent retries, with short answer
// waits, and must not leave later requests failing without a prompt.
class ScopedProbeMode {
public:
    ScopedProbeMode();
    ~ScopedProbeMode();
    ScopedProbeMode(const ScopedProbeMode&) = delete;
    ScopedProbeMode& operator=(const ScopedProbeMode&) = delete;

private:
    int32_t saved_;
};

// State kept between requests for the main window and the bus-controller link.
extern uint32_t LastRequestTick;   // tick count when the last request started
extern int32_t DeviceDataWritten;  // a writing request succeeded since the last login
extern int32_t TraceRedrawMark;    // the trace rings changed: redraw them
extern int32_t BusActivityMark;    // cleared by every attempt
// The last request went out again after an answer was lost or could not be read: the device
// may have received it more than once.
extern int32_t LastRequestRepeated;

}  // namespace koprana
