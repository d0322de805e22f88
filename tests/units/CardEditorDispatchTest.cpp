#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "cards/common/CardEditorRegistry.h"
#include "project/Globals.h"
#include "project/ProjectFixture.h"
#include "project/ProjectTables.h"
#include "resources/BaseUnitTemplate.h"
#include "resources/ShellDialogs.h"
#include "support/UiTest.h"
#include "toolkit/WinTypes.h"
#include "units/R_SystemDlg.h"

namespace koprana {

namespace {

// What the fake editors saw when they opened, in order.
struct Opening {
    std::string editor;
    int unit, card;
    int builtOnCard;  // the card selected when the editor was made
};
std::vector<Opening> openings;

// A fake editor: notes the slot it opens on; its script decides how it ends.
class FakeEditor : public Dialog {
public:
    explicit FakeEditor(std::string name)
        : Dialog(kTextInputTemplate), name_(std::move(name)), builtOnCard_(CurrentCard) {}
    bool OnInitDialog() override {
        Dialog::OnInitDialog();
        openings.push_back({name_, CurrentUnit, CurrentCard, builtOnCard_});
        return true;
    }

private:
    std::string name_;
    int builtOnCard_;
};

CardEditorEntry Fake(const char* name, bool pages = false) {
    return {name, [name] { return std::make_unique<FakeEditor>(name); }, pages};
}

class CardEditorDispatchTest : public UiTest {
protected:
    void SetUp() override {
        StartNewProject();
        Settings().SetI32(ProjectSettings::kUnitCount, 3);
        for (CardTypeRow& row : Project().cardTypes.rows) row.Offered() = 1;
        CurrentUnit = 2;
        Unit(2).UnitType() = 1;
        openings.clear();
        RegisterCardEditor({{64, 69}}, Fake("A"));
        RegisterCardEditor({{118, 118}}, Fake("Twin4"));
        RegisterCardEditor({{248, 248}}, Fake("Router", true));
        RegisterCardEditor({{103, 103}}, {});  // no editor yet
        window.SelectBaseUnit(2);
        window.Create();
        MissingNamesNoticeSuppressed = 1;
    }
    void TearDown() override {
        window.DestroyWindow();
        for (auto range : {std::pair{64, 69}, {118, 118}, {248, 248}})
            RegisterCardEditor({range}, {});
        PageReopenFlag = ReopenEditorFlag = 0;
    }
    CardRecord& Place(int slot, int type, const char* label = "K 21") {
        CardRecord& c = Card(2, slot);
        c.Clear();
        c.Type() = static_cast<uint8_t>(type);
        c.SetLabel(0, label);
        return c;
    }
    R_SystemDlg window;
};

TEST_F(CardEditorDispatchTest, EveryTypeHasThePartsEditorClass) {
    struct Case {
        int type;
        const char* className;
    };
    const Case cases[] = {
        {0, "Karte_A_Dlg"},
        {1, nullptr},
        {63, nullptr},
        {67, "Karte_A_Dlg"},
        {78, nullptr},
        {84, "Karte_ADR_Twin_Sheet"},
        {88, "Karte_A_TWIN_Sheet"},
        {92, "Karte_DVB_PAL_Twin_Sheet"},
        {97, "Karte_D_Dlg"},
        {98, "Karte_D_TWIN_Sheet"},
        {104, "Karte_QPSK_PAL"},
        {108, "Karte_DVBT_PAL"},
        {109, "Karte_Terr_Twin_Sheet"},
        {111, "Karte_AV_QAM_Dlg"},
        {119, nullptr},
        {247, "Karte_D_Twin4_Sheet"},
        {129, "Karte_DVB_PAL_Twin_Sheet"},
        {132, "Karte_Velio_Sheet"},
        {149, "Karte_Quad_SF_Sheet"},
        {162, "Karte_Quad_FMC_Sheet"},
        {194, "Karte_Quad_R_Sheet"},
        {196, "Karte_ServFilter_Sheet"},
        {205, "Karte_Quad_TC_Sheet"},
        {208, "Karte_D_TWIN_Sheet"},
        {221, "Karte_Velio_Sheet"},
        {231, "Karte_DVB_PAL_Twin_Sheet"},
        {243, nullptr},
        {248, "Karte_Router_Sheet"},
        {252, "Karte_ServFilter_Sheet"},
        {253, nullptr},
    };
    for (const Case& c : cases) {
        const char* name = CardEditorClassName(c.type);
        if (c.className)
            EXPECT_STREQ(name, c.className) << c.type;
        else
            EXPECT_EQ(name, nullptr) << c.type;
    }
    // Every type with a class is one of the eighteen.
    std::set<std::string> classes;
    for (int type = 0; type < 256; ++type)
        if (const char* name = CardEditorClassName(type)) classes.insert(name);
    EXPECT_EQ(classes.size(), 18u);
}

TEST_F(CardEditorDispatchTest, EditorOpensOnTheSlotAndTheRowsAreRefreshed) {
    Place(3, 64).U8(37) = 0x47;  // an output channel is assigned already
    ChannelOverviewDirty = 0;
    // The window last touched another slot: an editor that takes its layout from the card's
    // type when it is made would otherwise build the other card's editor on this record.
    CurrentCard = 7;
    host.ExpectDialog(IDD_TEXT_INPUT, [](Dialog& d) { d.Press(IDOK); });
    window.Press(BaseUnitDetailsId(3));
    ASSERT_EQ(openings.size(), 1u);
    EXPECT_EQ(openings[0].editor, "A");
    EXPECT_EQ(openings[0].unit, 2);
    EXPECT_EQ(openings[0].card, 3);
    EXPECT_EQ(openings[0].builtOnCard, 3);
    EXPECT_EQ(ChannelOverviewDirty, 1);
    host.VerifyAllUsed();
}

TEST_F(CardEditorDispatchTest, MessagesThatEndTheDispatch) {
    Place(0, 1);
    host.Expect("No parameters available!", IDOK);
    window.DispatchCardEditor(1);
    Place(1, 64, "");
    host.Expect("Please assign an output channel first!", IDOK);
    window.DispatchCardEditor(2);
    Place(2, 0);
    host.Expect("Should be read out the card type?", IDNO);
    window.DispatchCardEditor(3);
    EXPECT_TRUE(openings.empty());
    host.VerifyAllUsed();
    EXPECT_EQ(Card(2, 0).Type(), 1);
}

TEST_F(CardEditorDispatchTest, TypesWithoutEditorStillRefresh) {
    // A class not built yet says so; a type without parameters opens nothing; both refresh.
    Place(4, 103);
    ChannelOverviewDirty = 0;
    host.Expect("Information!", IDOK);
    window.DispatchCardEditor(5);
    EXPECT_NE(host.Prompts().at(0).text.find("Karte_D_Dlg"), std::string::npos);
    EXPECT_EQ(ChannelOverviewDirty, 1);
    Place(5, 119);
    ChannelOverviewDirty = 0;
    window.DispatchCardEditor(6);
    EXPECT_EQ(ChannelOverviewDirty, 1);
    EXPECT_TRUE(openings.empty());
    host.VerifyAllUsed();
}

TEST_F(CardEditorDispatchTest, TakenOverTypeOpensTheNewEditor) {
    Place(2, 64);
    host.ExpectDialog(IDD_TEXT_INPUT, [](Dialog& d) {
        // The installed card is a twin filter card: the editor takes its type over.
        Card(2, 2).Type() = 118;
        ReopenEditorFlag = 1;
        d.Press(IDOK);
    });
    host.ExpectDialog(IDD_TEXT_INPUT, [](Dialog& d) { d.Press(IDCANCEL); });
    window.DispatchCardEditor(3);
    ASSERT_EQ(openings.size(), 2u);
    EXPECT_EQ(openings[1].editor, "Twin4");
    EXPECT_EQ(openings[1].card, 2);
    host.VerifyAllUsed();
}

TEST_F(CardEditorDispatchTest, StaleReopenFlagAndPageFlag) {
    // A flag left set without a type change opens the editor once only.
    Place(2, 64);
    host.ExpectDialog(IDD_TEXT_INPUT, [](Dialog& d) {
        ReopenEditorFlag = 1;
        d.Press(IDCANCEL);
    });
    window.DispatchCardEditor(3);
    EXPECT_EQ(openings.size(), 1u);

    // The page flag re-opens the router editor, but not the others.
    Place(6, 248);
    int runs = 0;
    auto drive = [&runs](Dialog& d) {
        PageReopenFlag = ++runs < 2 ? 1 : 0;
        d.Press(IDOK);
    };
    host.ExpectDialog(IDD_TEXT_INPUT, drive).ExpectDialog(IDD_TEXT_INPUT, drive);
    window.DispatchCardEditor(7);
    EXPECT_EQ(runs, 2);
    openings.clear();
    PageReopenFlag = 1;
    host.ExpectDialog(IDD_TEXT_INPUT, [](Dialog& d) { d.Press(IDOK); });
    window.DispatchCardEditor(3);
    EXPECT_EQ(openings.size(), 1u);
    host.VerifyAllUsed();
    EXPECT_EQ(PageReopenFlag, 0) << "a stale mark does not outlive the dispatch";

    // A page re-open whose editor cannot be built ends the dispatch and the mark with it.
    host.ExpectDialog(IDD_TEXT_INPUT, [](Dialog& d) {
        PageReopenFlag = 1;
        RegisterCardEditor({{248, 248}}, {});
        d.Press(IDOK);
    });
    host.Expect("not available", IDOK);
    window.DispatchCardEditor(7);
    host.VerifyAllUsed();
    EXPECT_EQ(PageReopenFlag, 0);
}

}  // namespace

}  // namespace koprana
