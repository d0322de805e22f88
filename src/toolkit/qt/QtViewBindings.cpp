/*
 * Binds two kinds of model control, a report list and an owner-drawn area with an optional scroll
 * bar, to Qt widgets. CreateWidget builds the widgets once and SyncKind copies the model's state
 * into them. In the other direction, Qt events are turned into rows, points, wheel deltas or
 * virtual key codes and handed to the model's User methods through the User or Act wrappers. The
 * selection and scroll position shown are therefore the model's, apart from a thumb being dragged.
 * The control pointer may become null, so code that runs from events tests it before use and again
 * after calling the model.
 */
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTreeWidget>
#include <QWheelEvent>
#include <algorithm>

#include "toolkit/ReportList.h"
#include "toolkit/SmallControls.h"
#include "toolkit/qt/QtBindingKinds.h"
#include "toolkit/qt/QtCanvasPainter.h"
#include "toolkit/qt/QtControls.h"
#include "toolkit/qt/QtKeys.h"
#include "toolkit/qt/QtSupport.h"

namespace koprana {

namespace {

// Sizes used when the control's layout hint has no positive value.
constexpr int kDefaultReportRows = 8;
constexpr int kDefaultAreaChars = 40;
constexpr int kDefaultAreaLines = 10;

// --- report list -----------------------------------------------------------------------------

// Columns with headings over rows of texts. The model owns the selection: a click or an arrow
// key asks the model, and the widget shows what the model then holds.
class ReportListBinding final : public ControlBinding {
public:
    using ControlBinding::ControlBinding;

protected:
    bool HasFrontLabel() const override { return true; }
    // The cast is unchecked and the pointer is dereferenced, so the control must be a ReportList
    // and control_ must not be null.
    ReportList& Model() const { return *static_cast<ReportList*>(control_); }

    QWidget* CreateWidget() override {
        list_ = new QTreeWidget;
        list_->setRootIsDecorated(false);
        list_->setUniformRowHeights(true);
        list_->setAllColumnsShowFocus(true);
        // With Qt's own selection off, a press cannot highlight a row by itself. Only SyncKind
        // highlights rows, through setSelected, which works in this mode too.
        list_->setSelectionMode(QAbstractItemView::NoSelection);
        list_->header()->setStretchLastSection(false);
        list_->header()->setSectionsMovable(false);
        int rows = control_->Hint().height > 0 ? control_->Hint().height : kDefaultReportRows;
        // With a font 14 pixels high a row counts as 20, so without a height hint the list gets 8
        // * 20 = 160 pixels plus the heading and 4 more.
        int rowHeight = list_->fontMetrics().height() + 6;
        list_->setFixedHeight(rows * rowHeight + list_->header()->sizeHint().height() + 4);
        // The row number and the Ctrl state are taken at the moment of the press and captured by
        // value. The item pointer must not be carried along, since SyncKind may delete items.
        connect(list_, &QTreeWidget::itemPressed, this, [this](QTreeWidgetItem* item) {
            int row = list_->indexOfTopLevelItem(item);
            bool add = (QGuiApplication::keyboardModifiers() & Qt::ControlModifier) != 0;
            User([this, row, add] { Model().UserSelect(row, add); });
        });
        connect(list_, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item) {
            int row = list_->indexOfTopLevelItem(item);
            User([this, row] { Model().UserDoubleClick(row); });
        });
        return list_;
    }

