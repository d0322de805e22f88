// Screenshots of the digital-to-PAL twin card editor: both channel pages of a card of each
// input and output kind, the ASI routing page, channel B in redundancy and on channel A's
// transport stream, and a channel page after a channel search.
#include <QString>
#include <cstring>

#include "GuiCheck.h"
#include "GuiShots.h"
#include "app/MainFrame.h"
#include "cards/analog/Karte_DVB_PAL_Twin_Sheet.h"
#include "cards/digital/PalReceiver.h"
#include "project/Globals.h"
#include "project/ProjectTables.h"
#include "resources/PalTwinTemplates.h"
#include "toolkit/PropertySheet.h"

namespace koprana {

namespace {

constexpr int kUnit = 0, kSlot = 4;

// Fills the record from common values and then overrides them by type, so the order of the blocks
// matters. The returned reference lets a caller change single bytes before the editor is opened,
// as the redundancy and ASI shots do.
CardRecord& TwinPalCard(int type) {
    Unit(kUnit).UnitType() = 2;
    CardRecord& c = Card(kUnit, kSlot);
    c.Clear();
    c.Type() = static_cast<uint8_t>(type);
    c.SetName(0, type == 91 ? "Studio 1" : "MUX ARD");
    c.SetName(1, type == 91 ? "Studio 2" : "MUX ZDF");
    const ChannelTable& table = Project().channels;
    // Row 40 exists only from 41 rows upwards; a shorter table falls back to row 0.
    const int row = table.rowCount > 40 ? 40 : 0;
    const uint16_t f = table.rows[row].Frequency(1);
    // Offsets 28 and 834 are the high bytes for channels A and B, and each low byte sits one
    // offset below. A value of 0x4712 puts 0x47 at 28 and 0x12 at 27.
    for (size_t hi : {size_t{28}, size_t{834}}) {
        c.U8(hi) = static_cast<uint8_t>(f >> 8);
        c.U8(hi - 1) = static_cast<uint8_t>(f);
    }
    if (type == 209 || type == 129) {
        // Replaces the channel table value written above. The digits are stored one per half byte,
        // so 0x11 and 0x97 read 1197 for channel A, and channel B gets 1214.
        c.U8(28) = 0x11, c.U8(27) = 0x97, c.U8(834) = 0x12, c.U8(833) = 0x14;
        c.U8(41) = 0x27, c.U8(40) = 0x50, c.U8(843) = 0x22, c.U8(842) = 0x00;
        c.U8(42) = 0x34, c.U8(844) = 0x00;
    } else if (type == 213) {
        c.U8(41) = 0x69, c.U8(843) = 0x69, c.U8(43) = 3, c.U8(845) = 5;
        c.U8(29) = 0x40;  // RF filter "No"
    } else if (type == 212) {
        c.U8(41) = 0x61, c.U8(843) = 0x62;
    }
    c.U8(37) = 0x47, c.U8(36) = 0x12;    // 471,2
    c.U8(849) = 0x47, c.U8(848) = 0x12;  // B follows at the spacing
    // Must follow the general output frequencies, which it overwrites. Two bytes hold four digits,
    // so 104,30 is kept as 0430 without its leading hundred.
    if (type == 218) {
        c.U8(37) = 0x87, c.U8(36) = 0x50;    // 87,50
        c.U8(849) = 0x04, c.U8(848) = 0x30;  // 104,30
    }
    c.SetLabel(0, "free");
    c.SetLabel(1, "free");
    c.U8(35) = c.U8(841) = 20;
    // Only a starting value: the type 223 ASI shot and the search shot replace this byte through
    // the returned reference.
    c.U8(34) = type == 129 || type == 223 ? 0x38 : 1;
    c.U8(840) = 1;
    c.U8(30) = c.U8(836) = 100;
    // The text fields are 21 bytes wide and follow one another. Channel B's three start 84 bytes
    // after channel A's: 936, 957 and 978 against 852, 873 and 894.
    PutField(c.Bytes() + 852, 21, "Das Erste");
    PutField(c.Bytes() + 873, 21, "deu");
    PutField(c.Bytes() + 894, 21, "PID 257 - deu");
    PutField(c.Bytes() + 936, 21, "ZDF");
    PutField(c.Bytes() + 957, 21, "eng");
    PutField(c.Bytes() + 978, 21, "PID 110 - deu");
    CardIdentEntry& ident = Project().unitInfo[kUnit].cards[kSlot];
    ident.HardwareVersion() = 0x10;
    ident.SoftwareVersion() = 0x21;
    CardStatusArea& status = Project().cardStatus[kUnit];
    // Clearing comes first so that only the two marks and status bytes set here count. The
    // channels get different status values, 0 and 0x04, so their pages can be told apart.
    status.Clear();
    status.SetValidMark(kSlot, 0, 1);
    status.SetValidMark(kSlot, 1, 1);
    status.StatusByte(kSlot, 0) = 0;
    status.StatusByte(kSlot, 1) = 0x04;
    CurrentUnit = kUnit;
    CurrentCard = kSlot;
    return c;
}

// A new editor is built for every shot, so it starts from the record as it stands at the call and
// keeps nothing from the shot before.
void Shoot(CMainFrame& frame, const QString& folder, const std::string& name, int tab,
           const std::function<void(Karte_DVB_PAL_Twin_Sheet&)>& after = {}) {
    Karte_DVB_PAL_Twin_Sheet editor;
    ShowAndShoot(editor, frame, folder, QString::fromStdString(name), [&] {
        // The timer is stopped before the page is arranged, so that no tick can change the page
        // between the arrangement and the shot.
        editor.KillTimer(CardEditor::kTimerId);
        editor.Sheet()->SetActivePage(tab);
        if (after) after(editor);
    });
}

void PalTwinShots(CMainFrame& frame, const QString& folder) {
    // One record serves both shots of a type: page 0 shows channel A and page 1 channel B. Seven
    // types give fourteen images.
    for (int type : {209, 212, 213, 91, 216, 218, 129}) {
        TwinPalCard(type);
        Shoot(frame, folder, "karte_dvb_pal_twin_" + std::to_string(type) + "_a", 0);
        Shoot(frame, folder, "karte_dvb_pal_twin_" + std::to_string(type) + "_b", 1);
    }
    TwinPalCard(129);
    Shoot(frame, folder, "karte_dvb_pal_twin_129_asi", 2);
    TwinPalCard(223).U8(34) = 0xC5;
    Shoot(frame, folder, "karte_dvb_pal_twin_223_asi", 2);

    // The bit is added rather than assigned because type 213 already has 0x40 in this byte; the
    // result is 0xC0.
    TwinPalCard(213).U8(29) |= 0x80;
    Shoot(frame, folder, "karte_dvb_pal_twin_b_redundancy", 1);
    TwinPalCard(228).U8(835) = 0x20;
    Shoot(frame, folder, "karte_dvb_pal_twin_b_stream_of_a", 1);

    // A dual-audio card after a channel search, in a two-PID audio mode.
    TwinPalCard(226).U8(34) = 5;
    // No search is run. The lists are filled by hand with what one could have found, which keeps
    // the shot independent of a card.
    Shoot(frame, folder, "karte_dvb_pal_twin_226_search", 0, [](Karte_DVB_PAL_Twin_Sheet& d) {
        Karte_DVB_PAL_Twin_Page& page = d.Page(0);
        ComboBox& programs = page.Combo(IDC_DPTP_PROGRAMS);
        // AddString appends, so without the reset the names would follow whatever the page had
        // already put in the list.
        programs.ResetContent();
        for (const char* p : {"Das Erste", "ZDF", "3sat", "KiKA", "arte"}) programs.AddString(p);
        programs.SetCurSel(0);
        for (int id : {IDC_DPTP_AUDIO, IDC_DPTP_AUDIO2}) {
            ComboBox& audio = page.Combo(id);
            audio.ResetContent();
            for (const char* a : {"PID 257 - deu", "PID 258 - eng", "PID 259 - fra"})
                audio.AddString(a);
            // The two audio boxes get the same list but different selections, PID 257 and PID 258,
            // to suit the two-PID mode set above.
            audio.SetCurSel(id == IDC_DPTP_AUDIO ? 0 : 1);
        }
        ComboBox& subtitles = page.Combo(IDC_DPTP_SUBTITLES);
        subtitles.ResetContent();
        for (const char* e : {"keine / no", "deu", "eng"}) subtitles.AddString(e);
        subtitles.SetCurSel(1);
        // Filling a combo box does not change whether it is enabled, so that is done separately.
        for (int id : {IDC_DPTP_PROGRAMS, IDC_DPTP_AUDIO, IDC_DPTP_AUDIO2, IDC_DPTP_SUBTITLES})
            page.GetDlgItem(id)->EnableWindow(true);
        page.searchDone = true;
    });
    Card(kUnit, kSlot).Clear();
    Project().cardStatus[kUnit].Clear();
}

const GuiShotRegistration kPalTwinShots("card_editor_dvb_pal_twin", PalTwinShots);

}  // namespace

}  // namespace koprana
