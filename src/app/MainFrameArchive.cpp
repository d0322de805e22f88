// The main frame's project archive commands: the project with every side file it needs into
// one ZIP file, and such a file unpacked into the import folder and opened from there.
#include <strings.h>

#include <cctype>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <vector>

#include "app/MainFrame.h"
#include "app/ProjectArchive.h"
#include "platform/Files.h"
#include "project/Globals.h"
#include "project/ProjectFile.h"
#include "project/ProjectTables.h"
#include "project/SettingsFiles.h"
#include "project/Unzip.h"
#include "project/Windows1252.h"
#include "project/ZipWriter.h"
#include "satdb/SatDatabaseFile.h"
#include "satdb/TransponderLists.h"
#include "toolkit/UiHost.h"
#include "toolkit/WinTypes.h"

namespace koprana {

namespace {

namespace fs = std::filesystem;

constexpr const char* kArchiveFilter = "Projektarchive (*.zip)|*.zip||";
constexpr const char* kImportFilter = "Projektarchive (*.zip)|*.zip|";
constexpr const char* kLcnDatabaseFile = "lcn_database.dat";

std::string Folded(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// The files an import replaced or added in the import folders, to put back when no project
// comes of it: the project still open may be an earlier import that uses them.
class ImportUndo {
public:
    // Keeps what `path` holds before it is replaced; false when that cannot be read.
    bool Keep(const std::string& path) {
        Kept kept{path, std::nullopt};
        std::error_code ec;
        if (fs::exists(path, ec)) {
            std::vector<uint8_t> bytes;
            if (ReadWholeFile(path, bytes, kMaxKeptFile) != kReadOk) return false;
            kept.before = std::move(bytes);
        }
        kept_.push_back(std::move(kept));
        return true;
    }
    // Returns the files that could not be put back.
    std::vector<std::string> PutBack() {
        std::vector<std::string> failed;
        for (auto it = kept_.rbegin(); it != kept_.rend(); ++it) {
            std::error_code ec;
            // A file whose entry could not be unpacked was never touched (it may be
            // read-only, which a save leaves alone).
            std::vector<uint8_t> now;
            if (it->before && ReadWholeFile(it->path, now, kMaxKeptFile) == kReadOk &&
                now == *it->before)
                continue;
            const bool ok = it->before ? WriteFileAtomically(it->path, *it->before)
                                       : fs::remove(it->path, ec) || !fs::exists(it->path, ec);
            if (!ok) failed.push_back(it->path);
        }
        kept_.clear();
        return failed;
    }

private:
    static constexpr size_t kMaxKeptFile = 256u << 20;
    struct Kept {
        std::string path;
        std::optional<std::vector<uint8_t>> before;
    };
    std::vector<Kept> kept_;
};

// An existing file at `path`, found ignoring case in its folder.
std::optional<std::string> Existing(const std::string& path) {
    const size_t cut = path.find_last_of('/');
    const std::string dir = cut == std::string::npos ? std::string() : path.substr(0, cut);
    const std::string name = cut == std::string::npos ? path : path.substr(cut + 1);
    if (name.empty()) return std::nullopt;
    std::optional<std::string> found = FindPathIgnoringCase(dir, name);
    std::error_code ec;
    if (!found || !fs::is_regular_file(*found, ec)) return std::nullopt;
    return found;
}

bool EndsWithIgnoringCase(const std::string& s, const char* end) {
    const size_t n = std::char_traits<char>::length(end);
    return s.size() >= n && ::strcasecmp(s.c_str() + s.size() - n, end) == 0;
}

std::string Lines(const std::vector<std::string>& names) {
    std::string text;
    for (const std::string& n : names) text += (text.empty() ? "" : "\n") + n;
    return text;
}

}  // namespace

std::vector<std::string> ProjectArchiveSources() {
    std::vector<std::string> candidates;
    candidates.push_back(ProjectPath);
    candidates.push_back(LcnFileOf(ProjectPath));
    // The channel file comes from where the project's TV norm is read for this project; an
    // imported project that brought its own (the program folder has none) passes that one on,
    // so a project handed on twice keeps its channel names.
    const bool imported = ImportedDatabaseActive != 0;
    const std::string norm = Settings().Text(ProjectSettings::kTvNormName, 21);
    if (!norm.empty() && SatNameUsable(norm)) {
        const std::string file = Cp1252ToUtf8(norm) + ".tvn";
        const std::string own = JoinPath(ProgramDir, file);
        candidates.push_back(imported && !Existing(own)
                                 ? JoinPath(fs::path(SatFolder(true)).parent_path().string(), file)
                                 : own);
    }
    candidates.push_back(JoinPath(ProgramDir, kPcSetupFile));
    candidates.push_back(JoinPath(SatFolder(imported), kLcnDatabaseFile));
    for (const std::string& name : UsedSatelliteNames())
        if (SatNameUsable(name)) candidates.push_back(SatDatabasePath(imported, name));

    std::vector<std::string> files;
    for (const std::string& c : candidates)
        if (std::optional<std::string> found = Existing(c)) files.push_back(*found);
    return files;
}

void CMainFrame::ArchiveProject() {
    int saved;
    if (ProjectUntitled) {
        MessageBox(this, "The project file will be saved first!", "Information!", MB_OK);
        saved = SaveAs();
    } else {
        saved = SaveProject();
    }
    // Without a written project there is nothing to archive.
    if (!saved || ProjectUntitled) return;

    FileDialogSpec spec;
    spec.save = true;
    spec.title = "Projektarchiv speichern unter";
    spec.filter = kArchiveFilter;
    spec.defaultExt = "*.zip";
    spec.initialName = ProjectPath.size() >= 3
                           ? ProjectPath.substr(0, ProjectPath.size() - 3) + "zip"
                           : ProjectPath;
    spec.overwritePrompt = true;
    const std::optional<std::string> chosen = Host().ChooseFile(this, spec);
    if (!chosen) return;

    const auto failed = [this] {
        MessageBox(this, "The archive could not be created!", "Attention!",
                   MB_OK | MB_ICONEXCLAMATION);
    };
    std::unique_ptr<ZipHandle> zip = CreateZip(*chosen);
    if (!zip) return failed();
    std::vector<std::string> unreadable;
    for (const std::string& file : ProjectArchiveSources()) {
        const int r = ZipAdd(zip.get(), file, file);
        if (r == kZipWriteFailed || r == kZipEarlierFailure) return failed();  // drops the archive
        if (r != kZipOk) unreadable.push_back(file);
    }
    if (CloseZip(zip) != kZipOk) return failed();
    if (!unreadable.empty())
        MessageBox(this,
                   "The following files could not be read and are missing in the archive:\n\n" +
                       Lines(unreadable),
                   "Attention!", MB_OK | MB_ICONEXCLAMATION);
    MessageBox(this, "Project file successfully archived!", "Information!", MB_OK);
}

void CMainFrame::ImportProjectArchive() {
    if (!CloseProject()) return;
    // Closing emptied the lists the unit's window picks programs from: when no project
    // comes, the one still open shows its unit again, which fills them.
    if (!ImportChosenArchive()) ReshowUnit();
}

bool CMainFrame::ImportChosenArchive() {
    FileDialogSpec spec;
    spec.title = "Projektarchiv importieren";
    spec.filter = kImportFilter;
    spec.defaultExt = "*.zip";
    const std::optional<std::string> chosen = Host().ChooseFile(this, spec);
    if (!chosen) return false;
    std::unique_ptr<ZipHandle> zip = OpenZip(*chosen);
    if (!zip) {
        MessageBox(this, "The project archive could not be opened!", "Information!", MB_OK);
        return false;
    }
    const std::string satFolder = SatFolder(true);
    const std::string importFolder = fs::path(satFolder).parent_path().string();
    std::error_code ec;
    fs::create_directories(satFolder, ec);

    ZipEntry count;
    GetZipItem(zip.get(), -1, count);
    // Everything lands flat in the import folders, under its base name only. Names that are no
    // UTF-8 come from a program that keeps Windows-1252; the disk's names are UTF-8.
    auto landing = [&](const ZipEntry& e) -> std::optional<std::string> {
        const std::string base = NameAsUtf8(ZipBaseName(e.name));
        if (base.empty() || (e.attributes & 0x10)) return std::nullopt;
        // The program finds its satellite folder in any case, so it is archived in any case.
        const bool satellite = Folded(e.name).find("satelliten") != std::string::npos;
        return JoinPath(satellite ? satFolder : importFolder, base);
    };
    // The spellings each name has among the archive's own entries: a program that tells
    // letter cases apart may keep two databases whose names differ only so.
    std::map<std::string, std::set<std::string>> spellings;
    for (int i = 0; i < count.index; ++i) {
        ZipEntry e;
        if (GetZipItem(zip.get(), i, e) != kZipOk) continue;
        if (const auto path = landing(e)) spellings[Folded(*path)].insert(*path);
    }
    std::string project;
    bool projectInArchive = false;
    std::vector<std::string> failures;
    ImportUndo undo;
    for (int i = 0; i < count.index; ++i) {
        ZipEntry e;
        if (GetZipItem(zip.get(), i, e) != kZipOk) {
            failures.push_back("#" + std::to_string(i + 1));
            continue;
        }
        const std::optional<std::string> exact = landing(e);
        if (!exact) continue;
        const bool isProject = EndsWithIgnoringCase(*exact, ".m24");
        projectInArchive = projectInArchive || isProject;
        // An earlier import's copy spelled in other letters is the same file to every lookup
        // (they ignore case): it is replaced, not left beside the new one to be found first.
        // Names the archive itself holds in several spellings keep each its own file (the
        // lookups take an exact spelling first).
        const fs::path at(*exact);
        const std::string target =
            spellings[Folded(*exact)].size() > 1
                ? *exact
                : FindPathIgnoringCase(at.parent_path().string(), at.filename().string())
                      .value_or(*exact);
        if (!undo.Keep(target) || UnzipItem(zip.get(), i, target) != kZipOk) {
            failures.push_back(e.name);
            continue;
        }
        if (isProject) project = target;
    }
    CloseUnzip(zip);
    if (!failures.empty())
        MessageBox(this,
                   "The following entries of the project archive could not be unpacked:\n\n" +
                       Lines(failures),
                   "Information!", MB_OK | MB_ICONEXCLAMATION);
    if (project.empty()) {
        ReportNotPutBack(undo.PutBack());
        // A project file that could not be unpacked was named with the entries above.
        if (!projectInArchive)
            MessageBox(this, "The project archive holds no project file!", "Information!",
                       MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    const int wasActive = ImportedDatabaseActive;
    const int wasAvailable = ImportedDatabaseAvailable;
    ImportedDatabaseActive = 1;
    ImportedDatabaseAvailable = 1;
    if (ReadProjectFile(project)) {
        RebuildRecentFileMenu();
        return true;
    }
    ImportedDatabaseActive = wasActive;
    ImportedDatabaseAvailable = wasAvailable;
    ReportNotPutBack(undo.PutBack());
    return false;
}

// The project still open may use the earlier import's files: those the import replaced and
// could not put back are named.
void CMainFrame::ReportNotPutBack(const std::vector<std::string>& paths) {
    if (paths.empty()) return;
    MessageBox(
        this, "The following files of the earlier import could not be put back:\n\n" + Lines(paths),
        "Attention!", MB_OK | MB_ICONEXCLAMATION);
}

}  // namespace koprana
