#pragma once

#include <QAbstractScrollArea>

namespace koprana {

// A scroll area the bindings paint themselves (tree, grid). The selection is drawn in a
// colour that tells whether the control has the focus, so focus changes repaint it.
class OwnerDrawnView : public QAbstractScrollArea {
public:
    using QAbstractScrollArea::QAbstractScrollArea;

protected:
    void focusInEvent(QFocusEvent* e) override {
        QAbstractScrollArea::focusInEvent(e);
        viewport()->update();
    }
    void focusOutEvent(QFocusEvent* e) override {
        QAbstractScrollArea::focusOutEvent(e);
        viewport()->update();
    }
};

}  // namespace koprana
