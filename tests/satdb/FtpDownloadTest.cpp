/*
 * Drives the FTP download dialog from its first timer tick to the files on disk, against a
 * loopback server or an in-memory client. A test puts files on both sides, writes the server
 * settings, opens the dialog, checks boxes by simulated clicks and presses buttons; it then
 * compares the bytes, times and names in the local folder and the prompts shown. Settings must be
 * written and answers queued before the dialog acts on them. The failure tests hold the download
 * to one rule: a transfer or backup that fails leaves the old local database in place.
 */
#include <algorithm>
#include <filesystem>
#include <memory>

#include "SatDbFixture.h"
#include "platform/AtomicFile.h"
#include "platform/Files.h"
#include "platform/LocalTime.h"
#include "resources/FtpTemplates.h"
#include "satdb/FTP_DownloadDlg.h"
#include "satdb/FtpSettings.h"
#include "support/FtpTestServer.h"
#include "toolkit/Controls.h"
#include "toolkit/WinTypes.h"

namespace koprana {

namespace {

constexpr int64_t kServerTime = 1393848000;  // 2014-03-03 12:00 UTC
// Name of the backup folder for the date that SetUp pins, 13 December 2026; the two have to be
// changed together.
constexpr const char* kToday = "2026_12_13_old";
constexpr const char* kCut = "The following satellite database could not be downloaded:\n\n";

// The download dialog against the loopback FTP server: the server's files lie in `remote`
// under "SAT", the local databases in ProgramDir/Satelliten.
class FtpDownloadTest : public SatDbTest {
protected:
    void SetUp() override {
        SatDbTest::SetUp();
        SetLocalTimeOverride(LocalTime{13, 12, 2026, 0, 30, 0});
    }
    void TearDown() override {
        // The window goes first, then the dialog object, then the server it talks to. Lifting the
        // pinned date lets later tests in the same process see the real clock again.
        if (dlg && dlg->HasHandle()) dlg->DestroyWindow();
        dlg.reset();
        server.reset();
        SetLocalTimeOverride(std::nullopt);
        SatDbTest::TearDown();
    }

    void ServerFile(const std::string& name, const std::string& bytes, int64_t time = kServerTime) {
        remote.Write("SAT/" + name, bytes);
        // Set after the write, since writing moves the file's time to the present.
        SetFileTimes(remote.File("SAT/" + name), time, time);
    }
    void LocalFile(const std::string& name, const std::string& bytes, int64_t time) {
        dir.Write("Satelliten/" + name, bytes);
        SetFileTimes(Local(name), time, time);
    }
    std::string Local(const std::string& name) const { return dir.File("Satelliten/" + name); }

    // Starts the server and points the settings at it.
    void Serve(std::vector<std::string> modes = {}, const std::string& directory = "SAT") {
        server = std::make_unique<FtpTestServer>(remote.Path(), std::move(modes));
        std::string s = server->Address(), d = directory, p = "morab", u = "anonymous";
        // The order is directory, server, password, user. They are strings alike, so a swapped
        // pair would still compile.
        ASSERT_TRUE(WriteFtpSettings(d, s, p, u));
    }
    // Opens the dialog and lets its first tick ask; `refresh` answers the question.
    void Open(bool refresh) {
        dlg = std::make_unique<FTP_DownloadDlg>();
        // Queued before Create because the question comes from the timer and not from a button.
        // Tests that answer No can do without Serve, as the server side is then not listed.
        host.Expect("Refresh FTP-View now?", refresh ? IDYES : IDNO);
        dlg->Create();
        host.RunFor(FTP_DownloadDlg::kTimerMs);
        host.VerifyAllUsed();
    }

