#include <gtest/gtest.h>

#include "resources/ShellDialogs.h"
#include "support/UiTest.h"
#include "toolkit/Dialog.h"
#include "ui/Label.h"
#include "ui/TexteingabeDlg.h"
#include "ui/TreeCtrlColor.h"

namespace koprana {

namespace {

const DialogTemplate kStatusTemplate{9101,
                                     "Status",
                                     {
                                         {10, ControlKind::Static, "Card status"},
                                         {11, ControlKind::Tree, "Services"},
                                         {IDOK, ControlKind::Button, "OK"},
                                     }};

class SharedControlsTest : public UiTest {
protected:
    void SetUp() override { ASSERT_TRUE(dialog.Create()); }
    Dialog dialog{kStatusTemplate};
};

}  // namespace

TEST_F(SharedControlsTest, LabelColoursAndFontReachItsControl) {
    CLabel label;
    label.SetFontBold(true);  // set before attaching: applied on attach
    ASSERT_TRUE(label.SubclassDlgItem(10, dialog));
    auto& text = dialog.Ctrl<StaticText>(10);
    EXPECT_TRUE(text.IsBold());

    label.SetTextColor(RGB(255, 0, 0)).SetBkColor(RGB(0, 0, 0)).SetFontUnderline(true);
    label.SetText("Card not addressable");
    EXPECT_EQ(RGB(255, 0, 0), text.TextColor());
    EXPECT_EQ(RGB(0, 0, 0), text.BackColor());
    EXPECT_TRUE(text.IsUnderline());
    EXPECT_EQ("Card not addressable", text.Text());

    // A label is no link: clicking it raises nothing and opens nothing.
    bool clicked = false;
    dialog.On(10, Notify::Clicked, [&] { clicked = true; });
    text.UserClick();
    EXPECT_FALSE(clicked);

    CLabel wrong;
    EXPECT_FALSE(wrong.SubclassDlgItem(11, dialog));  // a tree is no static text
}

TEST_F(SharedControlsTest, TreeItemsCarryTheirOwnColourAndFont) {
    CTreeCtrlColor tree;
    ASSERT_TRUE(tree.SubclassDlgItem(11, dialog));
    TreeCtrl& t = *tree.Tree();
    HTREEITEM red = t.InsertItem("ARD");
    HTREEITEM bold = t.InsertItem("ZDF");
    HTREEITEM plain = t.InsertItem("Arte");

    tree.SetItemColor(red, RGB(255, 0, 0));
    ASSERT_NE(nullptr, tree.Entry(red));
    EXPECT_TRUE(tree.Entry(red)->font.face.empty());  // the tree's font
    EXPECT_EQ(RGB(255, 0, 0), t.GetItemColor(red));
    EXPECT_FALSE(t.GetItemBold(red));

    Font font;
    font.weight = 700;
    font.underline = true;
    tree.SetItemFont(bold, font);
    EXPECT_EQ(CTreeCtrlColor::kTreeColor, tree.Entry(bold)->color);
    EXPECT_FALSE(t.GetItemColor(bold).has_value());
    EXPECT_TRUE(t.GetItemBold(bold));
    EXPECT_TRUE(t.GetItemUnderline(bold));

    tree.SetItemBold(plain, true);
    EXPECT_TRUE(t.GetItemBold(plain));
    EXPECT_EQ(nullptr, tree.Entry(plain));

    // What an item looks like follows its bold state and its current font together: each
    // step either sets the bold state (face null) or gives the item a font.
    struct Step {
        const char* face;
        int weight;  // the font's weight, or 700/400 for the bold state on/off
        bool underline;
        bool drawnBold, drawnUnderlined;
    };
    const Step steps[] = {
        {"Arial", 700, true, true, true},
        {"Arial", 400, false, false, false},  // a lighter font takes the bold back
        {"Arial", 700, false, true, false},
        {nullptr, 400, false, true, false},  // clearing the state leaves the font's weight
        {"", 400, true, false, false},       // no face: the tree's plain font
        {nullptr, 700, false, true, false},
        {"Arial", 400, true, true, true},  // the bold state stays with a lighter font
    };
    HTREEITEM item = t.InsertItem("3sat");
    int n = 0;
    for (const Step& s : steps) {
        SCOPED_TRACE(++n);
        if (!s.face) {
            tree.SetItemBold(item, s.weight >= 700);
        } else {
            Font f;
            f.face = s.face;
            f.weight = s.weight;
            f.underline = s.underline;
            tree.SetItemFont(item, f);
        }
        EXPECT_EQ(s.drawnBold, t.GetItemBold(item));
        EXPECT_EQ(s.drawnUnderlined, t.GetItemUnderline(item));
    }
}

TEST_F(SharedControlsTest, TextInputReturnsTheTextAndKeepsItsCaptionWithoutTitle) {
    TexteingabeDlg untitled;
    untitled.m_Prompt = "Name of the new satellite:";
    untitled.m_Text = "Astra";
    host.ExpectDialog(IDD_TEXT_INPUT, [](Dialog& d) {
        EXPECT_EQ("Datainput", d.GetWindowText());
        EXPECT_EQ("Name of the new satellite:", d.GetDlgItemText(IDC_TEXT_INPUT_PROMPT));
        EXPECT_EQ("Astra", d.GetDlgItemText(IDC_TEXT_INPUT_EDIT));
        d.Ctrl<Edit>(IDC_TEXT_INPUT_EDIT).UserType("Astra 19.2E");
        d.Press(IDOK);
    });
    EXPECT_EQ(IDOK, untitled.DoModal());
    EXPECT_EQ("Astra 19.2E", untitled.m_Text);

    TexteingabeDlg titled;
    titled.SetTitle(std::string(150, 'T'));
    host.ExpectDialog(IDD_TEXT_INPUT, [](Dialog& d) {
        EXPECT_EQ(std::string(99, 'T'), d.GetWindowText());
        d.Ctrl<Edit>(IDC_TEXT_INPUT_EDIT).UserType("typed");
        d.Press(IDCANCEL);
    });
    EXPECT_EQ(IDCANCEL, titled.DoModal());
    EXPECT_EQ("", titled.m_Text);
}

}  // namespace koprana
