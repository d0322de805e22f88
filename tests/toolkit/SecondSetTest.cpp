/*
 * Drives property sheets, tabs, trees, grids, bitmap buttons, printing and modeless windows by
 * calls that stand for user actions, then checks their state and the notifications they raise. For
 * a modal sheet the test first leaves a script with `host.ExpectDialog`; the script runs inside
 * DoModal and closes the sheet with a button press, and the checks after DoModal see what remains.
 * Tests of a single control build a plain window from a local template, create it, and fetch the
 * control from it. CheckedPage is the page shared by the sheet tests, and its counters show which
 * calls the sheet made.
 */
#include <gtest/gtest.h>

#include <functional>

#include "support/UiTest.h"
#include "toolkit/Grid.h"
#include "toolkit/Printing.h"
#include "toolkit/PropertySheet.h"
#include "toolkit/SmallControls.h"
#include "toolkit/TreeCtrl.h"

namespace koprana {

namespace {

// IDs need to differ only within one template: IDC_VALUE is the edit field of two pages here and a
// tab control in a later test.
enum { IDC_VALUE = 200, IDC_INNER_HOST = 201, IDC_TREE = 300, IDC_GRID = 301 };

const DialogTemplate kPageA{501, "Input", {{IDC_VALUE, ControlKind::Edit, "Value:", 3}}};
const DialogTemplate kPageB{502, "Output", {{IDC_VALUE, ControlKind::Edit, "Value:", 3}}};
// Has no controls, so on a page made from it CheckedPage's data exchange names a field that does
// not exist.
const DialogTemplate kPageC{503, "Routing", {}};

// A page that refuses to be left while its value is empty, and counts its lives.
class CheckedPage : public PropertyPage {
public:
    explicit CheckedPage(const DialogTemplate& t) : PropertyPage(t) {}
    // Starts filled, so that a page can be left without any typing; an empty start would bring up
    // the message box at the first change of page.
    std::string value = "1";
    int inits = 0, activations = 0, oks = 0;
    bool OnInitDialog() override {
        ++inits;
        return PropertyPage::OnInitDialog();
    }
    bool OnSetActive() override {
        ++activations;
        return PropertyPage::OnSetActive();
    }
    // The base class goes first and may refuse by itself. The check after it relies on `value`
    // holding the field's text by then: in the first test `value` starts as "1", the field is
    // cleared, and the leave must be refused. Returning false is what keeps the sheet on this
    // page.
    bool OnKillActive() override {
        if (!PropertyPage::OnKillActive()) return false;
        if (value.empty()) {
            MessageBox(this, "Please enter a value!", "Error!", MB_OK);
            return false;
        }
        return true;
    }
    // Counts without calling the base class, so `oks` tells how often the sheet passed an OK or
    // Apply on to this page.
    void OnOK() override { ++oks; }
    void DoDataExchange(DataExchange& dx) override { DDX_Text(dx, IDC_VALUE, value); }
};

// Adds nothing to UiTest; it names the suite and brings in `host`, which answers the dialogs,
// message boxes and printer prompts that a test announces.
class SecondSet : public UiTest {};

}  // namespace

TEST_F(SecondSet, PagesAreMadeOnFirstVisitAndARefusedKillActiveKeepsThePage) {
    CheckedPage a(kPageA), b(kPageB);
    PropertySheet sheet("Card");
    sheet.AddPage(a);
    sheet.AddPage(b);
    host.ExpectDialog(0, [&](Dialog&) {
        EXPECT_TRUE(a.HasHandle());
        EXPECT_FALSE(b.HasHandle()) << "not visited yet";

        a.Ctrl<Edit>(IDC_VALUE).UserType("");
        // Has to be announced before the tab is chosen: the message box comes up from
        // OnKillActive, while UserSelectTab is still running.
        host.Expect("Error!", IDOK);
        sheet.UserSelectTab(1);
        EXPECT_EQ(0, sheet.GetActiveIndex());
        EXPECT_EQ(0, sheet.Ctrl<TabCtrl>(PropertySheet::kTabControlId).GetCurSel())
            << "the tab snaps back to the page that stayed";
        EXPECT_FALSE(b.HasHandle());

        a.Ctrl<Edit>(IDC_VALUE).UserType("42");
        // The same step as before, now with "42" in the field: the leave is accepted, the text has
        // reached `a.value`, and the second page gets its window at this moment.
        sheet.UserSelectTab(1);
        EXPECT_EQ(1, sheet.GetActiveIndex());
        EXPECT_EQ("42", a.value);
        EXPECT_TRUE(b.HasHandle());
        EXPECT_FALSE(a.IsWindowVisible());

        sheet.SetTabText(1, "Output 2");
        EXPECT_EQ("Output 2", sheet.Ctrl<TabCtrl>(PropertySheet::kTabControlId).GetItemText(1));
        sheet.Press(IDOK);
    });
    EXPECT_EQ(IDOK, sheet.DoModal());
    // Still one: neither the refused leave nor the later change of tab made the first page's
    // window anew.
    EXPECT_EQ(1, a.inits);
    EXPECT_EQ(1, a.oks);
    EXPECT_EQ(1, b.oks);
    EXPECT_FALSE(a.HasHandle()) << "pages go with their sheet";
}

// The scopes set the order of destruction. `b` and `c` live in an inner block and go while the
// sheet's window is still up, `c` first because it was declared last; further down a sheet goes
// before its page. Both sides hold references to objects they don't own, so each must take itself
// out of the other.
TEST_F(SecondSet, APageOrSheetThatGoesFirstLeavesNoTraceInTheOther) {
    PropertySheet sheet("Card");
    CheckedPage a(kPageA);
    {
        CheckedPage b(kPageB), c(kPageC);
        sheet.AddPage(a);
        sheet.AddPage(b);
        sheet.AddPage(c);
        ASSERT_TRUE(sheet.Create());
        ASSERT_TRUE(sheet.SetActivePage(c));
    }
    // The shown page and the one before it went; the sheet kept only the page that lives,
    // and its tabs name only that page.
    EXPECT_EQ(1, sheet.GetPageCount());
    EXPECT_EQ(&a, sheet.GetPage(0));
    // No page is active although `a` is still in the sheet. RemovePage behaves differently in a
    // later test, where the neighbour of the removed page takes over.
    EXPECT_EQ(nullptr, sheet.GetActivePage());
    EXPECT_EQ(1, sheet.Ctrl<TabCtrl>(PropertySheet::kTabControlId).GetItemCount());
    // Ends the windows of the sheet and its page but not their tie: `a` stays listed in the sheet
    // until it is added to another one.
    sheet.DestroyWindow();
    EXPECT_FALSE(a.HasHandle());

    // A page given to another sheet leaves the first; a sheet that goes lets its pages go.
    {
        PropertySheet other("Card");
        other.AddPage(a);
        EXPECT_EQ(0, sheet.GetPageCount());
        EXPECT_EQ(&other, a.GetSheet());
    }
    EXPECT_EQ(nullptr, a.GetSheet());
}

// The start page must be followed as a page, not as a bare number. `b` is chosen as index 1; once
// `a` is removed it stands at index 0, and a kept 1 would open `c` instead.
TEST_F(SecondSet, ASheetNotYetShownOpensOnItsStartPageWhenAPageBeforeItGoes) {
    CheckedPage a(kPageA), b(kPageB), c(kPageC);
    PropertySheet sheet("Card");
    for (CheckedPage* p : {&a, &b, &c}) sheet.AddPage(*p);
    ASSERT_TRUE(sheet.SetActivePage(1));
    ASSERT_TRUE(sheet.RemovePage(0));
    ASSERT_TRUE(sheet.Create());
    EXPECT_EQ(&b, sheet.GetActivePage());
    sheet.DestroyWindow();
}

TEST_F(SecondSet, VisitingAllPagesCreatesEachOnceAndPagesCanComeAndGoWhileShown) {
    CheckedPage a(kPageA), b(kPageB), c(kPageC);
    PropertySheet sheet("Card");
    sheet.AddPage(a);
    sheet.AddPage(b);
    host.ExpectDialog(0, [&](Dialog&) {
        // The first page already has its window from the opening, so the visit makes only the
        // second one. Both counts end at 1, and the sheet is back on index 0 afterwards.
        sheet.VisitAllPages();
        EXPECT_EQ(1, a.inits);
        EXPECT_EQ(1, b.inits);
        EXPECT_EQ(0, sheet.GetActiveIndex());

        sheet.AddPage(c);
        auto& tabs = sheet.Ctrl<TabCtrl>(PropertySheet::kTabControlId);
        EXPECT_EQ(3, tabs.GetItemCount());
        EXPECT_TRUE(sheet.SetActivePage(c));
        // Removes the page that is shown, index 2 of 3. Its window goes at once although the
        // object `c` lives on, and the selection falls to index 1.
        EXPECT_TRUE(sheet.RemovePage(2));
        EXPECT_FALSE(c.HasHandle());
        EXPECT_EQ(1, sheet.GetActiveIndex()) << "the neighbour takes over";
        EXPECT_EQ("Output", tabs.GetItemText(1));
        sheet.Press(IDCANCEL);
    });
    EXPECT_EQ(IDCANCEL, sheet.DoModal());
}

// The selection belongs to the tab, so its index must move when tabs before it go. With C selected
// at 2, deleting A leaves B C D and index 1; deleting D changes nothing; deleting C itself leaves
// B alone and index 0.
TEST_F(SecondSet, ATabKeepsItsSelectionWhenATabBeforeItGoes) {
    const DialogTemplate t{513, "Tabs", {{IDC_VALUE, ControlKind::Tab, ""}}};
    Window w(&t);
    ASSERT_TRUE(w.Create());
    auto& tabs = w.Ctrl<TabCtrl>(IDC_VALUE);
    for (const char* text : {"A", "B", "C", "D"}) tabs.InsertItem(tabs.GetItemCount(), text);
    tabs.SetCurSel(2);
    ASSERT_TRUE(tabs.DeleteItem(0));
    EXPECT_EQ("C", tabs.GetItemText(tabs.GetCurSel()));
    ASSERT_TRUE(tabs.DeleteItem(2));  // after the selection
    EXPECT_EQ("C", tabs.GetItemText(tabs.GetCurSel()));
    ASSERT_TRUE(tabs.DeleteItem(1));  // the selected last one: its neighbour
    EXPECT_EQ(0, tabs.GetCurSel());
    w.DestroyWindow();
}

TEST_F(SecondSet, AWindowClosedByANotificationHearsNoMoreOfThatUserAction) {
    // A modeless window may close itself from the first notification of a click; the rest
    // of the click must neither reach it nor touch its controls, which went with it.
    enum { IDC_COMBO = 210, IDC_LIST, IDC_SPIN };
    const DialogTemplate t{514,
                           "Picker",
                           {{IDC_COMBO, ControlKind::ComboBox, ""},
                            {IDC_LIST, ControlKind::ListBox, ""},
                            {IDC_SPIN, ControlKind::Spin, ""},
                            {IDC_GRID, ControlKind::Grid, ""},
                            {IDC_TREE, ControlKind::Tree, "", 0, Style::kCheckBoxes}}};
    // One user action and the notification on which the window closes itself. `heard` lists
    // everything up to and including that one, so a notification that still arrives after the
    // close makes the comparison fail.
    struct Case {
        int id;
        Notify closesOn;
        std::function<void(Window&)> act;
        std::vector<Notify> heard;
    };
    // Used by two cases that close at different points: closing on DropDown must suppress the
    // SelChange that the second case shows would follow.
    auto select = [](Window& w) { w.Ctrl<ComboBox>(IDC_COMBO).UserSelect(1); };
    const Case cases[] = {
        {IDC_COMBO, Notify::DropDown, select, {Notify::DropDown}},
        {IDC_COMBO, Notify::SelChange, select, {Notify::DropDown, Notify::SelChange}},
        {IDC_LIST,
         Notify::SelChange,
         [](Window& w) { w.Ctrl<ListBox>(IDC_LIST).UserDoubleClick(1); },
         {Notify::SelChange}},
        {IDC_SPIN,
         Notify::DeltaPos,
         [](Window& w) { w.Ctrl<SpinButton>(IDC_SPIN).UserDelta(1); },
         {Notify::DeltaPos}},
        {IDC_GRID,
         Notify::MouseDown,
         [](Window& w) { w.Ctrl<Grid>(IDC_GRID).UserDoubleClick(1, 1); },
         {Notify::MouseDown}},
        {IDC_TREE,
         Notify::KeyDown,
         [](Window& w) {
             auto& tree = w.Ctrl<TreeCtrl>(IDC_TREE);
             // The space key needs a selected item to act on. Selecting it from the program must
             // raise none of the watched notifications, since KeyDown alone is expected.
             tree.SelectItem(tree.InsertItem("Astra 19.2E"));
             tree.UserKey(VK_SPACE);  // would flip the item's check box
         },
         {Notify::KeyDown}},
    };
    for (const Case& c : cases) {
        Dialog picker(t);
        ASSERT_TRUE(picker.Create());
        // Two strings each, because the combo box and list box actions pick index 1. The other
        // controls need no filling here.
        for (int id : {IDC_COMBO, IDC_LIST}) {
            picker.Ctrl<ListControl>(id).AddString("a");
            picker.Ctrl<ListControl>(id).AddString("b");
        }
        std::vector<Notify> heard;
        // Each handler keeps its own copy of `n`, as it is called long after the loop variable has
        // gone; the rest is taken by reference and is still alive when the action runs.
        for (Notify n : {Notify::DropDown, Notify::SelChange, Notify::CloseUp, Notify::DblClick,
                         Notify::DeltaPos, Notify::MouseDown, Notify::Clicked, Notify::KeyDown})
            picker.On(c.id, n, [&, n] {
                // Noted before the window closes, so that the closing notification is counted too.
                // After DestroyWindow the handler touches nothing more.
                heard.push_back(n);
                if (n == c.closesOn) picker.DestroyWindow();
            });
        c.act(picker);
        EXPECT_EQ(c.heard, heard) << "control " << c.id;
        EXPECT_FALSE(picker.HasHandle());
    }
}

// The inner sheet is never closed by the test itself. It is created inside a page of the outer
// sheet, and pressing OK on the outer one must take down the inner sheet's window and that of its
// page.
TEST_F(SecondSet, ASheetNestedInAPageGoesWithItsDialog) {
    CheckedPage outer(kPageA), inner(kPageB);
    PropertySheet outerSheet("Router");
    outerSheet.AddPage(outer);
    PropertySheet innerSheet("inner");
    innerSheet.AddPage(inner);
    host.ExpectDialog(0, [&](Dialog&) {
        // Possible only from within the script: the page that serves as parent has its window only
        // while the outer sheet is open.
        ASSERT_TRUE(innerSheet.CreateInside(&outer, 10, 40));
        EXPECT_TRUE(inner.HasHandle());
        EXPECT_FALSE(innerSheet.GetDlgItem(IDOK)->IsWindowVisible())
            << "an embedded sheet has no buttons";
        EXPECT_EQ(40, innerSheet.ChildY());
        outerSheet.Press(IDOK);
    });
    outerSheet.DoModal();
    EXPECT_FALSE(innerSheet.HasHandle());
    EXPECT_FALSE(inner.HasHandle());
}

TEST_F(SecondSet, TreeHitTestsFindItemsAndTheirCheckBoxes) {
    const DialogTemplate t{510, "Tree", {{IDC_TREE, ControlKind::Tree, "", 0, Style::kCheckBoxes}}};
    Window w(&t);
    w.Create();
    auto& tree = w.Ctrl<TreeCtrl>(IDC_TREE);
    HTREEITEM sat = tree.InsertItem("Astra 19.2E");
    HTREEITEM tp = tree.InsertItem("11778 V", sat);
    HTREEITEM other = tree.InsertItem("Hotbird 13E");
    std::vector<std::pair<HTREEITEM, unsigned>> clicks;
    // The notification carries no item, so a handler finds out what was clicked by hit-testing the
    // last click point. The flags tell the check box from the label.
    w.On(IDC_TREE, Notify::Clicked, [&] {
        unsigned flags = 0;
        HTREEITEM h = tree.HitTest(tree.LastClickPoint(), &flags);
        clicks.emplace_back(h, flags);
    });

    // Children of a collapsed item are hidden: the second row is the next root.
    unsigned flags = 0;
    // Two pixels into the second row. With the first item collapsed the rows are `sat` and
    // `other`, so a point three row heights down lies below both and hits nothing.
    EXPECT_EQ(other, tree.HitTest({60, TreeCtrl::kRowHeight + 2}, &flags));
    EXPECT_EQ(TVHT_ONITEMLABEL, flags);
    EXPECT_EQ(0, tree.HitTest({60, 3 * TreeCtrl::kRowHeight}, &flags));
    EXPECT_EQ(TVHT_NOWHERE, flags);

    // Bringing a hidden child into view expands its parent; the rows are then `sat`, `tp` and
    // `other`.
    tree.EnsureVisible(tp);
    EXPECT_TRUE(tree.IsExpanded(sat));
    EXPECT_EQ(tp, tree.HitTest(tree.CheckBoxPoint(tp), &flags));
    EXPECT_EQ(TVHT_ONITEMSTATEICON, flags);

    tree.UserClickItem(tp, true);
    EXPECT_TRUE(tree.GetCheck(tp)) << "a click on the box toggles it";
    EXPECT_EQ(0, tree.GetSelectedItem()) << "and does not select";
    tree.UserClickItem(other);
    EXPECT_FALSE(tree.GetCheck(other));
    EXPECT_EQ(other, tree.GetSelectedItem());
    ASSERT_EQ(2u, clicks.size());
    EXPECT_EQ(std::make_pair(tp, TVHT_ONITEMSTATEICON), clicks[0]);
    EXPECT_EQ(std::make_pair(other, TVHT_ONITEMLABEL), clicks[1]);

    // An item told to show no box: its box place is label, clicks and the space leave it.
    tree.SetItemCheckBox(tp, false);
    EXPECT_FALSE(tree.ItemHasCheckBox(tp));
    EXPECT_TRUE(tree.ItemHasCheckBox(sat));
    EXPECT_EQ(tp, tree.HitTest(tree.CheckBoxPoint(tp), &flags));
    EXPECT_EQ(TVHT_ONITEMLABEL, flags);
    // The earlier click left this item checked. It is cleared first so that a wrong toggle by the
    // click or the space key would show up as a check.
    tree.SetCheck(tp, false);
    tree.UserClickItem(tp, true);
    EXPECT_FALSE(tree.GetCheck(tp)) << "no box to toggle";
    EXPECT_EQ(tp, tree.GetSelectedItem()) << "the click selects it as a label click does";
    tree.UserKey(VK_SPACE);
    EXPECT_FALSE(tree.GetCheck(tp));
    clicks.clear();

    tree.SetCheckBoxes(false);
    EXPECT_EQ(tp, tree.HitTest(tree.CheckBoxPoint(tp), &flags));
    EXPECT_EQ(TVHT_ONITEMLABEL, flags) << "without boxes that place is label";
    tree.DeleteItem(sat);
    EXPECT_EQ(1, tree.GetCount()) << "children go with their parent";
    w.DestroyWindow();
}

// Expected order for the sort on column 1, descending and without regard to case: "c street", "b
// street", then "A street" before "a street", since those two compare equal and were added in that
// order. Texts, row data and cell looks must all move together.
TEST_F(SecondSet, GridSortKeepsEachRowTogetherAndLeavesTheHeadingsAlone) {
    const DialogTemplate t{511, "Grid", {{IDC_GRID, ControlKind::Grid, ""}}};
    Window w(&t);
    w.Create();
    auto& g = w.Ctrl<Grid>(IDC_GRID);
    g.SetCols(3);
    g.SetRows(1);
    g.SetTextMatrix(0, 1, "Street");
    for (auto [street, city, data] : {std::tuple{"b street", "Bonn", 2},
                                      {"A street", "Aalen", 1},
                                      {"c street", "Celle", 3},
                                      {"a street", "Augsburg", 4}}) {
        // The leading tab leaves column 0 empty, so that the street lands in column 1 and the city
        // in column 2.
        g.AddItem(std::string("\t") + street + "\t" + city);
        g.SetRowData(g.GetRows() - 1, data);
    }
    // Marks the Aalen row, which is row 2 now and row 3 after the sort; the colour is looked up
    // there below.
    g.SetCellBackColor(2, 2, RGB(208, 208, 208));

    g.Sort(1, flexSortStringNoCaseDescending);
    std::vector<std::string> cities;
    std::vector<intptr_t> data;
    for (int r = 1; r < g.GetRows(); ++r) {
        cities.push_back(g.GetTextMatrix(r, 2));
        data.push_back(g.GetRowData(r));
    }
    EXPECT_EQ((std::vector<std::string>{"Celle", "Bonn", "Aalen", "Augsburg"}), cities)
        << "descending, and equal keys keep their order";
    EXPECT_EQ((std::vector<intptr_t>{3, 2, 1, 4}), data);
    EXPECT_EQ("Street", g.GetTextMatrix(0, 1));
    ASSERT_TRUE(g.CellAt(3, 2)->back.has_value()) << "looks travel with their row";
    EXPECT_EQ(RGB(208, 208, 208), *g.CellAt(3, 2)->back);

    g.SetTopRow(0);
    EXPECT_EQ(1, g.GetTopRow()) << "the top row never goes above the fixed rows";
    // A press on a heading is still reported as the mouse row, so a handler can tell which heading
    // was hit, while the selected row stays among the data.
    g.UserMouseDown(0, 1);
    EXPECT_EQ(0, g.GetMouseRow());
    EXPECT_NE(0, g.GetRow()) << "headings don't take the selection";
    w.DestroyWindow();
}

TEST_F(SecondSet, GridTellsWhichRowsAreOnScreen) {
    const DialogTemplate t{512, "Grid", {{IDC_GRID, ControlKind::Grid, "", 0, 0, {0, -1, 0, 8}}}};
    Window w(&t);
    w.Create();
    auto& g = w.Ctrl<Grid>(IDC_GRID);
    g.SetRows(40);
    g.SetFixedRows(2);
    // The template gives 8 rows and two are fixed, which leaves 6.
    EXPECT_EQ(6, g.VisibleRows()) << "until a view reports, the template's rows less the fixed";
    g.SetVisibleRows(5);
    g.SetTopRow(10);
    struct Case {
        int row;
        bool visible;
    };
    // With the top row at 10 and five rows in view, rows 10 to 14 are visible. Fixed rows 0 and 1
    // stay visible however far the grid is scrolled; 40 and -1 are no rows of a 40-row grid and
    // must give false.
    for (Case c : {Case{0, true},
                   {1, true},
                   {2, false},
                   {9, false},
                   {10, true},
                   {14, true},
                   {15, false},
                   {39, false},
                   {40, false},
                   {-1, false}}) {
        EXPECT_EQ(c.visible, g.RowIsVisible(c.row)) << "row " << c.row;
    }
    g.SetTopRow(38);
    EXPECT_TRUE(g.RowIsVisible(39)) << "the last rows, fewer than the view shows";
    w.DestroyWindow();
}

TEST_F(SecondSet, GridTakesManyRowsOfTextAtOnce) {
    const DialogTemplate t{514, "Grid", {{IDC_GRID, ControlKind::Grid, ""}}};
    Window w(&t);
    w.Create();
    auto& g = w.Ctrl<Grid>(IDC_GRID);
    g.SetCols(3);
    g.SetRows(5);
    g.SetCellBackColor(2, 1, RGB(208, 208, 208));
    g.SetRow(4);
    int changes = 0;
    g.onChanged = [&] { ++changes; };
    // Replaces everything from row 1 on, so five rows become 1 + 2 = 3. The fourth text has no
    // column to go to and is dropped. The selection on row 4 falls to the last row, 2, and the
    // view is told once for the whole change.
    g.SetTextRows(1, {{"a", "b", "c", "too many"}, {"d"}});
    EXPECT_EQ(1, changes);
    EXPECT_EQ(3, g.GetRows());
    EXPECT_EQ("c", g.GetTextMatrix(1, 2));
    EXPECT_EQ("", g.GetTextMatrix(2, 1)) << "a short row's other cells are emptied";
    EXPECT_EQ(RGB(208, 208, 208), *g.CellAt(2, 1)->back) << "looks stay by row";
    EXPECT_EQ(2, g.GetRow()) << "the selection stays inside the rows";

    // Emptied to its two headings and filled again, as the planning grids are: the cursor
    // starts on the first row below them, never in a heading.
    g.SetRows(2);
    g.SetFixedRows(2);
    // There is no row below the headings yet, so the cursor has to rest on the last heading. It
    // moves to row 2 as soon as that row exists.
    EXPECT_EQ(1, g.GetRow());
    g.SetTextRows(2, {{"x"}});
    EXPECT_EQ(2, g.GetRow());
    // So does the top row the view draws below the headings: the last row on screen is in
    // view before any scrolling.
    std::vector<std::vector<std::string>> rows(20, std::vector<std::string>{"r"});
    g.SetTextRows(2, rows);
    // Ten rows from top row 2 are rows 2 to 11, so row 12 is the first one out of view.
    g.SetVisibleRows(10);
    EXPECT_EQ(2, g.GetTopRow());
    EXPECT_TRUE(g.RowIsVisible(11));
    EXPECT_FALSE(g.RowIsVisible(12));
    w.DestroyWindow();
}

TEST_F(SecondSet, BitmapButtonKeepsItsCaptionAndRaisesClicked) {
    enum { IDC_UP = 400 };
    const DialogTemplate t{513, "Move", {{IDC_UP, ControlKind::Button, "Pos++"}}};
    Window w(&t);
    w.Create();
    int clicks = 0;
    w.On(IDC_UP, Notify::Clicked, [&] { ++clicks; });
    auto& b = w.Ctrl<PushButton>(IDC_UP);
    int changes = 0;
    b.onChanged = [&] { ++changes; };
    b.SetBitmap("POS++");
    b.SetBitmap("POS++");
    EXPECT_EQ("POS++", b.Bitmap());
    EXPECT_EQ(1, changes) << "the view hears of a new bitmap once";
    EXPECT_EQ("Pos++", b.Text());
    b.UserClick();
    // The click before this counts and the one after it must not, which leaves one click.
    b.EnableWindow(false);
    b.UserClick();
    EXPECT_EQ(1, clicks) << "a disabled bitmap button takes no click";
    w.DestroyWindow();
}

TEST_F(SecondSet, PrintedPagesAreRecordedInTheTenthMillimetrePageModel) {
    PrintDialog dlg;
    // Two copies, collated: the answers the print dialog will give, which have to be in place
    // before DoModal asks for them.
    host.ExpectPrinter(PrintSettings{"", 2, true, ""});
    ASSERT_EQ(IDOK, dlg.DoModal(nullptr));
    EXPECT_EQ(2, dlg.GetCopies());
    EXPECT_TRUE(dlg.PrintCollate());
    auto dc = dlg.CreatePrinterDC();
    ASSERT_TRUE(dc);
    ASSERT_GT(dc->StartDoc("Druck"), 0);
    dc->StartPage();
    // y grows upwards from the top edge of the page, so places on the paper have negative y; -100
    // is 10 mm down.
    dc->Page().TextOut(1000, -100, "Title", 0, Font{"Arial", 60, 900}, TextAlign::kCenter);
    dc->EndPage();
    dc->StartPage();
    dc->Page().Line(150, -2800, 1880, -2800);
    dc->EndDoc();  // closes the open page
    ASSERT_EQ(1u, host.Printed().size());
    const auto& doc = host.Printed()[0];
    EXPECT_EQ("Druck", doc.name);
    ASSERT_EQ(2u, doc.pages.size());
    EXPECT_EQ(std::vector<std::string>{"Title"}, doc.pages[0].Texts());
    EXPECT_TRUE(doc.ended);

    // A4 at 600 dpi: the page model maps 0.1 mm with y upwards onto device pixels.
    DevicePoint p = LometricToDevice(1000, -100, 600);
    // An inch is 254 tenths of a millimetre: 1000 * 600 / 254 = 2362.2, and 100 gives 236.2. The
    // sign of y is turned for the device. For 1880 the result is 4440.9 and 4441 is expected, so
    // the conversion rounds and does not cut off.
    EXPECT_EQ(2362, p.x);
    EXPECT_EQ(236, p.y);
    DevicePoint bottom = LometricToDevice(1880, -2800, 600);
    EXPECT_EQ(4441, bottom.x);
    EXPECT_EQ(6614, bottom.y);

    host.FailNextDocument();
    auto dc2 = dlg.CreatePrinterDC();
    EXPECT_LT(dc2->StartDoc("Druck"), 0);
    EXPECT_LT(dc2->StartPage(), 0) << "no page without a document";
}

// A printer or file that stops taking pages part-way through a job: a PDF file would be
// cut off, a printer would print half the job.
TEST_F(SecondSet, AJobThatLostAPageOrItsEndFailsAndIsAborted) {
    // Kept outside the target because PrinterDC takes ownership of it; the counts can be read
    // without reaching into the device context.
    struct Calls {
        int pagesSent = 0, ends = 0, aborts = 0;
    };
    class FailingTarget : public PrintTarget {
    public:
        FailingTarget(Calls& calls, int failPage, bool failEnd)
            : calls_(calls), failPage_(failPage), failEnd_(failEnd) {}
        int BeginDocument(const std::string&) override { return 1; }
        // Counts the page before comparing, so pages run from 1 and a `failPage` of 0 never
        // matches.
        int PrintPage(const Canvas&) override { return ++calls_.pagesSent == failPage_ ? -1 : 1; }
        int EndDocument() override {
            ++calls_.ends;
            return failEnd_ ? 0 : 1;
        }
        void Abort() override { ++calls_.aborts; }

    private:
        Calls& calls_;
        int failPage_;
        bool failEnd_;
    };
    struct Case {
        const char* what;
        int failPage;  // 1-based; 0: every page prints
        bool failEnd;
        bool lastPageOpen;  // the third page is left for EndDoc to close
        bool fails;
        int pagesSent, ends;
    };
    // In the second row page 2 is sent and fails, so two pages were sent, the third is held back,
    // the document is not ended and one abort follows. When only the end fails, all three pages
    // and the end call are made, and the job is aborted as well.
    const Case cases[] = {
        {"every page and the end print", 0, false, false, false, 3, 1},
        {"the second page fails, the third would print", 2, false, false, true, 2, 0},
        {"the first page fails", 1, false, false, true, 1, 0},
        {"the page EndDoc closes fails", 3, false, true, true, 3, 0},
        {"the end fails", 0, true, false, true, 3, 1},
    };
    for (const Case& c : cases) {
        Calls calls;
        PrinterDC dc(std::make_unique<FailingTarget>(calls, c.failPage, c.failEnd));
        ASSERT_GT(dc.StartDoc("Druck"), 0) << c.what;
        for (int p = 0; p < 3; ++p) {
            // The results of the page calls are ignored, so a lost page has to show in what EndDoc
            // returns, even when it was lost two pages earlier.
            dc.StartPage();
            dc.Page().TextOut(100, -100, "Line", 0, Font{"Arial", 40, 400}, TextAlign::kLeft);
            // Leaves the third page open when the case asks for it; EndDoc then has to send it and
            // notice if it fails.
            if (p < 2 || !c.lastPageOpen) dc.EndPage();
        }
        const int result = dc.EndDoc();
        EXPECT_EQ(c.fails, result <= 0) << c.what << ": " << result;
        EXPECT_EQ(c.fails ? 1 : 0, calls.aborts) << c.what;
        EXPECT_EQ(c.pagesSent, calls.pagesSent) << c.what << ": no page after a lost one";
        EXPECT_EQ(c.ends, calls.ends) << c.what << ": a job that lost a page is not completed";
        EXPECT_FALSE(dc.InDocument()) << c.what;
    }
}

TEST_F(SecondSet, ModelessWindowsPostToTheirOwnerAndKeepTheirPlace) {
    struct Owner : Window {
        std::vector<uintptr_t> got;
        Owner() {
            OnMessage(WM_USER + 9, [this](uintptr_t w, intptr_t) { got.push_back(w); });
        }
    } owner;
    owner.Create();
    const DialogTemplate t{512, "Overview", {}};
    Dialog overview(t);
    ASSERT_TRUE(overview.Create(&owner));
    // Create on a window that already exists is refused and leaves the existing one in use.
    EXPECT_FALSE(overview.Create(&owner)) << "exists already";
    overview.MoveWindow(10, 20, 300, 200);
    overview.ShowWindow(SW_MINIMIZE);
    EXPECT_TRUE(overview.IsIconic());
    overview.ShowWindow(SW_RESTORE);
    EXPECT_FALSE(overview.IsIconic());
    EXPECT_EQ(300, overview.GetWindowRect().width);
    // The message is addressed to the owner, so it must survive the closing of the window that
    // posted it and arrive when the loop is pumped.
    overview.Parent()->PostMessage(WM_USER + 9, 1);
    overview.DestroyWindow();
    EXPECT_TRUE(owner.got.empty()) << "delivered by the loop, not at once";
    host.Pump();
    EXPECT_EQ(std::vector<uintptr_t>{1}, owner.got);

    // Closed minimised, hidden and disabled, it opens again as a new window in its old place.
    ASSERT_TRUE(overview.Create(&owner));
    overview.ShowWindow(SW_MINIMIZE);
    overview.ShowWindow(SW_HIDE);
    overview.EnableWindow(false);
    // Closing while minimised must not store the minimised size: the width is 300 again after the
    // next Create. Place outlives the window, whereas the minimised, hidden and disabled states
    // end with it.
    overview.DestroyWindow();
    ASSERT_TRUE(overview.Create(&owner));
    EXPECT_FALSE(overview.IsIconic());
    EXPECT_TRUE(overview.IsWindowVisible());
    EXPECT_TRUE(overview.IsWindowEnabled());
    EXPECT_EQ(300, overview.GetWindowRect().width);
    owner.DestroyWindow();
}

}  // namespace koprana

namespace koprana {

TEST_F(SecondSet, ApplyFollowsThePagesChangedMarks) {
    CheckedPage a(kPageA), b(kPageB);
    // The second argument gives the sheet its Apply button, which starts disabled because no page
    // has been changed.
    PropertySheet sheet("Card", true);
    sheet.AddPage(a);
    sheet.AddPage(b);
    host.ExpectDialog(0, [&](Dialog&) {
        Control* apply = sheet.GetDlgItem(PropertySheet::kApplyId);
        ASSERT_NE(nullptr, apply);
        EXPECT_FALSE(apply->IsWindowEnabled());
        a.SetModified();
        EXPECT_TRUE(apply->IsWindowEnabled());
        // Apply calls the page's OnOK as OK does and clears its changed mark, but the sheet stays
        // open; the script still has to cancel it to let DoModal return.
        sheet.Press(PropertySheet::kApplyId);
        EXPECT_EQ(1, a.oks) << "Apply reaches the pages";
        EXPECT_FALSE(a.IsModified());
        EXPECT_FALSE(apply->IsWindowEnabled()) << "and is spent until the next change";
        sheet.Press(IDCANCEL);
    });
    sheet.DoModal();
}

}  // namespace koprana
