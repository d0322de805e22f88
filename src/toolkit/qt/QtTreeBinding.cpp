#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionButton>
#include <QToolTip>
#include <algorithm>

#include "toolkit/TreeCtrl.h"
#include "toolkit/qt/QtBindingKinds.h"
#include "toolkit/qt/QtControls.h"
#include "toolkit/qt/QtKeys.h"
#include "toolkit/qt/QtOwnerDrawnView.h"
#include "toolkit/qt/QtSupport.h"

namespace koprana {

namespace {

constexpr int kDefaultRows = 10;  // the model scrolls items into view by the same count

class TreeBinding;

// The tree drawn row by row in the model's own geometry (TreeCtrl::kRowHeight, kIndent,
// kButtonWidth, kCheckWidth) with the model's top item as the first row, so a point of the
// widget's viewport is the same point for the model's HitTest.
class TreeWidget final : public OwnerDrawnView {
public:
    explicit TreeWidget(TreeBinding& binding);
    int Rows() const { return rows_; }
    void SyncFromModel();

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void leaveEvent(QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    bool viewportEvent(QEvent* e) override;

private:
    TreeCtrl* Model() const;
    int Top(const std::vector<HTREEITEM>& visible) const;
    void PaintRow(QPainter& p, const TreeCtrl& tree, HTREEITEM h, int y);
    // Where the item's text starts and the font it is drawn in.
    int TextStart(const TreeCtrl& tree, HTREEITEM h) const;
    QFont ItemFont(const TreeCtrl& tree, HTREEITEM h) const;
    void SelectAndShow(HTREEITEM h);
    void ClickAt(Point pt);

    TreeBinding& binding_;
    int rows_;
};

class TreeBinding final : public ControlBinding {
public:
    using ControlBinding::ControlBinding;
    TreeCtrl* Tree() const { return static_cast<TreeCtrl*>(control_); }

protected:
    bool HasFrontLabel() const override { return true; }
    QWidget* CreateWidget() override { return tree_ = new TreeWidget(*this); }
    void SyncKind() override { tree_->SyncFromModel(); }

private:
    TreeWidget* tree_ = nullptr;
};

int Depth(const TreeCtrl& tree, HTREEITEM h) {
    int depth = 0;
    for (HTREEITEM p = tree.GetParentItem(h); p; p = tree.GetParentItem(p)) ++depth;
    return depth;
}

TreeWidget::TreeWidget(TreeBinding& binding) : binding_(binding) {
    const Control& c = *binding.Model();
    rows_ = c.Hint().height > 0 ? c.Hint().height : kDefaultRows;
    setFocusPolicy(Qt::StrongFocus);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    viewport()->setBackgroundRole(QPalette::Base);
    viewport()->setMouseTracking(true);  // the model keeps where the pointer is
    setFixedHeight(rows_ * TreeCtrl::kRowHeight + 2 * frameWidth());
    setMinimumWidth(CharsWidth(*this, c.Hint().width > 0 ? c.Hint().width : 30));
    if (c.Hint().width > 0) setFixedWidth(CharsWidth(*this, c.Hint().width));
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int row) {
        if (binding_.Syncing()) return;
        binding_.Act([this, row] {
            TreeCtrl* tree = Model();
            auto visible = tree->VisibleItems();
            if (row >= 0 && row < static_cast<int>(visible.size())) tree->UserScroll(visible[row]);
        });
    });
}

TreeCtrl* TreeWidget::Model() const {
    return binding_.Tree();
}

int TreeWidget::Top(const std::vector<HTREEITEM>& visible) const {
    auto pos = std::find(visible.begin(), visible.end(), Model()->GetFirstVisibleItem());
    return pos == visible.end() ? 0 : static_cast<int>(pos - visible.begin());
}

void TreeWidget::SyncFromModel() {
    auto visible = Model()->VisibleItems();
    QScrollBar* bar = verticalScrollBar();
    bar->setRange(0, std::max(0, static_cast<int>(visible.size()) - rows_));
    bar->setPageStep(rows_);
    bar->setValue(Top(visible));
    viewport()->update();
}

int TreeWidget::TextStart(const TreeCtrl& tree, HTREEITEM h) const {
    return Depth(tree, h) * TreeCtrl::kIndent + TreeCtrl::kButtonWidth +
           (tree.HasCheckBoxes() ? TreeCtrl::kCheckWidth : 0) + 5;
}

QFont TreeWidget::ItemFont(const TreeCtrl& tree, HTREEITEM h) const {
    QFont font = this->font();
    font.setBold(tree.GetItemBold(h));
    font.setUnderline(tree.GetItemUnderline(h));
    return font;
}

// The tree has no sideways scrolling (its rows are the model's): an entry cut at the right
// edge shows whole as the tip of the pointer resting on it.
bool TreeWidget::viewportEvent(QEvent* e) {
    if (e->type() != QEvent::ToolTip) return OwnerDrawnView::viewportEvent(e);
    const auto* help = static_cast<QHelpEvent*>(e);
    const TreeCtrl* tree = Model();
    HTREEITEM h = tree ? tree->HitTest({help->pos().x(), help->pos().y()}) : 0;
    if (h) {
        const QString text = ToQ(tree->GetItemText(h));
        const int end =
            TextStart(*tree, h) + QFontMetrics(ItemFont(*tree, h)).horizontalAdvance(text);
        if (end > viewport()->width()) {
            QToolTip::showText(help->globalPos(), text, viewport());
            return true;
        }
    }
    QToolTip::hideText();
    e->ignore();
    return true;
}

void TreeWidget::PaintRow(QPainter& p, const TreeCtrl& tree, HTREEITEM h, int y) {
    const int rowH = TreeCtrl::kRowHeight;
    int x = Depth(tree, h) * TreeCtrl::kIndent;
    p.setPen(palette().color(QPalette::Dark));
    // The expand button in front of items with children.
    if (tree.ItemHasChildren(h)) {
        QRect box(x + (TreeCtrl::kButtonWidth - 9) / 2, y + (rowH - 9) / 2, 8, 8);
        p.setBrush(palette().color(QPalette::Base));
        p.drawRect(box);
        p.setPen(palette().color(QPalette::Text));
        int cy = box.center().y() + 1, cx = box.center().x() + 1;
        p.drawLine(box.left() + 2, cy, box.right() - 2, cy);
        if (!tree.IsExpanded(h)) p.drawLine(cx, box.top() + 2, cx, box.bottom() - 2);
    }
    x += TreeCtrl::kButtonWidth;
    if (tree.ItemHasCheckBox(h)) {
        QStyleOptionButton opt;
        opt.initFrom(this);
        int size = std::min(13, rowH - 2);
        opt.rect = QRect(x + (TreeCtrl::kCheckWidth - size) / 2, y + (rowH - size) / 2, size, size);
        opt.state = (tree.GetCheck(h) ? QStyle::State_On : QStyle::State_Off) |
                    (isEnabled() ? QStyle::State_Enabled : QStyle::State_None);
        style()->drawPrimitive(QStyle::PE_IndicatorCheckBox, &opt, &p, this);
    }
    if (tree.HasCheckBoxes()) x += TreeCtrl::kCheckWidth;
    QFont font = this->font();
    font.setBold(tree.GetItemBold(h));
    font.setUnderline(tree.GetItemUnderline(h));
    p.setFont(font);
    QString text = ToQ(tree.GetItemText(h));
    QRect label(x + 2, y + 1, QFontMetrics(font).horizontalAdvance(text) + 6, rowH - 2);
    QColor color =
        palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::Text);
    if (auto c = tree.GetItemColor(h); c && isEnabled()) color = ToQColor(*c);
    if (tree.GetSelectedItem() == h) {
        bool focus = hasFocus();
        p.fillRect(label, palette().color(focus ? QPalette::Active : QPalette::Inactive,
                                          QPalette::Highlight));
        if (focus) color = palette().color(QPalette::HighlightedText);
    }
    p.setPen(color);
    p.drawText(label.adjusted(3, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, text);
}

void TreeWidget::paintEvent(QPaintEvent*) {
    TreeCtrl* tree = Model();
    if (!tree) return;
    QPainter p(viewport());
    auto visible = tree->VisibleItems();
    int top = Top(visible);
    int shown = viewport()->height() / TreeCtrl::kRowHeight + 1;
    for (int i = 0; i < shown && top + i < static_cast<int>(visible.size()); ++i)
        PaintRow(p, *tree, visible[top + i], i * TreeCtrl::kRowHeight);
}

// A click at a point of the viewport (the model's client point); one on an expand button
// also opens or closes the item.
void TreeWidget::ClickAt(Point pt) {
    TreeCtrl* tree = Model();
    unsigned flags = 0;
    HTREEITEM h = tree->HitTest(pt, &flags);
    tree->UserClick(pt);
    if (Model() && h && (flags & TVHT_ONITEMBUTTON) && tree->ItemHasChildren(h))
        tree->UserExpand(h, !tree->IsExpanded(h));
}

void TreeWidget::mousePressEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton || !Model()) return;
    Point pt{e->position().toPoint().x(), e->position().toPoint().y()};
    binding_.Act([this, pt] { ClickAt(pt); });
}

