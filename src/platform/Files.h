#pragma once

// Files as the program sees them. The settings and data files were named on a file system
// that ignores case ("NORM_TV.CFG", "Karten.cfg", ".TVN"), so names are looked up ignoring
// case and the disk's own spelling is kept. Every file the program writes goes to a
// temporary name beside the target and is renamed into place only when every byte is out,
// so an interrupted or failed write leaves the old file as it was. The file is on the disk
// before it takes the name, and the folder after, so a power cut at any moment leaves either
// the old file or the new one whole.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace koprana {

// dir + "/" + name (no separator added when dir is empty or already ends with one).
std::string JoinPath(const std::string& dir, const std::string& name);

// The path of `relative` below `dir` ("BC_Import/tmp/replace_status.txt"), each component
// matched ignoring case; an exact match wins over others. Nothing when a component is
// missing.
std::optional<std::string> FindPathIgnoringCase(const std::string& dir,
                                                const std::string& relative);

// The names of the entries of `dir` that match the wildcard `pattern` ("*.m24": '*' any run
// of characters, '?' one), ignoring case, sorted by name ignoring case. Entries of every
// kind are listed; a caller that opens them says which it cannot open.
std::vector<std::string> ListDirectory(const std::string& dir, const std::string& pattern);

enum ReadFileResult { kReadOk = 0, kReadCannotOpen = 1, kReadTooLarge = 2, kReadFailed = 3 };

// Reads a whole file; files larger than maxSize are refused without reading them.
int ReadWholeFile(const std::string& path, std::vector<uint8_t>& out, size_t maxSize);

// An allocator whose growth of a vector leaves the new elements unset: for a buffer that a
// read overwrites at once, where clearing a large file's bytes first would cost as much as
// the read.
template <class T>
struct UnsetOnGrowth : std::allocator<T> {
    UnsetOnGrowth() noexcept = default;
    template <class U>
    UnsetOnGrowth(const UnsetOnGrowth<U>&) noexcept {}
    template <class U>
    void construct(U* p) noexcept {
        ::new (static_cast<void*>(p)) U;
    }
    template <class U, class... Args>
    void construct(U* p, Args&&... args) {
        ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
    }
};
using FileBytes = std::vector<uint8_t, UnsetOnGrowth<uint8_t>>;
// The same into a buffer that is not cleared before the read: for the large files.
int ReadWholeFile(const std::string& path, FileBytes& out, size_t maxSize);

// Writes the bytes to a temporary file beside `path`, checks every write, flushes the file to
// the disk, closes it and renames it over `path` durably (platform/AtomicFile.h). Returns true when
// the file is in place; on false the target is unchanged and the temporary file is removed.
bool WriteFileAtomically(const std::string& path, std::span<const uint8_t> bytes);
// The same with the given permissions for the new file (0600 for a file with a password).
bool WriteFileAtomically(const std::string& path, std::span<const uint8_t> bytes, unsigned mode);

// A plain file of a folder listing: its name as the disk spells it, size and last write.
struct FolderFile {
    std::string name;
    uint64_t size = 0;
    int64_t lastWrite = 0;  // Unix seconds, UTC
};

// The plain files of `dir` whose names match the wildcard `pattern` ("*.sat") ignoring case,
// sorted by name. Folders and other kinds of entry are left out.
std::vector<FolderFile> ListFolder(const std::string& dir, const std::string& pattern);
// The size and last write of the plain file at `path`; nothing when there is none.
std::optional<FolderFile> PlainFileAt(const std::string& path);

// One version of a file's bytes as the file system tells it apart without reading them: the
// file (device, inode), its size and its last change and write, to the nanosecond. A file
// rewritten or replaced gets another version, with one exception that `settled` covers:
// file times advance in clock ticks, so a second change within the tick of the last one
// can keep every value. While the last change is that recent the version is not settled,
// and only a settled version may stand for the bytes read after it was taken.
struct FileVersion {
    uint64_t device = 0, inode = 0, size = 0;
    int64_t changed = 0, written = 0;  // nanoseconds since 1970
    bool settled = false;
    bool SameAs(const FileVersion& o) const {
        return device == o.device && inode == o.inode && size == o.size && changed == o.changed &&
               written == o.written;
    }
};
// The version of the plain file at `path`; nothing when there is none.
std::optional<FileVersion> VersionOfFile(const std::string& path);

// Makes the folder and every missing one above it; true when it exists afterwards.
bool CreateFolders(const std::string& dir);
// Copies a file over another, replacing it (also a write-protected one); true when the copy
// is complete and in place. On false the target is unchanged.
bool CopyFileReplacing(const std::string& from, const std::string& to);
bool RemoveFile(const std::string& path);
// Gives the file these last-access and last-write times (Unix seconds).
bool SetFileTimes(const std::string& path, int64_t lastAccess, int64_t lastWrite);

// Tests: makes the next atomic write stop after `bytes` bytes as a full disk would, before
// the rename.
void FailNextAtomicWriteAfter(size_t bytes);
// Tests: how long after its last change a file's version stays unsettled (nanoseconds;
// negative restores the default). Zero lets a test settle a file it has just written.
void SetUnsettledPeriodForTests(int64_t nanoseconds);

}  // namespace koprana
