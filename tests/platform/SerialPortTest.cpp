#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sched.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "platform/Clock.h"
#include "platform/SerialPort.h"

namespace koprana {
namespace {

// A pseudo-terminal's two sides: the port opens the slave, the test plays the line at the
// master.
struct PseudoTerminal {
    PseudoTerminal() {
        master = ::posix_openpt(O_RDWR | O_NOCTTY);
        ok = master >= 0 && ::grantpt(master) == 0 && ::unlockpt(master) == 0;
        if (ok) slave = ::ptsname(master);
    }
    ~PseudoTerminal() {
        if (master >= 0) ::close(master);
    }
    int master = -1;
    bool ok = false;
    std::string slave;
};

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
    PseudoTerminal pty;
    ASSERT_TRUE(pty.ok);
    const int master = pty.master;
    const std::string slave = pty.slave;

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
}

// The rate and framing the port asks for are what the line gets, whatever another program
// left on it: a wrong rate, a second stop bit or flow control makes every telegram on the
// bus unreadable. A pseudo-terminal's settings are read back through its master side.
TEST(SerialPortTest, EveryRateAndTheBusFramingReachTheLine) {
    PseudoTerminal pty;
    ASSERT_TRUE(pty.ok);
    const int master = pty.master;
    termios left{};
    ASSERT_EQ(::tcgetattr(master, &left), 0);
    left.c_cflag |= CSTOPB | CRTSCTS;
    left.c_iflag |= IXON | IXOFF | IXANY;
    ::cfsetispeed(&left, B1200);
    ::cfsetospeed(&left, B1200);
    ASSERT_EQ(::tcsetattr(master, TCSANOW, &left), 0);

    SerialPort port;
    ASSERT_TRUE(port.Open(pty.slave, 19200));
    const struct {
        int baud;
        speed_t code;
    } rates[] = {{19200, B19200}, {1200, B1200},     {2400, B2400},
                 {4800, B4800},   {9600, B9600},     {38400, B38400},
                 {57600, B57600}, {115200, B115200}, {230400, B230400}};
    for (const auto& r : rates) {
        SCOPED_TRACE(r.baud);
        if (r.baud != 19200) {
            ASSERT_TRUE(port.SetBaudRate(r.baud));
        }
        termios line{};
        ASSERT_EQ(::tcgetattr(master, &line), 0);
        EXPECT_EQ(::cfgetospeed(&line), r.code);
        EXPECT_EQ(::cfgetispeed(&line), r.code);
        EXPECT_EQ(line.c_cflag & (CSIZE | PARENB | CSTOPB | CRTSCTS), tcflag_t{CS8});
        EXPECT_EQ(line.c_iflag & (IXON | IXOFF | IXANY), 0u);
    }
    port.Close();
}

// A line that takes no more bytes (a stuck interface) fails the write after five seconds of
// program time instead of holding the program forever.
TEST(SerialPortTest, AWriteTheLineNeverTakesFailsAfterFiveSeconds) {
    PseudoTerminal pty;
    ASSERT_TRUE(pty.ok);
    SerialPort port;
    ASSERT_TRUE(port.Open(pty.slave, 19200));
    VirtualClock clock;
    ScopedClock scoped(clock);
    const uint32_t start = clock.TickCount();
    // Nobody reads the far side, so the line's buffers fill up.
    const std::vector<uint8_t> telegrams(1 << 20, 0x55);
    EXPECT_FALSE(port.Write(telegrams.data(), telegrams.size()));
    EXPECT_GE(clock.TickCount() - start, 5000u);
    EXPECT_LE(clock.TickCount() - start, 5001u);
    port.Close();
}

}  // namespace
}  // namespace koprana
