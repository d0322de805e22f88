#pragma once

// The project's write password that guards programming the filter function of the twin
// transmodulators: the prompt, the check of an entry against the stored form, and the
// scrambling that the protection dialog stores a new password with.

#include <string>

#include "toolkit/Dialog.h"

namespace koprana {

// The password prompt; the caller sets the prompt, runs it and reads the entry after OK.
class PassworteingabeDlg : public Dialog {
public:
    PassworteingabeDlg();
    void DoDataExchange(DataExchange& dx) override;

    std::string m_Prompt;
    std::string m_Entered;
};

// The project's write-password switch: ticking it sets a new password and switches the
// protection on, clearing it asks for the current password first.
class PasswortschutzMTPDlg : public Dialog {
public:
    PasswortschutzMTPDlg();
    bool OnInitDialog() override;
    void OnOK() override;

    int m_Check = 0;

private:
    void OnSwitch();
};

// Each stored byte is the character plus this constant plus its position.
inline constexpr int kPasswordScramble = 0x2B;
inline constexpr size_t kPasswordChars = 6;

// Entries are compared and stored in the project's 8-bit character set (Windows-1252).
// Whether an entry matches the stored password: every stored character (at most six) must
// equal the entered one at its place; characters entered beyond the stored ones count not.
bool PasswordMatches(const std::string& entered);
// Whether a new password keeps every character in its stored form: a character that
// scrambles to 0 at its place would end the stored password there, and the characters from
// it on would never be asked.
bool PasswordStorable(const std::string& entered);
// Stores a new password (at most six characters) scrambled, the rest of the field zero.
void StorePassword(const std::string& password);

// With the project's protection on and the password not given yet in this run, asks for it.
// 1 go on, 0 stop (cancelled, or wrong after its message).
int AskProjectPassword(Window* window);

}  // namespace koprana
