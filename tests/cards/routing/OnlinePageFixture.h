#pragma once

// The online routing page of a router or Dive R in a test sheet, with the simulated card
// behind it: reads, ticks of the page's timer, clicks on the trees.

#include <memory>
#include <string>
#include <vector>

#include "cards/routing/Karte_Router_Online.h"
#include "cards/routing/OnlineReadFixture.h"
#include "project/ConfigTableCodec.h"
#include "project/RoutingTables.h"
#include "resources/OnlineRoutingTemplates.h"
#include "resources/ShellDialogs.h"
#include "toolkit/PropertySheet.h"

namespace koprana {

class OnlineRoutingPageTest : public OnlineReadTest {
protected:
    OnlineRoutingPageTest() {
        SelectedOutputTab = 0;
        OnlineRoutingLastTab = -1;
    }
    ~OnlineRoutingPageTest() override {
        if (sheet_) sheet_->DestroyWindow();
        SelectedOutputTab = 0;
    }
    // A router (or Dive R) with inputs A and B in use, each with a small stream.
    sim::Card& Prepare(uint8_t type = 248) { return TwoSmallInputs(type); }
    void Open(Karte_Router_Online& page) {
        sheet_ = std::make_unique<PropertySheet>("Router");
        sheet_->AddPage(page);
        ASSERT_TRUE(sheet_->Create());
        Tick();
    }
    void Read(Karte_Router_Online& page) {
        page.Ctrl<PushButton>(IDC_OR_READ).UserClick();
        Tick();
    }
    void Tick() { host.RunFor(Karte_Router_Online::kTickMs); }
    // Leaves the page as the sheet does when another page is chosen.
    void Leave(Karte_Router_Online& page) { EXPECT_TRUE(page.OnKillActive()); }

    static HTREEITEM Find(TreeCtrl& tree, const std::string& prefix, HTREEITEM parent = TVI_ROOT) {
        for (HTREEITEM h : tree.Children(parent)) {
            if (tree.GetItemText(h).rfind(prefix, 0) == 0) return h;
            if (HTREEITEM inner = Find(tree, prefix, h)) return inner;
        }
        return 0;
    }
    void ClickBox(TreeCtrl& tree, HTREEITEM h) {
        ASSERT_NE(h, 0);
        tree.EnsureVisible(h);
        tree.UserMouseMove(tree.CheckBoxPoint(h));  // the pointer is where the click is
        tree.UserClickItem(h, true);
        Tick();
    }
    // Points at an item with the mouse and selects it, as a person does before "Remapping".
    void Point(Karte_Router_Online& page, TreeCtrl& tree, HTREEITEM h) {
        tree.EnsureVisible(h);
        tree.UserMouseMove(tree.LabelPoint(h));
        tree.UserClickItem(h);
        Tick();
        EXPECT_EQ(page.PointedItem(), h);
    }
    // Reads the card, ticks the first service of input A and shows the PID view: the item of
    // that service's first audio PID (0x0111).
    HTREEITEM PidViewWithTheFirstService(Karte_Router_Online& page) {
        Prepare();
        Open(page);
        Read(page);
        TreeCtrl& tree = page.Tab(0).InputTree();
        ClickBox(tree, Find(tree, "0x0101 - Eins"));
        page.Tab(0).Ctrl<RadioButton>(IDC_ORT_PID_VIEW).UserClick();
        Tick();
        Tick();
        return Find(tree, "PID (0x0111");
    }
    void ExpectInput(const std::string& title, const char* typed) {
        host.ExpectDialog(IDD_TEXT_INPUT, [title, typed](Dialog& d) {
            EXPECT_EQ(d.GetWindowText(), title);
            if (typed) {
                d.Ctrl<Edit>(IDC_TEXT_INPUT_EDIT).UserType(typed);
                d.Press(IDOK);
            } else {
                d.Press(IDCANCEL);
            }
        });
    }
    // The tables the data routines give for the views as they are now.
    std::vector<uint8_t> ExpectedTables() {
        auto copy = std::make_unique<CardDataArea>(Data());
        for (int o = 0; o < 4; ++o) StoreOnlineRouting(*copy, o, OutputView{o});
        return std::vector<uint8_t>(copy->bytes, copy->bytes + CardDataArea::kSize);
    }

    std::unique_ptr<PropertySheet> sheet_;
};

}  // namespace koprana
