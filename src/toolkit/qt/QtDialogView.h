#pragma once

#include <QDialog>
#include <vector>

#include "toolkit/qt/QtWindowView.h"

class QEventLoop;

namespace koprana {

class ControlBinding;
class Window;

// Any window of the model that is not a frame, shown as a dialog built from its controls:
// modal through RunModal, or modeless. Whatever the window paints through OnPaint lies
// under its controls.
class QtDialogView final : public QDialog, public QtWindowView {
public:
    QtDialogView(Window& window, QWidget* parent);
    ~QtDialogView() override;

    // Runs the model's modal dialog until it ends.
    void RunModal();
    // The binding of a control, or nullptr.
    ControlBinding* BindingOf(const Control* c) const;

    // QtWindowView
    QWidget* Widget() override { return this; }
    void Release() override;
    void WindowChanged() override;
    void ControlAdded(Control& c) override;
    void ControlRemoved(Control& c) override;
    void Repaint(bool now) override;
    void Ended() override;

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    void reject() override {}  // Escape and the close box go to the model

private:
    void Build();
    void Unbind();

    Window* window_;
    QWidget* content_ = nullptr;
    std::vector<ControlBinding*> bindings_;
    QEventLoop* loop_ = nullptr;
    int shownFocus_ = 0;
};

}  // namespace koprana
