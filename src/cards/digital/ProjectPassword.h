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

// Each stored byte is the character plus this constant plus its position.
inline constexpr int kPasswordScramble = 0x2B;
inline constexpr size_t kPasswordChars = 6;

// Whether an entry matches the stored password: every stored character (at most six) must
// equal the entered one at its place; characters entered beyond the stored ones count not.
bool PasswordMatches(const std::string& entered);
// Stores a new password (at most six characters) scrambled, the rest of the field zero.
void StorePassword(const std::string& password);

// With the project's protection on and the password not given yet in this run, asks for it.
// 1 go on, 0 stop (cancelled, or wrong after its message).
int AskProjectPassword(Window* window);

}  // namespace koprana
