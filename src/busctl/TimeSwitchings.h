#pragma once

// The time-controlled switchings of the bus controller: the card channels that can take turns
// on a shared RF channel, the cards that can give the time of day, and the rows of a
// switching as the settings keep them (bus address, card byte, minutes after midnight).

#include <cstdint>
#include <string>
#include <vector>

namespace koprana {

struct BusControllerSettings;

// One card channel of the time dialog's lists.
struct TimeCardEntry {
    std::string name;   // program name
    std::string label;  // output channel label
    uint8_t busAddress = 0;
    uint8_t unitIndex = 0;
    uint8_t cardByte = 0;  // card number 1-8, bit 7 channel B
};

struct TimeCardLists {
    static constexpr size_t kMaxEntries = 130;
    std::vector<TimeCardEntry> switchable;  // channels that share their RF channel
    std::vector<TimeCardEntry> references;  // cards that can give the time of day
};

// Both lists, built from the project's units and cards, RF channel by RF channel in the
// order of the channel table. An RF channel that only one card channel uses is not offered
// for switching.
TimeCardLists BuildTimeCardLists();

inline constexpr int kSwitchings = 10, kSwitchingRows = 6;

// One row of a switching in the settings.
struct SwitchingRow {
    uint8_t busAddress = 0;  // 0: unused
    uint8_t cardByte = 0;
    uint16_t minutes = 0;
};
SwitchingRow GetSwitchingRow(const BusControllerSettings& bc, int switching, int row);
void SetSwitchingRow(BusControllerSettings& bc, int switching, int row, const SwitchingRow& r);

// A typed switching time ("8:05", "08:05", "805") in minutes after midnight; 24:00 and later
// are midnight.
uint16_t ParseSwitchingTime(const std::string& text);
// "8:05": the hours without a leading zero.
std::string SwitchingTimeText(uint16_t minutes);
// Orders the used rows of a switching by time; unused rows keep their places.
void SortSwitchingRows(BusControllerSettings& bc, int switching);

// "005 - 3. Card" for a time reference, "005 - 3. Card - Channel B" for a row's card.
std::string ReferenceCardText(uint8_t busAddress, uint8_t cardByte);
std::string RowCardText(uint8_t busAddress, uint8_t cardByte);

}  // namespace koprana
