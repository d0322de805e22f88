#pragma once

#include <map>
#include <set>
#include <string>

#include "toolkit/Canvas.h"
#include "toolkit/TreeCtrl.h"

namespace koprana {

class Window;

// A tree whose items can each carry their own text colour and font. A dialog attaches it
// to a tree control of its template. A selected item is drawn by the tree itself, without
// its own colour; an item without a font of its own uses the tree's font.
class CTreeCtrlColor {
public:
    static constexpr COLORREF kTreeColor = static_cast<COLORREF>(-1);

    struct Color_Font {
        COLORREF color = kTreeColor;  // kTreeColor: the tree's text colour
        Font font;                    // an empty face name: the tree's font
    };

    CTreeCtrlColor() = default;
    CTreeCtrlColor(const CTreeCtrlColor&) = delete;
    CTreeCtrlColor& operator=(const CTreeCtrlColor&) = delete;

    bool SubclassDlgItem(int id, Window& parent);
    TreeCtrl* Tree() const { return tree_; }

    void SetItemBold(HTREEITEM item, bool on);
    void SetItemFont(HTREEITEM item, const Font& font);
    void SetItemColor(HTREEITEM item, COLORREF color);

    // How an item is drawn: its colour (nullopt: the tree's), and bold and underline.
    const Color_Font* Entry(HTREEITEM item) const;

private:
    Color_Font& EntryFor(HTREEITEM item);
    void Apply(HTREEITEM item);
    TreeCtrl* tree_ = nullptr;
    std::map<HTREEITEM, Color_Font> entries_;
    // The items whose bold state is set; a font of their own may make others bold too.
    std::set<HTREEITEM> boldItems_;
};

}  // namespace koprana
