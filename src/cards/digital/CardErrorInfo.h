#pragma once

#include <cstdint>
#include <string>

namespace koprana {

class Window;

// The lines of the card's two error bytes, one per set bit, first byte from bit 7 down.
std::string CardErrorInfoText(uint8_t first, uint8_t second);
// The error info box: "Error info (0x..%/0x..)" with those lines.
void ShowCardErrorInfo(Window* parent, uint8_t first, uint8_t second);

}  // namespace koprana
