/*
 * Exercises the helpers shared by the card input pages: hardware error texts and their box, combo
 * filling and selection, clearing of filters when an input goes off, and the status refresh. Each
 * test sets up card state through the fixture, calls a helper or clicks a control, then checks the
 * return value, the stored data and the prompts recorded by the fixture's host. Expected boxes are
 * queued with their answer before the action that raises them. Where a test runs several steps,
 * the later ones build on state left by the earlier ones.
 */
#include <gtest/gtest.h>

#include "QuadPageFixture.h"
#include "cards/quad/CardPageHelpers.h"
#include "cards/quad/Karte_Quad_SF_Input.h"
#include "resources/QuadInputTemplates.h"
#include "toolkit/WinTypes.h"

namespace koprana {
namespace {

using CardPageHelpers = QuadPageTest;

TEST_F(CardPageHelpers, ErrorInfoTextsListTheSetBitsInTheirOrder) {
    struct Case {
        int type;
        uint8_t first, second;
        int layout;
        const char* text;
    };
    // The second byte is listed from its high bit down: in the tuner layout 0x40 gives Expander
    // and 0x01 gives Demodulator 1. In the processor layout the line break belongs to each text
    // except RF-Converter A, the text for the lowest bit, so a list without that bit ends in a
    // break. 0x30 in the first byte adds nothing there, which is why 0xFF yields six lines and not
    // eight.
    for (const Case& c : {
             Case{156, 0x07, 0x7F, kTunerErrors,
                  "ASI Software version\nASI Software\nASI Hardware\nExpander\nTuner 4\nTuner "
                  "3\nTuner 2\nTuner 1\nDemodulator 2\nDemodulator 1"},
             Case{149, 0x07, 0x80, kTunerErrors, ""},  // ASI bits only on 156; bit 7 not shown
             Case{156, 0x00, 0x01, kTunerErrors, "Demodulator 1"},
             Case{192, 0x00, 0x00, kTunerErrors, ""},
             Case{149, 0xFF, 0x00, kProcessorErrors,
                  "SRAM Interface 1\nSRAM Interface 2\nProcessor-TSP Interface\nTSP Software "
                  "version\nTSP Software\nTSP Hardware\n"},
             Case{149, 0x30, 0x01, kProcessorErrors, "RF-Converter A"},
             Case{149, 0x00, 0xFE, kProcessorErrors,
                  "Temperature sensor\nProzessor-Flash Interface\nOszillator frequency\nCopy "
                  "protection\nI2C-Bus Expander B\nI2C-Bus Expander A\nRF-Converter B\n"},
         }) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(c.text, HardwareErrorText(c.type, c.first, c.second, c.layout));
    }
}

TEST_F(CardPageHelpers, ErrorInfoReadsTheStatusBlockAndShowsThePairOfTheLayout) {
    // Bytes 12 and 13 form the pair 0x02/0x41 of the tuner layout. Every other byte is zero, so
    // the 0x00/0x00 title further down proves that the processor layout reads a different pair.
    Place(156).configTables.PresetStatusBlock(
        {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x02, 0x41, 0x00, 0x00});
    SetType(156);
    Window owner;
    host.Expect("Error info (0x02/0x41)", IDOK);
    EXPECT_EQ(0, ShowHardwareErrorInfo(&owner, 0, kSlot, kTunerErrors));
    ASSERT_EQ(1u, host.Prompts().size());
    EXPECT_EQ("ASI Software\nExpander\nDemodulator 1", host.Prompts()[0].text);
    EXPECT_EQ(unsigned{MB_OK | MB_ICONINFORMATION}, host.Prompts()[0].type);
    const auto& requests = SimCard().configTables.requests;
    ASSERT_EQ(1u, requests.size());
    EXPECT_EQ(2, requests[0][0]) << "status table";
    EXPECT_EQ(2, requests[0][4]) << "item 2";

    // Drops the first box from the record, so that index 0 below means the processor box.
    host.ClearPrompts();
    host.Expect("Error info (0x00/0x00)", IDOK);
    EXPECT_EQ(0, ShowHardwareErrorInfo(&owner, 0, kSlot, kProcessorErrors));
    EXPECT_EQ("", host.Prompts().at(0).text) << "an all-clear pair still gets its box";
}

TEST_F(CardPageHelpers, ErrorInfoAfterAFailedReadShowsNoBox) {
    SetType(149);  // no card answers in the slot
    host.AnswerUnexpectedCautiously(true);
    Window owner;
    // A failed read returns 2, against 0 once the box has been shown. Other prompts may appear on
    // the way; the loop only rules out the error box itself.
    EXPECT_EQ(2, ShowHardwareErrorInfo(&owner, 0, kSlot, kTunerErrors));
    for (const std::string& text : host.PromptTexts())
        EXPECT_EQ(std::string::npos, text.find("Error info")) << text;
}

TEST_F(CardPageHelpers, SelectOrMarkSelectsAKnownNameAndMarksAMissingOneOnce) {
    static const DialogTemplate kList{1, "", {{10, ControlKind::ComboBox, "", 0, Style::kSort}}};
    Window w(&kList);
    ASSERT_TRUE(w.Create());
    ComboBox& c = w.Ctrl<ComboBox>(10);
    c.AddString("Astra 1");
    c.AddString("Hotbird");
    // The match ignores case: "hotbird" selects the existing "Hotbird" and the count stays at 2.
    ComboSelectOrMark(c, "hotbird");
    EXPECT_EQ("Hotbird", c.GetLBText(c.GetCurSel()));
    EXPECT_EQ(2, c.GetCount());
    // An unknown name is added between question marks and selected. The second call has to find
    // that marked entry again, otherwise the list would grow to four.
    ComboSelectOrMark(c, "Zeta");
    ComboSelectOrMark(c, "Zeta");
    EXPECT_EQ((std::vector<std::string>{"?Zeta?", "Astra 1", "Hotbird"}), Items(c))
        << "sorted lists place the mark by sort order";
    EXPECT_EQ("?Zeta?", c.GetLBText(c.GetCurSel()));
    ComboSelectOrMark(c, "");
    EXPECT_EQ(-1, c.GetCurSel());
    EXPECT_EQ(3, c.GetCount());
}

// The result is how many outputs, counted from 0, are looked at when an input is switched off. It
// depends on both page kind and card type, and can be 0.
TEST_F(CardPageHelpers, OutputsExaminedByPageAndType) {
    EXPECT_EQ(4, ExaminedOutputs(InputPageKind::QuadSf, 149));
    EXPECT_EQ(2, ExaminedOutputs(InputPageKind::QuadSf, 152));
    EXPECT_EQ(2, ExaminedOutputs(InputPageKind::QuadSf, 153));
    EXPECT_EQ(4, ExaminedOutputs(InputPageKind::QuadSfM, 248));
    EXPECT_EQ(2, ExaminedOutputs(InputPageKind::QuadSfM, 154));
    EXPECT_EQ(0, ExaminedOutputs(InputPageKind::QuadSfM, 204));
    EXPECT_EQ(0, ExaminedOutputs(InputPageKind::QuadSfM, 205));
    for (InputPageKind k : {InputPageKind::QuadTc4, InputPageKind::QuadR,
                            InputPageKind::ServiceFilter, InputPageKind::Router})
        EXPECT_EQ(4, ExaminedOutputs(k, 193));
}

// Input B's tables on every output, with entries and the drop bits set.
void FillInputB(CardDataArea& d) {
    // Each value differs from what InputBCleared expects, so untouched tables can't pass as
    // cleared. The service filter mode starts at 0x03 and must end at 0x02: bit 0 goes, bit 1
    // remains.
    for (int o = 0; o < 4; ++o) {
        ServiceFilterOf(d, o, 1).Mode() = 0x03;
        ServiceFilterOf(d, o, 1).Count() = 2;
        ServiceFilterOf(d, o, 1).SetServiceId(0, 0x1234);
        PidFilterOf(d, o, 1).Mode() = 0x01;
        PidFilterOf(d, o, 1).Count() = 1;
        PidRemapOf(d, o, 1).Count() = 3;
        ServiceRemapOf(d, o, 1).Count() = 4;
    }
}

// True only when all four tables of the output are reset; one leftover count or mode makes it
// false.
bool InputBCleared(CardDataArea& d, int o) {
    return ServiceFilterOf(d, o, 1).Mode() == 0x02 && ServiceFilterOf(d, o, 1).Count() == 0 &&
           PidFilterOf(d, o, 1).Mode() == 0 && PidFilterOf(d, o, 1).Count() == 0 &&
           PidRemapOf(d, o, 1).Count() == 0 && ServiceRemapOf(d, o, 1).Count() == 0;
}

TEST_F(CardPageHelpers, SwitchingAFrontEndOffAsksAndClearsTheExaminedOutputsOnly) {
    struct Case {
        int type;
        bool dive_r;
        int cleared;
    };
    for (const Case& c : {Case{152, false, 2}, Case{149, false, 4}, Case{193, true, 4}}) {
        SCOPED_TRACE(c.type);
        SetType(c.type);
        Data().Clear();
        // The flag must be set after Clear and before the page opens, because the page takes its
        // check mark from the stored data.
        Data().SetInputFlags(1, 0x01);
        FillInputB(Data());
        // Both page classes are handled through Karte_Quad_SF_Input, the base of
        // Karte_Quad_R_Input. Ownership moves into Open, so this pointer only borrows the page.
        Karte_Quad_SF_Input* page = &static_cast<Karte_Quad_SF_Input&>(
            Open(c.dive_r ? std::make_unique<Karte_Quad_R_Input>()
                          : std::make_unique<Karte_Quad_SF_Input>()));
        CheckBox& active = page->Ctrl<CheckBox>(IDC_QSI_ACTIVE + 1);
        ASSERT_EQ(BST_CHECKED, active.GetCheck());

        host.Expect("All PID-Filter for Input B will be deleted!", IDCANCEL);
        active.UserClick();
        EXPECT_EQ(BST_CHECKED, active.GetCheck()) << "Cancel puts the mark back";
        // Cancel must leave the tables of all four outputs alone, not just the mark.
        for (int o = 0; o < 4; ++o) EXPECT_FALSE(InputBCleared(Data(), o));
        EXPECT_EQ(0x01, Data().InputFlags(1) & 0x01);

        host.Expect("All PID-Filter for Input B will be deleted!", IDOK);
        active.UserClick();
        EXPECT_EQ(BST_UNCHECKED, active.GetCheck());
        // For type 152 outputs 0 and 1 must be cleared while 2 and 3 keep their filters; for 149
        // and 193 all four are cleared.
        for (int o = 0; o < 4; ++o) EXPECT_EQ(o < c.cleared, InputBCleared(Data(), o)) << o;
        EXPECT_EQ(0x1234, ServiceFilterOf(Data(), 0, 1).ServiceId(0)) << "entries stay";
        EXPECT_EQ(0, Data().InputFlags(1) & 0x01) << "the page was stored";
        EXPECT_EQ("Information", host.Prompts().back().caption);

        // Switching on again asks nothing, and nothing is left to ask about either.
        host.ClearPrompts();
        active.UserClick();
        EXPECT_EQ(0x01, Data().InputFlags(1) & 0x01);
        // With type 152 outputs 2 and 3 still hold filters here, yet no question comes: only the
        // examined outputs decide whether to ask.
        active.UserClick();
        EXPECT_TRUE(host.Prompts().empty());
        host.VerifyAllUsed();
    }
}

TEST_F(CardPageHelpers, NoYesListAndTheSharedOutputTab) {
    static const DialogTemplate kList{1, "", {{10, ControlKind::ComboBox, ""}}};
    Window w(&kList);
    ASSERT_TRUE(w.Create());
    FillNoYesCombo(w.Ctrl<ComboBox>(10));
    // The order matters as well as the texts: "No" has index 0 and "Yes" index 1.
    EXPECT_EQ((std::vector<std::string>{"No", "Yes"}), Items(w.Ctrl<ComboBox>(10)));
    EXPECT_EQ(0, SelectedOutputTab);
}

TEST_F(CardPageHelpers, AStatusRefreshRequestShowsTheStatusOnceAndKeepsWhatWasTyped) {
    SetType(192);
    Data().SetInputFlags(0, 1);
    auto& page = Open<Karte_Quad_SF_Input>();
    page.Ctrl<Edit>(IDC_QSI_TS_ID).UserType("4711");
    int shown = 0;
    std::string taken;
    // Stands in for the status display. It records what the page member holds at the time of the
    // call, then changes it, so both directions of the transfer can be checked.
    const auto show = [&] {
        ++shown;
        taken = page.m_TsId[0];
        page.m_TsId[0] = "overwritten";  // the page's values go back onto the page afterwards
    };
    int request = 0;
    // The request is passed as a variable because serving it sets it back to 0. A served request
    // runs in a fixed order: controls into members, callback, members back into controls. Without
    // the first step "4711" would be lost.
    ServeStatusRefresh(page, request, show);
    EXPECT_EQ(0, shown) << "no request, no refresh";
    request = 1;
    ServeStatusRefresh(page, request, show);
    EXPECT_EQ(1, shown);
    EXPECT_EQ(0, request);
    EXPECT_EQ("4711", taken) << "the typed text is taken before the status is shown";
    EXPECT_EQ("overwritten", page.GetDlgItemText(IDC_QSI_TS_ID));
    ServeStatusRefresh(page, request, show);
    EXPECT_EQ(1, shown) << "the request was served";
}

}  // namespace
}  // namespace koprana
