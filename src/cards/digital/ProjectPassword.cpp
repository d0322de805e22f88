#include "cards/digital/ProjectPassword.h"

#include "project/Globals.h"
#include "project/ProjectTables.h"
#include "resources/ProgrammingTemplates.h"
#include "toolkit/UiHost.h"
#include "toolkit/WinTypes.h"

namespace koprana {

PassworteingabeDlg::PassworteingabeDlg() : Dialog(kPasswordPromptTemplate) {}

void PassworteingabeDlg::DoDataExchange(DataExchange& dx) {
    DDX_Text(dx, IDC_PASSWORD_PROMPT_TEXT, m_Prompt);
    DDX_Text(dx, IDC_PASSWORD_PROMPT_EDIT, m_Entered);
}

bool PasswordMatches(const std::string& entered) {
    const uint8_t* stored = Settings().bytes + ProjectSettings::kPassword;
    for (size_t i = 0; i < kPasswordChars && stored[i] != 0; ++i) {
        const int plain = stored[i] - kPasswordScramble - static_cast<int>(i);
        if (i >= entered.size() || static_cast<uint8_t>(entered[i]) != (plain & 0xFF)) return false;
    }
    return true;
}

void StorePassword(const std::string& password) {
    uint8_t* stored = Settings().bytes + ProjectSettings::kPassword;
    for (size_t i = 0; i <= kPasswordChars; ++i) stored[i] = 0;
    for (size_t i = 0; i < password.size() && i < kPasswordChars; ++i)
        stored[i] = static_cast<uint8_t>(static_cast<uint8_t>(password[i]) + kPasswordScramble +
                                         static_cast<int>(i));
}

int AskProjectPassword(Window* window) {
    if (Settings().bytes[ProjectSettings::kPasswordSet] == 0 || ProjectPasswordGiven != 0) return 1;
    PassworteingabeDlg dlg;
    dlg.m_Prompt = "Bitte Passwort eingeben:";
    if (dlg.DoModal(window) != IDOK) return 0;
    if (!PasswordMatches(dlg.m_Entered)) {
        MessageBox(window, "The input password is incorrect!", "Information",
                   MB_OK | MB_ICONEXCLAMATION);
        return 0;
    }
    ProjectPasswordGiven = 1;
    return 1;
}

}  // namespace koprana
