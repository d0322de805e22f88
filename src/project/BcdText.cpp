/*
 * Converts between numbers, packed BCD and display text, and encodes BER lengths, Cyrillic names
 * and Modified Julian Dates. The functions keep no state and can be called in any order; the BCD
 * ones build on each other, with FormatBcdFrequency using both the digit text and the numeric
 * value of a pair.
 */
#include "project/BcdText.h"

#include <charconv>
#include <cstdio>

namespace koprana {

std::string BcdToText(const uint8_t pair[2]) {
    std::string text(4, '0');
    text[0] = static_cast<char>('0' + (pair[0] >> 4));
    text[1] = static_cast<char>('0' + (pair[0] & 0x0F));
    text[2] = static_cast<char>('0' + (pair[1] >> 4));
    text[3] = static_cast<char>('0' + (pair[1] & 0x0F));
    return text;
}

// Each digit is taken modulo 10, so a number above 9999 loses its upper digits: 12345 gives
// 0x2345.
uint16_t NumberToBcd(int number) {
    return static_cast<uint16_t>(((number / 1000 % 10) << 12) | ((number / 100 % 10) << 8) |
                                 ((number / 10 % 10) << 4) | (number % 10));
}

int BcdToNumber(uint16_t word) {
    return (word >> 12) * 1000 + ((word >> 8) & 0x0F) * 100 + ((word >> 4) & 0x0F) * 10 +
           (word & 0x0F);
}

void NumberToBcd2(int number, uint8_t pair[2]) {
    const uint16_t word = NumberToBcd(number);
    pair[0] = static_cast<uint8_t>(word >> 8);
    pair[1] = static_cast<uint8_t>(word);
}

void PackCodeNibbles(std::string& text, uint8_t pair[2]) {
    // Has to precede the resize, which pads at the end: "474" becomes "0474" and packs to 0x04
    // 0x74, while "47" packs to 0x47 0x00.
    if (text.size() == 3) text.insert(text.begin(), '0');
    text.resize(4, '\0');
    for (char& c : text) c = (c >= '0' && c <= '9') ? static_cast<char>(c - '0') : 0;
    pair[0] = static_cast<uint8_t>((text[0] << 4) | text[1]);
    pair[1] = static_cast<uint8_t>((text[2] << 4) | text[3]);
}

std::string FormatHex4(uint16_t value) {
    char text[8];
    std::snprintf(text, sizeof text, "%.4X", value);
    return text;
}

std::string FormatBcdFrequency(uint8_t high, uint8_t low, bool fm) {
    const uint8_t pair[2] = {high, low};
    const std::string digits = BcdToText(pair);
    if (!fm) return digits.substr(0, 3) + "," + digits.substr(3);
    const int n = BcdToNumber(static_cast<uint16_t>((high << 8) | low));
    // Low codes have the leading 1 of the 100 MHz range left out. Adding 10000 restores it and
    // keeps the zeros: 350 becomes 10350 and reads "103,50", while 9870 goes on to the last line
    // as "98,70".
    if (n <= 800) {
        const std::string five = std::to_string(n + 10000);
        return five.substr(0, 3) + "," + five.substr(3);
    }
    return digits.substr(0, 2) + "," + digits.substr(2);
}

double ParseDecimal(std::string_view text) {
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    bool negative = false;
    // std::from_chars accepts neither leading blanks nor a plus sign, so both are consumed by
    // hand.
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    double value = 0;
    const auto r = std::from_chars(text.data() + i, text.data() + text.size(), value,
                                   std::chars_format::fixed);
    // Covers a text without a number and a value out of range. Characters after the number are
    // ignored: "12,5" gives 12.
    if (r.ec != std::errc()) return 0;
    return negative ? -value : value;
}

std::string FormatFixed(double value, int decimals) {
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, decimals);
    // std::to_chars writes no terminator, so r.ptr marks the end. A value too long for the buffer
    // gives "0".
    return r.ec == std::errc() ? std::string(buf, r.ptr) : std::string("0");
}

