#pragma once

#include <QWidget>

#include "toolkit/qt/QtDialogLayout.h"
#include "toolkit/qt/QtWindowView.h"

namespace koprana {

class Window;

// A child window of the model (a property page, a sheet inside a dialog or a page) shown
// inside its parent's child area at the window's offset. Keys it does not use go on to the
// window it sits in.
class QtChildView final : public QWidget, public QtWindowView {
public:
    QtChildView(Window& window, ChildArea& area);
    ~QtChildView() override;

    // QtWindowView
    QWidget* Widget() override { return this; }
    void Release() override;
    ControlBinding* BindingOf(const Control* c) const override;
    ChildArea* Children() const override;
    Window* ModelWindow() const override { return window_; }
    void WindowChanged() override;
    void ControlAdded(Control& c) override;
    void ControlRemoved(Control& c) override;
    void Repaint(bool now) override;

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    Window* window_;
    WindowContent content_;
    unsigned shownFocusRequests_ = 0;
};

// Makes the views of a window's child windows that have none yet (children made before
// their parent was shown).
void AdoptChildWindows(Window& window, QtWindowView& view);

}  // namespace koprana
