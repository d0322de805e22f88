#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/MainFrameFixture.h"
#include "comm/Transports.h"
#include "project/ProjectTables.h"
#include "resources/BcLoginTemplate.h"
#include "resources/BusAddressTemplates.h"
#include "resources/BusControllerTemplates.h"
#include "resources/CommandIds.h"
#include "resources/HeadEndStatusTemplates.h"
#include "resources/SplitterTemplates.h"
#include "sim/HeadEnd.h"
#include "sim/SimLine.h"
#include "toolkit/Controls.h"

namespace koprana {

// "SAT IF Splitter" opens the splitter settings; a setting stored there marks the project.
TEST_F(MainFrameTest, TheSplitterCommandOpensTheSettingsAndAStoredChangeMarksTheProject) {
    Start();
    Settings().SplitterCount() = 1;
    Project().splitters[0].U8(SplitterRecord::kBusAddress) = 31;
    Project().splitters[0].Setting(0, SplitterRecord::kHigherThreshold) = 2;
    host.Expect("File Error!", IDOK);  // the data folder has no satellite databases
    host.ExpectDialog(IDD_SPLITTER_CONFIG, [](Dialog& d) {
        d.Ctrl<ComboBox>(IDC_SPL_X_ATTENUATOR).UserSelect(3);
        d.Press(IDOK);
    });
    EXPECT_TRUE(frame->UserCommand(ID_SPLITTER_CONFIG));
    host.Pump();
    host.VerifyAllUsed();
    EXPECT_EQ(Project().splitters[0].Setting(0, SplitterRecord::kAttenuator), 3);
    EXPECT_EQ(ProjectModified, 1);
}

// Looking at the splitter settings of a project that never had a splitter (empty names, no
// band letters, which the dialog shows as "open" and 'h') and cancelling is no change: closing
// the project afterwards asks nothing.
TEST_F(MainFrameTest, LookingAtTheSplitterSettingsDoesNotMarkTheProject) {
    Start();
    Settings().SplitterCount() = 0;
    for (SplitterRecord& r : Project().splitters) r = SplitterRecord{};
    ProjectModified = 0;
    host.Expect("File Error!", IDOK);  // the data folder has no satellite databases
    host.ExpectDialog(IDD_SPLITTER_CONFIG, [](Dialog& d) { d.Press(IDCANCEL); });
    EXPECT_TRUE(frame->UserCommand(ID_SPLITTER_CONFIG));
    host.Pump();
    EXPECT_EQ(ProjectModified, 0);
    EXPECT_EQ(frame->CloseProject(), 1);
    host.VerifyAllUsed();
}

}  // namespace koprana

