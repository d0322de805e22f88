#include "busctl/LogbookEvents.h"

#include <cstdio>

namespace koprana {

namespace {

constexpr uint16_t kNoClockDate = 53005;  // 01.01.2004

std::string Format(const char* format, int a, int b = 0, int c = 0, int d = 0) {
    char text[96];
    std::snprintf(text, sizeof text, format, a, b, c, d);
    return text;
}

std::string Codes(const char* format, uint8_t event, uint8_t p1, uint8_t p2, uint8_t p3) {
    return Format(format, event & 0x3F, p1, p2, p3);
}

std::string DebugInfo(uint8_t event, uint8_t p1, uint8_t p2, uint8_t p3) {
    return Codes("Debug-Info (%02x,%02x,%02x,%02x)", event, p1, p2, p3);
}

std::string PlainEvent(uint8_t event, uint8_t p1, uint8_t p2, uint8_t p3) {
    return Codes("Event (%02x,%02x,%02x,%02x)", event, p1, p2, p3);
}

// The transport-stream events that name only an output or an input by letter.
const char* LetteredText(uint8_t event) {
    switch (event) {
        case 39: return "PAT-Repetition rate configured (Output %X)";
        case 40: return "CAT-Repetition rate configured (Output %X)";
        case 41: return "BAT-Repetition rate configured (Output %X)";
        case 42: return "SDTactual-Repetition rate configured (Output %X)";
        case 43: return "SDTother-Repetition rate configured (Output %X)";
        case 44: return "Output data rate configured (Output %X)";
        case 45: return "TS-ID configured (Output %X)";
        case 46: return "ON-ID configured (Output %X)";
        case 49: return "RF-Converter is locked (Output %X)";
        case 68: return "PAT is present (Input %X)";
        case 69: return "PAT is missing (Input %X)";
        case 70: return "PMT is present (Input %X)";
        case 71: return "PMT is missing (Input %X)";
        case 72: return "SDT is present (Input %X)";
        case 73: return "SDT is missing (Input %X)";
        case 74: return "NIT is present (Input %X)";
        case 75: return "NIT is missing (Input %X)";
        case 76: return "CAT is present (Input %X)";
        case 77: return "CAT is missing (Input %X)";
        case 78: return "BAT is present (Input %X)";
        case 79: return "BAT is missing (Input %X)";
        case 80: return "Wrong TS detected (Input %X)";
        case 82: return "No data (Input %X)";
        case 83: return "TS-ID changed (Input %X)";
        case 84: return "ON-ID changed (Input %X)";
        case 96: return "Data rate OK (Output %X)";
        case 97: return "FIFO overflow (Output %X)";
        case 98: return "Data rate error (Output %X)";
        case 99: return "SI/MSI Error (Output %X)";
        default: return nullptr;
    }
}

const char* FixedTsText(uint8_t event) {
    switch (event) {
        case 0: return "End of logbook";
        case 1: return "Board is restarted";
        case 2: return "Timestamp (RTC) is present";
        case 3: return "Status OK";
        case 4: return "TSP has been reset";
        case 5: return "Parameter configured";
        case 9: return "Timesstamp (RTC) is set";
        case 21: return "Fault on";
        case 22: return "Fault off";
        case 23: return "New Firmware downloaded";
        case 24: return "Logbook cleared";
        case 32: return "Remote on";
        case 33: return "Remote off";
        case 34: return "Local access on";
        case 35: return "Local access off";
        case 36: return "PID-Routing configured";
        case 37: return "Service-Routing configured";
        case 38: return "SI-Mode configured";
        default: return nullptr;
    }
}

// Lock events of an input: frontend, ASI or tuner by the card type and the input.
std::string InputLockText(int cardType, uint8_t event, uint8_t p1, int letter) {
    static const char* const kFrontend[] = {"Frontend is unlocked (Input %X)",
                                            "Frontend is unstable (Input %X)",
                                            "Frontend is locked (Input %X)"};
    static const char* const kAsi[] = {"ASI is unlocked (Input %X)", "ASI is unstable (Input %X)",
                                       "ASI is locked (Input %X)"};
    static const char* const kTuner[] = {"Tuner is unlocked (Input %X)",
                                         "Tuner is unstable (Input %X)",
                                         "Tuner is locked (Input %X)"};
    const int k = event - 64;
    const char* format = cardType >= 149 && cardType <= 155 ? kFrontend[k]
                         : cardType == 156                  ? kAsi[k]
                         : p1 < 3                           ? kTuner[k]
                                                            : kAsi[k];
    return Format(format, letter);
}

const char* PlainCardText(uint8_t event) {
    switch (event) {
        case 1: return "Board is restarted";
        case 2: return "Timestamp (RTC) is present";
        case 3: return "Status OK";
        case 4: return "TSP has been reset";
        case 5: return "Parameter configured";
        case 16: return "Data rate OK";
        case 17: return "FIFO overflow";
        case 18: return "Data rate error";
        case 21: return "Fault on";
        case 22: return "Fault off";
        case 23: return "New Software downloaded";
        case 24: return "Logbook cleared";
        case 32: return "Remote on";
        case 33: return "Remote off";
        case 34: return "Local access on";
        case 35: return "Local access off";
        default: return nullptr;
    }
}

const char* const kChannelEvents[] = {
    nullptr,          "Tuner is unlocked", "Tuner is unstable", "Tuner is locked", "PAT is present",
    "PAT is missing", "PMT is present",    "PMT is missing",    "SDT is present",  "SDT is missing",
    "NIT is present", "NIT is missing",    "CAT is present",    "CAT is missing",  "BAT is present",
    "BAT is missing", "TS is missing",
};

}  // namespace

void LogbookEntry::SetFromUnixSeconds(uint32_t seconds) {
    mjd = static_cast<uint16_t>(seconds / 86400 + 40587);
    const uint32_t rest = seconds % 86400;
    const uint32_t h = rest / 3600, m = rest % 3600 / 60, s = rest % 60;
    time = static_cast<uint16_t>(h << 11 | m << 5 | s / 2);
}

bool LogbookCountsSeconds(int cardType) {
    return (cardType >= 149 && cardType <= 156) || cardType == 193 || cardType == 194 ||
           cardType == 248;
}

std::string MjdToDateText(uint16_t mjd) {
    if (mjd == kNoClockDate) return "no RTC";
    const int yp = static_cast<int>((mjd - 15078.2) / 365.25);
    const int mp = static_cast<int>((mjd - 14956.1 - static_cast<int>(yp * 365.25)) / 30.6001);
    const int day = mjd - 14956 - static_cast<int>(yp * 365.25) - static_cast<int>(mp * 30.6001);
    const int k = mp == 14 || mp == 15 ? 1 : 0;
    return Format("%02d.%02d.%04d", day, mp - 1 - 12 * k, yp + k + 1900);
}

std::string DecodeTsCardLogEvent(int cardType, uint8_t event, uint8_t p1, uint8_t p2, uint8_t p3) {
    const int letter = (p1 & 0x0F) + 9;
    if (const char* text = FixedTsText(event)) return text;
    if (const char* format = LetteredText(event)) return Format(format, letter);
    switch (event) {
        case 6: return Format("New Software downloaded (Part %d)", p1 + 1);
        case 7: return Format("Software download error! (Reason %.2x)", p1);
        case 10:
        case 11:
        case 12:
        case 14:
        case 81: return DebugInfo(event, p1, p2, p3);
        case 25: return Format("Temperature: %d\u00B0C", p1);
        case 48: return Format("RF-Converter is unlocked (Output %X - %d)", letter, p2);
        case 64:
        case 65:
        case 66: return InputLockText(cardType, event, p1, letter);
        default: return PlainEvent(event, p1, p2, p3);
    }
}

std::string DecodeCardLogEvent(uint8_t event, uint8_t p1, uint8_t p2, uint8_t p3) {
    if (event <= 0x40) {
        if (const char* text = PlainCardText(event)) return text;
        if (event == 6 || event == 7 || event == 19 || event == 20)
            return DebugInfo(event, p1, p2, p3);
        return PlainEvent(event, p1, p2, p3);
    }
    const std::string prefix = (event & 0x40) ? "Nutzkanal ==>" : "Barker ==>";
    const int code = event & 0x3F;
    if (code == 17) return DebugInfo(event, p1, p2, p3);
    if (code >= 1 && code <= 16) return prefix + kChannelEvents[code];
    return PlainEvent(event, p1, p2, p3);
}

}  // namespace koprana
