#pragma once

// The data rate of an ASI output as typed on the output pages: Mbit/s with up to three
// decimals ("38", "38,5", "38.015"), stored in kbit/s, at most 100,000 Mbit/s; "auto"
// keeps the stored rate.

#include <cstdint>
#include <string>

namespace koprana {

class Window;

inline constexpr int32_t kMaxAsiDataRate = 100000;  // kbit/s

// Reads a rate text into kbit/s: digits with at most one separator (',' or '.') and at most
// three digits after it. False for anything else (the value is then unchanged).
bool ParseAsiDataRate(const std::string& text, int64_t& kbit);

// Checks and stores the rate typed for output n (0-3): "auto" stores nothing; an accepted
// rate goes into `target`; a text that is no rate, or one above the maximum, is refused with
// a message under "Output <letter> (ASI)" and stores nothing. True when not refused.
bool ValidateAsiDataRate(Window* parent, int n, const std::string& text, int32_t& target);

// The stored rate as the pages show it ("38,015"); a negative rate shows as 0.
std::string AsiDataRateText(int32_t kbit);

}  // namespace koprana