namespace koprana {

// The bus-address commands give an empty project one unit or splitter to address; OK clears
// the mark of a just enabled bus controller and marks the project, Cancel changes nothing more.
TEST_F(MainFrameTest, TheBusAddressCommandsRaiseAZeroCountAndOkMarksTheProject) {
    Start();
    struct Case {
        int command;
        bool ok;
    };
    for (const Case& c :
         {Case{ID_BUS_ADDRESSES_UNITS, true}, Case{ID_BUS_ADDRESSES_SPLITTERS, false},
          Case{ID_BUS_ADDRESSES_SPLITTERS, true}}) {
        SCOPED_TRACE(c.command);
        Settings().SetUnitCount(0);
        Settings().SplitterCount() = 0;
        ProjectModified = 0;
        BusControllerJustEnabled = 1;
        const bool splitters = c.command == ID_BUS_ADDRESSES_SPLITTERS;
        host.ExpectDialog(IDD_BUS_ADDRESSES, [&](Dialog& d) {
            EXPECT_EQ(d.GetWindowText().find("SAT IF Splitter") != std::string::npos, splitters);
            d.SetDlgItemText(1149, splitters ? "31" : "1");
            d.Press(c.ok ? IDOK : IDCANCEL);
        });
        host.AnswerUnexpectedCautiously(true);  // showing the new unit may ask about names
        EXPECT_TRUE(frame->UserCommand(c.command));
        host.Pump();
        host.AnswerUnexpectedCautiously(false);
        EXPECT_EQ(splitters ? Settings().SplitterCount() : Settings().UnitCount(), 1);
        EXPECT_EQ(BusControllerJustEnabled, c.ok ? 0 : 1);
        EXPECT_EQ(ProjectModified, c.ok ? 1 : 0);
    }
}

// An OK whose later entry is refused keeps the entries stored before it; cancelling then
// still leaves them marked for saving.
TEST_F(MainFrameTest, AddressesStoredBeforeARefusedEntryAreSavedAfterCancel) {
    Start();
    Settings().SetUnitCount(2);
    Settings().UnitBusAddress(0) = 1;
    Settings().UnitBusAddress(1) = 2;
    ProjectModified = 0;
    host.ExpectDialog(IDD_BUS_ADDRESSES, [&](Dialog& d) {
        d.SetDlgItemText(1149, "7");
        d.SetDlgItemText(1150, "99");
        d.Press(IDOK);
        d.Press(IDCANCEL);
    });
    host.Expect("Invalid bus address!", IDOK);
    host.AnswerUnexpectedCautiously(true);
    EXPECT_TRUE(frame->UserCommand(ID_BUS_ADDRESSES_UNITS));
    host.Pump();
    EXPECT_EQ(Settings().UnitBusAddress(0), 7);
    EXPECT_EQ(Settings().UnitBusAddress(1), 2);
    EXPECT_EQ(ProjectModified, 1);
}

// The bus controller's settings are saved with the project: a change in its configuration
// dialog marks the project, a look at it does not.
TEST_F(MainFrameTest, TheBusControllerConfigurationMarksWhatItChanged) {
    Start();
    Settings().SetUnitCount(1);
    Settings().SetI32(ProjectSettings::kBusController, 1);
    Project().busController.Generation() = 1;
    frame->UpdateCommandUI();
    for (const char* code : {"OLD1", "NEW12345"}) {
        SCOPED_TRACE(code);
        Project().busController.SetText(BusControllerSettings::kIdCode,
                                        BusControllerSettings::kIdCodeSize, "OLD1");
        ProjectModified = 0;
        host.ExpectDialog(IDD_BC_CONFIGURATION, [code](Dialog& d) {
            d.Ctrl<Edit>(IDC_BCC_ID_CODE).UserType(code);
            d.Press(IDOK);
        });
        EXPECT_TRUE(frame->UserCommand(ID_BC_CONFIGURATION));
        host.Pump();
        host.VerifyAllUsed();
        EXPECT_EQ(code, Project().busController.Text(BusControllerSettings::kIdCode,
                                                     BusControllerSettings::kIdCodeSize));
        EXPECT_EQ(ProjectModified, std::string(code) == "OLD1" ? 0 : 1);
    }
}

// The bus controller's firmware version, which programming it reads back, is saved with the
// project as well.
TEST_F(MainFrameTest, TheBusControllerConfigurationMarksTheVersionItRead) {
    sim::HeadEnd headEnd;
    SetSerialLineOpener([&headEnd](const std::string&) -> std::unique_ptr<SerialLine> {
        return std::make_unique<sim::SimSerialLine>(headEnd, 0);
    });
    Start();
    Settings().SetUnitCount(1);
    Settings().SetI32(ProjectSettings::kBusController, 1);
    Project().busController.Generation() = 0;
    Project().busController.U8(BusControllerSettings::kModemType) = 0;
    Project().busController.SetText(BusControllerSettings::kIdCode,
                                    BusControllerSettings::kIdCodeSize, "CODE1234");
    sim::BusControllerDevice& bc = headEnd.AddBusController();
    bc.typeWord = 0x1001;
    bc.version = {0x02, 0x31};
    frame->UpdateCommandUI();
    for (const int marked : {1, 0}) {  // a new version, then the same again
        SCOPED_TRACE(marked);
        ProjectModified = 0;
        host.ExpectDialog(IDD_BC_CONFIGURATION, [this](Dialog& d) {
            host.Expect("The bus controller was programmed successful!", IDOK);
            d.Press(IDC_BCC_PROGRAM);
            d.Press(IDOK);
        });
        EXPECT_TRUE(frame->UserCommand(ID_BC_CONFIGURATION));
        host.Pump();
        host.VerifyAllUsed();
        EXPECT_EQ(0x02, Project().unitInfo[0].info[4]);
        EXPECT_EQ(0x31, Project().unitInfo[0].info[5]);
        EXPECT_EQ(marked, ProjectModified);
    }
    SetSerialLineOpener(nullptr);
}

// What the head-end status poll refreshes of the devices is kept in the project (here a
// splitter's flags): a change is marked for saving.
TEST_F(MainFrameTest, TheHeadEndStatusPollMarksWhatItRefreshed) {
    sim::HeadEnd headEnd;
    SetSerialLineOpener([&headEnd](const std::string&) -> std::unique_ptr<SerialLine> {
        return std::make_unique<sim::SimSerialLine>(headEnd, 0);
    });
    Start();
    Settings().SplitterCount() = 1;
    Project().splitters[0].U8(SplitterRecord::kBusAddress) = 31;
    sim::Splitter& splitter = headEnd.AddSplitter(31);
    for (const uint8_t flags : {0x00, 0x34}) {
        SCOPED_TRACE(int(flags));
        Project().splitters[0].U8(SplitterRecord::kFlags) = 0x00;
        splitter.flags = flags;
        ProjectModified = 0;
        host.ExpectDialog(IDD_HEADEND_STATUS, [](Dialog& d) {
            d.Press(IDC_HS_MODE_SPLITTERS);
            d.Press(IDCANCEL);  // refresh now
            d.Press(IDC_HS_CLOSE);
        });
        EXPECT_TRUE(frame->UserCommand(ID_HEADEND_STATUS));
        host.Pump();
        EXPECT_EQ(Project().splitters[0].U8(SplitterRecord::kFlags), flags);
        EXPECT_EQ(ProjectModified, flags != 0 ? 1 : 0);
    }
    SetSerialLineOpener(nullptr);
}

}  // namespace koprana

