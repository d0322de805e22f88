/*
 * Builds a ZIP archive in a temporary file beside the target and renames it over the target at the
 * close. CreateZip makes the handle, ZipAdd passes a source file to its Add, and CloseZip runs
 * Close and destroys the handle; all three leave their result in LastZipResult. Add writes a
 * provisional local header, then the data, then the header again with the final values, and
 * collects the directory record in memory for Close. Writes go to explicit offsets counted by
 * position_, so an entry is dropped by moving position_ back. A failed write blocks later adds and
 * the close.
 */
#include "project/ZipWriter.h"

#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <vector>

#include "platform/AtomicFile.h"
#include "platform/Crc32.h"
#include "platform/DeflateEncoder.h"

namespace koprana {

int LastZipResult = 0;

namespace {

constexpr size_t kPieceSize = 16384;
constexpr uint64_t kZipLimit = 0xFFFFFFFFull;  // no ZIP64: every size and offset fits 32 bits
// Set in the provisional local header only; the rewritten one carries checksum and sizes itself,
// so no data descriptor follows the data.
constexpr uint16_t kFlagDescriptor = 0x0008;
constexpr uint16_t kFlagLevel8 = 0x0002;
constexpr uint16_t kMethodStored = 0;
constexpr uint16_t kMethodDeflated = 8;
// Four bytes of id and length, one flag byte, then three 4-byte times in the local header (4 + 1 +
// 12 = 17) or one in the central directory (4 + 1 + 4 = 9).
constexpr uint16_t kLocalExtraLength = 17;
constexpr uint16_t kCentralExtraLength = 9;

// Copied into a handle when it is built, so a change does not touch archives already open.
std::optional<uint64_t> failWritesPast;

// Low byte first whatever the machine's byte order. Bits above the sixteenth are dropped, so the
// range has to be checked before.
void Put16(std::vector<uint8_t>& b, uint32_t v) {
    b.push_back(static_cast<uint8_t>(v));
    b.push_back(static_cast<uint8_t>(v >> 8));
}
void Put32(std::vector<uint8_t>& b, uint32_t v) {
    Put16(b, v & 0xFFFF);
    Put16(b, v >> 16);
}
uint32_t Get32(const uint8_t* p) {
    return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
}

// An end of file before n bytes counts as failure. pread leaves the descriptor's own offset alone,
// which Add relies on when it later reads the source from its start with plain read.
bool ReadAt(int fd, uint8_t* p, size_t n, uint64_t offset) {
    while (n > 0) {
        const ssize_t r = ::pread(fd, p, n, static_cast<off_t>(offset));
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0) return false;
        p += r;
        n -= static_cast<size_t>(r);
        offset += static_cast<uint64_t>(r);
    }
    return true;
}

// May deliver fewer than n bytes: 0 at the end of the file, negative on an error.
long ReadSome(int fd, uint8_t* p, size_t n) {
    for (;;) {
        const ssize_t r = ::read(fd, p, n);
        if (r < 0 && errno == EINTR) continue;
        return static_cast<long>(r);
    }
}

// What the archive records of a source file.
struct SourceInfo {
    uint64_t size = 0;
    uint16_t dosTime = 0, dosDate = 0;
    uint32_t lastWrite = 0, lastAccess = 0, creation = 0;  // Unix times, cut to 32 bits
    uint32_t externalAttributes = 0;
};

// Packs the time as UTC. 2024-03-05 14:30:20 gives the date 44 << 9 | 3 << 5 | 5 = 22629 and the
// time 14 << 11 | 30 << 5 | 10 = 29642; odd seconds round down.
void SetDosTime(time_t t, SourceInfo& info) {
    std::tm tm{};
    // DOS dates begin with 1980, so an earlier or unconvertible time becomes 1980-01-01 00:00:00.
    if (::gmtime_r(&t, &tm) == nullptr || tm.tm_year < 80) {
        tm = std::tm{};
        tm.tm_year = 80, tm.tm_mon = 0, tm.tm_mday = 1;
    } else if (tm.tm_year > 207) {
        // The DOS date's seven year bits end with 2107.
        tm.tm_year = 207, tm.tm_mon = 11, tm.tm_mday = 31;
        tm.tm_hour = 23, tm.tm_min = 59, tm.tm_sec = 58;
    }
    info.dosDate =
        static_cast<uint16_t>((tm.tm_year - 80) << 9 | (tm.tm_mon + 1) << 5 | tm.tm_mday);
    info.dosTime = static_cast<uint16_t>(tm.tm_hour << 11 | tm.tm_min << 5 | tm.tm_sec / 2);
}

// The executable mark that the archives have always carried: a file of more than 40 bytes
// starting 0xAD 0x54 whose 32-bit value at the offset stored at byte 36 is one of four
// signatures. An offset that points outside the file means not executable.
bool LooksExecutable(int fd, uint64_t size) {
    if (size <= 40) return false;
    uint8_t head[40];
    if (!ReadAt(fd, head, sizeof head, 0) || head[0] != 0xAD || head[1] != 0x54) return false;
    const uint64_t offset = Get32(head + 36);
    // The offset is held in 64 bits, so adding 4 to a value near 0xFFFFFFFF cannot wrap round and
    // pass this test.
    if (offset + 4 > size) return false;
    uint8_t word[4];
    if (!ReadAt(fd, word, 4, offset)) return false;
    const uint32_t v = Get32(word);
    return v == 0x5A4D || v == 0x454E || v == 0x454C || v == 0x4550;
}

// Asks the open descriptor, not the path, so attributes and data belong to the same file even if
// the path is replaced meanwhile. Anything but a regular file is refused.
bool ReadSourceInfo(int fd, SourceInfo& info) {
    struct statx sx {};
    if (::statx(fd, "", AT_EMPTY_PATH, STATX_BASIC_STATS | STATX_BTIME, &sx) != 0 ||
        !S_ISREG(sx.stx_mode))
        return false;
    info.size = sx.stx_size;
    const time_t lastWrite = static_cast<time_t>(sx.stx_mtime.tv_sec);
    SetDosTime(lastWrite, info);
    info.lastWrite = static_cast<uint32_t>(lastWrite);
    info.lastAccess = static_cast<uint32_t>(sx.stx_atime.tv_sec);
    // Without a birth time the file system gives, the creation is taken as the last write.
    info.creation =
        (sx.stx_mask & STATX_BTIME) ? static_cast<uint32_t>(sx.stx_btime.tv_sec) : info.lastWrite;
    const bool readOnly = (sx.stx_mode & S_IWUSR) == 0;
    // Unix mode goes to the upper half, Windows attributes to the lower. Without the executable
    // mark a writable file gives 0x81800020 and a read-only one 0x81000021.
    uint32_t unixMode = 0x8000 | 0x0100;
    if (!readOnly) unixMode |= 0x0080;
    if (LooksExecutable(fd, info.size)) unixMode |= 0x0040;
    const uint32_t windows = (readOnly ? 0x01 : 0) | 0x20;
    info.externalAttributes = unixMode << 16 | windows;
    return true;
}

// Owns the temporary file and its descriptor. fd_ is -1 once Close has closed it, and temp_ is
// empty once the file bears the target's name, which leaves the destructor nothing to remove.
class ZipWriterHandle : public ZipHandle {
public:
    ZipWriterHandle(std::string target, std::string temp, int fd)
        : ZipHandle(kWriting),
          target_(std::move(target)),
          temp_(std::move(temp)),
          fd_(fd),
          failPast_(failWritesPast) {}

