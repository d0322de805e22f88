/*
 * Compares the cards' stored reception parameters with the satellite database and, after asking,
 * copies the database values into the cards. The satellite files of the units are read first; then
 * each suitable card is held against the entries of its unit, and an entry counts as a match when
 * program name, satellite input and kind of signal agree. A match becomes a list of byte updates
 * that point into the card's memory, and a single question decides on the whole list. The DVB
 * standard bits are the exception: they are corrected without asking. The result tells the caller
 * how many channels were updated and whether anything changed.
 */
#include "satdb/CardSynchronisation.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "project/BcdText.h"
#include "project/ProjectTables.h"
#include "project/RoutingTables.h"
#include "project/ValueSets.h"
#include "project/Windows1252.h"
#include "satdb/SatFileParser.h"
#include "satdb/TransponderLists.h"
#include "satdb/TransponderMatch.h"
#include "toolkit/UiHost.h"
#include "toolkit/WinTypes.h"

namespace koprana {

namespace {

// Bits within card bytes or words that also hold other settings, so they are applied through masks
// and never written as whole values.
constexpr uint8_t kAutomaticFlag = 0x40;
constexpr uint8_t kAudioBitKept = 0x08;
constexpr uint16_t kStandardBits = 0x0C;

// The cards without a satellite input; the cable and terrestrial ones keep their frequencies
// in tenths of MHz (the FM converter 162 its FM inputs), which a satellite entry's IF would
// overwrite.
bool LeftOut(int type) {
    return InRange(type, 74, 77) || InRange(type, 82, 84) ||
           IsOneOf(type, {86,  88,  91,  92,  105, 106, 109, 110, 111, 122, 128, 132, 154,
                          155, 156, 160, 161, 162, 204, 205, 208, 218, 220, 229, 231}) ||
           InRange(type, 144, 148) || InRange(type, 212, 216) || InRange(type, 222, 225) ||
           type == 227;
}

// On these cards inputs 0 and 1 lie in the card record like ordinary channels, while inputs 2 and
// 3 are records in the card data area and go through ExtraInput.
bool FourInputType(int type) {
    return IsOneOf(type, {149, 150, 151, 192, 195});
}

// Types whose inputs carry a standard word instead of a Viterbi byte.
bool StandardWordType(int type) {
    return InRange(type, 149, 153) || InRange(type, 192, 195) || InRange(type, 248, 252);
}

std::string EntryText(const TransponderEntry& e, size_t offset, size_t width) {
    return e.Text(offset, width);
}

// A text packed into a BCD pair by the four-digit rule: pair[0] thousands and hundreds.
void Pack(std::string text, uint8_t pair[2]) {
    // Callers store pair[1] at the lower address and pair[0] above it. The text "1234" gives 0x12
    // and 0x34 and therefore lies in the card as 34 12.
    PackCodeNibbles(text, pair);
}

// One byte of the card and the value the database gives it.
struct ByteUpdate {
    // Points straight into the live card, so building a list of updates changes nothing until
    // Offer writes through it.
    uint8_t* target;
    uint8_t value;
    uint8_t compareMask = 0xFF;  // bits that count in the comparison and are written
};

struct ChannelPlace {
    int unit, slot;
    std::string caption;
    std::string name;  // Windows-1252
};

// The analog letters: audio mode (entry byte 0), bandwidth (1), deemphasis (2).
uint8_t AudioByte(const TransponderEntry& e, int type) {
    const char mode = static_cast<char>(e.bytes[TransponderEntry::kAudioLetters]);
    const char bandwidth = static_cast<char>(e.bytes[TransponderEntry::kAudioLetters + 1]);
    const char deemphasis = static_cast<char>(e.bytes[TransponderEntry::kAudioLetters + 2]);
    // Bits are only added for known letters; an unknown one leaves its field at zero. Mode S,
    // bandwidth 5 and deemphasis J give 0x01 + 0x40 + 0x30 = 0x71, or 0x72 on type 81, which
    // numbers the modes differently. Bit 0x08 is never produced here, which is why the caller
    // masks it out.
    uint8_t v = 0;
    if (bandwidth == '5') v |= 0x40;
    if (bandwidth == 'P') v |= 0xC0;
    if (deemphasis == 'P') v |= 0x10;
    if (deemphasis == 'J') v |= 0x30;
    if (type == 81) {
        if (mode == '2') v |= 0x01;
        if (mode == 'A' || mode == 'S') v |= 0x02;
    } else {
        if (mode == 'S') v |= 0x01;
        if (mode == '2') v |= 0x02;
        if (mode == 'A') v |= 0x04;
    }
    return v;
}

// -1 when the entry's Viterbi text gives no value.
int ViterbiValue(const TransponderEntry& e) {
    // Only the first character counts. The result holds the rate as two digits, so '3' stands for
    // 3/4 and becomes 0x34. For -1 the caller adds no update and the card keeps its byte.
    switch (static_cast<char>(e.bytes[TransponderEntry::kViterbiRate])) {
        case '1': return 0x12;
        case '2': return 0x23;
        case '3': return 0x34;
        case '5': return 0x56;
        case '7': return 0x78;
        case 'a': return 0x00;
        default: return -1;
    }
}

// The symbol rate's digits: blanks removed, a leading '0' below 10000 (unit 10 kS/s).
std::string SymbolRateDigits(const TransponderEntry& e) {
    std::string text = EntryText(e, TransponderEntry::kSymbolRate, 6);
    std::erase(text, ' ');
    // Gives a four-digit rate the same number of digits as a five-digit one: 6900 becomes 06900
    // and lines up with 27500 when the digits are packed.
    if (LeadingNumber(text) < 10000) text = "0" + text;
    return text;
}

uint16_t IdValue(const TransponderEntry& e, size_t offset) {
    // The cast keeps the low 16 bits, the size of a transport stream or network id.
    return static_cast<uint16_t>(LeadingNumber(EntryText(e, offset, 6)));
}

// Carries one synchronisation from start to report. The result builds up over the comparisons and
// is never reset, so an object is meant for a single Run. The owner window is only borrowed as
// parent for the messages and must outlive the call.
class Synchroniser {
public:
    explicit Synchroniser(Window* owner) : owner_(owner) {}

