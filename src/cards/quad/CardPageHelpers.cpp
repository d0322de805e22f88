/*
 * Turns raw card data into what the editor pages show, and writes typed values back to the card's
 * records and routing tables. Status helpers pick bits out of the card status area and fold them
 * into display codes or message text. Identity helpers move TS-ID and ON-ID between text and two
 * stores: the card record for front ends 0 and 1, the card data area for the others. Helpers that
 * touch a page's controls follow one pattern: take the typed values first, change the members,
 * then put them back on screen.
 */
#include "cards/quad/CardPageHelpers.h"

#include <algorithm>
#include <cstdio>

#include "cards/common/BitfehlermessungDlg.h"
#include "cards/common/CardTexts.h"
#include "cards/common/IdentifierTexts.h"
#include "comm/ConfigTableTransfer.h"
#include "project/BcdText.h"
#include "project/CardHelpers.h"
#include "project/Globals.h"
#include "project/ProjectTables.h"
#include "project/RoutingTables.h"
#include "toolkit/Controls.h"
#include "toolkit/PropertySheet.h"
#include "toolkit/UiHost.h"
#include "toolkit/WinTypes.h"
#include "ui/Label.h"

namespace koprana {

namespace {

struct BitLine {
    int bit;
    const char* text;
};

// Appends the texts in the order the table lists them, not in bit order, so each table fixes the
// order of the lines in the message.
void AppendSetBits(std::string& text, uint8_t byte, std::initializer_list<BitLine> lines) {
    for (const BitLine& l : lines)
        if (byte & (1u << l.bit)) text += l.text;
}

}  // namespace

std::string HardwareErrorText(int cardType, uint8_t first, uint8_t second, int layout) {
    std::string text;
    if (layout == kTunerErrors) {
        // The first byte is decoded for type 156 alone in this layout; for other types a set bit
        // there adds no line, although the box title still shows the byte.
        if (cardType == 156)
            AppendSetBits(
                text, first,
                {{2, "ASI Software version\n"}, {1, "ASI Software\n"}, {0, "ASI Hardware\n"}});
        // Bit 0 comes last and has no line break, so the text does not end in an empty line when
        // that bit is set. Example: 0x05 gives "Tuner 1", then "Demodulator 1".
        AppendSetBits(text, second,
                      {{6, "Expander\n"},
                       {5, "Tuner 4\n"},
                       {4, "Tuner 3\n"},
                       {3, "Tuner 2\n"},
                       {2, "Tuner 1\n"},
                       {1, "Demodulator 2\n"},
                       {0, "Demodulator 1"}});
    } else {
        AppendSetBits(text, first,
                      {{7, "SRAM Interface 1\n"},
                       {6, "SRAM Interface 2\n"},
                       {3, "Processor-TSP Interface\n"},
                       {2, "TSP Software version\n"},
                       {1, "TSP Software\n"},
                       {0, "TSP Hardware\n"}});
        AppendSetBits(text, second,
                      {{7, "Temperature sensor\n"},
                       {6, "Prozessor-Flash Interface\n"},
                       {5, "Oszillator frequency\n"},
                       {4, "Copy protection\n"},
                       {3, "I2C-Bus Expander B\n"},
                       {2, "I2C-Bus Expander A\n"},
                       {1, "RF-Converter B\n"},
                       {0, "RF-Converter A"}});
    }
    // The message buffer holds 500 bytes with its terminator.
    if (text.size() > 499) text.resize(499);
    return text;
}

int ShowHardwareErrorInfo(Window* owner, int unit, int slot, int layout) {
    // The transfer addresses CurrentUnit and CurrentCard, while the bytes below are read at `unit`
    // and `slot`. Both pairs have to name the same card for the box to show what was just read.
    if (TransferConfigTable(CurrentUnit, owner, CurrentCard, 0, 2, 2, 0, 0, {}, 0) != 0) return 2;
    const CardStatusArea& status = Project().cardStatus[unit];
    const size_t at = layout == kTunerErrors ? CardStatusArea::TunerErrorOffset(slot)
                                             : CardStatusArea::ProcessorErrorOffset(slot);
    const uint8_t first = status.bytes[at], second = status.bytes[at + 1];
    char title[40];
    std::snprintf(title, sizeof title, "Error info (0x%.2X/0x%.2X)", first, second);
    MessageBox(owner, HardwareErrorText(Card(unit, slot).Type(), first, second, layout), title,
               MB_OK | MB_ICONINFORMATION);
    return 0;
}

void ComboSelectOrMark(ComboBox& combo, const std::string& text) {
    // A failed search returns a negative index, which clears the selection; the next line relies
    // on that to notice a missing text. An empty text therefore ends with nothing selected and no
    // mark.
    combo.SetCurSel(combo.FindStringExact(-1, text));
    if (combo.GetCurSel() >= 0 || text.empty()) return;
    const std::string marked = "?" + text + "?";
    int index = combo.FindStringExact(-1, marked);
    if (index < 0) {
        combo.AddString(marked);
        // The index is looked up again rather than taken as the last one, because a sorted list
        // may insert the entry anywhere.
        index = combo.FindStringExact(-1, marked);
    }
    combo.SetCurSel(index);
}

bool IsMarkedEntry(const std::string& text) {
    // One question mark at either end is enough, so a genuine name such as "Test?" counts as
    // marked too.
    return !text.empty() && (text.front() == '?' || text.back() == '?');
}

int ExaminedOutputs(InputPageKind kind, int cardType) {
    switch (kind) {
        case InputPageKind::QuadSf: return cardType == 152 || cardType == 153 ? 2 : 4;
        case InputPageKind::QuadSfM:
            // With 0 outputs the loops in ClearInputPidFilters do not run, so no question is asked
            // and no table is emptied.
            if (cardType == 204 || cardType == 205) return 0;
            return cardType == 248 ? 4 : 2;
        case InputPageKind::QuadTc4:
        case InputPageKind::QuadR:
        case InputPageKind::ServiceFilter:
        case InputPageKind::Router: return 4;
    }
    return 4;
}

void ClearInputPidFilters(PropertyPage& page, int input, int& frontendActive, int outputs) {
    // Brings the clicked state of the box into `frontendActive` before it is tested.
    page.UpdateData(true);
    if (!frontendActive) {
        CardDataArea& data = CardData(CurrentUnit, CurrentCard);
        // The counts are joined with OR, so the result is nonzero as soon as one table on one
        // examined output has an entry.
        int filled = 0;
        for (int o = 0; o < outputs; ++o)
            filled |= ServiceFilterOf(data, o, input).Count() |
                      PidFilterOf(data, o, input).Count() | PidRemapOf(data, o, input).Count() |
                      ServiceRemapOf(data, o, input).Count();
        if (filled != 0) {
            char text[64];
            // Adding 10 and printing in hexadecimal turns the index into a letter: input 2 prints
            // as "C".
            std::snprintf(text, sizeof text, "All PID-Filter for Input %X will be deleted!",
                          input + 10);
            if (MessageBox(&page, text, "Information", MB_OKCANCEL | MB_ICONINFORMATION) != IDOK) {
                // The tables are still untouched here, so restoring the member and redrawing the
                // page undoes the click completely.
                frontendActive = 1;
                page.UpdateData(false);
                return;
            }
            for (int o = 0; o < outputs; ++o) {
                const ServiceFilterTable services = ServiceFilterOf(data, o, input);
                // Both filters return to pass mode with no entries. Clearing the count alone would
                // leave an empty drop filter, which lets the whole input through.
                services.Mode() &= ~ServiceFilterTable::kDrop;
                services.Count() = 0;
                const PidFilterTable pids = PidFilterOf(data, o, input);
                pids.Mode() &= ~1;
                pids.Count() = 0;
                ServiceRemapOf(data, o, input).Count() = 0;
                PidRemapOf(data, o, input).Count() = 0;
            }
        }
    }
    // Runs the page's own store and load, so the screen matches the tables after the change. The
    // reload is skipped when the page refuses to be left.
    if (page.OnKillActive()) page.OnSetActive();
}

void ShowSignalQuality(Window* owner, int input, int& statusRefreshRequest) {
    BitfehlermessungDlg dialog;
    dialog.m_Input = static_cast<uint8_t>(input);
    dialog.DoModal(owner);
    statusRefreshRequest = 1;
}

bool StoreFrontEndIds(Window* page, int n, const std::string& tsId, const std::string& onId,
                      LockIdForm form, bool hex) {
    CardRecord& rec = Card(CurrentUnit, CurrentCard);
    CardDataArea& data = CardData(CurrentUnit, CurrentCard);
    // Both values start from the stored identities, so a field that supplies no new number writes
    // the old one back.
    uint16_t ts = n < 2 ? rec.TransportStreamId(n) : data.InputTsId(n);
    uint16_t on = n < 2 ? rec.OriginalNetworkId(n) : data.InputOnId(n);
    // Both texts are read before the first write below, so a bad ON-ID cannot leave a new TS-ID
    // stored on its own.
    if (!TakeIdentifierText(page, tsId, ts, hex) || !TakeIdentifierText(page, onId, on, hex))
        return false;
    if (n < 2) {
        rec.SetTransportStreamId(n, ts);
        rec.SetOriginalNetworkId(n, on);
    }
    if (n >= 2 || form == LockIdForm::DiveSf) {
        data.SetInputTsId(n, ts);
        data.SetInputOnId(n, on);
    }
    const size_t out = RoutingLayout::OutputId(n);
    if (form == LockIdForm::DiveSf) {
        // An output without identities of its own takes those of the front end feeding it.
        if (data.I32(out) == 0 && data.U16(out + 4) == 0 && data.U16(out + 6) == 0) {
            data.SetU16(out + 4, ts);
            data.SetU16(out + 6, on);
        }
    } else if (n >= 2) {
        data.SetU16(out + 4, ts);
        data.SetU16(out + 6, on);
    }
    return true;
}

void ShowFrontEndIds(int n, std::string& tsId, std::string& onId) {
    CardRecord& rec = Card(CurrentUnit, CurrentCard);
    CardDataArea& data = CardData(CurrentUnit, CurrentCard);
    tsId = IdentityText(n < 2 ? rec.TransportStreamId(n) : data.InputTsId(n));
    onId = IdentityText(n < 2 ? rec.OriginalNetworkId(n) : data.InputOnId(n));
}

void ShowInputStatusLabels(std::span<CLabel> labels) {
    CardStatusArea& status = Project().cardStatus[CurrentUnit];
    for (size_t n = 0; n < labels.size(); ++n) {
        const int k = static_cast<int>(n);
        if (status.ValidMark(CurrentCard, k))
            ShowCardStatus(static_cast<uint8_t>(status.StatusByte(CurrentCard, k) & 0xF2),
                           labels[n]);
    }
}

void SwitchIdentityBase(const std::function<bool()>& storeIds, const std::function<void()>& showIds,
                        const std::function<void()>& showLabels) {
    // The typed texts are still in the old base. Switching first would read "100" as a different
    // number, so a refused text also keeps the old base.
    if (!storeIds()) return;
    HexIdDisplay = 1 - HexIdDisplay;
    showIds();
    showLabels();
}

void ServeStatusRefresh(PropertyPage& page, int& request, const std::function<void()>& showStatus) {
    if (!request) return;
    // Without this exchange, the closing UpdateData(false) would put outdated member values over
    // what the user has typed.
    page.UpdateData(true);
    showStatus();
    request = 0;
    page.UpdateData(false);
}

void ShowPairedChannel(float mhz, int column, ComboBox& channel, std::string& target) {
    char out[32];
    std::snprintf(out, sizeof out, "%.1f", static_cast<double>(mhz));
    target = out;
    // The comparison below is on text, so the decimal point must become a comma: 306.0 turns into
    // "306,0".
    std::replace(target.begin(), target.end(), '.', ',');
    const ChannelTable& table = Project().channels;
    int row = -1;
    // The search ends at the first match, and the row count is also held to kMaxRows so that a
    // larger stored count cannot run past the table.
    for (int r = 0; r < table.rowCount && r < ChannelTable::kMaxRows && row < 0; ++r)
        if (table.rows[r].FrequencyText(column) == target) row = r;
    SelectChannelRow(channel, row);
}

void FillNoYesCombo(ListControl& list) {
    list.AddString("No");
    list.AddString("Yes");
}

std::string InputLetter(int index) {
    char text[16];
    std::snprintf(text, sizeof text, "%X", index + 10);
    return text;
}

uint8_t InputStatusCode(int unit, int slot, int k) {
    CardStatusArea& st = Project().cardStatus[unit];
    const uint8_t b = st.U8(CardStatusArea::InputByteOffset(slot, k));
    // Bit 5 can come from either byte, since the mask 0x22 lets it through as well. Example:
    // status byte 0x02 and block byte 0x03 give 0x02 | 0x20 | 0x08 = 0x2A.
    return static_cast<uint8_t>((st.StatusByte(slot, k) & 0x22) | ((b & 0x01) << 5) |
                                ((b & 0x02) << 2));
}

uint8_t OutputStatusCode(int unit, int slot, int n) {
    const uint8_t c = Project().cardStatus[unit].U8(CardStatusArea::OutputByteOffset(slot, n));
    // Example: 0x11 gives 0x80 | 0x01 = 0x81.
    return static_cast<uint8_t>(((c & 0x01) << 7) | ((c >> 4) & 0x01));
}

bool TunerErrorReported(int unit, int slot) {
    CardStatusArea& st = Project().cardStatus[unit];
    return st.U8(CardStatusArea::TunerErrorOffset(slot)) != 0 ||
           st.U8(CardStatusArea::TunerErrorOffset(slot) + 1) != 0;
}

bool ProcessorErrorReported(int unit, int slot) {
    CardStatusArea& st = Project().cardStatus[unit];
    return st.U8(CardStatusArea::ProcessorErrorOffset(slot)) != 0 ||
           st.U8(CardStatusArea::ProcessorErrorOffset(slot) + 1) != 0;
}

}  // namespace koprana
