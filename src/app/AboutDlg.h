#pragma once

#include <cstdint>
#include <string>

#include "toolkit/Dialog.h"

namespace koprana {

class CMainFrame;

// The installer of a downloaded program update, inside the folder made for that search;
// the main frame starts it once the box has closed with the update ready.
extern std::string UpdateInstallerPath;

// Where the program looks for updates: a host name and a port (0: the FTP default). Tests
// point it at a server of their own; an empty host restores the compiled-in one.
void SetUpdateEndpoint(const std::string& host, int port);
std::string UpdateServerName();

// "Information": the program's name and version, and "Search for updates..". The search is
// the dialog's cancel command, so Escape and the close box start it as well; only "&Close"
// ends the box without one. When an update was downloaded, unpacked and accepted the box
// closes with OK and m_UpdateReady is 1.
class CAboutDlg : public Dialog {
public:
    static constexpr const char* kUpdateDirectory = "PC-Software";
    static constexpr const char* kArchivePattern = "Koprana_Software*.zip";

    CAboutDlg();

    int m_UpdateReady = 0;
    int64_t m_FileTime = 0;  // the archive's last write on the server, Unix seconds UTC
    int m_RemoteVersion = 100;

    void DoDataExchange(DataExchange& dx) override;
    bool OnInitDialog() override;
    void CheckForProgramUpdate();

    // major x 100 + minor of "Version 6.80" (from its first digit on) and of an archive name
    // "Koprana_Software_v681.zip"; 100 when the text does not fit.
    static int OwnVersion();
    static int ArchiveVersion(const std::string& name);

private:
    bool Unpack(const std::string& archive, const std::string& folder, std::string& installer);
    void EndSearch();
};

// "Program inf&ormation": runs the box and, when an update is ready, has the frame start its
// installer.
void RunAboutBox(CMainFrame& frame);

}  // namespace koprana
