/*
 * Holds the project's write password in the settings record as scrambled bytes and runs the
 * dialogs that ask for it, set it and switch it on or off. Both AskProjectPassword and
 * PasswortschutzMTPDlg show a PassworteingabeDlg and hand its entry to PasswordMatches. A new
 * password has to pass PasswordStorable before StorePassword writes it. The shared state is the
 * switch byte at kPasswordSet, the bytes at kPassword and ProjectPasswordGiven.
 */
#include "cards/digital/ProjectPassword.h"

#include "project/Globals.h"
#include "project/ProjectTables.h"
#include "project/Windows1252.h"
#include "resources/ProgrammingTemplates.h"
#include "toolkit/UiHost.h"
#include "toolkit/WinTypes.h"

namespace koprana {

PassworteingabeDlg::PassworteingabeDlg() : Dialog(kPasswordPromptTemplate) {}

void PassworteingabeDlg::DoDataExchange(DataExchange& dx) {
    DDX_Text(dx, IDC_PASSWORD_PROMPT_TEXT, m_Prompt);
    DDX_Text(dx, IDC_PASSWORD_PROMPT_EDIT, m_Entered);
}

bool PasswordMatches(const std::string& typed) {
    const std::string entered = Utf8ToCp1252(typed);
    // A character the project's character set lacks would compare as '?', so that any
    // such character, or a '?', passed for it.
    const bool exact = Cp1252EqualsUtf8(entered, typed);
    const uint8_t* stored = Settings().bytes + ProjectSettings::kPassword;
    for (size_t i = 0; i < kPasswordChars && stored[i] != 0; ++i) {
        // Undoes Scrambled. An 'A' (0x41) at position 2 is stored as 0x41 + 0x2B + 2 = 0x6E and
        // comes back as 0x41. A sum above 255 was cut to a byte, so the difference can be negative
        // until the mask mends it: 0xE4 at position 0 is stored as 0x0F, and 15 - 43 = -28 masks
        // to 0xE4.
        const int plain = stored[i] - kPasswordScramble - static_cast<int>(i);
        if (!exact || i >= entered.size() || static_cast<uint8_t>(entered[i]) != (plain & 0xFF))
            return false;
    }
    return true;
}

namespace {

uint8_t Scrambled(const std::string& password, size_t i) {
    return static_cast<uint8_t>(static_cast<uint8_t>(password[i]) + kPasswordScramble +
                                static_cast<int>(i));
}

}  // namespace

bool PasswordStorable(const std::string& typed) {
    const std::string password = Utf8ToCp1252(typed);
    if (!Cp1252EqualsUtf8(password, typed)) return false;
    // Characters after the sixth are not tested because StorePassword drops them. The refused
    // character depends on the place: 0xD5 scrambles to 0 at position 0 (0xD5 + 0x2B = 0x100),
    // 0xD4 at position 1.
    for (size_t i = 0; i < password.size() && i < kPasswordChars; ++i)
        if (Scrambled(password, i) == 0) return false;
    return true;
}

void StorePassword(const std::string& typed) {
    const std::string password = Utf8ToCp1252(typed);
    uint8_t* stored = Settings().bytes + ProjectSettings::kPassword;
    // Clears seven bytes, the six characters and the one after them. PasswordMatches stops at the
    // first zero, so the tail of a longer old password would still be asked if it stayed behind a
    // shorter new one.
    for (size_t i = 0; i <= kPasswordChars; ++i) stored[i] = 0;
    for (size_t i = 0; i < password.size() && i < kPasswordChars; ++i)
        stored[i] = Scrambled(password, i);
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
    // Set only after a right entry, so a cancelled or wrong one is asked again at the next call.
    ProjectPasswordGiven = 1;
    return 1;
}

PasswortschutzMTPDlg::PasswortschutzMTPDlg() : Dialog(kPasswordProtectionTemplate) {
    OnCommand(IDC_PASSWORD_PROTECTION_ON, [this] { OnSwitch(); });
}

bool PasswortschutzMTPDlg::OnInitDialog() {
    Dialog::OnInitDialog();
    m_Check = Settings().bytes[ProjectSettings::kPasswordSet] != 0 ? 1 : 0;
    CheckDlgButton(IDC_PASSWORD_PROTECTION_ON, m_Check ? BST_CHECKED : BST_UNCHECKED);
    return true;
}

void PasswortschutzMTPDlg::OnSwitch() {
    m_Check = IsDlgButtonChecked(IDC_PASSWORD_PROTECTION_ON) == BST_CHECKED ? 1 : 0;
    // A reference into the settings record: a change made here holds at once, before the dialog is
    // closed with OK.
    uint8_t& on = Settings().bytes[ProjectSettings::kPasswordSet];
    PassworteingabeDlg prompt;
    if (on == 1) {
        prompt.m_Prompt = "Enter actual password:";
        if (prompt.DoModal(this) == IDOK) {
            if (PasswordMatches(prompt.m_Entered)) {
                on = 0;
                return;
            }
            MessageBox(this, "The input password is incorrect!", "Information",
                       MB_OK | MB_ICONEXCLAMATION);
        }
        m_Check = 1;
    } else {
        prompt.m_Prompt = "Enter a new password (max. 6 character):";
        if (prompt.DoModal(this) == IDOK) {
            if (PasswordStorable(prompt.m_Entered)) {
                StorePassword(prompt.m_Entered);
                on = 1;
                return;
            }
            MessageBox(this,
                       "This password can not be stored: one of its characters can not stand "
                       "at its place.\n\nPlease choose another password!",
                       "Information", MB_OK | MB_ICONEXCLAMATION);
        }
        // Without a new password the protection stays off: Close would otherwise switch it
        // on with whatever password was stored before.
        m_Check = 0;
    }
    // Reached only when the change did not go through. The click has already altered the box, so
    // it is put back to the state before it; the successful paths return earlier and leave it as
    // clicked.
    CheckDlgButton(IDC_PASSWORD_PROTECTION_ON, m_Check ? BST_CHECKED : BST_UNCHECKED);
}

void PasswortschutzMTPDlg::OnOK() {
    m_Check = IsDlgButtonChecked(IDC_PASSWORD_PROTECTION_ON) == BST_CHECKED ? 1 : 0;
    // Written as 0 or 1. OnInitDialog shows any nonzero byte as ticked, while OnSwitch takes only
    // the value 1 as switched on.
    Settings().bytes[ProjectSettings::kPasswordSet] = static_cast<uint8_t>(m_Check);
    Dialog::OnOK();
}

}  // namespace koprana
