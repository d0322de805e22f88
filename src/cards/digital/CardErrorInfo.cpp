/*
 * Turns two error bytes of a card into readable lines, one for each set bit that has a text, and
 * shows them in a message box with the raw bytes in the caption.
 */
#include "cards/digital/CardErrorInfo.h"

#include <cstdio>

#include "toolkit/UiHost.h"
#include "toolkit/WinTypes.h"

namespace koprana {

std::string CardErrorInfoText(uint8_t first, uint8_t second) {
    // The index is the bit number, so the order of the entries must not change: bit 0 is the first
    // text, bit 7 the last.
    static constexpr const char* kFirst[8] = {"TSP: Hardware",
                                              "TSP: Software",
                                              "TSP: Software version",
                                              "Processor-TSP interface",
                                              "TSP-Modulator A interface",
                                              "TSP-Modulator B interface",
                                              "TSP-DCM",
                                              "TSP-SRAM interface"};
    // Bit 4 of the second byte has no line.
    static constexpr const char* kSecond[8] = {"Modulator: Hardware",
                                               "Modulator: Wrong Software",
                                               "Modulator: Software version",
                                               "Modulator: I2C-Bus",
                                               nullptr,
                                               "Oszillator frequency",
                                               "Processor-Flash interface",
                                               "Modulator: No software"};
    std::string text;
    // Runs from bit 7 down, so 0x81 gives "TSP-SRAM interface" before "TSP: Hardware". Lines of
    // the first byte precede those of the second, and two zero bytes give an empty text.
    for (int bit = 7; bit >= 0; --bit)
        if (first & (1 << bit)) text += std::string(kFirst[bit]) + "\n";
    for (int bit = 7; bit >= 0; --bit)
        if ((second & (1 << bit)) && kSecond[bit]) text += std::string(kSecond[bit]) + "\n";
    return text;
}

void ShowCardErrorInfo(Window* parent, uint8_t first, uint8_t second) {
    char caption[40];
    // Each byte is padded to two digits, so 5 appears as 0x05. A set bit 4 of the second byte can
    // be seen only here.
    std::snprintf(caption, sizeof caption, "Error info (0x%.2X/0x%.2X)", first, second);
    MessageBox(parent, CardErrorInfoText(first, second), caption, MB_OK | MB_ICONINFORMATION);
}

}  // namespace koprana