    ~ZipWriterHandle() override {
        if (fd_ >= 0) ::close(fd_);
        if (!temp_.empty()) ::unlink(temp_.c_str());
    }

    int Add(const std::string& entryName, const std::string& sourcePath);
    int Close();

private:
    bool WriteAt(uint64_t offset, const uint8_t* p, size_t n);
    // position_ moves only after the whole block is written, so it marks the end of the last
    // complete block.
    bool Append(const uint8_t* p, size_t n) {
        if (!WriteAt(position_, p, n)) return false;
        position_ += n;
        return true;
    }
    bool Append(const std::vector<uint8_t>& b) { return Append(b.data(), b.size()); }
    int Fail() {
        failed_ = true;
        return kZipWriteFailed;
    }

    std::vector<uint8_t> LocalHeader(const std::string& name, uint16_t flags, uint16_t method,
                                     const SourceInfo& info, uint32_t crc,
                                     uint32_t compressed) const;

    std::string target_;
    std::string temp_;
    int fd_;
    std::optional<uint64_t> failPast_;
    uint64_t position_ = 0;
    bool failed_ = false;
    std::vector<uint8_t> central_;
    uint32_t entries_ = 0;
    std::unique_ptr<DeflateEncoder> encoder_;
    std::vector<uint8_t> buffer_;
};

// The test limit is compared with the end of the block, so a block that would cross it is not
// written even in part. pwrite may take fewer bytes than asked, hence the loop.
bool ZipWriterHandle::WriteAt(uint64_t offset, const uint8_t* p, size_t n) {
    if (failPast_ && offset + n > *failPast_) return false;
    while (n > 0) {
        const ssize_t w = ::pwrite(fd_, p, n, static_cast<off_t>(offset));
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) return false;
        p += w;
        n -= static_cast<size_t>(w);
        offset += static_cast<uint64_t>(w);
    }
    return true;
}

