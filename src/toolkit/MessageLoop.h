#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <vector>

namespace koprana {

class Window;

// The one queue of posted messages and window timers. Only a message loop (the top-level
// loop, a modal dialog's or a message box's) calls DispatchPending; waits and handlers never
// do, so a timer can't fire in the middle of a device exchange.
class MessageLoop {
public:
    static MessageLoop& Instance();

    void SetTimer(Window* w, int id, uint32_t periodMs);
    void KillTimer(Window* w, int id);
    void Post(Window* w, unsigned message, uintptr_t wParam, intptr_t lParam);
    // Forgets every timer and queued message of a window that goes away.
    void Forget(Window* w);

    // Delivers the queued messages (including those posted meanwhile), then every timer that
    // is due by the clock, each once. Returns how many were delivered.
    int DispatchPending();
    // The tick at which the next timer falls due, if any timer runs.
    std::optional<uint32_t> NextTimerDue() const;
    bool HasPosted() const { return !posted_.empty(); }
    bool HasTimer(const Window* w, int id) const;
    void Clear();  // tests: a clean queue

private:
    struct Timer {
        Window* window;
        int id;
        uint32_t period;
        uint32_t due;
    };
    struct Posted {
        Window* window;
        unsigned message;
        uintptr_t wParam;
        intptr_t lParam;
    };
    std::vector<Timer> timers_;
    std::deque<Posted> posted_;
};

}  // namespace koprana
