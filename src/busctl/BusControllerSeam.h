#pragma once

// What the main frame and the project data dialog need of the bus-controller TCP link and
// of the bus-controller services (project transmit and import). The defaults are the real
// link and services; tests put their own stand-in here.

#include <cstdint>
#include <string>

namespace koprana {

class ProgressBar;

class BusControllerServices {
public:
    virtual ~BusControllerServices() = default;

    // --- the TCP link ---
    // The socket is connected and logged in.
    virtual bool LinkOpen() const;
    // The link itself asked to be closed (a refused or declined login), or the bus
    // controller closed it.
    virtual bool LinkCloseRequested() const;
    // Closes the socket; there is no logout telegram.
    virtual void CloseLink();
    // The login dialog's IP address, user name and password.
    virtual std::string LoginIpAddress() const;
    // Prefills the login dialog and lets it confirm itself as soon as it opens.
    virtual void PrefillLogin(const std::string& ip, const std::string& user,
                              const std::string& password);
    // The text of the next time-shared RF channel and of the active replacements.
    virtual std::string TimeSharedRfText() const;
    virtual std::string ReplacementText() const;

    // Logs in when the link is not open yet: 0 when logged in, else the shown failure.
    virtual int Login();

    // --- the bus-controller services ---
    // Sends the project and its files to the bus controller; 0 when all went over.
    virtual int ExportProjectToBc(ProgressBar* progress);
    // Fetches the bus controller's project files into the import folder; 0 when all came.
    virtual int ImportProjectFromBc();
};

// The services in force; never null.
BusControllerServices& BusController();
// Null restores the stand-in.
void SetBusController(BusControllerServices* services);

}  // namespace koprana
