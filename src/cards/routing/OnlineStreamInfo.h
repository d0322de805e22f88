#pragma once

// Reading what a router or Dive R card receives on its inputs (stream information and PID
// lists) for the online routing page, and the periodic check for new stream information.

#include <cstdint>
#include <string>

namespace koprana {

class Window;

// What the online page does around a read.
class OnlineRoutingHost {
public:
    virtual ~OnlineRoutingHost() = default;
    // The owner of the read's messages.
    virtual Window* MessageOwner() = 0;
    // Stores the selections of all outputs into the routing tables.
    virtual void StoreAllRouting() = 0;
    // Loads the selections from the tables into the views and refreshes the page, as when it
    // becomes active.
    virtual void RefreshAsActivated() = 0;
    virtual void SetStatusText(const std::string& text) = 0;
    virtual void ShowNewInfoLabel(bool shown) = 0;
    // Starts the 10-second check for new stream information.
    virtual void StartNewInfoTimer() = 0;
    // Dive R: offers the card's own PID remappings after a read that reported some.
    virtual void TakeOverDynamicRemapping() {}
};

// Where the reads of the online pages differ by card.
struct OnlineReadShape {
    int inputs = 4;
    // Outputs whose views get the read (view 0 is the primary buffer itself).
    int outputs = 4;
    // The card is switched on line before each attempt.
    bool onlineMode = true;
    // The PID lists (item 66) are read after the services.
    bool pidLists = true;
    // The card information (0xE6) is asked before every attempt instead of once.
    bool cardInfoEachAttempt = false;
    // The four-channel transmodulators name their inputs "Channel A1" ... "Channel B2"
    // instead of "Input A" ... "Input D".
    bool channelNames = false;
};

// The name of input i (0-3) in the read's messages: the caption of "No Input signal!" and
// the line of the failure question.
std::string NoSignalCaption(const OnlineReadShape& shape, int input);
std::string FailedInputLine(const OnlineReadShape& shape, int input);

// The read state of one online page: it lives as long as the page.
class OnlineRoutingState {
public:
    static constexpr uint32_t kAfterProgrammingWaitMs = 15000;

    explicit OnlineRoutingState(OnlineReadShape shape = {}) : shape_(shape) {}
    const OnlineReadShape& Shape() const { return shape_; }

    // Clears the stream information buffers and views and the state (page initialisation).
    void Reset();

    // The "Read stream information" button. Returns true when the read went through to the
    // end (also after a declined retry), false when a request failed.
    bool ReadStreamInformation(OnlineRoutingHost& host);
    // Timer 119's check (the timer handler disarms the check before calling it).
    void CheckNewServiceInformation(OnlineRoutingHost& host);

    // The editor frame after programming or resetting the card: the next read waits for it.
    void SetExtraWait(uint32_t ms) { extraWait_ = ms; }
    void DisarmNewInfoCheck() { armed_ = false; }
    void Arm() { armed_ = true; }

    // The buffers hold stream information that came without this page's read (the
    // screenshots fill them directly).
    void SetReadDone() { read_ = true; }
    bool ReadDone() const { return read_; }
    bool Armed() const { return armed_; }
    uint32_t ExtraWait() const { return extraWait_; }
    uint8_t NoSignalMark(int input) const { return noSignal_[input]; }

private:
    enum class Phase { Done, Failed, Restart };
    Phase ReadServiceInformation(OnlineRoutingHost& host, bool shownNoSignal[4]);
    Phase ReadPidLists(OnlineRoutingHost& host);
    bool ReadPass(OnlineRoutingHost& host);
    bool ReadCardInfo(OnlineRoutingHost& host);

    OnlineReadShape shape_;
    bool read_ = false;
    bool armed_ = false;
    uint32_t extraWait_ = 0;
    uint8_t noSignal_[4] = {};
    bool failed_[4] = {};
    bool dynamicRemaps_ = false;
};

// Links the PID lists of the primary buffer to the services (stream type, CA_system_ID and
// the referenced mark), and, after an earlier read, sets the marks of what is new against the
// previous-read copies.
void LinkPidLists();
void MarkNewStreamInformation();
// Copies the primary buffers into the views of outputs B up to the last of `outputs`.
void CopyStreamInfoToViews(int outputs = 4);

}  // namespace koprana