    static std::vector<std::string> Names(const std::vector<FTP_DownloadDlg::Entry>& list) {
        std::vector<std::string> names;
        for (const auto& e : list) names.push_back(e.name);
        return names;
    }
    HTREEITEM ServerItem(const std::string& name) const { return Item(dlg->ServerList(), name); }
    HTREEITEM LocalItem(const std::string& name) const { return Item(dlg->LocalList(), name); }
    static HTREEITEM Item(const std::vector<FTP_DownloadDlg::Entry>& list,
                          const std::string& name) {
        for (const auto& e : list)
            if (e.name == name) return e.item;
        // Records the failure and returns 0, because a fatal ASSERT cannot be used in a function
        // that returns a value.
        ADD_FAILURE() << name << " not listed";
        return 0;
    }
    void Check(const std::vector<std::string>& names) {
        // The true aims the click at the check box. A click toggles the box, so the names have to
        // start unchecked.
        for (const std::string& n : names) dlg->ServerTree().UserClickItem(ServerItem(n), true);
    }
    std::string SizeLabel() const { return dlg->GetDlgItemText(IDC_FTP_SIZE); }
    std::string Status() const { return dlg->GetDlgItemText(IDC_FTP_STATUS); }
    std::vector<std::string> LocalFolderNames() const {
        std::vector<std::string> names;
        // Takes in folders as well as files, so a backup folder or a leftover shows up. The order
        // of a directory iterator is unspecified, hence the sort; digits come before letters,
        // which puts the dated folder first.
        for (const auto& e : std::filesystem::directory_iterator(dir.File("Satelliten")))
            names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
    std::string LoadedMessage() const {
        // The caption alone does not single out the success report: the note about a file that is
        // not present shares it but has the exclamation icon. The first match counts, so a test
        // that downloads repeatedly clears the prompts in between. An empty result means that no
        // success was reported.
        for (const auto& p : host.Prompts())
            if (p.caption == "Information!" && p.type == (MB_OK | MB_ICONINFORMATION))
                return p.text;
        return "";
    }

    TempDir remote;
    std::unique_ptr<FtpTestServer> server;
    std::unique_ptr<FTP_DownloadDlg> dlg;
};

}  // namespace

TEST_F(FtpDownloadTest, TheFirstTickAsksOnceAndYesListsBothSides) {
    LocalFile("Astra 19.2.sat", "local", kServerTime - 86400);
    // The capital extension shows that local files are matched without regard to case.
    LocalFile("Hotbird.SAT", "hot", kServerTime);
    dir.Write("Satelliten/readme.txt", "no database");
    ServerFile("Astra 19.2.sat", std::string(1234, 'a'));
    ServerFile("Thor.sat", "thor", kServerTime + 86400);
    ServerFile("notes.txt", "no database");
    Serve({"--hostile"});
    Open(true);

    EXPECT_EQ((std::vector<std::string>{"Astra 19.2.sat", "Hotbird.SAT"}), Names(dlg->LocalList()));
    std::vector<std::string> server = Names(dlg->ServerList());
    // The server's names are sorted because the test takes no stand on their order; the local
    // names above are compared in the order the dialog holds them.
    std::sort(server.begin(), server.end());
    EXPECT_EQ((std::vector<std::string>{"Astra 19.2.sat", "Thor.sat"}), server)
        << "names that cannot name a database here are left out";
    EXPECT_EQ("", Status());
    EXPECT_FALSE(dlg->IsBusy());

    // One bold line per file with its date and size below, without a box of its own.
    TreeCtrl& tree = dlg->ServerTree();
    const HTREEITEM astra = ServerItem("Astra 19.2.sat");
    EXPECT_TRUE(tree.GetItemBold(astra));
    EXPECT_TRUE(tree.ItemHasCheckBox(astra));
    const HTREEITEM detail = tree.GetChildItem(astra);
    // kServerTime falls on 3 March 2014. A day is 86400 seconds, which gives 04.03 for Thor.sat
    // and 02.03 for the local copy.
    EXPECT_EQ("03.03.2014 - 1234 Bytes", tree.GetItemText(detail));
    EXPECT_FALSE(tree.ItemHasCheckBox(detail));
    EXPECT_EQ("04.03.2014 - 4 Bytes", tree.GetItemText(tree.GetChildItem(ServerItem("Thor.sat"))));
    EXPECT_EQ(
        "02.03.2014 - 5 Bytes",
        dlg->LocalTree().GetItemText(dlg->LocalTree().GetChildItem(LocalItem("Astra 19.2.sat"))));

    // The question comes once.
    host.RunFor(20 * FTP_DownloadDlg::kTimerMs);
    EXPECT_EQ(1u, host.Prompts().size());
}

TEST_F(FtpDownloadTest, NoListsOnlyTheLocalSide) {
    LocalFile("Astra.sat", "local", kServerTime);
    Open(false);
    EXPECT_EQ(1u, dlg->LocalList().size());
    EXPECT_TRUE(dlg->ServerList().empty());
}

TEST_F(FtpDownloadTest, ChecksColourTheItemsSumTheSizeAndSurviveARefresh) {
    ServerFile("A.sat", std::string(1000000, 'a'));
    ServerFile("B.sat", std::string(500000, 'b'));
    ServerFile("C.sat", std::string(999000, 'c'));
    LocalFile("L.sat", "l", kServerTime);
    Serve();
    Open(true);
    // The label starts as "0 kB". The spelling "0 KB" comes with the first computed sum, which the
    // loop below expects right after OnSelectNone.
    EXPECT_EQ("0 kB", SizeLabel());
    EXPECT_TRUE(dlg->Ctrl<StaticText>(IDC_FTP_SIZE).IsBold());

    struct Case {
        std::vector<std::string> checked;
        const char* label;
    };
    const Case cases[] = {
        {{"A.sat", "B.sat"}, "1,500 MB"},
        {{"C.sat"}, "999 KB"},
        {{"A.sat"}, "1000 KB"},
    };
    TreeCtrl& tree = dlg->ServerTree();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        dlg->OnSelectNone();
        EXPECT_EQ("0 KB", SizeLabel());
        Check(c.checked);
        // After clicks one tick passes before the label is read, while after OnSelectNone and
        // OnSelectAll it is read at once.
        host.RunFor(FTP_DownloadDlg::kTimerMs);
        EXPECT_EQ(c.label, SizeLabel());
        for (const auto& e : dlg->ServerList()) {
            const bool on = std::count(c.checked.begin(), c.checked.end(), e.name) != 0;
            EXPECT_EQ(on, tree.GetCheck(e.item)) << e.name;
            EXPECT_EQ(on ? FTP_DownloadDlg::kCheckedServerColor : FTP_DownloadDlg::kUncheckedColor,
                      tree.GetItemColor(e.item).value_or(0xFFFFFF))
                << e.name;
        }
    }
    dlg->OnSelectAll();
    // 1000000 + 500000 + 999000 = 2499000 bytes.
    EXPECT_EQ("2,499 MB", SizeLabel());

