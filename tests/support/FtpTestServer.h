/*
 * Starts a child process in its constructor, waits on a pipe for the port number the child prints
 * as its first line, and ends the child in its destructor. A failed start adds a test failure but
 * still leaves a usable object whose port is 0, so the test body runs on.
 */
#pragma once

// The loopback FTP server of tests/satdb/ftp_server.py, run with Debian's Python (which has
// pyftpdlib) on 127.0.0.1 and a free port. Started by the constructor, ended by its process
// id. A missing module fails the test: the download tests must not pass by skipping.

#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "support/TestData.h"

extern char** environ;

namespace koprana {

class FtpTestServer {
public:
    FtpTestServer(const std::string& root, std::vector<std::string> modes = {}) {
        const std::string script = TestDataDir() + "/../satdb/ftp_server.py";
        std::vector<std::string> args = {"/usr/bin/python3", script, "--root", root};
        args.insert(args.end(), modes.begin(), modes.end());
        // These pointers lead into the strings of `args`, which must stay unchanged until the
        // spawn; the list has to end with a null.
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        int out[2];
        if (::pipe(out) != 0) {
            ADD_FAILURE() << "no pipe for the FTP server";
            return;
        }
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], 1);
        posix_spawn_file_actions_addclose(&actions, out[0]);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", 1, 0);
        const int r = posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ);
        // The parent's write end must go too: while it is open, a child that exits without
        // printing would leave fgets waiting forever instead of meeting end of file.
        posix_spawn_file_actions_destroy(&actions);
        ::close(out[1]);
        if (r != 0) {
            ::close(out[0]);
            pid_ = -1;
            ADD_FAILURE() << "/usr/bin/python3 could not be started";
            return;
        }
        std::FILE* f = ::fdopen(out[0], "r");
        char line[32] = {0};
        // atoi gives 0 for text that is no number, so a stray message counts as a failed start.
        if (f == nullptr || std::fgets(line, sizeof line, f) == nullptr || std::atoi(line) <= 0) {
            ADD_FAILURE() << "the FTP test server did not start: is python3-pyftpdlib installed "
                             "(scripts/setup.sh)?";
        } else {
            port_ = std::atoi(line);
        }
        if (f) std::fclose(f);
    }
    ~FtpTestServer() {
        // After a failed pipe or spawn `pid_` is -1, and kill(-1) would signal every process the
        // user may reach. Waiting afterwards leaves no zombie.
        if (pid_ > 0) {
            ::kill(pid_, SIGTERM);
            ::waitpid(pid_, nullptr, 0);
        }
    }
    // A copy would signal and wait for the same process a second time.
    FtpTestServer(const FtpTestServer&) = delete;
    FtpTestServer& operator=(const FtpTestServer&) = delete;

    int Port() const { return port_; }
    std::string Address() const { return "127.0.0.1:" + std::to_string(port_); }

private:
    pid_t pid_ = -1;
    int port_ = 0;
};

}  // namespace koprana
