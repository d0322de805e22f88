// The output-channel members of the base-unit window: the lists of the output combo boxes,
// the automatic choice of a free channel, storing a chosen channel with the derivation of the
// card's further outputs, and the occupancy check of a chosen channel.
#include <algorithm>
#include <array>
#include <cstdio>
#include <string_view>
#include <vector>

#include "project/BcdText.h"
#include "project/CardHelpers.h"
#include "project/Globals.h"
#include "project/OutputSegments.h"
#include "project/ProjectTables.h"
#include "project/ValueSets.h"
#include "project/Windows1252.h"
#include "toolkit/UiHost.h"
#include "units/OutputChannels.h"
#include "units/R_SystemDlg.h"

namespace koprana {

namespace {

constexpr uint8_t kOff = 0x10;
constexpr uint8_t kAnalogMode = 0x20, kNoDerivation = 0x80;
constexpr size_t kType88SecondCode = 32, kType88SecondName = 67, kType88SecondFlags = 30;
constexpr size_t kType88FourthCode = 838, kType88FourthName = 873, kType88FourthFlags = 836;
constexpr size_t kInputFrequencyB = 833, kModulationB = 845, kSymbolRateB = 846;
// A label keeps four characters of a channel's name; a list entry holds the whole name.
constexpr size_t kNameWidth = 21, kLabelChars = 4, kChosenChars = ChannelRow::kTextWidth;

// Whether an output label names a channel row: the row's name, or for a longer name its first
// four characters where the output's frequency code is the row's.
bool LabelNames(std::string_view label, std::string_view name, uint16_t labelCode,
                uint16_t rowCode) {
    return label == name || (label.size() == kLabelChars && name.size() > kLabelChars &&
                             name.substr(0, kLabelChars) == label && labelCode == rowCode);
}
constexpr int kFirst = 0, kSecond = 1;
const char* const kFree = "free";
const char* const kOccupiedCaption = "Error by the channel assignment!";
const char* const kChannelInUse =
    "The output channel %s is already in use or\nis blocked by the use of a non adjacent "
    "channel card!\n\nAssign output channel?";
const char* const kOneChannelInUse =
    "One output channel of the plug-in card is already in use or\nis blocked by the use of a "
    "non adjacent channel card!\n\nAssign output channel?";

bool OutputOn(const CardRecord& card, int output) {
    return (card.Flags(output) & kOff) == 0;
}
bool DataOutputOn(const CardDataArea& data, int k) {
    return (data.OutputFlags(k) & 1) != 0;
}

// Types whose output A has a partner output derived from it (and checked with it).
bool HasPartnerOutput(int type) {
    return IsOneOf(type, {80, 83, 85, 87, 88, 91, 92}) || type >= 112;
}

// Output B is the card's own second channel, not derived from output A.
bool IndependentOutputB(int type) {
    return IsOneOf(type, {160, 161, 193, 194, 228, 229}) || InRange(type, 248, 252);
}

bool OutputBInDataArea(int type) {
    return IsOneOf(type, {149, 150, 192, 195, 198, 199, 200, 201, 206});
}

// How many rows above output A's row the outputs derived from it take: its partner output, for
// type 151 also its third and fourth output. Output B of its own, a partner code of 0 and a
// partner the window does not show take none.
int RowsDerivedFromA(int type) {
    if (type == 151) return 3;
    if (!HasPartnerOutput(type) || IndependentOutputB(type) || InRange(type, 202, 205) ||
        IsOneOf(type, {117, 118, 244, 247}))
        return 0;
    return 1;
}

// The same for the window's output B: the fourth output follows the third.
int RowsDerivedFromB(int type) {
    return OutputBInDataArea(type) ? 1 : 0;
}

bool NamedByFirstNameInCheck(int type) {
    return type < 96 || InRange(type, 104, 108) || InRange(type, 209, 216) ||
           InRange(type, 224, 231);
}

int Spacing(int number) {
    return number < ChannelSpacing[1] ? ChannelSpacing[0] : ChannelSpacing[2];
}

// The partner of type 88 and of the decoder outputs.
int Type88Partner(int m) {
    if (m == 2942) return 3032;
    return m + (m < 3000 ? 70 : 80);
}

// Stores a derived code; a value past 999,9 MHz is no channel (code 0).
uint16_t DerivedCode(int x) {
    return x > 9999 ? 0 : NumberToCodeWord(x);
}

std::string FirstNameOfCode(uint16_t code) {
    const int row = code == 0 ? -1 : RowOfCode(code, kFirst);
    return row < 0 ? std::string(kFree) : ChannelRowName(row, kFirst);
}

std::string EntryText(const ComboBox& combo, int index) {
    return Utf8ToCp1252(combo.GetLBText(index));
}

// The row of an entry's channel (by first name); -1 for the closing "free "/"FM " entry.
int EntryRow(const ComboBox& combo, int index) {
    if (index < 0) return -1;
    const std::string entry = EntryText(combo, index);
    if (entry.find(" / ") == std::string::npos) return -1;
    return RowOfName(EntryChannel(entry, kChosenChars), kFirst);
}

// The derived outputs of a channel take the rows above its own; not those of K 4, whose partner
// lies on no channel (the row after it, S 1, lies far above).
int DerivedRowsAt(int row, int derived) {
    return row >= 0 && ChannelRowName(row, kFirst) != "K 4" ? derived : 0;
}

bool StartsWithF(const std::string& t) {
    return !t.empty() && (t[0] == 'f' || t[0] == 'F');
}

void ReplaceLastEntry(ComboBox& combo, const std::string& text) {
    if (combo.GetCount() > 0) combo.DeleteString(combo.GetCount() - 1);
    combo.InsertString(-1, text);
}

void SelectFirstBeginningWith(ComboBox& combo, const std::string& text) {
    combo.SetCurSel(text.empty() ? (combo.GetCount() > 0 ? 0 : -1) : combo.FindString(-1, text));
}

}  // namespace

bool R_SystemDlg::Used(int row) const {
    return row >= 0 && row < ChannelRowCount() && occupancy_[row] != 0;
}

void R_SystemDlg::ScanOccupancyForChoice() {
    std::fill(std::begin(occupancy_), std::end(occupancy_), 0);
    const int rows = ChannelRowCount();
    auto mark = [this](int row) { occupancy_[row] = 1; };
    // Every card of the project is compared with every row: take the names once.
    std::array<std::string_view, ChannelTable::kMaxRows> firstNames, secondNames;
    const ChannelTable& table = Project().channels;
    bool unnamedRow = false;
    for (int k = 0; k < rows; ++k) {
        firstNames[k] = ChannelRowNameView(table.rows[k], kFirst);
        secondNames[k] = ChannelRowNameView(table.rows[k], kSecond);
        unnamedRow = unnamedRow || firstNames[k].empty() || secondNames[k].empty();
    }
    for (int unit = 0; unit < kUnitCount; ++unit) {
        for (int slot = 0; slot < kSlotCount; ++slot) {
            const CardRecord& card = Card(unit, slot);
            const int type = card.Type();
            const bool dataB = IsOneOf(type, {149, 150, 192, 195});
            const bool decoderB = IsOneOf(type, {198, 199, 200, 201, 206});
            const std::string_view labelA = card.LabelView(0), labelB = card.LabelView(1);
            // The data areas lie far apart: only the cards that use theirs are read.
            const std::string_view dataLabel =
                dataB || decoderB ? CardData(unit, slot)
                                        .TextView(CardDataArea::OutputLabelOffset(2),
                                                  CardDataArea::kOutputLabelWidth)
                                  : std::string_view();
            // A card without labels takes no row (unless a row has no name).
            if (!unnamedRow && labelA.empty() && labelB.empty() && dataLabel.empty()) continue;
            // A decoder's output A has its partner on the next channel, and its output B lies
            // in its data area: both are on air as much as any pair's.
            const bool pairs = IsOneOf(type, {80, 83, 85, 87, 88, 91, 92, 112, 113, 115, 116, 192,
                                              195, 208, 242, 245, 246}) ||
                               InRange(type, 120, 124) || InRange(type, 144, 150) ||
                               InRange(type, 152, 156) || InRange(type, 209, 216) ||
                               InRange(type, 224, 231) || decoderB;
            const bool goesOn = IsOneOf(type, {88, 149, 150, 160, 161, 228, 229}) ||
                                InRange(type, 192, 195) || InRange(type, 248, 252) || decoderB;
            const bool ownB = (IsOneOf(type, {160, 161, 193, 194, 228, 229}) ||
                               InRange(type, 202, 205) || InRange(type, 248, 252)) &&
                              OutputOn(card, 1);
            const uint16_t codeA = card.OutputFrequency(0), codeB = card.OutputFrequency(1);
            const uint16_t dataCode =
                dataB      ? CardData(unit, slot).OutputFrequency(2)
                : decoderB ? CardData(unit, slot).U16(CardDataArea::PartRecordOffset(2))
                           : 0;
            // A label shorter than its row's name is told apart by the code, which keeps the
            // frequency of the column the output uses. Read at each check: a check may have
            // moved on to the partner row.
            auto first = [&table](int k) { return table.rows[k].Frequency(kFirst); };
            auto second = [&table](int k) { return table.rows[k].Frequency(kSecond); };
            const bool firstA = UsesFirstNames(card, 0), firstB = UsesFirstNames(card, 1);
            for (int k = 0; k < rows; ++k) {
                if (LabelNames(labelA, firstNames[k], codeA, firstA ? first(k) : second(k))) {
                    mark(k);
                    // There is no row below the first one.
                    if (IsNonAdjacentCard(card) && k > 0) mark(k - 1);
                    if (pairs && k < rows - 1) mark(++k);
                    if (type == 151)
                        for (int i = 0; i < 3 && k < rows - 1; ++i) mark(++k);
                    if (!goesOn) break;
                }
                if (type == 88 && LabelNames(labelB, firstNames[k], codeB, first(k))) {
                    mark(k);
                    if (k < rows - 1) mark(++k);
                }
                if (ownB && LabelNames(labelB, firstNames[k], codeB, firstB ? first(k) : second(k)))
                    mark(k);
                if ((dataB && LabelNames(dataLabel, secondNames[k], dataCode, second(k))) ||
                    (decoderB && LabelNames(dataLabel, firstNames[k], dataCode, first(k)))) {
                    mark(k);
                    if (k < rows - 1) mark(++k);
                }
            }
        }
    }
}

void R_SystemDlg::ScanOccupancyForCheck(int ownSlot) {
    std::fill(std::begin(occupancy_), std::end(occupancy_), 0);
    const int rows = ChannelRowCount();
    const bool bySegment = (CardSetupFlags & 0x08) != 0;
    auto mark = [this](int row) { occupancy_[row] = 1; };
    auto advances = [&](int k) {
        const std::string first = ChannelRowName(k, kFirst);
        return k < rows - 1 && first != "K 4" && first != "S 38";
    };
    for (int unit = 0; unit < kUnitCount; ++unit) {
        for (int slot = 0; slot < kSlotCount; ++slot) {
            const CardRecord& card = Card(unit, slot);
            const CardDataArea& data = CardData(unit, slot);
            const int type = card.Type();
            if (IsUncheckedCardType(type)) continue;
            if (bySegment && !CardsShareSegment(unit, slot, CurrentUnit, ownSlot)) continue;
            const int which = NamedByFirstNameInCheck(type) ? kFirst : kSecond;
            const std::string labelA = card.Label(0), labelB = card.Label(1);
            const std::string dataLabel = data.OutputLabel(2);
            // The decoders keep their output codes in their part records, on first frequencies;
            // output A's partner, on the next channel, is on air as much as any pair's.
            const bool decoderB = IsOneOf(type, {198, 199, 200, 201, 206});
            const bool pairs = IsOneOf(type, {80,  83,  85,  87,  91,  92,  112, 113, 115, 116, 118,
                                              192, 195, 208, 224, 225, 226, 227, 230, 231, 242}) ||
                               InRange(type, 120, 124) || InRange(type, 144, 156) ||
                               InRange(type, 209, 216) || InRange(type, 244, 247) || decoderB;
            const uint16_t codeA = card.OutputFrequency(0), codeB = card.OutputFrequency(1);
            const uint16_t dataCode = decoderB ? data.U16(CardDataArea::PartRecordOffset(2))
                                      : OutputBInDataArea(type) ? data.OutputFrequency(2)
                                                                : 0;
            // Names and codes are read at each check: a check may have moved on to the
            // partner row.
            auto code = [](int k, int column) {
                return Project().channels.rows[k].Frequency(column);
            };
            const int columnA = UsesFirstNames(card, 0) ? kFirst : kSecond;
            const int columnB = UsesFirstNames(card, 1) ? kFirst : kSecond;
            for (int k = 0; k < rows; ++k) {
                if (LabelNames(labelA, ChannelRowName(k, which), codeA, code(k, columnA)) &&
                    OutputOn(card, 0)) {
                    mark(k);
                    if (IsNonAdjacentCard(card) && k > 0) mark(k - 1);
                    if (pairs && advances(k) && OutputOn(card, 1)) {
                        mark(++k);
                        if (type == 151) {
                            if (DataOutputOn(data, 2) && k + 1 < rows) mark(k + 1);
                            if (DataOutputOn(data, 3) && k + 2 < rows) mark(k + 2);
                        }
                    }
                    if (type == 88 && advances(k) && (card.bytes[kType88SecondFlags] & kOff) == 0)
                        mark(++k);
                }
                if (type == 88 && OutputOn(card, 1) &&
                    LabelNames(labelB, ChannelRowName(k, kFirst), codeB, code(k, kFirst))) {
                    mark(k);
                    if (advances(k) && (card.bytes[kType88FourthFlags] & kOff) == 0) mark(++k);
                }
                if (IndependentOutputB(type) &&
                    LabelNames(labelB, ChannelRowName(k, which), codeB, code(k, columnB)) &&
                    OutputOn(card, 1))
                    mark(k);
                if (OutputBInDataArea(type) &&
                    LabelNames(dataLabel, ChannelRowName(k, which), dataCode,
                               code(k, decoderB ? kFirst : which))) {
                    if (DataOutputOn(data, 2)) mark(k);
                    if (DataOutputOn(data, 3) && k < rows - 1) mark(++k);
                }
            }
        }
    }
}

int R_SystemDlg::ChooseFreeEntry(ComboBox& combo, bool nonAdjacent, int derived) const {
    for (int i = 0; i < combo.GetCount(); ++i) {
        const std::string entry = EntryText(combo, i);
        // The closing "free "/"FM " entry names no channel.
        if (entry.find(" / ") == std::string::npos) continue;
        const int row = RowOfName(EntryChannel(entry, kChosenChars), kFirst);
        if (Used(row)) continue;
        if (nonAdjacent && Used(row - 1)) continue;
        // A derived output would go out on a used channel without anyone being asked.
        bool derivedOnUsed = false;
        for (int k = 1; k <= DerivedRowsAt(row, derived) && !derivedOnUsed; ++k)
            derivedOnUsed = Used(row + k);
        if (derivedOnUsed) continue;
        return i;
    }
    return -1;
}

void R_SystemDlg::TakeRows(const ComboBox& combo, int derived) {
    const int row = EntryRow(combo, combo.GetCurSel());
    if (row < 0) return;
    const int rows = ChannelRowCount();
    for (int k = 0; k <= DerivedRowsAt(row, derived); ++k)
        if (row + k < rows) occupancy_[row + k] = 1;
}

bool R_SystemDlg::ChooseAutomatically(ComboBox& combo, bool nonAdjacent, int derived) {
    automaticSlot_ = CurrentCard;  // the slot FillOutputChannelCombos fills
    if (combo.GetCount() == 0) return false;
    const int free = ChooseFreeEntry(combo, nonAdjacent, derived);
    if (free < 0) {
        MessageBox(this, "In this frequency range all output channels are in use!", "Information!",
                   MB_OK | MB_ICONINFORMATION);
        return false;
    }
    combo.SetCurSel(free);
    return true;
}

int R_SystemDlg::FillOutputChannelCombos(int slot, ComboBox& comboA, ComboBox& comboB) {
    CardRecord& card = Card(CurrentUnit, slot);
    const int type = card.Type();
    comboA.EnableWindow(type != 1);
    comboB.EnableWindow(HasOwnOutputB(type));
    if (CardRecord::HasAsiOutput(type)) {
        comboA.ResetContent();
        comboA.EnableWindow(false);
        return 1;
    }
    CurrentCard = slot;

    const int last = ChannelRowCount() - 1;
    const uint8_t sub = card.bytes[CardRecord::kSubCode];
    // A list of rows first..last (clipped to the channel rows) for output 0 or 1.
    auto fill = [&](ComboBox& combo, int channel, int first, int to, int second) {
        FillChannelCombo(std::max(first, 0), std::min(to, last), channel, combo, second, 1);
    };
    auto finalOnly = [&](ComboBox& combo, int channel) {
        FillChannelCombo(1, 0, channel, combo, 0, 1);
    };
    if (IsOneOf(type, {64, 68})) {
        fill(comboA, 0, 10, 37, 0);
    } else if (IsOneOf(type, {65, 69})) {
        fill(comboA, 0, 53, 101, 0);
    } else if (IsOneOf(type, {66, 74})) {
        fill(comboA, 0, 8, 34, 0);
    } else if (type == 67) {
        if (sub == '6')
            fill(comboA, 0, 53, 72, 0);
        else
            fill(comboA, 0, 73, last, 0);
    } else if (type == 75) {
        if (IsOneOf(sub, {'1', '3', '7'}))
            fill(comboA, 0, 10, 37, 0);
        else if (IsOneOf(sub, {'2', '4'}))
            fill(comboA, 0, 53, last, 0);
        else if (sub == '8')
            fill(comboA, 0, 53, 72, 0);
        else if (sub == '9')
            fill(comboA, 0, 73, last, 0);
    } else if (IsOneOf(type, {76, 77}) || InRange(type, 104, 109)) {
        fill(comboA, 0, 0, last, 0);
    } else if (type == 96) {
        fill(comboA, 0, 31, 49, 1);
    } else if (IsOneOf(type, {97, 98, 103, 110, 111, 117, 118, 151, 244, 247})) {
        fill(comboA, 0, 0, last, 1);
    } else if (IsOneOf(type, {80, 83, 85, 87, 88, 91, 92, 160, 161}) || InRange(type, 198, 206) ||
               InRange(type, 209, 216) || InRange(type, 224, 231)) {
        fill(comboA, 0, 0, last, 0);
        fill(comboB, 1, 0, last, 0);
    } else if (IsOneOf(type, {112, 113, 115, 116, 208, 242, 245, 246}) || InRange(type, 120, 124) ||
               InRange(type, 144, 150) || InRange(type, 152, 156) || InRange(type, 192, 195) ||
               InRange(type, 248, 252)) {
        fill(comboA, 0, 0, last, 1);
        fill(comboB, 1, 0, last, 1);
    } else if (IsOneOf(type, {81, 82, 84, 114, 128, 130, 131, 132, 162}) ||
               InRange(type, 218, 221)) {
        comboA.EnableWindow(false);
        finalOnly(comboA, 0);
        finalOnly(comboB, 1);
    } else if (type == 102) {
        finalOnly(comboA, 0);
    }

    // The occupancy is needed only when a channel has to be chosen; it is taken once, before
    // the choice for output A can change the card's label.
    bool scanned = false;
    auto scan = [&]() {
        if (!scanned) ScanOccupancyForChoice();
        scanned = true;
    };

    const std::string textA = ChannelListText(CurrentUnit, slot, 0);
    if (textA.empty() || textA[0] != 'f') {
        if (CardRecord::HasFmOutput(type)) {
            card.SetLabel(0, "FM");
            card.SetLabel(1, "FM");
            comboA.ResetContent();
            comboA.SetCurSel(comboA.AddString(ChannelListText(CurrentUnit, slot, 0)));
            if (type != 102) {
                comboB.ResetContent();
                comboB.SetCurSel(comboB.AddString(ChannelListText(CurrentUnit, slot, 1)));
            }
            return 1;
        }
        const int found = textA.empty() ? CB_ERR : comboA.FindStringExact(-1, textA);
        if (found != CB_ERR) {
            comboA.SetCurSel(found);
        } else {
            scan();
            if (!ChooseAutomatically(comboA, IsNonAdjacentCard(card), RowsDerivedFromA(type)))
                return 0;
            card.SetLabel(0, "");
        }
    }

    if (IsOneOf(type, {149, 150, 192, 195, 228, 229}) || InRange(type, 198, 206) ||
        InRange(type, 249, 252)) {
        const std::string textB = ChannelListText(CurrentUnit, slot, 1);
        if ((textB.empty() || textB[0] != 'f') &&
            (textB.empty() || comboB.FindStringExact(-1, textB) == CB_ERR)) {
            scan();
            // Output A's channel and those derived from it are this card's, even where the scan
            // did not see them (a channel chosen above is not stored yet): not free for B.
            TakeRows(comboA, RowsDerivedFromA(type));
            if (!ChooseAutomatically(comboB, false, RowsDerivedFromB(type))) return 0;
            card.SetLabel(1, "");
        }
    }
    return 1;
}

void R_SystemDlg::SelectOutputChannelA(int slot, ComboBox& combo) {
    CurrentCard = slot;
    const int sel = combo.GetCurSel();
    if (sel < 0) return;
    const int unit = CurrentUnit;
    CardRecord& card = Card(unit, slot);
    CardDataArea& data = CardData(unit, slot);
    const int type = card.Type();
    const int old = BcdToNumber(card.OutputFrequency(0));
    const std::string text = EntryText(combo, sel);
    const std::string label = EntryChannel(text, kLabelChars);
    // The rows are found by the entry's whole channel name: the label keeps only four of its
    // characters.
    const std::string name = EntryChannel(text, kChosenChars);
    card.SetLabel(0, label);
    if (type != 114) {
        const int which = UsesFirstNames(card, 0) ? kFirst : kSecond;
        for (int row = 0; row < ChannelRowCount(); ++row)
            if (ChannelRowName(row, which) == name)
                card.SetOutputFrequency(0, Project().channels.rows[row].Frequency(which));
    }
    SetStatusText("");

    if (label == kFree || IndependentOutputB(type) || InRange(type, 202, 205)) {
        if (text.size() >= 6) return;
        // The closing "free " entry: the card gives its channel up.
        if (type != 88) card.SetOutputFrequency(0, 0);
        if (type != 88 && !IndependentOutputB(type) && !InRange(type, 202, 205)) {
            card.SetLabel(1, kFree);
            card.SetOutputFrequency(1, 0);
        }
        if (type == 151) {
            for (int k = 2; k < 4; ++k) {
                data.SetText(CardDataArea::OutputLabelOffset(k), CardDataArea::kOutputLabelWidth,
                             kFree);
                data.SetOutputFrequency(k, 0);
            }
        }
        return;
    }
    if (label == "FM") {
        if (text.size() >= 5) return;
        card.SetOutputFrequency(0, 0);
        card.SetLabel(1, kFree);
        card.SetOutputFrequency(1, 0);
        return;
    }
    if (!HasPartnerOutput(type)) return;

    const int m = BcdToNumber(card.OutputFrequency(0));
    int x = m;
    if (IsOneOf(type, {80, 83, 85, 87, 91, 92}) || InRange(type, 198, 206) ||
        InRange(type, 209, 216) || InRange(type, 224, 231)) {
        const bool own = (InRange(type, 209, 216) || InRange(type, 224, 231)) &&
                         (card.Flags(0) & (kAnalogMode | kNoDerivation)) != 0;
        if (own)
            x = m;
        else if (!IsOneOf(type, {80, 83, 91, 92}) && m == 2942)
            x = 3032;
        else
            x = m + Spacing(m);
    } else if (type == 88) {
        x = Type88Partner(m);
        const uint16_t code = DerivedCode(x);
        card.SetU16(kType88SecondCode, code);
        // A label of four characters and its zero: the bytes behind it are not the label's.
        card.SetText(kType88SecondName, CardRecord::kLabelWidth, FirstNameOfCode(code));
        return;
    } else if (IsOneOf(type, {117, 118, 244})) {
        x = 0;
    } else if (InRange(type, 112, 116) || InRange(type, 120, 124) || InRange(type, 144, 156) ||
               InRange(type, 192, 195) || type == 208 || type == 242 || InRange(type, 245, 252)) {
        const bool keepsDistance = IsOneOf(type, {113, 192, 195, 208, 242, 245, 246}) ||
                                   InRange(type, 120, 123) || InRange(type, 144, 150) ||
                                   InRange(type, 152, 156);
        const int d = BcdToNumber(card.OutputFrequency(1)) - old;
        x = keepsDistance && d >= 1 && d <= 100 ? m + d : m + 80;
        if (type == 114) x += 2;
        if (type != 122 && type != 156 && card.bytes[kInputFrequencyB] == 0 &&
            card.bytes[kInputFrequencyB + 1] == 0) {
            card.bytes[kModulationB] = '0';
            card.bytes[kSymbolRateB + 1] = type == 114 ? 'q' : 'i';
            card.bytes[kSymbolRateB] = type == 114 ? 'F' : 0;
        }
    }

    if ((IsOneOf(type, {193, 194}) || InRange(type, 248, 252)) && !card.Label(1).empty()) return;
    card.SetOutputFrequency(1, DerivedCode(x));
    if (type != 114) OutputChannelText(1, unit, slot, UsesFirstNames(card, 1) ? 0 : 1);
    if (type == 151) {
        data.SetOutputFrequency(2, x > 9999 ? 0 : DerivedCode(x + 80));
        OutputChannelText(2, unit, slot, 1);
        data.SetOutputFrequency(3, x > 9999 ? 0 : DerivedCode(x + 160));
        OutputChannelText(3, unit, slot, 1);
    }
}

void R_SystemDlg::SelectOutputChannelB(int slot, ComboBox& combo) {
    const int unit = CurrentUnit;
    CardRecord& card = Card(unit, slot);
    CardDataArea& data = CardData(unit, slot);
    const int type = card.Type();
    const int sel = combo.GetCurSel();
    if (type == 151 || sel < 0) return;
    CurrentCard = slot;
    const std::string label = EntryChannel(EntryText(combo, sel), kLabelChars);
    const std::string name = EntryChannel(EntryText(combo, sel), kChosenChars);
    const bool dataB = IsOneOf(type, {149, 150, 192, 195});
    const bool decoderB = IsOneOf(type, {198, 199, 200, 201, 206});
    int old = 0;
    if (dataB || decoderB) {
        data.SetText(CardDataArea::OutputLabelOffset(2), CardDataArea::kOutputLabelWidth, label);
        old = BcdToNumber(dataB ? data.OutputFrequency(2)
                                : data.U16(CardDataArea::PartRecordOffset(2)));
    } else {
        card.SetLabel(1, label);
    }
    if (type == 114) return;

    const ChannelTable& table = Project().channels;
    for (int row = 0; row < ChannelRowCount(); ++row) {
        if (dataB) {
            if (name != ChannelRowName(row, kSecond)) continue;
            const uint16_t code = table.rows[row].Frequency(kSecond);
            data.SetOutputFrequency(2, code);
            const int now = BcdToNumber(code);
            const int d = BcdToNumber(data.OutputFrequency(3)) - old;
            data.SetOutputFrequency(3, DerivedCode(d >= 1 && d <= 100 ? now + d : now + 80));
            OutputChannelText(3, unit, slot, 1);
        } else if (decoderB) {
            if (name != ChannelRowName(row, kFirst)) continue;
            const uint16_t code = table.rows[row].Frequency(kFirst);
            data.SetU16(CardDataArea::PartRecordOffset(2), code);
            const int now = BcdToNumber(code);
            data.SetU16(CardDataArea::PartRecordOffset(3),
                        DerivedCode(now == 2942 ? 3032 : now + Spacing(now)));
            OutputChannelText(3, unit, slot, 0);
        } else if (UsesFirstNames(card, 1)) {
            if (name != ChannelRowName(row, kFirst)) continue;
            card.SetOutputFrequency(1, table.rows[row].Frequency(kFirst));
            if (type == 88) {
                const uint16_t code =
                    DerivedCode(Type88Partner(BcdToNumber(card.OutputFrequency(1))));
                card.SetU16(kType88FourthCode, code);
                card.SetText(kType88FourthName, CardRecord::kLabelWidth, FirstNameOfCode(code));
            }
        } else {
            if (name != ChannelRowName(row, kSecond)) continue;
            card.SetOutputFrequency(1, table.rows[row].Frequency(kSecond));
        }
    }
}

void R_SystemDlg::SelectOutputTexts(int slot, ComboBox& comboA, ComboBox& comboB) {
    const CardRecord& card = Card(CurrentUnit, slot);
    const int type = card.Type();
    // A label that names no row shows no entry: another channel would be shown beside a card
    // that goes on sending its own frequency.
    const std::string textA = ChannelListText(CurrentUnit, slot, 0);
    if (StartsWithF(textA)) ReplaceLastEntry(comboA, textA);
    if (ListedLabelNamesNoRow(CurrentUnit, slot, 0))
        comboA.SetCurSel(-1);
    else
        SelectFirstBeginningWith(comboA, textA);

    const std::string textB = ChannelListText(CurrentUnit, slot, 1);
    if (type != 151 && StartsWithF(textB)) ReplaceLastEntry(comboB, textB);
    if ((InRange(type, 209, 216) || InRange(type, 224, 231)) &&
        (card.Flags(0) & (kAnalogMode | kNoDerivation)) != 0) {
        comboB.ResetContent();
        comboB.SetCurSel(comboB.AddString("see details"));
        return;
    }
    if (ListedLabelNamesNoRow(CurrentUnit, slot, 1))
        comboB.SetCurSel(-1);
    else
        SelectFirstBeginningWith(comboB, textB);
}

void R_SystemDlg::SelectAllOutputTexts() {
    const int shown = std::clamp<int>(ShownSlotCount, 0, kSlotCount);
    for (int slot = 0; slot < shown; ++slot)
        SelectOutputTexts(slot, OutputACombo(slot), OutputBCombo(slot));
}

void R_SystemDlg::RefillOutputChannels(int slot, ComboBox& comboA, ComboBox& comboB,
                                       bool chooseChannel) {
    if (!chooseChannel) {
        if (ShowOutputChannels(slot)) {
            SelectOutputChannelA(slot, comboA);
            SelectOutputChannelB(slot, comboB);
        }
        SelectAllOutputTexts();
        return;
    }
    comboA.ResetContent();
    comboB.ResetContent();
    if (FillOutputChannelCombos(slot, comboA, comboB) != 1) return;
    SelectOutputChannelA(slot, comboA);
    SelectOutputChannelB(slot, comboB);
    SelectAllOutputTexts();
}

void R_SystemDlg::PromptOutputChannel(int slot, ComboBox& comboA) {
    const CardRecord& card = Card(CurrentUnit, slot);
    if (!card.Label(0).empty() || IsOneOf(card.Type(), {0, 1, 86, 88, 129, 196, 217, 222, 223}))
        return;
    char text[80];
    std::snprintf(text, sizeof text, "Please assign an output channel to the %d. Plug-in card!",
                  slot + 1);
    SetStatusText(text);
    comboA.SetFocus();
    comboA.ShowDropDown(true);
}

int R_SystemDlg::AssignOutputChannel(int slot, int output, ComboBox& combo, int onSelection) {
    CardRecord& card = Card(CurrentUnit, slot);
    CardDataArea& data = CardData(CurrentUnit, slot);
    const int type = card.Type();
    if (IsUncheckedCardType(type)) return 1;
    // Leaving a list takes the lists' own choice of that slot only: another slot's list shows
    // an entry that nobody chose.
    if (!onSelection && automaticSlot_ != slot) return 1;
    const int sel = combo.GetCurSel();
    if (sel < 0) return 1;

    const bool inData = output == 1 && OutputBInDataArea(type);
    auto target = [&]() { return inData ? data.OutputLabel(2) : card.Label(output); };
    auto setTarget = [&](const std::string& label) {
        if (inData)
            data.SetText(CardDataArea::OutputLabelOffset(2), CardDataArea::kOutputLabelWidth,
                         label);
        else
            card.SetLabel(output, label);
    };
    const std::string old = target();
    const std::string chosen = EntryChannel(EntryText(combo, sel), kChosenChars);
    if (chosen == "frei" || chosen == kFree) return 1;
    setTarget("");  // so that the card does not find itself there

    std::string partner;
    if (output == 0 && HasPartnerOutput(type)) {
        if (IndependentOutputB(type))
            partner = card.Label(1);
        else if (sel + 1 < combo.GetCount())
            partner = EntryChannel(EntryText(combo, sel + 1), kLabelChars);
    }

    ScanOccupancyForCheck(slot);
    const int index = RowOfName(chosen, NamedByFirstNameInCheck(type) ? kFirst : kSecond);
    automaticSlot_ = -1;

    // A channel that names no row is checked against nothing.
    if (index >= 0) {
        char message[300];
        std::snprintf(message, sizeof message, kChannelInUse, Cp1252ToUtf8(chosen).c_str());
        const bool checks[4] = {
            Used(index) || (IsNonAdjacentCard(card) && Used(index - 1)),
            output == 0 && chosen != "K 4" && OutputOn(card, 1) && Used(index + 1) &&
                HasPartnerOutput(type) && !IsOneOf(type, {117, 118, 244, 247}) &&
                !IndependentOutputB(type),
            type == 151 && ((Used(index + 2) && DataOutputOn(data, 2)) ||
                            (Used(index + 3) && DataOutputOn(data, 3))),
            output == 1 && OutputBInDataArea(type) && DataOutputOn(data, 3) && Used(index + 1),
        };
        for (int i = 0; i < 4; ++i) {
            if (!ReportOutputDuplicates || !checks[i]) continue;
            const std::string text = i == 0 ? std::string(message) : kOneChannelInUse;
            if (MessageBox(this, text, kOccupiedCaption, MB_YESNO | MB_ICONQUESTION) == IDNO) {
                setTarget(old);
                combo.SetCurSel(-1);
                if (old.size() > 2) {
                    // A label keeps four characters of a longer name: the entry of its row.
                    const int entry =
                        combo.FindStringExact(-1, ChannelListText(CurrentUnit, slot, output));
                    combo.SetCurSel(entry >= 0 ? entry : combo.FindString(-1, Cp1252ToUtf8(old)));
                }
                combo.SetFocus();
                combo.ShowDropDown(true);
                return 0;
            }
            if (MessageBox(this, "Indicate further output channel duplicates?", "Information!",
                           MB_YESNO | MB_ICONQUESTION) == IDNO)
                ReportOutputDuplicates = 0;
        }
    }

    setTarget(chosen.substr(0, kLabelChars));
    if (!IndependentOutputB(type) && card.Label(1).empty()) card.SetLabel(1, partner);
    return 1;
}

}  // namespace koprana