    // Checked names are checked again after a refresh; a click on a detail line checks
    // nothing.
    dlg->OnSelectNone();
    Check({"B.sat"});
    const HTREEITEM detail = tree.GetChildItem(ServerItem("A.sat"));
    tree.EnsureVisible(detail);
    tree.UserClickItem(detail, true);
    // The fourth entry proves that the press fetched a new list, so the check on B.sat was carried
    // over to it.
    ServerFile("D.sat", "new on the server");
    dlg->Press(IDC_FTP_REFRESH);
    EXPECT_EQ(4u, dlg->ServerList().size());
    for (const auto& e : dlg->ServerList())
        EXPECT_EQ(e.name == "B.sat", tree.GetCheck(e.item)) << e.name;
    EXPECT_EQ(FTP_DownloadDlg::kCheckedServerColor, tree.GetItemColor(ServerItem("B.sat")));
    host.RunFor(FTP_DownloadDlg::kTimerMs);
    EXPECT_EQ("500 KB", SizeLabel());

    // Checked local files are red.
    dlg->LocalTree().UserClickItem(LocalItem("L.sat"), true);
    host.RunFor(FTP_DownloadDlg::kTimerMs);
    EXPECT_EQ(FTP_DownloadDlg::kCheckedLocalColor,
              dlg->LocalTree().GetItemColor(LocalItem("L.sat")));
}

// Bytes are cut, not rounded, to whole thousands, so 999 gives 0 KB. Up to and including 1000000
// the text stays in KB. Above that the thousands are split by a comma: 1000001 / 1000 = 1000
// becomes "1,000 MB". The last row does not fit in 32 bits and so guards the width of the sum.
TEST(FtpDownloadSize, TextsOfTheSelectedSize) {
    const std::pair<uint64_t, const char*> cases[] = {
        {0, "0 KB"},
        {999, "0 KB"},
        {999000, "999 KB"},
        {1000000, "1000 KB"},
        {1000001, "1,000 MB"},
        {1500000, "1,500 MB"},
        {5000000000, "5000,000 MB"},
    };
    for (const auto& [bytes, text] : cases)
        EXPECT_EQ(text, FTP_DownloadDlg::DownloadSizeText(bytes)) << bytes;
}

// Each case rebuilds the local folder and opens a new dialog, while the server keeps the same
// three files. The first number in the message counts the files loaded, the second the old copies
// moved aside: with three files chosen and local copies of A and C, it reads 3 and 2.
TEST_F(FtpDownloadTest, ADownloadTakesTheServersBytesAndTimeAndCountsAsThePartsSay) {
    struct Case {
        const char* name;
        std::vector<std::string> files;
        std::vector<std::string> olderLocal;
        const char* message;
        int64_t localAge = 3600;  // how much older than the server's the local copies are
    };
    const Case cases[] = {
        {"one new", {"A.sat"}, {}, "1 satellite database loaded successfully!"},
        {"two new", {"A.sat", "B.sat"}, {}, "2 satellite databases loaded successfully!"},
        {"one moved",
         {"A.sat"},
         {"A.sat"},
         "1 satellite database loaded successfully!\n\n1 satellite database moved in the "
         "subdirectory\n'2026_12_13_old'!"},
        {"two of three moved",
         {"A.sat", "B.sat", "C.sat"},
         {"A.sat", "C.sat"},
         "3 satellite databases loaded successfully!\n\n2 satellite databases moved in the "
         "subdirectory\n'2026_12_13_old' verschoben!"},
        {"one as old as the server's",
         {"A.sat"},
         {"A.sat"},
         "1 satellite database loaded successfully!\n\n1 satellite database moved in the "
         "subdirectory\n'2026_12_13_old'!",
         0},
    };
    // 9000 bytes arrive as blocks of 4096, 4096 and 808, so the comparison below also covers the
    // joins between blocks.
    ServerFile("A.sat", std::string(9000, 'A'));
    ServerFile("B.sat", "B on the server", kServerTime + 60);
    ServerFile("C.sat", "C on the server");
    Serve();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A case without older copies starts with no folder at all, so the download has to create
        // it.
        std::filesystem::remove_all(dir.File("Satelliten"));
        // With an age of 0 both times are equal, which counts as not newer: the file is replaced
        // without a question.
        for (const std::string& n : c.olderLocal)
            LocalFile(n, "old " + n, kServerTime - c.localAge);
        Open(true);
        Check(c.files);
        // Drops the refresh question, so that the count of 1 below is the report alone.
        host.ClearPrompts();
        host.Expect(c.message, IDOK);
        dlg->Press(IDC_FTP_DOWNLOAD);
        host.VerifyAllUsed();
        EXPECT_EQ(1u, host.Prompts().size()) << "no question for files that are not newer";
        // A queued text may be just a part of the prompt, as "1 satellite database moved" is
        // further down, so the complete message is compared here.
        EXPECT_EQ(c.message, LoadedMessage());
        for (const std::string& n : c.files) {
            EXPECT_EQ(remote.Read("SAT/" + n), TempDir::ReadFile(Local(n))) << n;
            EXPECT_EQ(PlainFileAt(remote.File("SAT/" + n))->lastWrite,
                      PlainFileAt(Local(n))->lastWrite)
                << n;
        }
        for (const std::string& n : c.olderLocal)
            EXPECT_EQ("old " + n, dir.Read(std::string("Satelliten/") + kToday + "/" + n));
        EXPECT_EQ(c.files.size(), dlg->LocalList().size()) << "the local side is listed again";
        EXPECT_EQ(0, dlg->Ctrl<ProgressBar>(IDC_FTP_PROGRESS).GetPos());
        dlg->DestroyWindow();
    }
}

