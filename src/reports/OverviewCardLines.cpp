#include "reports/OverviewCardLines.h"

#include <cstdio>

#include "project/CardDataArea.h"
#include "project/ProjectTables.h"
#include "reports/PageModel.h"
#include "reports/ReportCards.h"

namespace koprana {

namespace {

constexpr size_t kNameWidth = 21, kLabelWidth = 5;
constexpr uint8_t kOff = 0x10, kAltMode = 0x20, kFmProgramOff = 0x80;

// Card record fields.
constexpr size_t kNameA = 0, kLabelA = 21, kInHighA = 28, kInLowA = 27, kFlagsA = 29;
constexpr size_t kOutHighA = 37, kOutLowA = 36, kSatInputA = 38, kListA = 46;
// Channel B's input frequency lies where every editor keeps it (833/834); 843/844 hold its
// symbol rate and code rate.
constexpr size_t kNameB = 806, kLabelB = 827, kInHighB = 834, kInLowB = 833, kFlagsB = 835;
constexpr size_t kOutHighB = 849, kOutLowB = 848, kSatInputB = 850, kListB = 852;
constexpr size_t kNamesB = 936;
// Four-byte entries, one per program: the flag byte comes first, the low and high bytes of the
// output frequency are at +2 and +3. The third program's entry is therefore at 286 + 8 = 294.
constexpr size_t kFmPrograms = 286;

// Data-area fields: the input records' SAT number words, the decoders, the extra outputs.
constexpr size_t kInputKindA = 72, kInputKindB = 73;
constexpr size_t kSelectedInputA = 79, kSelectedInputB = 81, kSelectedInputExtra = 83;
constexpr size_t kInputWords = 108, kInputStep = 28;

constexpr size_t DecoderWord(int k) {
    return CardDataArea::DecoderRecordOffset(k) + 2;
}
constexpr size_t DecoderName(int k) {
    return CardDataArea::DecoderRecordOffset(k) + 50;
}
// Pins the helpers to the stored layout: less the 2 and 50 they add, the records start at 476496,
// 476876 and 477256, 380 bytes apart.
static_assert(DecoderWord(0) == 476498 && DecoderName(1) == 476926 && DecoderWord(2) == 477258);

// Both pointers are borrowed, b from the card record and d from the card data area; the view owns
// nothing and serves a single BuildOverviewCardLines call.
struct CardView {
    const uint8_t* b;
    const uint8_t* d;
    int type;
    int unitType;
};

std::string Name(const uint8_t* bytes, size_t offset) {
    return GetText(bytes + offset, kNameWidth);
}

std::string Printf(const char* format, int a, int b = 0) {
    char buf[48];
    std::snprintf(buf, sizeof buf, format, a, b);
    return buf;
}

// Types whose channel B gets lines of its own. The types in FourLineCardType all pass this test,
// so their second line is filled too.
bool LineTwoType(int type) {
    return InRange(type, 80, 88) || type == 91 || type == 92 || type >= 112;
}

bool RemuxType(int type) {
    return InRange(type, 209, 216) || InRange(type, 224, 231);
}

// "%d(In%d)": the SAT number of the input record the selection byte names, and the input.
std::string SelectedInputText(const CardView& c, size_t selection) {
    // With a selection byte of 2 the word is read at 108 + 2 * 28 = 164; its low five bits are the
    // SAT number, so 0x43 gives "3(In3)".
    const int index = c.d[selection];
    const int word = GetU16(c.d + kInputWords + kInputStep * static_cast<size_t>(index));
    return Printf("%d(In%d)", word & 0x1F, index + 1);
}

std::string TerrestrialOrCable(uint8_t kind) {
    return (kind & 0xF0) ? "DVB-T" : "DVB-C";
}

// Returns the text for the square brackets of a program line. The order of the tests matters: a
// RemuxType card whose channel B shows channel A's program must be caught before the ASI, DVB-T
// and DVB-C lists, which contain types such as 216, 212 and 213 too. A type that no test catches
// gets its stored input number plus 1, e.g. "3(A)".
std::string InputTag(const CardView& c, int channel) {
    const int t = c.type;
    const bool b = channel == 1;
    const uint8_t kind = c.d[b ? kInputKindB : kInputKindA];
    if (InRange(t, 149, 151) || InRange(t, 192, 195) || t == 200 || t == 201)
        return SelectedInputText(c, b ? kSelectedInputB : kSelectedInputA);
    // The brackets in this text pair up with the caller's: a stored 2 prints as "[Terr][3]".
    if (IsOneOf(t, {76, 77, 84, 160, 161}) || (!b && t == 109))
        return "Terr][" + std::to_string(c.b[b ? kSatInputB : kSatInputA] + 1);
    if (b && RemuxType(t) && (c.b[kFlagsB] & kAltMode) && !Name(c.b, kNameA).empty())
        return "Kanal A";
    if (IsOneOf(t, {83, 88, 91, 92}) || (!b && (t == 110 || t == 111))) return "AV";
    if (IsOneOf(t, {122, 128, 156, 216, 220})) return "ASI";
    if (IsOneOf(t, {105, 144, 145, 208, 212, 214, 223, 224, 227, 229})) return "DVB-T";
    if (IsOneOf(t, {106, 132, 146, 147, 148, 213, 215, 218, 222, 225, 231})) return "DVB-C";
    if (IsOneOf(t, {154, 155, 204, 205})) return TerrestrialOrCable(kind);
    // The low four bits of kind choose the input: 0 falls through to the SAT input number, 4 is
    // ASI, and for other values the high four bits decide, so 0x11 gives DVB-T and 0x01 DVB-C.
    // SatText splits these types by the same bits, and the two must agree.
    if ((t == 196 || InRange(t, 248, 252)) && (kind & 0x0F) != 0)
        return (kind & 0x0F) == 4 ? "ASI" : TerrestrialOrCable(kind);
    return std::to_string(c.b[b ? kSatInputB : kSatInputA] + 1) + (b ? "(B)" : "(A)");
}

// Appends the channel's suffix; its font becomes the line's font.
void AddSuffix(const CardView& c, int channel, std::string& line, Font& font) {
    const int t = c.type;
    const bool b = channel == 1;
    // Emptiness is tested on the bare name because text already carries its prefix; an empty line
    // or name leaves both line and font unchanged.
    auto append = [&](const std::string& source, const std::string& text, const Font& f) {
        if (line.empty() || source.empty()) return;
        line += text;
        font = f;
    };
    if (t == 129 || InRange(t, 209, 219) || InRange(t, 222, 231)) {
        const std::string name = Name(c.b, b ? kNamesB : kListB);
        append(name, "-> " + name, ReportFont::kSmall);
    } else if (InRange(t, 198, 206)) {
        const int k = b ? 1 : 0;
        const std::string name = Name(c.d, DecoderName(k));
        // The bracketed digit is the word's low three bits plus 9 in hexadecimal: 0 gives 9, 1
        // gives A, 6 gives F.
        append(name, Printf("-[%X]>", (GetU16(c.d + DecoderWord(k)) & 7) + 9) + name,
               ReportFont::kTiny);
    } else if (IsOneOf(t, {128, 130, 131, 132, 220, 221})) {
        const std::string name = Name(c.b, b ? kListA + 21 : kListA);
        append(name, "-> " + name, ReportFont::kSmall);
    } else if (t == 162) {
        const std::string name = Name(c.b, b ? kListA + 21 : kListA);
        // Here the name replaces the whole line, input tag included, instead of being appended.
        if (!line.empty() && !name.empty()) {
            line = name;
            font = ReportFont::kText;
        }
    }
}

// The SAT column's rules for an input frequency (high, low bytes) of a channel.
std::string DigitsRule(const uint8_t* bytes, size_t high, size_t low) {
    return DigitsText(bytes, high, low);
}

std::string SatRule6(const uint8_t* bytes, size_t high, size_t low) {
    const std::string digits = DigitsRule(bytes, high, low);
    // Digits 0950 become 950, and 1250 become 1.250. At least one digit is required, since
    // substr(1) throws on an empty string.
    return digits[0] == '0' ? digits.substr(1) : digits.substr(0, 1) + "." + digits.substr(1);
}

// Picks a format number from card type and channel, then applies it to the channel's frequency
// bytes. Rule 6 is the fallback for types that no test names. Rules 1 and 4 use the frequency
// format only when the high byte is not 0, and the plain digits otherwise.
std::string SatText(const CardView& c, int channel) {
    const int t = c.type;
    const bool b = channel == 1;
    size_t high = b ? kInHighB : kInHighA, low = b ? kInLowB : kInLowA;
    if (b && t == 162) high = 41, low = 40;
    const uint8_t kind = c.d[b ? kInputKindB : kInputKindA];
    int rule = 6;
    if (IsOneOf(t, {86, 160, 161}) || (!b && IsOneOf(t, {74, 76, 77, 109})))
        rule = 1;
    else if (IsOneOf(t, {82, 83, 88, 91, 92, 122, 128, 156, 216, 220}) ||
             (!b && IsOneOf(t, {75, 110, 111})))
        rule = 2;
    else if (t == 84 || t == 162)
        rule = 3;
    else if (InRange(t, 144, 148) ||
             IsOneOf(t, {132, 154, 155, 204, 205, 208, 218, 227, 229, 231}) ||
             InRange(t, 212, 215) || InRange(t, 222, 225) || (!b && (t == 105 || t == 106)))
        rule = 4;
    else if (t == 196 || InRange(t, 248, 252))
        rule = (kind & 0x0F) == 0 ? 6 : (kind & 0x0F) == 4 ? 2 : 4;
    std::string text;
    switch (rule) {
        case 1:
            text =
                c.b[high] != 0 ? FrequencyText(c.b, high, low) + "5" : DigitsRule(c.b, high, low);
            break;
        case 2: text = "----"; break;
        case 3: text = FmFrequencyText(c.b, high, low); break;
        case 4:
            text = c.b[high] != 0 ? FrequencyText(c.b, high, low) : DigitsRule(c.b, high, low);
            break;
        default: text = SatRule6(c.b, high, low); break;
    }
    // A text that starts with a dash, such as the "----" of rule 2, gets no unit.
    return text.rfind('-', 0) == 0 ? text : text + " MHz";
}

bool FmOutputType(int type) {
    return CardRecord::HasFmOutput(type);
}

std::string OutputText(const uint8_t* bytes, size_t high, size_t low, const std::string& label) {
    return FrequencyText(bytes, high, low) + " MHz - " + label;
}

std::string HfText(const CardView& c, int channel) {
    const int t = c.type;
    const bool b = channel == 1;
    // Type 88 keeps channel B's output in places of its own: flags at 30, frequency at 32 and 33,
    // label at 67. The usual channel B offsets hold its third output, which ExtraLines prints.
    if (b && t == 88) {
        if (c.b[30] & kOff) return "no RF";
        return OutputText(c.b, 33, 32, GetText(c.b + 67, kLabelWidth));
    }
    // An FM program card switches a program off in its entry's flag byte (its editor clears
    // the record's off bit); a freed card has both.
    const bool programOff =
        CardRecord::IsFmProgramCard(t) && (c.b[kFmPrograms + (b ? 4 : 0)] & kFmProgramOff) != 0;
    const bool off = programOff || (t != 162 && (c.b[b ? kFlagsB : kFlagsA] & kOff) != 0);
    // Tested before the ASI case, so an ASI output that is switched off prints as "no RF".
    if (off) return "no RF";
    if (CardRecord::HasAsiOutput(t)) return "ASI";
    const size_t high = b ? kOutHighB : kOutHighA, low = b ? kOutLowB : kOutLowA;
    const std::string label = GetText(c.b + (b ? kLabelB : kLabelA), kLabelWidth);
    const bool fm = FmOutputType(t) && !(b && t == 102);
    const std::string freq = fm ? FmFrequencyText(c.b, high, low) : FrequencyText(c.b, high, low);
    return freq + " MHz - " + label;
}

std::string ProgramLineA(const CardView& c, Font& font) {
    std::string line = Name(c.b, kNameA);
    // The tag is added even when channel A has no name, so for these unit types the line is not
    // empty and AddSuffix can still append to it.
    if (c.unitType != 0 && c.unitType != 4) line += " [" + InputTag(c, 0) + "]";
    AddSuffix(c, 0, line, font);
    return line;
}

std::string ProgramLineB(const CardView& c, Font& font) {
    const int t = c.type;
    std::string line;
    // With kAltMode set, channel B shows channel A's name and falls back to its own only when A
    // has none; InputTag makes the same distinction for "Kanal A".
    if (RemuxType(t) && (c.b[kFlagsB] & kAltMode)) line = Name(c.b, kNameA);
    const std::string nameB = Name(c.b, kNameB);
    if (nameB.empty() && line.empty()) return line;
    if (line.empty()) line = nameB;
    if (t == 88) line = Name(c.b, kListA);
    if (c.unitType != 0 && c.unitType != 4) line += " [" + InputTag(c, 1) + "]";
    AddSuffix(c, 1, line, font);
    return line;
}

// Fills line indexes 2 and 3, column by column. n is the line index and also the number of the
// input, decoder and output record in the data area; the selection bytes of these lines lie at 83
// and 85.
void ExtraLines(const CardView& c, OverviewCardLines& out) {
    const int t = c.type;
    for (int i = 0; i < 2; ++i) {
        const int n = 2 + i;
        const size_t extra = static_cast<size_t>(2 + i);
        std::string& program = out.program[static_cast<size_t>(n)];
        Font& font = out.programFont[static_cast<size_t>(n)];
        const std::string extraName = Name(c.d, CardDataArea::InputRecordOffset(n));
        const std::string decoder =
            Printf("[%X]>", (GetU16(c.d + DecoderWord(n)) & 7) + 9) + Name(c.d, DecoderName(n));
        const std::string input =
            " [" + SelectedInputText(c, kSelectedInputExtra + 2 * static_cast<size_t>(i)) + "]";
        if (t == 88) {
            program = Name(c.b, i == 0 ? kNameB : kListB) + " [AV]";
        } else if (InRange(t, 149, 151) || InRange(t, 192, 195)) {
            program = extraName + input;
        } else if (t == 200 || t == 201) {
            program = extraName + input + "-" + decoder;
            font = ReportFont::kTiny;
        } else if (IsOneOf(t, {198, 199, 206})) {
            program = decoder;
            font = ReportFont::kTiny;
        } else if (t == 162 || t == 131) {
            const std::string name = Name(c.b, kListA + kNameWidth * extra);
            if (!name.empty()) program = t == 131 ? "-> " + name : name;
            if (t == 131) font = ReportFont::kSmall;
        }

        // SAT column.
        std::string& sat = out.sat[static_cast<size_t>(n)];
        if (t == 88) {
            sat = out.sat[1];
        } else if (IsOneOf(t, {149, 150, 151, 192, 195, 200, 201})) {
            const size_t low = CardDataArea::InputTuningOffset(n);
            sat = SatRule6(c.d, low + 1, low) + " MHz";
        } else if (t == 162) {
            // The input frequencies of inputs 3 and 4 (the card's record keeps them there).
            sat = FmFrequencyText(c.b, i == 0 ? 834 : 843, i == 0 ? 833 : 842) + " MHz";
        }

        // HF column.
        std::string& hf = out.hf[static_cast<size_t>(n)];
        if (t == 88) {
            const size_t flags = i == 0 ? kFlagsB : 836;
            hf = (c.b[flags] & kOff) ? "no RF"
                 : i == 0
                     ? OutputText(c.b, kOutHighB, kOutLowB, GetText(c.b + kLabelB, kLabelWidth))
                     : OutputText(c.b, 839, 838, GetText(c.b + 873, kLabelWidth));
        } else if (IsOneOf(t, {149, 150, 151, 192, 195}) || InRange(t, 198, 201) || t == 206) {
            // A set bit 0 means the output is on, the reverse of kOff in the card record.
            const bool enabled = (c.d[CardDataArea::OutputFlagsOffset(n)] & 1) != 0;
            const size_t low = IsOneOf(t, {149, 150, 151, 192, 195})
                                   ? CardDataArea::OutputOffset(n)
                                   : CardDataArea::PartRecordOffset(n);
            hf = enabled
                     ? OutputText(c.d, low + 1, low,
                                  GetText(c.d + CardDataArea::OutputLabelOffset(n), kLabelWidth))
                     : "no RF";
        } else if (t == 131 || t == 162) {
            const size_t entry = kFmPrograms + 4 * extra;
            hf = (c.b[entry] & kFmProgramOff)
                     ? "no RF"
                     : FmFrequencyText(c.b, entry + 3, entry + 2) + " MHz - FM";
        }
    }
}

}  // namespace

bool FourLineCardType(int type) {
    return IsOneOf(type,
                   {88, 131, 149, 150, 151, 162, 192, 193, 194, 195, 198, 199, 200, 201, 206});
}

OverviewCardLines BuildOverviewCardLines(int unit, int slot) {
    const CardView c{Card(unit, slot).Bytes(), CardData(unit, slot).Bytes(),
                     static_cast<int>(Card(unit, slot).Type()),
                     static_cast<int>(Unit(unit).UnitType())};
    OverviewCardLines out;
    // The helpers change a font only for certain texts, so each line needs this default first.
    out.programFont.fill(ReportFont::kText);
    out.program[0] = ProgramLineA(c, out.programFont[0]);
    out.sat[0] = SatText(c, 0);
    out.hf[0] = HfText(c, 0);
    if (LineTwoType(c.type)) {
        out.program[1] = ProgramLineB(c, out.programFont[1]);
        out.sat[1] = SatText(c, 1);
        out.hf[1] = HfText(c, 1);
    }
    if (c.type == 102 || InRange(c.type, 104, 108)) {
        const std::string stream = Name(c.b, kListB);
        if (!out.program[0].empty() && !stream.empty()) out.program[1] = "Stream-> " + stream;
    }
    if (FourLineCardType(c.type)) ExtraLines(c, out);
    return out;
}

}  // namespace koprana
