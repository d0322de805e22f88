/*
 * Moves a project between PC and bus controller as single files, with the shared BcFileIndex as
 * their table of contents. Export fills the index from the project, writes it to disk and sends it
 * ahead of the files it names. Import fetches the index first and then requests what it lists. A
 * third path fetches just the index and the project file and copies the bus controller section
 * into the current settings. Each of the three clears the index before use, and a result of 0
 * means success while other values are passed up to the caller.
 */
#include "busctl/ProjectExchange.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "comm/BcFileTransfer.h"
#include "comm/BcLink.h"
#include "comm/BcLogin.h"
#include "comm/DeviceRequest.h"
#include "platform/Clock.h"
#include "platform/Files.h"
#include "project/Globals.h"
#include "project/ProjectFile.h"
#include "project/ProjectFileFormat.h"
#include "project/ProjectTables.h"
#include "project/VersionText.h"
#include "project/Windows1252.h"
#include "toolkit/Controls.h"
#include "toolkit/UiHost.h"
#include "toolkit/WinTypes.h"

namespace koprana {

namespace {

constexpr const char* kLcnDatabase = "lcn_database.dat";

// The format must contain exactly one %s. Text beyond 599 bytes is cut off.
std::string WithPath(const char* format, const std::string& path) {
    char text[600];
    std::snprintf(text, sizeof text, format, path.c_str());
    return text;
}

// The file name part of a path (behind its last separator).
std::string FileNamePart(const std::string& path) {
    // Accepts both kinds of separator: "a\b/c.lcn" gives "c.lcn". A path without one is returned
    // whole.
    const size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool Readable(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return static_cast<bool>(in);
}

// Compares the last three letters in lower case only and does not ask for a dot.
bool EndsWithLcn(const std::string& name) {
    return name.size() >= 3 && name.compare(name.size() - 3, 3, "lcn") == 0;
}

// Lists each satellite name once, however many inputs or units use it: two units with the same
// satellite cause one database to be sent. Empty names and "open" are passed over.
void CollectSatellites(BcFileIndex& index) {
    std::vector<std::string> names;
    const int units = ProjectUnitCount();
    for (int unit = 0; unit < units; ++unit) {
        for (const SatInputEntry& input : Unit(unit).satInputs) {
            const std::string name = input.Text(SatInputEntry::kName, SatInputEntry::kNameWidth);
            if (name.empty() || name == "open") continue;
            bool known = false;
            for (const std::string& n : names) known = known || n == name;
            if (known) continue;
            // The first name the index refuses ends the collection; the names added before it
            // stay.
            if (!index.AddSatellite(name)) return;
            names.push_back(name);
        }
    }
}

void CollectFurtherFiles(BcFileIndex& index) {
    // The LCN table is found in any case and sent under the name the project gives it.
    if (!ProjectPath.empty() && Readable(BcExportPath("", bcfile::kLcn)))
        index.AddFile(Utf8ToCp1252(FileNamePart(LcnFileOf(ProjectPath))));
    // Files are listed only if they can be opened now, because SendExportedFiles later sends every
    // name in the index and stops at the first failure.
    if (Readable(BcExportPath(kLcnDatabase, bcfile::kDatabase))) index.AddFile(kLcnDatabase);
    const std::string norm = Settings().Text(ProjectSettings::kTvNormName, 21);
    if (!norm.empty() && Readable(BcExportPath(norm + ".tvn", bcfile::kPlain)))
        index.AddFile(norm + ".tvn");
}

// The index hands back bare names, so the transfer kind is worked out again from the name: the
// database by its exact name, LCN tables by their ending, and the rest, such as a .tvn file, as
// plain.
int ExportKind(const std::string& name) {
    if (name == kLcnDatabase) return bcfile::kDatabase;
    return EndsWithLcn(name) ? bcfile::kLcn : bcfile::kPlain;
}

// Callers may pass no progress bar.
void Step(ProgressBar* progress) {
    if (progress) progress->StepIt();
}

// Returns 1 so that a caller can show the message and leave in one statement.
int CannotOpenIndex(const std::string& path) {
    MessageBox(nullptr, WithPath("File to be imported cannot be opened!\n\n (%s)", path),
               ApplicationTitle, MB_OK | MB_ICONEXCLAMATION);
    return 1;
}

// Once logged in, a transfer shows nothing when the link drops or stalls or the bus
// controller refuses a block; every other failure has had its message.
int NotFetched(int r) {
    if (r == bcresult::kNoConnection || r == bcresult::kTimeout || r == bcresult::kFileRefused)
        MessageBox(nullptr, "The project could not be fetched from the TQ7!", "Error!",
                   MB_OK | MB_ICONEXCLAMATION);
    return r;
}

// The index, the project, its databases and its further files, in this order.
int SendExportedFiles(ProgressBar* progress, BcFileIndex& index, const std::string& name) {
    const uint8_t out = bcfile::kModeToBusController;
    if (progress) progress->SetPos(40);
    if (int r = BcFileTransfer(BcFileIndex::kFileName, out, bcfile::kPlain, false); r != 0)
        return r;
    if (progress) progress->SetPos(50);
    if (int r = BcFileTransfer(name, out, bcfile::kProject, false); r != 0) return r;
    for (int i = 0; i < index.SatelliteCount(); ++i) {
        Step(progress);
        // The index holds satellite names without an extension; ImportProjectFromBc appends the
        // same ".sat", so the two must stay alike.
        if (int r = BcFileTransfer(index.Satellite(i) + ".sat", out, bcfile::kDatabase, false);
            r != 0)
            return r;
    }
    for (int i = 0; i < index.FileCount(); ++i) {
        Step(progress);
        const std::string file = index.File(i);
        if (int r = BcFileTransfer(file, out, ExportKind(file), false); r != 0) return r;
    }
    // Reached only when every file has gone through; a broken transmission leaves the tick
    // untouched.
    LastRequestTick = TheClock().TickCount();
    return 0;
}

}  // namespace

// Checks the name, builds the index, writes it to disk and only then starts sending. Problems
// found before the transfer show a message and return 1 with nothing sent.
int ExportProjectToBc(ProgressBar* progress) {
    BcFileIndex& index = TheBcFileIndex();
    index.Clear();
    const std::string name = Utf8ToCp1252(FileNamePart(ProjectPath));
    // The bus controller keeps names in Windows-1252: a name with other characters would be
    // stored there under question marks.
    if (name.empty() || !CharacterOutsideCp1252(FileNamePart(ProjectPath)).empty()) {
        MessageBox(nullptr, "Dateiname ungültig!\n\nBitte geben Sie einen gültigen Dateinamen ein!",
                   ApplicationTitle, MB_OK);
        return 1;
    }
    // The length is taken after conversion to Windows-1252, where each character is one byte: "ü"
    // counts once here but would count twice in UTF-8.
    if (name.size() > BcFileIndex::kMaxNameLength) {
        MessageBox(nullptr, "Dateiname zu lang! Max. 50 Zeichen erlaubt!", ApplicationTitle, MB_OK);
        return 1;
    }
    index.SetProjectName(name);
    CollectSatellites(index);
    CollectFurtherFiles(index);

    const std::string indexPath = JoinPath(ProgramDir, BcFileIndex::kFileName);
    // The transfer is given nothing but a file name, so the index must be on disk before
    // SendExportedFiles begins.
    if (!WriteFileAtomically(indexPath, index.bytes)) {
        MessageBox(nullptr,
                   WithPath("The info file to be exported cannot be created!\n\n (%s)", indexPath),
                   ApplicationTitle, MB_OK | MB_ICONEXCLAMATION);
        return 1;
    }
    // Cleared only once the index has been written; the earlier returns leave the flag as it was.
    BcProjectIdCheckPending = 0;
    const int r = SendExportedFiles(progress, index, name);
    // A transmit broken off leaves the bus controller's project as it was: the next login
    // compares the two again.
    if (r != 0) BcProjectIdCheckPending = 1;
    return r;
}

// Stops at the first file that fails and returns its result. Files fetched up to then are not
// removed here.
int ImportProjectFromBc() {
    BcFileIndex& index = TheBcFileIndex();
    index.Clear();
    // The login first: its failures speak for themselves, the transfers' do not.
    if (int r = BcEnsureLogin(); r != 0) return r;
    const int fetched = BcFileTransfer(BcFileIndex::kFileName, 0, bcfile::kPlain, false);
    // A refusal of the index itself means there is no project to fetch, so it gets its own message
    // instead of the general one in NotFetched.
    if (fetched == bcresult::kFileRefused) {
        MessageBox(nullptr, "There are no project data on the TQ 7 present!", ApplicationTitle,
                   MB_OK | MB_ICONEXCLAMATION);
        BcSocket().closed = 1;
        return fetched;
    }
    if (fetched != 0) return NotFetched(fetched);

    const std::string path = JoinPath(BcImportDir(), BcFileIndex::kFileName);
    std::vector<uint8_t> data;
    // Reads back the file just fetched, with twice the index size as the limit. The names used
    // below come from this loaded copy, so a file that cannot be read or loaded ends the import.
    if (ReadWholeFile(path, data, 2 * sizeof index.bytes) != kReadOk || !index.Load(data))
        return CannotOpenIndex(path);

    if (int r = BcFileTransfer(index.ProjectName(), 0, bcfile::kPlain, false); r != 0)
        return NotFetched(r);
    for (int i = 0; i < index.SatelliteCount(); ++i)
        if (int r = BcFileTransfer(index.Satellite(i) + ".sat", 0, bcfile::kDatabase, false);
            r != 0)
            return NotFetched(r);
    for (int i = 0; i < index.FileCount(); ++i) {
        const std::string file = index.File(i);
        // Only the LCN database has a kind of its own on this way; LCN tables arrive as plain
        // files, unlike in ExportKind.
        const int kind = file == kLcnDatabase ? bcfile::kDatabase : bcfile::kPlain;
        if (int r = BcFileTransfer(file, 0, kind, false); r != 0) return NotFetched(r);
    }
    return 0;
}

// Fetches into the tmp folder, apart from the files of a full import, and changes nothing in the
// project except its bus controller settings.
int ReadBcSettingsFromBcProject() {
    constexpr int kImportTmp = 2;  // a fetched file's kind: the import folder's tmp folder
    BcFileIndex& index = TheBcFileIndex();
    index.Clear();
    if (int r = BcEnsureLogin(); r != 0) return r;
    if (int r = BcFileTransfer(BcFileIndex::kFileName, 0, kImportTmp, false); r != 0)
        return NotFetched(r);
    const std::string dir = JoinPath(BcImportDir(), "tmp");
    const std::string indexPath = JoinPath(dir, BcFileIndex::kFileName);
    std::vector<uint8_t> data;
    if (ReadWholeFile(indexPath, data, 2 * sizeof index.bytes) != kReadOk || !index.Load(data))
        return CannotOpenIndex(indexPath);
    if (int r = BcFileTransfer(index.ProjectName(), 0, kImportTmp, false); r != 0)
        return NotFetched(r);
    // The index keeps the name in Windows-1252, which the transfer takes as it is; the local path
    // needs it in UTF-8.
    const std::string projectPath = JoinPath(dir, Cp1252ToUtf8(index.ProjectName()));
    // The limit is 64 * 1,048,576 = 67,108,864 bytes.
    if (ReadWholeFile(projectPath, data, 64u << 20) != kReadOk) return CannotOpenIndex(projectPath);
    static const std::string kKey = "[Buscontroller]";
    // Built from the whole range, so zero bytes in binary sections do not end the search early.
    const std::string text(data.begin(), data.end());
    size_t at = text.find(kKey);
    // A project without this section counts as success and leaves the settings alone.
    if (at == std::string::npos) return 0;
    at += kKey.size();
    // Steps over the line break after the key, if there is one. A key found at 100 is 15
    // characters long, so the data starts at 115, or at 117 behind a line break.
    if (text.compare(at, 2, "\r\n") == 0) at += 2;
    BusControllerSettings& settings = Project().busController;
    // A section cut short would half-change the settings: take it only whole.
    if (data.size() - at >= sizeof settings.bytes)
        std::memcpy(settings.bytes, data.data() + at, sizeof settings.bytes);
    return 0;
}

}  // namespace koprana