// The length depends on the name alone, so Add can write the header twice at one offset without
// touching the data behind it.
std::vector<uint8_t> ZipWriterHandle::LocalHeader(const std::string& name, uint16_t flags,
                                                  uint16_t method, const SourceInfo& info,
                                                  uint32_t crc, uint32_t compressed) const {
    std::vector<uint8_t> h;
    h.reserve(30 + name.size() + kLocalExtraLength);
    Put32(h, 0x04034B50);
    Put16(h, 20);
    Put16(h, flags);
    Put16(h, method);
    Put16(h, info.dosTime);
    Put16(h, info.dosDate);
    Put32(h, crc);
    Put32(h, compressed);
    Put32(h, static_cast<uint32_t>(info.size));
    Put16(h, static_cast<uint32_t>(name.size()));
    Put16(h, kLocalExtraLength);
    h.insert(h.end(), name.begin(), name.end());
    // Extended timestamp: 13 bytes follow, a flag byte whose three low bits announce last write,
    // last access and creation, then the times in that order.
    Put16(h, 0x5455);
    Put16(h, 13);
    h.push_back(7);
    Put32(h, info.lastWrite);
    Put32(h, info.lastAccess);
    Put32(h, info.creation);
    return h;
}

// A refusal before the first Append leaves the archive unchanged and open for more entries. After
// that a write error ends the archive, while trouble reading the source drops this entry alone.
int ZipWriterHandle::Add(const std::string& entryName, const std::string& sourcePath) {
    if (fd_ < 0) return kZipFinished;
    if (failed_) return kZipEarlierFailure;
    // The name length and the entry count are 16-bit fields in the archive.
    if (entryName.empty() || sourcePath.empty() || entryName.size() > 0xFFFF || entries_ == 0xFFFF)
        return kZipBadArgument;
    std::string name = entryName;
    for (char& c : name)
        if (c == '\\') c = '/';
    const bool stored = ZipStoresUnpacked(name);
    const uint16_t method = stored ? kMethodStored : kMethodDeflated;

    const int src = ::open(sourcePath.c_str(), O_RDONLY | O_CLOEXEC);
    if (src < 0) return kZipNoFile;
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{src};
    SourceInfo info;
    if (!ReadSourceInfo(src, info)) return kZipNoFile;

    // Without ZIP64 the entry, its offset and the worst a stored fallback could add must
    // stay within 4 GiB; refuse before writing anything.
    const uint64_t headerSize = 30 + name.size() + kLocalExtraLength;
    // Allows five bytes for each 16384-byte piece, two pieces to spare and 8 bytes more: 100000
    // bytes count as 100000 + 5 * (6 + 2) + 8 = 100048.
    const uint64_t worstData = info.size + 5 * (info.size / 16384 + 2) + 8;
    if (info.size >= kZipLimit || position_ + headerSize + worstData > kZipLimit)
        return kZipBadArgument;

    const uint64_t entryStart = position_;
    if (!Append(LocalHeader(name, kFlagDescriptor, method, info, 0,
                            stored ? static_cast<uint32_t>(info.size) : 0)))
        return Fail();

    uint32_t crc = 0;
    uint64_t bytesRead = 0;
    bool readFailed = false;
    // Both branches pull the source through here, so checksum and count cover the same
    // uncompressed bytes. An error is remembered because the stored loop ends on it just as at the
    // end of the file.
    const auto read = [&](uint8_t* p, size_t n) -> long {
        const long r = ReadSome(src, p, n);
        if (r < 0) {
            readFailed = true;
            return r;
        }
        crc = Crc32Continue(crc, p, static_cast<size_t>(r));
        bytesRead += static_cast<uint64_t>(r);
        return r;
    };
    if (stored) {
        buffer_.resize(kPieceSize);
        for (;;) {
            const long r = read(buffer_.data(), buffer_.size());
            if (r <= 0) break;
            if (!Append(buffer_.data(), static_cast<size_t>(r))) return Fail();
        }
    } else {
        if (!encoder_) encoder_ = std::make_unique<DeflateEncoder>();
        // The limit is tested again while deflating, because the source can grow after its size
        // was taken.
        const int r = encoder_->Compress(read, [&](const uint8_t* p, size_t n) {
            return position_ + n <= kZipLimit && Append(p, n);
        });
        if (r == DeflateEncoder::kWriteError) return Fail();
    }
    if (readFailed || bytesRead != info.size) {
        // The file changed or could not be read to its end: the entry is dropped and the
        // next one starts where it began.
        position_ = entryStart;
        return kZipSizeMismatch;
    }
    // With an 8-letter name the header takes 55 bytes, so an entry from 400 to 1000 holds 1000 -
    // 400 - 55 = 545 bytes of data.
    const uint64_t compressed = position_ - entryStart - headerSize;
    const uint16_t flags = stored ? 0 : kFlagLevel8;
    const std::vector<uint8_t> header =
        LocalHeader(name, flags, method, info, crc, static_cast<uint32_t>(compressed));
    // WriteAt and not Append, since position_ has to stay behind the data.
    if (!WriteAt(entryStart, header.data(), header.size())) return Fail();

    // Added only after everything else succeeded, so a dropped or failed entry never reaches the
    // directory.
    std::vector<uint8_t>& c = central_;
    Put32(c, 0x02014B50);
    Put16(c, 0x0B17);
    Put16(c, 20);
    Put16(c, flags);
    Put16(c, method);
    Put16(c, info.dosTime);
    Put16(c, info.dosDate);
    Put32(c, crc);
    Put32(c, static_cast<uint32_t>(compressed));
    Put32(c, static_cast<uint32_t>(info.size));
    Put16(c, static_cast<uint32_t>(name.size()));
    Put16(c, kCentralExtraLength);
    Put16(c, 0);  // comment
    Put16(c, 0);  // disk
    Put16(c, 0);  // internal attributes
    Put32(c, info.externalAttributes);
    Put32(c, static_cast<uint32_t>(entryStart));
    c.insert(c.end(), name.begin(), name.end());
    Put16(c, 0x5455);
    Put16(c, 5);
    // The flag byte is the same as in the local header, though only the last write follows here;
    // the length 5 tells a reader so.
    c.push_back(7);
    Put32(c, info.lastWrite);
    ++entries_;
    return kZipOk;
}

