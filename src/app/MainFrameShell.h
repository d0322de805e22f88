#pragma once

#include <string>

#include "toolkit/FrameWindow.h"

namespace koprana {

// The window title of the program.
extern const char* const ApplicationTitle;

// The main frame: menu bar, toolbar, accelerators and the five status panes. Commands whose
// windows do not exist yet are disabled.
class MainFrameShell : public FrameWindow {
public:
    MainFrameShell();

    // Status panes.
    enum Pane { kMessagePane = 0, kMakerPane, kVersionPane, kOnlinePane, kInterfacePane };

    void OnMenuSelect(int id) override;

protected:
    void OnCreate() override;
};

}  // namespace koprana
