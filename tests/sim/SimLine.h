#pragma once

#include <cstdint>
#include <deque>
#include <utility>
#include <vector>

#include "platform/HidDevice.h"
#include "platform/SerialPort.h"
#include "sim/HeadEnd.h"

namespace koprana::sim {

// The head-end on a serial line inside the test process. Answer bytes become readable
// `responseMs` (plus any injected delay) after the telegram was written, on the program
// clock.
class SimSerialLine final : public SerialLine {
public:
    explicit SimSerialLine(HeadEnd& headEnd, uint32_t responseMs = 5)
        : headEnd_(headEnd), responseMs_(responseMs) {}

    bool SetBaudRate(int baud) override;
    bool Write(const uint8_t* data, size_t length) override;
    int Queued() override;
    size_t Read(uint8_t* buffer, size_t max) override;

    int BaudRate() const { return baud_; }
    // Bytes that the devices sent but nobody has read yet (arrived or not).
    size_t Pending() const { return incoming_.size(); }
    // Puts bytes on the line as if a device had sent them now.
    void Inject(const std::vector<uint8_t>& bytes);

private:
    HeadEnd& headEnd_;
    uint32_t responseMs_;
    int baud_ = 0;
    std::deque<std::pair<uint32_t, uint8_t>> incoming_;  // arrival tick, byte
};

// The head-end behind the USB interface box: 32-byte reports both ways.
class SimUsb final : public UsbHid {
public:
    static constexpr size_t kReport = 32;
    explicit SimUsb(HeadEnd& headEnd) : headEnd_(headEnd) {}

    size_t OutputReportLength() const override { return kReport; }
    size_t InputReportLength() const override { return kReport; }
    bool WriteReport(const uint8_t* report) override;
    bool ReadReport(uint8_t* report) override;

    // Output reports written for each telegram, in order.
    const std::vector<int>& ReportsPerTelegram() const { return reportsPerTelegram_; }
    // Queues an input report as if the box had sent it.
    void InjectReport(const std::vector<uint8_t>& bytes);

private:
    HeadEnd& headEnd_;
    std::vector<uint8_t> outgoing_;
    int reportsSoFar_ = 0;
    std::vector<int> reportsPerTelegram_;
    std::deque<std::vector<uint8_t>> incoming_;
};

}  // namespace koprana::sim
