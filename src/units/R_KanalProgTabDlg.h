#pragma once

// The channel and frequency overview: a small modeless window beside the main frame that
// lists every active output of the head-end, either by output channel (channel view) or
// sorted by frequency with FM programs too close to each other in red (frequency view). It
// draws itself, rebuilding its rows from the project on every repaint; a timer keeps its
// view and placement in the project settings and checks the FM spacing after cards changed.

#include <string>

#include "toolkit/Dialog.h"
#include "units/ChannelOverviewRows.h"

namespace koprana {

class Canvas;
class OwnerDrawArea;

class R_KanalProgTabDlg : public Dialog {
public:
    static constexpr int kTimerId = 109;
    static constexpr uint32_t kTimerMs = 3000;
    // Pixels between two lines: 1.3 times the character height of the window's font.
    static constexpr int kLineStep = 13;
    static constexpr int kScrollMax = 119;
    // Stored placement byte (settings +248).
    static constexpr uint8_t kPlacementStored = 0x80, kFrequencyViewStored = 0x40,
                             kPositionMask = 0x3F;
    // Default place and size, in pixels.
    static constexpr int kDefaultLeft = 10, kDefaultTop = 100, kDefaultWidth = 240,
                         kDefaultHeight = 550;

    // The owner receives WM_CHANNEL_OVERVIEW_CLOSED; the constructor creates no window.
    explicit R_KanalProgTabDlg(Window* owner = nullptr);

    void SetDirectory(const std::string& path);
    const std::string& Directory() const { return directory_; }
    // Repaints with rebuilt rows.
    void Refresh();

    bool OnInitDialog() override;
    // Escape or the close box: asks the owner to destroy the window.
    void OnCancel() override;
    void OnOK() override;
    void OnTimer(int id) override;
    void PaintChannelOverview(Canvas& canvas);
    void OnVScroll(int code, int thumbPos);
    void OnMouseWheel(int delta);
    void OnLButtonDblClk();
    void UpdateTitle();

    bool FrequencyView() const { return frequencyView_ != 0; }
    int ShownPosition() const { return frequencyView_ ? frequencyPosition_ : channelPosition_; }
    int ChannelPosition() const { return channelPosition_; }
    int FrequencyPosition() const { return frequencyPosition_; }
    bool RedCarry() const { return redCarry_ != 0; }
    const ChannelOverviewRows& Rows() const { return rows_; }
    OwnerDrawArea& Area() const;

private:
    void PlaceWindow();
    void ShowPosition(int position);
    void PaintFrequencyView(Canvas& canvas);
    void PaintChannelView(Canvas& canvas);

    Window* owner_;
    int channelPosition_ = 0;
    int frequencyPosition_ = 0;
    int frequencyView_ = 0;
    int redCarry_ = 0;
    std::string directory_;
    ChannelOverviewRows rows_;
};

}  // namespace koprana
