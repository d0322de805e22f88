/*
 * Gathers the outputs of the program-carrying cards into one list, one entry per output that is on
 * and named. CollectAssignedPrograms walks units, slots and channels; AddChannel takes the first
 * two outputs from the card record, AddQuadOutput the other two from the card's data area, and
 * both pass an Output to the shared ListBuilder, which tags the entry with its unit.
 * BuildAssignedProgramList copies what fits into the project table, then ApplyNitOrder rearranges
 * it.
 */
#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

#include "project/AssignedProgramSources.h"
#include "project/CardHelpers.h"
#include "project/ProjectTables.h"
#include "project/ValueSets.h"

namespace koprana {

namespace {

// The card types whose outputs carry programs into the network.
bool Contributes(int t) {
    // The type checks further down see only types accepted here, so a type added there must be
    // added here too.
    return InRange(t, 96, 98) || t == 103 || t == 110 || InRange(t, 112, 115) || t == 118 ||
           InRange(t, 120, 123) || InRange(t, 144, 156) || InRange(t, 192, 195) || t == 208 ||
           t == 242 || InRange(t, 244, 250);
}

// One output as it goes into the list.
struct Output {
    // Not owned: points into the card record or data area, and Add reads it at once.
    const uint8_t* name;
    uint16_t tsId, onId;
    uint16_t frequency;   // BCD word, tenths of MHz
    uint16_t symbolRate;  // BCD word
    uint8_t modulation;
    uint8_t hundredths;
    // Slot + 1 in the low six bits, the output in the top two: 0x00, 0x80, 0x40 and 0xC0 for
    // outputs 0 to 3. Slot 4, output 1 gives 0x85.
    uint8_t outputCode;
};

class ListBuilder {
public:
    explicit ListBuilder(std::vector<AssignedProgramSource>& list) : list_(list) {}

    // Must be set before a unit's outputs are added; Add stores it beside the entry, not in it.
    int unit = 0;

