#include "toolkit/qt/QtDialogView.h"

#include <QCloseEvent>
#include <QEventLoop>
#include <QKeyEvent>
#include <QPainter>
#include <QVBoxLayout>

#include "toolkit/Canvas.h"
#include "toolkit/Dialog.h"
#include "toolkit/qt/QtCanvasPainter.h"
#include "toolkit/qt/QtControls.h"
#include "toolkit/qt/QtDialogLayout.h"
#include "toolkit/qt/QtSupport.h"

namespace koprana {

QtDialogView::QtDialogView(Window& window, QWidget* parent) : QDialog(parent), window_(&window) {
    setSizeGripEnabled(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    Build();
    // A window without controls is a drawing area: give it room to draw.
    if (window.Controls().empty()) resize(400, 300);
    window.SetView(this);
    WindowChanged();
}

QtDialogView::~QtDialogView() {
    Unbind();
    if (window_ && window_->View() == this) window_->SetView(nullptr);
}

void QtDialogView::Unbind() {
    for (ControlBinding* b : bindings_) b->Detach();
    bindings_.clear();
}

void QtDialogView::Build() {
    // A rebuild may happen inside a handler of one of the old widgets: let them go later.
    Unbind();
    if (content_) {
        content_->hide();
        content_->deleteLater();
    }
    content_ = BuildWindowContent(*window_, bindings_);
    layout()->addWidget(content_);
    shownFocus_ = 0;
}

ControlBinding* QtDialogView::BindingOf(const Control* c) const {
    for (ControlBinding* b : bindings_)
        if (c && b->Model() == c) return b;
    return nullptr;
}

void QtDialogView::Release() {
    Unbind();
    if (window_ && window_->View() == this) window_->SetView(nullptr);
    window_ = nullptr;
    close();
    deleteLater();
}

void QtDialogView::WindowChanged() {
    if (!window_) return;
    setWindowTitle(ToQ(window_->GetWindowText()));
    setEnabled(window_->IsWindowEnabled());
    if (window_->FocusedId() != shownFocus_) {
        shownFocus_ = window_->FocusedId();
        ControlBinding* b = BindingOf(window_->GetDlgItem(shownFocus_));
        if (b && b->Widget()) b->Widget()->setFocus();
    }
    // A modal dialog is shown by its loop; a modeless one follows the model.
    if (!loop_ && !window_->IsWindowVisible()) hide();
    if (loop_ || !window_->IsWindowVisible()) return;
    if (!isVisible()) show();
}

void QtDialogView::ControlAdded(Control&) {
    Build();
}

void QtDialogView::ControlRemoved(Control&) {
    Build();
}

void QtDialogView::Repaint(bool now) {
    if (now) {
        repaint();
    } else {
        update();
        MarkChanged(this);
    }
}

void QtDialogView::Ended() {
    if (loop_) loop_->exit(0);
}

void QtDialogView::RunModal() {
    auto* dialog = dynamic_cast<Dialog*>(window_);
    if (!dialog || dialog->IsEnded()) return;
    setWindowModality(parentWidget() ? Qt::WindowModal : Qt::ApplicationModal);
    if (window_->IsWindowVisible()) show();
    raise();
    activateWindow();
    LoopPump pump;
    QEventLoop loop;
    loop_ = &loop;
    loop.exec(QEventLoop::DialogExec);
    loop_ = nullptr;
    // Only a quitting application leaves the loop before the dialog ended.
    if (window_ && !dialog->IsEnded()) dialog->EndDialog(IDCANCEL);
    hide();
}

void QtDialogView::keyPressEvent(QKeyEvent* e) {
    auto* dialog = dynamic_cast<Dialog*>(window_);
    bool plain = (e->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    if (dialog && plain && e->key() == Qt::Key_Escape) {
        dialog->UserEscape();
        return;
    }
    if (dialog && plain && (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter)) {
        dialog->UserEnter();
        return;
    }
    QDialog::keyPressEvent(e);
}

void QtDialogView::closeEvent(QCloseEvent* e) {
    if (!window_) {  // the model's window is gone: really close
        e->accept();
        return;
    }
    e->ignore();
    if (auto* dialog = dynamic_cast<Dialog*>(window_))
        dialog->UserCloseBox();
    else
        window_->DestroyWindow();
}

void QtDialogView::paintEvent(QPaintEvent* e) {
    QDialog::paintEvent(e);
    if (!window_) return;
    Canvas canvas;
    window_->OnPaint(canvas);
    if (canvas.Empty()) return;
    QPainter painter(this);
    PaintCanvas(painter, canvas);
}

}  // namespace koprana
