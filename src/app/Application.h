#pragma once

#include <memory>
#include <string>

#include "app/CommandLine.h"

namespace koprana {

class CMainFrame;

// The application object: it starts the main frame and shows help.
class CQVT_PCApp {
public:
    CQVT_PCApp();
    ~CQVT_PCApp();

    // Sets the help file beside the data (the current folder) and creates and opens the
    // main frame. Returns true.
    bool InitInstance(const StartupEnvironment& env);
    CMainFrame* MainFrame() const { return frame_.get(); }

    // Opens the help file with the desktop's viewer; when it is missing or no viewer
    // starts, says so. Returns 1 when the help is shown.
    int WinHelp(unsigned data);
    const std::string& HelpFilePath() const { return helpPath_; }

private:
    std::string helpPath_;
    std::unique_ptr<CMainFrame> frame_;
};

}  // namespace koprana
