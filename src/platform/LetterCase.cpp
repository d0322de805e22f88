/*
 * Compares UTF-8 text ignoring case, and folds single Windows-1252 bytes by the same rules. Both
 * comparisons decode one character at a time from each side, fold it to its small letter and stop
 * at the first difference. Malformed bytes take part as values of their own, so broken text still
 * compares consistently.
 */
#include "platform/LetterCase.h"

#include <cstddef>
#include <cstdint>

namespace koprana {

namespace {

// Bytes outside a well-formed sequence are kept apart from every character.
constexpr char32_t kStrayByte = 0x110000;

// The next character of `text` at `at`, which moves behind it.
char32_t NextCharacter(std::string_view text, size_t& at) {
    // The caller makes sure that `at` is inside the text. "Ä" (C3 84) gives 3 << 6 | 4 = 0xC4 and
    // moves `at` by two.
    const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(at);
    size_t length = 0;
    char32_t c = 0;
    if (lead < 0x80) {
        ++at;
        return lead;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        c = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        c = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        c = lead & 0x07;
    }
    // A byte that can't lead, or a sequence cut off by the end, consumes one byte, so the loops
    // always advance. A lone E4 becomes 0x1100E4 and does not equal "ä", 0xE4.
    if (length == 0 || at + length > text.size()) {
        ++at;
        return kStrayByte + lead;
    }
    for (size_t i = 1; i < length; ++i) {
        if ((byte(at + i) & 0xC0) != 0x80) {
            ++at;
            return kStrayByte + lead;
        }
        c = (c << 6) | (byte(at + i) & 0x3F);
    }
    at += length;
    return c;
}

// The capitals beyond À-Þ and their small letters, as Windows-1252 bytes and as characters.
struct OtherCapital {
    unsigned char byte, smallByte;
    char32_t capital, small;
};
constexpr OtherCapital kOtherCapitals[] = {
    {0x8A, 0x9A, 0x160, 0x161},  // Š
    {0x8C, 0x9C, 0x152, 0x153},  // Œ
    {0x8E, 0x9E, 0x17D, 0x17E},  // Ž
    {0x9F, 0xFF, 0x178, 0xFF},   // Ÿ
};

bool InFoldedRange(char32_t c) {
    // 0xD7 is the multiplication sign and has no small form. The small letters lie 32 higher, in
    // Windows-1252 as in Unicode.
    return (c >= 'A' && c <= 'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7);
}

char32_t SmallLetter(char32_t c) {
    if (InFoldedRange(c)) return c + 32;
    for (const OtherCapital& o : kOtherCapitals)
        if (o.capital == c) return o.small;
    return c;
}

}  // namespace

unsigned char SmallLetterCp1252(unsigned char c) {
    if (InFoldedRange(c)) return static_cast<unsigned char>(c + 32);
    for (const OtherCapital& o : kOtherCapitals)
        if (o.byte == c) return o.smallByte;
    return c;
}

// Orders by the folded character's number, not by a language's alphabet: "z" (0x7A) comes before
// "Ä" (0xE4). When one text runs out first it is the smaller, so "ab" against "ABC" gives -1.
int CompareIgnoringCase(std::string_view a, std::string_view b) {
    size_t i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        const char32_t x = SmallLetter(NextCharacter(a, i));
        const char32_t y = SmallLetter(NextCharacter(b, j));
        if (x != y) return x < y ? -1 : 1;
    }
    if (i < a.size()) return 1;
    if (j < b.size()) return -1;
    return 0;
}

// An empty prefix matches. A prefix that ends in the middle of a character does not, because its
// cut-off byte decodes as a stray one.
bool StartsWithIgnoringCase(std::string_view text, std::string_view prefix) {
    size_t i = 0, j = 0;
    while (j < prefix.size()) {
        if (i >= text.size()) return false;
        if (SmallLetter(NextCharacter(text, i)) != SmallLetter(NextCharacter(prefix, j)))
            return false;
    }
    return true;
}

}  // namespace koprana
