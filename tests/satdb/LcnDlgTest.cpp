/*
 * Runs the LCN editor against a database of selectable programs and a planned table, both real
 * files in a temporary directory. Run() queues a handler, opens the dialog modally and returns its
 * result; inside the handler a test clicks grid rows, presses buttons and reads the grids back.
 * Message boxes and nested dialogs must be queued on host before the action that raises them. Both
 * grids have two header rows, so data starts at row 2, and the planned grid ends with an empty row
 * for appending. The global HexIdDisplay decides how IDs are shown and how they are saved.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <tuple>

#include "platform/Files.h"
#include "project/Globals.h"
#include "project/ProjectFixture.h"
#include "project/ProjectTables.h"
#include "project/TempDir.h"
#include "resources/NetworkDialogs.h"
#include "resources/ShellDialogs.h"
#include "satdb/LcnDlg.h"
#include "satdb/LcnFile.h"
#include "satdb/LcnInputDlg.h"
#include "support/UiTest.h"
#include "toolkit/Grid.h"

namespace koprana {

namespace {

// Deliberately out of alphabetical order, and with a lower-case "arte HD", so that the tests can
// see the selection sorted without regard to case. The IDs are hexadecimal: 44d is 1101 and ffff
// is 65535.
const char kDatabase[] =
    "[ID-Format]\r\nhex\r\n[LCN-Tab]\r\n"
    "0001;44d;1;6dca;1;ZDF\r\n"
    "0002;44d;1;6d66;2;arte HD\r\n"
    "0003;3fb;1;ffff;10;Bayern 3\r\n"
    "0004;3fb;1;2b66;1;ARD\r\n";

// Builds a planned file in which each program can be told by its LCN: LCN 7 becomes service 107
// with the name P7. The IDs are decimal, unlike those of the database above.
std::string Planned(std::initializer_list<int> lcns, int mode = 1) {
    std::string text =
        "[LCN-Mode]\r\n" + std::to_string(mode) + "\r\n[ID-Format]\r\ndec\r\n[LCN-Tab]\r\n";
    for (int l : lcns) {
        char row[64];
        std::snprintf(row, sizeof row, "%04d;1101;1;%d;1;P%d\r\n", l, 100 + l, l);
        text += row;
    }
    return text;
}

// The texts of one column over the data rows before `end`.
std::vector<std::string> Column(const Grid& g, int col, int end) {
    std::vector<std::string> out;
    // Row 2 is the first below the two header rows; `end` itself is not read.
    for (int r = 2; r < end; ++r) out.push_back(g.GetTextMatrix(r, col));
    return out;
}

using V = std::vector<std::string>;

class LcnDlgTest : public UiTest {
protected:
    // The editor finds its files through these globals: the database below ProgramDir, the planned
    // table next to the project under the same name with the ending .lcn. The gap between LCN 3
    // and 7 lets the tests see where a shift of numbers stops.
    void SetUp() override {
        StartNewProject();
        ProgramDir = dir.Path();
        ProjectPath = dir.File("Hotel.m24");
        HexIdDisplay = 0;
        ImportedDatabaseActive = 0;
        dir.Write("Satelliten/lcn_database.dat", kDatabase);
        dir.Write("Hotel.lcn", Planned({1, 2, 3, 7, 8}));
    }
    // These globals outlive the test. Without the reset a later test would inherit a path into
    // this test's directory, or the hexadecimal display.
    void TearDown() override {
        ProjectPath.clear();
        HexIdDisplay = 0;
    }
    // Runs the editor; `drive` works it and ends it.
    int Run(std::function<void(LCN_Dlg&)> drive) {
        // The cast holds because the dialog opened under this ID is the LCN_Dlg created just
        // below.
        host.ExpectDialog(IDD_LCN_EDITOR, [drive](Dialog& d) { drive(static_cast<LCN_Dlg&>(d)); });
        LCN_Dlg dialog;
        return dialog.DoModal();
    }
    // Leaves out the empty bottom row: with five programs the grid has 8 rows, and rows 2 to 6 are
    // read.
    static V Lcns(LCN_Dlg& d) { return Column(d.PlannedGrid(), 0, d.PlannedGrid().GetRows() - 1); }
    static V Names(LCN_Dlg& d) { return Column(d.PlannedGrid(), 1, d.PlannedGrid().GetRows() - 1); }
    TempDir dir;
};

}  // namespace

TEST_F(LcnDlgTest, OpensBothListsAndEscapeLeavesTheFilesAlone) {
    EXPECT_EQ(
        IDCANCEL, Run([&](LCN_Dlg& d) {
            const Grid& s = d.SelectionGrid();
            // Sorted by name, so the row numbers used with this grid follow this order and not
            // that of the file: row 2 is ARD, row 5 is ZDF.
            EXPECT_EQ((V{"ARD", "arte HD", "Bayern 3", "ZDF"}), Column(s, 0, s.GetRows()));
            EXPECT_EQ((V{"SD-TV", "HD-TV", "Radio", "SD-TV"}), Column(s, 1, s.GetRows()));
            EXPECT_EQ("65535", s.GetTextMatrix(4, 2)) << "decimal, unsigned";
            EXPECT_EQ("[dec]", s.GetTextMatrix(1, 3));
            EXPECT_EQ("Serv-ID", s.GetTextMatrix(0, 2));
            EXPECT_EQ(1900, s.GetColWidth(0));
            const Grid& p = d.PlannedGrid();
            EXPECT_EQ(8, p.GetRows()) << "five programs and the empty row";
            for (int c = 0; c < 6; ++c) EXPECT_EQ("", p.GetTextMatrix(7, c));
            EXPECT_EQ((V{"1", "2", "3", "7", "8"}), Lcns(d));
            EXPECT_EQ("Planned LCN-Table: (5 Programs)", d.GetDlgItemText(IDC_LCN_PLANNED_LABEL));
            EXPECT_EQ(BST_CHECKED, d.IsDlgButtonChecked(IDC_LCN_MODE_IEC));
            EXPECT_EQ("POS++", d.Ctrl<PushButton>(IDC_LCN_POS_UP).Bitmap());
            EXPECT_EQ("(../Satelliten/lcn_database.dat)", d.GetDlgItemText(IDC_LCN_DATABASE_TEXT));
            // An edit is made before leaving, so that the unchanged files below show Escape
            // discarding it.
            d.Press(IDC_LCN_DELETE_PLANNED);
            d.UserEscape();
        }));
    EXPECT_EQ(kDatabase, dir.Read("Satelliten/lcn_database.dat"));
    EXPECT_EQ(Planned({1, 2, 3, 7, 8}), dir.Read("Hotel.lcn"));
    EXPECT_TRUE(host.Prompts().empty());
}

TEST_F(LcnDlgTest, PlannedTableCommands) {
    struct Case {
        const char* what;
        int plannedRow;  // the row clicked in the planned grid first
        std::function<void(LCN_Dlg&)> act;
        V lcns, names;
    };
    auto press = [](int id) { return [id](LCN_Dlg& d) { d.Press(id); }; };
    // A double click on a selection row takes that program into the plan at the planned grid's
    // current row.
    auto assume = [](int selectionRow) {
        return [selectionRow](LCN_Dlg& d) { d.SelectionGrid().UserDoubleClick(selectionRow, 0); };
    };
    // Taking a program at LCN 2 pushes P2 and P3 to 3 and 4; the gap absorbs the shift, so 7 and 8
    // stay. Deleting LCN 2 pulls P3 down to 2 and again leaves 7 and 8. On the empty row a taken
    // program gets the last LCN plus one, here 9. Pos++ and Pos-- exchange the programs while the
    // numbers stay with their rows, and do nothing at the ends of the table.
    const Case cases[] = {
        {"assume at LCN 2",
         3,
         assume(2),
         {"1", "2", "3", "4", "7", "8"},
         {"P1", "ARD", "P2", "P3", "P7", "P8"}},
        {"assume at the empty row",
         7,
         assume(5),
         {"1", "2", "3", "7", "8", "9"},
         {"P1", "P2", "P3", "P7", "P8", "ZDF"}},
        {"delete LCN 2",
         3,
         press(IDC_LCN_DELETE_PLANNED),
         {"1", "2", "7", "8"},
         {"P1", "P3", "P7", "P8"}},
        {"delete on the empty row",
         7,
         press(IDC_LCN_DELETE_PLANNED),
         {"1", "2", "3", "7", "8"},
         {"P1", "P2", "P3", "P7", "P8"}},
        {"Pos++ swaps with the row above",
         4,
         press(IDC_LCN_POS_UP),
         {"1", "2", "3", "7", "8"},
         {"P1", "P3", "P2", "P7", "P8"}},
        {"Pos++ on the first row",
         2,
         press(IDC_LCN_POS_UP),
         {"1", "2", "3", "7", "8"},
         {"P1", "P2", "P3", "P7", "P8"}},
        {"Pos-- on the last row",
         6,
         press(IDC_LCN_POS_DOWN),
         {"1", "2", "3", "7", "8"},
         {"P1", "P2", "P3", "P7", "P8"}},
        {"Pos-- swaps with the row below",
         5,
         press(IDC_LCN_POS_DOWN),
         {"1", "2", "3", "7", "8"},
         {"P1", "P2", "P3", "P8", "P7"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Run([&](LCN_Dlg& d) {
            // The click makes this row the current one, which the command then works on.
            d.PlannedGrid().UserClick(c.plannedRow, 1);
            c.act(d);
            EXPECT_EQ(c.lcns, Lcns(d));
            EXPECT_EQ(c.names, Names(d));
            char label[64];
            std::snprintf(label, sizeof label, "Planned LCN-Table: (%zu Programs)", c.lcns.size());
            EXPECT_EQ(label, d.GetDlgItemText(IDC_LCN_PLANNED_LABEL));
            d.Press(IDOK);
        });
        LcnFileContent saved;
        ASSERT_TRUE(ReadLcnFile(dir.File("Hotel.lcn"), kPlannedLcnRules, saved));
        // Stops the test on a wrong count, before the last rows are compared.
        ASSERT_EQ(c.lcns.size(), saved.rows.size());
        EXPECT_EQ(c.names.back(), saved.rows.back().name);
        EXPECT_EQ(std::stoi(c.lcns.back()), saved.rows.back().first);
        // OK has saved the edited plan, so the next case needs the starting one again. The
        // database was saved as well, but with the same four programs, so the selection rows stay
        // valid.
        dir.Write("Hotel.lcn", Planned({1, 2, 3, 7, 8}));
    }
}

TEST_F(LcnDlgTest, EditLcnRenumbersTheRunOrSaysWhatIsWrong) {
    struct Case {
        const char* typed;
        V lcns;
        bool refused;
    };
    // The new number goes to the edited program and to those following it without a gap: typing 10
    // at LCN 2 turns 2, 3, 4 into 10, 11, 12, while 7 and 8 keep both number and place. 9998 is
    // refused because the same run of three would reach 10000.
    const Case cases[] = {
        {"10", {"1", "10", "11", "12", "7", "8"}, false},
        {"9998", {"1", "2", "3", "4", "7", "8"}, true},
        {"abc", {"1", "2", "3", "4", "7", "8"}, true},
        {"", {"1", "2", "3", "4", "7", "8"}, true},
    };
    // Written once for all cases, since each leaves with Escape and so does not change the file.
    dir.Write("Hotel.lcn", Planned({1, 2, 3, 4, 7, 8}));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        Run([&](LCN_Dlg& d) {
            // Queued from inside the editor's handler, because the input dialog opens during the
            // double click below and is over when that call returns.
            host.ExpectDialog(IDD_TEXT_INPUT, [&](Dialog& input) {
                EXPECT_EQ("Data Input", input.GetWindowText());
                EXPECT_EQ("New LCN:", input.GetDlgItemText(IDC_TEXT_INPUT_PROMPT));
                EXPECT_EQ("2", input.GetDlgItemText(IDC_TEXT_INPUT_EDIT));
                input.SetDlgItemText(IDC_TEXT_INPUT_EDIT, c.typed);
                input.Press(IDOK);
            });
            if (c.refused) host.Expect("Please enter a valid LCN!", IDOK);
            d.PlannedGrid().UserDoubleClick(3, 1);
            EXPECT_EQ(c.lcns, Lcns(d));
            d.UserEscape();
        });
        // Catches a refusal that was expected but never shown.
        host.VerifyAllUsed();
    }
    host.Expect("Please select a program!", IDOK);
    Run([&](LCN_Dlg& d) {
        d.PlannedGrid().UserClick(8, 1);  // the empty row
        d.Press(IDC_LCN_EDIT_LCN);
        d.UserEscape();
    });
}

TEST_F(LcnDlgTest, TheBusControllerLimitsThePlannedTable) {
    struct Case {
        int generation;
        int programs;
        const char* refusal;
    };
    // Each limit is tried from both sides: generation 2 still takes the 200th program but not the
    // 201st, generation 3 the 1000th but not the 1001st. Generation 0 goes past 1000 without a
    // refusal.
    const Case cases[] = {
        {2, 199, nullptr},  {2, 200, "Max. 200 programs can be selected!"},
        {3, 999, nullptr},  {3, 1000, "Max. 1000 programs can be selected!"},
        {0, 1000, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.programs);
        std::string text = "[ID-Format]\r\ndec\r\n[LCN-Tab]\r\n";
        for (int i = 1; i <= c.programs; ++i) text += std::to_string(i) + ";1;1;1;1;P\r\n";
        dir.Write("Hotel.lcn", text);
        Project().busController.Generation() = static_cast<uint8_t>(c.generation);
        if (c.refusal) host.Expect(c.refusal, IDOK);
        Run([&](LCN_Dlg& d) {
            d.SelectionGrid().UserClick(2, 0);
            d.Press(IDC_LCN_ASSUME);
            // Two header rows and the empty row are taken off, which leaves the number of
            // programs.
            EXPECT_EQ(c.refusal ? c.programs : c.programs + 1, d.PlannedGrid().GetRows() - 3);
            d.UserEscape();
        });
        host.VerifyAllUsed();
    }
}

// A site's first plan: the programs taken one after the other follow one another, the first
// taken on the first LCN (the empty table's only row is the current one).
TEST_F(LcnDlgTest, ProgramsTakenIntoAnEmptyTableKeepTheirOrder) {
    std::filesystem::remove(dir.File("Hotel.lcn"));
    Run([&](LCN_Dlg& d) {
        // The planned grid is not clicked in between, so the order depends on the empty row
        // staying current. A program is inserted above the current row's one; if the program just
        // taken became current, the list would come out reversed.
        for (int row : {2, 3, 4}) {
            d.SelectionGrid().UserClick(row, 0);
            d.Press(IDC_LCN_ASSUME);
        }
        EXPECT_EQ(V({"ARD", "arte HD", "Bayern 3"}), Names(d));
        EXPECT_EQ(V({"1", "2", "3"}), Lcns(d));
        d.UserEscape();
    });
}

TEST_F(LcnDlgTest, AssumeNeedsAVisibleChosenProgram) {
    host.Expect("Please select a program!", IDOK);
    Run([&](LCN_Dlg& d) {
        Grid& s = d.SelectionGrid();
        // With two rows in view from row 2 on, the chosen row 5 is out of sight. It then counts as
        // not chosen, and the plan keeps its five programs.
        s.SetVisibleRows(2);
        s.SetRow(5);
        s.SetTopRow(2);
        d.Press(IDC_LCN_ASSUME);
        EXPECT_EQ(5, d.PlannedGrid().GetRows() - 3);
        d.UserEscape();
    });
}

TEST_F(LcnDlgTest, CloseWritesBothFilesAndAsksBeforeDroppingTheSelection) {
    dir.Write("Hotel.lcn", Planned({1, 2, 3, 7, 12}));
    HexIdDisplay = 1;
    Run([&](LCN_Dlg& d) { d.Press(IDOK); });
    // The database's LCNs are only positions in the sorted list and are given anew on saving: ARD,
    // 0004 before, becomes 0001. IDs are written in lower case, although the grid shows them in
    // upper case.
    EXPECT_EQ(
        ";Valid Input format of the IDs: hex or dec\r\n[ID-Format]\r\nhex\r\n"
        ";LCN;TS-ID;ON-ID;Service-ID;Type;Program name\r\n"
        ";Valid values for type: 1 = SD-TV, 2 = HD-TV, 10 = Radio\r\n[LCN-Tab]\r\n"
        "0001;3fb;1;2b66;1;ARD\r\n0002;44d;1;6d66;2;arte HD\r\n"
        "0003;3fb;1;ffff;10;Bayern 3\r\n0004;44d;1;6dca;1;ZDF\r\n",
        dir.Read("Satelliten/lcn_database.dat"));
    EXPECT_EQ(kDatabase, dir.Read("Satelliten/lcn_database.old"));
    const std::string planned = dir.Read("Hotel.lcn");
    EXPECT_NE(std::string::npos, planned.find("[LCN-Mode]\r\n1\r\n"));
    EXPECT_NE(std::string::npos, planned.find("[ID-Format]\r\nhex\r\n"));
    // Service 107 is written as 6b, and 112 in the next check as 70. The LCN does not follow the
    // ID format: 12 stays 0012 and does not become 000c.
    EXPECT_NE(std::string::npos, planned.find("0007;44d;1;6b;1;P7\r\n"));
    EXPECT_NE(std::string::npos, planned.find("0012;44d;1;70;1;P12\r\n")) << "LCNs stay decimal";

    // An empty selection, answered No: the database stays, the planned table is written.
    const std::string database = dir.Read("Satelliten/lcn_database.dat");
    host.Expect("Delete whole LCN-Selection?", IDNO);
    Run([&](LCN_Dlg& d) {
        // The same row is deleted each time because the rows below move up; after four rounds only
        // the two header rows are left.
        for (int i = 0; i < 4; ++i) {
            d.SelectionGrid().UserClick(2, 0);
            d.Press(IDC_LCN_DELETE_PROGRAM);
        }
        EXPECT_EQ(2, d.SelectionGrid().GetRows());
        d.PlannedGrid().UserClick(2, 1);
        d.Press(IDC_LCN_DELETE_PLANNED);
        d.Press(IDOK);
        EXPECT_TRUE(d.IsEnded());
    });
    EXPECT_EQ(database, dir.Read("Satelliten/lcn_database.dat"));
    // The line end in the search text matters: without it P12 would match as well.
    EXPECT_EQ(std::string::npos, dir.Read("Hotel.lcn").find(";P1\r\n"));
    EXPECT_EQ("LCN-Editing!", host.Prompts().back().caption);

    // One program is a selection: it is written without asking.
    const size_t asked = host.Prompts().size();
    // After the No above, the database file still holds four programs, so this run lists them all
    // again and three deletions leave ZDF.
    Run([&](LCN_Dlg& d) {
        for (int i = 0; i < 3; ++i) {
            d.SelectionGrid().UserClick(2, 0);
            d.Press(IDC_LCN_DELETE_PROGRAM);
        }
        d.Press(IDOK);
        EXPECT_TRUE(d.IsEnded());
    });
    EXPECT_EQ(asked, host.Prompts().size());
    const std::string one = dir.Read("Satelliten/lcn_database.dat");
    const std::string tail = "[LCN-Tab]\r\n0001;44d;1;6dca;1;ZDF\r\n";
    // If the file were shorter than the tail, the unsigned subtraction below would wrap round and
    // substr would throw.
    ASSERT_GE(one.size(), tail.size());
    EXPECT_EQ(tail, one.substr(one.size() - tail.size()));
}

TEST_F(LcnDlgTest, AFileThatCannotBeWrittenKeepsTheDialogOpen) {
    std::filesystem::remove(dir.File("Satelliten/lcn_database.dat"));
    // Writing a file inside it creates the folder, which can be neither read as the database nor
    // replaced by it.
    dir.Write("Satelliten/lcn_database.dat/blocked", "");  // a folder where the file belongs
    host.Expect("No LCN-Database for LCN-Selection found!", IDOK);
    Run([&](LCN_Dlg& d) {
        host.RunFor(400);
        EXPECT_EQ(2, d.SelectionGrid().GetRows());
        // Both prompts come out of the one press of OK, so they are queued together: Yes leads on
        // to writing the database, and that fails on the folder.
        host.Expect("Delete whole LCN-Selection?", IDYES);
        host.Expect("File Error!", IDOK);
        d.Press(IDOK);
        EXPECT_FALSE(d.IsEnded()) << "the database could not be written";
        // With No the database is not written at all. The failure armed below therefore strikes
        // the planned table, the only file this OK writes.
        host.Expect("Delete whole LCN-Selection?", IDNO);
        host.Expect("File Error!", IDOK);
        FailNextAtomicWriteAfter(0);
        d.Press(IDOK);
        EXPECT_FALSE(d.IsEnded()) << "the planned table could not be written";
        d.UserEscape();
    });
    EXPECT_EQ("The file can not be saved!\n\nPerhaps the file is write protected!",
              host.Prompts().back().text);
    host.RunFor(1000);
    // One message for the missing database, two questions and two file errors make five; a
    // repeated message would raise the count while the time runs on.
    EXPECT_EQ(5u, host.Prompts().size()) << "the missing database is told once";
}

// A Close refused because the database cannot be written has not touched the planned table:
// leaving with Escape discards the edit, and the NIT dialog is told nothing changed.
TEST_F(LcnDlgTest, EscapeAfterARefusedCloseLeavesThePlannedTableAsItWas) {
    const std::string planned = dir.Read("Hotel.lcn");
    // Closing keeps the previous database under this name, so a folder there makes the saving
    // fail. The database itself stays readable; the selection is filled and the question about
    // deleting it does not come up.
    dir.Write("Satelliten/lcn_database.old/blocked", "");  // the old copy's name is a folder
    host.ExpectDialog(IDD_LCN_EDITOR, [&](Dialog& dialog) {
        LCN_Dlg& d = static_cast<LCN_Dlg&>(dialog);
        d.PlannedGrid().UserClick(2, 1);
        d.Press(IDC_LCN_DELETE_PLANNED);
        host.Expect("File Error!", IDOK);
        d.Press(IDOK);
        EXPECT_FALSE(d.IsEnded());
        d.UserEscape();
    });
    LCN_Dlg dialog;
    EXPECT_EQ(IDCANCEL, dialog.DoModal());
    EXPECT_EQ(planned, dir.Read("Hotel.lcn"));
}

TEST_F(LcnDlgTest, HexadecimalFormatConvertsBothGrids) {
    Run([&](LCN_Dlg& d) {
        d.Ctrl<CheckBox>(IDC_LCN_HEX_FORMAT).UserClick();
        EXPECT_EQ(1, HexIdDisplay);
        EXPECT_EQ("FFFF", d.SelectionGrid().GetTextMatrix(4, 2));
        EXPECT_EQ("[hex]", d.SelectionGrid().GetTextMatrix(1, 4));
        // Hexadecimal IDs are padded to four upper-case digits: 101 is shown as 0065 and 1101 as
        // 044D. Switching back must give the plain decimal without leading zeros.
        EXPECT_EQ("0065", d.PlannedGrid().GetTextMatrix(2, 3));
        EXPECT_EQ("044D", d.PlannedGrid().GetTextMatrix(2, 4));
        EXPECT_EQ("[hex]", d.PlannedGrid().GetTextMatrix(1, 5));
        d.Ctrl<CheckBox>(IDC_LCN_HEX_FORMAT).UserClick();
        EXPECT_EQ(0, HexIdDisplay);
        EXPECT_EQ("65535", d.SelectionGrid().GetTextMatrix(4, 2));
        EXPECT_EQ("101", d.PlannedGrid().GetTextMatrix(2, 3));
        // The third click leaves the format on hexadecimal, so the check after Escape can tell it
        // from the starting value 0.
        d.Ctrl<CheckBox>(IDC_LCN_HEX_FORMAT).UserClick();
        d.UserEscape();
    });
    EXPECT_EQ(1, HexIdDisplay) << "the format stays after Escape";
}

TEST_F(LcnDlgTest, SelectionAddEditAndDelete) {
    HexIdDisplay = 1;
    Run([&](LCN_Dlg& d) {
        // Add: an ID that is no hexadecimal number keeps the input open.
        host.ExpectDialog(IDD_LCN_INPUT, [&](Dialog& in) {
            EXPECT_EQ("LCN-Selection: Add program", in.GetWindowText());
            EXPECT_EQ("hex.", in.GetDlgItemText(IDC_LCN_INPUT_TS_UNIT));
            in.Ctrl<Edit>(IDC_LCN_INPUT_NAME).UserType("Bibel TV");
            in.Ctrl<ComboBox>(IDC_LCN_INPUT_TYPE).UserSelect(2);
            // The leading 7 is valid, so this shows that the whole text must be a number and not
            // just its beginning.
            in.Ctrl<Edit>(IDC_LCN_INPUT_SERVICE_ID).UserType("7g");
            in.Ctrl<Edit>(IDC_LCN_INPUT_TS_ID).UserType("a");
            in.Ctrl<Edit>(IDC_LCN_INPUT_ON_ID).UserType("1");
            host.Expect("Please enter a valid name, type, Service-ID,\nTS-ID and ON-ID!", IDOK);
            in.Press(IDOK);
            EXPECT_FALSE(in.IsEnded());
            in.SetDlgItemText(IDC_LCN_INPUT_SERVICE_ID, "7f");
            // A name the LCN files could not hold keeps the input open too.
            in.SetDlgItemText(IDC_LCN_INPUT_NAME, "\xCE\xA9mega");
            // The character takes two bytes in UTF-8, and the message has to quote both, not the
            // first alone.
            host.Expect("The character '\xCE\xA9' is not allowed!", IDOK);
            in.Press(IDOK);
            EXPECT_FALSE(in.IsEnded());
            in.SetDlgItemText(IDC_LCN_INPUT_NAME, "Bibel TV");
            in.Press(IDOK);
        });
        // Edit: the row's values come in, the changed ones go back and the list is sorted.
        host.ExpectDialog(IDD_LCN_INPUT, [&](Dialog& in) {
            EXPECT_EQ("LCN-Selection: Edit program", in.GetWindowText());
            EXPECT_EQ("ZDF", in.GetDlgItemText(IDC_LCN_INPUT_NAME));
            EXPECT_EQ("6DCA", in.GetDlgItemText(IDC_LCN_INPUT_SERVICE_ID));
            EXPECT_EQ(0, in.Ctrl<ComboBox>(IDC_LCN_INPUT_TYPE).GetCurSel());
            in.SetDlgItemText(IDC_LCN_INPUT_NAME, "Alpha");
            in.Press(IDOK);
        });
        Grid& s = d.SelectionGrid();
        d.Press(IDC_LCN_ADD_PROGRAM);
        EXPECT_EQ((V{"ARD", "arte HD", "Bayern 3", "Bibel TV", "ZDF"}), Column(s, 0, s.GetRows()));
        // The current row follows the new program to its sorted place, between Bayern 3 and ZDF.
        EXPECT_EQ(5, s.GetRow());
        EXPECT_EQ((V{"Radio", "007F", "000A", "0001"}),
                  (V{s.GetTextMatrix(5, 1), s.GetTextMatrix(5, 2), s.GetTextMatrix(5, 3),
                     s.GetTextMatrix(5, 4)}));
        s.UserClick(6, 0);
        d.Press(IDC_LCN_EDIT_PROGRAM);
        // Renaming ZDF to Alpha moves it from row 6 to row 2, and the current row goes with it.
        EXPECT_EQ((V{"Alpha", "ARD", "arte HD", "Bayern 3", "Bibel TV"}),
                  Column(s, 0, s.GetRows()));
        EXPECT_EQ(2, s.GetRow());
        // Edited and left as they were, the programs keep their types.
        for (const auto& [row, type, index] :
             {std::tuple{4, "HD-TV", 1}, std::tuple{5, "Radio", 2}, std::tuple{3, "SD-TV", 0}}) {
            SCOPED_TRACE(type);
            // The init-capture turns the structured binding into an ordinary variable, as not
            // every compiler lets a lambda capture the binding itself.
            host.ExpectDialog(IDD_LCN_INPUT, [&, index = index](Dialog& in) {
                EXPECT_EQ(index, in.Ctrl<ComboBox>(IDC_LCN_INPUT_TYPE).GetCurSel());
                in.Press(IDOK);
            });
            s.UserClick(row, 0);
            d.Press(IDC_LCN_EDIT_PROGRAM);
            EXPECT_EQ(type, s.GetTextMatrix(row, 1));
        }
        s.UserClick(6, 0);
        d.Press(IDC_LCN_DELETE_PROGRAM);
        EXPECT_EQ(5, s.GetRow()) << "deleting the last row moves the selection up";
        EXPECT_EQ(6, s.GetRows());
        d.UserEscape();
    });
}

TEST_F(LcnDlgTest, AnImportWithNothingReadSaysSoAndLeavesTheSelection) {
    Run([&](LCN_Dlg& d) {
        host.ExpectDialog(IDD_LCN_IMPORT, [&](Dialog& in) {
            host.Expect("No LCN-Informations for import present!", IDOK);
            // Pressing OK with nothing read only brings the message; the import dialog stays open
            // and has to be left with Escape.
            in.Press(IDOK);
            EXPECT_FALSE(in.IsEnded());
            in.UserEscape();
        });
        d.Press(IDC_LCN_IMPORT);
        host.VerifyAllUsed();
        EXPECT_EQ((V{"ARD", "arte HD", "Bayern 3", "ZDF"}),
                  Column(d.SelectionGrid(), 0, d.SelectionGrid().GetRows()));
        d.UserEscape();
    });
}

TEST_F(LcnDlgTest, TheTimerHighlightsAndScrollsAfterKeys) {
    std::string text = "[ID-Format]\r\ndec\r\n[LCN-Tab]\r\n";
    for (int i = 1; i <= 40; ++i) text += std::to_string(i) + ";1;1;1;1;P\r\n";
    dir.Write("Hotel.lcn", text);
    Run([&](LCN_Dlg& d) {
        Grid& p = d.PlannedGrid();
        p.SetVisibleRows(10);
        host.RunFor(100);
        p.UserClick(4, 1);
        // The highlight is set by the timer and not by the click, so time has to pass before the
        // cell colours are checked.
        host.RunFor(10);
        ASSERT_TRUE(p.CellAt(4, 5)->back.has_value());
        EXPECT_EQ(RGB(208, 208, 208), *p.CellAt(4, 5)->back);
        p.SetRow(20);  // as the arrow key moves it
        // Setting the row does not stand for a key press; the key-up is what makes the timer bring
        // the row into view. Ten rows are visible, so row 20 at the bottom puts row 11 at the top.
        p.UserKeyUp(VK_DOWN);
        host.RunFor(10);
        EXPECT_EQ(RGB(255, 255, 255), *p.CellAt(4, 5)->back);
        EXPECT_EQ(11, p.GetTopRow()) << "the row becomes the bottom one in view";
        p.SetRow(5);
        p.UserKeyUp(VK_PRIOR);
        host.RunFor(10);
        // Row 5 lies above the rows in view, so here it becomes the top one.
        EXPECT_EQ(5, p.GetTopRow());

        // A wheel notch is 120 and moves one row: two notches backward go from 5 to 7. The ten
        // notches forward below would pass the header rows and are stopped at row 2.
        p.UserWheel(-240);
        EXPECT_EQ(7, p.GetTopRow()) << "backward shows the rows below";
        p.UserWheel(1200);
        EXPECT_EQ(2, p.GetTopRow()) << "never above the first data row";
        d.UserEscape();
    });
}

}  // namespace koprana
