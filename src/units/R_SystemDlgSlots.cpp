// The slot rows of the base-unit window: the card-type choice with what a new type does to
// the card's record, the program lists from the unit's transponder list, the texts taken
// back into the records, and the status lamps.
#include <algorithm>
#include <cstdio>
#include <vector>

#include "project/Globals.h"
#include "project/ProjectTables.h"
#include "project/ValueSets.h"
#include "project/Windows1252.h"
#include "resources/BaseUnitTemplate.h"
#include "satdb/TransponderLists.h"
#include "toolkit/SmallControls.h"
#include "units/CardTypeSelection.h"
#include "units/OutputChannels.h"
#include "units/R_SystemDlg.h"

namespace koprana {

namespace {

// Lengths count record bytes, one per character: a name field is read 21 bytes wide,
// StoreSlotTexts refuses texts longer than 20, and a joined pair is cut to 24.
constexpr size_t kNameWidth = 21, kStoredNameChars = 20, kPairedChars = 24;
constexpr uintptr_t kOwnTypeEntry = 1;  // item data of the entry of a type not offered
// These values are compared with the kind byte of a transponder entry and also index the kinds
// array in FillProgramCombos, so they must stay 0 to 2 and match the stored byte.
constexpr int kKindAnalog = 0, kKindDigital = 1, kKindS2 = 2;

// Types whose program-A list is the unit's transponder list.
bool ListedProgramsA(int t) {
    // The ranges include both ends. For these types ApplySlotCardType also empties and disables
    // program B and zeroes the record from offset 806 on, so adding a type here erases stored data
    // of its cards.
    return InRanges(t, {{2, 73},
                        {78, 79},
                        {89, 90},
                        {93, 104},
                        {107, 108},
                        {119, 119},
                        {125, 127},
                        {133, 143},
                        {157, 159},
                        {163, 191},
                        {197, 197},
                        {207, 207},
                        {232, 241},
                        {243, 243},
                        {253, 255}});
}

bool SingleNameTypes(int t) {
    // The program boxes of these types hold no list to choose from, only the name already in the
    // record.
    return InRanges(t, {{74, 74},
                        {76, 77},
                        {105, 106},
                        {109, 111},
                        {122, 122},
                        {128, 128},
                        {132, 132},
                        {144, 148},
                        {154, 156},
                        {160, 161},
                        {204, 205},
                        {208, 208},
                        {212, 216},
                        {218, 218},
                        {220, 220},
                        {222, 225},
                        {227, 227},
                        {229, 229},
                        {231, 231}});
}

bool SingleNameBTypes(int t) {
    // The excluded types are those of SingleNameTypes whose program B box stays empty and
    // disabled; the rest show B's stored name as well.
    return SingleNameTypes(t) && !InRanges(t, {{74, 74}, {76, 77}, {105, 106}, {109, 111}});
}

bool BothFixedTypes(int t) {
    // Each of these lies within SingleNameTypes too, and ApplySlotCardType asks only inside that
    // branch; a type added here alone would have no effect.
    return InRanges(t, {{122, 122}, {144, 148}, {154, 156}, {208, 208}});
}

bool PairedTypes(int t) {
    // Each program box of these types shows two names joined by PairedProgramText. StoreSlotTexts
    // skips them, because the joined text must not replace a single stored name.
    return InRanges(t, {{149, 151}, {192, 195}, {200, 201}});
}

bool ProgramBSwitchableTypes(int t) {
    return InRanges(t, {{209, 216}, {218, 219}, {224, 231}});
}

// Types that are no transmodulator: their TV-norm bytes are set when one becomes one.
bool NonTransmodulator(int t) {
    return t < 96 || InRange(t, 128, 143) || (InRange(t, 160, 239) && t != 208);
}

std::string CardText(const CardRecord& card, size_t off) {
    // The field is cut to 21 bytes before the conversion, since a character may take several bytes
    // in UTF-8.
    return Cp1252ToUtf8(card.Text(off, kNameWidth));
}

void OnlyEntry(ComboBox& combo, const std::string& text, bool enable) {
    // An empty text adds no entry, so the box ends up without a choice instead of with a blank
    // one.
    combo.ResetContent();
    if (!text.empty()) combo.SetCurSel(combo.AddString(text));
    combo.EnableWindow(enable);
}

// Input numbers from here on are all usable or all not.
constexpr int kHigherInputs = 16;

// Whether a transponder-list entry may feed the slot.
bool EntryUsable(int unit, int slot, int input) {
    // With bit 0x02 clear, inputs 7 to 9 are out. Bit 0x01 then lets slots 0 and 1 reach 14 and up
    // in exchange for 12 and 13: with settings 0x01, slot 0 may take input 14 but not 12, slot 2
    // input 12 but not 14. No limit here lies above 16; FillProgramCombos relies on that when it
    // tests 16 for all higher numbers.
    const BaseUnitRecord& u = Unit(unit);
    const int unitType = u.UnitType();
    if (unitType == 3 || unitType == 4) return input <= 2;
    if (unitType == 0) return input <= 12;
    const uint8_t config = u.settings[0];
    if (config & 0x02) return true;
    if (InRange(input, 7, 9)) return false;
    if ((config & 0x01) == 0) return input < 14;
    return slot <= 1 ? !InRange(input, 12, 13) : input < 14;
}

}  // namespace

ComboBox& R_SystemDlg::CardTypeCombo(int slot) const {
    return Ctrl<ComboBox>(BaseUnitCardTypeId(slot));
}
ComboBox& R_SystemDlg::ProgramACombo(int slot) const {
    return Ctrl<ComboBox>(BaseUnitProgramAId(slot));
}
ComboBox& R_SystemDlg::ProgramBCombo(int slot) const {
    return Ctrl<ComboBox>(BaseUnitProgramBId(slot));
}

void R_SystemDlg::SetMissingNameCount(int count) {
    // A negative count is taken as zero, and the notice shows only while at least one name is
    // missing.
    missingNames_ = std::max(0, count);
    GetDlgItem(IDC_BU_MISSING_NAMES)->ShowWindow(missingNames_ > 0 ? SW_SHOW : SW_HIDE);
}

// --- card types ---------------------------------------------------------------------------

void R_SystemDlg::FillCardTypeCombos() {
    const std::vector<std::string> names = OfferedCardTypeNames(CurrentUnit);
    for (int slot = 0; slot < kSlotCount; ++slot) {
        ComboBox& combo = CardTypeCombo(slot);
        if (slot >= ShownSlotCount) {
            // Hidden rows keep no choice that a later handler could write back: their program
            // and output lists would still name the cards shown there before (another unit's,
            // or cards just deleted), and Close would store those texts into the records.
            combo.ResetContent();
            ProgramACombo(slot).ResetContent();
            ProgramBCombo(slot).ResetContent();
            OutputACombo(slot).ResetContent();
            OutputBCombo(slot).ResetContent();
            continue;
        }
        FillCardTypeCombo(names, combo);
        // The first entry is only a starting choice that ignores the card. SelectCardTypeEntry has
        // to set the real one before ApplySlotCardType runs, since that writes the selected type
        // into the record.
        combo.SetCurSel(0);
    }
}

void R_SystemDlg::SelectCardTypeEntry(int slot) {
    MarkUsedCardTypesOffered();
    SelectCardTypeEntry(slot, OfferedCardTypeNames(CurrentUnit));
}

// Rebuilds the row's type list and selects the card's stored type by its name. Callers with
// several rows pass the names in, so these are put together once for all of them.
void R_SystemDlg::SelectCardTypeEntry(int slot, const std::vector<std::string>& offered) {
    ComboBox& combo = CardTypeCombo(slot);
    FillCardTypeCombo(offered, combo);
    const CardRecord& card = Card(CurrentUnit, slot);
    const int type = card.Type();
    const int row = CardTypeIndex(type, card.bytes[CardRecord::kSubCode]);
    const CardTypeTable& table = Project().cardTypes;
    // Row 0 counts as a match only for type 0. Any other type that yields row 0 has no name in the
    // table and falls through to an entry such as "Type 57".
    std::string name = row > 0 || type == 0 ? Cp1252ToUtf8(table.rows[row].Name()) : "";
    int index = name.empty() ? CB_ERR : combo.FindStringExact(-1, name);
    if (index == CB_ERR && type != 0) {
        // A stored type the slot does not offer keeps its own entry, so a rebuild never
        // turns the card into another type.
        char own[40];
        std::snprintf(own, sizeof own, "Type %d", type);
        // A type that has a table name but is not offered appears under that name. The item data,
        // not the text, marks the entry, so SelectedCardTypeRow can tell it from an offered one.
        index = combo.AddString(name.empty() ? own : name);
        combo.SetItemData(index, kOwnTypeEntry);
    }
    // Only type 0 can still be without an entry here; it falls back to the first one.
    combo.SetCurSel(index == CB_ERR ? 0 : index);
}

void R_SystemDlg::SelectAllCardTypeEntries() {
    // Selecting changes no card: the offered types are the same for every slot.
    MarkUsedCardTypesOffered();
    const std::vector<std::string> offered = OfferedCardTypeNames(CurrentUnit);
    for (int slot = 0; slot < std::min<int>(ShownSlotCount, kSlotCount); ++slot)
        SelectCardTypeEntry(slot, offered);
}

// Gives the table row of the selected name, -1 for the entry of a type not offered, and 0 when
// nothing is selected or the name is unknown. ApplySlotCardType leaves the type alone on -1 but
// writes row 0's type and sub code on 0. The first row of that name wins, so two rows with equal
// names could not be told apart.
int R_SystemDlg::SelectedCardTypeRow(int slot) const {
    const ComboBox& combo = CardTypeCombo(slot);
    const int sel = combo.GetCurSel();
    if (sel < 0) return 0;
    if (combo.GetItemData(sel) == kOwnTypeEntry) return -1;
    const std::string text = Utf8ToCp1252(combo.GetLBText(sel));
    const CardTypeTable& table = Project().cardTypes;
    for (int row = 0; row < CardTypeTable::kRows; ++row)
        if (table.rows[row].Name() == text) return row;
    return 0;
}

// The order matters: ApplySlotCardType reads the selection and puts the new type into the record,
// and the type list, the output channels and the lamps are then brought in line with that record.
void R_SystemDlg::OnCardTypeChanged(int slot) {
    const bool tableRow = SelectedCardTypeRow(slot) >= 0;
    ApplySlotCardType(slot);
    // The entry of a type the slot held without offering it goes with that type: picked
    // again, it would show the old type while the card keeps the new one.
    const ComboBox& types = CardTypeCombo(slot);
    bool ownEntry = false;
    for (int i = 0; i < types.GetCount(); ++i) ownEntry |= types.GetItemData(i) == kOwnTypeEntry;
    if (tableRow && ownEntry) SelectCardTypeEntry(slot, OfferedCardTypeNames(CurrentUnit));
    // The refill dropped the slot's earlier entries of missing names: counted afresh.
    SetMissingNameCount(ShownMissingNames());
    RefillOutputChannels(slot, OutputACombo(slot), OutputBCombo(slot));
    PromptOutputChannel(slot, OutputACombo(slot));
    UpdateSlotLamps(slot);
    PostToOwner(WM_USER + 7);
}

// Expects the list to be filled already and compares whole texts, both in UTF-8. A name not in the
// list is added between question marks, "News 1" as "?News 1?"; StoreSlotTexts recognises these
// marks and leaves the record's name alone. An empty name clears the selection and so does not
// count as missing.
void R_SystemDlg::SelectStoredName(ComboBox& combo, const std::string& name) {
    if (name.empty()) {
        combo.SetCurSel(-1);
        return;
    }
    const std::vector<ListItem>& items = combo.Items();
    for (size_t i = 0; i < items.size(); ++i)
        if (items[i].text == name) {
            combo.SetCurSel(static_cast<int>(i));
            return;
        }
    // Counted with the others once the rows are built (ShownMissingNames).
    combo.SetCurSel(combo.AddString("?" + name + "?"));
}

// Counts what the boxes show at this moment instead of keeping a running total, so refilling a
// slot cannot count its names twice. The length test keeps a lone "?" from passing as both marks.
int R_SystemDlg::ShownMissingNames() const {
    int count = 0;
    for (int slot = 0; slot < std::min<int>(ShownSlotCount, kSlotCount); ++slot)
        for (const ComboBox* combo : {&ProgramACombo(slot), &ProgramBCombo(slot)}) {
            const std::string text = combo->GetCurSel() >= 0 ? combo->Text() : std::string();
            if (text.size() >= 2 && text.front() == '?' && text.back() == '?') ++count;
        }
    return count;
}

// Takes the selected type into the record, resets what belonged to the old type, then fills the
// program boxes in the way the type demands. It also runs for unchanged cards through
// ApplyAllSlots, so each reset that must happen once has to depend on a change of type. The row's
// type box must already match the card, otherwise the card is turned into the type shown.
void R_SystemDlg::ApplySlotCardType(int slot) {
    CurrentCard = slot;
    CardRecord& card = Card(CurrentUnit, slot);
    CardDataArea& data = CardData(CurrentUnit, slot);
    ComboBox& comboA = ProgramACombo(slot);
    ComboBox& comboB = ProgramBCombo(slot);
    // Read before the record is overwritten below; the resets compare the old type with the new
    // one.
    const int oldType = card.Type();
    const int row = SelectedCardTypeRow(slot);
    if (row >= 0) {
        const CardTypeRow& r = Project().cardTypes.rows[row];
        card.Type() = r.Type();
        card.SubCode() = r.SubCode();
    }
    const int type = card.Type();
    // The card-dependent settings of the data area (input kinds, own output identities,
    // remap counts) start from the new type's defaults: the old card's would reach the new
    // one's tables. The old card's levels, tilts and parameter blocks are not the new one's
    // either. A card with four outputs starts with outputs 3 and 4 on.
    if (type != oldType) {
        StartAnotherCardType(CurrentUnit, slot);
        // Outputs count from 0 here, so 2 and 3 are outputs 3 and 4. Only bit 0 is set, the one
        // UpdateSlotLamps reads as switched on; the other flags stay.
        if (IsOneOf(type, {149, 150, 151, 192, 195, 198, 199, 200, 201, 206}))
            for (int k : {2, 3}) data.SetOutputFlags(k, data.OutputFlags(k) | 1);
    }

    // The starting values are written only on a change, so a rebuild keeps what the card holds.
    // Going from 105 to 106 counts as a change.
    if ((type == 105 || type == 106) && type != oldType) {
        card.U8(33) = 1;
        card.U8(34) = 1;
        card.U8(35) = 20;
    }
    // Zeroes offsets 852 to 1032, within the area where TakeProgramNamesFromDatabase puts program
    // B's names. No change of type is required: a card that stays type 98 has them cleared at each
    // rebuild, while one of type 104 keeps them.
    if (oldType > 96 &&
        !(IsOneOf(oldType, {102, 196}) || InRange(oldType, 104, 108) ||
          InRange(oldType, 128, 132) || oldType == 162 || InRange(oldType, 209, 231)) &&
        type < 112)
        std::fill(card.bytes + 852, card.bytes + 852 + 181, uint8_t{0});
    // No target type is itself a NonTransmodulator type, so this runs only on a real change and
    // never on a rebuild. Going from type 50 to 113 writes '3', 0, 'i' for both programs; going to
    // 112 writes '0', 0, 'i'.
    if (NonTransmodulator(oldType) &&
        InRanges(type, {{112, 126}, {240, 254}, {208, 208}, {144, 148}})) {
        const bool three = IsOneOf(type, {113, 120, 121, 122, 123, 242, 245, 246}) ||
                           InRange(type, 144, 148) || type >= 208;
        card.U8(43) = card.U8(845) = three ? '3' : '0';
        card.U8(44) = 0;
        card.U8(45) = 'i';
        card.U8(846) = 0;
        card.U8(847) = 'i';
    }

    comboA.EnableWindow(true);
    // The names are copied now because the branches below clear parts of the record and refilling
    // a box drops its selection.
    const std::string nameA = CardText(card, 0), nameB = CardText(card, 806);
    // The paired entries take the record's texts as they are and convert them after cutting.
    const auto bytes = [&card](size_t off) { return card.Text(off, kNameWidth); };
    if (type == 0 || type == 1) {
        comboA.ResetContent();
        comboA.EnableWindow(false);
        comboB.ResetContent();
        comboB.EnableWindow(false);
        // An empty slot keeps its program A box enabled though without entries, and its record and
        // data area are wiped each time, even if the type was 0 before.
        if (type == 0 && slot < ShownSlotCount) {
            comboA.EnableWindow(true);
            card.Clear();
            data.Clear();
        }
    } else if (ListedProgramsA(type)) {
        comboB.ResetContent();
        comboB.EnableWindow(false);
        // The four types lose only offsets 806 to 835 and keep what follows; the others lose 808
        // bytes, 806 to 1613.
        const size_t clear = IsOneOf(type, {102, 104, 107, 108}) ? 30 : 808;
        std::fill(card.bytes + 806, card.bytes + 806 + clear, uint8_t{0});
        FillProgramCombos(slot);
        comboB.ResetContent();
        comboB.EnableWindow(false);
        // Has to follow FillProgramCombos, which empties the box and selects nothing.
        SelectStoredName(comboA, nameA);
    } else if (SingleNameTypes(type)) {
        OnlyEntry(comboA, nameA, true);
        if (SingleNameBTypes(type))
            OnlyEntry(comboB, nameB, true);
        else
            OnlyEntry(comboB, "", false);
        if (BothFixedTypes(type)) {
            comboA.EnableWindow(false);
            comboB.EnableWindow(false);
        }
    } else if (IsOneOf(type, {75, 82, 83, 84, 86, 91, 92})) {
        OnlyEntry(comboA, nameA, true);
        if (type == 75)
            OnlyEntry(comboB, "", comboB.IsWindowEnabled());
        else
            OnlyEntry(comboB, nameB, true);
    } else if (type == 88) {
        // The four names of type 88 sit at 0 and 46 for the first box and at 806 and 852 for the
        // second.
        OnlyEntry(comboA, PairedProgramText(bytes(0), bytes(46)), true);
        OnlyEntry(comboB, PairedProgramText(bytes(806), bytes(852)), true);
    } else if (PairedTypes(type)) {
        OnlyEntry(comboA, PairedProgramText(bytes(0), bytes(806)), true);
        // The second pair comes from the data area, not from the record like the first.
        OnlyEntry(comboB, PairedProgramText(data.Text(142, kNameWidth), data.Text(170, kNameWidth)),
                  true);
    } else if (type == 162) {
        // Four names in a row, each 21 bytes after the one before: 46, 67, 88, 109.
        OnlyEntry(comboA, PairedProgramText(bytes(46), bytes(67)), true);
        OnlyEntry(comboB, PairedProgramText(bytes(88), bytes(109)), true);
    } else {
        FillProgramCombos(slot);
        const bool router = InRange(type, 248, 252);
        // A low half of 4 or 5 shows the stored name alone in a disabled box. Only 0 makes
        // FillProgramCombos offer the list; with other values it is empty, and a stored name then
        // appears as a missing one.
        if (router && IsOneOf(data.U8(72) & 0x0F, {4, 5}))
            OnlyEntry(comboA, nameA, false);
        else
            SelectStoredName(comboA, nameA);
        comboB.EnableWindow(true);
        if (router && IsOneOf(data.U8(73) & 0x0F, {4, 5}))
            OnlyEntry(comboB, nameB, false);
        else if (comboB.GetCount() < 2)
            comboB.SetCurSel(-1);
        else
            SelectStoredName(comboB, nameB);
    }
    if (type == 74 || type == 75) {
        CardStatusArea& status = Project().cardStatus[CurrentUnit];
        status.SetValidMark(slot, 0, 0);
        status.StatusByte(slot, 0) = 0;
    }
    // Comes last because the branches above may have filled and enabled program B. Without a
    // selection StoreSlotTexts passes the box over, so the stored name survives while the bit is
    // set.
    if (ProgramBSwitchableTypes(type) && (card.U8(835) & 0x20) != 0) {
        comboB.ResetContent();
        comboB.EnableWindow(false);
    }
}

void R_SystemDlg::ApplyAllSlots() {
    // Rows with the same filter share one built list during this pass. The lists are dropped
    // before and after it, since the transponder list can change between passes and a kept one
    // would show old names. CurrentCard is left at the last row handled.
    reuseProgramLists_ = true;
    programLists_.clear();
    for (int slot = 0; slot < std::min<int>(ShownSlotCount, kSlotCount); ++slot)
        ApplySlotCardType(slot);
    reuseProgramLists_ = false;
    programLists_.clear();
    SetMissingNameCount(ShownMissingNames());
}

// Joins two names into at most 24 characters. "Sport Channel (HD)" and "Radio One" lose the
// bracket, leaving 13 and 9 characters; the first may have 20 - 9 = 11, so the result is "Sport
// Chann..| Radio One", exactly 24. If just one name is empty the separator still shows.
std::string R_SystemDlg::PairedProgramText(const std::string& a, const std::string& b) {
    if (a.empty() && b.empty()) return "";
    auto cut = [](std::string s) {
        s = s.substr(0, kStoredNameChars);
        const size_t paren = s.find('(');
        if (paren != std::string::npos) {
            s.erase(paren);
            if (!s.empty() && s.back() == ' ') s.pop_back();
        }
        return s;
    };
    std::string first = cut(a);
    const std::string second = cut(b);
    // The first name is guaranteed 10 characters. A second name of 10 or more is itself cut by the
    // final limit: 10 for the first, 4 for the separator, 10 left for the second.
    const size_t room = second.size() > 9 ? 10 : 20 - second.size();
    const bool shortened = first.size() > room;
    if (shortened) first.erase(room);
    if (!first.empty() && first.back() == ' ') first.pop_back();
    const std::string text = first + (shortened ? "..| " : " | ") + second;
    // The cuts count characters: the record's bytes, one a character, are converted after them.
    return Cp1252ToUtf8(std::string_view(text).substr(0, kPairedChars));
}

// --- program lists ------------------------------------------------------------------------

void R_SystemDlg::FillProgramCombos(int slot) {
    // The card type decides which kinds of entry are listed and which boxes get them; where both
    // do, they get the same list. Nothing is selected here, that is left to the caller.
    ComboBox& comboA = ProgramACombo(slot);
    ComboBox& comboB = ProgramBCombo(slot);
    const int type = Card(CurrentUnit, slot).Type();
    const CardDataArea& data = CardData(CurrentUnit, slot);
    bool kinds[3] = {false, false, false};
    bool toA = true, toB = false;
    if (IsOneOf(type, {96,  97,  102, 104, 107, 108, 112, 113, 114, 115, 116, 117, 118, 120,
                       121, 123, 124, 130, 131, 209, 210, 211, 217, 219, 221, 226, 228, 230})) {
        kinds[kKindDigital] = true;
        // Digital types below 112 have a list for program A only.
        toB = type >= 112;
    } else if (IsOneOf(type, {98, 103, 129, 152, 153, 196, 242, 244, 245, 246, 247})) {
        kinds[kKindDigital] = kinds[kKindS2] = true;
        toB = type >= 112;
    } else if (IsOneOf(type, {198, 199, 202, 203, 206})) {
        kinds[kKindDigital] = kinds[kKindS2] = true;
        toB = true;
    } else if (InRange(type, 248, 252)) {
        kinds[kKindDigital] = kinds[kKindS2] = true;
        toA = (data.U8(72) & 0x0F) == 0;
        toB = (data.U8(73) & 0x0F) == 0;
    } else {
        // A type not named above gets the analog entries, and only five of those types offer them
        // for program B too.
        kinds[kKindAnalog] = true;
        toB = IsOneOf(type, {80, 81, 82, 85, 87});
    }
    comboA.ResetContent();
    comboB.ResetContent();
    const TransponderList& list = Project().transponders[CurrentUnit];
    const int count = std::clamp<int>(list.count, 0, TransponderList::kMaxEntries);
    std::vector<ListItem>& itemsA = programItems_[0];
    std::vector<ListItem>& itemsB = programItems_[1];
    itemsA.clear();
    itemsB.clear();
    if (toA || toB) {
        // Which inputs may feed the slot: 0-15, and bit 16 for every higher number (which
        // all fare alike).
        uint32_t usable = 0;
        for (int input = 0; input <= kHigherInputs; ++input)
            if (EntryUsable(CurrentUnit, slot, input)) usable |= 1u << input;
        // The filter holds everything a list depends on, so equal filters mean equal lists: bits 0
        // to 2 are the kinds, bits 3 to 19 the inputs. A digital list with inputs 0 to 2 usable
        // gives 7 << 3 | 2 = 58. A new condition on the entries has to go in here as well, or rows
        // would share wrong lists.
        const uint32_t filter = usable << 3 | (kinds[kKindAnalog] ? 1u : 0u) |
                                (kinds[kKindDigital] ? 2u : 0u) | (kinds[kKindS2] ? 4u : 0u);
        // The list is built once, for program A unless only B wants it, and copied to B below when
        // both do.
        std::vector<ListItem>& first = toA ? itemsA : itemsB;
        const auto kept =
            reuseProgramLists_
                ? std::find_if(programLists_.begin(), programLists_.end(),
                               [filter](const auto& built) { return built.first == filter; })
                : programLists_.end();
        if (kept != programLists_.end()) {
            first = kept->second;
        } else {
            for (int i = 0; i < count; ++i) {
                const TransponderEntry* e = list.entries[i].get();
                if (!e) continue;
                const int kind = e->U8(TransponderEntry::kKind);
                // The upper limit is tested first, because the kind is a stored byte and would
                // otherwise index past the array.
                if (kind > kKindS2 || !kinds[kind]) continue;
                const int input = e->U8(TransponderEntry::kSatInput);
                // Inputs above 16 are looked up at bit 16, so input 40 is judged like 16.
                if ((usable >> std::min(input, kHigherInputs) & 1) == 0) continue;
                AppendCp1252AsUtf8(
                    first.emplace_back().text,
                    e->TextView(TransponderEntry::kName, TransponderEntry::kNameWidth));
            }
            if (reuseProgramLists_) programLists_.emplace_back(filter, first);
        }
        if (toA && toB) itemsB = itemsA;
    }
    // A list of hundreds of programs goes to the view as one change.
    comboA.AddItems(itemsA);
    comboB.AddItems(itemsB);
}

void R_SystemDlg::RefreshProgramLists() {
    // The file is read first, as the lists are built from the unit's transponder list. The type
    // boxes are not set again here, so they must already show the cards' types.
    ReadSatFileForCards(CurrentUnit, this);
    // Each row fills its lists (or shows its stored names) as its card type says.
    ApplyAllSlots();
}

void R_SystemDlg::RefreshAllSlots() {
    // The type boxes are set first because ApplyAllSlots writes their selection back into the
    // records; with another unit's choices still shown, its types would overwrite this unit's. The
    // lamps follow, since they depend on the final types.
    SelectAllCardTypeEntries();
    ApplyAllSlots();
    UpdateAllLamps();
    busy_ = 0;
    Ctrl<ProgressBar>(IDC_BU_PROGRESS).SetPos(0);
    SetStatusText("");
}

// Copies the nine program names of the transponder bearing the slot's stored name, 9 * 21 = 189
// bytes, to offset 46 for program A and 852 for program B. If no entry has that name, the names in
// the record stay as they are.
void R_SystemDlg::TakeProgramNamesFromDatabase(int slot) {
    CardRecord& card = Card(CurrentUnit, slot);
    const int type = card.Type();
    if (!(InRange(type, 96, 191) || InRange(type, 196, 247) || type >= 253)) return;
    const TransponderList& list = Project().transponders[CurrentUnit];
    const int count = std::clamp<int>(list.count, 0, TransponderList::kMaxEntries);
    if (count == 0) return;
    auto find = [&](const std::string& name) -> const TransponderEntry* {
        for (int i = 0; i < count; ++i) {
            const TransponderEntry* e = list.entries[i].get();
            // Compared in the stored encoding, without conversion; the first entry of that name is
            // taken.
            if (e && e->Text(TransponderEntry::kName, TransponderEntry::kNameWidth) == name)
                return e;
        }
        return nullptr;
    };
    auto copyNames = [&](const TransponderEntry& e, size_t to) {
        std::copy_n(e.bytes + TransponderEntry::kProgramNames, 9 * kNameWidth, card.bytes + to);
    };
    if (const TransponderEntry* e = find(card.NameText(0))) {
        const int kind = e->U8(TransponderEntry::kKind);
        if ((kind == 1 || kind == 2) && !CardRecord::IsFmProgramCard(type)) copyNames(*e, 46);
    }
    // These types take no names for program B, so the area from 852 on is left alone.
    if (InRange(type, 0, 111) || InRange(type, 128, 132) || type == 162 || type == 196 ||
        InRange(type, 209, 231))
        return;
    if (const TransponderEntry* e = find(card.NameText(1))) copyNames(*e, 852);
}

void R_SystemDlg::StoreSlotTexts() {
    // Goes over hidden rows too, which is harmless only because FillCardTypeCombos empties their
    // boxes and a box without a selection is skipped.
    for (int slot = 0; slot < kSlotCount; ++slot) {
        CardRecord& card = Card(CurrentUnit, slot);
        const int type = card.Type();
        const bool paired = IsOneOf(type, {88, 162}) || PairedTypes(type);
        auto store = [&](ComboBox& combo, int ch) {
            const int sel = combo.GetCurSel();
            if (paired || sel < 0) return;
            const std::string text = Utf8ToCp1252(combo.GetLBText(sel));
            // A question mark at either end is taken as the mark of a missing name; storing it
            // would put the marks into the record.
            if (text.empty() || text.front() == '?' || text.back() == '?') return;
            // Measured after the conversion, where each character is one byte: "Zürich" counts 6
            // here, though 7 in UTF-8.
            if (text.size() > kStoredNameChars) return;
            // The name unchanged keeps its field as it is, bytes behind its end included:
            // looking at a unit does not change the project.
            if (text != card.NameText(ch)) card.SetName(ch, text);
        };
        store(ProgramACombo(slot), 0);
        store(ProgramBCombo(slot), 1);
        // The output channel is stored, with its frequency, when it is chosen. An entry the
        // list only shows is nobody's choice: the first one for a card without a channel, or
        // one standing in for a channel the list does not offer (a channel file of another
        // norm). Its name alone would leave the card with another channel's name on its own
        // frequency, or with a channel another card uses.
    }
}

// --- status lamps -------------------------------------------------------------------------

void R_SystemDlg::UpdateSlotLamps(int slot) {
    const CardRecord& card = Card(CurrentUnit, slot);
    const CardDataArea& data = CardData(CurrentUnit, slot);
    CardStatusArea& status = Project().cardStatus[CurrentUnit];
    const int type = card.Type();
    Picture* lamps[4];
    for (int k = 0; k < 4; ++k) {
        // Each lamp starts grey and hidden, so a branch only shows what its type has and nothing
        // remains from the type before.
        lamps[k] = &Ctrl<Picture>(BaseUnitLampId(slot, k));
        lamps[k]->SetBitmap("lamp_grey");
        lamps[k]->ShowWindow(SW_HIDE);
    }
    auto show = [&](int k, const char* bitmap) {
        lamps[k]->ShowWindow(SW_SHOW);
        // Without a bitmap the lamp keeps the grey set above, which stands for no valid status.
        // Dark means switched off, red a fault and green none.
        if (bitmap) lamps[k]->SetBitmap(bitmap);
    };
    auto redOrGreen = [](bool fault) { return fault ? "lamp_red" : "lamp_green"; };
    const uint8_t flagBytes[4] = {card.U8(29), card.U8(30), card.U8(835), card.U8(836)};

    if (type == 88) {
        const uint8_t s0 = status.StatusByte(slot, 0), s1 = status.StatusByte(slot, 1);
        // Each status byte serves two lamps, low half first, and one valid mark covers all four. A
        // first byte of 0x20 gives lamp 0 green and lamp 1 red.
        const int nibbles[4] = {s0 & 0x0F, s0 >> 4, s1 & 0x0F, s1 >> 4};
        for (int k = 0; k < 4; ++k) {
            if (flagBytes[k] & 0x10)
                show(k, "lamp_dark");
            else
                show(k, status.ValidMark(slot, 0) ? redOrGreen(nibbles[k] != 0) : nullptr);
        }
        return;
    }
    if (IsOneOf(type, {110, 111}) || InRange(type, 149, 156) || InRange(type, 192, 196) ||
        InRange(type, 198, 206) || InRange(type, 248, 252)) {
        // The senses differ: bit 0x10 in the record switches the first two outputs off, while bit
        // 0 of the output flags switches the last two on.
        bool on[4] = {(card.U8(29) & 0x10) == 0, (card.U8(835) & 0x10) == 0,
                      (data.OutputFlags(2) & 1) != 0, (data.OutputFlags(3) & 1) != 0};
        const bool noLamps23 = InRange(type, 152, 156) || IsOneOf(type, {193, 194, 196}) ||
                               InRange(type, 202, 205) || InRange(type, 248, 252);
        for (int k = 0; k < 4; ++k) {
            if (k > 0 && IsOneOf(type, {110, 111})) break;
            if (k > 1 && noLamps23) break;
            if (!on[k]) {
                show(k, "lamp_dark");
            } else if (status.ValidMark(slot, k) == 1) {
                // Status fields are laid out four per slot, so slot 2, lamp 1 reads 257 + 9, 225 +
                // 9 and 128 + 9; one sign of a fault among them is enough for red.
                const bool fault = status.U8(257 + slot * 4 + k) != 0 ||
                                   (status.U8(225 + slot * 4 + k) & 0x03) != 0 ||
                                   status.U8(128 + slot * 4 + k) != 0;
                show(k, redOrGreen(fault));
            } else {
                show(k, nullptr);
            }
        }
        if (IsOneOf(type, {193, 194, 248}))
            for (int k = 2; k < 4; ++k) {
                // The loop above stops before lamps 2 and 3 for these types, so they stay hidden
                // and appear only in red. Their enabling bits are at offsets 82 and 84 of the data
                // area.
                const bool cond = (data.U8(78 + 2 * k) & 1) != 0 &&
                                  ((status.U8(225 + slot * 4 + k) & 0x03) != 0 ||
                                   (status.U8(193 + slot * 4 + k) & 0x80) != 0);
                if (cond || (type == 248 && status.U8(257 + slot * 4 + k) != 0))
                    show(k, "lamp_red");
            }
        return;
    }
    if (IsOneOf(type, {130, 131, 162, 220})) {
        // The count must not exceed 4, the size of the lamp array.
        const int n = CardRecord::FmProgramCount(type);
        for (int k = 0; k < n; ++k) {
            if (card.U8(CardRecord::kFmPrograms + 4 * k) & 0x80) {
                show(k, "lamp_dark");
            } else if (type == 131 && k >= 2) {
                // From lamp 2 on, type 131 reads one shared byte, a bit per lamp, under the first
                // valid mark: 0x04 makes lamp 2 red and lamp 3 green.
                show(k, status.ValidMark(slot, 0) ? redOrGreen((status.U8(160 + slot * 4) >> k) & 1)
                                                  : nullptr);
            } else {
                show(k, status.ValidMark(slot, k) ? redOrGreen(status.StatusByte(slot, k) != 0)
                                                  : nullptr);
            }
        }
        return;
    }
    // Types without lamps end here with all four hidden by the reset above.
    if (InRanges(type, {{0, 75},
                        {78, 79},
                        {89, 90},
                        {93, 95},
                        {99, 101},
                        {103, 103},
                        {119, 119},
                        {125, 127},
                        {133, 143},
                        {157, 159},
                        {163, 191},
                        {197, 197},
                        {207, 207},
                        {232, 241},
                        {243, 243},
                        {253, 255}}))
        return;
    auto lamp = [&](int k, bool off) {
        if (off)
            show(k, "lamp_dark");
        else
            show(k,
                 status.ValidMark(slot, k) ? redOrGreen(status.StatusByte(slot, k) != 0) : nullptr);
    };
    lamp(0, (card.U8(29) & 0x10) != 0);
    // Types in these ranges have a single lamp. For 117, 118, 244 and 247 the off bit is ignored,
    // so the second lamp goes on showing the status.
    if (!(InRange(type, 0, 79) || InRange(type, 88, 90) || InRange(type, 93, 111)))
        lamp(1, (card.U8(835) & 0x10) != 0 && !IsOneOf(type, {117, 118, 244, 247}));
    // Eight programs share the lamps here, and only when all are off does a single dark lamp
    // remain. This has to follow the calls above, whose result it replaces.
    if (IsOneOf(type, {128, 132, 221})) {
        bool allOff = true;
        for (int f = 0; f < 8; ++f)
            if ((card.U8(CardRecord::kFmPrograms + 4 * f) & 0x80) == 0) allOff = false;
        if (allOff) {
            lamps[1]->ShowWindow(SW_HIDE);
            show(0, "lamp_dark");
        }
    }
}

void R_SystemDlg::UpdateAllLamps() {
    for (int slot = 0; slot < kSlotCount; ++slot) {
        // A row needs both a slot of the unit and a row on display; for the others the lamps are
        // hidden without reading their cards.
        if (slot < ShownSlotCount && slot < shownRows_) {
            UpdateSlotLamps(slot);
            continue;
        }
        for (int k = 0; k < 4; ++k) GetDlgItem(BaseUnitLampId(slot, k))->ShowWindow(SW_HIDE);
    }
}

}  // namespace koprana
