#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "cards/quad/OutputSheetPage.h"
#include "project/Globals.h"
#include "project/ProjectFixture.h"
#include "project/ProjectTables.h"
#include "project/RoutingTables.h"
#include "support/UiTest.h"

namespace koprana {
namespace {

const DialogTemplate kOuterTemplate{992, "Routing", {{10, ControlKind::Static, "Outputs"}}};
const DialogTemplate kTabTemplate{993, "Tab", {{20, ControlKind::Edit, "Value:"}}};

class Tab : public PropertyPage {
public:
    Tab() : PropertyPage(kTabTemplate) {}
};

// A routing page with four output tabs that records its ticks.
class FakeRoutingPage : public OutputSheetPage {
public:
    explicit FakeRoutingPage(bool four) : OutputSheetPage(kOuterTemplate, 200, four) {
        // The tabs are registered in the constructor body because the base class is built before
        // the tabs member, which exists only from here on.
        for (int o = 0; o < 4; ++o) AddOutputTab(o, tabs[static_cast<size_t>(o)]);
    }
    std::array<Tab, 4> tabs;
    std::vector<int> ticks;

protected:
    void OnOutputTick(int output) override { ticks.push_back(output); }
};

class OutputSheetPageTest : public UiTest {
protected:
    void SetUp() override {
        StartNewProject();
        CurrentUnit = 0;
        CurrentCard = 1;
        Card(0, 1).Type() = 248;
        // The selected tab is a global that outlives a test, so it is reset both before and after
        // each one.
        SelectedOutputTab = 0;
    }
    void TearDown() override {
        if (sheet) sheet->DestroyWindow();
        SelectedOutputTab = 0;
    }
    // Returns void because ASSERT_TRUE needs it; a failed Create leaves only this helper, and the
    // calling test runs on.
    void Open(PropertyPage& page) {
        sheet = std::make_unique<PropertySheet>("Card");
        sheet->AddPage(page);
        ASSERT_TRUE(sheet->Create());
    }
    static std::vector<std::string> TabNames(PropertySheet& s) {
        std::vector<std::string> names;
        for (int i = 0; i < s.GetPageCount(); ++i) names.push_back(s.GetTabText(i));
        return names;
    }
    CardDataArea& Data() { return CardData(0, 1); }
    std::unique_ptr<PropertySheet> sheet;
};

// Byte 75 matters only while byte 74 is set: 1/0 drops output D, 1/1 drops C and D, and 0/1 still
// shows all four.
TEST_F(OutputSheetPageTest, RouterTabsFollowTheHardwareBlock) {
    struct Case {
        uint8_t global, mode;
        std::vector<std::string> tabs;
    } const cases[] = {
        {0, 0, {"Output A", "Output B", "Output C", "Output D"}},
        {1, 0, {"Output A", "Output B", "Output C"}},
        {1, 1, {"Output A", "Output B"}},
        {0, 1, {"Output A", "Output B", "Output C", "Output D"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.global) << "/" << int(c.mode));
        Data().bytes[74] = c.global;
        Data().bytes[75] = c.mode;
        FakeRoutingPage page(true);
        Open(page);
        EXPECT_EQ(TabNames(page.Inner()), c.tabs);
        EXPECT_EQ(page.Inner().GetActiveIndex(), 0) << "B, then A was activated";
        EXPECT_TRUE(page.tabs[1].HasHandle());
        EXPECT_EQ(page.Inner().ChildX(), OutputSheetPage::kSheetX);
        EXPECT_EQ(page.Inner().ChildY(), OutputSheetPage::kSheetY);
        // The fixture owns the sheet but the page ends with this iteration, so the sheet goes
        // first.
        sheet->DestroyWindow();
        sheet.reset();
    }

    // Tabs come and go while shown; the active tab stays.
    FakeRoutingPage page(true);
    Open(page);
    page.Inner().SetActivePage(1);
    Data().bytes[74] = 1;
    Data().bytes[75] = 1;
    page.UpdateOutputTabs();
    EXPECT_EQ(page.Inner().GetPageCount(), 2);
    EXPECT_EQ(page.Inner().GetActiveIndex(), 1);
    EXPECT_FALSE(page.HasOutputTab(2));
    // Byte 75 is still 1 here; clearing byte 74 alone brings C and D back.
    Data().bytes[74] = 0;
    page.UpdateOutputTabs();
    EXPECT_EQ(TabNames(page.Inner()),
              (std::vector<std::string>{"Output A", "Output B", "Output C", "Output D"}));
    EXPECT_EQ(page.Inner().GetActiveIndex(), 1);
    EXPECT_TRUE(page.tabs[3].HasHandle()) << "a new tab is shown once";
}

TEST_F(OutputSheetPageTest, TwoOutputPagesKeepTwoTabs) {
    // With this value a four-output page shows four tabs, so the two seen here come from the
    // constructor's false.
    Data().bytes[74] = 0;
    FakeRoutingPage page(false);
    Open(page);
    EXPECT_EQ(TabNames(page.Inner()), (std::vector<std::string>{"Output A", "Output B"}));
}

TEST_F(OutputSheetPageTest, SharedTabAndTimer) {
    SelectedOutputTab = 3;
    FakeRoutingPage page(true);
    Open(page);
    EXPECT_EQ(page.Inner().GetActiveIndex(), 3) << "restored on activation";
    host.RunFor(200);
    EXPECT_EQ(page.ticks, (std::vector<int>{3}));
    page.Inner().UserSelectTab(2);
    host.RunFor(200);
    EXPECT_EQ(SelectedOutputTab, 2) << "written while shown";
    EXPECT_EQ(page.ticks.back(), 2);
    // No time runs before OnKillActive, so no tick can have stored the 1.
    page.Inner().UserSelectTab(1);
    EXPECT_TRUE(page.OnKillActive());
    EXPECT_EQ(SelectedOutputTab, 1) << "written when left";
}

}  // namespace
}  // namespace koprana
