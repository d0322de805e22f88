#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "toolkit/Notify.h"
#include "toolkit/Template.h"
#include "toolkit/WinTypes.h"

namespace koprana {

class Window;

// A control of a window, holding its whole state in the model. Setters by program raise no
// notification, with one exception the window system has always had: setting an edit's text
// raises its change notification. The User* members are what a person does (the Qt view and
// the scripted test host call them); they raise the notifications a real click or key would.
class Control {
public:
    Control(Window& owner, const ControlTemplate& t);
    virtual ~Control() { *alive_ = false; }
    Control(const Control&) = delete;
    Control& operator=(const Control&) = delete;

    int Id() const { return id_; }
    ControlKind Kind() const { return kind_; }
    unsigned StyleBits() const { return style_; }
    const LayoutHint& Hint() const { return hint_; }
    Window& Owner() const { return owner_; }

    // The caption of buttons, group boxes and statics; the text of edits.
    virtual const std::string& Text() const { return text_; }
    virtual void SetWindowText(const std::string& text);
    // The label the renderer shows in front of a field (may change at run time).
    const std::string& Label() const { return label_; }
    void SetLabel(const std::string& label);

    bool IsWindowEnabled() const { return enabled_; }
    void EnableWindow(bool enable = true);
    bool IsWindowVisible() const { return visible_; }
    void ShowWindow(int cmd);
    void SetFocus();

    // Colours of colour labels and coloured fields; nullopt: the system's.
    std::optional<COLORREF> TextColor() const { return textColor_; }
    std::optional<COLORREF> BackColor() const { return backColor_; }
    void SetTextColor(std::optional<COLORREF> c);
    void SetBackColor(std::optional<COLORREF> c);

    // What a person does.
    void UserFocus();

    // The view's hook: called after every change of state.
    std::function<void()> onChanged;

protected:
    void Changed();
    // Runs the window's handler. A handler may destroy the window and with it this control:
    // returns whether the control still exists, and a user action stops when it does not.
    bool Raise(Notify code);
    // A flag that turns false when the control goes, for actions that raise more than once.
    std::shared_ptr<bool> AliveToken() const { return alive_; }

    Window& owner_;
    int id_;
    ControlKind kind_;
    unsigned style_;
    LayoutHint hint_;
    std::string text_;
    std::string label_;
    bool enabled_ = true;
    bool visible_ = true;
    std::optional<COLORREF> textColor_;
    std::optional<COLORREF> backColor_;

private:
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

// Static text; with colours, bold and underline it is a colour label, and with Style::kNotify
// it reports clicks.
class StaticText : public Control {
public:
    using Control::Control;
    bool IsBold() const { return bold_; }
    bool IsUnderline() const { return underline_; }
    void SetBold(bool on);
    void SetUnderline(bool on);
    // A click and a double click reach the window only from a text that reports them
    // (Style::kNotify).
    void UserClick();
    void UserDoubleClick();

private:
    bool bold_ = false;
    bool underline_ = false;
};

class GroupBox : public Control {
public:
    using Control::Control;
};

// A push button; with a bitmap of the program's own set it shows that picture in place of
// its caption (the caption stays its name for the keyboard and for a person's tooltip).
class PushButton : public Control {
public:
    using Control::Control;
    void SetBitmap(const std::string& name);
    const std::string& Bitmap() const { return bitmap_; }
    void UserClick();

private:
    std::string bitmap_;
};

// A check box; with Style::kReadOnly it only shows what the program sets: a person's click
// changes nothing and reaches no handler.
class CheckBox : public Control {
public:
    using Control::Control;
    int GetCheck() const { return check_; }
    void SetCheck(int state);
    bool IsShowOnly() const { return (style_ & Style::kReadOnly) != 0; }
    void UserClick();  // toggles, then raises Clicked

private:
    int check_ = BST_UNCHECKED;
};

class RadioButton : public Control {
public:
    RadioButton(Window& owner, const ControlTemplate& t)
        : Control(owner, t), group_(t.radioGroup) {}
    int GetCheck() const { return check_; }
    void SetCheck(int state);
    int Group() const { return group_; }
    void UserClick();  // checks this one, clears the others of its group, raises Clicked

private:
    friend class Window;
    int check_ = BST_UNCHECKED;
    int group_;
};

class Edit : public Control {
public:
    Edit(Window& owner, const ControlTemplate& t);
    // Raises EditChange, as setting an edit's text by program always has.
    void SetWindowText(const std::string& text) override;
    void SetLimitText(int chars);
    int LimitText() const { return limit_; }
    void SetReadOnly(bool readOnly);
    bool IsReadOnly() const { return readOnly_; }
    bool IsPassword() const { return (style_ & Style::kPassword) != 0; }
    bool IsMultiline() const { return (style_ & Style::kMultiline) != 0; }
    bool IsNumberOnly() const { return (style_ & Style::kNumber) != 0; }
    // What a person types, after the field's rules (limit, digits only, refused characters,
    // read-only) are applied.
    void UserType(const std::string& text);
    // Characters the person cannot type into the field (single bytes, e.g. "#\r\n").
    void SetRefusedCharacters(const std::string& chars) { refused_ = chars; }
    // Selects characters start to end (end -1: to the end of the text), as a program does
    // before it hands the field to the person.
    void SetSel(int start, int end);
    int SelStart() const { return selStart_; }
    int SelEnd() const { return selEnd_; }
    // Counts the selections made by program, so a view applies each one once.
    unsigned SelectionSerial() const { return selSerial_; }

private:
    int limit_;
    bool readOnly_;
    std::string refused_;
    int selStart_ = 0, selEnd_ = 0;
    unsigned selSerial_ = 0;
};

struct ListItem {
    std::string text;
    uintptr_t data = 0;
};

// Items, selection and (for editable combo boxes) an edit text, shared by combo and list boxes.
class ListControl : public Control {
public:
    ListControl(Window& owner, const ControlTemplate& t);
    bool IsSorted() const { return (style_ & Style::kSort) != 0; }
    // Appends, or inserts in case-insensitive order when the control is sorted. Returns the
    // index the item got.
    int AddString(const std::string& text);
    int InsertString(int index, const std::string& text);  // -1: at the end; never sorts
    // Adds the items as AddString would one by one (with their item data), as one change: a
    // long list filled this way is handed to the view once, not once per item. The items are
    // moved from (and, for a sorted control, reordered), so a caller that fills lists again
    // and again keeps its vector and its storage; the control keeps its own storage too.
    void AddItems(std::span<ListItem> items);
    int DeleteString(int index);  // the count left, or CB_ERR
    void ResetContent();
    int GetCount() const { return static_cast<int>(items_.size()); }
    std::string GetText(int index) const;  // "" for a bad index
    int SetItemData(int index, uintptr_t data);
    uintptr_t GetItemData(int index) const;
    // Case-insensitive searches starting after `start` (-1: from the top), wrapping round.
    int FindStringExact(int start, const std::string& text) const;
    int FindString(int start, const std::string& prefix) const;
    const std::vector<ListItem>& Items() const { return items_; }

protected:
    std::vector<ListItem> items_;
};

class ComboBox : public ListControl {
public:
    // An editable combo box takes the template's limit for its edit field.
    ComboBox(Window& owner, const ControlTemplate& t) : ListControl(owner, t), limit_(t.limit) {}
    bool IsEditable() const { return (style_ & Style::kEditable) != 0; }
    int GetCurSel() const { return sel_; }
    // -1 clears the selection (and an editable combo box's text). Returns the index or CB_ERR.
    int SetCurSel(int index);
    int SelectString(int start, const std::string& prefix);
    std::string GetLBText(int index) const { return GetText(index); }
    // The selected item's text, or an editable combo box's edit text.
    const std::string& Text() const override;
    void SetWindowText(const std::string& text) override;
    void ShowDropDown(bool show = true);
    bool IsDroppedDown() const { return dropped_; }

