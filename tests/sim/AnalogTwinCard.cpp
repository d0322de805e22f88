#include "sim/AnalogTwinCard.h"

namespace koprana::sim {

uint8_t& TwinConfigByte(Card& card, int offset) {
    if (offset >= 26 && offset <= 39) return card.config[static_cast<size_t>(offset - 26)];
    if (offset >= 833 && offset <= 841) return card.config[static_cast<size_t>(offset - 833 + 14)];
    return card.config[static_cast<size_t>(offset - 848 + 23)];
}

Card& PlaceAnalogTwinCard(BaseUnit& unit, int slot, uint8_t type, uint8_t mainVersion) {
    Card& card = unit.Insert(slot, type);
    card.hardware = mainVersion;
    card.firmware = 0x12;
    auto set = [&card](int offset, uint8_t value) { TwinConfigByte(card, offset) = value; };
    // Output frequencies in tenths of MHz, low digit pair first.
    set(36, 0x12), set(37, 0x47);    // A / 1A 471,2
    set(848, 0x72), set(849, 0x48);  // B / 2A 487,2
    if (type == 88) {
        set(32, 0x92), set(33, 0x47);                                  // 1B 479,2
        set(838, 0x52), set(839, 0x49);                                // 2B 495,2
        set(34, 0x01), set(31, 0x01), set(840, 0x01), set(837, 0x01);  // stereo
    } else if (type == 86) {
        set(27, 0x82), set(28, 0x04);    // input 48,2 MHz
        set(833, 0x52), set(834, 0x05);  // input 55,2 MHz
    } else {
        set(27, 0x14), set(28, 0x12);    // SAT 1214 MHz
        set(833, 0x02), set(834, 0x13);  // SAT 1302 MHz
        for (int carriers : {30, 836}) {
            set(carriers, 0x00), set(carriers + 1, 0x55);      // 5,500
            set(carriers + 2, 0x42), set(carriers + 3, 0x57);  // 5,742
        }
        set(34, 0x41), set(840, 0x41);  // 500 kHz, stereo
        set(35, 112), set(841, 112);    // hub 0 dB
        set(38, 0), set(850, 1);        // SAT inputs 1 and 2
        set(835, 0x01);
    }
    // Switching on, 07:05 and 19:30, VPS transponder 950 MHz, as 0xA0 answers them.
    card.subCommands.blocks[{0xA0, 0}] = {0x01, 0x07, 0x05, 0x19, 0x30, 0x50, 0x09};
    card.subCommands.blocks[{0xA2, 0}] = {0x00, 0xE4, 0x4C, 0x00, 0x14, 0x35};
    card.subCommands.blocks[{0xA4, 0}] = {0x1C, 0x55, 0x57, 0x65, 0x62,
                                          0x1A, 0x55, 0x57, 0x65, 0x67};
    return card;
}

}  // namespace koprana::sim
