#include "reports/ProgramLists.h"

#include <algorithm>

#include "project/BcdText.h"
#include "project/CardDataArea.h"
#include "project/ProjectTables.h"
#include "reports/PageModel.h"
#include "reports/ReportCards.h"
#include "toolkit/Printing.h"

namespace koprana {

namespace {

constexpr size_t kNameWidth = 21, kLabelWidth = 5;
constexpr size_t kNameChars = 20, kLabelChars = 7;
constexpr uint8_t kOff = 0x10, kAltMode = 0x20, kFmProgramOff = 0x80;
constexpr int kEntriesPerPage = 2 * kRowsPerColumn;

// Card record fields (channel A, channel B and the extra outputs of type 88).
constexpr size_t kNameA = 0, kLabelA = 21, kFlagsA = 29, kFreqHighA = 37, kFreqLowA = 36;
constexpr size_t kProgramsA = 46, kNameB = 806, kLabelB = 827, kFlagsB = 835;
constexpr size_t kFreqHighB = 849, kFreqLowB = 848, kProgramsB = 852, kNameListB = 936;
constexpr size_t kFlags2 = 30, kFreqHigh2 = 33, kFreqLow2 = 32, kLabel2 = 67;
constexpr size_t kFlags4 = 836, kFreqHigh4 = 839, kFreqLow4 = 838, kLabel4 = 873;
constexpr size_t kFmPrograms = 286;

// The two extra outputs j = 0, 1 of the four-channel and decoder cards in their data area.
constexpr size_t ExtraEnabled(int j) {
    return CardDataArea::OutputFlagsOffset(2 + j);
}
constexpr size_t ExtraLabel(int j) {
    return CardDataArea::OutputLabelOffset(2 + j);
}
constexpr size_t ExtraProgram(int j, int k) {
    return ExtraLabel(j) + CardDataArea::kOutputLabelWidth + kNameWidth * static_cast<size_t>(k);
}
constexpr size_t ExtraStreamName(int j) {
    return CardDataArea::InputRecordOffset(2 + j);
}
constexpr size_t QuadFrequencyLow(int j) {
    return CardDataArea::OutputOffset(2 + j);
}
constexpr size_t DecoderFrequencyLow(int j) {
    return CardDataArea::PartRecordOffset(2 + j);
}
// Decoder name k: 0 channel A, 1 channel B, 2 + j extra output j.
constexpr size_t DecoderName(int k) {
    return CardDataArea::DecoderRecordOffset(k) + 50;
}
static_assert(ExtraProgram(0, 0) == 305777 && DecoderName(0) == 476546 &&
              DecoderName(1) == 476926 && DecoderName(2) == 477306 &&
              DecoderFrequencyLow(0) == 476416 && QuadFrequencyLow(1) == 305378);

std::string Name(const uint8_t* b, size_t offset) {
    return FieldText(b, offset, kNameWidth, kNameChars);
}
std::string Label(const uint8_t* b, size_t offset) {
    return FieldText(b, offset, kLabelWidth, kLabelChars);
}
std::string OrUnknown(std::string name) {
    return name.empty() ? "unknown" : name;
}

// Calls fn(card bytes, data-area bytes, type) for every card of the 20 unit records in
// slot order, within the slots each unit type has.
template <typename Fn>
void ForEachCard(Fn fn) {
    for (int u = 0; u < kUnitCount; ++u) {
        const int slots = ListedSlots(Unit(u).UnitType());
        for (int s = 0; s < slots; ++s)
            fn(Card(u, s).Bytes(), CardData(u, s).Bytes(), static_cast<int>(Card(u, s).Type()));
    }
}

bool AnalogChannelA(int type, uint8_t flags) {
    if (InRange(type, 2, 95) || InRange(type, 104, 108) || InRange(type, 198, 206) ||
        InRange(type, 209, 216) || InRange(type, 224, 231))
        return true;
    return IsOneOf(type, {109, 160, 161}) && (flags & kAltMode);
}

bool AnalogChannelB(int type, uint8_t flags) {
    if (IsOneOf(type, {80, 83, 85, 86, 87, 88, 91, 92}) || InRange(type, 198, 206) ||
        InRange(type, 209, 216) || InRange(type, 224, 231))
        return true;
    return IsOneOf(type, {160, 161}) && (flags & kAltMode);
}

void AddAnalogCard(std::vector<ProgramListEntry>& list, const uint8_t* b, const uint8_t* d,
                   int type) {
    if (type < 2) return;
    const bool remux = InRange(type, 209, 216) || InRange(type, 224, 231);
    const bool decoder = InRange(type, 198, 206);
    if (Label(b, kLabelA) != "FM" && !(b[kFlagsA] & kOff) && AnalogChannelA(type, b[kFlagsA])) {
        std::string name;
        if (InRange(type, 104, 108) || remux)
            name = OrUnknown(Name(b, kProgramsB));
        else if (decoder)
            name = OrUnknown(Name(d, DecoderName(0)));
        else
            name = Name(b, kNameA);
        list.push_back({Label(b, kLabelA), FrequencyText(b, kFreqHighA, kFreqLowA), name});
    }
    if (type == 88 && !(b[kFlags2] & kOff) && !Name(b, kProgramsA).empty())
        list.push_back(
            {Label(b, kLabel2), FrequencyText(b, kFreqHigh2, kFreqLow2), Name(b, kProgramsA)});
    if (!(b[kFlagsB] & kOff) && AnalogChannelB(type, b[kFlagsB])) {
        std::string name;
        if (remux)
            name = OrUnknown(Name(b, kNameListB));
        else if (decoder)
            name = OrUnknown(Name(d, DecoderName(1)));
        else
            name = Name(b, kNameB);
        list.push_back({Label(b, kLabelB), FrequencyText(b, kFreqHighB, kFreqLowB), name});
    }
    if (type == 88 && !(b[kFlags4] & kOff) && !Name(b, kProgramsB).empty())
        list.push_back(
            {Label(b, kLabel4), FrequencyText(b, kFreqHigh4, kFreqLow4), Name(b, kProgramsB)});
    if (InRange(type, 198, 201) || type == 206) {
        for (int j = 0; j < 2; ++j) {
            if (!(d[ExtraEnabled(j)] & 1)) continue;
            list.push_back({Label(d, ExtraLabel(j)),
                            FrequencyText(d, DecoderFrequencyLow(j) + 1, DecoderFrequencyLow(j)),
                            OrUnknown(Name(d, DecoderName(2 + j)))});
        }
    }
}

bool DigitalType(int type, uint8_t flagsA) {
    if (type == 109) return !(flagsA & kAltMode);
    return IsOneOf(type, {96, 97, 98, 103, 117, 118, 208, 242}) || InRange(type, 110, 116) ||
           InRange(type, 120, 124) || InRange(type, 144, 156) || IsOneOf(type, {160, 161}) ||
           InRange(type, 192, 196) || InRange(type, 244, 252);
}

// A transport stream's programs: one entry per named program (only the first for types
// 160 and 161); without any, the stream's own name and, for most types, a note.
void AddDigitalChannel(std::vector<ProgramListEntry>& list, const uint8_t* b, int type,
                       int channel) {
    const size_t name = channel == 0 ? kNameA : kNameB;
    const uint8_t flags = b[channel == 0 ? kFlagsA : kFlagsB];
    if (Name(b, name).empty() || (flags & kOff)) return;
    const std::string label = Label(b, channel == 0 ? kLabelA : kLabelB);
    const std::string freq = channel == 0 ? FrequencyText(b, kFreqHighA, kFreqLowA)
                                          : FrequencyText(b, kFreqHighB, kFreqLowB);
    const size_t programs = channel == 0 ? kProgramsA : kProgramsB;
    const bool twinMode = IsOneOf(type, {160, 161});
    size_t made = 0;
    if (type != 122 && !(twinMode && (flags & kAltMode))) {
        for (int k = 0; k < 9; ++k) {
            const std::string program = Name(b, programs + kNameWidth * static_cast<size_t>(k));
            if (program.empty()) continue;
            list.push_back({label, freq, program});
            ++made;
            if (twinMode) break;
        }
    }
    if (made) return;
    list.push_back({label, freq, Name(b, name)});
    if (!(type == 122 || InRange(type, 144, 148) || InRange(type, 154, 156) || twinMode ||
          type == 208))
        list.push_back({label, freq, "No program info!"});
}

void AddDigitalCard(std::vector<ProgramListEntry>& list, const uint8_t* b, const uint8_t* d,
                    int type) {
    if (!DigitalType(type, b[kFlagsA])) return;
    AddDigitalChannel(list, b, type, 0);
    if (type >= 112) AddDigitalChannel(list, b, type, 1);
    if (!IsOneOf(type, {149, 150, 151, 192, 195})) return;
    for (int j = 0; j < 2; ++j) {
        if (!(d[ExtraEnabled(j)] & 1)) continue;
        const std::string label = Label(d, ExtraLabel(j));
        const std::string freq = FrequencyText(d, QuadFrequencyLow(j) + 1, QuadFrequencyLow(j));
        size_t made = 0;
        for (int k = 0; k < 9; ++k) {
            const std::string program = Name(d, ExtraProgram(j, k));
            if (program.empty()) continue;
            list.push_back({label, freq, program});
            ++made;
        }
        if (made) continue;
        list.push_back({label, freq, Name(d, ExtraStreamName(j))});
        list.push_back({label, freq, "No program info!"});
    }
}

// The FM texts sort with a decimal point, which becomes a comma before printing.
std::string FmSortText(const uint8_t* b, size_t high, size_t low) {
    std::string s = FmFrequencyText(b, high, low);
    std::replace(s.begin(), s.end(), ',', '.');
    return s;
}

void AddRadioCard(std::vector<ProgramListEntry>& list, const uint8_t* b, int type) {
    if (CardRecord::IsFmProgramCard(type)) {
        const int programs = CardRecord::FmProgramCount(type);
        for (int k = 0; k < programs; ++k) {
            const size_t entry = kFmPrograms + 4 * static_cast<size_t>(k);
            const std::string name = Name(b, kProgramsA + kNameWidth * static_cast<size_t>(k));
            if (name.empty() || (b[entry] & kFmProgramOff)) continue;
            list.push_back({"", FmSortText(b, entry + 3, entry + 2), name});
        }
        return;
    }
    if (!IsOneOf(type, {81, 82, 84, 102, 218, 219})) return;
    if (!Name(b, kNameA).empty() && !(b[kFlagsA] & kOff)) {
        const bool listed = IsOneOf(type, {102, 218, 219});
        list.push_back(
            {"", FmSortText(b, kFreqHighA, kFreqLowA), Name(b, listed ? kProgramsB : kNameA)});
    }
    if (type != 102 && !Name(b, kNameB).empty() && !(b[kFlagsB] & kOff)) {
        const bool listed = IsOneOf(type, {218, 219});
        list.push_back(
            {"", FmSortText(b, kFreqHighB, kFreqLowB), Name(b, listed ? kNameListB : kNameB)});
    }
}

// How one of the three lists looks on paper.
struct ListLayout {
    const char* title;
    const char* subtitle;
    const char* empty;
    bool radio;
    bool paged;  // pages of 90 with page numbers; otherwise the first 90 on one page
};

void DrawEntry(Canvas& page, const ListLayout& layout, int x, int row, const ProgramListEntry& e) {
    const int top = RowTop(row), bottom = RowTop(row + 1), y = top - kCellTextDrop;
    const int split = layout.radio ? 150 : 250;
    DrawCell(page, x, top, x + split, bottom);
    DrawCell(page, x + split, top, x + 800, bottom);
    if (layout.radio) {
        PrintRecordText(page, x + 30, y, e.frequency, ReportFont::kText, ReportAlign::kLeft);
        PrintRecordText(page, x + 200, y, e.name, ReportFont::kText, ReportAlign::kLeft);
        return;
    }
    const std::string first = e.label + (e.label.size() < 4 ? "  " : "") + " | " + e.frequency;
    PrintRecordText(page, x + 30, y, first, ReportFont::kText, ReportAlign::kLeft);
    PrintRecordText(page, x + 275, y, e.name, ReportFont::kText, ReportAlign::kLeft);
}

void DrawHeads(Canvas& page, const ListLayout& layout, int x) {
    if (layout.radio) {
        DrawHeadCell(page, x, x + 150, x + 75, "MHz");
        DrawHeadCell(page, x + 150, x + 800, x + 475, "Program name");
    } else {
        DrawHeadCell(page, x, x + 250, x + 125, "Chan. | MHz");
        DrawHeadCell(page, x + 250, x + 800, x + 525, "Program name");
    }
}

int PrintList(PrinterDC& dc, Window* owner, const std::vector<ProgramListEntry>& entries,
              const ListLayout& layout) {
    if (entries.empty()) {
        ShowNothingToPrint(owner, layout.empty);
        return 0;
    }
    const LocalTime date = CurrentLocalTime();
    const int total = static_cast<int>(entries.size());
    const int count = layout.paged ? total : std::min(total, kEntriesPerPage);
    const int pages = PageCount(count, kEntriesPerPage);
    for (int p = 0; p < pages; ++p) {
        if (p > 0) dc.EndPage();
        dc.StartPage();
        Canvas& page = dc.Page();
        DrawListTitle(page, layout.title, layout.subtitle, ReportFont::kTitle);
        const int first = p * kEntriesPerPage;
        const int onPage = std::min(kEntriesPerPage, count - first);
        const bool twoColumns = onPage > kRowsPerColumn;
        const int left = twoColumns ? 150 : 560;
        DrawHeads(page, layout, left);
        if (twoColumns) DrawHeads(page, layout, 1080);
        for (int row = 0; row < kRowsPerColumn && row < onPage; ++row) {
            DrawEntry(page, layout, left, row, entries[static_cast<size_t>(first + row)]);
            if (row + kRowsPerColumn < onPage)
                DrawEntry(page, layout, 1080, row,
                          entries[static_cast<size_t>(first + row + kRowsPerColumn)]);
        }
        DrawListFooter(page, layout.paged ? 1000 : 0, p + 1, pages, date);
    }
    return 1;
}

}  // namespace

std::vector<ProgramListEntry> CollectAnalogPrograms() {
    std::vector<ProgramListEntry> list;
    ForEachCard(
        [&](const uint8_t* b, const uint8_t* d, int type) { AddAnalogCard(list, b, d, type); });
    return list;
}

std::vector<ProgramListEntry> CollectDigitalPrograms() {
    std::vector<ProgramListEntry> list;
    ForEachCard(
        [&](const uint8_t* b, const uint8_t* d, int type) { AddDigitalCard(list, b, d, type); });
    return list;
}

std::vector<ProgramListEntry> CollectRadioPrograms() {
    std::vector<ProgramListEntry> list;
    ForEachCard([&](const uint8_t* b, const uint8_t*, int type) { AddRadioCard(list, b, type); });
    return list;
}

double FrequencyKey(const std::string& frequency) {
    return ParseDecimal(frequency);
}

void ExchangeSortByFrequency(std::vector<ProgramListEntry>& entries) {
    for (size_t i = 0; i < entries.size(); ++i)
        for (size_t j = i + 1; j < entries.size(); ++j)
            if (FrequencyKey(entries[j].frequency) < FrequencyKey(entries[i].frequency))
                std::swap(entries[i], entries[j]);
}

void SelectionSortByFrequency(std::vector<ProgramListEntry>& entries) {
    for (size_t i = 0; i + 1 < entries.size(); ++i) {
        size_t best = i;
        double bestKey = FrequencyKey(entries[i].frequency);
        for (size_t j = i + 1; j < entries.size(); ++j) {
            const double key = FrequencyKey(entries[j].frequency);
            if (key < bestKey) {
                best = j;
                bestKey = key;
            }
        }
        if (best != i) std::swap(entries[i], entries[best]);
    }
}

int PrintAnalogProgramList(PrinterDC& dc, Window* owner) {
    std::vector<ProgramListEntry> list = CollectAnalogPrograms();
    ExchangeSortByFrequency(list);
    return PrintList(
        dc, owner, list,
        {"Channel overview", "Analog programs", "No analog programs were assigned!", false, false});
}

int PrintDigitalProgramList(PrinterDC& dc, Window* owner) {
    std::vector<ProgramListEntry> list = CollectDigitalPrograms();
    SelectionSortByFrequency(list);
    return PrintList(dc, owner, list,
                     {"Channel overview", "Digital programs", "No digital programs were assigned!",
                      false, true});
}

int PrintRadioProgramList(PrinterDC& dc, Window* owner) {
    std::vector<ProgramListEntry> list = CollectRadioPrograms();
    ExchangeSortByFrequency(list);
    for (ProgramListEntry& e : list) std::replace(e.frequency.begin(), e.frequency.end(), '.', ',');
    return PrintList(
        dc, owner, list,
        {"Frequency overview", "Radio programs", "No radio programs were assigned!", true, false});
}

}  // namespace koprana