// Picks the shortest form; from 0x80 on, the first byte is 0x80 plus the number of length bytes.
// 300 is 0x012C and gives 82 01 2C. The caller provides up to four bytes; on a return of 0 nothing
// is written.
int WriteBerLength(uint32_t length, uint8_t* out) {
    if (length < 0x80) {
        out[0] = static_cast<uint8_t>(length);
        return 1;
    }
    if (length < 0x100) {
        out[0] = 0x81;
        out[1] = static_cast<uint8_t>(length);
        return 2;
    }
    if (length <= 0xFFFF) {
        out[0] = 0x82;
        out[1] = static_cast<uint8_t>(length >> 8);
        out[2] = static_cast<uint8_t>(length);
        return 3;
    }
    if (length <= 0xFFFFFF) {
        out[0] = 0x83;
        out[1] = static_cast<uint8_t>(length >> 16);
        out[2] = static_cast<uint8_t>(length >> 8);
        out[3] = static_cast<uint8_t>(length);
        return 4;
    }
    return 0;
}

namespace {

// ISO 8859-5 bytes 0xA1-0xFF in Windows-1251. The capital and small letters А-я (0xB0-0xEF)
// move up by 0x10; the others are placed one by one.
constexpr uint8_t kIso8859_5ToCp1251[0x5F] = {
    // 0xA1-0xAF: Ё Ђ Ѓ Є Ѕ І Ї Ј Љ Њ Ћ Ќ SHY Ў Џ
    0xA8, 0x80, 0x81, 0xAA, 0xBD, 0xB2, 0xAF, 0xA3, 0x8A, 0x8C, 0x8E, 0x8D, 0xAD, 0xA1, 0x8F,
    // 0xB0-0xEF: А-я
    0xC0, 0xC1, 0xC2, 0xC3, 0xC4, 0xC5, 0xC6, 0xC7, 0xC8, 0xC9, 0xCA, 0xCB, 0xCC, 0xCD, 0xCE, 0xCF,
    0xD0, 0xD1, 0xD2, 0xD3, 0xD4, 0xD5, 0xD6, 0xD7, 0xD8, 0xD9, 0xDA, 0xDB, 0xDC, 0xDD, 0xDE, 0xDF,
    0xE0, 0xE1, 0xE2, 0xE3, 0xE4, 0xE5, 0xE6, 0xE7, 0xE8, 0xE9, 0xEA, 0xEB, 0xEC, 0xED, 0xEE, 0xEF,
    0xF0, 0xF1, 0xF2, 0xF3, 0xF4, 0xF5, 0xF6, 0xF7, 0xF8, 0xF9, 0xFA, 0xFB, 0xFC, 0xFD, 0xFE, 0xFF,
    // 0xF0-0xFF: № ё ђ ѓ є ѕ і ї ј љ њ ћ ќ § ў џ
    0xB9, 0xB8, 0x90, 0x83, 0xBA, 0xBE, 0xB3, 0xBF, 0xBC, 0x9A, 0x9C, 0x9E, 0x9D, 0xA7, 0xA2, 0x9F};

// Three high bytes in a row, or more than half of all bytes, count as Cyrillic, so a few scattered
// accented letters don't trigger a conversion. An empty buffer gives false.
bool LooksCyrillic(const uint8_t* b, size_t length) {
    for (size_t i = 0; i + 2 < length; ++i)
        if (b[i] > 0xA0 && b[i + 1] > 0xA0 && b[i + 2] > 0xA0) return true;
    size_t high = 0;
    for (size_t i = 0; i < length; ++i)
        if (b[i] > 0xA0) ++high;
    return high * 2 > length;
}

}  // namespace

// Run it only once per text: a second pass would shift letters again, 0xB0 to 0xC0 and then to
// 0xD0.
void Iso8859_5ToCp1251(uint8_t* buffer, size_t length) {
    if (!LooksCyrillic(buffer, length)) return;
    for (size_t i = 0; i < length; ++i)
        if (buffer[i] > 0xA0) buffer[i] = kIso8859_5ToCp1251[buffer[i] - 0xA1];
}

void MjdToDate(unsigned mjd, int& day, int& month, int& year) {
    if (mjd == 0) {
        day = month = year = 0;
        return;
    }
    const double m = mjd;
    const int y1 = static_cast<int>((m - 15078.2) / 365.25);
    const int m1 = static_cast<int>((m - 14956.1 - static_cast<int>(y1 * 365.25)) / 30.6001);
    day = static_cast<int>(mjd) - 14956 - static_cast<int>(y1 * 365.25) -
          static_cast<int>(m1 * 30.6001);
    // m1 counts months from March as 4, so 14 and 15 are January and February of the next year.
    // MJD 60000 gives y1 = 122, m1 = 15 and day 25, hence k = 1, year 2023 and month 2.
    const int k = (m1 == 14 || m1 == 15) ? 1 : 0;
    year = 1900 + y1 + k;
    month = m1 - 1 - k * 12;
}

}  // namespace koprana
