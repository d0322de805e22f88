/*
 * Takes the name, and for digital matches on most card types the identities, of a listed
 * transponder into the card selected by CurrentUnit and CurrentCard. MatchCardTransponder first
 * works out which SAT input feeds the chosen card input and which IF it is tuned to, then has
 * FindEntry search the unit's list for an entry on that SAT input close enough in frequency. The
 * list in Project().transponders must therefore have been loaded beforehand; an empty one simply
 * gives no match. Card fields are written after a hit, so a failed search leaves the card as it
 * was.
 */
#include "satdb/TransponderMatch.h"

#include <cstdlib>
#include <string>

#include "project/BcdText.h"
#include "project/Globals.h"
#include "project/ProjectTables.h"
#include "project/RoutingTables.h"
#include "satdb/SatFileParser.h"
#include "satdb/TransponderLists.h"

namespace koprana {

namespace {

constexpr int kAnalogTolerance = 4;
constexpr int kDigitalTolerance = 2;

bool InRange(int type, int lo, int hi) {
    return type >= lo && type <= hi;
}

// Card types whose inputs a transponder match never changes.
bool LeftOut(int type, const CardDataArea& data) {
    // The cable and terrestrial transmodulators keep their frequencies in tenths of MHz:
    // held against satellite transponders (whole MHz) VHF band III and the S channels would
    // fall into the IF range and take a transponder's name and identities.
    if (type == 204 || type == 205 || InRange(type, 154, 156)) return true;
    return RoutingInputWithoutSatelliteTuner(type, data, 0);
}

// Card types that keep the identities of their inputs when a packet matches.
bool KeepsIdentities(int type) {
    return InRange(type, 149, 153) || InRange(type, 192, 195) || type == 248;
}

// A BCD pair stored tens/units first, as a number of MHz.
int StoredBcdNumber(const uint8_t* lowFirst) {
    // The bytes are swapped before conversion because BcdToText gets the high pair first: stored
    // 0x50 0x11 is read as 1150.
    const uint8_t pair[2] = {lowFirst[1], lowFirst[0]};
    return LeadingNumber(BcdToText(pair));
}

int EntryIf(const TransponderEntry& e) {
    return LeadingNumber(e.Text(TransponderEntry::kIfFrequency, 5));
}

// Type 81 tells programs on one frequency apart by their first sound carrier.
bool SoundCarrierMatches(const TransponderEntry& e, const uint8_t* carrier) {
    // The entry's text loses its comma before it is packed, and the card holds the two bytes in
    // the opposite order, so the comparison goes crosswise.
    std::string text = e.Text(TransponderEntry::kSoundCarrier1, 6);
    std::erase(text, ',');
    uint8_t pair[2];
    PackCodeNibbles(text, pair);
    return pair[0] == carrier[1] && pair[1] == carrier[0];
}

const TransponderEntry* FindEntry(const TransponderList& list, int satInput, int frequency,
                                  int tolerance, bool packetsOnly, const uint8_t* soundCarrier) {
    // The first entry that passes wins, not the nearest one: with tolerance 2 and a card at 1150,
    // an entry at 1148 is returned even if one at 1150 follows it in the list.
    for (int i = 0; i < list.count && i < TransponderList::kMaxEntries; ++i) {
        const TransponderEntry* e = list.entries[i].get();
        if (!e || e->bytes[TransponderEntry::kSatInput] != satInput) continue;
        // Kind 0 marks an analog program, which a digital search must pass over.
        if (packetsOnly && e->bytes[TransponderEntry::kKind] == 0) continue;
        if (std::abs(EntryIf(*e) - frequency) > tolerance) continue;
        if (soundCarrier && !SoundCarrierMatches(*e, soundCarrier)) continue;
        return e;
    }
    return nullptr;
}

std::string EntryName(const TransponderEntry& e) {
    return e.Text(TransponderEntry::kName, TransponderEntry::kNameWidth);
}

}  // namespace

// Narrower than KeepsIdentities: types 152, 153 and 248 keep their identities but take their SAT
// input the ordinary way.
bool MatcherFourInputType(int type) {
    return InRange(type, 149, 151) || InRange(type, 192, 195);
}

int InputRecordSatInput(int unit, int slot, int index) {
    const CardDataArea& data = CardData(unit, slot);
    const size_t code = CardDataArea::InputRecordOffset(index & 3) + CardDataArea::kInputRecordCode;
    // The low five bits hold the code, counted from 1. Code 0 gives -1, which MatchCardTransponder
    // turns away for channels A and B.
    return (data.bytes[code] & 0x1F) - 1;
}

int ChannelSatInput(int unit, int slot, int channel, bool fourInputCard) {
    const BaseUnitRecord& u = Unit(unit);
    const CardRecord& card = u.cards[slot];
    if (u.UnitType() != 0 && u.UnitType() != 4) {
        if (fourInputCard) {
            // The record index is the high byte of the input's flags word.
            const uint8_t index =
                CardData(unit, slot).bytes[CardDataArea::InputFlagsOffset(channel) + 1];
            return InputRecordSatInput(unit, slot, index & 3);
        }
        return card.bytes[CardRecord::Channel(channel).satInput];
    }
    // In unit types 0 and 4 the two-bit code is itself the SAT input, 0 to 3. Code 3 is given up
    // as soon as one of the entries 4 to 11 has a satellite assigned.
    const int code = card.Flags(channel) & 3;
    if (code == 3)
        for (int k = 4; k <= 11; ++k)
            if (!SatInputUnassigned(
                    u.satInputs[k].Text(SatInputEntry::kName, SatInputEntry::kNameWidth)))
                return -1;
    return code;
}

void MatchCardTransponder(int selector, int mode) {
    const int unit = CurrentUnit, slot = CurrentCard;
    // Both indices are checked before Card and CardData use them.
    if (unit < 0 || unit >= kUnitCount || slot < 0 || slot >= kSlotCount) return;
    CardRecord& card = Card(unit, slot);
    CardDataArea& data = CardData(unit, slot);
    const int type = card.Type();
    if (LeftOut(type, data)) return;
    const TransponderList& list = Project().transponders[unit];

    // The third and fourth inputs keep their tuning in the card data area instead of the card
    // record, and take over a name but no identities, whatever the mode.
    if (selector == kThirdInput || selector == kFourthInput) {
        const int frequency =
            StoredBcdNumber(data.bytes + CardDataArea::InputTuningOffset(selector));
        const uint8_t index = data.bytes[CardDataArea::InputFlagsOffset(selector) + 1];
        const int satInput = InputRecordSatInput(unit, slot, index);
        if (const TransponderEntry* e =
                FindEntry(list, satInput, frequency, kDigitalTolerance, true, nullptr))
            data.SetInputName(selector, EntryName(*e));
        return;
    }
    if (selector != kChannelA && selector != kChannelB) return;
    const ChannelFields& f = CardRecord::Channel(selector);
    const int satInput = ChannelSatInput(unit, slot, selector, MatcherFourInputType(type));
    if (satInput < 0) return;
    const int frequency = StoredBcdNumber(card.bytes + f.inputFrequency);
    if (mode == 0) {
        // A null carrier switches the sound test off in FindEntry.
        const uint8_t* carrier = type == 81 ? card.bytes + f.soundCarriers : nullptr;
        if (const TransponderEntry* e =
                FindEntry(list, satInput, frequency, kAnalogTolerance, false, carrier))
            card.SetName(selector, EntryName(*e));
        return;
    }
    const TransponderEntry* e =
        FindEntry(list, satInput, frequency, kDigitalTolerance, true, nullptr);
    if (!e) return;
    card.SetName(selector, EntryName(*e));
    // The name has already been taken at this point; these types stop short of the identities.
    if (KeepsIdentities(type)) return;
    card.SetTransportStreamId(
        selector,
        static_cast<uint16_t>(LeadingNumber(e->Text(TransponderEntry::kTransportStreamId, 6))));
    card.SetOriginalNetworkId(
        selector,
        static_cast<uint16_t>(LeadingNumber(e->Text(TransponderEntry::kOriginalNetworkId, 6))));
}

}  // namespace koprana
