/*
 * Takes the program chosen in a slot's combo out of the current unit's transponder list and writes
 * it into that slot's card record. AssignProgram drives the work: it turns away card types that
 * take no program, settles the duplicate question, looks up the entry, writes name, frequency and
 * SAT input, and then hands over to the analog or the digital branch. Both branches write at fixed
 * byte offsets, one set for channel A and one for channel B, and the card type decides which
 * fields apply. Names are compared as Windows-1252 text and converted to UTF-8 for the combos and
 * messages.
 */
#include "units/ProgramAssignment.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "project/BcdText.h"
#include "project/Globals.h"
#include "project/ProjectTables.h"
#include "project/RoutingTables.h"
#include "project/ValueSets.h"
#include "project/Windows1252.h"
#include "toolkit/Controls.h"
#include "toolkit/UiHost.h"
#include "toolkit/WinTypes.h"

namespace koprana {

// At 0 DuplicateScan still walks the cards but asks nothing and lets the assignment go on.
int32_t ReportProgramDuplicates = 1;

namespace {

using T = TransponderEntry;
// Width and stride at once: the nine names of a block lie back to back, so name 3 of the block at
// 46 starts at 46 + 3 * 21 = 109.
constexpr size_t kNameWidth = 21;
// An entry of kind 0 takes the analog branch and any other kind the digital one, where 2 alone
// counts as S2.
constexpr int kKindAnalog = 0, kKindS2 = 2;

// For these types AssignProgram returns before it changes anything, CurrentCard and the modified
// mark included.
bool Untouched(int type) {
    return InRanges(type, {{74, 74},
                           {76, 77},
                           {91, 92},
                           {105, 106},
                           {109, 111},
                           {122, 122},
                           {128, 128},
                           {132, 132},
                           {144, 148},
                           {160, 161},
                           {208, 208},
                           {212, 216},
                           {218, 218},
                           {220, 220},
                           {222, 225},
                           {227, 227},
                           {229, 229},
                           {231, 231}});
}

// Cards whose programs may run on several cards (decoders, FM, stream cards).
bool NoDuplicateCheck(int type) {
    // Tested on both sides of the scan: a listed card neither asks about its own program nor
    // counts as a duplicate for another card.
    return InRanges(type, {{104, 104},
                           {107, 108},
                           {128, 132},
                           {162, 162},
                           {196, 196},
                           {198, 203},
                           {206, 206},
                           {209, 211},
                           {216, 223},
                           {226, 226},
                           {228, 230}});
}

// Channel B of these types is a special case: assigning it asks no duplicate question, and its
// flags byte becomes 0x10 as a whole.
bool FilterTwin(int type) {
    return IsOneOf(type, {117, 118, 244, 247});
}

std::string EntryText(const TransponderEntry& e, size_t off, size_t width) {
    return e.Text(off, width);
}

// A text of digits packed as a BCD pair: the higher digits to the higher offset.
void PackInto(CardRecord& card, size_t low, std::string text) {
    uint8_t pair[2];
    PackCodeNibbles(text, pair);
    // With its comma removed, 7,020 is stored as 0x20 at low and 0x70 above it, the same order as
    // in the default block of AssignProgram.
    card.U8(low + 1) = pair[0];
    card.U8(low) = pair[1];
}

// The letter is the numerator of the rate; the byte holds numerator and denominator as two
// nibbles, so '3' for 3/4 gives 0x34. A letter outside the list returns old, which keeps the rate
// the card already has.
uint8_t ViterbiCode(char letter, uint8_t old) {
    switch (letter) {
        case '1': return 0x12;
        case '2': return 0x23;
        case '3': return 0x34;
        case '5': return 0x56;
        case '7': return 0x78;
        case 'a': return 0x00;
        default: return old;
    }
}

// The duplicate question; false when the person keeps the old program.
bool DuplicateScan(ProgramAssignmentOwner& owner, int slot, int channel, const std::string& t,
                   ComboBox& combo) {
    const CardRecord& own = Card(CurrentUnit, slot);
    if (NoDuplicateCheck(own.Type())) return true;
    if (channel == 1 && FilterTwin(own.Type())) return true;
    // The caller has already turned away an empty t, so a card without a name can't match here.
    for (int unit = 0; unit < kUnitCount; ++unit)
        for (int s = 0; s < kSlotCount; ++s) {
            // The whole own slot is left out, so the same program on both channels of one card
            // raises no question.
            if (unit == CurrentUnit && s == slot) continue;
            const CardRecord& other = Card(unit, s);
            if (NoDuplicateCheck(other.Type())) continue;
            const std::string a = other.NameText(0), b = other.NameText(1);
            // When channel A is assigned, a match found solely on channel B of such a card is
            // ignored; a match on its channel A still counts.
            if (channel == 0 && b == t && a != t && FilterTwin(other.Type())) continue;
            if ((a != t && b != t) || !ReportProgramDuplicates) continue;
            char text[200];
            std::snprintf(text, sizeof text,
                          "The program '%s' is already transmitted\n\nby the %d. card of the "
                          "%d. Base-unit!\n\nDo assign the program?",
                          Cp1252ToUtf8(t).c_str(), s + 1, unit + 1);
            // The combo already shows the new choice at this point, so a refusal has to put the
            // old one back; the card itself hasn't been touched yet.
            if (MessageBox(owner.PromptOwner(), text, "Information!", MB_YESNO | MB_ICONQUESTION) !=
                IDYES) {
                // The name as stored, not one that differs only in case.
                const std::string stored = Cp1252ToUtf8(own.NameText(channel));
                const std::vector<ListItem>& items = combo.Items();
                const auto equal = std::find_if(items.begin(), items.end(), [&](const ListItem& i) {
                    return i.text == stored;
                });
                // An empty stored name, or one the list doesn't offer, leaves the combo without a
                // selection.
                combo.SetCurSel(stored.empty() || equal == items.end()
                                    ? -1
                                    : static_cast<int>(equal - items.begin()));
                return false;
            }
            // Asked after each duplicate the person accepts. With three matching cards and Yes
            // throughout, six boxes appear; a No here lets the remaining matches pass in silence,
            // in this scan and in later ones.
            if (MessageBox(owner.PromptOwner(), "Indicate further program duplicates?",
                           "Information!", MB_YESNO | MB_ICONQUESTION) != IDYES)
                ReportProgramDuplicates = 0;
        }
    return true;
}

// Returns the first entry with this name that suits the card. An unsuitable entry is passed over
// rather than ending the search, so a later one of the same name can still be taken. On nullptr
// the caller leaves the card's name and parameters as they were.
const TransponderEntry* FindEntry(int slot, int type, const std::string& t) {
    const TransponderList& list = Project().transponders[CurrentUnit];
    const uint8_t config = Unit(CurrentUnit).settings[0];
    // Bit 0 must be set and bit 1 clear: a settings byte of 0x01 qualifies, 0x03 does not.
    const bool extended = (config & 0x01) != 0 && (config & 0x02) == 0;
    // The stored count is held to the table size, so a value out of range can't lead the loop past
    // the entries.
    const int count = std::clamp<int>(list.count, 0, TransponderList::kMaxEntries);
    for (int i = 0; i < count; ++i) {
        const TransponderEntry* e = list.entries[i].get();
        if (!e || EntryText(*e, T::kName, T::kNameWidth) != t) continue;
        // Card types from 96 up take no analog entry.
        if (type >= 96 && e->U8(T::kKind) == kKindAnalog) continue;
        if (slot <= 1 && extended && InRange(e->U8(T::kSatInput), 12, 13)) continue;
        return e;
    }
    return nullptr;
}

// Gives advice and nothing more: the assignment goes on whatever the person answers, so the
// message has just an OK button.
void WarnAboutXyInputs(ProgramAssignmentOwner& owner, const CardRecord& card, int channel,
                       int input) {
    const int unitType = Unit(CurrentUnit).UnitType();
    const int type = card.Type();
    if (!(unitType == 0 || unitType == 4)) return;
    if (!(IsOneOf(type, {80, 81, 85, 87}) || type >= 112)) return;
    // The conflict concerns inputs 0 and 1, between which the two channels share one choice; from
    // 2 up the channels don't disturb each other.
    if (input > 1) return;
    const int other = 1 - channel;
    const uint8_t f = card.Flags(other);
    // The low two flag bits hold the other channel's input. If this program needs input 1, a named
    // other channel with 0 there brings the warning, while 1, 2 or 3 there does not.
    if ((f & 3) < 2 && (f & 1) != input && !card.NameText(other).empty())
        MessageBox(owner.PromptOwner(),
                   "Both channel have to be received from\nthe same selectable X/Y-Input!\n\n"
                   "Please feed this program via a external\ninput or choose another progam!",
                   "Conflict by the SAT-Inputs (X/Y)!", MB_OK | MB_ICONEXCLAMATION);
}

// Fills the sound carriers, the mode byte and the standard letter of one channel from an analog
// entry, and clears the digital rate bytes.
void TakeAnalog(CardRecord& card, int channel, const TransponderEntry& e) {
    const auto& f = CardRecord::Channel(channel);
    auto withoutCommas = [&](size_t off) {
        std::string s = EntryText(e, off, 6);
        std::erase(s, ',');
        return s;
    };
    // Sound carriers: +30/+31 and +32/+33 of channel A, +836.. of channel B.
    const size_t carriers = channel == 0 ? 30 : 836;
    PackInto(card, carriers, withoutCommas(T::kSoundCarrier1));
    PackInto(card, carriers + 2, withoutCommas(T::kSoundCarrier2));
    const char mode = static_cast<char>(e.U8(T::kAudioLetters));
    const char bandwidth = static_cast<char>(e.U8(T::kAudioLetters + 1));
    const char deemphasis = static_cast<char>(e.U8(T::kAudioLetters + 2));
    const int type = card.Type();
    // Bandwidth goes to bits 6-7, de-emphasis to bits 4-5, bit 3 marks types below 80 and the
    // audio mode takes the lowest bits. On type 85 the letters '5', 'J' and 'S' give 0x40 + 0x30 +
    // 0x01 = 0x71.
    uint8_t m = bandwidth == '5' ? 0x40 : bandwidth == 'P' ? 0xC0 : 0x00;
    if (deemphasis == 'J') m += 0x30;
    if (deemphasis == 'P') m += 0x10;
    if (type < 80) m += 0x08;
    uint8_t& flags = card.U8(f.flags);
    // These two types code the audio mode differently: 'A' and 'S' both give 0x02, and flag bit
    // 0x40 tells them apart. The bit is cleared first so that an earlier 'A' doesn't linger.
    if (type == 81 || type == 82) {
        flags &= static_cast<uint8_t>(~0x40);
        if (mode == '2') m += 0x01;
        if (mode == 'A') {
            m += 0x02;
            flags |= 0x40;
        }
        if (mode == 'S') m += 0x02;
    } else {
        if (mode == '2') m += 0x02;
        if (mode == 'A') m += 0x04;
        if (mode == 'S') m += 0x01;
    }
    card.U8(carriers + 4) = m;
    uint8_t& standard = card.U8(carriers + 5);
    // A letter from 'g' to 's' already on the card is kept; anything else, such as the 0 of an
    // empty record, becomes 'p'.
    if (standard < 'g' || standard > 's') standard = 'p';
    const size_t rate = channel == 0 ? 40 : 842;
    // The digital branch keeps the symbol rate in the first two of these bytes and the code rate
    // in the third, so a former digital program leaves nothing behind.
    card.U8(rate) = card.U8(rate + 1) = card.U8(rate + 2) = 0;
}

void TakeSymbolRate(CardRecord& card, int channel, const TransponderEntry& e) {
    const int type = card.Type();
    // Text that doesn't start with a number gives 0, which ends up as a rate of 00000.
    long n = std::strtol(EntryText(e, T::kSymbolRate, 6).c_str(), nullptr, 10);
    const bool rounds = !InRanges(type, {{102, 102},
                                         {104, 104},
                                         {107, 108},
                                         {128, 132},
                                         {162, 162},
                                         {209, 211},
                                         {216, 217},
                                         {219, 221},
                                         {226, 226},
                                         {228, 230}});
    // Just four digits are stored, so the fifth is rounded into the fourth: 22996 becomes 23006
    // and is stored as 2300, while 22994 is stored as 2299.
    if (rounds && n % 10 >= 5) n += 10;
    // Five digits with leading zeros, so rates below 10000 and below 1000 kS/s keep their
    // place; the first four are stored.
    char digits[8];
    // The clamp keeps the text at five digits even where rounding overflows: 99996 + 10 is held at
    // 99999.
    std::snprintf(digits, sizeof digits, "%05ld", std::clamp<long>(n, 0, 99999));
    const size_t low = channel == 0 ? 40 : 842;
    PackInto(card, low, std::string(digits, 4));
    // These types aren't rounded; the fifth digit goes to the upper nibble of 842 and the lower
    // nibble is kept. For 22996 the pair at 40 holds 2299 and the nibble holds 6.
    if (channel == 0 && IsOneOf(type, {102, 104, 107, 108}))
        card.U8(842) = static_cast<uint8_t>((card.U8(842) & 0x0F) | ((digits[4] - '0') << 4));
}

// The card type decides what is stored: a bare S2 mark in the rate byte, an S2 mark in a word of
// the data area, or the code rate itself.
void TakeCodeRate(CardRecord& card, CardDataArea& data, int channel, const TransponderEntry& e) {
    const int type = card.Type();
    const bool s2 = e.U8(T::kKind) == kKindS2;
    const size_t rate = channel == 0 ? 42 : 844;
    if (IsOneOf(type, {98, 129, 242}) || InRange(type, 244, 247)) {
        card.U8(rate) = s2 ? 0xFF : 0x00;
    } else if (CardRecord::MarksS2InInputFlags(type)) {
        const size_t word = channel == 0 ? 78 : 80;
        // Bits 2 and 3 exclude each other, so both are cleared before 0x08 for S2 or 0x04 for any
        // other digital kind is set; the rest of the word is kept.
        uint16_t w = data.U16(word) & static_cast<uint16_t>(~0x0C);
        data.SetU16(word, static_cast<uint16_t>(w | (s2 ? 0x08 : 0x04)));
    } else {
        card.U8(rate) = ViterbiCode(static_cast<char>(e.U8(T::kViterbiRate)), card.U8(rate));
    }
}

// Writes 9 * 21 = 189 bytes: from 46 up to 234 for channel A, from 852 up to 1040 for channel B.
// Both blocks end below the stream and network ids.
void TakeProgramNames(CardRecord& card, size_t to, const TransponderEntry& e) {
    for (size_t i = 0; i < 9; ++i)
        card.SetText(to + kNameWidth * i, kNameWidth,
                     EntryText(e, T::kProgramNames + kNameWidth * i, kNameWidth));
}

void TakeDigital(CardRecord& card, CardDataArea& data, int channel, const TransponderEntry& e) {
    const int type = card.Type();
    TakeSymbolRate(card, channel, e);
    const auto ids = [&](size_t tsOff, size_t onOff) {
        card.SetU16(tsOff, static_cast<uint16_t>(
                               std::atoi(EntryText(e, T::kTransportStreamId, 6).c_str())));
        card.SetU16(onOff, static_cast<uint16_t>(
                               std::atoi(EntryText(e, T::kOriginalNetworkId, 6).c_str())));
    };
    TakeCodeRate(card, data, channel, e);
    const bool noNormDefaults = InRanges(
        type, {{128, 132}, {162, 162}, {209, 211}, {216, 221}, {226, 226}, {228, 228}, {230, 230}});
    if (channel == 0) {
        ids(244, 246);
        // The defaults go in solely while byte 33 is 0, so values already set on the card survive
        // a change of program.
        if (InRanges(type, {{102, 102},
                            {104, 104},
                            {107, 108},
                            {209, 211},
                            {216, 216},
                            {218, 219},
                            {226, 226},
                            {228, 228},
                            {230, 230}}) &&
            card.U8(33) == 0) {
            card.U8(33) = card.U8(34) = 1;
            card.U8(35) = IsOneOf(type, {218, 219}) ? 0x12 : 0x14;
        }
        // Here byte 45 shows whether the norm fields were ever filled; a card that has them keeps
        // them.
        if (card.U8(45) == 0 && !noNormDefaults) {
            card.U8(43) = '0';
            card.U8(45) = type == 114 ? 'q' : 'i';
            card.U8(44) = type == 114 ? 'F' : 0;
        }
        if (!IsOneOf(type, {128, 130, 131, 132, 162, 193, 194, 220, 221, 248}))
            TakeProgramNames(card, 46, e);
        return;
    }
    ids(1050, 1052);
    if (InRanges(type, {{209, 216}, {218, 219}, {224, 231}}) && card.U8(839) == 0) {
        card.U8(839) = card.U8(840) = 1;
        card.U8(841) = IsOneOf(type, {218, 219}) ? 0x12 : 0x14;
    }
    if (card.U8(847) == 0 && !noNormDefaults && type != 196) {
        card.U8(845) = '0';
        card.U8(847) = type == 114 ? 'q' : 'i';
        card.U8(846) = type == 114 ? 'F' : 0;
    }
    // The programs are looked up in the name block at 46 although channel B is being assigned.
    // Those with a name keep their settings, the empty ones get 1 and 0x28, and the first two are
    // mirrored into 34/35 and 840/841.
    if (CardRecord::IsFmProgramCard(type)) {
        for (int i = 0; i < 8; ++i) {
            if (!card.TextEmpty(46 + kNameWidth * i)) continue;
            card.U8(CardRecord::kFmPrograms + 4 * i) = 1;
            card.U8(CardRecord::kFmPrograms + 4 * i + 1) = 0x28;
            if (i == 0) card.U8(34) = 1, card.U8(35) = 0x28;
            if (i == 1) card.U8(840) = 1, card.U8(841) = 0x28;
        }
    }
    if (!InRanges(
            type,
            {{128, 132}, {162, 162}, {193, 194}, {196, 196}, {209, 221}, {224, 231}, {248, 248}}))
        TakeProgramNames(card, 852, e);
}

}  // namespace

// The order matters: the checks that may refuse come before the writes to the record, and the old
// name is needed for the "?name?" entry and the refusal before SetName replaces it.
void AssignProgram(ProgramAssignmentOwner& owner, int slot, int channel, ComboBox& comboA,
                   ComboBox& comboB) {
    if (slot < 0 || slot >= kSlotCount || channel < 0 || channel > 1) return;
    CardRecord& card = Card(CurrentUnit, slot);
    CardDataArea& data = CardData(CurrentUnit, slot);
    const int type = card.Type();
    if (Untouched(type)) return;
    if (RoutingInputWithoutSatelliteTuner(type, data, channel)) return;
    CurrentCard = slot;
    owner.PostProjectModified();

    ComboBox& combo = channel == 0 ? comboA : comboB;
    const int sel = combo.GetCurSel();
    if (channel == 0 && sel < 0) {
        // No program: the default sound carriers 7,020 and 7,200 MHz on both channels.
        const uint8_t block[6] = {0x20, 0x70, 0x00, 0x72, 0xD9, 0x70};
        // Bytes 4 and 5 of the block are a mode byte and a standard letter as TakeAnalog builds
        // them: 0xD9 is 0xC0 + 0x10 + 0x08 + 0x01, and 0x70 is 'p'.
        std::copy_n(block, 6, card.bytes + 30);
        std::copy_n(block, 6, card.bytes + 836);
        return;
    }
    // Without a choice (or with an empty one) nothing is looked for: an empty name would
    // match every card without a program.
    const std::string t = sel < 0 ? std::string() : Utf8ToCp1252(combo.GetLBText(sel));
    if (t.empty()) return;
    // A name between question marks stands for a program the database lacks, so choosing it leaves
    // the card as it is.
    if (t.size() >= 2 && t.front() == '?' && t.back() == '?') return;

    if (combo.GetCount() > 1) {
        const std::string missing = "?" + Cp1252ToUtf8(card.NameText(channel)) + "?";
        const int i = combo.FindStringExact(-1, missing);
        // The second comparison insists on the exact text, case included, before an entry is
        // deleted.
        if (i >= 0 && combo.GetLBText(i) == missing) {
            // Deleting shifts the entries behind it, so sel is no longer valid from here on; the
            // code goes on with t, which was read before.
            combo.DeleteString(i);
            owner.SetMissingNameCount(std::max(0, owner.MissingNameCount() - 1));
        }
    }
    if (!DuplicateScan(owner, slot, channel, t, combo)) return;

    owner.PostProjectModified();
    const TransponderEntry* e = FindEntry(slot, type, t);
    if (!e) return;
    const int input = e->U8(T::kSatInput);
    WarnAboutXyInputs(owner, card, channel, input);

    card.SetName(channel, EntryText(*e, T::kName, T::kNameWidth));
    const auto& f = CardRecord::Channel(channel);
    PackInto(card, f.inputFrequency, EntryText(*e, T::kIfFrequency, 5));
    uint8_t& flags = card.U8(f.flags);
    // The input is ORed in below, so the old input bits have to go first.
    flags &= static_cast<uint8_t>(~0x03);
    if (channel == 1 && FilterTwin(type)) flags = 0x10;
    const int unitType = Unit(CurrentUnit).UnitType();
    // These two unit types have two flag bits for the input, so input 12 is stored as 3; the
    // others keep the full number in a byte of its own.
    if (unitType == 0 || unitType == 4)
        flags |= static_cast<uint8_t>(std::min(input, 3));
    else
        card.SatInput(channel) = static_cast<uint8_t>(input);

    if (e->U8(T::kKind) == kKindAnalog)
        TakeAnalog(card, channel, *e);
    else
        TakeDigital(card, data, channel, *e);
}

}  // namespace koprana
