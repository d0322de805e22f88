#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace koprana {

// A TCP connection used non-blocking and polled: nothing here ever waits. Callers poll and
// wait on the program clock, so time-outs run on virtual time in tests. The bus controller's
// link is written against this interface; tests may put a double in its place.
class TcpLink {
public:
    virtual ~TcpLink() = default;

    enum class ConnectState { kPending, kConnected, kFailed };

    // Starts connecting to a dotted IPv4 address. False when the attempt failed at once
    // (bad address, refused on the spot); LastError() tells why.
    virtual bool Connect(const std::string& address, uint16_t port) = 0;
    // Where the connect started by Connect stands now.
    virtual ConnectState PollConnect() = 0;
    // Queues the bytes for sending; returns how many were taken (possibly fewer than asked
    // while the send buffer is full), or -1 when the link has failed.
    virtual long Send(const uint8_t* data, size_t length) = 0;
    // Takes at most `max` received bytes: the count, 0 when nothing is waiting, -1 when the
    // far side closed the connection or the link failed.
    virtual long Receive(uint8_t* buffer, size_t max) = 0;
    // True when the far side closed the connection or the link failed. Takes no byte: an
    // answer waiting to be received counts as open.
    virtual bool PeerClosed() = 0;
    virtual void Close() = 0;
    virtual bool IsOpen() const = 0;
    // The system's error number of the last failure (0: none).
    virtual int LastError() const = 0;
};

// A BSD stream socket.
class TcpSocket final : public TcpLink {
public:
    TcpSocket() = default;
    // Takes over a connected descriptor (from TcpListener::Accept).
    explicit TcpSocket(int fd);
    ~TcpSocket() override;
    TcpSocket(const TcpSocket&) = delete;
    TcpSocket& operator=(const TcpSocket&) = delete;

    bool Connect(const std::string& address, uint16_t port) override;
    ConnectState PollConnect() override;
    long Send(const uint8_t* data, size_t length) override;
    long Receive(uint8_t* buffer, size_t max) override;
    bool PeerClosed() override;
    void Close() override;
    bool IsOpen() const override { return fd_ >= 0; }
    int LastError() const override { return error_; }

private:
    int fd_ = -1;
    int error_ = 0;
};

// A listening socket on the loopback interface, polled for connections.
class TcpListener {
public:
    TcpListener() = default;
    ~TcpListener();
    TcpListener(const TcpListener&) = delete;
    TcpListener& operator=(const TcpListener&) = delete;

    // Listens on 127.0.0.1:`port`; port 0 lets the system choose one (see Port()).
    bool Listen(uint16_t port);
    uint16_t Port() const { return port_; }
    // A waiting connection, or null when none is waiting.
    std::unique_ptr<TcpSocket> Accept();
    void Close();
    bool IsOpen() const { return fd_ >= 0; }

private:
    int fd_ = -1;
    uint16_t port_ = 0;
};

}  // namespace koprana
