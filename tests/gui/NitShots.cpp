// The NIT settings of a project with a third-generation bus controller, without a bus
// controller (static NIT only) and with a fourth-generation one, and the NIT analysis with
// the transponders of a two-section NIT.
#include <QWidget>
#include <cstring>

#include "../support/NitSectionBuilder.h"
#include "GuiCheck.h"
#include "GuiShots.h"
#include "app/MainFrame.h"
#include "project/ProjectTables.h"
#include "satdb/NIT_Analyse.h"
#include "satdb/NetzwerkDLG.h"
#include "toolkit/Grid.h"

namespace koprana {

namespace {

using PS = ProjectSettings;

// Calls ResetProjectData first and then sets every value the shots depend on, so each call
// describes a complete project and can follow any other.
void FillProject(int generation, bool busController, uint8_t flags) {
    ResetProjectData();
    Settings().SetUnitCount(1);
    Settings().UnitBusAddress(0) = 1;
    Settings().SetI32(PS::kBusController, busController ? 1 : 0);
    // The stored generation counts from zero: 2 stands for the third-generation controller and 3
    // for the fourth.
    Project().busController.Generation() = static_cast<uint8_t>(generation);
    const struct {
        const char* name;
        uint16_t frequency, symbolRate, tsId;
        uint8_t modulation;
    } transponders[] = {{"Astra 1 / 10744 H", 0x3460, 0x6900, 0x0401, 3},
                        {"Astra 1 / 11836 H", 0x3540, 0x6900, 0x0402, 5},
                        {"Hotbird / 11034 V", 0x3620, 0x6875, 0x0403, 3}};
    int slot = 0;
    for (const auto& t : transponders) {
        // Each transponder gets a card slot of its own, 0 to 2, and uses output 0 of it. Those
        // three outputs are what the settings grid has to list.
        CardRecord& c = Card(0, slot++);
        c.Type() = 120;
        c.SetName(0, t.name);
        // Frequency and symbol rate hold decimal digits, one per hex digit. The 0x3460 here is the
        // 0x03460000 that ShootAnalysis puts into its section, and 0x6900 is its 0x0069000.
        c.SetOutputFrequency(0, t.frequency);
        c.SetOutputSymbolRate(0, t.symbolRate);
        c.SetModulation(0, t.modulation);
        c.SetTransportStreamId(0, t.tsId);
        c.SetOriginalNetworkId(0, 0x0001);
    }
    PS& ps = Settings();
    ps.NitFlags() = flags;
    ps.SetI32(PS::kNetworkId, 0x3001);
    ps.SetText(PS::kNetworkName, 51, "Kabelnetz Hotel Alpenblick");
    ps.SetU16(PS::kNitPid, 0x0010);
}

void ShootSettings(Window& owner, const QString& folder, const char* name) {
    NetzwerkDLG dialog;
    ShowAndShoot(dialog, owner, folder, name, [&] {
        Grid& g = dialog.TransponderGrid();
        // Three transponders make five grid rows, so a change to the number of sample cards has to
        // change this count too.
        GUI_EXPECT(g.GetRows() == 5, "NIT settings: three transponders in the grid");
        g.SetRow(3);
    });
}

void ShootAnalysis(Window& owner, const QString& folder) {
    using nitsection::Section;
    NitSectionSlots sections;
    // Sections 0 and 1 both name 1 as the last section. The first carries the network name and two
    // transponders, the second an empty name and the third transponder.
    const auto first =
        Section(0x3001, 4, 0, 1, "Kabelnetz Hotel Alpenblick",
                {{0x0401, 0x03460000, 0x0069000, 3}, {0x0402, 0x03540000, 0x0069000, 5}});
    const auto second = Section(0x3001, 4, 1, 1, "", {{0x0403, 0x03620000, 0x0068750, 3}});
    std::memcpy(sections.slot[0].data(), first.data(), first.size());
    std::memcpy(sections.slot[1].data(), second.data(), second.size());
    // The count has to match the slots filled above, as the copies themselves record nothing about
    // how many sections arrived.
    sections.received = 2;
    NIT_Analyse analysis;
    ShowAndShoot(analysis, owner, folder, "nit_analysis", [&] {
        analysis.ShowSections(sections);
        // Two entries from section 0 and one from section 1 give three, which shows that both
        // sections were evaluated.
        GUI_EXPECT(analysis.EntryCount() == 3, "NIT analysis: three transponders");
    });
}

GuiShotRegistration shots("nit_settings", [](CMainFrame& frame, const QString& folder) {
    // Each fill must come before its shot, because the dialog takes no project argument and works
    // on the global one.
    FillProject(2, true, 0x8F);
    ShootSettings(frame, folder, "nit_settings_tq6");
    FillProject(2, false, 0x07);
    ShootSettings(frame, folder, "nit_settings_static");
    FillProject(3, true, 0x09);
    ShootSettings(frame, folder, "nit_settings_tq7");
    FillProject(2, true, 0x8F);
    ShootAnalysis(frame, folder);
});

}  // namespace

}  // namespace koprana
