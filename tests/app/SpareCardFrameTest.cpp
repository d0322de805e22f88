// The frame's spare-equipment command: after a replacement the project counts as modified,
// even though showing the unit again clears the mark.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/MainFrameFixture.h"
#include "comm/Transports.h"
#include "project/ProjectTables.h"
#include "resources/CommandIds.h"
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

}  // namespace koprana
