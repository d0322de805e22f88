/*
 * Finds, lists, reads, replaces and stamps files through POSIX calls. Names can be looked up
 * without regard to case, one path part at a time. WriteFileAtomically fills a temporary file
 * beside the target, which RenameDurably puts in place only when every step before it succeeded.
 * The variables failAfter and unsettledPeriod are shared by the whole process and alter later
 * calls of WriteFileAtomically and VersionOfFile.
 */
#include "platform/Files.h"

#include "platform/AtomicFile.h"
#include "platform/LetterCase.h"

#include <dirent.h>
#include <fcntl.h>
#include <fnmatch.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <ctime>
#include <filesystem>

namespace koprana {

namespace {

// One-shot: WriteFileAtomically resets it on use, so only one write fails.
std::optional<size_t> failAfter;

// Longer than the coarsest clock tick file times advance by (10 ms at 100 Hz), with room for
// the clock being read a tick late.
constexpr int64_t kDefaultUnsettledPeriod = 50'000'000;
int64_t unsettledPeriod = kDefaultUnsettledPeriod;

int64_t Nanoseconds(const timespec& t) {
    return static_cast<int64_t>(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
}

// An exact name wins over any other spelling; otherwise the first matching entry the directory
// yields is taken, with its spelling on disk.
std::optional<std::string> FindEntryIgnoringCase(const std::string& dir, const std::string& name) {
    const std::string exact = JoinPath(dir, name);
    struct stat st;
    if (::stat(exact.c_str(), &st) == 0) return exact;
    DIR* d = ::opendir(dir.empty() ? "." : dir.c_str());
    if (d == nullptr) return std::nullopt;
    std::optional<std::string> found;
    while (dirent* e = ::readdir(d)) {
        if (CompareIgnoringCase(e->d_name, name) == 0) {
            found = JoinPath(dir, e->d_name);
            break;
        }
    }
    ::closedir(d);
    return found;
}

// A write may take only part of the bytes, so the loop goes on with the rest. A result of 0 counts
// as failure, since retrying might never end.
bool WriteAll(int fd, const uint8_t* p, size_t n) {
    while (n > 0) {
        const ssize_t w = ::write(fd, p, n);
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) return false;
        p += w;
        n -= static_cast<size_t>(w);
    }
    return true;
}

}  // namespace

std::string JoinPath(const std::string& dir, const std::string& name) {
    // An empty dir stands for the current directory, as it does in the opendir calls here.
    if (dir.empty()) return name;
    if (dir.back() == '/') return dir + name;
    return dir + "/" + name;
}

std::vector<std::string> ListDirectory(const std::string& dir, const std::string& pattern) {
    std::vector<std::string> names;
    DIR* d = ::opendir(dir.empty() ? "." : dir.c_str());
    if (d == nullptr) return names;
    while (dirent* e = ::readdir(d)) {
        const std::string name = e->d_name;
        if (name == "." || name == "..") continue;
        // FNM_PERIOD hides names with a leading dot unless the pattern starts with one, so * does
        // not list .profile.
        if (::fnmatch(pattern.c_str(), name.c_str(), FNM_CASEFOLD | FNM_PERIOD) == 0)
            names.push_back(name);
    }
    ::closedir(d);
    // Names equal but for case are ordered by their bytes, so the result does not depend on
    // directory order.
    std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
        const int c = CompareIgnoringCase(a, b);
        return c != 0 ? c < 0 : a < b;
    });
    return names;
}

std::optional<std::string> FindPathIgnoringCase(const std::string& dir,
                                                const std::string& relative) {
    std::string path = dir;
    size_t start = 0;
    // For a/b, start goes 0, 2, 4 and stops beyond the size 3. Empty parts, as in a//b, are
    // skipped; an empty relative path returns dir unchecked.
    while (start <= relative.size()) {
        size_t slash = relative.find('/', start);
        if (slash == std::string::npos) slash = relative.size();
        const std::string part = relative.substr(start, slash - start);
        if (!part.empty()) {
            std::optional<std::string> next = FindEntryIgnoringCase(path, part);
            if (!next) return std::nullopt;
            path = *next;
        }
        start = slash + 1;
    }
    return path;
}

namespace {

template <class Bytes>
int ReadWhole(const std::string& path, Bytes& out, size_t maxSize) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (f == nullptr) return kReadCannotOpen;
    int result = kReadOk;
    struct stat st;
    // Asked of the open file, not the path, so that the size belongs to the file being read. A
    // folder may open for reading but is refused here.
    if (::fstat(::fileno(f), &st) != 0 || !S_ISREG(st.st_mode)) {
        result = kReadFailed;
    } else if (static_cast<uint64_t>(st.st_size) > maxSize) {
        result = kReadTooLarge;
    } else {
        out.resize(static_cast<size_t>(st.st_size));
        if (!out.empty() && std::fread(out.data(), 1, out.size(), f) != out.size())
            result = kReadFailed;
    }
    std::fclose(f);
    // A partly read buffer is not handed out. When the file cannot be opened, out keeps what it
    // held.
    if (result != kReadOk) out.clear();
    return result;
}

}  // namespace

int ReadWholeFile(const std::string& path, std::vector<uint8_t>& out, size_t maxSize) {
    return ReadWhole(path, out, maxSize);
}

