#pragma once

#include <string>

#include "toolkit/Dialog.h"

namespace koprana {

// The bus controller's login dialog: IP address, user name and password, each entered text
// at most 15 characters. One instance lives for the whole run and keeps what was entered.
class BC_Login : public Dialog {
public:
    BC_Login();

    std::string ipAddress;  // "%d.%d.%d.%d"
    std::string userName;
    std::string password;
    // Set by a transmit file: the dialog confirms itself as soon as it is open.
    bool confirmOnOpen = false;

    void DoDataExchange(DataExchange& dx) override;
    bool OnInitDialog() override;
    void OnOK() override;
    void OnTimer(int id) override;

    static constexpr int kFocusTimer = 106;
};

BC_Login& BcLoginDialog();

// Makes sure the link to the bus controller is up and logged in: asks for the login when it
// is not, connects, checks the bus controller's state and logs in. Returns 0 only with a
// logged-in link; otherwise a BcLoginResult whose message has been shown, and the link is
// closed.
int BcEnsureLogin();

// The bus controller's address as the project holds it, taken before an export of a project
// just saved: a login inside the export may take over another address, which the save did not
// carry, so the project must then stay marked (or be saved again).
class BcAddressWatch {
public:
    BcAddressWatch();
    bool Changed() const;

private:
    std::string address_;
};

// The text prepared when the bus controller asks for a newer program version.
extern std::string VersionRequiredText;

// Closes the link (no logout telegram exists); the next request logs in again.
void BcCloseLink();

}  // namespace koprana
