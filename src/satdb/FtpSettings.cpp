#include "satdb/FtpSettings.h"

#include <cstdio>

#include "platform/Files.h"
#include "project/FileSearch.h"
#include "project/Globals.h"
#include "satdb/FTP_ServerDlg.h"

namespace koprana {

namespace {

constexpr int kValueChars = 259;

std::string SettingsPath() {
    const auto found = FindPathIgnoringCase(ProgramDir, kFtpSettingsFile);
    return found ? *found : JoinPath(ProgramDir, kFtpSettingsFile);
}

// The rest of the line behind a key found from the current position, without its CR LF.
bool ReadValue(std::FILE* f, const char* key, std::string& value) {
    if (!SeekKeyInFile(key, f, 0, 0)) return false;
    char line[kValueChars + 1] = {0};
    ReadTextLine(line, sizeof line, f);
    value = line;
    return true;
}

}  // namespace

void DefaultFtpSettings(std::string& server, std::string& directory, std::string& user,
                        std::string& password) {
    server = kDefaultFtpServer;
    directory = "SAT";
    user = "anonymous";
    password = "morab";
}

void ReadFtpSettings(std::string& server, std::string& directory, std::string& user,
                     std::string& password) {
    server.clear();
    directory.clear();
    user.clear();
    password.clear();
    std::FILE* f = std::fopen(SettingsPath().c_str(), "rb");
    if (f == nullptr) return DefaultFtpSettings(server, directory, user, password);
    // The keys are searched for anyway: the line end behind the header is not skipped blindly,
    // which would eat a character of the next line in a file with LF line ends.
    if (!SeekKeyInFile("[FTP_Settings]", f, 0, 0)) {
        std::fclose(f);
        return DefaultFtpSettings(server, directory, user, password);
    }
    // Each key is looked for behind the one before: keys out of order are lost.
    ReadValue(f, "Server=", server);
    ReadValue(f, "Dir=", directory);
    ReadValue(f, "User=", user);
    ReadValue(f, "Password=", password);
    std::fclose(f);
    if (server.empty() && password.empty()) DefaultFtpSettings(server, directory, user, password);
}

bool WriteFtpSettings(std::string& directory, std::string& server, std::string& password,
                      std::string& user) {
    if (server.empty() && password.empty()) DefaultFtpSettings(server, directory, user, password);
    const std::string text = "[FTP_Settings]\r\nServer=" + server + "\r\nDir=" + directory +
                             "\r\nUser=" + user + "\r\nPassword=" + password + "\r\n";
    return WriteFileAtomically(
        SettingsPath(),
        std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(text.data()), text.size()), 0600);
}

FtpServerTexts EditFtpServerSettings(Window* owner) {
    FTP_ServerDlg dialog;
    ReadFtpSettings(dialog.m_Server, dialog.m_Directory, dialog.m_User, dialog.m_Password);
    dialog.DoModal(owner);
    WriteFtpSettings(dialog.m_Directory, dialog.m_Server, dialog.m_Password, dialog.m_User);
    return {dialog.m_Server, dialog.m_Directory, dialog.m_User, dialog.m_Password};
}

}  // namespace koprana
