// Screenshots of the QAM and terrestrial transmodulator editors, filled as they are for a
// card of a given type.
#include <QString>

#include "GuiCheck.h"
#include "GuiShots.h"
#include "app/MainFrame.h"
#include "cards/digital/Karte_D_Dlg.h"
#include "cards/digital/Karte_Terr_Twin_Sheet.h"
#include "project/Globals.h"
#include "project/ProjectTables.h"
#include "toolkit/PropertySheet.h"

namespace koprana {

namespace {

// Fills one card slot for each transmodulator type and captures the matching editor. Prepare
// writes the common state and selects the card through CurrentUnit and CurrentCard, since the
// editors are constructed without arguments. QamCard or the shot function then adds the type's own
// bytes through the returned reference. This has to be finished before the dialog is constructed.
constexpr int kUnit = 0, kSlot = 4;

// Clears the record first, so bytes set for an earlier shot do not carry over. It also sets both
// valid marks again, which undoes the offline mark of the 103 shot before 109 is drawn.
CardRecord& Prepare(int type) {
    Unit(kUnit).UnitType() = 2;
    CardRecord& c = Card(kUnit, kSlot);
    c.Clear();
    c.Type() = static_cast<uint8_t>(type);
    CardIdentEntry& ident = Project().unitInfo[kUnit].cards[kSlot];
    ident.HardwareVersion() = 0x10;
    ident.SoftwareVersion() = 0x31;
    CardStatusArea& status = Project().cardStatus[kUnit];
    status.SetValidMark(kSlot, 0, 1);
    status.SetValidMark(kSlot, 1, 1);
    status.StatusByte(kSlot, 0) = 0x00;
    status.StatusByte(kSlot, 1) = 0x02;
    CurrentUnit = kUnit;
    CurrentCard = kSlot;
    return c;
}

// A single QAM card: 27,50 MS/s at 3/4 from 12188 MHz, 64 QAM at 6,900 MS/s on S 21.
CardRecord& QamCard(int type) {
    CardRecord& c = Prepare(type);
    c.SetName(0, "ASTRA 1N 12188 H");
    c.SetLabel(0, "S 21");
    // Decimal digits sit in the hex nibbles, the leading pair at the higher index: 0x27 at 41 and
    // 0x50 at 40 read 27,50, and 0x69 at 45 with 0x00 at 44 read 6,900. Bytes 28 and 27 hold 1218,
    // the first four digits of 12188.
    c.U8(28) = 0x12;
    c.U8(27) = 0x18;
    c.U8(38) = 3;
    c.U8(41) = 0x27;
    c.U8(40) = 0x50;
    c.U8(42) = 0x34;
    c.U8(43) = 0x30;
    c.U8(45) = 0x69;
    c.U8(44) = 0x00;
    c.U8(37) = 0x30;
    c.U8(36) = 0x60;
    return c;
}

void ShootQam(CMainFrame& frame, const QString& folder, const char* name) {
    Karte_D_Dlg dialog;
    ShowAndShoot(dialog, frame, folder, QString::fromLatin1(name));
}

// Stores a word low byte first, addressed by the index of its high byte: PutWord(c, 28, 0x1218)
// puts 0x12 at 28 and 0x18 at 27. The index must be at least 1.
void PutWord(CardRecord& c, size_t high, uint16_t word) {
    c.U8(high) = static_cast<uint8_t>(word >> 8);
    c.U8(high - 1) = static_cast<uint8_t>(word);
}

void TransmodulatorShots(CMainFrame& frame, const QString& folder) {
    QamCard(96);
    ShootQam(frame, folder, "karte_d_96");
    CardRecord& transparent = QamCard(97);
    transparent.U8(29) = 0x40;
    ShootQam(frame, folder, "karte_d_97_transparent");
    QamCard(103);
    // Has to follow QamCard, because Prepare sets this mark to 1.
    Project().cardStatus[kUnit].SetValidMark(kSlot, 0, 0);
    ShootQam(frame, folder, "karte_d_103_offline");

    const ChannelTable& table = Project().channels;
    CardRecord& single = Prepare(109);
    single.SetName(0, "DVB-T Mux 1");
    PutWord(single, 28, table.rows[33].Frequency(1));
    PutWord(single, 37, table.rows[52].Frequency(1));
    // Taken from the same row as the word above, so label and frequency agree.
    single.SetLabel(0, table.rows[52].Name(1));
    single.U8(41) = 0x21;
    single.U8(40) = 6;
    {
        Karte_Terr_Twin_Sheet dialog;
        ShowAndShoot(dialog, frame, folder, QStringLiteral("karte_terr_twin_109"));
    }

    CardRecord& twin = Prepare(161);
    twin.SetName(0, "DVB-T Mux 2");
    PutWord(twin, 28, table.rows[40].Frequency(1));
    PutWord(twin, 37, table.rows[60].Frequency(1));
    twin.SetLabel(0, table.rows[60].Name(1));
    twin.U8(41) = 0x20;
    twin.SetName(1, "Regional TV");
    twin.U8(835) = 0x20 | 0x40;  // PAL, RF filter "No"
    PutWord(twin, 834, table.rows[45].Frequency(0));
    PutWord(twin, 849, table.rows[61].Frequency(0));
    twin.SetLabel(1, table.rows[61].Name(0));
    twin.U8(843) = 0x10;
    {
        Karte_Terr_Twin_Sheet dialog;
        ShowAndShoot(dialog, frame, folder, QStringLiteral("karte_terr_twin_161_channel_b"),
                     [&dialog] { dialog.Sheet()->SetActivePage(1); });
    }

    Card(kUnit, kSlot).Clear();
    Project().cardStatus[kUnit].Clear();
}

const GuiShotRegistration kTransmodulatorShots("card_editor_transmodulator", TransmodulatorShots);

}  // namespace

}  // namespace koprana
