/*
 * Turns status codes, card types and version bytes into editor texts, and checks two inputs before
 * they change the card at CurrentUnit and CurrentCard: an installed type to take over and an
 * output symbol rate. A status byte runs from ShowCardStatus through ShowCardStatusEx into
 * CardStatusText, where the order of the tests decides which message wins. Status, version and
 * output labels depend on the type in the current record, so the same bytes can read differently
 * on another card. Type names are read from the project's table as Windows-1252 and handed out as
 * UTF-8.
 */
#include "cards/common/CardTexts.h"

#include <cstdio>
#include <cstdlib>

#include "cards/common/CurrentCard.h"
#include "project/BcdText.h"
#include "project/Globals.h"
#include "project/ProjectTables.h"
#include "project/TypedText.h"
#include "project/ValueSets.h"
#include "project/Windows1252.h"
#include "toolkit/Controls.h"
#include "toolkit/UiHost.h"
#include "ui/Label.h"

namespace koprana {

namespace {

using currentcard::Record;

constexpr const char* kHardwareError = "Hardware Error!";
constexpr const char* kDeviceError = "There is a device error!";
constexpr const char* kNoInput = "No Input-Signal!";
constexpr const char* kCheckInputs = "Please check the parameters and the Inputs!";
constexpr const char* kNoFilter = "Channel filter not installed!";
constexpr const char* kInstallFilter =
    "Please disable the channel filter or install a channel filter!";

// Card types that report a missing channel filter with bit 0 of their status.
bool ReportsChannelFilter(int t) {
    return IsOneOf(t, {108, 121, 122, 144, 148, 149, 153, 155, 156, 161, 192, 193, 199, 201,
                       203, 205, 209, 211, 212, 213, 216, 224, 225, 242, 247, 248, 250, 252});
}

// Card types whose version text carries the revision letter.
bool ShowsRevisionLetter(int t) {
    return IsOneOf(t, {92, 98, 102, 162, 242, 245, 246}) || InRange(t, 104, 108) ||
           InRange(t, 110, 113) || InRange(t, 120, 124) || InRange(t, 128, 132) ||
           InRange(t, 144, 156) || InRange(t, 192, 196) || InRange(t, 198, 206) ||
           InRange(t, 208, 231) || InRange(t, 248, 252);
}

// The display name of a card type for the take-over caption. The sub-code is not known
// here; the types whose rows differ by sub-code would look "unknown" with sub-code 0, so
// they are named by their first row.
std::string InstalledTypeName(int type) {
    const CardTypeTable& table = Project().cardTypes;
    int row = CardTypeIndex(type, 0);
    // Index 0 stands for no match, so the search starts at row 1 and passes over rows without a
    // name. If nothing fits, row stays 0 and that row's text is used.
    if (row == 0)
        for (int r = 1; r < CardTypeTable::kRows; ++r)
            if (table.rows[r].Type() == type && !table.rows[r].Name().empty()) {
                row = r;
                break;
            }
    return Cp1252ToUtf8(table.rows[row].Name());
}

}  // namespace

void CardStatusText(uint8_t status, uint8_t aux, std::string& code, std::string& message,
                    std::string& advice) {
    const int t = Record().Type();
    const int s = status;
    char hex[4];
    std::snprintf(hex, sizeof hex, "%.2X", s);
    code = hex;
    auto set = [&](const char* m, const char* a) {
        message = m;
        advice = a;
    };
    if (s == 0) return set("OK", "");
    // Codes from 16 up are settled here for every card type, so the bit tests below see only 1 to
    // 15.
    if (s >= 16)
        return set((aux & 0x80) ? "Hardware configuration!" : kHardwareError, kDeviceError);
    // These types use only the codes 1 to 4; 5 to 15 count as a device error and must not reach
    // the bit tests, where 6 would read as a missing input.
    if (IsOneOf(t, {77, 80, 82, 83, 84, 85, 87, 88, 91, 92, 109, 160, 161}) && s > 4)
        return set(kHardwareError, kDeviceError);
    if (IsOneOf(t, {80, 85, 87}) && s <= 4 && (s & 0x02)) return set(kNoInput, kCheckInputs);
    // Type 87 is in both lists, and with status 3 the line above has already reported the missing
    // input. Types 77 and 161 report the filter for 3.
    if (IsOneOf(t, {77, 87, 161}) && s <= 4 && (s & 0x01)) return set(kNoFilter, kInstallFilter);
    if (t == 81) return set(kHardwareError, kDeviceError);
    // Lower types with no match so far keep the caller's texts. ShowCardStatusEx passes empty
    // strings, so its label then gets an empty text, though still in bold.
    if (t < 96) return;
    // From here several bits may be set at once and the first test wins: bit 1, then 2, then 0,
    // then 3. Status 6 on type 104 therefore shows the missing input, not the scrambled signal.
    if (s & 0x02) return set(kNoInput, kCheckInputs);
    if (s & 0x04) {
        if (InRange(t, 104, 108) || InRange(t, 128, 132) || InRange(t, 209, 231))
            return set("Scrambled Signal!", "Please check the output parameters!");
        if (InRange(t, 198, 206))
            return set("Decoder error!", "Please check the output parameters!");
        return set("Output symbol rate too low!", "Please check the output parameters!");
    }
    if ((s & 0x01) && ReportsChannelFilter(t)) return set(kNoFilter, kInstallFilter);
    // Only the message is set; the advice stays as the caller passed it.
    if ((s & 0x08) && (InRange(t, 192, 195) || InRange(t, 248, 252)))
        message = "Locked on wrong TS!";
}

void ShowCardStatus(uint8_t status, CLabel& label) {
    ShowCardStatusEx(status, 0, label);
}

void ShowCardStatusEx(uint8_t status, uint8_t configFlag, CLabel& label) {
    std::string code, message, advice;
    CardStatusText(status, configFlag, code, message, advice);
    // Status 18 gives " (0x12) -> Hardware Error!", while 1 to 15 show the message alone. The
    // advice is not displayed.
    label.SetText(status > 15 ? " (0x" + code + ") -> " + message : message);
    label.SetFontBold(status != 0);
}

std::string CardTypeName(int type, int subCode) {
    return Cp1252ToUtf8(Project().cardTypes.rows[CardTypeIndex(type, subCode)].Name());
}

void CardVersionText(std::string& text) {
    CardIdentEntry& ident = Project().unitInfo[CurrentUnit].cards[CurrentCard];
    const uint8_t pair[2] = {ident.HardwareVersion(), ident.SoftwareVersion()};
    const std::string digits = BcdToText(pair);
    // The hardware version supplies the first two digits and the software version the last two, so
    // "0215" becomes "02.15".
    text = digits.substr(0, 2) + "." + digits.substr(2);
    const uint8_t letter = ident.VersionLetter();
    if (ShowsRevisionLetter(Record().Type()) && letter >= 0x41 && letter <= 0x90)
        text += static_cast<char>(letter);
}

int ConfirmInstalledCardType(Window* parent) {
    const uint8_t installed = Project().unitInfo[CurrentUnit].cards[CurrentCard].InstalledType();
    const std::string caption =
        ("Card type " + InstalledTypeName(installed) + " identified!").substr(0, 50);
    if (MessageBox(parent,
                   "The selected card type and the installed\ncard type are not equal!\n\n"
                   "Continue?",
                   caption, MB_YESNO | MB_ICONQUESTION) != IDYES)
        return 0;
    // The installed card has told nothing yet: its first programming reads its levels and
    // parameter blocks before it writes them, and its card settings start from its type's.
    const bool otherType = Record().Type() != installed;
    // The comparison above has to come before this write, because afterwards both types are equal
    // and StartAnotherCardType would not run. That call follows the write, so the record already
    // holds the new type.
    Record().Type() = installed;
    if (otherType) StartAnotherCardType(CurrentUnit, CurrentCard);
    ReopenEditorFlag = 1;
    return 1;
}

int CheckOutputSymbolRate(Window* parent, ComboBox& combo, int output) {
    const int t = Record().Type();
    // On these types outputs 0 and 1 are called A1 and A2. From output 2 the names go on with B1
    // and B2, except on type 151, which counts on with A3.
    const bool numbered = IsOneOf(t, {149, 150, 192, 195});
    char label[16];
    if (output == 0)
        std::snprintf(label, sizeof label, "%s", numbered ? "A1" : "A");
    else if (output == 1)
        std::snprintf(label, sizeof label, "%s", numbered ? "A2" : "B");
    else if (t == 151)
        std::snprintf(label, sizeof label, "A%d", output + 1);
    else
        std::snprintf(label, sizeof label, "B%d", output - 1);

    return CheckOutputSymbolRateAs(parent, combo, output, label);
}

int CheckOutputSymbolRateAs(Window* parent, ComboBox& combo, int output, const std::string& name) {
    const int sel = combo.GetCurSel();
    // A selected list entry takes precedence; the edit text counts only when nothing is selected.
    const std::string text = WithoutOuterBlanks(sel >= 0 ? combo.GetLBText(sel) : combo.Text());
    std::string digits;
    // A point stands for the comma, as in every other rate field.
    for (char c : text)
        if (c != ',' && c != '.') digits += c;
    // The rate has at most five characters once its commas are gone; anything longer is
    // not a rate of this list. Only digits, and no leading zero: the first four characters
    // are what the card gets, so the number checked must be the number they spell.
    const bool fits = digits.size() <= 5 &&
                      digits.find_first_not_of("0123456789") == std::string::npos &&
                      (digits.empty() || digits[0] != '0');
    // Missing places are filled from behind, so "6,9" becomes 6900 and "5" becomes 5000. An empty
    // box becomes 0000, which the range check refuses for a named output.
    if (digits.size() < 4) digits.append(4 - digits.size(), '0');

    bool unnamed;
    if (output == 0 || output == 1)
        unnamed = Record().TextEmpty(CardRecord::Channel(output).name);
    else
        unnamed =
            CardData(CurrentUnit, CurrentCard).TextEmpty(CardDataArea::InputRecordOffset(output));
    const long rate = std::strtol(digits.c_str(), nullptr, 10);
    // The check applies only to an output with a name. One without a name stores its digits with
    // no message, so an empty box there does not block the dialog.
    if (!unnamed && (!fits || rate < 1000 || rate > 7500)) {
        MessageBox(
            parent,
            "The entered output symbol rate is invalid!\n\nValid inputs: 1,000 to 7,500 MS/s",
            "Error RF-Output " + name + " !", MB_OK);
        return 0;
    }
    uint8_t pair[2];
    PackCodeNibbles(digits, pair);
    // Outputs 0 and 1 live in the card record with the leading digits in the higher byte: 6,900
    // puts 0x69 at low + 1 and 0x00 at low. Further outputs go to the data area as one word,
    // 0x6900.
    if (output == 0 || output == 1) {
        const size_t low = CardRecord::Channel(output).outputSymbolRate;
        Record().U8(low + 1) = pair[0];
        Record().U8(low) = pair[1];
    } else {
        CardData(CurrentUnit, CurrentCard)
            .SetOutputSymbolRate(output, static_cast<uint16_t>((pair[0] << 8) | pair[1]));
    }
    return 1;
}

void ParseHexShort(const std::string& text, uint16_t& value) {
    const char* begin = text.c_str();
    char* end = nullptr;
    const unsigned long v = std::strtoul(begin, &end, 16);
    // strtoul leaves end at begin when it finds no number. It accepts a leading 0x and stops at
    // the first character that is no hex digit, so "1Fg" gives 0x1F.
    if (end != begin) value = static_cast<uint16_t>(v);
}

}  // namespace koprana