// Both answers run in the same dialog. No leaves bytes, time and folder contents as they were,
// without even an empty backup folder. Yes replaces the file but keeps the person's version in the
// backup folder. A.sat stays checked after No, so the second press needs no new click.
TEST_F(FtpDownloadTest, ANewerLocalFileAsksFirstAndNoLeavesItUntouched) {
    ServerFile("A.sat", "server bytes");
    LocalFile("A.sat", "my own changes", kServerTime + 10);
    Serve();
    Open(true);
    Check({"A.sat"});
    host.Expect("Load ths satellite database nevertheless?", IDNO);
    dlg->Press(IDC_FTP_DOWNLOAD);
    host.VerifyAllUsed();
    EXPECT_EQ("A.sat", host.Prompts().back().caption);
    EXPECT_EQ(MB_YESNO | MB_ICONQUESTION, host.Prompts().back().type);
    EXPECT_EQ("my own changes", TempDir::ReadFile(Local("A.sat")));
    EXPECT_EQ(kServerTime + 10, PlainFileAt(Local("A.sat"))->lastWrite);
    EXPECT_EQ((std::vector<std::string>{"A.sat"}), LocalFolderNames()) << "no backup, no leftovers";

    host.Expect("Load ths satellite database nevertheless?", IDYES);
    host.Expect("1 satellite database moved", IDOK);
    dlg->Press(IDC_FTP_DOWNLOAD);
    EXPECT_EQ("server bytes", TempDir::ReadFile(Local("A.sat")));
    EXPECT_EQ("my own changes", dir.Read(std::string("Satelliten/") + kToday + "/A.sat"));
}

