// Screenshots of the A/V encoder card editor, filled as a read leaves it.
#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QString>
#include <QTimer>

#include "GuiCheck.h"
#include "GuiShots.h"
#include "app/MainFrame.h"
#include "cards/analog/Karte_AV_QAM_Dlg.h"
#include "project/Globals.h"
#include "project/ProjectTables.h"
#include "toolkit/UiHost.h"
#include "units/OutputChannels.h"

namespace koprana {

namespace {

// Fills one encoder card at unit 0, slot 5, in both its card record and its larger data area, and
// takes a picture of the editor for each variant. EncoderCard clears both stores first, so nothing
// carries over from the variant before. At the end the error-info message box is opened,
// photographed and closed by a timer.
constexpr int kUnit = 0, kSlot = 5;

void EncoderCard(int type, uint8_t input, bool error) {
    CardRecord& c = Card(kUnit, kSlot);
    CardDataArea& d = CardData(kUnit, kSlot);
    c.Clear();
    d.Clear();
    c.Type() = static_cast<uint8_t>(type);
    d.SetU16(40, 0x0051), d.SetU16(42, 0x0085);
    d.SetText(478016, 33, "Hotel Info");
    // The texts and the values after them lie back to back: 478016 + 33 = 478049, and 478049 + 33
    // = 478082.
    d.SetText(478049, 33, "Hotel");
    d.U8(478082) = input;
    // Stored as the byte 0xFE, the two's complement of 2.
    d.U8(478083) = static_cast<uint8_t>(-2);
    d.SetU16(478084, 0x60);
    d.SetU16(478086, 6500), d.SetU16(478088, 192);
    d.SetU16(478090, 0x0101), d.SetU16(478092, 0x0102), d.SetU16(478094, 0x0103);
    d.SetU16(478096, 0x0102), d.SetU16(478098, 0x0100);
    d.SetU16(200, 0x01), d.SetI32(204, 12500);
    c.SetName(0, "Hotel Info");
    c.U8(29) = 0x40;
    c.U8(37) = 0x47, c.U8(36) = 0x40;
    c.U8(43) = type == 110 ? 0x30 : 0x02;
    c.U8(45) = type == 110 ? 0x69 : 0x21;
    OutputChannelText(0, kUnit, kSlot, 1);
    CardIdentEntry& ident = Project().unitInfo[kUnit].cards[kSlot];
    ident.HardwareVersion() = 0x01;
    ident.SoftwareVersion() = 0x07;
    CardStatusArea& status = Project().cardStatus[kUnit];
    status.Clear();
    status.SetValidMark(kSlot, 0, 1);
    status.StatusByte(kSlot, 0) = error ? 0x01 : 0x00;
    // For slot 5 this is byte 225 + 20 = 245, and the next line sets byte 305 + 10 = 315.
    status.U8(225 + 4 * kSlot) = error ? 0x01 : 0x00;
    status.U8(305 + 2 * kSlot) = error ? 0x81 : 0x00;
    CurrentUnit = kUnit;
    CurrentCard = kSlot;
}

void Shoot(CMainFrame& frame, const QString& folder, const char* name) {
    Karte_AV_QAM_Dlg dialog;
    ShowAndShoot(dialog, frame, folder, QString::fromLatin1(name));
}

void EncoderShots(CMainFrame& frame, const QString& folder) {
    EncoderCard(110, 1, false);
    Shoot(frame, folder, "karte_av_qam_110");
    EncoderCard(111, 0, false);
    Shoot(frame, folder, "karte_av_qam_111");
    EncoderCard(110, 2, true);
    Shoot(frame, folder, "karte_av_qam_hdmi_fehlerinfo");

    // The error-info message as "Fehlerinfo" shows it for error bytes 0/0/0x81/0x21.
    std::string caption;
    // Also fills caption, so it has to run before the message box is opened.
    const std::string text = ErrorInfoText(0x00, 0x00, 0x81, 0x21, caption);
    // Started before MessageBox, which returns only once the box is closed. The timer fires inside
    // the box's own event loop, where the box is the active modal widget, and the click on OK lets
    // the function go on.
    QTimer::singleShot(200, [&folder] {
        QWidget* box = QApplication::activeModalWidget();
        GUI_EXPECT(box != nullptr, "the error-info message is open");
        if (!box) return;
        SaveScreenshot(box, folder, QStringLiteral("karte_av_qam_error_info"));
        if (auto* message = qobject_cast<QMessageBox*>(box))
            message->button(QMessageBox::Ok)->click();
    });
    MessageBox(&frame, text, caption, MB_OK | MB_ICONINFORMATION);

    Card(kUnit, kSlot).Clear();
    CardData(kUnit, kSlot).Clear();
    Project().cardStatus[kUnit].Clear();
}

const GuiShotRegistration kEncoderShots("card_editor_av_encoder", EncoderShots);

}  // namespace

}  // namespace koprana