void TreeWidget::mouseDoubleClickEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton || !Model()) return;
    Point pt{e->position().toPoint().x(), e->position().toPoint().y()};
    binding_.Act([this, pt] {
        TreeCtrl* tree = Model();
        unsigned flags = 0;
        HTREEITEM h = tree->HitTest(pt, &flags);
        if (!h) return;
        if (flags & (TVHT_ONITEMSTATEICON | TVHT_ONITEMBUTTON)) {
            ClickAt(pt);  // a quick second click on a box or button counts as another click
            return;
        }
        tree->UserDoubleClick(h);
        if (Model() && tree->ItemHasChildren(h)) tree->UserExpand(h, !tree->IsExpanded(h));
    });
}

void TreeWidget::mouseMoveEvent(QMouseEvent* e) {
    if (TreeCtrl* tree = Model())
        tree->UserMouseMove({e->position().toPoint().x(), e->position().toPoint().y()});
    OwnerDrawnView::mouseMoveEvent(e);
}

void TreeWidget::leaveEvent(QEvent* e) {
    if (TreeCtrl* tree = Model()) tree->UserMouseMove({-1, -1});
    OwnerDrawnView::leaveEvent(e);
}

void TreeWidget::SelectAndShow(HTREEITEM h) {
    TreeCtrl* tree = Model();
    if (!h || !tree) return;
    tree->UserSelect(h);
    if (!Model()) return;
    auto visible = tree->VisibleItems();
    int row = static_cast<int>(std::find(visible.begin(), visible.end(), h) - visible.begin());
    int top = Top(visible);
    if (row < top)
        tree->UserScroll(h);
    else if (row >= top + rows_)
        tree->UserScroll(visible[row - rows_ + 1]);
}

