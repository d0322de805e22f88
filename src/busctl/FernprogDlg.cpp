/*
 * Sets up a modem call on a COM port, holds the line and ends it. CallHeadEnd checks the data and
 * starts a timer; each tick runs one set-up step, and the fourth step dials, which leads to
 * Connected or EndAttempt. callState_ is 1 to 4 during the set-up and online_ is set once the line
 * is up; the call button picks its action from these two. While connected, a second timer counts
 * ticks without bus traffic and hangs up at the limit. The paths that end a call also close the
 * modem's port.
 */
#include "busctl/FernprogDlg.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>

#include "comm/BcLink.h"
#include "comm/DelayMs.h"
#include "comm/DeviceRequest.h"
#include "comm/ModemCommand.h"
#include "comm/Transports.h"
#include "project/Globals.h"
#include "project/ProjectTables.h"
#include "project/Windows1252.h"
#include "resources/RemoteProgrammingTemplate.h"
#include "toolkit/UiHost.h"
#include "toolkit/WinTypes.h"
#include "ui/FrameMessages.h"

namespace koprana {

namespace {

constexpr const char* kCallText = ">>> &Call Head-End! <<<";
constexpr const char* kDisconnectText = ">>> &Disconnect Online connection! <<<";
constexpr size_t kMaxNumberChars = 15;
constexpr size_t kNumberField = 21;
constexpr size_t kCodeField = 9;
constexpr size_t kCompared = 7;
constexpr uint8_t kIdentifyRequest = 0x92;
constexpr uint8_t kBusControllerAddress = 0xF2;
constexpr int kWrongCode = 0xE0;
constexpr uint32_t kWrongCodePauseMs = 2000;

// The answer's first seven characters equal `word`, ignoring case.
bool AnswerIs(const std::string& answer, const char* word) {
    // "CONNECT" has exactly the seven characters compared, so "CONNECT 9600" matches it. "busy"
    // has four, so it matches only when nothing follows it in the answer.
    std::string head = answer.substr(0, kCompared);
    const size_t n = std::strlen(word);
    if (head.size() != n) return false;
    for (size_t i = 0; i < n; ++i)
        if (std::tolower(static_cast<unsigned char>(head[i])) !=
            std::tolower(static_cast<unsigned char>(word[i])))
            return false;
    return true;
}

}  // namespace

FernprogDlg::FernprogDlg(Window* owner) : Dialog(kRemoteProgrammingTemplate), owner_(owner) {
    OnCommand(IDC_RP_CALL, [this] { OnCallButton(); });
}

FernprogDlg::~FernprogDlg() {
    // Done here because a virtual call from the base destructor would no longer reach this class's
    // OnDestroy, which releases the port of a call being set up.
    if (HasHandle()) DestroyWindow();
}

bool FernprogDlg::OnInitDialog() {
    Dialog::OnInitDialog();
    auto& ports = Ctrl<ComboBox>(IDC_RP_PORT);
    ports.ResetContent();
    for (int i = 1; i <= kPortCount; ++i) ports.AddString("COM " + std::to_string(i));
    // The same object can get a new window after the old one was destroyed, so the earlier call
    // state is dropped.
    callState_ = 0;
    online_ = 0;
    const Rect r = GetWindowRect();
    MoveWindow(500, 100, r.width, r.height);
    Ctrl<ProgressBar>(IDC_RP_PROGRESS).SetRange(0, 100);
    LoadProjectModemData();
    UpdateData(false);
    return true;
}

void FernprogDlg::LoadProjectModemData() {
    // A new project holds no port yet: the first one stands for it.
    const int port = Settings().U8(ProjectSettings::kModemComPort);
    // The project counts ports from 1 and the list from 0: a stored 3 selects index 2, while 0 or
    // 60 selects index 0.
    m_Port = port >= 1 && port <= kPortCount ? port - 1 : 0;
    const std::string number = Settings().Text(ProjectSettings::kModemNumber, kNumberField);
    // Without a stored number both m_Number and m_Code keep what was typed before; ForgetTypedData
    // is what empties them.
    if (!number.empty()) {
        m_Number = number;
        m_Code = Settings().Text(ProjectSettings::kModemIdCode, kCodeField);
    } else {
        SetStatus("Please enter the call number!");
    }
}

void FernprogDlg::TakeProjectModemData() {
    if (!HasHandle() || callState_ != 0 || online_) return;
    LoadProjectModemData();
    UpdateData(false);
}

void FernprogDlg::DoDataExchange(DataExchange& dx) {
    DDX_CBIndex(dx, IDC_RP_PORT, m_Port);
    DDX_TextCp1252(dx, IDC_RP_NUMBER, m_Number);
    DDX_TextCp1252(dx, IDC_RP_CODE, m_Code);
}

void FernprogDlg::OnOK() {
    if (RefusedWhileOnline("Please terminate the online connection first!")) return;
    Close();
}

void FernprogDlg::OnCancel() {
    if (RefusedWhileOnline("Please terminate the Online connection first!")) return;
    KillTimer(kWatchdogTimer);
    Close();
}

bool FernprogDlg::RefusedWhileOnline(const char* text) {
    if (!online_) return false;
    MessageBox(this, text, "Information!", MB_OK | MB_ICONEXCLAMATION);
    return true;
}

void FernprogDlg::Close() {
    // Reads the fields while the controls still exist. The members outlive the window, so a number
    // typed for a project without one shows again at the next opening.
    UpdateData(true);
    if (owner_)
        owner_->PostMessage(WM_REMOTE_WINDOW_CLOSED, 1);
    else
        DestroyWindow();
}

void FernprogDlg::OnDestroy() {
    // A call still being set up must not keep the modem's port: the next call may name
    // another one.
    if (callState_ != 0) {
        callState_ = 0;
        CloseModemPort();
    }
    Dialog::OnDestroy();
}

void FernprogDlg::OnCallButton() {
    if (callState_ >= 1 && callState_ <= 4) {
        // Stopped before hanging up, so that no further set-up step follows. HangUp does not touch
        // callState_, so it is reset here whether or not the escape succeeded.
        KillTimer(kSetUpTimer);
        HangUp();
        callState_ = 0;
    } else if (online_) {
        HangUp();
    } else {
        CallHeadEnd();
    }
}

int FernprogDlg::CheckModemPort() {
    // Our own handle of an ended call would make the exclusive open fail.
    CloseModemPort();
    if (OpenSerialLine(ModemPortName)) return 1;
    MessageBox(this, std::string(ModemPortName) + " cannot be opened!", "Interface Error!", MB_OK);
    return 0;
}

void FernprogDlg::CallHeadEnd() {
    UpdateData(true);
    // m_Port is a list index: 2 gives port 3. An index outside the list is pulled to the nearer
    // end, so -1 gives port 1.
    const int port = std::clamp(m_Port, 0, kPortCount - 1) + 1;
    // The port is kept in the project file: a new one has to be offered for saving.
    uint8_t& stored = Settings().U8(ProjectSettings::kModemComPort);
    // This runs before the number and code are checked, so a newly chosen port is kept even when
    // the call is then refused.
    if (stored != port) {
        stored = static_cast<uint8_t>(port);
        if (owner_) owner_->PostMessage(WM_PROJECT_MODIFIED, 1);
    }
    // The port has at most two digits (1-50): said so, the name's room is seen to suffice.
    std::snprintf(ModemPortName, sizeof ModemPortName, "COM%u", static_cast<unsigned>(port) % 100u);

    if (m_Number.size() > kMaxNumberChars) {
        MessageBox(this, "The call number is invalid!", "Error!", MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    if (m_Number.empty()) {
        MessageBox(this, "Please enter the call number!", "Data missing!",
                   MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    if (m_Code.empty()) {
        MessageBox(this, "Please enter the identification code!", "Information",
                   MB_OK | MB_ICONEXCLAMATION);
        GotoDlgCtrl(IDC_RP_CODE);
        return;
    }
    // Dialling puts the modem's answer into number_, so it works on a copy and the typed m_Number
    // stays for the next call. The code is cut to eight characters.
    number_ = m_Number;
    code_ = m_Code.substr(0, kCodeField - 1);

    if (!CheckModemPort()) {
        SetProgress(0);
        SetStatus("");
        GetDlgItem(IDC_RP_CALL)->EnableWindow(true);
        return;
    }
    // With callState_ at 1 the same button becomes the way out: OnCallButton then ends the set-up
    // instead of starting a call.
    SetCallButton(true, true);
    SetStatus("Modem initialisation...");
    callState_ = 1;
    SetTimer(kSetUpTimer, kSetUpStepMs);
}

void FernprogDlg::OnTimer(int id) {
    if (id == kWatchdogTimer) {
        WatchdogTick();
        return;
    }
    if (id != kSetUpTimer) return;
    // The timer is used as a one-shot. SetUpStep starts it again only after a step succeeded, so a
    // slow modem command cannot be overtaken by the next tick.
    KillTimer(kSetUpTimer);
    // This cannot hang up during the set-up, as online_ is still 0. It may move the idle count,
    // which Connected sets back to 0.
    WatchdogTick();
    SetUpStep();
}

void FernprogDlg::SetUpStep() {
    std::string none;
    // Each state sends its commands and moves on only when they return 0; another result ends the
    // attempt. With one second before each step, dialling starts about four seconds after
    // CallHeadEnd, plus the time the commands take. Dial returns past the SetTimer at the end, so
    // no step follows it.
    switch (callState_) {
        case 1:
            SetProgress(15);
            if (ModemCommand(none, this, kModemEchoOn) != 0 ||
                ModemCommand(none, this, kModemResultCodes) != 0) {
                EndAttempt();
                return;
            }
            callState_ = 2;
            break;
        case 2:
            SetProgress(30);
            if (ModemCommand(none, this, kModemIgnoreDtr) != 0) {
                EndAttempt();
                return;
            }
            callState_ = 3;
            break;
        case 3:
            SetProgress(45);
            if (ModemCommand(none, this, kModemExtendedResults) != 0) {
                EndAttempt();
                return;
            }
            callState_ = 4;
            break;
        case 4: Dial(); return;
        default: return;
    }
    SetTimer(kSetUpTimer, kSetUpStepMs);
}

void FernprogDlg::Dial() {
    // Disabled before callState_ drops to 0: in that state, and not yet online, a click would
    // start a second call.
    GetDlgItem(IDC_RP_CALL)->EnableWindow(false);
    callState_ = 0;
    SetStatus("Head-End is calling...");
    SetProgress(60);
    if (ModemCommand(number_, this, kModemDial) != 0) {
        EndAttempt();
        return;
    }
    if (AnswerIs(number_, "CONNECT")) {
        Connected();
        return;
    }
    if (AnswerIs(number_, "busy"))
        MessageBox(this, "The remote subscriber is busy!", "Information!",
                   MB_OK | MB_ICONEXCLAMATION);
    else
        MessageBox(this, "The online connection could not established!", "Error!",
                   MB_OK | MB_ICONEXCLAMATION);
    EndAttempt();
}

void FernprogDlg::Connected() {
    // The connection counts as up before the code is checked; WrongCode takes these flags back
    // when it is refused.
    SetOnline(1);
    SetStatus("*** Online connection! ***");
    SetProgress(100);
    SetCallButton(true, true);
    ModemOnline = 1;
    OnlinePaneRefresh = 1;

    // The code goes at the start of a zeroed record: "1234" fills bytes 0 to 3 and the rest stays
    // 0.
    uint8_t data[CardRecord::kSize] = {};
    std::memcpy(data, code_.data(), std::min(code_.size(), kCodeField - 1));
    const int r = DeviceRequest(0, data, this, kIdentifyRequest, 0, kBusControllerAddress);
    // Only this result drops the line here; with any other the connection stays up and the
    // watchdog starts.
    if (r == kWrongCode) {
        WrongCode();
        return;
    }
    idleTicks_ = 0;
    SetTimer(kWatchdogTimer, kWatchdogMs);
    ShowWindow(SW_MINIMIZE);
}

// Unlike HangUp, this ignores the results of both modem commands: the connection is marked as
// ended and the port closed in either case.
void FernprogDlg::WrongCode() {
    SetProgress(35);
    SetStatus("Online connection is disconnected...");
    DelayMs(kWrongCodePauseMs);
    std::string none;
    ModemCommand(none, this, kModemEscape);
    SetProgress(70);
    ModemCommand(none, this, kModemHangUp);
    SetDlgItemText(IDC_RP_CALL, kCallText);
    SetOnline(0);
    ModemOnline = 0;
    OnlinePaneRefresh = 1;
    SetStatus("*** Wrong idendification code! ***");
    SetProgress(100);
    MessageBox(this,
               "The entered identification code is invalid!\n\nThe online connection was "
               "disconnected!",
               "Information!", MB_OK | MB_ICONEXCLAMATION);
    SetStatus("Keine Modemverbindung!");
    SetProgress(0);
    GetDlgItem(IDC_RP_CALL)->EnableWindow(true);
    CloseModemPort();
    callState_ = 0;
}

void FernprogDlg::WatchdogTick() {
    // A mark of 0 is taken as traffic since the last tick and set back to 1; if it is still 1 at
    // the next tick, that tick counts as idle. With 10-second ticks and a limit of 28, the line is
    // dropped 280 to 290 seconds after the last traffic.
    if (BusActivityMark == 0) {
        idleTicks_ = 0;
        BusActivityMark = 1;
        return;
    }
    if (++idleTicks_ < kIdleTicksToHangUp || !online_) return;
    // Connected minimised the window, so it is brought back before the hang-up shows its status
    // and the message appears.
    ShowWindow(SW_RESTORE);
    UpdateWindow();
    HangUp();
    MessageBox(this,
               "The Online connection was terminated!\n\n(No transmission in the last 5 minutes.)",
               "Information!", MB_OK | MB_ICONEXCLAMATION);
}

void FernprogDlg::HangUp() {
    // Stopped first, so that no watchdog tick can start a second hang-up while this one runs or
    // its message is open.
    KillTimer(kWatchdogTimer);
    GetDlgItem(IDC_RP_CALL)->EnableWindow(false);
    SetStatus("Online connection is terminated...");
    SetProgress(35);
    std::string none;
    // A failed escape leaves online_ as it was, so an existing connection still counts as up and
    // the window still refuses to close.
    if (ModemCommand(none, this, kModemEscape) != 0) {
        CloseModemPort();
        MessageBox(this, "Error by termination of the Online connection!", "Error!",
                   MB_OK | MB_ICONEXCLAMATION);
        GetDlgItem(IDC_RP_CALL)->EnableWindow(true);
        return;
    }
    SetProgress(70);
    ModemCommand(none, this, kModemHangUp);
    SetCallButton(false, false);
    SetOnline(0);
    SetStatus("No Online connection!");
    SetProgress(0);
    GetDlgItem(IDC_RP_CALL)->EnableWindow(true);
    ModemOnline = 0;
    OnlinePaneRefresh = 1;
    CloseModemPort();
}

// Its callers come here before Connected has run, so the online flags need no reset. The button
// gets its call text back and is enabled, as Dial had disabled it.
void FernprogDlg::EndAttempt() {
    SetCallButton(false, true);
    SetProgress(0);
    SetStatus("");
    CloseModemPort();
    callState_ = 0;
    KillTimer(kSetUpTimer);
}

void FernprogDlg::SetOnline(int online) {
    online_ = online;
    // Keeps the frame's flag in step with online_; until one is attached, only online_ changes.
    if (onlineFlag_) *onlineFlag_ = online;
}

void FernprogDlg::SetProgress(int pos) {
    Ctrl<ProgressBar>(IDC_RP_PROGRESS).SetPos(pos);
    // Paints the bar at once instead of waiting for the message loop, as a modem command often
    // follows directly.
    UpdateWindow();
}

void FernprogDlg::SetStatus(const std::string& text) {
    SetDlgItemText(IDC_RP_STATUS, text);
}

void FernprogDlg::SetCallButton(bool disconnect, bool enabled) {
    SetDlgItemText(IDC_RP_CALL, disconnect ? kDisconnectText : kCallText);
    GetDlgItem(IDC_RP_CALL)->EnableWindow(enabled);
}

void RemoteProgrammingWindow::Restore() {
    window_.ShowWindow(SW_RESTORE);
}

void RemoteProgrammingWindow::TakeProjectModemData() {
    window_.TakeProjectModemData();
}

void RemoteProgrammingWindow::ForgetProject() {
    if (window_.HasHandle()) window_.DestroyWindow();
    // Needed even when no window exists: a next project that stores no number would otherwise show
    // the number and code of the closed one.
    window_.ForgetTypedData();
}

}  // namespace koprana
