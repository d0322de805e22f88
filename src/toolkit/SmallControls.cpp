/*
 * Keeps the state of several simple controls: tabs, spin buttons, slider, picture and owner-drawn
 * area. Positions and tab indexes that do not fit are clamped or rejected, and program calls
 * report a change through Changed without raising a notification. User methods that do raise one
 * store its details first, so a handler can read them from the control. The spin button moves
 * after its notification, the slider before.
 */
#include "toolkit/SmallControls.h"

#include <algorithm>

namespace koprana {

// --- tabs ----------------------------------------------------------------------------------

int TabCtrl::InsertItem(int index, const std::string& text) {
    index = std::clamp(index, 0, GetItemCount());
    tabs_.insert(tabs_.begin() + index, text);
    // While there are tabs, one of them is selected. The first tab inserted becomes current, and
    // an insert at or before the selection moves sel_ along with its tab: from 1 to 2 for an
    // insert at 0.
    if (sel_ < 0)
        sel_ = 0;
    else if (sel_ >= index && GetItemCount() > 1)
        ++sel_;
    Changed();
    return index;
}

bool TabCtrl::DeleteItem(int index) {
    if (index < 0 || index >= GetItemCount()) return false;
    tabs_.erase(tabs_.begin() + index);
    // The selection stays with its tab; when the selected tab goes, a neighbour takes it.
    if (index < sel_) --sel_;
    // Deleting the selected last tab of three leaves 1; deleting the only tab leaves -1, the value
    // for no tabs.
    if (sel_ >= GetItemCount()) sel_ = GetItemCount() - 1;
    Changed();
    return true;
}

void TabCtrl::DeleteAllItems() {
    tabs_.clear();
    sel_ = -1;
    Changed();
}

bool TabCtrl::SetItemText(int index, const std::string& text) {
    if (index < 0 || index >= GetItemCount()) return false;
    tabs_[index] = text;
    Changed();
    return true;
}

std::string TabCtrl::GetItemText(int index) const {
    return index >= 0 && index < GetItemCount() ? tabs_[index] : std::string();
}

int TabCtrl::SetCurSel(int index) {
    if (index < 0 || index >= GetItemCount()) return -1;
    int old = sel_;
    sel_ = index;
    Changed();
    return old;
}

void TabCtrl::UserSelect(int index) {
    if (!enabled_ || index < 0 || index >= GetItemCount() || index == sel_) return;
    sel_ = index;
    Changed();
    Raise(Notify::SelChange);
}

// --- spin ----------------------------------------------------------------------------------

void SpinButton::SetRange(int lo, int hi) {
    lo_ = lo;
    hi_ = hi;
    Changed();
}

void SpinButton::SetPos(int pos) {
    // The range may run backwards, but std::clamp needs its lower bound first: with a range of 100
    // to 0, a position of 150 becomes 100.
    pos_ = std::clamp(pos, std::min(lo_, hi_), std::max(lo_, hi_));
    Changed();
}

void SpinButton::UserDelta(int delta) {
    if (!enabled_) return;
    lastDelta_ = delta;
    // The handler still sees the old position. If Raise returns false the position stays as it is.
    if (Raise(Notify::DeltaPos)) SetPos(pos_ + delta);
}

// --- slider --------------------------------------------------------------------------------

void Slider::SetRange(int lo, int hi) {
    lo_ = lo;
    hi_ = hi;
    // An upper limit below lo_ counts as lo_, since std::clamp needs ordered bounds: a range of 10
    // to 5 pins the position at 10.
    pos_ = std::clamp(pos_, lo_, std::max(lo_, hi_));
    Changed();
}

void Slider::SetPos(int pos) {
    pos_ = std::clamp(pos, lo_, std::max(lo_, hi_));
    Changed();
}

void Slider::UserMove(int pos) {
    if (!enabled_) return;
    SetPos(pos);
    Raise(Notify::Scroll);
}

// --- picture -------------------------------------------------------------------------------

void Picture::SetBitmap(const std::string& name) {
    bitmap_ = name;
    Changed();
}

// --- owner-drawn area ----------------------------------------------------------------------

Canvas OwnerDrawArea::Render() const {
    Canvas canvas;
    // Calling an empty std::function would throw, so an area without a painter gives back the
    // fresh canvas.
    if (paint) paint(canvas);
    return canvas;
}

void OwnerDrawArea::SetScrollRange(int lo, int hi) {
    lo_ = lo;
    // hi_ never drops below lo_, which lets SetScrollPos clamp without ordering the bounds itself.
    hi_ = std::max(lo, hi);
    pos_ = std::clamp(pos_, lo_, hi_);
    Changed();
}

void OwnerDrawArea::SetScrollPos(int pos) {
    pos_ = std::clamp(pos, lo_, hi_);
    Changed();
}

void OwnerDrawArea::SetScrollPage(int page) {
    page_ = std::max(page, 0);
    Changed();
}

void OwnerDrawArea::UserScroll(int code, int thumbPos) {
    if (!enabled_) return;
    lastCode_ = code;
    lastThumb_ = thumbPos;
    Raise(Notify::Scroll);
}

void OwnerDrawArea::UserWheel(int delta) {
    lastWheel_ = delta;
    Raise(Notify::MouseWheel);
}

void OwnerDrawArea::UserMouseMove(Point pt) {
    cursor_ = pt;
}

void OwnerDrawArea::UserDoubleClick(Point pt) {
    cursor_ = pt;
    Raise(Notify::DblClick);
}

void OwnerDrawArea::UserClick(Point pt) {
    cursor_ = pt;
    Raise(Notify::Clicked);
}

void OwnerDrawArea::UserKey(int vk) {
    lastKey_ = vk;
    Raise(Notify::KeyDown);
}

}  // namespace koprana
