#pragma once

#include "toolkit/Template.h"

namespace koprana {

// The write-password prompt ("Password for MTP-Function").
constexpr int IDD_PASSWORD_PROMPT = 201;
enum PasswordPromptControl : int {
    IDC_PASSWORD_PROMPT_TEXT = 1101,
    IDC_PASSWORD_PROMPT_EDIT = 1102,
};
extern const DialogTemplate kPasswordPromptTemplate;

// The switch of the write password ("Password protection for MTP-Function").
constexpr int IDD_PASSWORD_PROTECTION = 200;
enum PasswordProtectionControl : int {
    IDC_PASSWORD_PROTECTION_ON = 1551,
};
extern const DialogTemplate kPasswordProtectionTemplate;

// The confirmation of a head-end programming run ("Program System").
constexpr int IDD_PROGRAM_SYSTEM = 193;
enum ProgramSystemControl : int {
    IDC_PS_PROGRAM_HEAD_END = 1468,
    IDC_PS_NIT_ONLY = 1469,
};
extern const DialogTemplate kProgramSystemTemplate;

}  // namespace koprana