void TreeWidget::keyPressEvent(QKeyEvent* e) {
    int vk = VirtualKeyOf(e->key());
    if (!vk || IsDialogKey(vk) || !Model()) {
        QAbstractScrollArea::keyPressEvent(e);
        return;
    }
    binding_.Act([this, vk] {
        TreeCtrl* tree = Model();
        tree->UserKey(vk);
        if (!Model()) return;
        HTREEITEM sel = tree->GetSelectedItem();
        auto visible = tree->VisibleItems();
        auto pos = std::find(visible.begin(), visible.end(), sel);
        if (visible.empty()) return;
        switch (vk) {
            case VK_DOWN:
                if (pos == visible.end())
                    SelectAndShow(visible.front());
                else if (pos + 1 != visible.end())
                    SelectAndShow(*(pos + 1));
                break;
            case VK_UP:
                if (pos != visible.end() && pos != visible.begin()) SelectAndShow(*(pos - 1));
                break;
            case VK_RIGHT:
                if (sel && tree->ItemHasChildren(sel) && !tree->IsExpanded(sel))
                    tree->UserExpand(sel, true);
                break;
            case VK_LEFT:
                if (sel && tree->IsExpanded(sel))
                    tree->UserExpand(sel, false);
                else if (sel)
                    SelectAndShow(tree->GetParentItem(sel));
                break;
            default: break;
        }
    });
}

}  // namespace

std::unique_ptr<ControlBinding> NewTreeBinding(Control& c) {
    return std::make_unique<TreeBinding>(c);
}

}  // namespace koprana
