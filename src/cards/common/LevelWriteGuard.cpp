/*
 * Spaces out level writes with a running flag, a deferred flag and a window timer; the caller
 * sends when told to.
 */
#include "cards/common/LevelWriteGuard.h"

#include "comm/DelayMs.h"
#include "platform/Clock.h"
#include "toolkit/Window.h"

namespace koprana {

bool LevelWriteGuard::Defer() {
    if (!running_) return false;
    again_ = true;
    return true;
}

void LevelWriteGuard::Started() {
    running_ = true;
    again_ = false;
    startTick_ = TheClock().TickCount();
    window_.SetTimer(kTimerId, kPeriodMs);
}

bool LevelWriteGuard::Expired() {
    running_ = false;
    window_.KillTimer(kTimerId);
    const bool send = again_;
    again_ = false;
    return send;
}

bool LevelWriteGuard::FlushBeforeClose() {
    if (!again_) return false;
    // Unsigned subtraction stays right when the tick count wraps to 0.
    const uint32_t passed = TheClock().TickCount() - startTick_;
    if (running_ && passed < kPeriodMs) DelayMs(kPeriodMs - passed);
    return Expired();
}

}  // namespace koprana
