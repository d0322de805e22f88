/*
 * Drives the hardware configuration dialog of one base unit against a simulated head end and
 * checks what the dialog shows, what it sends and what it leaves in the project record. A test
 * puts the unit on the bus, then passes a driver function to the fixture, which queues it, opens
 * the dialog modally and checks that the queued expectations were used. The driver has to queue
 * the answer to a message box before pressing the button that raises it, and has to end the dialog
 * with OK or Cancel. Record, pending flags, simulated unit and the frame's message counts are
 * shared state, so tests with several rounds reset the parts they compare.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "comm/CommFixture.h"
#include "resources/BaseUnitTemplate.h"
#include "resources/UnitConfigTemplates.h"
#include "toolkit/Controls.h"
#include "toolkit/WinTypes.h"
#include "ui/FrameMessages.h"
#include "units/BaseUnitConfiguration.h"
#include "units/R_SystemDlg.h"
#include "units/WindowOwner.h"

namespace koprana {

namespace {

using Bytes = std::vector<uint8_t>;

// The dialog for unit 1 (bus address 5 on the simulated bus), with the main frame's
// messages counted.
class BaseUnitConfigurationTest : public CommTest {
protected:
    // The dialog works on the unit chosen by these globals, so they are set before it opens.
    // CurrentUnit counts from zero: index 1 is captioned "2. Base-Unit".
    void SetUp() override {
        SetMainFrameWindow(&frame);
        CurrentUnit = 1;
        UnitSettingsPending = 0;
    }
    // The frame is a member of the fixture, so its pointer is withdrawn before the frame is
    // destroyed. The ProbeMode check then runs for every test here: whichever way a probe ended,
    // the mode must be back at 0.
    void TearDown() override {
        SetMainFrameWindow(nullptr);
        EXPECT_EQ(ProbeMode, 0);
    }
    // Gives the simulated unit the device code that fits its planned type. Types other than 1 and
    // 3 get 0x6005, so type 2 and type 16 share a code. A test that wants a mismatch must
    // overwrite deviceType after this call.
    sim::BaseUnit& Unit1(uint8_t type) {
        sim::BaseUnit& unit = AddUnit(1, 5, type);
        unit.deviceType = type == 1 ? 0x6004 : type == 3 ? 0x6008 : 0x6005;
        return unit;
    }
    // Runs the dialog; `drive` works it and must end it.
    void Run(std::function<void(BaseUnitConfiguration&)> drive) {
        // Queued first because DoModal returns only once the dialog has ended, so the driver has
        // to run inside it. The cast relies on the dialog opened under this ID being the
        // BaseUnitConfiguration created below.
        host.ExpectDialog(IDD_BASE_UNIT_CONFIG,
                          [&](Dialog& d) { drive(static_cast<BaseUnitConfiguration&>(d)); });
        BaseUnitConfiguration dlg;
        dlg.DoModal(&frame);
        // Messages still waiting are handled before the caller reads the frame's counts.
        host.Pump();
        host.VerifyAllUsed();
    }
    static bool Shown(Dialog& d, int id) { return d.GetDlgItem(id)->IsWindowVisible(); }
    static bool Enabled(Dialog& d, int id) { return d.GetDlgItem(id)->IsWindowEnabled(); }
    // Counts since frame.count was last cleared; a loop that expects one message per round has to
    // clear it itself.
    int Modified() { return frame.count[WM_PROJECT_MODIFIED]; }
    // Byte 4 of each telegram is its command. The list is in order of arrival and starts at the
    // last ClearReceived, so repeated attempts show up as repeated entries.
    std::vector<int> Commands() const {
        std::vector<int> c;
        for (const Bytes& t : headEnd.Received()) c.push_back(t[4]);
        return c;
    }
    // Byte 3 is the bus address a telegram was sent to; entry n belongs to entry n of Commands().
    std::vector<int> Addresses() const {
        std::vector<int> c;
        for (const Bytes& t : headEnd.Received()) c.push_back(t[3]);
        return c;
    }

    WindowOwner frame;
};

// Each row opens the dialog on the same record bytes with another unit type and leaves by Cancel,
// so any difference in the record afterwards comes from opening alone.
TEST_F(BaseUnitConfigurationTest, OpeningShowsTheUnitAndChangesNothing) {
    struct Case {
        uint8_t type;
        const char* model;
        bool switchShown, switchEnabled, rfShown, powerEnabled, supplyButtons, addressEnabled;
    };
    const Case cases[] = {
        {1, "M24", true, true, true, true, true, true},
        {2, "R-6", true, false, false, true, false, true},
        {3, "M24", false, true, false, true, false, true},
        {16, "M24", true, false, true, false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.type));
        Unit1(c.type);
        Unit(1).SetName("Roof \xE4");  // stored in the project's code page
        // 0x50 is 0x40 for the second fan choice plus 0x10 for powered LNC inputs; 0x20, the RF
        // output, is off.
        Unit(1).PowerByte() = 0x50;
        // Bit 0x02 set means no switch is installed, so 0x01 describes a unit that has one.
        Unit(1).SwitchByte() = 0x01;
        Run([&](BaseUnitConfiguration& d) {
            EXPECT_EQ(d.GetWindowText(), "Hardware configuration of the 2. Base-Unit");
            // The single byte E4 of the record comes back as the two bytes C3 A4, the same letter
            // in UTF-8.
            EXPECT_EQ(d.GetDlgItemText(IDC_BUC_DESCRIPTION), "Roof \xC3\xA4");
            EXPECT_EQ(d.GetDlgItem(IDC_BUC_POWER_GROUP)->Text(),
                      std::string("Remote supply power (12V) / required ") + c.model + ": > 13.xx");
            EXPECT_EQ(d.GetDlgItem(IDC_BUC_FAN_GROUP)->Text(),
                      std::string("Fan speed / required ") + c.model + ": > xx.34");
            EXPECT_EQ(Shown(d, IDC_BUC_SWITCH_INSTALLED), c.switchShown);
            EXPECT_EQ(Enabled(d, IDC_BUC_SWITCH_INSTALLED), c.switchEnabled);
            EXPECT_EQ(Shown(d, IDC_BUC_RF_POWER), c.rfShown);
            EXPECT_EQ(Enabled(d, IDC_BUC_LNC_POWER), c.powerEnabled);
            EXPECT_EQ(Shown(d, IDC_BUC_FAN), c.type != 3);
            EXPECT_EQ(Shown(d, IDC_BUC_READ_SUPPLY), c.supplyButtons);
            EXPECT_EQ(Shown(d, IDC_BUC_SUPPLY_TWO), c.supplyButtons);
            // Enabling and showing are separate: for types 2 and 3 this button is enabled but
            // hidden, for type 16 it is shown but disabled.
            EXPECT_EQ(Enabled(d, IDC_BUC_READ_SUPPLY), c.type != 16);
            EXPECT_FALSE(Enabled(d, IDC_BUC_PROGRAM_SUPPLY)) << "until read";
            EXPECT_FALSE(Enabled(d, IDC_BUC_SUPPLY_ONE));
            EXPECT_EQ(Enabled(d, IDC_BUC_BUS_ADDRESS), c.addressEnabled);
            EXPECT_EQ(Enabled(d, IDC_BUC_PROGRAM_ADDRESS), c.addressEnabled);
            EXPECT_EQ(Enabled(d, IDC_BUC_READ_ADDRESS), c.addressEnabled);
            EXPECT_EQ(d.GetDlgItemText(IDC_BUC_BUS_ADDRESS), "5");
            ComboBox& mode = d.Ctrl<ComboBox>(IDC_BUC_SWITCH_MODE);
            EXPECT_EQ(mode.GetCount(), 2);
            EXPECT_EQ(mode.GetCurSel(), 1);
            EXPECT_FALSE(mode.IsWindowEnabled());
            EXPECT_EQ(d.Ctrl<ComboBox>(IDC_BUC_FAN).GetCurSel(), c.type == 16 ? 0 : 1);
            // The bool converts to 1 or 0, the values of BST_CHECKED and BST_UNCHECKED. Type 3
            // shows the box unchecked although its record has 0x10 set, and that record byte still
            // stays 0x50.
            EXPECT_EQ(d.IsDlgButtonChecked(IDC_BUC_LNC_POWER), c.type == 1 || c.type == 2);
            EXPECT_EQ(d.IsDlgButtonChecked(IDC_BUC_SWITCH_INSTALLED) == BST_CHECKED,
                      c.type == 1 || c.type == 3);
            if (c.type == 2 || c.type == 3) {
                EXPECT_EQ(d.GetCheckedRadioButton(IDC_BUC_SUPPLY_TWO, IDC_BUC_SUPPLY_ONE),
                          IDC_BUC_SUPPLY_ONE);
            }
            EXPECT_FALSE(Shown(d, IDC_BUC_PROGRAM_CHANGES)) << "opening is no change";
            d.Press(IDCANCEL);
        });
        EXPECT_EQ(UnitSettingsPending, 0);
        // The switch rule takes R-6 and external units' switch out of the record at once.
        const bool ruled = c.type == 2 || c.type == 16;
        // The rule adds just the "no switch" bit: 0x01 becomes 0x03 and the low bit survives.
        EXPECT_EQ(Unit(1).SwitchByte(), ruled ? 0x03 : 0x01);
        EXPECT_EQ(Unit(1).PowerByte(), c.type == 16 ? 0 : 0x50);
        // Applying the rule changes the project, so it is reported even though the dialog was
        // cancelled; the pending flags stay clear all the same.
        EXPECT_EQ(Modified(), ruled ? 1 : 0);
        // Without this the message from type 2 would be counted again for type 3, which expects
        // none.
        frame.count.clear();
        EXPECT_TRUE(headEnd.Received().empty());
    }
}

// Follows edits through OK for an R-6, then looks at two edits that behave differently: the switch
// box, which does not wait for OK, and an external unit, whose edits leave nothing to program.
TEST_F(BaseUnitConfigurationTest, ChangesAreNotedAndStoredByOk) {
    Unit1(2);  // the RF output is never powered
    Unit(1).PowerByte() = 0x20;
    Unit(1).SetName("Old name");
    // A stray value in the last byte of the 18-byte name field. "Cellar" and its terminator would
    // not reach it, so the byte comparison below fails unless the rest of the field is cleared
    // too.
    Unit(1).U8(BaseUnitRecord::kName + 17) = 0x77;
    Run([&](BaseUnitConfiguration& d) {
        d.Ctrl<CheckBox>(IDC_BUC_LNC_POWER).UserClick();
        EXPECT_TRUE(Shown(d, IDC_BUC_PROGRAM_CHANGES));
        EXPECT_TRUE(UnitSettingsPendingFor(1));
        d.Ctrl<Edit>(IDC_BUC_DESCRIPTION).UserType("Cellar");
        d.Ctrl<ComboBox>(IDC_BUC_FAN).UserSelect(1);
        d.CheckDlgButton(IDC_BUC_RF_POWER, BST_CHECKED);  // hidden for an R-6
        d.Ctrl<Edit>(IDC_BUC_BUS_ADDRESS).UserType("7");
        d.Press(IDOK);
    });
    // Starting from 0x20, the LNC box adds 0x10 and the fan choice 0x40. The RF bit 0x20 is
    // dropped even though its hidden box is checked, which leaves 0x50.
    EXPECT_EQ(Unit(1).PowerByte(), 0x50);
    EXPECT_EQ(Unit(1).Name(), "Cellar");
    EXPECT_EQ(Bytes(Unit(1).Bytes() + 453, Unit(1).Bytes() + 471),
              (Bytes{'C', 'e', 'l', 'l', 'a', 'r', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(Settings().UnitBusAddress(1), 7) << "stored even though not programmed";
    // Several fields changed, yet the project is reported as modified once.
    EXPECT_EQ(Modified(), 1);
    EXPECT_TRUE(headEnd.Received().empty());

    // The switch box writes its bit at once; an external unit notes no change.
    Unit(1).UnitType() = 1;
    // With bit 0x02 clear the box starts out checked, so the first click removes the switch and
    // sets the bit; the second click restores it.
    Unit(1).SwitchByte() = 0;
    UnitSettingsPending = 0;
    Run([&](BaseUnitConfiguration& d) {
        d.Ctrl<CheckBox>(IDC_BUC_SWITCH_INSTALLED).UserClick();
        EXPECT_EQ(Unit(1).SwitchByte(), 0x02);
        d.Ctrl<CheckBox>(IDC_BUC_SWITCH_INSTALLED).UserClick();
        EXPECT_EQ(Unit(1).SwitchByte(), 0x00);
        d.Press(IDCANCEL);
    });
    // Cancel does not take the note back, and neither does the second click that returned the byte
    // to its old value.
    EXPECT_TRUE(UnitSettingsPendingFor(1));
    Unit(1).UnitType() = 16;
    UnitSettingsPending = 0;
    Run([&](BaseUnitConfiguration& d) {
        d.Ctrl<Edit>(IDC_BUC_DESCRIPTION).UserType("Outside");
        EXPECT_FALSE(Shown(d, IDC_BUC_PROGRAM_CHANGES));
        d.Press(IDOK);
    });
    EXPECT_EQ(UnitSettingsPending, 0);
    EXPECT_EQ(Unit(1).Name(), "Outside");
}

// A refused address must leave the dialog open with the focus on the field, so the user can
// correct it. The driver then ends the dialog itself with Cancel, and the old address 5 stays.
TEST_F(BaseUnitConfigurationTest, OkRefusesABusAddressNoUnitCanHave) {
    Unit1(1);
    Run([&](BaseUnitConfiguration& d) {
        d.Ctrl<Edit>(IDC_BUC_BUS_ADDRESS).UserType("300");
        host.Expect("Invalid bus address!", IDOK);
        d.Press(IDOK);
        EXPECT_FALSE(d.IsEnded());
        EXPECT_EQ(d.FocusedId(), IDC_BUC_BUS_ADDRESS);
        d.Press(IDCANCEL);
    });
    EXPECT_EQ(Settings().UnitBusAddress(1), 5);
}

TEST_F(BaseUnitConfigurationTest, PowerSupplyReadAndProgrammed) {
    sim::BaseUnit& unit = Unit1(1);
    unit.twoSupplies = true;
    Run([&](BaseUnitConfiguration& d) {
        d.Press(IDC_BUC_READ_SUPPLY);
        // Reading asks for 0x42 and 0x40 before the supply query 0xF0. The radio buttons and the
        // program button become usable only after this answer.
        EXPECT_EQ(Commands(), (std::vector<int>{0x42, 0x40, 0xF0}));
        EXPECT_EQ(d.GetCheckedRadioButton(IDC_BUC_SUPPLY_TWO, IDC_BUC_SUPPLY_ONE),
                  IDC_BUC_SUPPLY_TWO);
        for (int id : {IDC_BUC_SUPPLY_ONE, IDC_BUC_SUPPLY_TWO, IDC_BUC_PROGRAM_SUPPLY})
            EXPECT_TRUE(Enabled(d, id)) << id;
        d.Ctrl<RadioButton>(IDC_BUC_SUPPLY_ONE).UserClick();
        host.Expect("Power supply configuration programmed successfully!", IDOK);
        d.Press(IDC_BUC_PROGRAM_SUPPLY);
        EXPECT_EQ(Bytes(LastSent().begin() + 4, LastSent().begin() + 5), (Bytes{0xF1}));
        // Byte 6 carries the choice: 0x40 for one supply, 0xC0 for two, so bit 0x80 tells them
        // apart.
        EXPECT_EQ(LastSent()[6], 0x40);
        EXPECT_FALSE(unit.twoSupplies);
        d.Ctrl<RadioButton>(IDC_BUC_SUPPLY_TWO).UserClick();
        host.Expect("Power supply configuration programmed successfully!", IDOK);
        d.Press(IDC_BUC_PROGRAM_SUPPLY);
        EXPECT_EQ(LastSent()[6], 0xC0);
        EXPECT_TRUE(unit.twoSupplies);
        // Programming the supply must not touch the unit's other settings. The supply choice is no
        // project data either, so the modified count below stays 0.
        EXPECT_EQ(unit.settings, (std::array<uint8_t, 2>{0, 0})) << "no settings word";
        d.Press(IDCANCEL);
    });
    EXPECT_EQ(host.Prompts().back().caption, "Information");
    EXPECT_EQ(Modified(), 0);
}

// Programs a pending change without leaving the dialog, first failing and then succeeding. The
// final Cancel shows that programming has already stored the change.
TEST_F(BaseUnitConfigurationTest, ProgramChangesNowSendsTheUnitSettings) {
    sim::BaseUnit& unit = Unit1(1);
    unit.info = {0x30, 0x60};
    Run([&](BaseUnitConfiguration& d) {
        d.Ctrl<CheckBox>(IDC_BUC_RF_POWER).UserClick();
        ASSERT_TRUE(Shown(d, IDC_BUC_PROGRAM_CHANGES));
        // A unit that does not answer: the button stays for another try.
        headEnd.Inject(sim::Fault::NoAnswer(3));
        // Three missing answers use up the attempts for one telegram, so the failure reaches the
        // user; No gives up instead of trying again.
        host.Expect("Interface Error!", IDNO);
        d.Press(IDC_BUC_PROGRAM_CHANGES);
        EXPECT_TRUE(Shown(d, IDC_BUC_PROGRAM_CHANGES));
        EXPECT_TRUE(UnitSettingsPendingFor(1));
        // Drops the telegrams of the failed try so that the sequence below describes the second
        // one alone.
        headEnd.ClearReceived();
        host.Expect("Parameters programmed successfully!", IDOK);
        d.Press(IDC_BUC_PROGRAM_CHANGES);
        EXPECT_FALSE(Shown(d, IDC_BUC_PROGRAM_CHANGES));
        // 21 telegrams in a fixed order: three queries, sixteen of command 0x51, one 0x53 and
        // finally the supply command 0xF1.
        std::vector<int> expected{0x42, 0x40, 0x42};
        for (int i = 0; i < 16; ++i) expected.push_back(0x51);
        expected.push_back(0x53);
        expected.push_back(0xF1);
        EXPECT_EQ(Commands(), expected);
        d.Press(IDCANCEL);
    });
    // Bit 0x02 of the second byte stands for remotely powered LNC inputs. It is clear in 0x1D
    // because only the RF box was clicked.
    EXPECT_EQ(unit.settings, (std::array<uint8_t, 2>{0x28, 0x1D}));
    EXPECT_FALSE(UnitSettingsPendingFor(1));
    EXPECT_EQ(Unit(1).PowerByte(), 0x20) << "stored before it went out";
    EXPECT_EQ(Modified(), 1);
}

// Asks a single connected device for its address. Silence and colliding answers cannot be told
// apart by the user: both end in the same message.
TEST_F(BaseUnitConfigurationTest, ReadUnknownBusAddress) {
    struct Case {
        const char* name;
        std::vector<uint8_t> units;
        std::string message;
    };
    const Case cases[] = {
        {"one device", {9}, "The bus address of the connected device: '9'"},
        {"none", {}, "No device identified!\n\nPlease check the connections!"},
        {"two answer at once", {9, 12}, "No device identified!\n\nPlease check the connections!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh head end per row; otherwise the unit at 9 from the first row would still answer
        // in the row that expects none.
        headEnd = sim::HeadEnd();
        Unit(1).UnitType() = 1;
        for (uint8_t a : c.units) headEnd.AddBaseUnit(a, 1);
        // The driver looks at Prompts()[0], which has to be the first box of this row.
        host.ClearPrompts();
        Run([&](BaseUnitConfiguration& d) {
            host.Expect("Only one device may be connected!", IDOK);
            host.Expect(c.message, IDOK);
            const uint32_t start = clock.TickCount();
            d.Press(IDC_BUC_READ_ADDRESS);
            EXPECT_EQ(host.Prompts().back().text, c.message);
            EXPECT_EQ(host.Prompts().back().caption, "Information!");
            EXPECT_EQ(host.Prompts()[0].caption, "Read bus address");
            EXPECT_EQ(ProbeMode, 0);
            // Probed with the short waits: no answer costs 500 ms an attempt.
            if (c.units.size() != 1) {
                // Three attempts of 500 ms plus 1700 ms make 3200 ms on the simulated clock. A
                // longer wait per attempt, as without probe mode, would show here.
                EXPECT_EQ(clock.TickCount() - start, 3 * 500u + 1700u);
            }
            // The device's address is not known yet, so the query goes to address 0, which
            // whatever is connected answers. That is why two units collide.
            for (int a : Addresses()) EXPECT_EQ(a, 0);
            // Cancel asks nobody.
            headEnd.ClearReceived();
            host.Expect("Only one device may be connected!", IDCANCEL);
            d.Press(IDC_BUC_READ_ADDRESS);
            EXPECT_TRUE(headEnd.Received().empty());
            d.Press(IDCANCEL);
        });
    }
}

// Tries the values just outside the range, 0, 21 and 242, and two entries that are no number. The
// check comes before the "only one unit" question and before any telegram.
TEST_F(BaseUnitConfigurationTest, ProgramBusAddressRefusesAddressesNoUnitCanHave) {
    Unit1(1);
    for (const char* typed : {"0", "21", "242", "", "x"}) {
        SCOPED_TRACE(typed);
        Run([&](BaseUnitConfiguration& d) {
            d.Ctrl<Edit>(IDC_BUC_BUS_ADDRESS).UserType(typed);
            // These words are not part of the box's text, which is compared separately below;
            // elsewhere Expect is given the text itself.
            host.Expect("Invalid bus address!", IDOK);
            d.Press(IDC_BUC_PROGRAM_ADDRESS);
            EXPECT_EQ(host.Prompts().back().text,
                      "The new bus address is invalid!\n\n Valid address range: 1-20, 241 !");
            EXPECT_EQ(host.Prompts().back().type, unsigned{MB_OK | MB_ICONEXCLAMATION});
            EXPECT_EQ(d.FocusedId(), IDC_BUC_BUS_ADDRESS);
            d.Press(IDCANCEL);
        });
    }
    EXPECT_TRUE(headEnd.Received().empty());
}

// Moves the unit twice, from 5 to 12 and then from 12 to 241, so the second round depends on the
// address stored by the first.
TEST_F(BaseUnitConfigurationTest, ProgramBusAddressMovesTheOneUnit) {
    Unit1(1);
    // 241 is the address of a unit not yet addressed: accepted.
    for (uint8_t target : {12, 241}) {
        SCOPED_TRACE(int(target));
        // Read before the dialog runs, because programming overwrites the stored address.
        const uint8_t old = Settings().UnitBusAddress(1);
        headEnd.ClearReceived();
        frame.count.clear();
        Run([&](BaseUnitConfiguration& d) {
            d.Ctrl<Edit>(IDC_BUC_BUS_ADDRESS).UserType(std::to_string(target));
            host.Expect("Only one base unit may be connected!", IDOK);
            host.Expect("Information!", IDOK);
            d.Press(IDC_BUC_PROGRAM_ADDRESS);
            EXPECT_EQ(host.Prompts().back().text, "The bus address '" + std::to_string(old) +
                                                      "' has been changed to '" +
                                                      std::to_string(target) + "' !");
            // Three unanswered queries to the target show that it is free. A query to address 0
            // then finds the present address, 0x11 writes the new one, and a last query checks
            // that the unit answers there.
            EXPECT_EQ(Commands(), (std::vector<int>{0x10, 0x10, 0x10, 0x10, 0x11, 0x10}));
            // In the first round this is 12, 12, 12, 0, 5, 12. The write goes to the old address,
            // since the unit does not listen to the new one yet; its byte 6 holds the new address.
            EXPECT_EQ(Addresses(), (std::vector<int>{target, target, target, 0, old, target}));
            EXPECT_EQ(headEnd.Received()[4][6], target);
            d.Press(IDCANCEL);
        });
        EXPECT_NE(headEnd.UnitAt(target), nullptr);
        EXPECT_EQ(Settings().UnitBusAddress(1), target) << "kept after Cancel";
        EXPECT_EQ(Modified(), 1);
    }
}

// Walks through the ways to stop before the write, in the order the dialog meets them. The closing
// checks confirm that both units kept their addresses.
TEST_F(BaseUnitConfigurationTest, ProgramBusAddressRefusalsAndFailures) {
    Unit1(1);
    headEnd.AddBaseUnit(8, 1);
    Run([&](BaseUnitConfiguration& d) {
        // The address answers already: nothing is written.
        d.Ctrl<Edit>(IDC_BUC_BUS_ADDRESS).UserType("8");
        host.Expect("Only one base unit may be connected!", IDOK);
        host.Expect("The new bus address '8' is already in use!", IDOK);
        d.Press(IDC_BUC_PROGRAM_ADDRESS);
        EXPECT_EQ(host.Prompts().back().caption, "Program bus address!");
        // Unit 8 answers the first query, so no further attempt is needed and the sequence stops
        // after one telegram.
        EXPECT_EQ(Commands(), (std::vector<int>{0x10}));
        EXPECT_EQ(ProbeMode, 0);

        // Cancel at the question sends nothing.
        headEnd.ClearReceived();
        d.Ctrl<Edit>(IDC_BUC_BUS_ADDRESS).UserType("9");
        host.Expect("Only one base unit may be connected!", IDCANCEL);
        d.Press(IDC_BUC_PROGRAM_ADDRESS);
        EXPECT_TRUE(headEnd.Received().empty());

        // Two units answer address 0 at once: the failure is prompted (no probe mode any
        // more), and No ends without any re-addressing.
        host.Expect("Only one base unit may be connected!", IDOK);
        host.Expect("Interface Error!", IDNO);
        // The field still holds 9. Three queries to 9 stay unanswered, which means free, then
        // three to address 0 fail because units 5 and 8 answer together. That makes six 0x10 and
        // no 0x11.
        d.Press(IDC_BUC_PROGRAM_ADDRESS);
        EXPECT_EQ(Commands(), (std::vector<int>{0x10, 0x10, 0x10, 0x10, 0x10, 0x10}));
        EXPECT_EQ(ProbeMode, 0);
        d.Press(IDCANCEL);
    });
    EXPECT_EQ(Settings().UnitBusAddress(1), 5);
    EXPECT_NE(headEnd.UnitAt(5), nullptr);
    EXPECT_NE(headEnd.UnitAt(8), nullptr);
}

// The address a device reports becomes the destination of the write. Taking a reported 0 at face
// value would send 0x11 to address 0 and re-address whatever is connected.
TEST_F(BaseUnitConfigurationTest, AnAnswerOfAddressZeroIsNoDevice) {
    Unit1(1);
    // Removes the unit that Unit1 just added, so the device reporting 0 is the one left to answer.
    headEnd = sim::HeadEnd();
    headEnd.AddDevice(3);
    headEnd.SetAnswer(3, 0x10, {0});  // a device that reports address 0
    Run([&](BaseUnitConfiguration& d) {
        d.Ctrl<Edit>(IDC_BUC_BUS_ADDRESS).UserType("9");
        host.Expect("Only one base unit may be connected!", IDOK);
        host.Expect("No device identified!", IDOK);
        d.Press(IDC_BUC_PROGRAM_ADDRESS);
        for (const Bytes& t : headEnd.Received()) EXPECT_NE(t[4], 0x11) << "no broadcast";
        d.Press(IDCANCEL);
    });
    EXPECT_EQ(Settings().UnitBusAddress(1), 5);
}

TEST_F(BaseUnitConfigurationTest, ProgramBusAddressAcrossARealLine) {
    Unit1(1);
    // GTEST_SKIP leaves the test body at once, so a system without a pseudo-terminal reports a
    // skip instead of a failure.
    if (!UsePseudoTerminal()) GTEST_SKIP() << "no pseudo-terminal";
    Run([&](BaseUnitConfiguration& d) {
        d.Ctrl<Edit>(IDC_BUC_BUS_ADDRESS).UserType("14");
        host.Expect("Only one base unit may be connected!", IDOK);
        host.Expect("The bus address '5' has been changed to '14' !", IDOK);
        d.Press(IDC_BUC_PROGRAM_ADDRESS);
        // Leaves by OK, unlike the simulated runs above: the field still holds 14, so storing it
        // again must not change the result.
        d.Press(IDOK);
    });
    EXPECT_NE(headEnd.UnitAt(14), nullptr);
    EXPECT_EQ(Settings().UnitBusAddress(1), 14);
}

// The base-unit window opens the dialog and shows the new address in its title.
// "Read configuration" where another kind of base unit answers: refused as incompatible, and
// the plan keeps its unit type and its powering.
TEST_F(BaseUnitConfigurationTest, ReadConfigurationKeepsThePlannedUnitType) {
    // Neither code is 0x6004, the one that goes with the planned type 1.
    for (const uint16_t device : {uint16_t{0x6005}, uint16_t{0x6001}}) {  // an R-6, an R-3
        SCOPED_TRACE(device);
        sim::BaseUnit& unit = Unit1(1);  // planned: M24
        unit.deviceType = device;
        Unit(1).PowerByte() = 0x30;  // LNC inputs and RF output remotely powered
        Run([&](BaseUnitConfiguration& d) {
            host.Expect("The connected device is incompatible!", IDOK);
            d.Press(IDC_BUC_READ_SUPPLY);
            EXPECT_FALSE(d.GetDlgItem(IDC_BUC_PROGRAM_SUPPLY)->IsWindowEnabled());
            // OK writes the boxes back into the record. 0x30 survives only if the refused read
            // left the LNC and RF boxes as they were.
            d.Press(IDOK);
        });
        EXPECT_EQ(Unit(1).UnitType(), 1);
        EXPECT_EQ(Unit(1).PowerByte(), 0x30);
    }
}

// A unit whose firmware cannot power its LNC inputs remotely refuses it; the box follows, so
// OK does not put the refused powering back into the plan.
TEST_F(BaseUnitConfigurationTest, RefusedRemotePoweringStaysOffAfterOk) {
    sim::BaseUnit& unit = Unit1(1);
    // 0x10 is 16. The unit in ProgramChangesNowSendsTheUnitSettings reports 0x30, which is 48 and
    // above the limit.
    unit.info = {0x10, 0x20};  // firmware byte 0 below 20
    Unit(1).PowerByte() = 0;
    Run([&](BaseUnitConfiguration& d) {
        d.Ctrl<CheckBox>(IDC_BUC_LNC_POWER).UserClick();
        host.Expect(
            "The connected base-unit does not support this function!\n\nPlease set the "
            "corresponding jumpers on the mainboard!",
            IDOK);
        // The refusal does not stop the programming: the remaining parameters still go out, so two
        // boxes appear, in this order.
        host.Expect("Parameters programmed successfully!", IDOK);
        d.Press(IDC_BUC_PROGRAM_CHANGES);
        EXPECT_EQ(d.IsDlgButtonChecked(IDC_BUC_LNC_POWER), BST_UNCHECKED);
        d.Press(IDOK);
    });
    // The powering must be off in both places, in the unit's settings word and in the stored power
    // byte.
    EXPECT_EQ(unit.settings[1] & 0x02, 0);
    EXPECT_EQ(Unit(1).PowerByte() & 0x10, 0);
}

// Here the dialog is opened by a button of its parent window, so the test queues the driver itself
// instead of using Run. After OK the window must refresh its title: address 5 was set up, 17 has
// to appear.
TEST_F(BaseUnitConfigurationTest, OpenedFromTheBaseUnitWindow) {
    Unit1(1);
    MissingNamesNoticeSuppressed = 1;
    R_SystemDlg window(&frame);
    // The unit is chosen before the window is created, so the window comes up for the unit at
    // address 5.
    window.SelectBaseUnit(1);
    window.Create();
    host.Pump();
    host.ExpectDialog(IDD_BASE_UNIT_CONFIG, [](Dialog& d) {
        d.Ctrl<Edit>(IDC_BUC_BUS_ADDRESS).UserType("17");
        d.Press(IDOK);
    });
    window.Press(IDC_BU_HARDWARE);
    host.VerifyAllUsed();
    EXPECT_NE(window.GetWindowText().find("Bus address: 17"), std::string::npos);
    window.DestroyWindow();
}

}  // namespace

}  // namespace koprana
