/*
 * Checks the dialog that edits, for one output, which CA system ids and operator pairs pass from
 * each of four inputs. The tests fill the tables in the card data, open the dialog, act through
 * its controls and scripted prompts, then read the tables again. The dialog shows one input at a
 * time and stores it when another input is chosen or OK is pressed, while Escape stores nothing.
 * Output and tables must be set before the dialog is created, and prompt answers queued before the
 * press that needs them.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "RoutingPageFixture.h"
#include "cards/routing/Karte_Router_MTP_Config_Sheet.h"
#include "cards/routing/Karte_Router_Offline_CAT.h"
#include "project/RoutingTables.h"
#include "resources/RoutingTemplates.h"
#include "resources/ShellDialogs.h"
#include "toolkit/WinTypes.h"

namespace koprana {
namespace {

// Compared as a whole with the prompt text, so it must match the dialog's wording character for
// character.
const char* const kInconsistent =
    "Achtung, nicht alle zu bearbeitenden CA-Descriptoren() werden gepasst!";

class CatConfigTest : public RoutingPageTest {
protected:
    void SetUp() override {
        RoutingPageTest::SetUp();
        SetType(248);
        // All four inputs start active. A test that needs an inactive one switches it off before
        // opening the dialog.
        for (int i = 0; i < 4; ++i) Data().SetInputFlags(i, 1);
    }
    void TearDown() override {
        // The dialog is closed while the fixture's data still exists, before the base class takes
        // it down.
        dialog.DestroyWindow();
        RoutingPageTest::TearDown();
    }
    // Returns a view, so assigning through the result changes the table in the card data.
    CaIdSelection Ca(int o, int i) { return CaIdSelectionOf(Data(), o, i); }
    OperatorIdList Ops(int o, int i) { return OperatorIdListOf(Data(), o, i); }
    void Open(int output) {
        dialog.m_Output = output;
        // A failed ASSERT leaves this helper only; the calling test goes on.
        ASSERT_TRUE(dialog.Create());
    }
    std::vector<std::string> Items(int id) {
        std::vector<std::string> items;
        const ComboBox& c = dialog.Ctrl<ComboBox>(id);
        for (int k = 0; k < c.GetCount(); ++k) items.push_back(c.GetLBText(k));
        return items;
    }
    // The text-input prompts answer with these texts, in order.
    void Type(std::initializer_list<std::string> texts) {
        // Each text is captured by value because the prompts open later, when the list passed in
        // is already gone.
        for (const std::string& t : texts)
            host.ExpectDialog(IDD_TEXT_INPUT, [t](Dialog& d) {
                d.Ctrl<Edit>(IDC_TEXT_INPUT_EDIT).UserType(t);
                d.Press(IDOK);
            });
    }
    // Relies on consecutive control ids for the four radio buttons, with input 0 at
    // IDC_CAT_INPUT_A.
    void ClickInput(int i) { dialog.Ctrl<RadioButton>(IDC_CAT_INPUT_A + i).UserClick(); }
    Karte_Router_Offline_CAT dialog;
};

TEST_F(CatConfigTest, ListsShowTheTablesOfTheSelectedInput) {
    Data().SetInputFlags(3, 0);
    Ca(1, 0).Count() = 2;
    // Stored as 1702, 0500 but expected as 0500, 1702: the list is shown sorted, not in table
    // order.
    Ca(1, 0).SetId(0, 0x1702);
    Ca(1, 0).SetId(1, 0x0500);
    Ops(1, 0).Count() = 2;
    Ops(1, 0).Set(0, 0x0500, 0x0021);
    Ops(1, 0).Set(1, 0x1702, 0xABCD);
    // Bit 0 of the flags means that all CA systems pass, and it wins over the count of 1 set
    // beside it.
    Ca(1, 1).Flags() = 1;
    Ca(1, 1).Count() = 1;
    Ca(1, 2).Count() = 40;  // beyond the room: what fits is shown
    Open(1);
    EXPECT_EQ(dialog.SelectedInput(), 0);
    EXPECT_FALSE(dialog.GetDlgItem(IDC_CAT_INPUT_A + 3)->IsWindowEnabled()) << "inactive input";
    EXPECT_EQ(Items(IDC_CAT_CA_LIST), (std::vector<std::string>{"0500", "1702"}));
    EXPECT_EQ(Items(IDC_CAT_OP_LIST), (std::vector<std::string>{"0500 (0021)", "1702 (ABCD)"}));
    EXPECT_EQ(dialog.Ctrl<ComboBox>(IDC_CAT_CA_LIST).GetCurSel(), 0);
    ClickInput(1);
    // The input left is stored back as shown.
    EXPECT_EQ(Ops(1, 0).Count(), 2);
    EXPECT_EQ(Ops(1, 0).From(1), 0x1702);
    EXPECT_EQ(Ops(1, 0).To(1), 0xABCD);
    EXPECT_EQ(Items(IDC_CAT_CA_LIST), (std::vector<std::string>{"all"}));
    EXPECT_EQ(Items(IDC_CAT_OP_LIST), (std::vector<std::string>{"none"}));
    ClickInput(2);
    EXPECT_EQ(Items(IDC_CAT_CA_LIST).size(), 16u);
}

TEST_F(CatConfigTest, TheCatSourceInputIsTheOnlyOneAndTheOthersPassAll) {
    auto prepare = [this](int o, uint16_t source) {
        // The source word is the input index plus 9: 0x000B selects index 2 and 0x000C index 3.
        // Every input gets one id first, so that a change to the others is visible.
        SiConfigurationOf(Data(), o).SetWord(SiConfiguration::kCatSource, source);
        for (int i = 0; i < 4; ++i) {
            Ca(o, i).Count() = 1;
            Ca(o, i).SetId(0, 0x0100);
        }
    };
    auto check = [this](Karte_Router_Offline_CAT& shown, int o, int source) {
        EXPECT_EQ(shown.SelectedInput(), source);
        // Opening alone rewrites the tables. With source 2, inputs 0, 1 and 3 end with count 0 and
        // the "all" bit set, while input 2 keeps its one id.
        for (int i = 0; i < 4; ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(shown.GetDlgItem(IDC_CAT_INPUT_A + i)->IsWindowEnabled(), i == source);
            EXPECT_EQ(Ca(o, i).Count(), i == source ? 1 : 0);
            EXPECT_EQ(Ca(o, i).Flags() & 1, i == source ? 0 : 1);
        }
    };
    {
        prepare(3, 0x000C);  // input D
        Karte_Router_Offline_CAT other;
        other.m_Output = 3;
        ASSERT_TRUE(other.Create());
        check(other, 3, 3);
        other.DestroyWindow();
    }
    prepare(0, 0x000B);  // input C
    Open(0);
    check(dialog, 0, 2);
    // Escape keeps what the opening wrote and stores nothing of what is shown.
    Type({"0200"});
    dialog.Press(IDC_CAT_CA_ADD);
    // The added 0200 exists in the list shown only, so the stored count stays at 1.
    dialog.UserEscape();
    EXPECT_EQ(Ca(0, 2).Count(), 1);
    EXPECT_EQ(Ca(0, 0).Flags() & 1, 1);
}

TEST_F(CatConfigTest, AddingDeletingAndTheConsistencyRule) {
    Open(0);
    // With "all" any operator pair is accepted.
    Type({"0500", "21"});
    dialog.Press(IDC_CAT_OP_ADD);
    Type({"0500", "22", "0500", "22"});
    dialog.Press(IDC_CAT_OP_ADD);
    dialog.Press(IDC_CAT_OP_ADD);
    EXPECT_EQ(Items(IDC_CAT_OP_LIST), (std::vector<std::string>{"0500 (0021)", "0500 (0022)"}))
        << "one CA system with two operators; the same pair only once";
    // Choosing another input stores the one being left, which makes its table readable below.
    ClickInput(1);
    EXPECT_EQ(Ops(0, 0).Count(), 2);
    EXPECT_EQ(Ops(0, 0).To(1), 0x0022);
    EXPECT_EQ(Ca(0, 0).Flags() & 1, 1);
    ClickInput(0);

    // A CA list that does not pass 0500 refuses the input switch and the close.
    Type({"1702", "1702"});
    dialog.Press(IDC_CAT_CA_ADD);
    dialog.Press(IDC_CAT_CA_ADD);
    EXPECT_EQ(Items(IDC_CAT_CA_LIST), (std::vector<std::string>{"1702"}));
    host.Expect("Information", IDOK);
    ClickInput(1);
    EXPECT_EQ(host.Prompts().back().text, kInconsistent);
    EXPECT_EQ(dialog.SelectedInput(), 0);
    // The click had moved the radio button, so the refusal must also set it back to the input
    // still shown.
    EXPECT_EQ(dialog.IsDlgButtonChecked(IDC_CAT_INPUT_A), 1);
    EXPECT_EQ(Ca(0, 0).Count(), 1) << "stored although refused";
    EXPECT_EQ(Ca(0, 0).Flags() & 1, 0);
    host.Expect("Information", IDOK);
    dialog.Press(IDOK);
    EXPECT_FALSE(dialog.IsEnded());

    // Deleting the last CA entry shows "all" again, stored as bit 0 and count 0.
    dialog.Press(IDC_CAT_CA_DELETE);
    EXPECT_EQ(Items(IDC_CAT_CA_LIST), (std::vector<std::string>{"all"}));
    dialog.Press(IDC_CAT_CA_DELETE);
    EXPECT_EQ(Items(IDC_CAT_CA_LIST), (std::vector<std::string>{"all"}));
    // With "all" in force the operators of 0500 are covered again, so the same OK that was refused
    // now closes the dialog.
    dialog.Press(IDOK);
    EXPECT_TRUE(dialog.IsEnded());
    EXPECT_EQ(Ca(0, 0).Flags() & 1, 1);
    EXPECT_EQ(Ca(0, 0).Count(), 0);
}

TEST_F(CatConfigTest, SixteenEntriesAtMostAndNoValueCut) {
    Open(0);
    for (int k = 0; k < 16; ++k) {
        // Gives "100" to "115", read as hexadecimal 0100 to 0115: sixteen different ids, so none
        // is dropped as a duplicate.
        const std::string id = std::to_string(100 + k);
        host.ExpectDialog(IDD_TEXT_INPUT, [id](Dialog& d) {
            d.Ctrl<Edit>(IDC_TEXT_INPUT_EDIT).UserType(id);
            d.Press(IDOK);
        });
        dialog.Press(IDC_CAT_CA_ADD);
    }
    EXPECT_EQ(Items(IDC_CAT_CA_LIST).size(), 16u);
    for (int list : {IDC_CAT_CA_LIST, IDC_CAT_OP_LIST}) {
        SCOPED_TRACE(list);
        if (list == IDC_CAT_OP_LIST)
            for (int k = 0; k < 16; ++k) {
                // CA system 0101 is in the list filled above and is not the entry deleted later,
                // so the pairs stay consistent up to the final OK.
                Type({"0101", std::to_string(k)});
                dialog.Press(IDC_CAT_OP_ADD);
            }
        host.ClearPrompts();
        host.Expect("Information", IDOK);
        // No text prompt is queued: the full list must be noticed before any input is asked for.
        dialog.Press(list == IDC_CAT_CA_LIST ? IDC_CAT_CA_ADD : IDC_CAT_OP_ADD);
        ASSERT_EQ(host.Prompts().size(), 1u);
        EXPECT_EQ(host.Prompts()[0].text, "Max. 16 CA_System_IDs möglich");
        EXPECT_EQ(host.Prompts()[0].type, MB_OK | MB_ICONINFORMATION);
        EXPECT_TRUE(dialog.Ctrl<ComboBox>(list).IsDroppedDown());
    }

    // A typed ID wider than 16 bits is refused; a text without a number counts as 0.
    dialog.Press(IDC_CAT_OP_DELETE);
    dialog.Press(IDC_CAT_CA_DELETE);
    Type({"10100"});
    host.Expect("Information", IDOK);
    dialog.Press(IDC_CAT_CA_ADD);
    // 10100 cut to 16 bits would be 0100, the very id just deleted, so finding it again would
    // reveal a cut.
    EXPECT_EQ(dialog.Ctrl<ComboBox>(IDC_CAT_CA_LIST).FindStringExact(-1, "0100"), CB_ERR)
        << "never cut to its low 16 bits";
    EXPECT_EQ(Items(IDC_CAT_CA_LIST).size(), 15u);
    Type({"xyz"});
    dialog.Press(IDC_CAT_CA_ADD);
    EXPECT_EQ(Items(IDC_CAT_CA_LIST)[0], "0000");
    // Cancel on the operator prompt adds nothing.
    host.ExpectDialog(IDD_TEXT_INPUT, [](Dialog& d) {
        d.Ctrl<Edit>(IDC_TEXT_INPUT_EDIT).UserType("0100");
        d.Press(IDOK);
    });
    host.ExpectDialog(IDD_TEXT_INPUT, [](Dialog& d) { d.Press(IDCANCEL); });
    dialog.Press(IDC_CAT_OP_ADD);
    EXPECT_EQ(Items(IDC_CAT_OP_LIST).size(), 15u);
    dialog.Press(IDOK);
    EXPECT_TRUE(dialog.IsEnded());
    // The CA list went from 16 to 15 by the deletion and back to 16 with 0000. The operator list
    // stays at 15 because its second prompt was cancelled.
    EXPECT_EQ(Ca(0, 0).Count(), 16);
    EXPECT_EQ(Ops(0, 0).Count(), 15);
}

TEST_F(CatConfigTest, TheTsrTabOpensItForItsOutput) {
    SiConfigurationOf(Data(), 1).SetWord(SiConfiguration::kFlags, 0x0019);
    SelectedOutputTab = 1;
    Karte_Router_MTP_Config_Sheet sheet;
    ShownPage shown(sheet);
    // Starts at a value no output has, so a dialog that never opened would fail the check below.
    int output = -1;
    host.ExpectDialog(IDD_CAT_CONFIG, [&output](Dialog& d) {
        // The cast relies on the expected dialog id belonging to this class.
        output = static_cast<Karte_Router_Offline_CAT&>(d).m_Output;
        d.UserEscape();
    });
    sheet.Tab(1).Press(IDC_TSR_CAT_CONFIG);
    host.RunFor(TsrConfigSheet::kTimerMs);
    EXPECT_EQ(output, 1);
    // The selected tab is global and would otherwise carry over into later tests.
    SelectedOutputTab = 0;
}

}  // namespace
}  // namespace koprana
