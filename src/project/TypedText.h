#pragma once

// What an installer types into a number field: the blanks typed around a number or a code
// by mistake (what the program reads and stores is the text between them), and the message
// for an identity typed past its 16 bits.

#include <algorithm>
#include <string>
#include <string_view>

namespace koprana {

constexpr std::string_view kTypedBlanks = " \t";

// Said when a typed TS-ID or ON-ID is not a number of 16 bits.
constexpr char kIdentityRangeText[] = "The TS-ID and the ON-ID are at most 65535 (FFFF hex.)!";
constexpr char kWrongInputCaption[] = "Wrong input!";

// Removes the blanks in front of `text`.
inline void EraseLeadingBlanks(std::string& text) {
    text.erase(0, std::min(text.find_first_not_of(kTypedBlanks), text.size()));
}

// `text` without the blanks behind it.
inline std::string_view WithoutTrailingBlanks(std::string_view text) {
    const size_t last = text.find_last_not_of(kTypedBlanks);
    return text.substr(0, last == std::string_view::npos ? 0 : last + 1);
}

// `text` without the blanks in front of and behind it.
inline std::string WithoutOuterBlanks(std::string_view text) {
    return std::string(WithoutTrailingBlanks(
        text.substr(std::min(text.find_first_not_of(kTypedBlanks), text.size()))));
}

// Removes a '+' and the zeros in front of a number whose digits are packed as typed, so the
// digits stored are the number read: "087,5" is 87,5, "+5,5" is 5,5.
inline void EraseLeadingSignAndZeros(std::string& text) {
    if (!text.empty() && text[0] == '+') text.erase(0, 1);
    size_t zeros = 0;
    while (zeros + 1 < text.size() && text[zeros] == '0' && text[zeros + 1] >= '0' &&
           text[zeros + 1] <= '9')
        ++zeros;
    text.erase(0, zeros);
}

}  // namespace koprana
