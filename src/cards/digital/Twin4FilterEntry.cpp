/*
 * Gets a filter value from the user and accepts it only if the whole text is hexadecimal.
 * AskFilterValue runs the input dialog and passes the text to ReadFilterHex, which lets
 * IsFilterHexText judge the form before ReadTypedHex converts it.
 */
#include "cards/digital/Twin4FilterEntry.h"

#include <cctype>

#include "cards/common/IdentifierTexts.h"
#include "toolkit/UiHost.h"
#include "toolkit/WinTypes.h"
#include "ui/TexteingabeDlg.h"

namespace koprana {

bool IsFilterHexText(const std::string& text) {
    // Wholly a number: blanks around it, an optional "0x", at least one digit.
    const size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos) return false;
    size_t digits = first;
    if (text.compare(digits, 2, "0x") == 0 || text.compare(digits, 2, "0X") == 0) digits += 2;
    const size_t last = text.find_last_not_of(" \t");
    // Catches a prefix without digits: in " 0x " the digits would start at index 3, but the last
    // nonblank is at 2.
    if (digits > last) return false;
    for (size_t at = digits; at <= last; ++at)
        if (!std::isxdigit(static_cast<unsigned char>(text[at]))) return false;
    return true;
}

bool ReadFilterHex(const std::string& text, uint16_t& value) {
    return IsFilterHexText(text) && ReadTypedHex(text, value);
}

bool AskFilterValue(Window& owner, const std::string& prompt, uint16_t maximum, uint16_t& value) {
    TexteingabeDlg input;
    input.SetTitle("Data Input");
    input.m_Prompt = prompt;
    if (input.DoModal(&owner) != IDOK) return false;
    owner.UpdateWindow();
    // Read into a local first, so the caller's value stays unchanged when the entry is refused.
    uint16_t v = 0;
    if (!ReadFilterHex(input.m_Text, v) || v > maximum) {
        MessageBox(&owner, "Wrong input!", "Information", MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    value = v;
    return true;
}

}  // namespace koprana
