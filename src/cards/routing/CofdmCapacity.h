#pragma once

// The useful bit rate of a non-hierarchical DVB-T channel (EN 300 744), as the terrestrial
// outputs of the service filter are set: constellation 0 QPSK, 1 16-QAM, 2 64-QAM; code rate
// 0 1/2, 1 2/3, 2 3/4, 3 5/6, 4 7/8; guard interval 0 1/32, 1 1/16, 2 1/8, 3 1/4; bandwidth
// code 0 8 MHz, 1 7 MHz, 2 6 MHz, 3 5 MHz.

#include <optional>

namespace koprana {

struct CardRecord;

// kbit/s; nothing for a code without an entry in the standard's table.
std::optional<double> CofdmUsefulRateKbps(int constellation, int codeRate, int guardInterval,
                                          int bandwidthCode);

// The same for output o (0 or 1) of a card record: the modulation byte (constellation in
// bits 0-1, bandwidth code in bits 4-6) and the high byte of the symbol-rate word (code rate
// in bits 0-2, guard interval in bits 4-6).
std::optional<double> OutputCofdmRateKbps(const CardRecord& record, int o);

}  // namespace koprana
