#pragma once

// Service and PID identifiers on the stream pages: shown and typed in hexadecimal or
// decimal by the one switch HexIdDisplay, the filter lists' placeholder entries, and the
// one-line description of a PID in a service tree.

#include <cstdint>
#include <optional>
#include <string>

#include "project/Globals.h"

namespace koprana {

class ComboBox;
class Window;

// The base a page last filled its identifier fields in. Another page may switch the display
// base while this one is in the background; its fields are then read in the base they show.
class ShownIdBase {
public:
    void Note() { hex_ = HexIdDisplay != 0; }
    // The base to read the fields in: the one noted, or the current one before any.
    bool Hex() const { return hex_.value_or(HexIdDisplay != 0); }

private:
    std::optional<bool> hex_;
};

// The unit labels 1690-1693 of an input page: "hex." or "dec." twice.
void ShowHexDecLabels(Window& page);

// Reads an identifier in the current display base into the low 16 bits of `value`. In
// decimal mode a text with hexadecimal letters is refused with a message (0).
int CheckDecimalHexInput(Window* parent, const std::string& text, uint16_t& value);
// The same in a given base: for a text shown before the display base changed.
int CheckDecimalHexInput(Window* parent, const std::string& text, uint16_t& value, bool hex);

// A TS-ID or ON-ID as an input page shows it: "%.4X" while HexIdDisplay is set, else
// "%.4d" (0 to 65535).
std::string IdentityText(uint16_t value);
// Reads a typed TS-ID or ON-ID in the current display base (blanks around it allowed) into
// `value`. A text that is not wholly a number, or a number beyond 0-65535, leaves `value`
// unchanged and gives false: a wider number is refused, never cut to its low 16 bits.
bool ParseIdentifierText(const std::string& text, uint16_t& value);
// The same in a given base: for a text shown before the display base changed.
bool ParseIdentifierText(const std::string& text, uint16_t& value, bool hex);
// Takes a typed TS-ID or ON-ID into `value` as ParseIdentifierText reads it; an emptied field
// keeps `value`. A text that does not read is refused with a message and gives false, so
// that the page stays open rather than keep the old identity without a word.
bool TakeIdentifierText(Window* parent, const std::string& text, uint16_t& value, bool hex);

// Reads a typed hexadecimal value as the routing pages' prompts read it: blanks, an optional
// "0x", then hexadecimal digits; a text that does not begin with a number counts as 0.
// A number wider than 16 bits gives false and leaves `value`: it is refused, never cut.
bool ReadTypedHex(const std::string& text, uint16_t& value);

// 1 when entry 0 is a placeholder word ("none", "all") rather than an identifier.
int ComboShowsPlaceholder(const ComboBox& combo);

// Deletes the selected filter entry unless the list holds its placeholder; an emptied list
// gets "none" (or "all" with `all`). Entry 0 is selected at the end.
void RemoveFilterComboEntry(ComboBox& combo, int all);

// "(0x0100) - Video MPEG-2 (deu)" and its forms with a remapped PID and a data rate.
// `language` may be null; stream types 256-258 stand for PMT, PCR and ECM.
void DescribePidEntry(const char* language, std::string& text, int streamType, uint16_t pid,
                      int remapped, uint16_t newPid, int withRate, double rateMbps, uint16_t casId);

}  // namespace koprana
