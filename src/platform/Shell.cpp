/*
 * Starts other programs without a command shell and without waiting, or hands the start to the
 * runner when one is set.
 */
#include "platform/Shell.h"

#include <spawn.h>
#include <sys/stat.h>

#include <vector>

extern char** environ;

namespace koprana {

namespace {

ShellRunner& Runner() {
    static ShellRunner runner;
    return runner;
}

bool Spawn(std::vector<std::string> argv) {
    // The pointers lead into argv's own strings and must end in null; argv is a copy because
    // posix_spawnp takes writable text.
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
    // A program unpacked from an archive arrives without the execute permission.
    struct stat st;
    // Only a regular file lacking the owner's bit is changed, such as 0644 to 0744, even when a
    // runner is set.
    if (::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && !(st.st_mode & S_IXUSR))
        ::chmod(path.c_str(), (st.st_mode & 07777) | S_IXUSR);
    if (Runner()) return Runner()("run", path);
    return Spawn({path});
}

}  // namespace koprana
