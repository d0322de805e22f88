#include "cards/routing/CofdmCapacity.h"

#include "project/UnitRecords.h"

namespace koprana {

namespace {

// kbit/s of an 8 MHz channel, by constellation and code rate, for the guard intervals 1/32,
// 1/16, 1/8 and 1/4 (the standard's table of useful bit rates).
constexpr int kRates8MHz[3][5][4] = {
    {{6032, 5855, 5529, 4976},
     {8043, 7806, 7373, 6635},
     {9048, 8782, 8294, 7465},
     {10053, 9758, 9216, 8294},
     {10556, 10246, 9676, 8709}},
    {{12064, 11709, 11059, 9953},
     {16086, 15612, 14745, 13271},
     {18096, 17564, 16588, 14929},
     {20107, 19516, 18431, 16588},
     {21112, 20491, 19353, 17418}},
    {{18096, 17564, 16588, 14929},
     {24128, 23419, 22118, 19906},
     {27144, 26346, 24882, 22394},
     {30160, 29273, 27647, 24882},
     {31668, 30737, 29029, 26126}},
};

}  // namespace

std::optional<double> CofdmUsefulRateKbps(int constellation, int codeRate, int guardInterval,
                                          int bandwidthCode) {
    if (constellation < 0 || constellation > 2 || codeRate < 0 || codeRate > 4 ||
        guardInterval < 0 || guardInterval > 3 || bandwidthCode < 0 || bandwidthCode > 3)
        return std::nullopt;
    // Narrower channels carry the same symbols more slowly.
    return kRates8MHz[constellation][codeRate][guardInterval] * (8 - bandwidthCode) / 8.0;
}

std::optional<double> OutputCofdmRateKbps(const CardRecord& record, int o) {
    const ChannelFields& f = CardRecord::Channel(o);
    const uint8_t modulation = record.bytes[f.modulation];
    const uint8_t coding = record.bytes[f.outputSymbolRate + 1];
    return CofdmUsefulRateKbps(modulation & 0x03, coding & 0x07, (coding >> 4) & 0x07,
                               (modulation >> 4) & 0x07);
}

}  // namespace koprana
