#pragma once

#include <array>
#include <cstdint>

#include "sim/HeadEnd.h"

namespace koprana {
struct CardDataArea;
struct CardRecord;
}  // namespace koprana

namespace koprana::sim {

// Plugs an A/V encoder card (type 110 QAM or 111 COFDM 2K) into a slot, configured as the
// given data area and record say: its configuration tables (output tuning, output extras,
// SI settings and the encoder settings with names, identifiers and the ASI output) are built
// by the program's own table encoder, its record answers request 0. Its status table carries
// the status bytes, the error bit (bit 0 of the first error flag byte) and the four error
// bytes a, b, c, d.
Card& PlaceEncoderCard(BaseUnit& unit, int slot, const CardRecord& record, const CardDataArea& area,
                       int projectUnit, int projectSlot);

// The card's status table: status bytes 0-3, the error flag bytes (bit 0 of the first: an
// error is reported) and the error bytes a, b, c, d.
void SetEncoderStatus(Card& card, std::array<uint8_t, 4> status, uint8_t errorFlags,
                      std::array<uint8_t, 4> errorBytes);

}  // namespace koprana::sim
