// Screenshots of the card editors, filled as they are for a card of a given type.
#include <QString>

#include "GuiCheck.h"
#include "GuiShots.h"
#include "app/MainFrame.h"
#include "cards/analog/Karte_A_Dlg.h"
#include "project/Globals.h"
#include "project/ProjectTables.h"

namespace koprana {

namespace {

constexpr int kUnit = 0, kSlot = 3;

// The single-channel analog card of `type` in a unit of `unitType`, with a program, its
// carriers and an output channel, as a read would leave it.
CardRecord& AnalogCard(int type, uint8_t sub, uint8_t unitType) {
    Unit(kUnit).UnitType() = unitType;
    CardRecord& c = Card(kUnit, kSlot);
    c.Clear();
    c.Type() = static_cast<uint8_t>(type);
    c.SubCode() = sub;
    c.SetName(0, "Das Erste");
    c.SetLabel(0, "K 21");
    c.U8(28) = 0x12;  // SAT 1214 MHz
    c.U8(27) = 0x14;
    c.U8(31) = 0x65;  // 6,500 and 7,020 MHz
    c.U8(33) = 0x70;
    c.U8(32) = 0x20;
    c.U8(34) = 0x41;  // 500 kHz, Stereo
    c.U8(35) = 102 + 13 - 3;
    c.U8(37) = 0x47;  // 471,2 MHz
    c.U8(36) = 0x12;
    c.U8(38) = 0x02;
    CardIdentEntry& ident = Project().unitInfo[kUnit].cards[kSlot];
    ident.HardwareVersion() = 0x10;
    ident.SoftwareVersion() = 0x22;
    CurrentUnit = kUnit;
    CurrentCard = kSlot;
    return c;
}

void Shoot(const QString& folder, const QString& name, CMainFrame& frame) {
    Karte_A_Dlg dialog;
    ShowAndShoot(dialog, frame, folder, name);
}

void AnalogEditorShots(CMainFrame& frame, const QString& folder) {
    AnalogCard(64, 0, 2);
    Shoot(folder, QStringLiteral("karte_a_64"), frame);

    // A converter tuned to a channel of the table, with the status it reported.
    CardRecord& converter = AnalogCard(76, 0, 2);
    const ChannelRow& row = Project().channels.rows[14];
    converter.U8(28) = static_cast<uint8_t>(row.Frequency(0) >> 8);
    converter.U8(27) = static_cast<uint8_t>(row.Frequency(0));
    converter.SetName(0, "Regional");
    CardStatusArea& status = Project().cardStatus[kUnit];
    status.SetValidMark(kSlot, 0, 1);
    status.StatusByte(kSlot, 0) = 0x00;
    Shoot(folder, QStringLiteral("karte_a_76_channel"), frame);

    CardRecord& filter = AnalogCard(77, 0, 2);
    filter.U8(29) = 0x40;  // RF filter "No"
    status.StatusByte(kSlot, 0) = 0x01;
    Shoot(folder, QStringLiteral("karte_a_77_rf_filter"), frame);

    AnalogCard(75, '8', 2);
    status.SetValidMark(kSlot, 0, 0);
    Shoot(folder, QStringLiteral("karte_a_75_8"), frame);

    Card(kUnit, kSlot).Clear();
    status.Clear();
}

const GuiShotRegistration kAnalogEditorShots("card_editor_analog", AnalogEditorShots);

}  // namespace

}  // namespace koprana
