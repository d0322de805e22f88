/*
 * Converts between the forms a value takes in records and in documents: Windows-1252 text, UTF-8
 * text and numbers. On the way out XmlEscape replaces markup characters and then converts to
 * UTF-8; on the way in XmlUnescape resolves named entities and then converts back. The number
 * parsers accept null and unreadable text, for which they return 0, so their callers need no
 * checks of their own.
 */
#include "project/XmlText.h"

#include "project/Windows1252.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <iterator>

namespace koprana {

namespace {

unsigned NextCodePoint(std::string_view s, size_t& i);

char AnsiOf(unsigned cp) {
    // In these two ranges the Windows-1252 byte equals the code point. Only 0x80-0x9F need the
    // table: U+20AC is found at index 0 and gives byte 0x80.
    if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) return static_cast<char>(cp);
    // The code points of the bytes 0x80-0x9F, taken from the one forward table.
    static const std::array<unsigned, 32> high = [] {
        std::array<unsigned, 32> t{};
        for (unsigned b = 0; b < 32; ++b) {
            const std::string u = Cp1252ToUtf8(std::string(1, static_cast<char>(0x80 + b)));
            size_t i = 0;
            t[b] = NextCodePoint(u, i);
        }
        return t;
    }();
    for (unsigned b = 0; b < 32; ++b)
        if (high[b] == cp) return static_cast<char>(0x80 + b);
    // Control code points that no table entry matches keep their value as a byte.
    if (cp >= 0x80 && cp <= 0x9F) return static_cast<char>(cp);
    // Characters outside the code page end here, and so does the 0xFFFD of a broken sequence.
    return '?';
}

// Decodes one UTF-8 character at s[i]; advances i. Broken sequences give 0xFFFD.
unsigned NextCodePoint(std::string_view s, size_t& i) {
    // Needs i < s.size(). At least one byte is consumed per call, which guarantees that the loop
    // in Utf8ToAnsi ends.
    const auto b = static_cast<unsigned char>(s[i++]);
    if (b < 0x80) return b;
    int more;
    unsigned cp;
    // The lead byte tells how many bytes follow and supplies the top bits: E2 82 AC starts with 2
    // and builds up to 0x20AC. 0xC0 and 0xC1 could only start overlong forms and are refused.
    if (b >= 0xC2 && b <= 0xDF) {
        more = 1;
        cp = b & 0x1F;
    } else if (b >= 0xE0 && b <= 0xEF) {
        more = 2;
        cp = b & 0x0F;
    } else if (b >= 0xF0 && b <= 0xF4) {
        more = 3;
        cp = b & 0x07;
    } else {
        return 0xFFFD;
    }
    for (int k = 0; k < more; ++k) {
        // The byte that breaks the sequence is not consumed, so the next call reads it as the
        // start of a character.
        if (i >= s.size() || (static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) return 0xFFFD;
        cp = (cp << 6) | (static_cast<unsigned char>(s[i++]) & 0x3F);
    }
    return cp;
}

const char* SkipBlanks(const char* t) {
    while (*t == ' ' || *t == '\t' || *t == '\n' || *t == '\r') ++t;
    return t;
}

}  // namespace

std::string ToUtf8(std::string_view ansi) {
    return Cp1252ToUtf8(ansi);
}

std::string Utf8ToAnsi(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    for (size_t i = 0; i < utf8.size();) out += AnsiOf(NextCodePoint(utf8, i));
    return out;
}

void Utf8ToAnsi(char* destination, std::string_view utf8, size_t length) {
    // A length of 0 leaves no room even for the terminating zero.
    if (length == 0) return;
    const std::string ansi = Utf8ToAnsi(utf8);
    // Cut after the conversion, when each character is one byte, so none is split: length 4 keeps
    // "abc" of "abcdef".
    const size_t n = ansi.size() < length - 1 ? ansi.size() : length - 1;
    std::memcpy(destination, ansi.data(), n);
    destination[n] = '\0';
}

std::string XmlEscape(std::string_view ansi) {
    // A text this long is dropped whole, not shortened.
    if (ansi.size() >= 1024) return {};
    std::string escaped;
    for (char c : ansi) {
        // Works in a single pass over the source, so the & of a reference is not escaped again; &
        // itself becomes &#x0026;. The five characters are ASCII and come through the later UTF-8
        // conversion unchanged.
        if (c == '"' || c == '&' || c == '\'' || c == '<' || c == '>') {
            char ref[16];
            std::snprintf(ref, sizeof ref, "&#x%04x;", static_cast<unsigned>(c));
            escaped += ref;
        } else {
            escaped += c;
        }
    }
    return ToUtf8(escaped);
}

std::string XmlUnescape(std::string_view utf8) {
    if (utf8.size() >= 256) return {};
    struct Entity {
        std::string_view name;
        std::string_view value;
    };
    // The values are UTF-8, since the whole result is converted to Windows-1252 at the end.
    static constexpr Entity kEntities[] = {
        {"&amp;", "&"},   {"&lt;", "<"},          {"&gt;", ">"},
        {"&quot;", "\""}, {"&apos;", "\xC2\xB4"},  // the acute accent
    };
    std::string out;
    for (size_t i = 0; i < utf8.size();) {
        bool replaced = false;
        // Replaced text is not looked at again: &amp;lt; gives &lt; and not <. An & that starts
        // none of the entities is copied as it is.
        if (utf8[i] == '&') {
            for (const Entity& e : kEntities) {
                if (utf8.substr(i, e.name.size()) == e.name) {
                    out += e.value;
                    i += e.name.size();
                    replaced = true;
                    break;
                }
            }
        }
        if (!replaced) out += utf8[i++];
    }
    return Utf8ToAnsi(out);
}

void AppendDecimal(std::string& out, long value, int width) {
    // Digits of the magnitude from the last one on; LONG_MIN has no positive counterpart,
    // so the magnitude is taken as unsigned.
    unsigned long magnitude =
        value < 0 ? 0ul - static_cast<unsigned long>(value) : static_cast<unsigned long>(value);
    // Filled from its end and appended in one piece.
    char digits[24];
    char* first = std::end(digits);
    do {
        *--first = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    const auto n = static_cast<int>(std::end(digits) - first);
    if (value < 0) {
        out += '-';
        // The sign counts towards the width: -5 with width 3 gives -05.
        --width;
    }
    if (width > n) out.append(static_cast<size_t>(width - n), '0');
    out.append(first, std::end(digits));
}

void AppendHex(std::string& out, unsigned long value, int width) {
    char digits[16];
    int n = 0;
    // Collects digits from the lowest up, at least one even for 0, and writes them out in reverse
    // after the padding: 0xff00 with width 6 gives 00ff00.
    do {
        digits[n++] = "0123456789abcdef"[value & 0xF];
        value >>= 4;
    } while (value != 0);
    if (width > n) out.append(static_cast<size_t>(width - n), '0');
    while (n > 0) out += digits[--n];
}

int ParseXmlInt(const char* text) {
    if (text == nullptr) return 0;
    const char* t = SkipBlanks(text);
    // std::from_chars does not accept a plus sign. It stops at the first character that does not
    // fit, so "12abc" gives 12.
    if (*t == '+') ++t;
    long long v = 0;
    const auto r = std::from_chars(t, t + std::strlen(t), v);
    // v is left unset on overflow, so the sign in the text decides which limit is returned.
    if (r.ec == std::errc::result_out_of_range) return *t == '-' ? INT32_MIN : INT32_MAX;
    if (r.ec != std::errc()) return 0;
    if (v > INT32_MAX) return INT32_MAX;
    if (v < INT32_MIN) return INT32_MIN;
    return static_cast<int>(v);
}

unsigned ParseXmlHex(const char* text) {
    if (text == nullptr) return 0;
    const char* t = SkipBlanks(text);
    // std::from_chars takes no 0x prefix, even for base 16. A number too large for unsigned gives
    // 0, not the maximum.
    if (t[0] == '0' && (t[1] == 'x' || t[1] == 'X')) t += 2;
    unsigned v = 0;
    const auto r = std::from_chars(t, t + std::strlen(t), v, 16);
    return r.ec == std::errc() ? v : 0;
}

double ParseXmlDouble(const char* text) {
    if (text == nullptr) return 0;
    const char* t = SkipBlanks(text);
    if (*t == '+') ++t;
    double v = 0;
    // Does not depend on the locale: the decimal separator is a point everywhere. A number out of
    // range gives 0.
    const auto r = std::from_chars(t, t + std::strlen(t), v, std::chars_format::general);
    return r.ec == std::errc() ? v : 0;
}

float ParseXmlFloat(const char* text) {
    if (text == nullptr) return 0;
    const char* t = SkipBlanks(text);
    if (*t == '+') ++t;
    float v = 0;
    const auto r = std::from_chars(t, t + std::strlen(t), v, std::chars_format::general);
    return r.ec == std::errc() ? v : 0;
}

// Converting a double outside the range of int is undefined in C++, so NaN and the limits are
// handled before the cast. The fraction is dropped towards zero: -2.9 gives -2.
int TruncateToInt(double value) {
    if (std::isnan(value)) return 0;
    if (value >= 2147483647.0) return INT32_MAX;
    if (value <= -2147483648.0) return INT32_MIN;
    return static_cast<int>(value);
}

}  // namespace koprana
