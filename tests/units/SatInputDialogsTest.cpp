/*
 * Drives the satellite-input dialogs and the multiswitch box as a user would, against a simulated
 * head end. A test first writes the records of unit 0 directly, then queues with the host a
 * callback that works the controls, and runs the dialog until the callback ends it. Afterwards it
 * compares the records, the prompts and the telegrams the simulated unit received. Prompts are
 * queued before the press that raises them. Between them the tests separate what reaches the
 * record at once, what waits for OK and what Cancel leaves behind.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "comm/CommFixture.h"
#include "resources/BaseUnitTemplate.h"
#include "resources/SatInputTemplates.h"
#include "satdb/TransponderLists.h"
#include "toolkit/Controls.h"
#include "toolkit/WinTypes.h"
#include "units/DiseqcDlg.h"
#include "units/R_SystemDlg.h"
#include "units/SatInputDialogs.h"
#include "units/WindowOwner.h"

namespace koprana {

namespace {

using Bytes = std::vector<uint8_t>;
namespace fs = std::filesystem;

// Unit 0 at bus address 4, with the databases Astra19, Hotbird and Thor in the program's
// database folder.
class SatInputDialogsTest : public CommTest {
protected:
    // These three files decide the list positions the tests select by: item 0 is "open", 1
    // Astra19, 2 Hotbird and 3 Thor. Another database here would shift these numbers and the item
    // count of 4.
    void SetUp() override {
        CurrentUnit = 0;
        UnitSettingsPending = 0;
        ImportedDatabaseActive = 0;
        for (const char* name : {"Astra19.sat", "Hotbird.sat", "Thor.sat"})
            Touch("Satelliten", name);
    }
    void TearDown() override { ImportedDatabaseActive = 0; }
    void Touch(const std::string& folder, const std::string& name) {
        fs::create_directories(fs::path(ProgramDir) / folder);
        std::ofstream(fs::path(ProgramDir) / folder / name) << "";
    }
    // Writes the record without the dialog's checks, so a test can plant what OK would refuse,
    // such as "500" or "abc". The letter carries two facts: h or v is the polarisation, lower case
    // the Low band and upper case the High band.
    static void SetEntry(int input, const char* name, char letter, const char* oscillator) {
        SatInputEntry& e = Unit(0).satInputs[input];
        e.SetText(SatInputEntry::kName, SatInputEntry::kNameWidth, name);
        e.U8(SatInputEntry::kBandLetter) = static_cast<uint8_t>(letter);
        e.SetText(SatInputEntry::kLncFrequency, SatInputEntry::kLncFrequencyWidth, oscillator);
    }
    static std::string Name(int input) {
        return Unit(0).satInputs[input].Text(SatInputEntry::kName, SatInputEntry::kNameWidth);
    }
    static char Letter(int input) {
        return static_cast<char>(Unit(0).satInputs[input].U8(SatInputEntry::kBandLetter));
    }
    static std::string Oscillator(int input) {
        return Unit(0).satInputs[input].Text(SatInputEntry::kLncFrequency,
                                             SatInputEntry::kLncFrequencyWidth);
    }
    // The driver must be queued before DoModal, which runs it and returns once it has ended the
    // dialog; that is also why it may be captured by reference. The cast is unchecked, so
    // templateId has to be the template that D opens.
    template <class D>
    void Run(int templateId, std::function<void(D&)> drive) {
        host.ExpectDialog(templateId, [&](Dialog& d) { drive(static_cast<D&>(d)); });
        D dlg;
        dlg.DoModal(nullptr);
        host.VerifyAllUsed();
    }
    void RunM24(std::function<void(SAT_EingangM24Dlg&)> drive) {
        Run<SAT_EingangM24Dlg>(IDD_SAT_INPUTS_M24, std::move(drive));
    }
    void RunOlder(std::function<void(SAT_EingangDlg&)> drive) {
        Run<SAT_EingangDlg>(IDD_SAT_INPUTS, std::move(drive));
    }
    static ComboBox& Combo(Dialog& d, int id) { return d.Ctrl<ComboBox>(id); }
};

TEST_F(SatInputDialogsTest, DatabaseNamesOfTheFolderInAFixedOrder) {
    fs::remove_all(fs::path(ProgramDir) / "Satelliten");
    for (const char* name : {"b.sat", "zz.sat", "AB.SAT", "ABCDEFGHIJKLMNO.sat",
                             "ABCDEFGHIJKLMNOP.sat", "Cd.txt", "mid.sat"})
        Touch("sATELLITEN", name);
    // Stems of 2 to 15 characters are listed, whether the ending is .sat or .SAT: the one-letter
    // "b" and the 16-letter name fall out, as does the .txt file. The order does not follow the
    // order of creation.
    EXPECT_EQ(SatInputDatabaseNames(),
              (std::vector<std::string>{"AB", "ABCDEFGHIJKLMNO", "mid", "zz"}));
    Touch("BC_Import/Satelliten", "Imported.sat");
    ImportedDatabaseActive = 1;
    EXPECT_EQ(SatInputDatabaseNames(), (std::vector<std::string>{"Imported"}));
}

// A name stored in capitals finds its database also when the name has a letter beyond ASCII,
// as "thor" finds "Thor": the input keeps its satellite.
TEST_F(SatInputDialogsTest, CapitalNameWithUmlautFindsItsDatabase) {
    AddUnit(0, 4, 1);
    Touch("Satelliten", "T\xC3\xBCrksat.sat");  // "Türksat.sat" on the disk
    // Name and file differ in case and in encoding: \xDC is the capital letter in one byte of
    // Windows-1252, \xC3\xBC the small one in two bytes of UTF-8. Comparing byte by byte, or
    // folding ASCII letters alone, would find nothing and turn the input to "open".
    SetEntry(0, "T\xDCRKSAT", 'h', "9750");     // "TÜRKSAT" in the project (Windows-1252)
    RunM24([&](SAT_EingangM24Dlg& d) {
        EXPECT_EQ(Combo(d, SatInputM24SatelliteId(0)).Text(), "T\xC3\xBCrksat");
        d.Press(IDOK);
    });
    EXPECT_EQ(Name(0), "T\xFCrksat") << "the input lost its satellite";
}

// "Program changes now" where an N8 answers for a planned M24: refused as incompatible,
// nothing written, and the plan stays an M24.
TEST_F(SatInputDialogsTest, ProgramChangesNowAtAnotherKindOfUnitIsRefused) {
    sim::BaseUnit& unit = AddUnit(0, 4, 1);
    unit.deviceType = 0x6008;
    RunM24([&](SAT_EingangM24Dlg& d) {
        Combo(d, SatInputM24SatelliteId(0)).UserSelect(1);
        host.Expect("The connected device is incompatible!", IDOK);
        d.Press(IDC_SIM_PROGRAM_CHANGES);
        d.Press(IDCANCEL);
    });
    // Byte 4 of a telegram is its command, and 0x51 is the write of one input's settings, so this
    // shows that not one input was sent.
    for (const Bytes& t : headEnd.Received()) EXPECT_NE(t[4], 0x51);
    EXPECT_EQ(Unit(0).UnitType(), 1);
}

TEST_F(SatInputDialogsTest, RowsShowTheirEntries) {
    AddUnit(0, 4, 1);
    SetEntry(0, "Hotbird", 'V', "10600");
    SetEntry(1, "Gone", 'x', "");           // database missing, unknown letter, no oscillator
    SetEntry(2, "", 'H', "9999");           // typed oscillator text
    SetEntry(3, "thor", 'v', "abc");        // not a digit: the first item
    SetEntry(4, "Astra19", 'h', "123456");  // longer than the field shows
    // What a row cannot show falls back to its first item: a missing database to "open", the
    // letter x to item 0, an empty or non-numeric oscillator to 9750. A number outside the list
    // stays as text with no item selected (-1).
    RunM24([&](SAT_EingangM24Dlg& d) {
        EXPECT_EQ(Combo(d, SatInputM24SatelliteId(0)).Text(), "Hotbird");
        EXPECT_EQ(Combo(d, SatInputM24PolarisationId(0)).GetCurSel(), 3);
        EXPECT_EQ(Combo(d, SatInputM24OscillatorId(0)).GetCurSel(), 2);
        EXPECT_EQ(Combo(d, SatInputM24SatelliteId(1)).Text(), "open");
        EXPECT_EQ(Combo(d, SatInputM24PolarisationId(1)).GetCurSel(), 0);
        EXPECT_EQ(Combo(d, SatInputM24OscillatorId(1)).Text(), "9750");
        EXPECT_EQ(Combo(d, SatInputM24SatelliteId(2)).Text(), "open");
        EXPECT_EQ(Combo(d, SatInputM24OscillatorId(2)).GetCurSel(), -1);
        EXPECT_EQ(Combo(d, SatInputM24OscillatorId(2)).Text(), "9999");
        EXPECT_EQ(Combo(d, SatInputM24SatelliteId(3)).Text(), "Thor");
        EXPECT_EQ(Combo(d, SatInputM24OscillatorId(3)).Text(), "9750");
        // The field holds five characters, so "123456" is shown cut; 12345 lies within the range,
        // and OK then stores the cut text.
        EXPECT_EQ(Combo(d, SatInputM24OscillatorId(4)).Text(), "12345");
        EXPECT_EQ(Combo(d, SatInputM24SatelliteId(0)).GetCount(), 4);
        EXPECT_FALSE(d.GetDlgItem(IDC_SIM_PROGRAM_CHANGES)->IsWindowVisible())
            << "opening is no change";
        d.Press(IDOK);
    });
    // OK rewrote several entries with their fallbacks, yet none of this was a choice of the user,
    // so the unit is not marked as waiting to be programmed.
    EXPECT_EQ(UnitSettingsPending, 0);
    EXPECT_EQ(Name(1), "open") << "a missing database is stored as open";
    EXPECT_EQ(Letter(1), 'h');
    EXPECT_EQ(Oscillator(1), "9750");
    EXPECT_EQ(Oscillator(2), "9999");
    EXPECT_EQ(Name(3), "Thor");
    EXPECT_EQ(Oscillator(4), "12345");
}

TEST_F(SatInputDialogsTest, BandChangesChooseTheOscillatorAndWaitForOk) {
    AddUnit(0, 4, 1);
    struct Case {
        char from;
        int to;
        const char *typed, *shown;
    };
    // The first two cases cross between the bands and get the new band's default, 9750 for Low and
    // 10600 for High. The last two change within a band, where a typed oscillator must survive:
    // from 'v' to item 0 stays Low, so 9999 is kept.
    const Case cases[] = {
        {'h', 3, "9750", "10600"},  // horizontal Low -> vertical High
        {'V', 0, "10600", "9750"},  // High -> Low
        {'v', 0, "9999", "9999"},   // within the Low band: nothing
        {'H', 3, "10000", "10000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from << " -> " << c.to);
        SetEntry(0, "Astra19", c.from, c.typed);
        RunM24([&](SAT_EingangM24Dlg& d) {
            Combo(d, SatInputM24PolarisationId(0)).UserSelect(c.to);
            EXPECT_EQ(Combo(d, SatInputM24OscillatorId(0)).Text(), c.shown);
            EXPECT_EQ(Letter(0), c.from) << "the record waits for OK";
            EXPECT_TRUE(d.GetDlgItem(IDC_SIM_PROGRAM_CHANGES)->IsWindowVisible());
            d.Press(IDCANCEL);
        });
        EXPECT_EQ(Letter(0), c.from);
        EXPECT_EQ(Oscillator(0), c.typed);
    }
    // The selections marked the unit at once, and the four Cancels did not take the mark back.
    EXPECT_TRUE(UnitSettingsPendingFor(0));
    SetEntry(0, "Astra19", 'h', "9750");
    RunM24([&](SAT_EingangM24Dlg& d) {
        Combo(d, SatInputM24PolarisationId(0)).UserSelect(3);
        d.Press(IDOK);
    });
    EXPECT_EQ(Letter(0), 'V');
    EXPECT_EQ(Oscillator(0), "10600");
}

// OK goes through the rows in order, checking and storing one after the other, and stops at the
// first bad oscillator. The cases are both limits, one step beyond each, an empty field and a text
// without a number.
TEST_F(SatInputDialogsTest, OscillatorRangeOnOk) {
    AddUnit(0, 4, 1);
    struct Case {
        const char* typed;
        bool accepted;
    };
    for (Case c : {Case{"1000", true}, Case{"13000", true}, Case{"999", false},
                   Case{"13001", false}, Case{"", false}, Case{"abc", false}}) {
        SCOPED_TRACE(c.typed);
        for (int i = 0; i < 16; ++i) SetEntry(i, "open", 'h', "9750");
        RunM24([&](SAT_EingangM24Dlg& d) {
            Combo(d, SatInputM24SatelliteId(0)).UserSelect(1);
            Combo(d, SatInputM24SatelliteId(4)).UserSelect(2);
            Combo(d, SatInputM24OscillatorId(4)).UserType(c.typed);
            Combo(d, SatInputM24OscillatorId(6)).UserType("1");  // "open": never checked
            if (!c.accepted) host.Expect("Invalid input!", IDOK);
            d.Press(IDOK);
            EXPECT_EQ(d.IsEnded(), c.accepted);
            if (!c.accepted) {
                EXPECT_EQ(host.Prompts().back().text,
                          "The entered LNC-Frequency of the 5. input is invalid!\n\nValid inputs: "
                          "1000 bis 13000 MHz");
                EXPECT_EQ(d.FocusedId(), SatInputM24OscillatorId(4));
                d.Press(IDCANCEL);
            }
        });
        EXPECT_EQ(Name(0), "Astra19") << "inputs before the refused one are stored";
        EXPECT_EQ(Name(4), c.accepted ? "Hotbird" : "open");
        if (c.accepted) {
            EXPECT_EQ(Oscillator(4), c.typed);
        }
        // Row 6 is "open", so its 1 is stored although it is out of range; after a refusal at row
        // 4 OK did not get that far, and 9750 remains.
        EXPECT_EQ(Oscillator(6), c.accepted ? "1" : "9750");
    }

    // Blanks around a typed oscillator are not stored: the next opening shows it again.
    for (int i = 0; i < 16; ++i) SetEntry(i, "open", 'h', "9750");
    RunM24([&](SAT_EingangM24Dlg& d) {
        Combo(d, SatInputM24SatelliteId(4)).UserSelect(2);
        Combo(d, SatInputM24OscillatorId(4)).UserType(" 9900 ");
        d.Press(IDOK);
    });
    EXPECT_EQ(Oscillator(4), "9900");
}

// The switch byte decides which rows take part: 0x00 is installed and standard, 0x01 extended,
// 0x02 no switch. Hidden rows are left out of checking and storing, while rows that are merely
// disabled are still checked and stored.
TEST_F(SatInputDialogsTest, SwitchStateShowsAndKeepsTheRows) {
    AddUnit(0, 4, 1);
    for (int i = 0; i < 16; ++i) SetEntry(i, "Thor", 'h', "500");  // out of range everywhere
    Unit(0).SwitchByte() = 0x00;  // installed, standard: rows 8-10 hidden, 15-16 disabled
    Unit(0).PowerByte() = 0x40;   // the fan bit of the hardware configuration
    RunM24([&](SAT_EingangM24Dlg& d) {
        EXPECT_FALSE(d.GetDlgItem(SatInputM24SatelliteId(7))->IsWindowVisible());
        EXPECT_FALSE(d.GetDlgItem(SatInputM24SatelliteId(14))->IsWindowEnabled());
        EXPECT_TRUE(d.GetDlgItem(IDC_SIM_MODE_TEXT)->IsWindowVisible());
        EXPECT_EQ(d.GetDlgItemText(IDC_SIM_MODE_TEXT),
                  "Inputs 11+12+13+14 are distributed to all plug-in cards.\nInputs 15+16 are "
                  "not distributed.");
        EXPECT_EQ(d.GetDlgItem(IDC_SIM_LNC_POWER)->Text(), "LNC-Inputs (11,13,15,16)");
        // Corrects the rows that are visible and enabled. Rows 7 to 9 are hidden and may keep 500,
        // while 14 and 15 cannot be edited yet and so stay wrong for the OK below.
        for (int r : {0, 1, 2, 3, 4, 5, 6, 10, 11, 12, 13})
            Combo(d, SatInputM24OscillatorId(r)).UserSelect(0);
        Combo(d, SatInputM24SatelliteId(0)).UserSelect(0);
        // A disabled row is stored too: its refusal names the input, and the mode box opens
        // the row to correct it.
        host.Expect("Invalid input!", IDOK);
        d.Press(IDOK);
        ASSERT_FALSE(d.IsEnded());
        EXPECT_EQ(host.Prompts().back().text,
                  "The entered LNC-Frequency of the 15. input is invalid!\n\nValid inputs: "
                  "1000 bis 13000 MHz");
        // Item 1 is the extended mode, which enables rows 14 and 15 for the correction; going back
        // to item 0 disables them again but keeps what was chosen.
        Combo(d, IDC_SIM_SWITCH_MODE).UserSelect(1);
        for (int r : {14, 15}) Combo(d, SatInputM24OscillatorId(r)).UserSelect(0);
        Combo(d, SatInputM24SatelliteId(14)).UserSelect(1);
        Combo(d, IDC_SIM_SWITCH_MODE).UserSelect(0);
        d.Press(IDOK);
        EXPECT_TRUE(d.IsEnded()) << "hidden rows are not checked";
    });
    EXPECT_EQ(Oscillator(7), "500");
    EXPECT_EQ(Name(14), "Astra19") << "chosen before the switch went to standard";
    EXPECT_NE(Oscillator(14), "500");
    EXPECT_EQ(Name(0), "open");
    EXPECT_EQ(Unit(0).PowerByte(), 0x40) << "the fan bit stays";

    Unit(0).SwitchByte() = 0x01;  // extended: rows 15-16 open
    RunM24([&](SAT_EingangM24Dlg& d) {
        EXPECT_TRUE(d.GetDlgItem(SatInputM24SatelliteId(14))->IsWindowEnabled());
        EXPECT_EQ(Combo(d, IDC_SIM_SWITCH_MODE).GetCurSel(), 1);
        Combo(d, IDC_SIM_SWITCH_MODE).UserSelect(0);
        EXPECT_EQ(Unit(0).SwitchByte(), 0x00) << "written at once";
        EXPECT_FALSE(d.GetDlgItem(SatInputM24SatelliteId(14))->IsWindowEnabled());
        d.Press(IDCANCEL);
    });
    // Without a switch there is no mode to choose, so the mode text is hidden, its list is
    // disabled, and the power group names no particular inputs.
    Unit(0).SwitchByte() = 0x02;  // no switch: rows 8-10 shown
    RunM24([&](SAT_EingangM24Dlg& d) {
        EXPECT_TRUE(d.GetDlgItem(SatInputM24SatelliteId(7))->IsWindowVisible());
        EXPECT_FALSE(d.GetDlgItem(IDC_SIM_MODE_TEXT)->IsWindowVisible());
        EXPECT_FALSE(d.GetDlgItem(IDC_SIM_SWITCH_MODE)->IsWindowEnabled());
        EXPECT_EQ(d.GetDlgItem(IDC_SIM_LNC_POWER)->Text(), "LNC-Inputs");
        d.Press(IDCANCEL);
    });
}

TEST_F(SatInputDialogsTest, UnitTypesOfTheNewerDialog) {
    // N8: inputs 1 and 2 only.
    AddUnit(0, 4, 3);
    for (int i = 0; i < 16; ++i) SetEntry(i, "Thor", 'H', "10600");
    RunM24([&](SAT_EingangM24Dlg& d) {
        EXPECT_FALSE(d.GetDlgItem(SatInputM24SatelliteId(2))->IsWindowVisible());
        EXPECT_FALSE(d.GetDlgItem(IDC_SIM_SWITCH_GROUP)->IsWindowVisible());
        for (int r = 0; r < 2; ++r) Combo(d, SatInputM24SatelliteId(r)).UserSelect(0);
        d.Press(IDOK);
    });
    EXPECT_EQ(Name(0), "open");
    EXPECT_EQ(Name(1), "open");
    EXPECT_EQ(Name(2), "Thor");

    // External: no switch, no powering.
    Unit(0).UnitType() = 16;
    // Both bytes start with values that do not fit this type. OK itself puts them right: it clears
    // all power bits, 0x40 included, and sets the switch byte to "no switch" (0x02).
    Unit(0).PowerByte() = 0x70;
    Unit(0).SwitchByte() = 0;
    RunM24([&](SAT_EingangM24Dlg& d) {
        EXPECT_FALSE(d.GetDlgItem(IDC_SIM_VERSION_NOTE)->IsWindowVisible());
        d.Press(IDOK);
    });
    EXPECT_EQ(Unit(0).PowerByte(), 0);
    EXPECT_EQ(Unit(0).SwitchByte(), 0x02);

    // the RF output is never powered.
    Unit(0).UnitType() = 2;
    // 0x30 holds the bits 0x10 and 0x20; OK drops 0x20, whose control is hidden for this type, and
    // keeps 0x10.
    Unit(0).PowerByte() = 0x30;
    RunM24([&](SAT_EingangM24Dlg& d) {
        EXPECT_EQ(d.GetDlgItemText(IDC_SIM_VERSION_NOTE), "required R6-Version: > 13.xx");
        EXPECT_FALSE(d.GetDlgItem(IDC_SIM_RF_POWER)->IsWindowVisible());
        d.Press(IDOK);
    });
    EXPECT_EQ(Unit(0).PowerByte(), 0x10);
}

TEST_F(SatInputDialogsTest, OlderUnitsInputsAndLncPower) {
    AddUnit(0, 4, 4);  // R-1 twin: four inputs
    for (int i = 0; i < 16; ++i) SetEntry(i, "Thor", 'v', "9750");
    // The older dialog keeps the power as a letter, 'A' for off and 'E' for on. A record that
    // still holds 0 counts as off, so switching on is a change and brings the notice.
    Unit(0).PowerByte() = 0;
    WindowOwner owner;
    host.ExpectDialog(IDD_SAT_INPUTS, [](Dialog& d) {
        EXPECT_EQ(d.GetDlgItem(IDC_SI_FEED_GROUP)->Text(), "Feeding of the SAT-Inputs 1-A / 2-A");
        EXPECT_EQ(d.GetDlgItemText(SatInputLabelId(2)), "1-B:");
        EXPECT_FALSE(d.GetDlgItem(SatInputSatelliteId(4))->IsWindowVisible());
        EXPECT_EQ(d.IsDlgButtonChecked(IDC_SI_POWER_OFF), BST_CHECKED) << "0 becomes 'A'";
        for (int r = 0; r < 4; ++r) d.Ctrl<ComboBox>(SatInputSatelliteId(r)).UserSelect(1);
        d.Ctrl<RadioButton>(IDC_SI_POWER_ON).UserClick();
        d.Press(IDOK);
    });
    host.Expect(
        "The change of the LNC-Power will done,\n\n if the function 'Program unit' is "
        "executed!",
        IDOK);
    RunInputSettings(&owner);
    host.VerifyAllUsed();
    EXPECT_EQ(host.Prompts().back().caption, "Information!");
    EXPECT_EQ(Unit(0).PowerByte(), 'E');
    // Three ranges behave differently: the four inputs of this type are stored, 4 to 11 are beyond
    // its inputs and are left alone, and 12 to 15 are emptied.
    for (int i = 0; i < 4; ++i) EXPECT_EQ(Name(i), "Astra19") << i;
    for (int i = 4; i < 12; ++i) EXPECT_EQ(Name(i), "Thor") << i;
    for (int i = 12; i < 16; ++i) EXPECT_EQ(Name(i), "") << i;

    // R-3 with the power unchanged: no notice; entries 12-15 cleared even by Cancel.
    Unit(0).UnitType() = 0;
    SetEntry(13, "Thor", 'v', "9750");
    host.ClearPrompts();
    host.ExpectDialog(IDD_SAT_INPUTS, [this](Dialog& d) {
        EXPECT_TRUE(d.GetDlgItem(SatInputSatelliteId(11))->IsWindowVisible());
        EXPECT_EQ(d.GetDlgItemText(SatInputLabelId(11)), "Extern 10:");
        // Input 0 still has Astra19 from the first run, so its oscillator is checked; 999 is one
        // below the lower limit. The message names no input, unlike the one of the newer dialog.
        d.Ctrl<ComboBox>(SatInputOscillatorId(0)).UserType("999");
        host.Expect("Invalid input!", IDOK);
        d.Press(IDOK);
        EXPECT_EQ(host.Prompts().back().text,
                  "On entered LNC-Frequency is invalid!\n\nValid inputs: 1000 bis 13000 MHz");
        d.Press(IDCANCEL);
    });
    RunInputSettings(&owner);
    host.VerifyAllUsed();
    EXPECT_EQ(Name(13), "");
    EXPECT_EQ(Unit(0).PowerByte(), 'E');
}

TEST_F(SatInputDialogsTest, MultiswitchGroupsOfTheOlderDialog) {
    AddUnit(0, 4, 0);
    Unit(0).multiswitch.U8(MultiswitchData::Installed(0)) = 1;
    RunOlder([&](SAT_EingangDlg& d) {
        EXPECT_TRUE(d.GetDlgItem(IDC_SI_SWITCH1_BOX)->IsWindowEnabled());
        EXPECT_FALSE(d.GetDlgItem(IDC_SI_SWITCH2_BOX)->IsWindowEnabled());
        // The tick goes straight into the record, so the box can be opened without an OK first,
        // and the Cancel below does not remove it.
        d.Ctrl<CheckBox>(IDC_SI_SWITCH2_INSTALLED).UserClick();
        EXPECT_EQ(Unit(0).multiswitch.U8(MultiswitchData::Installed(1)), 1) << "at once";
        EXPECT_TRUE(d.GetDlgItem(IDC_SI_SWITCH2_BOX)->IsWindowEnabled());
        host.ExpectDialog(IDD_MULTISWITCH, [](Dialog& box) {
            EXPECT_EQ(box.GetDlgItemText(MultiswitchLabelId(0)), "Extern6:");
            box.Press(IDCANCEL);
        });
        d.Press(IDC_SI_SWITCH2_BOX);
        d.Press(IDC_SI_OPTIONS1);  // no function
        d.Press(IDCANCEL);
    });
    EXPECT_EQ(Unit(0).multiswitch.U8(MultiswitchData::Installed(1)), 1);
}

// An R-3 or an R-1 twin answering where the plan has an M24 has no such settings: the write
// did nothing, the person was told it was done, and the plan became the other unit type.
TEST_F(SatInputDialogsTest, ProgramChangesNowRefusesAUnitWithoutTheseSettings) {
    for (uint16_t device : {uint16_t{0x6001}, uint16_t{0x6006}}) {
        SCOPED_TRACE(device);
        ResetProjectData();
        headEnd = sim::HeadEnd();
        sim::BaseUnit& unit = AddUnit(0, 4, 1);
        unit.deviceType = device;
        RunM24([&](SAT_EingangM24Dlg& d) {
            Combo(d, SatInputM24SatelliteId(0)).UserSelect(1);
            headEnd.ClearReceived();
            host.Expect("The connected device is incompatible!", IDOK);
            d.Press(IDC_SIM_PROGRAM_CHANGES);
            host.VerifyAllUsed();
            EXPECT_TRUE(d.GetDlgItem(IDC_SIM_PROGRAM_CHANGES)->IsWindowVisible());
            d.Press(IDCANCEL);
        });
        std::vector<int> commands;
        for (const Bytes& t : headEnd.Received()) commands.push_back(t[4]);
        EXPECT_EQ(commands, (std::vector<int>{0x42, 0x40}));
        EXPECT_EQ(Unit(0).UnitType(), 1);
    }
    // With a card 6-8 the current one, the identification itself refuses the R-3.
    ResetProjectData();
    headEnd = sim::HeadEnd();
    AddUnit(0, 4, 1).deviceType = 0x6001;
    // Cards count from 0 here, so 5 is card 6, which an R-3 does not have; that brings up a
    // different message from the one above.
    CurrentCard = 5;
    RunM24([&](SAT_EingangM24Dlg& d) {
        Combo(d, SatInputM24SatelliteId(0)).UserSelect(1);
        host.Expect("R-3 Serie identified!\n\nThe cards 6-8 will be ignored!", IDOK);
        d.Press(IDC_SIM_PROGRAM_CHANGES);
        host.VerifyAllUsed();
        d.Press(IDCANCEL);
    });
    EXPECT_EQ(Unit(0).UnitType(), 1);
    CurrentCard = 0;
}

// The first press fails and the second succeeds, so the test also shows that a failure leaves the
// change waiting and that the next press sends the whole sequence from its beginning.
TEST_F(SatInputDialogsTest, ProgramChangesNowSendsTheUnitSettings) {
    sim::BaseUnit& unit = AddUnit(0, 4, 1);
    unit.deviceType = 0x6004;
    unit.info = {0x30, 0x20};
    RunM24([&](SAT_EingangM24Dlg& d) {
        Combo(d, SatInputM24SatelliteId(0)).UserSelect(1);
        ASSERT_TRUE(d.GetDlgItem(IDC_SIM_PROGRAM_CHANGES)->IsWindowVisible());
        headEnd.Inject(sim::Fault::NoAnswer(3));
        host.Expect("Interface Error!", IDNO);
        d.Press(IDC_SIM_PROGRAM_CHANGES);
        EXPECT_TRUE(d.GetDlgItem(IDC_SIM_PROGRAM_CHANGES)->IsWindowVisible());
        headEnd.ClearReceived();
        host.Expect("Parameters programmed successfully!", IDOK);
        d.Press(IDC_SIM_PROGRAM_CHANGES);
        EXPECT_FALSE(d.GetDlgItem(IDC_SIM_PROGRAM_CHANGES)->IsWindowVisible());
        d.Press(IDCANCEL);
    });
    std::vector<int> commands;
    for (const Bytes& t : headEnd.Received()) commands.push_back(t[4]);
    // Twenty commands in order: three before the settings, one 0x51 for each of the sixteen
    // inputs, and 0xF1 at the end. The order counts, as the vectors are compared whole.
    std::vector<int> expected{0x42, 0x40, 0x42};
    for (int i = 0; i < 16; ++i) expected.push_back(0x51);
    expected.push_back(0xF1);
    EXPECT_EQ(commands, expected);
    // The unit got the choice made in the controls although the dialog was left with Cancel:
    // programming does not need an OK.
    EXPECT_EQ(Bytes(unit.satInputs[0].begin(), unit.satInputs[0].begin() + 7),
              (Bytes{'A', 's', 't', 'r', 'a', '1', '9'}));
    EXPECT_FALSE(UnitSettingsPendingFor(0));
}

TEST_F(SatInputDialogsTest, MultiswitchBoxMappingAndDevice) {
    sim::BaseUnit& unit = AddUnit(0, 4, 0);
    struct Case {
        int voltage, system;
        uint8_t byte;
    };
    // The byte joins both lists: the voltage items 0 to 3 give 1, 3, 0 and 2, and system item 1
    // adds 4. Voltage 1 with system 1 is therefore 3 + 4 = 7.
    const Case cases[] = {{0, 0, 1}, {1, 0, 3}, {2, 0, 0}, {3, 0, 2},
                          {0, 1, 5}, {1, 1, 7}, {2, 1, 4}, {3, 1, 6}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.voltage << "/" << c.system);
        // The cleared record has DiSEqC off, so the one click in the driver turns it on and
        // enables the satellite list.
        Unit(0).multiswitch.Clear();
        Run<DiseqcDlg>(IDD_MULTISWITCH, [&](DiseqcDlg& d) {
            d.Ctrl<CheckBox>(IDC_MS_DISEQC).UserClick();
            d.Ctrl<ComboBox>(MultiswitchVoltageId(2)).UserSelect(c.voltage);
            d.Ctrl<ComboBox>(MultiswitchSystemId(2)).UserSelect(c.system);
            d.Press(IDOK);
        });
        EXPECT_EQ(Unit(0).multiswitch.U8(MultiswitchData::Input(0, 2)), c.byte);
        Run<DiseqcDlg>(IDD_MULTISWITCH, [&](DiseqcDlg& d) {
            EXPECT_EQ(d.Ctrl<ComboBox>(MultiswitchVoltageId(2)).GetCurSel(), c.voltage);
            EXPECT_EQ(d.Ctrl<ComboBox>(MultiswitchSystemId(2)).GetCurSel(), c.system);
            d.Press(IDCANCEL);
        });
    }

    // DiSEqC off: the satellite choices stay, their boxes are off.
    Run<DiseqcDlg>(IDD_MULTISWITCH, [&](DiseqcDlg& d) {
        d.Ctrl<CheckBox>(IDC_MS_DISEQC).UserClick();
        EXPECT_EQ(Unit(0).multiswitch.U8(MultiswitchData::DiseqcOn(0)), 0) << "at once";
        EXPECT_FALSE(d.GetDlgItem(MultiswitchSystemId(2))->IsWindowEnabled());
        EXPECT_EQ(d.Ctrl<ComboBox>(MultiswitchSystemId(2)).GetCurSel(), 1);
        d.Press(IDOK);
    });
    // The 6 of the last case, 2 for the voltage and 4 for the system, outlasts an OK with DiSEqC
    // off.
    EXPECT_EQ(Unit(0).multiswitch.U8(MultiswitchData::Input(0, 2)), 6);

    // Program Box: the card-record write of card 1 marked 0x30 with bytes 0-6.
    for (int i = 0; i < 7; ++i) Unit(0).multiswitch.U8(i) = static_cast<uint8_t>(i == 0 ? 1 : i);
    Unit(0).multiswitch.U8(MultiswitchData::Input(1, 0)) = 7;  // box 1 stays in the project
    Run<DiseqcDlg>(IDD_MULTISWITCH, [&](DiseqcDlg& d) {
        headEnd.ClearReceived();
        d.Press(IDC_MS_PROGRAM);
        d.Press(IDCANCEL);
    });
    const Bytes sent = LastSent();
    // This byte makes length, address, command and itself add up to 0 modulo 256: 19 + 4 + 3 is
    // 26, so it is 230. The length 19 counts the bytes behind it: address, command, this byte, 15
    // of data and the last one.
    const uint8_t head = static_cast<uint8_t>(-(19 + 4 + 3));
    // The last byte is left out of the comparison. Behind the card number and 0x30 come the seven
    // bytes of the first box, then zeros; the 7 set for the second box does not appear.
    EXPECT_EQ(
        Bytes(sent.begin(), sent.end() - 1),
        (Bytes{0x55, 0xAA, 19, 4, 0x03, head, 1, 0x30, 1, 1, 2, 3, 4, 5, 6, 0, 0, 0, 0, 0, 0}));
    ASSERT_TRUE(unit.multiswitch);
    EXPECT_EQ(Bytes(unit.multiswitch->begin(), unit.multiswitch->end()),
              (Bytes{1, 1, 2, 3, 4, 5, 6}));

    // Read Box brings them back; a short answer changes nothing.
    unit.multiswitch = std::array<uint8_t, 7>{1, 3, 7, 0, 2, 6, 9};
    Run<DiseqcDlg>(IDD_MULTISWITCH, [&](DiseqcDlg& d) {
        d.Press(IDC_MS_READ);
        // Byte 0 lies ahead of the inputs, so input 1 is byte 2; its 7 splits into voltage item 1
        // (3) and system item 1 (4).
        EXPECT_EQ(d.Ctrl<ComboBox>(MultiswitchVoltageId(1)).GetCurSel(), 1);
        EXPECT_EQ(d.Ctrl<ComboBox>(MultiswitchSystemId(1)).GetCurSel(), 1);
        ProbeMode = 1;
        // These answers carry five data bytes where a box has seven; were they taken over, the
        // bytes of the first reading would change.
        for (int i = 0; i < 3; ++i)
            headEnd.Inject(sim::Fault::Raw(sim::HeadEnd::Frame(4, 0, 0, {1, 0, 5, 5, 5})));
        d.Press(IDC_MS_READ);
        ProbeMode = 0;
        d.Press(IDCANCEL);
    });
    // The first reading reached the record by itself, since the dialog was left with Cancel.
    EXPECT_EQ(Bytes(Unit(0).multiswitch.Bytes(), Unit(0).multiswitch.Bytes() + 7),
              (Bytes{1, 3, 7, 0, 2, 6, 9}));
    EXPECT_EQ(Unit(0).multiswitch.U8(MultiswitchData::Input(1, 0)), 7);
}

// The base-unit window opens the dialog of the unit type and builds its lists again.
TEST_F(SatInputDialogsTest, OpenedFromTheBaseUnitWindow) {
    AddUnit(0, 4, 1);
    MissingNamesNoticeSuppressed = 1;
    WindowOwner owner;
    R_SystemDlg window(&owner);
    window.SelectBaseUnit(0);
    window.Create();
    // Delivers the messages left from opening the window, so that after the counts are cleared
    // those caused by the button stand alone.
    host.Pump();
    owner.count.clear();
    EXPECT_TRUE(window.GetDlgItem(IDC_BU_INPUT_SETTINGS)->IsWindowEnabled());
    host.ExpectDialog(IDD_SAT_INPUTS_M24, [](Dialog& d) { d.Press(IDOK); });
    window.Press(IDC_BU_INPUT_SETTINGS);
    host.VerifyAllUsed();
    // The count is read after another pump, because the message may still be waiting in the queue.
    host.Pump();
    EXPECT_GE(owner.count[WM_PROJECT_MODIFIED], 1);
    window.DestroyWindow();
}

// An oscillator typed with a sign passes the 1000-13000 MHz check as 5150 MHz; stored with
// the sign, the transponder lists would read no oscillator (the band's default 9750 MHz) and
// compute every IF frequency of the input from it.
TEST_F(SatInputDialogsTest, OscillatorWithASignIsUsedAsChecked) {
    AddUnit(0, 4, 1);
    for (int i = 0; i < 16; ++i) SetEntry(i, "open", 'h', "9750");
    RunM24([&](SAT_EingangM24Dlg& d) {
        Combo(d, SatInputM24SatelliteId(4)).UserSelect(2);
        Combo(d, SatInputM24OscillatorId(4)).UserType("+5150");
        d.Press(IDOK);  // accepted: no message is expected
    });
    EXPECT_EQ("5150", Oscillator(4));
    // 3800 MHz lies 1350 away from 5150 but 5950 away from 9750, so an oscillator that fell back
    // to the band's default would give another IF frequency here.
    EXPECT_EQ(IfFrequencyText(3800, 'h', "5150"), IfFrequencyText(3800, 'h', Oscillator(4)));
}

}  // namespace

}  // namespace koprana
