// Screenshots of the filtering twin transmodulator editor and its printout.
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QTemporaryDir>
#include <cstdio>
#include <memory>

#include "GuiCheck.h"
#include "GuiShots.h"
#include "app/MainFrame.h"
#include "cards/digital/CardErrorInfo.h"
#include "cards/digital/Karte_D_Twin4_SI.h"
#include "cards/digital/Karte_D_Twin4_Sheet.h"
#include "cards/digital/ProjectPassword.h"
#include "cards/digital/Twin4MtpPrint.h"
#include "platform/LocalTime.h"
#include "project/Globals.h"
#include "project/ProjectTables.h"
#include "resources/Twin4Templates.h"
#include "toolkit/Controls.h"
#include "toolkit/Printing.h"
#include "toolkit/PropertySheet.h"
#include "toolkit/TreeCtrl.h"
#include "units/OutputChannels.h"

namespace koprana {

namespace {

// Captures the filtering twin editor, its printout, the stream view and the password dialogs.
// Twin4Card writes a base card into the global tables and selects it; the shot function adds
// filter lists or single words before a dialog or the printout reads them. Pictures taken in a row
// may share one card until the next Twin4Card call clears it. Global switches changed on the way
// are saved at the start and put back at the end.
constexpr int kUnit = 0, kSlot = 4;

// Returns a reference into the project, so later writes by the caller change the stored card. Card
// and status area are both cleared first, which drops filter lists and status bytes left by an
// earlier type.
CardRecord& Twin4Card(int type) {
    Unit(kUnit).UnitType() = 2;
    CardRecord& c = Card(kUnit, kSlot);
    c.Clear();
    c.Type() = static_cast<uint8_t>(type);
    const ChannelTable& table = Project().channels;
    c.SetName(0, "ASTRA 1N 12188 H");
    c.SetName(1, "BARKER 11954 H");
    for (int ch = 0; ch < 2; ++ch) {
        c.SetInputSymbolRate(ch, 0x2750);
        // Four decimal digits in hex nibbles: 0x1218 stands for the 12188 in the first name and
        // 0x1195 for the 11954 in the second.
        c.SetInputFrequency(ch, ch == 0 ? 0x1218 : 0x1195);
        // Types from 244 up get 0xFF: the 247 card takes this branch, while the 117 card gets
        // 0x34.
        c.U8(CardRecord::Channel(ch).fec) = type >= 244 ? 0xFF : 0x34;
    }
    c.SetOutputFrequency(0, table.rows[40].Frequency(1));
    c.SetLabel(0, table.rows[40].Name(1));
    c.SetOutputSymbolRate(0, 0x6900);
    c.U8(43) = 0x50;
    c.U8(38) = 1;
    c.U8(850) = 2;
    c.SetU16(1050, 1089);
    c.SetU16(1052, 1);
    CardIdentEntry& ident = Project().unitInfo[kUnit].cards[kSlot];
    ident.HardwareVersion() = 0x02;
    ident.SoftwareVersion() = 0x21;
    CardStatusArea& status = Project().cardStatus[kUnit];
    status.Clear();
    status.SetValidMark(kSlot, 0, 1);
    status.SetValidMark(kSlot, 1, 1);
    status.StatusByte(kSlot, 0) = 0x00;
    status.StatusByte(kSlot, 1) = 0x00;
    CurrentUnit = kUnit;
    CurrentCard = kSlot;
    return c;
}

// Each list is a 16-bit count followed directly by its 16-bit entries, so entry i of the list at
// 620 lies at 622 + 2 * i, and five entries end at 630. The count must match the entries written.
void FillFilterLists(CardRecord& c) {
    const uint16_t services[] = {0x0001, 0x0002, 0x006D, 0x2B66, 0x2EE3};
    c.SetU16(620, 5);
    for (int i = 0; i < 5; ++i) c.SetU16(622 + 2 * i, services[i]);
    c.SetU16(554, 3);
    // Gives 0x0100, 0x0110 and 0x0120.
    for (int i = 0; i < 3; ++i) c.SetU16(556 + 2 * i, static_cast<uint16_t>(0x0100 + 0x10 * i));
    c.SetU16(1364, 2);
    c.SetU16(1366, 0x0200);
    c.SetU16(1368, 0x0201);
    // This list counts pairs, so a count of 1 covers two words. Its first word, 0x0201, is also an
    // entry of the list at 1364.
    c.SetU16(1560, 1);
    c.SetU16(1562, 0x0201);
    c.SetU16(1564, 0x0111);
    c.SetU16(784, 2);
    c.SetU16(786, 0x0B00);
    c.SetU16(788, 0x1702);
    c.U8(261) = 0x80;
    c.SetU16(262, 0x0B00);
    c.SetU16(264, 0x0042);
}

// The optional step runs after the page switch, so it finds the wanted tab active. An empty
// std::function must not be called, hence the test.
void Shoot(CMainFrame& frame, const QString& folder, const char* name, int tab,
           const std::function<void(Karte_D_Twin4_Sheet&)>& more = {}) {
    Karte_D_Twin4_Sheet dialog;
    ShowAndShoot(dialog, frame, folder, QString::fromLatin1(name), [&dialog, tab, &more] {
        dialog.Sheet()->SetActivePage(tab);
        if (more) more(dialog);
    });
}

// The printout as the printer gets it, rendered to an image.
void ShootPrintout(const QString& folder, const char* name) {
    // Deleted together with the PDF on return; the PNG goes to the shot folder and stays.
    QTemporaryDir temp;
    const QString pdf = temp.path() + "/" + name + ".pdf";
    PrintDialog dialog;
    // Sends the print job into a file instead of to a printer.
    dialog.Settings().outputFile = pdf.toStdString();
    std::unique_ptr<PrinterDC> dc = dialog.CreatePrinterDC();
    // The order of the && chain matters: the null test guards both calls, and a page can start
    // only within a started document.
    GUI_EXPECT(dc && dc->StartDoc("Druck") > 0 && dc->StartPage() > 0,
               std::string(name) + ": the print job starts");
    if (!dc) return;
    // No card is passed in, so the one selected by the last Twin4Card call has to be in place.
    DrawMtpFilters(dc->Page(), CurrentLocalTime());
    dc->EndPage();
    // The document must be ended before the conversion below reads the PDF.
    GUI_EXPECT(dc->EndDoc() > 0, std::string(name) + ": the print job ends");
    const QString pdftoppm = QStandardPaths::findExecutable("pdftoppm");
    // A missing converter is reported but not counted as a failure, so the shots also run on
    // machines without it.
    if (pdftoppm.isEmpty()) {
        std::printf("pdftoppm not found: %s not rendered\n", name);
        return;
    }
    const QString png = folder + "/" + name;
    // With -singlefile, pdftoppm adds ".png" to the given name and no page number, which is why
    // the image is loaded from png + ".png". At 72 dpi one pixel equals one point.
    const int rc = QProcess::execute(pdftoppm, {"-png", "-r", "72", "-singlefile", pdf, png});
    const QImage image(png + ".png");
    GUI_EXPECT(rc == 0 && !image.isNull() && !LooksBlank(image), std::string(name) + ": rendered");
}

// The stream view as a reading leaves it: services with their PIDs, channel B's PIDs.
void FillStreams(Karte_D_Twin4_SI& v) {
    auto pid = [](uint16_t type, uint16_t p, int isNew = 0) {
        StreamPidEntry e;
        e.streamType = type;
        e.pid = p;
        e.isNew = isNew;
        return e;
    };
    const struct {
        uint16_t id;
        const char* name;
        int isNew;
    } services[] = {{0x006D, "Das Erste HD", 0},
                    {0x0070, "ZDF HD", 0},
                    {0x2B66, "arte HD", 1},
                    {0x2EE3, "Radio Bremen", 0}};
    for (const auto& s : services) {
        StreamServiceEntry e;
        e.serviceId = s.id;
        e.name = s.name;
        e.isNew = s.isNew;
        // Marks the service whose own PID is new: for 0x0070 the fourth entry below also gets
        // isNew.
        e.newPids = s.id == 0x0070;
        // Uses the number of services already stored, so the bases run 0x100, 0x110, 0x120, 0x130.
        // The new PID of the second service is thus 0x113.
        const uint16_t base = static_cast<uint16_t>(0x100 + 0x10 * v.services.size());
        e.pids = {pid(0x100, base), pid(0x101, base + 1), pid(0x1B, base + 2),
                  pid(0x04, base + 3, s.id == 0x0070), pid(0x06, base + 4)};
        v.services.push_back(e);
    }
    for (uint16_t p : {0x0000, 0x0010, 0x0011, 0x0300, 0x0301, 0x0302})
        v.pidsB.push_back(pid(0, p));
    for (uint16_t p : {0x0000, 0x0010, 0x0011, 0x0100, 0x0101, 0x0102, 0x0103, 0x0104})
        v.pidsA.push_back(pid(0, p));
}

// A fresh view is needed per shot, because FillStreams appends to its lists. The data and viewMode
// have to be set before BuildStreamTrees, which turns them into tree items.
void ShootStreamView(CMainFrame& frame, const QString& folder, const char* name, int mode,
                     bool measuring) {
    Karte_D_Twin4_SI view;
    ShowAndShoot(view, frame, folder, QString::fromLatin1(name), [&view, mode, measuring] {
        FillStreams(view);
        view.viewMode = mode;
        view.CheckRadioButton(IDC_T4I_SERVICE_VIEW, IDC_T4I_PID_VIEW,
                              mode ? IDC_T4I_PID_VIEW : IDC_T4I_SERVICE_VIEW);
        view.BuildStreamTrees();
        TreeCtrl& a = view.Ctrl<TreeCtrl>(IDC_T4I_TREE_A);
        if (mode == 0) {
            // Opens the second service, the one with the new PID, to make that PID visible. Its
            // item belongs to the tree just built, so this cannot move up.
            a.Expand(view.services[1].item, TreeExpand::Expand);
            view.GetDlgItem(IDC_T4I_NOTICE)->ShowWindow(SW_SHOW);
        }
        if (measuring) {
            // Fixed texts stand in for readings, so the picture needs no device and comes out the
            // same on each run.
            view.SetDlgItemText(IDC_T4I_LOAD_A, "31.4%");
            view.SetDlgItemText(IDC_T4I_RATE_A, "11.966");
            view.SetDlgItemText(IDC_T4I_LOAD_B, "2.6%");
            view.SetDlgItemText(IDC_T4I_RATE_B, "0.995");
            view.SetDlgItemText(IDC_T4I_LOAD_OUT, "35.0%");
            view.SetDlgItemText(IDC_T4I_RATE_OUT, "17.803");
            view.SetDlgItemText(IDC_T4I_PID_LABEL, "PID (0x0301):");
            view.SetDlgItemText(IDC_T4I_LOAD_PID, "1.2%");
            view.SetDlgItemText(IDC_T4I_RATE_PID, "0.457");
            view.SetDlgItemText(IDC_T4I_FIFO_LOAD, "< 1.0%");
            view.SetDlgItemText(IDC_T4I_FIFO_PACKETS, "12");
            view.SetDlgItemText(IDC_T4I_MEASURE, "&Messung stoppen");
        }
    });
}

void Twin4Shots(CMainFrame& frame, const QString& folder) {
    const uint8_t setup = CardSetupFlags;
    // The stream view has shots of its own; visiting the filter page here opens nothing.
    SetStreamViewRunner({});
    CardRecord& drop = Twin4Card(117);
    drop.SetU16(266, 0x8100);
    drop.SetU16(268, 0x8101);
    drop.SetU16(270, 0x81FF);
    drop.SetU16(1062, 0x8100);
    // Comes after Twin4Card, which sets this byte to 0x00.
    Project().cardStatus[kUnit].StatusByte(kSlot, 1) = 0x02;
    Shoot(frame, folder, "karte_d_twin4_117_channel_a", 0);
    Shoot(frame, folder, "karte_d_twin4_117_channel_b", 1);
    Shoot(frame, folder, "karte_d_twin4_117_options", 2, [](Karte_D_Twin4_Sheet& d) {
        Karte_D_Twin4_Page_Opt& p = d.OptionsPage();
        p.SetDlgItemText(IDC_T4O_FILL_MAX, "12");
        p.SetDlgItemText(IDC_T4O_FILL_NOW, "3");
        p.SetDlgItemText(IDC_T4O_LOST, "0");
        p.SetDlgItemText(IDC_T4O_MEASURE, "Messung stoppen!");
    });

    // Adds one bit to the saved value and keeps the others; the saved value itself is written back
    // at the end.
    CardSetupFlags = static_cast<uint8_t>(setup | 0x01);
    CardRecord& mtp = Twin4Card(247);
    mtp.U8(29) |= 0x40;
    FillFilterLists(mtp);
    Shoot(frame, folder, "karte_d_twin4_247_channel_a", 0);
    Shoot(frame, folder, "karte_d_twin4_247_mtp", 2);
    // Prints the card with the lists just filled, so it must come before the next Twin4Card call.
    ShootPrintout(folder, "karte_d_twin4_mtp_printout");
    ShootMessageBox(folder, QStringLiteral("karte_d_twin4_error_info"),
                    [&frame] { ShowCardErrorInfo(&frame, 0x21, 0x08); });

    // The stream view: services with ticked and new items and the notice, the PID view,
    // a remapped PID of channel B and a running measurement.
    CardRecord& streams = Twin4Card(247);
    // The ids match what FillStreams supplies: services 0x0070 and 0x2EE3 and PIDs 0x0102 and
    // 0x0103 exist on channel A, and 0x0300 and 0x0301 on channel B. The pair at 1562 gives 0x0301
    // the new value 0x0050.
    streams.SetU16(620, 2);
    streams.SetU16(622, 0x0070);
    streams.SetU16(624, 0x2EE3);
    streams.SetU16(554, 2);
    streams.SetU16(556, 0x0102);
    streams.SetU16(558, 0x0103);
    streams.SetU16(1364, 1);
    streams.SetU16(1366, 0x0300);
    streams.SetU16(1560, 1);
    streams.SetU16(1562, 0x0301);
    streams.SetU16(1564, 0x0050);
    ShootStreamView(frame, folder, "karte_d_twin4_si_services", 0, false);
    ShootStreamView(frame, folder, "karte_d_twin4_si_pids", 1, false);
    ShootStreamView(frame, folder, "karte_d_twin4_si_measurement", 0, true);

    // The write password: the switch on and off, and the prompt for a new password.
    uint8_t& on = Settings().bytes[ProjectSettings::kPasswordSet];
    // A copy is needed because on is a reference to the stored byte, which the loop overwrites.
    const uint8_t wasOn = on;
    for (uint8_t state : {1, 0}) {
        on = state;
        PasswortschutzMTPDlg protection;
        ShowAndShoot(protection, frame, folder,
                     state ? QStringLiteral("password_protection_on")
                           : QStringLiteral("password_protection_off"));
    }
    on = wasOn;
    PassworteingabeDlg prompt;
    prompt.m_Prompt = "Enter a new password (max. 6 character):";
    ShowAndShoot(prompt, frame, folder, QStringLiteral("password_prompt_new"));

    CardSetupFlags = setup;
    // Puts back the runner that was emptied at the start.
    SetStreamViewRunner(DefaultStreamViewRunner());
    Card(kUnit, kSlot).Clear();
    Project().cardStatus[kUnit].Clear();
}

const GuiShotRegistration kTwin4Shots("card_editor_filtering_twin", Twin4Shots);

}  // namespace

}  // namespace koprana
