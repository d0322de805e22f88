// Screenshots of the base-unit dialogs as the program fills them from a demo project.
#include <QWidget>

#include "GuiCheck.h"
#include "GuiShots.h"
#include "app/MainFrame.h"
#include "project/Globals.h"
#include "project/ProjectTables.h"
#include "toolkit/qt/QtHost.h"
#include "units/KartenauswahlDlg.h"
#include "units/OutputChannels.h"
#include "units/R_SystemDlg.h"

namespace koprana {

namespace {

// Marks every table row whose type is in the list. Rows that don't match keep their mark, so the
// caller clears the old marks first; a listed type without a row is passed over silently.
void OfferTypes(std::initializer_list<int> types) {
    for (CardTypeRow& row : Project().cardTypes.rows)
        for (int type : types)
            if (row.Type() == type) row.Offered() = 1;
}

// Favoured and used card types: the used ones are ticked and locked.
void ShootCardTypeChoice(Window& owner, const QString& folder) {
    // Settings and unit 0 are shared program state, so both are copied before the first change and
    // written back after the last dialog.
    const ProjectSettings savedSettings = Settings();
    const BaseUnitRecord savedUnit = Unit(0);
    Settings().SetUnitCount(1);
    Card(0, 0).Type() = 110;
    Card(0, 1).Type() = 248;
    Card(0, 2).Type() = 67;
    Card(0, 2).SubCode() = '8';
    // The copy has to be taken before the loop below clears the marks, as it is what puts the
    // whole table back at the end.
    const CardTypeTable savedTypes = Project().cardTypes;
    // Starts at 1, so row 0 keeps the mark the project gave it.
    for (int row = 1; row < CardTypeTable::kRows; ++row)
        Project().cardTypes.rows[row].Offered() = 0;
    OfferTypes({1, 103, 110, 113, 130, 209, 248, 250, 67, 98, 112});
    const uint8_t savedFlags = CardSetupFlags;
    CardSetupFlags = 0x09;

    KartenauswahlDlg favoured;
    ShowAndShoot(favoured, owner, folder, "favoured_cards");
    KartenArchivauswahlDlg archive;
    ShowAndShoot(archive, owner, folder, "card_archive");
    KartenfunktionenDlg functions;
    ShowAndShoot(functions, owner, folder, "card_functions");

    CardSetupFlags = savedFlags;
    Project().cardTypes = savedTypes;
    Unit(0) = savedUnit;
    Settings() = savedSettings;
}

// The output-channel columns as the window fills them for cards of several families.
void ShootOutputChannels(Window& owner, const QString& folder) {
    const BaseUnitRecord savedUnit = Unit(0);
    const int savedUnitIndex = CurrentUnit;
    // The calls on the window pass a slot but no unit, so the current unit is set to the one whose
    // cards are filled here.
    CurrentUnit = 0;
    struct Slot {
        int type;
        uint16_t codeA, codeB;
    };
    const Slot demo[] = {{112, 0x4740, 0x4820}, {80, 0x4952, 0x5032}, {128, 0x8750, 0x0800},
                         {103, 0x6420, 0},      {88, 0x1752, 0x1822}, {64, 0, 0}};
    // Clears all eight slots although the demo fills six; slots 6 and 7 would otherwise keep the
    // project's own cards.
    for (int slot = 0; slot < 8; ++slot) Card(0, slot).Clear();
    Unit(0).UnitType() = 1;  // eight slots
    for (int slot = 0; slot < 6; ++slot) {
        Card(0, slot).Type() = static_cast<uint8_t>(demo[slot].type);
        Card(0, slot).SetOutputFrequency(0, demo[slot].codeA);
        Card(0, slot).SetOutputFrequency(1, demo[slot].codeB);
        // The last argument is true for types from 96 up, here 112, 128 and 103, and false for 80,
        // 88 and 64.
        for (int output = 0; output < 2; ++output)
            OutputChannelText(output, 0, slot, demo[slot].type >= 96);
    }
    // Written after the loop, so these labels are the last change to the cards before the window
    // is created.
    Card(0, 2).SetLabel(0, "FM");  // the FM card
    Card(0, 2).SetLabel(1, "FM");
    Card(0, 5).SetLabel(0, "");  // a new card: the window proposes a free channel
    R_SystemDlg window(&owner);
    window.Create(&owner);
    // Needs the created window, as each call is handed the slot's two combo boxes.
    for (int slot = 0; slot < 6; ++slot)
        window.RefillOutputChannels(slot, window.OutputACombo(slot), window.OutputBCombo(slot));
    // A null widget counts as a failed shot, but the clean-up below runs either way.
    if (QWidget* w = QtHost::WidgetOf(&window)) {
        Settle();
        SaveScreenshot(w, folder, QStringLiteral("base_unit_outputs"));
    } else {
        Fail("base_unit_outputs: no window");
    }
    // The window goes before the unit is put back, so it never stands over data that has changed
    // beneath it.
    window.DestroyWindow();
    Unit(0) = savedUnit;
    CurrentUnit = savedUnitIndex;
}

GuiShotRegistration cardTypesShot("units_card_types", [](CMainFrame& frame, const QString& folder) {
    ShootCardTypeChoice(frame, folder);
});
GuiShotRegistration outputsShot("units_output_channels",
                                [](CMainFrame& frame, const QString& folder) {
                                    ShootOutputChannels(frame, folder);
                                });

}  // namespace

}  // namespace koprana
