// Screenshots of the twin transmodulator editor, filled as it is for cards of each group.
#include <QString>

#include "GuiCheck.h"
#include "GuiShots.h"
#include "app/MainFrame.h"
#include "cards/digital/Karte_D_TWIN_Sheet.h"
#include "project/Globals.h"
#include "project/ProjectTables.h"
#include "toolkit/PropertySheet.h"

namespace koprana {

namespace {

// Captures the twin editor for one card type after another. TwinCard writes the same base card for
// each type and selects it through globals, the shot function replaces the values that differ, and
// Shoot opens a new dialog on the wanted tab. Changes must be made between TwinCard and Shoot,
// since the next TwinCard call clears the record.
constexpr int kUnit = 0, kSlot = 5;

// Both channels are filled alike, with values that differ where the picture should tell them
// apart: channel 0 uses table row 40 and stream id 1089, channel 1 row 41 and 1090.
CardRecord& TwinCard(int type) {
    Unit(kUnit).UnitType() = 2;
    CardRecord& c = Card(kUnit, kSlot);
    c.Clear();
    c.Type() = static_cast<uint8_t>(type);
    const ChannelTable& table = Project().channels;
    for (int ch = 0; ch < 2; ++ch) {
        c.SetName(ch, ch == 0 ? "ASTRA 1N 12188 H" : "ASTRA 1M 11954 H");
        c.SetOutputFrequency(ch, table.rows[40 + ch].Frequency(1));
        c.SetLabel(ch, table.rows[40 + ch].Name(1));
        c.SetOutputSymbolRate(ch, 0x6900);
        c.SetInputSymbolRate(ch, 0x2750);
        c.SetTransportStreamId(ch, static_cast<uint16_t>(1089 + ch));
        c.SetOriginalNetworkId(ch, 1);
        c.SetInputFrequency(ch, ch == 0 ? 0x1218 : 0x1195);
    }
    // Bytes 42 and 844 get the same value here; some types replace byte 42 afterwards.
    c.U8(42) = c.U8(844) = 0x34;
    c.U8(43) = 0x33;
    c.U8(845) = 0x30;
    c.SetU16(236, 0x0100);
    c.SetU16(752, 0x0200);
    c.SetU16(754, 0x0300);
    CardIdentEntry& ident = Project().unitInfo[kUnit].cards[kSlot];
    ident.HardwareVersion() = 0x02;
    ident.SoftwareVersion() = 0x41;
    CardStatusArea& status = Project().cardStatus[kUnit];
    status.SetValidMark(kSlot, 0, 1);
    status.SetValidMark(kSlot, 1, 1);
    status.StatusByte(kSlot, 0) = 0x00;
    status.StatusByte(kSlot, 1) = 0x02;
    CurrentUnit = kUnit;
    CurrentCard = kSlot;
    return c;
}

void Shoot(CMainFrame& frame, const QString& folder, const char* name, int tab) {
    Karte_D_TWIN_Sheet dialog;
    ShowAndShoot(dialog, frame, folder, QString::fromLatin1(name),
                 [&dialog, tab] { dialog.Sheet()->SetActivePage(tab); });
}

void TwinShots(CMainFrame& frame, const QString& folder) {
    TwinCard(98);
    Shoot(frame, folder, "karte_d_twin_98_parameters", 0);
    Shoot(frame, folder, "karte_d_twin_98_options", 1);
    TwinCard(120);
    Shoot(frame, folder, "karte_d_twin_120_dvbs", 0);
    TwinCard(122);
    Shoot(frame, folder, "karte_d_twin_122_asi", 0);
    CardRecord& dvbt = TwinCard(145);
    // Replaces the satellite frequency from TwinCard with one from the channel table, for channel
    // 0; channel 1 keeps 0x1195.
    dvbt.SetInputFrequency(0, Project().channels.rows[30].Frequency(1));
    dvbt.U8(41) = 0x62;
    Shoot(frame, folder, "karte_d_twin_145_dvbt", 0);
    CardRecord& dvbc = TwinCard(147);
    // Replaces 0x2750, the digits of 27,50, with 0x6900 on the first input.
    dvbc.SetInputSymbolRate(0, 0x6900);
    dvbc.U8(42) = 3;
    Shoot(frame, folder, "karte_d_twin_147_dvbc", 0);
    CardRecord& s2 = TwinCard(245);
    s2.U8(42) = 0xFF;
    Shoot(frame, folder, "karte_d_twin_245_dvbs2", 0);
    TwinCard(114);
    Shoot(frame, folder, "karte_d_twin_114_extended_grid", 0);
    TwinCard(116);
    Shoot(frame, folder, "karte_d_twin_116_options", 2);
    CardRecord& cat = TwinCard(121);
    cat.U8(261) = 0xA0;
    cat.SetU16(1058, 0x0B00);
    Shoot(frame, folder, "karte_d_twin_121_options_b", 3);

    // Empties the slot and the unit's status area, so no marks of the last card remain.
    Card(kUnit, kSlot).Clear();
    Project().cardStatus[kUnit].Clear();
}

const GuiShotRegistration kTwinShots("card_editor_twin_transmodulator", TwinShots);

}  // namespace

}  // namespace koprana
