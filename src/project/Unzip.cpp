/*
 * Reads zip archives: OpenZip wraps a reader in a handle, GetZipItem describes an entry or gives
 * the count, UnzipItem writes an entry out as a folder or file, and CloseUnzip ends the handle.
 * The public calls on a handle first check through Reading that it exists and was opened for
 * reading. Both reading and unpacking go through GetItem, which turns an entry's raw fields into a
 * ZipEntry and remembers the last one in the handle. The calls that return a result code also
 * leave it in LastZipResult, as does OpenZip, whose only other sign of failure is a null handle.
 */
#include "project/Unzip.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <ctime>
#include <filesystem>

#include "platform/AtomicFile.h"
#include "platform/Files.h"
#include "platform/ZipReader.h"

namespace koprana {

namespace {

constexpr size_t kPieceSize = 16384;
// The Unix epoch in file time, which counts 100 ns steps from the start of 1601; hence the factor
// 10000000 per second in the two conversions.
constexpr uint64_t kUnixEpochFileTime = 116444736000000000ull;

uint64_t FileTimeOfUnix(int64_t seconds) {
    return static_cast<uint64_t>(seconds * 10000000 + static_cast<int64_t>(kUnixEpochFileTime));
}

int64_t UnixOfFileTime(uint64_t fileTime) {
    return (static_cast<int64_t>(fileTime) - static_cast<int64_t>(kUnixEpochFileTime)) / 10000000;
}

bool HasDrive(const std::string& s) {
    return s.size() >= 2 && std::isalpha(static_cast<unsigned char>(s[0])) && s[1] == ':';
}

// An empty text is not absolute, so Unpack puts the base directory in front of a target without a
// folder part.
bool IsAbsolute(const std::string& s) {
    return !s.empty() && (s[0] == '/' || s[0] == '\\' || HasDrive(s));
}

uint32_t Le32(const uint8_t* p) {
    return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
}

// The DOS date and time read as local time, as the archive's maker wrote them.
uint64_t FileTimeOfDos(uint16_t date, uint16_t time) {
    std::tm tm{};
    // DOS counts years from 1980 and months from 1, tm from 1900 and 0: date 0x5A21 gives year 45
    // + 80 = 125 (2025), month 1 - 1 = 0 (January), day 1.
    tm.tm_year = (date >> 9) + 80;
    tm.tm_mon = ((date >> 5) & 0x0F) - 1;
    tm.tm_mday = date & 0x1F;
    tm.tm_hour = time >> 11;
    tm.tm_min = (time >> 5) & 0x3F;
    // DOS stores seconds halved, so odd seconds are lost.
    tm.tm_sec = (time & 0x1F) * 2;
    // A negative value lets mktime work out whether summer time applied on that date.
    tm.tm_isdst = -1;
    const time_t t = std::mktime(&tm);
    return FileTimeOfUnix(t == static_cast<time_t>(-1) ? 0 : static_cast<int64_t>(t));
}

// The extended-timestamp block ("UT") of a local extra field: each time its flags announce
// and that lies whole inside the block replaces the DOS time.
void ApplyUnixTimes(const std::vector<uint8_t>& extra, ZipEntry& e) {
    size_t pos = 0;
    while (pos + 4 <= extra.size()) {
        const unsigned tag = extra[pos] | extra[pos + 1] << 8;
        const size_t size = extra[pos + 2] | extra[pos + 3] << 8;
        // A block announced longer than the bytes left ends the walk, which keeps the reads below
        // inside `extra`.
        if (pos + 4 + size > extra.size()) break;
        if (tag == 0x5455 && size >= 1) {
            const uint8_t* data = extra.data() + pos + 4;
            const uint8_t flags = data[0];
            size_t at = 1;
            uint64_t* const fields[3] = {&e.lastWrite, &e.lastAccess, &e.creation};
            for (int bit = 0; bit < 3; ++bit) {
                // A time not announced takes up no bytes, so `at` stays: with flags 5 and size 9
                // the write time is read at 1 and the creation time at 5.
                if ((flags & (1u << bit)) == 0) continue;
                if (at + 4 > size) break;
                // Unsigned, as the writer cuts them: a time past January 2038 stays in its
                // century.
                *fields[bit] = FileTimeOfUnix(static_cast<int64_t>(Le32(data + at)));
                at += 4;
            }
        }
        pos += 4 + size;
    }
}

uint32_t AttributesOf(const ZipReader::Entry& r) {
    const unsigned host = r.versionMadeBy >> 8;
    const uint32_t ext = r.externalAttributes;
    if (host == 0 || host == 7 || host == 11 || host == 14)
        return ext & (0x01 | 0x02 | 0x04 | 0x10 | 0x20);
    // For the other hosts the upper 16 bits are taken as a Unix mode: bit 30 is its directory bit,
    // bit 23 the owner's write permission. Mode 0100444 (0x8124) has neither and gives 0x21,
    // archive and read-only; 040755 (0x41ED) has both and gives 0x30.
    uint32_t attributes = 0x20;
    if (ext & (1u << 30)) attributes |= 0x10;
    if ((ext & (1u << 23)) == 0) attributes |= 0x01;
    return attributes;
}

class UnzipHandle : public ZipHandle {
public:
    UnzipHandle(std::unique_ptr<ZipReader> reader, std::string base)
        : ZipHandle(kReading), reader(std::move(reader)), base(std::move(base)) {}