// The order matters: directory and end record, cut, permissions, flush, close, and only then the
// rename, so an incomplete file does not take the target's place. On failure temp_ stays set and
// the destructor removes the file.
int ZipWriterHandle::Close() {
    if (failed_ || fd_ < 0) return kZipWriteFailed;
    const uint64_t centralOffset = position_;
    std::vector<uint8_t> end;
    Put32(end, 0x06054B50);
    Put16(end, 0);
    Put16(end, 0);
    Put16(end, entries_);
    Put16(end, entries_);
    Put32(end, static_cast<uint32_t>(central_.size()));
    Put32(end, static_cast<uint32_t>(centralOffset));
    Put16(end, 0);
    if (centralOffset + central_.size() + end.size() > kZipLimit || !Append(central_) ||
        !Append(end))
        return kZipWriteFailed;
    // A dropped entry may have left bytes behind the end.
    bool ok = ::ftruncate(fd_, static_cast<off_t>(position_)) == 0;
    // mkostemp creates the file for its owner alone, so it gets the ordinary mode before it
    // becomes the target.
    ok = ::fchmod(fd_, static_cast<mode_t>(OrdinaryFileMode())) == 0 && ok;
    ok = ok && FlushFileToDisk(fd_);
    // Closes even after an earlier failure; resetting fd_ keeps the destructor from closing the
    // same number again.
    ok = ::close(fd_) == 0 && ok;
    fd_ = -1;
    if (!ok || !RenameDurably(temp_, target_)) return kZipWriteFailed;
    temp_.clear();
    return kZipOk;
}

}  // namespace

