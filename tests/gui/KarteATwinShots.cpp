// Screenshots of the two-channel analog card editor, filled as a read of each type leaves it.
#include <QString>

#include "GuiCheck.h"
#include "GuiShots.h"
#include "app/MainFrame.h"
#include "cards/analog/Karte_A_TWIN_Sheet.h"
#include "project/Globals.h"
#include "project/ProjectTables.h"
#include "toolkit/PropertySheet.h"
#include "units/OutputChannels.h"

namespace koprana {

namespace {

// Puts a two-channel card into one slot and takes pictures of chosen editor tabs for five card
// types. TwinCard writes the card record, its ident entry and its status straight into the global
// tables and makes the card the current one. ShootTabs then opens a new editor for each picture.
// The editor is given no card as an argument, so TwinCard must run before each change of type.
constexpr int kUnit = 0, kSlot = 4;

// A twin card of `type` with programs, frequencies, carriers and the status it reported.
CardRecord& TwinCard(int type) {
    Unit(kUnit).UnitType() = 2;
    CardRecord& c = Card(kUnit, kSlot);
    // The types fill different offsets, so values of the type before would otherwise remain in the
    // record.
    c.Clear();
    c.Type() = static_cast<uint8_t>(type);
    c.SetName(0, "Das Erste");
    c.SetName(1, "ZDF");
    // The hex digits are read as decimal ones, low byte first: 0x12, 0x47 gives 4712, in tenths
    // 471,2.
    c.U8(36) = 0x12, c.U8(37) = 0x47;    // 471,2
    c.U8(848) = 0x72, c.U8(849) = 0x48;  // 487,2
    if (type == 86) {
        c.U8(27) = 0x82, c.U8(28) = 0x04;    // 48,2
        c.U8(833) = 0x52, c.U8(834) = 0x05;  // 55,2
    } else if (type == 88) {
        c.SetText(46, 21, "Arte");
        c.SetText(852, 21, "Phoenix");
        c.U8(32) = 0x92, c.U8(33) = 0x47;    // 479,2
        c.U8(838) = 0x52, c.U8(839) = 0x49;  // 495,2
        c.U8(836) = 0x10;                    // 2B switched off
        c.U8(320) = 1;
        c.U8(397) = 0x55, c.U8(398) = 0x57, c.U8(399) = 0x65, c.U8(400) = 0x62;
        c.U8(402) = 0x65, c.U8(403) = 0x67, c.U8(404) = 0x55, c.U8(405) = 0x57;
    } else {
        // Same byte order but in whole MHz: 0x14, 0x12 gives 1214.
        c.U8(27) = 0x14, c.U8(28) = 0x12;    // SAT 1214 MHz
        c.U8(833) = 0x02, c.U8(834) = 0x13;  // SAT 1302 MHz
        // Each channel has its own carrier block, so the same three bytes go to offsets 31 to 33
        // and 837 to 839.
        for (size_t carriers : {size_t{30}, size_t{836}}) {
            c.U8(carriers + 1) = 0x55;
            c.U8(carriers + 2) = 0x42, c.U8(carriers + 3) = 0x57;
        }
        c.U8(34) = 0x41, c.U8(840) = 0x42;
        c.U8(35) = 112, c.U8(841) = 110;
        c.U8(38) = 0, c.U8(850) = 1, c.U8(835) = 0x01;
        c.U8(254) = 1, c.U8(256) = 0x07, c.U8(255) = 0x05, c.U8(258) = 0x19, c.U8(257) = 0x30;
        c.U8(260) = 0x09, c.U8(259) = 0x50;
    }
    // Type 87 has gone through the last branch above, and this adds one bit to the record it left.
    if (type == 87) c.U8(29) |= 0x40;  // RF filter "No"
    for (int output = 0; output < (type == 88 ? 4 : 2); ++output)
        OutputChannelText(output, kUnit, kSlot, 0);
    CardIdentEntry& ident = Project().unitInfo[kUnit].cards[kSlot];
    ident.HardwareVersion() = 0x40;
    ident.SoftwareVersion() = 0x12;
    CardStatusArea& status = Project().cardStatus[kUnit];
    status.Clear();
    status.SetValidMark(kSlot, 0, 1);
    status.SetValidMark(kSlot, 1, 1);
    status.StatusByte(kSlot, 0) = 0x00;
    status.StatusByte(kSlot, 1) = type == 88 ? 0x10 : 0x01;
    CurrentUnit = kUnit;
    CurrentCard = kSlot;
    return c;
}

// One picture per tab named in `tabs` (tab index, file name).
void ShootTabs(CMainFrame& frame, const QString& folder,
               std::initializer_list<std::pair<int, const char*>> tabs) {
    for (const auto& [tab, name] : tabs) {
        Karte_A_TWIN_Sheet editor;
        // A lambda can't capture a structured binding before C++20, hence the copy.
        const int index = tab;
        ShowAndShoot(editor, frame, folder, QString::fromLatin1(name),
                     [&editor, index] { editor.Sheet()->SetActivePage(index); });
    }
}

void TwinEditorShots(CMainFrame& frame, const QString& folder) {
    TwinCard(80);
    ShootTabs(frame, folder,
              {{0, "karte_a_twin_80_a"}, {1, "karte_a_twin_80_b"}, {2, "karte_a_twin_options"}});
    TwinCard(83);
    ShootTabs(frame, folder, {{0, "karte_a_twin_83"}});
    TwinCard(86);
    ShootTabs(frame, folder, {{1, "karte_a_twin_86_input_channel"}});
    TwinCard(87);
    ShootTabs(frame, folder, {{0, "karte_a_twin_87_rf_filter"}});
    TwinCard(88);
    ShootTabs(frame, folder, {{0, "karte_a_twin_88_1a"}, {3, "karte_a_twin_88_2b"}});
    // The tables are shared with the shots that run later, so the card and its status are emptied
    // again.
    Card(kUnit, kSlot).Clear();
    Project().cardStatus[kUnit].Clear();
}

const GuiShotRegistration kTwinEditorShots("card_editor_analog_twin", TwinEditorShots);

}  // namespace

}  // namespace koprana