int ReadWholeFile(const std::string& path, FileBytes& out, size_t maxSize) {
    return ReadWhole(path, out, maxSize);
}

bool WriteFileAtomically(const std::string& path, std::span<const uint8_t> bytes) {
    // Keep the permissions an existing file had; a new file gets the usual ones.
    struct stat st;
    const mode_t mode = ::stat(path.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0644;
    return WriteFileAtomically(path, bytes, mode);
}

bool WriteFileAtomically(const std::string& linkOrPath, std::span<const uint8_t> bytes,
                         unsigned mode) {
    const std::string path = ReplacedFile(linkOrPath);
    if (WriteProtected(path)) return false;
    std::string temp = path + ".XXXXXX";
    // mkstemp writes the real name into temp and creates the file for its owner only, which is why
    // fchmod follows.
    const int fd = ::mkstemp(temp.data());
    if (fd < 0) return false;

    size_t count = bytes.size();
    bool ok = true;
    // Simulated failure: at most the first *failAfter bytes are written, and ok stays false down
    // to the cleanup.
    if (failAfter) {
        count = std::min(count, *failAfter);
        ok = false;
        failAfter.reset();
    }
    // The call stands left of && so that it runs even if ok is already false; the same holds for
    // close.
    ok = WriteAll(fd, bytes.data(), count) && ok;
    ok = ::fchmod(fd, static_cast<mode_t>(mode)) == 0 && ok;
    ok = ok && FlushFileToDisk(fd);
    ok = ::close(fd) == 0 && ok;
    if (ok && RenameDurably(temp, path)) return true;
    ::unlink(temp.c_str());
    return false;
}

std::vector<FolderFile> ListFolder(const std::string& dir, const std::string& pattern) {
    std::vector<FolderFile> files;
    DIR* d = ::opendir(dir.empty() ? "." : dir.c_str());
    if (d == nullptr) return files;
    while (dirent* e = ::readdir(d)) {
        if (::fnmatch(pattern.c_str(), e->d_name, FNM_CASEFOLD | FNM_PERIOD) != 0) continue;
        // PlainFileAt drops folders, . and .. among them. It follows links, so a link to a file is
        // listed under the link's name.
        if (auto file = PlainFileAt(JoinPath(dir, e->d_name))) files.push_back(*file);
    }
    ::closedir(d);
    std::sort(files.begin(), files.end(),
              [](const FolderFile& a, const FolderFile& b) { return a.name < b.name; });
    return files;
}

std::optional<FolderFile> PlainFileAt(const std::string& path) {
    struct stat st;
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
    const size_t slash = path.find_last_of('/');
    return FolderFile{slash == std::string::npos ? path : path.substr(slash + 1),
                      static_cast<uint64_t>(st.st_size), static_cast<int64_t>(st.st_mtime)};
}

std::optional<FileVersion> VersionOfFile(const std::string& path) {
    // The time is read before the file's, so a change after it can only make the file look
    // more recent than it is, never settled too early.
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    struct stat st;
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
    FileVersion v;
    v.device = static_cast<uint64_t>(st.st_dev);
    v.inode = static_cast<uint64_t>(st.st_ino);
    v.size = static_cast<uint64_t>(st.st_size);
    v.changed = Nanoseconds(st.st_ctim);
    v.written = Nanoseconds(st.st_mtim);
    // With the default 50 ms, a file changed at 1.000 s is unsettled at 1.040 s and settled at
    // 1.060 s. The change time is compared because SetFileTimes can set the write time to
    // anything, while the system sets the change time itself.
    v.settled = v.changed < Nanoseconds(now) - unsettledPeriod;
    return v;
}

void SetUnsettledPeriodForTests(int64_t nanoseconds) {
    unsettledPeriod = nanoseconds < 0 ? kDefaultUnsettledPeriod : nanoseconds;
}

bool CreateFolders(const std::string& dir) {
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    // create_directories returns false for a folder that already exists, so the answer comes from
    // this check instead.
    return std::filesystem::is_directory(dir, ec);
}

bool CopyFileReplacing(const std::string& from, const std::string& to) {
    // Through a temporary file like every other write: a copy cut short by a full disk must
    // not take the place of the file it was to replace.
    FileBytes bytes;
    // The whole file is held in memory, up to 1 GiB; a larger one is not copied.
    if (ReadWholeFile(from, bytes, size_t{1} << 30) != kReadOk) return false;
    AtomicFile out;
    return out.Open(to, true) && out.Write(bytes.data(), bytes.size()) && out.Commit();
}

bool RemoveFile(const std::string& path) {
    return ::unlink(path.c_str()) == 0;
}

bool SetFileTimes(const std::string& path, int64_t lastAccess, int64_t lastWrite) {
    // Whole seconds only. The call also renews the file's change time, so VersionOfFile reports it
    // as unsettled for a while.
    const struct timespec times[2] = {{static_cast<time_t>(lastAccess), 0},
                                      {static_cast<time_t>(lastWrite), 0}};
    return ::utimensat(AT_FDCWD, path.c_str(), times, 0) == 0;
}

void FailNextAtomicWriteAfter(size_t bytes) {
    failAfter = bytes;
}

}  // namespace koprana
