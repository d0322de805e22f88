#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace koprana {

class Window;

// The AT dialogue with the PC's modem on its COM port (ModemPortName, 19200 8N1). The port
// is opened by the first exchange of a call and stays open in ModemPortHandle, which the
// modem transport then uses for the bus telegrams.

// Room for one AT command and for one answer, the terminating NUL included.
inline constexpr size_t kModemBufferSize = 170;
// Room for the modem's connect text, the terminating NUL included.
inline constexpr size_t kConnectTextSize = 51;

// Sends one AT command and collects the modem's answer into `answer` (kModemBufferSize
// bytes, NUL-terminated; what does not fit is read off the line and dropped). Waits 3000 ms
// for the answer, 5000 ms for a hang-up and 45000 ms plus 1000 ms per dialled character
// for a dial; a dial whose first answer says the modem is still calling waits once more,
// 20000 ms. Returns 0, or 245 when no answer came although one was expected, when the Q key
// cut the wait short, or when the port cannot be opened or set up.
int ModemAtExchange(const std::string& portName, Window* window, const uint8_t* command,
                    size_t length, uint8_t* answer, bool answerExpected);

// The AT commands by number.
enum ModemCommandType : int {
    kModemAutoAnswer = 1,       // "ats0=2"
    kModemIgnoreDtr = 2,        // "at&d0"
    kModemResultCodes = 3,      // "atq0"
    kModemQuiet = 4,            // "atq1"
    kModemExtendedResults = 5,  // "atx3"
    kModemStoreProfile = 6,     // "at&w0"
    kModemEchoOn = 7,           // "ate1"
    kModemDial = 16,            // "atdt" + number
    kModemEscape = 17,          // "+++"
    kModemHangUp = 18,          // "ath"
    kModemFactoryReset = 19,    // "at&f"
    kModemRaw = 20,             // the text itself
    kModemBackOnline = 21,      // "ato"
};

// Builds AT command `type`, sends it on ModemPortName and checks the answer, with the retry
// prompts "Modem Error!" (no answer) and "Error!" (no OK). `text` is the number to dial
// (type 16) or the raw command (type 20); a dial returns the modem's connect text in it.
// Returns 0, 245 (the modem does not answer) or 246 (not acknowledged, or a command too
// long for the command buffer).
int ModemCommand(std::string& text, Window* window, int type);

// Closes the modem's port and forgets its handle.
void CloseModemPort();

}  // namespace koprana