    SynchronisationResult Run() {
        // The count comes from the settings and is used as an index, so it is limited to the units
        // the project has room for.
        const int units = std::clamp(Settings().UnitCount(), 0, kUnitCount);
        for (int u = 0; u < units; ++u) ReadSatFileForCards(u, owner_);
        for (int u = 0; u < units; ++u) {
            const TransponderList& list = Project().transponders[u];
            for (int s = 0; s < kSlotCount; ++s) {
                const int type = Card(u, s).Type();
                if (LeftOut(type)) continue;
                // Entries may be null and are skipped. The search doesn't stop at a match: if two
                // entries fit the same channel, the second is compared with whatever the first
                // left in the card.
                for (int i = 0; i < list.count && i < TransponderList::kMaxEntries; ++i)
                    if (const TransponderEntry* e = list.entries[static_cast<size_t>(i)].get())
                        Compare(u, s, type, *e);
            }
        }
        Report();
        return result_;
    }

private:
    void Compare(int u, int s, int type, const TransponderEntry& e) {
        const bool four = FourInputType(type);
        Channel(u, s, type, 0, e, four);
        // Only these types have a second channel in the card record to compare.
        if (type == 80 || type == 81 || type >= 112) Channel(u, s, type, 1, e, four);
        if (four)
            for (int m = 2; m <= 3; ++m) ExtraInput(u, s, type, m, e);
    }

    static bool KindFits(bool analog, const TransponderEntry& e) {
        // Analog cards accept kind 0, digital cards kinds 1 and 2. Without this test a program of
        // the same name could bring digital values into an analog card.
        const uint8_t kind = e.bytes[TransponderEntry::kKind];
        return analog ? kind == 0 : (kind == 1 || kind == 2);
    }

