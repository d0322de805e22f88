/*
 * Names output channels and lists them as text, by looking up stored BCD codes and labels in the
 * project's channel table. OutputChannelText goes from code to label and writes it into the card
 * record or the card's data area, depending on output number and card type. ChannelListText and
 * ListedLabelNamesNoRow go the other way: both take label and code from ListedOutputOf and search
 * the row with RowOfLabel, so their answers agree. The card-type sets decide where an output is
 * kept and which of the two name columns applies, and the storing and listing sides have to use
 * them alike.
 */
#include "units/OutputChannels.h"

#include <algorithm>
#include <cstdio>
#include <optional>
#include <string>

#include "project/BcdText.h"
#include "project/ProjectTables.h"
#include "project/TypedText.h"
#include "project/ValueSets.h"
#include "project/Windows1252.h"

namespace koprana {

namespace {

// Counted in Windows-1252 bytes, as the text is cut before it is converted to UTF-8.
constexpr size_t kListTextMax = 24;
// Bit of an output's flag byte; when set, types 109, 160 and 161 are named by the first name
// column.
constexpr uint8_t kAnalogMode = 0x20;
// Byte offsets in the card record at which type 88 keeps code and label of outputs 2 and 3.
constexpr size_t kType88SecondCode = 32, kType88SecondName = 67;
constexpr size_t kType88FourthCode = 838, kType88FourthName = 873;
// Also a marker: the listing compares labels with this exact text. Its four characters just fill a
// label.
const char* const kFree = "free";

// The label of a row found by code, or "free".
std::string RowLabel(uint16_t code, int which) {
    const int row = RowOfCode(code, which);
    return row < 0 ? std::string(kFree) : ChannelRowName(row, which);
}

void SetDataLabel(CardDataArea& data, int k, std::string_view label) {
    data.SetText(CardDataArea::OutputLabelOffset(k), CardDataArea::kOutputLabelWidth, label);
}

// These types keep outputs 2 and 3 in the data area and name them by the second column.
bool IsOneOfFourOutputTypesWithTable(int type) {
    return IsOneOf(type, {149, 150, 151, 192, 195});
}

// These types keep outputs 2 and 3 in part records of the data area and name them by the first
// column.
bool IsDecoderOutputType(int type) {
    return IsOneOf(type, {198, 199, 200, 201, 206});
}

}  // namespace

// Example: 0x47 and 0x12 form 0x4712, which reads as 4712, that is 471,2 MHz.
int CodeToNumber(uint8_t high, uint8_t low) {
    return BcdToNumber(static_cast<uint16_t>((high << 8) | low));
}

void NumberToCode(int number, uint8_t& high, uint8_t& low) {
    // The limit guarantees exactly four digits for the packing; 85 becomes "0085" and so 0x00,
    // 0x85.
    if (number < 0 || number > 9999) number = 0;
    char digits[8];
    std::snprintf(digits, sizeof digits, "%04d", number);
    std::string text = digits;
    uint8_t pair[2];
    PackCodeNibbles(text, pair);
    high = pair[0];
    low = pair[1];
}

uint16_t NumberToCodeWord(int number) {
    uint8_t high = 0, low = 0;
    NumberToCode(number, high, low);
    return static_cast<uint16_t>((high << 8) | low);
}

bool IsUncheckedCardType(int type) {
    return IsOneOf(type, {81, 82, 84, 86, 102, 128, 129, 130, 131, 132, 162, 196}) ||
           InRange(type, 217, 223);
}

bool HasOwnOutputB(int type) {
    return IsOneOf(type, {88, 149, 150, 160, 161, 228, 229}) || InRange(type, 192, 195) ||
           InRange(type, 198, 206) || InRange(type, 248, 252);
}

// The union of the two four-output sets at the top of the file. A type added here also needs a
// place in one of them, or OutputChannelText writes no label for outputs 2 and 3.
bool HasFourOutputs(int type) {
    return IsOneOf(type, {149, 150, 151, 192, 195, 198, 199, 200, 201, 206});
}

bool IsNonAdjacentCard(const CardRecord& card) {
    const int type = card.Type();
    if (IsOneOf(type, {64, 65, 68, 69})) return true;
    // The sub code is an ASCII digit, so it is compared with characters, not numbers.
    const uint8_t sub = card.bytes[CardRecord::kSubCode];
    return type == 75 && sub >= '1' && sub <= '4';
}

bool UsesFirstNames(const CardRecord& card, int output) {
    const int type = card.Type();
    if (type < 96 || InRange(type, 104, 108) || InRange(type, 198, 206) ||
        InRange(type, 209, 216) || InRange(type, 224, 231))
        return true;
    // The mode belongs to the single output: a type 160 card with the bit set only for output 0
    // uses first names there and second names for output 1.
    return IsOneOf(type, {109, 160, 161}) && (card.Flags(output == 0 ? 0 : 1) & kAnalogMode) != 0;
}

int ChannelRowCount() {
    // The stored count is limited to the table size, so the row searches stay inside the array
    // whatever the project holds.
    return std::clamp<int>(Project().channels.rowCount, 0, ChannelTable::kMaxRows);
}

std::string ChannelRowName(int row, int which) {
    return std::string(ChannelRowNameView(row, which));
}

std::string_view ChannelRowNameView(int row, int which) {
    return ChannelRowNameView(Project().channels.rows[row], which);
}

int RowOfCode(uint16_t code, int which) {
    const int rows = ChannelRowCount();
    for (int row = 0; row < rows; ++row)
        if (Project().channels.rows[row].Frequency(which) == code) return row;
    return -1;
}

// Compares the whole name, case included, with trailing blanks removed from the row's name but not
// from the text passed in.
int RowOfName(std::string_view name, int which) {
    const int rows = ChannelRowCount();
    for (int row = 0; row < rows; ++row)
        if (ChannelRowNameView(row, which) == name) return row;
    return -1;
}

int RowOfLabel(std::string_view label, int which, uint16_t code) {
    return RowOfLabel(label, which, code, which);
}

// Tries the exact name first. Only a label that fills all four characters can be a shortened name,
// so a shorter one without an exact match gives -1. Example: for label "ABCD" and rows "ABCD1" and
// "ABCD2", the row whose frequency equals the code wins; if neither does, it is the first of them.
int RowOfLabel(std::string_view label, int which, uint16_t code, int codeColumn) {
    const int exact = RowOfName(label, which);
    constexpr size_t kLabelChars = CardRecord::kLabelWidth - 1;
    if (exact >= 0 || label.size() != kLabelChars) return exact;
    // A label keeps four characters of a longer channel name; of the rows that begin alike,
    // the one on the output's frequency.
    const int rows = ChannelRowCount();
    int first = -1;
    for (int row = 0; row < rows; ++row) {
        const std::string_view name = ChannelRowNameView(row, which);
        // Names that fit into a label were already covered by the exact search.
        if (name.size() <= kLabelChars || name.substr(0, kLabelChars) != label) continue;
        if (Project().channels.rows[row].Frequency(codeColumn) == code) return row;
        if (first < 0) first = row;
    }
    return first;
}

std::string EntryChannel(std::string_view entry, size_t maxChars) {
    const size_t slash = entry.find('/');
    // Without a slash the search gives npos, and the smaller value takes the whole entry.
    std::string text(entry.substr(0, std::min(slash, entry.size())));
    // Cut first, then stripped, so a blank left at the cut goes as well: "K 21 / 471,2 MHz" with
    // four characters gives "K 21".
    if (text.size() > maxChars) text.resize(maxChars);
    return std::string(WithoutTrailingBlanks(text));
}

void OutputChannelText(int output, int unit, int slot, int secondName) {
    CardRecord& card = Card(unit, slot);
    CardDataArea& data = CardData(unit, slot);
    const int type = card.Type();
    // This type gets "free" on output 0 whichever output was asked for.
    if (type == 114) {
        card.SetLabel(0, kFree);
        return;
    }
    int d = secondName ? 1 : 0;
    // Analogue mode overrides the caller's choice of column. For type 109 only output 0 is
    // checked; ListedOutputOf lists no output 1 for it.
    if (output == 0 && IsOneOf(type, {109, 160, 161}) && (card.Flags(0) & kAnalogMode)) d = 0;
    if (output == 1 && IsOneOf(type, {160, 161}) && (card.Flags(1) & kAnalogMode)) d = 0;

    if (output == 0 || output == 1) {
        card.SetLabel(output, RowLabel(card.OutputFrequency(output), d));
        return;
    }
    // For outputs 2 and 3 the column has to fit the type: type 88 and the decoder types are
    // written only with first names, the table types only with second names. Another combination
    // writes nothing.
    if (d == 0) {
        const size_t code = output == 2 ? kType88SecondCode : kType88FourthCode;
        const size_t name = output == 2 ? kType88SecondName : kType88FourthName;
        // Only type 88 keeps an output label there (four characters and the zero); every
        // other type holds a program name. The bytes behind the label are not the label's.
        if (type == 88) card.SetText(name, CardRecord::kLabelWidth, RowLabel(card.U16(code), 0));
        if (IsDecoderOutputType(type))
            SetDataLabel(data, output,
                         RowLabel(data.U16(CardDataArea::PartRecordOffset(output)), 0));
        return;
    }
    if (IsOneOfFourOutputTypesWithTable(type))
        SetDataLabel(data, output, RowLabel(data.OutputFrequency(output), 1));
}

namespace {

// The label and code of output 0 (A) or 1 (B) as the combo boxes list it; nothing when the
// card has no such output in the lists.
struct ListedOutput {
    std::string label;
    uint16_t code = 0;
};
// Label and code must come from the same place, or RowOfLabel would settle a shortened name by
// another output's frequency. For four-output types the listed output B is output 2 of the data
// area, not output 1 of the card record.
std::optional<ListedOutput> ListedOutputOf(int unit, int slot, int output) {
    const CardRecord& card = Card(unit, slot);
    const CardDataArea& data = CardData(unit, slot);
    const int type = card.Type();
    if (CardRecord::HasAsiOutput(type)) return std::nullopt;
    // Below type 112 only 80 to 95 have a listed output B: type 88 passes, 75 and 109 do not.
    if (output == 1 &&
        ((type < 112 && !InRange(type, 80, 95)) || IsOneOf(type, {117, 118, 244, 247})))
        return std::nullopt;

    const bool tableB =
        output == 1 && (IsOneOfFourOutputTypesWithTable(type) || IsDecoderOutputType(type));
    ListedOutput listed{tableB ? data.OutputLabel(2) : card.Label(output),
                        card.OutputFrequency(output)};
    if (output == 1) {
        if (IsOneOfFourOutputTypesWithTable(type))
            listed.code = data.OutputFrequency(2);
        else if (IsDecoderOutputType(type))
            listed.code = data.U16(CardDataArea::PartRecordOffset(2));
        // The two-output Dive TC cards keep output B in the card record, where their output
        // page writes it.
    }
    return listed;
}

}  // namespace

std::string ChannelListText(int unit, int slot, int output) {
    const std::optional<ListedOutput> listed = ListedOutputOf(unit, slot, output);
    if (!listed) return {};
    const CardRecord& card = Card(unit, slot);
    const uint8_t high = static_cast<uint8_t>(listed->code >> 8);
    const uint8_t low = static_cast<uint8_t>(listed->code);

    std::string text;
    // "free" and FM outputs are built from the stored code alone and need no row in the channel
    // table.
    if (listed->label == kFree) {
        text = "free / " + FormatBcdFrequency(high, low, false) + " MHz";
    } else if (CardRecord::HasFmOutput(card.Type())) {
        text = "FM / " + FormatBcdFrequency(high, low, true) + " MHz";
    } else {
        const int which = UsesFirstNames(card, output) ? 0 : 1;
        const int row = RowOfLabel(listed->label, which, listed->code);
        if (row < 0) return {};
        // The frequency shown is the row's own text, not the output's stored code.
        text = ChannelRowName(row, which) + " / " +
               std::string(
                   WithoutTrailingBlanks(Project().channels.rows[row].FrequencyTextView(which))) +
               " MHz";
    }
    if (text.size() > kListTextMax) text.resize(kListTextMax);
    return Cp1252ToUtf8(text);
}

// Repeats the lookup of ChannelListText. Empty and "free" labels and FM outputs give false, as
// does an output that is not listed at all, so true means a real label without a row.
bool ListedLabelNamesNoRow(int unit, int slot, int output) {
    const std::optional<ListedOutput> listed = ListedOutputOf(unit, slot, output);
    if (!listed || listed->label.empty() || listed->label == kFree) return false;
    const CardRecord& card = Card(unit, slot);
    if (CardRecord::HasFmOutput(card.Type())) return false;
    const int which = UsesFirstNames(card, output) ? 0 : 1;
    return RowOfLabel(listed->label, which, listed->code) < 0;
}

}  // namespace koprana
