/*
 * Shows one child window of the model as a widget inside its parent's area and keeps the two in
 * step. Construction builds the controls, places the widget, registers it as the window's view and
 * then does the same for nested children. Later changes arrive through the view calls. The link
 * ends by release or destruction, whichever comes first.
 */
#include "toolkit/qt/QtChildView.h"

#include <QPainter>
#include <QVBoxLayout>

#include "toolkit/Canvas.h"
#include "toolkit/Window.h"
#include "toolkit/qt/QtCanvasPainter.h"
#include "toolkit/qt/QtChildArea.h"
#include "toolkit/qt/QtControls.h"
#include "toolkit/qt/QtSupport.h"

namespace koprana {

QtChildView::QtChildView(Window& window, ChildArea& area)
    : window_(&window), content_(window, *this) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // The content is built first because the adoption below needs its child area. The closing
    // WindowChanged picks up state set before this view existed.
    content_.Build();
    area.Place(this, window.ChildX(), window.ChildY());
    window.SetView(this);
    AdoptChildWindows(window, *this);
    WindowChanged();
}

QtChildView::~QtChildView() {
    KeepOwnedDialogs(this);
    content_.Unbind();
    // Only a registration that is still this view's own is cleared, so another view set since then
    // stays.
    if (window_ && window_->View() == this) window_->SetView(nullptr);
}

void QtChildView::Release() {
    content_.Unbind();
    if (window_ && window_->View() == this) window_->SetView(nullptr);
    // From here on the model window may go: updates and painting stop at the null pointer while
    // the widget waits for its deletion.
    window_ = nullptr;
    hide();
    DeleteAfterOwnedDialogs(this);
}

ControlBinding* QtChildView::BindingOf(const Control* c) const {
    return content_.BindingOf(c);
}

ChildArea* QtChildView::Children() const {
    return content_.Children();
}

void QtChildView::WindowChanged() {
    if (!window_) return;
    setEnabled(window_->IsWindowEnabled());
    setVisible(window_->IsWindowVisible());
    // The program takes the person to a field of a page (a refused value): the keys go there.
    if (window_->FocusRequests() != shownFocusRequests_) {
        // The count is stored before the focus moves, so an update caused by that move does not
        // repeat it. It starts at 0, so a request made before the view existed is followed too.
        shownFocusRequests_ = window_->FocusRequests();
        ControlBinding* b = BindingOf(window_->GetDlgItem(window_->FocusedId()));
        if (b && b->Widget()) b->Widget()->setFocus();
    }
}

void QtChildView::ControlAdded(Control&) {
    content_.Build();
}

void QtChildView::ControlRemoved(Control&) {
    content_.Build();
}

void QtChildView::Repaint(bool now) {
    RepaintWidget(this, now);
}

void QtChildView::paintEvent(QPaintEvent* e) {
    QWidget::paintEvent(e);
    if (window_) PaintWindow(*this, *window_);
}

void AdoptChildWindows(Window& window, QtWindowView& view) {
    ChildArea* area = view.Children();
    if (!area) return;
    // Windows without a handle or already with a view are skipped, so repeated calls add no
    // duplicates. The new view places itself in the area, which owns it from then on.
    for (Window* child : window.ChildWindows())
        if (child->HasHandle() && !child->View()) new QtChildView(*child, *area);
}

}  // namespace koprana
