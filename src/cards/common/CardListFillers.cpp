/*
 * Fills the lists and combo boxes of the card editors according to the current card's type, and
 * moves some selections between a control and the card's record. The row number often is the
 * value, so the order of entries and the types that get an extra one must agree with the code that
 * reads the selection. Some fillers empty the list first and others only append, so a caller that
 * refills one of the latter must clear it itself. The type is read from the current record at each
 * call; after a type change the lists have to be filled again.
 */
#include "cards/common/CardListFillers.h"

#include <algorithm>
#include <cstdio>
#include <initializer_list>

#include "cards/common/CurrentCard.h"
#include "project/BcdText.h"
#include "project/CardHelpers.h"
#include "project/Globals.h"
#include "project/ProjectTables.h"
#include "project/ValueSets.h"
#include "project/Windows1252.h"
#include "toolkit/Controls.h"

namespace koprana {

namespace {

using currentcard::Record;
int CurrentType() {
    return Record().Type();
}
// On units of type 0 and 4 the input is held in the low two bits of the channel's flags, on others
// in a byte of its own. Filling, showing and storing all ask here, so they stay in step.
bool SelectionInFlags() {
    const int unitType = Unit(CurrentUnit).UnitType();
    return unitType == 0 || unitType == 4;
}

void Add(ListControl& list, std::initializer_list<const char*> entries) {
    for (const char* e : entries) list.AddString(e);
}

// Levels from `from` down to `to` in steps, all in tenths of dB: counted in whole steps so
// that no entry is lost or shown as "-0,0" by a drifting sum.
void AddLevels(ListControl& list, int from, int to, int step) {
    for (int tenths = from; tenths >= to; tenths -= step) list.AddString(LevelEntryText(tenths));
}

// Indexed by the row of a list that FillFecCombo filled with "auto" first: row 1, "1/2", is 0x12
// and row 5, "7/8", is 0x78.
constexpr uint8_t kFecCodes[] = {0x00, 0x12, 0x23, 0x34, 0x56, 0x78};

}  // namespace

// The sign is written apart from the number because -5 / 10 is 0 and would lose it: -5 gives "-
// 0,5 dB" and 30 gives "+ 3,0 dB".
std::string LevelEntryText(int tenthsDb) {
    const int magnitude = tenthsDb < 0 ? -tenthsDb : tenthsDb;
    char text[24];
    std::snprintf(text, sizeof text, "%s %d,%d dB", tenthsDb > 0 ? "+" : (tenthsDb < 0 ? "-" : " "),
                  magnitude / 10, magnitude % 10);
    return text;
}

void FillModulationCombo(ListControl& list) {
    list.ResetContent();
    Add(list, {"QPSK", "16 QAM"});
    // These types have no 32 QAM, so 64 QAM is row 2 for them and row 3 for the others.
    if (IsOneOf(CurrentType(), {111, 251, 252}))
        Add(list, {"64 QAM"});
    else
        Add(list, {"32 QAM", "64 QAM", "128 QAM", "256 QAM"});
}

// Limits and steps are tenths of dB. The first two groups return early with half-dB steps and
// ignore `extended`. For the rest, the rows above +3 dB shift all that follow: 0,0 dB is row 3
// without them and row 6 with them.
void FillLevelCombo(ListControl& list, int extended) {
    const int t = CurrentType();
    if (CardRecord::IsFmProgramCard(t)) return AddLevels(list, 90, -90, 5);
    if (IsOneOf(t, {218, 219})) return AddLevels(list, 60, -90, 5);
    if (IsOneOf(t, {91, 92, 211, 216, 224, 225, 226, 227, 228, 229, 231}))
        AddLevels(list, 60, 40, 10);
    else if (InRange(t, 198, 205))
        Add(list, {"+ 6,0 dB", "+ 5,0 dB", "+ 4,0 dB"});
    AddLevels(list, 30, -90, 10);
    if (extended) AddLevels(list, -100, -200, 10);
}

void FillInputCombo(ListControl& list) {
    const int t = CurrentType();
    if (SelectionInFlags()) return Add(list, {"X", "Y", "Extern 1", "Extern 2"});
    if (InRange(t, 149, 151) || InRange(t, 192, 195) || IsOneOf(t, {200, 201}))
        return Add(list, {"In1", "In2", "In3", "In4"});
    for (int i = 1; i <= 16; ++i) list.AddString(std::to_string(i));
}

void FillSymbolRateCombo(ListControl& list, int flag) {
    if (flag)
        Add(list, {"4,375", "5,000", "6,500", "6,875", "6,950", "7,000", "7,146"});
    else
        Add(list, {"1,725", "3,450", "5,175", "6,900"});
}

void FillBandwidthCombo(ListControl& list) {
    // The same text has different rows in the two lists: "8,00" is row 1 in the first and row 3 in
    // the second.
    if ((CardSetupFlags & 0x02) || CurrentType() == 114)
        Add(list,
            {"7,00", "8,00", "8,25", "8,50", "8,75", "9,00", "9,25", "9,50", "9,75", "10,00"});
    else
        Add(list, {"2,00", "4,00", "6,00", "8,00"});
}

void FillFecCombo(ListControl& list, int withAuto) {
    if (withAuto) list.AddString("auto");
    Add(list, {"1/2", "2/3", "3/4", "5/6", "7/8"});
}

void FillTvNormCombo(ListControl& list) {
    list.ResetContent();
    const int t = CurrentType();
    if (IsOneOf(t, {91, 92})) return Add(list, {"negative", "positive"});
    Add(list, {"PAL", "SECAM"});
    if (IsOneOf(t, {211, 216, 224, 225, 226, 227, 231})) Add(list, {"SECAM_L"});
}

void FillInputStandardCombo(ListControl& list) {
    Add(list, {"auto", "DVB-S", "DVB-S2"});
}

void FillDeliverySystemCombo(ListControl& list) {
    list.ResetContent();
    if (CurrentType() == 156) return Add(list, {"ASI"});
    Add(list, {"DVB-C", "DVB-T", "DVB-T2"});
}

// The row of a bandwidth depends on both the type and `with5Mhz`: "8 MHz" is row 1 for type 109
// without the 5 MHz entry, but row 3 for a type that has both 5 and 6 MHz.
void FillDvbtBandwidthCombo(ListControl& list, int with5Mhz) {
    list.ResetContent();
    const int t = CurrentType();
    if (IsOneOf(t, {111, 251, 252})) return Add(list, {"6", "7", "8"});
    if (with5Mhz) Add(list, {"5 MHz"});
    if (!IsOneOf(t, {109, 160, 161})) Add(list, {"6 MHz"});
    Add(list, {"7 MHz", "8 MHz"});
}

void FillFftModeCombo(ListControl& list) {
    list.ResetContent();
    Add(list, {"2k", "8k", "auto"});
}

void FillGuardIntervalCombo(ListControl& list) {
    Add(list, {"1/4", "1/8", "1/16", "1/32"});
    // Added last, so the four fixed intervals keep rows 0 to 3 for every type.
    if (!IsOneOf(CurrentType(), {111, 251, 252})) Add(list, {"auto"});
}

void FillOutputChannelCombo(ListControl& list, uint8_t flagByte) {
    const int t = CurrentType();
    // The twin transmodulators with a terrestrial or cable input select and look up their
    // input channel by the second name, so their list shows that one.
    const bool second = IsOneOf(t, {105, 106, 212, 213, 214, 215, 224, 225}) ||
                        InRange(t, 144, 148) || t == 208 ||
                        (IsOneOf(t, {109, 160, 161, 231}) && (flagByte & 0x20) == 0);
    const ChannelTable& table = Project().channels;
    // The count comes from the project's data; the clamp keeps the loop inside the table.
    const int rows = std::clamp(static_cast<int>(table.rowCount), 0, ChannelTable::kMaxRows);
    for (int row = 0; row < rows; ++row) {
        const std::string name = table.rows[row].Name(second ? 1 : 0);
        // Rows named "----" are left out, so a list position is not a table row. The row travels
        // as item data, set at the position AddString returns.
        if (name != "----")
            list.SetItemData(list.AddString(Cp1252ToUtf8(name)), static_cast<uintptr_t>(row));
    }
    // Added even when the table has no names, so the list is never empty.
    list.SetItemData(list.AddString("free"), kNoChannelRow);
}

void FillAudioModeList(ListControl& list) {
    const int t = CurrentType();
    list.AddString("Mono");
    if (t != 162) list.AddString("Stereo");
    if (CardRecord::IsFmProgramCard(t)) {
        list.AddString("Auto");
    } else {
        if (IsOneOf(t, {218, 219}))
            Add(list, {"Mono L", "Mono R"});
        else
            Add(list, {"Dual L (R)", "Dual R (L)"});
        if (!IsOneOf(t, {91, 92})) list.AddString("Auto-Mode");
    }
    // These come last, so they don't move the rows before them.
    if (InRange(t, 198, 206) || IsOneOf(t, {211, 216, 231}) || InRange(t, 224, 229))
        Add(list, {"dual 2PIDs", "auto 2PIDs"});
}

// Row 0 is chosen only through `preset`, as the search starts at 1. Without `preset`, a code that
// matches nothing leaves the selection as it was.
void SelectFecCombo(ComboBox& combo, int channelB, int preset) {
    if (preset) combo.SetCurSel(0);
    const uint8_t code = Record().U8(CardRecord::Channel(channelB ? 1 : 0).fec);
    for (int i = 1; i < 6; ++i)
        if (kFecCodes[i] == code) combo.SetCurSel(i);
}

void StoreFecCode(ComboBox& combo, int channelB) {
    const int sel = combo.GetCurSel();
    // Without a selection the code of "3/4" is stored; row 0 stores 0x00.
    Record().U8(CardRecord::Channel(channelB ? 1 : 0).fec) =
        (sel >= 0 && sel < 6) ? kFecCodes[sel] : uint8_t{0x34};
}

void ShowInputSelection(ComboBox& combo, int channelB) {
    const ChannelFields& ch = CardRecord::Channel(channelB ? 1 : 0);
    combo.SetCurSel(SelectionInFlags() ? (Record().U8(ch.flags) & 0x03) : Record().U8(ch.satInput));
}

void StoreInputSelection(ComboBox& combo, int channelB) {
    const ChannelFields& ch = CardRecord::Channel(channelB ? 1 : 0);
    const int sel = combo.GetCurSel();
    if (SelectionInFlags()) {
        // Only two bits are available: no selection and rows above 3 both become 3. The other flag
        // bits are kept, so 0xA5 with row 2 becomes 0xA6.
        const int input = sel < 0 ? 3 : std::min(sel, 3);
        uint8_t& flags = Record().U8(ch.flags);
        flags = static_cast<uint8_t>((flags & 0xFC) | input);
    } else {
        Record().U8(ch.satInput) = sel < 0 ? uint8_t{0xFF} : static_cast<uint8_t>(sel);
    }
}

// Outputs 0 and 1 keep their rate in the channel fields, low byte first; further outputs get it as
// a word from the card data. Both are put high byte first for the conversion, so 0x69 0x00 becomes
// "6,900".
void SelectSymbolRateEntry(int output, ComboBox& combo) {
    uint8_t pair[2];
    if (output == 0 || output == 1) {
        const size_t low = CardRecord::Channel(output).outputSymbolRate;
        pair[0] = Record().U8(low + 1);
        pair[1] = Record().U8(low);
    } else {
        const uint16_t word = CardData(CurrentUnit, CurrentCard).OutputSymbolRate(output);
        pair[0] = static_cast<uint8_t>(word >> 8);
        pair[1] = static_cast<uint8_t>(word);
    }
    const std::string digits = BcdToText(pair);
    const std::string text = digits.substr(0, 1) + "," + digits.substr(1);
    int found = -1;
    for (int i = 0; i < combo.GetCount() && found < 0; ++i)
        if (combo.GetLBText(i) == text) found = i;
    // With no match this passes -1, which the check below relies on to notice a rate that isn't
    // listed.
    combo.SetCurSel(found);
    // A high byte of 0 counts as no usable rate and selects "6,900" whatever the low byte holds.
    // Any other unlisted rate is shown as text in the combo's edit field.
    if (pair[0] == 0)
        combo.SetCurSel(combo.FindStringExact(-1, "6,900"));
    else if (combo.GetCurSel() < 0)
        combo.SetWindowText(text);
}

}  // namespace koprana
