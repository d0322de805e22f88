#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sched.h>
#include <stdlib.h>
#include <unistd.h>

#include <vector>

#include "platform/SerialPort.h"

namespace koprana {
namespace {

TEST(SerialPortTest, PortNamesMapToDevices) {
    ::unsetenv("KOPRANA_COM3");
    EXPECT_EQ(SerialPort::DevicePath("COM3"), "/dev/ttyS2");
    EXPECT_EQ(SerialPort::DevicePath("COM12"), "/dev/ttyS11");
    ::setenv("KOPRANA_COM3", "/dev/ttyUSB0", 1);
    EXPECT_EQ(SerialPort::DevicePath("COM3"), "/dev/ttyUSB0");
    ::unsetenv("KOPRANA_COM3");
    EXPECT_EQ(SerialPort::DevicePath("/dev/pts/4"), "/dev/pts/4");
}

// Every byte value crosses the line unchanged in both directions (no line editing, no
// CR/LF translation, no XON/XOFF), and the port refuses a second opener.
TEST(SerialPortTest, RawBytesBothWaysOnAPseudoTerminal) {
    int master = ::posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(master, 0);
    ASSERT_EQ(::grantpt(master), 0);
    ASSERT_EQ(::unlockpt(master), 0);
    std::string slave = ::ptsname(master);

    SerialPort port;
    ASSERT_TRUE(port.Open(slave, 19200));
    EXPECT_FALSE(port.SetBaudRate(12345));
    ASSERT_TRUE(port.SetBaudRate(19200));
    SerialPort second;
    if (::geteuid() != 0) {
        EXPECT_FALSE(second.Open(slave, 19200));
    }

    std::vector<uint8_t> all(256);
    for (int i = 0; i < 256; ++i) all[i] = static_cast<uint8_t>(i);
    ASSERT_TRUE(port.Write(all.data(), all.size()));
    std::vector<uint8_t> got;
    uint8_t buffer[300];
    while (got.size() < all.size()) {
        pollfd p{master, POLLIN, 0};
        ASSERT_GT(::poll(&p, 1, 2000), 0);
        ssize_t n = ::read(master, buffer, sizeof buffer);
        ASSERT_GT(n, 0);
        got.insert(got.end(), buffer, buffer + n);
    }
    EXPECT_EQ(got, all);

    ASSERT_EQ(::write(master, all.data(), all.size()), 256);
    got.clear();
    for (long spins = 0; got.size() < all.size() && spins < 50000000; ++spins) {
        int queued = port.Queued();
        ASSERT_GE(queued, 0);
        if (queued == 0) {
            ::sched_yield();  // the line discipline passes the bytes on shortly
            continue;
        }
        size_t n = port.Read(buffer, sizeof buffer);
        got.insert(got.end(), buffer, buffer + n);
    }
    EXPECT_EQ(got, all);

    port.Close();
    EXPECT_EQ(port.Queued(), -1);
    EXPECT_TRUE(second.Open(slave, 19200));  // free again once closed
    ::close(master);
}

}  // namespace
}  // namespace koprana
