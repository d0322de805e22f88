#include "comm/ModemCommand.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <memory>

#include "comm/DeviceRequest.h"
#include "comm/Trace.h"
#include "comm/Transports.h"
#include "platform/Clock.h"
#include "project/Globals.h"
#include "toolkit/UiHost.h"
#include "toolkit/WinTypes.h"

namespace koprana {

namespace {

constexpr int kModemBaud = 19200;
constexpr uint32_t kAnswerWaitMs = 3000;
constexpr uint32_t kHangUpWaitMs = 5000;
constexpr uint32_t kDialWaitMs = 45000;
constexpr uint32_t kDialWaitPerCharMs = 1000;
constexpr uint32_t kDialSettleMs = 3000;
constexpr uint32_t kSettleMs = 2500;
constexpr uint32_t kStillCallingWaitMs = 20000;
constexpr int kStillCallingThreshold = 7;
constexpr int kHangUpThreshold = 4;
constexpr size_t kStillCallingLook = 12;
constexpr uint32_t kPollMs = 10;
constexpr int kPumpEvery = 10;
// A modem takes "+++" as its escape only after a second without data on the line.
constexpr uint32_t kEscapeGuardMs = 1000;
constexpr size_t kTraceChars = 25;

// The port this program opened for the modem, and the name it was opened for.
std::unique_ptr<SerialLine>& OwnedPort() {
    static std::unique_ptr<SerialLine> port;
    return port;
}
std::string& OwnedPortName() {
    static std::string name;
    return name;
}

// The modem's line for `portName`, opened and set up when needed; null when that fails.
SerialLine* ModemLine(const std::string& portName) {
    // A handle this program opened for another COM port is given up for the one now named.
    if (ModemPortHandle && ModemPortHandle == OwnedPort().get() && OwnedPortName() != portName)
        CloseModemPort();
    if (ModemPortHandle) return ModemPortHandle;
    std::unique_ptr<SerialLine> line = OpenSerialLine(portName);
    if (!line) return nullptr;
    if (!line->SetBaudRate(kModemBaud)) return nullptr;
    OwnedPort() = std::move(line);
    OwnedPortName() = portName;
    ModemPortHandle = OwnedPort().get();
    return ModemPortHandle;
}

enum class WaitEnd { kEnough, kTimeOut, kAborted };

// Polls the line until `threshold` bytes are queued or `ms` passed; the Q key gives up.
WaitEnd WaitForBytes(SerialLine& line, uint32_t ms, int threshold) {
    Clock& clock = TheClock();
    const uint32_t start = clock.TickCount();
    for (int pass = 0;; ++pass) {
        const int queued = line.Queued();
        if (threshold > 0 && queued >= threshold) return WaitEnd::kEnough;
        if (queued < 0 || clock.TickCount() - start >= ms) return WaitEnd::kTimeOut;
        if (pass % kPumpEvery == 0) PaintPump();
        if (IsKeyDown('Q')) return WaitEnd::kAborted;
        clock.Sleep(kPollMs);
    }
}

// Reads what is queued into the answer, as far as it fits; the rest is taken off the line.
void ReadAnswer(SerialLine& line, uint8_t* answer) {
    std::memset(answer, 0, kModemBufferSize);
    size_t got = 0;
    for (;;) {
        const int queued = line.Queued();
        if (queued <= 0) break;
        uint8_t chunk[256];
        const size_t n =
            line.Read(chunk, std::min<size_t>(sizeof chunk, static_cast<size_t>(queued)));
        if (n == 0) break;
        const size_t take = std::min(n, kModemBufferSize - 1 - got);
        std::memcpy(answer + got, chunk, take);
        got += take;
    }
}

// A dial answer that shows the modem still calling: in its first bytes an 'R' or 'r'
// (ringing), or a 'D' or 'd' that does not begin the echoed "dt".
bool StillCalling(const uint8_t* answer) {
    const size_t n = strnlen(reinterpret_cast<const char*>(answer), kStillCallingLook);
    for (size_t i = 0; i < n; ++i) {
        const uint8_t c = answer[i];
        const uint8_t next = i + 1 < kModemBufferSize ? answer[i + 1] : 0;
        if (c == 'R' || c == 'r') return true;
        if (c == 'D' && next != 'T') return true;
        if (c == 'd' && next != 't') return true;
    }
    return false;
}

std::string CommandText(int type, const std::string& text) {
    switch (type) {
        case kModemAutoAnswer: return "ats0=2";
        case kModemIgnoreDtr: return "at&d0";
        case kModemResultCodes: return "atq0";
        case kModemQuiet: return "atq1";
        case kModemExtendedResults: return "atx3";
        case kModemStoreProfile: return "at&w0";
        case kModemEchoOn: return "ate1";
        case kModemDial: return "atdt" + text;
        case kModemEscape: return "+++";
        case kModemHangUp: return "ath";
        case kModemFactoryReset: return "at&f";
        case kModemRaw: return text;
        case kModemBackOnline: return "ato";
        default: return {};
    }
}

bool AnswerExpected(int type) {
    return type != kModemQuiet && type != kModemStoreProfile && type != kModemEchoOn &&
           type != kModemEscape;
}

bool OkTested(int type) {
    return type == kModemAutoAnswer || type == kModemIgnoreDtr || type == kModemResultCodes ||
           type == kModemExtendedResults ||
           (type >= kModemHangUp && type <= kModemBackOnline && type != kModemFactoryReset);
}

// "OK" in either case among the first `limit` received bytes.
bool HoldsOk(const uint8_t* answer, size_t limit) {
    const size_t n =
        strnlen(reinterpret_cast<const char*>(answer), std::min(limit, kModemBufferSize));
    for (size_t i = 0; i + 1 < n; ++i)
        if (std::toupper(answer[i]) == 'O' && std::toupper(answer[i + 1]) == 'K') return true;
    return false;
}

// The modem's connect text: after the echoed command (and a following LF), else from the
// first 'C' among the first ten bytes, else the first line of the answer.
std::string ConnectText(const uint8_t* answer, size_t commandLength) {
    const char* a = reinterpret_cast<const char*>(answer);
    const size_t n = strnlen(a, kModemBufferSize);
    size_t start = 0;
    if (n > 0 && (a[0] == 'A' || a[0] == 'a')) {
        start = std::min(commandLength, n);
        if (start < n && a[start] == '\n') ++start;
    } else {
        size_t c = 0;
        while (c < std::min<size_t>(n, 10) && a[c] != 'C' && a[c] != 'c') ++c;
        if (c < std::min<size_t>(n, 10)) {
            start = c;
        } else {
            while (start < n && (a[start] == '\r' || a[start] == '\n')) ++start;
        }
    }
    std::string text;
    for (size_t i = start;
         i < n && a[i] != '\r' && a[i] != '\n' && text.size() < kConnectTextSize - 1; ++i)
        text.push_back(a[i]);
    return text;
}

// The first characters of a command or answer for the trace rings, on one line.
std::string TraceText(const uint8_t* bytes, size_t length) {
    std::string text;
    for (size_t i = 0; i < length && i < kTraceChars && bytes[i] != 0; ++i)
        text.push_back(bytes[i] < 0x20 ? ' ' : static_cast<char>(bytes[i]));
    return text;
}

}  // namespace

int ModemAtExchange(const std::string& portName, Window* /*window*/, const uint8_t* command,
                    size_t length, uint8_t* answer, bool answerExpected) {
    std::memset(answer, 0, kModemBufferSize);
    // A port that cannot be used is a modem that does not answer, not a command that went.
    SerialLine* line = ModemLine(portName);
    if (!line) return result::kModemNoAnswer;

    const char third = length > 2 ? static_cast<char>(command[2]) : 0;
    const bool dial = third == 'd' || third == 'D';
    const bool hangUp = third == 'h' || third == 'H';
    uint32_t waitMs = kAnswerWaitMs;
    if (dial) {
        size_t dialled = 0;
        for (size_t i = 4; i < length; ++i) {
            ++dialled;
            if (command[i] == '\r') break;
        }
        waitMs = kDialWaitMs + kDialWaitPerCharMs * static_cast<uint32_t>(dialled);
    } else if (hangUp) {
        waitMs = kHangUpWaitMs;
    }
    int threshold = hangUp ? kHangUpThreshold : static_cast<int>(length) + 2;

    // What an earlier command left on the line is not this command's answer.
    ReadAnswer(*line, answer);
    std::memset(answer, 0, kModemBufferSize);
    if (!line->Write(command, length)) {
        CloseModemPort();
        return result::kModemNoAnswer;
    }
    for (int pass = 0; pass < 2; ++pass) {
        switch (WaitForBytes(*line, waitMs, threshold)) {
            case WaitEnd::kAborted: return result::kModemNoAnswer;
            case WaitEnd::kTimeOut: return answerExpected ? result::kModemNoAnswer : 0;
            case WaitEnd::kEnough: break;
        }
        if (WaitForBytes(*line, dial ? kDialSettleMs : kSettleMs, 0) == WaitEnd::kAborted)
            return result::kModemNoAnswer;
        ReadAnswer(*line, answer);
        if (!dial || pass > 0 || !StillCalling(answer)) break;
        waitMs = kStillCallingWaitMs;
        threshold = kStillCallingThreshold;
    }
    return 0;
}

int ModemCommand(std::string& text, Window* window, int type) {
    std::string command = CommandText(type, text);
    if (type != kModemEscape) command += "\r\n";
    // What the command buffer cannot hold is never sent in part.
    if (command.size() >= kModemBufferSize) return result::kModemNoAck;
    if (type == kModemEscape) TheClock().Sleep(kEscapeGuardMs);

    const auto* bytes = reinterpret_cast<const uint8_t*>(command.data());
    uint8_t answer[kModemBufferSize];
    for (;;) {
        const int r = ModemAtExchange(ModemPortName, window, bytes, command.size(), answer,
                                      AnswerExpected(type));
        if (TraceMode) {
            TraceRings(TraceText(bytes, command.size()), TraceText(answer, kModemBufferSize));
            TraceRedrawMark = 1;
        }
        if (r != 0) {
            if (MessageBox(window,
                           "The modem does not answer!\n\nPlease check the connections!\n\nRetry?",
                           "Modem Error!", MB_YESNO) == IDYES)
                continue;
            return r;
        }
        if (OkTested(type)) {
            if (HoldsOk(answer, command.size() + 6)) return 0;
            if (MessageBox(window, "(246) Execution Error!\n\n Retry?", "Error!", MB_YESNO) ==
                IDYES)
                continue;
            return result::kModemNoAck;
        }
        if (type == kModemDial) text = ConnectText(answer, command.size());
        return 0;
    }
}

void CloseModemPort() {
    if (ModemPortHandle == OwnedPort().get()) ModemPortHandle = nullptr;
    OwnedPort().reset();
    OwnedPortName().clear();
    ModemPortHandle = nullptr;
}

}  // namespace koprana
