/*
 * Checks the archive reader against archives from the program's own writer and against hand-built
 * ones whose header fields are set one by one. An archive is written into the test's folder and
 * opened to a handle; entries are then looked up or unpacked by zero-based index. The checks cover
 * result codes, the fields of ZipEntry and what ends up on disk. Name cleaning is tested directly,
 * without an archive.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "project/TempDir.h"
#include "project/Unzip.h"
#include "project/ZipWriter.h"
#include "support/ZipBuilder.h"

namespace koprana {

namespace {

// Unix second 0 as a Windows file time, which counts units of 100 nanoseconds from the start of
// 1601.
constexpr uint64_t kEpoch = 116444736000000000ull;
// One second is 10000000 units, so 1000 becomes 116444746000000000. The sum is formed signed, so
// seconds before 1970 also come out right.
uint64_t FileTime(int64_t unix) {
    return static_cast<uint64_t>(unix * 10000000 + static_cast<int64_t>(kEpoch));
}

class UnzipTest : public ::testing::Test {
protected:
    // Each call writes in.zip anew, so a second call in one test would replace the archive behind
    // the first handle.
    std::unique_ptr<ZipHandle> Open(const std::vector<ZipBuilderEntry>& entries) {
        dir.Write("in.zip", BuildZip(entries));
        return OpenZip(dir.File("in.zip"));
    }
    // GoogleTest builds a new fixture for each test, so fixed names such as a.zip don't collide
    // between tests.
    TempDir dir;
};

}  // namespace

TEST_F(UnzipTest, WrittenArchivesComeBackWithNamesTimesAndBytes) {
    // 70000 bytes is more than 65535, so neither the size nor the data fits a 16-bit count.
    dir.Write("src/site.m24", std::string(70000, 'p'));
    dir.Write("src/Astra.sat", "SAT-Datei TIRVO\r\n");
    // The two times differ, so a mix-up of access and write time would show in the checks below.
    const struct timespec times[2] = {{1394539262, 0}, {1393848000, 0}};  // access, write
    ::utimensat(AT_FDCWD, dir.File("src/site.m24").c_str(), times, 0);
    auto zip = CreateZip(dir.File("a.zip"));
    ASSERT_EQ(0, ZipAdd(zip.get(), "C:\\Data\\site.m24", dir.File("src/site.m24")));
    ASSERT_EQ(0,
              ZipAdd(zip.get(), "/data/BC_Import/Satelliten/Astra.sat", dir.File("src/Astra.sat")));
    // The archive is read back from disk, so the writer has to finish it before OpenZip.
    ASSERT_EQ(0, CloseZip(zip));

    auto h = OpenZip(dir.File("a.zip"));
    ASSERT_TRUE(h);
    EXPECT_TRUE(IsUnzipHandle(h.get()));
    ZipEntry e;
    // Index -1 asks about the archive as a whole; index then holds the number of entries, here 2.
    ASSERT_EQ(0, GetZipItem(h.get(), -1, e));
    EXPECT_EQ(2, e.index);
    ASSERT_EQ(0, GetZipItem(h.get(), 0, e));
    // The drive and the leading separator are gone, and backslashes have become slashes.
    EXPECT_EQ("Data/site.m24", e.name);
    // 0x20 is the Windows archive attribute, with no read-only bit for this writable file.
    EXPECT_EQ(0x20u, e.attributes);
    EXPECT_EQ(FileTime(1393848000), e.lastWrite);
    EXPECT_EQ(FileTime(1394539262), e.lastAccess);
    EXPECT_EQ(70000u, e.uncompressedSize);
    ASSERT_EQ(0, GetZipItem(h.get(), 1, e));
    EXPECT_EQ("data/BC_Import/Satelliten/Astra.sat", e.name);
    // Going back to an earlier entry works as well.
    ASSERT_EQ(0, UnzipItem(h.get(), 0, dir.File("out/site.m24")));
    EXPECT_EQ(std::string(70000, 'p'), dir.Read("out/site.m24"));
    // Unpacking also sets the file's write time from the entry, not only its bytes.
    struct stat st {};
    ASSERT_EQ(0, ::stat(dir.File("out/site.m24").c_str(), &st));
    EXPECT_EQ(1393848000, st.st_mtime);
    // CloseUnzip takes the owning pointer by reference and empties it on success.
    EXPECT_EQ(0, CloseUnzip(h));
    EXPECT_FALSE(h);
}

// A file dated past January 2038 comes back with its date, not one 136 years earlier.
TEST_F(UnzipTest, TimesPast2038ComeBackAsWritten) {
    dir.Write("src/Astra.sat", "SAT-Datei TIRVO\r\n");
    // 2208988800 is past the signed 32-bit limit of 2147483647 but fits 32 bits unsigned. Read as
    // signed it would turn into -2085978496, a date before 1970.
    const struct timespec times[2] = {{2208988800, 0}, {2208988800, 0}};  // 1 January 2040
    ::utimensat(AT_FDCWD, dir.File("src/Astra.sat").c_str(), times, 0);
    auto zip = CreateZip(dir.File("a.zip"));
    ASSERT_EQ(0, ZipAdd(zip.get(), "Astra.sat", dir.File("src/Astra.sat")));
    ASSERT_EQ(0, CloseZip(zip));
    auto h = OpenZip(dir.File("a.zip"));
    ZipEntry e;
    ASSERT_EQ(0, GetZipItem(h.get(), 0, e));
    EXPECT_EQ(FileTime(2208988800), e.lastWrite);
    ASSERT_EQ(0, UnzipItem(h.get(), 0, dir.File("out/Astra.sat")));
    struct stat st {};
    ASSERT_EQ(0, ::stat(dir.File("out/Astra.sat").c_str(), &st));
    EXPECT_EQ(2208988800, st.st_mtime);
    EXPECT_EQ(0, CloseUnzip(h));
}

TEST_F(UnzipTest, IndexesAndHandleKindsAreChecked) {
    auto h = Open({{.name = "a", .data = "x"}});
    ZipEntry e;
    // With one entry, -1 and 0 are the accepted indexes; -2 and 1 lie just outside at either end.
    EXPECT_EQ(kZipBadArgument, GetZipItem(h.get(), -2, e));
    // LastZipResult repeats the code of the latest call. OpenZip returns only a pointer, so this
    // is how its reason for failing is read further down.
    EXPECT_EQ(kZipBadArgument, LastZipResult);
    EXPECT_EQ(kZipBadArgument, GetZipItem(h.get(), 1, e));
    EXPECT_EQ(kZipBadArgument, UnzipItem(h.get(), 1, dir.File("x")));
    EXPECT_EQ(kZipBadArgument, GetZipItem(nullptr, 0, e));
    auto writing = CreateZip(dir.File("w.zip"));
    EXPECT_FALSE(IsUnzipHandle(writing.get()));
    // Index -1 is accepted for a reading handle, so the refusal here can only come from the kind
    // of handle.
    EXPECT_EQ(kZipWrongKind, GetZipItem(writing.get(), -1, e));
    EXPECT_EQ(kZipWrongKind, CloseUnzip(writing));
    // in.zip exists and could be added, which leaves the reading handle as the one thing to
    // refuse.
    EXPECT_EQ(kZipWrongKind, ZipAdd(h.get(), "a", dir.File("in.zip")));
    EXPECT_EQ(kZipWrongKind, CloseZip(h));
    EXPECT_FALSE(OpenZip(dir.File("missing.zip")));
    EXPECT_EQ(kZipNoFile, LastZipResult);
    dir.Write("garbage.zip", "no archive at all");
    EXPECT_FALSE(OpenZip(dir.File("garbage.zip")));
}

TEST_F(UnzipTest, NamesLoseDrivesLeadingSeparatorsAndParentSteps) {
    // Raw name first, expected name second. The steps combine: "C:\..\x" loses its drive and then
    // the parent step. In "Satelliten/.." no separator follows the dots, and the name stays whole.
    const std::pair<const char*, const char*> cases[] = {
        {"C:/Data/site.m24", "Data/site.m24"},
        {"/etc/x", "etc/x"},
        {"../evil.m24", "evil.m24"},
        {"..\\..\\evil.sat", "evil.sat"},
        {"C:\\..\\x", "x"},
        {"a/b/../../c", "c"},  // the first "/../" and all before it go, then the leading "../"
        {"./x", "x"},
        {"Satelliten/..", "Satelliten/.."},
        {"plain", "plain"},
    };
    for (const auto& [raw, clean] : cases) EXPECT_EQ(clean, SanitiseZipName(raw)) << raw;
    // SanitiseZipName lets a final ".." through, so the base name has to come out empty here, as
    // it does for a name ending in a slash.
    EXPECT_EQ("", ZipBaseName("Satelliten/.."));
    EXPECT_EQ("", ZipBaseName("folder/"));
    EXPECT_EQ("x.sat", ZipBaseName("a\\b/x.sat"));
    EXPECT_EQ("site.m24", ZipBaseName("site.m24"));
}

TEST_F(UnzipTest, DamagedEntriesLeaveNoFileAndNeverMoreThanTheDeclaredBytes) {
    // A wrong checksum, ten bytes declared as five, and five declared as ten. The checksum of
    // "longer" covers just "01234", so the entry passes once output stops at the declared size.
    auto h = Open({
        {.name = "badcrc", .data = "0123456789", .declaredCrc = 0x12345678},
        {.name = "longer",
         .data = "0123456789",
         .declaredSize = 5,
         .declaredCrc = Crc32Update(reinterpret_cast<const uint8_t*>("01234"), 5)},
        {.name = "shorter", .data = "01234", .declaredSize = 10},
    });
    ASSERT_TRUE(h);
    EXPECT_EQ(kZipDataUnreadable, UnzipItem(h.get(), 0, dir.File("badcrc")));
    EXPECT_FALSE(std::filesystem::exists(dir.File("badcrc")));
    EXPECT_EQ(0, UnzipItem(h.get(), 1, dir.File("longer")));
    EXPECT_EQ("01234", dir.Read("longer"));
    EXPECT_NE(0, UnzipItem(h.get(), 2, dir.File("shorter")));
    EXPECT_FALSE(std::filesystem::exists(dir.File("shorter")));
    // Nothing but the targets appeared.
    size_t files = 0;
    // A leftover partial or temporary file would raise the count. in.zip and "longer" make the
    // expected two.
    for (const auto& f : std::filesystem::directory_iterator(dir.Path()))
        files += f.is_regular_file();
    EXPECT_EQ(2u, files);
}

TEST_F(UnzipTest, UnixTimesAreTakenOnlyWhereTheirBlockHoldsThem) {
    // The time expected where an entry sets no DOS date: 10 March 2014, 12:00. DOS times are local
    // and carry no zone, so mktime converts them, and -1 lets it work out daylight saving itself.
    const uint64_t dos = [] {
        std::tm tm{};
        tm.tm_year = 2014 - 1900, tm.tm_mon = 2, tm.tm_mday = 10, tm.tm_hour = 12, tm.tm_isdst = -1;
        return FileTime(std::mktime(&tm));
    }();
    // The header reads as id 0x1234 and length 0x012C, which is 300, both low byte first. The
    // reader has to step over all 304 bytes to find the time block behind it.
    const std::string other =
        std::string("\x34\x12\x2C\x01", 4) + std::string(300, 'z');  // 300-byte block
    // The first argument holds a bit for each time present: 7 for write, access and creation, 1
    // for write alone. A further argument sets the claimed length: 5 covers the flag byte and one
    // four-byte time, so "cut" yields a write time and the other two fall back to DOS.
    auto h = Open({
        {.name = "full", .data = "a", .localExtra = UtBlock(7, {1000, 2000, 3000})},
        {.name = "cut", .data = "a", .localExtra = UtBlock(7, {1000, 2000, 3000}, 5)},
        {.name = "after", .data = "a", .localExtra = other + UtBlock(1, {4000})},
        {.name = "none", .data = "a"},
        {.name = "short", .data = "a", .localExtra = UtBlock(3, {1000}, 200)},
        // December 31st, 23:59:58, as DOS keeps it.
        {.name = "december",
         .data = "a",
         .dosDate = (34 << 9) | (12 << 5) | 31,
         .dosTime = (23 << 11) | (59 << 5) | 29},
    });
    ZipEntry e;
    ASSERT_EQ(0, GetZipItem(h.get(), 0, e));
    EXPECT_EQ(FileTime(1000), e.lastWrite);
    EXPECT_EQ(FileTime(2000), e.lastAccess);
    EXPECT_EQ(FileTime(3000), e.creation);
    ASSERT_EQ(0, GetZipItem(h.get(), 1, e));
    EXPECT_EQ(FileTime(1000), e.lastWrite);
    EXPECT_EQ(dos, e.lastAccess);
    EXPECT_EQ(dos, e.creation);
    ASSERT_EQ(0, GetZipItem(h.get(), 2, e));
    EXPECT_EQ(FileTime(4000), e.lastWrite);
    ASSERT_EQ(0, GetZipItem(h.get(), 3, e));
    EXPECT_EQ(dos, e.lastWrite);
    // A block that claims more than the field holds is not read at all.
    ASSERT_EQ(0, GetZipItem(h.get(), 4, e));
    EXPECT_EQ(dos, e.lastWrite);
    ASSERT_EQ(0, GetZipItem(h.get(), 5, e));
    // DOS counts years from 1980 and seconds in twos, so 34 is 2014 and 29 is 58 seconds. Its
    // month 12 is tm_mon 11, which counts from 0.
    std::tm december{};
    december.tm_year = 2014 - 1900, december.tm_mon = 11, december.tm_mday = 31;
    december.tm_hour = 23, december.tm_min = 59, december.tm_sec = 58, december.tm_isdst = -1;
    EXPECT_EQ(FileTime(std::mktime(&december)), e.lastWrite);
}

TEST_F(UnzipTest, AttributesFollowTheMakersSystem) {
    // The high byte of versionMadeBy names the maker's system and decides which half of
    // externalAttributes counts: the Unix mode in the upper 16 bits or the Windows bits in the low
    // byte.
    auto h = Open({
        {.name = "dos", .data = "a", .versionMadeBy = 0x0014, .externalAttributes = 0x27},
        {.name = "unixro", .data = "a", .versionMadeBy = 0x0314, .externalAttributes = 0x81240000},
        {.name = "unixdir/", .data = "", .versionMadeBy = 0x0314, .externalAttributes = 0x41ED0010},
        // Windows attribute bits from the makers with host codes 7, 11 (this program's
        // writer) and 14; a Unix mode with owner write but without execute is not read-only.
        {.name = "h7", .data = "a", .versionMadeBy = 0x0714, .externalAttributes = 0x81240006},
        {.name = "h11", .data = "a", .versionMadeBy = 0x0B17, .externalAttributes = 0x81240006},
        {.name = "h14", .data = "a", .versionMadeBy = 0x0E14, .externalAttributes = 0x81240006},
        {.name = "unix644", .data = "a", .versionMadeBy = 0x0314, .externalAttributes = 0x81A40000},
        // A folder named with its trailing slash by a maker that set no attribute bits.
        {.name = "dosdir/", .data = "", .versionMadeBy = 0x0014, .externalAttributes = 0},
    });
    ZipEntry e;
    ASSERT_EQ(0, GetZipItem(h.get(), 0, e));
    EXPECT_EQ(0x27u, e.attributes);
    ASSERT_EQ(0, GetZipItem(h.get(), 1, e));
    // Mode 0x8124 is a regular file with permissions 0444. No write bit gives read-only, 0x01, on
    // top of 0x20.
    EXPECT_EQ(0x21u, e.attributes);
    ASSERT_EQ(0, GetZipItem(h.get(), 2, e));
    // 0x41ED is a directory with permissions 0755, which gives 0x10 beside 0x20.
    EXPECT_EQ(0x30u, e.attributes);
    // Here the low byte 0x06 is taken as it stands; the 0444 mode in the upper half must not add a
    // read-only bit.
    for (int i = 3; i < 6; ++i) {
        ASSERT_EQ(0, GetZipItem(h.get(), i, e));
        EXPECT_EQ(0x06u, e.attributes) << i;
    }
    ASSERT_EQ(0, GetZipItem(h.get(), 6, e));
    EXPECT_EQ(0x20u, e.attributes);
    ASSERT_EQ(0, GetZipItem(h.get(), 7, e));
    // The trailing slash alone makes it a folder, and 0x20 is not added.
    EXPECT_EQ(0x10u, e.attributes);
    // Unpacking a folder entry creates the directory, including its missing parent "made".
    EXPECT_EQ(0, UnzipItem(h.get(), 2, dir.File("made/folder")));
    EXPECT_TRUE(std::filesystem::is_directory(dir.File("made/folder")));
}

TEST_F(UnzipTest, AnUnpackedFileReplacesAReadOnlyOneWithOrdinaryPermissions) {
    dir.Write("target", "old");
    ::chmod(dir.File("target").c_str(), 0444);
    // The entry is read-only in both halves, by mode 0444 and by Windows bit 0x01, so it counts as
    // read-only whichever half is used. The unpacked file must be writable by its owner all the
    // same.
    auto h = Open({{.name = "x", .data = "new", .externalAttributes = 0x81240021}});
    EXPECT_EQ(0, UnzipItem(h.get(), 0, dir.File("target")));
    EXPECT_EQ("new", dir.Read("target"));
    struct stat st {};
    ::stat(dir.File("target").c_str(), &st);
    EXPECT_NE(0u, st.st_mode & S_IWUSR);
}

}  // namespace koprana
