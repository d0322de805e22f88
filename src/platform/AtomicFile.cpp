#include "platform/AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>

namespace koprana {

namespace {

bool failFlush = false;
std::optional<size_t> nextFileRoom;

// The folder that holds `path` ("." for a bare name).
std::string FolderOf(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

}  // namespace

bool FlushFileToDisk(int fd) {
    if (failFlush) {
        failFlush = false;
        errno = EIO;
        return false;
    }
    while (::fsync(fd) != 0) {
        if (errno != EINTR) return false;
    }
    return true;
}

bool RenameDurably(const std::string& temp, const std::string& path) {
    if (::rename(temp.c_str(), path.c_str()) != 0) return false;
    // The new name is on the disk only once the folder is. The file itself is whole by now,
    // so a folder the file system won't flush still holds a complete file under either name.
    const int dir = ::open(FolderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        while (::fsync(dir) != 0 && errno == EINTR) {
        }
        ::close(dir);
    }
    return true;
}

bool CommitClosedFile(const std::string& temp, const std::string& path) {
    const int fd = ::open(temp.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool flushed = FlushFileToDisk(fd);
    ::close(fd);
    return flushed && RenameDurably(temp, path);
}

std::string ReplacedFile(const std::string& path) {
    namespace fs = std::filesystem;
    // Followed link by link, so that a link to a file not there yet leads to where it goes.
    fs::path at = path;
    std::error_code ec;
    for (int hops = 0; hops < 40 && fs::is_symlink(at, ec); ++hops) {
        const fs::path target = fs::read_symlink(at, ec);
        if (ec) return path;
        at = target.is_absolute() ? target : at.parent_path() / target;
    }
    return at.string();
}

void FailNextFileFlush() {
    failFlush = true;
}

void FailFileWritesAfter(size_t bytes) {
    nextFileRoom = bytes;
}

bool WriteProtected(const std::string& path) {
    struct stat st;
    if (::stat(path.c_str(), &st) != 0) return false;
    // The permission bits too: the access check lets the superuser write anything.
    return (st.st_mode & 0222) == 0 || ::access(path.c_str(), W_OK) != 0;
}

unsigned OrdinaryFileMode() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666u & ~static_cast<unsigned>(mask);
}

AtomicFile::~AtomicFile() {
    if (fd_ >= 0) ::close(fd_);
    if (!temp_.empty()) ::unlink(temp_.c_str());
}

bool AtomicFile::Open(const std::string& target, bool replaceProtected) {
    if (fd_ >= 0 || target.empty()) return false;
    target_ = ReplacedFile(target);
    if (!replaceProtected && WriteProtected(target_)) return false;
    std::string temp = target_ + ".XXXXXX";
    fd_ = ::mkostemp(temp.data(), O_CLOEXEC);
    if (fd_ < 0) return false;
    temp_ = temp;
    failed_ = false;
    room_ = nextFileRoom;
    nextFileRoom.reset();
    return true;
}

bool AtomicFile::Write(const uint8_t* bytes, size_t count) {
    if (fd_ < 0 || failed_) return false;
    if (room_) {
        if (count > *room_) {
            failed_ = true;
            errno = ENOSPC;
            return false;
        }
        *room_ -= count;
    }
    while (count > 0) {
        const ssize_t w = ::write(fd_, bytes, count);
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) {
            failed_ = true;
            return false;
        }
        bytes += w;
        count -= static_cast<size_t>(w);
    }
    return true;
}

bool AtomicFile::Commit() {
    if (fd_ < 0 || failed_) return false;
    bool ok = ::fchmod(fd_, static_cast<mode_t>(OrdinaryFileMode())) == 0;
    ok = ok && FlushFileToDisk(fd_);
    ok = ::close(fd_) == 0 && ok;
    fd_ = -1;
    if (!ok || !RenameDurably(temp_, target_)) return false;
    temp_.clear();
    return true;
}

}  // namespace koprana
