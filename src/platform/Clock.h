#pragma once

#include <cstdint>

namespace koprana {

// The program's only source of time. Device waits, retry pauses, transport time-outs and
// window timers all ask the installed clock, so tests can swap in a VirtualClock and run a
// ten-second card restart in microseconds.
class Clock {
public:
    virtual ~Clock() = default;
    // Milliseconds since an arbitrary start; wraps at 2^32 like the tick counter the
    // protocol timings were designed against.
    virtual uint32_t TickCount() = 0;
    virtual void Sleep(uint32_t ms) = 0;
};

// Monotonic wall-clock time; the clock of the real program.
class SteadyClock final : public Clock {
public:
    uint32_t TickCount() override;
    void Sleep(uint32_t ms) override;
};

// Time that moves only when someone waits on it or a test advances it.
class VirtualClock final : public Clock {
public:
    explicit VirtualClock(uint32_t start = 1000) : now_(start) {}
    uint32_t TickCount() override { return now_; }
    void Sleep(uint32_t ms) override { now_ += ms; }
    void Advance(uint32_t ms) { now_ += ms; }

private:
    uint32_t now_;
};

// The clock in force. Starts as a SteadyClock.
Clock& TheClock();
// Installs another clock (not owned); nullptr restores the steady one.
void SetClock(Clock* clock);

// Installs a clock for the lifetime of the guard (tests).
class ScopedClock {
public:
    explicit ScopedClock(Clock& clock) { SetClock(&clock); }
    ~ScopedClock() { SetClock(nullptr); }
    ScopedClock(const ScopedClock&) = delete;
    ScopedClock& operator=(const ScopedClock&) = delete;
};

}  // namespace koprana
