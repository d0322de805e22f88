#include "satdb/TransponderLists.h"

#include <algorithm>
#include <cstdlib>
#include <map>
#include <memory>
#include <vector>

#include "platform/Files.h"
#include "project/Globals.h"
#include "project/ProjectFileFormat.h"
#include "project/ProjectTables.h"
#include "satdb/SatDatabaseFile.h"
#include "satdb/SatFileParser.h"
#include "toolkit/UiHost.h"
#include "toolkit/WinTypes.h"

namespace koprana {

namespace {

constexpr size_t kMaxFileSize = 4u << 20;
constexpr int kMaxIf = 9999;

// A database read once per load, however many inputs name it.
struct LoadedFile {
    std::vector<uint8_t> bytes;
    std::vector<SatFileLine> lines;  // point into `bytes`
};

void PutField(TransponderEntry& e, size_t offset, size_t width, std::string_view text) {
    e.SetText(offset, width, text);
}

void FillEntry(TransponderEntry& e, const SatFileLine& l, int input, const std::string& ifText) {
    using T = TransponderEntry;
    e.Clear();
    e.bytes[T::kSatInput] = static_cast<uint8_t>(input);
    e.bytes[T::kKind] = static_cast<uint8_t>(l.kind);
    PutField(e, T::kName, T::kNameWidth, l.name);
    e.bytes[T::kBandLetter] = l.letter;
    PutField(e, T::kIfFrequency, 5, ifText);
    if (l.kind == SatFileLine::kAnalog) {
        PutField(e, T::kSoundCarrier1, 6, l.soundCarrier1);
        PutField(e, T::kSoundCarrier2, 6, l.soundCarrier2);
        e.bytes[T::kAudioLetters] = l.audioMode;
        e.bytes[T::kAudioLetters + 1] = l.audioBandwidth;
        e.bytes[T::kAudioLetters + 2] = l.deemphasis;
        return;
    }
    for (size_t i = 0; i < l.programs.size(); ++i)
        PutField(e, T::kProgramNames + 21 * i, 21, l.programs[i]);
    PutField(e, T::kSymbolRate, 6, l.symbolRate);
    PutField(e, T::kViterbiRate, 5, l.viterbi);
    PutField(e, T::kTransportStreamId, 6, l.transportStreamId);
    PutField(e, T::kOriginalNetworkId, 6, l.originalNetworkId);
}

// Inputs from 3 on that repeat an input 2-9 with the same satellite and letter bring
// nothing new.
bool RepeatsEarlierInput(const BaseUnitRecord& u, int i) {
    if (i < 3) return false;
    const SatInputEntry& in = u.satInputs[i];
    for (int k = 2; k < i && k < 10; ++k) {
        const SatInputEntry& ref = u.satInputs[k];
        if (ref.Text(SatInputEntry::kName, SatInputEntry::kNameWidth) ==
                in.Text(SatInputEntry::kName, SatInputEntry::kNameWidth) &&
            ref.bytes[SatInputEntry::kBandLetter] == in.bytes[SatInputEntry::kBandLetter])
            return true;
    }
    return false;
}

// The database of an input, read and checked; nullptr after its message.
const LoadedFile* LoadDatabase(const std::string& name, Window* owner,
                               std::map<std::string, LoadedFile>& loaded) {
    if (auto it = loaded.find(name); it != loaded.end()) return &it->second;
    const std::string path = SatDatabasePath(ImportedDatabaseActive != 0, name);
    LoadedFile file;
    const int read = SatNameUsable(name) ? ReadWholeFile(path, file.bytes, kMaxFileSize)
                                         : static_cast<int>(kReadCannotOpen);
    if (read != kReadOk && read != kReadTooLarge) {
        MessageBox(owner, "Unable to open SAT-File:\n\n" + path, "File Error!",
                   MB_OK | MB_ICONEXCLAMATION);
        return nullptr;
    }
    if (read == kReadTooLarge || ParseSatFile(file.bytes, file.lines) != kSatParseOk) {
        MessageBox(owner, "The SAT-File is invalid!", "File Error!", MB_OK | MB_ICONEXCLAMATION);
        return nullptr;
    }
    return &loaded.emplace(name, std::move(file)).first->second;
}

}  // namespace

bool SatInputUnassigned(std::string_view name) {
    return name.empty() || name == "open" || name == "unbelegt";
}

std::vector<std::string> UsedSatelliteNames() {
    std::vector<std::string> names;
    const int units = ProjectUnitCount();
    for (int unit = 0; unit < units; ++unit) {
        for (const SatInputEntry& input : Unit(unit).satInputs) {
            std::string name = input.Text(SatInputEntry::kName, SatInputEntry::kNameWidth);
            if (SatInputUnassigned(name) ||
                std::find(names.begin(), names.end(), name) != names.end())
                continue;
            names.push_back(std::move(name));
        }
    }
    return names;
}

std::string IfFrequencyText(int frequency, char letter, std::string_view lncText) {
    int lnc = LeadingNumber(lncText);
    if (lnc == 0) lnc = letter == 'h' || letter == 'v' ? 9750 : 10600;
    const int ifMhz = std::min(std::abs(frequency - lnc), kMaxIf);
    const char text[4] = {
        static_cast<char>('0' + ifMhz / 1000), static_cast<char>('0' + ifMhz / 100 % 10),
        static_cast<char>('0' + ifMhz / 10 % 10), static_cast<char>('0' + ifMhz % 10)};
    return std::string(text, 4);
}

void ReadSatFileForCards(int unit, Window* owner) {
    TransponderList& list = Project().transponders[unit];
    list.Clear();
    const BaseUnitRecord& u = Unit(unit);
    std::map<std::string, LoadedFile> loaded;
    for (int i = 0; i < static_cast<int>(BaseUnitRecord::kSatInputCount); ++i) {
        const SatInputEntry& in = u.satInputs[i];
        const std::string name = in.Text(SatInputEntry::kName, SatInputEntry::kNameWidth);
        if (SatInputUnassigned(name) || RepeatsEarlierInput(u, i)) continue;
        const LoadedFile* file = LoadDatabase(name, owner, loaded);
        if (!file) return;
        const uint8_t letter = in.bytes[SatInputEntry::kBandLetter];
        const std::string lnc =
            in.Text(SatInputEntry::kLncFrequency, SatInputEntry::kLncFrequencyWidth);
        for (const SatFileLine& line : file->lines) {
            if (line.letter != letter) continue;
            // The list holds 600 entries; what comes after is not taken.
            if (list.count >= TransponderList::kMaxEntries) return;
            auto entry = std::make_unique<TransponderEntry>();
            FillEntry(
                *entry, line, i,
                IfFrequencyText(LeadingNumber(line.frequency), static_cast<char>(letter), lnc));
            list.entries[list.count++] = std::move(entry);
        }
    }
}

}  // namespace koprana
