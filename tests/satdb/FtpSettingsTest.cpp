/*
 * Checks that the FTP settings keep their bytes between the settings file, ReadFtpSettings and the
 * edit dialog. A dialog handler has to be queued with host.ExpectDialog before
 * EditFtpServerSettings is called, since the handler is what works the dialog and ends it. Results
 * are then compared as raw file bytes through File() or as parsed texts through Read(). Texts
 * holds values as the file stores them, one Windows-1252 byte per character, while the dialog's
 * edits deal in UTF-8.
 */
#include <sys/stat.h>

#include "SatDbFixture.h"
#include "platform/Files.h"
#include "resources/FtpTemplates.h"
#include "satdb/FTP_ServerDlg.h"
#include "satdb/FtpSettings.h"
#include "toolkit/Controls.h"
#include "toolkit/WinTypes.h"

namespace koprana {

namespace {

class FtpSettingsTest : public SatDbTest {
protected:
    struct Texts {
        std::string server, directory, user, password;
        bool operator==(const Texts&) const = default;
    };
    // Starts from four empty strings, so a value the reader does not find shows up as "" and not
    // as a leftover from an earlier call.
    Texts Read() {
        Texts t;
        ReadFtpSettings(t.server, t.directory, t.user, t.password);
        return t;
    }
    static Texts Defaults() { return {kDefaultFtpServer, "SAT", "anonymous", "morab"}; }
    std::string File() { return dir.Read(kFtpSettingsFile); }
    // The exact layout expected of the writer: section line, four keys in this order, CRLF after
    // every line including the last. Tests also use it to lay down a file for reading.
    static std::string Bytes(const Texts& t) {
        return "[FTP_Settings]\r\nServer=" + t.server + "\r\nDir=" + t.directory +
               "\r\nUser=" + t.user + "\r\nPassword=" + t.password + "\r\n";
    }
};

}  // namespace

TEST_F(FtpSettingsTest, AMissingFileGivesTheDefaultsAndTheDialogWritesThem) {
    EXPECT_EQ(Defaults(), Read());
    host.ExpectDialog(IDD_FTP_SERVER, [](Dialog& d) {
        EXPECT_EQ(kDefaultFtpServer, d.Ctrl<Edit>(IDC_FTP_SERVER).Text());
        EXPECT_EQ("morab", d.Ctrl<Edit>(IDC_FTP_PASSWORD).Text());
        d.Press(IDOK);
    });
    EditFtpServerSettings(nullptr);
    EXPECT_EQ(Bytes(Defaults()), File());
    // Zeroed first, so a stat that fails leaves mode 0 and the check below fails too.
    struct stat st {};
    ::stat(dir.File(kFtpSettingsFile).c_str(), &st);
    // The password stands in the file as plain text, so only the owner may read or write it; the
    // mask drops the file type bits.
    EXPECT_EQ(0600u, st.st_mode & 0777);
}

TEST_F(FtpSettingsTest, CloseTakesTheTextsEscapeKeepsTheOldOnes) {
    const Texts mine{"ftp.mine.example:2121", "dbs/SAT", "sat", "pw"};
    host.ExpectDialog(IDD_FTP_SERVER, [&](Dialog& d) {
        d.Ctrl<Edit>(IDC_FTP_SERVER).UserType(mine.server);
        d.Ctrl<Edit>(IDC_FTP_DIRECTORY).UserType(mine.directory);
        d.Ctrl<Edit>(IDC_FTP_USER).UserType(mine.user);
        d.Ctrl<Edit>(IDC_FTP_PASSWORD).UserType(mine.password);
        d.Press(IDOK);
    });
    EditFtpServerSettings(nullptr);
    EXPECT_EQ(Bytes(mine), File());
    EXPECT_EQ(mine, Read());

    host.ExpectDialog(IDD_FTP_SERVER, [](Dialog& d) {
        d.Ctrl<Edit>(IDC_FTP_SERVER).UserType("typed but escaped");
        d.UserEscape();
    });
    EditFtpServerSettings(nullptr);
    EXPECT_EQ(Bytes(mine), File());

    // Clearing server and password writes the defaults.
    host.ExpectDialog(IDD_FTP_SERVER, [](Dialog& d) {
        d.Ctrl<Edit>(IDC_FTP_SERVER).UserType("");
        d.Ctrl<Edit>(IDC_FTP_PASSWORD).UserType("");
        d.Press(IDOK);
    });
    // Directory and user still read "dbs/SAT" and "sat" in the dialog, yet all four values go back
    // to the defaults, not just the two cleared ones.
    EditFtpServerSettings(nullptr);
    EXPECT_EQ(Bytes(Defaults()), File());
}

TEST_F(FtpSettingsTest, TextsAreWindows1252InTheFileAndShownAsTheyRead) {
    const Texts stored{"ftp.example", "SAT", "J\xFCrgen", "t\xE4q7"};
    dir.Write(kFtpSettingsFile, Bytes(stored));
    host.ExpectDialog(IDD_FTP_SERVER, [](Dialog& d) {
        EXPECT_EQ("J\u00FCrgen", d.Ctrl<Edit>(IDC_FTP_USER).Text());
        EXPECT_EQ("t\u00E4q7", d.Ctrl<Edit>(IDC_FTP_PASSWORD).Text());
        d.Press(IDOK);
    });
    // The returned texts are in the file's encoding, not the dialog's: the password comes back
    // with the single byte E4.
    const FtpServerTexts used = EditFtpServerSettings(nullptr);
    EXPECT_EQ(Bytes(stored), File());
    EXPECT_EQ("t\xE4q7", used.password);

    host.ExpectDialog(IDD_FTP_SERVER, [](Dialog& d) {
        d.Ctrl<Edit>(IDC_FTP_PASSWORD).UserType("\u00D6l");
        d.Press(IDOK);
    });
    EditFtpServerSettings(nullptr);
    EXPECT_EQ("\xD6l", Read().password);
}

TEST_F(FtpSettingsTest, ValuesLoseOnlyTheirLineEndsAndKeysOutOfOrderAreLost) {
    struct Case {
        const char* name;
        std::string text;
        Texts expected;
    };
    // A key counts only if it comes after the keys that precede it in the order Server, Dir, User,
    // Password; absent keys in between do no harm. Finding Server is enough to keep the defaults
    // away, so the other values may be empty. A value of 300 characters is cut to 259.
    const Case cases[] = {
        {"no line end at the end",
         "[FTP_Settings]\r\nServer=host\r\nDir=d\r\nUser=u\r\nPassword=secret",
         {"host", "d", "u", "secret"}},
        {"LF only",
         "[FTP_Settings]\nServer=host\nDir=d\nUser=u\nPassword=pw\n",
         {"host", "d", "u", "pw"}},
        {"empty value at the end",
         "[FTP_Settings]\r\nServer=host\r\nDir=d\r\nUser=u\r\nPassword=",
         {"host", "d", "u", ""}},
        {"password first",
         "[FTP_Settings]\r\nPassword=pw\r\nServer=host\r\nDir=d\r\nUser=u\r\n",
         {"host", "d", "u", ""}},
        {"password before server, the rest lost",
         "[FTP_Settings]\r\nDir=d\r\nUser=u\r\nPassword=pw\r\nServer=host\r\n",
         {"host", "", "", ""}},
        {"no section", "Server=host\r\nPassword=pw\r\n", Defaults()},
        {"neither server nor password", "[FTP_Settings]\r\nDir=d\r\nUser=u\r\n", Defaults()},
        {"long value",
         "[FTP_Settings]\r\nServer=" + std::string(300, 's') + "\r\nPassword=p\r\n",
         {std::string(259, 's'), "", "", "p"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dir.Write(kFtpSettingsFile, c.text);
        EXPECT_EQ(c.expected, Read());
    }
}

TEST_F(FtpSettingsTest, AFileThatCannotBeWrittenLeavesTheOldOneAndShowsNothing) {
    dir.Write(kFtpSettingsFile, "old settings");
    // Arms a failure for the next atomic write, so nothing else may write between here and
    // WriteFtpSettings. The failure is reported by the return value alone; no prompt is queued.
    FailNextAtomicWriteAfter(10);
    std::string d = "d", s = "s", p = "p", u = "u";
    EXPECT_FALSE(WriteFtpSettings(d, s, p, u));
    EXPECT_EQ("old settings", File());
}

}  // namespace koprana
