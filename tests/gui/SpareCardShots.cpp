// Screenshot of the spare-card dialog over two units, with a card replaced by a spare and
// an active spare chosen in the two card lists.
#include <QWidget>

#include "GuiCheck.h"
#include "GuiShots.h"
#include "app/MainFrame.h"
#include "project/ProjectTables.h"
#include "resources/SpareCardTemplate.h"
#include "toolkit/Controls.h"
#include "units/Ersatzkartenschaltung.h"

namespace koprana {

namespace {

// Puts a two-unit project into the global tables, marks one card of unit 0 as replaced by a card
// of unit 1, and captures the dialog with three list choices made. The dialog gets no arguments,
// so the project reaches it through those tables. Settings, units and marks are therefore copied
// by value first and written back after the shot.
GuiShotRegistration spareShot("units_spare_equipment", [](CMainFrame& frame,
                                                          const QString& folder) {
    const ProjectSettings savedSettings = Settings();
    const BaseUnitRecord savedUnits[2] = {Unit(0), Unit(1)};
    const CardStatusArea savedMarks[2] = {Project().cardStatus[0], Project().cardStatus[1]};
    Settings().SetUnitCount(2);
    Settings().UnitBusAddress(0) = 1;
    Settings().UnitBusAddress(1) = 2;
    for (int u = 0; u < 2; ++u) {
        Unit(u).UnitType() = 2;
        // Clearing comes before the fill below, which covers slots 0 to 3; the slots above those
        // stay empty.
        for (int s = 0; s < kSlotCount; ++s) Card(u, s).Clear();
    }
    const char* names[4][2] = {
        {"Das Erste HD", "ZDF HD"}, {"arte HD", "3sat HD"}, {"", ""}, {"Bayern 3", ""}};
    const int types[4] = {118, 118, 118, 128};
    for (int s = 0; s < 4; ++s) {
        Card(0, s).Type() = static_cast<uint8_t>(types[s]);
        Card(0, s).SetName(0, names[s][0]);
        Card(0, s).SetName(1, names[s][1]);
        Card(1, s).Type() = static_cast<uint8_t>(types[s]);
    }
    CardStatusArea& marks0 = Project().cardStatus[0];
    // The two areas must point at each other: slot 1 of unit 0 names unit 1, slot 2 as its
    // partner, and slot 2 of unit 1 names unit 0, slot 1.
    marks0.ReplacedBySpare(1) = 1;
    marks0.PartnerUnit(1) = 1;
    marks0.PartnerSlot(1) = 2;
    CardStatusArea& marks1 = Project().cardStatus[1];
    marks1.ActiveSpare(2) = 1;
    marks1.PartnerUnit(2) = 0;
    marks1.PartnerSlot(2) = 1;

    Ersatzkartenschaltung dialog;
    ShowAndShoot(dialog, frame, folder, "spare_equipment", [&dialog] {
        dialog.Ctrl<ComboBox>(IDC_SPARE_SPARE_UNIT).UserSelect(1);
        dialog.Ctrl<ComboBox>(IDC_SPARE_FAILED_CARD).UserSelect(2);
        dialog.Ctrl<ComboBox>(IDC_SPARE_SPARE_CARD).UserSelect(3);
    });

    Project().cardStatus[0] = savedMarks[0];
    Project().cardStatus[1] = savedMarks[1];
    Unit(0) = savedUnits[0];
    Unit(1) = savedUnits[1];
    Settings() = savedSettings;
});

}  // namespace

}  // namespace koprana