    // Returning true keeps the key from the tree widget, which would otherwise move its own
    // current item. Keys without a virtual code and the dialog keys go on to the base class.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == list_ && event->type() == QEvent::KeyPress && control_) {
            int vk = VirtualKeyOf(static_cast<QKeyEvent*>(event)->key());
            if (vk && !IsDialogKey(vk)) {
                User([this, vk] { Key(vk); });
                return true;
            }
        }
        return ControlBinding::eventFilter(watched, event);
    }

    // The model sees the key first; then Up and Down move the selection by one row. With nothing
    // selected, either arrow selects row 0. In a list of 5 rows, Down on row 4 gives 5, which is
    // out of range, so the selection stays.
    void Key(int vk) {
        ReportList& r = Model();
        r.UserKey(vk);
        if (!control_ || (vk != VK_UP && vk != VK_DOWN) || r.GetItemCount() == 0) return;
        int current = r.GetNextSelected();
        int next = current < 0 ? 0 : current + (vk == VK_DOWN ? 1 : -1);
        if (next < 0 || next >= r.GetItemCount() || next == current) return;
        r.UserSelect(next);
        if (control_) r.EnsureVisible(next);
    }

    // Brings the widget in line with the model by changing the differences in place: items are
    // reused, and headings, texts and highlights are set only where they differ.
    void SyncKind() override {
        ReportList& r = Model();
        const auto& cols = r.Columns();
        QStringList headings;
        for (const auto& c : cols) headings << ToQ(c.heading);
        if (list_->columnCount() != static_cast<int>(cols.size()) || headings != shownHeadings_) {
            list_->setColumnCount(static_cast<int>(cols.size()));
            list_->setHeaderLabels(headings);
            shownHeadings_ = headings;
        }
        int width = 4;
        for (size_t i = 0; i < cols.size(); ++i) {
            list_->setColumnWidth(static_cast<int>(i), cols[i].width);
            list_->headerItem()->setTextAlignment(static_cast<int>(i), AlignmentOf(cols[i]));
            width += cols[i].width;
        }
        // A width hint fixes the width. Otherwise the columns set a minimum: widths of 100 and 120
        // give 4 + 220 + 20 = 244 pixels, while a single column of 100 gives 124 and is raised to
        // 150.
        if (control_->Hint().width > 0)
            list_->setFixedWidth(CharsWidth(*list_, control_->Hint().width));
        else
            list_->setMinimumWidth(std::clamp(width + 20, 150, 900));
        // Surplus items go from the end. Taking an item out passes its ownership to the caller,
        // hence the delete. Afterwards there is one item for each model row, which the loop over
        // the rows relies on.
        while (list_->topLevelItemCount() > r.GetItemCount())
            delete list_->takeTopLevelItem(list_->topLevelItemCount() - 1);
        while (list_->topLevelItemCount() < r.GetItemCount())
            list_->addTopLevelItem(new QTreeWidgetItem);
        for (int row = 0; row < r.GetItemCount(); ++row) {
            QTreeWidgetItem* item = list_->topLevelItem(row);
            for (int c = 0; c < static_cast<int>(cols.size()); ++c) {
                QString text = ToQ(r.GetItemText(row, c));
                if (item->text(c) != text) item->setText(c, text);
                item->setTextAlignment(c, AlignmentOf(cols[static_cast<size_t>(c)]));
            }
            if (item->isSelected() != r.IsSelected(row)) item->setSelected(r.IsSelected(row));
        }
        // NoUpdate moves Qt's current item without touching the highlights just set.
        int current = r.GetNextSelected();
        if (current >= 0)
            list_->setCurrentItem(list_->topLevelItem(current), 0, QItemSelectionModel::NoUpdate);
        // Scrolls only when the model's top row differs from the one last applied, so a sync does
        // not undo scrolling done with the list's own bar. A top row beyond the items is left for
        // a later sync.
        if (r.TopIndex() != shownTop_ && r.TopIndex() < list_->topLevelItemCount()) {
            shownTop_ = r.TopIndex();
            list_->scrollToItem(list_->topLevelItem(shownTop_), QAbstractItemView::PositionAtTop);
        }
    }

