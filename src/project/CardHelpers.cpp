#include "project/CardHelpers.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "project/Globals.h"
#include "project/ProjectTables.h"
#include "project/TypedText.h"
#include "project/ValueSets.h"
#include "project/Windows1252.h"

namespace koprana {

namespace {

CardRecord& CurrentCardRecord() {
    return Card(CurrentUnit, CurrentCard);
}

}  // namespace

void DefaultTransportStreamName(int slot, int unit, uint8_t* name, int channel) {
    const int type = Card(unit, slot).Type();
    const bool namedByMode =
        IsOneOf(type, {196, 249, 250, 251, 252}) && (CardData(unit, slot).InputKind(0) & 0x0F) == 5;
    if (!IsOneOf(type, {122, 144, 145, 146, 147, 148, 154, 155, 156, 208}) && !namedByMode) return;
    if (name[0] != 0) return;
    char text[32];
    std::snprintf(text, sizeof text, "TP_%d_%d_%X", Settings().UnitBusAddress(unit), slot + 1,
                  10 + channel);
    PutText(name, CardRecord::kNameWidth, text);
}

void DefaultOutputStreamNames(int slot, int unit) {
    CardRecord& rec = Card(unit, slot);
    for (int ch = 0; ch < 2; ++ch)
        if (!rec.OutputOff(ch)) DefaultTransportStreamName(slot, unit, rec.Name(ch), ch);
}

int NormaliseSoundCarrierText(std::string& text, int channel) {
    if ((channel == 0 || channel == 1) && CurrentCardRecord().Flags(channel) != 0) return 1;
    const long mhz = std::strtol(text.substr(0, 6).c_str(), nullptr, 10);
    if (mhz < 5 || mhz > 9) return 0;
    // The number was read past blanks in front; the digits stored must not start with them.
    EraseLeadingBlanks(text);
    EraseLeadingSignAndZeros(text);
    if (text.size() == 1) text += ',';
    if (text.size() < 5) text.append(5 - text.size(), '0');
    return 1;
}

void FillChannelCombo(int first, int last, int channel, ComboBox& combo, int secondName,
                      int withFrequency) {
    const CardRecord& card = CurrentCardRecord();
    const int type = card.Type();
    if (IsOneOf(type, {109, 160, 161}) && (card.Flags(channel == 0 ? 0 : 1) & 0x20) == 0)
        secondName = 1;
    const int which = secondName ? 1 : 0;

    const ChannelTable& table = Project().channels;
    first = std::max(first, 0);
    last = std::min(last, ChannelTable::kMaxRows - 1);
    // Kept from list to list: the window fills several of these on every show, and a new
    // vector each time would cost more than its entries.
    thread_local std::vector<ListItem> items;
    items.clear();
    for (int row = first; row <= last; ++row) {
        const ChannelRow& r = table.rows[row];
        // A channel file may pad its fields with blanks; the entries spell a channel the
        // way the output-channel texts do, without them, or a card's own channel would not
        // be found in its list.
        const std::string_view name = WithoutTrailingBlanks(r.NameView(which));
        if (name == "----") continue;
        ListItem& item = items.emplace_back();
        item.data = static_cast<uintptr_t>(row);
        std::string& entry = item.text;
        if (withFrequency) {
            const std::string_view frequency = WithoutTrailingBlanks(r.FrequencyTextView(which));
            entry.reserve(name.size() + frequency.size() + 7);
            AppendCp1252AsUtf8(entry, name);
            entry += " / ";
            AppendCp1252AsUtf8(entry, frequency);
            entry += " MHz";
        } else {
            AppendCp1252AsUtf8(entry, name);
        }
    }
    const bool fm = CardRecord::HasFmOutput(type);
    items.push_back({fm ? "FM " : "free ", kNoChannelRow});
    // A channel list goes to the view as one change, not one per row.
    combo.AddItems(items);
}

void SelectChannelRow(ComboBox& combo, int row) {
    for (int i = 0; i < combo.GetCount(); ++i)
        if (row >= 0 && combo.GetItemData(i) == static_cast<uintptr_t>(row)) {
            combo.SetCurSel(i);
            return;
        }
    combo.SetCurSel(combo.GetCount() - 1);
}

int SelectedChannelRow(const ComboBox& combo) {
    const int sel = combo.GetCurSel();
    if (sel < 0) return -1;
    const uintptr_t row = combo.GetItemData(sel);
    return row == kNoChannelRow ? -1 : static_cast<int>(row);
}

void StepProgressIfBelow(ProgressBar* bar, int limit) {
    if (bar != nullptr && bar->GetPos() < limit) bar->StepIt();
}

size_t TvNormOffset(int type, int channel) {
    if (type >= 105 && type <= 108) return 845;
    if (type == 104) return 43;
    return channel == 0 ? 45 : 847;
}

void CopyEncoderIdentifiersToRecord(int unit, int slot) {
    const CardDataArea& d = CardData(unit, slot);
    CardRecord& r = Card(unit, slot);
    r.SetTransportStreamId(0, d.U16(kEncoderTsId));
    r.SetOriginalNetworkId(0, d.U16(kEncoderOnId));
}

}  // namespace koprana
