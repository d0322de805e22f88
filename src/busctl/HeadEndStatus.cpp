/*
 * Turns the status bytes held in the project tables into what the monitor windows show: one error
 * value for a base unit, a text for one channel and the look of a field. In the values and codes
 * built here a zero means no fault, so results are simply ORed together. CombinedChannelCode is
 * the shared step: it feeds the unit value by way of TransportStreamCardError and, separately, the
 * channel text of ChannelDetailOf. Nothing here talks to a device, so the results are as old as
 * the last poll.
 */
#include "busctl/HeadEndStatus.h"

#include <cstdio>

#include "cards/common/CardTexts.h"
#include "project/Globals.h"
#include "project/ProjectTables.h"
#include "project/ValueSets.h"
#include "ui/Label.h"

namespace koprana {

// Indexed by the 0-based splitter row. It starts at zero, so a splitter that was never polled
// reads as having no fault.
std::array<uint8_t, 20> SplitterStatus{};

namespace {

using CS = CardStatusArea;

bool Bit(unsigned value, int bit) {
    return ((value >> bit) & 1u) != 0;
}

// Cards whose status bytes the unit's error value leaves out.
bool Counted(int type) {
    // The slot-by-slot poll does not ask these two types either, so their bytes are not refreshed
    // there; keep both lists alike.
    return type != 0x01 && type != 0x67;
}

bool FourInputCard(int type) {
    return InRange(type, 149, 151) || InRange(type, 192, 195);
}

// The status block runs and marks of one card, named as the rules name them.
struct CardState {
    // A view for short use: st refers to the live table rather than a copy, so a later poll shows
    // through. k runs from 0 to 3, and F and G are bit 0 of the input and output flags.
    int unit, slot;
    const CardStatusArea& st;
    const CardDataArea& data;

