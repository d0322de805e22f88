#pragma once

#include <QDialog>

#include "toolkit/qt/QtDialogLayout.h"
#include "toolkit/qt/QtWindowView.h"

class QEventLoop;

namespace koprana {

class ControlBinding;
class Window;
struct Accelerator;

// Any window of the model that is not a frame, shown as a dialog built from its controls:
// modal through RunModal, or modeless. Whatever the window paints through OnPaint lies
// under its controls.
class QtDialogView final : public QDialog, public QtWindowView {
public:
    QtDialogView(Window& window, QWidget* parent);
    ~QtDialogView() override;

    // Runs the model's modal dialog until it ends.
    void RunModal();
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
    void Ended() override;

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    void moveEvent(QMoveEvent* e) override;
    void changeEvent(QEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void reject() override {}  // Escape and the close box go to the model

private:
    void Build();
    // The innermost model window (page or dialog) that shows `widget`.
    Window* ModelWindowOf(QWidget* widget) const;
    // The accelerator a key event gives from there, nullptr when no table has it.
    const Accelerator* AcceleratorOf(QWidget* widget, const QKeyEvent* e) const;
    // A modeless window's place, size and state as the model holds them.
    void ApplyPlacement();
    void ReportPlacement();

    Window* window_;
    WindowContent content_;
    QEventLoop* loop_ = nullptr;
    int shownFocus_ = 0;
    QRect appliedRect_;
    int appliedState_ = -1;
    bool applying_ = false;
};

}  // namespace koprana
