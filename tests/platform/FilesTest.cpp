#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/AtomicFile.h"
#include "platform/Files.h"
#include "project/TempDir.h"

namespace koprana {

TEST(Files, FolderListingMatchesIgnoringCaseAndKeepsTheDisksSpelling) {
    TempDir dir;
    dir.Write("Astra.sat", "12345");
    dir.Write("HOTBIRD.SAT", "1");
    dir.Write("readme.txt", "x");
    dir.Write(".hidden.sat", "x");
    std::filesystem::create_directories(dir.File("folder.sat"));
    ASSERT_TRUE(SetFileTimes(dir.File("Astra.sat"), 1000, 1393848000));
    const std::vector<FolderFile> files = ListFolder(dir.Path(), "*.sat");
    ASSERT_EQ(2u, files.size());
    EXPECT_EQ("Astra.sat", files[0].name);
    EXPECT_EQ(5u, files[0].size);
    EXPECT_EQ(1393848000, files[0].lastWrite);
    EXPECT_EQ("HOTBIRD.SAT", files[1].name);
    EXPECT_TRUE(ListFolder(dir.File("missing"), "*.sat").empty());
}

TEST(Files, FoldersCopiesAndRemovals) {
    TempDir dir;
    EXPECT_TRUE(CreateFolders(dir.File("a/b/c")));
    EXPECT_TRUE(CreateFolders(dir.File("a/b/c")));  // existing stays
    dir.Write("from", "new");
    dir.Write("a/to", "old");
    ::chmod(dir.File("a/to").c_str(), 0444);
    EXPECT_TRUE(CopyFileReplacing(dir.File("from"), dir.File("a/to")));
    EXPECT_EQ("new", dir.Read("a/to"));
    EXPECT_FALSE(CopyFileReplacing(dir.File("missing"), dir.File("a/x")));
    EXPECT_TRUE(RemoveFile(dir.File("from")));
    EXPECT_FALSE(RemoveFile(dir.File("from")));
    dir.Write("plain", "x");
    EXPECT_FALSE(CreateFolders(dir.File("plain/sub")));
}

size_t EntriesIn(const std::string& dir) {
    size_t n = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        (void)entry;
        ++n;
    }
    return n;
}

// Every way a file replaces another: a save, a streamed file, a file another library wrote.
struct Writer {
    const char* name;
    std::function<bool(TempDir&, const std::string&)> write;
};
std::vector<Writer> Writers(const std::string& fresh) {
    const std::vector<uint8_t> bytes(fresh.begin(), fresh.end());
    return {
        {"whole",
         [=](TempDir&, const std::string& path) { return WriteFileAtomically(path, bytes); }},
        {"streamed",
         [=](TempDir&, const std::string& path) {
             AtomicFile file;
             return file.Open(path) && file.Write(bytes.data(), 2) &&
                    file.Write(bytes.data() + 2, bytes.size() - 2) && file.Commit();
         }},
        {"closed",
         [=](TempDir& dir, const std::string& path) {
             dir.Write("other.part", fresh);
             const bool ok = CommitClosedFile(dir.File("other.part"), path);
             if (!ok) RemoveFile(dir.File("other.part"));
             return ok;
         }},
    };
}

// A flush to the disk that fails is a failed write: the old file stays byte for byte and no
// temporary file is left; without the failure the new file is in place.
TEST(Files, AFailingFlushLeavesTheOldFileAndATempFileNowhere) {
    const std::string fresh = "new contents";
    for (const Writer& w : Writers(fresh)) {
        for (const bool fail : {true, false}) {
            TempDir dir;
            const std::string old("old\0contents\r\n", 14);
            dir.Write("target.m24", old);
            if (fail) FailNextFileFlush();
            EXPECT_EQ(!fail, w.write(dir, dir.File("target.m24"))) << w.name;
            EXPECT_EQ(fail ? old : fresh, dir.Read("target.m24")) << w.name;
            EXPECT_EQ(1u, EntriesIn(dir.Path())) << w.name << " " << fail;
        }
    }
}

// A replace whose rename fails (a folder holds the name) is a failed save: the writer says
// so, the folder stays as it was and no temporary file is left beside it.
TEST(Files, AReplaceThatCannotTakeTheNameFailsAndLeavesNoTempFile) {
    for (const Writer& w : Writers("new")) {
        SCOPED_TRACE(w.name);
        TempDir dir;
        dir.Write("site.m24/kept", "old");
        EXPECT_FALSE(w.write(dir, dir.File("site.m24")));
        EXPECT_EQ("old", dir.Read("site.m24/kept"));
        EXPECT_EQ(1u, EntriesIn(dir.Path()));
    }
}

// A file is read whole up to the limit its caller gives; a larger one is refused unread and
// leaves nothing in the buffer, and so does a folder.
TEST(Files, AWholeReadStopsAtTheCallersLimit) {
    TempDir dir;
    dir.Write("settings.cfg", "12345");
    dir.Write("sub/x", "x");
    struct Case {
        std::string path;
        size_t limit;
        int result;
        size_t size;
    } const cases[] = {
        {"settings.cfg", 6, kReadOk, 5},
        {"settings.cfg", 5, kReadOk, 5},
        {"settings.cfg", 4, kReadTooLarge, 0},
        {"sub", 1u << 20, kReadFailed, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path + " " + std::to_string(c.limit));
        std::vector<uint8_t> bytes{9};
        EXPECT_EQ(c.result, ReadWholeFile(dir.File(c.path), bytes, c.limit));
        EXPECT_EQ(c.size, bytes.size());
    }
}

