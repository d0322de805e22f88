/*
 * Checks the output configuration page of the quad cards by driving its sheet through a scripted
 * host and then reading the stored records. A test sets the card type, opens the sheet, changes
 * records or controls, and has the page stored, either directly or by leaving the sheet. It then
 * looks at the same records through short-lived views over the card data. Message boxes and text
 * prompts must be queued on the host before the click that raises them. The later tests cover the
 * offline routing check, which searches the stored filters and remaps for identifiers that reach
 * one output twice.
 */
#include <gtest/gtest.h>

#include "QuadPageFixture.h"
#include "cards/quad/Karte_Quad_SF_Config.h"
#include "resources/QuadSheetTemplates.h"
#include "resources/ShellDialogs.h"
#include "toolkit/WinTypes.h"

namespace koprana {
namespace {

// Fixture for the tests below. Outputs and inputs are counted from zero in its helpers, so
// Filter(1, 1) is the filter of the second output for the second input.
class ConfigPage : public QuadPageTest {
protected:
    // SelectedOutputTab is a global that outlives the sheet, and leaving a sheet can set it.
    // Without this reset, the tab chosen in one test would carry over into the next.
    ~ConfigPage() override { SelectedOutputTab = 0; }

    // The type has to be set before the sheet is opened, because the tabs, the visible controls
    // and the remap limit all depend on it.
    Karte_Quad_SF_Config_Sheet& OpenFor(int type) {
        SetType(type);
        return Open<Karte_Quad_SF_Config_Sheet>();
    }
    // These helpers return views, not snapshots: an assignment such as Filter(0, 0).Count() = 3
    // lands in Data(), and a view fetched after a store shows the new contents.
    SiConfiguration Si(int o) { return SiConfigurationOf(Data(), o); }
    ServiceFilterTable Filter(int o, int i) { return ServiceFilterOf(Data(), o, i); }
    PidRemapTable PidRemaps(int o, int i) { return PidRemapOf(Data(), o, i); }
    uint16_t SiWord(int o) { return Si(o).Word(SiConfiguration::kFlags); }
    // Types a value into the text prompt that the next "&Add" opens (nothing: Cancel).
    void Typed(const std::string& text, bool ok = true) {
        // The lambda runs only when the prompt opens, after Typed has returned, so it captures the
        // text by value. Prompts are answered in the order queued, which is why a remap, asking
        // for two values, needs two calls before its button is pressed.
        host.ExpectDialog(IDD_TEXT_INPUT, [text, ok](Dialog& d) {
            EXPECT_EQ("Data Input", d.GetWindowText());
            d.Ctrl<Edit>(IDC_TEXT_INPUT_EDIT).UserType(text);
            d.Press(ok ? IDOK : IDCANCEL);
        });
    }
    static std::vector<std::string> Entries(const ComboBox& c) { return Items(c); }
};

// Comparing whole vectors checks the number and order of the tabs as well as their texts, so one
// tab too many fails too.
TEST_F(ConfigPage, TabsByCardType) {
    struct Case {
        int type;
        std::vector<std::string> tabs;
    };
    for (const Case& c :
         {Case{151, {"Output A1", "Output A2", "Output A3", "Output A4"}},
          Case{149, {"Output A1", "Output A2", "Output B1", "Output B2"}},
          Case{192, {"Output A1", "Output A2", "Output B1", "Output B2"}},
          Case{152, {"Output A", "Output B"}}, Case{156, {"Output A", "Output B"}}}) {
        SCOPED_TRACE(c.type);
        Karte_Quad_SF_Config_Sheet& sheet = OpenFor(c.type);
        std::vector<std::string> tabs;
        for (int t = 0; t < sheet.Inner().GetPageCount(); ++t)
            tabs.push_back(sheet.Inner().GetTabText(t));
        EXPECT_EQ(c.tabs, tabs);
        EXPECT_EQ(0, sheet.Inner().GetActiveIndex()) << "loaded from the last tab down";
    }
}

// On this card type the page hides the service list and the identification group. Leaving it must
// still put the filters into a defined state, whatever they held before.
TEST_F(ConfigPage, ReducedPageOfTheTransmodulatorsStoresOnlyRemapsAndCat) {
    Karte_Quad_SF_Config_Sheet& sheet = OpenFor(149);
    Karte_Quad_SF_Config_Page& page = sheet.Page(0);
    EXPECT_EQ(0x11, SiWord(0)) << "loading ORs in the processing";
    EXPECT_FALSE(page.GetDlgItem(IDC_QC_SERVICES)->IsWindowVisible());
    EXPECT_FALSE(page.GetDlgItem(IDC_QC_GROUP_TS_ID)->IsWindowVisible());
    EXPECT_TRUE(page.GetDlgItem(IDC_QC_REMAP_TO_NULL)->IsWindowVisible());
    // Leftover entries that the page cannot show. They are planted so that the zero count after
    // the store proves the filter was emptied.
    Filter(0, 0).Count() = 3;
    page.Ctrl<CheckBox>(IDC_QC_CAT).SetCheck(1);
    page.Remaps().ResetContent();
    page.Remaps().AddString("0100 ==> 1FFF");
    sheet.OnKillActive();
    // The CAT tick adds 0x08 to the word found after loading: 0x11 | 0x08 = 0x19.
    EXPECT_EQ(0x19, SiWord(0));
    EXPECT_EQ(0x03, Filter(0, 0).Mode() & 0x03) << "drop filter, unreferenced PIDs sent";
    EXPECT_EQ(0, Filter(0, 0).Count());
    EXPECT_EQ(1, PidFilterOf(Data(), 0, 0).Mode() & 1);
    EXPECT_EQ(1, PidRemaps(0, 0).Count());
    EXPECT_EQ(0x1FFF, PidRemaps(0, 0).To(0));
    EXPECT_EQ(1, OperatorIdListOf(Data(), 0, 0).Count());
}

// Runs store and load for combinations of processing, CAT and filter mode. The page and the record
// count the mode in opposite ways: m_FilterMode 1 means pass and is stored as bit 0 clear, while 0
// means drop and is stored as bit 0 set.
TEST_F(ConfigPage, FullPageStoresFilterModesAndProcessing) {
    struct Case {
        const char* what;
        int processing, cat, mode;  // mode 0 drop, 1 pass
        bool placeholder;
        uint16_t word;
        uint8_t modeBits;
        int count;
        int operators;
    };
    // With processing on, the word is 0x33, and CAT makes it 0x3B. In the last row processing is
    // off, which overrides the rest: CAT is ticked, pass is chosen and two services are listed,
    // yet the word is 0x00 and an empty drop filter is stored, so the whole input goes through.
    const Case cases[] = {
        {"pass with services", 1, 0, 1, false, 0x33, 0x00, 2, 0},
        {"pass, empty list passes nothing", 1, 0, 1, true, 0x33, 0x00, 0, 0},
        {"drop, empty list passes the input", 1, 1, 0, true, 0x3B, 0x01, 0, 1},
        {"no processing: whole input, no CAT", 0, 1, 1, false, 0x00, 0x01, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Karte_Quad_SF_Config_Sheet& sheet = OpenFor(192);
        Karte_Quad_SF_Config_Page& page = sheet.Page(1);
        // The lock pair of input B names the stream while nothing was read from it.
        Rec().SetU16(CardRecord::Channel(1).transportStreamId, 0x0401);
        Rec().SetU16(CardRecord::Channel(1).originalNetworkId, 0x0085);
        page.m_SiProcessing = c.processing;
        page.m_Cat = c.cat;
        page.m_FilterMode = c.mode;
        page.m_CaSystemId = "0B00";
        page.m_OperatorId = "zz";  // not a number: the stored one stays
        // Carries the members assigned above into the controls, so it must follow the last
        // assignment and precede the store. The service list is not one of these members and is
        // filled separately.
        page.UpdateData(false);
        page.Services().ResetContent();
        if (c.placeholder) {
            // The entry "none" stands for an empty list and must not be stored as a service; the
            // expected count for these rows is 0.
            page.Services().AddString("none");
        } else {
            page.Services().AddString("0010");
            page.Services().AddString("6D66");
        }
        // A recognisable old value. "0B00" is a valid number and replaces the first half of the
        // pair, while "zz" must leave 0x1234 in the second half.
        OperatorIdListOf(Data(), 1, 1).Set(0, 0, 0x1234);
        sheet.StoreOutputPage(page, 1);
        EXPECT_EQ(c.word, SiWord(1));
        EXPECT_EQ(c.modeBits, Filter(1, 1).Mode() & 1);
        EXPECT_EQ(c.modeBits, PidFilterOf(Data(), 1, 1).Mode() & 1);
        EXPECT_EQ(c.count, Filter(1, 1).Count());
        EXPECT_EQ(c.operators, OperatorIdListOf(Data(), 1, 1).Count());
        EXPECT_EQ(0x0B00, OperatorIdListOf(Data(), 1, 1).From(0));
        EXPECT_EQ(0x1234, OperatorIdListOf(Data(), 1, 1).To(0));
        if (c.count == 2) {
            EXPECT_EQ(0x6D66, Filter(1, 1).ServiceId(1));
            EXPECT_EQ(0x0401, Filter(1, 1).TransportStreamId());
            EXPECT_EQ(0x0085, Filter(1, 1).OriginalNetworkId());
        }
        // Loaded back, the page shows what was stored.
        sheet.LoadOutputPage(page, 1);
        EXPECT_EQ(c.processing, page.m_SiProcessing);
        // In the last row the page was set to pass but comes back as drop, because loading follows
        // the stored bit and not the earlier choice.
        EXPECT_EQ(c.modeBits ? 0 : 1, page.m_FilterMode);
        const std::vector<std::string> shown = c.count == 2
                                                   ? std::vector<std::string>{"0010", "6D66"}
                                                   : std::vector<std::string>{"none"};
        EXPECT_EQ(shown, Entries(page.Services()));
    }
    // A stream read from the input names the filter's stream even with TS-ID 0.
    Karte_Quad_SF_Config_Sheet& sheet = OpenFor(192);
    Karte_Quad_SF_Config_Page& page = sheet.Page(1);
    // The original network ID lies two bytes after the transport stream ID. The pair 0x0000/0x0001
    // must be taken as it is, so a zero transport stream ID alone cannot mean that nothing was
    // read.
    Data().SetU16(RoutingLayout::InputStreamId(1), 0x0000);
    Data().SetU16(RoutingLayout::InputStreamId(1) + 2, 0x0001);
    page.m_SiProcessing = 1;
    page.m_FilterMode = 1;
    page.UpdateData(false);
    page.Services().ResetContent();
    page.Services().AddString("0010");
    sheet.StoreOutputPage(page, 1);
    EXPECT_EQ(0x0000, Filter(1, 1).TransportStreamId());
    EXPECT_EQ(0x0001, Filter(1, 1).OriginalNetworkId());
}

// Entries that carry components stay off the page. As storing rebuilds the filter from the visible
// list, such an entry is dropped and the remaining service moves up to index 0.
TEST_F(ConfigPage, OnlyWholeServicesAreListedAndTheOtherInputsAreCleared) {
    Karte_Quad_SF_Config_Sheet& sheet = OpenFor(192);
    ServiceFilterTable f = Filter(0, 0);
    f.Count() = 2;
    f.SetServiceId(0, 0x0101);
    f.ComponentByte(0) = 0x83;  // online routing's entry with components
    f.SetServiceId(1, 0x0102);
    // Turns the processing on in the record, which the service list depends on.
    Si(0).SetWord(SiConfiguration::kFlags, 0x33);
    // Output 0 is fed by input 0 on this page, so the settings planted for inputs 1 to 3 are stale
    // and have to go when the page is stored.
    Filter(0, 2).Count() = 5;
    Filter(0, 2).Mode() = 1;
    PidRemaps(0, 3).Count() = 2;
    CaIdSelectionOf(Data(), 0, 1).Flags() = 1;
    CaIdSelectionOf(Data(), 0, 1).Count() = 3;
    // The records were changed after the sheet had opened, so the page must be loaded again before
    // its list can match them.
    sheet.OnSetActive();
    EXPECT_EQ(std::vector<std::string>{"0102"}, Entries(sheet.Page(0).Services()));
    sheet.OnKillActive();
    EXPECT_EQ(1, Filter(0, 0).Count());
    EXPECT_EQ(0x0102, Filter(0, 0).ServiceId(0));
    EXPECT_EQ(0, Filter(0, 2).Count());
    // The bit must be cleared along with the count: an empty drop filter would let the whole input
    // through, while an empty pass filter lets nothing through.
    EXPECT_EQ(0, Filter(0, 2).Mode() & 1);
    EXPECT_EQ(0, PidRemaps(0, 3).Count());
    EXPECT_EQ(0, CaIdSelectionOf(Data(), 0, 1).Flags() & 1);
    EXPECT_EQ(0, CaIdSelectionOf(Data(), 0, 1).Count());
}

// Stores the same page twice, first with the output taking over the input's identification and
// then with typed values, which are read as hexadecimal.
TEST_F(ConfigPage, ManualIdentificationSwitchesToHexadecimal) {
    Karte_Quad_SF_Config_Sheet& sheet = OpenFor(192);
    Karte_Quad_SF_Config_Page& page = sheet.Page(2);
    Data().SetInputTsId(2, 0x0011);
    Data().SetInputOnId(2, 0x0022);
    page.m_SiProcessing = 1;
    page.m_Manual = 0;
    page.UpdateData(false);
    sheet.StoreOutputPage(page, 2);
    // Start of the output's identification block: a 32-bit manual flag, then the transport stream
    // ID at offset 4 and the original network ID at offset 6.
    const size_t id = RoutingLayout::OutputId(2);
    EXPECT_EQ(0x0011, Data().U16(id + 4)) << "without manual insertion the input's pair";
    EXPECT_EQ(0x0022, Data().U16(id + 6));
    EXPECT_EQ(0, HexIdDisplay);
    page.m_Manual = 1;
    page.m_TsId = "0A0B";
    page.m_OnId = "C0DE";
    page.UpdateData(false);
    sheet.StoreOutputPage(page, 2);
    EXPECT_EQ(1, Data().I32(id));
    EXPECT_EQ(0x0A0B, Data().U16(id + 4));
    EXPECT_EQ(0xC0DE, Data().U16(id + 6));
    // HexIdDisplay is a shared setting, so storing a manual identification here also changes how
    // IDs are displayed elsewhere.
    EXPECT_EQ(1, HexIdDisplay) << "and it stays so";
}

// The list box accepts more lines than the card can keep, so the limit is enforced twice: when
// storing, which keeps the first entries, and when adding.
TEST_F(ConfigPage, RemapsAreCappedToWhatTheCardKeeps) {
    for (int type : {192, 156}) {
        SCOPED_TRACE(type);
        Karte_Quad_SF_Config_Sheet& sheet = OpenFor(type);
        Karte_Quad_SF_Config_Page& page = sheet.Page(0);
        const int cap = type == 156 ? 4 : 8;
        EXPECT_EQ(cap, page.m_RemapMax);
        page.Remaps().ResetContent();
        // The decimal counter only builds digits that are later read as hexadecimal: k = 0 gives
        // "0110 ==> 0210", stored as 0x0110 and 0x0210. Ten lines exceed both limits, 4 and 8.
        for (int k = 0; k < 10; ++k)
            page.Remaps().AddString("01" + std::to_string(10 + k) + " ==> 02" +
                                    std::to_string(10 + k));
        sheet.StoreOutputPage(page, 0);
        EXPECT_EQ(cap, PidRemaps(0, 0).Count());
        EXPECT_EQ(0x0110, PidRemaps(0, 0).From(0));
        EXPECT_EQ(0x0210, PidRemaps(0, 0).To(0));
        // "&Add" on a full list says so and adds nothing.
        while (page.Remaps().GetCount() > cap) page.Remaps().DeleteString(cap);
        // Only the message is queued, with no text for a prompt, since a full list is reported
        // instead of asking for a value.
        host.Expect("Max. " + std::to_string(cap) + " ID-Remappings possible!", IDOK);
        page.Press(IDC_QC_REMAP_ADD);
        EXPECT_EQ(cap, page.Remaps().GetCount());
    }
}

// Follows the add and delete buttons through accepted, repeated, malformed, oversized and
// cancelled input.
TEST_F(ConfigPage, AddingIdentifiers) {
    Karte_Quad_SF_Config_Sheet& sheet = OpenFor(192);
    Si(0).SetWord(SiConfiguration::kFlags, 0x33);  // the service list needs the processing
    sheet.OnSetActive();
    Karte_Quad_SF_Config_Page& page = sheet.Page(0);
    EXPECT_EQ(std::vector<std::string>{"none"}, Entries(page.Services()));
    // The entry is padded to four digits, so "100" and "0100" are the same service and the second
    // is ignored. The first real entry also replaces the "none" placeholder.
    Typed("100");
    page.Press(IDC_QC_SERVICE_ADD);
    Typed("0100");
    page.Press(IDC_QC_SERVICE_ADD);
    EXPECT_EQ(std::vector<std::string>{"0100"}, Entries(page.Services())) << "kept once";
    // A text without a number and a value beyond 16 bits add nothing.
    Typed("xyz");
    page.Press(IDC_QC_SERVICE_ADD);
    Typed("12345");
    // Read as hexadecimal, 12345 needs 17 bits, so it is refused with a message; "xyz" above is
    // dropped silently.
    host.Expect("Wrong input!", IDOK);
    page.Press(IDC_QC_SERVICE_ADD);
    Typed("7", false);
    page.Press(IDC_QC_SERVICE_ADD);
    EXPECT_EQ(std::vector<std::string>{"0100"}, Entries(page.Services()));

    // A PID remapping keeps 13 bits; Cancel at the second value adds nothing.
    Typed("FFFF");
    Typed("20");
    page.Press(IDC_QC_REMAP_ADD);
    Typed("0030");
    Typed("", false);
    page.Press(IDC_QC_REMAP_ADD);
    // 0xFFFF cut to 13 bits is 0x1FFF, and "20" is padded to 0020. The cancelled 0030 leaves no
    // half-finished line behind.
    EXPECT_EQ(std::vector<std::string>{"1FFF ==> 0020"}, Entries(page.Remaps()));

    // 128 service IDs fill the list.
    page.Services().ResetContent();
    // Fills the list directly, with 1000 to 1127, so that the next press meets a list that is
    // exactly full.
    for (int k = 0; k < 128; ++k) page.Services().AddString(std::to_string(1000 + k));
    host.Expect("Max. 128 IDs possible!", IDOK);
    page.Press(IDC_QC_SERVICE_ADD);
    EXPECT_EQ(128, page.Services().GetCount());

    // "&Delete" of the last entry leaves the placeholder.
    page.Remaps().SetCurSel(0);
    page.Press(IDC_QC_REMAP_DELETE);
    EXPECT_EQ(std::vector<std::string>{"none"}, Entries(page.Remaps()));
}

// Separates three states: the button shown, the mode confirmed on the page and the mode in the
// tables. Answering No must restore the button, and answering Yes changes the page while the
// tables wait for the store.
TEST_F(ConfigPage, FilterModeChangeIsConfirmed) {
    Karte_Quad_SF_Config_Sheet& sheet = OpenFor(192);
    Si(0).SetWord(SiConfiguration::kFlags, 0x33);
    Filter(0, 0).Mode() = 0;  // pass
    sheet.OnSetActive();
    Karte_Quad_SF_Config_Page& page = sheet.Page(0);
    page.Ctrl<RadioButton>(IDC_QC_PASS).UserClick();  // already selected: no question
    host.Expect("Attention, the Pass-Filter will be chanded into a Drop-Filter!\n\nContinue?",
                IDNO);
    page.Ctrl<RadioButton>(IDC_QC_DROP).UserClick();
    EXPECT_EQ(1, page.m_FilterMode);
    // The click had already moved the selection, so after No the page has to put the Pass button
    // back.
    EXPECT_EQ(1, page.Ctrl<RadioButton>(IDC_QC_PASS).GetCheck());
    host.Expect("SID/PID-Filterconfiguration!", IDYES);
    page.Ctrl<RadioButton>(IDC_QC_DROP).UserClick();
    EXPECT_EQ(0, page.m_ConfirmedMode);
    EXPECT_EQ(0, Filter(0, 0).Mode() & 1) << "the tables change when the page is stored";
    sheet.OnKillActive();
    // Page mode 0, drop, arrives in the record as bit 0 set.
    EXPECT_EQ(1, Filter(0, 0).Mode() & 1);
}

// A click takes effect on the page's next timed tick, not at once, so the host's clock has to run
// before the record or the enabled state is checked. The page is never left here, which shows that
// the tick itself stores.
TEST_F(ConfigPage, TickedOptionsAreStoredAndShownAtTheNextTick) {
    Karte_Quad_SF_Config_Sheet& sheet = OpenFor(192);
    Karte_Quad_SF_Config_Page& page = sheet.Page(0);
    EXPECT_FALSE(page.GetDlgItem(IDC_QC_SERVICES)->IsWindowEnabled());
    page.Ctrl<CheckBox>(IDC_QC_SI_PROCESSING).UserClick();
    host.RunFor(200);
    EXPECT_EQ(0x33, SiWord(0));
    EXPECT_TRUE(page.GetDlgItem(IDC_QC_SERVICES)->IsWindowEnabled());
    EXPECT_FALSE(page.GetDlgItem(IDC_QC_TS_ID)->IsWindowEnabled());
    page.Ctrl<CheckBox>(IDC_QC_MANUAL).UserClick();
    host.RunFor(200);
    EXPECT_EQ(1, Data().I32(RoutingLayout::OutputId(0)));
    EXPECT_TRUE(page.GetDlgItem(IDC_QC_TS_ID)->IsWindowEnabled());
}

// Offline conflicts: a table of stored routings and the warnings they give.
TEST_F(ConfigPage, ConflictWarnings) {
    Karte_Quad_SF_Config_Sheet& sheet = OpenFor(192);
    // Resets all 16 output and input pairs to empty drop filters without remaps. These name no
    // identifiers, so a warning can come only from what the following step adds.
    auto clear = [&] {
        for (int o = 0; o < 4; ++o)
            for (int j = 0; j < 4; ++j) {
                Filter(o, j).Mode() = 1;
                Filter(o, j).Count() = 0;
                PidFilterOf(Data(), o, j).Mode() = 1;
                PidFilterOf(Data(), o, j).Count() = 0;
                ServiceRemapOf(Data(), o, j).Count() = 0;
                PidRemaps(o, j).Count() = 0;
            }
    };
    // Service 0x0010 passed and 0x0020 remapped onto it: one warning for output A; a
    // service that is itself remapped away does not count.
    clear();
    Filter(0, 0).Mode() = 0;
    Filter(0, 0).Count() = 2;
    Filter(0, 0).SetServiceId(0, 0x0010);
    Filter(0, 0).SetServiceId(1, 0x0030);
    ServiceRemapOf(Data(), 0, 1).Count() = 2;
    // Input 1 turns 0x0020 into 0x0010, which input 0 already passes to the same output. A
    // conflict is therefore judged per output, across its inputs.
    ServiceRemapOf(Data(), 0, 1).Set(0, 0x0020, 0x0010);
    ServiceRemapOf(Data(), 0, 1).Set(1, 0x0030, 0x0040);
    host.Expect("The Servic-ID (0x0010) is passed serveral times in output A!", IDOK);
    // The result is 1 although a warning appeared: it says that the user let the check continue,
    // not that the routing is free of conflicts.
    EXPECT_EQ(1, sheet.CheckRoutingConflicts());

    // The services of a drop filter are the ones held back: a remap onto one is no conflict.
    clear();
    Filter(2, 2).Count() = 1;
    Filter(2, 2).SetServiceId(0, 0x0050);
    ServiceRemapOf(Data(), 2, 3).Count() = 1;
    ServiceRemapOf(Data(), 2, 3).Set(0, 0x0060, 0x0050);
    EXPECT_EQ(1, sheet.CheckRoutingConflicts());
    host.VerifyAllUsed();

    // 0x1FFF reached three times: nothing; 0x0100 three times: three warnings on output B.
    clear();
    PidRemapTable r = PidRemaps(1, 1);
    r.Count() = 6;
    // 0x1FFF is the null packet PID of MPEG transport streams. Stuffing may come from several
    // sources, so remapping onto it repeatedly is no conflict.
    for (int k = 0; k < 3; ++k) r.Set(k, static_cast<uint16_t>(0x200 + k), 0x1FFF);
    for (int k = 3; k < 6; ++k) r.Set(k, static_cast<uint16_t>(0x200 + k), 0x0100);
    // Three warnings match the pairs among entries 3, 4 and 5: 3 with 4, 3 with 5 and 4 with 5.
    for (int k = 0; k < 3; ++k)
        host.Expect("The PID (0x0100) is passed serveral times in output B!", IDOK);
    EXPECT_EQ(1, sheet.CheckRoutingConflicts());

    // Cancel ends the check at once.
    host.Expect("PID-Conflict (Offline-Routing)", IDCANCEL);
    // The tables are unchanged and would give three warnings; one queued answer is enough because
    // Cancel stops at the first and turns the result into 0.
    EXPECT_EQ(0, sheet.CheckRoutingConflicts());

    // A two-output card never examines outputs C and D.
    clear();
    Karte_Quad_SF_Config_Sheet& two = OpenFor(153);
    // Two PIDs of output C are mapped onto 0x0100, which would warn on a card with four outputs.
    // No message is queued, as this card must not look there.
    PidRemaps(2, 2).Count() = 2;
    PidRemaps(2, 2).Set(0, 1, 0x0100);
    PidRemaps(2, 2).Set(1, 2, 0x0100);
    EXPECT_EQ(1, two.CheckRoutingConflicts());
}

// Leaving the sheet succeeds with either answer; the answer decides only whether the active tab is
// written to the shared SelectedOutputTab.
TEST_F(ConfigPage, TheServiceFilterRunsTheOfflineRoutingCheckWhenLeft) {
    for (int answer : {IDCANCEL, IDOK}) {
        SCOPED_TRACE(answer);
        SetType(250);
        Karte_ServFilter_Config_Sheet& sheet = Open<Karte_ServFilter_Config_Sheet>();
        PidRemapTable r = PidRemaps(0, 0);
        r.Count() = 2;
        r.Set(0, 0x0200, 0x0100);
        r.Set(1, 0x0201, 0x0100);
        sheet.OnSetActive();
        sheet.Inner().SetActivePage(1);
        // Set back after the tab change, so that a 1 found at the end can only come from
        // OnKillActive.
        SelectedOutputTab = 0;
        host.Expect("The PID (0x0100) is passed serveral times in output A!", answer);
        EXPECT_TRUE(sheet.OnKillActive());
        host.VerifyAllUsed();
        EXPECT_EQ(SelectedOutputTab, answer == IDOK ? 1 : 0) << "Cancel keeps the shared tab";
    }
}

}  // namespace
}  // namespace koprana
