#pragma once

#include <cstdint>

namespace koprana {

class Window;

// The three seconds a table-configured card needs after a level table was written before it
// takes the next one. A write asked for within that time is deferred and sent once, when the
// guard ends (the window's timer 124) or, at the latest, when the window closes.
class LevelWriteGuard {
public:
    static constexpr int kTimerId = 124;
    static constexpr uint32_t kPeriodMs = 3000;

    explicit LevelWriteGuard(Window& window) : window_(window) {}

    // A write is to go out: while the guard runs it is deferred (true), else it may be sent.
    bool Defer();
    // A write went out: the guard starts and nothing is deferred.
    void Started();
    // A read ends the guard's hold; the timer still runs out.
    void Release() { running_ = false; }
    // Timer 124: the guard ends. True when a deferred write is to be sent now.
    bool Expired();
    // The window closes: waits out the rest of the guard when a write is deferred. True when
    // that write is to be sent now.
    bool FlushBeforeClose();

    bool Running() const { return running_; }
    bool Deferred() const { return again_; }

private:
    Window& window_;
    bool running_ = false;
    bool again_ = false;
    uint32_t startTick_ = 0;
};

}  // namespace koprana