    // The standard bits of an input word, set unasked to the entry's standard when in use.
    void StandardBits(CardDataArea& data, size_t offset, const TransponderEntry& e) {
        const uint16_t word = data.U16(offset);
        // With both bits clear the standard isn't in use in this word, and it stays untouched.
        if ((word & kStandardBits) == 0) return;
        // Kind 2 gets 0x08 and the other digital kind 0x04, replacing both bits together: a word
        // of 0x0004 becomes 0x0008 for an entry of kind 2.
        const uint16_t bits = e.bytes[TransponderEntry::kKind] == 2 ? 0x08 : 0x04;
        const uint16_t now = static_cast<uint16_t>((word & ~kStandardBits) | bits);
        if (now == word) return;
        data.SetU16(offset, now);
        // Only changed is set, not the count of updated channels. The final message can thus say
        // that no cards were updated although the caller still has a change to save.
        result_.changed = true;
    }

    void Channel(int u, int s, int type, int ch, const TransponderEntry& e, bool four) {
        CardRecord& card = Card(u, s);
        const ChannelFields& f = CardRecord::Channel(ch);
        const std::string name = card.NameText(ch);
        // The cheap exclusions come first: a channel without a name has nothing to look up, and
        // one fed by routing has no tuner whose values could be compared.
        if (name.empty() || RoutingInputWithoutSatelliteTuner(type, CardData(u, s), ch)) return;
        if (e.bytes[TransponderEntry::kSatInput] != ChannelSatInput(u, s, ch, four)) return;
        if (EntryText(e, TransponderEntry::kName, TransponderEntry::kNameWidth) != name) return;
        // Selects both the kind of entry accepted and the layout written below: sound carriers and
        // audio for analog cards, symbol rate, Viterbi byte and ids for digital ones.
        const bool analog = type < 96;
        if (!KindFits(analog, e)) return;
        uint8_t* b = card.Bytes();
        std::vector<ByteUpdate> updates;
        uint8_t pair[2];
        Pack(EntryText(e, TransponderEntry::kIfFrequency, 5), pair);
        // Low byte at the lower address, hence pair[0] goes to the second position.
        updates.push_back({b + f.inputFrequency + 1, pair[0]});
        updates.push_back({b + f.inputFrequency, pair[1]});
        if (analog) {
            for (size_t k = 0; k < 2; ++k) {
                std::string carrier = EntryText(
                    e, k == 0 ? TransponderEntry::kSoundCarrier1 : TransponderEntry::kSoundCarrier2,
                    6);
                // The carrier is written with a decimal comma, which isn't a digit: "7,020"
                // becomes "7020" and is stored as 20 70. The two carriers take four bytes, and the
                // audio byte follows at offset 4.
                std::erase(carrier, ',');
                Pack(carrier, pair);
                updates.push_back({b + f.soundCarriers + 2 * k + 1, pair[0]});
                updates.push_back({b + f.soundCarriers + 2 * k, pair[1]});
            }
            // The inverted mask, 0xF7, leaves bit 0x08 out of the comparison and preserves it when
            // the byte is written.
            updates.push_back({b + f.soundCarriers + 4, AudioByte(e, type),
                               static_cast<uint8_t>(~kAudioBitKept)});
            if (type == 81) {
                // Audio mode A switches the automatic bit on and any other mode switches it off;
                // the mask protects the remaining flags in that byte.
                const bool automatic = e.bytes[TransponderEntry::kAudioLetters] == 'A';
                updates.push_back(
                    {b + f.flags, automatic ? kAutomaticFlag : uint8_t{0}, kAutomaticFlag});
            }
        } else {
            Pack(SymbolRateDigits(e), pair);
            updates.push_back({b + f.inputSymbolRate + 1, pair[0]});
            updates.push_back({b + f.inputSymbolRate, pair[1]});
            // The decoders and type 196 are compared by their Viterbi byte, but a program
            // assignment marks their standard in the input word: it follows the entry too, or
            // a packet moved to DVB-S2 would leave them on DVB-S.
            if (StandardWordType(type) || CardRecord::MarksS2InInputFlags(type))
                StandardBits(CardData(u, s), CardDataArea::InputFlagsOffset(ch), e);
            // This branch is empty on purpose: it keeps these types out of the following ones,
            // which would write a Viterbi byte.
            if (StandardWordType(type)) {
                // The standard word stands for the Viterbi byte.
            } else if (IsOneOf(type, {98, 129, 242}) || InRange(type, 244, 247)) {
                // These cards keep a search mode in the Viterbi byte.
                const uint8_t now = b[f.fec];
                // A stored 0x80 is proposed again unchanged, so it never causes a question. Any
                // other value becomes 0xFF for kind 2 and 0x00 for kind 1, the only kinds that get
                // this far.
                const uint8_t value = now == 0x80                             ? 0x80
                                      : e.bytes[TransponderEntry::kKind] == 2 ? 0xFF
                                                                              : 0x00;
                updates.push_back({b + f.fec, value});
            } else if (const int viterbi = ViterbiValue(e); viterbi >= 0) {
                // An entry without a recognised rate adds nothing here, yet its other values are
                // still offered.
                updates.push_back({b + f.fec, static_cast<uint8_t>(viterbi)});
            }
            AddId(updates, b + f.transportStreamId,
                  IdValue(e, TransponderEntry::kTransportStreamId));
            AddId(updates, b + f.originalNetworkId,
                  IdValue(e, TransponderEntry::kOriginalNetworkId));
        }
        Offer(updates, ChannelCaption(u, s, type, ch, name));
    }

