// Screenshots of the dialogs that the card editors open, filled as they are for a card of a
// given type.
#include <QApplication>
#include <QCheckBox>
#include <QMouseEvent>
#include <QString>
#include <cstring>
#include <functional>

#include "GuiCheck.h"
#include "GuiShots.h"
#include "app/MainFrame.h"
#include "cards/common/Bitfehler_Multi_Dlg.h"
#include "cards/common/Bitfehler_UKW_Dlg.h"
#include "cards/common/BitfehlermessungDlg.h"
#include "cards/common/PegelVelio.h"
#include "cards/common/Pegel_Tilt.h"
#include "cards/common/Pegelanpassung.h"
#include "cards/common/RDS_InfomationenDlg.h"
#include "cards/common/RDS_Zeitsignal.h"
#include "cards/common/TonNormConfig.h"
#include "project/Globals.h"
#include "project/ProjectTables.h"
#include "project/QuadTcRecords.h"
#include "project/SignalQuality.h"
#include "resources/RdsTemplates.h"
#include "resources/SignalQualityTemplates.h"
#include "toolkit/qt/QtControls.h"
#include "toolkit/qt/QtDialogView.h"
#include "toolkit/qt/QtHost.h"

namespace koprana {

namespace {

// Opens the level, sound-standard, RDS and signal-quality dialogs for a range of card types, saves
// a picture of each, and sends real mouse input to two of them. Everything goes through one card
// at unit 0, slot 7: UseCard empties it and sets its type, the caller adds the bytes a dialog is
// to show, and ShowAndShoot opens the dialog. A callback passed along adjusts the open dialog
// before its picture is taken. Data outside the card record, such as the card's data area and
// SignalQualityValues, is not touched by UseCard, so the functions that write there reset it
// themselves.
constexpr int kUnit = 0, kSlot = 7;

// Clear comes before the type is set, since it empties the whole record. References to this card
// taken earlier remain usable, because the slot stays the same.
void UseCard(int type) {
    Card(kUnit, kSlot).Clear();
    Card(kUnit, kSlot).Type() = static_cast<uint8_t>(type);
    CurrentUnit = kUnit;
    CurrentCard = kSlot;
}

void LevelShots(Window& owner, const QString& folder) {
    struct Shot {
        int type;
        const char* name;
    };
    for (const Shot& s :
         {Shot{77, "level_adjust_77"}, Shot{87, "level_adjust_87"}, Shot{91, "level_adjust_91"},
          Shot{151, "level_adjust_151"}, Shot{120, "level_adjust_120"}}) {
        UseCard(s.type);
        CardRecord& c = Card(kUnit, kSlot);
        // Common values for all the types; 91 and 120 overwrite some of them below.
        c.U8(396) = 4;
        c.U8(397) = 64;
        c.U8(398) = 60;
        c.U8(402) = 66;
        c.U8(403) = 64;
        if (s.type == 91) {
            // Two bytes, high byte first, in hundredths: 0x04B5 is 1205, so 12,05. Negative values
            // are in two's complement: 0xFFCE is -50, so -0,50.
            c.U8(397) = 0x04;  // 12,05 kHz
            c.U8(398) = 0xB5;
            c.U8(402) = 0xFF;  // -0,50 kHz
            c.U8(403) = 0xCE;
        }
        if (s.type == 120) {
            c.U8(397) = 6;
            c.U8(402) = 2;
        }
        Pegelanpassung dialog;
        ShowAndShoot(dialog, owner, folder, QString::fromLatin1(s.name));
    }
}

void SoundStandardShots(Window& owner, const QString& folder) {
    // A twin card never read (the dialog writes its default block), then switched to NICAM.
    UseCard(91);
    {
        TonNormConfig dialog(&owner);
        ShowAndShoot(dialog, owner, folder, QStringLiteral("sound_standard_91_a2"));
    }
    // Changes one byte and keeps the default block that the first dialog wrote. Calling UseCard
    // here would wipe that block.
    Card(kUnit, kSlot).U8(1140) = TonNormConfig::kNicam;
    {
        TonNormConfig dialog(&owner);
        ShowAndShoot(dialog, owner, folder, QStringLiteral("sound_standard_91_nicam"));
    }
    UseCard(228);
    {
        TonNormConfig dialog(&owner);
        ShowAndShoot(dialog, owner, folder, QStringLiteral("sound_standard_228"));
    }
    UseCard(198);
    CardDataArea& area = CardData(kUnit, kSlot);
    // The record is a view into the data area, so the setters below write to the card's data
    // although the variable itself is const. The dialog further down is given the same output
    // index, 2.
    const QuadTcOutputRecord out = OutputRecordOf(area, 2);
    out.SoundStandard() = TonNormConfig::kA2;
    out.SetCarrierFrequency(0, 5.5);
    out.SetCarrierFrequency(1, 5.7421875);
    out.SetCarrierLevel(0, -130);
    out.SetCarrierLevel(1, -200);
    {
        TonNormConfig dialog(&owner, "Settings of the sound standard for output B1", 2);
        ShowAndShoot(dialog, owner, folder, QStringLiteral("sound_standard_198_b1"));
    }
    // UseCard clears only the card record, so the output settings would otherwise remain for later
    // dialogs.
    area.Clear();
}

void RdsShots(Window& owner, const QString& folder) {
    // Program 2 of an FM program card after an analysis that found PS, RT and CT.
    UseCard(128);
    CardRecord& c = Card(kUnit, kSlot);
    // The added 4 selects program 1, as each program has two words of two bytes here. The shift
    // binds tighter than the OR: 0x0400, 0x0140 and 0x10 give 0x0550. As in RDS block 2, bits 5 to
    // 9 are the program type, here 10.
    c.SetU16(752 + 4, 0x0400 | 10 << 5 | 0x10);
    c.SetU16(754 + 4, 0xD3A5);
    c.SetU16(786 + 2, 0x00A5);
    // Program 1 again, with 21 bytes per program in this table. Exactly 16 characters are copied,
    // padded with blanks and without a terminating zero.
    std::memcpy(c.Bytes() + 852 + 21, "Antenne Bayern  ", 16);
    {
        RDS_InfomationenDlg dialog;
        dialog.m_EditorFlag = 1;
        dialog.m_Program = 1;
        // The labels are set by hand to look as they do after an analysis, since none runs here.
        ShowAndShoot(dialog, owner, folder, QStringLiteral("rds_data_128_program"), [&] {
            const COLORREF green = RGB(0, 176, 80);
            for (CLabel* label : {&dialog.m_SeenPs, &dialog.m_SeenRt, &dialog.m_SeenCt})
                label->SetTextColor(green).SetFontBold(true);
            dialog.GetDlgItem(IDC_RDS_SEEN_CT)->ShowWindow(SW_SHOW);
        });
    }
    UseCard(81);
    // c still refers to the same slot, which UseCard has just emptied. Type 81 keeps these words
    // at other offsets than type 128 and has no program index; the value is 0x0400 | 0x60 =
    // 0x0460.
    c.SetU16(266, 0x0400 | 3 << 5);
    c.SetU16(268, 0xD123);
    std::memcpy(c.Bytes() + 915, "RADIO 1 ", 8);
    {
        RDS_InfomationenDlg dialog;
        dialog.m_EditorFlag = 1;
        ShowAndShoot(dialog, owner, folder, QStringLiteral("rds_data_81_channel"));
    }
    // Nothing is written to the card for this type; the found name is put straight into the label.
    UseCard(162);
    {
        RDS_InfomationenDlg dialog;
        dialog.m_EditorFlag = 1;
        ShowAndShoot(dialog, owner, folder, QStringLiteral("rds_data_162"), [&] {
            dialog.m_SeenPs.SetText("Service name (PS) => Radio Z").SetTextColor(RGB(0, 176, 80));
            dialog.m_SeenPs.SetFontBold(true);
        });
    }
    for (int type : {221, 162}) {
        UseCard(type);
        Card(kUnit, kSlot).U8(1162) = type == 162 ? 0x24 : 0x2A;
        RDS_Zeitsignal dialog;
        ShowAndShoot(dialog, owner, folder, QStringLiteral("rds_clock_source_%1").arg(type), [&] {
            dialog.SetDlgItemText(IDC_CT_LAST_SYNC,
                                  "Last Time synchronization: 31.01.1982 - 12:34");
        });
    }
}

void ProgramLevelShots(Window& owner, const QString& folder) {
    for (int type : {221, 130}) {
        UseCard(type);
        // One byte per program from 396 to 403, so program index 3 puts 12 into byte 399. Read as
        // signed bytes, 0xF7 is -9 and 0xFB is -5.
        const uint8_t levels[8] = {0, 0xF7, 4, 12, 60, 20, 0xFB, 8};
        for (int p = 0; p < 8; ++p) Card(kUnit, kSlot).U8(396 + static_cast<size_t>(p)) = levels[p];
        PegelVelio dialog;
        ShowAndShoot(dialog, owner, folder, QStringLiteral("program_levels_%1").arg(type));
    }
    for (int type : {151, 110}) {
        UseCard(type);
        CardRecord& c = Card(kUnit, kSlot);
        c.U8(396) = 15;
        c.U8(397) = 40;
        c.U8(400) = 0xFB;
        c.U8(401) = 3;
        c.U8(402) = 20;
        c.U8(403) = 0xEC;
        // These two bytes are in the data area, which UseCard leaves alone, so they are set back
        // to 0 after the loop.
        CardData(kUnit, kSlot).U8(305377) = 5;
        CardData(kUnit, kSlot).U8(305383) = 100;
        Pegel_Tilt dialog;
        ShowAndShoot(dialog, owner, folder, QStringLiteral("level_tilt_%1").arg(type), [&] {
            // Switches the tilt in the open dialog, so the picture for type 151 shows the state
            // after the toggle.
            if (type == 151) dialog.OnToggleTilt();
        });
    }
    CardData(kUnit, kSlot).U8(305377) = CardData(kUnit, kSlot).U8(305383) = 0;
}

// The signal-quality window showing one measurement as a poll leaves it.
void SignalQualityShot(Window& owner, const QString& folder, const char* name, int type, int input,
                       const SignalQualityRecord& values) {
    UseCard(type);
    SignalQualityValues = values;
    BitfehlermessungDlg dialog;
    dialog.m_Input = static_cast<uint8_t>(input);
    ShowAndShoot(dialog, owner, folder, QString::fromLatin1(name), [&] {
        // The timer is stopped first, so that no tick can change the display between
        // ShowMeasurement and the picture.
        dialog.KillTimer(BitfehlermessungDlg::kTimerId);
        dialog.ShowMeasurement();
    });
}

void SignalQualityShots(Window& owner, const QString& folder) {
    SignalQualityRecord q{};
    // The low two bits are 1, the code 13 starts at bit 2, and bit 7 is the pilot: 1 + 52 + 128 =
    // 181.
    q.statusA = 1 | 13 << 2 | 0x80;  // DVB-S2, 8PSK 2/3, pilot
    q.valuesA[2] = 45;
    SignalQualityShot(owner, folder, "signal_quality_244_s2", 244, 0, q);
    // Each case starts from zeros again, so a value set for one picture cannot show up in the
    // next.
    q = {};
    q.statusA = 5 << 2;
    q.valuesA[0] = 0x0040;
    q.valuesA[2] = 6000;
    SignalQualityShot(owner, folder, "signal_quality_98_s", 98, 0, q);
    q = {};
    q.valuesA[2] = 312;
    q.extendedValue1 = 547;
    q.packetErrors = 12;
    q.extendedValue3 = 3725;
    SignalQualityShot(owner, folder, "signal_quality_132", 132, 0, q);
    q = {};
    q.tableValue = 3 << 2;
    q.signalToNoise = 104;
    SignalQualityShot(owner, folder, "signal_quality_248_asi", 248, 2, q);
    q = {};
    q.statusA = 2;
    SignalQualityShot(owner, folder, "signal_quality_no_signal", 120, 0, q);

    // The tuner window for a DVB-C and a DVB-T input and for type 156.
    struct Multi {
        int type, inputKind;
        uint16_t rate;
        uint8_t mode;
        const char* name;
    };
    for (const Multi& m : {Multi{248, 0x05, 6900, 0x50, "signal_quality_multi_dvbc"},
                           Multi{250, 0x15, 0, 0x93, "signal_quality_multi_dvbt"},
                           Multi{156, 0x00, 0, 0, "signal_quality_multi_156"}}) {
        UseCard(m.type);
        // Written to the data area, and therefore set back to 0 by hand after the loop.
        CardData(kUnit, kSlot).InputKind(0) = static_cast<uint8_t>(m.inputKind);
        SignalQualityRecord values{};
        values.level = 61;
        values.signalToNoise = 312;
        values.tableWord = 0x1706;
        values.packetErrors = 3;
        // Only the symbol rate and the mode byte differ between the three pictures; the other
        // values are shared.
        values.symbolRate = m.rate;
        values.modeByte = m.mode;
        SignalQualityValues = values;
        Bitfehler_Multi_Dlg dialog;
        ShowAndShoot(dialog, owner, folder, QString::fromLatin1(m.name), [&] {
            dialog.KillTimer(BitfehlermessungDlg::kTimerId);
            dialog.ShowMeasurement();
        });
    }
    CardData(kUnit, kSlot).InputKind(0) = 0;

    // A double click on the C/N label reaches the window through the real view.
    UseCard(198);
    // Created directly and not through ShowAndShoot, because the dialog has to stay open while the
    // mouse event is sent and its result checked.
    BitfehlermessungDlg dialog;
    dialog.Create(&owner);
    dialog.KillTimer(BitfehlermessungDlg::kTimerId);
    Settle();
    // Starts with the control's own widget and, if the view has a separate label widget for it,
    // uses that one, so the event goes to the widget the user would click.
    QWidget* label = ControlWidget(dialog, *dialog.GetDlgItem(IDC_SQ_CN_LABEL));
    if (auto* view = dynamic_cast<QtDialogView*>(QtHost::WidgetOf(&dialog)))
        if (ControlBinding* b = view->BindingOf(dialog.GetDlgItem(IDC_SQ_CN_LABEL)))
            if (b->Label()) label = b->Label();
    GUI_EXPECT(label != nullptr, "signal quality: no widget for the C/N label");
    if (label) {
        const QPointF at(2, 2);
        // The position is needed both in the label's coordinates and on the screen. sendEvent
        // delivers the event before it returns and does not take ownership, so it can live on the
        // stack.
        QMouseEvent click(QEvent::MouseButtonDblClick, at, label->mapToGlobal(at), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(label, &click);
        Settle();
        GUI_EXPECT(dialog.m_TitleToggle == 1,
                   "signal quality: a double click on the C/N label toggles the title");
    }
    dialog.DestroyWindow();
    // The values are global and would otherwise still be there for the next signal-quality dialog.
    SignalQualityValues = {};
}

// The FM window of an input that is locked and of one that is not; a click on a state box
// through the real view changes nothing.
void FmSignalQualityShots(Window& owner, const QString& folder) {
    UseCard(162);
    const uint8_t locked[6] = {0x0B, 54, 38, 0x85, 100, 3};
    struct Shot {
        const uint8_t* bytes;
        const char* name;
    };
    // A null pointer in place of the six bytes stands for an input without a signal.
    for (const Shot& s :
         {Shot{locked, "signal_quality_fm_locked"}, Shot{nullptr, "signal_quality_fm_no_signal"}}) {
        Bitfehler_UKW_Dlg dialog;
        dialog.m_Input = 3;
        ShowAndShoot(dialog, owner, folder, QString::fromLatin1(s.name), [&] {
            dialog.KillTimer(BitfehlermessungDlg::kTimerId);
            dialog.ShowReception(s.bytes);
        });
    }

    Bitfehler_UKW_Dlg dialog;
    dialog.Create(&owner);
    dialog.KillTimer(BitfehlermessungDlg::kTimerId);
    dialog.ShowReception(locked);
    Settle();
    auto* box = qobject_cast<QCheckBox*>(ControlWidget(dialog, *dialog.GetDlgItem(IDC_SQF_PILOT)));
    GUI_EXPECT(box != nullptr, "FM signal quality: no widget for the pilot box");
    if (box) {
        // The box must be checked before the click, or the check after it would not prove that the
        // click was without effect.
        GUI_EXPECT(box->isChecked(), "FM signal quality: the pilot box shows the card's pilot");
        box->click();
        Settle();
        // Looks at both sides, the Qt check box and the state the dialog reports, since one could
        // change without the other.
        GUI_EXPECT(box->isChecked() && dialog.IsDlgButtonChecked(IDC_SQF_PILOT) == BST_CHECKED,
                   "FM signal quality: a click on a show-only box changes nothing");
    }
    dialog.DestroyWindow();
}

// The functions can run one after another on the same slot because each one begins its work with
// UseCard. The card is emptied once, after the last of them.
GuiShotRegistration shots("card_dialogs", [](CMainFrame& frame, const QString& folder) {
    LevelShots(frame, folder);
    SoundStandardShots(frame, folder);
    RdsShots(frame, folder);
    ProgramLevelShots(frame, folder);
    SignalQualityShots(frame, folder);
    FmSignalQualityShots(frame, folder);
    Card(kUnit, kSlot).Clear();
});

}  // namespace

}  // namespace koprana