// Three outcomes in one run. Gone.sat vanishes after the listing and is reported by name.
// Refused.sat is listed but its transfer is refused, which brings no prompt and leaves the local
// copy. A.sat and Z.sat load and make the 2 in the report.
TEST_F(FtpDownloadTest, FailedFilesAreReportedOrSkippedAndTheOthersStillLoad) {
    ServerFile("A.sat", "a");
    ServerFile("Gone.sat", "soon gone");
    ServerFile("Refused.sat", "refused");
    ServerFile("Z.sat", "z");
    LocalFile("Refused.sat", "old refused", kServerTime - 10);
    Serve({"--refuse-retr", "Refused.sat"});
    Open(true);
    dlg->OnSelectAll();
    std::filesystem::remove(remote.File("SAT/Gone.sat"));
    host.Expect("The following satellite database is not present:\n\nGone.sat", IDOK);
    host.Expect("2 satellite databases loaded successfully!", IDOK);
    dlg->Press(IDC_FTP_DOWNLOAD);
    host.VerifyAllUsed();
    EXPECT_EQ("Information!", host.Prompts()[1].caption);
    EXPECT_EQ(MB_OK | MB_ICONEXCLAMATION, host.Prompts()[1].type);
    EXPECT_EQ("a", TempDir::ReadFile(Local("A.sat")));
    EXPECT_EQ("z", TempDir::ReadFile(Local("Z.sat")));
    EXPECT_EQ("old refused", TempDir::ReadFile(Local("Refused.sat"))) << "refused: skipped";
    // There is no dated folder in the list: the old Refused.sat was not moved aside for a transfer
    // that brought nothing.
    EXPECT_EQ((std::vector<std::string>{"A.sat", "Refused.sat", "Z.sat"}), LocalFolderNames());
}

TEST_F(FtpDownloadTest, ACutTransferLeavesTheOldFileAndIsReportedNotCounted) {
    ServerFile("A.sat", std::string(20000, 'n'));
    LocalFile("A.sat", "the old database", kServerTime - 3600);
    // 5000 lies past the first block of 4096, so data has already arrived when the connection
    // breaks, and still none of it may reach A.sat.
    Serve({"--cut-after", "5000"});
    Open(true);
    Check({"A.sat"});
    host.Expect(std::string(kCut) + "A.sat", IDOK);
    dlg->Press(IDC_FTP_DOWNLOAD);
    host.VerifyAllUsed();
    EXPECT_EQ(MB_OK | MB_ICONEXCLAMATION, host.Prompts().back().type);
    EXPECT_EQ("the old database", TempDir::ReadFile(Local("A.sat")));
    EXPECT_EQ(kServerTime - 3600, PlainFileAt(Local("A.sat"))->lastWrite);
    EXPECT_EQ((std::vector<std::string>{"A.sat"}), LocalFolderNames())
        << "no cut file, no backup folder";
    EXPECT_EQ("", LoadedMessage());
}

TEST_F(FtpDownloadTest, AnOldCopyThatCannotBeMovedAsideStaysAndTheNextFileLoads) {
    ServerFile("A.sat", "new a");
    ServerFile("B.sat", "new b");
    LocalFile("A.sat", "old a", kServerTime - 60);
    // A plain file under the folder's name keeps the folder from being created. It hits A.sat
    // alone, because B.sat has no old copy to move.
    dir.Write(std::string("Satelliten/") + kToday, "a file where the backup folder belongs");
    Serve();
    Open(true);
    dlg->OnSelectAll();
    host.Expect("The following satellite database could not be moved in the subdirectory\n'" +
                    std::string(kToday) + "':\n\nA.sat",
                IDOK);
    host.Expect("1 satellite database loaded successfully!", IDOK);
    dlg->Press(IDC_FTP_DOWNLOAD);
    host.VerifyAllUsed();
    EXPECT_EQ("old a", TempDir::ReadFile(Local("A.sat")));
    EXPECT_EQ("new b", TempDir::ReadFile(Local("B.sat")));
    EXPECT_EQ("1 satellite database loaded successfully!", LoadedMessage()) << "nothing was moved";
    EXPECT_EQ((std::vector<std::string>{kToday, "A.sat", "B.sat"}), LocalFolderNames());
}

// The day's backup folder holds the copy made earlier that day; a copy over it that fails
// on the way (a full disk, a disk error) leaves that one whole, not a cut one.
TEST_F(FtpDownloadTest, AFailedCopyIntoTheBackupFolderKeepsTheEarlierBackup) {
    const std::string backup = std::string("Satelliten/") + kToday + "/A.sat";
    ServerFile("A.sat", "new a");
    LocalFile("A.sat", std::string(2000, 'o'), kServerTime - 60);
    dir.Write(backup, "the backup made earlier today");
    Serve();
    Open(true);
    Check({"A.sat"});
    host.Expect("The following satellite database could not be moved in the subdirectory\n'" +
                    std::string(kToday) + "':\n\nA.sat",
                IDOK);
    // Armed right before the press, so that writing the files and opening the dialog cannot use it
    // up. The prompt about the subdirectory shows that the backup copy is what meets the failure;
    // without that backup the new A.sat does not replace the old one.
    FailNextFileFlush();
    dlg->Press(IDC_FTP_DOWNLOAD);
    host.VerifyAllUsed();
    EXPECT_EQ(std::string(2000, 'o'), TempDir::ReadFile(Local("A.sat")));
    EXPECT_EQ("the backup made earlier today", dir.Read(backup));
}