// The whole write keeps the permissions the old file had (a password file stays private).
TEST(Files, AWholeWriteKeepsTheOldPermissionsAndReplacesThroughTheFolder) {
    TempDir dir;
    dir.Write("sub/settings.cfg", "old");
    ::chmod(dir.File("sub/settings.cfg").c_str(), 0600);
    const std::vector<uint8_t> bytes{'n', 'e', 'w'};
    ASSERT_TRUE(WriteFileAtomically(dir.File("sub/settings.cfg"), bytes));
    EXPECT_EQ("new", dir.Read("sub/settings.cfg"));
    struct stat st;
    ASSERT_EQ(0, ::stat(dir.File("sub/settings.cfg").c_str(), &st));
    EXPECT_EQ(0600u, st.st_mode & 07777);
    EXPECT_FALSE(WriteFileAtomically(dir.File("missing/x.cfg"), bytes));
    // A new file written piece by piece gets the usual permissions less the user's mask.
    const mode_t mask = ::umask(027);
    AtomicFile file;
    const bool written = file.Open(dir.File("sub/new.m24")) &&
                         file.Write(bytes.data(), bytes.size()) && file.Commit();
    ::umask(mask);
    ASSERT_TRUE(written);
    ASSERT_EQ(0, ::stat(dir.File("sub/new.m24").c_str(), &st));
    EXPECT_EQ(0640u, st.st_mode & 07777);
}

// A file the installer made read-only stays as it is: the rename that puts a new file in
// place asks only the folder, so the save must ask the file. Only a caller that replaces
// read-only files on purpose (unpacking an archive) gets past it.
TEST(Files, AWriteProtectedFileIsLeftAlone) {
    const std::vector<uint8_t> bytes{'n', 'e', 'w'};
    struct Writer {
        const char* name;
        std::function<bool(const std::string&)> write;
        bool replaces;
    };
    const Writer writers[] = {
        {"whole", [&](const std::string& path) { return WriteFileAtomically(path, bytes); }, false},
        {"streamed",
         [&](const std::string& path) {
             AtomicFile file;
             return file.Open(path) && file.Write(bytes.data(), bytes.size()) && file.Commit();
         },
         false},
        {"streamed on purpose",
         [&](const std::string& path) {
             AtomicFile file;
             return file.Open(path, true) && file.Write(bytes.data(), bytes.size()) &&
                    file.Commit();
         },
         true},
    };
    for (const Writer& w : writers) {
        SCOPED_TRACE(w.name);
        TempDir dir;
        dir.Write("site.m24", "old");
        ::chmod(dir.File("site.m24").c_str(), 0444);
        EXPECT_EQ(w.replaces, w.write(dir.File("site.m24")));
        EXPECT_EQ(w.replaces ? "new" : "old", dir.Read("site.m24"));
        EXPECT_EQ(1u, EntriesIn(dir.Path()));
        EXPECT_TRUE(WriteProtected(dir.File("site.m24")) != w.replaces);
    }
    TempDir dir;
    EXPECT_FALSE(WriteProtected(dir.File("not there")));
}

// A file kept elsewhere through a symbolic link (a share) is saved where the link points:
// the link stays, and the linked file takes the new bytes, also when it is not there yet.
TEST(Files, SavesThroughASymbolicLinkWriteTheLinkedFile) {
    const std::vector<uint8_t> bytes{'n', 'e', 'w'};
    const std::vector<std::pair<const char*, std::function<bool(const std::string&)>>> writers = {
        {"whole write", [&](const std::string& path) { return WriteFileAtomically(path, bytes); }},
        {"piece by piece",
         [&](const std::string& path) {
             AtomicFile file;
             return file.Open(path) && file.Write(bytes.data(), bytes.size()) && file.Commit();
         }},
    };
    struct Link {
        const char* what;
        bool absolute, viaSecondLink, targetThere;
    } const links[] = {
        {"absolute", true, false, true},
        {"relative", false, false, true},
        {"link to a link", false, true, true},
        {"target not there yet", true, false, false},
    };
    for (const auto& [name, write] : writers) {
        for (const Link& l : links) {
            SCOPED_TRACE(std::string(name) + ", " + l.what);
            TempDir dir;
            std::filesystem::create_directories(dir.File("share"));
            if (l.targetThere) dir.Write("share/site.m24", "old");
            const std::string target =
                l.absolute ? dir.File("share/site.m24") : std::string("share/site.m24");
            if (l.viaSecondLink) {
                std::filesystem::create_symlink(target, dir.File("middle.m24"));
                std::filesystem::create_symlink("middle.m24", dir.File("site.m24"));
            } else {
                std::filesystem::create_symlink(target, dir.File("site.m24"));
            }
            ASSERT_TRUE(write(dir.File("site.m24")));
            EXPECT_TRUE(std::filesystem::is_symlink(dir.File("site.m24")));
            EXPECT_EQ("new", dir.Read("share/site.m24"));
            EXPECT_EQ(1u, std::distance(std::filesystem::directory_iterator(dir.File("share")),
                                        std::filesystem::directory_iterator{}));
        }
    }
}

}  // namespace koprana
