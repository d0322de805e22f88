#include "ui/TreeCtrlColor.h"

#include "toolkit/Window.h"

namespace koprana {

namespace {

// A new entry takes the tree's colour and the tree's font until set otherwise.
CTreeCtrlColor::Color_Font NewEntry() {
    CTreeCtrlColor::Color_Font entry;
    entry.font.face.clear();
    return entry;
}

}  // namespace

bool CTreeCtrlColor::SubclassDlgItem(int id, Window& parent) {
    tree_ = dynamic_cast<TreeCtrl*>(parent.GetDlgItem(id));
    entries_.clear();
    boldItems_.clear();
    return tree_ != nullptr;
}

CTreeCtrlColor::Color_Font& CTreeCtrlColor::EntryFor(HTREEITEM item) {
    auto it = entries_.find(item);
    if (it == entries_.end()) it = entries_.emplace(item, NewEntry()).first;
    return it->second;
}

const CTreeCtrlColor::Color_Font* CTreeCtrlColor::Entry(HTREEITEM item) const {
    auto it = entries_.find(item);
    return it == entries_.end() ? nullptr : &it->second;
}

// An item is drawn in its own font when it has one (else in the tree's), in bold when its
// bold state is set or its own font is bold, and in its own colour when it has one.
void CTreeCtrlColor::Apply(HTREEITEM item) {
    if (!tree_) return;
    const bool boldState = boldItems_.count(item) != 0;
    const Color_Font* e = Entry(item);
    if (!e) {
        tree_->SetItemBold(item, boldState);
        return;
    }
    const bool ownFont = !e->font.face.empty();
    tree_->SetItemColor(item,
                        e->color == kTreeColor ? std::nullopt : std::optional<COLORREF>(e->color));
    tree_->SetItemBold(item, boldState || (ownFont && e->font.weight >= 700));
    tree_->SetItemUnderline(item, ownFont && e->font.underline);
}

void CTreeCtrlColor::SetItemBold(HTREEITEM item, bool on) {
    if (on)
        boldItems_.insert(item);
    else
        boldItems_.erase(item);
    Apply(item);
}

void CTreeCtrlColor::SetItemFont(HTREEITEM item, const Font& font) {
    EntryFor(item).font = font;
    Apply(item);
}

void CTreeCtrlColor::SetItemColor(HTREEITEM item, COLORREF color) {
    EntryFor(item).color = color;
    Apply(item);
}

}  // namespace koprana
