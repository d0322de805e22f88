/*
 * Dialog behaviour on top of Window: the exchange of values between controls and members, the
 * modal run, and the handling of keys. Creating a dialog leads through OnCreate and OnInitDialog
 * to UpdateData(false), which fills the controls; OnOK goes the other way with UpdateData(true)
 * and ends the dialog only when no exchange step has set the failed flag. Escape, the close box,
 * Enter and accelerators are turned into Clicked notifications, and OnUnhandledNotify maps those
 * for IDOK and IDCANCEL to OnOK and OnCancel.
 */
#include "toolkit/Dialog.h"

#include <cctype>
#include <cstdlib>
#include <string>

#include "toolkit/UiHost.h"
#include "toolkit/WinTypes.h"
#include "toolkit/WindowView.h"

namespace koprana {

// --- data exchange -------------------------------------------------------------------------

void DDX_Text(DataExchange& dx, int id, std::string& value) {
    if (dx.saveAndValidate)
        value = dx.window.GetDlgItemText(id);
    else
        dx.window.SetDlgItemText(id, value);
}

// When the text does not parse, the member keeps its old value and the failed flag makes
// UpdateData return false.
void DDX_Text(DataExchange& dx, int id, int& value) {
    if (!dx.saveAndValidate) {
        dx.window.SetDlgItemInt(id, value);
        return;
    }
    bool ok = false;
    int v = dx.window.GetDlgItemInt(id, &ok);
    if (ok) {
        value = v;
        return;
    }
    // Tell the person once and take them to the field; the dialog stays open.
    if (!dx.failed) {
        MessageBox(&dx.window, "Please enter an integer.", "", MB_OK | MB_ICONEXCLAMATION);
        dx.window.GotoDlgCtrl(id);
    }
    dx.failed = true;
}

// Skipped once a step has failed, because the value would then be a stale member and the person
// would get a second message. Both bounds are allowed: with 1 to 10, 10 passes and 11 fails. The
// check does not restore the member that DDX_Text has already stored.
void DDV_MinMaxInt(DataExchange& dx, int id, int value, int min, int max) {
    if (!dx.saveAndValidate || dx.failed || (value >= min && value <= max)) return;
    MessageBox(&dx.window,
               "Please enter an integer between " + std::to_string(min) + " and " +
                   std::to_string(max) + ".",
               "", MB_OK | MB_ICONEXCLAMATION);
    dx.window.GotoDlgCtrl(id);
    dx.failed = true;
}

void DDX_Check(DataExchange& dx, int id, int& value) {
    if (dx.saveAndValidate)
        value = dx.window.IsDlgButtonChecked(id);
    else
        dx.window.CheckDlgButton(id, value);
}

void DDX_Radio(DataExchange& dx, int firstId, int& value) {
    // The group is the run of radio buttons that follows firstId in the window's order.
    const auto& order = dx.window.Controls();
    // firstId only serves to pick the group: each radio button with the same Group() counts, and
    // its index is its place among them in the window's order.
    auto* first = dynamic_cast<RadioButton*>(dx.window.GetDlgItem(firstId));
    if (!first) return;
    std::vector<RadioButton*> group;
    for (Control* c : order) {
        auto* rb = dynamic_cast<RadioButton*>(c);
        if (rb && rb->Group() == first->Group()) group.push_back(rb);
    }
    if (dx.saveAndValidate) {
        value = -1;
        for (size_t i = 0; i < group.size(); ++i)
            if (group[i]->GetCheck() == BST_CHECKED) value = static_cast<int>(i);
    } else {
        // A value that matches no index, such as -1, clears the whole group.
        for (size_t i = 0; i < group.size(); ++i)
            group[i]->SetCheck(static_cast<int>(i) == value ? BST_CHECKED : BST_UNCHECKED);
    }
}

void DDX_CBIndex(DataExchange& dx, int id, int& value) {
    auto& cb = dx.window.Ctrl<ComboBox>(id);
    if (dx.saveAndValidate)
        value = cb.GetCurSel();
    else
        cb.SetCurSel(value);
}

void DDX_CBString(DataExchange& dx, int id, std::string& value) {
    auto& cb = dx.window.Ctrl<ComboBox>(id);
    if (dx.saveAndValidate) {
        value = cb.Text();
    } else if (cb.IsEditable()) {
        cb.SetWindowText(value);
    } else {
        // Without an edit field the combo box can only show one of its items, so the text is
        // searched for as a prefix, from the top.
        cb.SelectString(-1, value);
    }
}

void DDX_LBIndex(DataExchange& dx, int id, int& value) {
    auto& lb = dx.window.Ctrl<ListBox>(id);
    if (dx.saveAndValidate)
        value = lb.GetCurSel();
    else
        lb.SetCurSel(value);
}

// --- dialog --------------------------------------------------------------------------------

Dialog::Dialog(const DialogTemplate& t) : Window(&t) {}

int Dialog::DoModal(Window* parent) {
    // A dialog that already has its window is left untouched, and the caller gets -1.
    if (HasHandle()) return -1;
    // The state is reset before OnCreate so that the same object can run again, and so that an
    // EndDialog during initialisation is not overwritten. IDCANCEL is the result if nothing calls
    // EndDialog.
    ended_ = false;
    modal_ = true;
    result_ = IDCANCEL;
    child_ = false;
    Instantiate(parent);
    OnCreate();
    // OnInitDialog may already have ended the dialog; the loop is then skipped, but the window is
    // still taken down below.
    if (!ended_) Host().RunModal(*this);
    OnDestroy();
    Teardown();
    modal_ = false;
    return result_;
}

void Dialog::EndDialog(int result) {
    result_ = result;
    ended_ = true;
    // A modal dialog is only marked as ended here, since DoModal still has to return from its loop
    // and does the teardown itself. A modeless one has no such caller and is destroyed at once.
    if (modal_) {
        if (View()) View()->Ended();
    } else {
        DestroyWindow();
    }
}

bool Dialog::UpdateData(bool save) {
    DataExchange dx(*this, save);
    // Nothing here stops at the first failed field, so a failed save can leave some members
    // updated and others not.
    DoDataExchange(dx);
    return !dx.failed;
}

void Dialog::OnCreate() {
    OnInitDialog();
}

// An override that does not call this version must load the controls itself. OnCreate ignores the
// return value.
bool Dialog::OnInitDialog() {
    UpdateData(false);
    return true;
}

void Dialog::OnOK() {
    if (!UpdateData(true)) return;
    EndDialog(IDOK);
}

void Dialog::OnCancel() {
    EndDialog(IDCANCEL);
}

bool Dialog::OnUnhandledNotify(int id, Notify code) {
    if (code != Notify::Clicked) return false;
    if (id == IDOK) {
        OnOK();
        return true;
    }
    if (id == IDCANCEL) {
        OnCancel();
        return true;
    }
    return false;
}

void Dialog::UserEscape() {
    if (escapeAction_ == CloseAction::Cancel) SendNotify(IDCANCEL, Notify::Clicked);
}

void Dialog::UserCloseBox() {
    OnClose();
}

void Dialog::OnClose() {
    if (closeBoxAction_ == CloseAction::Cancel) SendNotify(IDCANCEL, Notify::Clicked);
}

void Dialog::UserEnter() {
    for (Control* c : Controls()) {
        if (c->Kind() == ControlKind::Button && (c->StyleBits() & Style::kDefault)) {
            if (c->IsWindowEnabled()) SendNotify(c->Id(), Notify::Clicked);
            // The first default button decides, so Enter does nothing when it is disabled, rather
            // than falling back to OK. Leaving here also matters because the handler may have
            // destroyed the controls being walked.
            return;
        }
    }
    SendNotify(IDOK, Notify::Clicked);
}

void Dialog::Press(int id) {
    Control* c = GetDlgItem(id);
    if (auto* b = dynamic_cast<PushButton*>(c))
        b->UserClick();
    else if (auto* cb = dynamic_cast<CheckBox*>(c))
        cb->UserClick();
    else if (auto* rb = dynamic_cast<RadioButton*>(c))
        rb->UserClick();
    else if (!c)
        SendNotify(id, Notify::Clicked);  // a button the template does not show
}

bool Dialog::UserKey(int key, unsigned modifiers) {
    if (TranslateAccelerator(*this, key, modifiers)) return true;
    if (modifiers == KeyMod::kAlt) {
        for (Control* c : Controls()) {
            // Hidden and disabled buttons are passed over, so a later button with the same letter
            // can still take the key.
            if (c->Kind() != ControlKind::Button || !c->IsWindowVisible() || !c->IsWindowEnabled())
                continue;
            const char letter = MnemonicOf(c->Text());
            // The mnemonic is in upper case, so the key must be too: 'O' matches "&Open", 'o' does
            // not.
            if (letter != 0 && letter == key) {
                Press(c->Id());
                return true;
            }
        }
        // Alt with Enter or Escape ends here as not taken; those two keys work only without
        // modifiers.
        return false;
    }
    if (modifiers != 0) return false;
    if (key == VK_RETURN) {
        UserEnter();
        return true;
    }
    if (key == VK_ESCAPE) {
        UserEscape();
        return true;
    }
    return false;
}

const Accelerator* FindAcceleratorFrom(Window& from, int key, unsigned modifiers, Dialog** owner) {
    for (Window* w = &from; w != nullptr; w = w->Parent()) {
        auto* dialog = dynamic_cast<Dialog*>(w);
        // Windows that are not dialogs have no table here, but the walk goes on through their
        // parents.
        if (!dialog) continue;
        if (const Accelerator* a = FindAccelerator(dialog->Accelerators(), key, modifiers)) {
            if (owner) *owner = dialog;
            return a;
        }
    }
    return nullptr;
}

bool TranslateAccelerator(Window& from, int key, unsigned modifiers) {
    Dialog* owner = nullptr;
    const Accelerator* a = FindAcceleratorFrom(from, key, modifiers, &owner);
    if (!a) return false;
    // The owner is set whenever an accelerator was found. The key counts as taken whatever the
    // handler does with the command.
    owner->SendNotify(a->command, Notify::Clicked);
    return true;
}

char MnemonicOf(const std::string& caption) {
    // Comparing i + 1 with the size keeps an empty caption out of the loop and ignores a "&" at
    // the very end. For "Save && &Close" the pair is stepped over as plain text and the result is
    // 'C'.
    for (size_t i = 0; i + 1 < caption.size(); ++i) {
        if (caption[i] != '&') continue;
        if (caption[i + 1] == '&') {
            ++i;
            continue;
        }
        // The cast to unsigned char is needed because toupper is undefined for negative values,
        // which a plain char can hold for bytes above 127.
        return static_cast<char>(std::toupper(static_cast<unsigned char>(caption[i + 1])));
    }
    return 0;
}

}  // namespace koprana
