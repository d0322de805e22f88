/*
 * Maps one routing byte of the current card's record to eight two-button radio groups and back.
 * Bits 0 to 5 choose the source of the six outputs, bits 6 and 7 the stream format and packet
 * length; a set bit means the second button. Fill and Store do nothing until the page has a
 * window.
 */
#include "cards/analog/Karte_DVB_PAL_Twin_ASI.h"

#include "project/Globals.h"
#include "project/ProjectTables.h"
#include "resources/PalTwinTemplates.h"

namespace koprana {

namespace {

constexpr size_t kRouting = 34;
constexpr uint8_t kTsFormatBit = 0x40, kPacketLengthBit = 0x80;

uint8_t& Routing() {
    return Card(CurrentUnit, CurrentCard).U8(kRouting);
}

// The two buttons of a group need consecutive ids, and the groups of the six outputs must follow
// each other in steps of two, since the ids are computed.
int GroupValue(const Window& w, int first) {
    const int id = w.GetCheckedRadioButton(first, first + 1);
    return id == 0 ? -1 : id - first;
}

void SetGroup(Window& w, int first, bool second) {
    w.CheckRadioButton(first, first + 1, second ? first + 1 : first);
}

}  // namespace

Karte_DVB_PAL_Twin_ASI::Karte_DVB_PAL_Twin_ASI() : PropertyPage(kKarteDvbPalTwinAsiTemplate) {}

int Karte_DVB_PAL_Twin_ASI::Output(int n) const {
    return GroupValue(*this, IDC_DPTA_OUTPUT1_A + 2 * n);
}

int Karte_DVB_PAL_Twin_ASI::PacketLength() const {
    return GroupValue(*this, IDC_DPTA_188);
}

int Karte_DVB_PAL_Twin_ASI::TsFormat() const {
    return GroupValue(*this, IDC_DPTA_CONTINUOUS);
}

void Karte_DVB_PAL_Twin_ASI::Fill() {
    if (!HasHandle()) return;
    // With 0x41, output 1 shows channel B, outputs 2 to 6 channel A, and the format group its
    // second button.
    const uint8_t b = Routing();
    for (int n = 0; n < 6; ++n) SetGroup(*this, IDC_DPTA_OUTPUT1_A + 2 * n, (b >> n) & 1);
    SetGroup(*this, IDC_DPTA_CONTINUOUS, (b & kTsFormatBit) != 0);
    SetGroup(*this, IDC_DPTA_188, (b & kPacketLengthBit) != 0);
}

void Karte_DVB_PAL_Twin_ASI::Store() {
    if (!HasHandle()) return;
    uint8_t b = Routing();
    auto put = [&b](int value, uint8_t bit) {
        if (value < 0) return;
        b = static_cast<uint8_t>(value ? (b | bit) : (b & ~bit));
    };
    for (int n = 0; n < 6; ++n) put(Output(n), static_cast<uint8_t>(1u << n));
    put(TsFormat(), kTsFormatBit);
    put(PacketLength(), kPacketLengthBit);
    Routing() = b;
}

}  // namespace koprana
