#pragma once

#include "toolkit/Template.h"

namespace koprana {

// The program information ("Information") with the search for a program update.
constexpr int IDD_ABOUT = 100;
enum AboutControl : int {
    IDC_ABOUT_PROGRESS = 1163,
    IDC_ABOUT_ICON = 1581,
    IDC_ABOUT_NAME = 1582,
    IDC_ABOUT_STATE = 2080,
    IDC_ABOUT_VERSION = 2081,
};
// The application's icon in the program's bitmap set.
inline constexpr const char* kApplicationIcon = "app_icon";
extern const DialogTemplate kAboutTemplate;

}  // namespace koprana
