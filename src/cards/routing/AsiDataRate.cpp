/*
 * Converts output rates between typed text and whole kbit/s without floating point, so no decimals
 * are lost to rounding. ValidateAsiDataRate parses first and writes its target only after the
 * range check.
 */
#include "cards/routing/AsiDataRate.h"

#include <cstdio>

#include "toolkit/UiHost.h"
#include "toolkit/WinTypes.h"

namespace koprana {

bool ParseAsiDataRate(const std::string& text, int64_t& kbit) {
    const size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos) return false;
    const std::string t = text.substr(first, text.find_last_not_of(' ') - first + 1);
    int64_t whole = 0, fraction = 0;
    int wholeDigits = 0, fractionDigits = 0;
    bool separator = false;
    for (char c : t) {
        if (c == ',' || c == '.') {
            if (separator) return false;
            separator = true;
        } else if (c >= '0' && c <= '9') {
            if (!separator) {
                // Twelve digits are far above any rate the card takes; more would not fit.
                if (++wholeDigits > 12) return false;
                whole = whole * 10 + (c - '0');
            } else {
                if (++fractionDigits > 3) return false;
                fraction = fraction * 10 + (c - '0');
            }
        } else {
            return false;
        }
    }
    // Refuses a lone separator, yet "38," gives 38000 and ",5" gives 500.
    if (wholeDigits + fractionDigits == 0) return false;
    // Pads the decimals to thousandths: "38,5" has fraction 5, which becomes 500, giving 38500.
    for (int k = fractionDigits; k < 3; ++k) fraction *= 10;
    kbit = whole * 1000 + fraction;
    return true;
}

bool ValidateAsiDataRate(Window* parent, int n, const std::string& text, int32_t& target) {
    if (text == "auto") return true;
    int64_t kbit = 0;
    // The limit is tested on the 64-bit value, before the narrowing cast below.
    if (!ParseAsiDataRate(text, kbit) || kbit > kMaxAsiDataRate) {
        char caption[24];
        std::snprintf(caption, sizeof caption, "Output %X (ASI)", n + 10);
        MessageBox(parent, "The entered output data rate is invalid!\n\nMax. Input: 100,000 Mbit/s",
                   caption, MB_OK);
        return false;
    }
    target = static_cast<int32_t>(kbit);
    return true;
}

std::string AsiDataRateText(int32_t kbit) {
    if (kbit < 0) kbit = 0;
    char text[24];
    // The precision keeps leading zeros: 38015 prints as "38,015", not "38,15".
    std::snprintf(text, sizeof text, "%d,%.3d", kbit / 1000, kbit % 1000);
    return text;
}

}  // namespace koprana
