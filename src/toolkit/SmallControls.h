#pragma once

#include <functional>
#include <string>
#include <vector>

#include "toolkit/Canvas.h"
#include "toolkit/Controls.h"
#include "toolkit/TreeCtrl.h"

namespace koprana {

// A row of tabs; the window shows what belongs to the selected one.
class TabCtrl : public Control {
public:
    using Control::Control;
    int InsertItem(int index, const std::string& text);
    bool DeleteItem(int index);
    void DeleteAllItems();
    bool SetItemText(int index, const std::string& text);
    std::string GetItemText(int index) const;
    int GetItemCount() const { return static_cast<int>(tabs_.size()); }
    int GetCurSel() const { return sel_; }
    int SetCurSel(int index);  // by program: no notification; returns the previous tab
    void UserSelect(int index);

private:
    std::vector<std::string> tabs_;
    int sel_ = -1;
};

// Up-down buttons with a range and position.
class SpinButton : public Control {
public:
    using Control::Control;
    void SetRange(int lo, int hi);
    void GetRange(int& lo, int& hi) const {
        lo = lo_;
        hi = hi_;
    }
    void SetPos(int pos);
    int GetPos() const { return pos_; }
    // The user pressed up (+1) or down (-1): raises DeltaPos with the step (LastDelta) before
    // the position moves, then moves it within the range.
    void UserDelta(int delta);
    int LastDelta() const { return lastDelta_; }

private:
    int lo_ = 0, hi_ = 100, pos_ = 0, lastDelta_ = 0;
};

class Slider : public Control {
public:
    using Control::Control;
    void SetRange(int lo, int hi);
    void SetPos(int pos);
    int GetPos() const { return pos_; }
    int GetRangeMin() const { return lo_; }
    int GetRangeMax() const { return hi_; }
    void SetTicFreq(int f) { tic_ = f; }
    int TicFreq() const { return tic_; }
    void UserMove(int pos);  // raises Scroll

private:
    int lo_ = 0, hi_ = 100, pos_ = 0, tic_ = 0;
};

// Shows one bitmap of the program's own set by name (empty: nothing).
class Picture : public Control {
public:
    using Control::Control;
    void SetBitmap(const std::string& name);
    const std::string& Bitmap() const { return bitmap_; }

private:
    std::string bitmap_;
};

// Scroll codes of a scroll bar.
constexpr int SB_LINEUP = 0;
constexpr int SB_LINEDOWN = 1;
constexpr int SB_PAGEUP = 2;
constexpr int SB_PAGEDOWN = 3;
constexpr int SB_THUMBPOSITION = 4;
constexpr int SB_THUMBTRACK = 5;
constexpr int SB_TOP = 6;
constexpr int SB_BOTTOM = 7;
constexpr int SB_ENDSCROLL = 8;

// An area the window paints itself through `paint`, with an optional vertical scroll bar
// (Style::kVScroll). The scroll bar moves only when the window sets its position: a user's
// scroll raises Scroll with the code (and the thumb position), as a window's scroll message
// does.
class OwnerDrawArea : public Control {
public:
    using Control::Control;

    std::function<void(Canvas&)> paint;
    void Invalidate() { Changed(); }
    // Paints into a fresh canvas (tests and the view).
    Canvas Render() const;

    void SetScrollRange(int lo, int hi);
    void SetScrollPos(int pos);
    void SetScrollPage(int page);
    int GetScrollPos() const { return pos_; }
    int ScrollMin() const { return lo_; }
    int ScrollMax() const { return hi_; }
    int ScrollPage() const { return page_; }

    // The last mouse position over the area, in client coordinates (the view keeps it up to
    // date; the program polls it).
    Point CursorPos() const { return cursor_; }

    void UserScroll(int code, int thumbPos = 0);
    void UserWheel(int delta);
    void UserMouseMove(Point pt);
    void UserDoubleClick(Point pt);
    void UserClick(Point pt);
    void UserKey(int vk);
    int LastScrollCode() const { return lastCode_; }
    int LastThumbPos() const { return lastThumb_; }
    int LastWheelDelta() const { return lastWheel_; }
    int LastKey() const { return lastKey_; }

private:
    int lo_ = 0, hi_ = 0, pos_ = 0, page_ = 0;
    Point cursor_;
    int lastCode_ = SB_ENDSCROLL, lastThumb_ = 0, lastWheel_ = 0, lastKey_ = 0;
};

}  // namespace koprana
