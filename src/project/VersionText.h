#pragma once

#include <string>

namespace koprana {

// The program's name: the main window's title and the caption of messages without one.
extern const char* const ApplicationTitle;

// "Version 6.80": the program version shown in the status bar and sent at login.
extern const char* const ProgramVersion;

// Status pane 2: "  Version 6.80  (12 Dec 2026)" with the date of this build.
std::string VersionPaneText();

}  // namespace koprana
