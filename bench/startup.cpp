// Start-up time: from process start to the main window shown (offscreen), for the program
// and for a minimal Qt Widgets program that shows one empty main window. The counter
// "ratio_to_minimal_qt" compares the two, measured in the same iterations. The program runs
// itself as the child in both roles.

#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QMainWindow>
#include <QTimer>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/Application.h"
#include "app/MainFrame.h"
#include "toolkit/qt/QtHost.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

std::string selfPath;

int64_t NowNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch())
        .count();
}

// Prints the time since `spawnedNs` once the event loop has shown the window, and leaves
// without tearing anything down (both roles alike).
void ReportWhenShown(QWidget* window, int64_t spawnedNs) {
    window->show();
    QTimer::singleShot(0, [spawnedNs] {
        std::printf("%lld\n", static_cast<long long>(NowNs() - spawnedNs));
        std::fflush(stdout);
        std::_Exit(0);
    });
}

int RunChild(const std::string& role, int64_t spawnedNs, const std::string& dir, int argc,
             char** argv) {
    QApplication app(argc, argv);
    if (role == "ref") {
        QMainWindow window;
        window.setWindowTitle("reference");
        ReportWhenShown(&window, spawnedNs);
        return app.exec();
    }
    koprana::QtHost host;
    koprana::ScopedHost installed(host);
    koprana::CQVT_PCApp application;
    application.InitInstance(koprana::StartupEnvironment{dir, dir, {}});
    QWidget* window = koprana::QtHost::WidgetOf(application.MainFrame());
    if (!window) return 1;
    window->setWindowState(Qt::WindowMaximized);
    ReportWhenShown(window, spawnedNs);
    return app.exec();
}

// Starts a child in `role` and returns its start-up time in seconds (negative on failure).
double StartChild(const std::string& role, const std::string& dir) {
    int fds[2];
    if (pipe(fds) != 0) return -1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    const std::string spawned = std::to_string(NowNs());
    std::vector<std::string> args{selfPath, "--child", role, spawned, dir};
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    const int rc = posix_spawn(&pid, selfPath.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    std::string out;
    char buf[64];
    for (ssize_t n; rc == 0 && (n = read(fds[0], buf, sizeof buf)) > 0;) out.append(buf, n);
    close(fds[0]);
    if (rc != 0) return -1;
    int status = 0;
    waitpid(pid, &status, 0);
    if (out.empty()) return -1;
    return std::strtod(out.c_str(), nullptr) / 1e9;
}

void BM_StartupToMainWindowShown(benchmark::State& state) {
    const std::string dir =
        (std::filesystem::temp_directory_path() / ("koprana-startup-" + std::to_string(getpid())))
            .string();
    std::filesystem::create_directories(dir);
    double appSeconds = 0, refSeconds = 0;
    for (auto _ : state) {
        const double ref = StartChild("ref", dir);
        const double app = StartChild("app", dir);
        if (ref <= 0 || app <= 0) {
            state.SkipWithError("a child did not report");
            break;
        }
        refSeconds += ref;
        appSeconds += app;
        state.SetIterationTime(app);
    }
    std::filesystem::remove_all(dir);
    state.counters["ratio_to_minimal_qt"] = refSeconds > 0 ? appSeconds / refSeconds : 0;
}
BENCHMARK(BM_StartupToMainWindowShown)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);

}  // namespace

int main(int argc, char** argv) {
    selfPath = std::filesystem::read_symlink("/proc/self/exe").string();
    if (argc >= 5 && std::string(argv[1]) == "--child")
        return RunChild(argv[2], std::strtoll(argv[3], nullptr, 10), argv[4], 1, argv);
    // Both roles show their window on the offscreen platform.
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
