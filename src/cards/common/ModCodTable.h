#pragma once

namespace koprana {

// The DVB-S2 MODCOD numbers 0-31 (EN 302 307, normal frames): name, the required Es/N0 in
// dB and the spectral efficiency in bits per symbol. Rows the standard leaves open read
// "Unused".
struct ModCodRow {
    const char* name;
    double requiredEsN0;
    double efficiency;
};
inline constexpr int kModCodRows = 32;
extern const ModCodRow ModCodTable[kModCodRows];

}  // namespace koprana
