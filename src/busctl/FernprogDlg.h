#pragma once

#include <cstdint>
#include <string>

#include "toolkit/Dialog.h"
#include "ui/ModelessWindows.h"

namespace koprana {

// "Remote programming": prepares the PC's modem with AT commands, dials the head-end's bus
// controller, proves the caller with the identification code and keeps the line, so that
// every bus request goes over the modem until the person hangs up or five minutes pass
// without one. Modeless; the main frame owns it and destroys it on WM_REMOTE_WINDOW_CLOSED.
class FernprogDlg : public Dialog {
public:
    static constexpr int kSetUpTimer = 113;
    static constexpr uint32_t kSetUpStepMs = 1000;
    static constexpr int kWatchdogTimer = 102;
    static constexpr uint32_t kWatchdogMs = 10000;
    static constexpr int kIdleTicksToHangUp = 28;
    static constexpr int kPortCount = 50;

    explicit FernprogDlg(Window* owner = nullptr);
    ~FernprogDlg() override;

    // The frame's flag that a modem connection is up; set on connection, cleared when it
    // ends.
    void AttachOnlineFlag(int32_t* flag) { onlineFlag_ = flag; }

    bool OnInitDialog() override;
    void DoDataExchange(DataExchange& dx) override;
    void OnOK() override;
    void OnCancel() override;
    void OnTimer(int id) override;

    // The call button: ends a call being set up, hangs up a connection, or starts a call.
    void OnCallButton();
    // Checks the dialog's data and the modem's port and starts the set-up steps.
    void CallHeadEnd();
    // "+++" and "ath": ends the connection unless the escape fails.
    void HangUp();
    // Shows the project's port, call number and code, unless a call is being set up or up.
    void TakeProjectModemData();
    // Drops the call number and code typed for the project that was closed.
    void ForgetTypedData() {
        m_Number.clear();
        m_Code.clear();
    }
    // The modem's port can be opened: 1, else 0 after its message.
    int CheckModemPort();

    // 0 idle, 1-4 the set-up steps.
    int CallState() const { return callState_; }
    bool Online() const { return online_ != 0; }
    int IdleTicks() const { return idleTicks_; }

protected:
    void OnDestroy() override;

private:
    // The project's port, call number and code into the dialog's data.
    void LoadProjectModemData();
    // While connected the window stays: true after the message `text`.
    bool RefusedWhileOnline(const char* text);
    // Keeps the dialog data and has the owner destroy the window (or destroys it itself).
    void Close();
    void SetUpStep();
    void Dial();
    void Connected();
    void WrongCode();
    void WatchdogTick();
    // A call attempt that ends without a connection.
    void EndAttempt();
    void SetOnline(int online);
    void SetProgress(int pos);
    void SetStatus(const std::string& text);
    void SetCallButton(bool disconnect, bool enabled);

    Window* owner_;
    int32_t* onlineFlag_ = nullptr;
    int callState_ = 0;
    int online_ = 0;
    int idleTicks_ = 0;
    std::string number_;  // the number to dial, then the modem's answer line
    std::string code_;
    // Dialog data.
    int m_Port = 0;
    std::string m_Number;
    std::string m_Code;
};

// The remote-programming window as the main frame drives it.
class RemoteProgrammingWindow : public RemoteWindowPort {
public:
    explicit RemoteProgrammingWindow(Window* owner) : window_(owner) {}
    bool Available() const override { return true; }
    bool Exists() const override { return window_.HasHandle(); }
    void AttachOnlineFlag(int32_t* flag) override { window_.AttachOnlineFlag(flag); }
    void Create() override { window_.Create(nullptr); }
    bool Connected() const override { return window_.Online(); }
    bool MinimizedOrMaximized() const override { return window_.IsIconic() || window_.IsZoomed(); }
    void Restore() override;
    void HangUp() override { window_.HangUp(); }
    void Destroy() override { window_.DestroyWindow(); }
    void ForgetProject() override;
    void TakeProjectModemData() override;
    FernprogDlg& Dialog() { return window_; }

private:
    FernprogDlg window_;
};

}  // namespace koprana
