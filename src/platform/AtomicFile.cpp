#include "platform/AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace koprana {

unsigned OrdinaryFileMode() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666u & ~static_cast<unsigned>(mask);
}

AtomicFile::~AtomicFile() {
    if (fd_ >= 0) ::close(fd_);
    if (!temp_.empty()) ::unlink(temp_.c_str());
}

bool AtomicFile::Open(const std::string& target) {
    if (fd_ >= 0 || target.empty()) return false;
    target_ = target;
    std::string temp = target + ".XXXXXX";
    fd_ = ::mkostemp(temp.data(), O_CLOEXEC);
    if (fd_ < 0) return false;
    temp_ = temp;
    failed_ = false;
    return true;
}

bool AtomicFile::Write(const uint8_t* bytes, size_t count) {
    if (fd_ < 0 || failed_) return false;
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
    ok = ::close(fd_) == 0 && ok;
    fd_ = -1;
    if (!ok || ::rename(temp_.c_str(), target_.c_str()) != 0) return false;
    temp_.clear();
    return true;
}

}  // namespace koprana
