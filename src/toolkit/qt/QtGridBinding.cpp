/*
 * Shows a model Grid as a scrolling, cell-painted Qt widget and hands the person's input back to
 * the model. The binding creates the widget and later asks it to sync; a sync recomputes both
 * scroll bars and repaints from the model, as the widget holds no copy of the cells. Painting and
 * hit testing go through the same lists of shown columns and rows, so a click lands on the cell
 * that was drawn there. Input travels the other way, as calls on the model wrapped in the
 * binding's Act. The top row belongs to the model, while the horizontal scroll position is the
 * widget's own.
 */
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>
#include <algorithm>

#include "toolkit/Grid.h"
#include "toolkit/qt/QtBindingKinds.h"
#include "toolkit/qt/QtControls.h"
#include "toolkit/qt/QtKeys.h"
#include "toolkit/qt/QtOwnerDrawnView.h"
#include "toolkit/qt/QtSupport.h"

namespace koprana {

namespace {

// Upper limit in pixels for the width hint: columns adding up to 1200 still ask for 900, and the
// horizontal bar reaches the rest.
constexpr int kMaxHintWidth = 900;

class GridBinding;

// The grid painted cell by cell: the fixed rows and columns stay at the top and left, the
// others scroll (vertically from the model's top row). Column widths come from the model's
// twips; every row is Grid::kRowHeightPixels high.
class GridWidget final : public OwnerDrawnView {
public:
    explicit GridWidget(GridBinding& binding);
    void SyncFromModel();
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    // The cell under a viewport point; -1 for a row or column beyond the cells.
    std::pair<int, int> CellAt(QPoint pt) const;

protected:
    void paintEvent(QPaintEvent*) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void wheelEvent(QWheelEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void keyReleaseEvent(QKeyEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    Grid* Model() const;
    int ColWidth(int col) const;
    // Columns and rows in view order: fixed ones first, then the scrolled ones.
    std::vector<int> ColumnsShown() const;
    std::vector<int> RowsShown() const;
    int ScrollRowsFit() const;
    void UpdateBars();
    void PaintCell(QPainter& p, const Grid& g, int row, int col, QRect r);

    GridBinding& binding_;
    // Rows the height hint asks for, fixed ones included; how many really fit is worked out from
    // the viewport.
    int rowsShown_;
    int leftCol_ = 0;  // first scrolled column (the widget's own horizontal scroll)
};

class GridBinding final : public ControlBinding {
public:
    using ControlBinding::ControlBinding;
    // The cast is unchecked, so the control must be a Grid. A null control stays null, which the
    // event handlers test for before they use it.
    Grid* GridModel() const { return static_cast<Grid*>(control_); }

protected:
    bool HasFrontLabel() const override { return true; }
    // The typed pointer is kept for SyncKind, which uses it untested, so the widget must be
    // created before the first sync.
    QWidget* CreateWidget() override { return grid_ = new GridWidget(*this); }
    void SyncKind() override { grid_->SyncFromModel(); }

private:
    GridWidget* grid_ = nullptr;
};

GridWidget::GridWidget(GridBinding& binding) : binding_(binding) {
    // The control must exist here, since it is dereferenced at once. Its hint height counts rows,
    // not pixels, and zero or less selects the default.
    const Control& c = *binding.Model();
    rowsShown_ = c.Hint().height > 0 ? c.Hint().height : Grid::kDefaultShownRows;
    setFocusPolicy(Qt::StrongFocus);
    // Without tracking, Qt reports moves only while a button is held, and the model would not hear
    // of plain hovering.
    viewport()->setMouseTracking(true);
    viewport()->setBackgroundRole(QPalette::Dark);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // The bar's value is a row number and can be used as the top row directly. A sync sets the bar
    // too; without the Syncing test that change would go back to the model as if the person had
    // scrolled.
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int top) {
        if (binding_.Syncing()) return;
        binding_.Act([this, top] { Model()->SetTopRow(top); });
    });
    connect(horizontalScrollBar(), &QScrollBar::valueChanged, this, [this](int left) {
        leftCol_ = left;
        viewport()->update();
    });
}

Grid* GridWidget::Model() const {
    return binding_.GridModel();
}

int GridWidget::ColWidth(int col) const {
    // Integer division drops fractions of a pixel. Painting, hit testing and the scroll range all
    // use this width, so their column edges agree.
    return Model()->GetColWidth(col) / Grid::kTwipsPerPixel;
}

QSize GridWidget::sizeHint() const {
    int width = 2 * frameWidth() + verticalScrollBar()->sizeHint().width();
    if (Grid* g = Model())
        for (int c = 0; c < g->GetCols(); ++c) width += ColWidth(c);
    const Control* c = binding_.Model();
    // A width hint is in characters and replaces the sum of the columns altogether; the cap below
    // applies to either.
    if (c && c->Hint().width > 0) width = CharsWidth(*this, c->Hint().width);
    int height = rowsShown_ * Grid::kRowHeightPixels + 2 * frameWidth();
    return {std::min(width, kMaxHintWidth), height};
}

// A grid shows all its columns unless they are very wide.
QSize GridWidget::minimumSizeHint() const {
    return sizeHint();
}

// Needs a model. With 6 columns, 1 fixed and leftCol_ 3 the result is 0, 3, 4, 5. Columns beyond
// the right edge are listed too.
std::vector<int> GridWidget::ColumnsShown() const {
    const Grid& g = *Model();
    std::vector<int> cols;
    for (int c = 0; c < std::min(g.GetFixedCols(), g.GetCols()); ++c) cols.push_back(c);
    // Starting no earlier than the first unfixed column keeps a fixed column from appearing twice,
    // as when leftCol_ is still 0.
    for (int c = std::max(leftCol_, g.GetFixedCols()); c < g.GetCols(); ++c) cols.push_back(c);
    return cols;
}

std::vector<int> GridWidget::RowsShown() const {
    const Grid& g = *Model();
    std::vector<int> rows;
    // The extra row covers one cut off by the bottom edge: a viewport five and a half rows high
    // gives 6.
    int fit = viewport()->height() / Grid::kRowHeightPixels + 1;
    for (int r = 0; r < std::min(g.GetFixedRows(), g.GetRows()); ++r) rows.push_back(r);
    for (int r = std::max(g.GetTopRow(), g.GetFixedRows());
         r < g.GetRows() && static_cast<int>(rows.size()) < fit; ++r)
        rows.push_back(r);
    return rows;
}

// Counts only whole rows below the fixed ones: room for 10 with 2 fixed gives 8. The minimum of 1
// keeps the page keys moving in a very low viewport.
int GridWidget::ScrollRowsFit() const {
    int fixed = Model()->GetFixedRows();
    return std::max(1, viewport()->height() / Grid::kRowHeightPixels - fixed);
}

void GridWidget::UpdateBars() {
    Grid& g = *Model();
    // Once laid out, the program learns how many rows a person sees.
    if (viewport()->height() >= Grid::kRowHeightPixels) g.SetVisibleRows(ScrollRowsFit());
    QScrollBar* v = verticalScrollBar();
    int first = g.GetFixedRows();
    // The largest value puts the last row at the bottom: 50 rows, 1 fixed and 8 fitting give 1 to
    // 42, and top row 42 shows 42 to 49. When everything fits, the range shrinks to one value and
    // the bar is not needed.
    v->setRange(first, std::max(first, g.GetRows() - ScrollRowsFit()));
    v->setPageStep(ScrollRowsFit());
    // Set after the range, because a scroll bar forces its value into the range it has at that
    // moment.
    v->setValue(g.GetTopRow());
    int fixedWidth = 0, total = 0;
    for (int c = 0; c < g.GetCols(); ++c) {
        total += ColWidth(c);
        if (c < g.GetFixedCols()) fixedWidth += ColWidth(c);
    }
    // The first scrolled column that still lets the last column end inside the viewport.
    int lastLeft = g.GetFixedCols();
    int room = viewport()->width() - fixedWidth;
    // Adds widths from the right until they exceed the room. With a fixed column of 50, four
    // others of 100 and a viewport of 300, the room is 250; the third width makes 300, so lastLeft
    // becomes 3 and columns 3 and 4 are shown in full.
    for (int c = g.GetCols() - 1, w = 0; c >= g.GetFixedCols(); --c) {
        w += ColWidth(c);
        if (w > room) {
            lastLeft = c + 1;
            break;
        }
    }
    QScrollBar* h = horizontalScrollBar();
    h->setRange(g.GetFixedCols(), total > viewport()->width() ? lastLeft : g.GetFixedCols());
    // Fewer columns or a wider viewport can shrink the range below the old position.
    leftCol_ = std::clamp(leftCol_, h->minimum(), h->maximum());
    h->setValue(leftCol_);
}

void GridWidget::SyncFromModel() {
    UpdateBars();
    // The size hint depends on the column count and widths, so the layout has to ask for it again.
    updateGeometry();
    viewport()->update();
}

void GridWidget::resizeEvent(QResizeEvent* e) {
    QAbstractScrollArea::resizeEvent(e);
    if (Model() && !binding_.Syncing()) {
        // UpdateBars moves the vertical bar, and outside a sync its signal would reach the model
        // as scrolling by the person. The horizontal bar stays unblocked, as its handler only
        // touches the widget.
        const QSignalBlocker block(verticalScrollBar());
        UpdateBars();
    }
}

std::pair<int, int> GridWidget::CellAt(QPoint pt) const {
    int row = -1, col = -1;
    int x = 0;
    for (int c : ColumnsShown()) {
        if (pt.x() >= x && pt.x() < x + ColWidth(c)) col = c;
        x += ColWidth(c);
    }
    auto rows = RowsShown();
    int index = pt.y() / Grid::kRowHeightPixels;
    // The index counts view rows: with 1 fixed row and top row 10, index 2 is row 11. Division
    // rounds toward zero, so without the y test a point just above the viewport would hit the
    // first row.
    if (pt.y() >= 0 && index < static_cast<int>(rows.size())) row = rows[index];
    return {row, col};
}

// Alignment codes: three horizontal (left, centre, right) times three vertical (top,
// centre, bottom); "general" puts numbers on the right and texts on the left.
Qt::Alignment ToQtAlignment(int code, const QString& text) {
    // Codes run down each horizontal group: 5 gives 5 / 3 = 1, centre, and 5 % 3 = 2, bottom. Any
    // code outside 0 to 8 counts as general.
    if (code < 0 || code > 8) {
        bool number = false;
        text.toDouble(&number);
        return (number ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter;
    }
    static const Qt::Alignment horizontal[] = {Qt::AlignLeft, Qt::AlignHCenter, Qt::AlignRight};
    static const Qt::Alignment vertical[] = {Qt::AlignTop, Qt::AlignVCenter, Qt::AlignBottom};
    return horizontal[code / 3] | vertical[code % 3];
}

void GridWidget::PaintCell(QPainter& p, const Grid& g, int row, int col, QRect r) {
    const Grid::Cell* cell = g.CellAt(row, col);
    bool fixed = row < g.GetFixedRows() || col < g.GetFixedCols();
    // The selection may extend either way from the current column: column 5 with selection end 2
    // covers 2 to 5, in the current row only.
    int lo = std::min(g.GetCol(), g.GetColSel()), hi = std::max(g.GetCol(), g.GetColSel());
    bool selected = !fixed && row == g.GetRow() && col >= lo && col <= hi;
    QColor back = palette().color(fixed ? QPalette::Button : QPalette::Base);
    QColor fore = palette().color(fixed ? QPalette::ButtonText : QPalette::Text);
    // Later choices win: the cell's own colours replace the palette's, the selection replaces
    // both, and a disabled grid changes the text colour last.
    if (cell && cell->back) back = ToQColor(*cell->back);
    if (cell && cell->fore) fore = ToQColor(*cell->fore);
    if (selected) {
        back = palette().color(hasFocus() ? QPalette::Active : QPalette::Inactive,
                               QPalette::Highlight);
        fore = palette().color(hasFocus() ? QPalette::Active : QPalette::Inactive,
                               QPalette::HighlightedText);
    }
    if (!isEnabled()) fore = palette().color(QPalette::Disabled, QPalette::Text);
    p.fillRect(r, back);
    // Each cell draws only its right and bottom edge, so neighbours share a single line. This
    // comes before the return for empty cells, which need their lines too.
    p.setPen(fixed ? palette().color(QPalette::Dark) : QColor(200, 200, 200));
    p.drawLine(r.topRight(), r.bottomRight());
    p.drawLine(r.bottomLeft(), r.bottomRight());
    if (!cell || cell->text.empty()) return;
    QFont font = this->font();
    font.setBold(cell->bold);
    p.setFont(font);
    p.setPen(fore);
    QString text = ToQ(cell->text);
    p.drawText(r.adjusted(3, 1, -4, -1), ToQtAlignment(g.EffectiveAlignment(row, col), text), text);
}

void GridWidget::paintEvent(QPaintEvent*) {
    Grid* g = Model();
    if (!g) return;
    QPainter p(viewport());
    int y = 0;
    for (int row : RowsShown()) {
        int x = 0;
        for (int col : ColumnsShown()) {
            PaintCell(p, *g, row, col, QRect(x, y, ColWidth(col), Grid::kRowHeightPixels));
            x += ColWidth(col);
        }
        y += Grid::kRowHeightPixels;
    }
}

void GridWidget::mouseMoveEvent(QMouseEvent* e) {
    if (!Model()) return;
    auto [row, col] = CellAt(e->position().toPoint());
    // Positions outside the cells are passed on as -1, so the model also hears of the pointer
    // leaving them.
    bool down = (e->buttons() & Qt::LeftButton) != 0;
    binding_.Act([this, row, col, down] { Model()->UserMouseMove(row, col, down); });
}

void GridWidget::mousePressEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton || !Model()) return;
    auto [row, col] = CellAt(e->position().toPoint());
    binding_.Act([this, row, col] { Model()->UserClick(row, col); });
}

void GridWidget::mouseDoubleClickEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton || !Model()) return;
    auto [row, col] = CellAt(e->position().toPoint());
    binding_.Act([this, row, col] { Model()->UserDoubleClick(row, col); });
}

