/*
 * Turns the active outputs of the project's cards into two tables: frequency rows, used to find FM
 * outputs too close together, and channel rows with label, program and stream name. Each builder
 * empties its table, walks units and slots, and stops adding when the fixed array is full.
 * Frequencies are stored as BCD words; they are made into text first and parsed from it into the
 * number that the sorts compare. FmTooClose looks only at the following row, so BuildFrequencyRows
 * and then SortFrequencyRows must have run before the conflict functions are used.
 */
#include "units/ChannelOverviewRows.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "project/BcdText.h"
#include "project/Globals.h"
#include "project/OutputSegments.h"
#include "project/ProjectFileFormat.h"
#include "project/ProjectTables.h"
#include "project/QuadTcRecords.h"
#include "project/ValueSets.h"
#include "project/Windows1252.h"

namespace koprana {

namespace {

constexpr size_t kFieldWidth = 21;
// Card-record fields the overview reads beyond the named channel fields.
constexpr size_t kSecondOutputFlagsA = 30, kSecondOutputFlagsB = 836;
// The second pair of outputs is read for type 88 only; its flags and frequencies lie apart from
// those of the named channels.
constexpr size_t kSecondFrequencyA = 32, kSecondFrequencyB = 838;
constexpr size_t kAlternateNameA = 852, kAlternateNameB = 936;
// An FM program takes four bytes: its flags in the first, its BCD frequency in the third and
// fourth. Program k = 2 thus starts at kFmPrograms + 8 and has its frequency at + 10.
constexpr size_t kFmProgramStep = 4, kFmFrequency = 2;
constexpr uint8_t kFmProgramOff = 0x80;

bool IsDecoder(int type) {
    return InRange(type, 198, 206);
}
// A narrower set than IsDecoder: types 202 to 205 are decoders too but give rows for their first
// two outputs only.
bool IsDecoderWithFourOutputs(int type) {
    return IsOneOf(type, {198, 199, 200, 201, 206});
}
// These cards also have outputs C and D, but the names of those are taken from the input records,
// not from decoder records.
bool IsInputNamedFourOutputs(int type) {
    return IsOneOf(type, {149, 150, 151, 192, 195});
}
// The TV cards whose program stream name lies in the channel fields +852 / +936.
bool HasStreamNames(int type) {
    return InRange(type, 209, 216) || InRange(type, 224, 231);
}

// A record text cut to `chars` of its Windows-1252 bytes, as the window shows it (UTF-8).
std::string Cut(std::string text, size_t chars) {
    // The cut is made before the conversion because one byte is one character in Windows-1252; in
    // UTF-8 the same cut could split a character.
    if (text.size() > chars) text.resize(chars);
    return Cp1252ToUtf8(text);
}
std::string Field(const uint8_t* p) {
    return Cut(GetText(p, kFieldWidth), ChannelOverviewRows::kNameChars);
}
// An active output without a name still gets a row, shown under this word.
std::string OrReserved(std::string name) {
    return name.empty() ? "reserved" : name;
}

// The decoder record of output k of a decoder card.
const uint8_t* Decoder(const CardDataArea& area, int k) {
    return area.Bytes() + CardDataArea::DecoderRecordOffset(k);
}
// The mask leaves a value of 0 to 7, more than there are inputs, so DecoderProgramName has to deal
// with the rest.
int DecoderSelector(const CardDataArea& area, int k) {
    return Decoder(area, k)[QuadTcDecoderRecord::kInputShift / 8] & 0x07;
}
std::string DecoderStreamName(const CardDataArea& area, int k) {
    return Field(Decoder(area, k) + QuadTcDecoderRecord::kServiceName);
}
// Outputs C and D of decoder cards keep their frequency in the output part of the data area, not
// in the card record.
uint16_t DecoderFrequency(const CardDataArea& area, int k) {
    return area.U16(CardDataArea::PartRecordOffset(k) + QuadTcOutputRecord::kFrequency);
}

// The program name a decoder output shows, chosen by its input selector.
std::string DecoderProgramName(int type, const CardRecord& card, const CardDataArea& area, int k) {
    const int selector = DecoderSelector(area, k);
    // On these two types the selector counts four inputs from 1: 1 and 2 are the card's channels A
    // and B, while 3 and 4 are the input records with the zero-based numbers 2 and 3.
    if (type == 200 || type == 201) {
        switch (selector) {
            case 1: return Field(card.bytes + CardRecord::kChannelA.name);
            case 2: return Field(card.bytes + CardRecord::kChannelB.name);
            case 3: return Field(area.Bytes() + CardDataArea::InputRecordOffset(2));
            case 4: return Field(area.Bytes() + CardDataArea::InputRecordOffset(3));
            // 0 chooses no input; 5-7 name none the card has.
            default: return "?";
        }
    }
    // The other decoder types choose between two inputs: 1 is channel A, and any other value, 0
    // included, shows channel B.
    return Field(card.bytes +
                 (selector == 1 ? CardRecord::kChannelA.name : CardRecord::kChannelB.name));
}

}  // namespace

// The four digits are tenths: 0x4742 becomes "4742" and then "474.2".
std::string OverviewFrequencyText(uint16_t bcd) {
    const uint8_t pair[2] = {static_cast<uint8_t>(bcd >> 8), static_cast<uint8_t>(bcd)};
    const std::string digits = BcdToText(pair);
    return digits.substr(0, 3) + "." + digits.substr(3);
}

std::string OverviewFmText(uint16_t bcd) {
    const int v = BcdToNumber(bcd);
    // Four digits cannot hold the leading 1 from 100 MHz up, so it is left out of the word. 0x0750
    // gives 750, then 10750 and "107.50"; 0x0800 gives "108.00", the highest value read this way.
    // 0x8750 goes past this branch and becomes "87.50".
    if (v <= 800) {
        const std::string five = std::to_string(v + 10000);
        return five.substr(0, 3) + "." + five.substr(3);
    }
    const uint8_t pair[2] = {static_cast<uint8_t>(bcd >> 8), static_cast<uint8_t>(bcd)};
    const std::string digits = BcdToText(pair);
    return digits.substr(0, 2) + "." + digits.substr(2);
}

// Goes through the text, so the value sorted by agrees with OverviewFrequencyText.
double OverviewFrequencyValue(uint16_t bcd) {
    return ParseDecimal(OverviewFrequencyText(bcd));
}

void ChannelOverviewRows::BuildFrequencyRows() {
    frequencyCount = 0;
    // Walks the whole unit table, whereas BuildChannelRows stops at the project's unit count.
    for (int unit = 0; unit < kUnitCount; ++unit) {
        for (int slot = 0; slot < kSlotCount && frequencyCount < kFrequencyRows; ++slot) {
            const CardRecord& card = Card(unit, slot);
            const int type = card.Type();
            // A card with an ASI output gets no frequency row at all.
            if (CardRecord::HasAsiOutput(type)) continue;
            if (CardRecord::IsFmProgramCard(type)) {
                const int programs = CardRecord::FmProgramCount(type);
                for (int k = 0; k < programs && frequencyCount < kFrequencyRows; ++k) {
                    const size_t entry = CardRecord::kFmPrograms + kFmProgramStep * k;
                    // The bit means off. A program switched off takes no row, but k still counts
                    // it, so the later programs keep their own names and frequencies.
                    if (card.U8(entry) & kFmProgramOff) continue;
                    FrequencyRow& row = frequencies[frequencyCount++];
                    row.unit = static_cast<uint8_t>(unit);
                    row.slot = static_cast<uint8_t>(slot);
                    row.name = OrReserved(Field(card.bytes + CardRecord::kChannelA.programNames +
                                                CardRecord::kProgramNameWidth * k));
                    row.flags = kFm;
                    const uint16_t bcd = card.U16(entry + kFmFrequency);
                    row.text = OverviewFmText(bcd);
                    // Taken from the text, not from the BCD word: 0x0750 is the smaller word than
                    // 0x8750 but has to sort as 107.50, after 87.50.
                    row.frequency = ParseDecimal(row.text);
                }
                // The programs are all the outputs such a card has here; going on would test it
                // for outputs A and B as well.
                continue;
            }
            // Types 0 and 1 give no row for output A, whatever their flags say.
            if (type > 1 && !card.OutputOff(0)) AddFrequencyRow(unit, slot, kA, false);
            if (!card.OutputOff(1) &&
                (type >= 112 || IsOneOf(type, {80, 81, 82, 83, 84, 85, 87, 88, 91, 92})))
                AddFrequencyRow(unit, slot, kB, false);
            // Type 88 has four outputs: A and B, added above, and a second pair with its own flag
            // bytes.
            if (type == 88) {
                if (!(card.U8(kSecondOutputFlagsA) & CardRecord::kFlagOutputOff))
                    AddFrequencyRow(unit, slot, kA, true);
                if (!(card.U8(kSecondOutputFlagsB) & CardRecord::kFlagOutputOff))
                    AddFrequencyRow(unit, slot, kB, true);
            }
            if (IsDecoderWithFourOutputs(type) || IsInputNamedFourOutputs(type)) {
                const CardDataArea& area = CardData(unit, slot);
                // Bit 0 set means on here, the opposite sense of the off flags tested for A and B.
                if (area.OutputFlags(2) & 1) AddFrequencyRow(unit, slot, kC, false);
                if (area.OutputFlags(3) & 1) AddFrequencyRow(unit, slot, kD, false);
            }
        }
    }
}

void ChannelOverviewRows::AddFrequencyRow(int unit, int slot, Output output, bool second) {
    // The caller has already found the output switched on; only the room in the table is checked
    // here.
    if (frequencyCount >= kFrequencyRows) return;
    const CardRecord& card = Card(unit, slot);
    const CardDataArea& area = CardData(unit, slot);
    const int type = card.Type();
    FrequencyRow& row = frequencies[frequencyCount++];
    row.unit = static_cast<uint8_t>(unit);
    row.slot = static_cast<uint8_t>(slot);
    uint16_t bcd = 0;
    switch (output) {
        // Output A has its shown name in one of four places, depending on the type. The order of
        // the tests matters for second, which must win over the type.
        case kA:
            if (second)
                row.name = Field(card.bytes + CardRecord::kChannelA.programNames);
            else if (type == 102 || InRange(type, 104, 108) || HasStreamNames(type) ||
                     type == 218 || type == 219)
                row.name = Field(card.bytes + kAlternateNameA);
            else if (IsDecoder(type))
                row.name = DecoderStreamName(area, 0);
            else
                row.name = Field(card.bytes + CardRecord::kChannelA.name);
            bcd = second ? card.U16(kSecondFrequencyA) : card.OutputFrequency(0);
            break;
        case kB:
            // The second B output of type 88 takes its name from the field that serves other types
            // as the stream name of output A. BuildChannelRows reads the same field, so both
            // tables show one name.
            if (second)
                row.name = Field(card.bytes + kAlternateNameA);
            else if (HasStreamNames(type) || type == 218 || type == 219)
                row.name = Field(card.bytes + kAlternateNameB);
            else if (IsDecoder(type))
                row.name = DecoderStreamName(area, 1);
            else
                row.name = Field(card.bytes + CardRecord::kChannelB.name);
            bcd = second ? card.U16(kSecondFrequencyB) : card.OutputFrequency(1);
            break;
        case kC:
        case kD: {
            const int k = output == kC ? 2 : 3;
            // Name and frequency must come from the same kind of record: the decoder and output
            // parts for decoder cards, the input record and the area's own output frequency for
            // the others.
            if (IsDecoderWithFourOutputs(type)) {
                row.name = DecoderStreamName(area, k);
                bcd = DecoderFrequency(area, k);
            } else {
                row.name = Field(area.Bytes() + CardDataArea::InputRecordOffset(k));
                bcd = area.OutputFrequency(k);
            }
            break;
        }
    }
    row.name = OrReserved(row.name);
    // These types hold their frequency in the FM form, so it must go through OverviewFmText; read
    // the usual way, 0x0750 would come out as "075.0".
    if (IsOneOf(type, {81, 82, 84, 102, 218, 219})) {
        row.flags = kFm;
        row.text = OverviewFmText(bcd);
        row.frequency = ParseDecimal(row.text);
        return;
    }
    // Type 110 is marked digital, while type 105, the decoders and the cards with stream names get
    // no flag although their numbers are above 97 too.
    row.flags = type >= 97 && !InRange(type, 104, 108) && !IsDecoder(type) && !HasStreamNames(type)
                    ? kDigital
                    : 0;
    row.text = FormatBcdFrequency(static_cast<uint8_t>(bcd >> 8), static_cast<uint8_t>(bcd), false);
    row.frequency = OverviewFrequencyValue(bcd);
}

ChannelOverviewRows::ChannelRow* ChannelOverviewRows::NextChannelRow(int unit, int slot) {
    if (channelCount >= kChannelRows) return nullptr;
    ChannelRow& row = channels[channelCount++];
    // The table is used again by each build, so the row is blanked first; a label or stream name
    // the new output does not set would otherwise remain from the last one.
    row = ChannelRow{};
    row.unit = static_cast<uint8_t>(unit);
    row.slot = static_cast<uint8_t>(slot);
    return &row;
}

void ChannelOverviewRows::BuildChannelRows() {
    channelCount = 0;
    // Only the units the project counts are listed, held to the size of the table.
    const int units = std::clamp(Settings().UnitCount(), 0, kUnitCount);
    for (int unit = 0; unit < units; ++unit) {
        for (int slot = 0; slot < kSlotCount && channelCount < kChannelRows; ++slot) {
            const CardRecord& card = Card(unit, slot);
            const CardDataArea& area = CardData(unit, slot);
            const int type = card.Type();
            // These types have no place in the channel overview; among them are 81, 82 and 84,
            // whose outputs AddFrequencyRow treats as FM.
            if (type <= 1 || IsOneOf(type, {81, 82, 84, 162}) || InRange(type, 128, 132) ||
                type == 196 || InRange(type, 217, 223))
                continue;
            const bool tvStream = InRange(type, 104, 108) || HasStreamNames(type);
            const bool contentA =
                IsOneOf(type, {96, 97, 98, 103, 110, 111, 120, 121, 123, 124, 242}) ||
                InRange(type, 112, 118) || InRange(type, 149, 153) || InRange(type, 192, 195) ||
                InRange(type, 244, 252);
            const uint8_t digital = type >= 96 ? kChannelDigital : 0;

            if (!card.OutputOff(0)) {
                ChannelRow* row = NextChannelRow(unit, slot);
                // A full table ends the slot loop here; for the remaining units the channelCount
                // test of that loop fails at once.
                if (!row) break;
                row->label = Cut(card.Label(0), kLabelChars);
                row->frequency = OverviewFrequencyValue(card.OutputFrequency(0));
                row->flags = digital;
                // For a decoder the program name tells which input feeds the output, and the
                // stream name set further down is what the output itself is called.
                if (IsDecoder(type))
                    row->programName = DecoderProgramName(type, card, area, 0);
                else if (type == 110)
                    row->programName = "AV QAM (TP AV)";
                else if (type == 111)
                    row->programName = "AV COFDM (TP AV)";
                else
                    row->programName = Field(card.bytes + CardRecord::kChannelA.name);
                // Replaces an empty name after all the cases; the stream name may stay empty.
                row->programName = OrReserved(row->programName);
                // At most one of the two marks is set: a row either carries a stream name or is
                // marked as having content, and a decoder never reaches the last test.
                if (tvStream) {
                    row->flags |= kProgramStream;
                    row->streamName = Field(card.bytes + kAlternateNameA);
                } else if (IsDecoder(type)) {
                    row->flags |= kProgramStream;
                    row->streamName = DecoderStreamName(area, 0);
                } else if (contentA) {
                    row->flags |= kContent;
                }
            }
            // Cards without an output B are finished here. The types handled below pass: the ones
            // with four outputs are all above 112, and 88 is in the list.
            if (!(type >= 112 || IsOneOf(type, {80, 83, 85, 86, 87, 88, 91, 92}))) continue;

            if (!card.OutputOff(1)) {
                ChannelRow* row = NextChannelRow(unit, slot);
                if (!row) break;
                row->label = Cut(card.Label(1), kLabelChars);
                row->frequency = OverviewFrequencyValue(card.OutputFrequency(1));
                // Assigned before the stream and content marks are added with |=, so it must stay
                // ahead of them.
                row->flags = static_cast<uint8_t>(kChannelB | digital);
                row->programName =
                    OrReserved(IsDecoder(type) ? DecoderProgramName(type, card, area, 1)
                                               : Field(card.bytes + CardRecord::kChannelB.name));
                if (tvStream) {
                    row->flags |= kProgramStream;
                    row->streamName = Field(card.bytes + kAlternateNameB);
                } else if (IsDecoder(type)) {
                    row->flags |= kProgramStream;
                    row->streamName = DecoderStreamName(area, 1);
                } else if (contentA && !IsOneOf(type, {96, 97, 98, 103, 110, 111})) {
                    row->flags |= kContent;
                }
            }
            if (IsDecoderWithFourOutputs(type) || IsInputNamedFourOutputs(type)) {
                for (int k = 2; k < 4; ++k) {
                    if (!(area.OutputFlags(k) & 1)) continue;
                    ChannelRow* row = NextChannelRow(unit, slot);
                    // Leaves only the loop over outputs C and D; the slot loop then stops by its
                    // own count.
                    if (!row) break;
                    row->label = Cut(area.OutputLabel(k), kLabelChars);
                    // The flag is what tells C and D apart in the finished row, since unit and
                    // slot are the same for both.
                    const uint8_t which = k == 2 ? kOutputC : kOutputD;
                    if (IsDecoderWithFourOutputs(type)) {
                        row->flags = static_cast<uint8_t>(kChannelDigital | kProgramStream | which);
                        row->frequency = OverviewFrequencyValue(DecoderFrequency(area, k));
                        // Here the decoder's selector is the one of output k, so C and D may show
                        // the program of any input the card type offers.
                        row->programName = OrReserved(DecoderProgramName(type, card, area, k));
                        row->streamName = DecoderStreamName(area, k);
                    } else {
                        row->flags = static_cast<uint8_t>(kChannelDigital | kContent | which);
                        row->frequency = OverviewFrequencyValue(area.OutputFrequency(k));
                        row->programName =
                            OrReserved(Field(area.Bytes() + CardDataArea::InputRecordOffset(k)));
                    }
                }
            }
            if (type == 88) {
                const ChannelTable& table = Project().channels;
                // Pairs the flag, name and frequency offsets of the two further outputs, matching
                // the fields AddFrequencyRow reads when second is set.
                const struct {
                    size_t flags, name, frequency;
                } seconds[2] = {
                    {kSecondOutputFlagsA, CardRecord::kChannelA.programNames, kSecondFrequencyA},
                    {kSecondOutputFlagsB, kAlternateNameA, kSecondFrequencyB}};
                for (const auto& second : seconds) {
                    if (card.U8(second.flags) & CardRecord::kFlagOutputOff) continue;
                    ChannelRow* row = NextChannelRow(unit, slot);
                    if (!row) break;
                    const uint16_t bcd = card.U16(second.frequency);
                    row->programName = OrReserved(Field(card.bytes + second.name));
                    for (const auto& entry : table.rows) {
                        // The card record gives no label for these outputs, so it is looked up by
                        // frequency. The BCD words are compared, which is exact; the first
                        // matching channel wins, and without a match the label stays empty.
                        if (entry.Frequency(0) == bcd) {
                            row->label = Cut(entry.Name(0), kLabelChars);
                            break;
                        }
                    }
                    row->frequency = OverviewFrequencyValue(bcd);
                }
            }
        }
    }
}

namespace {

// Rows i and j change places when i's value is greater: rows of equal value are never
// exchanged, and the order they end in is this sort's own (callers rely on it). The
// exchanges run on the keys and row numbers; the rows move once at the end.
template <class Row, size_t N>
void ExchangeSort(std::array<Row, N>& rows, int count) {
    // Only the first count elements are filled and read, so count must not exceed N.
    std::array<double, N> keys;
    std::array<int, N> order;
    for (int i = 0; i < count; ++i) {
        keys[i] = rows[i].frequency;
        order[i] = i;
    }
    for (int i = 0; i < count; ++i) {
        for (int j = i + 1; j < count; ++j) {
            // Keys 3, 3, 1 show why equal rows can change order: the first and third are
            // exchanged, giving row numbers 2, 1, 0, and the two equal rows end up reversed. A
            // stable sort would leave them as 0, 1 and so give another result.
            if (keys[i] > keys[j]) {
                std::swap(keys[i], keys[j]);
                std::swap(order[i], order[j]);
            }
        }
    }
    // The rows go through a second array because writing them straight into place would overwrite
    // rows still to be moved. Each number occurs once in order, so no row is moved from twice.
    std::vector<Row> sorted;
    sorted.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) sorted.push_back(std::move(rows[order[i]]));
    std::move(sorted.begin(), sorted.end(), rows.begin());
}

}  // namespace

