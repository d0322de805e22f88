#include <algorithm>
#include <array>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "platform/Files.h"
#include "project/Globals.h"
#include "project/ProjectFile.h"
#include "project/ProjectFileFormat.h"
#include "project/ProjectTables.h"
#include "project/SettingsFileText.h"

namespace koprana {

namespace {

constexpr const char* kReplaceList = "BC_Import/tmp/replace_status.txt";
constexpr int kMultiProgramFmType = 128;
constexpr size_t kAudioA = 34, kAudioB = 840;  // FM cards: bit 7 = channel off
constexpr size_t kSpareLevel = 396;
constexpr uint8_t kFlagActiveSpare = 0x40;
constexpr uint8_t kProgramOff = 0x80;
constexpr size_t kLineMax = 255, kFieldMax = 10, kFieldCount = 5;

// The audio bytes of a replaced card of type 128 before the marks set their bit 7; the
// status area keeps no room for them.
std::array<std::array<std::array<uint8_t, 2>, kSlotCount>, kUnitCount> savedAudioBytes{};

// The active spares whose level the marks raised by 3. Whether that happened hangs on the
// replaced card's level when the marks were applied, which a transfer to it changes, so it
// is kept rather than asked of that card again.
std::array<std::array<bool, kSlotCount>, kUnitCount> spareLevelRaised{};

uint8_t& FmProgram(CardRecord& card, int j) {
    return card.U8(CardRecord::kFmPrograms + 4 * j);
}

void SetFmOffBits(CardRecord& card, bool on) {
    auto apply = [on](uint8_t& b) {
        b = static_cast<uint8_t>(on ? b | kProgramOff : b & ~kProgramOff);
    };
    apply(card.U8(kAudioA));
    apply(card.U8(kAudioB));
    for (int j = 0; j < 8; ++j) apply(FmProgram(card, j));
}

// The project unit with this bus address, or -1.
int UnitByBusAddress(int address) {
    for (int unit = 0; unit < ProjectUnitCount(); ++unit)
        if (Settings().UnitBusAddress(unit) == address) return unit;
    return -1;
}

std::vector<std::string> SplitFields(const std::string& line) {
    std::vector<std::string> fields;
    size_t start = 0;
    while (fields.size() < kFieldCount) {
        size_t comma = line.find(',', start);
        const size_t end = comma == std::string::npos ? line.size() : comma;
        fields.push_back(line.substr(start, std::min(end - start, kFieldMax)));
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    return fields;
}

void ApplyReplacement(int u, int s, int v, int t) {
    CardRecord& original = Card(u, s);
    CardRecord& spare = Card(v, t);
    CardStatusArea& marksU = Project().cardStatus[u];
    CardStatusArea& marksV = Project().cardStatus[v];
    const bool fm = original.Type() == kMultiProgramFmType;

    // A card named again (by a second spare) keeps the flags saved the first time: the
    // current ones already carry the marks, and undoing to them would leave it switched off.
    const bool alreadyMarked = marksU.ReplacedBySpare(s) == 1;
    marksU.PartnerUnit(s) = static_cast<uint8_t>(v);
    marksU.PartnerSlot(s) = static_cast<uint8_t>(t);
    marksU.ReplacedBySpare(s) = 1;
    uint8_t* savedPrograms = marksU.bytes + CardStatusArea::kSavedPrograms + 8 * s;
    if (!alreadyMarked) {
        marksU.U8(CardStatusArea::kSavedFlagsA + s) = original.Flags(0);
        marksU.U8(CardStatusArea::kSavedFlagsB + s) = original.Flags(1);
        if (fm) {
            for (int j = 0; j < 8; ++j) savedPrograms[j] = FmProgram(original, j);
            savedAudioBytes[u][s] = {original.U8(kAudioA), original.U8(kAudioB)};
        }
    }
    const uint8_t savedA = marksU.U8(CardStatusArea::kSavedFlagsA + s);
    const uint8_t savedB = marksU.U8(CardStatusArea::kSavedFlagsB + s);

    original.Flags(0) |= CardRecord::kFlagOutputOff;
    original.Flags(1) |= CardRecord::kFlagOutputOff;
    if (fm) SetFmOffBits(original, true);

    marksV.PartnerUnit(t) = static_cast<uint8_t>(u);
    marksV.ActiveSpare(t) = 1;
    marksV.PartnerSlot(t) = static_cast<uint8_t>(s);

    spare = original;
    for (int ch = 0; ch < 2; ++ch) {
        spare.Flags(ch) |= kFlagActiveSpare;
        spare.Flags(ch) &= static_cast<uint8_t>(~CardRecord::kFlagOutputOff);
    }
    const bool raise = (savedA & kFlagActiveSpare) == 0 && spare.U8(kSpareLevel) < 29;
    if (raise) spare.U8(kSpareLevel) += 3;
    spareLevelRaised[v][t] = raise;
    if (fm) SetFmOffBits(spare, false);

    spare.Flags(0) |= savedA & CardRecord::kFlagOutputOff;
    spare.Flags(1) |= savedB & CardRecord::kFlagOutputOff;
    if (fm)
        for (int j = 0; j < 8; ++j) FmProgram(spare, j) |= savedPrograms[j] & kProgramOff;
}

}  // namespace

std::optional<std::vector<ReplacementPair>> ReadReplacementList() {
    const std::optional<std::string> path = FindPathIgnoringCase(ProgramDir, kReplaceList);
    std::vector<uint8_t> bytes;
    if (!path || ReadWholeFile(*path, bytes, kMaxSettingsFileSize) != kReadOk) return std::nullopt;
    std::vector<ReplacementPair> pairs;
    const std::string text(bytes.begin(), bytes.end());
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, std::min(end - start, kLineMax));
        start = end + 1;
        while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.pop_back();

