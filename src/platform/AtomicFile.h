#pragma once

// A file written piece by piece under a temporary name beside its target and renamed into
// place only when every byte is out and on the disk, so an interrupted write or a power cut
// leaves the old file (or none) as it was, or the new one whole. The new file gets the ordinary
// permissions the user's umask gives, whatever the old file had.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace koprana {

class AtomicFile {
public:
    AtomicFile() = default;
    // Removes the temporary file unless Commit put it in place.
    ~AtomicFile();
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    // Creates the temporary file beside `target`; false when that is not possible, or when
    // `target` is write-protected and not `replaceProtected`.
    bool Open(const std::string& target, bool replaceProtected = false);
    // Appends bytes; false (and every later Write and Commit false) when writing failed.
    bool Write(const uint8_t* bytes, size_t count);
    // Flushes the file to the disk, closes it and renames it over the target durably; false
    // (the target unchanged) when any step failed.
    bool Commit();

private:
    std::string target_;
    std::string temp_;
    int fd_ = -1;
    bool failed_ = false;
    std::optional<size_t> room_;  // tests: the bytes the file takes before a write fails
};

// The two steps every file that replaces another takes, for writers that stream a temporary
// file of their own. Flushes the open file's data to the disk; false when the disk reports a
// failure (the file must not replace anything then).
bool FlushFileToDisk(int fd);
// Renames the flushed temporary file over `path`, then flushes the folder so the new name
// survives a power cut. False when the rename failed (the temporary file is still there).
bool RenameDurably(const std::string& temp, const std::string& path);
// Both for a temporary file another library wrote and closed; false when either failed.
bool CommitClosedFile(const std::string& temp, const std::string& path);

// Tests: makes the next flush to the disk fail as a disk error would.
void FailNextFileFlush();
// Tests: the next AtomicFile opened takes `bytes` bytes, then refuses a write as a full disk
// would.
void FailFileWritesAfter(size_t bytes);

// The file a save at `path` replaces: a symbolic link there (a project kept on a share
// through a link) is followed to the file it names, so that the link stays and the linked
// file takes the new bytes. `path` itself otherwise.
std::string ReplacedFile(const std::string& path);

// Whether a save must leave the file at `path` alone: it exists and nobody may write it, or
// this user may not. The rename that puts a new file in place asks only the folder, so it
// would replace a file the installer protected.
bool WriteProtected(const std::string& path);

// The permissions of a newly created ordinary file under the current umask.
unsigned OrdinaryFileMode();

}  // namespace koprana