void GridWidget::wheelEvent(QWheelEvent* e) {
    // The grid does not scroll by itself: the window decides what the wheel does.
    int delta = e->angleDelta().y();
    // A purely sideways wheel movement has a vertical delta of 0 and is not passed on.
    if (!Model() || delta == 0) return;
    binding_.Act([this, delta] { Model()->UserWheel(delta); });
    e->accept();
}

void GridWidget::keyPressEvent(QKeyEvent* e) {
    Grid* g = Model();
    if (!g) return;
    int row = g->GetRow(), col = g->GetCol();
    switch (e->key()) {
        case Qt::Key_Up: --row; break;
        case Qt::Key_Down: ++row; break;
        case Qt::Key_Left: --col; break;
        case Qt::Key_Right: ++col; break;
        case Qt::Key_PageUp: row -= ScrollRowsFit(); break;
        case Qt::Key_PageDown: row += ScrollRowsFit(); break;
        default: QAbstractScrollArea::keyPressEvent(e); return;
    }
    // The arrows and page keys move the current cell among the scrolling cells, keeping it
    // in view.
    row = std::clamp(row, g->GetFixedRows(), std::max(g->GetFixedRows(), g->GetRows() - 1));
    // The inner maximum keeps the upper bound from falling below the lower one, which std::clamp
    // does not allow.
    col = std::clamp(col, g->GetFixedCols(), std::max(g->GetFixedCols(), g->GetCols() - 1));
    binding_.Act([this, row, col] {
        Grid* grid = Model();
        grid->SetRow(row);
        grid->SetCol(col);
        // Scrolls just far enough: with top row 1 and 8 rows fitting, moving to row 9 makes the
        // top row 2, which shows 2 to 9.
        if (row < grid->GetTopRow())
            grid->SetTopRow(row);
        else if (row >= grid->GetTopRow() + ScrollRowsFit())
            grid->SetTopRow(row - ScrollRowsFit() + 1);
    });
}

void GridWidget::keyReleaseEvent(QKeyEvent* e) {
    int vk = VirtualKeyOf(e->key());
    // A held key produces repeated releases; dropping those leaves one report for the real one.
    // Keys without a virtual key code and dialog keys are not reported.
    if (!Model() || e->isAutoRepeat() || !vk || IsDialogKey(vk)) return;
    binding_.Act([this, vk] { Model()->UserKeyUp(vk); });
}

}  // namespace

// The control passed in must be a Grid, as GridModel casts it without a check. The caller owns the
// returned binding.
std::unique_ptr<ControlBinding> NewGridBinding(Control& c) {
    return std::make_unique<GridBinding>(c);
}

}  // namespace koprana
