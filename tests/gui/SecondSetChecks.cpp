// The second set of window kinds on the real host: property sheets with pages and a nested
// sheet, trees, grids, drawing areas, small controls and colour labels driven through their
// widgets, modeless windows, and a printed sample page.
#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QHelpEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QProcess>
#include <QScrollBar>
#include <QStandardPaths>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QToolTip>
#include <QWheelEvent>
#include <cstdio>

#include "GuiCheck.h"
#include "platform/AtomicFile.h"
#include "resources/SecondSetSample.h"
#include "toolkit/Grid.h"
#include "toolkit/Printing.h"
#include "toolkit/PropertySheet.h"
#include "toolkit/ReportList.h"
#include "toolkit/SmallControls.h"
#include "toolkit/TreeCtrl.h"
#include "toolkit/qt/QtHost.h"

namespace koprana {

using namespace sample;

namespace {

void FillTree(TreeCtrl& tree) {
    HTREEITEM astra = tree.InsertItem("Astra 19.2E");
    tree.SetItemBold(astra, true);
    HTREEITEM first = tree.InsertItem("Das Erste HD", astra);
    tree.SetCheck(first);
    HTREEITEM pay = tree.InsertItem("Sky Cinema (scrambled)", astra);
    tree.SetItemColor(pay, RGB(220, 0, 0));
    HTREEITEM tp = tree.InsertItem("11836 H", astra);
    tree.SetItemUnderline(tp, true);
    tree.InsertItem("ZDF HD", tp);
    tree.InsertItem("3sat HD", tp);
    tree.Expand(astra, TreeExpand::Expand);
    HTREEITEM hotbird = tree.InsertItem("Hotbird 13E");
    tree.SetItemBold(hotbird, true);
    tree.InsertItem("Rai 1", hotbird);
    tree.InsertItem("Hispasat 30W");
    tree.SelectItem(first);
}

void FillReport(ReportList& list) {
    list.InsertColumn(0, "Slot", 40);
    list.InsertColumn(1, "Card", 160);
    list.InsertColumn(2, "State", 90);
    const char* rows[][3] = {{"1", "Twin DVB-S2 to QAM", "in order"},
                             {"2", "Quad DVB-T2", "fault"},
                             {"3", "Analog modulator", "switched off"},
                             {"4", "CI descrambler", "not read"}};
    for (auto& r : rows) {
        int row = list.InsertItem(list.GetItemCount(), r[0]);
        list.SetItemText(row, 1, r[1]);
        list.SetItemText(row, 2, r[2]);
    }
    list.SetSelected(1, true);
}

void FillGrid(Grid& g) {
    g.SetCols(4);
    g.SetRows(1);
    const char* headings[] = {"", "Service", "SID", "Channel"};
    for (int c = 0; c < 4; ++c) g.SetTextMatrix(0, c, headings[c]);
    g.SetColWidth(0, 400);
    g.SetColWidth(1, 2400);
    g.SetColWidth(2, 900);
    g.SetColWidth(3, 1100);
    g.SetColAlignment(1, flexAlignLeftCenter);
    g.SetColAlignment(2, flexAlignRightCenter);
    g.SetColAlignment(3, flexAlignCenterCenter);
    const char* rows[] = {"1\tDas Erste HD\t10301\tS21", "2\tZDF HD\t11110\tS22",
                          "3\tSky Cinema\t130\tS23",     "4\tarte HD\t10302\tS24",
                          "5\tRai 1\t3401\tK05",         "6\t3sat HD\t11150\tK06",
                          "7\tKiKA HD\t11160\tK07",      "8\tphoenix HD\t10331\tK08"};
    for (const char* r : rows) g.AddItem(r);
    for (int c = 1; c < 4; ++c) g.SetCellBackColor(3, c, RGB(255, 200, 200));
    g.SetCellForeColor(3, 1, RGB(180, 0, 0));
    g.SetCellFontBold(1, 1, true);
    g.SetRow(2);
    g.SetCol(1);
    g.SetColSel(3);
}

// A spectrum display: bars that scroll with the area's scroll bar.
void FillArea(OwnerDrawArea& area) {
    area.SetScrollRange(0, 40);
    area.SetScrollPage(10);
    area.SetScrollPos(5);
    area.paint = [&area](Canvas& c) {
        c.FillRect(0, 0, 400, 300, RGB(16, 24, 48));
        Font small;
        small.height = 11;
        for (int i = 0; i < 14; ++i) {
            int channel = area.GetScrollPos() + i;
            int level = 40 + (channel * 37) % 90;
            int x = 12 + i * 24;
            c.FillRect(x, 120 - level * 3 / 4, x + 16, 120, RGB(40, 200, 90));
            c.TextOut(x + 8, 124, std::to_string(21 + channel), RGB(230, 230, 230), small,
                      TextAlign::kCenter);
        }
        c.Line(4, 120, 344, 120, RGB(200, 200, 200));
        c.TextOut(8, 6, "dBuV", RGB(255, 255, 0));
    };
}

}  // namespace

void FillSecondSet(Window& w) {
    for (Control* c : w.Controls()) {
        if (auto* tree = dynamic_cast<TreeCtrl*>(c)) {
            if (tree->GetCount() == 0) FillTree(*tree);
        } else if (auto* list = dynamic_cast<ReportList*>(c)) {
            if (list->Columns().empty()) FillReport(*list);
        } else if (auto* grid = dynamic_cast<Grid*>(c)) {
            FillGrid(*grid);
        } else if (auto* tabs = dynamic_cast<TabCtrl*>(c)) {
            if (tabs->Id() == PropertySheet::kTabControlId || tabs->GetItemCount() > 0) continue;
            for (const char* t : {"Input 1", "Input 2", "Output"})
                tabs->InsertItem(tabs->GetItemCount(), t);
        } else if (auto* spin = dynamic_cast<SpinButton*>(c)) {
            spin->SetRange(0, 99);
            spin->SetPos(72);
        } else if (auto* slider = dynamic_cast<Slider*>(c)) {
            slider->SetRange(0, 31);
            slider->SetTicFreq(4);
            slider->SetPos(12);
        } else if (auto* area = dynamic_cast<OwnerDrawArea*>(c)) {
            FillArea(*area);
        } else if (auto* button = dynamic_cast<PushButton*>(c);
                   button && w.TemplateId() == IDD_CONTROLS_SAMPLE) {
            if (c->Id() == IDC_UP_BUTTON) button->SetBitmap("POS++");
            if (c->Id() == IDC_DOWN_BUTTON) button->SetBitmap("POS--");
        }
    }
    if (w.TemplateId() == IDD_CONTROLS_SAMPLE) {
        w.SetDlgItemText(IDC_LEVEL, "72");
        auto& title = w.Ctrl<StaticText>(IDC_TITLE_LABEL);
        title.SetBold(true);
        title.SetUnderline(true);
        auto& count = w.Ctrl<StaticText>(IDC_COUNT_LABEL);
        count.SetBold(true);
        count.SetTextColor(RGB(255, 255, 255));
        count.SetBackColor(RGB(0, 120, 0));
        auto& link = w.Ctrl<StaticText>(IDC_LINK_LABEL);
        link.SetTextColor(RGB(0, 0, 220));
        link.SetUnderline(true);
    }
}

namespace {

// --- property sheet ----------------------------------------------------------------------------

class InputPage : public PropertyPage {
public:
    InputPage() : PropertyPage(kSamplePageInput) {}
    bool refuse = false;
    bool OnKillActive() override { return !refuse && PropertyPage::OnKillActive(); }
};

// A page holding a sheet of its own, a little off its corner.
class RoutingPage : public PropertyPage {
public:
    RoutingPage() : PropertyPage(kSamplePageRouting) {
        inner.AddPage(cam1);
        inner.AddPage(cam2);
    }
    bool OnInitDialog() override {
        PropertyPage::OnInitDialog();
        inner.CreateInside(this, 8, 4);
        inner.SetTabText(0, "CAM 1");
        inner.SetTabText(1, "CAM 2");
        inner.VisitAllPages();
        FillSecondSet(cam1);
        FillSecondSet(cam2);
        return true;
    }
    PropertySheet inner{"CAM"};
    PropertyPage cam1{kSamplePageCam};
    PropertyPage cam2{kSamplePageCam};
};

QTabBar* TabsOf(PropertySheet& sheet) {
    return qobject_cast<QTabBar*>(
        ControlWidget(sheet, *sheet.GetDlgItem(PropertySheet::kTabControlId)));
}

void CheckPropertySheet(const QString& folder) {
    InputPage input;
    RoutingPage routing;
    PropertySheet sheet("Sample sheet");
    sheet.AddPage(input);
    sheet.AddPage(routing);
    sheet.Create();
    QWidget* window = QtHost::WidgetOf(&sheet);
    QTabBar* tabs = TabsOf(sheet);
    if (!window || !tabs || !QtHost::WidgetOf(&input)) {
        Fail("sheet: no window, tabs or page");
        return;
    }
    window->resize(window->sizeHint());
    Settle();
    QWidget* inputView = QtHost::WidgetOf(&input);
    GUI_EXPECT(tabs->count() == 2 && tabs->tabText(1) == "Routing", "sheet: one tab per page");
    GUI_EXPECT(inputView->isVisible(), "sheet: the first page is shown");
    GUI_EXPECT(inputView->mapTo(window, QPoint(0, 0)).y() >=
                   tabs->mapTo(window, QPoint(0, 0)).y() + tabs->height(),
               "sheet: the page lies below the tabs");
    SaveScreenshot(window, folder, "sheet_input");

    tabs->setCurrentIndex(1);  // what a click on the tab does
    Settle();
    QWidget* routingView = QtHost::WidgetOf(&routing);
    QWidget* innerView = QtHost::WidgetOf(&routing.inner);
    GUI_EXPECT(sheet.GetActiveIndex() == 1, "sheet: a clicked tab activates its page");
    GUI_EXPECT(routingView && routingView->isVisible() && !inputView->isVisible(),
               "sheet: the clicked page replaces the first one");
    GUI_EXPECT(innerView && innerView->isVisible() && innerView->parentWidget() &&
                   innerView->pos() == QPoint(8, 4),
               "sheet: the nested sheet sits at its offset inside the page");
    QTabBar* innerTabs = TabsOf(routing.inner);
    GUI_EXPECT(innerTabs && innerTabs->tabText(1) == "CAM 2", "sheet: tab texts set at run time");
    GUI_EXPECT(!routing.inner.GetDlgItem(IDOK)->IsWindowVisible() &&
                   !ControlWidget(routing.inner, *routing.inner.GetDlgItem(IDOK))->isVisible(),
               "sheet: a nested sheet shows no buttons");
    window->resize(window->sizeHint());
    Settle();
    SaveScreenshot(window, folder, "sheet_nested");

    // A page that refuses to be left keeps its tab.
    tabs->setCurrentIndex(0);
    input.refuse = true;
    tabs->setCurrentIndex(1);
    Settle();
    GUI_EXPECT(sheet.GetActiveIndex() == 0 && tabs->currentIndex() == 0,
               "sheet: a refused OnKillActive keeps the Qt tab on the page");
    GUI_EXPECT(inputView->isVisible() && !routingView->isVisible(),
               "sheet: a refused OnKillActive keeps the page shown");
    input.refuse = false;

    // Pages come and go while the sheet is shown.
    PropertyPage extra(kSamplePageCam);
    sheet.AddPage(extra);
    sheet.SetTabText(2, "Extra");
    GUI_EXPECT(tabs->count() == 3 && tabs->tabText(2) == "Extra", "sheet: an added page's tab");
    sheet.SetActivePage(2);
    Settle();
    GUI_EXPECT(QtHost::WidgetOf(&extra) && QtHost::WidgetOf(&extra)->isVisible(),
               "sheet: an added page can be shown");
    sheet.RemovePage(2);
    Settle();
    GUI_EXPECT(tabs->count() == 2 && tabs->currentIndex() == 1 && routingView->isVisible(),
               "sheet: removing the shown page shows its neighbour");
    sheet.DestroyWindow();
    Settle();
}

// A modal sheet: from a page's timer, the person switches tabs and presses OK.
class TimedPage : public PropertyPage {
public:
    TimedPage() : PropertyPage(kSamplePageInput) {}
    PropertySheet* sheet = nullptr;
    bool shownInside = false;
    bool OnInitDialog() override {
        SetTimer(1, 20);
        return PropertyPage::OnInitDialog();
    }
    void OnTimer(int id) override {
        KillTimer(id);
        QWidget* self = QtHost::WidgetOf(this);
        QWidget* window = QtHost::WidgetOf(sheet);
        shownInside = self && window && self->isVisible() && window->isAncestorOf(self);
        if (QTabBar* tabs = TabsOf(*sheet)) tabs->setCurrentIndex(1);
        if (auto* ok =
                qobject_cast<QAbstractButton*>(ControlWidget(*sheet, *sheet->GetDlgItem(IDOK))))
            ok->click();
    }
};

void CheckModalSheet() {
    TimedPage first;
    PropertyPage second(kSamplePageCam);
    PropertySheet sheet("Modal sheet");
    first.sheet = &sheet;
    sheet.AddPage(first);
    sheet.AddPage(second);
    GUI_EXPECT(sheet.DoModal() == IDOK, "modal sheet: OK ends it");
    GUI_EXPECT(first.shownInside, "modal sheet: the first page is shown inside the sheet");
    GUI_EXPECT(sheet.GetActiveIndex() == 1, "modal sheet: the clicked tab's page was active");
    GUI_EXPECT(!first.HasHandle() && !second.HasHandle() && !first.View() && !second.View(),
               "modal sheet: the pages and their views go with the sheet");
}

// --- tree, grid ----------------------------------------------------------------------------------

void Send(QWidget* w, QEvent::Type type, QPoint at, Qt::MouseButtons buttons = Qt::LeftButton) {
    QMouseEvent e(type, QPointF(at), w->mapToGlobal(QPointF(at)),
                  type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, buttons,
                  Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

void Click(QWidget* w, QPoint at) {
    Send(w, QEvent::MouseButtonPress, at);
    Send(w, QEvent::MouseButtonRelease, at, Qt::NoButton);
}

void DoubleClick(QWidget* w, QPoint at) {
    Click(w, at);
    Send(w, QEvent::MouseButtonDblClick, at);
    Send(w, QEvent::MouseButtonRelease, at, Qt::NoButton);
}

void Wheel(QWidget* w, QPoint at, int delta) {
    QWheelEvent e(QPointF(at), w->mapToGlobal(QPointF(at)), QPoint(), QPoint(0, delta),
                  Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(w, &e);
}

void CheckTreeAndGrid() {
    Dialog d(kListsSampleTemplate);
    d.Create();
    FillSecondSet(d);
    Settle();
    auto& tree = d.Ctrl<TreeCtrl>(IDC_TREE);
    auto* treeWidget = qobject_cast<QAbstractScrollArea*>(ControlWidget(d, tree));
    auto& grid = d.Ctrl<Grid>(IDC_GRID);
    auto* gridWidget = qobject_cast<QAbstractScrollArea*>(ControlWidget(d, grid));
    if (!treeWidget || !gridWidget) {
        Fail("lists sample: tree and grid widgets");
        return;
    }
    std::vector<std::pair<HTREEITEM, unsigned>> clicks;
    d.On(IDC_TREE, Notify::Clicked, [&] {
        unsigned flags = 0;
        HTREEITEM h = tree.HitTest(tree.LastClickPoint(), &flags);
        clicks.emplace_back(h, flags);
    });
    auto visible = tree.VisibleItems();
    HTREEITEM pay = visible[2];
    QImage before = treeWidget->viewport()->grab().toImage();
    Point box = tree.CheckBoxPoint(pay);
    Click(treeWidget->viewport(), QPoint(box.x, box.y));
    GUI_EXPECT(tree.GetCheck(pay), "tree: a click on an item's box checks it");
    GUI_EXPECT(clicks.size() == 1 && clicks[0] == std::make_pair(pay, TVHT_ONITEMSTATEICON),
               "tree: the program's hit test finds the clicked box");
    QImage after = treeWidget->viewport()->grab().toImage();
    GUI_EXPECT(before.pixel(box.x, box.y) != after.pixel(box.x, box.y) ||
                   before.pixel(box.x - 2, box.y) != after.pixel(box.x - 2, box.y),
               "tree: the widget shows the new check");

    // Scrolled by the person, the top row is still the row the program's hit test sees.
    for (int i = 0; i < 12; ++i) tree.InsertItem("Transponder " + std::to_string(i));
    treeWidget->verticalScrollBar()->setValue(2);
    GUI_EXPECT(tree.GetFirstVisibleItem() == visible[2], "tree: scrolling reaches the model");
    Click(treeWidget->viewport(), QPoint(110, TreeCtrl::kRowHeight / 2));
    GUI_EXPECT(tree.GetSelectedItem() == visible[2] &&
                   clicks.back() == std::make_pair(visible[2], TVHT_ONITEMLABEL),
               "tree: a click on the scrolled top row selects that item");
    tree.SetCheckBoxes(false);
    Click(treeWidget->viewport(), QPoint(box.x, TreeCtrl::kRowHeight / 2));
    GUI_EXPECT(tree.GetCheck(visible[2]), "tree: without boxes a click there checks nothing");

    // An entry cut at the tree's right edge shows whole as the pointer's tip; one that fits
    // shows none.
    const std::string longText =
        "(0x13FB ==> 0x0200) - Audio MPEG-2 (multilingual) - an entry longer than the tree";
    tree.SetItemText(visible[2], longText);
    Settle();
    const QPoint onTop(110, TreeCtrl::kRowHeight / 2);
    QHelpEvent tip(QEvent::ToolTip, onTop, treeWidget->viewport()->mapToGlobal(onTop));
    QApplication::sendEvent(treeWidget->viewport(), &tip);
    GUI_EXPECT(QToolTip::isVisible() && QToolTip::text() == QString::fromStdString(longText),
               "tree: a cut entry shows whole as a tip");
    tree.SetItemText(visible[2], "Astra");
    Settle();
    QHelpEvent shortTip(QEvent::ToolTip, onTop, treeWidget->viewport()->mapToGlobal(onTop));
    QApplication::sendEvent(treeWidget->viewport(), &shortTip);
    GUI_EXPECT(!QToolTip::isVisible() || QToolTip::text() != "Astra",
               "tree: an entry that fits shows no tip");
    QToolTip::hideText();

    int dblClicks = 0, wheels = 0, keyUps = 0;
    d.On(IDC_GRID, Notify::DblClick, [&] { ++dblClicks; });
    d.On(IDC_GRID, Notify::MouseWheel, [&] { ++wheels; });
    d.On(IDC_GRID, Notify::KeyUp, [&] { ++keyUps; });
    int row = grid.GetRow();
    DoubleClick(gridWidget->viewport(), QPoint(60, Grid::kRowHeightPixels / 2));
    GUI_EXPECT(dblClicks == 1 && grid.GetMouseRow() == 0 && grid.GetMouseCol() == 1,
               "grid: a double click on the heading reaches the model with MouseRow 0");
    GUI_EXPECT(grid.GetRow() == row, "grid: the heading does not take the selection");
    Send(gridWidget->viewport(), QEvent::MouseMove, QPoint(60, 3 * Grid::kRowHeightPixels + 5),
         Qt::NoButton);
    GUI_EXPECT(grid.GetMouseRow() == 3, "grid: the mouse row follows the mouse");
    Wheel(gridWidget->viewport(), QPoint(60, 50), -120);
    GUI_EXPECT(wheels == 1 && grid.LastWheelDelta() == -120, "grid: the wheel reaches the model");
    TypeKey(gridWidget, Qt::Key_Down);
    GUI_EXPECT(keyUps == 1 && grid.LastKey() == VK_DOWN && grid.GetRow() == row + 1,
               "grid: a key moves the row and its release reaches the model");

    // The view tells the program how many rows a person sees.
    for (int i = 0; i < 20; ++i) grid.AddItem("\tMore " + std::to_string(i));
    Settle();
    const int fit = gridWidget->viewport()->height() / Grid::kRowHeightPixels - grid.GetFixedRows();
    GUI_EXPECT(fit > 1 && grid.VisibleRows() == fit, "grid: the view reports its visible rows");
    grid.SetTopRow(5);
    Settle();
    GUI_EXPECT(grid.RowIsVisible(5) && grid.RowIsVisible(4 + fit) && !grid.RowIsVisible(5 + fit) &&
                   !grid.RowIsVisible(4),
               "grid: the rows on screen from the top row");
    d.DestroyWindow();
}

// --- small controls, drawing area -------------------------------------------------------------

void CheckSmallControls() {
    Dialog d(kControlsSampleTemplate);
    d.Create();
    FillSecondSet(d);
    Settle();
    auto& area = d.Ctrl<OwnerDrawArea>(IDC_SPECTRUM);
    QWidget* areaWidget = ControlWidget(d, area);
    auto* bar = areaWidget ? areaWidget->findChild<QScrollBar*>() : nullptr;
    if (!bar) {
        Fail("controls sample: drawing area with a scroll bar");
        return;
    }
    std::vector<int> codes;
    d.On(IDC_SPECTRUM, Notify::Scroll, [&] {
        codes.push_back(area.LastScrollCode());
        if (area.LastScrollCode() == SB_LINEDOWN) area.SetScrollPos(area.GetScrollPos() + 1);
    });
    bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    GUI_EXPECT(
        codes == std::vector<int>{SB_LINEDOWN} && area.GetScrollPos() == 6 && bar->value() == 6,
        "drawing area: a line down is reported and the bar follows the program");
    bar->triggerAction(QAbstractSlider::SliderPageStepSub);
    GUI_EXPECT(codes.back() == SB_PAGEUP && bar->value() == 6,
               "drawing area: the bar stays where the program keeps it");
    QWidget* surface = nullptr;
    for (auto* w : areaWidget->findChildren<QWidget*>())
        if (w != bar && w->parentWidget() == areaWidget) surface = w;
    if (surface) {
        Send(surface, QEvent::MouseMove, QPoint(30, 40), Qt::NoButton);
        GUI_EXPECT(area.CursorPos().x == 30 && area.CursorPos().y == 40,
                   "drawing area: the cursor position in client coordinates");
        int dbl = 0;
        d.On(IDC_SPECTRUM, Notify::DblClick, [&] { ++dbl; });
        DoubleClick(surface, QPoint(50, 60));
        GUI_EXPECT(dbl == 1, "drawing area: a double click reaches the model");
    } else {
        Fail("drawing area: no surface");
    }

    int linkClicks = 0;
    d.On(IDC_LINK_LABEL, Notify::Clicked, [&] { ++linkClicks; });
    QWidget* link = ControlWidget(d, *d.GetDlgItem(IDC_LINK_LABEL));
    if (link) Click(link, QPoint(5, 5));
    GUI_EXPECT(linkClicks == 1, "colour label: a click is reported");

    int deltas = 0;
    auto& spin = d.Ctrl<SpinButton>(IDC_LEVEL_SPIN);
    d.On(IDC_LEVEL_SPIN, Notify::DeltaPos, [&] { deltas += spin.LastDelta(); });
    QWidget* spinWidget = ControlWidget(d, spin);
    auto buttons = spinWidget ? spinWidget->findChildren<QToolButton*>() : QList<QToolButton*>();
    if (buttons.size() == 2) buttons[0]->click();
    GUI_EXPECT(deltas == 1 && spin.GetPos() == 73, "spin: the up arrow reaches the model");

    int moves = 0;
    d.On(IDC_UP_BUTTON, Notify::Clicked, [&] { ++moves; });
    auto* up = qobject_cast<QAbstractButton*>(ControlWidget(d, *d.GetDlgItem(IDC_UP_BUTTON)));
    GUI_EXPECT(up && !up->icon().isNull() && up->text().isEmpty(),
               "bitmap button: shows its arrow in place of the caption");
    if (up) up->click();
    GUI_EXPECT(moves == 1, "bitmap button: a click is reported");

    auto& picture = d.Ctrl<Picture>(IDC_LAMP_1);
    QWidget* lamp = ControlWidget(d, picture);
    picture.SetBitmap("lamp_red");
    Settle();
    if (lamp) {
        QImage image = lamp->grab().toImage();
        QColor centre = image.pixelColor(8, 8);
        GUI_EXPECT(centre.red() > 150 && centre.green() < 120, "picture: the red lamp is shown");
    }
    d.DestroyWindow();
}

// --- modeless windows ----------------------------------------------------------------------------

void CheckModeless() {
    const DialogTemplate t{9950, "Overview", {{1, ControlKind::Static, "Units"}}};
    Dialog overview(t);
    overview.Create();
    QWidget* w = QtHost::WidgetOf(&overview);
    if (!w) {
        Fail("modeless: no window");
        return;
    }
    overview.MoveWindow(40, 50, 320, 200);
    Settle();
    GUI_EXPECT(w->geometry() == QRect(40, 50, 320, 200), "modeless: MoveWindow places it");
    overview.ShowWindow(SW_MINIMIZE);
    Settle();
    GUI_EXPECT(w->isMinimized(), "modeless: minimised");
    overview.ShowWindow(SW_RESTORE);
    Settle();
    GUI_EXPECT(!w->isMinimized() && w->isVisible(), "modeless: restored");
    w->move(70, 80);
    Settle();
    Window::Rect r = overview.GetWindowRect();
    GUI_EXPECT(QRect(r.x, r.y, r.width, r.height) == w->geometry() && r.x >= 70,
               "modeless: a move by the person reaches the model");
    overview.DestroyWindow();
    Settle();
}

// --- printing ------------------------------------------------------------------------------------

void DrawSamplePage(Canvas& page) {
    Font title{"Arial", 60, 700};
    Font body{"Arial", 35, 400};
    Font heading{"Arial", 35, 700, false, true};
    page.TextOut(950, -100, "Head-end 'Hotel Alpenblick'", 0, title, TextAlign::kCenter);
    const int left = 150, top = -300, rowH = 80;
    const int cols[] = {150, 450, 1150, 1500, 1850};
    const char* headings[] = {"Slot", "Card", "Input", "Output"};
    const char* rows[][4] = {{"1", "Twin DVB-S2 to QAM", "Astra 19.2E", "S21 / S22"},
                             {"2", "Quad DVB-T2", "Antenna", "K05 - K08"},
                             {"3", "Analog modulator", "AV 1", "S30"}};
    page.FilledRectangle(left, top, cols[4], top - rowH, 0, RGB(220, 220, 220));
    for (int c = 0; c < 4; ++c) page.TextOut(cols[c] + 20, top - 20, headings[c], 0, heading);
    for (int r = 0; r < 3; ++r) {
        int y = top - (r + 1) * rowH;
        page.Rectangle(left, y, cols[4], y - rowH, 0, 3);
        for (int c = 0; c < 4; ++c) page.TextOut(cols[c] + 20, y - 20, rows[r][c], 0, body);
    }
    for (int c = 1; c < 4; ++c) page.Line(cols[c], top, cols[c], top - 4 * rowH, 0, 3);
    page.Rectangle(left, top, cols[4], top - 4 * rowH, 0, 6);
    page.Line(left, -2700, cols[4], -2700, 0, 2);
    page.TextOut(left, -2720, "koprana", 0, body, TextAlign::kLeft);
    page.TextOut(1000, -2720, "Page 1", 0, body, TextAlign::kCenter);
    page.TextOut(cols[4], -2720, "2024-05-01", 0, body, TextAlign::kRight);
}

// The files beside `file` whose names begin with its name: the file itself and any temporary
// file a print job left.
QStringList FilesNamedAfter(const QString& file) {
    const QFileInfo info(file);
    return info.dir().entryList({info.fileName() + "*"}, QDir::Files | QDir::Hidden);
}

// A disk that fills up during a job, from its start, at a page or at the end of the file: the
// job fails where the disk refused, and the file that was there stays as it was.
void CheckPrintingToAFullDisk(PrintDialog& dlg) {
    QTemporaryDir temp;
    const QString pdf = temp.path() + "/report.pdf";
    struct Job {
        bool started = false;
        int pagesPrinted = 0;
        bool ended = false;
    };
    auto print = [&] {
        Job job;
        dlg.Settings().outputFile = pdf.toStdString();
        auto dc = dlg.CreatePrinterDC();
        if (!dc || dc->StartDoc("Full disk") <= 0) return job;
        job.started = true;
        for (int p = 0; p < 3; ++p) {
            dc->StartPage();
            DrawSamplePage(dc->Page());
            if (dc->EndPage() > 0) ++job.pagesPrinted;
        }
        job.ended = dc->EndDoc() > 0;
        return job;
    };
    const Job good = print();
    GUI_EXPECT(good.started && good.pagesPrinted == 3 && good.ended,
               "printing: three pages to a PDF file");
    QFile file(pdf);
    const QByteArray before = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    file.close();
    GUI_EXPECT(before.endsWith("%%EOF\n"), "printing: the PDF file is whole");

    struct Case {
        const char* where;
        size_t room;  // the header takes a few hundred bytes, a sample page more than that
        bool started;
        int pagesPrinted;
    };
    const Case cases[] = {
        {"from the start", 0, false, 0},
        {"at the second page", 1000, true, 1},
        {"at the end of the file", static_cast<size_t>(before.size()) - 16, true, 3},
    };
    for (const Case& c : cases) {
        FailFileWritesAfter(c.room);
        const Job job = print();
        const std::string what = std::string("printing: a disk full ") + c.where;
        GUI_EXPECT(job.started == c.started && job.pagesPrinted == c.pagesPrinted,
                   what + " fails the job there");
        GUI_EXPECT(!job.ended, what + " is not a finished job");
        QFile after(pdf);
        GUI_EXPECT(after.open(QIODevice::ReadOnly) && after.readAll() == before,
                   what + " leaves the old file as it was");
        GUI_EXPECT(FilesNamedAfter(pdf) == QStringList{"report.pdf"},
                   what + " leaves no temporary file");
    }
}

// The pages a PDF file of Qt's holds: one page object each, beside the one page tree.
int PdfPageCount(const QByteArray& pdf) {
    return static_cast<int>(pdf.count("/Type /Page") - pdf.count("/Type /Pages"));
}

// A document without a page prints nothing, as the classic print job does: the file chosen
// for it keeps its bytes or is not made, and the job ends without an error, since the report
// has told the person itself that it had nothing to print. A page still replaces the file.
void CheckPrintingNoPages(PrintDialog& dlg) {
    QTemporaryDir temp;
    const QString pdf = temp.path() + "/empty.pdf";
    const QByteArray old = "the file that was there before the job\n";
    struct Case {
        const char* what;
        bool fileBefore;
        int pages;
    };
    const Case cases[] = {
        {"a document without a page over a file", true, 0},
        {"a document without a page to a new file", false, 0},
        {"a document with one page over a file", true, 1},
    };
    for (const Case& c : cases) {
        const std::string what = std::string("printing: ") + c.what;
        QFile::remove(pdf);
        if (c.fileBefore) {
            QFile before(pdf);
            GUI_EXPECT(before.open(QIODevice::WriteOnly) && before.write(old) == old.size(),
                       what + ": the old file is written");
        }
        dlg.Settings().outputFile = pdf.toStdString();
        auto dc = dlg.CreatePrinterDC();
        const bool started = dc && dc->StartDoc("No pages") > 0;
        GUI_EXPECT(started, what + ": the document starts");
        if (!started) continue;
        for (int p = 0; p < c.pages; ++p) {
            dc->StartPage();
            DrawSamplePage(dc->Page());
            GUI_EXPECT(dc->EndPage() > 0, what + ": the page is printed");
        }
        GUI_EXPECT(dc->EndDoc() > 0, what + ": the job ends as a success");
        QFile after(pdf);
        const bool exists = after.open(QIODevice::ReadOnly);
        const QByteArray bytes = exists ? after.readAll() : QByteArray();
        if (c.pages == 0) {
            GUI_EXPECT(exists == c.fileBefore && bytes == (c.fileBefore ? old : QByteArray()),
                       what + ": leaves the file as it was");
        } else {
            GUI_EXPECT(bytes.startsWith("%PDF") && bytes.endsWith("%%EOF\n") &&
                           PdfPageCount(bytes) == c.pages,
                       what + ": writes the pages");
        }
        const QStringList left =
            c.fileBefore || c.pages > 0 ? QStringList{"empty.pdf"} : QStringList{};
        GUI_EXPECT(FilesNamedAfter(pdf) == left, what + ": leaves no temporary file");
    }
}

void CheckPrinting(const QString& folder) {
    PrintDialog dlg;
    // The printer dialog opens and can be cancelled, leaving the choice as it was.
    dlg.Settings().copies = 2;
    QTimer::singleShot(200, [&] {
        if (QWidget* box = QApplication::activeModalWidget()) {
            SaveScreenshot(box, folder, "print_dialog");
            box->close();
        }
    });
    GUI_EXPECT(dlg.DoModal(nullptr) == IDCANCEL, "printing: a cancelled printer dialog");
    GUI_EXPECT(dlg.GetCopies() == 2, "printing: cancelling keeps the choice");

    QString pdf = folder + "/print_sample.pdf";
    QFile::remove(pdf);
    dlg.Settings().copies = 1;
    dlg.Settings().outputFile = pdf.toStdString();
    auto dc = dlg.CreatePrinterDC();
    if (!dc) {
        Fail("printing: no device context for a PDF file");
        return;
    }
    GUI_EXPECT(dc->StartDoc("Print sample") > 0, "printing: the document starts");
    GUI_EXPECT(dc->StartPage() > 0, "printing: the page starts");
    DrawSamplePage(dc->Page());
    GUI_EXPECT(dc->EndPage() > 0, "printing: the page is printed");
    GUI_EXPECT(dc->EndDoc() > 0, "printing: the document ends");
    GUI_EXPECT(QFileInfo(pdf).size() > 1000, "printing: the PDF file is written");
    GUI_EXPECT(FilesNamedAfter(pdf) == QStringList{"print_sample.pdf"},
               "printing: no temporary file is left");

    // An aborted job leaves no file behind.
    QString aborted = folder + "/print_aborted.pdf";
    dlg.Settings().outputFile = aborted.toStdString();
    auto dc2 = dlg.CreatePrinterDC();
    if (dc2 && dc2->StartDoc("Aborted") > 0) {
        dc2->StartPage();
        DrawSamplePage(dc2->Page());
        dc2->EndPage();
        dc2->AbortDoc();
    }
    GUI_EXPECT(FilesNamedAfter(aborted).isEmpty(), "printing: an aborted job leaves no file");
    CheckPrintingToAFullDisk(dlg);
    CheckPrintingNoPages(dlg);

    // A file that cannot be written fails at the start of the document.
    dlg.Settings().outputFile = (folder + "/no such folder/x.pdf").toStdString();
    auto dc3 = dlg.CreatePrinterDC();
    GUI_EXPECT(!dc3 || dc3->StartDoc("Nowhere") <= 0, "printing: an unwritable file fails");
    dlg.Settings().outputFile.clear();
    dlg.Settings().printer = "No such printer";
    auto dc4 = dlg.CreatePrinterDC();
    GUI_EXPECT(!dc4 || dc4->StartDoc("Nowhere") <= 0, "printing: a missing printer fails");

    QString pdftoppm = QStandardPaths::findExecutable("pdftoppm");
    if (pdftoppm.isEmpty()) {
        std::printf("pdftoppm not found: print_sample.png not made\n");
        return;
    }
    QString png = folder + "/print_sample";
    int rc = QProcess::execute(pdftoppm, {"-png", "-r", "50", "-singlefile", pdf, png});
    QImage image(png + ".png");
    GUI_EXPECT(rc == 0 && !image.isNull(), "printing: pdftoppm renders the sample page");
    GUI_EXPECT(!image.isNull() && !LooksBlank(image), "printing: the sample page is not blank");
}

}  // namespace

void RunSecondSetChecks(const QString& folder) {
    CheckPropertySheet(folder);
    CheckModalSheet();
    CheckTreeAndGrid();
    CheckSmallControls();
    CheckModeless();
    CheckPrinting(folder);
}

}  // namespace koprana
