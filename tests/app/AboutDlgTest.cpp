/*
 * Drives the About box's program update from search to installer start, against a loopback FTP
 * server and a scripted host that answers the prompts. A test puts archives into `remote`, starts
 * the server, opens the box and queues the expected answers before it presses IDCANCEL, the button
 * that starts the search. The box then compares versions, asks, downloads and unpacks below
 * TMPDIR. The result reaches the frame through the global UpdateInstallerPath, and the frame
 * starts the installer once its messages are pumped.
 */
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "MainFrameFixture.h"
#include "app/AboutDlg.h"
#include "platform/AtomicFile.h"
#include "platform/Files.h"
#include "resources/AboutTemplate.h"
#include "resources/CommandIds.h"
#include "support/FtpTestServer.h"
#include "support/ZipBuilder.h"
#include "toolkit/Controls.h"
#include "toolkit/SmallControls.h"
#include "toolkit/WinTypes.h"

namespace koprana {

namespace {

// Noon keeps the calendar day at 3 March in nearly every time zone, so the date in the prompt does
// not depend on where the test runs.
constexpr int64_t k3Mar2014 = 1393848000;  // 2014-03-03 12:00 UTC

// Lists directories as well as files, so an empty result also proves that no empty folder was left
// behind. A folder that cannot be opened gives an empty list too, because the error goes into
// `ec`.
std::vector<std::string> FilesBelow(const std::string& dir) {
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& e : std::filesystem::recursive_directory_iterator(dir, ec))
        names.push_back(std::filesystem::relative(e.path(), dir).string());
    // Directory iteration has no defined order; sorting makes the result repeatable.
    std::sort(names.begin(), names.end());
    return names;
}

// The About box against the loopback FTP server: the server's "PC-Software" folder in
// `remote`, the temporary folder of the program in `temp`.
class AboutDlgTest : public MainFrameTest {
protected:
    void SetUp() override {
        MainFrameTest::SetUp();
        // The value is copied before setenv, which may invalidate the pointer getenv returned.
        // `hadTmp_` keeps an unset variable apart from an empty one, so TearDown can restore
        // either state.
        const char* old = std::getenv("TMPDIR");
        savedTmp_ = old ? old : "";
        hadTmp_ = old != nullptr;
        ::setenv("TMPDIR", temp.Path().c_str(), 1);
        cwd_ = std::filesystem::current_path();
        // The path is a global and would otherwise carry over from an earlier test in the same
        // process.
        UpdateInstallerPath.clear();
    }
    void TearDown() override {
        // The window goes before its C++ object, and the box before the server it talks to. A test
        // that stopped at a failed ASSERT may still have both open.
        if (box && box->HasHandle()) box->DestroyWindow();
        box.reset();
        server.reset();
        SetUpdateEndpoint("", 0);
        if (hadTmp_)
            ::setenv("TMPDIR", savedTmp_.c_str(), 1);
        else
            ::unsetenv("TMPDIR");
        EXPECT_EQ(cwd_, std::filesystem::current_path()) << "the current directory stays";
        host.VerifyAllUsed();
        MainFrameTest::TearDown();
    }

    // The time is set after the write, since writing would stamp the file with the current time.
    // The prompt shows this time as the date of the update.
    void Archive(const std::string& name, const std::string& bytes, int64_t time = k3Mar2014) {
        remote.Write("PC-Software/" + name, bytes);
        SetFileTimes(remote.File("PC-Software/" + name), time, time);
    }
    static std::string Installer() {
        return BuildZip({{"readme.txt", "read me"}, {"setup.exe", "#!/bin/sh\necho setup\n"}});
    }
    // The endpoint can be set only once the server exists, because its port is read from the
    // running server. `modes` are passed on to the server to alter its behaviour.
    void Serve(std::vector<std::string> modes = {}) {
        server = std::make_unique<FtpTestServer>(remote.Path(), std::move(modes));
        SetUpdateEndpoint("127.0.0.1", server->Port());
    }
    // Replaces the previous box, so a loop destroys the old window before it calls this again. The
    // reference stays valid until the next call or TearDown.
    CAboutDlg& Open() {
        box = std::make_unique<CAboutDlg>();
        box->Create();
        return *box;
    }
    std::string Www() const { return "www.127.0.0.1"; }

