#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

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

}  // namespace koprana
