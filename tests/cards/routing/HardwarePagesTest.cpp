/*
 * Checks how two editable hardware pages and a read-only one translate between the bytes of a
 * card's data area and their controls. The table tests write raw bytes, open a fresh page, compare
 * what it shows, then leave it or pick an entry and compare the bytes again. The click tests stay
 * on one open page and check that a choice reaches the data at once and reshapes the dependent
 * controls. The page and the test share the same card data, so a test can change a byte behind an
 * open page and see the next handler pick it up. Card type and data must be set before the page is
 * opened, because the lists and selections are expected to match them from then on.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cards/routing/Karte_Router_Hardware_Page.h"
#include "cards/routing/Karte_ServFilter_Hardware.h"
#include "cards/routing/RoutingPageFixture.h"
#include "project/RoutingTables.h"
#include "resources/RoutingTemplates.h"

namespace koprana {
namespace {

using HardwarePagesTest = RoutingPageTest;

// Returns the entries in display order, so a comparison fails on a wrong order as well as on a
// missing entry.
std::vector<std::string> Items(const Window& w, int id) {
    std::vector<std::string> items;
    for (const ListItem& item : w.Ctrl<ComboBox>(id).Items()) items.push_back(item.text);
    return items;
}

// Opens the page on six byte patterns and leaves it without touching a control. What comes back is
// a normalised form of the input: values that the shown lists cannot express are replaced by 0, as
// are bypasses whose box is hidden.
TEST_F(HardwarePagesTest, RouterShowsTheHardwareBlockAndStoresItBack) {
    SetType(248);
    // The first five fields are the bytes put in, the middle ones the expected controls, and
    // `stored` the bytes expected afterwards. For example kind 0x34 selects entry 1 and comes back
    // as 0x04, losing its upper bits, while 0x35 selects entry 2 and comes back whole. The unknown
    // code 0x07 falls back to entry 0 and is stored as 0x00.
    struct Case {
        uint8_t kind, global, mode, bypassC, bypassD;
        int tunerSel;
        bool modeShown, cShown, dShown, bypassLabel;
        int bypassEntries, selC, selD;
        const char *labelD, *labelC, *labelInput;
        // Bytes 72-77 after leaving the page unchanged.
        uint8_t stored[6];
    } const cases[] = {
        {0x00,
         0,
         0,
         2,
         4,
         0,
         false,
         true,
         true,
         true,
         5,
         2,
         4,
         "Output D",
         "Output C",
         "Input D",
         {0x00, 0x00, 0, 0, 2, 4}},
        {0x34,
         0,
         1,
         0,
         1,
         1,
         false,
         true,
         true,
         true,
         5,
         0,
         1,
         "Output D",
         "Output C",
         "Input D",
         {0x04, 0x04, 0, 1, 0, 1}},
        // The cable/terrestrial kind keeps its input standard in bits 4-7.
        {0x35,
         1,
         0,
         3,
         2,
         2,
         true,
         true,
         false,
         true,
         4,
         3,
         0,
         "Output Global",
         "Output C",
         "Input Global",
         {0x35, 0x35, 1, 0, 3, 0}},
        // With two ASI inputs neither bypass exists.
        {0x00,
         1,
         1,
         2,
         2,
         0,
         true,
         false,
         false,
         false,
         5,
         0,
         0,
         "Output Global",
         "Input D",
         "Input Global",
         {0x00, 0x00, 1, 1, 0, 0}},
        // Global processing with one ASI input takes input D: no "Input D" to bypass.
        {0x00,
         1,
         0,
         4,
         0,
         0,
         true,
         true,
         false,
         true,
         4,
         0,
         0,
         "Output Global",
         "Output C",
         "Input Global",
         {0x00, 0x00, 1, 0, 0, 0}},
        // Bypass values outside the list, and a tuner code the lists do not know.
        {0x07,
         0,
         0,
         5,
         7,
         0,
         false,
         true,
         true,
         true,
         5,
         0,
         0,
         "Output D",
         "Output C",
         "Input D",
         {0x00, 0x00, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << int(c.kind) << " global " << int(c.global)
                                        << " mode " << int(c.mode));
        // All six bytes are rewritten for each case, since the data area is carried over from the
        // case before.
        CardDataArea& d = Data();
        d.InputKind(0) = c.kind;
        d.InputKind(1) = c.kind;
        d.bytes[74] = c.global;
        d.bytes[75] = c.mode;
        // With global processing on and mode 0 the list of output C has four entries, indexes 0 to
        // 3. A stored 4 therefore lies outside it, shows as "None" and is written back as 0.
        d.bytes[76] = c.bypassC;
        d.bytes[77] = c.bypassD;
        Karte_Router_Hardware_Page page;
        Open(page);
        EXPECT_EQ(Sel(page, IDC_RH_TUNER_A), c.tunerSel);
        EXPECT_EQ(Sel(page, IDC_RH_TUNER_B), c.tunerSel);
        // Tuner B mirrors tuner A and cannot be operated, so one choice governs both kind bytes.
        EXPECT_FALSE(Enabled(page, IDC_RH_TUNER_B));
        EXPECT_EQ(page.IsDlgButtonChecked(IDC_RH_GLOBAL), c.global);
        EXPECT_EQ(Shown(page, IDC_RH_MODE), c.modeShown);
        EXPECT_EQ(Shown(page, IDC_RH_BYPASS_C), c.cShown);
        EXPECT_EQ(Shown(page, IDC_RH_BYPASS_D), c.dShown);
        EXPECT_EQ(Shown(page, IDC_RH_LABEL_BYPASS), c.bypassLabel);
        EXPECT_EQ(Count(page, IDC_RH_BYPASS_C), c.bypassEntries);
        EXPECT_EQ(Sel(page, IDC_RH_BYPASS_C), c.selC);
        EXPECT_EQ(Sel(page, IDC_RH_BYPASS_D), c.selD);
        EXPECT_EQ(page.GetDlgItemText(IDC_RH_LABEL_D), c.labelD);
        EXPECT_EQ(page.GetDlgItemText(IDC_RH_LABEL_C), c.labelC);
        EXPECT_EQ(page.GetDlgItemText(IDC_RH_LABEL_INPUT), c.labelInput);

        // Set after the page is open, so that the result shows what leaving does to the flags. Bit
        // 0 of the fourth input is cleared when input D does not exist in the chosen
        // configuration, turning 0x0007 into 0x0006; the other two bits must survive.
        d.SetInputFlags(3, 0x0007);
        EXPECT_TRUE(page.OnKillActive());
        // The message is the offset from byte 72, so a failure at 4 means byte 76, the bypass of
        // output C.
        for (int k = 0; k < 6; ++k) EXPECT_EQ(int(d.bytes[72 + k]), int(c.stored[k])) << k;
        EXPECT_EQ(d.InputFlags(3), InputDExists(d) ? 0x0007 : 0x0006);
        // Leaving stores the values without reporting a changed page set; that report belongs to a
        // choice of tuner kind.
        EXPECT_EQ(page.pageSetChanged, 0);
    }
}

// Follows one open page through a chain of user actions. The steps build on each other: the state
// left by one block is the starting point of the next.
TEST_F(HardwarePagesTest, RouterListsAndHandlers) {
    SetType(248);
    Karte_Router_Hardware_Page page;
    Open(page);
    EXPECT_EQ(Items(page, IDC_RH_TUNER_A), (std::vector<std::string>{"DVB-S2", "ASI", "DVB-CT2"}));
    EXPECT_EQ(Items(page, IDC_RH_MODE), (std::vector<std::string>{"1 ASI-Input  / 1 ASI-Output",
                                                                  "2 ASI-Inputs / No ASI-Output"}));
    EXPECT_EQ(Items(page, IDC_RH_BYPASS_D),
              (std::vector<std::string>{"None", "Input A", "Input B", "Input C", "Input D"}));

    // The tuner kind: stored at once in both bytes, and the editor is told.
    CardDataArea& d = Data();
    // Written behind the open page. Choosing ASI must replace the whole byte, so the 0x30
    // disappears and 0x04 remains.
    d.InputKind(0) = 0x30;
    page.Ctrl<ComboBox>(IDC_RH_TUNER_A).UserSelect(1);
    EXPECT_EQ(d.InputKind(0), 0x04);
    EXPECT_EQ(d.InputKind(1), 0x04);
    EXPECT_EQ(page.pageSetChanged, 1);
    EXPECT_EQ(Sel(page, IDC_RH_TUNER_B), 1);
    // The upper bits are taken from the byte as it stands at the moment of the choice, not from
    // when the page was opened: 0x64 keeps 0x60 and gets the low part 0x05, giving 0x65.
    d.InputKind(0) = 0x64;
    page.Ctrl<ComboBox>(IDC_RH_TUNER_A).UserSelect(2);
    EXPECT_EQ(d.InputKind(0), 0x65) << "DVB-CT2 keeps bits 4-7";
    page.Ctrl<ComboBox>(IDC_RH_TUNER_A).UserSelect(0);
    EXPECT_EQ(d.InputKind(0), 0x00);
    EXPECT_EQ(d.InputKind(1), 0x00);

    // Global processing reloads the page at once; switching it off again keeps the mode.
    page.Ctrl<CheckBox>(IDC_RH_GLOBAL).UserClick();
    EXPECT_EQ(d.bytes[74], 1);
    EXPECT_TRUE(Shown(page, IDC_RH_MODE));
    // Input D is used up by global processing, so its entry leaves the bypass list and five
    // entries become four.
    EXPECT_EQ(Count(page, IDC_RH_BYPASS_C), 4);
    page.Ctrl<ComboBox>(IDC_RH_MODE).UserSelect(1);
    EXPECT_EQ(d.bytes[75], 1);
    // With two ASI inputs the third connector changes from an output to an input, which the label
    // has to follow.
    EXPECT_EQ(page.GetDlgItemText(IDC_RH_LABEL_C), "Input D");
    page.Ctrl<CheckBox>(IDC_RH_GLOBAL).UserClick();
    EXPECT_EQ(d.bytes[74], 0);
    EXPECT_EQ(d.bytes[75], 1);
    EXPECT_EQ(page.GetDlgItemText(IDC_RH_LABEL_D), "Output D");
    EXPECT_EQ(Count(page, IDC_RH_BYPASS_C), 5);

    // A bypass set to "None" asks to check the output's filters; setting one does not.
    page.Ctrl<ComboBox>(IDC_RH_BYPASS_C).UserSelect(2);
    EXPECT_TRUE(host.Prompts().empty());
    // The answer is queued before the selection because the prompt comes up while UserSelect is
    // still running. The string matched here is the prompt's text; the caption is checked
    // separately at the end.
    host.Expect("Please check the SID/PID-Parameter of output C!", IDOK);
    page.Ctrl<ComboBox>(IDC_RH_BYPASS_C).UserSelect(0);
    page.Ctrl<ComboBox>(IDC_RH_BYPASS_D).UserSelect(4);
    host.Expect("Please check the SID/PID-Parameter of output D!", IDOK);
    page.Ctrl<ComboBox>(IDC_RH_BYPASS_D).UserSelect(0);
    host.VerifyAllUsed();
    EXPECT_EQ(host.Prompts().back().caption, "Information!");
}

// The same list index means different kinds depending on the card type, so index and stored byte
// have to be read together. Types 249 and 251 have no ASI entry: index 1 stores 0x05 there, but
// 0x04 for type 196.
TEST_F(HardwarePagesTest, ServiceFilterTunerListsAndOptionsByType) {
    struct Case {
        // In `options` 0x80 is the CI box and 0x40 the cascade box. Cascade counts only together
        // with CI: 0x40 alone shows unchecked and is stored as 0x00, and 0x7F becomes 0x00 as
        // well. From 0xFF just the two known bits remain, 0xC0.
        int type;
        uint8_t kind, options;
        std::vector<std::string> list;
        int sel;
        bool ci, cascade, cascadeEnabled;
        int choose;  // -1: leave the list
        uint8_t kindAfter, optionsAfter;
    } const cases[] = {
        {249, 0x05, 0xC0, {"DVB-S2", "DVB-CT2"}, 1, true, true, true, -1, 0x05, 0xC0},
        {249, 0x35, 0x00, {"DVB-S2", "DVB-CT2"}, 1, false, false, false, 0, 0x00, 0x00},
        {251, 0x04, 0x7F, {"DVB-S2", "DVB-CT2"}, 0, false, false, false, 1, 0x05, 0x00},
        {250, 0x04, 0x80, {"DVB-S2", "ASI", "DVB-CT2"}, 1, true, false, true, -1, 0x04, 0x80},
        {252, 0x25, 0x40, {"DVB-S2", "ASI", "DVB-CT2"}, 2, false, false, false, -1, 0x25, 0x00},
        {196, 0x00, 0xFF, {"DVB-S2", "ASI", "DVB-CT2"}, 0, true, true, true, 1, 0x04, 0xC0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.type << " kind " << int(c.kind));
        SetType(c.type);
        CardDataArea& d = Data();
        d.InputKind(0) = c.kind;
        d.InputKind(1) = c.kind;
        d.HardwareFlags() = c.options;
        Karte_ServFilter_Hardware page;
        Open(page);
        EXPECT_EQ(Items(page, IDC_SH_TUNER_A), c.list);
        // Kind 0x04 on type 251 has no matching entry, so the selection falls back to 0.
        EXPECT_EQ(Sel(page, IDC_SH_TUNER_A), c.sel);
        EXPECT_EQ(Sel(page, IDC_SH_TUNER_B), c.sel);
        EXPECT_FALSE(Enabled(page, IDC_SH_TUNER_B));
        EXPECT_EQ(page.IsDlgButtonChecked(IDC_SH_CI) != 0, c.ci);
        EXPECT_EQ(page.IsDlgButtonChecked(IDC_SH_CASCADE) != 0, c.cascade);
        EXPECT_EQ(Enabled(page, IDC_SH_CASCADE), c.cascadeEnabled);
        // A chosen entry must reach the data without leaving the page, so OnKillActive is called
        // just in the other branch. The option byte is already normalised at that point too, as
        // 0xFF to 0xC0 shows for type 196.
        if (c.choose >= 0) {
            page.Ctrl<ComboBox>(IDC_SH_TUNER_A).UserSelect(c.choose);
            EXPECT_EQ(page.pageSetChanged, 1);
        } else {
            page.OnKillActive();
            EXPECT_EQ(page.pageSetChanged, 0);
        }
        EXPECT_EQ(d.InputKind(0), c.kindAfter);
        EXPECT_EQ(d.InputKind(1), c.kindAfter);
        EXPECT_EQ(d.HardwareFlags(), c.optionsAfter);
    }
}

TEST_F(HardwarePagesTest, ServiceFilterCascadeFollowsTheCiBox) {
    SetType(250);
    Data().HardwareFlags() = 0x00;
    Karte_ServFilter_Hardware page;
    Open(page);
    EXPECT_FALSE(Enabled(page, IDC_SH_CASCADE));
    page.Ctrl<CheckBox>(IDC_SH_CI).UserClick();
    // The CI box has its own change counter, separate from pageSetChanged.
    EXPECT_EQ(page.camOptionChanged, 1);
    EXPECT_EQ(Data().HardwareFlags(), 0x80);
    EXPECT_TRUE(Enabled(page, IDC_SH_CASCADE));
    page.Ctrl<CheckBox>(IDC_SH_CASCADE).UserClick();
    // The cascade bit is added to the CI bit, 0x80 and 0x40 giving 0xC0.
    EXPECT_EQ(Data().HardwareFlags(), 0xC0);
    // Clearing CI unchecks and disables the cascade; it is not stored without CI.
    page.Ctrl<CheckBox>(IDC_SH_CI).UserClick();
    EXPECT_EQ(page.IsDlgButtonChecked(IDC_SH_CASCADE), 0);
    EXPECT_FALSE(Enabled(page, IDC_SH_CASCADE));
    // The flags are compared after leaving, so a stale cascade state written at that point would
    // show up as well.
    page.OnKillActive();
    EXPECT_EQ(Data().HardwareFlags(), 0x00);
}

// The tuner selection follows from the card type: types 204 and 205 show entry 1, the others in
// the table entry 0. The option byte is still normalised on leaving, with 0x80 for CI and 0x20 for
// AC3. Types 198 and 200 show neither option, so their 0xA0 is stored as 0x00.
TEST_F(HardwarePagesTest, TranscoderShowsItsTunersAndOptionsReadOnly) {
    struct Case {
        int type;
        uint8_t options;
        bool rowsCd;
        int sel;
        bool ci, ac3;
        uint8_t after;
    } const cases[] = {
        {200, 0xA0, true, 0, false, false, 0x00}, {204, 0xFF, false, 1, true, true, 0xA0},
        {202, 0x20, false, 0, false, true, 0x20}, {198, 0xA0, false, 0, false, false, 0x00},
        {205, 0x80, false, 1, true, false, 0x80},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        SetType(c.type);
        Data().InputKind(0) = 0x05;  // not read by this page
        Data().HardwareFlags() = c.options;
        Karte_Quad_TC_Hardware page;
        Open(page);
        EXPECT_EQ(Shown(page, IDC_TH_TUNER_A + 2), c.rowsCd);
        EXPECT_EQ(Shown(page, IDC_TH_TUNER_A + 3), c.rowsCd);
        // The four tuner boxes have consecutive ids. All four are checked even where rows C and D
        // are hidden, since the selection is set regardless.
        for (int k = 0; k < 4; ++k) {
            EXPECT_EQ(Sel(page, IDC_TH_TUNER_A + k), c.sel);
            EXPECT_FALSE(Enabled(page, IDC_TH_TUNER_A + k));
        }
        EXPECT_EQ(page.IsDlgButtonChecked(IDC_TH_CI) != 0, c.ci);
        EXPECT_EQ(page.IsDlgButtonChecked(IDC_TH_AC3) != 0, c.ac3);
        page.OnKillActive();
        EXPECT_EQ(Data().HardwareFlags(), c.after);
        // Kind 0x05 must survive the visit, which shows that leaving this page does not write the
        // tuner kind.
        EXPECT_EQ(Data().InputKind(0), 0x05);
    }
}

}  // namespace
}  // namespace koprana
