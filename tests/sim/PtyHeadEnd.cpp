/*
 * Puts a simulated head-end behind a pseudo-terminal, so that a program can talk to it as to a
 * serial port. Open sets up both sides; each Serve call then takes what arrived at the master,
 * runs it through HeadEnd::Feed and writes the answers back. Without a master side Serve returns 0
 * at once.
 */
#include "sim/PtyHeadEnd.h"

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>

namespace koprana::sim {

PtyHeadEnd::~PtyHeadEnd() {
    if (slave_ >= 0) ::close(slave_);
    if (master_ >= 0) ::close(master_);
}

bool OpenPseudoTerminal(int& master, int& slave, std::string& slavePath) {
    master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (master < 0) return false;
    if (::grantpt(master) != 0 || ::unlockpt(master) != 0) return false;
    const char* name = ::ptsname(master);
    if (!name) return false;
    slavePath = name;
    slave = ::open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (slave < 0) return false;
    // Raw mode keeps the terminal layer from echoing bytes or translating CR and LF, which would
    // corrupt binary telegrams.
    termios tio{};
    if (::tcgetattr(slave, &tio) == 0) {
        ::cfmakeraw(&tio);
        ::tcsetattr(slave, TCSANOW, &tio);
    }
    // Serve reads until nothing is left, so the master must not block once it is drained.
    int flags = ::fcntl(master, F_GETFL);
    ::fcntl(master, F_SETFL, flags | O_NONBLOCK);
    return true;
}

bool PtyHeadEnd::Open() {
    return OpenPseudoTerminal(master_, slave_, slavePath_);
}

int PtyHeadEnd::Serve(int waitMs) {
    if (master_ < 0) return 0;
    pollfd p{master_, POLLIN, 0};
    if (::poll(&p, 1, waitMs) <= 0 || !(p.revents & POLLIN)) return 0;
    int answered = 0;
    uint8_t buffer[512];
    for (;;) {
        ssize_t n = ::read(master_, buffer, sizeof buffer);
        if (n <= 0) break;
        for (const HeadEnd::Reply& reply : headEnd_.Feed(buffer, static_cast<size_t>(n))) {
            ++answered;
            size_t done = 0;
            while (done < reply.bytes.size()) {
                ssize_t w = ::write(master_, reply.bytes.data() + done, reply.bytes.size() - done);
                if (w > 0)
                    done += static_cast<size_t>(w);
                else if (w < 0 && errno != EAGAIN && errno != EINTR)
                    break;
            }
        }
    }
    return answered;
}

}  // namespace koprana::sim
