/*
 * Filters the project's card-type table down to the names a slot's combo box may show. A row
 * passes when its offered flag is set and OfferedIn allows its type in the unit's type. The flags
 * are changed by the check boxes of the choice dialog and by MarkUsedCardTypesOffered, and
 * WriteKartenCfg saves them with the option byte and the project folder. Type and sub-code
 * together identify a row for the check boxes, while placement looks at the type alone.
 */
#include "units/CardTypeSelection.h"

#include <algorithm>
#include <string>
#include <vector>

#include "platform/Files.h"
#include "project/Globals.h"
#include "project/ProjectTables.h"
#include "project/SettingsFiles.h"
#include "project/ValueSets.h"
#include "project/Windows1252.h"
#include "toolkit/Window.h"

namespace koprana {

namespace {

// Held to the size of the unit table, so the loops over the project's cards stay inside it.
int ProjectUnitCount() {
    return std::clamp<int>(Settings().UnitCount(), 0, kUnitCount);
}

bool TypeInUse(int type, int subCode) {
    for (int unit = 0; unit < ProjectUnitCount(); ++unit)
        for (int slot = 0; slot < kSlotCount; ++slot) {
            CardRecord& card = Card(unit, slot);
            if (card.Type() != type) continue;
            // Only type 67 is told apart by sub-code; for other types a card with any sub-code
            // counts as use.
            if (type == 67 && card.SubCode() != subCode) continue;
            return true;
        }
    return false;
}

bool RowMatches(const CardTypeRow& row, int type, int subCode) {
    return row.Type() == type && row.SubCode() == subCode;
}

// Types that newer unit types (0, 2, 4) offer only with /V.
bool UnlockedInNewerUnits(int type) {
    return IsOneOf(type, {77,  87,  92,  108, 121, 122, 128, 129, 144, 148, 149, 153, 155,
                          156, 161, 192, 193, 196, 199, 201, 203, 205, 209, 211, 212, 213,
                          216, 217, 220, 222, 223, 224, 225, 242, 247, 248, 250, 252});
}

// The exceptions that the R6 marker offers in units of type 2.
bool OfferedByR6Marker(int type) {
    return IsOneOf(type, {211, 216, 224, 225, 252});
}

// Types that units of type 0 offer only with /V.
bool UnlockedInType0(int type) {
    return IsOneOf(type,
                   {150, 151, 152, 194, 195, 198, 200, 202, 204, 206, 244, 245, 246, 249, 251});
}

bool OfferedIn(int unitType, int type) {
    // Tested before PlacementUnlock is looked at, so the unlock does not widen the choice in an
    // external unit: 0 and 103 remain the only types.
    if (unitType == BaseUnitRecord::kExternalType && type != 0 && type != 103) return false;
    // Type 211, for example, is hidden in unit types 0 and 4 without the unlock, but a unit of
    // type 2 offers it when R6MarkerPresent is set. Type 150 passes here and is then refused for
    // unit type 0 alone.
    if (!PlacementUnlock && IsOneOf(unitType, {0, 2, 4}) && UnlockedInNewerUnits(type) &&
        !(unitType == 2 && R6MarkerPresent && OfferedByR6Marker(type)))
        return false;
    if (!PlacementUnlock && unitType == 0 && UnlockedInType0(type)) return false;
    return true;
}

}  // namespace

void CheckCardTypeBox(Window& dialog, int id, int type, int subCode) {
    const CardTypeTable& table = Project().cardTypes;
    const bool offered =
        std::any_of(std::begin(table.rows), std::end(table.rows), [&](const CardTypeRow& row) {
            return RowMatches(row, type, subCode) && row.bytes[CardTypeRow::kOffered] == 1;
        });
    dialog.CheckDlgButton(id, offered ? BST_CHECKED : BST_UNCHECKED);
    // The box is only ever disabled here, so it must come enabled from the dialog.
    if (TypeInUse(type, subCode)) dialog.GetDlgItem(id)->EnableWindow(false);
}

void ReadCardTypeBox(Window& dialog, int id, int type, int subCode) {
    // A box disabled because its type is in use is read like the others, so its tick must already
    // be right.
    const uint8_t offered = dialog.IsDlgButtonChecked(id) == BST_CHECKED ? 1 : 0;
    for (CardTypeRow& row : Project().cardTypes.rows)
        if (RowMatches(row, type, subCode)) row.Offered() = offered;
}

int WriteKartenCfg() {
    std::string out = "[Kartentypen]\r\n";
    for (CardTypeRow& row : Project().cardTypes.rows) {
        if (row.Offered() != 1) continue;
        // Both codes go out as raw bytes, not as digits, so a code of 13 or 10 looks like part of
        // a line end: the pairs have to be told apart by length.
        out += static_cast<char>(row.Type());
        out += static_cast<char>(row.SubCode());
        out += "\r\n";
    }
    // The pair 255, 255 closes the list and therefore cannot stand for a card type.
    out += "\xFF\xFF\r\n";
    out += "[Kartensetup]\r\n";
    out += static_cast<char>(CardSetupFlags);
    out += "\r\n[Projektverzeichnis]\r\n";
    out += ProjectDir;
    out += "\r\n";
    // An existing file whose name differs only in case is replaced, so no second one appears
    // beside it on a case-sensitive file system.
    const std::string path = FindPathIgnoringCase(ProgramDir, kCardSetupFile)
                                 .value_or(JoinPath(ProgramDir, kCardSetupFile));
    return WriteFileAtomically(path,
                               std::span(reinterpret_cast<const uint8_t*>(out.data()), out.size()))
               ? 1
               : 0;
}

void MarkUsedCardTypesOffered() {
    // Indexed by type code, which must stay below 256. One walk over the cards serves all rows;
    // flags are set but not cleared.
    bool used[256] = {};
    for (int unit = 0; unit < ProjectUnitCount(); ++unit)
        for (int slot = 0; slot < kSlotCount; ++slot) used[Card(unit, slot).Type()] = true;
    for (CardTypeRow& row : Project().cardTypes.rows)
        if (used[row.Type()]) row.Offered() = 1;
}

std::vector<std::string> OfferedCardTypeNames(int unit) {
    const int unitType = Unit(unit).UnitType();
    std::vector<std::string> names;
    for (const CardTypeRow& row : Project().cardTypes.rows)
        if ((row.bytes[CardTypeRow::kOffered] & 1) != 0 && OfferedIn(unitType, row.Type()))
            names.push_back(
                Cp1252ToUtf8(row.TextView(CardTypeRow::kName, CardTypeRow::kNameWidth)));
    return names;
}

void FillCardTypeCombo(const std::vector<std::string>& names, ComboBox& combo) {
    // The combo is refilled every time its slot is shown: compared first, it is mostly
    // found as it is.
    const std::vector<ListItem>& shown = combo.Items();
    // With both ends given, std::equal also compares the lengths, so a list that merely begins
    // with the same names is refilled.
    const bool same = std::equal(names.begin(), names.end(), shown.begin(), shown.end(),
                                 [](const std::string& name, const ListItem& item) {
                                     return item.data == 0 && item.text == name;
                                 });
    if (same) {
        combo.SetCurSel(-1);
        return;
    }
    combo.ResetContent();
    std::vector<ListItem> items;
    items.reserve(names.size());
    for (const std::string& name : names) items.push_back({name});
    combo.AddItems(items);
}

// Builds the names anew on each call; a caller filling several slots of one unit can get them once
// and use the other overload.
void FillCardTypeCombo(int unit, ComboBox& combo) {
    FillCardTypeCombo(OfferedCardTypeNames(unit), combo);
}

}  // namespace koprana