// The folder is needed by both files alike, so its failure ends the run with one message, unlike
// the failures above, which cost one file each.
TEST_F(FtpDownloadTest, ALocalFolderThatCannotBeMadeEndsTheDownload) {
    ServerFile("A.sat", "a");
    ServerFile("B.sat", "b");
    dir.Write("Satelliten", "a file where the folder belongs");
    Serve();
    Open(true);
    dlg->OnSelectAll();
    host.Expect("The following directory could not be created:\n\n" + dlg->LocalFolder(), IDOK);
    dlg->Press(IDC_FTP_DOWNLOAD);
    host.VerifyAllUsed();
    EXPECT_EQ("File Error!", host.Prompts().back().caption);
    EXPECT_EQ(2u, host.Prompts().size()) << "B is not tried";
    EXPECT_EQ("a file where the folder belongs", dir.Read("Satelliten"));
    EXPECT_FALSE(dlg->IsBusy());
}

// The warning comes as soon as the limit is reached: 100 files are listed in full and still bring
// it, while of 101 one is left out.
TEST_F(FtpDownloadTest, AHundredLocalFilesAreTheMost) {
    const std::pair<int, size_t> cases[] = {{99, 99}, {100, 100}, {101, 100}};
    for (const auto& [files, listed] : cases) {
        SCOPED_TRACE(files);
        std::filesystem::remove_all(dir.File("Satelliten"));
        // Counting from 1000 gives names of equal length, so name order is also numeric order and
        // db1000.sat comes first.
        for (int i = 0; i < files; ++i) LocalFile("db" + std::to_string(1000 + i) + ".sat", "x", 0);
        dlg = std::make_unique<FTP_DownloadDlg>();
        // Open cannot be used here, because this warning has to be queued ahead of the refresh
        // question.
        if (files >= 100) host.Expect("The local overview is incomplete!", IDOK);
        host.Expect("Refresh FTP-View now?", IDNO);
        dlg->Create();
        host.RunFor(FTP_DownloadDlg::kTimerMs);
        host.VerifyAllUsed();
        EXPECT_EQ(listed, dlg->LocalList().size());
        EXPECT_EQ("db1000.sat", dlg->LocalList().front().name);
        dlg->DestroyWindow();
    }
}

TEST_F(FtpDownloadTest, DeletingCheckedLocalFilesAsksNothingAndListsAgain) {
    LocalFile("A.sat", "a", 0);
    LocalFile("B.sat", "b", 0);
    LocalFile("C.sat", "c", 0);
    // Shares its stem with B.sat, so a deletion that ignored the extension would take it along.
    dir.Write("Satelliten/B.txt", "someone else's notes");
    Open(false);
    dlg->LocalTree().UserClickItem(LocalItem("B.sat"), true);
    dlg->LocalTree().UserClickItem(LocalItem("C.sat"), true);
    host.ClearPrompts();
    dlg->Press(IDC_FTP_DELETE);
    EXPECT_TRUE(host.Prompts().empty());
    EXPECT_EQ((std::vector<std::string>{"A.sat"}), Names(dlg->LocalList()));
    EXPECT_EQ((std::vector<std::string>{"A.sat", "B.txt"}), LocalFolderNames());
}