// Looks at the part from the last dot on, ignoring case: "data.tar.GZ" is stored, "data.zip.txt"
// is deflated, and so is a name without a dot.
bool ZipStoresUnpacked(const std::string& entryName) {
    const size_t dot = entryName.rfind('.');
    if (dot == std::string::npos) return false;
    const char* ext = entryName.c_str() + dot;
    static constexpr std::array<const char*, 8> kPacked = {".Z",   ".zip", ".zoo", ".arc",
                                                           ".lzh", ".arj", ".gz",  ".tgz"};
    for (const char* p : kPacked)
        if (::strcasecmp(ext, p) == 0) return true;
    return false;
}

std::unique_ptr<ZipHandle> CreateZip(const std::string& linkOrPath) {
    // Set in advance so that the early returns below report it.
    LastZipResult = kZipNoFile;
    if (linkOrPath.empty()) return nullptr;
    const std::string path = ReplacedFile(linkOrPath);
    if (WriteProtected(path)) return nullptr;
    // In the target's directory, so that the rename stays within one file system. mkostemp puts
    // the name it chose into temp.
    std::string temp = path + ".XXXXXX";
    const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0) return nullptr;
    LastZipResult = kZipOk;
    return std::make_unique<ZipWriterHandle>(path, temp, fd);
}

int ZipAdd(ZipHandle* handle, const std::string& entryName, const std::string& sourcePath) {
    if (handle == nullptr) return LastZipResult = kZipBadArgument;
    if (handle->Kind() != ZipHandle::kWriting) return LastZipResult = kZipWrongKind;
    return LastZipResult = static_cast<ZipWriterHandle*>(handle)->Add(entryName, sourcePath);
}

// A handle of the wrong kind stays with the caller. A writing handle is destroyed even when Close
// fails, so a close cannot be tried twice.
int CloseZip(std::unique_ptr<ZipHandle>& handle) {
    if (!handle) return LastZipResult = kZipBadArgument;
    if (handle->Kind() != ZipHandle::kWriting) return LastZipResult = kZipWrongKind;
    LastZipResult = static_cast<ZipWriterHandle*>(handle.get())->Close();
    handle.reset();
    return LastZipResult;
}

void FailZipWritesPast(std::optional<uint64_t> bytes) {
    failWritesPast = bytes;
}

}  // namespace koprana
