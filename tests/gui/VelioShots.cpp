// Screenshots of the FM program card editor: both pages of a satellite, a cable and an ASI
// card, the options of a program and the program error information.
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QString>

#include "GuiCheck.h"
#include "GuiShots.h"
#include "app/MainFrame.h"
#include "cards/analog/Karte_Velio_Pages.h"
#include "cards/analog/Karte_Velio_Sheet.h"
#include "project/ByteFields.h"
#include "project/Globals.h"
#include "project/ProjectTables.h"
#include "resources/VelioTemplates.h"
#include "toolkit/PropertySheet.h"
#include "toolkit/WinTypes.h"

namespace koprana {

namespace {

// The one card position used by these shots. Each FmCard call refills it, so the references `sat`,
// `cable`, `asi` and `options` all name the same record and an earlier one shows the later card's
// data.
constexpr int kUnit = 0, kSlot = 4;

// An FM program card of `type` with named programs at distinct frequencies and levels, and
// the status of its tuners, as a read leaves it.
CardRecord& FmCard(int type) {
    Unit(kUnit).UnitType() = 2;
    CardRecord& c = Card(kUnit, kSlot);
    // Must come before the fields are set: it drops what the previous card left, such as the
    // satellite's tuner bytes when the cable card is built.
    c.Clear();
    c.Type() = static_cast<uint8_t>(type);
    static const char* const kNames[] = {"NDR 2", "WDR 4",    "Bayern 3",  "SWR3",
                                         "hr3",   "MDR JUMP", "radioeins", "Deutschlandfunk"};
    for (int p = 0; p < 8; ++p) {
        c.SetProgramName(0, p, kNames[p]);
        const size_t entry = CardRecord::kFmPrograms + 4 * static_cast<size_t>(p);
        // Each program has a four-byte entry. The remainder is 2 for programs 2 and 5, which get
        // 0x06 here; the other six get 0x01.
        c.U8(entry) = static_cast<uint8_t>(p % 3 == 2 ? 0x06 : 0x01);  // some from tuner B
        c.U8(entry + 1) = static_cast<uint8_t>(40 + 2 * (p % 3));
        // Program 0 gets 0x05 here and 0x01 in the next byte, program 7 gets 0x75 and 0x91, so no
        // two programs share a pair.
        c.U8(entry + 2) = static_cast<uint8_t>(0x10 * p + 0x05);
        static constexpr uint8_t kHigh[] = {0x01, 0x02, 0x03, 0x04, 0x88, 0x89, 0x90, 0x91};
        c.U8(entry + 3) = kHigh[p];
    }
    // Repeats the entries of the first two programs elsewhere in the record. Program 0 goes to
    // bytes 34 to 37, but program 1 goes to 840, 841, 848 and 849, which are not adjacent, so each
    // byte picks its own offset.
    for (int p = 0; p < 2; ++p) {
        const size_t entry = CardRecord::kFmPrograms + 4 * static_cast<size_t>(p);
        c.U8(p == 0 ? 34 : 840) = c.U8(entry);
        c.U8(p == 0 ? 35 : 841) = c.U8(entry + 1);
        c.U8(p == 0 ? 36 : 848) = c.U8(entry + 2);
        c.U8(p == 0 ? 37 : 849) = c.U8(entry + 3);
    }
    // The installed type is set to the type of the card in the project, so the two agree for every
    // card shot here.
    CardIdentEntry& ident = Project().unitInfo[kUnit].cards[kSlot];
    ident.InstalledType() = static_cast<uint8_t>(type);
    ident.HardwareVersion() = 0x13;
    ident.SoftwareVersion() = 0x23;
    CardStatusArea& status = Project().cardStatus[kUnit];
    status.SetValidMark(kSlot, 0, 1);
    status.SetValidMark(kSlot, 1, 1);
    status.StatusByte(kSlot, 0) = 0x00;
    status.StatusByte(kSlot, 1) = 0x04;
    status.U8(CardStatusArea::FurtherStatusOffset(kSlot)) = 0x04;
    // The sheets are constructed without a unit or slot; these two globals point at the card just
    // filled.
    CurrentUnit = kUnit;
    CurrentCard = kSlot;
    return c;
}

// Shoots the current card twice, each time with a fresh sheet. The first stays on the page it
// opens with, the second is switched to page 1 by the callback.
void ShootPages(CMainFrame& frame, const QString& folder, const QString& name) {
    Karte_Velio_Sheet input;
    ShowAndShoot(input, frame, folder, name + QStringLiteral("_input"));
    Karte_Velio_Sheet programs;
    ShowAndShoot(programs, frame, folder, name + QStringLiteral("_programs"),
                 [&programs] { programs.Sheet()->SetActivePage(1); });
}

// Takes the shots one after the other on the same slot. Each block first calls FmCard and then
// changes only what its picture needs, so the changes must follow that call.
void VelioShots(CMainFrame& frame, const QString& folder) {
    CardRecord& sat = FmCard(221);
    sat.SetName(0, "ASTRA 19.2E");
    sat.SetName(1, "HOTBIRD 13E");
    // The digits stand in the hex nibbles with the leading pair at the higher offset: 0x11 in byte
    // 28 and 0x97 in byte 27 read 1197, 0x27 and 0x50 in bytes 41 and 40 read 27.50, and 0x34
    // reads 3/4. Bytes 834 and 833, 843 and 842, and 844 follow the same pattern.
    sat.U8(28) = 0x11;  // 1197 MHz, 27,500 MS/s, 3/4
    sat.U8(27) = 0x97;
    sat.U8(41) = 0x27;
    sat.U8(40) = 0x50;
    sat.U8(42) = 0x34;
    sat.U8(834) = 0x12;
    sat.U8(833) = 0x18;
    sat.U8(843) = 0x27;
    sat.U8(842) = 0x50;
    sat.U8(844) = 0x56;
    sat.U8(38) = 0;
    sat.U8(850) = 1;
    ShootPages(frame, folder, QStringLiteral("velio_221"));

    // Cable: tuner A on a channel of the table, tuner B on a frequency of its own.
    // The program page after a channel search; the card no longer finds program 6's
    // service.
    FmCard(221);
    {
        Karte_Velio_Sheet searched;
        ShowAndShoot(searched, frame, folder, QStringLiteral("velio_221_search"), [&searched] {
            static const char* const kFound[] = {"NDR 2", "WDR 4",     "Bayern 3",      "SWR3",
                                                 "hr3",   "radioeins", "Deutschlandfun"};
            for (int k = 0; k < 7; ++k) {
                // The found list has seven names for eight programs: "MDR JUMP" is missing and the
                // last name is one letter shorter than the program's. Only entry 2 carries 0x80 as
                // its tuner.
                FmServiceEntry e;
                e.name = kFound[k];
                e.serviceId = static_cast<uint16_t>(0x6A00 + k);
                e.tuner = (k == 2) ? 0x80 : 0x00;
                searched.m_Services.push_back(e);
            }
            for (int p = 0; p < 8; ++p) {
                // Turns a program index into an index in the found list. Programs 0 to 4 match
                // directly, 5 has no service, and 6 and 7 move down to 5 and 6 because of that
                // gap.
                const int k = p == 5 ? -1 : p == 6 ? 5 : p == 7 ? 6 : p;
                // Stores the service id in the program's two bytes before its list is filled.
                // Program 6 gets 0x6A05 at offset 634; program 5 gets 0x7777 at 632, an id that
                // none of the found services has.
                Card(kUnit, kSlot)
                    .SetU16(622 + 2 * static_cast<size_t>(p),
                            static_cast<uint16_t>(k < 0 ? 0x7777 : 0x6A00 + k));
                searched.FillServiceList(
                    p, searched.ProgramPage().Ctrl<ComboBox>(kVelioProgramRows[p].services));
            }
            searched.Sheet()->SetActivePage(1);
        });
    }

    CardRecord& cable = FmCard(132);
    const ChannelTable& table = Project().channels;
    // Skips the leading rows named "----". The bound stops at the last row, so `row` stays a
    // usable index even if every name is a placeholder.
    int row = 0;
    while (row + 1 < table.rowCount && table.rows[row].Name(0) == "----") ++row;
    // Splits the table's frequency into two bytes, the high one at the higher offset: 0x1234 would
    // put 0x12 in byte 28 and 0x34 in byte 27.
    cable.U8(28) = static_cast<uint8_t>(table.rows[row].Frequency(1) >> 8);
    cable.U8(27) = static_cast<uint8_t>(table.rows[row].Frequency(1));
    cable.SetName(0, "Kabel Radio");
    cable.U8(41) = 0x69;  // 6900 kS/s, 256-QAM
    cable.U8(43) = 5;
    cable.U8(834) = 0x09;
    cable.U8(833) = 0x95;
    // Replaces the 0x04 that FmCard sets, so it has to come after that call.
    Project().cardStatus[kUnit].StatusByte(kSlot, 1) = 0x02;
    ShootPages(frame, folder, QStringLiteral("velio_132"));

    CardRecord& asi = FmCard(220);
    asi.SetName(0, "Uplink Nord");
    asi.SetName(1, "Uplink Sued");
    ShootPages(frame, folder, QStringLiteral("velio_220"));

    CardRecord& options = FmCard(221);
    // Fills bytes 1087 to 1091, then 1165 and 1166, before the dialog is constructed.
    options.U8(1082 + 5) = 0x07;
    options.U8(1082 + 5 + 1) = 0x01;
    options.U8(1082 + 5 + 2) = 0x2C;
    options.U8(1082 + 5 + 3) = 0x01;
    options.U8(1082 + 5 + 4) = 0x2D;
    options.U8(1163 + 2) = 0x01;
    options.U8(1164 + 2) = 0x30;
    Karte_Velio_Optionen dialog(1);
    ShowAndShoot(dialog, frame, folder, QStringLiteral("velio_options"));

    // Replaces FmCard's 0x04 with the same bit plus bits 0 and 7, before the editor is created.
    Project().cardStatus[kUnit].U8(CardStatusArea::FurtherStatusOffset(kSlot)) = 0x85;
    // Created by hand and not through ShowAndShoot, because the picture is of the message box that
    // the callback opens; the sheet only has to exist behind it and is destroyed by hand too.
    Karte_Velio_Sheet editor;
    editor.Create(&frame);
    ShootMessageBox(folder, QStringLiteral("velio_error_info"),
                    [&editor] { editor.ShowProgramErrorInfo(); });
    editor.DestroyWindow();

    // Clears the slot and the status of the whole unit, so the demo card does not show up in later
    // shots.
    Card(kUnit, kSlot).Clear();
    Project().cardStatus[kUnit].Clear();
}

const GuiShotRegistration kVelioShots("card_editor_velio", VelioShots);

}  // namespace

}  // namespace koprana