TEST_F(FtpDownloadTest, TheBarStepsPerBlockAndServerClicksWhileBusyChangeNothing) {
    // Five full blocks and a rest of 100 make 20580 bytes, so the bar's last step before its reset
    // is shorter than the others.
    const size_t size = 5 * 4096 + 100;
    ServerFile("A.sat", std::string(size, 'a'));
    ServerFile("B.sat", "b");
    Serve();
    Open(true);
    Check({"A.sat"});
    ProgressBar& bar = dlg->Ctrl<ProgressBar>(IDC_FTP_PROGRESS);
    std::vector<int> positions;
    std::string status;
    bool clicked = false;
    // Called from within the download whenever the bar changes, which lets the test act while the
    // dialog is busy.
    bar.onChanged = [&] {
        if (positions.empty() || positions.back() != bar.GetPos())
            positions.push_back(bar.GetPos());
        if (bar.GetPos() == 4096) status = Status();
        // Position 0 is passed over so that the clicks fall after the first block, and the flag is
        // set before them so that they happen once.
        if (clicked || !dlg->IsBusy() || bar.GetPos() == 0) return;
        // A person clicks both server boxes in the middle of the transfer.
        clicked = true;
        dlg->ServerTree().UserClickItem(ServerItem("A.sat"), true);
        dlg->ServerTree().UserClickItem(ServerItem("B.sat"), true);
    };
    host.Expect("1 satellite database loaded successfully!", IDOK);
    dlg->Press(IDC_FTP_DOWNLOAD);
    // The callback refers to locals of this test, so it must be gone before they are; TearDown
    // still has the dialog to close.
    bar.onChanged = nullptr;
    EXPECT_EQ((std::vector<int>{0, 4096, 8192, 12288, 16384, 20480, int(size), 0}), positions);
    EXPECT_EQ("Downloading: \"A.sat\"", status);
    EXPECT_TRUE(clicked);
    EXPECT_TRUE(dlg->ServerTree().GetCheck(ServerItem("A.sat")));
    EXPECT_FALSE(dlg->ServerTree().GetCheck(ServerItem("B.sat")));
    host.RunFor(FTP_DownloadDlg::kTimerMs);
    // 20580 / 1000 gives 20. The one byte of B.sat would not show in this figure, hence the direct
    // look at its box above.
    EXPECT_EQ("20 KB", SizeLabel());
}

