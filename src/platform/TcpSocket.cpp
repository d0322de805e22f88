/*
 * Wraps IPv4 stream sockets so that connecting, sending, receiving and accepting return at once.
 * Connect only starts the attempt; the caller then repeats PollConnect until it leaves kPending,
 * and moves bytes with Send and Receive after that. A listener hands each accepted descriptor to a
 * TcpSocket, which owns and closes it. The socket keeps the system's error number beside the
 * descriptor, so it can still be read after Close.
 */
#include "platform/TcpSocket.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace koprana {

namespace {

bool MakeNonBlocking(int fd) {
    int flags = ::fcntl(fd, F_GETFL, 0);
    return flags >= 0 && ::fcntl(fd, F_SETFL, flags | O_NONBLOCK) == 0;
}

// An interrupted call counts as well: it moved no bytes, so the caller simply tries again later.
bool WouldBlock(int e) {
    return e == EAGAIN || e == EWOULDBLOCK || e == EINTR;
}

}  // namespace

// On Linux an accepted descriptor does not inherit the listener's non-blocking mode, so it is set
// here.
TcpSocket::TcpSocket(int fd) : fd_(fd) {
    if (fd_ >= 0) {
        MakeNonBlocking(fd_);
        int one = 1;
        ::setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    }
}

TcpSocket::~TcpSocket() {
    Close();
}

bool TcpSocket::Connect(const std::string& address, uint16_t port) {
    Close();
    error_ = 0;
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(port);
    if (::inet_pton(AF_INET, address.c_str(), &to.sin_addr) != 1) {
        error_ = EINVAL;
        return false;
    }
    fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd_ < 0) {
        error_ = errno;
        return false;
    }
    int one = 1;
    ::setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    // This must come before connect, which would otherwise wait for the far side's answer.
    if (!MakeNonBlocking(fd_)) {
        error_ = errno;
        Close();
        return false;
    }
    if (::connect(fd_, reinterpret_cast<const sockaddr*>(&to), sizeof to) == 0) return true;
    // In both cases the system goes on connecting in the background, and PollConnect reports the
    // outcome.
    if (errno == EINPROGRESS || errno == EINTR) return true;
    error_ = errno;
    Close();
    return false;
}

TcpLink::ConnectState TcpSocket::PollConnect() {
    if (fd_ < 0) return ConnectState::kFailed;
    pollfd p{fd_, POLLOUT, 0};
    int n = ::poll(&p, 1, 0);
    if (n < 0) {
        error_ = errno;
        return WouldBlock(error_) ? ConnectState::kPending : ConnectState::kFailed;
    }
    if (n == 0) return ConnectState::kPending;
    // A socket becomes writable when connecting succeeds and also when it fails; only SO_ERROR
    // tells the two apart. After a failure the descriptor stays open until Close or the next
    // Connect.
    int soError = 0;
    socklen_t size = sizeof soError;
    if (::getsockopt(fd_, SOL_SOCKET, SO_ERROR, &soError, &size) != 0) soError = errno;
    if (soError != 0) {
        error_ = soError;
        return ConnectState::kFailed;
    }
    return ConnectState::kConnected;
}

long TcpSocket::Send(const uint8_t* data, size_t length) {
    if (fd_ < 0) return -1;
    // Without MSG_NOSIGNAL, sending on a broken connection would raise SIGPIPE and could end the
    // program; this way it returns EPIPE.
    ssize_t n = ::send(fd_, data, length, MSG_NOSIGNAL);
    if (n >= 0) return static_cast<long>(n);
    error_ = errno;
    return WouldBlock(error_) ? 0 : -1;
}

// `max` must be above 0, since a receive into no room also returns 0, which is read here as the
// far side's close.
long TcpSocket::Receive(uint8_t* buffer, size_t max) {
    if (fd_ < 0) return -1;
    ssize_t n = ::recv(fd_, buffer, max, 0);
    if (n > 0) return static_cast<long>(n);
    if (n == 0) {
        // An orderly close sets no errno, so one is supplied for LastError.
        error_ = ECONNRESET;
        return -1;  // the far side closed the connection
    }
    if (WouldBlock(errno)) return 0;
    error_ = errno;
    return -1;
}

bool TcpSocket::PeerClosed() {
    if (fd_ < 0) return true;
    uint8_t byte;
    const ssize_t n = ::recv(fd_, &byte, 1, MSG_PEEK | MSG_DONTWAIT);
    if (n > 0) return false;
    if (n == 0) return true;
    return !WouldBlock(errno) && errno != EINTR;
}

void TcpSocket::Close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

TcpListener::~TcpListener() {
    Close();
}

bool TcpListener::Listen(uint16_t port) {
    Close();
    fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd_ < 0) return false;
    // Lets the port be bound again while connections of an earlier listener are still in their
    // closing wait.
    int one = 1;
    ::setsockopt(fd_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in at{};
    at.sin_family = AF_INET;
    at.sin_port = htons(port);
    at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof at;
    if (::bind(fd_, reinterpret_cast<const sockaddr*>(&at), sizeof at) != 0 ||
        ::listen(fd_, 4) != 0 || !MakeNonBlocking(fd_) ||
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&at), &size) != 0) {
        Close();
        return false;
    }
    // getsockname has replaced the requested port in `at` with the bound one, which matters when 0
    // was asked for.
    port_ = ntohs(at.sin_port);
    return true;
}

std::unique_ptr<TcpSocket> TcpListener::Accept() {
    if (fd_ < 0) return nullptr;
    int fd = ::accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) return nullptr;
    return std::make_unique<TcpSocket>(fd);
}

void TcpListener::Close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

}  // namespace koprana
