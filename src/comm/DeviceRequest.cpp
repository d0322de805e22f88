/*
 * Carries out one bus exchange, from building the telegram to storing its answer, looping until it
 * succeeds, fails for good or the person declines a retry. DeviceRequest seals the telegram once;
 * Transfer picks the way out, CheckFrame judges the form of what came back, and StoreAnswer takes
 * over an answer with status 0. Transport failures (a positive r) and device status bytes follow
 * separate retry paths that share one attempt counter. ProbeMode silences the prompt of the first
 * path, QuietDeviceStatus that of the second.
 */
#include "comm/DeviceRequest.h"

#include <cstdio>
#include <cstring>
#include <optional>

#include "comm/BusTelegram.h"
#include "comm/DelayMs.h"
#include "comm/RequestTable.h"
#include "comm/Trace.h"
#include "comm/Transports.h"
#include "platform/Clock.h"
#include "project/Globals.h"
#include "project/ProjectTables.h"
#include "project/ValueSets.h"
#include "toolkit/UiHost.h"
#include "toolkit/WinTypes.h"

namespace koprana {

uint32_t LastRequestTick = 0;
int32_t DeviceDataWritten = 0;
int32_t TraceRedrawMark = 0;
int32_t BusActivityMark = 0;
int32_t LastRequestRepeated = 0;

namespace {

using namespace telegram;

// The longest answer any transport may hand over: a serial line cuts every answer there,
// and the callers' buffers are sized for it.
constexpr uint8_t kMaxAnswerLen = 147;

// The card type of the addressed slot, which decides the retry rules; table requests
// name no slot and have none.
int ProjectCardType(int unit, int slot) {
    // The range check must come before Card(), as an indexed request can pass a slot number beyond
    // the card slots. Type 0 is in none of the retry sets below, so such a request gets no
    // card-specific patience.
    if (unit < 0 || unit >= kUnitCount || slot < 0 || slot >= kSlotCount) return 0;
    return Card(unit, slot).Type();
}

// Used in two places: after Yes to a transport prompt it restarts the attempt count, and after
// status 2 or 3 it lengthens the wait. The second use relies on these types also being in
// RetriesStatus2Or3.
bool RetriesAfterYes(int type) {
    return IsOneOf(type, {118, 244, 247});
}

bool RetriesBusy(int type) {
    return IsOneOf(type, {110, 111}) || InRange(type, 149, 156) || InRange(type, 192, 196) ||
           InRange(type, 248, 252);
}

bool RetriesStatus2Or3(int type) {
    return IsOneOf(type, {91, 92, 110, 111, 118, 129, 244}) || InRange(type, 104, 108) ||
           InRange(type, 149, 156) || InRange(type, 192, 196) || InRange(type, 209, 219) ||
           InRange(type, 222, 231) || InRange(type, 247, 252);
}

std::string IpAddressText() {
    return Settings().Text(ProjectSettings::kBcIpAddress, 16);
}

// The format must hold exactly one %s. Text beyond 255 characters is cut by snprintf.
std::string Printf(const char* format, const std::string& text) {
    char buffer[256];
    std::snprintf(buffer, sizeof buffer, format, text.c_str());
    return buffer;
}

// The prompt for a transport failure; nothing for results whose sender already spoke.
std::optional<std::string> TransportMessage(int r, BusRequest request, uint8_t busAddress) {
    switch (r) {
        case result::kNoAnswer: {
            if (request >= 0x90 && request <= 0x92)
                return "The buscontroller does not reply!\n\nPlease check the connections!\n\n"
                       "Retry?";
            char buffer[160];
            std::snprintf(buffer, sizeof buffer,
                          "Device with bus address %d does not reply!\n\nPlease check the "
                          "connections\nand the bus addresses.\n\nRetry?",
                          busAddress);
            return buffer;
        }
        case result::kSwitchedOff: return "The device is switched 'OFF'!\n\nRetry?";
        case result::kInvalidAnswer: return "The received data are invalid!\n\nRetry?";
        case result::kFragmentary: return "The received data are fragmentary!\n\nRetry?";
        case result::kModemNoAnswer: return "The modem does not reply!\n\nRetry?";
        case result::kModemNoAck: return "The modem did not acknowledge the command!\n\nRetry?";
        case result::kComPortError:
            return "COM-Port Error!\nPlease check the setup of the COM-Port!\n\nRetry?";
        case result::kNoConnection:
            return Printf("No connection to (%s)!\n\nRetry?", IpAddressText());
        case result::kAgentRequestError:
            return Printf("Agent Request Error (%s)!\n\nRetry?", IpAddressText());
        case result::kAgentApiError:
            return Printf("Agent API Error (%s)!\n\nRetry?", IpAddressText());
        // An empty result makes DeviceRequest return the code without asking, so a new transport
        // result needs a case here if the person is to be offered a retry.
        default: return std::nullopt;
    }
}

// Step 4: choose the transport and exchange one telegram.
int Transfer(Window* window, const uint8_t* t, uint8_t* a, bool& immediate) {
    // The order sets the priority: an online modem wins over the network link, and the local
    // interface is tried when neither applies.
    if (ModemOnline) return ModemTransfer(a, t);
    if (Settings().I32(ProjectSettings::kBusController) == 1 &&
        Settings().I32(ProjectSettings::kTcpControl) == 1) {
        // The link has spoken for itself about every result of its own; none of them is
        // worth a silent retry over a link that did not log in.
        int r = BcTunnel(t, a);
        immediate = r >= result::kFirstLoginResult;
        return r;
    }
    // The local interface is checked before its name is used, and a failed check ends the request
    // at once through `immediate`, without retries.
    if (!InterfaceChecked && !CheckInterface(window)) {
        immediate = true;
        return result::kNoInterface;
    }
    if (InterfaceName[0] == 'U') return UsbTransfer(t, a);
    // strnlen bounds the copy, so a name that fills the whole array without a terminator is still
    // read correctly.
    return SerialTransfer(std::string(InterfaceName, strnlen(InterfaceName, sizeof InterfaceName)),
                          t, a);
}

// What came back must be a frame of ours: the start bytes, a LEN that fits, no echo.
int CheckFrame(const uint8_t* t, const uint8_t* a) {
    size_t size = FrameSize(a);
    // The echo test comes first so that a returned telegram is reported as a switched-off device
    // and not as invalid data. The sizes are compared before the bytes, so a longer answer that
    // merely begins like the telegram is no echo.
    if (size == FrameSize(t) && std::memcmp(a, t, size) == 0) return result::kSwitchedOff;
    if (a[0] != kAnswerStart0 || a[1] != kAnswerStart1) return result::kInvalidAnswer;
    if (a[kLen] < kMinLen || a[kLen] > kMaxAnswerLen) return result::kInvalidAnswer;
    return result::kOk;
}

}  // namespace

DeviceResult DeviceRequest(int unit, uint8_t* data, Window* window, BusRequest request, int slot,
                           uint8_t busAddress) {
    LastRequestTick = TheClock().TickCount();
    // Requests that carry nothing in or out may be given no buffer.
    uint8_t scratch[CardRecord::kSize] = {};
    if (!data) data = scratch;
    uint8_t t[kBufferSize] = {};
    uint8_t a[kBufferSize] = {};
    // A request that cannot be built returns its code here, before anything is sent and before
    // LastRequestRepeated is reset.
    if (int r = BuildRequest(unit, data, window, request, slot, busAddress, t); r != 0) return r;
    SealTelegram(t);
    const int cardType = ProjectCardType(unit, slot);
    // Set again only by repeatAfterLostAnswer. Retries after a device status, or a repeat chosen
    // in single-step mode, leave it alone because they do not follow a lost answer.
    LastRequestRepeated = 0;
    // Sends the telegram again after an answer that did not arrive whole: the device may
    // have carried it out already.
    auto repeatAfterLostAnswer = [&] {
        PrepareRepeat(request, t);
        LastRequestRepeated = 1;
    };

    // Counts sends for both retry paths together. Two busy answers, for example, raise it from 1
    // to 3, so a lost answer after them goes straight to the prompt without a silent retry.
    int attempt = 1;
    // Skips the question before sending for the one round that the person has just asked to
    // repeat.
    bool repeatChosen = false;
    for (;;) {
        BusActivityMark = 0;
        TraceRedrawMark = 1;
        if (SingleStepMode && !repeatChosen) {
            int answer = MessageBox(window, "--> " + FormatFrame(t, false), "Funktion ausführen?",
                                    MB_YESNOCANCEL | MB_ICONQUESTION);
            if (answer == IDCANCEL) return result::kCancelled;
            // No skips the transfer but still reports kOk, so the caller goes on with `data` not
            // filled from an answer in this round.
            if (answer == IDNO) return result::kOk;
        }
        repeatChosen = false;

        // `answered` below tests the first byte, so bytes left from the previous round would pass
        // for a new answer.
        std::memset(a, 0, sizeof a);
        bool immediate = false;
        int r = Transfer(window, t, a, immediate);
        // Leaves before the trace and the prompts; Transfer sets this for results that a retry
        // here would not help.
        if (immediate) return r;
        const bool answered = a[0] != 0;

        if (SingleStepMode) {
            std::string text = "--> " + FormatFrame(t, true) + "\n\n" +
                               (answered ? "<-- " + FormatFrame(a, true)
                                         : std::string("<-- Keine Antwort vom Gerät!"));
            if (MessageBox(window, text, "Funktion wiederholen?", MB_YESNO | MB_ICONQUESTION) ==
                IDYES) {
                repeatChosen = true;
                continue;
            }
        }
        if (TraceMode)
            TraceExchange("-> " + FormatFrame(t, false),
                          answered ? "<- " + FormatFrame(a, false) : "<- No answer from device!");

        // Frame faults become ordinary transport results, so they get the same silent retries and
        // prompts as a missing answer.
        if (r == 0) r = CheckFrame(t, a);
        uint8_t status = 0;
        if (r == 0) {
            if (!ChecksumValid(a)) {
                // A wrong checksum asks at once, with no silent retry, and Yes does not count as
                // an attempt.
                if (MessageBox(window, "Checksum Error!\n\nRetry?", "Communication Error!",
                               MB_YESNO) == IDYES) {
                    repeatAfterLostAnswer();
                    continue;
                }
                return result::kNoInterface;
            }
            status = a[kStatus];
            if (status == 0) {
                // An answer that arrived whole can still be refused here: kInvalid joins the
                // transport path through r, while kUnsupported is handled as if the device had
                // sent status 2.
                switch (StoreAnswer(unit, data, request, slot, t, a)) {
                    case AnswerOutcome::kStored: return result::kOk;
                    case AnswerOutcome::kCardNotPresent: return result::kCardNotPresent;
                    case AnswerOutcome::kInvalid: r = result::kInvalidAnswer; break;
                    case AnswerOutcome::kUnsupported: status = 2; break;
                }
            }
        }

        if (r > 0) {
            // A first failure waits 1200 ms before the second send, and the next one 500 ms before
            // the third; a third failure prompts. kNoConnection skips the silent retries.
            if (attempt < 3 && r != result::kNoConnection) {
                DelayMs(500);
                if (attempt == 1) DelayMs(700);
                ++attempt;
                repeatAfterLostAnswer();
                continue;
            }
            if (ProbeMode) return r;
            std::optional<std::string> message = TransportMessage(r, request, busAddress);
            if (!message || MessageBox(window, *message, "Interface Error!",
                                       MB_YESNO | MB_ICONQUESTION) != IDYES)
                return r;
            // These cards restart slowly: after Yes they get three silent retries, one more
            // than a first failure gets, as the card may still be starting.
            if (RetriesAfterYes(cardType)) attempt = 0;
            // For other cards the count stays where it was, so after Yes the telegram goes out
            // once more and another failure prompts immediately.
            repeatAfterLostAnswer();
            continue;
        }

        if (status > 128 || QuietDeviceStatus) return status;
        // Starting from 1, this allows nine resends 1.5 seconds apart, about 13.5 seconds of
        // waiting, before the person is asked.
        if (status == 4 && attempt < 10 && RetriesBusy(cardType)) {
            ++attempt;
            DelayMs(1500);
            continue;
        }
        // Starting from 1, four resends follow, 1 second apart or 3 seconds for the
        // RetriesAfterYes types. Yes at the prompt below does not reset the count, so the same
        // status then prompts again after one send.
        if ((status == 2 || status == 3) && attempt < 5 && RetriesStatus2Or3(cardType)) {
            ++attempt;
            DelayMs(1000);
            if (RetriesAfterYes(cardType)) DelayMs(2000);
            continue;
        }
        char caption[48];
        std::snprintf(caption, sizeof caption, "Communication error! (0x%.2X)", status);
        if (MessageBox(window,
                       "Error during data communication!\n\nRetry?\n\n\n\nIf the error occurs "
                       "repeatedly, please check if the software\nversions of the connected "
                       "devices are up-to-date!",
                       caption, MB_YESNO | MB_ICONQUESTION) != IDYES)
            return status;
    }
}

ScopedProbeMode::ScopedProbeMode() : saved_(ProbeMode) {
    // The constructor has already saved the earlier value, so when scopes are nested the inner one
    // restores 1 and the outer one the original setting.
    ProbeMode = 1;
}

ScopedProbeMode::~ScopedProbeMode() {
    ProbeMode = saved_;
}

}  // namespace koprana