TEST_F(FtpDownloadTest, ConnectionAndDirectoryFailuresNameTheServer) {
    ServerFile("A.sat", "a");
    struct Case {
        const char* name;
        std::vector<std::string> modes;
        std::string directory;
        std::string user;
        std::string before, after;  // the message around the server's address
    };
    // The literals with \x are split because such an escape takes in the hex digits that follow,
    // and the b of "bersicht" is one. 0xDC in Windows-1252 is the same letter as 0xC3 0x9C in
    // UTF-8.
    const Case cases[] = {
        // The settings keep the folder in Windows-1252; the message shows it as typed.
        {"missing directory",
         {},
         "\xDC"
         "bersicht",
         "anonymous",
         "The directory of the satellite databases could not be found!\n\n",
         "/\xC3\x9C"
         "bersicht"},
        {"login refused",
         {"--user", "sat", "--password", "right"},
         "SAT",
         "sat",
         "The FTP-Server could not be connected!\n\n",
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        server = std::make_unique<FtpTestServer>(remote.Path(), c.modes);
        std::string s = server->Address(), d = c.directory, p = "wrong", u = c.user;
        WriteFtpSettings(d, s, p, u);
        Open(false);
        host.ClearPrompts();
        host.Expect("Connection error!", IDOK);
        dlg->Press(IDC_FTP_REFRESH);
        host.VerifyAllUsed();
        ASSERT_EQ(1u, host.Prompts().size());
        EXPECT_EQ(c.before + server->Address() + c.after, host.Prompts()[0].text);
        EXPECT_EQ(MB_OK | MB_ICONSTOP, host.Prompts()[0].type);
        // After a failure the status line keeps the step that was under way, whereas a refresh
        // that works leaves it empty.
        EXPECT_EQ("Refreshing the FTP-Satellite database view", Status());
        EXPECT_FALSE(dlg->IsBusy());
        dlg->DestroyWindow();
        server.reset();
    }

    // The server went away after the listing: the download says so too.
    Serve();
    Open(true);
    Check({"A.sat"});
    const std::string gone = server->Address();
    server.reset();
    host.ClearPrompts();
    host.Expect("The FTP-Server could not be connected!\n\n" + gone, IDOK);
    dlg->Press(IDC_FTP_DOWNLOAD);
    host.VerifyAllUsed();
    EXPECT_FALSE(std::filesystem::exists(Local("A.sat")));
    dlg->OnSelectNone();
    // The server is already gone, so this prompt instead of a connection error shows that the
    // selection is checked before connecting.
    host.Expect("Please select a satellite database of the FTP-Server!", IDOK);
    dlg->Press(IDC_FTP_DOWNLOAD);
}

// Settings typed in the server dialog are what the download connects to, also when the
// settings file cannot be written: the dialog read the old file back and went on with the
// server the person had just replaced.
TEST_F(FtpDownloadTest, TypedServerSettingsServeTheDownloadWhenTheFileCannotBeWritten) {
    // The two servers in this test differ in the port alone, 1 in the file and 2 typed, so the
    // final message tells which settings were used.
    std::string s = "127.0.0.1:1", d = "SAT", p = "morab", u = "anonymous";
    ASSERT_TRUE(WriteFtpSettings(d, s, p, u));
    const std::string before = dir.Read(kFtpSettingsFile);
    Open(false);
    host.ExpectDialog(IDD_FTP_SERVER, [](Dialog& sd) {
        sd.Ctrl<Edit>(IDC_FTP_SERVER).UserType("127.0.0.1:2");
        // Armed inside the dialog's callback, so that saving the typed settings is the write that
        // fails.
        FailNextAtomicWriteAfter(0);
        sd.Press(IDOK);
    });
    dlg->Press(IDC_FTP_SETTINGS);
    host.VerifyAllUsed();
    EXPECT_EQ(before, dir.Read(kFtpSettingsFile));
    host.ClearPrompts();
    host.Expect("Connection error!", IDOK);
    dlg->Press(IDC_FTP_REFRESH);
    ASSERT_EQ(1u, host.Prompts().size());
    EXPECT_EQ("The FTP-Server could not be connected!\n\n127.0.0.1:2", host.Prompts()[0].text);
}

// A server that lists one database under a name given byte for byte.
class OneFileServer final : public FtpClient {
public:
    explicit OneFileServer(std::string name) : name_(std::move(name)) {}
    // Connecting and changing the directory succeed whatever is passed, so a test with this client
    // needs no settings of its own.
    int Connect(const FtpSettings&) override { return kFtpOk; }
    int ChangeDirectory(const std::string&) override { return kFtpOk; }
    int List(std::vector<FtpFileInfo>& files) override {
        files = {{name_, 5, kServerTime}};
        return kFtpOk;
    }
    int Lookup(const std::string& name, FtpFileInfo& info) override {
        // Compared without conversion: a dialog that asked for the UTF-8 spelling of a name listed
        // in Windows-1252 would be told that the file is not present.
        if (name != name_) return kFtpNotPresent;
        info = {name_, 5, kServerTime};
        return kFtpOk;
    }
    int Download(const std::string& name, const BlockSink& sink) override {
        if (name != name_) return kFtpNotPresent;
        const uint8_t bytes[] = {'S', 'A', 'T', '\r', '\n'};
        return sink(bytes, sizeof bytes) ? kFtpOk : kFtpTransferFailed;
    }
    void Disconnect() override {}

private:
    std::string name_;
};

// A server may list names in Windows-1252: they are shown and stored as the disk and the
// screen spell them (UTF-8), and asked for as listed.
TEST_F(FtpDownloadTest, ListedNamesInWindows1252AreShownAndStoredInUtf8) {
    // The first two rows spell the same name, with the single byte 0xFC in Windows-1252 and with
    // two bytes in UTF-8. 0xFC followed by r is not valid UTF-8, which lets the two be told apart;
    // converting the second row as well would garble it.
    struct Case {
        const char* listed;
        const char* local;
    } const cases[] = {
        {"T\xFCrksat.sat", "T\u00FCrksat.sat"},
        {"T\u00FCrksat.sat", "T\u00FCrksat.sat"},
        {"Astra.sat", "Astra.sat"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.local);
        std::filesystem::remove_all(dir.File("Satelliten"));
        // The factory takes the place of a loopback server. Its lambda refers to c, so it is taken
        // out again at the end of the iteration.
        SetFtpClientFactory([&] { return std::make_unique<OneFileServer>(c.listed); });
        Open(true);
        ASSERT_EQ(1u, dlg->ServerList().size());
        // The entry is found under the listed bytes while the tree shows the converted name: the
        // dialog has to keep the first for its requests and use the second for the screen and the
        // disk.
        EXPECT_EQ(c.local, dlg->ServerTree().GetItemText(ServerItem(c.listed)));
        Check({c.listed});
        host.Expect("Information!", IDOK);
        dlg->Press(IDC_FTP_DOWNLOAD);
        EXPECT_EQ((std::vector<std::string>{c.local}), LocalFolderNames());
        dlg->DestroyWindow();
        host.ClearPrompts();
        SetFtpClientFactory(nullptr);
    }
}

TEST_F(FtpDownloadTest, TheTimerClearsTheSelectionWhenThePointerIsNotOnAnItem) {
    LocalFile("A.sat", "a", 0);
    Open(false);
    TreeCtrl& tree = dlg->LocalTree();
    const HTREEITEM a = LocalItem("A.sat");
    tree.UserClickItem(a);
    // While the pointer rests on the item a tick leaves the selection alone; once it is outside
    // the control the next tick clears it. Moving it here first keeps the first half from
    // depending on where the pointer starts.
    tree.UserMouseMove(tree.LabelPoint(a));
    host.RunFor(FTP_DownloadDlg::kTimerMs);
    EXPECT_EQ(a, tree.GetSelectedItem());
    tree.UserMouseMove({-1, -1});
    host.RunFor(FTP_DownloadDlg::kTimerMs);
    EXPECT_EQ(0, tree.GetSelectedItem());
}

}  // namespace koprana