    // Does for inputs 2 and 3 what Channel does for the first two, but reads and writes the card
    // data area. There is no Viterbi update, since the standard is held in the input's flag word.
    void ExtraInput(int u, int s, int type, int m, const TransponderEntry& e) {
        CardDataArea& data = CardData(u, s);
        uint8_t* d = data.Bytes();
        const size_t record = CardDataArea::InputRecordOffset(m);
        const std::string name = data.InputName(m);
        if (name.empty()) return;
        // The two lowest bits of the second flag byte select one of four satellite inputs, 0 to 3.
        const int index = d[CardDataArea::InputFlagsOffset(m) + 1] & 3;
        if (e.bytes[TransponderEntry::kSatInput] != InputRecordSatInput(u, s, index)) return;
        if (EntryText(e, TransponderEntry::kName, TransponderEntry::kNameWidth) != name) return;
        if (!KindFits(false, e)) return;
        // Runs before the question is asked, so the corrected standard stays even when the user
        // answers No to the other values.
        StandardBits(data, CardDataArea::InputFlagsOffset(m), e);
        std::vector<ByteUpdate> updates;
        uint8_t pair[2];
        const size_t tuning = CardDataArea::InputTuningOffset(m);
        Pack(EntryText(e, TransponderEntry::kIfFrequency, 5), pair);
        updates.push_back({d + tuning + 1, pair[0]});
        // The tuning block is four bytes: the frequency in the first two and the symbol rate in
        // the next two, both with the low byte first.
        updates.push_back({d + tuning, pair[1]});
        Pack(SymbolRateDigits(e), pair);
        updates.push_back({d + tuning + 3, pair[0]});
        updates.push_back({d + tuning + 2, pair[1]});
        AddId(updates, d + record + CardDataArea::kInputRecordTsId,
              IdValue(e, TransponderEntry::kTransportStreamId));
        AddId(updates, d + record + CardDataArea::kInputRecordOnId,
              IdValue(e, TransponderEntry::kOriginalNetworkId));
        // Type 151 counts its inputs through, so 2 and 3 are A3 and A4. The other four-input types
        // have two on each side, which makes them B1 and B2.
        const std::string channel =
            type == 151 ? "A" + std::to_string(m + 1) : "B" + std::to_string(m - 1);
        Offer(updates, Place(u, s, " (Channel " + channel + ") ", name));
    }

    static void AddId(std::vector<ByteUpdate>& updates, uint8_t* at, uint16_t value) {
        // Ids are binary, not BCD, but also start with the low byte: 1079, or 0x0437, is stored as
        // 37 04.
        updates.push_back({at, static_cast<uint8_t>(value)});
        updates.push_back({at + 1, static_cast<uint8_t>(value >> 8)});
    }

