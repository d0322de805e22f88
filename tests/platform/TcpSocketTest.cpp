#include "platform/TcpSocket.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <memory>

namespace koprana {
namespace {

// Polls until `done` holds; loopback traffic needs no more than a few rounds.
template <class Done>
bool PollUntil(Done done) {
    for (int i = 0; i < 100000; ++i)
        if (done()) return true;
    return false;
}

TEST(TcpSocket, LoopbackConnectExchangeAndClose) {
    TcpListener listener;
    ASSERT_TRUE(listener.Listen(0));
    ASSERT_NE(listener.Port(), 0);

    TcpSocket client;
    ASSERT_TRUE(client.Connect("127.0.0.1", listener.Port()));
    ASSERT_TRUE(
        PollUntil([&] { return client.PollConnect() == TcpLink::ConnectState::kConnected; }));
    std::unique_ptr<TcpSocket> server;
    ASSERT_TRUE(PollUntil([&] { return (server = listener.Accept()) != nullptr; }));

    uint8_t buffer[16] = {};
    EXPECT_EQ(client.Receive(buffer, sizeof buffer), 0) << "nothing waiting: no wait either";
    const uint8_t hello[] = {0x55, 0xAA, 0x03};
    EXPECT_EQ(client.Send(hello, sizeof hello), 3);
    long got = 0;
    ASSERT_TRUE(PollUntil([&] { return (got = server->Receive(buffer, sizeof buffer)) != 0; }));
    EXPECT_EQ(got, 3);
    EXPECT_EQ(std::memcmp(buffer, hello, 3), 0);

    // The far side going away shows as -1, and sending then fails without a signal.
    server.reset();
    ASSERT_TRUE(PollUntil([&] { return client.Receive(buffer, sizeof buffer) != 0; }));
    EXPECT_EQ(client.Receive(buffer, sizeof buffer), -1);
    EXPECT_TRUE(PollUntil([&] { return client.Send(hello, sizeof hello) < 0; }));
    client.Close();
    EXPECT_FALSE(client.IsOpen());
    EXPECT_EQ(client.Receive(buffer, sizeof buffer), -1);
}

TEST(TcpSocket, RefusedAndInvalidAddresses) {
    TcpListener listener;
    ASSERT_TRUE(listener.Listen(0));
    const uint16_t port = listener.Port();
    listener.Close();

    TcpSocket socket;
    if (socket.Connect("127.0.0.1", port)) {
        TcpLink::ConnectState state;
        ASSERT_TRUE(PollUntil(
            [&] { return (state = socket.PollConnect()) != TcpLink::ConnectState::kPending; }));
        EXPECT_EQ(state, TcpLink::ConnectState::kFailed);
    }
    EXPECT_EQ(socket.LastError(), ECONNREFUSED);

    EXPECT_FALSE(socket.Connect("300.1.1.1", 2001));
    EXPECT_FALSE(socket.Connect("bus-controller", 2001));
    EXPECT_FALSE(socket.IsOpen());
}

// The link watch asks whether the bus controller went away without taking any byte: a quiet
// peer is still there; one that closed the connection is gone, and so is a socket closed on
// this side.
TEST(TcpSocket, PeerClosedTellsAGonePeerFromAQuietOne) {
    TcpListener listener;
    ASSERT_TRUE(listener.Listen(0));
    TcpSocket client;
    ASSERT_TRUE(client.Connect("127.0.0.1", listener.Port()));
    std::unique_ptr<TcpSocket> server;
    ASSERT_TRUE(PollUntil([&] { return (server = listener.Accept()) != nullptr; }));
    ASSERT_TRUE(
        PollUntil([&] { return client.PollConnect() == TcpLink::ConnectState::kConnected; }));
    EXPECT_FALSE(client.PeerClosed()) << "quiet";
    server.reset();
    EXPECT_TRUE(PollUntil([&] { return client.PeerClosed(); })) << "closed";
    client.Close();
    EXPECT_TRUE(client.PeerClosed()) << "own side closed";
}

}  // namespace
}  // namespace koprana
