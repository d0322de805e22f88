#pragma once

// A typed filter value of the filtering twin transmodulator pages: asked in the one-line
// text input ("Data Input") and read as hexadecimal.

#include <cstdint>
#include <string>

namespace koprana {

class Window;

// Reads a list entry's text ("01FF", "0x1ff", blanks around it) as a hexadecimal number;
// false, with `value` unchanged, for a text that is not wholly one or exceeds 16 bits.
bool ReadFilterHex(const std::string& text, uint16_t& value);
// True when the text is wholly a hexadecimal number in that form, whatever its width.
bool IsFilterHexText(const std::string& text);

// Asks for one value with `prompt`. A text that is not a hexadecimal number, or a value
// above `maximum`, is refused with "Wrong input!" rather than taken as 0 or cut: PID 0 would
// drop the PAT, and a PID above 1FFF collides with the list's used mark. False: nothing to
// add (cancelled or refused).
bool AskFilterValue(Window& owner, const std::string& prompt, uint16_t maximum, uint16_t& value);

}  // namespace koprana