    // Declared before `server` and `box`, so both folders are destroyed after the objects that use
    // them.
    TempDir remote, temp;
    std::unique_ptr<FtpTestServer> server;
    std::unique_ptr<CAboutDlg> box;

private:
    std::string savedTmp_;
    bool hadTmp_ = false;
    std::filesystem::path cwd_;
};

}  // namespace

TEST(ProgramVersions, OwnAndArchiveVersions) {
    EXPECT_EQ(680, CAboutDlg::OwnVersion());
    // A version is the number after "_v", in hundredths: 681 means 6.81, and text after the digits
    // is ignored. A name without digits there counts as 100, which is below the program's own 680
    // and so is not offered as an update.
    const std::pair<const char*, int> cases[] = {
        {"Koprana_Software_v681.zip", 681},
        {"Koprana_Software_v680_beta.zip", 680},
        {"Koprana_Software_beta.zip", 100},
        {"Koprana_Software_v.zip", 100},
    };
    for (const auto& [name, version] : cases)
        EXPECT_EQ(version, CAboutDlg::ArchiveVersion(name)) << name;
}

TEST_F(AboutDlgTest, TheBoxShowsTheVersionAndHidesTheDownloadState) {
    Open();
    EXPECT_EQ("Information", box->GetWindowText());
    EXPECT_EQ("Version 6.80", box->GetDlgItemText(IDC_ABOUT_VERSION));
    EXPECT_FALSE(box->GetDlgItem(IDC_ABOUT_STATE)->IsWindowVisible());
    EXPECT_FALSE(box->GetDlgItem(IDC_ABOUT_PROGRESS)->IsWindowVisible());
    EXPECT_EQ(kApplicationIcon, box->Ctrl<Picture>(IDC_ABOUT_ICON).Bitmap());
}

// Without Ctrl only a version above 680 leads to the question; 680, 679 and the unnumbered beta
// (100) report that the software is up to date. With Ctrl the question comes even for 680 and 100.
TEST_F(AboutDlgTest, TheVersionDecidesAndCtrlForcesTheQuestion) {
    struct Case {
        const char* archive;
        bool ctrl;
        std::string expected;  // the prompt's text
        int64_t time = k3Mar2014;
    };
    const std::string question681 =
        "A program update is available:\n\nVersion 6.81   (03 Mar 2014)\n\nDownload program "
        "update,\nclose Koprana Software and start update?";
    // The last case repeats version 681 with a file time of 31 Dec 2013, which shows that the date
    // comes from the archive on the server.
    const Case cases[] = {
        {"Koprana_Software_v680.zip", false, "The software is up-to-date!"},
        {"Koprana_Software_v680.zip", true, "Version 6.80   (03 Mar 2014)"},
        {"Koprana_Software_v681.zip", false, question681},
        {"Koprana_Software_v679.zip", false, "The software is up-to-date!"},
        {"Koprana_Software_beta.zip", false, "The software is up-to-date!"},
        {"Koprana_Software_beta.zip", true, "Version 1.00   (03 Mar 2014)"},
        {"Koprana_Software_v681.zip", false, "Version 6.81   (31 Dec 2013)", 1388491200},
    };
    Serve();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.archive) + (c.ctrl ? " with Ctrl" : ""));
        // Removes the previous case's archive, which could otherwise be found instead of this one.
        std::filesystem::remove_all(remote.File("PC-Software"));
        Archive(c.archive, Installer(), c.time);
        host.SetKeyDown(VK_CONTROL, c.ctrl);
        Open();
        host.ClearPrompts();
        host.Expect(c.expected, IDNO);
        box->Press(IDCANCEL);
        host.VerifyAllUsed();
        ASSERT_EQ(1u, host.Prompts().size());
        const auto& p = host.Prompts()[0];
        // The up-to-date message is compared whole; for the questions it is enough that the
        // expected part occurs in the text.
        if (c.expected.starts_with("The software")) {
            EXPECT_EQ(c.expected, p.text);
            EXPECT_EQ("Information", p.caption);
            EXPECT_EQ(MB_OK | MB_ICONINFORMATION, p.type);
        } else {
            EXPECT_NE(std::string::npos, p.text.find(c.expected));
            EXPECT_EQ("Information!", p.caption);
            EXPECT_EQ(MB_YESNO | MB_ICONINFORMATION, p.type);
        }
        EXPECT_FALSE(box->IsEnded()) << "the box stays open";
        EXPECT_EQ(0, box->m_UpdateReady);
        EXPECT_TRUE(FilesBelow(temp.Path()).empty()) << "nothing downloaded";
        box->DestroyWindow();
    }
    host.SetKeyDown(VK_CONTROL, false);
}

