// Screenshots of the four-channel FM converter editor, filled as it is for a card with one
// output switched off and the card's status shown.
#include <QString>

#include "GuiCheck.h"
#include "GuiShots.h"
#include "app/MainFrame.h"
#include "cards/analog/Karte_Quad_FMC_Sheet.h"
#include "project/Globals.h"
#include "project/ProjectTables.h"
#include "toolkit/PropertySheet.h"

namespace koprana {

namespace {

// Fills one slot with a four-channel FM card, marks the status of all four channels as valid and
// opens the editor twice, once for each tab. Card, status and current slot are set before the
// first dialog opens and stay unchanged for both pictures. Only then are card and status cleared.
constexpr int kUnit = 0, kSlot = 6;

void FmcShots(CMainFrame& frame, const QString& folder) {
    Unit(kUnit).UnitType() = 2;
    CardRecord& c = Card(kUnit, kSlot);
    c.Clear();
    c.Type() = 162;
    // The names and input codes of the four channels are not evenly spaced, so their offsets are
    // listed. The output fields follow a step of 4 and can be calculated: channel 2 has its code
    // at 288 + 8 = 296.
    const size_t names[4] = {0, 806, 88, 109};
    const char* programs[4] = {"Radio Nord", "Klassik FM", "Jazz Welle", "Info 24"};
    const size_t inputs[4] = {27, 40, 833, 842};
    const uint16_t inCodes[4] = {0x8750, 0x9430, 0x0000, 0x0430};
    const uint16_t outCodes[4] = {0x8800, 0x9500, 0x0100, 0x0500};
    for (int i = 0; i < 4; ++i) {
        c.SetText(names[i], 21, programs[i]);
        c.SetU16(inputs[i], inCodes[i]);
        c.SetU16(288 + 4 * i, outCodes[i]);
        // Channel 2 is the output switched off: it alone has bit 0x80 set beside the 0x01 the
        // others have.
        c.U8(286 + 4 * i) = i == 2 ? 0x81 : 0x01;
        c.U8(287 + 4 * i) = 40;
        c.U8(1082 + 5 * i) = i != 3;
    }
    // Outputs 0 and 1 are also held in a second place, at 34 to 37 and at 840, 841 and 848. Both
    // places get equal values so that the card does not contradict itself.
    c.SetU16(36, outCodes[0]);
    c.SetU16(848, outCodes[1]);
    c.U8(34) = c.U8(840) = 0x01;
    c.U8(35) = c.U8(841) = 40;
    CardIdentEntry& ident = Project().unitInfo[kUnit].cards[kSlot];
    ident.HardwareVersion() = 0x13;
    ident.SoftwareVersion() = 0x18;
    CardStatusArea& status = Project().cardStatus[kUnit];
    for (int i = 0; i < 4; ++i) status.SetValidMark(kSlot, i, 1);
    status.StatusByte(kSlot, 0) = 0x00;
    status.StatusByte(kSlot, 1) = 0x01;
    status.StatusByte(kSlot, 2) = 0x10;
    status.StatusByte(kSlot, 3) = 0x00;
    CurrentUnit = kUnit;
    CurrentCard = kSlot;
    for (int tab = 0; tab < 2; ++tab) {
        Karte_Quad_FMC_Sheet dialog;
        // The page is chosen in the hook because the sheet must be open before a tab can be
        // activated.
        ShowAndShoot(dialog, frame, folder,
                     QString::fromLatin1(tab == 0 ? "karte_quad_fmc_162_inputs"
                                                  : "karte_quad_fmc_162_outputs"),
                     [&dialog, tab] { dialog.Sheet()->SetActivePage(tab); });
    }
    c.Clear();
    status.Clear();
}

const GuiShotRegistration kFmcShots("card_editor_four_channel_fm", FmcShots);

}  // namespace

}  // namespace koprana
