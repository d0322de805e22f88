// Screenshots of the radio twin card editor: channel A of a satellite radio card (analog
// sound carriers), its channel B (ADR), a card with audio inputs and an FM-to-FM card.
#include <QString>

#include "GuiCheck.h"
#include "GuiShots.h"
#include "app/MainFrame.h"
#include "cards/analog/Karte_ADR_Twin_Sheet.h"
#include "project/Globals.h"
#include "project/ProjectTables.h"
#include "toolkit/PropertySheet.h"

namespace koprana {

namespace {

// Builds one card record at unit 0, slot 5, opens the twin card's editor on it and saves a picture
// for each card type and page wanted. TwinCard fills the record, its ident entry and its status
// bytes and points CurrentUnit and CurrentCard at the slot, so it has to run before Shoot. The
// last step empties the card and the unit's status area.
constexpr int kUnit = 0, kSlot = 5;

CardRecord& TwinCard(int type) {
    Unit(kUnit).UnitType() = 2;
    CardRecord& c = Card(kUnit, kSlot);
    c.Clear();
    c.Type() = static_cast<uint8_t>(type);
    c.SetText(0, 21, "Klassik Radio");
    c.SetText(806, 21, "Radio Swiss Pop");
    // Channel B repeats these fields 806 bytes further on, so byte 27 becomes 833. The digits are
    // BCD, low byte first: 0x34, 0x12 is 1234.
    for (size_t d : {size_t{0}, size_t{806}}) {
        c.U8(27 + d) = 0x34;  // SAT 1234 MHz
        c.U8(28 + d) = 0x12;
        c.U8(31 + d) = 0x70;  // 7,020 and 7,200 MHz
        c.U8(30 + d) = 0x20;
        c.U8(33 + d) = 0x72;
        c.U8(34 + d) = 0x42;  // 500 kHz, 50µs, Stereo
        c.U8(35 + d) = 112;   // 0 dB
    }
    c.U8(835) = 0x40;  // channel B: ADR
    c.U8(38) = 2;
    c.U8(850) = 5;
    // Here the channels lie 812 bytes apart, 36 against 848. The leading 1 is not stored: 0x04,
    // 0x30 stands for 104,30.
    c.U8(36) = 0x30;  // 104,30 and 89,70 MHz
    c.U8(37) = 0x04;
    c.U8(848) = 0x70;
    c.U8(849) = 0x89;
    c.SetText(21, 5, "FM");
    CardIdentEntry& ident = Project().unitInfo[kUnit].cards[kSlot];
    ident.InstalledType() = static_cast<uint8_t>(type);
    ident.HardwareVersion() = 0x40;
    ident.SoftwareVersion() = 0x12;
    CardStatusArea& status = Project().cardStatus[kUnit];
    status.SetValidMark(kSlot, 0, 1);
    status.SetValidMark(kSlot, 1, 1);
    status.StatusByte(kSlot, 0) = 0x00;
    status.StatusByte(kSlot, 1) = 0x01;
    CurrentUnit = kUnit;
    CurrentCard = kSlot;
    return c;
}

void Shoot(CMainFrame& frame, const QString& folder, const QString& name, int page) {
    Karte_ADR_Twin_Sheet editor;
    ShowAndShoot(editor, frame, folder, name, [&editor, page] {
        editor.Sheet()->SetActivePage(page);
        // Sets the refresh marks and calls the timer handler directly, so the picture does not
        // depend on when a real tick comes.
        editor.Page(0).m_Refresh = editor.Page(1).m_Refresh = 1;
        editor.OnTimer(Karte_ADR_Twin_Sheet::kTimerId);
    });
}

void AdrTwinShots(CMainFrame& frame, const QString& folder) {
    TwinCard(81);
    Shoot(frame, folder, QStringLiteral("adr_twin_81_channel_a"), 0);
    Shoot(frame, folder, QStringLiteral("adr_twin_81_channel_b"), 1);
    TwinCard(82);
    Shoot(frame, folder, QStringLiteral("adr_twin_82"), 0);
    CardRecord& fm = TwinCard(84);
    fm.U8(27) = 0x80;  // input 88,80 MHz
    fm.U8(28) = 0x88;
    Shoot(frame, folder, QStringLiteral("adr_twin_84"), 0);
    Card(kUnit, kSlot).Clear();
    Project().cardStatus[kUnit].Clear();
}

const GuiShotRegistration kAdrTwinShots("card_editor_adr_twin", AdrTwinShots);

}  // namespace

}  // namespace koprana
