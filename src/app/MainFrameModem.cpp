// The main frame's side of remote programming: the command that opens and closes the
// remote-programming window, and the hang-up of a connection that has no window any more.
#include <string>

#include "app/MainFrame.h"
#include "comm/BcLink.h"
#include "comm/ModemCommand.h"
#include "project/Globals.h"
#include "toolkit/UiHost.h"
#include "toolkit/WinTypes.h"

namespace koprana {

void CMainFrame::OnModemOnline() {
    if (remoteWindowShown_) {
        if (remoteWindow_->MinimizedOrMaximized()) {
            remoteWindow_->Restore();
            return;
        }
        if (remoteWindow_->Connected()) {
            MessageBox(this, "Please terminate the online connection first!", "Information!",
                       MB_OK | MB_ICONEXCLAMATION);
            return;
        }
        remoteWindow_->Destroy();
        remoteWindowShown_ = 0;
        return;
    }
    if (!remoteWindow_->Exists()) {
        remoteWindow_->AttachOnlineFlag(&ModemConnected);
        remoteWindow_->Create();
    }
    remoteWindowShown_ = 1;
}

int CMainFrame::EndOnlineConnection() {
    std::string none;
    if (ModemCommand(none, this, kModemEscape) != 0 ||
        ModemCommand(none, this, kModemHangUp) != 0) {
        MessageBox(this, "Fehler beim Verbindungsabbau!", "Fehler!", MB_OK | MB_ICONEXCLAMATION);
        return 0;
    }
    MessageBox(this, "The Online connection was terminated successful!", "Information!",
               MB_OK | MB_ICONINFORMATION);
    // The line is down: requests take the interface again and the modem's port is free.
    ModemConnected = 0;
    ModemOnline = 0;
    CloseModemPort();
    OnlinePaneRefresh = 1;
    TickOnlinePane();
    return 1;
}

}  // namespace koprana
