#include "platform/Shell.h"

#include <spawn.h>

#include <vector>

extern char** environ;

namespace koprana {

namespace {

ShellRunner& Runner() {
    static ShellRunner runner;
    return runner;
}

bool Spawn(std::vector<std::string> argv) {
    std::vector<char*> args;
    for (std::string& a : argv) args.push_back(a.data());
    args.push_back(nullptr);
    pid_t pid = 0;
    return posix_spawnp(&pid, args[0], nullptr, nullptr, args.data(), environ) == 0;
}

}  // namespace

void SetShellRunner(ShellRunner runner) {
    Runner() = std::move(runner);
}

bool OpenWithDesktop(const std::string& path) {
    if (Runner()) return Runner()("open", path);
    return Spawn({"xdg-open", path});
}

bool RunProgram(const std::string& path) {
    if (Runner()) return Runner()("run", path);
    return Spawn({path});
}

}  // namespace koprana
