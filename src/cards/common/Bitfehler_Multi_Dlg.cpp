/*
 * Polls one tuner input of the current card on a timer and shows its reception. OnInitDialog
 * decides from the card type and input kind whether there is a tuner to measure and which fields
 * are visible. Each tick runs Poll, whose requests fill the shared SignalQualityValues;
 * ShowMeasurement turns those into m_Text, and UpdateData carries the texts to the controls.
 * m_Busy spans a poll from its request to the display, and a failed request closes the window.
 */
#include "cards/common/Bitfehler_Multi_Dlg.h"

#include <cstdio>

#include "cards/common/BitfehlermessungDlg.h"
#include "comm/ConfigTableTransfer.h"
#include "comm/XmlExchange.h"
#include "project/Globals.h"
#include "project/ProjectTables.h"
#include "project/SignalQuality.h"
#include "project/ValueSets.h"
#include "project/Windows1252.h"
#include "resources/SignalQualityTemplates.h"
#include "toolkit/WinTypes.h"

namespace koprana {

namespace {

constexpr size_t kSuffixChars = 24;
// Same order as enum Field, because DoDataExchange pairs control and text by index.
constexpr int kFieldIds[Bitfehler_Multi_Dlg::kFields] = {
    IDC_SQM_LEVEL, IDC_SQ_CN,          IDC_SQM_ERRORS, IDC_SQM_PER,
    IDC_SQM_RATE,  IDC_SQM_MODULATION, IDC_SQM_GUARD};

// Text beyond 95 bytes is cut. The values pass through a C variable argument list, so they must
// match the format exactly; a std::string has to be appended outside.
std::string Format(const char* format, auto... values) {
    char text[96];
    std::snprintf(text, sizeof text, format, values...);
    return text;
}

// These types are asked through XmlExchange and report the error ratio as a floating-point number;
// the others are asked through the configuration tables.
bool XmlTuner(int type) {
    return type == 204 || type == 205;
}

}  // namespace

Bitfehler_Multi_Dlg::Bitfehler_Multi_Dlg() : Dialog(kMultiSignalQualityTemplate) {
    // Only Poll reads the toggle, and only for the XML tuners, so a double-click takes effect with
    // their next successful poll.
    On(IDC_SQ_CN_LABEL, Notify::DblClick, [this] { m_TitleToggle ^= 1; });
}

int Bitfehler_Multi_Dlg::Type() const {
    return Card(CurrentUnit, CurrentCard).Type();
}

uint8_t Bitfehler_Multi_Dlg::InputType() const {
    // Only inputs 0 and 1 have their own kind read; a higher input number falls back to the kind
    // of input 0.
    return CardData(CurrentUnit, CurrentCard).InputKind(m_Input < 2 ? m_Input : 0);
}

void Bitfehler_Multi_Dlg::SetSuffix(const std::string& text) {
    // Cut by characters, not bytes: the degree sign of the temperature is one character.
    m_TitleSuffix = Cp1252ToUtf8(Utf8ToCp1252(text).substr(0, kSuffixChars));
}

void Bitfehler_Multi_Dlg::DoDataExchange(DataExchange& dx) {
    for (int k = 0; k < kFields; ++k) DDX_Text(dx, kFieldIds[k], m_Text[k]);
}

bool Bitfehler_Multi_Dlg::OnInitDialog() {
    Dialog::OnInitDialog();
    auto show = [this](std::initializer_list<int> ids, bool on) {
        for (int id : ids) GetDlgItem(id)->ShowWindow(on ? SW_SHOW : SW_HIDE);
    };
    show({IDCANCEL}, false);
    // Also clears the busy flag that a failed poll leaves set, so the same object can be opened
    // again.
    m_Tuner = m_TitleToggle = m_Busy = m_CancelFlag = 0;
    const int type = Type();
    if (type == 156) {
        // The hexadecimal format turns the input number into a letter: 0 + 10 gives "A", 3 + 10
        // gives "D".
        SetSuffix(Format("Input %X", m_Input + 10));
        show({IDC_SQM_LEVEL_LABEL, IDC_SQM_LEVEL, IDC_SQ_CN_LABEL, IDC_SQ_CN, IDC_SQM_PER_LABEL,
              IDC_SQM_PER, IDC_SQM_RATE_LABEL, IDC_SQM_RATE, IDC_SQM_MODULATION_LABEL,
              IDC_SQM_MODULATION, IDC_SQM_GUARD_LABEL, IDC_SQM_GUARD},
             false);
        SetDlgItemText(IDC_SQM_ERRORS_LABEL, "Packet error (TEI):");
    } else {
        SetSuffix(Format("Tuner %X", m_Input + 10));
    }
    SetWindowText("Signal quality (" + m_TitleSuffix + ")");
    // Four types count as tuners whatever their input kind; for 196 and 248 to 252 the low four
    // bits of the kind must be 5. For the rest m_Tuner stays 0, and except for type 156 their
    // first poll closes the window.
    if (IsOneOf(type, {154, 155, 204, 205}))
        m_Tuner = 1;
    else if (type == 196 || InRange(type, 248, 252))
        m_Tuner = (InputType() & 0x0F) == 5 ? 1 : 0;
    if (m_Tuner) {
        const uint8_t t = InputType();
        // The high four bits of the kind choose the layout: 0 is cable with a symbol rate, 1 has a
        // transmission mode and guard interval, and higher values show none of these fields.
        // ShowMeasurement tests the same high bits for cable.
        if (t <= 15) {
            SetDlgItemText(IDC_SQM_RATE_LABEL, "Symbol rate:");
            show({IDC_SQM_GUARD_LABEL, IDC_SQM_GUARD}, false);
        } else if (t <= 31) {
            SetDlgItemText(IDC_SQM_RATE_LABEL, "Transmission:");
            show({IDC_SQM_GUARD_LABEL, IDC_SQM_GUARD}, true);
        } else {
            show({IDC_SQM_RATE_LABEL, IDC_SQM_RATE, IDC_SQM_MODULATION_LABEL, IDC_SQM_MODULATION,
                  IDC_SQM_GUARD_LABEL, IDC_SQM_GUARD},
                 false);
        }
    }
    // The first values appear only after one full interval, which is doubled over a modem.
    SetTimer(BitfehlermessungDlg::kTimerId, ModemOnline ? 2000 : 1000);
    return true;
}

void Bitfehler_Multi_Dlg::OnTimer(int id) {
    if (id == BitfehlermessungDlg::kTimerId) Poll();
}

void Bitfehler_Multi_Dlg::Poll() {
    // A tick that arrives while a poll is under way is dropped.
    if (m_Busy) return;
    m_Busy = 1;
    const int type = Type();
    const int unit = CurrentUnit, slot = CurrentCard;
    // The requests count inputs from 1.
    const int sub = m_Input + 1;
    bool ok;
    if (XmlTuner(type)) {
        ok = XmlExchange(this, unit, slot, 0, 5, static_cast<unsigned char>(sub)) == 0;
        if (ok)
            SetSuffix(m_TitleToggle ? Format("%.1f°C - ", SignalQualityValues.temperature) +
                                          SignalQualityValues.upTime
                                    : Format("Tuner %X", m_Input + 10));
    } else if (m_Tuner || type == 156) {
        // The transfers run in order and the first failure skips the rest. Type 156 without a
        // tuner leaves out the middle one.
        ok = TransferConfigTable(unit, this, slot, 0, 2, 67, 0, sub, {}, 0) == 0 &&
             (!m_Tuner || TransferConfigTable(unit, this, slot, 0, 2, 81, 0, sub, {}, 0) == 0) &&
             TransferConfigTable(unit, this, slot, 0, 2, 2, 0, 0, {}, 0) == 0;
    } else {
        ok = false;  // no tuner: nothing to measure here
    }
    if (!ok) {
        // m_Busy stays set, so no further request starts while the window closes.
        OnOK();
        return;
    }
    ShowMeasurement();
}

void Bitfehler_Multi_Dlg::ShowMeasurement() {
    const int type = Type();
    const SignalQualityRecord& q = SignalQualityValues;
    m_CancelFlag = 0;
    m_Busy = 0;
    if (m_Tuner || type == 156) {
        const bool cable = (InputType() >> 4) == 0;
        // C/N in tenths of dB: 283 shows as "28.3 dB". Cable is capped above 50.0 dB, other inputs
        // above 35.0 dB.
        const int c = q.signalToNoise;
        if (m_Tuner) {
            m_Text[kLevel] = Format("%d dB\xC2\xB5V", q.level);
            if (cable && c > 500)
                m_Text[kCn] = "> 50.0 dB";
            else if (!cable && c > 350)
                m_Text[kCn] = "> 35.0 dB";
            else
                m_Text[kCn] = Format("%d.%d dB", c / 10, c % 10);
        }
        if (XmlTuner(type)) {
            m_Text[kErrors] = q.bitErrorRatio < 1e-10
                                  ? "< 1.0E-010"
                                  : BitfehlermessungDlg::Scientific(q.bitErrorRatio);
        } else {
            // The low byte is the negative exponent, the high byte the mantissa in tenths: 0x1905
            // gives m = 25 and e = 5, shown as "2.5E-005". Exponents from 8 on show only the
            // limit.
            const int e = q.tableWord & 0xFF, m = q.tableWord >> 8;
            m_Text[kErrors] = e < 8 ? Format("%d.%dE-%03d", m / 10, m % 10, e) : "< 1.0E-008";
        }
        if (m_Tuner) {
            m_Text[kPer] = Format("%d", static_cast<int>(q.packetErrors));
            const uint8_t b = q.modeByte;
            if (cable) {
                // The rate is in kS/s: 6900 shows as "6,900 MS/s".
                m_Text[kRate] = Format("%d,%03d MS/s", q.symbolRate / 1000, q.symbolRate % 1000);
                static const char* const kQam[] = {"QPSK",   "16 QAM",  "32 QAM",
                                                   "64 QAM", "128 QAM", "256 QAM"};
                // Bits 4 to 6 select the modulation: 0x30 gives 3, "64 QAM". The values 6 and 7
                // have no name and must not index the table.
                const int order = (b >> 4) & 7;
                m_Text[kModulation] = order < 6 ? kQam[order] : "?";
            } else {
                // Three values share the byte: 0xD4 has 1 in bits 4-5 (8k), 3 in bits 6-7 (64 QAM)
                // and 4 in bits 0-2 (guard 1/4).
                const int fft = (b >> 4) & 3;
                m_Text[kRate] = fft == 0 ? "2k" : fft == 1 ? "8k" : "?";
                static const char* const kConstellation[] = {"?", "QPSK", "16 QAM", "64 QAM"};
                m_Text[kModulation] = kConstellation[(b >> 6) & 3];
                static const char* const kGuards[] = {"?", "1/32", "1/16", "1/8", "1/4"};
                const int guard = b & 7;
                m_Text[kGuard] = guard <= 4 ? kGuards[guard] : "?";
            }
        }
        // The XML tuners report their status in the input-quality reading.
        const uint8_t status = XmlTuner(type) ? q.inputStatus : q.tableValue;
        // Bit 1 reports a missing signal. This must come after the formatting above, because it
        // replaces those texts.
        if (status & 2) {
            SetWindowText(m_TitleSuffix);
            m_Text[kLevel] = "No Signal!";
            for (Field f : {kCn, kErrors, kRate, kModulation, kGuard}) m_Text[f].clear();
            m_Text[kPer] = type == 156 ? "No Signal!" : "";
        }
    }
    UpdateData(false);
}

void Bitfehler_Multi_Dlg::OnOK() {
    // The timer stops first, so that no tick polls for a closed window.
    KillTimer(BitfehlermessungDlg::kTimerId);
    EndDialog(IDOK);
}

// The cancel id only sets its flag: the window stays open.
void Bitfehler_Multi_Dlg::OnCancel() {
    m_CancelFlag = 1;
}

void Bitfehler_Multi_Dlg::OnClose() {
    // Closing the window takes the same way as OK, so the timer is stopped here too.
    OnOK();
}

}  // namespace koprana
