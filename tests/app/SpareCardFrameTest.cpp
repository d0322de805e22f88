// The frame's spare-equipment command: after a replacement the project counts as modified,
// even though showing the unit again clears the mark. The replacements made through the bus
// controller's web interface, found by a login in the middle of the procedure.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "app/BcFrameFixture.h"
#include "app/MainFrameFixture.h"
#include "comm/Transports.h"
#include "project/ProjectFile.h"
#include "project/ProjectTables.h"
#include "resources/BcLoginTemplate.h"
#include "resources/CommandIds.h"
#include "resources/HeadEndStatusTemplates.h"
#include "resources/SpareCardTemplate.h"
#include "sim/HeadEnd.h"
#include "sim/SimLine.h"
#include "toolkit/Controls.h"
#include "units/BaseUnitWindow.h"
#include "units/Ersatzkartenschaltung.h"

namespace koprana {

TEST_F(MainFrameTest, SpareCardReplacementLeavesTheProjectModified) {
    sim::HeadEnd headEnd;
    SetSerialLineOpener([&headEnd](const std::string&) -> std::unique_ptr<SerialLine> {
        return std::make_unique<sim::SimSerialLine>(headEnd, 0);
    });
    Start();
    MissingNamesNoticeSuppressed = 1;
    frame->SetWindows(std::make_unique<BaseUnitWindow>(frame.get()), nullptr, nullptr, nullptr);
    Settings().SetUnitCount(2);
    for (int unit = 0; unit < 2; ++unit) {
        const uint8_t address = static_cast<uint8_t>(5 + unit);
        Settings().UnitBusAddress(unit) = address;
        Unit(unit).UnitType() = 2;
        Card(unit, 0).Type() = 97;
        sim::BaseUnit& simUnit = headEnd.AddBaseUnit(address, 2);
        simUnit.deviceType = 0x6004;
        simUnit.Insert(0, 97);
    }
    EXPECT_TRUE(frame->UserCommand(kDisplayUnitCommands[0]));
    host.Pump();
    ProjectModified = 0;

    host.ExpectDialog(IDD_SPARE_EQUIPMENT, [](Dialog& d) {
        d.CheckDlgButton(IDC_SPARE_KEEP_PROJECT, BST_CHECKED);
        d.Ctrl<ComboBox>(IDC_SPARE_SPARE_UNIT).UserSelect(1);
        d.Ctrl<ComboBox>(IDC_SPARE_FAILED_CARD).UserSelect(1);
        d.Ctrl<ComboBox>(IDC_SPARE_SPARE_CARD).UserSelect(1);
        d.Press(IDC_SPARE_ACTIVATE);
        d.Press(IDOK);
    });
    host.Expect("The spare card was successful activated!", IDOK);
    EXPECT_TRUE(frame->UserCommand(ID_SPARE_EQUIPMENT));
    host.Pump();
    host.VerifyAllUsed();
    EXPECT_EQ(ProjectModified, 1);
    EXPECT_EQ(Card(0, 0).Label(0), "free");

    // Closing the dialog without a replacement changes nothing.
    ProjectModified = 0;
    host.ExpectDialog(IDD_SPARE_EQUIPMENT, [](Dialog& d) { d.Press(IDOK); });
    EXPECT_TRUE(frame->UserCommand(ID_SPARE_EQUIPMENT));
    host.Pump();
    EXPECT_EQ(ProjectModified, 0);
    SetSerialLineOpener(nullptr);
}

// The spare dialog's first request logs in to the bus controller, which reports
// replacements made through its web interface; the frame applies their marks at its next
// tick, inside the login's message box when the installer reads it for a while, or later.
TEST_F(BcFrameTest, SpareCardsOfAReplacementFoundByTheLoginAreRefused) {
    constexpr uint8_t kFailedAddress = 5, kSpareAddress = 6;
    constexpr int kFailedSlot = 1, kSpareSlot = 3;
    const struct {
        const char* what;
        const char* list;
        uint32_t boxOpenMs;
        bool refused;
    } cases[] = {
        {"the pair, marks applied while the box is open", "Card,5,2,6,4\r\n", 3000, true},
        {"the pair, marks still to come", "Card,5,2,6,4\r\n", 0, true},
        {"other cards", "Card,5,1,6,1\r\n", 3000, false},
        {"other cards, marks still to come", "Card,5,1,6,1\r\n", 0, false},
        {"the spare as another card's spare, marks still to come", "Card,5,1,6,4\r\n", 0, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        BcCloseLink();
        ResetLink();
        ReplacementMarksApplied = 0;
        headEnd = sim::HeadEnd();
        AddUnit(0, kFailedAddress, 2).deviceType = 0x6004;
        AddUnit(1, kSpareAddress, 2).deviceType = 0x6005;
        for (int unit : {0, 1}) {
            std::memset(Project().cardStatus[unit].bytes, 0,
                        sizeof Project().cardStatus[unit].bytes);
            for (int slot = 0; slot < 8; ++slot) Card(unit, slot).Clear();
        }
        PlaceCard(0, kFailedSlot, 97);
        PlaceCard(1, kSpareSlot, 97);
        const std::string list = c.list;
        bc.files["replace_status.txt"].assign(list.begin(), list.end());

        Ersatzkartenschaltung dialog;
        dialog.Create(nullptr);
        host.Pump();
        dialog.Ctrl<ComboBox>(IDC_SPARE_FAILED_UNIT).UserSelect(0);
        dialog.Ctrl<ComboBox>(IDC_SPARE_SPARE_UNIT).UserSelect(1);
        dialog.Ctrl<ComboBox>(IDC_SPARE_FAILED_CARD).UserSelect(kFailedSlot + 1);
        dialog.Ctrl<ComboBox>(IDC_SPARE_SPARE_CARD).UserSelect(kSpareSlot + 1);
        ConfirmLoginDialog();
        host.ExpectOpenFor("following active replacements", IDOK, c.boxOpenMs);
        host.Expect(c.refused ? "already part of a replacement" : "successful activated", IDOK);
        headEnd.ClearReceived();
        dialog.Press(IDC_SPARE_ACTIVATE);
        host.RunFor(2000);  // the frame's ticks after the procedure
        host.VerifyAllUsed();
        EXPECT_EQ(ReplacementMode, 1);
        EXPECT_EQ(ReplacementMarksApplied, 1);
        if (c.refused) {
            // Nothing but the unit's device type went to the head-end.
            std::vector<int> requests;
            for (const std::vector<uint8_t>& t : headEnd.Received()) requests.push_back(t[4]);
            EXPECT_EQ(requests, std::vector<int>({0x40}));
            EXPECT_FALSE(dialog.ProjectChanged());
            EXPECT_EQ(dialog.GetDlgItemText(IDC_SPARE_STATUS), "");
        }
        EXPECT_EQ(Card(0, kFailedSlot).Label(0) == "free", !c.refused);
        dialog.DestroyWindow();
        host.ClearPrompts();
    }
    BcCloseLink();
}

}  // namespace koprana

namespace koprana {

// The status monitor is the first window that needs the link: its poll logs in and finds a
// spare switched in through the web interface, and the frame's tick applies the marks while
// the monitor is open. They are no change of the project: a project with nothing else
// changed is not saved and sent again because someone looked at the status.
TEST_F(BcFrameTest, StatusMonitorWhoseLoginFindsASpareLeavesTheProjectUnmodified) {
    AddUnit(0, 5, 2).deviceType = 0x6005;
    AddUnit(1, 6, 2).deviceType = 0x6005;
    PlaceCard(0, 1, 97).status = {0x80, 0};  // failed
    PlaceCard(1, 3, 97).status = {0, 0};     // its spare
    const std::string list = "Card,5,2,6,4\r\n";
    bc.files["replace_status.txt"].assign(list.begin(), list.end());
    ProjectModified = 0;
    host.ExpectDialog(IDD_HEADEND_STATUS, [&](Dialog& d) {
        d.CheckDlgButton(IDC_HS_PERIODIC, 1);
        ConfirmLoginDialog();
        host.Expect("following active replacements", IDOK);
        host.RunFor(12000);
        EXPECT_EQ(d.GetDlgItemText(IDC_HS_ROW_STATUS), "Error!");
        d.Press(IDC_HS_CLOSE);
    });
    EXPECT_TRUE(frame->UserCommand(ID_HEADEND_STATUS));
    host.Pump();
    host.VerifyAllUsed();
    EXPECT_EQ(ReplacementMarksApplied, 1);
    EXPECT_EQ(ProjectModified, 0);
    BcCloseLink();
}

// Logs in through the frame while the bus controller's replacement list is `list` (none:
// nullptr) and lets the frame's ticks apply it.
class ReplacementLoginTest : public BcFrameTest {
protected:
    static constexpr const char* kCard2BySpare = "Card,5,2,6,4\r\n";
    void LogIn(const char* list) {
        if (list)
            bc.files["replace_status.txt"].assign(list, list + std::strlen(list));
        else
            bc.files.erase("replace_status.txt");
        ConfirmLoginDialog();
        if (list) host.Expect("following active replacements", IDOK);
        host.Expect("Login successfully!", IDOK);
        ASSERT_TRUE(frame->UserCommand(ID_BC_LOGIN));
        host.RunFor(2000);
    }
};

// A login's replacement marks end with the link, also when the bus controller drops it
// (reboot, cable): the next login applies its own list, and a save never keeps the marks
// (a card switched off by them would stay dark).
TEST_F(ReplacementLoginTest, ADroppedLinkEndsTheReplacementMarksOfItsLogin) {
    AddUnit(0, 5, 2);
    AddUnit(1, 6, 2);
    PlaceCard(0, 1, 97);
    PlaceCard(0, 2, 97);
    PlaceCard(1, 3, 97);
    struct Case {
        const char* what;
        bool ticksBetween;     // the frame ticks before the next login
        const char* nextList;  // the bus controller's list at the next login
    } const cases[] = {
        {"ticks, then a login without replacements", true, nullptr},
        {"a login right away, without replacements", false, nullptr},
        {"a login right away, another replacement", false, "Card,5,3,6,4\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LogIn(kCard2BySpare);
        ASSERT_EQ(ReplacementMarksApplied, 1);
        ASSERT_TRUE(Card(0, 1).OutputOff(0));

        bc.Drop();
        host.RunFor(50);
        uint8_t data[400] = {};
        host.Expect("No connection to", IDNO);
        EXPECT_NE(DeviceRequest(0, data, nullptr, 0xE6, 1, 5), 0);
        if (c.ticksBetween) {
            host.RunFor(3000);
            EXPECT_EQ(ReplacementMode, 0);
            EXPECT_EQ(ReplacementMarksApplied, 0);
        }

        LogIn(c.nextList);
        host.VerifyAllUsed();
        EXPECT_FALSE(Card(0, 1).OutputOff(0));
        EXPECT_EQ(Project().cardStatus[0].ReplacedBySpare(2), c.nextList ? 1 : 0);
        BcCloseLink();
        host.RunFor(2000);
        EXPECT_EQ(ReplacementMarksApplied, 0);
        host.ClearPrompts();
    }
}

}  // namespace koprana

namespace koprana {

// An address typed at a login that an export of the just-saved project needed is taken over
// into the project, as the login says: closing saves it too, and it is on disk afterwards.
TEST_F(BcFrameTest, AnAddressTakenOverByTheCloseExportIsSaved) {
    Settings().SetText(ProjectSettings::kBcIpAddress, 16, "127.0.0.2");
    ProjectPath = ProgramDir + "/site.m24";
    ProjectUntitled = 0;
    ProjectModified = 1;
    host.Expect("Save current data?", IDYES);
    host.Expect("Update project on TQ 7?", IDYES);
    host.ExpectDialog(IDD_BC_LOGIN, [](Dialog& d) {
        d.Ctrl<IpAddressCtrl>(IDC_BC_IP_ADDRESS).UserSetAddress(127, 0, 0, 1);
        d.Press(IDOK);
    });
    host.Expect("does not match", IDOK);
    host.Expect("The project on the TQ 7 was updated successfully !", IDOK);
    frame->UserClose();
    host.VerifyAllUsed();
    EXPECT_FALSE(frame->HasHandle());
    ResetProjectData();
    ASSERT_TRUE(ReadProjectFile(ProgramDir + "/site.m24"));
    EXPECT_EQ(Settings().Text(ProjectSettings::kBcIpAddress, 16), "127.0.0.1");
    BcCloseLink();
}

}  // namespace koprana

namespace koprana {

// A unit read that breaks off among the unit's settings puts back only those: the login's
// replacement marks, undone by the frame's tick while the read's prompt was open, do not come
// back with them (the replaced card would stay switched off with nothing left to undo it).
TEST_F(ReplacementLoginTest, AUnitReadBrokenOffKeepsTheCardsAsTheyAreNow) {
    AddUnit(0, 5, 2);
    AddUnit(1, 6, 2);
    PlaceCard(0, 1, 97);
    PlaceCard(1, 3, 97);
    BaseUnitWindow& unitWindow = ShowFirstUnitInRealWindow(*frame, host);
    ASSERT_TRUE(unitWindow.Exists());

    LogIn(kCard2BySpare);
    ASSERT_EQ(ReplacementMarksApplied, 1);
    ASSERT_TRUE(Card(0, 1).OutputOff(0));
    host.VerifyAllUsed();

    // Input 4 does not answer; the prompt stays open while the link's idle close ends the
    // login (as a drop does).
    headEnd.Inject(sim::Fault::On(0x50, 4, sim::Fault::NoAnswer(1000)));
    host.AnswerUnexpectedCautiously(true);
    host.ExpectOpenFor("does not reply", IDNO, 300000);
    unitWindow.ReadBaseUnit();
    host.Pump();
    EXPECT_EQ(ReplacementMarksApplied, 0);
    EXPECT_FALSE(Card(0, 1).OutputOff(0));
    ProjectPath = ProgramDir + "/site.m24";
    ASSERT_EQ(WriteProjectFile(), 1);
    EXPECT_FALSE(Card(0, 1).OutputOff(0));
}

}  // namespace koprana
