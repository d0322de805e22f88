#pragma once

// The SI/PSI table rows of the TSR configuration tabs: by table code (low byte the table's
// PID, high byte its variant) how a row's source or priority combo box is filled and read
// back, and the check of a typed repetition rate.

#include <cstdint>
#include <string>

namespace koprana {

class ComboBox;
class Window;

namespace SiTableCode {
constexpr uint16_t kPat = 0x0000, kCat = 0x0001, kNit = 0x0010, kSdtActual = 0x0011,
                   kSdtOther = 0x1011, kBat = 0x1111, kEitActual = 0x0012,
                   kEitActualSchedule = 0x0112, kEitOther = 0x1012, kEitOtherSchedule = 0x1112,
                   kTdt = 0x0014, kPriority = 0x2012, kPrioritySchedule = 0x2112;
}  // namespace SiTableCode

// Whether a static or dynamic NIT is configured for the network, and whether it is dynamic
// (the project's NIT flags).
bool StaticOrDynamicNit();
bool DynamicNit();

// Fills and selects the source (or priority) combo box of a row from its source word, with
// the processing flag that governs the row; `globalSi` is the card's global SDT-other /
// EIT-other processing (header byte 74 bit 0).
void FillSiTableModeCombo(ComboBox& combo, uint16_t value, int processing, uint16_t code,
                          bool globalSi);
// Writes the combo box's selection back into the row's source word.
void ReadSiTableModeCombo(const ComboBox& combo, uint16_t& word, int processing, uint16_t code);

// Checks a typed repetition rate of `table` on output o: a decimal number from 25 to
// `maximum`; otherwise the message and 0.
int CheckRepeatRate(Window* parent, int output, const std::string& table, const std::string& text,
                    int maximum);

// Reads a typed PID in the display base into `pid`: letters in decimal mode are refused as
// CheckDecimalHexInput refuses them; a number above 0x1FFE is refused with the invalid-PID
// message and never cut to 16 bits. A text without a number leaves `pid`. 0 when refused.
int ReadTypedPid(Window* parent, const std::string& text, uint16_t& pid);
// The same in a given base: for a text shown before the display base changed.
int ReadTypedPid(Window* parent, const std::string& text, uint16_t& pid, bool hex);

}  // namespace koprana
