#pragma once

#include <functional>
#include <string>

namespace koprana {

// Starting other programs: a file opened with the desktop's viewer for its kind (the help
// file), or a program run directly (a downloaded installer). Neither waits for it.
// Returns whether it could be started.
bool OpenWithDesktop(const std::string& path);
// RunProgram gives the file its owner's execute permission first.
bool RunProgram(const std::string& path);

// Tests: every start goes to `runner` (the verb is "open" or "run") instead; an empty
// function restores the real starts.
using ShellRunner = std::function<bool(const std::string& verb, const std::string& path)>;
void SetShellRunner(ShellRunner runner);

}  // namespace koprana
