/*
 * Helpers that the routing pages call for hardware error details, for emptying an input's routing
 * tables and for the signal-quality window. The error box reads fresh status from the card and
 * turns two error bytes into lines of text. The emptying works on the current card's data in
 * memory and sends nothing itself; the page's own deactivate and activate handlers then bring its
 * display into line.
 */
#include "cards/routing/PageHelperStandIns.h"

#include <cstdint>
#include <cstdio>
#include <string>

#include "cards/common/BitfehlermessungDlg.h"
#include "comm/ConfigTableTransfer.h"
#include "project/Globals.h"
#include "project/ProjectTables.h"
#include "project/RoutingTables.h"
#include "toolkit/PropertySheet.h"
#include "toolkit/UiHost.h"
#include "toolkit/WinTypes.h"

namespace koprana::standin {

namespace {

// Texts of bits 7 down to 0; null: the bit is not shown.
constexpr const char* kTunerFirst[8] = {nullptr,          nullptr,         nullptr,
                                        nullptr,          nullptr,         "ASI Software version\n",
                                        "ASI Software\n", "ASI Hardware\n"};
constexpr const char* kTunerSecond[8] = {nullptr,           "Expander\n",   "Tuner 4\n",
                                         "Tuner 3\n",       "Tuner 2\n",    "Tuner 1\n",
                                         "Demodulator 2\n", "Demodulator 1"};
constexpr const char* kProcessorFirst[8] = {
    "SRAM Interface 1\n",        "SRAM Interface 2\n",     nullptr,          nullptr,
    "Processor-TSP Interface\n", "TSP Software version\n", "TSP Software\n", "TSP Hardware\n"};
constexpr const char* kProcessorSecond[8] = {
    "Temperature sensor\n",   "Prozessor-Flash Interface\n",
    "Oszillator frequency\n", "Copy protection\n",
    "I2C-Bus Expander B\n",   "I2C-Bus Expander A\n",
    "RF-Converter B\n",       "RF-Converter A"};

// The error pairs of a slot in the card status area, as the status block decodes them.
constexpr size_t kTunerPair = 289, kProcessorPair = 305;

// Layout 0 selects the tuner texts and any other value the processor texts.
const char* const* HardwareErrorLines(int layout, int byteIndex) {
    if (layout == 0) return byteIndex == 0 ? kTunerFirst : kTunerSecond;
    return byteIndex == 0 ? kProcessorFirst : kProcessorSecond;
}

}  // namespace

int ShowHardwareErrorInfo(Window* owner, int unit, int slot, int layout) {
    if (TransferConfigTable(unit, owner, slot, 0, 2, 2, 0, 0, {}, 0) != 0) return 2;
    CardStatusArea& status = Project().cardStatus[unit];
    // Each slot has two neighbouring bytes: the tuner pair of slot 3 is at 289 + 6 = 295 and 296.
    const size_t at = (layout == 0 ? kTunerPair : kProcessorPair) + 2 * static_cast<size_t>(slot);
    const uint8_t pair[2] = {status.U8(at), status.U8(at + 1)};
    // The title shows both raw bytes, so bits without a text, or a first byte whose lines are left
    // out, can still be seen.
    char title[40];
    std::snprintf(title, sizeof title, "Error info (0x%.2X/0x%.2X)", pair[0], pair[1]);

    std::string text;
    // The ASI lines belong to the one card with an ASI tuner front end.
    const bool firstShown = layout != 0 || Card(unit, slot).Type() == 156;
    for (int b = 0; b < 2; ++b) {
        if (b == 0 && !firstShown) continue;
        const char* const* lines = HardwareErrorLines(layout, b);
        // The tables begin with bit 7, hence the index 7 - bit. For layout 1 a pair of 0x00/0x81
        // lists "Temperature sensor" from index 0 and "RF-Converter A" from index 7.
        for (int bit = 7; bit >= 0; --bit)
            if ((pair[b] >> bit) & 1 && lines[7 - bit]) text += lines[7 - bit];
    }
    MessageBox(owner, text, title, MB_OK | MB_ICONINFORMATION);
    return 0;
}

void ClearInputPidFilters(PropertyPage& page, int input, int& frontendActive, int outputs) {
    // The controls must be taken over first, because frontendActive is tested right after.
    page.UpdateData(true);
    if (!frontendActive) {
        CardDataArea& d = CardData(CurrentUnit, CurrentCard);
        // The counts are combined bit by bit, so the result is zero only if all of them are zero;
        // it is not a total.
        int any = 0;
        for (int o = 0; o < outputs; ++o)
            any |= ServiceFilterOf(d, o, input).Count() | PidFilterOf(d, o, input).Count() |
                   PidRemapOf(d, o, input).Count() | ServiceRemapOf(d, o, input).Count();
        if (any) {
            char text[64];
            std::snprintf(text, sizeof text, "All PID-Filter for Input %X will be deleted!",
                          input + 10);
            // On Cancel the tables are untouched, the mark is set again and shown, and the page is
            // not reloaded.
            if (MessageBox(&page, text, "Information", MB_OKCANCEL | MB_ICONINFORMATION) != IDOK) {
                frontendActive = 1;
                page.UpdateData(false);
                return;
            }
            // Only the heads: the entries stay where they are.
            for (int o = 0; o < outputs; ++o) {
                const ServiceFilterTable services = ServiceFilterOf(d, o, input);
                services.Mode() &= static_cast<uint8_t>(~ServiceFilterTable::kDrop);
                services.Count() = 0;
                const PidFilterTable pids = PidFilterOf(d, o, input);
                pids.Mode() &= static_cast<uint8_t>(~ServiceFilterTable::kDrop);
                pids.Count() = 0;
                PidRemapOf(d, o, input).Count() = 0;
                ServiceRemapOf(d, o, input).Count() = 0;
            }
        }
    }
    // Leaving and entering the page in code stores it and loads it again, so its controls follow
    // the emptied tables. This also runs when the front end was switched on or there was nothing
    // to delete.
    page.OnKillActive();
    page.OnSetActive();
}

// DoModal returns only when the window is closed, so the refresh is requested afterwards, whatever
// the dialog's result.
void ShowSignalQuality(Window* owner, int input, int& statusRefreshRequest) {
    BitfehlermessungDlg dialog;
    dialog.m_Input = static_cast<uint8_t>(input);
    dialog.DoModal(owner);
    statusRefreshRequest = 1;
}

}  // namespace koprana::standin
