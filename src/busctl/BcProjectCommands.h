#pragma once

// The bus-controller menu's project commands: transmit the project, import an unknown
// project, log in and log out. They reach the main frame only through BcFramePort.

#include <string>

namespace koprana {

class Window;

// What these commands need of the main frame.
class BcFramePort {
public:
    virtual ~BcFramePort() = default;
    // The window that owns the prompts.
    virtual Window* Owner() = 0;
    // Writes the project: Save, or Save as for an untitled project. 1 when written; 0 when
    // the file dialog was cancelled (silently) or the write failed (after its message).
    virtual int SaveProject() = 0;
    // Starts an empty project without the project data dialog; 0 when the person cancelled
    // the close prompt.
    virtual int StartNewProject() = 0;
    // Reads the project file into the tables and shows it; 1 when loaded.
    virtual int OpenProject(const std::string& path) = 0;
    // Sends the project to the bus controller (ExportProjectToBc without a progress bar).
    virtual int ExportProject() = 0;
    // Fetches the bus controller's project (ImportProjectFromBc).
    virtual int ImportProject() = 0;
    // Logs in (BcEnsureLogin).
    virtual int Login() = 0;
    // The link to the bus controller is open.
    virtual bool LinkOpen() = 0;
    // Asks the frame to close the link on its next timer tick (the logout).
    virtual void RequestLinkClose() = 0;
};

void TransmitProjectToBc(BcFramePort& frame);
void ImportUnknownProjectFromBc(BcFramePort& frame);
void LoginToBc(BcFramePort& frame);
void LogoutFromBc(BcFramePort& frame);

// The menu entries' enabling rules, by command id (the four ids of these commands; any
// other id: false).
bool BcProjectCommandEnabled(int id, bool linkOpen);

}  // namespace koprana
