#include "toolkit/MessageLoop.h"

#include <algorithm>

#include "platform/Clock.h"
#include "toolkit/Window.h"

namespace koprana {

MessageLoop& MessageLoop::Instance() {
    static MessageLoop loop;
    return loop;
}

namespace {

// The window system's own bounds on a timer's period: a shorter one would be due again at
// once and keep every loop busy, a longer one is past what the wrapping tick can compare.
constexpr uint32_t kShortestPeriodMs = 10;
constexpr uint32_t kLongestPeriodMs = 0x7FFFFFFF;

}  // namespace

void MessageLoop::SetTimer(Window* w, int id, uint32_t periodMs) {
    periodMs = std::clamp(periodMs, kShortestPeriodMs, kLongestPeriodMs);
    uint32_t due = TheClock().TickCount() + periodMs;
    for (Timer& t : timers_) {
        if (t.window == w && t.id == id) {  // setting a running timer restarts it
            t.period = periodMs;
            t.due = due;
            return;
        }
    }
    timers_.push_back({w, id, periodMs, due});
}

void MessageLoop::KillTimer(Window* w, int id) {
    std::erase_if(timers_, [&](const Timer& t) { return t.window == w && t.id == id; });
}

void MessageLoop::Post(Window* w, unsigned message, uintptr_t wParam, intptr_t lParam) {
    posted_.push_back({w, message, wParam, lParam});
}

void MessageLoop::Forget(Window* w) {
    std::erase_if(timers_, [&](const Timer& t) { return t.window == w; });
    std::erase_if(posted_, [&](const Posted& p) { return p.window == w; });
}

bool MessageLoop::HasTimer(const Window* w, int id) const {
    return std::any_of(timers_.begin(), timers_.end(),
                       [&](const Timer& t) { return t.window == w && t.id == id; });
}

void MessageLoop::Clear() {
    timers_.clear();
    posted_.clear();
}

std::optional<uint32_t> MessageLoop::NextTimerDue() const {
    if (timers_.empty()) return std::nullopt;
    uint32_t now = TheClock().TickCount();
    // Compare by distance from now so the 32-bit tick may wrap.
    int32_t best = INT32_MAX;
    for (const Timer& t : timers_) best = std::min(best, static_cast<int32_t>(t.due - now));
    return now + static_cast<uint32_t>(std::max(best, 0));
}

int MessageLoop::DispatchPending() {
    int delivered = 0;
    // A handler may post again; a bound keeps a message that re-posts itself from hanging us.
    for (int guard = 0; !posted_.empty() && guard < 100000; ++guard) {
        Posted p = posted_.front();
        posted_.pop_front();
        p.window->DeliverMessage(p.message, p.wParam, p.lParam);
        if (p.window->HasHandle()) p.window->AfterMessage();
        ++delivered;
    }
    // Timers due now, each once. Handlers may set or kill timers (and open loops of their
    // own), so look each one up again before firing it.
    uint32_t now = TheClock().TickCount();
    std::vector<std::pair<Window*, int>> due;
    for (const Timer& t : timers_)
        if (static_cast<int32_t>(t.due - now) <= 0) due.emplace_back(t.window, t.id);
    for (auto [w, id] : due) {
        auto it = std::find_if(timers_.begin(), timers_.end(),
                               [&](const Timer& t) { return t.window == w && t.id == id; });
        if (it == timers_.end() || static_cast<int32_t>(it->due - now) > 0) continue;
        it->due = TheClock().TickCount() + it->period;
        w->OnTimer(id);
        if (w->HasHandle()) w->AfterMessage();
        ++delivered;
    }
    return delivered;
}

}  // namespace koprana
