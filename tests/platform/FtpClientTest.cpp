/*
 * Runs the FTP client against a test server that serves a temporary folder, and checks the name
 * filter and the listing parsers on plain strings. The fixture fills a fresh folder before each of
 * its tests. The test then starts a server on that folder, with switches that make it misbehave
 * where needed, and takes a client through connecting and changing directory before it lists,
 * looks up or downloads. Results are compared with the names, sizes, times and bytes the fixture
 * wrote, so a change to those files has to be matched in the expectations.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>

#include "platform/FtpClient.h"
#include "project/TempDir.h"
#include "support/FtpTestServer.h"

namespace koprana {

namespace {

// The folder is a member and the servers are locals of the test bodies, so a server is gone before
// the folder it serves.
class FtpClientTest : public ::testing::Test {
protected:
    void SetUp() override {
        // 10000 + 3 bytes make 10003, too many for two blocks of 4096. The different tail shows up
        // a download that loses its end.
        dir.Write("SAT/Astra 19.2.sat", std::string(10000, 'a') + "end");
        dir.Write("SAT/Hotbird.SAT", "hot");
        dir.Write("SAT/readme.txt", "not a database");
        // A folder with a database's extension: a listing that went by names alone would take it
        // for a file.
        std::filesystem::create_directories(dir.File("SAT/x.sat"));
        // 66 letters and the extension give a name of 70 characters, which a listing must not
        // shorten.
        dir.Write("SAT/" + std::string(66, 'L') + ".sat", "long");
        // Set after the writes, since writing a file moves its modification time to now.
        SetTime("SAT/Astra 19.2.sat", 1393848000);  // 2014-03-03 12:00 UTC
        SetTime("SAT/Hotbird.SAT", 1393848000);
    }
    void SetTime(const std::string& name, time_t t) {
        // The first entry is the access time, the second the modification time that the tests
        // compare.
        const struct timespec times[2] = {{t, 0}, {t, 0}};
        ::utimensat(AT_FDCWD, dir.File(name).c_str(), times, 0);
    }
    FtpSettings Settings(const FtpTestServer& s, const std::string& user = "anonymous",
                         const std::string& password = "morab") {
        FtpSettings f;
        f.server = s.Address();
        f.user = user;
        f.password = password;
        f.connectTimeoutMs = 2000;
        f.stallTimeoutMs = 1000;
        return f;
    }
    // List also hands back files that are no databases, such as readme.txt, so the filter is
    // applied here. Sorting makes the result independent of the server's order.
    static std::vector<std::string> UsableNames(const std::vector<FtpFileInfo>& files) {
        std::vector<std::string> names;
        for (const auto& f : files)
            if (FtpDatabaseNameUsable(f.name)) names.push_back(f.name);
        std::sort(names.begin(), names.end());
        return names;
    }
    TempDir dir;
};

// A port that nothing listens on.
int ClosedPort() {
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    // Port 0 in the zeroed address lets the system choose a free port at the bind; getsockname
    // then tells which one it was.
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a);
    socklen_t n = sizeof a;
    ::getsockname(s, reinterpret_cast<sockaddr*>(&a), &n);
    ::close(s);
    // The socket never listened and is closed by now, so a connection to this port is refused as
    // long as no other program takes it. Nothing reserves it, so it should be used at once.
    return ntohs(a.sin_port);
}

}  // namespace

TEST_F(FtpClientTest, LogInChangeDirectoryAndTheFailureKinds) {
    FtpTestServer server(dir.Path(), {"--user", "sat", "--password", "secret"});
    auto ftp = MakeFtpClient();
    EXPECT_EQ(kFtpOk, ftp->Connect(Settings(server, "sat", "secret")));
    EXPECT_EQ(kFtpOk, ftp->ChangeDirectory("SAT"));
    EXPECT_EQ(kFtpNoDirectory, ftp->ChangeDirectory("NOPE"));
    ftp->Disconnect();
    // The same client object connects again after a disconnect, and below after failed attempts,
    // so a failure must leave it usable.
    EXPECT_EQ(kFtpLoginRefused, ftp->Connect(Settings(server, "sat", "wrong")));

    FtpSettings closed = Settings(server);
    closed.server = "127.0.0.1:" + std::to_string(ClosedPort());
    EXPECT_EQ(kFtpNoConnection, ftp->Connect(closed));
    FtpSettings unknown = Settings(server);
    // The domain .invalid is reserved and never resolves, so this fails at the name lookup and not
    // at the connection.
    unknown.server = "no-such-host.invalid";
    EXPECT_EQ(kFtpUnknownHost, ftp->Connect(unknown));
}

TEST_F(FtpClientTest, MlsdAndListOnlyServersGiveTheSameFiles) {
    std::vector<std::vector<FtpFileInfo>> results;
    for (bool mlsd : {true, false}) {
        FtpTestServer server(
            dir.Path(), mlsd ? std::vector<std::string>{} : std::vector<std::string>{"--no-mlsd"});
        auto ftp = MakeFtpClient();
        ASSERT_EQ(kFtpOk, ftp->Connect(Settings(server)));
        ASSERT_EQ(kFtpOk, ftp->ChangeDirectory("SAT"));
        std::vector<FtpFileInfo> files;
        ASSERT_EQ(kFtpOk, ftp->List(files));
        // Bytewise order puts capitals before small letters: Astra, Hotbird, the long name, then
        // readme.txt at index 3.
        std::sort(files.begin(), files.end(),
                  [](const auto& a, const auto& b) { return a.name < b.name; });
        results.push_back(files);
    }
    for (const auto& files : results) {
        ASSERT_EQ(4u, files.size());  // the folder "x.sat" is no file
        EXPECT_EQ("Astra 19.2.sat", files[0].name);
        EXPECT_EQ(10003u, files[0].size);
        // Exact to the second in both rounds, although ParseListLine gives back a name alone and
        // no time.
        EXPECT_EQ(1393848000, files[0].lastWrite);
        EXPECT_EQ("Hotbird.SAT", files[1].name);
        EXPECT_EQ(std::string(66, 'L') + ".sat", files[2].name);  // kept whole
        EXPECT_EQ(std::vector<std::string>(
                      {"Astra 19.2.sat", "Hotbird.SAT", std::string(66, 'L') + ".sat"}),
                  UsableNames(files));
    }
}

TEST_F(FtpClientTest, NamesNoDatabaseMayHaveNeverPassTheFilter) {
    for (const char* mode : {"--hostile", "--no-mlsd"}) {
        // The second round keeps the hostile names and takes MLSD away, so both ways of listing
        // meet them.
        std::vector<std::string> modes = {"--hostile"};
        if (std::string(mode) == "--no-mlsd") modes.push_back(mode);
        FtpTestServer server(dir.Path(), modes);
        auto ftp = MakeFtpClient();
        ASSERT_EQ(kFtpOk, ftp->Connect(Settings(server)));
        ASSERT_EQ(kFtpOk, ftp->ChangeDirectory("SAT"));
        std::vector<FtpFileInfo> files;
        ASSERT_EQ(kFtpOk, ftp->List(files));
        // What is left are the fixture's own three databases. The unfiltered listing may hold
        // more, so its size is not checked.
        EXPECT_EQ(3u, UsableNames(files).size()) << mode;
    }
    // Turned down are path separators, a leading dot, control characters up to 0x1F as well as
    // 0x7F, and names whose last extension is not .sat in either case. A blank is allowed.
    const std::pair<const char*, bool> names[] = {
        {"Astra.sat", true},   {"a.SAT", true},        {"../evil.sat", false},
        {"a\\b.sat", false},   {".hidden.sat", false}, {"ctl\x01.sat", false},
        {"readme.txt", false}, {".sat", false},        {"x.sat.bak", false},
        {"us\x1F.sat", false}, {"del\x7F.sat", false}, {"blank .sat", true},
    };
    for (const auto& [name, usable] : names) EXPECT_EQ(usable, FtpDatabaseNameUsable(name)) << name;
}

TEST_F(FtpClientTest, LookupAndDownloadInBlocksOfAtMost4096Bytes) {
    FtpTestServer server(dir.Path());
    auto ftp = MakeFtpClient();
    ASSERT_EQ(kFtpOk, ftp->Connect(Settings(server)));
    ASSERT_EQ(kFtpOk, ftp->ChangeDirectory("SAT"));
    FtpFileInfo info;
    EXPECT_EQ(kFtpNotPresent, ftp->Lookup("missing.sat", info));
    ASSERT_EQ(kFtpOk, ftp->Lookup("Astra 19.2.sat", info));
    EXPECT_EQ(10003u, info.size);
    EXPECT_EQ(1393848000, info.lastWrite);

    std::string got;
    std::vector<size_t> blocks;
    ASSERT_EQ(kFtpOk, ftp->Download("Astra 19.2.sat", [&](const uint8_t* p, size_t n) {
        got.append(reinterpret_cast<const char*>(p), n);
        blocks.push_back(n);
        return true;
    }));
    EXPECT_EQ(dir.Read("SAT/Astra 19.2.sat"), got);
    // 10003 bytes are at least 4096 + 4096 + 1811, thus three calls. Smaller blocks are allowed,
    // so the count has no upper limit.
    EXPECT_GE(blocks.size(), 3u);
    for (size_t b : blocks) EXPECT_LE(b, 4096u);
    EXPECT_EQ(kFtpNotPresent,
              ftp->Download("missing.sat", [](const uint8_t*, size_t) { return true; }));
}

TEST_F(FtpClientTest, CutRefusedAndStalledTransfersEndWithAnErrorInTime) {
    const auto sink = [](const uint8_t*, size_t) { return true; };
    {
        FtpTestServer server(dir.Path(), {"--cut-after", "5000"});
        auto ftp = MakeFtpClient();
        ASSERT_EQ(kFtpOk, ftp->Connect(Settings(server)));
        ASSERT_EQ(kFtpOk, ftp->ChangeDirectory("SAT"));
        const int r = ftp->Download("Astra 19.2.sat", sink);
        EXPECT_NE(kFtpOk, r);
        EXPECT_NE(kFtpRetrieveRefused, r) << "a cut transfer is no refusal";
    }
    {
        // The receiving side refuses a block (the disk is full): nothing more is handed over
        // and the download is no success.
        FtpTestServer server(dir.Path());
        auto ftp = MakeFtpClient();
        ASSERT_EQ(kFtpOk, ftp->Connect(Settings(server)));
        ASSERT_EQ(kFtpOk, ftp->ChangeDirectory("SAT"));
        int blocks = 0;
        // The first call returns true (1 < 2), the second false (2 < 2 fails). The file needs at
        // least three blocks, so a client that ignored the refusal would count past 2.
        EXPECT_NE(kFtpOk, ftp->Download("Astra 19.2.sat",
                                        [&](const uint8_t*, size_t) { return ++blocks < 2; }));
        EXPECT_EQ(2, blocks);
    }
    {
        FtpTestServer server(dir.Path(), {"--refuse-retr", "Hotbird.SAT"});
        auto ftp = MakeFtpClient();
        ASSERT_EQ(kFtpOk, ftp->Connect(Settings(server)));
        ASSERT_EQ(kFtpOk, ftp->ChangeDirectory("SAT"));
        EXPECT_EQ(kFtpRetrieveRefused, ftp->Download("Hotbird.SAT", sink));
    }
    {
        FtpTestServer server(dir.Path(), {"--stall", "RETR,MLSD,LIST"});
        auto ftp = MakeFtpClient();
        ASSERT_EQ(kFtpOk, ftp->Connect(Settings(server)));
        ASSERT_EQ(kFtpOk, ftp->ChangeDirectory("SAT"));
        // The limit covers both calls together: each may wait for its stall limit of 1000 ms, and
        // the rest is slack for a slow machine. A steady clock keeps changes of the system time
        // out of it.
        const auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(kFtpTimedOut, ftp->Download("Hotbird.SAT", sink));
        std::vector<FtpFileInfo> files;
        EXPECT_EQ(kFtpTimedOut, ftp->List(files));
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(8));
    }
}

TEST(FtpListing, MlsdAndListLinesGiveNamesSizesAndTimes) {
    FtpFileInfo f;
    // The name starts after the one blank that ends the facts, so a blank within the name stays
    // part of it.
    ASSERT_TRUE(ParseMlsdLine("modify=20140303120000;perm=r;size=6;type=file; a b.sat", f));
    EXPECT_EQ("a b.sat", f.name);
    EXPECT_EQ(6u, f.size);
    EXPECT_EQ(1393848000, f.lastWrite);
    // Fact names and values may come in other capitals and in another order, and a fraction of a
    // second does not spoil the line.
    ASSERT_TRUE(ParseMlsdLine("Type=File;Size=12;Modify=20140303120000.123; x.sat", f));
    EXPECT_EQ(12u, f.size);
    EXPECT_FALSE(ParseMlsdLine("type=dir;modify=20140303120000; sub", f));
    EXPECT_FALSE(ParseMlsdLine("type=cdir; .", f));
    EXPECT_FALSE(ParseMlsdLine("garbage", f));
    // A size that is no number, or one beyond 64 bits, names no file to fetch.
    for (const char* size : {"320177777770798160296587", "12a", "-1", ""})
        EXPECT_FALSE(ParseMlsdLine(std::string("type=file;size=") + size + "; x.sat", f)) << size;
    // 2^64 - 1 is the largest size that fits and must still pass, so the overflow check may not
    // turn it down.
    ASSERT_TRUE(ParseMlsdLine("type=file;size=18446744073709551615; big.sat", f));
    EXPECT_EQ(UINT64_MAX, f.size);
    std::string name;
    // The last date column holds a time of day or a year, and the name is all that follows it,
    // blanks included.
    ASSERT_TRUE(ParseListLine("-rw-r--r--   1 root root   6 Dec 12 16:26 a b.sat", name));
    EXPECT_EQ("a b.sat", name);
    ASSERT_TRUE(ParseListLine("-rw-r--r--   1 o g 3 Mar 03  2014 old.sat", name));
    EXPECT_EQ("old.sat", name);
    EXPECT_FALSE(ParseListLine("drwxr-xr-x   2 o g 4096 Mar 03  2014 x.sat", name));
    // The star stands for any run of characters; the rest must match exactly, capitals included.
    EXPECT_TRUE(FtpNameMatches("Koprana_Software*.zip", "Koprana_Software_v681.zip"));
    EXPECT_FALSE(FtpNameMatches("Koprana_Software*.zip", "koprana_software_v681.zip"));
}

}  // namespace koprana
