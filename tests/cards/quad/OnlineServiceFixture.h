#pragma once

// The online service routing page of a four-channel transmodulator (or a service filter) in
// a sheet of its own, with the simulated card behind it: reads, ticks of the page's timer,
// clicks on the trees.

#include <memory>
#include <string>
#include <vector>

#include "cards/quad/Karte_Quad_SF_Online.h"
#include "cards/routing/OnlineReadFixture.h"
#include "project/RoutingTables.h"
#include "resources/ServiceRoutingTemplates.h"
#include "toolkit/PropertySheet.h"
#include "toolkit/TreeCtrl.h"

namespace koprana {

class OnlineServiceTest : public OnlineReadTest {
protected:
    OnlineServiceTest() { SelectedOutputTab = 0; }
    ~OnlineServiceTest() override {
        if (sheet_) sheet_->DestroyWindow();
        SelectedOutputTab = 0;
    }
    // A Dive SF with inputs A and B in use, each with a small stream.
    sim::Card& Prepare(uint8_t type = 192) { return TwoSmallInputs(type); }
    template <class P = Karte_Quad_SF_Online>
    P& Open() {
        if (sheet_) sheet_->DestroyWindow();
        page_ = std::make_unique<P>();
        sheet_ = std::make_unique<PropertySheet>("Dive SF");
        sheet_->AddPage(*page_);
        EXPECT_TRUE(sheet_->Create());
        Tick();
        return static_cast<P&>(*page_);
    }
    void Read() {
        page_->Press(IDC_SO_READ);
        Tick();
    }
    void Tick() { host.RunFor(Karte_Quad_SF_Online::kTickMs); }
    // Leaves the page and comes back, as choosing another page and this one again does.
    void Revisit() {
        EXPECT_TRUE(page_->OnKillActive());
        page_->OnSetActive();
        Tick();
    }
    TreeCtrl& InputTree(int o = 0) { return page_->Tab(o).InputTree(); }
    TreeCtrl& OutputTree(int o = 0) { return page_->Tab(o).OutputTree(); }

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
        tree.UserMouseMove(tree.CheckBoxPoint(h));
        tree.UserClickItem(h, true);
        Tick();
    }
    // The service IDs of output o's service filter for its own input.
    std::vector<uint16_t> Filter(int o) {
        std::vector<uint16_t> ids;
        const ServiceFilterTable sf = ServiceFilterOf(Data(), o, o);
        for (int k = 0; k < sf.Count(); ++k) ids.push_back(sf.ServiceId(k));
        return ids;
    }
    void StoreFilter(int o, bool drop, std::vector<uint16_t> ids) {
        SetFilterMode(Data(), o, o, drop);
        const ServiceFilterTable sf = ServiceFilterOf(Data(), o, o);
        sf.Count() = static_cast<uint8_t>(ids.size());
        for (size_t k = 0; k < ids.size(); ++k) sf.SetServiceId(static_cast<int>(k), ids[k]);
    }
    std::vector<std::string> Texts(TreeCtrl& tree, HTREEITEM parent = TVI_ROOT) {
        std::vector<std::string> texts;
        for (HTREEITEM h : tree.Children(parent)) texts.push_back(tree.GetItemText(h));
        return texts;
    }

    std::unique_ptr<Karte_Quad_SF_Online> page_;
    std::unique_ptr<PropertySheet> sheet_;
};

}  // namespace koprana
