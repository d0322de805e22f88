#pragma once

#include <QFrame>

namespace koprana {

// The part of a window's client area that holds its child windows (property pages in their
// sheet, a sheet inside a dialog or a page). Each child sits at its offset and is given the
// rest of the area; the area is as large as its largest child (hidden ones too, so a sheet
// keeps its size while pages change) and takes no room while it has none.
class ChildArea final : public QFrame {
public:
    explicit ChildArea(QWidget* parent = nullptr);
    void Place(QWidget* child, int x, int y);

protected:
    void childEvent(QChildEvent* e) override;
};

}  // namespace koprana
