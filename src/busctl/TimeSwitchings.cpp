/*
 * Works out which card channels of the project can take turns on one RF channel, and handles the
 * rows that say when each takes over. The list builder goes through the channel table row by row,
 * gathers the card channels whose output label names that row, and keeps them if at least two meet
 * there. The rows live in the bus-controller settings as packed four-byte entries; the other
 * functions read, write and sort them there and turn times and card bytes into text and back.
 */
#include "busctl/TimeSwitchings.h"

#include <algorithm>
#include <cstdio>

#include "project/ProjectTables.h"
#include "project/TypedText.h"
#include "project/ValueSets.h"
#include "units/OutputChannels.h"

namespace koprana {

namespace {

using BCS = BusControllerSettings;

bool Switchable(int t) {
    return IsOneOf(t, {76, 77, 80, 83, 85, 87, 88, 91, 92, 122, 160, 161, 242}) ||
           InRange(t, 104, 109) || InRange(t, 209, 216) || InRange(t, 224, 231);
}
// Types 76, 77 and 104 to 109 are switchable but missing here, so just their channel A is looked
// at.
bool TwoChannels(int t) {
    return IsOneOf(t, {80, 83, 85, 87, 88, 91, 92, 122, 160, 161, 242}) || InRange(t, 209, 216) ||
           InRange(t, 224, 231);
}
// The satellite receivers with PAL output: the program name is the second one, the first
// being the transponder's.
bool ReceiverToPal(int t) {
    return InRange(t, 209, 216) || InRange(t, 224, 231);
}
// Cards whose channel A takes the second name when it has one.
bool SecondNameFirst(int t) {
    return InRange(t, 104, 108) || ReceiverToPal(t);
}

std::string SecondName(const CardRecord& c, int ch) {
    return c.StreamName(ch);
}

// Entries beyond kMaxEntries are dropped without a message, so a full list keeps the first ones in
// channel table order.
void Add(std::vector<TimeCardEntry>& list, TimeCardEntry e) {
    if (list.size() < TimeCardLists::kMaxEntries) list.push_back(std::move(e));
}

}  // namespace

TimeCardLists BuildTimeCardLists() {
    TimeCardLists lists;
    const ProjectTables& p = Project();
    // Both counts come from project data and bound the loops over fixed tables; a negative count
    // gives empty lists.
    const int units = std::clamp(p.settings.UnitCount(), 0, kUnitCount);
    const int rows = std::clamp(p.channels.rowCount, 0, ChannelTable::kMaxRows);
    for (int row = 0; row < rows; ++row) {
        // Whether a card's output label names this row by its first or second name; a label
        // shorter than the name is told apart by the output's code, in the column it keeps.
        auto names = [row](const CardRecord& c, int ch, int which) {
            return RowOfLabel(c.LabelView(ch), which, c.OutputFrequency(ch),
                              UsesFirstNames(c, ch) ? 0 : 1) == row;
        };
        // Candidates wait here until all units have been searched, because the first one cannot
        // know yet whether a second follows.
        std::vector<TimeCardEntry> shared;
        for (int u = 0; u < units; ++u) {
            const BaseUnitRecord& unit = p.units[u];
            const int slots = CardSlotsOfUnitKind(unit.UnitType());
            for (int s = 0; s < slots; ++s) {
                const CardRecord& c = unit.cards[s];
                const int t = c.Type();
                auto entry = [&](const std::string& name, int ch) {
                    // The card byte counts cards from 1 and marks channel B in bit 7: slot index 2
                    // on channel B gives 3 | 0x80 = 0x83.
                    return TimeCardEntry{name, c.Label(ch), p.settings.UnitBusAddress(u),
                                         static_cast<uint8_t>(u),
                                         static_cast<uint8_t>((s + 1) | (ch ? 0x80 : 0))};
                };
                const bool firstA = names(c, 0, 0);
                if (Switchable(t)) {
                    // Types 122 and 242 belong to this row if either of their names leads to it;
                    // the others go by the first name.
                    const bool matches = (t == 122 || t == 242) ? names(c, 0, 1) || firstA : firstA;
                    if (matches && !c.NameText(0).empty()) {
                        std::string name = c.NameText(0);
                        if (SecondNameFirst(t) && !SecondName(c, 0).empty())
                            name = SecondName(c, 0);
                        shared.push_back(entry(name, 0));
                    }
                }
                // A time reference needs no partner on its RF channel, so it goes to its list at
                // once.
                if ((IsOneOf(t, {107, 108}) || ReceiverToPal(t)) && firstA)
                    Add(lists.references, entry(SecondName(c, 0), 0));
                if (!TwoChannels(t)) continue;
                const std::string nameB = c.NameText(1);
                // A match by the second name ends the work on this card, so a channel B whose two
                // names lead to the same row is entered once.
                if ((t == 122 || t == 242) && names(c, 1, 1)) {
                    if (!nameB.empty()) shared.push_back(entry(nameB, 1));
                    continue;
                }
                if (!names(c, 1, 0)) continue;
                if (IsOneOf(t, {80, 85, 87})) {
                    TimeCardEntry ref = entry(nameB, 1);
                    // A reference stands for the card as a whole, so its card byte goes without
                    // the channel bit.
                    ref.cardByte = static_cast<uint8_t>(s + 1);
                    Add(lists.references, ref);
                }
                if (!nameB.empty()) {
                    std::string name = nameB;
                    if (ReceiverToPal(t) && !SecondName(c, 1).empty()) name = SecondName(c, 1);
                    shared.push_back(entry(name, 1));
                }
            }
        }
        // Only an RF channel that two or more card channels share can be time-shared.
        if (shared.size() >= 2)
            for (TimeCardEntry& e : shared) Add(lists.switchable, std::move(e));
    }
    return lists;
}

// A row takes four bytes: bus address, card byte, then the minutes as a 16-bit value. Row 2 starts
// 8 bytes into its switching. Neither index is checked here.
SwitchingRow GetSwitchingRow(const BusControllerSettings& bc, int switching, int row) {
    const size_t at = BCS::SwitchingOffset(switching) + 4 * static_cast<size_t>(row);
    return {bc.U8(at), bc.U8(at + 1), bc.U16(at + 2)};
}

void SetSwitchingRow(BusControllerSettings& bc, int switching, int row, const SwitchingRow& r) {
    const size_t at = BCS::SwitchingOffset(switching) + 4 * static_cast<size_t>(row);
    bc.U8(at) = r.busAddress;
    bc.U8(at + 1) = r.cardByte;
    bc.SetU16(at + 2, r.minutes);
}

uint16_t ParseSwitchingTime(const std::string& typed) {
    // Blanks around the time are no digits, and "8.05" is typed for "8:05".
    std::string digits = WithoutOuterBlanks(typed);
    std::replace(digits.begin(), digits.end(), '.', ':');
    // Five characters hold "08:05"; seconds typed behind it are cut off.
    digits = digits.substr(0, 5);
    std::erase(digits, ':');
    // Three digits lack the leading zero of the hour: "805" becomes "0805", and 8 * 60 + 5 gives
    // 485.
    if (digits.size() < 4) digits = "0" + digits;
    auto number = [&](size_t from) {
        int v = 0;
        for (size_t i = from; i < from + 2 && i < digits.size(); ++i) {
            const char ch = digits[i];
            if (ch < '0' || ch > '9') break;
            v = v * 10 + (ch - '0');
        }
        return v;
    };
    const int minutes = number(0) * 60 + number(2);
    return static_cast<uint16_t>(minutes >= 1440 ? 0 : minutes);
}

std::string SwitchingTimeText(uint16_t minutes) {
    char text[16];
    std::snprintf(text, sizeof text, "%d:%.2d", minutes / 60, minutes % 60);
    return text;
}

// Exchanges a row with a later used one that has an earlier time. Equal times are not exchanged,
// and an unused row with 0 minutes stays where it is, since no time is below 0.
void SortSwitchingRows(BusControllerSettings& bc, int switching) {
    for (int p = 0; p < kSwitchingRows; ++p)
        for (int q = p + 1; q < kSwitchingRows; ++q) {
            const SwitchingRow at = GetSwitchingRow(bc, switching, p);
            const SwitchingRow later = GetSwitchingRow(bc, switching, q);
            if (later.busAddress != 0 && later.minutes < at.minutes) {
                SetSwitchingRow(bc, switching, p, later);
                SetSwitchingRow(bc, switching, q, at);
            }
        }
}

std::string ReferenceCardText(uint8_t busAddress, uint8_t cardByte) {
    char text[32];
    // The mask takes bit 7 off, so 0x83 prints as card 3. With precision 0 a card number of 0
    // prints no digit.
    std::snprintf(text, sizeof text, "%.3d - %.d. Card", busAddress, cardByte & 0x0F);
    return text;
}

std::string RowCardText(uint8_t busAddress, uint8_t cardByte) {
    return ReferenceCardText(busAddress, cardByte) +
           ((cardByte & 0x80) ? " - Channel B" : " - Channel A");
}

}  // namespace koprana
