/*
 * Keeps one main frame pointer, which it does not own, and posts to it while set.
 */
#include "ui/FrameMessages.h"

#include "toolkit/Window.h"

namespace koprana {

namespace {
Window* frame = nullptr;
}

void SetMainFrameWindow(Window* w) {
    frame = w;
}

Window* MainFrameWindow() {
    return frame;
}

void PostProjectModified() {
    if (frame) frame->PostMessage(WM_PROJECT_MODIFIED, 1);
}

}  // namespace koprana
