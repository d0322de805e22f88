#pragma once

#include <optional>

namespace koprana {

// Whether a key (virtual key code) is down right now by the X server's own keyboard state.
// A wait that runs no event loop sees a key pressed meanwhile only this way. Nothing when the
// program does not run on X11 or the key has no X11 name here.
std::optional<bool> X11KeyDown(int vk);

}  // namespace koprana
