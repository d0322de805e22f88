/*
 * Shows a row of tabs over child dialogs and keeps one of them in front. Switching runs through
 * Activate, where the page being left and the page being entered can each refuse; Activate moves
 * active_ only once neither objects, or when there is no old page to fall back on. The sheet holds
 * plain pointers to pages it does not own, so the destructors on both sides cut the link. pages_
 * and tabTexts_ run in parallel and change together, and active_ indexes both, with -1 for no page
 * in front.
 */
#include "toolkit/PropertySheet.h"

#include <algorithm>

#include "toolkit/SmallControls.h"

namespace koprana {

PropertyPage::~PropertyPage() {
    if (sheet_) sheet_->Forget(*this);
}

bool PropertyPage::OnSetActive() {
    // The first time, OnInitDialog has just loaded the controls.
    if (firstActive_)
        firstActive_ = false;
    else
        UpdateData(false);
    return true;
}

bool PropertyPage::OnKillActive() {
    return UpdateData(true);
}

bool PropertyPage::OnApply() {
    OnOK();
    return true;
}

void PropertyPage::SetModified(bool modified) {
    modified_ = modified;
    if (sheet_) sheet_->UpdateApplyButton();
}

void PropertySheet::UpdateApplyButton() {
    if (!HasHandle()) return;
    Control* apply = GetDlgItem(kApplyId);
    // A sheet built without the Apply button has no such control, so a page's SetModified ends
    // here.
    if (!apply) return;
    bool any = false;
    for (PropertyPage* p : pages_) any = any || p->IsModified();
    apply->EnableWindow(any);
}

namespace {

DialogTemplate MakeSheetTemplate(const std::string& caption, bool apply, bool buttons) {
    DialogTemplate t;
    t.caption = caption;
    t.controls.push_back({PropertySheet::kTabControlId, ControlKind::Tab, ""});
    if (buttons) {
        LayoutHint row{0, LayoutHint::kButtonRow};
        t.controls.push_back({IDOK, ControlKind::Button, "OK", 0, Style::kDefault, row});
        t.controls.push_back({IDCANCEL, ControlKind::Button, "Cancel", 0, 0, row});
        if (apply)
            t.controls.push_back(
                {PropertySheet::kApplyId, ControlKind::Button, "&Apply", 0, Style::kDisabled, row});
    }
    return t;
}

}  // namespace

// SheetTemplate is the first base so that tmpl is already built when Dialog's constructor receives
// it; bases are constructed in the order of their declaration.
PropertySheet::PropertySheet(const std::string& caption, bool applyButton)
    : detail::SheetTemplate{MakeSheetTemplate(caption, applyButton, true)}, Dialog(tmpl) {}

PropertySheet::~PropertySheet() {
    // Pages that outlive the sheet must not call Forget on it from their own destructors.
    for (PropertyPage* p : pages_) p->sheet_ = nullptr;
}

// Keeps active_ on the same page when an earlier one goes: with index 3 in front, forgetting index
// 1 makes it 2. Forgetting the page in front leaves -1, and the caller picks a successor if it
// wants one.
void PropertySheet::Forget(const PropertyPage& page) {
    const int index = GetPageIndex(&page);
    if (index < 0) return;
    pages_.erase(pages_.begin() + index);
    tabTexts_.erase(tabTexts_.begin() + index);
    if (index < active_)
        --active_;
    else if (index == active_)
        active_ = -1;
    // The tabs name the pages that are left, so a tab shows the page it names.
    if (HasHandle()) RefreshTabs();
}

void PropertySheet::AddPage(PropertyPage& page) {
    // A page belongs to one sheet at a time: only its own sheet knows it.
    if (page.sheet_ && page.sheet_ != this) page.sheet_->Forget(page);
    page.sheet_ = this;
    pages_.push_back(&page);
    tabTexts_.push_back(page.Template() ? page.Template()->caption : std::string());
    if (HasHandle()) {
        RefreshTabs();
        // The first page of a live sheet comes to the front at once; later ones wait until they
        // are visited.
        if (pages_.size() == 1) Activate(0);
    }
}

bool PropertySheet::RemovePage(int index) {
    if (index < 0 || index >= GetPageCount()) return false;
    PropertyPage* page = pages_[index];
    const bool wasActive = index == active_;
    page->DestroyWindow();
    page->sheet_ = nullptr;
    // If the page is shown again, OnInitDialog loads its new controls, so the next OnSetActive has
    // to count as the first.
    page->firstActive_ = true;
    Forget(*page);
    // The page in front goes: its neighbour takes its place, or opens the sheet later.
    if (!wasActive) return true;
    // The following page has moved to this index. Taking out the last of three (index 2) gives
    // min(2, 1) = 1, and taking out the only page gives -1.
    const int next = std::min(index, GetPageCount() - 1);
    if (!HasHandle())
        active_ = std::max(next, 0);
    else if (next >= 0)
        Activate(next);
    return true;
}

bool PropertySheet::RemovePage(PropertyPage& page) {
    return RemovePage(GetPageIndex(&page));
}

PropertyPage* PropertySheet::GetPage(int index) const {
    return index >= 0 && index < GetPageCount() ? pages_[index] : nullptr;
}

int PropertySheet::GetPageIndex(const PropertyPage* page) const {
    auto it = std::find(pages_.begin(), pages_.end(), page);
    return it == pages_.end() ? -1 : static_cast<int>(it - pages_.begin());
}

void PropertySheet::SetTabText(int index, const std::string& text) {
    if (index < 0 || index >= GetPageCount()) return;
    tabTexts_[index] = text;
    if (HasHandle()) Ctrl<TabCtrl>(kTabControlId).SetItemText(index, text);
}

std::string PropertySheet::GetTabText(int index) const {
    return index >= 0 && index < GetPageCount() ? tabTexts_[index] : std::string();
}

// Clearing the tabs drops their selection and the first insertion selects tab 0, so active_ has to
// be put back at the end. None of these calls raises SelChange.
void PropertySheet::RefreshTabs() {
    auto& tabs = Ctrl<TabCtrl>(kTabControlId);
    tabs.DeleteAllItems();
    for (int i = 0; i < GetPageCount(); ++i) tabs.InsertItem(i, tabTexts_[i]);
    if (active_ >= 0) tabs.SetCurSel(active_);
}

// The old page checks its data before anything changes, and the new window must exist before
// OnSetActive can fill its controls. If the new page refuses, active_ and the old page's window
// stay as they were, though the old page's OnKillActive has already run. With no old page, the new
// one is shown even if it refuses. Activating the page already in front skips OnKillActive but
// calls OnSetActive again.
bool PropertySheet::Activate(int index) {
    PropertyPage* next = GetPage(index);
    if (!next) return false;
    PropertyPage* current = GetPage(active_);
    if (current && current != next && current->HasHandle()) {
        if (!current->OnKillActive()) return false;
    }
    if (!next->HasHandle()) {
        // Pages come into existence on their first visit, below the tabs.
        next->CreateChild(this, 0, 0);
    }
    if (!next->OnSetActive()) {
        // The new page refused: the old one stays.
        if (current && current != next) {
            next->ShowWindow(SW_HIDE);
            return false;
        }
    }
    if (current && current != next && current->HasHandle()) current->ShowWindow(SW_HIDE);
    next->ShowWindow(SW_SHOW);
    active_ = index;
    Ctrl<TabCtrl>(kTabControlId).SetCurSel(index);
    return true;
}

bool PropertySheet::SetActivePage(int index) {
    if (index < 0 || index >= GetPageCount()) return false;
    if (!HasHandle()) {
        active_ = index;
        return true;
    }
    return Activate(index);
}

void PropertySheet::VisitAllPages() {
    int start = active_;
    // On a live sheet this runs OnKillActive on the pages being left, so one that refuses stays in
    // front while the loop goes on.
    for (int i = 0; i < GetPageCount(); ++i) SetActivePage(i);
    SetActivePage(start < 0 ? 0 : start);
}

void PropertySheet::UserSelectTab(int index) {
    auto& tabs = Ctrl<TabCtrl>(kTabControlId);
    if (index == active_ || index < 0 || index >= GetPageCount()) return;
    tabs.UserSelect(index);  // raises SelChange, which activates (or snaps back)
}

bool PropertySheet::OnInitDialog() {
    if (IsChild()) {
        // A sheet inside another window has no buttons of its own.
        for (int id : {IDOK, IDCANCEL, kApplyId})
            if (Control* c = GetDlgItem(id)) c->ShowWindow(SW_HIDE);
    }
    // With active_ cleared, Activate sees no old page to ask or hide. The chosen start is clamped:
    // 5 with three pages opens index 2.
    int start = active_;
    active_ = -1;
    RefreshTabs();
    if (!pages_.empty()) Activate(std::clamp(start, 0, GetPageCount() - 1));
    On(kTabControlId, Notify::SelChange, [this] {
        int wanted = Ctrl<TabCtrl>(kTabControlId).GetCurSel();
        // The click has already moved the tab control's selection, so a refused switch puts it
        // back on the page still in front.
        if (!Activate(wanted)) Ctrl<TabCtrl>(kTabControlId).SetCurSel(active_);
    });
    return true;
}

void PropertySheet::OnDestroy() {
    for (PropertyPage* p : pages_) {
        p->DestroyWindow();
        p->firstActive_ = true;
    }
}

bool PropertySheet::OnUnhandledNotify(int id, Notify code) {
    if (id == kApplyId && code == Notify::Clicked) {
        PropertyPage* current = GetActivePage();
        // A refusal stops Apply before any page applies; the result is still true because the
        // click has been dealt with.
        if (current && !current->OnKillActive()) return true;
        // A page whose OnApply returns false keeps its mark. Writing modified_ directly, not
        // through SetModified, leaves the button to one update after the loop.
        for (PropertyPage* p : pages_)
            if (p->HasHandle() && p->OnApply()) p->modified_ = false;
        UpdateApplyButton();
        return true;
    }
    return Dialog::OnUnhandledNotify(id, code);
}

void PropertySheet::OnOK() {
    PropertyPage* current = GetActivePage();
    // If the page in front refuses, the sheet stays open and no page's OnOK runs.
    if (current && current->HasHandle() && !current->OnKillActive()) return;
    for (PropertyPage* p : pages_)
        if (p->HasHandle()) p->OnOK();
    EndDialog(IDOK);
}

void PropertySheet::OnCancel() {
    for (PropertyPage* p : pages_)
        if (p->HasHandle()) p->OnCancel();
    EndDialog(IDCANCEL);
}

}  // namespace koprana
