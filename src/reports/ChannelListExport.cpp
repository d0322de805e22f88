/*
 * Exports the channel assignment of the cards as text in one of two formats. ExportChannelList
 * asks for the file, has the text built in memory and writes it in one go. The fms text goes by
 * channel: AppendFmsLines gathers the outputs of the cards and matches them against the rows of
 * the channel table, listing a row without a match under its own frequency. The bes text goes by
 * card: BuildBesText writes two lines for each slot, one per channel, whether or not the channel
 * is used.
 */
#include "reports/ChannelListExport.h"

#include <cstdio>
#include <span>

#include "platform/Files.h"
#include "project/BcdText.h"
#include "project/Globals.h"
#include "project/ProjectTables.h"
#include "project/ValueSets.h"
#include "toolkit/UiHost.h"
#include "toolkit/WinTypes.h"
#include "units/OutputChannels.h"

namespace koprana {

namespace {

constexpr size_t kLabelWidth = 5;
constexpr size_t kSatNameLength = 15, kProgramNameLength = 20;

bool InRange(int v, int lo, int hi) {
    return v >= lo && v <= hi;
}

// Cards that carry a frequency and a channel label as analog programs ('A'), not digital.
bool AnalogOutput(int type, bool channelB) {
    return InRange(type, 0, 95) || (!channelB && InRange(type, 104, 108)) ||
           InRange(type, 198, 206) || InRange(type, 209, 216) || InRange(type, 224, 231);
}

// Asked about channel B only; channel A of these types is still listed with its output.
bool HasNoOutput(int type) {
    return type == 117 || type == 118 || type == 244 || type == 247;
}

// Every card from type 112 on that has an output B keeps its label there (the routers, the
// dual-mode and the partner-channel cards included): a channel one of them sends on is not
// free. A card without one has no label there to match.
bool HasChannelBLabel(int type) {
    return IsOneOf(type, {80, 83, 85, 86, 87, 88, 91, 92}) || (type >= 112 && !HasNoOutput(type));
}

// Chooses between two name fields of the record for the bes list: true takes the one at 852
// (channel A) or 936 (channel B), false the one at 0 or 806.
bool ProgramNameFromList(int type, bool channelB) {
    return (!channelB && (type == 102 || InRange(type, 104, 108))) || type == 128 ||
           InRange(type, 130, 132) || type == 162 || InRange(type, 209, 216) ||
           InRange(type, 218, 221) || InRange(type, 224, 231);
}

std::string TextAt(const uint8_t* p, size_t width) {
    return GetText(p, width);
}

// A BCD word as its high and low byte.
struct Bcd {
    uint8_t high, low;
    uint16_t Word() const { return static_cast<uint16_t>(high << 8 | low); }
};

// The card records hold the low byte first: WordAt(r, 36) takes the high byte from r[37] and the
// low byte from r[36].
Bcd WordAt(const uint8_t* bytes, size_t lowOffset) {
    return {bytes[lowOffset + 1], bytes[lowOffset]};
}

// One output a channel-table row can match: its label, its off flag and its frequency.
struct FmsOutput {
    std::string label;
    bool off;
    Bcd frequency;
    char letter;
    int codeColumn = 0;  // the channel-table column whose frequency the output keeps
};

// The outputs of one card in the order the list tests them.
std::vector<FmsOutput> FmsOutputs(int unit, int slot) {
    const CardRecord& card = Card(unit, slot);
    const uint8_t* r = card.bytes;
    const int type = card.Type();
    std::vector<FmsOutput> outputs;
    outputs.push_back({TextAt(r + 21, kLabelWidth), (r[29] & 0x10) != 0, WordAt(r, 36),
                       AnalogOutput(type, false) ? 'A' : 'D', UsesFirstNames(card, 0) ? 0 : 1});
    if (type == 88)
        outputs.push_back({TextAt(r + 67, kLabelWidth), (r[30] & 0x10) != 0, WordAt(r, 32), 'A'});
    if (HasChannelBLabel(type))
        outputs.push_back({TextAt(r + 827, kLabelWidth), (r[835] & 0x10) != 0, WordAt(r, 848),
                           AnalogOutput(type, true) ? 'A' : 'D', UsesFirstNames(card, 1) ? 0 : 1});
    if (type == 88)
        outputs.push_back(
            {TextAt(r + 873, kLabelWidth), (r[836] & 0x10) != 0, WordAt(r, 838), 'A'});
    const bool decoder = InRange(type, 198, 201) || type == 206;
    const bool fourChannel = InRange(type, 149, 151) || type == 192 || type == 195;
    if (decoder || fourChannel) {
        const uint8_t* d = CardData(unit, slot).bytes;
        for (int j = 0; j < 2; ++j) {
            // The card data has an enable bit where the card record has an off bit, so it is
            // negated for the off flag. For j = 1 it is read at 224, the label at 305966 and the
            // frequency at 476456 (decoder) or 305378.
            const bool enabled = (d[216 + 8 * j] & 1) != 0;
            const Bcd f = decoder ? WordAt(d, 476416 + 40 * j) : WordAt(d, 305372 + 6 * j);
            outputs.push_back({TextAt(d + 305772 + 194 * j, kLabelWidth), !enabled, f,
                               decoder ? 'A' : 'D', decoder ? 0 : 1});
        }
    }
    return outputs;
}

// Keeps the loops over units within the existing records; a negative count lists no cards.
int ClampedUnitCount(int unitCount) {
    return unitCount < 0 ? 0 : (unitCount > kUnitCount ? kUnitCount : unitCount);
}

// One channel of a card for the ".bes" list.
void AppendBesChannel(std::string& file, int unit, int slot, bool channelB) {
    const CardRecord& card = Card(unit, slot);
    const uint8_t* r = card.bytes;
    const int type = card.Type();
    // Both channels have the same fields at different offsets of one record, so the code below
    // serves either.
    const size_t name = channelB ? 806 : 0, label = channelB ? 827 : 21;
    const size_t frequency = channelB ? 848 : 36, input = channelB ? 850 : 38;
    const size_t flags = channelB ? 835 : 29, listName = channelB ? 936 : 852;
    const bool carries =
        channelB ? (InRange(type, 80, 88) || type == 91 || type == 92 || type >= 112) : type != 0;
    // WriteBesLine prints the code plus one in hexadecimal: slot 2 appears as 3 on channel A and
    // as 83 on channel B.
    const int code = slot + (channelB ? 128 : 0);
    // An unused channel still gets a line with unit and code and blank fields, which keeps the
    // list at two lines per slot.
    if (!carries || r[name] == 0) {
        WriteBesLine(file, unit, code, 0, "", 0, "", "");
        return;
    }
    // Counted from 1, because WriteBesLine takes 0 as "no input".
    const int inputNumber = r[input] + 1;
    std::string sat;
    char polarisation = 0;
    // The index is a whole byte but only 16 inputs exist: a larger one names no satellite.
    if (r[input] < BaseUnitRecord::kSatInputCount) {
        const SatInputEntry& entry = Unit(unit).satInputs[r[input]];
        sat = entry.Text(SatInputEntry::kName, kSatNameLength);
        polarisation = static_cast<char>(entry.bytes[SatInputEntry::kBandLetter]);
    }
    const Bcd f = WordAt(r, frequency);
    // Later rules override earlier ones: first the frequency, then a usable label, then ASI, and
    // last an empty output for a channel B that has none.
    std::string output = FormatBcdFrequency(f.high, f.low, CardRecord::HasFmOutput(type)) + " MHz";
    // A label stands for the output unless it says the output is free or FM; the records
    // say "free", older ones "frei".
    const std::string outputLabel = TextAt(r + label, kLabelWidth);
    if (!outputLabel.empty() && outputLabel != "frei" && outputLabel != "free" &&
        outputLabel != "FM")
        output = outputLabel;
    if (CardRecord::HasAsiOutput(type)) output = "ASI";
    if (channelB && HasNoOutput(type)) output.clear();
    std::string program =
        TextAt(r + (ProgramNameFromList(type, channelB) ? listName : name), kProgramNameLength);
    // A switched-off output hides the program name, except on channel B of a card without an
    // output there, where the name stays.
    if ((r[flags] & 0x10) && !(channelB && HasNoOutput(type))) program = "no HF";
    WriteBesLine(file, unit, code, inputNumber, sat, polarisation, output, program);
}

}  // namespace

// The label takes the first, third and fourth character of the name, as far as they exist. Name "K
// 05", digits 0482 and letter A give {"K05", 48.25, A}; digits 2103 with letter D give 210.30.
void WriteFmsLine(const std::string& channelName, std::string& file, uint8_t high, uint8_t low,
                  char letter) {
    std::string label;
    for (size_t i : {0u, 2u, 3u})
        if (i < channelName.size()) label += channelName[i];
    const uint8_t pair[2] = {high, low};
    const std::string digits = BcdToText(pair);
    std::string frequency = digits.substr(digits[0] == '0' ? 1 : 0, digits[0] == '0' ? 2 : 3);
    frequency += '.';
    frequency += digits[3];
    frequency += letter == 'D' ? '0' : '5';
    // The line break goes before a line and not after it, so the text ends without one.
    if (!file.empty()) file += "\r\n";
    file += "{\"" + label + "\", " + frequency + ", " + letter + "}";
}

void AppendFmsLines(std::string& file, int unitCount) {
    const ChannelTable& table = Project().channels;
    // The stored row count is held within the table's array before it is used as a loop limit.
    const int rows = std::min<int>(std::max(table.rowCount, 0), ChannelTable::kMaxRows);
    const int units = ClampedUnitCount(unitCount);
    // Gathered once before the loop over the rows, since each row is compared with all outputs.
    std::vector<std::vector<FmsOutput>> cards;
    for (int unit = 0; unit < units; ++unit)
        for (int slot = 0; slot < kSlotCount; ++slot) cards.push_back(FmsOutputs(unit, slot));
    for (int row = 0; row < rows; ++row) {
        const std::string name = table.rows[row].Name(0);
        bool used = false;
        // The search does not stop at a match: a channel sent by several outputs gets a line for
        // each. An output switched off does not make the channel used.
        for (const auto& outputs : cards)
            for (const FmsOutput& o : outputs)
                if (!o.off && RowOfLabel(o.label, 0, o.frequency.Word(), o.codeColumn) == row) {
                    WriteFmsLine(name, file, o.frequency.high, o.frequency.low, o.letter);
                    used = true;
                }
        if (!used) {
            // The table row has its high byte first, unlike the card records. The letter '0' marks
            // a channel that no active output matched, and its frequency ends in 5 like an analog
            // one.
            const uint8_t* own = table.rows[row].bytes + ChannelRow::kFrequency1;
            WriteFmsLine(name, file, own[0], own[1], '0');
        }
    }
}

// Empty fields become one blank, so a line has seven fields, each ended by a semicolon. An unused
// channel B in slot 0 of unit 0 gives "1;81; ; ; ; ; ;".
void WriteBesLine(std::string& file, int unit, int cardCode, int input, const std::string& sat,
                  char polarisation, const std::string& output, const std::string& program) {
    char head[32];
    std::snprintf(head, sizeof head, "%d;%2x;", unit + 1, cardCode + 1);
    if (!file.empty()) file += "\r\n";
    file += head;
    file += input != 0 ? std::to_string(input) + ";" : " ;";
    file += sat.empty() ? " " : sat;
    switch (polarisation) {
        case 'H': file += ";horiz. / high;"; break;
        case 'V': file += ";vert. / high;"; break;
        case 'h': file += ";horiz./ low;"; break;
        case 'v': file += ";vert. / low;"; break;
        default: file += "; ;"; break;
    }
    file += (output.empty() ? " " : output) + ";";
    file += (program.empty() ? " " : program) + ";";
}

std::string BuildBesText(int unitCount) {
    std::string file;
    const int units = ClampedUnitCount(unitCount);
    for (int unit = 0; unit < units; ++unit)
        for (int slot = 0; slot < kSlotCount; ++slot) {
            AppendBesChannel(file, unit, slot, false);
            AppendBesChannel(file, unit, slot, true);
        }
    return file;
}

// exportPath is both the suggestion and the result, so a caller that keeps it offers the last
// choice again. Cancelling writes no file.
void ExportChannelList(Window* owner, ChannelListKind kind, std::string& exportPath) {
    const bool fms = kind == ChannelListKind::kFms;
    const std::string ext = fms ? "fms" : "bes";
    if (exportPath.empty()) exportPath = JoinPath(ProgramDir, "*." + ext);
    FileDialogSpec spec;
    spec.save = true;
    spec.filter = "Exported channel list (*." + ext + ")|*." + ext + "||";
    spec.defaultExt = ext;
    spec.initialName = exportPath;
    spec.overwritePrompt = true;
    const std::optional<std::string> chosen = Host().ChooseFile(owner, spec);
    if (!chosen) return;
    // Stored before the file is written, so the choice is kept even when writing fails.
    exportPath = *chosen;

    std::string text;
    const int units = Settings().UnitCount();
    if (fms)
        AppendFmsLines(text, units);
    else
        text = BuildBesText(units);
    // Only a view of text, which has to stay unchanged until the write is done.
    const std::span<const uint8_t> bytes(reinterpret_cast<const uint8_t*>(text.data()),
                                         text.size());
    if (!WriteFileAtomically(exportPath, bytes))
        MessageBox(owner, "The file can not be saved!\n\nPerhaps the file is write protected!",
                   "File Error!", MB_OK | MB_ICONEXCLAMATION);
}

}  // namespace koprana
