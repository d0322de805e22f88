#include "satdb/TransponderLists.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <optional>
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

// A database file a list was built from, as it was when it was read.
struct ListSource {
    std::string name, path;
    FileVersion version;
};

// The list a unit's inputs gave, kept while the inputs, the database set in use and every
// file they name stay as they were: showing a unit rebuilds its list each time, and reading
// and checking its databases costs many times what filling the window's lists does. Only a
// complete load whose files were all settled is kept.
struct KeptList {
    bool valid = false;
    bool imported = false;
    uint8_t inputs[sizeof(BaseUnitRecord::satInputs)] = {};
    std::vector<ListSource> sources;
    std::vector<TransponderEntry> entries;
};

KeptList& KeptListOf(int unit) {
    static KeptList kept[kUnitCount];
    return kept[unit];
}

bool SameInputs(const KeptList& kept, const BaseUnitRecord& u) {
    return kept.imported == (ImportedDatabaseActive != 0) &&
           std::memcmp(kept.inputs, u.satInputs, sizeof kept.inputs) == 0;
}

// Whether every database would be found at the same place, in the same version.
bool SourcesUnchanged(const KeptList& kept) {
    const std::string folder = SatFolder(kept.imported);
    for (const ListSource& source : kept.sources) {
        // A file under its own spelling is found there again as long as it exists (the
        // version below tells); one found ignoring case is looked up again, as a file with
        // the exact spelling may have come.
        if (source.path != JoinPath(folder, SatDatabaseFileName(source.name)) &&
            SatDatabasePath(kept.imported, source.name) != source.path)
            return false;
        const std::optional<FileVersion> now = VersionOfFile(source.path);
        if (!now || !now->SameAs(source.version)) return false;
    }
    return true;
}

void TakeKeptList(const KeptList& kept, TransponderList& list) {
    // The entries are replaced in place: a list shown again keeps its allocations.
    const int count = static_cast<int>(kept.entries.size());
    for (int i = 0; i < count; ++i) {
        if (!list.entries[i]) list.entries[i] = std::make_unique<TransponderEntry>();
        *list.entries[i] = kept.entries[i];
    }
    for (int i = count; i < TransponderList::kMaxEntries; ++i) list.entries[i].reset();
    list.count = count;
}

// The database of an input, read and checked; nullptr after its message. The file's version
// is taken before it is read, so a change while reading shows as another version later.
const LoadedFile* LoadDatabase(const std::string& name, Window* owner,
                               std::map<std::string, LoadedFile>& loaded,
                               std::vector<ListSource>& sources) {
    if (auto it = loaded.find(name); it != loaded.end()) return &it->second;
    const std::string path = SatDatabasePath(ImportedDatabaseActive != 0, name);
    const std::optional<FileVersion> version = VersionOfFile(path);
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
    sources.push_back({name, path, version.value_or(FileVersion{})});
    return &loaded.emplace(name, std::move(file)).first->second;
}

// Fills the list from the databases; false when a database was missing or damaged.
bool BuildList(const BaseUnitRecord& u, Window* owner, TransponderList& list,
               std::vector<ListSource>& sources) {
    std::map<std::string, LoadedFile> loaded;
    for (int i = 0; i < static_cast<int>(BaseUnitRecord::kSatInputCount); ++i) {
        const SatInputEntry& in = u.satInputs[i];
        const std::string name = in.Text(SatInputEntry::kName, SatInputEntry::kNameWidth);
        if (SatInputUnassigned(name) || RepeatsEarlierInput(u, i)) continue;
        const LoadedFile* file = LoadDatabase(name, owner, loaded, sources);
        if (!file) return false;
        const uint8_t letter = in.bytes[SatInputEntry::kBandLetter];
        const std::string lnc =
            in.Text(SatInputEntry::kLncFrequency, SatInputEntry::kLncFrequencyWidth);
        for (const SatFileLine& line : file->lines) {
            if (line.letter != letter) continue;
            // The list holds 600 entries; what comes after is not taken.
            if (list.count >= TransponderList::kMaxEntries) return true;
            auto entry = std::make_unique<TransponderEntry>();
            FillEntry(
                *entry, line, i,
                IfFrequencyText(LeadingNumber(line.frequency), static_cast<char>(letter), lnc));
            list.entries[list.count++] = std::move(entry);
        }
    }
    return true;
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
    const BaseUnitRecord& u = Unit(unit);
    KeptList& kept = KeptListOf(unit);
    if (kept.valid && SameInputs(kept, u) && SourcesUnchanged(kept)) {
        TakeKeptList(kept, list);
        return;
    }
    kept.valid = false;
    list.Clear();
    std::vector<ListSource> sources;
    if (!BuildList(u, owner, list, sources)) return;
    if (!std::all_of(sources.begin(), sources.end(),
                     [](const ListSource& s) { return s.version.settled; }))
        return;
    kept.imported = ImportedDatabaseActive != 0;
    std::memcpy(kept.inputs, u.satInputs, sizeof kept.inputs);
    kept.sources = std::move(sources);
    kept.entries.resize(static_cast<size_t>(list.count));
    for (int i = 0; i < list.count; ++i) kept.entries[i] = *list.entries[i];
    kept.valid = true;
}

}  // namespace koprana
