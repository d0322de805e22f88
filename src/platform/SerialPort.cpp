/*
 * Drives a serial device through one descriptor in raw, non-blocking mode. Open claims the device,
 * sets the line through SetBaudRate and raises the modem lines; when the claim or the rate fails,
 * the port stays closed. After that Read and Queued answer at once, while Write keeps trying until
 * the driver has taken all bytes or the time runs out on the program clock.
 */
#include "platform/SerialPort.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "platform/Clock.h"

namespace koprana {

namespace {

// A write that the driver does not take within this time fails.
constexpr uint32_t kWriteTimeoutMs = 5000;

speed_t SpeedCode(int baud) {
    switch (baud) {
        case 1200: return B1200;
        case 2400: return B2400;
        case 4800: return B4800;
        case 9600: return B9600;
        case 19200: return B19200;
        case 38400: return B38400;
        case 57600: return B57600;
        case 115200: return B115200;
        case 230400: return B230400;
        // 0 equals B0, which is no usable rate, so SetBaudRate takes it as unsupported.
        default: return 0;
    }
}

}  // namespace

SerialPort::~SerialPort() {
    Close();
}

// COM3 without KOPRANA_COM3 gives /dev/ttyS2. The number ends at the first other character; a name
// with no digit after COM is returned unchanged.
std::string SerialPort::DevicePath(const std::string& portName) {
    if (portName.size() > 3 && portName.compare(0, 3, "COM") == 0) {
        std::string digits;
        for (size_t i = 3; i < portName.size() && portName[i] >= '0' && portName[i] <= '9'; ++i)
            digits += portName[i];
        if (!digits.empty()) {
            if (const char* mapped = std::getenv(("KOPRANA_COM" + digits).c_str())) return mapped;
            return "/dev/ttyS" + std::to_string(std::atoi(digits.c_str()) - 1);
        }
    }
    return portName;
}

bool SerialPort::Open(const std::string& path, int baud) {
    Close();
    // Non-blocking, so opening does not wait for a carrier nor reading for data; O_NOCTTY keeps
    // the device from becoming the controlling terminal.
    int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    // Not shared: a second opener gets EBUSY while we hold the port.
    if (::ioctl(fd, TIOCEXCL) != 0 && errno != ENOTTY) {
        ::close(fd);
        return false;
    }
    // SetBaudRate works on fd_, so it is set first; Close can then release the descriptor when the
    // rate is refused.
    fd_ = fd;
    if (!SetBaudRate(baud)) {
        Close();
        return false;
    }
    // DTR and RTS on; a pseudo-terminal has no modem lines, which is fine.
    int lines = TIOCM_DTR | TIOCM_RTS;
    (void)::ioctl(fd_, TIOCMBIS, &lines);
    return true;
}

void SerialPort::Close() {
    if (fd_ < 0) return;
    (void)::ioctl(fd_, TIOCNXCL);
    ::close(fd_);
    fd_ = -1;
}

bool SerialPort::SetBaudRate(int baud) {
    speed_t speed = SpeedCode(baud);
    if (fd_ < 0 || speed == 0) return false;
    termios tio{};
    if (::tcgetattr(fd_, &tio) != 0) return false;
    ::cfmakeraw(&tio);
    tio.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB | CSTOPB | CRTSCTS);
    // CLOCAL ignores the carrier line and CREAD turns the receiver on.
    tio.c_cflag |= CS8 | CLOCAL | CREAD;
    tio.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF | IXANY);
    tio.c_cc[VMIN] = 0;
    tio.c_cc[VTIME] = 0;
    if (::cfsetispeed(&tio, speed) != 0 || ::cfsetospeed(&tio, speed) != 0) return false;
    return ::tcsetattr(fd_, TCSANOW, &tio) == 0;
}

bool SerialPort::Write(const uint8_t* data, size_t length) {
    if (fd_ < 0) return false;
    Clock& clock = TheClock();
    uint32_t start = clock.TickCount();
    size_t done = 0;
    while (done < length) {
        ssize_t n = ::write(fd_, data + done, length - done);
        if (n > 0) {
            done += static_cast<size_t>(n);
            continue;
        }
        if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) return false;
        // The limit covers the whole call but is tested only when nothing was taken. The unsigned
        // difference survives a counter wrap: from 0xFFFFFFF0 to 0x10 is 32.
        if (clock.TickCount() - start >= kWriteTimeoutMs) return false;
        pollfd p{fd_, POLLOUT, 0};
        if (::poll(&p, 1, 0) <= 0) clock.Sleep(1);
    }
    return true;
}

int SerialPort::Queued() {
    if (fd_ < 0) return -1;
    int count = 0;
    if (::ioctl(fd_, FIONREAD, &count) != 0) return -1;
    return count;
}

size_t SerialPort::Read(uint8_t* buffer, size_t max) {
    if (fd_ < 0 || max == 0) return 0;
    ssize_t n = ::read(fd_, buffer, max);
    // A failed read also gives 0, so a failed line shows through Queued, not here.
    return n > 0 ? static_cast<size_t>(n) : 0;
}

}  // namespace koprana
