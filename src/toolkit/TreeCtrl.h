#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "toolkit/Controls.h"

namespace koprana {

using HTREEITEM = int;  // 0: no item
constexpr HTREEITEM TVI_ROOT = -1;
constexpr HTREEITEM TVI_LAST = -2;
constexpr HTREEITEM TVI_FIRST = -3;

// Hit-test results.
constexpr unsigned TVHT_NOWHERE = 0x01;
constexpr unsigned TVHT_ONITEMICON = 0x02;
constexpr unsigned TVHT_ONITEMLABEL = 0x04;
constexpr unsigned TVHT_ONITEMINDENT = 0x08;
constexpr unsigned TVHT_ONITEMBUTTON = 0x10;
constexpr unsigned TVHT_ONITEMRIGHT = 0x20;
constexpr unsigned TVHT_ONITEMSTATEICON = 0x40;
constexpr unsigned TVHT_ONITEM = TVHT_ONITEMICON | TVHT_ONITEMLABEL | TVHT_ONITEMSTATEICON;

enum class TreeExpand { Collapse, Expand, Toggle };

struct Point {
    int x = 0, y = 0;
};

// A tree whose items can each carry their own text colour, bold and underline, with check
// boxes that can be switched on and off for the whole tree. Items are laid out in rows of
// kRowHeight pixels, indented kIndent per level, the check box (when shown) first; hit tests
// and the Qt view both use this geometry.
class TreeCtrl : public Control {
public:
    static constexpr int kRowHeight = 18;
    static constexpr int kIndent = 19;
    static constexpr int kButtonWidth = 16;  // the expand button in front of every item
    static constexpr int kCheckWidth = 16;

    TreeCtrl(Window& owner, const ControlTemplate& t);

    HTREEITEM InsertItem(const std::string& text, HTREEITEM parent = TVI_ROOT,
                         HTREEITEM after = TVI_LAST);
    bool DeleteItem(HTREEITEM item);
    void DeleteAllItems();
    int GetCount() const { return static_cast<int>(items_.size()); }

    std::string GetItemText(HTREEITEM item) const;
    void SetItemText(HTREEITEM item, const std::string& text);
    uintptr_t GetItemData(HTREEITEM item) const;
    void SetItemData(HTREEITEM item, uintptr_t data);

    HTREEITEM GetRootItem() const;
    HTREEITEM GetParentItem(HTREEITEM item) const;
    HTREEITEM GetChildItem(HTREEITEM item) const;
    HTREEITEM GetNextSiblingItem(HTREEITEM item) const;
    HTREEITEM GetPrevSiblingItem(HTREEITEM item) const;
    bool ItemHasChildren(HTREEITEM item) const { return GetChildItem(item) != 0; }
    const std::vector<HTREEITEM>& Children(HTREEITEM parent) const;

    HTREEITEM GetSelectedItem() const { return selected_; }
    bool SelectItem(HTREEITEM item);  // by program: no notification
    bool Expand(HTREEITEM item, TreeExpand how);
    bool IsExpanded(HTREEITEM item) const;
    bool EnsureVisible(HTREEITEM item);  // expands the parents, scrolls it into view
    HTREEITEM GetFirstVisibleItem() const { return firstVisible_; }

    void SetCheckBoxes(bool on);
    bool HasCheckBoxes() const { return checkBoxes_; }
    bool GetCheck(HTREEITEM item) const;
    bool SetCheck(HTREEITEM item, bool check = true);
    // An item of a tree with check boxes shows none when told so (detail lines under a
    // checked entry); a click on that place is a click on its label, and a space leaves it.
    void SetItemCheckBox(HTREEITEM item, bool shown);
    bool ItemHasCheckBox(HTREEITEM item) const;

    // Per-item looks; colour nullopt: the tree's own text colour.
    void SetItemColor(HTREEITEM item, std::optional<COLORREF> color);
    std::optional<COLORREF> GetItemColor(HTREEITEM item) const;
    void SetItemBold(HTREEITEM item, bool bold);
    bool GetItemBold(HTREEITEM item) const;
    void SetItemUnderline(HTREEITEM item, bool underline);
    bool GetItemUnderline(HTREEITEM item) const;

    // The items shown, top to bottom (children of collapsed items are hidden).
    std::vector<HTREEITEM> VisibleItems() const;
    // Which item is at a point of the client area, and on which part of it.
    HTREEITEM HitTest(Point pt, unsigned* flags = nullptr) const;
    // Where a part of an item is: the centre of its check box or of its label.
    Point CheckBoxPoint(HTREEITEM item) const;
    Point LabelPoint(HTREEITEM item) const;

    // What a person does. A click first records where it happened (LastClickPoint), then
    // raises Clicked; a click on a check box toggles it. Keys raise KeyDown.
    void UserClick(Point pt);
    void UserClickItem(HTREEITEM item, bool onCheckBox = false);
    void UserDoubleClick(HTREEITEM item);
    void UserKey(int vk);
    void UserExpand(HTREEITEM item, bool expand);
    void UserSelect(HTREEITEM item);
    // The person scrolled: `first` (a shown item) becomes the top row. No notification.
    void UserScroll(HTREEITEM first);
    Point LastClickPoint() const { return lastClick_; }
    // Where the mouse pointer is in the client area, as the view last saw it ({-1, -1} when
    // it is outside the tree); windows that poll the pointer on a timer read it.
    Point CursorPosition() const { return cursor_; }
    // The pointer moved to `pt` (outside: {-1, -1}). No notification.
    void UserMouseMove(Point pt) { cursor_ = pt; }
    int LastKey() const { return lastKey_; }

private:
    struct Item {
        std::string text;
        uintptr_t data = 0;
        HTREEITEM parent = 0;
        std::vector<HTREEITEM> children;
        bool expanded = false;
        bool checked = false;
        bool checkBox = true;
        std::optional<COLORREF> color;
        bool bold = false;
        bool underline = false;
    };
    const Item* Find(HTREEITEM h) const;
    Item* Find(HTREEITEM h);
    std::vector<HTREEITEM>& ChildList(HTREEITEM parent);
    const std::vector<HTREEITEM>& ChildList(HTREEITEM parent) const;
    void CollectVisible(HTREEITEM parent, std::vector<HTREEITEM>& out) const;
    int Depth(HTREEITEM h) const;
    int RowOf(HTREEITEM h) const;  // row among the visible items, -1 when hidden
    void Forget(HTREEITEM h);

    std::map<HTREEITEM, Item> items_;
    std::vector<HTREEITEM> roots_;
    HTREEITEM selected_ = 0;
    HTREEITEM firstVisible_ = 0;
    bool checkBoxes_ = false;
    Point lastClick_;
    Point cursor_{-1, -1};
    int lastKey_ = 0;
};

}  // namespace koprana
