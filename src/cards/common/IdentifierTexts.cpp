/*
 * Turns 16-bit identifiers into text and typed text back into numbers, and words the PID lines and
 * placeholder entries of the stream pages. The overloads without a base argument pass on the
 * global HexIdDisplay, so a page whose fields were filled before a switch of base has to hand over
 * its own. Two styles of reading sit side by side: CheckDecimalHexInput takes the leading number
 * and keeps its low 16 bits, while the ParseIdentifierText family wants the whole text to be a
 * number that fits. Neither touches the caller's value when nothing could be read.
 */
#include "cards/common/IdentifierTexts.h"

#include <cstdio>
#include <cstdlib>

#include "project/BcdText.h"
#include "project/Globals.h"
#include "project/TypedText.h"
#include "toolkit/Controls.h"
#include "toolkit/UiHost.h"
#include "toolkit/Window.h"

namespace koprana {

namespace {

// The tests run from top to bottom and the first match wins, so 240 to 242 must stay ahead of the
// 128-255 range that would otherwise call them "User private". Types 256 to 258 lie above the
// one-byte range and cannot collide with a real stream type; casId matters for 258 alone. Type 0
// and anything above 258 end as "Unknown type".
std::string StreamTypeText(int type, uint16_t casId) {
    static const char* const kTypeA[] = {"ISO/IEC 13818-6 type A", "ISO/IEC 13818-6 type B",
                                         "ISO/IEC 13818-6 type C", "ISO/IEC 13818-6 type D"};
    if (type == 1 || type == 2) return "Video MPEG-2";
    if (type == 3 || type == 4) return "Audio MPEG-2";
    if (type == 5) return "Private section";
    if (type == 6) return "Private PES data";
    if (type == 7) return "ISO/IEC 13522 MHEG";
    if (type == 8 || type == 14) return "ITU-T Rec. H.222.0";
    if (type == 9) return "ITU-T Rec. H.222.1";
    // The table starts at type 10, so type 11 reads entry 1, "type B".
    if (type >= 10 && type <= 13) return kTypeA[type - 10];
    if (type == 15) return "ISO/IEC 13818-7";
    if (type == 16) return "ISO/IEC 14496-2";
    if (type == 17) return "ISO/IEC 14496-3";
    if (type == 18 || type == 19) return "ISO/IEC 14496-1";
    if (type == 20) return "ISO/IEC 13818-6";
    if (type == 21) return "Metadata (PES-packets)";
    if (type == 22) return "Metadata (sections)";
    if (type >= 23 && type <= 25) return "Metadata (ISO/IEC 13818-6)";
    if (type == 26 || type == 27) return "ITU-T Rec. H.264";
    if (type >= 28 && type <= 126) return "ITU-T Rec. H.222.0";
    if (type == 127) return "IPMP stream";
    if (type == 240) return "DVB AC-3";
    if (type == 241) return "Teletext";
    if (type == 242) return "DVB subtitles";
    if (type >= 128 && type <= 255) return "User private";
    if (type == 256) return "PMT";
    if (type == 257) return "PCR";
    if (type == 258) {
        char text[32];
        std::snprintf(text, sizeof text, "ECM (CAS_ID 0x%.4X)", casId);
        return text;
    }
    return "Unknown type";
}

}  // namespace

void ShowHexDecLabels(Window& page) {
    const char* text = HexIdDisplay ? "hex.\n\nhex." : "dec.\n\ndec.";
    for (int id = 1690; id <= 1693; ++id) page.SetDlgItemText(id, text);
}

int CheckDecimalHexInput(Window* parent, const std::string& text, uint16_t& value) {
    return CheckDecimalHexInput(parent, text, value, HexIdDisplay != 0);
}

int CheckDecimalHexInput(Window* parent, const std::string& text, uint16_t& value, bool hex) {
    const char* begin = text.c_str();
    char* end = nullptr;
    if (!hex) {
        // strtoll would stop quietly at the first letter and turn "1F" into 1, so hexadecimal
        // letters are refused before the conversion.
        if (text.find_first_of("abcdefABCDEF") != std::string::npos) {
            MessageBox(parent, "Characters are not allowed by the decimal input!", "",
                       MB_OK | MB_ICONEXCLAMATION);
            return 0;
        }
        // Read wider than 16 bits and keep the low 16, as a short conversion would.
        const long long v = std::strtoll(begin, &end, 10);
        // Without a leading number, as in an empty field, end stays at begin and the value is
        // kept, yet the result is still 1. "70000" is stored as 70000 - 65536 = 4464 and "-1" as
        // 65535.
        if (end != begin) value = static_cast<uint16_t>(static_cast<unsigned long long>(v));
    } else {
        const unsigned long long v = std::strtoull(begin, &end, 16);
        if (end != begin) value = static_cast<uint16_t>(v);
    }
    return 1;
}

// Both forms are padded to four digits: 31 gives "001F" or "0031". Five decimal digits, as in
// "65535", are not cut.
std::string IdentityText(uint16_t value) {
    char text[16];
    if (HexIdDisplay)
        std::snprintf(text, sizeof text, "%.4X", static_cast<unsigned>(value));
    else
        std::snprintf(text, sizeof text, "%.4d", static_cast<int>(value));
    return text;
}

bool ParseIdentifierText(const std::string& text, uint16_t& value) {
    return ParseIdentifierText(text, value, HexIdDisplay != 0);
}

bool ParseIdentifierText(const std::string& text, uint16_t& value, bool hex) {
    const size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos) return false;
    const size_t last = text.find_last_not_of(' ');
    // Only blanks at the two ends are dropped; one between digits, as in "12 34", fails in the
    // loop below.
    const std::string digits = text.substr(first, last - first + 1);
    const int base = hex ? 16 : 10;
    unsigned long long v = 0;
    for (char c : digits) {
        int d = -1;
        if (c >= '0' && c <= '9')
            d = c - '0';
        else if (base == 16 && c >= 'a' && c <= 'f')
            d = c - 'a' + 10;
        else if (base == 16 && c >= 'A' && c <= 'F')
            d = c - 'A' + 10;
        if (d < 0) return false;
        v = v * static_cast<unsigned>(base) + static_cast<unsigned>(d);
        // Testing after each digit keeps v small enough that text of any length cannot overflow
        // it. "65536" fails at its last digit, where 6553 * 10 + 6 passes 65535.
        if (v > 0xFFFF) return false;
    }
    value = static_cast<uint16_t>(v);
    return true;
}