namespace koprana {

// "Transmit project on TQ 7" in the configuration dialog saves the project first: the dialog's
// close marks only what changed after that save (each save gives the project a new identity),
// whether the transmission then works or not.
TEST_F(MainFrameTest, TheConfigurationsTransmitLeavesItsSavedProjectUnmarked) {
    Start();
    Settings().SetUnitCount(1);
    Settings().SetI32(ProjectSettings::kBusController, 1);
    Settings().SetI32(ProjectSettings::kTcpControl, 1);
    Project().busController.Generation() = 3;
    ProjectPath = dir.File("site.m24");
    ProjectUntitled = 0;
    frame->UpdateCommandUI();
    ProjectModified = 0;
    host.AnswerUnexpectedCautiously(true);
    host.ExpectDialog(IDD_BC_CONFIGURATION, [this](Dialog& d) {
        host.Expect("Save current data and transmit project on TQ 7?", IDYES);
        host.ExpectDialog(IDD_BC_LOGIN, [](Dialog& login) { login.Press(IDCANCEL); });
        d.Press(IDC_BCC_TRANSMIT);
        d.Press(IDOK);
    });
    EXPECT_TRUE(frame->UserCommand(ID_BC_CONFIGURATION));
    host.Pump();
    EXPECT_TRUE(std::filesystem::exists(ProjectPath));
    EXPECT_EQ(ProjectModified, 0);
}

}  // namespace koprana
