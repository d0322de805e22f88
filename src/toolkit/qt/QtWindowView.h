#pragma once

#include "toolkit/WindowView.h"

class QWidget;

namespace koprana {

class ChildArea;
class Window;
class Control;
class ControlBinding;

// The Qt realisation of one window of the model.
class QtWindowView : public WindowView {
public:
    virtual QWidget* Widget() = 0;
    // The model's window goes away: stop mirroring it, close the widget and let Qt delete it
    // once the event being handled (which may be this window's own) is done.
    virtual void Release() = 0;
    // The binding of a control, or nullptr.
    virtual ControlBinding* BindingOf(const Control* /*c*/) const { return nullptr; }
    // Where the window's child windows go; nullptr when it holds none.
    virtual ChildArea* Children() const { return nullptr; }
    // The model's window it shows, nullptr once released.
    virtual Window* ModelWindow() const { return nullptr; }
};

}  // namespace koprana
