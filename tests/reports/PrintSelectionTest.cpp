/*
 * Runs the print selection dialog against prepared projects and checks its lists, its presets and
 * the values it hands back. PresetFromProject fills the dialog's members from the project
 * settings, then DoModal runs the handler queued with ExpectDialog, which looks at the controls,
 * acts as the user and presses OK; after that the members hold the choice. The project must be set
 * up before the preset, and the handler queued before DoModal.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "project/ProjectFixture.h"
#include "project/ProjectTables.h"
#include "reports/DruckausgabeDlg.h"
#include "resources/PrintTemplates.h"
#include "support/UiTest.h"
#include "toolkit/Controls.h"
#include "toolkit/WinTypes.h"

namespace koprana {
namespace {

class PrintSelectionTest : public UiTest {
protected:
    PrintSelectionTest() { StartNewProject(); }
};

std::vector<std::string> Items(const ComboBox& box) {
    std::vector<std::string> items;
    for (int i = 0; i < box.GetCount(); ++i) items.push_back(box.GetLBText(i));
    return items;
}

TEST_F(PrintSelectionTest, ListsAndTheLcnBoxByUnitsAndBusController) {
    struct Case {
        int units;
        int busController;  // -1: none, else the generation 0-3
        bool lcn;
    };
    const std::vector<Case> cases = {{0, -1, false}, {3, -1, false}, {3, 0, false},
                                     {3, 1, false},  {3, 2, true},   {0, 3, true}};
    for (const Case& c : cases) {
        StartNewProject();
        Settings().SetUnitCount(c.units);
        Settings().SetI32(ProjectSettings::kBusController, c.busController >= 0 ? 1 : 0);
        // Presence and generation are stored separately. For the case without a controller the
        // generation is set to 3, which would allow LCN, so only the missing controller can
        // disable the box.
        Project().busController.Generation() =
            static_cast<uint8_t>(c.busController >= 0 ? c.busController : 3);
        const std::string what =
            std::to_string(c.units) + " units, bus controller " + std::to_string(c.busController);
        DruckausgabeDlg dlg;
        dlg.PresetFromProject();
        host.ExpectDialog(IDD_PRINT_SELECTION, [&](Dialog& d) {
            EXPECT_EQ(d.GetWindowText(), "Selection of printing  lists");
            auto& from = d.Ctrl<ComboBox>(IDC_PRINT_FROM_UNIT);
            auto& upTo = d.Ctrl<ComboBox>(IDC_PRINT_UP_TO_UNIT);
            std::vector<std::string> units;
            for (int i = 1; i <= c.units; ++i) units.push_back(std::to_string(i) + ". Base-unit");
            std::vector<std::string> fromItems{"No Printing"};
            fromItems.insert(fromItems.end(), units.begin(), units.end());
            EXPECT_EQ(Items(from), fromItems) << what;
            EXPECT_EQ(Items(upTo), units) << what;
            EXPECT_EQ(from.GetCurSel(), 0) << what;
            // The last unit is preselected; with no units the index is -1, no selection.
            EXPECT_EQ(upTo.GetCurSel(), c.units - 1) << what;
            EXPECT_EQ(d.GetDlgItem(IDC_PRINT_LCN)->IsWindowEnabled(), c.lcn) << what;
            EXPECT_EQ(d.IsDlgButtonChecked(IDC_PRINT_LCN), c.lcn ? 1 : 0) << what;
            for (int id : {IDC_PRINT_ANALOG, IDC_PRINT_DIGITAL, IDC_PRINT_RADIO})
                EXPECT_EQ(d.IsDlgButtonChecked(id), 1) << what;
            EXPECT_EQ(d.IsDlgButtonChecked(IDC_PRINT_CAM), 0) << what;
            // The first list has "No Printing" in front, so index 2 there and index 1 in the
            // second list both mean unit 2.
            if (c.units == 3) {
                from.UserSelect(2);
                upTo.UserSelect(1);
            }
            d.Press(IDOK);
        });
        ASSERT_EQ(dlg.DoModal(), IDOK) << what;
        EXPECT_EQ(dlg.m_FromSelection, c.units == 3 ? 2 : 0) << what;
        // The member is a unit number, index plus one: 1 gives 2, and -1 for the empty list gives
        // 0.
        EXPECT_EQ(dlg.m_UpToUnit, c.units == 3 ? 2 : 0) << what;
        EXPECT_EQ(dlg.m_Lcn, c.lcn ? 1 : 0) << what;
        EXPECT_EQ(dlg.m_LcnEnabled, c.lcn ? 1 : 0) << what;
    }
}

TEST_F(PrintSelectionTest, OkTakesTheTickedBoxes) {
    Settings().SetUnitCount(2);
    DruckausgabeDlg dlg;
    dlg.PresetFromProject();
    host.ExpectDialog(IDD_PRINT_SELECTION, [](Dialog& d) {
        // A click toggles the preset: analog starts ticked and goes off, CAM starts unticked and
        // goes on.
        d.Ctrl<CheckBox>(IDC_PRINT_ANALOG).UserClick();
        d.Ctrl<CheckBox>(IDC_PRINT_CAM).UserClick();
        d.Press(IDOK);
    });
    ASSERT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.m_Analog, 0);
    EXPECT_EQ(dlg.m_Digital, 1);
    EXPECT_EQ(dlg.m_Radio, 1);
    EXPECT_EQ(dlg.m_Cam, 1);
    EXPECT_EQ(dlg.m_FromSelection, 0);
    EXPECT_EQ(dlg.m_UpToUnit, 2);
}

}  // namespace
}  // namespace koprana
