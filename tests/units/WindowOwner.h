#pragma once

#include <cstdint>
#include <map>

#include "toolkit/Window.h"
#include "ui/FrameMessages.h"

namespace koprana {

// The owner of a base-unit window in the tests: counts the user messages it receives.
class WindowOwner : public Window {
public:
    WindowOwner() {
        Create();
        for (unsigned m : {WM_PROJECT_MODIFIED, WM_PROJECT_UNMODIFIED, WM_SYSTEM_WINDOW_CLOSED,
                           WM_CHANNEL_OVERVIEW_CLOSED})
            OnMessage(m, [this, m](uintptr_t, intptr_t) { ++count[m]; });
    }
    std::map<unsigned, int> count;
};

}  // namespace koprana
