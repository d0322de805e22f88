#include <gtest/gtest.h>

#include "QuadPageFixture.h"
#include "cards/quad/Karte_Quad_SF_Input.h"
#include "cards/quad/Karte_Quad_SF_Output.h"
#include "project/CardHelpers.h"
#include "project/RoutingTables.h"
#include "resources/QuadInputTemplates.h"
#include "toolkit/WinTypes.h"
#include "units/OutputChannels.h"

namespace koprana {
namespace {

class DiveSfPagesTest : public QuadPageTest {
protected:
    DiveSfPagesTest() {
        LoadBuiltInChannelTable(Project().channels);
        CardSetupFlags = 0;
    }
    ~DiveSfPagesTest() override {
        LoadBuiltInChannelTable(Project().channels);
        CardSetupFlags = 0;
    }
    static std::string Selected(const ComboBox& c) {
        return c.GetCurSel() < 0 ? "" : c.GetLBText(c.GetCurSel());
    }
    void NameInputs() {
        Rec().SetName(0, "A");
        Rec().SetName(1, "B");
        Data().SetInputName(2, "C");
        Data().SetInputName(3, "D");
    }
    int RowOf(uint16_t centre) {
        const ChannelTable& t = Project().channels;
        for (int r = 0; r < t.rowCount; ++r)
            if (t.rows[r].Frequency(1) == centre) return r;
        return -1;
    }
};

// A channel whose name is longer than the four characters of an output label: the label
// keeps "E 21" of "E 21A"; the page still shows the card's channel, not "free ".
TEST_F(DiveSfPagesTest, OutputPageShowsAChannelNamedLongerThanItsLabel) {
    for (int type : {149, 193}) {
        SCOPED_TRACE(type);
        LoadBuiltInChannelTable(Project().channels);
        const int row = RowOf(0x4740);
        ASSERT_GE(row, 0);
        Project().channels.rows[row].SetText(ChannelRow::kName2, ChannelRow::kTextWidth, "E 21A");
        Rec().Clear();
        SetType(type);
        NameInputs();
        Rec().SetOutputFrequency(0, 0x4740);
        Rec().SetOutputFrequency(1, 0x4820);
        OutputChannelText(0, CurrentUnit, CurrentCard, 1);
        ASSERT_EQ("E 21", Rec().Label(0));
        std::unique_ptr<PropertyPage> made;
        if (type == 193)
            made = std::make_unique<Karte_Quad_R_Output>();
        else
            made = std::make_unique<Karte_Quad_SF_Output>();
        auto& page = static_cast<Karte_Quad_SF_Output&>(Open(std::move(made)));
        EXPECT_EQ("E 21A", Selected(page.Ctrl<ComboBox>(IDC_QO_CHANNEL)));
        EXPECT_FALSE(page.GetDlgItem(IDC_QO_FREQUENCY)->IsWindowEnabled())
            << "a table channel is not typed as a free frequency";
    }
}

// A free frequency typed without its comma ("4740") is stored as 474,0 MHz; the paired
// output follows that value, not 4740 MHz (which the store would cut to 474,8 MHz).
TEST_F(DiveSfPagesTest, PairedOutputFollowsTheFrequencyAsItIsStored) {
    SetType(149);
    NameInputs();
    auto& page = Open<Karte_Quad_SF_Output>();
    ComboBox& grid = page.Ctrl<ComboBox>(IDC_QO_GRID);
    grid.UserSelect(grid.FindStringExact(-1, "8,00"));
    ComboBox& channel = page.Ctrl<ComboBox>(IDC_QO_CHANNEL);
    channel.UserSelect(channel.GetCount() - 1);
    page.Ctrl<Edit>(IDC_QO_FREQUENCY).UserType("4740");
    ASSERT_TRUE(page.OnKillActive());
    EXPECT_EQ(0x4740, Rec().OutputFrequency(0));
    EXPECT_EQ(0x4820, Rec().OutputFrequency(1)) << "A2 sits 0,8 MHz above A1";
}

// Switching a front end off deletes its filters after the question; when another front
// end's identity text is then refused, the page keeps the untick and the typed text to be
// corrected, instead of showing the front end active again with its filters gone.
TEST_F(DiveSfPagesTest, SwitchingAFrontEndOffIsNotUndoneByARefusedIdentity) {
    SetType(192);
    Data().SetInputFlags(0, 0x01);
    Data().SetInputFlags(1, 0x01);
    ServiceFilterOf(Data(), 0, 0).Count() = 2;
    auto& page = Open<Karte_Quad_SF_Input>();
    CheckBox& active = page.Ctrl<CheckBox>(IDC_QSI_ACTIVE);
    ASSERT_EQ(BST_CHECKED, active.GetCheck());
    page.Ctrl<Edit>(IDC_QSI_TS_ID + 1).UserType("abc");  // decimal display
    host.Expect("All PID-Filter for Input A will be deleted!", IDOK);
    host.Expect("Wrong input!", IDOK);
    active.UserClick();
    host.VerifyAllUsed();
    EXPECT_EQ(0, ServiceFilterOf(Data(), 0, 0).Count()) << "the filters were deleted";
    EXPECT_EQ(BST_UNCHECKED, active.GetCheck()) << "the confirmed switch-off was shown undone";
}

}  // namespace
}  // namespace koprana
