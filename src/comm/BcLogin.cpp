/*
 * Brings up the link to the bus controller and logs in over it. BcEnsureLogin returns at once when
 * the link is open and logged in; otherwise it runs the modal dialog, connects, asks for the
 * status, sends the login and reads the replacement status. The status comes before the login
 * because the questions asked around the login rest on TimeSharedRfMessage and BcStoredProjectId,
 * which its answer fills. Project settings prefill the dialog, and the confirmed address is
 * written back to them. Once connected, a failed or declined login leaves through Refuse.
 */
#include "comm/BcLogin.h"

#include <cstdio>

#include "comm/BcFileTransfer.h"
#include "comm/BcLink.h"
#include "comm/DeviceRequest.h"
#include "platform/Clock.h"
#include "project/Globals.h"
#include "project/ProjectFile.h"
#include "project/ProjectTables.h"
#include "project/VersionText.h"
#include "project/Windows1252.h"
#include "resources/BcLoginTemplate.h"
#include "toolkit/Controls.h"
#include "toolkit/UiHost.h"
#include "toolkit/WinTypes.h"

namespace koprana {

std::string VersionRequiredText;

namespace {

// Polls of a connect in progress, 10 ms apart.
constexpr int kConnectPolls = 301;

// A format with a single %s simply ignores b. Text beyond 511 characters is cut off.
std::string Format(const char* format, const std::string& a, const std::string& b = {}) {
    char text[512];
    std::snprintf(text, sizeof text, format, a.c_str(), b.c_str());
    return text;
}

bool ParseAddress(const std::string& text, uint8_t out[4]) {
    int v[4];
    char tail = 0;
    if (std::sscanf(text.c_str(), "%d.%d.%d.%d%c", &v[0], &v[1], &v[2], &v[3], &tail) != 4)
        return false;
    for (int i = 0; i < 4; ++i) {
        if (v[i] < 0 || v[i] > 255) return false;
        out[i] = static_cast<uint8_t>(v[i]);
    }
    return true;
}

void ReportNoConnection(const std::string& address) {
    char text[160];
    std::snprintf(text, sizeof text, "No connection to (%s - Port %u)!", address.c_str(),
                  static_cast<unsigned>(BcTcpPort));
    MessageBox(nullptr, text, ApplicationTitle, MB_OK | MB_ICONEXCLAMATION);
}

// The message of a refused status or login, when the result has one.
void ReportLoginFailure(int r, const std::string& address) {
    switch (r) {
        case bcresult::kNoConnection: ReportNoConnection(address); break;
        case bcresult::kTimeout:
            MessageBox(nullptr, "Login-Timeout!", ApplicationTitle, MB_OK | MB_ICONEXCLAMATION);
            break;
        case bcresult::kInvalidLogin:
            MessageBox(nullptr, "User name or password invalid!", ApplicationTitle,
                       MB_OK | MB_ICONEXCLAMATION);
            break;
        case bcresult::kUpdatesActive:
            MessageBox(nullptr, "Updates active!\n\nPlease retry later!", ApplicationTitle,
                       MB_OK | MB_ICONINFORMATION);
            break;
        case bcresult::kVersionTooOld:
            MessageBox(nullptr, VersionRequiredText, ApplicationTitle, MB_OK | MB_ICONINFORMATION);
            break;
        case bcresult::kReplacementsActive:
            MessageBox(nullptr,
                       "Initializations or replacements are active!\n\nPlease retry later!",
                       ApplicationTitle, MB_OK | MB_ICONINFORMATION);
            break;
        default: break;
    }
}

// A login that went no further: the link is marked closed and closed at once, so no request
// can travel over a connection that never logged in.
int Refuse(int r) {
    TQ7_Socket& socket = BcSocket();
    socket.OnClose();
    socket.Close();
    OnlinePaneRefresh = 1;
    return r;
}

// Waits at most 301 x 10 ms, about three seconds, for the connect to finish. On false the link
// object still exists, and the caller closes it.
bool Connect(const std::string& address) {
    TQ7_Socket& socket = BcSocket();
    socket.Create();
    socket.connected = 0;
    // A close asked for an earlier link (a refused login closes its socket at once, so the
    // frame never clears the mark) must not close this one in the middle of its login.
    socket.closed = 0;
    if (!socket.Connect(address, BcTcpPort)) return false;
    for (int poll = 0; poll < kConnectPolls; ++poll) {
        switch (socket.Link()->PollConnect()) {
            case TcpLink::ConnectState::kConnected: socket.OnConnect(); return true;
            case TcpLink::ConnectState::kFailed: return false;
            case TcpLink::ConnectState::kPending: TheClock().Sleep(10); break;
        }
    }
    return false;
}

}  // namespace

BC_Login::BC_Login() : Dialog(kBcLoginTemplate) {}

BC_Login& BcLoginDialog() {
    static BC_Login dialog;
    return dialog;
}

void BC_Login::DoDataExchange(DataExchange& dx) {
    DDX_Text(dx, IDC_BC_PASSWORD, password);
    DDX_Text(dx, IDC_BC_USER_NAME, userName);
}

bool BC_Login::OnInitDialog() {
    Dialog::OnInitDialog();
    uint8_t a[4];
    if (!ipAddress.empty()) {
        if (ParseAddress(ipAddress, a))
            Ctrl<IpAddressCtrl>(IDC_BC_IP_ADDRESS).SetAddress(a[0], a[1], a[2], a[3]);
        // The first confirmation and the focus choice wait for this timer, so they happen once the
        // dialog is up. Without an address it is not started, and confirmOnOpen is not acted on.
        SetTimer(kFocusTimer, 10);
    } else {
        GotoDlgCtrl(IDC_BC_IP_ADDRESS);
    }
    return true;
}

void BC_Login::OnTimer(int id) {
    if (id != kFocusTimer) return;
    KillTimer(kFocusTimer);
    if (confirmOnOpen) {
        // Cleared before OnOK, so if the entries are rejected the dialog stays open for normal
        // typing instead of confirming itself again.
        confirmOnOpen = false;
        OnOK();
        if (IsEnded()) return;
    }
    UpdateData(true);
    // The cursor goes to the password only when a user name is present and the password is
    // missing; in the other cases it starts at the user name.
    GotoDlgCtrl(userName.empty() || !password.empty() ? IDC_BC_USER_NAME : IDC_BC_PASSWORD);
}

void BC_Login::OnOK() {
    uint8_t a[4] = {};
    Ctrl<IpAddressCtrl>(IDC_BC_IP_ADDRESS).GetAddress(a[0], a[1], a[2], a[3]);
    char text[16];
    std::snprintf(text, sizeof text, "%d.%d.%d.%d", a[0], a[1], a[2], a[3]);
    ipAddress = text;
    UpdateData(true);
    if (a[3] == 0 || userName.empty() || password.empty()) {
        MessageBox(this, "Please enter a valid IP-Address, user name and password!", "Information",
                   MB_OK);
        return;
    }
    EndDialog(IDOK);
}

BcAddressWatch::BcAddressWatch() : address_(Settings().Text(ProjectSettings::kBcIpAddress, 16)) {}

// Compares with the text taken at construction, so an address changed and then changed back counts
// as unchanged.
bool BcAddressWatch::Changed() const {
    return Settings().Text(ProjectSettings::kBcIpAddress, 16) != address_;
}

// Unlike Refuse, this does not set the closed mark.
void BcCloseLink() {
    BcSocket().Close();
    OnlinePaneRefresh = 1;
}

int BcEnsureLogin() {
    TQ7_Socket& socket = BcSocket();
    // An open socket alone is not enough: a link whose login never succeeded is closed below and
    // built anew.
    if (socket.IsOpen() && socket.loggedIn) return bcresult::kOk;
    socket.Close();

    ProjectSettings& ps = Settings();
    BC_Login& dialog = BcLoginDialog();
    const std::string projectAddress = ps.Text(ProjectSettings::kBcIpAddress, 16);
    // Without a project address the dialog keeps what was last entered in this run. The project
    // holds its texts in Windows-1252, the dialog works in UTF-8.
    if (!projectAddress.empty()) {
        dialog.ipAddress = projectAddress;
        dialog.userName = Cp1252ToUtf8(ps.Text(ProjectSettings::kBcUserName, 16));
        dialog.password = Cp1252ToUtf8(ps.Text(ProjectSettings::kBcPassword, 16));
    }
    if (dialog.DoModal() != IDOK) return bcresult::kCancelled;

    if (!projectAddress.empty() && dialog.ipAddress != projectAddress) {
        std::string text = Format(
            "The entered IP-Address (%s) does not match with the IP-Address (%s) of the project "
            "data!\n\nThe entered IP-Address will be take over in the project data!",
            dialog.ipAddress, projectAddress);
        if (MessageBox(nullptr, text, ApplicationTitle, MB_OKCANCEL | MB_ICONQUESTION) != IDOK)
            return bcresult::kCancelled;
    }
    // The address taken over is project data, saved with the project.
    if (ps.Text(ProjectSettings::kBcIpAddress, 16) != dialog.ipAddress) ProjectModified = 1;
    ps.SetText(ProjectSettings::kBcIpAddress, 16, dialog.ipAddress);

    if (!Connect(dialog.ipAddress)) {
        socket.Close();
        ReportNoConnection(dialog.ipAddress);
        return bcresult::kNoConnection;
    }

    TheClock().Sleep(5);
    uint8_t telegram[bc::kTelegramBufferSize];
    uint8_t answer[bc::kAnswerBufferSize];
    if (!dialog.userName.empty()) {
        LastRequestTick = TheClock().TickCount();
        int r = BcCommand(telegram, bc::kStatus, answer);
        // Silence at the status request counts as no connection, while a timeout of the later
        // login command is reported as "Login-Timeout!".
        if (r == bcresult::kTimeout || r == bcresult::kNoConnection) r = bcresult::kNoConnection;
        if (r != 0) {
            ReportLoginFailure(r, dialog.ipAddress);
            return Refuse(r);
        }
    }

    if (!TimeSharedRfMessage.empty()) {
        std::string text = Format(
            "Attention, during a online connection no time-shared RF-Channels are "
            "executed!\n\n%s\n\nDo TQ 7 Login?",
            TimeSharedRfMessage);
        if (MessageBox(nullptr, text, ApplicationTitle, MB_YESNO | MB_ICONQUESTION) != IDYES) {
            // Dropped on a refusal, so the declined notice is not left behind.
            TimeSharedRfMessage.clear();
            return Refuse(bcresult::kDeclined);
        }
    }

    if (int r = BcCommand(telegram, bc::kLogin, answer); r != 0) {
        ReportLoginFailure(r, dialog.ipAddress);
        return Refuse(r);
    }

    // A project other than the one on the bus controller is worth a question before it is
    // programmed into the head-end: asked at every login but the one right after this
    // project was transmitted (another PC may have transmitted its own in between).
    const uint32_t localId = static_cast<uint32_t>(ps.ProjectIdentity());
    // An id of 0 on either side means there is nothing to compare: local 17 and stored 23 ask,
    // local 17 and stored 0 do not.
    if (BcProjectIdCheckPending && localId != 0 && BcStoredProjectId != 0 &&
        localId != BcStoredProjectId) {
        if (MessageBox(nullptr,
                       "Attention, the local open project differs from\nthe project stored on the "
                       "TQ-7!\n\nContinue anyway?",
                       ApplicationTitle, MB_YESNO | MB_ICONQUESTION) != IDYES)
            return Refuse(bcresult::kDeclined);
    }

    socket.closed = 0;
    socket.loggedIn = true;
    // Armed again here, so a skipped check skips this one login only.
    BcProjectIdCheckPending = 1;
    ReplacementText.clear();
    // Marks of an earlier login whose link dropped describe a list this login reads anew.
    if (ReplacementMarksApplied) UndoReplacementMarks();
    // The mode stays 0 unless the fetch succeeds. A failed fetch alone does not fail the login;
    // only a link lost meanwhile does, which is tested next.
    ReplacementMode = 0;
    if (FetchReplaceStatus() == 0) {
        ReplacementMode = 1;
        EvaluateReplaceStatus();
    }
    if (!socket.IsOpen()) {
        ReplacementMode = 0;
        ReportNoConnection(dialog.ipAddress);
        return Refuse(bcresult::kNoConnection);
    }
    OnlinePaneRefresh = 1;
    DeviceDataWritten = 0;
    // Taken again at the end, since the questions above may have stood open for a long time.
    LastRequestTick = TheClock().TickCount();
    return bcresult::kOk;
}

}  // namespace koprana
