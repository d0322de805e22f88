// Screenshots of the dialogs that the card editors open, filled as they are for a card of a
// given type.
#include <QString>

#include "GuiCheck.h"
#include "cards/common/Pegelanpassung.h"
#include "cards/common/TonNormConfig.h"
#include "project/Globals.h"
#include "project/ProjectTables.h"
#include "project/QuadTcRecords.h"
#include "toolkit/qt/QtHost.h"

namespace koprana {

namespace {

constexpr int kUnit = 0, kSlot = 7;

// Makes the card of `type` the current card, runs `fill` on its record and shoots `dialog`.
void Shoot(Dialog& dialog, Window& owner, const QString& folder, const QString& name) {
    dialog.Create(&owner);
    if (QWidget* w = QtHost::WidgetOf(&dialog)) {
        Settle();
        SaveScreenshot(w, folder, name);
    } else {
        Fail(name.toStdString() + ": no window");
    }
    dialog.DestroyWindow();
}

void UseCard(int type) {
    Card(kUnit, kSlot).Clear();
    Card(kUnit, kSlot).Type() = static_cast<uint8_t>(type);
    CurrentUnit = kUnit;
    CurrentCard = kSlot;
}

void LevelShots(Window& owner, const QString& folder) {
    struct Shot {
        int type;
        const char* name;
    };
    for (const Shot& s :
         {Shot{77, "level_adjust_77"}, Shot{87, "level_adjust_87"}, Shot{91, "level_adjust_91"},
          Shot{151, "level_adjust_151"}, Shot{120, "level_adjust_120"}}) {
        UseCard(s.type);
        CardRecord& c = Card(kUnit, kSlot);
        c.U8(396) = 4;
        c.U8(397) = 64;
        c.U8(398) = 60;
        c.U8(402) = 66;
        c.U8(403) = 64;
        if (s.type == 91) {
            c.U8(397) = 0x04;  // 12,05 kHz
            c.U8(398) = 0xB5;
            c.U8(402) = 0xFF;  // -0,50 kHz
            c.U8(403) = 0xCE;
        }
        if (s.type == 120) {
            c.U8(397) = 6;
            c.U8(402) = 2;
        }
        Pegelanpassung dialog;
        Shoot(dialog, owner, folder, QString::fromLatin1(s.name));
    }
}

void SoundStandardShots(Window& owner, const QString& folder) {
    // A twin card never read (the dialog writes its default block), then switched to NICAM.
    UseCard(91);
    {
        TonNormConfig dialog(&owner);
        Shoot(dialog, owner, folder, QStringLiteral("sound_standard_91_a2"));
    }
    Card(kUnit, kSlot).U8(1140) = TonNormConfig::kNicam;
    {
        TonNormConfig dialog(&owner);
        Shoot(dialog, owner, folder, QStringLiteral("sound_standard_91_nicam"));
    }
    UseCard(228);
    {
        TonNormConfig dialog(&owner);
        Shoot(dialog, owner, folder, QStringLiteral("sound_standard_228"));
    }
    UseCard(198);
    CardDataArea& area = CardData(kUnit, kSlot);
    const QuadTcOutputRecord out = OutputRecordOf(area, 2);
    out.SoundStandard() = TonNormConfig::kA2;
    out.SetCarrierFrequency(0, 5.5);
    out.SetCarrierFrequency(1, 5.7421875);
    out.SetCarrierLevel(0, -130);
    out.SetCarrierLevel(1, -200);
    {
        TonNormConfig dialog(&owner, "Settings of the sound standard for output B1", 2);
        Shoot(dialog, owner, folder, QStringLiteral("sound_standard_198_b1"));
    }
    area.Clear();
}

}  // namespace

void RunCardDialogShots(Window& owner, const QString& folder) {
    LevelShots(owner, folder);
    SoundStandardShots(owner, folder);
    Card(kUnit, kSlot).Clear();
}

}  // namespace koprana
