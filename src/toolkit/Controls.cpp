/*
 * Holds the state of a window's controls and carries events between the program, the view and the
 * owner window. Setters called by the program store a value and call Changed, which runs the
 * onChanged callback; the User methods apply what a person did and report it to the owner through
 * Raise. A handler run by Raise may destroy the control, so code that goes on afterwards has to
 * check the result or an alive token first. List controls additionally keep selection and marks in
 * step with their items whenever these move.
 */
#include "toolkit/Controls.h"

#include <algorithm>
#include <cctype>
#include <iterator>
#include <string_view>

#include "platform/LetterCase.h"
#include "toolkit/Window.h"

namespace koprana {

namespace {

int CompareNoCase(const std::string& a, const std::string& b) {
    return CompareIgnoringCase(a, b);
}

bool StartsWithNoCase(const std::string& text, const std::string& prefix) {
    return StartsWithIgnoringCase(text, prefix);
}

// The first `limit` characters of a UTF-8 text (characters, not bytes).
std::string CutToCharacters(const std::string& text, int limit) {
    // Stops at the lead byte of the first character too many, so the continuation bytes of the
    // last one kept stay with it: "aöb" cut to 2 gives the three bytes of "aö".
    int chars = 0;
    size_t cut = 0;
    for (; cut < text.size(); ++cut) {
        if ((static_cast<unsigned char>(text[cut]) & 0xC0) != 0x80) {
            if (chars == limit) break;
            ++chars;
        }
    }
    return text.substr(0, cut);
}

bool IsContinuationByte(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

int CountCharacters(std::string_view text) {
    return static_cast<int>(
        std::count_if(text.begin(), text.end(), [](char c) { return !IsContinuationByte(c); }));
}

// What a field limited to `limit` characters holds after the person turned `before` into
// `typed`: as in a limited field of the window system, of what was typed or pasted only as
// much goes in as the limit leaves room for, and the rest of the text stays as it was. Cutting
// the whole new text instead dropped the end of a full name when a letter went in at its
// start. A deletion always goes through, also in a text the program set longer.
std::string FitTypedText(const std::string& before, const std::string& typed, int limit) {
    // A limit of 0 or less means no limit.
    if (limit <= 0 || CountCharacters(typed) <= limit) return typed;
    // What was typed lies between the parts the two texts share at their start and end.
    const size_t shared = std::min(before.size(), typed.size());
    // Two different characters can share their lead byte, as "ö" (C3 B6) and "ä" (C3 A4) do. The
    // head then steps back to the start of the character, so that the cut never falls inside it.
    size_t head = 0;
    while (head < shared && before[head] == typed[head]) ++head;
    while (head > 0 && head < typed.size() && IsContinuationByte(typed[head])) --head;
    // Bounded by shared - head so that head and tail cannot overlap: for "aa" turned into "aaa"
    // the head takes two letters, the tail none, and one "a" counts as inserted.
    size_t tail = 0;
    while (tail < shared - head &&
           before[before.size() - 1 - tail] == typed[typed.size() - 1 - tail])
        ++tail;
    while (tail > 0 && IsContinuationByte(typed[typed.size() - tail])) --tail;
    const std::string_view view(typed);
    const std::string_view start = view.substr(0, head);
    const std::string_view end = view.substr(typed.size() - tail);
    const std::string inserted(view.substr(head, typed.size() - head - tail));
    // With limit 6, "Hallo" turned into "XYHallo" has room for 6 - 0 - 5 = 1 character and becomes
    // "XHallo". Room is negative when the program had set a text beyond the limit; then nothing is
    // inserted.
    const int room = limit - CountCharacters(start) - CountCharacters(end);
    std::string kept = CutToCharacters(inserted, std::max(room, 0));
    // A line break is two characters: one without its line feed would be an invisible CR.
    if (!kept.empty() && kept.back() == '\r' && kept.size() < inserted.size() &&
        inserted[kept.size()] == '\n')
        kept.pop_back();
    std::string fitted(start);
    fitted += kept;
    fitted += end;
    return fitted;
}

}  // namespace

// --- Control -------------------------------------------------------------------------------

Control::Control(Window& owner, const ControlTemplate& t)
    : owner_(owner), id_(t.id), kind_(t.kind), style_(t.style), hint_(t.hint), label_(t.label) {
    enabled_ = (t.style & Style::kDisabled) == 0;
    visible_ = (t.style & Style::kHidden) == 0;
    // Buttons, group boxes and statics show their label as their text; fields start empty.
    if (kind_ != ControlKind::Edit && kind_ != ControlKind::ComboBox &&
        kind_ != ControlKind::ListBox && kind_ != ControlKind::IpAddress &&
        kind_ != ControlKind::Progress)
        text_ = t.label;
}

void Control::Changed() {
    if (onChanged) onChanged();
}

bool Control::Raise(Notify code) {
    // The token is copied first because the handler may destroy this control, after which alive_
    // itself can no longer be read. False tells the caller to return without touching members.
    std::shared_ptr<bool> alive = alive_;
    owner_.SendNotify(id_, code);
    return *alive;
}

void Control::SetWindowText(const std::string& text) {
    // Setting the same value again does not call Changed, so the view is not refreshed for
    // nothing.
    if (text_ == text) return;
    text_ = text;
    Changed();
}

void Control::SetLabel(const std::string& label) {
    if (label_ == label) return;
    label_ = label;
    Changed();
}

void Control::EnableWindow(bool enable) {
    if (enabled_ == enable) return;
    enabled_ = enable;
    Changed();
}

void Control::ShowWindow(int cmd) {
    bool show = cmd != SW_HIDE;
    if (visible_ == show) return;
    visible_ = show;
    Changed();
}

void Control::SetFocus() {
    owner_.GotoDlgCtrl(id_);
}

void Control::UserFocus() {
    owner_.FocusChanged(id_);
}

void Control::SetTextColor(std::optional<COLORREF> c) {
    textColor_ = c;
    Changed();
}

void Control::SetBackColor(std::optional<COLORREF> c) {
    backColor_ = c;
    Changed();
}

// --- static text ---------------------------------------------------------------------------

void StaticText::SetBold(bool on) {
    bold_ = on;
    Changed();
}

void StaticText::SetUnderline(bool on) {
    underline_ = on;
    Changed();
}

void StaticText::UserClick() {
    // A static text reports clicks only when its template carries the notify style.
    if (enabled_ && visible_ && (style_ & Style::kNotify)) Raise(Notify::Clicked);
}

void StaticText::UserDoubleClick() {
    if (enabled_ && visible_ && (style_ & Style::kNotify)) Raise(Notify::DblClick);
}

// --- buttons -------------------------------------------------------------------------------

void PushButton::SetBitmap(const std::string& name) {
    if (bitmap_ == name) return;
    bitmap_ = name;
    Changed();
}

void PushButton::UserClick() {
    if (enabled_ && visible_) Raise(Notify::Clicked);
}

void CheckBox::SetCheck(int state) {
    if (check_ == state) return;
    check_ = state;
    Changed();
}

void CheckBox::UserClick() {
    if (!enabled_ || !visible_ || IsShowOnly()) return;
    // A click knows two states: whatever is not BST_CHECKED becomes checked. The state changes
    // before the notification, so the handler reads the new one.
    SetCheck(check_ == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED);
    Raise(Notify::Clicked);
}

void RadioButton::SetCheck(int state) {
    if (check_ == state) return;
    check_ = state;
    Changed();
}

void RadioButton::UserClick() {
    if (!enabled_ || !visible_) return;
    // The owner deals with the click before the notification goes out; this method does not set
    // check_ itself.
    owner_.RadioClicked(*this);
    Raise(Notify::Clicked);
}

// --- edit ----------------------------------------------------------------------------------

Edit::Edit(Window& owner, const ControlTemplate& t)
    : Control(owner, t), limit_(t.limit), readOnly_((t.style & Style::kReadOnly) != 0) {}

void Edit::SetWindowText(const std::string& text) {
    // Setting the text by program raises the change notification even when nothing
    // changed, as the window system does; the limit applies to typing only.
    text_ = text;
    Changed();
    Raise(Notify::EditChange);
}

void Edit::SetLimitText(int chars) {
    limit_ = chars;
}

void Edit::SetReadOnly(bool readOnly) {
    readOnly_ = readOnly;
    Changed();
}

void Edit::SetSel(int start, int end) {
    selStart_ = start;
    selEnd_ = end;
    // Counts the calls, so setting the same range twice still leaves a trace that a view can
    // compare.
    ++selSerial_;
    Changed();
}

void Edit::UserType(const std::string& text) {
    if (!enabled_ || readOnly_) return;
    std::string t = text;
    // Filtering comes before the limit so that dropped characters use up no room: a number field
    // with limit 3 that holds "12" takes "12a3" as "123".
    if (IsNumberOnly())
        std::erase_if(t, [](char c) { return !std::isdigit(static_cast<unsigned char>(c)); });
    if (!refused_.empty())
        std::erase_if(t, [this](char c) { return refused_.find(c) != std::string::npos; });
    t = FitTypedText(text_, t, limit_);
    // Input that was filtered or cut back to the old text raises no notification.
    if (t == text_) return;
    text_ = t;
    Changed();
    Raise(Notify::EditChange);
}

// --- list controls -------------------------------------------------------------------------

ListControl::ListControl(Window& owner, const ControlTemplate& t) : Control(owner, t) {}

int ListControl::AddString(const std::string& text) {
    int index = static_cast<int>(items_.size());
    // upper_bound places the text behind items that compare equal: "B" added to a, b, c gets index
    // 2. This relies on the items already being in order, which InsertString does not ensure when
    // called directly.
    if (IsSorted()) {
        auto it = std::upper_bound(items_.begin(), items_.end(), text,
                                   [](const std::string& t, const ListItem& item) {
                                       return CompareNoCase(t, item.text) < 0;
                                   });
        index = static_cast<int>(it - items_.begin());
    }
    return InsertString(index, text);
}

int ListControl::InsertString(int index, const std::string& text) {
    // An index out of range appends.
    if (index < 0 || index > GetCount()) index = GetCount();
    items_.insert(items_.begin() + index, ListItem{text, 0});
    if (auto* lb = dynamic_cast<ListBox*>(this)) {
        // marks_ runs parallel to items_, one flag per item, and has to grow at the same place.
        lb->marks_.insert(lb->marks_.begin() + index, false);
        if (lb->sel_ >= index) ++lb->sel_;
    } else if (auto* cb = dynamic_cast<ComboBox*>(this)) {
        // The selected item moves down by one. Since items_ has already grown, the new index is
        // valid even if the last item was selected.
        if (cb->GetCurSel() >= index) cb->SetCurSel(cb->GetCurSel() + 1);
    }
    Changed();
    return index;
}

// Gives the order that repeated AddString calls would give, but with one merge and one Changed.
// The caller's items are moved out of the span, and in a sorted list the span is reordered as
// well, so its contents are used up afterwards.
void ListControl::AddItems(std::span<ListItem> items) {
    if (items.empty()) return;
    auto* lb = dynamic_cast<ListBox*>(this);
    auto* cb = dynamic_cast<ComboBox*>(this);
    const int sel = lb ? lb->sel_ : cb ? cb->GetCurSel() : -1;
    int newSel = sel;
    if (!IsSorted()) {
        // Appended items never move the selection.
        items_.insert(items_.end(), std::make_move_iterator(items.begin()),
                      std::make_move_iterator(items.end()));
        if (lb) lb->marks_.resize(items_.size(), false);
    } else {
        // AddString puts an item behind every item that sorts equal to it: the new items,
        // sorted stably, are merged in behind the equal ones already there.
        auto less = [](const ListItem& a, const ListItem& b) {
            return CompareNoCase(a.text, b.text) < 0;
        };
        std::stable_sort(items.begin(), items.end(), less);
        std::vector<ListItem> merged;
        merged.reserve(items_.size() + items.size());
        std::vector<bool> marks;
        size_t i = 0, j = 0;
        while (i < items_.size() || j < items.size()) {
            // A new item goes first only if it sorts strictly before the old one. Merging "c" and
            // "A" into a, b, d gives a, A, b, c, d, and a selection on b moves from 1 to 2.
            if (j < items.size() && (i == items_.size() || less(items[j], items_[i]))) {
                merged.push_back(std::move(items[j++]));
                if (lb) marks.push_back(false);
                continue;
            }
            // The size of merged before the push is the index the selected old item is about to
            // get. Without a selection sel is -1 and never equals i.
            if (static_cast<int>(i) == sel) newSel = static_cast<int>(merged.size());
            if (lb) marks.push_back(lb->marks_[i]);
            merged.push_back(std::move(items_[i++]));
        }
        items_ = std::move(merged);
        if (lb) lb->marks_ = std::move(marks);
    }
    if (lb) lb->sel_ = newSel;
    // The selected item is the same one: only its index moved.
    if (cb && newSel != sel) {
        // SetCurSel calls Changed itself, hence the return.
        cb->SetCurSel(newSel);
        return;
    }
    Changed();
}

// Returns the number of items left, or CB_ERR for an index out of range.
int ListControl::DeleteString(int index) {
    if (index < 0 || index >= GetCount()) return CB_ERR;
    items_.erase(items_.begin() + index);
    if (auto* lb = dynamic_cast<ListBox*>(this)) {
        lb->marks_.erase(lb->marks_.begin() + index);
        // Deleting the selected item clears the selection; deleting one before it moves the index
        // down, from 4 to 3 when item 1 goes.
        if (lb->sel_ == index)
            lb->sel_ = -1;
        else if (lb->sel_ > index)
            --lb->sel_;
    } else if (auto* cb = dynamic_cast<ComboBox*>(this)) {
        int sel = cb->GetCurSel();
        if (sel == index)
            cb->SetCurSel(-1);
        else if (sel > index)
            cb->SetCurSel(sel - 1);
    }
    Changed();
    return GetCount();
}

void ListControl::ResetContent() {
    items_.clear();
    if (auto* lb = dynamic_cast<ListBox*>(this)) {
        lb->marks_.clear();
        lb->sel_ = -1;
    } else if (auto* cb = dynamic_cast<ComboBox*>(this)) {
        // Clears the text too, including one typed into an editable box.
        cb->SetCurSel(-1);
    }
    Changed();
}

std::string ListControl::GetText(int index) const {
    if (index < 0 || index >= GetCount()) return {};
    return items_[index].text;
}

int ListControl::SetItemData(int index, uintptr_t data) {
    if (index < 0 || index >= GetCount()) return CB_ERR;
    items_[index].data = data;
    return 0;
}

uintptr_t ListControl::GetItemData(int index) const {
    // The error comes back as CB_ERR converted to the unsigned type, so item data of that same
    // value cannot be told from a bad index.
    if (index < 0 || index >= GetCount()) return static_cast<uintptr_t>(CB_ERR);
    return items_[index].data;
}

int ListControl::FindStringExact(int start, const std::string& text) const {
    int n = GetCount();
    // The search begins behind start, wraps round and looks at start last: with 4 items and start
    // 2 the order is 3, 0, 1, 2. A start of -1 begins at item 0. An empty list never enters the
    // loop, so there is no division by zero.
    for (int k = 1; k <= n; ++k) {
        int i = (start + k) % n;
        if (i < 0) i += n;
        if (CompareNoCase(items_[i].text, text) == 0) return i;
    }
    return CB_ERR;
}

int ListControl::FindString(int start, const std::string& prefix) const {
    int n = GetCount();
    // Same order of search as FindStringExact, but the beginning of an item is enough.
    for (int k = 1; k <= n; ++k) {
        int i = (start + k) % n;
        if (i < 0) i += n;
        if (StartsWithNoCase(items_[i].text, prefix)) return i;
    }
    return CB_ERR;
}

// --- combo box -----------------------------------------------------------------------------

void ComboBox::SyncText() {
    // Without a selection an editable box keeps its typed text, while a drop-down list has nothing
    // to show.
    if (sel_ >= 0)
        text_ = items_[sel_].text;
    else if (!IsEditable())
        text_.clear();
}

int ComboBox::SetCurSel(int index) {
    if (index < -1 || index >= GetCount()) {
        // An index out of range clears the selection and reports the error.
        sel_ = -1;
        text_.clear();
        Changed();
        return CB_ERR;
    }
    // An index of -1 is carried out and still returns CB_ERR, so that result alone does not mean a
    // failure. It clears the text directly because SyncText would leave it in an editable box.
    sel_ = index;
    if (index == -1)
        text_.clear();
    else
        SyncText();
    Changed();
    return index == -1 ? CB_ERR : index;
}

int ComboBox::SelectString(int start, const std::string& prefix) {
    int i = FindString(start, prefix);
    // When nothing is found, the selection stays as it was.
    if (i == CB_ERR) return CB_ERR;
    return SetCurSel(i);
}

const std::string& ComboBox::Text() const {
    return text_;
}

void ComboBox::SetWindowText(const std::string& text) {
    if (!IsEditable()) return;  // a drop-down list has no text of its own
    text_ = text;
    Changed();
}

void ComboBox::ShowDropDown(bool show) {
    if (dropped_ == show) return;
    dropped_ = show;
    Changed();
}

void ComboBox::UserSelect(int index) {
    if (!enabled_ || !visible_ || index < 0 || index >= GetCount()) return;
    // The DropDown handler may refill the list or destroy the control, so both the result and the
    // index are checked before the choice is applied.
    if (!Raise(Notify::DropDown)) return;
    if (index >= GetCount()) return;  // the handler emptied the list
    dropped_ = true;
    bool changed = sel_ != index;
    sel_ = index;
    SyncText();
    dropped_ = false;
    Changed();
    // The text and selection are already new when SelChange is raised. CloseUp follows even if the
    // same item was picked again.
    if (changed && !Raise(Notify::SelChange)) return;
    Raise(Notify::CloseUp);
}

void ComboBox::UserStep(int index) {
    // Moves the selection without opening the list, so there is no DropDown or CloseUp; stepping
    // to the current item does nothing.
    if (!enabled_ || !visible_ || index < 0 || index >= GetCount() || index == sel_) return;
    sel_ = index;
    SyncText();
    Changed();
    Raise(Notify::SelChange);
}

void ComboBox::UserType(const std::string& text) {
    if (!enabled_ || !IsEditable()) return;
    text_ = limit_ > 0 ? CutToCharacters(text, limit_) : text;
    // Typed text belongs to no item, even if it equals one. The field is set directly since
    // SetCurSel(-1) would wipe the text just typed.
    sel_ = -1;
    Changed();
    Raise(Notify::EditChange);
}

// --- list box ------------------------------------------------------------------------------

int ListBox::SetCurSel(int index) {
    // Unlike in the combo box, an index out of range leaves the selection alone. As there, -1
    // clears it and returns the error value.
    if (index < -1 || index >= GetCount()) return LB_ERR;
    sel_ = index;
    Changed();
    return index == -1 ? LB_ERR : index;
}

int ListBox::SetSel(int index, bool select) {
    // Index -1 addresses all items at once. Just the marks change here; a box with single
    // selection answers GetSel from sel_.
    if (index == -1) {
        std::fill(marks_.begin(), marks_.end(), select);
    } else {
        if (index < 0 || index >= GetCount()) return LB_ERR;
        marks_[index] = select;
    }
    Changed();
    return 0;
}

int ListBox::GetSel(int index) const {
    if (index < 0 || index >= GetCount()) return LB_ERR;
    return IsMultiple() ? (marks_[index] ? 1 : 0) : (sel_ == index ? 1 : 0);
}

int ListBox::GetSelCount() const {
    if (!IsMultiple()) return sel_ >= 0 ? 1 : 0;
    return static_cast<int>(std::count(marks_.begin(), marks_.end(), true));
}

std::vector<int> ListBox::GetSelItems() const {
    std::vector<int> out;
    for (int i = 0; i < GetCount(); ++i)
        if (GetSel(i) > 0) out.push_back(i);
    return out;
}

void ListBox::UserSelect(int index) {
    if (!enabled_ || index < 0 || index >= GetCount()) return;
    // In a multiple-selection box a click flips the item's mark, and sel_ remembers the item
    // clicked last.
    if (IsMultiple()) marks_[index] = !marks_[index];
    sel_ = index;
    Changed();
    Raise(Notify::SelChange);
}

void ListBox::UserDoubleClick(int index) {
    if (!enabled_ || index < 0 || index >= GetCount()) return;
    // The SelChange raised by UserSelect may destroy the control, so the token is taken before and
    // tested before the second notification.
    std::shared_ptr<bool> alive = AliveToken();
    UserSelect(index);
    if (*alive) Raise(Notify::DblClick);
}

// --- progress bar --------------------------------------------------------------------------

void ProgressBar::SetRange(int lo, int hi) {
    lo_ = lo;
    hi_ = hi;
    // min and max allow a range given the wrong way round, because std::clamp requires its lower
    // bound not to exceed the upper one.
    pos_ = std::clamp(pos_, std::min(lo, hi), std::max(lo, hi));
    Changed();
}

void ProgressBar::SetPos(int pos) {
    pos_ = std::clamp(pos, std::min(lo_, hi_), std::max(lo_, hi_));
    Changed();
}

int ProgressBar::StepIt() {
    int old = pos_;
    pos_ += step_;
    // With range 0 to 100, step 10 and position 95, the sum 105 wraps to 5. Reaching exactly 100
    // does not wrap.
    if (pos_ > hi_) pos_ = lo_ + (pos_ - hi_);  // wraps round like the classic control
    Changed();
    return old;
}

// --- IP address ----------------------------------------------------------------------------

bool IpAddressCtrl::IsBlank() const {
    for (const std::string& p : parts_)
        if (!p.empty()) return false;
    return true;
}

void IpAddressCtrl::ClearAddress() {
    parts_ = {};
    part_ = 0;
    replace_ = false;
    Changed();
}

// A change by the program: unlike UserSetAddress it raises no notification. The current part stays
// where it is.
void IpAddressCtrl::SetAddress(uint8_t a, uint8_t b, uint8_t c, uint8_t d) {
    const uint8_t v[4] = {a, b, c, d};
    for (size_t i = 0; i < 4; ++i) parts_[i] = std::to_string(v[i]);
    replace_ = false;
    Changed();
}

std::array<uint8_t, 4> IpAddressCtrl::Address() const {
    std::array<uint8_t, 4> a{};
    // Blank parts read as 0. Filled ones hold at most three digits with a value up to 255, so the
    // conversion fits a byte.
    for (size_t i = 0; i < 4; ++i)
        if (!parts_[i].empty()) a[i] = static_cast<uint8_t>(std::stoi(parts_[i]));
    return a;
}

int IpAddressCtrl::GetAddress(uint8_t& a, uint8_t& b, uint8_t& c, uint8_t& d) const {
    const std::array<uint8_t, 4> v = Address();
    a = v[0], b = v[1], c = v[2], d = v[3];
    int filled = 0;
    for (const std::string& p : parts_) filled += p.empty() ? 0 : 1;
    return filled;
}

void IpAddressCtrl::UserSetAddress(uint8_t a, uint8_t b, uint8_t c, uint8_t d) {
    if (!enabled_) return;
    SetAddress(a, b, c, d);
    Raise(Notify::EditChange);
}

bool IpAddressCtrl::ValidPart(const std::string& text) {
    // The length and digit tests come first so that std::stoi gets three digits at most. An empty
    // part is valid, "255" passes and "256" does not.
    if (text.size() > 3) return false;
    for (char ch : text)
        if (ch < '0' || ch > '9') return false;
    return text.empty() || std::stoi(text) <= 255;
}

void IpAddressCtrl::UserChanged() {
    Changed();
    Raise(Notify::EditChange);
}

void IpAddressCtrl::SetCurrentPart(int part, bool replace) {
    // With replace set, the next digit starts the part afresh instead of being appended.
    part_ = std::clamp(part, 0, 3);
    replace_ = replace;
    Changed();
}

// Returns whether the key was used; a key that is refused leaves the part and the replace state as
// they were.
bool IpAddressCtrl::TypeKey(char key) {
    if (!enabled_) return false;
    std::string& text = parts_[static_cast<size_t>(part_)];
    if (key == '.') {
        // A dot moves on even from an empty part, but there is nothing behind the last one.
        if (part_ == 3) return false;
        SetCurrentPart(part_ + 1, true);
        return true;
    }
    if (key == '\b') {
        // Backspace empties a part that is due for replacement in one go. In a part already empty
        // it steps back to the previous one without deleting there; in the first part it is used
        // up with no effect.
        if (replace_ || text.empty()) {
            replace_ = false;
            if (!text.empty()) {
                text.clear();
                UserChanged();
            } else if (part_ > 0) {
                SetCurrentPart(part_ - 1);
            }
            return true;
        }
        text.pop_back();
        UserChanged();
        return true;
    }
    if (key < '0' || key > '9') return false;
    // The new text is built aside and tested first: "25" plus 6 would be 256 and is refused, plus
    // 5 gives "255". With replace_ set, 7 turns "25" into "7".
    const std::string typed = (replace_ ? std::string() : text) + key;
    if (!ValidPart(typed)) return false;
    text = typed;
    replace_ = false;
    // Comes last because its handler may destroy the control.
    UserChanged();
    return true;
}

bool IpAddressCtrl::UserSetPart(int part, const std::string& text) {
    if (!enabled_ || part < 0 || part > 3 || !ValidPart(text)) {
        Changed();  // the view shows the part as it was
        return false;
    }
    part_ = part;
    replace_ = false;
    // Entering the text a part already has makes it the current part but raises no notification.
    if (parts_[static_cast<size_t>(part)] == text) return true;
    parts_[static_cast<size_t>(part)] = text;
    UserChanged();
    return true;
}

}  // namespace koprana