    static std::string Place(int u, int s, const std::string& channel, const std::string& name) {
        // Indexes count from 0 and the text from 1: unit 0, slot 4 on channel B reads "1. Unit, 5.
        // Card (Channel B) / Program: " and the name, converted from the card's Windows-1252 to
        // UTF-8 for the message.
        return std::to_string(u + 1) + ". Unit, " + std::to_string(s + 1) + ". Card" + channel +
               "/ Program: " + Cp1252ToUtf8(name);
    }

    static std::string ChannelCaption(int u, int s, int type, int ch, const std::string& name) {
        const bool four = FourInputType(type);
        // The second channel is settled first, so the tests below deal only with channel 0. Cards
        // that fit none of them are shown without a channel letter.
        if (ch == 1) return Place(u, s, four ? " (Channel A2) " : " (Channel B) ", name);
        if (four) return Place(u, s, " (Channel A1) ", name);
        if (IsOneOf(type, {80, 81, 85, 87}) || type >= 112)
            return Place(u, s, " (Channel A) ", name);
        return Place(u, s, " ", name);
    }

    // Asks when a value differs; on Yes writes them all.
    void Offer(const std::vector<ByteUpdate>& updates, const std::string& caption) {
        const bool differs = std::any_of(updates.begin(), updates.end(), [](const ByteUpdate& u) {
            // Both sides are masked, so bits that wouldn't be written can't trigger a question.
            // With mask 0xF7, a card byte of 0x79 and a value of 0x71 count as equal.
            return (*u.target & u.compareMask) != (u.value & u.compareMask);
        });
        if (!differs) return;
        if (MessageBox(owner_,
                       "Should the actual card parameters be updated by\nthe parameters of the "
                       "satellite database?",
                       caption, MB_YESNO | MB_ICONQUESTION) != IDYES)
            return;
        // Bits outside the mask come from the card and the rest from the database: 0x79 updated
        // with 0x72 under mask 0xF7 becomes 0x7A.
        for (const ByteUpdate& u : updates)
            *u.target =
                static_cast<uint8_t>((*u.target & ~u.compareMask) | (u.value & u.compareMask));
        // Counts accepted channels, not bytes or cards.
        ++result_.updated;
        result_.changed = true;
    }

    void Report() {
        std::string text;
        // Shown at the end of each run, also when nothing differed, so the user can tell that the
        // comparison took place.
        if (result_.updated == 0) {
            text = "No cards were updated!";
        } else {
            text = "The program parameters of " + std::to_string(result_.updated) +
                   (result_.updated == 1 ? " channel was updated!" : " channels were updated!");
        }
        MessageBox(owner_, text, "Information!", MB_OK | MB_ICONINFORMATION);
    }

    Window* owner_;
    SynchronisationResult result_;
};

}  // namespace

// Starts without a first question; the user is still asked about each channel that differs. A new
// object per call makes the count start afresh.
SynchronisationResult SynchronizeCardsWithSatDatabase(Window* owner) {
    return Synchroniser(owner).Run();
}

SynchronisationResult OfferCardSynchronisation(Window* owner) {
    const int units = std::clamp(Settings().UnitCount(), 0, kUnitCount);
    // Looks for a name in the first channel of any card. Without one there is no question and the
    // result is empty, which spares the user a prompt on an unprogrammed project.
    bool named = false;
    for (int u = 0; u < units && !named; ++u)
        for (int s = 0; s < kSlotCount && !named; ++s) named = !Card(u, s).NameText(0).empty();
    if (!named) return {};
    // Any answer but Yes returns an empty result before the satellite files are read, so the cards
    // remain as they are.
    if (MessageBox(owner,
                   "Should the actual program parameters of the cards\n\nbe verified with the "
                   "program data of the satellite database?",
                   "Updating of program parameters!", MB_YESNO | MB_ICONQUESTION) != IDYES)
        return {};
    return SynchronizeCardsWithSatDatabase(owner);
}

}  // namespace koprana
