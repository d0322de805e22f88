#pragma once

// The main frame as the receiver of the user messages that windows and routines of the
// subsystems post to it. The application installs its frame at start; without one (tests
// that do not need the frame) posting does nothing.

#include "toolkit/WinTypes.h"

namespace koprana {

class Window;

// User messages the main frame understands, each posted with wParam 1.
constexpr unsigned WM_SYSTEM_WINDOW_CLOSED = WM_USER + 5;
constexpr unsigned WM_PROJECT_MODIFIED = WM_USER + 7;
constexpr unsigned WM_PROJECT_UNMODIFIED = WM_USER + 8;
constexpr unsigned WM_CHANNEL_OVERVIEW_CLOSED = WM_USER + 9;
constexpr unsigned WM_REMOTE_WINDOW_CLOSED = WM_USER + 10;
constexpr unsigned WM_RUN_UPDATE_INSTALLER = WM_USER + 11;

void SetMainFrameWindow(Window* frame);
Window* MainFrameWindow();

// Posts WM_PROJECT_MODIFIED to the main frame, so the project is asked to be saved.
void PostProjectModified();

}  // namespace koprana
