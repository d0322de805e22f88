/*
 * Carries bytes between the program's serial and USB interfaces and a simulated HeadEnd, with no
 * real device. A write feeds the head-end at once and queues its answers, which the program
 * fetches with later reads. Serial answers carry an arrival tick on the program clock, while USB
 * reports can be read as soon as they are queued.
 */
#include "sim/SimLine.h"

#include <algorithm>
#include <cstring>

#include "platform/Clock.h"

namespace koprana::sim {

bool SimSerialLine::SetBaudRate(int baud) {
    baud_ = baud;
    return true;
}

bool SimSerialLine::Write(const uint8_t* data, size_t length) {
    uint32_t now = TheClock().TickCount();
    headEnd_.SetLineBaud(baud_);
    const std::vector<HeadEnd::Reply> replies = headEnd_.Feed(data, length);
    headEnd_.SetLineBaud(0);
    // With the default 5 ms and no injected delay, the answer to a write at tick 1000 can be read
    // from 1005.
    for (const HeadEnd::Reply& reply : replies)
        for (uint8_t b : reply.bytes) incoming_.emplace_back(now + responseMs_ + reply.delayMs, b);
    return true;
}

void SimSerialLine::Inject(const std::vector<uint8_t>& bytes) {
    uint32_t now = TheClock().TickCount();
    for (uint8_t b : bytes) incoming_.emplace_back(now, b);
}

int SimSerialLine::Queued() {
    uint32_t now = TheClock().TickCount();
    int n = 0;
    for (const auto& [tick, byte] : incoming_) {
        // The signed difference survives the clock's wrap: tick 0xFFFFFFFE at now 2 is 4 ms old.
        // Bytes keep their queue order, so one not yet due holds back those behind it.
        if (static_cast<int32_t>(now - tick) < 0) break;
        ++n;
    }
    return n;
}

size_t SimSerialLine::Read(uint8_t* buffer, size_t max) {
    size_t n = std::min(max, static_cast<size_t>(Queued()));
    for (size_t i = 0; i < n; ++i) {
        buffer[i] = incoming_.front().second;
        incoming_.pop_front();
    }
    return n;
}

bool SimUsb::WriteReport(const uint8_t* report) {
    outgoing_.insert(outgoing_.end(), report, report + kReport);
    ++reportsSoFar_;
    if (outgoing_.size() < 3 || outgoing_.size() < static_cast<size_t>(outgoing_[2]) + 3)
        return true;
    // Byte 2 holds the length of what follows the first three bytes: 40 means 43 bytes, so two
    // reports, and the 21 bytes of padding are dropped.
    std::vector<uint8_t> frame(outgoing_.begin(), outgoing_.begin() + outgoing_[2] + 3);
    outgoing_.clear();
    reportsPerTelegram_.push_back(reportsSoFar_);
    reportsSoFar_ = 0;
    for (const HeadEnd::Reply& reply : headEnd_.Feed(frame.data(), frame.size())) {
        for (size_t at = 0; at < reply.bytes.size(); at += kReport) {
            size_t n = std::min(kReport, reply.bytes.size() - at);
            InjectReport(
                std::vector<uint8_t>(reply.bytes.begin() + at, reply.bytes.begin() + at + n));
        }
    }
    return true;
}

void SimUsb::InjectReport(const std::vector<uint8_t>& bytes) {
    std::vector<uint8_t> report(kReport, 0);
    std::copy_n(bytes.begin(), std::min(bytes.size(), kReport), report.begin());
    incoming_.push_back(std::move(report));
}

bool SimUsb::ReadReport(uint8_t* report) {
    if (incoming_.empty()) return false;
    std::memcpy(report, incoming_.front().data(), kReport);
    incoming_.pop_front();
    return true;
}

}  // namespace koprana::sim