        const std::vector<std::string> f = SplitFields(line);
        if (f.size() < kFieldCount || f[0] != "Card") continue;
        const int u = UnitByBusAddress(std::atoi(f[1].c_str()));
        const int s = std::atoi(f[2].c_str()) - 1;
        const int v = UnitByBusAddress(std::atoi(f[3].c_str()));
        const int t = std::atoi(f[4].c_str()) - 1;
        // Lines naming a unit that is not in the project, a slot its unit type does not
        // offer (nothing would ever undo its marks), or one card as its own spare are left
        // out.
        if (u < 0 || v < 0 || s < 0 || t < 0) continue;
        if (s >= CardSlotsOfUnitKind(Unit(u).UnitType()) ||
            t >= CardSlotsOfUnitKind(Unit(v).UnitType()))
            continue;
        if (u == v && s == t) continue;
        pairs.push_back({u, s, v, t});
    }
    return pairs;
}

void ReadReplaceStatus() {
    const std::optional<std::vector<ReplacementPair>> pairs = ReadReplacementList();
    if (!pairs) return;
    // Applying twice would save the marked flags as the originals.
    if (ReplacementMarksApplied) UndoReplacementMarks();
    for (const ReplacementPair& p : *pairs)
        ApplyReplacement(p.originalUnit, p.originalSlot, p.spareUnit, p.spareSlot);
    ReplacementMarksApplied = 1;
}

bool SpareLevelRaised(int unit, int slot) {
    return unit >= 0 && unit < kUnitCount && slot >= 0 && slot < kSlotCount &&
           Project().cardStatus[unit].ActiveSpare(slot) == 1 && spareLevelRaised[unit][slot];
}

void UndoReplacementMarks() {
    for (int unit = 0; unit < ProjectUnitCount(); ++unit) {
        CardStatusArea& marks = Project().cardStatus[unit];
        const int slots = CardSlotsOfUnitKind(Unit(unit).UnitType());
        for (int slot = 0; slot < slots; ++slot) {
            CardRecord& card = Card(unit, slot);
            const bool fm = card.Type() == kMultiProgramFmType;
            if (marks.ReplacedBySpare(slot) == 1) {
                card.Flags(0) = marks.U8(CardStatusArea::kSavedFlagsA + slot);
                card.Flags(1) = marks.U8(CardStatusArea::kSavedFlagsB + slot);
                marks.ReplacedBySpare(slot) = 0;
                if (fm) {
                    for (int j = 0; j < 8; ++j)
                        FmProgram(card, j) =
                            marks.U8(CardStatusArea::kSavedPrograms + 8 * slot + j);
                    card.U8(kAudioA) = savedAudioBytes[unit][slot][0];
                    card.U8(kAudioB) = savedAudioBytes[unit][slot][1];
                }
            }
            if (marks.ActiveSpare(slot) == 1) {
                card.Flags(0) |= CardRecord::kFlagOutputOff;
                card.Flags(1) |= CardRecord::kFlagOutputOff;
                marks.ActiveSpare(slot) = 0;
                spareLevelRaised[unit][slot] = false;
                if (fm) SetFmOffBits(card, true);
            }
        }
    }
    ReplacementMarksApplied = 0;
}

}  // namespace koprana
