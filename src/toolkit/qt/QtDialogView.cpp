#include "toolkit/qt/QtDialogView.h"

#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QKeyEvent>
#include <QPainter>
#include <QVBoxLayout>

#include "toolkit/Canvas.h"
#include "toolkit/Dialog.h"
#include "toolkit/qt/QtCanvasPainter.h"
#include "toolkit/qt/QtChildView.h"
#include "toolkit/qt/QtControls.h"
#include "toolkit/qt/QtDialogLayout.h"
#include "toolkit/qt/QtKeys.h"
#include "toolkit/qt/QtSupport.h"

namespace koprana {

QtDialogView::QtDialogView(Window& window, QWidget* parent)
    : QDialog(parent), window_(&window), content_(window, *this) {
    setSizeGripEnabled(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    Build();
    // A window without controls is a drawing area: give it room to draw.
    if (window.Controls().empty() && window.ChildWindows().empty()) resize(400, 300);
    // A modal dialog holds the whole program, not only its owner: the main frame, the
    // base-unit window and the overviews are top-level windows of their own, and a command
    // started in one of them under a running editor would change the unit or card the
    // editor works on. The parent only places and stacks the dialog. Qt takes no notice of
    // a modality set on a shown window, so it is set before the first show below.
    if (auto* dialog = dynamic_cast<Dialog*>(&window); dialog && dialog->IsModal())
        setWindowModality(Qt::ApplicationModal);
    window.SetView(this);
    AdoptChildWindows(window, *this);
    WindowChanged();
    // The dialog and the pages inside it may have accelerator tables (pages get theirs when
    // they are made), so every key of the dialog is looked at.
    qApp->installEventFilter(this);
}

QtDialogView::~QtDialogView() {
    qApp->removeEventFilter(this);
    KeepOwnedDialogs(this);
    content_.Unbind();
    if (window_ && window_->View() == this) window_->SetView(nullptr);
}

void QtDialogView::Build() {
    content_.Build();
    shownFocus_ = 0;
}

ControlBinding* QtDialogView::BindingOf(const Control* c) const {
    return content_.BindingOf(c);
}

ChildArea* QtDialogView::Children() const {
    return content_.Children();
}

void QtDialogView::Release() {
    content_.Unbind();
    if (window_ && window_->View() == this) window_->SetView(nullptr);
    window_ = nullptr;
    close();
    DeleteAfterOwnedDialogs(this);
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
    ApplyPlacement();
}

void QtDialogView::ApplyPlacement() {
    applying_ = true;
    Window::Rect r = window_->GetWindowRect();
    QRect wanted(r.x, r.y, r.width, r.height);
    if (r.width > 0 && r.height > 0 && wanted != appliedRect_) {
        appliedRect_ = wanted;
        setGeometry(wanted);
    }
    int state = window_->IsIconic() ? 1 : window_->IsZoomed() ? 2 : 0;
    if (state != appliedState_ || !isVisible()) {
        appliedState_ = state;
        if (state == 1)
            showMinimized();
        else if (state == 2)
            showMaximized();
        else
            showNormal();
    }
    applying_ = false;
}

// What a person does with the frame goes back to the model.
void QtDialogView::ReportPlacement() {
    if (!window_ || applying_ || loop_ || !isVisible() || isMinimized()) return;
    QRect g = geometry();
    appliedRect_ = g;
    window_->UserMoved(g.x(), g.y(), g.width(), g.height());
}

// A window minimised, maximised or restored with its title bar: the program's commands ask
// the model whether it is minimised (a menu command restores such a window, it does not close
// it), so the model hears of it.
void QtDialogView::changeEvent(QEvent* e) {
    QDialog::changeEvent(e);
    if (e->type() != QEvent::WindowStateChange || !window_ || applying_ || loop_) return;
    const bool minimized = isMinimized(), maximized = isMaximized();
    appliedState_ = minimized ? 1 : maximized ? 2 : 0;
    window_->UserStateChanged(minimized, maximized);
}

void QtDialogView::moveEvent(QMoveEvent* e) {
    QDialog::moveEvent(e);
    ReportPlacement();
}

void QtDialogView::resizeEvent(QResizeEvent* e) {
    QDialog::resizeEvent(e);
    ReportPlacement();
}

void QtDialogView::ControlAdded(Control&) {
    Build();
}

void QtDialogView::ControlRemoved(Control&) {
    Build();
}

void QtDialogView::Repaint(bool now) {
    RepaintWidget(this, now);
}

void QtDialogView::Ended() {
    if (loop_) loop_->exit(0);
}

void QtDialogView::RunModal() {
    auto* dialog = dynamic_cast<Dialog*>(window_);
    if (!dialog || dialog->IsEnded()) return;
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

Window* QtDialogView::ModelWindowOf(QWidget* widget) const {
    for (QWidget* w = widget; w != nullptr; w = w->parentWidget()) {
        if (auto* view = dynamic_cast<QtWindowView*>(w))
            if (Window* model = view->ModelWindow()) return model;
        if (w == this) break;
    }
    return window_;
}

const Accelerator* QtDialogView::AcceleratorOf(QWidget* widget, const QKeyEvent* e) const {
    Window* from = ModelWindowOf(widget);
    if (!from) return nullptr;
    return FindAcceleratorFrom(*from, VirtualKeyOf(e->key()), KeyModifiersOf(e->modifiers()));
}

// The accelerators of the page holding the focus and of the windows around it, up to the
// dialog, see a key before any widget of the dialog does: the shortcut
// check is refused (so no button's "&" mnemonic fires) and the press goes to the model, not
// to the control with focus (a list would search for the letter).
bool QtDialogView::eventFilter(QObject* watched, QEvent* e) {
    const bool shortcut = e->type() == QEvent::ShortcutOverride;
    if (!shortcut && e->type() != QEvent::KeyPress) return QDialog::eventFilter(watched, e);
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget || widget->window() != this) return QDialog::eventFilter(watched, e);
    auto* key = static_cast<QKeyEvent*>(e);
    const Accelerator* a = AcceleratorOf(widget, key);
    if (!a) return QDialog::eventFilter(watched, e);
    e->accept();
    if (!shortcut) {
        if (Window* from = ModelWindowOf(widget)) TranslateAccelerator(*from, a->key, a->modifiers);
    }
    return true;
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
    if (window_) PaintWindow(*this, *window_);
}

}  // namespace koprana
