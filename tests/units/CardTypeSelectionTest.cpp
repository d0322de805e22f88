/*
 * Checks which card types are offered for placement, and how that choice travels between the card
 * type table, the setup file on disk, three dialogs and the combo list. The table rows in the
 * project hold the choice in memory; WriteKartenCfg and ReadCardSetup carry it to and from the
 * file together with the option flags and the project directory. Types on cards in use stay locked
 * in the dialogs. Each test starts from a new project and its own directory, because flags and
 * directories are globals.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "platform/Files.h"
#include "project/Globals.h"
#include "project/ProjectFixture.h"
#include "project/SettingsFiles.h"
#include "project/TempDir.h"
#include "project/Windows1252.h"
#include "resources/CardTypeTemplates.h"
#include "support/UiTest.h"
#include "units/CardTypeSelection.h"
#include "units/KartenauswahlDlg.h"

namespace koprana {

namespace {

// Type and sub-code must both match, so Offer(67, '8') leaves the '6' variant alone. A pair the
// table does not contain changes nothing.
void Offer(int type, int subCode = 0) {
    for (CardTypeRow& row : Project().cardTypes.rows)
        if (row.Type() == type && row.SubCode() == subCode) row.Offered() = 1;
}

// A pair missing from the table reads as false too, just like a row that is not offered.
bool Offered(int type, int subCode = 0) {
    for (CardTypeRow& row : Project().cardTypes.rows)
        if (row.Type() == type && row.SubCode() == subCode) return row.Offered() == 1;
    return false;
}

// The table holds its names in Windows-1252 while controls return UTF-8, so names with umlauts
// would not compare equal without the conversion.
std::string RowName(int type, int subCode = 0) {
    return Cp1252ToUtf8(Project().cardTypes.rows[CardTypeIndex(type, subCode)].Name());
}

class CardTypeSelectionTest : public UiTest {
protected:
    // These globals outlive a test and would otherwise carry its choices into the next one.
    // ProgramDir points to the temporary directory so that the setup file is written and looked up
    // there.
    void SetUp() override {
        StartNewProject();
        ProgramDir = dir.Path();
        ProjectDir.clear();
        CardSetupFlags = 0;
        PlacementUnlock = 0;
        R6MarkerPresent = 0;
    }
    void TearDown() override {
        PlacementUnlock = 0;
        R6MarkerPresent = 0;
    }

    // The offered-type records of a written file, in file order.
    static std::string Record(int type, int subCode) {
        // Built from single characters because the sub-code is often 0: type 110 gives the bytes
        // 6E 00 0D 0A, and a C string would end at the zero.
        return std::string{static_cast<char>(type), static_cast<char>(subCode), '\r', '\n'};
    }
    // The pair FF FF closes the records. The flags are one raw byte, not digits, and are added by
    // count so that a value of 0 still takes its place in the file.
    static std::string File(const std::string& records, uint8_t flags, const std::string& dir) {
        return "[Kartentypen]\r\n" + records + "\xFF\xFF\r\n[Kartensetup]\r\n" +
               std::string(1, static_cast<char>(flags)) + "\r\n[Projektverzeichnis]\r\n" + dir +
               "\r\n";
    }

    TempDir dir;
};

}  // namespace

TEST_F(CardTypeSelectionTest, CardSetupFileIsWrittenByteForByteAndReadBack) {
    struct Case {
        const char* what;
        std::vector<std::pair<int, int>> offered;  // besides row 0
        uint8_t flags;
        const char* projectDir;
    };
    const Case cases[] = {
        {"row 0 only", {}, 0x00, ""},
        {"archive variant and a favoured type", {{67, '8'}, {110, 0}}, 0x08, "/data/projects"},
        {"every option bit", {{248, 0}}, 0x0F, "/tmp/Hotel Krone"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Reloading the table drops what the previous case offered; only row 0 is expected in the
        // file without being offered here.
        LoadBuiltInCardTypes(Project().cardTypes);
        for (auto [type, sub] : c.offered) Offer(type, sub);
        CardSetupFlags = c.flags;
        ProjectDir = c.projectDir;
        ASSERT_EQ(1, WriteKartenCfg());

        // Records follow the table's order, whatever order the types were offered in.
        std::string records = Record(0, 0);
        // Walks the table rather than the case's list, which gives the expected records in table
        // order.
        for (const CardTypeRow& row : Project().cardTypes.rows) {
            if (row.Type() == 0) continue;
            for (auto [type, sub] : c.offered)
                if (row.Type() == type && row.SubCode() == sub) records += Record(type, sub);
        }
        EXPECT_EQ(File(records, c.flags, c.projectDir), dir.Read(kCardSetupFile));

        // Memory is reset before reading, so the checks below see what came from the file. An
        // empty directory in the file has to replace "elsewhere" as well.
        LoadBuiltInCardTypes(Project().cardTypes);
        CardSetupFlags = 0;
        ProjectDir = "elsewhere";
        ReadCardSetup();
        EXPECT_EQ(c.flags, CardSetupFlags);
        EXPECT_EQ(c.projectDir, ProjectDir);
        std::set<std::pair<int, int>> got;
        for (CardTypeRow& row : Project().cardTypes.rows)
            if (row.Offered() == 1 && row.Type() != 0) got.insert({row.Type(), row.SubCode()});
        // Both sides are sets because the order was already settled by the byte comparison; here
        // only the chosen pairs matter.
        const std::set<std::pair<int, int>> want(c.offered.begin(), c.offered.end());
        EXPECT_EQ(want, got);
        // The other variant of type 67 stays unoffered.
        EXPECT_FALSE(Offered(67, '6'));
    }
}

TEST_F(CardTypeSelectionTest, AFileThatCannotBeWrittenStaysWhole) {
    const std::string old = File(Record(0, 0) + Record(110, 0), 3, "/old");
    dir.Write(kCardSetupFile, old);
    Offer(248);
    // Only the next write fails, part way through, and the old file must survive it. The later
    // call to WriteKartenCfg in this test succeeds again.
    FailNextAtomicWriteAfter(10);
    EXPECT_EQ(0, WriteKartenCfg());
    EXPECT_EQ(old, dir.Read(kCardSetupFile));
    EXPECT_TRUE(Offered(248));  // the choice stays for the run

    // A name spelt otherwise on disk is the file that is rewritten.
    std::filesystem::rename(dir.File(kCardSetupFile), dir.File("KARTEN.CFG"));
    EXPECT_EQ(1, WriteKartenCfg());
    EXPECT_FALSE(std::filesystem::exists(dir.File(kCardSetupFile)));
    // The content differs because type 248, offered before the failed write, was still in memory
    // and is now saved.
    EXPECT_NE(old, dir.Read("KARTEN.CFG"));
}

TEST_F(CardTypeSelectionTest, UsedTypesAreTickedDisabledAndStayOfferedAfterClose) {
    // Two units make indexes 0 and 1 count as used. The card in unit 5 therefore does not lock
    // type 113, whose box stays ticked but can be cleared.
    Settings().SetUnitCount(2);
    Card(1, 3).Type() = 110;
    Card(0, 0).Type() = 67;
    Card(0, 0).SubCode() = '8';
    Card(5, 0).Type() = 113;  // beyond the unit count: not in use
    Offer(110);
    Offer(113);
    Offer(109);
    // Neither value points to a card placed above, so a search through the units that moved the
    // current slot without restoring it would be noticed after the dialog.
    CurrentUnit = 4;
    CurrentCard = 6;

    host.ExpectDialog(IDD_FAVOURED_CARDS, [](Dialog& d) {
        auto& used = d.Ctrl<CheckBox>(1466);  // 110
        EXPECT_EQ(BST_CHECKED, used.GetCheck());
        EXPECT_FALSE(used.IsWindowEnabled());
        EXPECT_EQ(RowName(110), used.Text());
        auto& free = d.Ctrl<CheckBox>(1418);  // 113
        EXPECT_TRUE(free.IsWindowEnabled());
        EXPECT_EQ(BST_CHECKED, free.GetCheck());
        EXPECT_EQ(BST_UNCHECKED, d.IsDlgButtonChecked(1391));  // type 1, not favoured
        EXPECT_FALSE(d.GetDlgItem(IDC_FAVOURED_BOX_111)->IsWindowVisible());
        EXPECT_FALSE(d.GetDlgItem(IDC_FAVOURED_BOX_206)->IsWindowVisible());
        EXPECT_FALSE(d.GetDlgItem(1494)->IsWindowVisible());  // 149
        EXPECT_FALSE(d.GetDlgItem(1485)->IsWindowVisible());  // 229
        free.UserClick();                                     // clears 113
        d.Ctrl<CheckBox>(1464).UserClick();                   // clears 109
        d.Ctrl<CheckBox>(1391).UserClick();                   // ticks 1
        d.Press(IDOK);
    });
    KartenauswahlDlg dialog;
    EXPECT_EQ(IDOK, dialog.DoModal());
    EXPECT_TRUE(Offered(110));
    EXPECT_FALSE(Offered(113));
    EXPECT_FALSE(Offered(109));
    EXPECT_TRUE(Offered(1));
    EXPECT_EQ(4, CurrentUnit);
    EXPECT_EQ(6, CurrentCard);
    // Type 110 is kept by its card, 1 was ticked, 109 and 113 were cleared. The used 67 '8' card
    // adds no record of its own.
    EXPECT_EQ(File(Record(0, 0) + Record(1, 0) + Record(110, 0), 0, ""), dir.Read(kCardSetupFile));

    // After a restart the cleared type comes back only through a card that uses it.
    LoadBuiltInCardTypes(Project().cardTypes);
    ReadCardSetup();
    EXPECT_FALSE(Offered(113));
    // Unit 1 lies within the unit count, so this card alone brings type 113 back although the file
    // does not list it.
    Card(1, 0).Type() = 113;
    MarkUsedCardTypesOffered();
    EXPECT_TRUE(Offered(113));
}

TEST_F(CardTypeSelectionTest, ArchiveAndFunctionsChangeMemoryUntilTheFirstDialogCloses) {
    Settings().SetUnitCount(1);
    Card(0, 2).Type() = 67;
    Card(0, 2).SubCode() = '6';
    // Bit 0x01 shows as the ticked OP_ID box. Clearing that box and ticking OUTPUT_SEGMENTS turns
    // the flags from 0x01 into 0x08.
    CardSetupFlags = 0x01;

    // This handler opens the other two dialogs while it is still running. Their handlers are
    // queued below in the order of the presses, archive first and functions second, and all of
    // them before DoModal.
    host.ExpectDialog(IDD_FAVOURED_CARDS, [this](Dialog& d) {
        d.Press(IDC_FAVOURED_ARCHIVE);
        // Taken over in memory, not yet written.
        EXPECT_TRUE(Offered(75, '8'));
        EXPECT_FALSE(Offered(75, '2'));
        EXPECT_FALSE(std::filesystem::exists(dir.File(kCardSetupFile)));
        d.Press(IDC_FAVOURED_EXTENDED);
        EXPECT_EQ(0x08, CardSetupFlags);
        EXPECT_FALSE(std::filesystem::exists(dir.File(kCardSetupFile)));
        d.UserEscape();
    });
    host.ExpectDialog(IDD_CARD_ARCHIVE, [](Dialog& d) {
        // Only the variant in use is locked; sub-codes count for type 67.
        EXPECT_FALSE(d.GetDlgItem(1395)->IsWindowEnabled());  // 67 '6'
        // Being in use locks the box but does not tick it: the variant sits on a card without
        // being offered.
        EXPECT_EQ(BST_UNCHECKED, d.IsDlgButtonChecked(1395));
        EXPECT_TRUE(d.GetDlgItem(1402)->IsWindowEnabled());  // 67 '8'
        EXPECT_EQ(RowName(75, '8'), d.GetDlgItemText(1412));
        d.Ctrl<CheckBox>(1412).UserClick();  // 75 '8'
        d.Press(IDOK);
    });
    host.ExpectDialog(IDD_CARD_FUNCTIONS, [](Dialog& d) {
        EXPECT_EQ(BST_CHECKED, d.IsDlgButtonChecked(IDC_FUNCTION_OP_ID));
        EXPECT_EQ(BST_UNCHECKED, d.IsDlgButtonChecked(IDC_FUNCTION_OUTPUT_SEGMENTS));
        d.Ctrl<CheckBox>(IDC_FUNCTION_OP_ID).UserClick();
        d.Ctrl<CheckBox>(IDC_FUNCTION_OUTPUT_SEGMENTS).UserClick();
        d.Press(IDOK);
    });
    KartenauswahlDlg dialog;
    EXPECT_EQ(IDCANCEL, dialog.DoModal());
    // Escape wrote nothing; what the other two took over stays for the run.
    EXPECT_FALSE(std::filesystem::exists(dir.File(kCardSetupFile)));
    EXPECT_TRUE(Offered(75, '8'));
    EXPECT_EQ(0x08, CardSetupFlags);

    // A plain OK without any click writes the whole state in memory, including what the archive
    // and functions dialogs changed during the cancelled run.
    host.ExpectDialog(IDD_FAVOURED_CARDS, [](Dialog& d) { d.Press(IDOK); });
    KartenauswahlDlg again;
    EXPECT_EQ(IDOK, again.DoModal());
    const std::string written = dir.Read(kCardSetupFile);
    EXPECT_NE(std::string::npos, written.find(Record(75, '8')));
    EXPECT_NE(std::string::npos, written.find("[Kartensetup]\r\n\x08\r\n"));
}

TEST_F(CardTypeSelectionTest, EscapeFromTheFavouredCardsTakesNothingOver) {
    // Offered beforehand, so the click below would clear it. Unlike the two inner dialogs, the
    // first one applies its boxes only on OK.
    Offer(113);
    host.ExpectDialog(IDD_FAVOURED_CARDS, [](Dialog& d) {
        d.Ctrl<CheckBox>(1418).UserClick();
        d.UserEscape();
    });
    KartenauswahlDlg dialog;
    EXPECT_EQ(IDCANCEL, dialog.DoModal());
    EXPECT_TRUE(Offered(113));
    EXPECT_FALSE(std::filesystem::exists(dir.File(kCardSetupFile)));
}

TEST_F(CardTypeSelectionTest, ComboListFollowsUnitTypeSwitchAndMarker) {
    // A few types of each placement rule, all favoured.
    const int sample[] = {103, 110, 77, 211, 216, 252, 194, 244, 150, 113};
    for (int type : sample) Offer(type);
    struct Case {
        int unitType;
        int unlock;
        int marker;
        std::vector<int> types;  // besides row 0
    };
    // Unit types 1 and 3 take the whole sample, and the unlock switch gives types 0 and 2 the
    // same. The marker helps only type 2, adding 211, 216 and 252 but not 77. Type 16 stays at 103
    // even with both set.
    const Case cases[] = {
        {0, 0, 0, {103, 110, 113}},
        {0, 1, 0, {103, 110, 77, 211, 216, 252, 194, 244, 150, 113}},
        {0, 0, 1, {103, 110, 113}},
        {2, 0, 0, {103, 110, 194, 244, 150, 113}},
        {2, 0, 1, {103, 110, 211, 216, 252, 194, 244, 150, 113}},
        {2, 1, 0, {103, 110, 77, 211, 216, 252, 194, 244, 150, 113}},
        {4, 0, 1, {103, 110, 194, 244, 150, 113}},
        {1, 0, 0, {103, 110, 77, 211, 216, 252, 194, 244, 150, 113}},
        {3, 0, 0, {103, 110, 77, 211, 216, 252, 194, 244, 150, 113}},
        {16, 1, 1, {103}},
        {16, 0, 0, {103}},
    };
    // The combo needs a created dialog as its parent; which template supplies it does not matter
    // to the list.
    Dialog holder(kCardFunctionsTemplate);
    holder.Create();
    holder.AddControl({9999, ControlKind::ComboBox});
    auto& combo = holder.Ctrl<ComboBox>(9999);
    for (const Case& c : cases) {
        SCOPED_TRACE("unit type " + std::to_string(c.unitType) + " /V " + std::to_string(c.unlock) +
                     " marker " + std::to_string(c.marker));
        Unit(3).UnitType() = static_cast<uint8_t>(c.unitType);
        PlacementUnlock = c.unlock;
        R6MarkerPresent = c.marker;
        // The stray entry, like those of the previous case, must be gone afterwards, which shows
        // that filling starts by emptying the list.
        combo.AddString("left over");
        FillCardTypeCombo(3, combo);
        std::vector<std::string> expected;
        // The list is expected in table order, not in the order of the case, and row 0 belongs to
        // it for every unit type.
        for (const CardTypeRow& row : Project().cardTypes.rows) {
            if (row.Type() == 0) expected.push_back(RowName(0));
            for (int type : c.types)
                if (row.Type() == type) expected.push_back(RowName(type));
        }
        std::vector<std::string> got;
        for (const ListItem& item : combo.Items()) got.push_back(item.text);
        EXPECT_EQ(expected, got);
    }
    holder.DestroyWindow();
}

}  // namespace koprana
