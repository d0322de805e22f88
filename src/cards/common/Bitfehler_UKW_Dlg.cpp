/*
 * Polls one FM input of the current card on a timer and shows its reception. PollFmQuality sends
 * the request and checks the answer, then hands ShowReception either the input's bytes in
 * CardRequestBuffer or nullptr. The texts go through m_Text and UpdateData to the controls. A
 * failed request closes the window.
 */
#include "cards/common/Bitfehler_UKW_Dlg.h"

#include <cstdio>

#include "cards/common/BitfehlermessungDlg.h"
#include "comm/CardSubCommand.h"
#include "project/Globals.h"
#include "resources/SignalQualityTemplates.h"
#include "toolkit/WinTypes.h"

namespace koprana {

namespace {

constexpr size_t kSuffixChars = 15;
// Sent as the request and expected back in byte 1 of the answer.
constexpr CardSubCommand kFmMeasurement = 0x46;
// Same order as enum Field, because DoDataExchange pairs control and text by index.
constexpr int kFieldIds[Bitfehler_UKW_Dlg::kFields] = {IDC_SQF_LEVEL, IDC_SQF_SN, IDC_SQF_OFFSET,
                                                       IDC_SQF_BLEND, IDC_SQF_RDS_ERRORS};

// State bits of an input.
constexpr uint8_t kLocked = 0x01, kPilot = 0x02, kSoftMute = 0x04, kRds = 0x08;

std::string Format(const char* format, int value) {
    char text[32];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

}  // namespace

Bitfehler_UKW_Dlg::Bitfehler_UKW_Dlg() : Dialog(kFmSignalQualityTemplate) {}

void Bitfehler_UKW_Dlg::DoDataExchange(DataExchange& dx) {
    for (int k = 0; k < kFields; ++k) DDX_Text(dx, kFieldIds[k], m_Text[k]);
}

bool Bitfehler_UKW_Dlg::OnInitDialog() {
    Dialog::OnInitDialog();
    // Inputs count from 1 in the title: m_Input 0 gives "Input 1", 3 gives "Input 4".
    m_TitleSuffix = Format("Input %X", m_Input + 1).substr(0, kSuffixChars);
    SetWindowText("Signal quality (" + m_TitleSuffix + ")");
    SetTimer(BitfehlermessungDlg::kTimerId, ModemOnline ? 2000 : 1000);
    return true;
}

void Bitfehler_UKW_Dlg::OnTimer(int id) {
    if (id == BitfehlermessungDlg::kTimerId) PollFmQuality();
}

void Bitfehler_UKW_Dlg::PollFmQuality() {
    if (m_Busy) return;
    m_Busy = 1;
    subcmd::Begin(kFmMeasurement);
    if (subcmd::Send(CurrentUnit, CurrentCard, this) != 0) {
        // m_Busy stays set on this path, so a late tick sends nothing more.
        OnOK();  // the request has told why; what the buffer holds is no measurement
        return;
    }
    m_Busy = 0;
    // Only an answer to this request that carries the input's bytes is a measurement; a
    // "not supported" or short answer shows the input as not locked.
    const size_t first = kInputBytes * (m_Input & 3);
    // For input 2, first is 12: data bytes 12 to 17 must be there, and they start at buffer byte
    // 14, behind the two leading bytes.
    const bool good = subcmd::AnswerLength() > 0 && CardRequestBuffer[1] == kFmMeasurement &&
                      subcmd::Holds(first, kInputBytes);
    ShowReception(good ? CardRequestBuffer + 2 + first : nullptr);
}

void Bitfehler_UKW_Dlg::ShowReception(const uint8_t* b) {
    // A null pointer becomes state 0, so b is read further down only when it is valid.
    const uint8_t state = b ? b[0] : 0;
    const bool locked = (state & kLocked) != 0;
    CheckDlgButton(IDC_SQF_LOCKED, locked ? BST_CHECKED : BST_UNCHECKED);
    // The other state bits count only while the input is locked; otherwise their boxes are
    // cleared.
    CheckDlgButton(IDC_SQF_RDS, locked && (state & kRds) ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(IDC_SQF_PILOT, locked && (state & kPilot) ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(IDC_SQF_SOFT_MUTE, locked && (state & kSoftMute) ? BST_CHECKED : BST_UNCHECKED);
    if (locked) {
        m_Text[kLevel] = Format("%i dB\xC2\xB5V", b[1]);
        m_Text[kSn] = Format("%i dB", b[2]);
        // The offset byte is signed: 0xFB shows as -5 kHz.
        m_Text[kOffset] = Format("%i kHz", static_cast<int8_t>(b[3]));
        m_Text[kBlend] = Format("%i %%", b[4]);
        m_Text[kRdsErrors] = Format("%i %%", b[5]);
    } else {
        m_Text = {};
        m_Text[kLevel] = "No Signal!   ";
    }
    UpdateData(false);
}

void Bitfehler_UKW_Dlg::OnOK() {
    // The timer stops first, so that no tick polls for a closed window.
    KillTimer(BitfehlermessungDlg::kTimerId);
    EndDialog(IDOK);
}

void Bitfehler_UKW_Dlg::OnClose() {
    OnOK();
}

}  // namespace koprana