bool TakeIdentifierText(Window* parent, const std::string& text, uint16_t& value, bool hex) {
    // The blank field has to be caught first, because ParseIdentifierText gives false for it and
    // the message would appear.
    if (text.find_first_not_of(' ') == std::string::npos) return true;
    if (ParseIdentifierText(text, value, hex)) return true;
    MessageBox(parent, kIdentityRangeText, kWrongInputCaption, MB_OK | MB_ICONEXCLAMATION);
    return false;
}

bool ReadTypedHex(const std::string& text, uint16_t& value) {
    size_t at = text.find_first_not_of(" \t");
    if (at == std::string::npos) {
        value = 0;
        return true;
    }
    // A lone "0x" leaves no digits and reads as 0.
    if (text.compare(at, 2, "0x") == 0 || text.compare(at, 2, "0X") == 0) at += 2;
    unsigned long v = 0;
    for (; at < text.size(); ++at) {
        const char c = text[at];
        int d = -1;
        if (c >= '0' && c <= '9')
            d = c - '0';
        else if (c >= 'a' && c <= 'f')
            d = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F')
            d = c - 'A' + 10;
        // The first character that is no digit ends the number without an error: "1F zz" gives
        // 0x1F, and "zz" gives 0.
        if (d < 0) break;
        v = v * 16 + static_cast<unsigned>(d);
        if (v > 0xFFFF) return false;
    }
    value = static_cast<uint16_t>(v);
    return true;
}

int ComboShowsPlaceholder(const ComboBox& combo) {
    // "none" has an 'e' and "all" an 'l'. The search is for small letters, so the capital 'E' of
    // an identifier written by "%.4X" does not count.
    const std::string entry = combo.GetLBText(0).substr(0, 19);
    return entry.find_first_of("el") != std::string::npos ? 1 : 0;
}

void RemoveFilterComboEntry(ComboBox& combo, int all) {
    const bool placeholder =
        combo.FindString(-1, "none") != CB_ERR || combo.FindString(-1, "all") != CB_ERR;
    if (!placeholder) {
        // The deletion comes before the count, so that removing the last identifier brings the
        // placeholder back in the same call.
        if (combo.GetCurSel() >= 0) combo.DeleteString(combo.GetCurSel());
        if (combo.GetCount() == 0) combo.AddString(all ? "all" : "none");
    }
    combo.SetCurSel(0);
}

void DescribePidEntry(const char* language, std::string& text, int streamType, uint16_t pid,
                      int remapped, uint16_t newPid, int withRate, double rateMbps,
                      uint16_t casId) {
    // 243 is handled here as a service state; StreamTypeText would call it "User private".
    if (streamType == 243) {
        text = "Service not running";
        return;
    }
    std::string suffix;
    if (language != nullptr && language[0] != 0) {
        // At most three characters are taken, and the tests stop at the terminator, so a shorter
        // code is not read past its end.
        suffix =
            " (" + std::string(language, language[1] == 0 ? 1 : (language[2] == 0 ? 2 : 3)) + ")";
        if (suffix == " (mlg)") suffix = " (multilingual)";
    }
    const std::string type = StreamTypeText(streamType, casId);
    char head[48];
    if (remapped)
        std::snprintf(head, sizeof head, "(0x%.4X ==> 0x%.4X", pid, newPid);
    else
        std::snprintf(head, sizeof head, "(0x%.4X", pid);
    // The bracket stays open until after the optional rate. PID 0x0100 remapped to 0x0200 without
    // a rate gives "(0x0100 ==> 0x0200) - Video MPEG-2 (deu)" for type 2.
    text = head;
    if (withRate) text += " - " + FormatFixed(rateMbps, 3) + " Mbps";
    text += ") - " + type + suffix;
}

}  // namespace koprana
