// Screenshots of the base-unit dialogs as the program fills them from a demo project.
#include "GuiCheck.h"
#include "project/Globals.h"
#include "project/ProjectTables.h"
#include "units/KartenauswahlDlg.h"

namespace koprana {

namespace {

void OfferTypes(std::initializer_list<int> types) {
    for (CardTypeRow& row : Project().cardTypes.rows)
        for (int type : types)
            if (row.Type() == type) row.Offered() = 1;
}

// Favoured and used card types: the used ones are ticked and locked.
void ShootCardTypeChoice(Window& owner, const QString& folder) {
    const ProjectSettings savedSettings = Settings();
    const BaseUnitRecord savedUnit = Unit(0);
    Settings().SetUnitCount(1);
    Card(0, 0).Type() = 110;
    Card(0, 1).Type() = 248;
    Card(0, 2).Type() = 67;
    Card(0, 2).SubCode() = '8';
    const CardTypeTable savedTypes = Project().cardTypes;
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

}  // namespace

void RunUnitShots(Window& owner, const QString& folder) {
    ShootCardTypeChoice(owner, folder);
}

}  // namespace koprana
