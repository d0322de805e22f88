/*
 * Converts typed frequencies and symbol rates into two bytes of packed decimal digits and back,
 * mostly for the card at CurrentUnit and CurrentCard. Storing cleans the text, brings it to a
 * fixed number of digits, packs them and writes the pair; reading loads the pair and puts the
 * comma or the leading zeros right. A selector picks the place: 0, 1 and 10 lie in the card
 * record, 2 and 3 in the data area, and Field hides that difference. FormatFrequencyText and
 * StoreSoundCarrierText write through the caller's pointer instead.
 */
#include "cards/common/FrequencyTexts.h"

#include <algorithm>

#include "cards/common/CurrentCard.h"
#include "project/BcdText.h"
#include "project/CardHelpers.h"
#include "project/Globals.h"
#include "project/ProjectTables.h"
#include "project/TypedText.h"
#include "toolkit/Controls.h"
#include "toolkit/UiHost.h"
#include "toolkit/WinTypes.h"

namespace koprana {

namespace {

using currentcard::Data;
using currentcard::Record;

std::string CommasToPoints(std::string text) {
    std::replace(text.begin(), text.end(), ',', '.');
    return text;
}

std::string WithoutPoint(std::string text) {
    text.erase(std::remove(text.begin(), text.end(), '.'), text.end());
    return text;
}

void PadFront(std::string& text, size_t width) {
    if (text.size() < width) text.insert(0, width - text.size(), '0');
}
void PadBack(std::string& text, size_t width) {
    if (text.size() < width) text.append(width - text.size(), '0');
}

// Stores the pair at hi (first byte) and hi - 1.
void StorePair(uint8_t* hi, const uint8_t pair[2]) {
    // The leading digits go to the higher address, so hi must point at the second byte of its
    // field, never at the start of a buffer.
    hi[0] = pair[0];
    hi[-1] = pair[1];
}

// The record or data-area field of a selector, as the address of its first (hi) byte for
// the record; data-area words are stored with the first byte as high byte.
struct Field {
    uint8_t* recordHi = nullptr;
    // Offset 0 counts as no field: with recordHi null as well, StoreField writes nothing and
    // LoadField returns zeros.
    size_t dataWord = 0;  // offset in the data area, when recordHi is null
};

Field FrequencyField(int selector) {
    switch (selector) {
        case 0: return {Record().Bytes() + 28};
        case 1: return {Record().Bytes() + 834};
        case 2:
        case 3: return {nullptr, CardDataArea::InputTuningOffset(selector)};
        case 10: return {Record().Bytes() + 260};
        default: return {};
    }
}

Field SymbolRateField(int selector) {
    switch (selector) {
        case 0: return {Record().Bytes() + 41};
        case 1: return {Record().Bytes() + 843};
        // The symbol rate is the word right after the two-byte frequency of the same input.
        case 2:
        case 3: return {nullptr, CardDataArea::InputTuningOffset(selector) + 2};
        default: return {};
    }
}

void StoreField(const Field& f, const uint8_t pair[2]) {
    if (f.recordHi)
        StorePair(f.recordHi, pair);
    else if (f.dataWord)
        Data().SetU16(f.dataWord, static_cast<uint16_t>((pair[0] << 8) | pair[1]));
}

void LoadField(const Field& f, uint8_t pair[2]) {
    pair[0] = pair[1] = 0;
    if (f.recordHi) {
        pair[0] = f.recordHi[0];
        pair[1] = f.recordHi[-1];
    } else if (f.dataWord) {
        const uint16_t word = Data().U16(f.dataWord);
        pair[0] = static_cast<uint8_t>(word >> 8);
        pair[1] = static_cast<uint8_t>(word);
    }
}

// Where the fifth symbol-rate digit of a selector lives (high nibble).
uint8_t& FifthDigitByte(int selector) {
    if (selector == 0) return Record().U8(Record().Type() < 112 ? 842 : 44);
    return Record().U8(846);
}

}  // namespace

// Without fm the pair holds tenths of MHz: "474,5" is stored as 4745 and "87,5" as 0875. With fm
// it holds hundredths. The caller's text is changed too: leading blanks, sign and zeros go, and
// without fm it is cut to five characters.
void FormatFrequencyText(std::string& text, uint8_t* hi, int fm) {
    // Blanks in front are no digits: " 474" is 474 MHz.
    EraseLeadingBlanks(text);
    EraseLeadingSignAndZeros(text);
    std::string work;
    if (!fm) {
        if (text.size() > 5) text.resize(5);
        work = CommasToPoints(text);
        if (const double v = ParseDecimal(work); v < 100) {
            // Below 100 MHz the number needs a zero in front, or its digits would move up one
            // place: 87.5 becomes "087.5" and then 0875.
            work = FormatFixed(v, 1);
            PadFront(work, 5);
        }
        // Whole MHz get their tenth once the point is gone, so that "474," is 474.0 MHz.
        work = WithoutPoint(work);
        PadBack(work, 4);
    } else {
        work = CommasToPoints(text.substr(0, 6));
        double v = ParseDecimal(work);
        while (v >= 1000) v /= 10;
        if (v >= 100) {
            // Four digits cannot hold 100 MHz and more in hundredths, so the hundred is dropped:
            // 100.25 becomes "00.25" and is stored as 0025, while 98.5 is stored as 9850.
            work = FormatFixed(v - 100, 2);
            PadFront(work, 5);
        }
        PadBack(work, 5);
    }
    std::string digits = WithoutPoint(work);
    uint8_t pair[2];
    PackCodeNibbles(digits, pair);
    StorePair(hi, pair);
}

int StoredFrequencyTenths(std::string text) {
    uint8_t pair[2] = {};
    // The formatter writes to hi and hi - 1, hence the pointer to the second element; pair[1] then
    // holds the leading digits. "474,5" returns 4745.
    FormatFrequencyText(text, pair + 1, 0);
    return BcdToNumber(static_cast<uint16_t>(pair[1] << 8 | pair[0]));
}

int StoreSoundCarrierText(Window* parent, const std::string& typed, uint8_t* hi,
                          const char* refusal, const char* caption) {
    std::string text = typed;
    // A point is the decimal comma typed the other way.
    std::replace(text.begin(), text.end(), '.', ',');
    // Normalising comes before any write, so a refused entry leaves the stored bytes as they were.
    if (NormaliseSoundCarrierText(text, -1) == 0) {
        MessageBox(parent, refusal, caption, MB_OK);
        return 0;
    }
    text.erase(std::remove(text.begin(), text.end(), ','), text.end());
    uint8_t pair[2];
    PackCodeNibbles(text, pair);
    StorePair(hi, pair);
    return 1;
}

void StoreBcdFrequency(std::string& text, int selector) {
    EraseLeadingBlanks(text);  // " 950" is 950 MHz
    EraseLeadingSignAndZeros(text);
    // The field holds whole MHz: a decimal part ("950,5") is not a fifth digit.
    size_t digits = 0;
    while (digits < text.size() && text[digits] >= '0' && text[digits] <= '9') ++digits;
    // The cut text also goes back to the caller, as does the zero added below: "950,5" returns as
    // "0950", even if the selector has no field.
    text.resize(digits);
    if (text.size() < 4 && ParseDecimal(text) < 1000) PadFront(text, 4);
    const Field field = FrequencyField(selector);
    if (!field.recordHi && !field.dataWord) return;
    std::string work = text.substr(0, 5);
    uint8_t pair[2];
    PackCodeNibbles(work, pair);
    StoreField(field, pair);
}

void StoreBcdFrequencyAB(const std::string& text, int channelB) {
    std::string copy = text;
    // These are the bytes of selectors 0 and 1 in FrequencyField, but filled with tenths of MHz,
    // where StoreBcdFrequency writes whole MHz. The copy is needed because the formatter edits its
    // text.
    FormatFrequencyText(copy, Record().Bytes() + (channelB ? 834 : 28), 0);
}

void FormatRecordFrequency(std::string& text, int selector) {
    if ((selector < 0 || selector > 3) && selector != 10) return;
    uint8_t pair[2];
    LoadField(FrequencyField(selector), pair);
    text = BcdToText(pair);
    const int value = BcdToNumber(static_cast<uint16_t>((pair[0] << 8) | pair[1]));
    // One leading zero goes, so 0950 reads "950" and 0050 reads "050". A stored zero stays "0000".
    if (value >= 1 && value <= 999) text.erase(0, 1);
}

void StoreBcdValue(const std::string& text, int selector, int fifth) {
    std::string work;
    for (char c : text)
        if (c != ',' && c != '.') work += c;
    if (work.size() > 5) work.resize(5);
    // The pair has room for four digits only, so the fifth is kept aside: "22,005" stores 2200 in
    // the pair and 5 separately. A shorter text has 0 as its fifth digit.
    const char fifthChar = work.size() > 4 ? work[4] : '0';
    const Field field = SymbolRateField(selector);
    if (!field.recordHi && !field.dataWord) return;
    uint8_t pair[2];
    std::string four = work;
    PackCodeNibbles(four, pair);
    StoreField(field, pair);
    if (fifth && (selector == 0 || selector == 1)) {
        const int digit = (fifthChar >= '0' && fifthChar <= '9') ? fifthChar - '0' : 0;
        FifthDigitByte(selector) = static_cast<uint8_t>(digit << 4);
    }
}

void FormatStoredFrequency(int selector, std::string& text, int fifth) {
    if (selector < 0 || selector > 3) return;
    uint8_t pair[2];
    LoadField(SymbolRateField(selector), pair);
    const std::string digits = BcdToText(pair);
    // A pair of 2750 reads "27,50", and a fifth digit of 5 makes it "27,505".
    text = digits.substr(0, 2) + "," + digits.substr(2);
    if (fifth) text += static_cast<char>('0' + (FifthDigitByte(selector) >> 4));
}

int NormaliseSymbolRateText(std::string& text) {
    if (text.size() > 7) return 0;
    // A point is the decimal comma typed the other way, and a comma at the end stands for
    // whole MS/s: "5.5" is 05,50 and "5," is 05,00.
    std::string work = WithoutOuterBlanks(text);
    EraseLeadingSignAndZeros(work);
    std::replace(work.begin(), work.end(), '.', ',');
    if (!work.empty() && work.back() == ',') work.pop_back();
    size_t digits = 0;
    while (digits < work.size() && work[digits] >= '0' && work[digits] <= '9') ++digits;
    // Three digits are read so that 275 is seen as too large instead of passing as 27. The limit
    // also keeps std::stol within range.
    const long whole = digits == 0 ? 0 : std::stol(work.substr(0, std::min<size_t>(digits, 3)));
    if (whole < 1 || whole > 99) return 0;
    // A bare number gets its comma, then a single whole digit its leading zero, and the padding
    // fills the decimals: "5" goes through "5," and "05," to "05,00".
    if (work.size() <= 2) work += ',';
    if (work.size() > 1 && work[1] == ',') work.insert(0, 1, '0');
    PadBack(work, 5);
    text = work;
    return 1;
}

void StoreFmProgramEntry(int program, const std::string& frequency, int active, ComboBox& audioMode,
                         ComboBox& level) {
    if (program < 0 || program > 7) return;
    CardRecord& card = Record();
    // An entry has four bytes: flags, level, then the low and high frequency bytes. Program 3
    // starts 12 bytes into the table.
    const size_t entry = CardRecord::kFmPrograms + 4 * static_cast<size_t>(program);
    uint8_t& flags = card.U8(entry);
    const int audio = audioMode.GetCurSel();
    // Without a chosen mode the stored one stays.
    const int mode = audio >= 0 ? audio : (flags & 0x7B);
    // Bit 2 is carried over and bit 7 marks an inactive program. Stored flags 0x85 with mode 1
    // chosen and active set become 0x05. The mask above leaves both bits out of the kept mode, so
    // the addition cannot count them twice.
    flags = static_cast<uint8_t>((flags & 0x04) + mode + (active == 0 ? 0x80 : 0));
    // The list runs downwards: its last entry stores 22 and each entry above it one more, so the
    // top of 20 entries stores 41. Without a selection the level stays.
    if (const int sel = level.GetCurSel(); sel >= 0)
        card.U8(entry + 1) = static_cast<uint8_t>(level.GetCount() - sel + 21);
    std::string text = frequency;
    FormatFrequencyText(text, card.Bytes() + entry + 3, 1);
    // Programs 0 and 1 are also copied into fields outside the table. This must follow the writes
    // above, since the copies read the finished entry. For program 1 the copy is split between
    // bytes 840 to 841 and 848 to 849.
    if (program == 0) {
        card.U8(29) &= static_cast<uint8_t>(~0x10);
        card.U8(36) = card.U8(entry + 2);
        card.U8(37) = card.U8(entry + 3);
        card.U8(34) = card.U8(entry);
        card.U8(35) = card.U8(entry + 1);
    } else if (program == 1) {
        card.U8(835) &= static_cast<uint8_t>(~0x10);
        card.U8(848) = card.U8(entry + 2);
        card.U8(849) = card.U8(entry + 3);
        card.U8(840) = card.U8(entry);
        card.U8(841) = card.U8(entry + 1);
    }
}

}  // namespace koprana
