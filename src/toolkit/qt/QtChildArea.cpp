/*
 * Lays child widgets over one another, each at its own offset, in a frame that hides itself when
 * empty. Placing a child hands it to a private layout, which reports the size needed by the
 * largest one and stretches each to the area's far edges. When the last child widget leaves, the
 * frame's child event hides it again.
 */
#include "toolkit/qt/QtChildArea.h"

#include <QChildEvent>
#include <QLayout>
#include <QWidget>
#include <algorithm>

namespace koprana {

namespace {

class OffsetLayout final : public QLayout {
public:
    // The layout owns its items, not their widgets. Qt's base class does not delete the items, so
    // they are taken out and deleted here.
    ~OffsetLayout() override {
        while (QLayoutItem* item = OffsetLayout::takeAt(0)) delete item;
    }

    void AddAt(QWidget* w, QPoint at) {
        // Makes the widget a child of the area, which then owns it.
        addChildWidget(w);
        entries_.push_back({new QWidgetItem(w), at});
        invalidate();
    }

    void addItem(QLayoutItem* item) override { entries_.push_back({item, QPoint()}); }
    int count() const override { return static_cast<int>(entries_.size()); }
    QLayoutItem* itemAt(int index) const override {
        return index >= 0 && index < count() ? entries_[index].item : nullptr;
    }
    // Hands the item to the caller, who must delete it. Qt's layout base also uses this to drop
    // the entry of a widget that goes away.
    QLayoutItem* takeAt(int index) override {
        if (index < 0 || index >= count()) return nullptr;
        QLayoutItem* item = entries_[index].item;
        entries_.erase(entries_.begin() + index);
        return item;
    }
    Qt::Orientations expandingDirections() const override { return {}; }

    QSize sizeHint() const override {
        QSize size(0, 0);
        for (const Entry& e : entries_) {
            QWidget* w = e.item->widget();
            if (!w) continue;
            // The widget is asked directly because a layout item reports an empty size for a
            // hidden widget. A child at (10, 20) wanting 300 by 200 needs 310 by 220.
            QSize hint = w->sizeHint().expandedTo(w->minimumSizeHint());
            size = size.expandedTo(QSize(e.at.x() + hint.width(), e.at.y() + hint.height()));
        }
        QMargins m = contentsMargins();
        return size + QSize(m.left() + m.right(), m.top() + m.bottom());
    }
    QSize minimumSize() const override { return sizeHint(); }

    void setGeometry(const QRect& rect) override {
        QLayout::setGeometry(rect);
        QRect inner = contentsRect();
        for (const Entry& e : entries_) {
            QWidget* w = e.item->widget();
            if (!w) continue;
            QSize hint = w->sizeHint().expandedTo(w->minimumSizeHint());
            // A child is never squeezed below its hint: in a width of 400 at offset 10 it gets
            // 390, but one that wants 420 keeps 420.
            QSize size(std::max(inner.width() - e.at.x(), hint.width()),
                       std::max(inner.height() - e.at.y(), hint.height()));
            w->setGeometry(QRect(inner.topLeft() + e.at, size));
        }
    }

private:
    struct Entry {
        QLayoutItem* item;
        QPoint at;
    };
    std::vector<Entry> entries_;
};

}  // namespace

ChildArea::ChildArea(QWidget* parent) : QFrame(parent) {
    auto* layout = new OffsetLayout;
    layout->setContentsMargins(0, 0, 0, 0);
    setLayout(layout);
    hide();
}

void ChildArea::Place(QWidget* child, int x, int y) {
    // The cast relies on the constructor having installed this layout. Negative offsets are held
    // to 0.
    static_cast<OffsetLayout*>(layout())->AddAt(child, QPoint(std::max(x, 0), std::max(y, 0)));
    show();
}

void ChildArea::childEvent(QChildEvent* e) {
    QFrame::childEvent(e);
    if (e->type() != QEvent::ChildRemoved) return;
    // A hidden child still counts and keeps the area open; the layout, also a child object, does
    // not. The leaving child is only compared by address.
    for (QObject* o : children())
        if (o != e->child() && o->isWidgetType()) return;
    hide();
}

}  // namespace koprana
