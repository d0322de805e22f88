/*
 * Builds small ZIP archives in a temporary folder and judges them from outside: minizip, unzip and
 * Python unpack them, and little-endian helpers decode the header bytes by offset. A test writes
 * its source files and hands entry and source pairs to the fixture, which creates, adds and closes
 * in that order; the finished file is then read back. Tests about failures drive the handle
 * directly, because they need the result of each step. The limit that makes writes fail is held
 * outside the handle and outlives an archive, so it has to be lifted again after use.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <unzip.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "project/TempDir.h"
#include "project/ZipWriter.h"
#include "support/ByteSamples.h"

namespace koprana {

namespace {

using Bytes = std::vector<uint8_t>;

// Each byte goes through uint8_t first: where char is signed, 0x8D would otherwise widen to
// 0xFFFFFF8D and its ones would swamp the other three bytes. There is no bounds check, so at + 3
// must lie inside the string.
uint32_t Le32(const std::string& b, size_t at) {
    return uint32_t(uint8_t(b[at])) | uint32_t(uint8_t(b[at + 1])) << 8 |
           uint32_t(uint8_t(b[at + 2])) << 16 | uint32_t(uint8_t(b[at + 3])) << 24;
}
uint16_t Le16(const std::string& b, size_t at) {
    // Both operands are promoted to int, and the result is at most 0xFFFF, so the cast loses
    // nothing.
    return static_cast<uint16_t>(uint8_t(b[at]) | uint8_t(b[at + 1]) << 8);
}

void SetFileTimes(const std::string& path, time_t write, time_t access) {
    // utimensat takes the access time first and the write time second, the reverse of this
    // function's parameters.
    const struct timespec times[2] = {{access, 0}, {write, 0}};
    ASSERT_EQ(0, ::utimensat(AT_FDCWD, path.c_str(), times, 0));
}

// Every entry of the archive through minizip (zlib's inflate); the CRC is checked when
// the entry is closed.
bool ReadBackWithMinizip(const std::string& archive, const std::string& entry, Bytes& out) {
    unzFile z = unzOpen64(archive.c_str());
    if (z == nullptr) return false;
    // The 1 asks for a case-sensitive name match, so an entry stored in another case counts as
    // absent.
    bool ok = unzLocateFile(z, entry.c_str(), 1) == UNZ_OK && unzOpenCurrentFile(z) == UNZ_OK;
    out.clear();
    if (ok) {
        uint8_t buf[8192];
        int n;
        // A positive result is a byte count, 0 is the end of the entry and a negative value is an
        // error. The loop must run to the end, since minizip compares the CRC on closing only when
        // the whole entry has been read.
        while ((n = unzReadCurrentFile(z, buf, sizeof buf)) > 0)
            out.insert(out.end(), buf, buf + n);
        ok = n == 0 && unzCloseCurrentFile(z) == UNZ_OK;
    }
    // Also reached when reading failed and the entry was not closed above; unzClose closes an
    // entry that is still open.
    unzClose(z);
    return ok;
}

// Returns the command's exit code, or -1 if it did not exit normally. A program that is not
// installed makes the shell exit with 127, so a caller expecting 0 fails instead of passing
// unnoticed.
int RunCommand(const std::string& command) {
    const int status = std::system((command + " >/dev/null 2>&1").c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Returns 0 when Python finds no damaged entry and lists as many names as unzip does; the inner
// command counts unzip's lines and passes the number as the second argument. The path is put
// between single quotes and so must contain none.
int PythonTestZip(const std::string& archive) {
    return RunCommand(
        "/usr/bin/python3 -c \"import sys, zipfile; z = zipfile.ZipFile(sys.argv[1]); "
        "sys.exit(0 if z.testzip() is None and len(z.namelist()) == int(sys.argv[2]) "
        "else 1)\" '" +
        archive + "' " + "$(unzip -Z1 '" + archive + "' 2>/dev/null | wc -l)");
}

// Reads the central directory: (name, local header offset, external attributes, method).
struct CentralEntry {
    std::string name;
    uint32_t offset, attributes;
    // The flags come from offset 8 of the central header, just before the method at offset 10.
    uint16_t method, flags;
};
std::vector<CentralEntry> CentralDirectory(const std::string& zip) {
    std::vector<CentralEntry> out;
    // The end record is 22 bytes long when the archive comment is empty, so it is found by
    // counting back from the end. The input must be a complete archive without a comment.
    const size_t end = zip.size() - 22;
    size_t p = Le32(zip, end + 16);
    // In the end record, offset 16 holds the start of the directory and offset 10 the total number
    // of entries.
    for (int i = 0; i < Le16(zip, end + 10); ++i) {
        const uint16_t n = Le16(zip, p + 28);
        out.push_back({zip.substr(p + 46, n), Le32(zip, p + 42), Le32(zip, p + 38),
                       Le16(zip, p + 10), Le16(zip, p + 8)});
        // A central header is 46 fixed bytes, then name, extra field and comment. With the name
        // "old" and the writer's 9 extra bytes the next header starts 46 + 3 + 9 + 0 = 58 bytes
        // further on.
        p += 46 + n + Le16(zip, p + 30) + Le16(zip, p + 32);
    }
    return out;
}

class ZipWriterTest : public ::testing::Test {
protected:
    // Runs even when an ASSERT has ended the test early, so a write limit can't leak into the next
    // test.
    void TearDown() override { FailZipWritesPast(std::nullopt); }

    // Writes to the same out.zip on each call, so a test that builds several archives must read
    // one before it builds the next. The pairs are entry name first, source path second.
    std::string Archive(const std::vector<std::pair<std::string, std::string>>& files) {
        const std::string path = dir.File("out.zip");
        auto zip = CreateZip(path);
        // EXPECT rather than ASSERT, because ASSERT needs a function that returns void.
        EXPECT_TRUE(zip);
        for (const auto& [entry, source] : files) EXPECT_EQ(0, ZipAdd(zip.get(), entry, source));
        EXPECT_EQ(0, CloseZip(zip));
        return path;
    }

    TempDir dir;
};

}  // namespace

// Files, archive entries and samples share one index, so entry i must unpack to the bytes of
// sample i.
TEST_F(ZipWriterTest, EverySampleReadsBackThroughMinizipUnzipAndPython) {
    std::vector<std::pair<std::string, std::string>> files;
    const auto samples = DeflateSamples();
    for (size_t i = 0; i < samples.size(); ++i) {
        const std::string name = "sample" + std::to_string(i) + ".bin";
        dir.Write(name, std::string(samples[i].second.begin(), samples[i].second.end()));
        files.push_back({name, dir.File(name)});
    }
    const std::string zip = Archive(files);
    for (size_t i = 0; i < samples.size(); ++i) {
        SCOPED_TRACE(samples[i].first);
        Bytes back;
        ASSERT_TRUE(ReadBackWithMinizip(zip, files[i].first, back));
        // Comparing inside EXPECT_TRUE keeps a failure short; EXPECT_EQ would print the contents
        // of both vectors.
        EXPECT_TRUE(back == samples[i].second);
    }
    EXPECT_EQ(0, RunCommand("unzip -tq '" + zip + "'"));
    EXPECT_EQ(0, PythonTestZip(zip));
}

TEST_F(ZipWriterTest, HeadersCarryTheExactFieldsForAFixedFileTime) {
    dir.Write("site.m24", "hello hello hello hello");
    const std::string src = dir.File("site.m24");
    // The two times differ so that a writer that swapped write and access time would be caught.
    SetFileTimes(src, 1394452862, 1394539262);  // 2014-03-10 12:01:02 and a day later, UTC
    const std::string zip = TempDir::ReadFile(Archive({{"C:\\Data\\site.m24", src}}));
    const std::string name = "C:/Data/site.m24";
    const size_t n = name.size();

    // Local header, rewritten in place: flags 2 (level 8), method 8, DOS time from UTC.
    EXPECT_EQ(0x04034B50u, Le32(zip, 0));
    EXPECT_EQ(20, Le16(zip, 4));
    EXPECT_EQ(0x0002, Le16(zip, 6));
    EXPECT_EQ(8, Le16(zip, 8));
    // DOS time packs hours, minutes and seconds halved: 12:01:02 gives 12, 1 and 2 / 2 = 1.
    EXPECT_EQ((12 << 11) | (1 << 5) | 1, Le16(zip, 10));
    EXPECT_EQ(((2014 - 1980) << 9) | (3 << 5) | 10, Le16(zip, 12));
    EXPECT_EQ(0x8D3D51E3u, Le32(zip, 14));  // CRC-32 of the text
    const uint32_t compressed = Le32(zip, 18);
    EXPECT_EQ(23u, Le32(zip, 22));
    EXPECT_EQ(n, Le16(zip, 26));
    // The extra field is a 4-byte head, one flag byte and three 4-byte times: 4 + 1 + 12 = 17. The
    // size it states, 13, leaves out the head.
    EXPECT_EQ(17, Le16(zip, 28));
    EXPECT_EQ(name, zip.substr(30, n));
    EXPECT_EQ(0x5455, Le16(zip, 30 + n));
    EXPECT_EQ(13, Le16(zip, 32 + n));
    // Bits 0 to 2 announce the write, access and creation times, which follow in that order.
    EXPECT_EQ(7, uint8_t(zip[34 + n]));
    EXPECT_EQ(1394452862u, Le32(zip, 35 + n));
    EXPECT_EQ(1394539262u, Le32(zip, 39 + n));
    struct statx sx {};
    // Not every file system reports a creation time. Where the mask lacks it, the field is
    // expected to repeat the write time.
    ASSERT_EQ(0, ::statx(AT_FDCWD, src.c_str(), 0, STATX_BTIME, &sx));
    const uint32_t creation =
        (sx.stx_mask & STATX_BTIME) ? uint32_t(sx.stx_btime.tv_sec) : 1394452862u;
    EXPECT_EQ(creation, Le32(zip, 43 + n));

    // Central header right after the data: no data descriptor between.
    const size_t c = 30 + n + 17 + compressed;
    EXPECT_EQ(0x02014B50u, Le32(zip, c));
    EXPECT_EQ(0x0B17, Le16(zip, c + 4));
    EXPECT_EQ(20, Le16(zip, c + 6));
    // From the flags on, both headers hold the same 22 bytes, shifted by 2 because the central one
    // has an additional version field. The comparison stops before the extra length, which
    // differs: 17 locally, 9 here.
    EXPECT_EQ(zip.substr(6, 22), zip.substr(c + 8, 22));  // flags .. sizes, name length
    EXPECT_EQ(9, Le16(zip, c + 30));
    EXPECT_EQ(0u, Le32(zip, c + 32));  // comment length, disk
    EXPECT_EQ(0, Le16(zip, c + 36));
    EXPECT_EQ(0x81800020u, Le32(zip, c + 38));  // file, owner read and write; archive bit
    EXPECT_EQ(0u, Le32(zip, c + 42));
    EXPECT_EQ(name, zip.substr(c + 46, n));
    // The central extra field carries the write time alone, 4 + 1 + 4 = 9 bytes, yet its flag byte
    // is still 7, describing the local header's three times.
    EXPECT_EQ(std::string("\x55\x54\x05\x00\x07", 5), zip.substr(c + 46 + n, 5));
    EXPECT_EQ(1394452862u, Le32(zip, c + 51 + n));

    // End record.
    const size_t e = c + 46 + n + 9;
    ASSERT_EQ(e + 22, zip.size());
    // The explicit length 12 is needed because the literal contains zero bytes, at which the
    // string would otherwise end. After the signature come two disk numbers of 0 and two entry
    // counts of 1.
    EXPECT_EQ(std::string("\x50\x4B\x05\x06\0\0\0\0\x01\0\x01\0", 12), zip.substr(e, 12));
    EXPECT_EQ(46 + n + 9, Le32(zip, e + 12));
    EXPECT_EQ(c, Le32(zip, e + 16));
    EXPECT_EQ(0, Le16(zip, e + 20));
}

TEST_F(ZipWriterTest, AnEmptyArchiveIsTheEndRecordAlone) {
    const std::string zip = Archive({});
    // Signature plus 18 zero bytes make the 22 bytes of an end record. Python's exit code below is
    // the number of names, so 0 shows both that the archive opened and that it is empty.
    EXPECT_EQ(std::string("PK\x05\x06", 4) + std::string(18, '\0'), TempDir::ReadFile(zip));
    // Debian's minizip cannot open an empty archive; Python can.
    EXPECT_EQ(0, RunCommand("/usr/bin/python3 -c \"import sys, zipfile; "
                            "sys.exit(len(zipfile.ZipFile(sys.argv[1]).namelist()))\" '" +
                            zip + "'"));
}

// An archive kept elsewhere through a symbolic link is written where the link points.
TEST_F(ZipWriterTest, AnArchiveThroughASymbolicLinkReplacesTheLinkedFile) {
    dir.Write("share/site.zip", "old");
    std::filesystem::create_symlink(dir.File("share/site.zip"), dir.File("site.zip"));
    std::unique_ptr<ZipHandle> zip = CreateZip(dir.File("site.zip"));
    ASSERT_TRUE(zip);
    ASSERT_EQ(0, CloseZip(zip));
    // Replacing the link itself would leave a regular file here and the old content in the share
    // folder.
    EXPECT_TRUE(std::filesystem::is_symlink(dir.File("site.zip")));
    EXPECT_EQ(std::string("PK\x05\x06", 4) + std::string(18, '\0'),
              TempDir::ReadFile(dir.File("share/site.zip")));
}

TEST_F(ZipWriterTest, PackedFormatsAreStoredByTheirLastExtension) {
    const std::pair<const char*, bool> cases[] = {
        {"DATA.ZIP", true}, {"data.zip.bak", false}, {"x.Z", true},    {"x.z", true},
        {"x.tgz", true},    {"a.GZ", true},          {"noext", false}, {"dir.zip/file", false},
        {"x.lzh", true},    {"x.arj", true},         {"x.zoo", true},  {"x.ARC", true},
    };
    // The source has no extension and compresses well, so a stored entry can only result from the
    // entry's name.
    dir.Write("src", std::string(1000, 'a'));
    for (const auto& [name, stored] : cases) {
        SCOPED_TRACE(name);
        // The extension counts in either case, and only the last one: data.zip.bak is compressed,
        // and the dot in dir.zip/file belongs to the folder.
        EXPECT_EQ(stored, ZipStoresUnpacked(name));
        const auto entries =
            CentralDirectory(TempDir::ReadFile(Archive({{name, dir.File("src")}})));
        ASSERT_EQ(1u, entries.size());
        EXPECT_EQ(stored ? 0 : 8, entries[0].method);
        EXPECT_EQ(stored ? 0 : 2, entries[0].flags);
    }
}

TEST_F(ZipWriterTest, EntryNamesKeepEverythingButTheirBackslashes) {
    dir.Write("src", "x");
    // 304 characters need both bytes of the name length field.
    const std::string longName = std::string(300, 'n') + ".sat";
    const std::pair<std::string, std::string> cases[] = {
        {"C:\\Data\\site.m24", "C:/Data/site.m24"},
        {"/home/user/site.m24", "/home/user/site.m24"},
        {longName, longName},
    };
    for (const auto& [given, stored] : cases) {
        const auto entries =
            CentralDirectory(TempDir::ReadFile(Archive({{given, dir.File("src")}})));
        ASSERT_EQ(1u, entries.size());
        EXPECT_EQ(stored, entries[0].name);
    }
    auto zip = CreateZip(dir.File("names.zip"));
    EXPECT_EQ(kZipBadArgument, ZipAdd(zip.get(), "", dir.File("src")));
    EXPECT_EQ(kZipBadArgument, LastZipResult);
    EXPECT_EQ(kZipBadArgument, ZipAdd(zip.get(), "x", ""));
    EXPECT_EQ(kZipBadArgument, ZipAdd(nullptr, "x", dir.File("src")));
    // The refused additions have not spoiled the handle, so closing succeeds; a second close finds
    // nothing left to close.
    EXPECT_EQ(0, CloseZip(zip));
    EXPECT_EQ(kZipBadArgument, CloseZip(zip));
}

TEST_F(ZipWriterTest, AttributesTellReadOnlyAndTheExecutableMark) {
    auto le32 = [](uint32_t v) {
        return std::string{char(v), char(v >> 8), char(v >> 16), char(v >> 24)};
    };
    // 41 bytes: the mark, 'PE' as a 32-bit value at byte 2, and that offset at byte 36.
    std::string exe = std::string("\xAD\x54", 2) + le32(0x4550) + std::string(30, '\0') + le32(2);
    // The 41st byte matters: the "exactly40" case below is the same file without it and gets no
    // executable mark.
    exe.push_back('\0');
    std::string beyond = exe;
    // 38 + 4 = 42, one byte more than the file has.
    beyond.replace(36, 4, le32(38));  // the value would end past the file
    std::string wrongMagic = exe;
    // The low 16 bits still read 'PE', so this case fails only if all 32 bits are compared.
    wrongMagic.replace(2, 4, le32(0x14550));
    auto signature = [&](uint32_t v) {
        std::string b = exe;
        b.replace(2, 4, le32(v));
        return b;
    };
    std::string atEnd = exe + le32(0x4550);  // the value is the file's last four bytes
    atEnd.replace(36, 4, le32(41));
    struct Case {
        const char* name;
        std::string bytes;
        bool readOnly;
        uint32_t attributes;
    };
    // The upper half is a Unix mode: 0x8180 is a regular file with 0600, 0x8100 has 0400 and
    // 0x81C0 has 0700. In the low byte 0x20 is the archive bit and 1 the read-only bit.
    const Case cases[] = {
        {"writable", "data", false, 0x81800020},
        {"readonly", "data", true, 0x81000021},
        {"exe", exe, false, 0x81C00020},
        {"beyond", beyond, false, 0x81800020},
        {"wrongmagic", wrongMagic, false, 0x81800020},
        {"exactly40", exe.substr(0, 40), false, 0x81800020},
        {"mz", signature(0x5A4D), false, 0x81C00020},
        {"ne", signature(0x454E), false, 0x81C00020},
        {"le", signature(0x454C), false, 0x81C00020},
        {"atend", atEnd, false, 0x81C00020},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dir.Write(c.name, c.bytes);
        if (c.readOnly) ::chmod(dir.File(c.name).c_str(), 0444);
        const auto entries =
            CentralDirectory(TempDir::ReadFile(Archive({{c.name, dir.File(c.name)}})));
        ASSERT_EQ(1u, entries.size());
        EXPECT_EQ(c.attributes, entries[0].attributes);
    }
}

TEST_F(ZipWriterTest, FileTimesOutsideTheDosRangeAreClamped) {
    dir.Write("old", "x");
    dir.Write("late", "x");
    SetFileTimes(dir.File("old"), 100, 100);  // 1970
    dir.Write("first", "x");
    SetFileTimes(dir.File("late"), time_t{7258118400}, 100);  // 2200
    SetFileTimes(dir.File("first"), 330355205, 100);          // 1980-06-20 13:20:05, in range
    const std::string zip = TempDir::ReadFile(Archive(
        {{"old", dir.File("old")}, {"late", dir.File("late")}, {"first", dir.File("first")}}));
    const auto entries = CentralDirectory(zip);
    ASSERT_EQ(3u, entries.size());
    // 5 seconds become 5 / 2 = 2, because DOS time counts in steps of two seconds.
    EXPECT_EQ((13 << 11) | (20 << 5) | 2, Le16(zip, entries[2].offset + 10));
    EXPECT_EQ((0 << 9) | (6 << 5) | 20, Le16(zip, entries[2].offset + 12));
    // The 1970 file gets the earliest DOS time, 1980-01-01 00:00:00.
    EXPECT_EQ(0, Le16(zip, entries[0].offset + 10));
    EXPECT_EQ((0 << 9) | (1 << 5) | 1, Le16(zip, entries[0].offset + 12));
    // The file from 2200 gets the last one, 2107-12-31 23:59:58: year 1980 + 127, and 29 for 58
    // seconds.
    EXPECT_EQ((23 << 11) | (59 << 5) | 29, Le16(zip, entries[1].offset + 10));
    EXPECT_EQ((127 << 9) | (12 << 5) | 31, Le16(zip, entries[1].offset + 12));
}

TEST_F(ZipWriterTest, MissingHugeOrChangingSourcesAreLeftOutAndTheArchiveStaysValid) {
    dir.Write("a.txt", "first");
    dir.Write("b.txt", "second");
    {
        // A sparse 4 GiB file costs nothing on disk; without ZIP64 it cannot go in.
        const int fd = ::open(dir.File("huge").c_str(), O_CREAT | O_WRONLY, 0644);
        ASSERT_GE(fd, 0);
        // 2 to the power of 32 is one more than a 32-bit size field can hold. The shift is done in
        // off_t because int is too narrow for it.
        ASSERT_EQ(0, ::ftruncate(fd, off_t{1} << 32));
        ::close(fd);
    }
    const std::string path = dir.File("out.zip");
    auto zip = CreateZip(path);
    EXPECT_EQ(0, ZipAdd(zip.get(), "a.txt", dir.File("a.txt")));
    EXPECT_EQ(kZipNoFile, ZipAdd(zip.get(), "missing.txt", dir.File("missing.txt")));
    EXPECT_EQ(kZipNoFile, LastZipResult);
    EXPECT_EQ(kZipBadArgument, ZipAdd(zip.get(), "huge", dir.File("huge")));
    EXPECT_EQ(kZipNoFile, ZipAdd(zip.get(), "folder", dir.Path()));
    // A file that reads more than its size says: the entry is dropped, bytes and all.
    EXPECT_EQ(kZipSizeMismatch, ZipAdd(zip.get(), "status", "/proc/self/status"));
    // A source that can't be taken does not end the archive, unlike a failed write: later
    // additions still work.
    EXPECT_EQ(0, ZipAdd(zip.get(), "b.txt", dir.File("b.txt")));
    EXPECT_EQ(0, CloseZip(zip));
    const auto entries = CentralDirectory(TempDir::ReadFile(path));
    ASSERT_EQ(2u, entries.size());
    EXPECT_EQ("b.txt", entries[1].name);
    // Header 30, name 5, extra field 17 and 7 bytes of data: "first" deflates to 3 + 5 * 8 + 7 =
    // 50 bits. Any remains of the refused entries would push this offset up.
    EXPECT_EQ(30u + 5 + 17 + 7, entries[1].offset);  // right behind the first entry
    EXPECT_EQ(0, RunCommand("unzip -tq '" + path + "'"));
}

TEST_F(ZipWriterTest, AWriteFailureLeavesNoArchiveAndTheOlderOneUntouched) {
    dir.Write("old.zip", "older archive");
    dir.Write("a.txt", std::string(50000, 'a'));
    // The limit of 10 falls inside the first 30-byte local header, and 60 lies past the 30 + 5 +
    // 17 = 52 bytes before the first data. Where 200 strikes depends on the compressed size, so
    // the test accepts a failure in either addition or on closing.
    for (const uint64_t failAt : {uint64_t{10}, uint64_t{60}, uint64_t{200}}) {
        SCOPED_TRACE(failAt);
        FailZipWritesPast(failAt);
        auto zip = CreateZip(dir.File("old.zip"));
        ASSERT_TRUE(zip);
        int first = ZipAdd(zip.get(), "a.txt", dir.File("a.txt"));
        if (first == 0) first = ZipAdd(zip.get(), "b.txt", dir.File("a.txt"));
        if (first == 0) {
            // Everything fitted: the failure comes with the central directory.
            EXPECT_EQ(kZipWriteFailed, CloseZip(zip));
        } else {
            EXPECT_EQ(kZipWriteFailed, first);
            // After a write error the handle refuses more entries with a code of its own, while
            // closing still reports the original error.
            EXPECT_EQ(kZipEarlierFailure, ZipAdd(zip.get(), "a.txt", dir.File("a.txt")));
            EXPECT_EQ(kZipWriteFailed, CloseZip(zip));
        }
        EXPECT_EQ("older archive", dir.Read("old.zip"));
        // No temporary file stays behind either.
        size_t files = 0;
        for (const auto& e : std::filesystem::directory_iterator(dir.Path()))
            files += e.is_regular_file();
        // The two are old.zip and a.txt.
        EXPECT_EQ(2u, files);
    }
    FailZipWritesPast(std::nullopt);
    // An archive dropped without closing leaves nothing.
    auto zip = CreateZip(dir.File("new.zip"));
    EXPECT_EQ(0, ZipAdd(zip.get(), "a.txt", dir.File("a.txt")));
    // Destroying the handle without CloseZip must discard the archive instead of finishing it.
    zip.reset();
    EXPECT_FALSE(std::filesystem::exists(dir.File("new.zip")));
    EXPECT_FALSE(CreateZip(dir.File("no/such/folder.zip")));
    EXPECT_EQ(kZipNoFile, LastZipResult);
}

}  // namespace koprana