void ChannelOverviewRows::SortFrequencyRows() {
    ExchangeSort(frequencies, frequencyCount);
}

void ChannelOverviewRows::SortChannelRows() {
    ExchangeSort(channels, channelCount);
}

bool ChannelOverviewRows::FmTooClose(int row) const {
    // The last row has no follower and is never too close. The bounds are tested before the array
    // is read, so any row number may be passed.
    if (row < 0 || row + 1 >= frequencyCount || !(frequencies[row].flags & kFm)) return false;
    // The rows ascend after sorting, so the difference is not negative and the next row is the
    // nearest one above.
    return frequencies[row + 1].frequency - frequencies[row].frequency < kFmSpacingLimit;
}

bool ChannelOverviewRows::FmConflict(int row) const {
    if (!FmTooClose(row)) return false;
    // Without the segment option all outputs count as one network, so being too close is already a
    // conflict. With it, two close outputs conflict only when their cards share a segment.
    if (!(CardSetupFlags & kOutputSegmentsFlag)) return true;
    const FrequencyRow& a = frequencies[row];
    const FrequencyRow& b = frequencies[row + 1];
    return CardsShareSegment(a.unit, a.slot, b.unit, b.slot);
}

int ChannelOverviewRows::FindFmConflict(int from) const {
    // A negative start begins at row 0. To find the next conflict, call again with the returned
    // row plus 1; a start past the end gives -1.
    for (int row = std::max(from, 0); row < frequencyCount; ++row)
        if (FmConflict(row)) return row;
    return -1;
}

}  // namespace koprana
