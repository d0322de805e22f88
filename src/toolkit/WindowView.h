#pragma once

namespace koprana {

class Control;

// A host's realisation of one window (a Qt widget tree, or nothing in tests). The model
// tells it what changed; control state changes arrive through each control's onChanged.
class WindowView {
public:
    virtual ~WindowView() = default;
    virtual void WindowChanged() = 0;           // caption, visibility, enabling
    virtual void ControlAdded(Control& c) = 0;  // a control made at run time
    virtual void ControlRemoved(Control& c) = 0;
    virtual void Repaint(bool now) = 0;  // the client area needs painting
    virtual void Ended() {}              // a modal dialog called EndDialog
};

}  // namespace koprana
