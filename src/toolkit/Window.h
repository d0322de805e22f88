#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "toolkit/Controls.h"
#include "toolkit/Notify.h"
#include "toolkit/Template.h"

namespace koprana {

class Canvas;
class WindowView;

// Base of frames, dialogs, property sheets and pages. A window exists (has a "handle") from
// Create or DoModal until DestroyWindow; its controls, timers and posted messages live only
// that long. Handlers are registered per control id and notification, like a message map.
class Window {
public:
    explicit Window(const DialogTemplate* tmpl = nullptr);
    virtual ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    const DialogTemplate* Template() const { return template_; }
    int TemplateId() const { return template_ ? template_->id : 0; }

    // --- existence ---------------------------------------------------------------------
    // Creates the window as a modeless window of `parent` and shows it. Returns false when it
    // exists already.
    bool Create(Window* parent = nullptr);
    // Creates the window inside `parent`'s client area at (x, y) pixels: pages, sheets on a
    // dialog, sheets nested in pages. It goes when the parent goes.
    bool CreateChild(Window* parent, int x, int y);
    bool IsChild() const { return child_; }
    int ChildX() const { return childX_; }
    int ChildY() const { return childY_; }
    const std::vector<Window*>& ChildWindows() const { return children_; }
    void DestroyWindow();
    bool HasHandle() const { return created_; }  // the window exists
    Window* Parent() const { return parent_; }

    const std::string& GetWindowText() const { return caption_; }
    void SetWindowText(const std::string& caption);
    bool IsWindowVisible() const { return visible_; }
    void ShowWindow(int cmd);
    bool IsWindowEnabled() const { return enabled_; }
    void EnableWindow(bool enable = true);
    bool IsIconic() const { return minimized_; }
    bool IsZoomed() const { return maximized_; }

    // Place and size of a modeless window (pixels; width 0: the host's choice).
    struct Rect {
        int x = 0, y = 0, width = 0, height = 0;
    };
    void MoveWindow(int x, int y, int width, int height);
    Rect GetWindowRect() const { return rect_; }
    // What a person does with the frame of a modeless window.
    void UserMoved(int x, int y, int width, int height);
    // The person minimised, maximised or restored the window with its title bar.
    void UserStateChanged(bool minimized, bool maximized);

    // --- controls ----------------------------------------------------------------------
    Control* GetDlgItem(int id) const;
    template <class T>
    T& Ctrl(int id) const {
        return ControlAs<T>(id);
    }
    // Adds a control at run time (controls of the template are made at creation).
    Control& AddControl(const ControlTemplate& t);
    const std::vector<Control*>& Controls() const { return order_; }

    void SetDlgItemText(int id, const std::string& text);
    std::string GetDlgItemText(int id) const;
    void SetDlgItemInt(int id, int value);
    int GetDlgItemInt(int id, bool* ok = nullptr) const;
    void CheckDlgButton(int id, int state);
    int IsDlgButtonChecked(int id) const;
    void CheckRadioButton(int firstId, int lastId, int checkId);
    int GetCheckedRadioButton(int firstId, int lastId) const;  // 0 when none
    int FocusedId() const { return focused_; }
    // Counts the program's requests to move the focus (GotoDlgCtrl), for a view that follows
    // them and not the person's own moves.
    unsigned FocusRequests() const { return focusRequests_; }
    // The control under the mouse pointer (0: none), kept by the view for windows that poll
    // it on a timer; the view reports each change.
    int PointerControlId() const { return pointerControl_; }
    void SetPointerControlId(int id) { pointerControl_ = id; }
    void GotoDlgCtrl(int id);

    // --- messages ----------------------------------------------------------------------
    using Handler = std::function<void()>;
    void On(int id, Notify code, Handler handler);
    void OnCommand(int id, Handler handler) { On(id, Notify::Clicked, std::move(handler)); }
    using MessageHandler = std::function<void(uintptr_t wParam, intptr_t lParam)>;
    void OnMessage(unsigned message, MessageHandler handler);

    // Runs the handler of (id, code), if any, at once. Returns whether one ran.
    bool SendNotify(int id, Notify code);
    // Queues a message; the message loop delivers it after the running handler returns.
    // Messages and timers of a window that does not exist are dropped.
    void PostMessage(unsigned message, uintptr_t wParam = 0, intptr_t lParam = 0);
    // Delivers a message at once.
    void SendMessage(unsigned message, uintptr_t wParam = 0, intptr_t lParam = 0);

    // Timers fire from the message loop only, never inside a wait or a running handler.
    // The period is held to 10 ms at least.
    void SetTimer(int id, uint32_t periodMs);
    void KillTimer(int id);
    virtual void OnTimer(int /*id*/) {}

    // --- drawing -----------------------------------------------------------------------
    // The client area's content; the view calls it whenever it paints.
    virtual void OnPaint(Canvas& /*canvas*/) {}
    // Asks the view to paint again soon.
    void Invalidate();
    // Paints at once (long operations that draw progress).
    void UpdateWindow();

    // --- the view (the host's realisation of this window) -------------------------------
    WindowView* View() const { return view_; }
    void SetView(WindowView* view) { view_ = view; }

protected:
    // Called when the window comes into existence, after its controls were made.
    virtual void OnCreate() {}
    // Called just before the window and its controls go away.
    virtual void OnDestroy() {}
    // Called by the message loop after it delivered a posted message or a timer tick here.
    virtual void AfterMessage() {}
    bool child_ = false;
    // A notification nobody registered for (dialogs route OK and Cancel here).
    virtual bool OnUnhandledNotify(int /*id*/, Notify /*code*/) { return false; }
    // Makes the template's controls (and marks the window as existing).
    void Instantiate(Window* parent);
    // Removes controls, timers and queued messages (and the existing mark).
    void Teardown();

    const DialogTemplate* template_;

private:
    friend class MessageLoop;
    friend class RadioButton;
    friend class Control;
    template <class T>
    T& ControlAs(int id) const;
    void DeliverMessage(unsigned message, uintptr_t wParam, intptr_t lParam);
    void RadioClicked(RadioButton& which);
    void FocusChanged(int id);

    std::string caption_;
    Window* parent_ = nullptr;
    bool created_ = false;
    bool visible_ = true;
    bool enabled_ = true;
    bool minimized_ = false;
    bool maximized_ = false;
    int childX_ = 0, childY_ = 0;
    Rect rect_;
    std::vector<Window*> children_;
    int focused_ = 0;
    unsigned focusRequests_ = 0;
    int pointerControl_ = 0;
    WindowView* view_ = nullptr;
    std::map<int, std::unique_ptr<Control>> controls_;
    std::vector<Control*> order_;
    std::map<std::pair<int, Notify>, Handler> handlers_;
    std::map<unsigned, MessageHandler> messageHandlers_;
};

// Looks a control up by id and kind. A missing control or the wrong kind is a programming
// error that must not pass unnoticed: it aborts with the id.
[[noreturn]] void ControlLookupFailed(int templateId, int id, const char* what);

template <class T>
T& Window::ControlAs(int id) const {
    Control* c = GetDlgItem(id);
    if (!c) ControlLookupFailed(TemplateId(), id, "no such control");
    T* t = dynamic_cast<T*>(c);
    if (!t) ControlLookupFailed(TemplateId(), id, "control of another kind");
    return *t;
}

// Makes a control object of the template's kind.
std::unique_ptr<Control> MakeControl(Window& owner, const ControlTemplate& t);

}  // namespace koprana
