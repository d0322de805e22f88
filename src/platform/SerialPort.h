#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace koprana {

// A byte line to a device: the serial port of an interface box or a modem, or a test's
// stand-in for one. Reads never block: callers poll and wait on the program clock.
class SerialLine {
public:
    virtual ~SerialLine() = default;
    // Applies the line rate (8 data bits, no parity, one stop bit, no flow control).
    virtual bool SetBaudRate(int baud) = 0;
    // Writes all bytes; false when the line refuses them.
    virtual bool Write(const uint8_t* data, size_t length) = 0;
    // Number of received bytes waiting to be read; negative when the line has failed.
    virtual int Queued() = 0;
    // Reads at most `max` waiting bytes; returns how many were read (0 when none).
    virtual size_t Read(uint8_t* buffer, size_t max) = 0;
};

// A serial device on a POSIX system (termios), also a pseudo-terminal.
class SerialPort final : public SerialLine {
public:
    SerialPort() = default;
    ~SerialPort() override;
    SerialPort(const SerialPort&) = delete;
    SerialPort& operator=(const SerialPort&) = delete;

    // Opens the device for exclusive reading and writing in raw mode with the given rate.
    bool Open(const std::string& path, int baud);
    void Close();
    bool IsOpen() const { return fd_ >= 0; }

    bool SetBaudRate(int baud) override;
    bool Write(const uint8_t* data, size_t length) override;
    int Queued() override;
    size_t Read(uint8_t* buffer, size_t max) override;

    // The device path of a port name: "COMn" is the environment's KOPRANA_COMn when set,
    // else /dev/ttyS{n-1}; any other name is taken as a path.
    static std::string DevicePath(const std::string& portName);

private:
    int fd_ = -1;
};

}  // namespace koprana