private:
    static Qt::Alignment AlignmentOf(const ReportList::Column& c) {
        switch (c.align) {
            case ReportList::kCenter: return Qt::AlignCenter;
            case ReportList::kRight: return Qt::AlignRight | Qt::AlignVCenter;
            default: return Qt::AlignLeft | Qt::AlignVCenter;
        }
    }

    QTreeWidget* list_ = nullptr;
    QStringList shownHeadings_;
    // The model's top row last applied, not the row now at the top of the view.
    int shownTop_ = 0;
};

// --- owner-drawn area --------------------------------------------------------------------------

class OwnerDrawBinding;

// The surface the window paints through the control's `paint`; mouse and keys go to the model.
class DrawSurface final : public QWidget {
public:
    // The surface keeps only a reference, so the binding must be alive whenever an event handler
    // runs.
    explicit DrawSurface(OwnerDrawBinding& binding);

protected:
    void paintEvent(QPaintEvent*) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void wheelEvent(QWheelEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    OwnerDrawBinding& binding_;
};

class OwnerDrawBinding final : public ControlBinding {
public:
    using ControlBinding::ControlBinding;
    // Null once control_ has been cleared, so callers that run from events test it.
    OwnerDrawArea* Area() const { return static_cast<OwnerDrawArea*>(control_); }

protected:
    bool HasFrontLabel() const override { return true; }
    QWidget* CreateWidget() override {
        auto* box = new QWidget;
        auto* row = new QHBoxLayout(box);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(0);
        surface_ = new DrawSurface(*this);
        const LayoutHint& hint = control_->Hint();
        surface_->setFixedSize(
            CharsWidth(*surface_, hint.width > 0 ? hint.width : kDefaultAreaChars),
            surface_->fontMetrics().lineSpacing() *
                (hint.height > 0 ? hint.height : kDefaultAreaLines));
        row->addWidget(surface_);
        // Without this style bar_ stays null, which SyncKind tests for.
        if (control_->StyleBits() & Style::kVScroll) {
            bar_ = new QScrollBar(Qt::Vertical);
            // Keeps the keyboard focus where it is when the bar is clicked.
            bar_->setFocusPolicy(Qt::NoFocus);
            row->addWidget(bar_);
            connect(bar_, &QScrollBar::actionTriggered, this,
                    [this](int action) { ScrollAction(action); });
            // A drag is reported as SB_THUMBTRACK while it lasts; letting go reports the final
            // place once more as SB_THUMBPOSITION.
            connect(bar_, &QScrollBar::sliderReleased, this, [this] {
                int pos = bar_->sliderPosition();
                User([this, pos] { Area()->UserScroll(SB_THUMBPOSITION, pos); });
            });
        }
        return box;
    }

    // The scroll bar moves only where the window puts it: every action is reported, then
    // the bar goes back to the model's position (a dragged thumb follows the mouse until it
    // is released).
    void ScrollAction(int action) {
        int code = -1;
        switch (action) {
            case QAbstractSlider::SliderSingleStepAdd: code = SB_LINEDOWN; break;
            case QAbstractSlider::SliderSingleStepSub: code = SB_LINEUP; break;
            case QAbstractSlider::SliderPageStepAdd: code = SB_PAGEDOWN; break;
            case QAbstractSlider::SliderPageStepSub: code = SB_PAGEUP; break;
            case QAbstractSlider::SliderToMinimum: code = SB_TOP; break;
            case QAbstractSlider::SliderToMaximum: code = SB_BOTTOM; break;
            case QAbstractSlider::SliderMove: code = SB_THUMBTRACK; break;
            default: return;
        }
        // Qt emits actionTriggered after moving sliderPosition but before changing the value. The
        // position read here is thus the one the action asks for, and setting it back below
        // cancels the move unless the model took it.
        int pos = bar_->sliderPosition();
        User([this, code, pos] { Area()->UserScroll(code, pos); });
        if (code != SB_THUMBTRACK && Area()) bar_->setSliderPosition(Area()->GetScrollPos());
    }

