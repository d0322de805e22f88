#pragma once

// What the main frame and the project data dialog need of the bus-controller TCP link and
// of the bus-controller services (project transmit and import). The link is the real one;
// the services do not exist yet: until they do, the transmit refuses and the import does
// nothing. Tests put their own stand-in here.

#include <cstdint>
#include <string>

namespace koprana {

class Window;

class BusControllerServices {
public:
    virtual ~BusControllerServices() = default;

    // --- the TCP link ---
    // The socket is connected and logged in.
    virtual bool LinkOpen() const;
    // The link itself asked to be closed (a refused or declined login).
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

    // --- the bus-controller services ---
    // Sends the project and its files to the bus controller; 0 when all went over. (Not
    // built yet: refuses.)
    virtual int ExportProjectToBc(Window* /*progress*/) { return 1; }
    // Starts a new project and imports the bus controller's project into it. (Not built
    // yet: does nothing.)
    virtual void ImportProjectFromBc() {}
};

// The services in force; never null.
BusControllerServices& BusController();
// Null restores the stand-in.
void SetBusController(BusControllerServices* services);

// The modem's COM port while a remote-programming connection is online.
extern char ModemPortName[6];

}  // namespace koprana
