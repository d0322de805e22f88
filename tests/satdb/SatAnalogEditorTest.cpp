/*
 * Drives the analog satellite program editor with simulated clicks, typing and list selections,
 * and compares what it shows with what its database files hold. A test writes the files, queues
 * the message boxes and name prompts it expects, and then works the dialog inside RunAnalog; an
 * answer has to be queued before the action that asks for it. Edits stay in the fields until a
 * selection, a button or closing stores them, so many files are compared only after RunAnalog has
 * returned. Several tests check the opposite: that a file keeps its content after a failed write,
 * or when the database could not be read in full.
 */
#include <functional>

#include "SatEditorFixture.h"
#include "platform/Files.h"

namespace koprana {
namespace {

using Dlg = SAT_ProgAnalogDlg;

TEST_F(SatEditorTest, AnEmptyFolderOpensAnEmptyDialogWhereNewProgramDoesNothing) {
    RunAnalog([&](Dlg& d) {
        EXPECT_TRUE(Items(d, IDC_SPA_SATELLITES).empty());
        EXPECT_EQ(d.CurrentIndex(), -1);
        EXPECT_FALSE(d.GetDlgItem(IDC_SPA_NAME)->IsWindowEnabled());
        // Without a satellite there is no table to add to, so no name is asked for and the list of
        // prompts stays empty.
        d.Press(IDC_SPA_PROG_NEW);
        EXPECT_TRUE(host.Prompts().empty());
        // Escape and the close box do nothing.
        d.UserEscape();
        d.UserCloseBox();
        EXPECT_FALSE(d.IsEnded());
    });
}

// A name ends at its first '.', so "Astra" and "Astra.old" share the stem "Astra" and must give
// one entry between them.
TEST_F(SatEditorTest, TheListHoldsEachStemOnceAndOnlyShortFileNames) {
    // File names of 5 to 19 characters are listed: "X.sat" and a 15-character name are, a
    // 16-character one is not.
    for (const char* name : {"Astra", "Hotbird", "Astra.old", "NineteenCharsA",
                             "TwentyCharactersAB", "X", "FifteenCharsABC", "SixteenCharsABCD"})
        WriteDb(name, kEmptyDb);
    // Four characters, one below the shortest file name listed, and no stem that could be shown.
    dir.Write("Satelliten/.sat", kEmptyDb);
    // The extension is matched without regard to case, and the entry must also open the file it
    // stands for, which the selection of row 4 checks.
    dir.Write("Satelliten/THOR.SAT", DbText(AnalogLine("NRK", 'V', "11300"), "", ""));
    RunAnalog([&](Dlg& d) {
        EXPECT_EQ(Items(d, IDC_SPA_SATELLITES),
                  (std::vector<std::string>{"Astra", "FifteenCharsABC", "Hotbird", "NineteenCharsA",
                                            "THOR", "X"}));
        d.Ctrl<ListBox>(IDC_SPA_SATELLITES).UserSelect(4);
        EXPECT_EQ(d.CurrentSatellite(), "THOR");
        EXPECT_EQ(d.GetDlgItemText(IDC_SPA_NAME), "NRK");
        EXPECT_EQ(d.IsDlgButtonChecked(IDC_SPA_POL_VH), BST_CHECKED);
    });
}

// New satellite writes a file with empty tables and puts a first program into the dialog alone.
// That program reaches the file when closing the dialog saves the table.
TEST_F(SatEditorTest, ANewSatelliteIsWrittenAtOnceAndHoldsItsFirstProgramAfterTheNextSave) {
    std::string prompt;
    RunAnalog([&](Dlg& d) {
        // The second argument receives the text of the prompt; a third one, used further down,
        // receives the name the prompt proposes.
        AnswerPrompt("Hotbird 13E", &prompt);
        d.Press(IDC_SPA_SAT_NEW);
        EXPECT_EQ(Db("Hotbird 13E"), kEmptyDb);
        EXPECT_EQ(Items(d, IDC_SPA_PROGRAMS), std::vector<std::string>{"Programm1"});
        EXPECT_EQ(d.CurrentIndex(), 0);
        EXPECT_EQ(d.GetDlgItemText(IDC_SPA_SOUND1), "7,020");
    });
    EXPECT_EQ(prompt, "Please enter the name of the satellite (max. 15 character):");
    EXPECT_EQ(Db("Hotbird 13E"), DbText("A#Programm1#h#11000#7,020#7,200#A#P#P\r\n", "", ""));

    // The name of a listed satellite, overwritten, is listed once.
    RunAnalog([&](Dlg& d) {
        AnswerPrompt("Hotbird 13E");
        host.Expect("File already exist!\n\nOverwriting?", IDYES);
        d.Press(IDC_SPA_SAT_NEW);
        EXPECT_EQ(Items(d, IDC_SPA_SATELLITES), std::vector<std::string>{"Hotbird 13E"});
    });
}

TEST_F(SatEditorTest, ASatelliteNameWithAPointIsRefusedForNewAndRename) {
    // The lists take a satellite's name from its file up to the first '.': "Astra 19.2E"
    // would be listed as "Astra 19" and never open again.
    WriteDb("Astra", DbText(AnalogLine("RTL", 'h', "11000"), "", ""));
    // After a refusal the name prompt opens again, so answers and messages are queued in turn
    // until a name is accepted.
    RunAnalog([&](Dlg& d) {
        AnswerPrompt("Astra 19.2E");
        host.Expect("The character '.' is not allowed!", IDOK);
        AnswerPrompt("Hotbird 13E");
        d.Press(IDC_SPA_SAT_NEW);
        // Rename goes through the same checks as New and here works on the satellite just created.
        // The comma in the last answer is accepted because it does not end the stem.
        AnswerPrompt("Hotbird 13.0E");
        host.Expect("The character '.' is not allowed!", IDOK);
        // A character the database's name and file cannot hold would be a question mark.
        AnswerPrompt("\xCE\x95\xCE\xBB\xCE\xBB\xCE\xAC\xCF\x82");
        // The answer is UTF-8 with two bytes to a letter. The message has to name the whole first
        // letter, not one byte of it.
        host.Expect("The character '\xCE\x95' is not allowed!", IDOK);
        AnswerPrompt("Hotbird 13,0E");
        d.Press(IDC_SPA_SAT_RENAME);
        EXPECT_EQ(Items(d, IDC_SPA_SATELLITES),
                  (std::vector<std::string>{"Astra", "Hotbird 13,0E"}));
    });
    // An answer left in the queue would mean that one of the refused names had been accepted.
    host.VerifyAllUsed();
    EXPECT_FALSE(DbExists("Astra 19.2E"));
    EXPECT_FALSE(DbExists("Hotbird 13.0E"));
    // The name that would result if each of the five Greek letters were turned into a question
    // mark.
    EXPECT_FALSE(DbExists("?????"));
    RunAnalog([&](Dlg& d) {
        // In a second run the name comes from the folder again, which shows that the new name
        // survives being read back from its file.
        d.Ctrl<ListBox>(IDC_SPA_SATELLITES).UserSelect(1);
        EXPECT_EQ(d.CurrentSatellite(), "Hotbird 13,0E");
    });
}

TEST_F(SatEditorTest, SoundCarriersAreCompletedOrRefusedAndARefusalKeepsTheDialogOpen) {
    const std::string text = DbText(AnalogLine("RTL", 'h', "11000"), "", "");
    WriteDb("Astra", text);
    RunAnalog([&](Dlg& d) {
        Type(d, IDC_SPA_SOUND1, "6");
        // Selecting a program, even the one already shown, first stores the fields; this is what
        // completes "6" to "6,000" in the record.
        d.Ctrl<ListBox>(IDC_SPA_PROGRAMS).UserSelect(0);
        EXPECT_EQ(d.AnalogTable().records[0].Text(AnalogSatProgram::kSoundCarrier1, 6), "6,000");

        // The value is refused, not the missing digits: "5.5" in a later test is completed to
        // "5,500".
        Type(d, IDC_SPA_SOUND2, "4,5");
        host.Expect("Wrong input!", IDOK);
        d.Press(IDOK);
        EXPECT_FALSE(d.IsEnded());
        EXPECT_EQ(host.Prompts().back().text, "The 2. sound carrier is invalid!");
        // The completed first carrier is already in the table but not in the file: one refused
        // field holds back the whole save.
        EXPECT_EQ(Db("Astra"), text);
        // Without a valid value here, closing at the end of the run would be refused again.
        Type(d, IDC_SPA_SOUND2, "7.2");  // a point for the comma
    });
    EXPECT_NE(Db("Astra").find("#6,000#7,200#"), std::string::npos);
}

TEST_F(SatEditorTest, NamePromptsAskAgainUntilTheNameFits) {
    WriteDb("Astra", DbText(AnalogLine("RTL", 'h', "11000"), "", ""));
    std::string proposal;
    RunAnalog([&](Dlg& d) {
        // Program names are compared without regard to case, so "rtl" collides with the stored
        // "RTL".
        AnswerPrompt("rtl", nullptr, &proposal);
        host.Expect("The program name already exists!", IDOK);
        // This name has 22 characters and the next one 21; both are too long for a program.
        AnswerPrompt("A name of twenty-one c");
        host.Expect("Length invalid!", IDOK);
        AnswerPrompt("Twenty-one characters");
        host.Expect("Length invalid!", IDOK);
        AnswerPrompt("Sat#1");
        host.Expect("The character '#' is not allowed!", IDOK);
        AnswerPrompt("Arte");
        d.Press(IDC_SPA_PROG_NEW);
        EXPECT_EQ(Items(d, IDC_SPA_PROGRAMS), (std::vector<std::string>{"Arte", "RTL"}));
        // "Arte" sorts before "RTL", so the new program takes index 0 and must also be the one
        // shown.
        EXPECT_EQ(d.CurrentIndex(), 0);
        EXPECT_EQ(d.GetDlgItemText(IDC_SPA_FREQUENCY), "11000");
        EXPECT_EQ(d.GetDlgItemText(IDC_SPA_SOUND1), "7,020");
        EXPECT_EQ(d.FocusedId(), IDC_SPA_FREQUENCY);
        // In Win32 selection calls an end of -1 stands for the end of the text, so the selection
        // covers the frequency up to its last character.
        EXPECT_EQ(d.Ctrl<Edit>(IDC_SPA_FREQUENCY).SelEnd(), -1);
        // An emptied name is refused when stored; the program keeps its name.
        Type(d, IDC_SPA_NAME, "");
        host.Expect("Length invalid!", IDOK);
        // The click has already moved the list to row 1. When storing is refused the selection
        // must go back to row 0, or list and fields would show different programs.
        d.Ctrl<ListBox>(IDC_SPA_PROGRAMS).UserSelect(1);
        EXPECT_EQ(d.CurrentIndex(), 0);
        EXPECT_EQ(d.Ctrl<ListBox>(IDC_SPA_PROGRAMS).GetCurSel(), 0);
        // Puts a valid name back; otherwise the New satellite below would stop at the same
        // refusal.
        Type(d, IDC_SPA_NAME, "Arte");
        // Typed '#' never reaches the name field.
        d.Ctrl<Edit>(IDC_SPA_NAME).UserType("Ar#te");
        EXPECT_EQ(d.GetDlgItemText(IDC_SPA_NAME), "Arte");
        // A satellite's name takes 15 characters.
        AnswerPrompt("Hotbird 13E East");
        host.Expect("Length invalid!", IDOK);
        AnswerPrompt("Hotbird 13E Ost");
        d.Press(IDC_SPA_SAT_NEW);
        EXPECT_EQ(d.CurrentSatellite(), "Hotbird 13E Ost");
    });
    host.VerifyAllUsed();
    EXPECT_EQ(proposal, "Program2");
    EXPECT_FALSE(DbExists("Hotbird 13E East"));
}

// The later records close up after a deletion, so index 0 then holds the next program. The digital
// line belongs to the other table of the file and must come through the analog save unchanged.
TEST_F(SatEditorTest, DeletingTheFirstProgramShowsTheOneThatMovedUp) {
    WriteDb("Astra", DbText(AnalogLine("Arte", 'h', "11000") + AnalogLine("RTL", 'v', "11100") +
                                AnalogLine("Sat.1", 'H', "11200"),
                            PacketLine('D', "ARD", 'H', "11836"), ""));
    RunAnalog([&](Dlg& d) {
        host.Expect("Delete the program 'Arte' ?", IDYES);
        d.Press(IDC_SPA_PROG_DELETE);
        EXPECT_EQ(host.Prompts().back().caption, "Possible loss of data!");
        EXPECT_EQ(d.GetDlgItemText(IDC_SPA_NAME), "RTL");
        EXPECT_EQ(d.Ctrl<ListBox>(IDC_SPA_PROGRAMS).GetCurSel(), 0);
        // Deleting a later program shows the one before it.
        d.Ctrl<ListBox>(IDC_SPA_PROGRAMS).UserSelect(1);
        host.Expect("Delete the program 'Sat.1' ?", IDYES);
        d.Press(IDC_SPA_PROG_DELETE);
        EXPECT_EQ(d.CurrentIndex(), 0);
        EXPECT_EQ(d.GetDlgItemText(IDC_SPA_NAME), "RTL");
        EXPECT_EQ(d.Ctrl<ListBox>(IDC_SPA_PROGRAMS).GetCurSel(), 0);
    });
    // Only the remaining program: the places the deleted ones left are empty.
    EXPECT_EQ(Db("Astra"),
              DbText(AnalogLine("RTL", 'v', "11100"), PacketLine('D', "ARD", 'H', "11836"), ""));
}

// In the order of their names, ignoring case, a name before the longer names it begins; a
// program renamed in its field keeps its place in the list under its new name.
TEST_F(SatEditorTest, ProgramsAreListedByNameAndARenamedOneKeepsItsPlace) {
    // The file holds the programs in another order than the list, so the order checked below comes
    // from loading them.
    WriteDb("Astra", DbText(AnalogLine("RTL Television", 'h', "11000") +
                                AnalogLine("rtl", 'h', "11100") + AnalogLine("Arte", 'h', "11200"),
                            "", ""));
    RunAnalog([&](Dlg& d) {
        EXPECT_EQ(Items(d, IDC_SPA_PROGRAMS),
                  (std::vector<std::string>{"Arte", "rtl", "RTL Television"}));
        Type(d, IDC_SPA_NAME, "ZDF");
        // Storing "ZDF" must not sort the list again: row 2 has to remain "RTL Television" while
        // the person is selecting it.
        d.Ctrl<ListBox>(IDC_SPA_PROGRAMS).UserSelect(2);
        EXPECT_EQ(Items(d, IDC_SPA_PROGRAMS),
                  (std::vector<std::string>{"ZDF", "rtl", "RTL Television"}));
        EXPECT_EQ(d.GetDlgItemText(IDC_SPA_NAME), "RTL Television");
    });
}

// Each polarisation button stores its letter; a point typed in a sound carrier is its comma.
TEST_F(SatEditorTest, ThePolarisationButtonsStoreTheirLetters) {
    // Case is part of the value: 'h' and 'H' belong to different buttons and must reach the file
    // as they are.
    const std::pair<int, char> cases[] = {
        {IDC_SPA_POL_HL, 'h'}, {IDC_SPA_POL_VL, 'v'}, {IDC_SPA_POL_HH, 'H'}, {IDC_SPA_POL_VH, 'V'}};
    for (const auto& [button, letter] : cases) {
        SCOPED_TRACE(letter);
        // The file starts with another letter than the one expected, 'V' for the 'h' case and 'h'
        // for the others, so a button that stores nothing is noticed.
        WriteDb("Astra", DbText(AnalogLine("RTL", letter == 'h' ? 'V' : 'h', "11000"), "", ""));
        RunAnalog([&](Dlg& d) {
            d.Ctrl<RadioButton>(button).UserClick();
            Type(d, IDC_SPA_SOUND1, "5.5");
        });
        EXPECT_EQ(Db("Astra"), DbText(AnalogLine("RTL", letter, "11000", "5,500"), "", ""));
    }
}

TEST_F(SatEditorTest, RenamingKeepsTheProgramsAndAFailedWriteKeepsTheOldFile) {
    const std::string text = DbText(AnalogLine("RTL", 'h', "11000"), "", "");
    WriteDb("Astra", text);
    RunAnalog([&](Dlg& d) {
        // The failure applies to one write only, so the second rename below succeeds without
        // further preparation.
        FailNextAtomicWriteAfter(10);
        AnswerPrompt("Astra 19E");
        host.Expect("File Error!", IDOK);
        d.Press(IDC_SPA_SAT_RENAME);
        // The old file may go only once the new one is complete. A failed rename therefore leaves
        // the old file whole and nothing under the new name.
        EXPECT_EQ(Db("Astra"), text);
        EXPECT_FALSE(DbExists("Astra 19E"));
        EXPECT_EQ(d.CurrentSatellite(), "Astra");

        std::string proposal;
        AnswerPrompt("Astra 19E", nullptr, &proposal);
        d.Press(IDC_SPA_SAT_RENAME);
        // The prompt proposes the current name, so this also shows that the failed attempt did not
        // rename the satellite in the dialog.
        EXPECT_EQ(proposal, "Astra");
        EXPECT_EQ(Items(d, IDC_SPA_SATELLITES), std::vector<std::string>{"Astra 19E"});
        // Only the letter case changes: the file is renamed in place.
        AnswerPrompt("ASTRA 19E");
        d.Press(IDC_SPA_SAT_RENAME);
    });
    EXPECT_FALSE(DbExists("Astra"));
    // This check tells names apart by case; otherwise it would find "ASTRA 19E".
    EXPECT_FALSE(DbExists("Astra 19E"));
    EXPECT_EQ(Db("ASTRA 19E"), text);
}

TEST_F(SatEditorTest, AFailedSaveKeepsTheSatelliteAndItsEditsInTheDialog) {
    const std::string astra = DbText(AnalogLine("RTL", 'h', "11000"), "", "");
    WriteDb("Thor", DbText(AnalogLine("NRK", 'h', "11000"), "", ""));
    // Each of these three actions saves the current satellite first and must stop when that fails.
    // Only closing adds a question, where IDNO keeps the dialog open. New satellite has no name
    // queued because it must stop before asking for one.
    const struct {
        const char* what;
        std::function<void(Dlg&)> act;
    } actions[] = {
        {"Close",
         [&](Dlg& d) {
             host.Expect("Close without saving them?", IDNO);
             d.Press(IDOK);
             EXPECT_EQ(host.Prompts().back().text,
                       "The changes to the satellite 'Astra' could not be saved!\n\nClose "
                       "without saving them?");
         }},
        {"another satellite", [](Dlg& d) { d.Ctrl<ListBox>(IDC_SPA_SATELLITES).UserSelect(1); }},
        {"New satellite", [](Dlg& d) { d.Press(IDC_SPA_SAT_NEW); }},
    };
    for (const auto& a : actions) {
        SCOPED_TRACE(a.what);
        // The pass before ended with the edits saved, so the file is put back to its first
        // content.
        WriteDb("Astra", astra);
        RunAnalog([&](Dlg& d) {
            Type(d, IDC_SPA_NAME, "RTL Television");
            // Set after the typing and just before the action, so that the failure hits the save
            // which the action starts.
            FailNextAtomicWriteAfter(10);
            host.Expect("File Error!", IDOK);
            a.act(d);
            EXPECT_FALSE(d.IsEnded());
            EXPECT_EQ(d.CurrentSatellite(), "Astra");
            // For "another satellite" the click had moved the list to "Thor"; the selection has to
            // return to the satellite whose edits are still in the fields.
            EXPECT_EQ(d.Ctrl<ListBox>(IDC_SPA_SATELLITES).GetCurSel(), 0);
            EXPECT_EQ(d.GetDlgItemText(IDC_SPA_NAME), "RTL Television");
            EXPECT_EQ(Db("Astra"), astra);
        });
        // Closed again once the disk takes the file, the dialog saves the edits.
        EXPECT_EQ(Db("Astra"), DbText(AnalogLine("RTL Television", 'h', "11000"), "", ""));
    }

    // A folder that stays write-protected still lets the person leave, without the edits.
    WriteDb("Astra", astra);
    RunAnalog([&](Dlg& d) {
        Type(d, IDC_SPA_NAME, "RTL Television");
        FailNextAtomicWriteAfter(10);
        host.Expect("File Error!", IDOK);
        // The two messages come in this order: first the failed write, then the question whether
        // to leave without the edits.
        host.Expect("Close without saving them?", IDYES);
        d.Press(IDOK);
        EXPECT_TRUE(d.IsEnded());
    });
    EXPECT_EQ(Db("Astra"), astra);
}

TEST_F(SatEditorTest, DeletingASatelliteAsksWithAPrefixWhenTheOtherTableIsUsed) {
    WriteDb("Astra",
            DbText(AnalogLine("RTL", 'h', "11000"), PacketLine('D', "ARD", 'H', "11836"), ""));
    WriteDb("Thor", DbText(AnalogLine("NRK", 'h', "11000"), "", ""));
    RunAnalog([&](Dlg& d) {
        // The string expected here is the caption of the message box; other tests give a piece of
        // its text. IDNO must leave the file in place.
        host.Expect("Possible loss of data!", IDNO);
        d.Press(IDC_SPA_SAT_DELETE);
        EXPECT_EQ(
            host.Prompts().back().text,
            "This SAT-File still contains digital programs!\n\nDelete the satellite 'Astra' ?");
        EXPECT_TRUE(DbExists("Astra"));
        host.Expect("Possible loss of data!", IDYES);
        d.Press(IDC_SPA_SAT_DELETE);
        EXPECT_FALSE(DbExists("Astra"));
        // The next satellite moves up after the deletion; when the last one is gone, the current
        // name is empty.
        EXPECT_EQ(d.CurrentSatellite(), "Thor");
        host.Expect("Delete the satellite 'Thor' ?", IDYES);
        d.Press(IDC_SPA_SAT_DELETE);
        EXPECT_EQ(d.CurrentSatellite(), "");
    });
}

TEST_F(SatEditorTest, ATableIsFullAt120Programs) {
    std::string lines;
    // Counting from 1000 gives all names the same length, so their order by name is also their
    // order by number.
    for (int i = 0; i < 120; ++i) lines += AnalogLine("P" + std::to_string(1000 + i), 'h', "11000");
    WriteDb("Full", DbText(lines, "", ""));
    RunAnalog([&](Dlg& d) {
        // The limit is reported before a name is asked for, so no prompt answer is queued.
        host.Expect("Max. 120 programs can be managed per satellite!", IDOK);
        d.Press(IDC_SPA_PROG_NEW);
    });
}

TEST_F(SatEditorTest, UnreadableAndOverFullDatabasesAreNeverWritten) {
    // The analog line breaks off after its name and the sections that should follow are absent.
    const std::string damaged = "SAT-Datei TIRVO\r\n***Analoge Programme***\r\nA#cut";
    std::string lines;
    for (int i = 0; i < 121; ++i) lines += AnalogLine("P" + std::to_string(1000 + i), 'h', "11000");
    const std::string overFull = DbText(lines, "", "");
    WriteDb("Broken", damaged);
    WriteDb("Crowded", overFull);
    // Queued before the dialog runs because opening it loads the first satellite, and "Broken"
    // sorts before "Crowded".
    host.Expect("The SAT-File is invalid!", IDOK);
    RunAnalog([&](Dlg& d) {
        EXPECT_EQ(d.CurrentSatellite(), "Broken");
        EXPECT_TRUE(Items(d, IDC_SPA_PROGRAMS).empty());
        // Both buttons must do nothing: with no table read, a new program or a rename would write
        // over the damaged file. No name prompt is queued for either.
        d.Press(IDC_SPA_PROG_NEW);
        d.Press(IDC_SPA_SAT_RENAME);
        host.Expect("This SAT-File holds more programs than can be edited!", IDOK);
        d.Ctrl<ListBox>(IDC_SPA_SATELLITES).UserSelect(1);
        // The table takes 120 of the 121 programs. Writing it back would lose the last one, which
        // is why the fields are locked.
        EXPECT_EQ(Items(d, IDC_SPA_PROGRAMS).size(), 120u);
        EXPECT_FALSE(d.GetDlgItem(IDC_SPA_NAME)->IsWindowEnabled());
        d.Press(IDC_SPA_SAT_RENAME);
        // The message comes with every load, not just the first, and leaving either satellite must
        // not start a save.
        host.Expect("The SAT-File is invalid!", IDOK);
        d.Ctrl<ListBox>(IDC_SPA_SATELLITES).UserSelect(0);
        host.Expect("This SAT-File holds more programs than can be edited!", IDOK);
        d.Ctrl<ListBox>(IDC_SPA_SATELLITES).UserSelect(1);
    });
    EXPECT_EQ(Db("Broken"), damaged);
    EXPECT_EQ(Db("Crowded"), overFull);
}

// Reading ends at the first line out of its place; what follows is not in the tables, so
// the database is shown but never written back, by either editor.
TEST_F(SatEditorTest, LinesOutOfPlaceMakeTheDatabaseReadOnly) {
    const std::string a = PacketLine('D', "ARD", 'H', "11836");
    const std::string b = PacketLine('D', "ZDF", 'H', "11953");
    const std::string c = PacketLine('2', "HD", 'V', "11362");
    const std::string files[] = {
        DbText("", a + "\r\n" + b, c),             // a blank line inside a section
        DbText("", a + c + b, ""),                 // a DVB-S2 line before its section
        DbText("", a, c) + "written by hand\r\n",  // text after the last section
    };
    for (const std::string& text : files) {
        // Both editors work on the same file with all its sections, so either of them could lose
        // the unread lines by writing it back.
        for (const bool digital : {false, true}) {
            SCOPED_TRACE(text + (digital ? " digital" : " analog"));
            WriteDb("Astra", text);
            host.Expect("This SAT-File holds more programs than can be edited!", IDOK);
            if (digital)
                RunDigital([](SAT_ProgDigitalDlg&) {});
            else
                RunAnalog([](SAT_ProgAnalogDlg&) {});
            // Checked on each pass, so that a message which fails to appear is tied to the file
            // and editor named in the trace.
            host.VerifyAllUsed();
            EXPECT_EQ(Db("Astra"), text);
        }
    }
}

TEST_F(SatEditorTest, AProgramWithoutANameMakesItsDatabaseReadOnly) {
    const std::string text =
        "SAT-Datei TIRVO\r\n***Analoge Programme***\r\n"
        // A carrier that the editor's check refuses must not keep the person in the
        // dialog: nothing shown can be changed, and nothing is written.
        "A#RTL#h#11000#4,500#7,200#S#2#5\r\n"
        "A##h#11100#7,020#7,200#S#2#5\r\n"
        "A#SAT1#h#11200#7,020#7,200#S#2#5\r\n"
        "***Digitale Programme***\r\n***DVB-S2 Transponder***\r\n";
    WriteDb("Astra", text);
    WriteDb("Thor", DbText(AnalogLine("NRK", 'h', "11000"), "", ""));
    // Only the part of the message that names this cause is expected here; its beginning, shared
    // with over-full databases, is checked once the dialog is open.
    host.Expect("a program or packet without a name", IDOK);
    RunAnalog([&](Dlg& d) {
        ASSERT_EQ(host.Prompts().size(), 1u);
        EXPECT_EQ(host.Prompts()[0].text.rfind("This SAT-File holds more programs", 0), 0u);
        // The nameless program takes no row and no index: "SAT1", third in the file, is found at
        // index 1.
        EXPECT_EQ(Items(d, IDC_SPA_PROGRAMS), (std::vector<std::string>{"RTL", "SAT1"}));
        EXPECT_FALSE(d.GetDlgItem(IDC_SPA_NAME)->IsWindowEnabled());
        EXPECT_FALSE(d.GetDlgItem(IDC_SPA_PROG_NEW)->IsWindowEnabled());
        // Leaving "RTL" would normally check its carrier of 4,500 and refuse it. No such message
        // is queued, because a read-only table skips the check.
        d.Ctrl<ListBox>(IDC_SPA_PROGRAMS).UserSelect(1);
        EXPECT_EQ(d.CurrentIndex(), 1);
        d.Ctrl<ListBox>(IDC_SPA_PROGRAMS).UserSelect(0);
        // Leaving it for another satellite and closing write nothing.
        d.Ctrl<ListBox>(IDC_SPA_SATELLITES).UserSelect(1);
        EXPECT_EQ(d.CurrentSatellite(), "Thor");
        host.Expect("Information!", IDOK);
        d.Ctrl<ListBox>(IDC_SPA_SATELLITES).UserSelect(0);
        EXPECT_EQ(d.CurrentSatellite(), "Astra");
    });
    EXPECT_EQ(Db("Astra"), text);
}

TEST_F(SatEditorTest, AViewedDatabaseKeepsItsFile) {
    WriteDb("Astra", DbText(AnalogLine("RTL", 'h', "11000"), "", ""));
    WriteDb("Thor", DbText(AnalogLine("NRK", 'h', "11000"), "", ""));
    // With the write time set two days back, a rewrite is noticed even if it leaves the same
    // content.
    const auto old = std::filesystem::file_time_type::clock::now() - std::chrono::hours(48);
    for (const char* name : {"Astra", "Thor"}) std::filesystem::last_write_time(DbPath(name), old);
    RunAnalog([&](Dlg& d) {
        // Changing the satellite and selecting a program both pass through the storing step; with
        // nothing edited, neither may lead to a write.
        d.Ctrl<ListBox>(IDC_SPA_SATELLITES).UserSelect(1);
        d.Ctrl<ListBox>(IDC_SPA_PROGRAMS).UserSelect(0);
    });
    for (const char* name : {"Astra", "Thor"})
        EXPECT_EQ(std::filesystem::last_write_time(DbPath(name)), old) << name;
}

}  // namespace
}  // namespace koprana