    void SyncKind() override {
        OwnerDrawArea& a = *Area();
        if (bar_) {
            // A page of n shows n positions at once: the last position the thumb can take
            // is the end of the range less a page.
            int last = a.ScrollPage() > 0 ? a.ScrollMax() - a.ScrollPage() + 1 : a.ScrollMax();
            // Keeps the bar from announcing the changes made here as if they were a person's.
            const QSignalBlocker block(bar_);
            // With a range of 0 to 99 and a page of 10 the last position is 90. With 0 to 4 and
            // the same page it would be -5, so the minimum is used and the range never turns
            // round.
            bar_->setRange(a.ScrollMin(), std::max(a.ScrollMin(), last));
            bar_->setPageStep(std::max(1, a.ScrollPage()));
            if (!bar_->isSliderDown()) bar_->setValue(a.GetScrollPos());
        }
        surface_->update();
    }

private:
    DrawSurface* surface_ = nullptr;
    QScrollBar* bar_ = nullptr;
};

// Without mouse tracking Qt reports moves only while a button is held. The base colour shows
// wherever the canvas paints nothing.
DrawSurface::DrawSurface(OwnerDrawBinding& binding) : binding_(binding) {
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Base);
}

// The canvas is rendered anew for each paint and nothing is kept between paints. Without a control
// only the background remains.
void DrawSurface::paintEvent(QPaintEvent*) {
    OwnerDrawArea* area = binding_.Area();
    if (!area) return;
    Canvas canvas = area->Render();
    QPainter p(this);
    p.setClipRect(rect());
    PaintCanvas(p, canvas);
}

Point ToPoint(QPointF pos) {
    QPoint p = pos.toPoint();
    return {p.x(), p.y()};
}

void DrawSurface::mouseMoveEvent(QMouseEvent* e) {
    if (!binding_.Area()) return;
    Point pt = ToPoint(e->position());
    binding_.Act([this, pt] { binding_.Area()->UserMouseMove(pt); });
}

// Any button takes the focus, but only the left one is reported as a click.
void DrawSurface::mousePressEvent(QMouseEvent* e) {
    setFocus(Qt::MouseFocusReason);
    if (e->button() != Qt::LeftButton || !binding_.Area()) return;
    Point pt = ToPoint(e->position());
    binding_.Act([this, pt] { binding_.Area()->UserClick(pt); });
}

// Qt sends the second press as this event instead of a press, so the model gets one UserClick and
// then one UserDoubleClick.
void DrawSurface::mouseDoubleClickEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton || !binding_.Area()) return;
    Point pt = ToPoint(e->position());
    binding_.Act([this, pt] { binding_.Area()->UserDoubleClick(pt); });
}

// The delta is Qt's, in eighths of a degree: 120 for a usual wheel notch. A purely horizontal turn
// has 0 here and is not reported.
void DrawSurface::wheelEvent(QWheelEvent* e) {
    int delta = e->angleDelta().y();
    if (!binding_.Area() || delta == 0) return;
    binding_.Act([this, delta] { binding_.Area()->UserWheel(delta); });
    e->accept();
}

// QWidget's handler ignores the event, which lets it travel on to the parent, so dialog keys still
// reach the window.
void DrawSurface::keyPressEvent(QKeyEvent* e) {
    int vk = VirtualKeyOf(e->key());
    if (!vk || IsDialogKey(vk) || !binding_.Area()) {
        QWidget::keyPressEvent(e);
        return;
    }
    binding_.Act([this, vk] { binding_.Area()->UserKey(vk); });
}

}  // namespace

// The control must really be a ReportList, as the binding casts it unchecked.
std::unique_ptr<ControlBinding> NewReportListBinding(Control& c) {
    return std::make_unique<ReportListBinding>(c);
}

std::unique_ptr<ControlBinding> NewOwnerDrawBinding(Control& c) {
    return std::make_unique<OwnerDrawBinding>(c);
}

}  // namespace koprana
