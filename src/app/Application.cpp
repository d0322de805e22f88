#include "app/Application.h"

#include <filesystem>

#include "app/MainFrame.h"
#include "busctl/FernprogDlg.h"
#include "cards/common/CardEditorRegistry.h"
#include "platform/Files.h"
#include "platform/Shell.h"
#include "toolkit/UiHost.h"
#include "units/BaseUnitWindow.h"
#include "units/ChannelOverviewWindow.h"

namespace koprana {

namespace {

constexpr size_t kHelpPathChars = 4095;  // the longest path the system takes

}  // namespace

CQVT_PCApp::CQVT_PCApp() = default;
CQVT_PCApp::~CQVT_PCApp() = default;

bool CQVT_PCApp::InitInstance(const StartupEnvironment& env) {
    helpPath_ = JoinPath(env.currentDir, "TirvoHelp.chm").substr(0, kHelpPathChars);
    RegisterCardEditors();
    frame_ = std::make_unique<CMainFrame>(env, this);
    frame_->SetWindows(std::make_unique<BaseUnitWindow>(frame_.get()),
                       std::make_unique<ChannelOverviewWindow>(frame_.get()),
                       std::make_unique<RemoteProgrammingWindow>(frame_.get()), nullptr);
    frame_->Create();
    return true;
}

int CQVT_PCApp::WinHelp(unsigned /*data*/) {
    std::error_code ec;
    if (std::filesystem::is_regular_file(helpPath_, ec) && OpenWithDesktop(helpPath_)) return 1;
    MessageBox(frame_.get(), "HTML-Help cannot carry out!", "LMW-Programming Software",
               MB_OK | MB_ICONINFORMATION);
    return 0;
}

}  // namespace koprana
