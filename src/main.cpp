/*
 * Gathers the start-up folders and arguments, installs the Qt host, lets the application build its
 * main frame, and shows that frame maximized before entering the event loop.
 */
#include <QApplication>
#include <QWidget>
#include <filesystem>

#include "app/Application.h"
#include "app/MainFrame.h"
#include "toolkit/qt/QtHost.h"

namespace {

koprana::StartupEnvironment Environment(int argc, char** argv) {
    namespace fs = std::filesystem;
    koprana::StartupEnvironment env;
    std::error_code ec;
    env.currentDir = fs::current_path(ec).string();
    // Asks the kernel for the running binary, because argv[0] may be a bare name found through
    // PATH, which would resolve against the current folder instead.
    fs::path self = fs::read_symlink("/proc/self/exe", ec);
    if (ec) self = fs::absolute(argv[0], ec);
    env.programFolder = self.parent_path().string();
    for (int i = 1; i < argc; ++i) env.args.emplace_back(argv[i]);
    return env;
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const koprana::StartupEnvironment env = Environment(argc, argv);
    koprana::QtHost host;
    koprana::ScopedHost installed(host);
    koprana::CQVT_PCApp application;
    application.InitInstance(env);
    koprana::CMainFrame* frame = application.MainFrame();
    // Closing the main frame closes its window, the last one: that ends the loop.
    if (!frame || !frame->HasHandle()) return 1;
    koprana::QtHost::WidgetOf(frame)->showMaximized();
    return app.exec();
}
