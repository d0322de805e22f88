#include "toolkit/Window.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <utility>

#include "toolkit/Grid.h"
#include "toolkit/MessageLoop.h"
#include "toolkit/ReportList.h"
#include "toolkit/SmallControls.h"
#include "toolkit/TreeCtrl.h"
#include "toolkit/UiHost.h"
#include "toolkit/WindowView.h"

namespace koprana {

namespace {

// The window one of whose controls has the program's focus. A window system has one focus
// for all windows: a field left for a control of another window (a button of the sheet
// around its page, a field of another page) is told so then, not when the person comes
// back to its window.
Window* focusWindow = nullptr;

}  // namespace

std::unique_ptr<Control> MakeControl(Window& owner, const ControlTemplate& t) {
    switch (t.kind) {
        case ControlKind::Static: return std::make_unique<StaticText>(owner, t);
        case ControlKind::Edit: return std::make_unique<Edit>(owner, t);
        case ControlKind::Button: return std::make_unique<PushButton>(owner, t);
        case ControlKind::CheckBox: return std::make_unique<CheckBox>(owner, t);
        case ControlKind::Radio: return std::make_unique<RadioButton>(owner, t);
        case ControlKind::GroupBox: return std::make_unique<GroupBox>(owner, t);
        case ControlKind::ComboBox: return std::make_unique<ComboBox>(owner, t);
        case ControlKind::ListBox: return std::make_unique<ListBox>(owner, t);
        case ControlKind::Progress: return std::make_unique<ProgressBar>(owner, t);
        case ControlKind::IpAddress: return std::make_unique<IpAddressCtrl>(owner, t);
        case ControlKind::ReportList: return std::make_unique<ReportList>(owner, t);
        case ControlKind::Tree: return std::make_unique<TreeCtrl>(owner, t);
        case ControlKind::Grid: return std::make_unique<Grid>(owner, t);
        case ControlKind::Tab: return std::make_unique<TabCtrl>(owner, t);
        case ControlKind::Spin: return std::make_unique<SpinButton>(owner, t);
        case ControlKind::Slider: return std::make_unique<Slider>(owner, t);
        case ControlKind::Picture: return std::make_unique<Picture>(owner, t);
        case ControlKind::OwnerDraw: return std::make_unique<OwnerDrawArea>(owner, t);
    }
    return std::make_unique<StaticText>(owner, t);
}

[[noreturn]] void ControlLookupFailed(int templateId, int id, const char* what) {
    std::fprintf(stderr, "koprana: window %d, control %d: %s\n", templateId, id, what);
    std::abort();
}

Window::Window(const DialogTemplate* tmpl) : template_(tmpl) {
    if (tmpl) caption_ = tmpl->caption;
}

Window::~Window() {
    if (focusWindow == this) focusWindow = nullptr;
    // A window object that goes while its window exists takes the window with it.
    if (created_) {
        Host().Detach(*this);
        Teardown();
    }
    MessageLoop::Instance().Forget(this);
}

void Window::Instantiate(Window* parent) {
    parent_ = parent;
    if (child_ && parent) parent->children_.push_back(this);
    controls_.clear();
    order_.clear();
    focused_ = 0;
    pointerControl_ = 0;
    // A new window starts shown, enabled and in its normal state, whatever the last one
    // was left in; only its place is remembered.
    visible_ = enabled_ = true;
    minimized_ = maximized_ = false;
    if (template_) {
        caption_ = template_->caption;
        for (const ControlTemplate& t : template_->controls) AddControl(t);
    }
    created_ = true;
}

void Window::Teardown() {
    if (focusWindow == this) focusWindow = nullptr;
    // Child windows go first, as they do when their parent is destroyed.
    for (Window* c : std::vector<Window*>(children_)) c->DestroyWindow();
    children_.clear();
    if (child_ && parent_) std::erase(parent_->children_, this);
    child_ = false;
    created_ = false;
    MessageLoop::Instance().Forget(this);
    order_.clear();
    controls_.clear();
    view_ = nullptr;
}

bool Window::Create(Window* parent) {
    if (created_) return false;
    child_ = false;
    Instantiate(parent);
    OnCreate();
    if (created_) Host().Attach(*this);  // OnCreate may have given up
    return true;
}

bool Window::CreateChild(Window* parent, int x, int y) {
    if (created_ || !parent) return false;
    child_ = true;
    childX_ = x;
    childY_ = y;
    Instantiate(parent);
    OnCreate();
    if (created_) Host().Attach(*this);  // OnCreate may have given up
    return true;
}

void Window::DestroyWindow() {
    if (!created_) return;
    OnDestroy();
    Host().Detach(*this);
    Teardown();
}

void Window::SetWindowText(const std::string& caption) {
    caption_ = caption;
    if (view_) view_->WindowChanged();
}

void Window::ShowWindow(int cmd) {
    visible_ = cmd != SW_HIDE;
    if (cmd == SW_MINIMIZE) minimized_ = true;
    if (cmd == SW_MAXIMIZE) maximized_ = true, minimized_ = false;
    if (cmd == SW_RESTORE || cmd == SW_SHOWNORMAL) minimized_ = maximized_ = false;
    if (view_) view_->WindowChanged();
}

void Window::MoveWindow(int x, int y, int width, int height) {
    rect_ = {x, y, width, height};
    if (view_) view_->WindowChanged();
}

void Window::UserMoved(int x, int y, int width, int height) {
    rect_ = {x, y, width, height};
}

void Window::UserStateChanged(bool minimized, bool maximized) {
    minimized_ = minimized;
    maximized_ = maximized;
}

void Window::EnableWindow(bool enable) {
    enabled_ = enable;
    if (view_) view_->WindowChanged();
}

Control* Window::GetDlgItem(int id) const {
    auto it = controls_.find(id);
    return it == controls_.end() ? nullptr : it->second.get();
}

Control& Window::AddControl(const ControlTemplate& t) {
    auto control = MakeControl(*this, t);
    Control& c = *control;
    // Several statics may share the "no id" value; give those a private id of their own.
    int id = t.id;
    if (id == 0 || controls_.count(id)) id = -1 - static_cast<int>(order_.size());
    controls_[id] = std::move(control);
    order_.push_back(&c);
    if (view_) view_->ControlAdded(c);
    return c;
}

void Window::SetDlgItemText(int id, const std::string& text) {
    if (Control* c = GetDlgItem(id)) c->SetWindowText(text);
}

std::string Window::GetDlgItemText(int id) const {
    Control* c = GetDlgItem(id);
    return c ? c->Text() : std::string();
}

void Window::SetDlgItemInt(int id, int value) {
    SetDlgItemText(id, std::to_string(value));
}

int Window::GetDlgItemInt(int id, bool* ok) const {
    std::string t = GetDlgItemText(id);
    char* end = nullptr;
    long v = std::strtol(t.c_str(), &end, 10);
    bool good = !t.empty() && end && *end == 0;
    if (ok) *ok = good;
    return good ? static_cast<int>(v) : 0;
}

void Window::CheckDlgButton(int id, int state) {
    Control* c = GetDlgItem(id);
    if (auto* cb = dynamic_cast<CheckBox*>(c))
        cb->SetCheck(state);
    else if (auto* rb = dynamic_cast<RadioButton*>(c))
        rb->SetCheck(state);
}

int Window::IsDlgButtonChecked(int id) const {
    Control* c = GetDlgItem(id);
    if (auto* cb = dynamic_cast<CheckBox*>(c)) return cb->GetCheck();
    if (auto* rb = dynamic_cast<RadioButton*>(c)) return rb->GetCheck();
    return BST_UNCHECKED;
}

void Window::CheckRadioButton(int firstId, int lastId, int checkId) {
    for (int id = firstId; id <= lastId; ++id)
        CheckDlgButton(id, id == checkId ? BST_CHECKED : BST_UNCHECKED);
}

int Window::GetCheckedRadioButton(int firstId, int lastId) const {
    for (int id = firstId; id <= lastId; ++id)
        if (IsDlgButtonChecked(id) == BST_CHECKED) return id;
    return 0;
}

void Window::GotoDlgCtrl(int id) {
    // Asked again for the control it names, the focus goes there again: the person may have
    // gone on to another window since.
    focused_ = id;
    ++focusRequests_;
    if (view_) view_->WindowChanged();
}

void Window::FocusChanged(int id) {
    if (focusWindow != this && focusWindow != nullptr) {
        Window* previous = std::exchange(focusWindow, nullptr);
        const int left = std::exchange(previous->focused_, 0);
        if (left != 0) previous->SendNotify(left, Notify::KillFocus);
        if (!created_) return;  // the handler closed this window
    }
    focusWindow = this;
    if (focused_ == id) return;
    int old = focused_;
    focused_ = id;
    if (old != 0) SendNotify(old, Notify::KillFocus);
    if (!created_) return;  // the handler closed the window
    SendNotify(id, Notify::SetFocus);
}

void Window::RadioClicked(RadioButton& which) {
    for (Control* c : order_) {
        auto* rb = dynamic_cast<RadioButton*>(c);
        if (rb && rb != &which && rb->Group() == which.Group()) rb->SetCheck(BST_UNCHECKED);
    }
    which.SetCheck(BST_CHECKED);
}

void Window::On(int id, Notify code, Handler handler) {
    handlers_[{id, code}] = std::move(handler);
}

void Window::OnMessage(unsigned message, MessageHandler handler) {
    messageHandlers_[message] = std::move(handler);
}

bool Window::SendNotify(int id, Notify code) {
    auto it = handlers_.find({id, code});
    if (it != handlers_.end()) {
        // Copy: the handler may replace itself.
        Handler h = it->second;
        h();
        return true;
    }
    return OnUnhandledNotify(id, code);
}

// A window that does not exist takes no messages and no timers, as the window system refuses
// them for a handle that is gone: nothing may reach a window whose controls went with it.
void Window::PostMessage(unsigned message, uintptr_t wParam, intptr_t lParam) {
    if (!created_) return;
    MessageLoop::Instance().Post(this, message, wParam, lParam);
}

void Window::SendMessage(unsigned message, uintptr_t wParam, intptr_t lParam) {
    DeliverMessage(message, wParam, lParam);
}

void Window::DeliverMessage(unsigned message, uintptr_t wParam, intptr_t lParam) {
    auto it = messageHandlers_.find(message);
    if (it == messageHandlers_.end()) return;
    MessageHandler h = it->second;
    h(wParam, lParam);
}

void Window::SetTimer(int id, uint32_t periodMs) {
    if (!created_) return;
    MessageLoop::Instance().SetTimer(this, id, periodMs);
}

void Window::KillTimer(int id) {
    MessageLoop::Instance().KillTimer(this, id);
}

void Window::Invalidate() {
    if (view_) view_->Repaint(false);
}

void Window::UpdateWindow() {
    if (view_) view_->Repaint(true);
}

}  // namespace koprana
