#pragma once

#include <functional>
#include <string>

#include "platform/Clock.h"
#include "sim/HeadEnd.h"

namespace koprana::sim {

// Opens a pseudo-terminal in raw mode: the master side non-blocking, the slave side held
// open so the line survives the program closing its side. False when the system has none.
bool OpenPseudoTerminal(int& master, int& slave, std::string& slavePath);

// The head-end behind a pseudo-terminal: the program opens the slave side as its serial
// port, the head-end answers on the master side.
class PtyHeadEnd {
public:
    explicit PtyHeadEnd(HeadEnd& headEnd) : headEnd_(headEnd) {}
    ~PtyHeadEnd();
    PtyHeadEnd(const PtyHeadEnd&) = delete;
    PtyHeadEnd& operator=(const PtyHeadEnd&) = delete;

    // Creates the pseudo-terminal; false when the system has none to give.
    bool Open();
    const std::string& SlavePath() const { return slavePath_; }

    // Takes what the program wrote, waiting at most `waitMs` of real time for the first byte,
    // and writes the devices' answers. Injected delays are not kept. Returns the number of
    // telegrams answered.
    int Serve(int waitMs);

private:
    HeadEnd& headEnd_;
    int master_ = -1;
    int slave_ = -1;  // held open so the line survives the program closing its side
    std::string slavePath_;
};

// A program clock for tests across a real line: virtual time, and every wait of the
// program first lets the far side of the line do its work.
class ServingClock final : public Clock {
public:
    ServingClock(VirtualClock& time, std::function<void()> serve)
        : time_(time), serve_(std::move(serve)) {}
    uint32_t TickCount() override { return time_.TickCount(); }
    void Sleep(uint32_t ms) override {
        serve_();
        time_.Sleep(ms);
    }

private:
    VirtualClock& time_;
    std::function<void()> serve_;
};

}  // namespace koprana::sim