    void Add(const Output& o, uint8_t busAddress, uint8_t type) {
        AssignedProgramEntry e{};
        e.SetText(AssignedProgramEntry::kName, AssignedProgramEntry::kNameWidth,
                  GetText(o.name, AssignedProgramEntry::kNameWidth));
        e.SetI32(AssignedProgramEntry::kTransportStreamId, o.tsId);
        e.SetI32(AssignedProgramEntry::kOriginalNetworkId, o.onId);
        e.U8(AssignedProgramEntry::kFrequencyHigh) = static_cast<uint8_t>(o.frequency >> 8);
        e.U8(AssignedProgramEntry::kFrequencyLow) = static_cast<uint8_t>(o.frequency);
        e.U8(AssignedProgramEntry::kHundredths) = o.hundredths;
        e.U8(AssignedProgramEntry::kSymbolRateHigh) = static_cast<uint8_t>(o.symbolRate >> 8);
        e.U8(AssignedProgramEntry::kSymbolRateLow) = static_cast<uint8_t>(o.symbolRate);
        e.U8(AssignedProgramEntry::kModulation) = o.modulation;
        e.U8(AssignedProgramEntry::kBusAddress) = busAddress;
        e.U8(AssignedProgramEntry::kOutputCode) = o.outputCode;
        e.U8(AssignedProgramEntry::kCardType) = type;
        list_.push_back({e, unit});
    }

private:
    std::vector<AssignedProgramSource>& list_;
};

// TS-ID and ON-ID of channel ch (0 A, 1 B): the routing and filter cards may take them from
// their data area instead of the card record.
std::pair<uint16_t, uint16_t> ChannelIds(const CardRecord& card, const CardDataArea& data, int ch) {
    const int t = card.Type();
    const size_t ids = ch == 0 ? 40 : 48;
    const size_t mark = ch == 0 ? 36 : 44;
    // Types 193, 194 and 248 use the area unconditionally, the other four only when the 32-bit
    // mark is nonzero. Type 249, channel 1, with a nonzero mark at 44 takes its IDs from 48 and
    // 50.
    const bool fromArea =
        IsOneOf(t, {193, 194, 248}) || (IsOneOf(t, {192, 195, 249, 250}) && data.I32(mark) != 0);
    if (fromArea) return {data.U16(ids), data.U16(ids + 2)};
    return {card.TransportStreamId(ch), card.OriginalNetworkId(ch)};
}

void AddChannel(ListBuilder& list, CardRecord& card, const CardDataArea& data, int slot, int ch,
                uint8_t busAddress) {
    if (card.OutputOff(ch) || card.Name(ch)[0] == 0) return;
    const int t = card.Type();
    const uint16_t frequency = card.OutputFrequency(ch);
    // The BCD word ends at tenths, so type 114 gets the missing digit back: 0x4742 ends in 2 and
    // stands for 474.25 MHz.
    const int tenths = frequency & 0x0F;
    auto [tsId, onId] = ChannelIds(card, data, ch);
    Output o{card.Name(ch),
             tsId,
             onId,
             frequency,
             card.OutputSymbolRate(ch),
             card.Modulation(ch),
             static_cast<uint8_t>(t == 114 && (tenths == 2 || tenths == 7) ? 5 : 0),
             static_cast<uint8_t>((ch == 0 ? 0 : 0x80) + slot + 1)};
    list.Add(o, busAddress, static_cast<uint8_t>(t));
}

// The third (k = 2) and fourth (k = 3) outputs of the four-output cards.
void AddQuadOutput(ListBuilder& list, const CardDataArea& data, int type, int slot, int k,
                   uint8_t busAddress) {
    const size_t name = CardDataArea::InputRecordOffset(k);
    if (data.U8(name) == 0 || (data.U8(CardDataArea::OutputFlagsOffset(k)) & 1) == 0) return;
    const size_t mark = k == 2 ? 52 : 60;
    // A nonzero mark selects the IDs right behind it, otherwise those of input record k count: for
    // k = 2 offset 56, or 142 + 24 = 166.
    const size_t ids = data.I32(mark) != 0 ? mark + 4 : name + 24;
    Output o{data.bytes + name,
             data.U16(ids),
             data.U16(ids + 2),
             data.OutputFrequency(k),
             data.OutputSymbolRate(k),
             data.OutputModulation(k),
             0,
             static_cast<uint8_t>((k == 2 ? 0x40 : 0xC0) + slot + 1)};
    list.Add(o, busAddress, static_cast<uint8_t>(type));
}

// Moves the entries whose whole-MHz code matches a stored NIT row code to that row's
// position. Only the stored rows count (at most 112), and a row only takes an entry not
// already placed by an earlier row, so equal codes keep their entries in order.
void ApplyNitOrder(AssignedProgramList& list, int n) {
    const ProjectSettings& ps = Project().settings;
    const int rows =
        std::min({n, static_cast<int>(ps.U8(ProjectSettings::kNitRowCount)), kNitRowCodes});
    for (int i = 0; i < rows; ++i) {
        const int32_t code = ps.NitRowCode(i);
        // Starting at i protects the positions already settled. The entry that stood at i moves to
        // j: codes 3, 1, 2 with rows 1, 2, 3 become 1, 3, 2 and then 1, 2, 3.
        for (int j = i; j < n; ++j) {
            if (list.entries[j].NitCode() != code) continue;
            std::swap(list.entries[i], list.entries[j]);
            break;
        }
    }
}

}  // namespace

std::vector<AssignedProgramSource> CollectAssignedPrograms() {
    ProjectTables& t = Project();
    std::vector<AssignedProgramSource> programs;
    ListBuilder list(programs);
    for (int unit = 0; unit < kUnitCount; ++unit) {
        const uint8_t busAddress = t.settings.UnitBusAddress(unit);
        list.unit = unit;
        for (int slot = 0; slot < kSlotCount; ++slot) {
            CardRecord& card = Card(unit, slot);
            const CardDataArea& data = CardData(unit, slot);
            const int type = card.Type();
            if (!Contributes(type)) continue;
            // Must come before AddChannel, which reads the same name buffer and drops an output
            // whose name is empty.
            for (int ch = 0; ch < 2; ++ch)
                if (!card.OutputOff(ch)) DefaultTransportStreamName(slot, unit, card.Name(ch), ch);
            AddChannel(list, card, data, slot, 0, busAddress);
            if (type >= 112) AddChannel(list, card, data, slot, 1, busAddress);
            if (IsOneOf(type, {149, 150, 151, 192, 195})) {
                AddQuadOutput(list, data, type, slot, 2, busAddress);
                AddQuadOutput(list, data, type, slot, 3, busAddress);
            }
        }
    }
    return programs;
}

int BuildAssignedProgramList() {
    ProjectTables& t = Project();
    std::memset(static_cast<void*>(&t.assignedPrograms), 0, sizeof t.assignedPrograms);
    const std::vector<AssignedProgramSource> programs = CollectAssignedPrograms();
    // Entries beyond the table's room are cut from the end, so the last units and slots lose
    // theirs first.
    const int n =
        static_cast<int>(std::min<size_t>(programs.size(), AssignedProgramList::kEntries));
    for (int i = 0; i < n; ++i) t.assignedPrograms.entries[i] = programs[i].entry;
    // Runs after the cut, so a NIT row can't bring a dropped entry back.
    ApplyNitOrder(t.assignedPrograms, n);
    return n;
}

}  // namespace koprana
