// Screenshots of the single-channel digital-to-PAL card editor for each input kind, and as a
// channel search leaves it.
#include <QString>
#include <cstring>

#include "GuiCheck.h"
#include "GuiShots.h"
#include "app/MainFrame.h"
#include "cards/digital/Karte_DVBT_PAL.h"
#include "cards/digital/PalReceiver.h"
#include "project/Globals.h"
#include "project/ProjectTables.h"
#include "resources/DvbtPalTemplate.h"

namespace koprana {

namespace {

// Takes five pictures of the same editor by refilling one card slot for each: card types 105 to
// 108 in turn, then 105 again with its lists filled as after a search. PalCard empties the slot,
// writes the common values and makes it the current card; the caller adds the bytes particular to
// its type, and Shoot opens a new dialog on the result. Values set before a PalCard call are
// therefore lost, and the type's own bytes must come after it.
constexpr int kUnit = 0, kSlot = 4;

CardRecord& PalCard(int type, uint8_t unitType) {
    Unit(kUnit).UnitType() = unitType;
    CardRecord& c = Card(kUnit, kSlot);
    c.Clear();
    c.Type() = static_cast<uint8_t>(type);
    // Types 107 and 108 get a satellite name, 105 and 106 the name of a multiplex.
    c.SetName(0, type >= 107 ? "ASTRA 1KR" : "MUX ARD");
    c.SetLabel(0, "K 21");
    // The high byte of the BCD frequency is at the higher offset: 0x47 at 37 and 0x12 at 36 read
    // as 4712.
    c.U8(37) = 0x47;  // 471,2 MHz
    c.U8(36) = 0x12;
    c.U8(35) = 20;
    c.U8(34) = 1;
    // Three text fields of 21 bytes lie directly behind one another: 852 + 21 = 873 and 873 + 21 =
    // 894.
    PutField(c.Bytes() + 852, 21, "Das Erste");
    PutField(c.Bytes() + 873, 21, "keine / no");
    PutField(c.Bytes() + 894, 21, "PID 257 - deu");
    CardIdentEntry& ident = Project().unitInfo[kUnit].cards[kSlot];
    ident.HardwareVersion() = 0x10;
    ident.SoftwareVersion() = 0x21;
    CardStatusArea& status = Project().cardStatus[kUnit];
    status.SetValidMark(kSlot, 0, 1);
    status.StatusByte(kSlot, 0) = 0;
    CurrentUnit = kUnit;
    CurrentCard = kSlot;
    return c;
}

// The dialog's timer is stopped as soon as it is open, so that no later tick can change the
// contents before the picture is taken. The hook is optional and is tested first, because calling
// an empty std::function throws.
void Shoot(CMainFrame& frame, const QString& folder, const char* name,
           const std::function<void(Karte_DVBT_PAL&)>& after = {}) {
    Karte_DVBT_PAL dialog;
    ShowAndShoot(dialog, frame, folder, QString::fromLatin1(name), [&] {
        dialog.KillTimer(CardEditor::kTimerId);
        if (after) after(dialog);
    });
}

void DvbtPalShots(CMainFrame& frame, const QString& folder) {
    // Terrestrial, tuned to a channel of the table.
    CardRecord& t = PalCard(105, 2);
    const ChannelTable& table = Project().channels;
    // Row 40 exists only from 41 rows on; a table of exactly 40 rows ends at index 39 and falls
    // back to row 0.
    const int row = table.rowCount > 40 ? 40 : 0;
    const uint16_t f = table.rows[row].Frequency(1);
    // The 16-bit value is split with its high byte at 28 and its low byte at 27: 0x4740 would give
    // 0x47 and 0x40.
    t.U8(28) = static_cast<uint8_t>(f >> 8);
    t.U8(27) = static_cast<uint8_t>(f);
    t.U8(41) = 0x61;
    Shoot(frame, folder, "karte_dvbt_pal_105");

    CardRecord& c = PalCard(106, 2);
    c.U8(28) = 0x34;
    c.U8(27) = 0x60;
    c.U8(41) = 0x69;
    c.U8(43) = 3;
    Shoot(frame, folder, "karte_dvbt_pal_106");

    CardRecord& s = PalCard(107, 0);
    s.U8(28) = 0x11;
    s.U8(27) = 0x97;
    s.U8(29) = 0x01;
    s.U8(41) = 0x27;
    s.U8(40) = 0x50;
    s.U8(42) = 0x34;
    Shoot(frame, folder, "karte_dvbt_pal_107_kind0");

    CardRecord& l = PalCard(108, 2);
    l.U8(28) = 0x12;
    l.U8(27) = 0x14;
    l.U8(29) = 0x40;
    l.U8(38) = 1;
    l.U8(41) = 0x22;
    // PalCard has just set this status to 0, so the value must be written after it; the next
    // PalCard call resets it.
    Project().cardStatus[kUnit].StatusByte(kSlot, 0) = 0x04;
    Shoot(frame, folder, "karte_dvbt_pal_108");

    // After a search: the programs, audio streams and subtitles the card named.
    PalCard(105, 2);
    // The lists are filled in the hook, once the dialog is open, because its controls do not exist
    // earlier. Each is emptied first so that entries the dialog added itself do not mix with
    // these.
    Shoot(frame, folder, "karte_dvbt_pal_search", [](Karte_DVBT_PAL& d) {
        ComboBox& programs = d.Ctrl<ComboBox>(IDC_DP_PROGRAMS);
        programs.ResetContent();
        for (const char* p : {"Das Erste", "ZDF", "3sat", "KiKA", "arte"}) programs.AddString(p);
        programs.SetCurSel(0);
        ComboBox& audio = d.Ctrl<ComboBox>(IDC_DP_AUDIO);
        audio.ResetContent();
        for (const char* a : {"PID 257 - deu", "PID 258 - eng"}) audio.AddString(a);
        audio.SetCurSel(0);
        ComboBox& subtitles = d.Ctrl<ComboBox>(IDC_DP_SUBTITLES);
        subtitles.ResetContent();
        for (const char* e : {"keine / no", "deu", "eng"}) subtitles.AddString(e);
        subtitles.SetCurSel(1);
        // Enables all three lists whatever state the dialog opened them in.
        for (int id : {IDC_DP_PROGRAMS, IDC_DP_AUDIO, IDC_DP_SUBTITLES})
            d.GetDlgItem(id)->EnableWindow(true);
    });
    Card(kUnit, kSlot).Clear();
    Project().cardStatus[kUnit].Clear();
}

const GuiShotRegistration kDvbtPalShots("card_editor_dvbt_pal", DvbtPalShots);

}  // namespace

}  // namespace koprana
