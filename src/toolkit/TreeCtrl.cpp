/*
 * Keeps a tree of items and works out which rows show, where they lie and what a click hits. Items
 * live in items_ by handle; their order comes from roots_ and the child lists, and a handle in one
 * of those lists must have its entry in items_. Rows are not stored: VisibleItems walks the
 * expanded branches on each call, and scrolling, hit tests and item positions build on its result.
 * firstVisible_ names the item in the top row. Program calls raise no notification; user actions
 * other than scrolling do.
 */
#include "toolkit/TreeCtrl.h"

#include <algorithm>
#include <limits>

#include "toolkit/Window.h"

namespace koprana {

namespace {
// Handed out by reference for an unknown handle, so it has to outlive the call.
const std::vector<HTREEITEM> kNone;
}

TreeCtrl::TreeCtrl(Window& owner, const ControlTemplate& t)
    : Control(owner, t), checkBoxes_((t.style & Style::kCheckBoxes) != 0) {}

const TreeCtrl::Item* TreeCtrl::Find(HTREEITEM h) const {
    auto it = items_.find(h);
    return it == items_.end() ? nullptr : &it->second;
}

TreeCtrl::Item* TreeCtrl::Find(HTREEITEM h) {
    auto it = items_.find(h);
    return it == items_.end() ? nullptr : &it->second;
}

// The parent must be the root or an existing item, because the result of Find is used unchecked.
// The const version answers an unknown handle with an empty list instead.
std::vector<HTREEITEM>& TreeCtrl::ChildList(HTREEITEM parent) {
    if (parent == TVI_ROOT || parent == 0) return roots_;
    return Find(parent)->children;
}

const std::vector<HTREEITEM>& TreeCtrl::ChildList(HTREEITEM parent) const {
    if (parent == TVI_ROOT || parent == 0) return roots_;
    const Item* item = Find(parent);
    return item ? item->children : kNone;
}

const std::vector<HTREEITEM>& TreeCtrl::Children(HTREEITEM parent) const {
    return ChildList(parent);
}

HTREEITEM TreeCtrl::InsertItem(const std::string& text, HTREEITEM parent, HTREEITEM after) {
    // Parent 0 is turned down here although ChildList reads 0 as the root: top-level items go in
    // under TVI_ROOT and then store 0 as their parent.
    if (parent != TVI_ROOT && !Find(parent)) return 0;
    // Handles are unique across every tree of the program, as a window system's are: a
    // handle kept from one tree never names an item of another.
    static HTREEITEM next = 1;
    const HTREEITEM h = next;
    // 0 stands for no item, so the counter skips it when it wraps.
    next = next == std::numeric_limits<HTREEITEM>::max() ? 1 : next + 1;
    Item item;
    item.text = text;
    item.parent = parent == TVI_ROOT ? 0 : parent;
    items_[h] = item;
    auto& list = ChildList(parent);
    if (after == TVI_FIRST) {
        list.insert(list.begin(), h);
    } else {
        // An `after` that is not among this parent's children, such as an item of another branch,
        // appends the new one.
        auto pos = std::find(list.begin(), list.end(), after);
        list.insert(pos == list.end() ? list.end() : pos + 1, h);
    }
    if (!firstVisible_) firstVisible_ = h;
    Changed();
    return h;
}

// Removes a whole branch from items_, children first, and clears the selection if it was inside.
// The parent's list is not touched, so DeleteItem has to unlink h there before calling.
void TreeCtrl::Forget(HTREEITEM h) {
    Item* item = Find(h);
    if (!item) return;
    for (HTREEITEM c : std::vector<HTREEITEM>(item->children)) Forget(c);
    if (selected_ == h) selected_ = 0;
    items_.erase(h);
}

bool TreeCtrl::DeleteItem(HTREEITEM h) {
    Item* item = Find(h);
    if (!item) return false;
    // Unlinking comes first because item->parent is read from the entry, and `item` dangles once
    // Forget has erased it.
    std::erase(ChildList(item->parent), h);
    Forget(h);
    // If the top row went with the branch, the view returns to the first row that is left, or to 0
    // for an empty tree.
    if (!Find(firstVisible_)) {
        auto visible = VisibleItems();
        firstVisible_ = visible.empty() ? 0 : visible.front();
    }
    Changed();
    return true;
}

void TreeCtrl::DeleteAllItems() {
    items_.clear();
    roots_.clear();
    selected_ = 0;
    firstVisible_ = 0;
    Changed();
}

std::string TreeCtrl::GetItemText(HTREEITEM h) const {
    const Item* item = Find(h);
    return item ? item->text : std::string();
}

void TreeCtrl::SetItemText(HTREEITEM h, const std::string& text) {
    if (Item* item = Find(h)) {
        item->text = text;
        Changed();
    }
}

uintptr_t TreeCtrl::GetItemData(HTREEITEM h) const {
    const Item* item = Find(h);
    return item ? item->data : 0;
}

void TreeCtrl::SetItemData(HTREEITEM h, uintptr_t data) {
    if (Item* item = Find(h)) item->data = data;
}

HTREEITEM TreeCtrl::GetRootItem() const {
    return roots_.empty() ? 0 : roots_.front();
}

HTREEITEM TreeCtrl::GetParentItem(HTREEITEM h) const {
    const Item* item = Find(h);
    return item ? item->parent : 0;
}

HTREEITEM TreeCtrl::GetChildItem(HTREEITEM h) const {
    const auto& list = ChildList(h);
    return list.empty() ? 0 : list.front();
}

HTREEITEM TreeCtrl::GetNextSiblingItem(HTREEITEM h) const {
    const Item* item = Find(h);
    if (!item) return 0;
    // A top-level item has parent 0, which ChildList maps to roots_, so the same lookup serves it.
    const auto& list = ChildList(item->parent);
    auto pos = std::find(list.begin(), list.end(), h);
    return pos == list.end() || pos + 1 == list.end() ? 0 : *(pos + 1);
}

HTREEITEM TreeCtrl::GetPrevSiblingItem(HTREEITEM h) const {
    const Item* item = Find(h);
    if (!item) return 0;
    const auto& list = ChildList(item->parent);
    auto pos = std::find(list.begin(), list.end(), h);
    return pos == list.end() || pos == list.begin() ? 0 : *(pos - 1);
}

bool TreeCtrl::SelectItem(HTREEITEM h) {
    // 0 is accepted and clears the selection.
    if (h != 0 && !Find(h)) return false;
    selected_ = h;
    Changed();
    return true;
}

bool TreeCtrl::Expand(HTREEITEM h, TreeExpand how) {
    Item* item = Find(h);
    if (!item) return false;
    bool expand = how == TreeExpand::Expand || (how == TreeExpand::Toggle && !item->expanded);
    item->expanded = expand;
    Changed();
    return true;
}

bool TreeCtrl::IsExpanded(HTREEITEM h) const {
    const Item* item = Find(h);
    return item && item->expanded;
}

bool TreeCtrl::EnsureVisible(HTREEITEM h) {
    if (!Find(h)) return false;
    // Ancestors open first, because RowOf finds only rows in expanded branches and the indexing
    // below relies on h having one.
    for (HTREEITEM p = GetParentItem(h); p; p = GetParentItem(p)) Find(p)->expanded = true;
    int rows = hint_.height > 0 ? hint_.height : 10;
    int row = RowOf(h);
    int top = RowOf(firstVisible_);
    auto visible = VisibleItems();
    // A top of -1 means firstVisible_ lies in a collapsed branch, so h becomes the top row.
    // Otherwise the view moves no further than needed: with 10 lines, top 2 and row 15, visible[15
    // - 10 + 1] puts rows 6 to 15 in view.
    if (top < 0 || row < top)
        firstVisible_ = h;
    else if (row >= top + rows)
        firstVisible_ = visible[row - rows + 1];
    Changed();
    return true;
}

void TreeCtrl::SetCheckBoxes(bool on) {
    checkBoxes_ = on;
    Changed();
}

bool TreeCtrl::GetCheck(HTREEITEM h) const {
    const Item* item = Find(h);
    return item && item->checked;
}

bool TreeCtrl::SetCheck(HTREEITEM h, bool check) {
    Item* item = Find(h);
    if (!item) return false;
    item->checked = check;
    Changed();
    return true;
}

void TreeCtrl::SetItemCheckBox(HTREEITEM h, bool shown) {
    if (Item* item = Find(h)) {
        item->checkBox = shown;
        Changed();
    }
}

bool TreeCtrl::ItemHasCheckBox(HTREEITEM h) const {
    const Item* item = Find(h);
    // The tree-wide switch and the item's own flag must both be on.
    return checkBoxes_ && item && item->checkBox;
}

void TreeCtrl::SetItemColor(HTREEITEM h, std::optional<COLORREF> color) {
    if (Item* item = Find(h)) {
        item->color = color;
        Changed();
    }
}

std::optional<COLORREF> TreeCtrl::GetItemColor(HTREEITEM h) const {
    const Item* item = Find(h);
    return item ? item->color : std::nullopt;
}

void TreeCtrl::SetItemBold(HTREEITEM h, bool bold) {
    if (Item* item = Find(h)) {
        item->bold = bold;
        Changed();
    }
}

bool TreeCtrl::GetItemBold(HTREEITEM h) const {
    const Item* item = Find(h);
    return item && item->bold;
}

void TreeCtrl::SetItemUnderline(HTREEITEM h, bool underline) {
    if (Item* item = Find(h)) {
        item->underline = underline;
        Changed();
    }
}

bool TreeCtrl::GetItemUnderline(HTREEITEM h) const {
    const Item* item = Find(h);
    return item && item->underline;
}

// Lists a parent before its children and skips what lies under a collapsed item, so an index in
// `out` is a row number counted from the top of the tree.
void TreeCtrl::CollectVisible(HTREEITEM parent, std::vector<HTREEITEM>& out) const {
    for (HTREEITEM h : ChildList(parent)) {
        out.push_back(h);
        if (Find(h)->expanded) CollectVisible(h, out);
    }
}

std::vector<HTREEITEM> TreeCtrl::VisibleItems() const {
    std::vector<HTREEITEM> out;
    CollectVisible(TVI_ROOT, out);
    return out;
}

int TreeCtrl::Depth(HTREEITEM h) const {
    int depth = 0;
    // A top-level item has parent 0, which ends the loop at once with depth 0.
    for (HTREEITEM p = GetParentItem(h); p; p = GetParentItem(p)) ++depth;
    return depth;
}

int TreeCtrl::RowOf(HTREEITEM h) const {
    auto visible = VisibleItems();
    auto pos = std::find(visible.begin(), visible.end(), h);
    return pos == visible.end() ? -1 : static_cast<int>(pos - visible.begin());
}

HTREEITEM TreeCtrl::HitTest(Point pt, unsigned* flags) const {
    auto visible = VisibleItems();
    // If firstVisible_ has no row, for instance after its parent was collapsed, row 0 counts as
    // the top.
    int top = std::max(RowOf(firstVisible_), 0);
    // Integer division rounds towards zero, so without the sign test a point just above the area
    // would hit the top row.
    int row = pt.y >= 0 ? pt.y / kRowHeight + top : -1;
    if (row < 0 || row >= static_cast<int>(visible.size())) {
        if (flags) *flags = TVHT_NOWHERE;
        return 0;
    }
    HTREEITEM h = visible[row];
    int x = Depth(h) * kIndent;
    unsigned f;
    // A row divides from left to right into indent, button, check box and label. Where the item
    // shows no check box, its label starts right after the button.
    if (pt.x < x)
        f = TVHT_ONITEMINDENT;
    else if (pt.x < x + kButtonWidth)
        f = TVHT_ONITEMBUTTON;
    else if (ItemHasCheckBox(h) && pt.x < x + kButtonWidth + kCheckWidth)
        f = TVHT_ONITEMSTATEICON;
    else
        f = TVHT_ONITEMLABEL;
    if (flags) *flags = f;
    return h;
}

Point TreeCtrl::CheckBoxPoint(HTREEITEM h) const {
    // An item above the top row or in a collapsed branch gets a negative row and so a negative y,
    // where HitTest finds nothing.
    int row = RowOf(h) - std::max(RowOf(firstVisible_), 0);
    return {Depth(h) * kIndent + kButtonWidth + kCheckWidth / 2, row * kRowHeight + kRowHeight / 2};
}

Point TreeCtrl::LabelPoint(HTREEITEM h) const {
    int row = RowOf(h) - std::max(RowOf(firstVisible_), 0);
    // This goes by the tree-wide switch, not the item's own flag. For an item without a box the
    // point still falls on the label, which just starts further left.
    int x = Depth(h) * kIndent + kButtonWidth + (checkBoxes_ ? kCheckWidth : 0) + 8;
    return {x, row * kRowHeight + kRowHeight / 2};
}

// The check box flips before Clicked is raised, so a handler sees the new state. If Raise returns
// false, the method leaves without touching the tree again. A click on the label of an unselected
// item then selects it; one on the button is only reported, as opening and closing come through
// UserExpand.
void TreeCtrl::UserClick(Point pt) {
    if (!enabled_) return;
    lastClick_ = pt;
    unsigned flags = 0;
    HTREEITEM h = HitTest(pt, &flags);
    if (h && (flags & TVHT_ONITEMSTATEICON)) {
        Find(h)->checked = !Find(h)->checked;
        Changed();
    }
    if (!Raise(Notify::Clicked)) return;
    // UserSelect looks h up again, which covers a Clicked handler that deleted the item.
    if (h && (flags & TVHT_ONITEMLABEL) && selected_ != h) UserSelect(h);
}

void TreeCtrl::UserClickItem(HTREEITEM h, bool onCheckBox) {
    if (!Find(h)) return;
    UserClick(onCheckBox ? CheckBoxPoint(h) : LabelPoint(h));
}

void TreeCtrl::UserDoubleClick(HTREEITEM h) {
    if (!enabled_ || !Find(h)) return;
    lastClick_ = LabelPoint(h);
    // The SelChange handler may destroy the tree; the shared token can still be read afterwards.
    std::shared_ptr<bool> alive = AliveToken();
    if (selected_ != h) UserSelect(h);
    if (*alive) Raise(Notify::DblClick);
}

void TreeCtrl::UserKey(int vk) {
    if (!enabled_) return;
    lastKey_ = vk;
    // A handler that closed the window ends the key here.
    if (!Raise(Notify::KeyDown)) return;
    // A space toggles the selected item's check box, as the tree control does.
    if (vk == VK_SPACE && ItemHasCheckBox(selected_)) {
        // selected_ is read after the handler, which may have changed it. ItemHasCheckBox is false
        // for 0 or a deleted item, so Find cannot return null here.
        Find(selected_)->checked = !Find(selected_)->checked;
        Changed();
    }
}

void TreeCtrl::UserExpand(HTREEITEM h, bool expand) {
    if (!enabled_ || !Find(h)) return;
    // The new state is in place before Expanded is raised, and that notification reports a
    // collapse as well.
    Expand(h, expand ? TreeExpand::Expand : TreeExpand::Collapse);
    Raise(Notify::Expanded);
}

void TreeCtrl::UserSelect(HTREEITEM h) {
    if (!enabled_ || !Find(h)) return;
    selected_ = h;
    Changed();
    Raise(Notify::SelChange);
}

void TreeCtrl::UserScroll(HTREEITEM first) {
    // Only an item that has a row can become the top one; an unknown handle or an item in a
    // collapsed branch is ignored.
    if (RowOf(first) < 0 || first == firstVisible_) return;
    firstVisible_ = first;
    Changed();
}

}  // namespace koprana
