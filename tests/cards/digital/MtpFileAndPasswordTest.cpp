/*
 * Checks two features of a project: the MTP configuration file that carries a card's filter lists,
 * and the password that protects the project. The file tests build a file from a record, apply it
 * to another and compare whole records, first directly and then through the Save and Load buttons
 * of the filter page. The password tests follow an entry from the prompt to its stored bytes in
 * the project settings and back to the comparison. Dialog answers and file names are queued before
 * the click that needs them, and the fixtures reset the globals that outlive a test.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cards/common/CardDialogFixture.h"
#include "cards/digital/Karte_D_Twin4_Sheet.h"
#include "cards/digital/MtpConfigFile.h"
#include "cards/digital/ProjectPassword.h"
#include "platform/Files.h"
#include "project/ProjectFile.h"
#include "project/TempDir.h"
#include "resources/ProgrammingTemplates.h"
#include "resources/Twin4Templates.h"
#include "toolkit/Controls.h"
#include "toolkit/PropertySheet.h"

namespace koprana {
namespace {

// Both helpers copy byte by byte through iterators, so the zero bytes in a file survive and no
// character set comes into play.
std::string Text(const std::vector<uint8_t>& b) {
    return std::string(b.begin(), b.end());
}
std::vector<uint8_t> Bytes(const std::string& s) {
    return std::vector<uint8_t>(s.begin(), s.end());
}

// The lengths are given because the text holds zero bytes, at which a plain literal would end.
// Each list section is its tag and a two-byte count, here 0; [OP_ID] has five bytes, one plus two
// 16-bit values. The pieces add up to 15 + 18 + 18 + 20 + 21 + 20 + 16 + 7 = 135 bytes.
const std::string kEmptyFile =
    std::string("[MTP_Header]\r\n\x55", 15) + std::string("\r\n[SID_F_Nutz]\r\n\0\0", 18) +
    std::string("\r\n[PID_F_Nutz]\r\n\0\0", 18) + std::string("\r\n[PID_F_Barker]\r\n\0\0", 20) +
    std::string("\r\n[PID_RM_Barker]\r\n\0\0", 21) + std::string("\r\n[CA_SYSTEM_ID]\r\n\0\0", 20) +
    std::string("\r\n[OP_ID]\r\n\0\0\0\0\0", 16) + "\r\n[END]";

// A record with every list full and the CAT values set.
CardRecord FullRecord() {
    CardRecord r{};
    r.Type() = 118;
    // count and entries are byte offsets in the record, n is the list's limit in entries, and
    // words is the number of 16-bit values in an entry: two for a remap pair, otherwise one.
    struct List {
        size_t count, entries;
        int n, words;
    } const lists[] = {{620, 622, 64, 1},
                       {554, 556, 32, 1},
                       {1364, 1366, 32, 1},
                       {1560, 1562, 8, 2},
                       {784, 786, 4, 1}};
    // The value runs on across the lists, so no two entries are alike and a list loaded into the
    // wrong place is noticed. The 148 values go from 0x0100 to 0x0193.
    uint16_t v = 0x0100;
    for (const List& l : lists) {
        r.SetU16(l.count, static_cast<uint16_t>(l.n));
        for (int i = 0; i < l.n * l.words; ++i)
            r.SetU16(l.entries + 2 * static_cast<size_t>(i), v++);
    }
    r.U8(261) = 0x80;
    r.SetU16(262, 0x0B00);
    r.SetU16(264, 0x0042);
    return r;
}

// Compares all bytes, so a change outside the lists counts as a difference as well.
bool SameRecords(const CardRecord& a, const CardRecord& b) {
    return std::equal(a.bytes, a.bytes + sizeof a.bytes, b.bytes);
}

TEST(MtpConfigFileTest, EmptyAndOneServiceByteForByte) {
    CardRecord r{};
    EXPECT_EQ(135u, kEmptyFile.size());
    EXPECT_EQ(kEmptyFile, Text(BuildMtpFile(r)));
    r.SetU16(620, 1);
    r.SetU16(622, 0x0102);
    const std::string one = Text(BuildMtpFile(r));
    // 14 is the length of the tag and its line end, so this is where the count starts.
    const size_t at = one.find("[SID_F_Nutz]\r\n") + 14;
    // Numbers are stored low byte first: count 1 is 01 00 and ID 0x0102 is 02 01. One entry makes
    // the file two bytes longer, 137 instead of 135.
    EXPECT_EQ(std::string("\x01\x00\x02\x01", 4), one.substr(at, 4));
    EXPECT_EQ(137u, one.size());
}

TEST(MtpConfigFileTest, RoundTripWithAndWithoutTheCatOption) {
    const CardRecord full = FullRecord();
    const std::vector<uint8_t> file = BuildMtpFile(full);
    // The eight remap pairs count as 16 values. That makes 148 values of two bytes behind the 135
    // of an empty file, 431 in all.
    EXPECT_EQ(135u + 2 * (64 + 32 + 32 + 16 + 4), file.size());
    for (bool withCat : {true, false}) {
        SCOPED_TRACE(withCat);
        CardRecord r{};
        // The file does not carry the card type, so it is set by hand for the whole records to be
        // equal.
        r.Type() = 118;
        // A value other than the file's 0x80 shows whether the CAT option was taken or left alone.
        r.U8(261) = 0x01;
        ASSERT_TRUE(ApplyMtpFile(file, r, withCat));
        CardRecord expected = full;
        if (!withCat) expected.U8(261) = 0x01, expected.SetU16(262, 0), expected.SetU16(264, 0);
        EXPECT_TRUE(SameRecords(expected, r));
    }
}

TEST(MtpConfigFileTest, RefusedFilesLeaveTheRecordUntouched) {
    const std::string full = Text(BuildMtpFile(FullRecord()));
    // Overwrites only the two count bytes behind the tag and its line end, low byte first; the
    // entries stay as they are. 65 service IDs become 41 00.
    auto withCount = [&full](const char* tag, uint16_t count) {
        std::string f = full;
        const size_t at = f.find(tag) + std::string(tag).size() + 2;
        f[at] = static_cast<char>(count & 0xFF);
        f[at + 1] = static_cast<char>(count >> 8);
        return f;
    };
    // The counts are one above each list's limit. The cuts end inside a section: 60 bytes from the
    // service tag leave 44 bytes of entries, 22 of 64 IDs; 17 bytes from the next tag leave one
    // byte of the count; 11 and 13 bytes from [OP_ID] leave two and four of its five bytes.
    struct Case {
        const char* what;
        std::string file;
    } const cases[] = {
        {"a text file", "[SETUP-PC]\r\nCOM1\r\n"},
        {"no header tag", full.substr(15)},
        {"65 service IDs", withCount("[SID_F_Nutz]", 65)},
        {"33 dropped PIDs", withCount("[PID_F_Nutz]", 33)},
        {"33 passed PIDs", withCount("[PID_F_Barker]", 33)},
        {"9 remap pairs", withCount("[PID_RM_Barker]", 9)},
        {"5 CA system IDs", withCount("[CA_SYSTEM_ID]", 5)},
        {"cut in the service IDs", full.substr(0, full.find("[SID_F_Nutz]") + 60)},
        {"cut in a count", full.substr(0, full.find("[PID_F_Barker]") + 17)},
        {"cut in the CAT values", full.substr(0, full.find("[OP_ID]") + 11)},
        {"one byte short of the CAT values", full.substr(0, full.find("[OP_ID]") + 13)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CardRecord r{};
        r.SetU16(620, 1);
        // The record has a list of its own, so a load that writes before it has checked everything
        // is caught. The count of CA system IDs, for one, is wrong only after four good lists.
        r.SetU16(622, 0x4711);
        const CardRecord before = r;
        EXPECT_FALSE(ApplyMtpFile(Bytes(c.file), r, true));
        EXPECT_TRUE(SameRecords(before, r));
    }
}

TEST(MtpConfigFileTest, AMissingSectionKeepsItsListAndTheOthersAreRead) {
    std::string file = Text(BuildMtpFile(FullRecord()));
    const size_t from = file.find("\r\n[PID_F_Barker]");
    const size_t to = file.find("\r\n[PID_RM_Barker]");
    // The section goes together with the line end before its tag, so the following tag still has
    // its own. A section that is absent is accepted, unlike one that is cut short.
    file.erase(from, to - from);
    CardRecord r{};
    r.SetU16(1364, 1);
    r.SetU16(1366, 0x0333);
    ASSERT_TRUE(ApplyMtpFile(Bytes(file), r, false));
    EXPECT_EQ(1, r.U16(1364));
    EXPECT_EQ(0x0333, r.U16(1366));
    // These two lists stand behind the gap in the file, so reading went on after the missing tag.
    EXPECT_EQ(8, r.U16(1560));
    EXPECT_EQ(4, r.U16(784));
}

// A file may stop right behind a list, full or empty: what it holds is read.
TEST(MtpConfigFileTest, AFileEndingRightBehindAListIsRead) {
    for (uint16_t caIds : {0, 4}) {
        SCOPED_TRACE(caIds);
        CardRecord full = FullRecord();
        // A count of 0 stores no entries, so the four in the record are cleared too; otherwise
        // they would differ from the blank record that is loaded.
        full.SetU16(784, caIds);
        if (caIds == 0)
            for (size_t i = 0; i < 4; ++i) full.SetU16(786 + 2 * i, 0);
        std::string file = Text(BuildMtpFile(full));
        file.erase(file.find("\r\n[OP_ID]"));
        CardRecord r{};
        r.Type() = 118;
        r.U8(261) = 0x01;
        // The CAT values are asked for but not in the file, so the record keeps its own: 0x01 and
        // two zeros.
        ASSERT_TRUE(ApplyMtpFile(Bytes(file), r, true));
        CardRecord expected = full;
        expected.U8(261) = 0x01, expected.SetU16(262, 0), expected.SetU16(264, 0);
        EXPECT_TRUE(SameRecords(expected, r));
    }
}

// Bit 0 of CardSetupFlags lets Load take the CAT values. The remembered path is cleared because it
// would otherwise replace the proposed name "*.mtp" in the next test.
class MtpPageFileTest : public CardDialogTest {
protected:
    MtpPageFileTest() {
        CardSetupFlags = 0x01;
        LastMtpFilePath.clear();
    }
    ~MtpPageFileTest() override {
        CardSetupFlags = 0;
        LastMtpFilePath.clear();
    }
    // The page belongs to the sheet held in editor_. A further call replaces that sheet, so a
    // reference from an earlier call must not be used afterwards.
    Karte_D_Twin4_Page_Tree& OpenPage() {
        editor_ = std::make_unique<Karte_D_Twin4_Sheet>();
        EXPECT_TRUE(editor_->Create());
        editor_->Sheet()->SetActivePage(2);
        return editor_->FilterPage();
    }
    TempDir dir;
    std::unique_ptr<Karte_D_Twin4_Sheet> editor_;
};

// A card may report more CA system IDs than the file keeps: Save says so and writes nothing,
// where the file would have loaded as a configuration with the others left out.
TEST_F(MtpPageFileTest, AListLongerThanTheFileKeepsIsNotSaved) {
    Place(118);
    Rec().SetU16(784, 6);
    for (int i = 0; i < 6; ++i) Rec().SetU16(786 + 2 * static_cast<size_t>(i), 0x1700 + i);
    EXPECT_FALSE(MtpFileKeepsAll(Rec()));
    Karte_D_Twin4_Page_Tree& page = OpenPage();
    ProgramDir = dir.Path();
    host.Expect(
        "The MTP-configuration can not be saved: a list holds more entries than the "
        "file keeps!\n\nCA_SYSTEM_ID: max. 4",
        IDOK);
    page.Press(IDC_T4M_SAVE);
    host.VerifyAllUsed();
    // The refusal comes before the user is asked for a file name.
    EXPECT_TRUE(host.fileRequests.empty());
    // Four entries are exactly the limit and are accepted. Only the count is lowered: the two
    // values behind it stay in the record and do not matter.
    Rec().SetU16(784, 4);
    EXPECT_TRUE(MtpFileKeepsAll(Rec()));
}

TEST_F(MtpPageFileTest, SaveAndLoadThroughThePageButtons) {
    Place(118);
    const CardRecord full = FullRecord();
    // Only the range with the CAT values and the lists is copied, so the type and other leading
    // bytes of the placed card stay. This has to happen before the page opens and shows the lists.
    std::copy(full.bytes + 261, full.bytes + 1616, Rec().bytes + 261);
    Karte_D_Twin4_Page_Tree& page = OpenPage();
    ProgramDir = dir.Path();
    const std::string path = dir.File("filters.mtp");
    host.ExpectFile(path);
    host.Expect("MTP-Konfiguration saved successful!", IDOK);
    page.Press(IDC_T4M_SAVE);
    host.VerifyAllUsed();
    EXPECT_EQ(JoinPath(dir.Path(), "*.mtp"), host.fileRequests.back().initialName);
    EXPECT_EQ("MTP-Configuration (*.mtp)|*.mtp||", host.fileRequests.back().filter);
    EXPECT_EQ(Text(BuildMtpFile(full)), dir.Read("filters.mtp"));

    // A failing write keeps the old file and says so.
    page.Ctrl<ComboBox>(IDC_T4M_SERVICES).SetCurSel(0);
    // With one service fewer, the new content differs from the saved file, so a failed write that
    // touched the file would show.
    page.Press(IDC_T4M_SERVICE_DELETE);
    FailNextAtomicWriteAfter(10);
    host.ExpectFile(path);
    host.Expect("File Error!", IDOK);
    page.Press(IDC_T4M_SAVE);
    host.VerifyAllUsed();
    EXPECT_EQ(Text(BuildMtpFile(full)), dir.Read("filters.mtp"));
    EXPECT_EQ(path, host.fileRequests.back().initialName) << "the path is remembered";

    // Loading, chosen in another spelling, brings the lists back.
    Rec().SetU16(620, 0);
    // The file was saved as "filters.mtp", so Load has to find it regardless of upper and lower
    // case.
    host.ExpectFile(dir.File("FILTERS.MTP"));
    host.Expect("MTP-Konfiguration loaded successful!", IDOK);
    page.Press(IDC_T4M_LOAD);
    host.VerifyAllUsed();
    // 64 and not 63: the save after the deletion failed, so the file still holds all services. The
    // list on the page has to follow the record.
    EXPECT_EQ(64, Rec().U16(620));
    EXPECT_EQ(64, page.Ctrl<ComboBox>(IDC_T4M_SERVICES).GetCount());

    dir.Write("text.mtp", "no filters here");
    host.ExpectFile(dir.File("text.mtp"));
    host.Expect("No valid MTP-configuration file!", IDOK);
    page.Press(IDC_T4M_LOAD);
    host.VerifyAllUsed();
    EXPECT_EQ(64, Rec().U16(620));

    // A file that is gone by the time it is read says so, and changes nothing either.
    host.ExpectFile(dir.File("gone.mtp"));
    host.Expect("File Error!", IDOK);
    page.Press(IDC_T4M_LOAD);
    host.VerifyAllUsed();
    EXPECT_EQ("The file\n" + dir.File("gone.mtp") + "\ncould not be read!",
              host.Prompts().back().text);
    EXPECT_EQ(64, Rec().U16(620));
}

// The file always carries the CAT values; Load takes them only with setup bit 0.
TEST_F(MtpPageFileTest, LoadTakesTheCatValuesOnlyWithSetupBit0) {
    Place(118);
    ProgramDir = dir.Path();
    dir.Write("cat.mtp", Text(BuildMtpFile(FullRecord())));
    for (uint8_t setup : {0, 1}) {
        SCOPED_TRACE(int{setup});
        // The flag is set before the page opens. The record's own values differ from the file's,
        // so either outcome can be told apart: with 0 they stay at 0x1111 and 0x2222, with 1 they
        // become 0x0B00 and 0x0042.
        CardSetupFlags = setup;
        Rec().U8(261) = 0;
        Rec().SetU16(262, 0x1111);
        Rec().SetU16(264, 0x2222);
        Rec().SetU16(620, 0);
        Karte_D_Twin4_Page_Tree& page = OpenPage();
        host.ExpectFile(dir.File("cat.mtp"));
        host.Expect("MTP-Konfiguration loaded successful!", IDOK);
        page.Press(IDC_T4M_LOAD);
        host.VerifyAllUsed();
        EXPECT_EQ(64, Rec().U16(620));
        EXPECT_EQ(setup ? 0x80 : 0x00, Rec().U8(261));
        EXPECT_EQ(setup ? 0x0B00 : 0x1111, Rec().U16(262));
        EXPECT_EQ(setup ? 0x0042 : 0x2222, Rec().U16(264));
    }
}

// ---- the write password -----------------------------------------------------------------

class PasswordTest : public CardDialogTest {
protected:
    // The settings are shared by all tests, so each starts with the protection off, no stored
    // password and none given.
    PasswordTest() {
        ProjectPasswordGiven = 0;
        Settings().bytes[ProjectSettings::kPasswordSet] = 0;
        StorePassword("");
    }
    // Runs the protection dialog: clicks the box with the prompt answered by `entry`
    // (nothing: Cancel), then Close.
    void Switch(std::optional<std::string> entry, const char* prompt,
                const char* message = nullptr) {
        PasswortschutzMTPDlg d;
        ASSERT_TRUE(d.Create());
        // The prompt opens inside the click on the box, so its answer has to be queued first.
        host.ExpectDialog(IDD_PASSWORD_PROMPT, [entry, prompt](Dialog& p) {
            EXPECT_EQ(prompt, p.GetDlgItemText(IDC_PASSWORD_PROMPT_TEXT));
            // No entry and an empty one are different: without a value the prompt is cancelled,
            // while "" is confirmed with OK as an empty password.
            if (entry) p.Ctrl<Edit>(IDC_PASSWORD_PROMPT_EDIT).UserType(*entry);
            p.Press(entry ? IDOK : IDCANCEL);
        });
        if (message) host.Expect(message, IDOK);
        d.Ctrl<CheckBox>(IDC_PASSWORD_PROTECTION_ON).UserClick();
        host.VerifyAllUsed();
        box = d.IsDlgButtonChecked(IDC_PASSWORD_PROTECTION_ON) == BST_CHECKED;
        d.Press(IDOK);
    }
    int On() { return Settings().bytes[ProjectSettings::kPasswordSet]; }
    bool box = false;
};

TEST_F(PasswordTest, SwitchOnAndOffWithTheCurrentPassword) {
    const char* newPrompt = "Enter a new password (max. 6 character):";
    const char* actual = "Enter actual password:";
    Switch("abc", newPrompt);
    EXPECT_EQ(1, On());
    EXPECT_TRUE(box);
    // A stored byte is the character plus 0x2B plus its position: a is 0x61 + 0x2B + 0 = 0x8C, b
    // is 0x62 + 0x2B + 1 = 0x8E, c is 0x63 + 0x2B + 2 = 0x90.
    EXPECT_EQ(std::string("\x8C\x8E\x90", 3),
              std::string(reinterpret_cast<const char*>(Settings().bytes + 278), 3));
    struct Case {
        const char* entry;
        // The entry is compared as far as the stored password reaches. "ab" is too short and "abd"
        // and "xbc" differ in one place, while "abcd" passes because its first three characters
        // are right.
        bool off;
    } const cases[] = {{"ab", false}, {"abd", false}, {"xbc", false}, {"abcd", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry);
        // Switched on again for each row, so that every click asks for the current password and
        // not for a new one.
        Settings().bytes[ProjectSettings::kPasswordSet] = 1;
        Switch(c.entry, actual, c.off ? nullptr : "The input password is incorrect!");
        EXPECT_EQ(c.off ? 0 : 1, On());
        EXPECT_EQ(!c.off, box);
    }
    // Cancel on the current password keeps it on.
    Settings().bytes[ProjectSettings::kPasswordSet] = 1;
    Switch(std::nullopt, actual);
    EXPECT_EQ(1, On());
}

TEST_F(PasswordTest, CancelOnANewPasswordLeavesTheProtectionOff) {
    StorePassword("old");
    Switch(std::nullopt, "Enter a new password (max. 6 character):");
    EXPECT_FALSE(box);
    EXPECT_EQ(0, On());
}

TEST_F(PasswordTest, AnEmptyPasswordAcceptsAnyEntry) {
    StorePassword("old");
    Switch("", "Enter a new password (max. 6 character):");
    EXPECT_EQ(1, On());
    // Six characters and the end mark make seven bytes. All are 0, so nothing of "old" is left,
    // and with no stored character to compare every entry matches.
    for (size_t i = 0; i < 7; ++i) EXPECT_EQ(0, Settings().bytes[278 + i]);
    EXPECT_TRUE(PasswordMatches("anything"));
    EXPECT_TRUE(PasswordMatches(""));
}

TEST_F(PasswordTest, EntriesAreComparedInTheProjectsCharacterSet) {
    StorePassword("Grüß");
    // The ü is the single byte 0xFC at position 2, not the two bytes of UTF-8. The sum exceeds
    // 255, so the cast keeps its low byte: 0xFC + 0x2B + 2 = 0x129 is stored as 0x29.
    EXPECT_EQ(static_cast<uint8_t>(0xFC + kPasswordScramble + 2), Settings().bytes[278 + 2]);
    EXPECT_TRUE(PasswordMatches("Grüß"));
    EXPECT_FALSE(PasswordMatches("Gruss"));
}

// A character that scrambles to 0 at its place would end the stored password there: such a
// password is refused and the protection stays off; the same character elsewhere is kept.
TEST_F(PasswordTest, APasswordCutByItsStoredFormIsRefused) {
    const char* prompt = "Enter a new password (max. 6 character):";
    // Each entry has one character whose sum is 0x100, stored as 0: 0xD5 + 0x2B at position 0,
    // 0xD1 + 0x2B + 4 at position 4 and 0xD3 + 0x2B + 2 at position 2.
    for (const char* entry : {"\u00D5abc", "abcd\u00D1", "ab\u00D3"}) {
        SCOPED_TRACE(entry);
        Switch(entry, prompt, "This password can not be stored");
        EXPECT_EQ(0, On());
        EXPECT_FALSE(box);
    }
    // The same character in front gives 0xD1 + 0x2B = 0xFC, which is not 0, so the password is
    // kept whole. The two comparisons differ only in the last character and show that it was
    // stored too.
    Switch("\u00D1bcde", prompt);
    EXPECT_EQ(1, On());
    EXPECT_TRUE(PasswordMatches("\u00D1bcde"));
    EXPECT_FALSE(PasswordMatches("\u00D1bcdz"));
}

// A character the project's character set lacks (Cyrillic, Greek) can not be stored: such a
// password is refused, and an entry with one never passes for a stored password, where it
// compared as '?'.
TEST_F(PasswordTest, CharactersOutsideTheCharacterSetAreNoPassword) {
    const char* prompt = "Enter a new password (max. 6 character):";
    for (const char* entry : {"пароль", "abΩ"}) {
        SCOPED_TRACE(entry);
        Switch(entry, prompt, "This password can not be stored");
        EXPECT_EQ(0, On());
        EXPECT_FALSE(box);
    }
    // Question marks are ordinary characters and may be stored. The Cyrillic entry has the same
    // length and would match if its letters were replaced by them.
    StorePassword("a??");
    EXPECT_TRUE(PasswordMatches("a??"));
    EXPECT_FALSE(PasswordMatches("aбв"));
    Settings().bytes[ProjectSettings::kPasswordSet] = 1;
    host.ExpectDialog(IDD_PASSWORD_PROMPT, [](Dialog& p) {
        p.Ctrl<Edit>(IDC_PASSWORD_PROMPT_EDIT).UserType("aбв");
        p.Press(IDOK);
    });
    host.Expect("The input password is incorrect!", IDOK);
    EXPECT_EQ(0, AskProjectPassword(nullptr));
    host.VerifyAllUsed();
}

TEST_F(PasswordTest, AskedOncePerProjectAndAgainAfterNewAndOpen) {
    StorePassword("abc");
    Settings().bytes[ProjectSettings::kPasswordSet] = 1;
    // Each call queues the answer to one prompt, so the number of calls is also the number of
    // prompts expected.
    auto answer = [this](const char* entry) {
        host.ExpectDialog(IDD_PASSWORD_PROMPT, [entry](Dialog& p) {
            EXPECT_EQ("Bitte Passwort eingeben:", p.GetDlgItemText(IDC_PASSWORD_PROMPT_TEXT));
            p.Ctrl<Edit>(IDC_PASSWORD_PROMPT_EDIT).UserType(entry);
            p.Press(IDOK);
        });
    };
    answer("abc");
    EXPECT_EQ(1, AskProjectPassword(nullptr));
    EXPECT_EQ(1, AskProjectPassword(nullptr)) << "no second prompt";
    host.VerifyAllUsed();

    // Opening a project file asks again.
    TempDir files;
    ProjectPath = files.File("p.m24");
    ASSERT_EQ(1, WriteProjectFile());
    // The password travels with the file: after reading it back, "abx" is refused and "abc"
    // accepted. Only the note that it was already given is dropped.
    ASSERT_EQ(1, ReadProjectFile(files.File("p.m24")));
    EXPECT_EQ(0, ProjectPasswordGiven);
    answer("abx");
    host.Expect("The input password is incorrect!", IDOK);
    // A wrong entry does not count as given, so the next call asks again.
    EXPECT_EQ(0, AskProjectPassword(nullptr));
    host.VerifyAllUsed();
    answer("abc");
    EXPECT_EQ(1, AskProjectPassword(nullptr));

    // So does a new project.
    ResetProjectData();
    EXPECT_EQ(0, ProjectPasswordGiven);
}

TEST_F(PasswordTest, ProgramCardWithTheProtectionOnThroughAPseudoTerminal) {
    Place(118);
    Rec().U8(CardRecord::kReadMark) = 1;
    Rec().SetU16(1050, 0x0441);  // channel B's source, which the card locks on
    Rec().SetU16(1052, 0x0001);
    StorePassword("abc");
    Settings().bytes[ProjectSettings::kPasswordSet] = 1;
    ASSERT_TRUE(UsePseudoTerminal());
    Karte_D_Twin4_Sheet d;
    ASSERT_TRUE(d.Create());
    host.ExpectDialog(IDD_PASSWORD_PROMPT, [](Dialog& p) {
        p.Ctrl<Edit>(IDC_PASSWORD_PROMPT_EDIT).UserType("abc");
        p.Press(IDOK);
    });
    d.Press(IDC_T4S_PROGRAM);
    d.Press(IDC_T4S_PROGRAM);  // not asked again
    host.VerifyAllUsed();
    // Both presses programmed the card although only one answer was queued, so the password given
    // for the first also covers the second.
    EXPECT_EQ(2u, Sent(0x03).size());
}

}  // namespace
}  // namespace koprana
