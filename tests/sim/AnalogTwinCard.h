#pragma once

#include <cstdint>

#include "sim/HeadEnd.h"

namespace koprana::sim {

// Plugs an analog modulator card with two RF outputs (types 80, 83, 85, 86, 87) or four
// (type 88, outputs 1A/1B and 2A/2B) into a slot, set up as a working card would answer:
// a channel on every output (471,2 / 479,2 / 487,2 / 495,2 MHz), the satellite receivers
// tuned to 1214 and 1302 MHz with 5,500/5,742 MHz carriers, the converter 86 on 48,2 and
// 55,2 MHz, its main version (0x39 before, 0x40 with the new OIRT hardware), two status
// bytes of 0 (one nibble per output on type 88), the switching block that sub-commands
// 0xA0/0xA1 move (on, 07:05, 19:30, 950 MHz), an RF level block (0xA4/0xA5) and the time
// the card receives by VPS (0xA2: 14:35).
Card& PlaceAnalogTwinCard(BaseUnit& unit, int slot, uint8_t type, uint8_t mainVersion = 0x40);

// The configuration byte of a card that holds record byte `offset` (26-39, 833-841,
// 848-851: the bytes the record telegrams carry).
uint8_t& TwinConfigByte(Card& card, int offset);

}  // namespace koprana::sim