    // What a person does: choose an item from the open list (DropDown, SelChange, CloseUp),
    // or type into the edit field of an editable combo box.
    void UserSelect(int index);
    // What a person does without opening the list: steps to another item with the arrow
    // keys or the wheel. Only SelChange follows.
    void UserStep(int index);
    void UserType(const std::string& text);
    // The most characters a person can type into the edit field (0: no limit).
    void SetLimitText(int chars) { limit_ = chars; }
    int LimitText() const { return limit_; }

private:
    void SyncText();
    int sel_ = -1;
    int limit_ = 0;
    bool dropped_ = false;
};

class ListBox : public ListControl {
public:
    using ListControl::ListControl;
    bool IsMultiple() const { return (style_ & Style::kMultiple) != 0; }
    int GetCurSel() const { return sel_; }
    int SetCurSel(int index);
    // Multiple selection.
    int SetSel(int index, bool select = true);
    int GetSel(int index) const;
    int GetSelCount() const;
    std::vector<int> GetSelItems() const;
    void UserSelect(int index);  // single: selects; multiple: toggles; then SelChange
    void UserDoubleClick(int index);

private:
    int sel_ = -1;
    std::vector<bool> marks_;  // multiple selection, parallel to items_
    friend class ListControl;
};

class ProgressBar : public Control {
public:
    using Control::Control;
    void SetRange(int lo, int hi);
    void SetPos(int pos);
    int GetPos() const { return pos_; }
    void SetStep(int step) { step_ = step; }
    int StepIt();  // advances by the step, wrapping to the start past the end; returns the old pos
    void GetRange(int& lo, int& hi) const {
        lo = lo_;
        hi = hi_;
    }

private:
    int lo_ = 0, hi_ = 100, pos_ = 0, step_ = 10;
};

class IpAddressCtrl : public Control {
public:
    using Control::Control;
    // Blank: all four parts empty.
    bool IsBlank() const;
    void ClearAddress();
    void SetAddress(uint8_t a, uint8_t b, uint8_t c, uint8_t d);
    // Returns the number of parts filled in (4 for a whole address, 0 when blank); an empty
    // part reads as 0.
    int GetAddress(uint8_t& a, uint8_t& b, uint8_t& c, uint8_t& d) const;
    std::array<uint8_t, 4> Address() const;
    void UserSetAddress(uint8_t a, uint8_t b, uint8_t c, uint8_t d);

    // Typing as a person does: a digit goes into the current part (three digits at most, the
    // part at most 255, else the key is refused); "." moves to the next part and does nothing
    // in the last; Backspace takes the last digit of the part, or in an empty part goes back
    // to the previous one. Returns whether the key was taken.
    bool TypeKey(char key);
    // A part the person clicked or tabbed into; `replace`: its text is selected, so the next
    // digit starts it afresh.
    void SetCurrentPart(int part, bool replace = false);
    int CurrentPart() const { return part_; }
    bool ReplacesPart() const { return replace_; }
    const std::string& PartText(int part) const { return parts_[static_cast<size_t>(part)]; }
    // A part's whole text as edited in place (a paste); refused unless it is a valid part.
    bool UserSetPart(int part, const std::string& text);

private:
    static bool ValidPart(const std::string& text);
    void UserChanged();

    std::array<std::string, 4> parts_{};
    int part_ = 0;
    bool replace_ = false;
};

}  // namespace koprana