    std::unique_ptr<ZipReader> reader;
    std::string base;  // the current directory at opening, ending in "/"
    int lastIndex = -1;
    ZipEntry last;
};

// On success `result` is left as it was, so callers start it at kZipOk. The kind check is what
// makes the static_cast valid.
UnzipHandle* Reading(ZipHandle* handle, int& result) {
    if (handle == nullptr) {
        result = kZipBadArgument;
        return nullptr;
    }
    if (handle->Kind() != ZipHandle::kReading) {
        result = kZipWrongKind;
        return nullptr;
    }
    return static_cast<UnzipHandle*>(handle);
}

int GetItem(UnzipHandle& h, int index, ZipEntry& entry) {
    // Index -1 asks for the number of entries, returned in `index` of an otherwise empty entry.
    if (index == -1) {
        entry = ZipEntry{};
        entry.index = h.reader->Count();
        return kZipOk;
    }
    if (index < -1 || index >= h.reader->Count()) return kZipBadArgument;
    if (index == h.lastIndex) {
        entry = h.last;
        return kZipOk;
    }
    ZipReader::Entry r;
    switch (h.reader->ReadEntry(index, r)) {
        case ZipReader::kOk: break;
        case ZipReader::kNoLocalExtra: return kZipNoExtraField;
        case ZipReader::kExtraUnreadable: return kZipExtraUnreadable;
        default: return kZipDataUnreadable;
    }
    ZipEntry e;
    e.index = index;
    e.name = SanitiseZipName(r.name);
    e.attributes = AttributesOf(r);
    // The raw name is tested, because sanitising can take the final slash away: "../" becomes
    // empty.
    if (!r.name.empty() && (r.name.back() == '/' || r.name.back() == '\\')) e.attributes |= 0x10;
    // The DOS time fills all three fields first; ApplyUnixTimes then overwrites those it finds, so
    // the order matters.
    e.lastWrite = e.lastAccess = e.creation = FileTimeOfDos(r.dosDate, r.dosTime);
    ApplyUnixTimes(r.localExtra, e);
    e.compressedSize = r.compressedSize;
    e.uncompressedSize = r.uncompressedSize;
    h.last = e;
    // Set only after a full success, so an entry that failed is read anew on the next call.
    h.lastIndex = index;
    entry = std::move(e);
    return kZipOk;
}

int Unpack(UnzipHandle& h, int index, const std::string& target) {
    ZipEntry e;
    if (const int r = GetItem(h, index, e); r != kZipOk) return r;
    namespace fs = std::filesystem;
    std::error_code ec;
    if (e.attributes & 0x10) {
        const fs::path folder = IsAbsolute(target) ? fs::path(target) : fs::path(h.base + target);
        fs::create_directories(folder, ec);
        // The folder's existence decides, since create_directories also returns false for one that
        // was already there.
        return fs::is_directory(folder, ec) ? kZipOk : kZipNoFile;
    }
    const size_t cut = target.find_last_of("/\\");
    std::string folder = cut == std::string::npos ? std::string() : target.substr(0, cut + 1);
    if (!IsAbsolute(folder)) folder = h.base + folder;
    // With base "/home/x/" and target "a/b.txt" the folder is "/home/x/a/" and the file
    // "/home/x/a/b.txt".
    const std::string file = folder + (cut == std::string::npos ? target : target.substr(cut + 1));
    fs::create_directories(folder, ec);

    // An unpacked file takes the place of a read-only one: a second import of an archive
    // replaces what the first left.
    AtomicFile out;
    if (!out.Open(file, true)) return kZipNoFile;
    bool writeFailed = false;
    const int r = h.reader->ReadData(index, kPieceSize, [&](const uint8_t* p, size_t n) {
        if (out.Write(p, n)) return true;
        writeFailed = true;
        return false;
    });
    // Tested before `r`, so that a failed write is not reported as unreadable archive data.
    if (writeFailed) return kZipWriteFailed;
    if (r != ZipReader::kOk) return kZipDataUnreadable;
    if (!out.Commit()) return kZipWriteFailed;
    SetFileTimes(file, UnixOfFileTime(e.lastAccess), UnixOfFileTime(e.lastWrite));
    return kZipOk;
}

}  // namespace

std::string SanitiseZipName(std::string name) {
    static const char* const kParents[] = {"\\..\\", "\\../", "/../", "/..\\"};
    static const char* const kLeading[] = {"../", "..\\", "./"};
    // Removing one part can bring another to the front, so passes repeat until one changes
    // nothing; each change shortens the name, so this ends. "C:/../a/../../b.txt" loses the drive
    // and slash, then all up to the first inner "/../", leaving "../b.txt", then "b.txt".
    for (bool changed = true; changed;) {
        changed = false;
        if (HasDrive(name)) {
            name.erase(0, 2);
            changed = true;
        }
        if (!name.empty() && (name[0] == '/' || name[0] == '\\')) {
            name.erase(0, 1);
            changed = true;
        }
        size_t first = std::string::npos, length = 0;
        for (const char* p : kParents) {
            const size_t at = name.find(p);
            // The earliest match wins; a pattern not found gives npos, which is never below
            // `first`.
            if (at < first) first = at, length = 4;
        }
        if (first != std::string::npos) {
            name.erase(0, first + length);
            changed = true;
        }
        for (const char* p : kLeading) {
            if (name.rfind(p, 0) == 0) {
                name.erase(0, std::char_traits<char>::length(p));
                changed = true;
            }
        }
    }
    return name;
}

// A name ending in a slash gives an empty text, as do "." and "..".
std::string ZipBaseName(const std::string& name) {
    const size_t cut = name.find_last_of("/\\");
    std::string base = cut == std::string::npos ? name : name.substr(cut + 1);
    if (base == "." || base == "..") base.clear();
    return base;
}

std::unique_ptr<ZipHandle> OpenZip(const std::string& path) {
    std::unique_ptr<ZipReader> reader = path.empty() ? nullptr : ZipReader::Open(path);
    if (!reader) {
        LastZipResult = kZipNoFile;
        return nullptr;
    }
    std::error_code ec;
    // Taken once here, so a later change of the current directory does not move relative targets.
    // If it can't be read, the base stays empty.
    std::string base = std::filesystem::current_path(ec).string();
    if (!base.empty() && base.back() != '/' && base.back() != '\\') base += '/';
    LastZipResult = kZipOk;
    return std::make_unique<UnzipHandle>(std::move(reader), std::move(base));
}

int GetZipItem(ZipHandle* handle, int index, ZipEntry& entry) {
    int result = kZipOk;
    UnzipHandle* h = Reading(handle, result);
    return LastZipResult = h ? GetItem(*h, index, entry) : result;
}

int UnzipItem(ZipHandle* handle, int index, const std::string& target) {
    int result = kZipOk;
    UnzipHandle* h = Reading(handle, result);
    // Index -1 must be refused here: GetItem would answer it with the count and kZipOk. A bad
    // handle keeps its own result code.
    if (h && (index < 0 || target.empty())) return LastZipResult = kZipBadArgument;
    return LastZipResult = h ? Unpack(*h, index, target) : result;
}

int CloseUnzip(std::unique_ptr<ZipHandle>& handle) {
    int result = kZipOk;
    // A handle of another kind is refused and stays with the caller.
    if (!Reading(handle.get(), result)) return LastZipResult = result;
    handle.reset();
    return LastZipResult = kZipOk;
}

bool IsUnzipHandle(const ZipHandle* handle) {
    return handle != nullptr && handle->Kind() == ZipHandle::kReading;
}

}  // namespace koprana
