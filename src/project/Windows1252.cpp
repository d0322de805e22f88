/*
 * Converts texts between Windows-1252 bytes and UTF-8, and tells which form a text is in. Towards
 * UTF-8, each byte goes through ToUnicode and AppendUtf8; the way back reads one sequence after
 * another with SequenceAt and searches the same kHigh table, so the two directions agree. Pure
 * ASCII takes a short cut, as it is identical in both. The dialog exchange at the end picks the
 * direction by whether the dialog is being saved or filled.
 */
#include "project/Windows1252.h"

#include <algorithm>
#include <cstdint>

#include "toolkit/Dialog.h"

namespace koprana {

namespace {

// Windows-1252 0x80-0x9F; the five undefined bytes map to their own code points.
constexpr char16_t kHigh[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

uint32_t ToUnicode(unsigned char c) {
    return (c >= 0x80 && c < 0xA0) ? kHigh[c - 0x80] : c;
}

// Three bytes suffice, since ToUnicode yields nothing above U+FFFF. Byte 0x80 becomes U+20AC,
// written as E2 82 AC.
void AppendUtf8(std::string& out, uint32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

bool IsAscii(std::string_view bytes) {
    return std::all_of(bytes.begin(), bytes.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

}  // namespace

std::string Cp1252ToUtf8(std::string_view bytes) {
    std::string out;
    AppendCp1252AsUtf8(out, bytes);
    return out;
}

void AppendCp1252AsUtf8(std::string& out, std::string_view bytes) {
    // ASCII, which most texts are, is the same in both.
    if (IsAscii(bytes)) {
        out.append(bytes);
        return;
    }
    // A lower bound only: each byte above ASCII still adds one or two more.
    out.reserve(out.size() + bytes.size());
    for (char c : bytes) AppendUtf8(out, ToUnicode(static_cast<unsigned char>(c)));
}

bool Cp1252EqualsUtf8(std::string_view bytes, std::string_view text) {
    // A byte above ASCII becomes two or three: a text as long as the bytes is their own
    // only when they are ASCII, and a shorter one never is.
    if (bytes.size() == text.size()) return bytes == text && IsAscii(bytes);
    if (text.size() < bytes.size()) return false;
    // ASCII bytes would have given a text of equal length, so only other bytes are worth
    // converting here.
    return !IsAscii(bytes) && Cp1252ToUtf8(bytes) == text;
}

namespace {

// The UTF-8 sequence at text[i]: its length in bytes (1 for a broken one, which `sound` says)
// and its code point.
struct Utf8Sequence {
    size_t length = 1;
    bool sound = false;
    uint32_t codePoint = 0;
};

Utf8Sequence SequenceAt(std::string_view text, size_t i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    // The lead byte's top bits tell how many bytes follow; 4 marks a byte that cannot lead, such
    // as a stray continuation byte.
    const size_t extra = c < 0x80         ? 0
                         : (c >> 5) == 6  ? 1
                         : (c >> 4) == 14 ? 2
                         : (c >> 3) == 30 ? 3
                                          : 4;
    uint32_t cp = extra == 0 ? c : extra == 1 ? (c & 0x1F) : extra == 2 ? (c & 0x0F) : (c & 0x07);
    // The last byte of the sequence must lie inside the text, so the loop below reads no further
    // than its end.
    bool sound = extra < 4 && i + extra < text.size();
    for (size_t k = 1; sound && k <= extra; ++k) {
        const unsigned char d = static_cast<unsigned char>(text[i + k]);
        sound = (d & 0xC0) == 0x80;
        cp = (cp << 6) | (d & 0x3F);
    }
    // A broken sequence counts as one byte, so callers move on and try again at the very next
    // byte.
    return {sound ? extra + 1 : 1, sound, cp};
}

}  // namespace

bool IsUtf8(std::string_view text) {
    for (size_t i = 0; i < text.size();) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        const Utf8Sequence seq = SequenceAt(text, i);
        // C0 and C1 start only overlong forms of ASCII.
        if (!seq.sound || c == 0xC0 || c == 0xC1) return false;
        i += seq.length;
    }
    return true;
}

std::string CharacterOutsideCp1252(std::string_view text) {
    for (size_t i = 0; i < text.size();) {
        const Utf8Sequence seq = SequenceAt(text, i);
        const std::string_view character = text.substr(i, seq.length);
        i += seq.length;
        if (character.size() == 1 && static_cast<unsigned char>(character[0]) < 0x80) continue;
        // A round trip decides: a lost character comes back as "?" and differs from the original.
        // A real "?" is ASCII and was skipped above.
        if (!Cp1252EqualsUtf8(Utf8ToCp1252(character), character)) return std::string(character);
    }
    return {};
}

std::string NameAsUtf8(std::string_view name) {
    return IsUtf8(name) ? std::string(name) : Cp1252ToUtf8(name);
}

std::string Utf8ToCp1252(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        const Utf8Sequence seq = SequenceAt(text, i);
        const uint32_t cp = seq.codePoint;
        i += seq.length;
        char byte = '?';
        if (seq.sound && cp < 0x80) {
            byte = static_cast<char>(cp);
        } else if (seq.sound && cp >= 0xA0 && cp < 0x100) {
            byte = static_cast<char>(cp);
        } else if (seq.sound) {
            // The position in the table gives the byte: U+20AC is entry 0, hence 0x80. Without a
            // match the "?" stays, as for U+0100.
            for (int k = 0; k < 32; ++k)
                if (kHigh[k] == cp) byte = static_cast<char>(0x80 + k);
        }
        out += byte;
    }
    return out;
}

void DDX_TextCp1252(DataExchange& dx, int id, std::string& bytes) {
    if (dx.saveAndValidate)
        bytes = Utf8ToCp1252(dx.window.GetDlgItemText(id));
    else
        dx.window.SetDlgItemText(id, Cp1252ToUtf8(bytes));
}

}  // namespace koprana
