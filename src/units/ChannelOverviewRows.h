#pragma once

// The two tables of the channel and frequency overview, built from the project records:
// every active output of every card with its label, program and frequency (channel view),
// and every output frequency including each program of the multi-program FM cards
// (frequency view). The tables are rebuilt from scratch; they keep no link to the records.

#include <array>
#include <cstdint>
#include <string>

namespace koprana {

class ChannelOverviewRows {
public:
    static constexpr int kFrequencyRows = 400;
    static constexpr int kChannelRows = 120;
    // Names are cut to the 20 characters of the row's field, labels to 4 (counted in the
    // records' Windows-1252 bytes); the rows hold them as the window draws them, in UTF-8.
    static constexpr size_t kNameChars = 20, kLabelChars = 4;
    // FM programs closer than this (MHz) disturb each other.
    static constexpr double kFmSpacingLimit = 0.299;

    enum FrequencyFlags : uint8_t { kDigital = 0x01, kFm = 0x02 };
    enum ChannelFlags : uint8_t {
        kChannelDigital = 0x01,
        kChannelB = 0x02,
        kOutputC = 0x04,
        kOutputD = 0x08,
        kProgramStream = 0x10,
        kContent = 0x20,
    };
    enum Output { kA, kB, kC, kD };

    struct FrequencyRow {
        std::string name;  // "reserved" when the source is empty
        std::string text;  // shown frequency without unit
        uint8_t flags = 0;
        double frequency = 0;  // MHz; the sort key
        uint8_t unit = 0, slot = 0;
    };
    struct ChannelRow {
        std::string programName;
        std::string streamName;
        uint8_t unit = 0, slot = 0;
        std::string label;
        uint8_t flags = 0;
        double frequency = 0;
    };

    void BuildFrequencyRows();
    // Fills the next frequency row for one output of a card; `second` takes the second A or
    // B output of type 88. Does nothing once the table is full.
    void AddFrequencyRow(int unit, int slot, Output output, bool second);
    void BuildChannelRows();
    void SortFrequencyRows();
    void SortChannelRows();

    // The frequency row after FM row `row` lies closer than the spacing limit.
    bool FmTooClose(int row) const;
    // ... and the two cards feed a common output segment (or segments are off).
    bool FmConflict(int row) const;
    // The first FM row from `from` on that conflicts with its successor, or -1.
    int FindFmConflict(int from) const;

    int frequencyCount = 0;
    int channelCount = 0;
    std::array<FrequencyRow, kFrequencyRows> frequencies;
    std::array<ChannelRow, kChannelRows> channels;

private:
    ChannelRow* NextChannelRow(int unit, int slot);
};

// The texts and values of a frequency given as packed BCD (thousands and hundreds in the
// high byte): with a point after the third digit ("471.5"), with a comma ("471,5"), and by
// the FM rule (digits up to 0800 stand for 100.00-108.00 MHz, larger ones for 87.50-99.99).
std::string OverviewFrequencyText(uint16_t bcd);
std::string OverviewFmText(uint16_t bcd);
double OverviewFrequencyValue(uint16_t bcd);

}  // namespace koprana
