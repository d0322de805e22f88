#pragma once

// Where the FM program cards keep a program's service in their record, and the tuner kinds
// of their types; shared by the sheet's loading, collecting and service assignment.

#include <cstddef>

#include "project/UnitRecords.h"
#include "project/ValueSets.h"

namespace koprana::velio {

inline bool IsAsi(int type) {
    return type == 128 || type == 220;
}
inline bool IsSatellite(int type) {
    return IsOneOf(type, {130, 131, 221});
}
// Program p's entry: flags (bit 2: tuner B), level, frequency low and high byte.
inline size_t Entry(int p) {
    return CardRecord::kFmPrograms + 4 * static_cast<size_t>(p);
}
inline size_t ServiceName(int p) {
    return CardRecord::kChannelA.programNames + CardRecord::kProgramNameWidth * p;
}
inline size_t ServiceId(int p) {
    return 622 + 2 * static_cast<size_t>(p);
}
inline size_t ServiceStreamId(int p) {
    return 1432 + 2 * static_cast<size_t>(p);
}
inline size_t RdsText(int p) {
    return 852 + 21 * static_cast<size_t>(p);
}
inline size_t RdsFlags(int p) {
    return 786 + 2 * static_cast<size_t>(p);
}

}  // namespace koprana::velio
