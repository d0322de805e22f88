// Screenshots of the QPSK/PAL and QPSK/FM card editor: a PAL card after a search, an FM
// card, and an FM card with the /P switch.
#include <QString>

#include "GuiCheck.h"
#include "GuiShots.h"
#include "app/MainFrame.h"
#include "cards/digital/Karte_QPSK_PAL.h"
#include "cards/digital/PalReceiver.h"
#include "project/Globals.h"
#include "project/ProjectTables.h"
#include "resources/QpskPalTemplate.h"

namespace koprana {

namespace {

// Builds one card by hand in the global project, then photographs its editor in several states.
// QpskCard writes the record, ident and status and points CurrentUnit and CurrentCard at the slot,
// so it has to run before Shoot, which builds a new dialog for each picture. The state is shared,
// so QpskPalShots clears the record and the status at its end.
constexpr int kUnit = 0, kSlot = 5;

void QpskCard(int type) {
    Unit(kUnit).UnitType() = 2;
    CardRecord& c = Card(kUnit, kSlot);
    // Both card types use this same slot, so clearing it first keeps bytes of the previous card
    // out of the next.
    c.Clear();
    c.Type() = static_cast<uint8_t>(type);
    c.SetName(0, "ASTRA 1KR");
    c.SetLabel(0, type == 102 ? "FM" : "K 35");
    c.U8(28) = 0x12;
    c.U8(27) = 0x14;
    c.U8(41) = 0x27;
    c.U8(40) = 0x50;
    c.U8(42) = 0x34;
    c.U8(38) = 1;
    c.U8(35) = 20;
    c.U8(34) = 1;
    c.U8(37) = type == 102 ? 0x04 : 0x59;
    c.U8(36) = type == 102 ? 0x50 : 0x12;
    // The three texts lie end to end, 21 bytes apart: 852, 873, 894.
    PutField(c.Bytes() + 852, 21, type == 102 ? "Bayern 3" : "Das Erste");
    PutField(c.Bytes() + 873, 21, "keine / no");
    PutField(c.Bytes() + 894, 21, "PID 257 - deu");
    CardIdentEntry& ident = Project().unitInfo[kUnit].cards[kSlot];
    ident.HardwareVersion() = 0x10;
    ident.SoftwareVersion() = 0x14;
    CardStatusArea& status = Project().cardStatus[kUnit];
    status.SetValidMark(kSlot, 0, 1);
    status.StatusByte(kSlot, 0) = 0;
    CurrentUnit = kUnit;
    CurrentCard = kSlot;
}

void Shoot(CMainFrame& frame, const QString& folder, const char* name,
           const std::function<void(Karte_QPSK_PAL&)>& after = {}) {
    Karte_QPSK_PAL dialog;
    ShowAndShoot(dialog, frame, folder, QString::fromLatin1(name), [&] {
        // Once stopped, the editor's timer cannot tick over what `after` puts into the controls.
        dialog.KillTimer(CardEditor::kTimerId);
        // The default argument is an empty function, and calling one would throw.
        if (after) after(dialog);
    });
}

void QpskPalShots(CMainFrame& frame, const QString& folder) {
    QpskCard(104);
    Shoot(frame, folder, "karte_qpsk_pal_104_search", [](Karte_QPSK_PAL& d) {
        ComboBox& programs = d.Ctrl<ComboBox>(IDC_QP_PROGRAMS);
        programs.ResetContent();
        for (const char* p : {"Das Erste", "ZDF", "3sat", "arte"}) programs.AddString(p);
        // Entry 0 of each list repeats the text QpskCard stored in the record.
        programs.SetCurSel(0);
        ComboBox& audio = d.Ctrl<ComboBox>(IDC_QP_AUDIO);
        audio.ResetContent();
        for (const char* a : {"PID 257 - deu", "PID 258 - eng"}) audio.AddString(a);
        audio.SetCurSel(0);
        ComboBox& subtitles = d.Ctrl<ComboBox>(IDC_QP_SUBTITLES);
        subtitles.ResetContent();
        for (const char* e : {"keine / no", "deu"}) subtitles.AddString(e);
        subtitles.SetCurSel(0);
    });
    QpskCard(102);
    Shoot(frame, folder, "karte_qpsk_pal_102");
    UnlockFieldSwitch = 1;
    Shoot(frame, folder, "karte_qpsk_pal_102_unlocked");
    // The switch is global and would otherwise carry over into later shots.
    UnlockFieldSwitch = 0;
    Card(kUnit, kSlot).Clear();
    Project().cardStatus[kUnit].Clear();
}

const GuiShotRegistration kQpskPalShots("card_editor_qpsk_pal", QpskPalShots);

}  // namespace

}  // namespace koprana
