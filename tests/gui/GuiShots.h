#pragma once

// Program windows for the GUI smoke test. Each window's file registers its own shot, so
// adding a window never touches the test's main:
//
//   static GuiShotRegistration shot("lcn_editor", [](CMainFrame& frame, const QString& folder) {
//       ... open the window as the program fills it, SaveScreenshot(...), close it ...
//   });
//
// The shots run in the order of their names, after the main frame's own checks.

#include <QString>
#include <functional>

namespace koprana {

class CMainFrame;

using GuiShot = std::function<void(CMainFrame& frame, const QString& folder)>;

struct GuiShotRegistration {
    GuiShotRegistration(const char* name, GuiShot shot);
};

// Runs every registered shot.
void RunRegisteredShots(CMainFrame& frame, const QString& folder);

}  // namespace koprana
