#pragma once

#include <QPointer>
#include <QWidget>
#include <vector>

#include "toolkit/qt/QtChildArea.h"

namespace koprana {

class Control;
class ControlBinding;
class Window;

// Lays out a window's controls generically: a field's label in front of it, the controls of
// a group box inside it, controls with one row number on one line, the buttons row (and OK
// and Cancel) at the bottom, top-level group boxes in the template's number of columns.
// Child windows go into `children`, below the controls and above the buttons row. Returns
// the content widget; `bindings` receives every control's binding.
QWidget* BuildWindowContent(Window& window, std::vector<ControlBinding*>& bindings,
                            ChildArea* children);

// A window's laid-out controls inside a view's widget, rebuilt when controls come or go,
// with the area that holds its child windows (kept across rebuilds).
class WindowContent {
public:
    // `host` must have a box layout; the content is added to it.
    WindowContent(Window& window, QWidget& host);
    ~WindowContent();
    WindowContent(const WindowContent&) = delete;
    WindowContent& operator=(const WindowContent&) = delete;

    void Build();
    // Stops every binding from mirroring its control.
    void Unbind();
    ControlBinding* BindingOf(const Control* c) const;
    ChildArea* Children() const { return children_; }

private:
    Window& window_;
    QWidget& host_;
    QPointer<QWidget> content_;
    QPointer<ChildArea> children_;
    std::vector<ControlBinding*> bindings_;
};

}  // namespace koprana
