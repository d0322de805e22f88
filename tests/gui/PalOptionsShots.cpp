// Screenshots of the output options of the digital-to-PAL cards: a single card with its
// second block, a dual-audio twin's channel B, an FM-output twin and a fresh record.
#include <QString>
#include <cstring>

#include "GuiCheck.h"
#include "GuiShots.h"
#include "app/MainFrame.h"
#include "cards/digital/Karte_DVBT_PAL_Optionen.h"
#include "project/Globals.h"
#include "project/ProjectTables.h"

namespace koprana {

namespace {

constexpr int kUnit = 0, kSlot = 6;

void ShootOptions(Window& owner, const QString& folder, int type, int channel, bool filled,
                  const char* name) {
    const CardRecord saved = Card(kUnit, kSlot);
    CardRecord& r = Card(kUnit, kSlot);
    r.Clear();
    r.Type() = static_cast<uint8_t>(type);
    CurrentUnit = kUnit;
    CurrentCard = kSlot;
    if (filled) {
        // Manual selection on, CCIR 17 in line 17 and SIN X/X in 330; CNI fixed, colour bar
        // 75 %, ramp in line 22, WSS 16:9, bottom mask High 4 and a second audio PID.
        const uint8_t block1[12] = {0x6D, 0x00, 0x65, 0x00, 0x66, 0x00,
                                    0x65, 0x00, 0x68, 0x11, 0x00, 0xCA};
        const uint8_t block2[12] = {0xA1, 0x16, 0, 0xCB, 0x0F, 0xD1, 3, 4 << 3, 0, 0, 0x00, 0x67};
        for (size_t ch = 0; ch < 2; ++ch) {
            std::memcpy(r.Bytes() + 1082 + 12 * ch, block1, 12);
            std::memcpy(r.Bytes() + 1107 + 12 * ch, block2, 12);
        }
        r.U8(1161) = 1;
    }
    Karte_DVBT_PAL_Optionen dialog;
    dialog.m_Channel = channel;
    ShowAndShoot(dialog, owner, folder, QString::fromLatin1(name));
    Card(kUnit, kSlot) = saved;
}

GuiShotRegistration shot("pal_options", [](CMainFrame& frame, const QString& folder) {
    Window& owner = frame;
    ShootOptions(owner, folder, 105, 0, true, "pal_options_105");
    ShootOptions(owner, folder, 211, 1, true, "pal_options_211_b");
    ShootOptions(owner, folder, 219, 0, true, "pal_options_219");
    ShootOptions(owner, folder, 213, 0, false, "pal_options_fresh");
});

}  // namespace

}  // namespace koprana