    CardState(int u, int s) : unit(u), slot(s), st(Project().cardStatus[u]), data(CardData(u, s)) {}
    uint8_t S(int k) const { return st.U8(CS::StatusByteOffset(slot, k)); }
    uint8_t A(int k) const { return st.U8(CS::RawInputStatusOffset(slot, k)); }
    uint8_t B(int k) const { return st.U8(CS::InputByteOffset(slot, k)); }
    uint8_t C(int k) const { return st.U8(CS::OutputByteOffset(slot, k)); }
    bool V(int k) const { return st.ValidMark(slot, k) != 0; }
    bool F(int k) const { return Bit(data.U8(CardDataArea::InputFlagsOffset(k)), 0); }
    bool G(int k) const { return Bit(data.U8(CardDataArea::OutputFlagsOffset(k)), 0); }
};

// The router's fault of its further input and output k (2 or 3).
bool RouterExtraFault(const CardState& c, int k) {
    // Without a valid mark the bytes of k mean nothing, so there is no fault. The input part needs
    // its flag F, while a non-zero output byte is enough by itself.
    if (!c.V(k)) return false;
    return (c.F(k) && ((c.B(k) & 0x03) != 0 || (c.A(k) & 0x80) != 0)) || c.C(k) != 0;
}

std::string Format(const char* format, int a, int b) {
    char text[64];
    std::snprintf(text, sizeof text, format, a, b);
    return text;
}

// The status message of a code for the card in `slot`, as the card editors word it.
std::string StatusMessage(int unit, int slot, uint8_t code) {
    // CardStatusText works on the current card: lend it ours and give the old one back.
    const int32_t savedUnit = CurrentUnit, savedCard = CurrentCard;
    CurrentUnit = unit;
    CurrentCard = slot;
    std::string hex, message, advice;
    CardStatusText(code, 0, hex, message, advice);
    CurrentUnit = savedUnit;
    CurrentCard = savedCard;
    // The advice text is dropped; the result reads as the message followed by the code, such as
    // "(E80)" when hex comes back as 80.
    return message + " - (E" + hex + ")";
}

}  // namespace

namespace {

// The transport-stream cards whose channel details show the code their row counts, the
// status-block faults included (the service filters as the four-input cards).
bool CombinedCodeCard(int type) {
    return InRange(type, 152, 156) || type == 196 || InRange(type, 249, 252);
}

}  // namespace

// These ranges are exactly type 248 plus those of FourInputCard and CombinedCodeCard. A type added
// here needs a place in one of them, or ChannelDetailOf shows its bare status byte.
bool HasStatusBlock(int cardType) {
    return InRange(cardType, 149, 156) || InRange(cardType, 192, 196) ||
           InRange(cardType, 248, 252);
}

// For example 0x75 passes the mask test, 0x67 fails both tests, and 149 (0x95) passes by being
// above 0x6F.
bool HasSecondChannel(int cardType) {
    return (cardType & 0x50) == 0x50 || cardType > 0x6F;
}

uint8_t CombinedChannelCode(int unit, int slot, int k) {
    const CardState c(unit, slot);
    // The card's own bit 0 is discarded. With status 0x03, output byte 0x10 and input byte 0 the
    // code stays 0x03; with status 0x01, output byte 0 and input byte 0x01 it becomes 0x80.
    uint8_t q = static_cast<uint8_t>((c.S(k) & ~1u) | (Bit(c.C(k), 4) ? 1u : 0u));
    if (Bit(c.S(k), 7) || Bit(c.B(k), 0) || Bit(c.C(k), 0)) q |= 0x80;
    return q;
}

uint8_t TransportStreamCardError(int unit, int slot) {
    const int type = Card(unit, slot).Type();
    const CardState c(unit, slot);
    unsigned e = 0;
    for (int k = 0; k < 2; ++k)
        if (c.G(k)) e |= CombinedChannelCode(unit, slot, k);
    // The further channels need a valid mark. The router weighs input and output by their own
    // flags: with F set, G clear, A = 0x80, B = 0x05 and C = 0x01 it adds 0x81 and leaves C out. A
    // four-input card needs G before anything counts.
    for (int k = 2; k < 4; ++k) {
        if (!c.V(k)) continue;
        if (type == 248) {
            if (c.F(k)) e |= (c.A(k) & 0x80u) | (c.B(k) & 0x03u);
            if (c.G(k)) e |= c.C(k);
        } else if (FourInputCard(type) && c.G(k)) {
            e |= (c.B(k) & 0x03u) | c.C(k);
            if (c.F(k)) e |= c.A(k) & 0x80u;
        }
    }
    return static_cast<uint8_t>(e);
}

uint8_t UnitErrorValue(int unit) {
    CardStatusArea& st = Project().cardStatus[unit];
    unsigned e = 0;
    for (int slot = 0; slot < kSlotCount; ++slot) {
        const int type = Card(unit, slot).Type();
        if (!Counted(type)) continue;
        // Both bytes are ORed in whatever the card type or valid mark, even for an empty slot. The
        // poll therefore has to zero the bytes of missing cards and channels.
        e |= st.StatusByte(slot, 0) | st.StatusByte(slot, 1);
        if (HasStatusBlock(type)) e |= TransportStreamCardError(unit, slot);
    }
    const uint8_t kind = Unit(unit).UnitType();
    // Kinds differ in which unit bits mean a fault: bit 3 for the N8, none for R3 and R1Twin, bits
    // 0 and 1 for the rest.
    if (kind == unitkind::kN8)
        e |= st.UnitStatus() & 0x08u;
    else if (kind != unitkind::kR3 && kind != unitkind::kR1Twin)
        e |= st.UnitStatus() & 0x03u;
    return static_cast<uint8_t>(e);
}

void ShowErrorField(CLabel& field, const std::string& text) {
    field.SetBkColor(statuscolour::kError);
    field.SetTextColor(statuscolour::kErrorText);
    field.SetFontBold(true);
    field.SetText(text);
}

// Colours and weight are all set again because the same label may have shown an error before.
void ShowPlainField(CLabel& field, const std::string& text, COLORREF background) {
    field.SetBkColor(background);
    field.SetTextColor(statuscolour::kText);
    field.SetFontBold(false);
    field.SetText(text);
}

void ShowTemperatureField(CLabel& field, int celsius) {
    const std::string text = std::to_string(celsius) + " \u00B0C";
    if (celsius > 55) {
        ShowPlainField(field, text, statuscolour::kError);
        // Has to follow ShowPlainField, which sets black text. 50 is still green, 51 to 55
        // yellow-green, and 56 the first red value.
        field.SetTextColor(statuscolour::kErrorText);
    } else {
        ShowPlainField(field, text, celsius > 50 ? statuscolour::kWarning : statuscolour::kGood);
    }
}

ChannelDetail ChannelDetailOf(int unit, int slot, int channel) {
    const CardRecord& card = Card(unit, slot);
    const int type = card.Type();
    const CardState c(unit, slot);
    // A switched-off output gives code 0, so its channel reads "OK!" whatever its bytes hold.
    const bool offA = card.OutputOff(0), offB = card.OutputOff(1);
    uint8_t x = 0, y = 0;
    bool extra = false;
    if (channel == 0) {
        if (type == 248) {
            x = offA ? 0 : CombinedChannelCode(unit, slot, 0);
            extra = RouterExtraFault(c, 2);
        } else if (FourInputCard(type)) {
            x = offA ? 0 : CombinedChannelCode(unit, slot, 0);
            y = offB ? 0 : CombinedChannelCode(unit, slot, 1);
        } else if (CombinedCodeCard(type)) {
            x = offA ? 0 : CombinedChannelCode(unit, slot, 0);
        } else {
            x = offA ? 0 : c.S(0);
        }
    } else {
        if (type == 248) {
            // The router's second output follows the first one's switch.
            x = offA ? 0 : CombinedChannelCode(unit, slot, 1);
            extra = RouterExtraFault(c, 3);
        } else if (FourInputCard(type)) {
            // Channel B of a four-input card covers k = 2 and 3, which go by the output flags
            // instead of the card record's switches.
            x = c.G(2) ? CombinedChannelCode(unit, slot, 2) : 0;
            y = c.G(3) ? CombinedChannelCode(unit, slot, 3) : 0;
        } else if (CombinedCodeCard(type)) {
            x = offB ? 0 : CombinedChannelCode(unit, slot, 1);
        } else {
            x = offB ? 0 : c.S(1);
        }
    }
    // The two codes and the router's extra fault must all be clear. With x = 0x80 and y = 0 a
    // paired card reads "A1 = (E80)  -  A2 = (E00)", so the good half is shown too.
    if (x == 0 && y == 0 && !extra) return {false, "OK!"};
    if (channel == 0 && IsOneOf(type, {192, 195, 149, 150, 151}))
        return {true, Format("A1 = (E%02X)  -  A2 = (E%02X)", x, y)};
    if (channel == 1 && IsOneOf(type, {192, 195, 149, 150}))
        return {true, Format("B1 = (E%02X)  -  B2 = (E%02X)", x, y)};
    if (channel == 1 && type == 151) return {true, Format("A3 = (E%02X)  -  A4 = (E%02X)", x, y)};
    // The code comes first: a router's extra fault gets its own text only while x is 0.
    if (x != 0) return {true, StatusMessage(unit, slot, x)};
    return {true, channel == 0 ? "Channel C: ASI-Error!" : "Channel D: ASI-Error!"};
}

}  // namespace koprana
