#pragma once

#include <string>
#include <vector>

#include "toolkit/FrameWindow.h"

namespace koprana {

// The main frame's menu bar, toolbar and accelerator table, as data.
std::vector<MenuItem> MainMenuBar();
std::vector<ToolButton> MainToolBarButtons();
std::vector<Accelerator> MainAccelerators();

// The status-bar prompt of a command, "" when it has none.
std::string CommandPrompt(int id);

}  // namespace koprana