TEST_F(AboutDlgTest, FailuresOfTheSearchEachShowTheirMessageAndKeepTheBoxOpen) {
    struct Case {
        const char* name;
        std::function<void()> prepare;
        std::string text;
        const char* caption;
    };
    const Case cases[] = {
        {"no archive",
         [&] {
             // A higher number under another product name must not be taken for an update.
             Archive("Koprana_Tools_v900.zip", "x");
             Archive("readme.txt", "x");
             Serve({"--hostile"});
         },
         "No valid software version found!\n\n(127.0.0.1/PC-Software)\n\nPlease check the "
         "settings of the firewall!",
         "Information"},
        {"no directory",
         [&] {
             // The server has a folder, but not PC-Software, so the connection succeeds and the
             // change of directory fails.
             remote.Write("Other/Koprana_Software_v700.zip", "x");
             Serve();
         },
         "The following FTP-Directory could not be found:\n\nwww.127.0.0.1/PC-Software",
         "Connection error!"},
        {"refused connection",
         [&] {
             // A server is started just to obtain a port and then destroyed, so nothing listens
             // there and the connection is refused.
             Serve();
             const int port = server->Port();
             server.reset();
             SetUpdateEndpoint("127.0.0.1", port);
         },
         "The FTP-Server could not be connected!\n(www.127.0.0.1)\n\nPlease check your "
         "internet connection!",
         "Connection error!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(remote.Path() + "/PC-Software");
        std::filesystem::remove_all(remote.Path() + "/Other");
        c.prepare();
        Open();
        host.ClearPrompts();
        // The expectation is matched by caption here; the full text is compared afterwards.
        host.Expect(c.caption, IDOK);
        box->Press(IDCANCEL);
        host.VerifyAllUsed();
        ASSERT_EQ(1u, host.Prompts().size());
        EXPECT_EQ(c.text, host.Prompts()[0].text);
        EXPECT_EQ(MB_OK | MB_ICONSTOP, host.Prompts()[0].type);
        EXPECT_FALSE(box->IsEnded());
        box->DestroyWindow();
        server.reset();
    }
}

// Escape and the close box each start a search of their own, which fails at the dead port and
// leaves the box open. IDOK ends the box without any prompt.
TEST_F(AboutDlgTest, EscapeAndTheCloseBoxSearchCloseDoesNot) {
    Serve();
    const int port = server->Port();
    server.reset();
    SetUpdateEndpoint("127.0.0.1", port);
    Open();
    host.Expect("Connection error!", IDOK);
    box->UserEscape();
    host.Expect("Connection error!", IDOK);
    box->UserCloseBox();
    host.VerifyAllUsed();
    EXPECT_FALSE(box->IsEnded());
    host.ClearPrompts();
    box->Press(IDOK);
    EXPECT_TRUE(host.Prompts().empty());
    EXPECT_TRUE(box->IsEnded());
    EXPECT_EQ(IDOK, box->Result());
    EXPECT_EQ(0, box->m_UpdateReady);
}

TEST_F(AboutDlgTest, YesDownloadsUnpacksIntoAPrivateFolderAndTheFrameStartsTheInstaller) {
    // Of two programs the last one in the archive is the installer.
    const std::string zip = BuildZip({{"tools/helper.exe", "helper"},
                                      {"readme.txt", std::string(9000, 'r')},
                                      {"sub/setup.exe", "#!/bin/sh\necho setup\n"}});
    Archive("Koprana_Software_v681.zip", zip);
    Serve();
    Start();
    // Closed without a search, the box leaves the frame as it was: no installer is looked for.
    host.ExpectDialog(IDD_ABOUT, [](Dialog& d) { d.Press(IDOK); });
    ASSERT_TRUE(frame->UserCommand(ID_APP_ABOUT));
    host.Pump();
    EXPECT_TRUE(host.Prompts().empty());
    EXPECT_TRUE(started.empty());
    EXPECT_TRUE(frame->HasHandle());

    host.ExpectDialog(IDD_ABOUT, [&](Dialog& d) {
        auto& bar = d.Ctrl<ProgressBar>(IDC_ABOUT_PROGRESS);
        std::vector<int> positions;
        std::vector<std::string> states;
        // Runs during the download, inside the Press below. Repeated values are dropped, so the
        // lists hold the changes and not every notification.
        bar.onChanged = [&] {
            if (positions.empty() || positions.back() != bar.GetPos())
                positions.push_back(bar.GetPos());
            if (states.empty() || states.back() != d.GetDlgItemText(IDC_ABOUT_STATE))
                states.push_back(d.GetDlgItemText(IDC_ABOUT_STATE));
        };
        const uint32_t before = clock.TickCount();
        host.Expect("Version 6.81", IDYES);
        d.Press(IDCANCEL);
        // The callback refers to the local lists of this lambda and must be detached before they
        // go out of scope.
        bar.onChanged = nullptr;
        EXPECT_TRUE(d.IsEnded());
        // The box was left through IDCANCEL but ends with IDOK once an installer is ready.
        EXPECT_EQ(IDOK, d.Result());
        // One step per 4096 bytes while the bar is below the size minus one step.
        const int size = static_cast<int>(zip.size());
        // An archive of 9500 bytes, for example, gives 0, 4096 and 8192: 4096 is still below 9500
        // - 4096 = 5404, 8192 is not.
        std::vector<int> expected{0};
        for (int p = 0; p < size - 4096 && p + 4096 <= size; p += 4096)
            expected.push_back(p + 4096);
        EXPECT_EQ(expected, positions);
        EXPECT_GE(positions.size(), 3u) << "the bar stepped";
        EXPECT_EQ("Update is downloading..", states.front());
        EXPECT_EQ(3500u, clock.TickCount() - before) << "2000 ms and 1500 ms on the clock";
        EXPECT_FALSE(d.GetDlgItem(IDC_ABOUT_PROGRESS)->IsWindowVisible());
    });
    ASSERT_TRUE(frame->UserCommand(ID_APP_ABOUT));
    host.VerifyAllUsed();

    // The installer lies in a folder of the temporary folder that only this user enters.
    const std::string installer = UpdateInstallerPath;
    ASSERT_FALSE(installer.empty());
    EXPECT_TRUE(std::filesystem::path(installer).is_absolute());
    const std::filesystem::path folder = std::filesystem::path(installer).parent_path();
    // The folder lies directly below TMPDIR and also holds readme.txt, so "sub/setup.exe" was
    // unpacked without its "sub" level.
    EXPECT_EQ(std::filesystem::path(temp.Path()), folder.parent_path());
    struct stat st {};
    ASSERT_EQ(0, ::stat(folder.c_str(), &st));
    EXPECT_EQ(0700u, st.st_mode & 0777);
    EXPECT_EQ("setup.exe", std::filesystem::path(installer).filename().string());
    EXPECT_EQ("#!/bin/sh\necho setup\n", TempDir::ReadFile(installer));
    EXPECT_EQ(std::string(9000, 'r'), TempDir::ReadFile(folder.string() + "/readme.txt"));

    // The frame closes the project and starts the installer, made executable first.
    bool executable = false;
    // Must be in place before the Pump below, which delivers the start of the installer. The
    // execute bit is read inside the runner, because it has to be set by the moment of the start.
    SetShellRunner([&](const std::string& verb, const std::string& path) {
        started.push_back(verb + " " + path);
        struct stat s {};
        executable = ::stat(path.c_str(), &s) == 0 && (s.st_mode & S_IXUSR);
        return true;
    });
    host.Pump();
    ASSERT_FALSE(started.empty());
    EXPECT_EQ("run " + installer, started.back());
    EXPECT_TRUE(executable);
    EXPECT_FALSE(frame->HasHandle());
}

TEST_F(AboutDlgTest, ACutTransferADamagedArchiveAndHostileNamesStartNothing) {
    struct Case {
        const char* name;
        std::string archive;
        std::vector<std::string> modes;
        const char* message;
        size_t diskFullAfter = 0;  // the archive's write stops there, as on a full disk
    };
    // The 20000 bytes of padding make the archive longer than the 5000 bytes after which the
    // transfer or the write stops. In the "absolute" case a valid entry comes first, so this also
    // checks that a file already acceptable does not remain.
    const Case cases[] = {
        {"cut transfer",
         Installer() + std::string(20000, 'p'),
         {"--cut-after", "5000"},
         "The FTP-Server could not be connected!"},
        {"full disk",
         Installer() + std::string(20000, 'p'),
         {},
         "The update archive could not be written!",
         5000},
        {"damaged archive",
         "PK\x03\x04 this is no archive at all",
         {},
         "The program update could not be extracted!"},
        {"wrong CRC",
         BuildZip({{"setup.exe", "program", "", -1, 0x12345678}}),
         {},
         "The program update could not be extracted!"},
        {"parent folder",
         BuildZip({{"../x.exe", "evil"}}),
         {},
         "The program update could not be extracted!"},
        {"parent folder, backslash",
         BuildZip({{"..\\x.exe", "evil"}}),
         {},
         "The program update could not be extracted!"},
        {"absolute",
         BuildZip({{"readme.txt", "r"}, {"/tmp/x.exe", "evil"}}),
         {},
         "The program update could not be extracted!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(remote.File("PC-Software"));
        // 990 is above 680, so every case gets past the version check and reaches the download.
        Archive("Koprana_Software_v990.zip", c.archive);
        Serve(c.modes);
        Open();
        host.Expect("Version 9.90", IDYES);
        host.Expect(c.message, IDOK);
        // Set last, after the test has written its own archive, so that the failure hits the box's
        // download.
        if (c.diskFullAfter) FailFileWritesAfter(c.diskFullAfter);
        box->Press(IDCANCEL);
        host.VerifyAllUsed();
        EXPECT_FALSE(box->IsEnded());
        EXPECT_EQ(0, box->m_UpdateReady);
        EXPECT_TRUE(UpdateInstallerPath.empty());
        // Checked after each case, since the next one uses the same temporary folder.
        EXPECT_TRUE(FilesBelow(temp.Path()).empty()) << "the search's folder is gone";
        EXPECT_FALSE(std::filesystem::exists(remote.Path() + "/../x.exe"));
        EXPECT_FALSE(box->GetDlgItem(IDC_ABOUT_STATE)->IsWindowVisible());
        box->DestroyWindow();
        server.reset();
    }
    EXPECT_TRUE(started.empty());
}

}  // namespace koprana
