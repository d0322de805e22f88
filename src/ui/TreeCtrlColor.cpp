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

void CTreeCtrlColor::Apply(HTREEITEM item) {
    if (!tree_) return;
    const Color_Font& e = entries_.at(item);
    tree_->SetItemColor(item,
                        e.color == kTreeColor ? std::nullopt : std::optional<COLORREF>(e.color));
    if (!e.font.face.empty()) {
        tree_->SetItemUnderline(item, e.font.underline);
        if (e.font.weight >= 700) tree_->SetItemBold(item, true);
    }
}

void CTreeCtrlColor::SetItemBold(HTREEITEM item, bool on) {
    if (tree_) tree_->SetItemBold(item, on);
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
