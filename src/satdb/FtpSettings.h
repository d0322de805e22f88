#pragma once

// The FTP server of the satellite databases, kept in koprana_pc_ftp.cfg in ProgramDir:
// "[FTP_Settings]" and the lines "Server=", "Dir=", "User=", "Password=" with CR LF ends.

#include <string>

namespace koprana {

class Window;

inline constexpr const char* kFtpSettingsFile = "koprana_pc_ftp.cfg";
// The supplier's server when none is set; a placeholder to be replaced by a real host.
inline constexpr const char* kDefaultFtpServer = "ftp.satellite-databases.example";

void DefaultFtpSettings(std::string& server, std::string& directory, std::string& user,
                        std::string& password);

// The four texts from the file, or the defaults when the file, its section or both server
// and password are missing. Values lose only the CR and LF of their line, at most 259
// characters are kept.
void ReadFtpSettings(std::string& server, std::string& directory, std::string& user,
                     std::string& password);

// Writes the file whole (owner-only permissions, through a temporary file). When server and
// password are both empty the defaults go into all four texts first. False, and the old file
// untouched, when it could not be written; nothing is shown.
bool WriteFtpSettings(std::string& directory, std::string& server, std::string& password,
                      std::string& user);

struct FtpServerTexts {
    std::string server, directory, user, password;
};

// "FTP-Server settings" of the download dialog: read the settings, let the person edit them
// in the FTP-Server dialog and write back what the dialog holds, however it was closed. The
// texts written are returned: the download goes on with them also when the file could not be
// written.
FtpServerTexts EditFtpServerSettings(Window* owner);

}  // namespace koprana
