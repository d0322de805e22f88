#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "RoutingPageFixture.h"
#include "cards/routing/Karte_Router_MTP_Config_Sheet.h"
#include "project/RoutingTables.h"
#include "resources/RoutingTemplates.h"
#include "toolkit/WinTypes.h"

namespace koprana {
namespace {

using SI = SiConfiguration;

int Src(int row) {
    return TsrRowControlId(row, TSR_SOURCE);
}
int Pid(int row) {
    return TsrRowControlId(row, TSR_PID);
}
int Rate(int row) {
    return TsrRowControlId(row, TSR_RATE);
}

class TsrConfigTest : public RoutingPageTest {
protected:
    void SetUp() override {
        RoutingPageTest::SetUp();
        SetType(248);
        SelectedOutputTab = 0;
        HexIdDisplay = 1;
    }
    void TearDown() override {
        RoutingPageTest::TearDown();
        SelectedOutputTab = 0;
        Settings().NitFlags() = 0;
    }
    SiConfiguration Si(int o) { return SiConfigurationOf(Data(), o); }
    RepetitionRates Rates(int o) { return RepetitionRatesOf(Data(), o); }
    // The bytes the tabs own: SI settings, rates and output identifications of every output.
    std::vector<uint8_t> Owned() {
        std::vector<uint8_t> bytes;
        for (int o = 0; o < 4; ++o) {
            const uint8_t* si = Data().bytes + RoutingLayout::Si(o);
            const uint8_t* rates = Data().bytes + RoutingLayout::Rates(o);
            const uint8_t* id = Data().bytes + RoutingLayout::OutputId(o);
            bytes.insert(bytes.end(), si, si + SI::kSize);
            bytes.insert(bytes.end(), rates, rates + RepetitionRates::kSize);
            bytes.insert(bytes.end(), id, id + 8);
        }
        return bytes;
    }
    void Tick() { host.RunFor(TsrConfigSheet::kTimerMs); }
};

TEST_F(TsrConfigTest, ShowingAppliesTheRowRulesAndCorrections) {
    SiConfiguration a = Si(0);
    a.SetWord(SI::kFlags, 0x0033);  // SI/PSI and EIT buffered and processed
    a.SetWord(SI::kCatSource, 0);
    a.SetWord(SI::kCatPid, 0x0123);
    a.SetWord(SI::kNitSource, 2);
    a.SetWord(SI::kNitPid, 0);
    a.SetWord(SI::kEitActualSource, 2);
    a.SetWord(SI::kEitActualPid, 0x0200);
    a.SetWord(SI::kEitOtherSource, 0x00B0);
    Rates(0).SetRate(0, 1);
    Rates(0).SetRate(1, 0);      // PAT: 0 -> standard
    Rates(0).SetRate(3, 501);    // CAT: above 500 -> 200
    Rates(0).SetRate(6, 20);     // SDT actual: 1-24 shown as it is
    Rates(0).SetRate(9, 10001);  // EIT other pf -> 5000
    Rates(0).SetRate(2, 500);    // PMT and SDT other at their maximum stay
    Rates(0).SetRate(7, 10000);
    Data().SetI32(RoutingLayout::OutputId(0), 1);
    Data().SetU16(RoutingLayout::OutputId(0) + 4, 0x1234);
    Karte_Router_MTP_Config_Sheet sheet;
    ShownPage shown(sheet);
    auto& tab = sheet.Tab(0);

    EXPECT_EQ(tab.GetDlgItemText(Src(TSR_PAT)), "auto");
    EXPECT_FALSE(Enabled(tab, Src(TSR_PAT)));
    EXPECT_EQ(tab.GetDlgItemText(Pid(TSR_CAT)), "0001") << "auto CAT under processing";
    EXPECT_FALSE(Enabled(tab, Pid(TSR_CAT)));
    EXPECT_EQ(Si(0).Word(SI::kCatPid), 0x0001);
    EXPECT_EQ(tab.GetDlgItemText(Pid(TSR_NIT)), "0010");
    EXPECT_FALSE(Shown(tab, Src(TSR_NIT))) << "NIT not buffered";
    EXPECT_EQ(tab.GetDlgItemText(Pid(TSR_SDT_OTHER)), "0011");
    EXPECT_EQ(Si(0).Word(SI::kPatPid), 0);
    // The EIT rows follow the present/following row of the actual stream.
    EXPECT_EQ(Si(0).Word(SI::kEitScheduleSource), 2);
    EXPECT_EQ(Si(0).Word(SI::kEitSchedulePid), 0x0200);
    EXPECT_EQ(Si(0).Word(SI::kEitOtherPid), 0x0200);
    EXPECT_EQ(Si(0).Word(SI::kEitOtherSource), 0x00B2) << "priority bits kept";
    EXPECT_EQ(Si(0).Word(SI::kEitOtherScheduleSource), 0x00B2);
    EXPECT_FALSE(Enabled(tab, Src(TSR_EIT_OTHER_PF)));
    EXPECT_FALSE(Shown(tab, IDC_TSR_PRIORITY_PF)) << "an input source hides the priority";
    EXPECT_EQ(tab.GetDlgItemText(Pid(TSR_TDT)), "0014");
    // Rates.
    EXPECT_EQ(tab.GetDlgItemText(Rate(TSR_PAT)), "200");
    EXPECT_EQ(tab.GetDlgItemText(Rate(TSR_CAT)), "200");
    EXPECT_EQ(tab.GetDlgItemText(Rate(TSR_SDT_ACTUAL)), "20");
    EXPECT_EQ(tab.GetDlgItemText(Rate(TSR_EIT_OTHER_PF)), "5000");
    EXPECT_EQ(tab.GetDlgItemText(Rate(TSR_PMT)), "500");
    EXPECT_EQ(tab.GetDlgItemText(Rate(TSR_SDT_OTHER)), "10000");
    EXPECT_TRUE(Shown(tab, Rate(TSR_PAT)));
    EXPECT_FALSE(Shown(tab, Rate(TSR_NIT)));
    EXPECT_EQ(Sel(tab, IDC_TSR_RATE_MODE), 1);
    // Identification and the display bases.
    EXPECT_EQ(tab.GetDlgItemText(IDC_TSR_TS_ID), "1234");
    EXPECT_TRUE(Enabled(tab, IDC_TSR_TS_ID));
    EXPECT_EQ(tab.GetDlgItemText(IDC_TSR_ID_BASE), "hex.\n\nhex.");
    EXPECT_EQ(tab.GetDlgItemText(IDC_TSR_PID_BASE), "[hex]");
    // Tab B: the NIT row belongs to output A; C and D have no file buttons.
    EXPECT_FALSE(Enabled(sheet.Tab(1), IDC_TSR_BUFFER_NIT));
    EXPECT_FALSE(Enabled(sheet.Tab(1), Src(TSR_NIT)));
    EXPECT_FALSE(Enabled(sheet.Tab(1), Pid(TSR_NIT)));
    EXPECT_TRUE(Shown(sheet.Tab(1), IDC_TSR_SAVE));
    EXPECT_FALSE(Shown(sheet.Tab(2), IDC_TSR_SAVE));
    EXPECT_FALSE(Shown(sheet.Tab(3), IDC_TSR_LOAD));
}

// Whatever the tables hold, what a show and store leave is what a second show and store
// give; and a store of what was shown never refuses.
TEST_F(TsrConfigTest, ShowAndStoreRoundTrips) {
    std::mt19937 random(248);
    for (int type : {248, 193, 194}) {
        for (int round = 0; round < 12; ++round) {
            SCOPED_TRACE(testing::Message() << type << " round " << round);
            SetType(type);
            Data().bytes[74] = static_cast<uint8_t>(random() & 1);
            Data().bytes[75] = static_cast<uint8_t>(random() & 1);
            Settings().NitFlags() = static_cast<uint8_t>(round % 3 == 0 ? 0x09 : 0);
            HexIdDisplay = static_cast<int32_t>(random() & 1);
            for (int o = 0; o < 4; ++o) {
                for (size_t at = 0; at < SI::kSize; at += 2)
                    Si(o).SetWord(at, static_cast<uint16_t>(random() % 5));
                // With the EIT passed on, an EIT actual source of "auto" (a fresh card's) is
                // shown and stored as the output's first input, and the EIT other rows follow
                // what is stored.
                Si(o).SetWord(SI::kFlags, static_cast<uint16_t>(random() & 0x7F));
                Si(o).SetWord(SI::kEitOtherSource,
                              static_cast<uint16_t>((random() % 5) << 4 | random() % 5));
                for (int k = 0; k < 12; ++k)
                    Rates(o).SetRate(k, static_cast<uint16_t>(25 + random() % 12000));
                Rates(o).SetRate(0, static_cast<uint16_t>(random() & 1));
                Data().SetI32(RoutingLayout::OutputId(o), static_cast<int32_t>(random() & 1));
                Data().SetU16(RoutingLayout::OutputId(o) + 4, static_cast<uint16_t>(random()));
                Data().SetU16(RoutingLayout::OutputId(o) + 6, static_cast<uint16_t>(random()));
                for (int i = 0; i < 4; ++i)
                    ServiceFilterOf(Data(), o, i).Mode() = static_cast<uint8_t>(random() % 4 == 0);
            }
            {
                Karte_Quad_R_Config_Sheet quad;
                Karte_Router_MTP_Config_Sheet router;
                TsrConfigSheet& sheet = type == 248 ? static_cast<TsrConfigSheet&>(router) : quad;
                ShownPage shown(sheet);
                ASSERT_TRUE(sheet.OnKillActive());
                const std::vector<uint8_t> first = Owned();
                sheet.OnSetActive();
                ASSERT_TRUE(sheet.OnKillActive());
                const std::vector<uint8_t> second = Owned();
                for (size_t k = 0; k < first.size(); ++k)
                    if (first[k] != second[k]) {
                        ADD_FAILURE() << "byte " << k << " of output " << k / 76 << " at " << k % 76
                                      << ": " << int(first[k]) << " then " << int(second[k]);
                        break;
                    }
            }
        }
    }
}

TEST_F(TsrConfigTest, ControlsRaiseRequestsAndTheTickStoresAndShowsEveryTab) {
    Si(0).SetWord(SI::kFlags, 0);
    Karte_Router_MTP_Config_Sheet sheet;
    ShownPage shown(sheet);
    auto& a = sheet.Tab(0);
    struct Click {
        int id;
        bool processing;
    } const clicks[] = {{IDC_TSR_BUFFER_SI, false},   {IDC_TSR_PROCESS_SI, true},
                        {IDC_TSR_BUFFER_EIT, false},  {IDC_TSR_PROCESS_EIT, true},
                        {IDC_TSR_PROCESS_CAT, false}, {IDC_TSR_MANUAL, false}};
    for (const Click& c : clicks) {
        SCOPED_TRACE(c.id);
        a.Ctrl<CheckBox>(c.id).UserClick();
        EXPECT_TRUE(c.processing ? a.requests.processingChanged : a.requests.settingsChanged);
        Tick();
        EXPECT_FALSE(a.requests.processingChanged || a.requests.settingsChanged);
    }
    EXPECT_EQ(Si(0).Word(SI::kFlags), 0x003B);
    EXPECT_TRUE(Shown(a, Src(TSR_EIT_ACTUAL_PF)));
    EXPECT_TRUE(Enabled(a, IDC_TSR_CAT_CONFIG));
    EXPECT_TRUE(Enabled(a, IDC_TSR_TS_ID));
    EXPECT_EQ(Data().I32(RoutingLayout::OutputId(0)), 1);

    // Combo boxes raise the settings request; a change on one tab reaches the others.
    a.Ctrl<ComboBox>(IDC_TSR_RATE_MODE).UserSelect(1);
    EXPECT_TRUE(a.requests.settingsChanged);
    Tick();
    EXPECT_EQ(Rates(0).Rate(0), 1);
    EXPECT_TRUE(Shown(a, Rate(TSR_PAT)));
    a.Ctrl<ComboBox>(Src(TSR_CAT)).UserSelect(3);
    Tick();
    EXPECT_EQ(Si(0).Word(SI::kCatSource), 0x000B) << "input C with bit 3";
    a.Ctrl<ComboBox>(Src(TSR_EIT_ACTUAL_PF)).UserSelect(2);
    Tick();
    EXPECT_EQ(Si(0).Word(SI::kEitActualSource), 2);
    EXPECT_EQ(Si(0).Word(SI::kEitScheduleSource), 2);

    // The NIT fields of output A: the buffering box, then a typed PID, reach B-D.
    a.Ctrl<CheckBox>(IDC_TSR_BUFFER_NIT).UserClick();
    EXPECT_TRUE(a.requests.nitChanged);
    Tick();
    EXPECT_EQ(Si(0).Word(SI::kFlags) & 0x40, 0x40);
    EXPECT_EQ(Si(3).Word(SI::kFlags) & 0x40, 0x40);
    a.Ctrl<Edit>(Pid(TSR_NIT)).UserType("0020");
    EXPECT_TRUE(a.requests.nitChanged);
    Tick();
    for (int o = 0; o < 4; ++o) EXPECT_EQ(Si(o).Word(SI::kNitPid), 0x0020) << o;
    EXPECT_EQ(sheet.Tab(2).GetDlgItemText(Pid(TSR_NIT)), "0020");
    EXPECT_TRUE(host.Prompts().empty());
}

TEST_F(TsrConfigTest, ProcessingOffTakesTheDefaultInput) {
    struct Case {
        int dropInput;  // -1: none
        uint16_t expected;
    } const cases[] = {{-1, 2}, {2, 3}, {0, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dropInput);
        for (int i = 0; i < 4; ++i) ServiceFilterOf(Data(), 1, i).Mode() = i == c.dropInput;
        Si(1).SetWord(SI::kFlags, 0x0033);  // SI/PSI and EIT buffered and processed
        for (size_t at : {SI::kPatSource, SI::kSdtActualSource, SI::kBatSource, SI::kCatSource,
                          SI::kEitActualSource})
            Si(1).SetWord(at, 0);
        SelectedOutputTab = 1;
        Karte_Router_MTP_Config_Sheet sheet;
        ShownPage shown(sheet);
        auto& b = sheet.Tab(1);
        ASSERT_EQ(sheet.Inner().GetActiveIndex(), 1);
        b.Ctrl<CheckBox>(IDC_TSR_PROCESS_SI).UserClick();
        Tick();
        EXPECT_EQ(Si(1).Word(SI::kFlags) & 1, 0);
        EXPECT_EQ(b.GetDlgItemText(Src(TSR_PAT)), "Input " + std::string(1, 'A' + c.expected - 1));
        for (size_t at : {SI::kPatSource, SI::kSdtActualSource, SI::kBatSource})
            EXPECT_EQ(Si(1).Word(at), c.expected);
        EXPECT_EQ(Si(1).Word(SI::kCatSource), c.expected);
        EXPECT_TRUE(Enabled(b, Src(TSR_PAT)));
        // The EIT: processing off takes the default input likewise.
        b.Ctrl<CheckBox>(IDC_TSR_PROCESS_EIT).UserClick();
        Tick();
        EXPECT_EQ(Si(1).Word(SI::kEitActualSource), c.expected);
        EXPECT_EQ(Si(1).Word(SI::kEitOtherSource) & 0x0F, c.expected);
        // After one store the sources are the typed ones again.
        ASSERT_TRUE(sheet.OnKillActive());
        EXPECT_EQ(Si(1).Word(SI::kPatSource), c.expected);
    }

    // The EIT processing switched off while the SI/PSI processing stays on: the CAT's "auto"
    // stays.
    Si(1).SetWord(SI::kFlags, 0x0033);
    Si(1).SetWord(SI::kCatSource, 0);
    SelectedOutputTab = 1;
    Karte_Router_MTP_Config_Sheet sheet;
    ShownPage shown(sheet);
    auto& b = sheet.Tab(1);
    b.Ctrl<CheckBox>(IDC_TSR_PROCESS_EIT).UserClick();
    Tick();
    EXPECT_EQ(Si(1).Word(SI::kFlags) & 3, 1);
    EXPECT_EQ(Si(1).Word(SI::kCatSource), 0);
    EXPECT_EQ(b.GetDlgItemText(Src(TSR_CAT)), "auto");
}

// The global SDT-other/EIT-other processing writes "global" (8) into the rows while it runs;
// once it is switched off on the hardware page the row offers no "global" any more and shows
// and stores "auto", a source the card takes while the processing runs.
TEST_F(TsrConfigTest, GlobalProcessingSwitchedOffTurnsGlobalRowsToAuto) {
    struct Case {
        const char* row;
        uint16_t flags;
        int combo;
        size_t source;
        uint16_t before;  // the source word before the global processing is switched on
        uint16_t stored;  // bits 4-6 of an EIT other word hold the priority
    } const cases[] = {
        {"SDT other", 0x0011, TSR_SDT_OTHER, SI::kSdtOtherSource, 1, 0},
        {"EIT other", 0x0033, TSR_EIT_OTHER_PF, SI::kEitOtherSource, 0x0010, 0x0010},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        Si(0).SetWord(SI::kFlags, c.flags);
        Si(0).SetWord(SI::kSdtActualSource, 0);
        Si(0).SetWord(SI::kEitActualSource, 0);
        Si(0).SetWord(c.source, c.before);
        Data().bytes[RoutingLayout::kGlobalSiProcessing] = 1;
        Karte_Router_MTP_Config_Sheet sheet;
        ShownPage shown(sheet);
        auto& a = sheet.Tab(0);
        ASSERT_TRUE(sheet.OnKillActive());
        EXPECT_EQ(Si(0).Word(c.source) & 0x0F, 8) << "global while it runs";

        Data().bytes[RoutingLayout::kGlobalSiProcessing] = 0;
        sheet.OnSetActive();
        EXPECT_EQ(Count(a, Src(c.combo)), 5);
        EXPECT_EQ(Sel(a, Src(c.combo)), 0);
        EXPECT_EQ(a.GetDlgItemText(Src(c.combo)), "auto");
        EXPECT_TRUE(Enabled(a, Src(c.combo)));
        ASSERT_TRUE(sheet.OnKillActive());
        EXPECT_EQ(Si(0).Word(c.source), c.stored);
        if (c.source == SI::kEitOtherSource) {
            EXPECT_EQ(Si(0).Word(SI::kEitOtherScheduleSource), c.stored);
        }
        EXPECT_TRUE(host.Prompts().empty());
    }
}

TEST_F(TsrConfigTest, TheNitBoxesStayOnWhileTheNetworkHasANit) {
    Settings().NitFlags() = 0x01;
    Si(0).SetWord(SI::kFlags, 0);
    Karte_Router_MTP_Config_Sheet sheet;
    ShownPage shown(sheet);
    auto& a = sheet.Tab(0);
    EXPECT_EQ(a.IsDlgButtonChecked(IDC_TSR_BUFFER_NIT), 1);
    EXPECT_EQ(a.GetDlgItemText(Src(TSR_NIT)), "statisch");
    EXPECT_FALSE(Enabled(a, Pid(TSR_NIT)));
    struct Box {
        int id;
        const char* message;
    } const boxes[] = {
        {IDC_TSR_BUFFER_NIT,
         "Die 'Zwischenspeicherung der NIT' kann nicht deaktiviert werden!\n\nEs wurde eine "
         "statische/dynamische NIT im Dialog 'Netzwerk (NIT)' konfiguriert!\n"},
        {IDC_TSR_PROCESS_NIT,
         "Das 'NIT-Processing' kann nicht deaktiviert werden!\n\nEs wurde eine "
         "statische/dynamische NIT im Dialog 'Netzwerk (NIT)' konfiguriert!\n"},
    };
    for (const Box& b : boxes) {
        host.ClearPrompts();
        host.Expect("Information", IDOK);
        a.Ctrl<CheckBox>(b.id).UserClick();
        ASSERT_EQ(host.Prompts().size(), 1u);
        EXPECT_EQ(host.Prompts()[0].text, b.message);
        EXPECT_EQ(host.Prompts()[0].type, MB_OK | MB_ICONINFORMATION);
        EXPECT_FALSE(a.requests.nitChanged);
        Tick();
        EXPECT_EQ(a.IsDlgButtonChecked(b.id), 1) << "shown on again";
    }
    // What is stored when the page is left: the network's NIT, buffered and processed.
    EXPECT_TRUE(sheet.OnKillActive());
    EXPECT_EQ(Si(0).Word(SI::kFlags) & 0x44, 0x44);
    EXPECT_EQ(Si(0).Word(SI::kNitSource), 8);
    EXPECT_EQ(Si(2).Word(SI::kNitSource), 8);
    for (int o = 1; o < 4; ++o) EXPECT_EQ(Si(o).Word(SI::kFlags) & 0x44, 0x44) << "output " << o;
}

TEST_F(TsrConfigTest, RefusedFieldsKeepThePage) {
    Si(0).SetWord(SI::kFlags, 0x0010);
    Rates(0).SetRate(0, 1);
    Karte_Router_MTP_Config_Sheet sheet;
    ShownPage shown(sheet);
    auto& a = sheet.Tab(0);
    struct Case {
        int id;
        const char* typed;
        const char* message;
    } const cases[] = {
        {Rate(TSR_PAT), "24",
         "Die Wiederholrate der PAT von HF-Ausgang A ist ungültig!\n\nGültiger Bereich : "
         "25...500 ms"},
        {Rate(TSR_PAT), "501",
         "Die Wiederholrate der PAT von HF-Ausgang A ist ungültig!\n\nGültiger Bereich : "
         "25...500 ms"},
        {Pid(TSR_CAT), "1FFF",
         "The entered PID (0x1FFF) is invalid!\n\nValid PID-Values: 0x0001 to 0x1FFE"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        sheet.OnSetActive();
        a.Ctrl<Edit>(c.id).UserType(c.typed);
        host.ClearPrompts();
        host.Expect("Information", IDOK);
        EXPECT_FALSE(sheet.OnKillActive());
        ASSERT_EQ(host.Prompts().size(), 1u);
        EXPECT_EQ(host.Prompts()[0].text, c.message);
        EXPECT_EQ(a.FocusedId(), c.id);
    }
    EXPECT_EQ(Rates(0).Rate(1), 200) << "nothing after the refused field";
    EXPECT_EQ(Si(0).Word(SI::kCatPid), 0x0001);

    // A stored rate of 1-24 is shown as it is and refused only when left in "manuell".
    Rates(0).SetRate(1, 24);
    sheet.OnSetActive();
    EXPECT_EQ(a.GetDlgItemText(Rate(TSR_PAT)), "24");
    host.Expect("Information", IDOK);
    EXPECT_FALSE(sheet.OnKillActive());
    a.Ctrl<ComboBox>(IDC_TSR_RATE_MODE).UserSelect(0);
    host.ClearPrompts();
    EXPECT_TRUE(sheet.OnKillActive());
    EXPECT_TRUE(host.Prompts().empty());

    // A typed PID 0 (the PAT's) is refused as the message says, and the page stays: a Program
    // card before the tab was shown again would have sent the CAT on the PAT's PID.
    Si(0).SetWord(SI::kFlags, 0x0010);
    sheet.OnSetActive();
    a.Ctrl<Edit>(Pid(TSR_CAT)).UserType("0");
    host.ClearPrompts();
    host.Expect("Information", IDOK);
    EXPECT_FALSE(sheet.OnKillActive());
    ASSERT_EQ(host.Prompts().size(), 1u);
    EXPECT_EQ(host.Prompts()[0].text,
              "The entered PID (0x0000) is invalid!\n\nValid PID-Values: 0x0001 to 0x1FFE");
    EXPECT_EQ(Si(0).Word(SI::kCatPid), 0x0001);
    EXPECT_EQ(a.FocusedId(), Pid(TSR_CAT));

    // "Set standard repeat rates" writes every field at once, the hidden ones too.
    a.Ctrl<Edit>(Rate(TSR_NIT)).UserType("7");
    a.Press(IDC_TSR_STANDARD_RATES);
    EXPECT_EQ(a.GetDlgItemText(Rate(TSR_NIT)), "5000");
    EXPECT_EQ(a.GetDlgItemText(Rate(TSR_SDT_ACTUAL)), "1000");
    EXPECT_EQ(a.GetDlgItemText(Rate(TSR_PMT)), "200");

    // A TS-ID with letters under the decimal display is refused the same way.
    HexIdDisplay = 0;
    Data().SetI32(RoutingLayout::OutputId(0), 1);
    Data().SetU16(RoutingLayout::OutputId(0) + 6, 0x0200);
    sheet.OnSetActive();
    a.Ctrl<Edit>(IDC_TSR_TS_ID).UserType("12a");
    a.Ctrl<Edit>(IDC_TSR_ON_ID).UserType("0300");
    host.ClearPrompts();
    host.Expect("", IDOK);
    EXPECT_FALSE(sheet.OnKillActive());
    ASSERT_EQ(host.Prompts().size(), 1u);
    EXPECT_EQ(host.Prompts()[0].text, "Characters are not allowed by the decimal input!");
    EXPECT_EQ(a.FocusedId(), IDC_TSR_TS_ID);
    EXPECT_EQ(Data().U16(RoutingLayout::OutputId(0) + 6), 0x0200);
}

// In "manuell" every typed rate lands in its own word of the output; the EIT actual schedule
// rate is the EIT other schedule's too. Rates of tables not buffered are neither checked nor
// stored.
TEST_F(TsrConfigTest, TypedRatesLandInTheirWords) {
    struct Typed {
        int row;
        const char* text;
        int word;
    } const typed[] = {
        {TSR_PAT, "101", 1},           {TSR_PMT, "102", 2},
        {TSR_CAT, "103", 3},           {TSR_NIT, "4004", 4},
        {TSR_BAT, "5005", 5},          {TSR_SDT_ACTUAL, "1006", 6},
        {TSR_SDT_OTHER, "7007", 7},    {TSR_EIT_ACTUAL_PF, "1008", 8},
        {TSR_EIT_OTHER_PF, "9009", 9}, {TSR_EIT_ACTUAL_SCH, "9010", 10},
    };
    Si(0).SetWord(SI::kFlags, 0x0070);
    Rates(0).SetRate(0, 1);
    Karte_Router_MTP_Config_Sheet sheet;
    ShownPage shown(sheet);
    auto& a = sheet.Tab(0);
    for (const Typed& t : typed) a.Ctrl<Edit>(Rate(t.row)).UserType(t.text);
    ASSERT_TRUE(sheet.OnKillActive());
    EXPECT_EQ(Rates(0).Rate(0), 1);
    for (const Typed& t : typed) {
        SCOPED_TRACE(t.text);
        EXPECT_EQ(Rates(0).Rate(t.word), std::atoi(t.text));
    }
    EXPECT_EQ(Rates(0).Rate(11), 9010);

    Si(0).SetWord(SI::kFlags, 0x0030);  // the NIT is not buffered
    Rates(0).SetRate(4, 3000);
    sheet.OnSetActive();
    a.Ctrl<Edit>(Rate(TSR_NIT)).UserType("7");
    host.ClearPrompts();
    EXPECT_TRUE(sheet.OnKillActive());
    EXPECT_TRUE(host.Prompts().empty());
    EXPECT_EQ(Rates(0).Rate(4), 3000);
}

// The EIT PID field is open on every tab while the EIT comes from an input: what is typed there
// belongs to that output, as the NIT PID typed on output A belongs to all of them.
TEST_F(TsrConfigTest, EveryTabKeepsTheEitPidTypedOnIt) {
    EitFromInputsOnEveryOutput();
    Karte_Router_MTP_Config_Sheet sheet;
    ShownPage shown(sheet);
    for (int o = 0; o < 4; ++o) {
        SCOPED_TRACE(o);
        auto& tab = sheet.Tab(o);
        ASSERT_TRUE(tab.GetDlgItem(Pid(TSR_EIT_ACTUAL_PF))->IsWindowEnabled());
        tab.Ctrl<Edit>(Pid(TSR_EIT_ACTUAL_PF)).UserType(("030" + std::to_string(o)).c_str());
    }
    ASSERT_TRUE(sheet.OnKillActive());
    for (int o = 0; o < 4; ++o)  // the schedule's PID too, before any showing copies it
        EXPECT_EQ(Si(o).Word(SI::kEitSchedulePid), 0x0300 + o) << "output " << o;
    sheet.OnSetActive();
    for (int o = 0; o < 4; ++o) {
        SCOPED_TRACE(o);
        const auto pid = static_cast<uint16_t>(0x0300 + o);
        EXPECT_EQ(Si(o).Word(SI::kEitActualPid), pid);
        EXPECT_EQ(Si(o).Word(SI::kEitSchedulePid), pid);
        EXPECT_EQ(sheet.Tab(o).GetDlgItemText(Pid(TSR_EIT_ACTUAL_PF)), "030" + std::to_string(o));
    }
}

TEST_F(TsrConfigTest, TheBaseToggleShowsTheIdsInTheOtherBase) {
    Si(0).SetWord(SI::kFlags, 0x0040);
    Si(0).SetWord(SI::kNitPid, 0x0010);
    Data().SetI32(RoutingLayout::OutputId(0), 1);
    Data().SetU16(RoutingLayout::OutputId(0) + 4, 0x0100);
    Karte_Router_MTP_Config_Sheet sheet;
    ShownPage shown(sheet);
    auto& a = sheet.Tab(0);
    EXPECT_EQ(a.GetDlgItemText(Pid(TSR_NIT)), "0010");
    a.Press(IDC_TSR_PID_BASE);
    Tick();
    EXPECT_EQ(HexIdDisplay, 0);
    EXPECT_EQ(a.GetDlgItemText(Pid(TSR_NIT)), "0016");
    EXPECT_EQ(a.GetDlgItemText(IDC_TSR_TS_ID), "0256");
    EXPECT_EQ(a.GetDlgItemText(IDC_TSR_PID_BASE), "[dez]");
    EXPECT_EQ(a.GetDlgItemText(IDC_TSR_ID_BASE), "dez.\n\ndez.");
    // A decimal TS-ID up to 65535 is stored whole.
    a.Ctrl<Edit>(IDC_TSR_TS_ID).UserType("65535");
    a.Press(IDC_TSR_ID_BASE);
    Tick();
    EXPECT_EQ(Data().U16(RoutingLayout::OutputId(0) + 4), 0xFFFF);
    EXPECT_EQ(a.GetDlgItemText(Pid(TSR_NIT)), "0010");
    EXPECT_EQ(a.GetDlgItemText(IDC_TSR_TS_ID), "FFFF");
}

// A request that stores the tabs first (the base buttons, a changed setting or processing)
// stops where a tab refuses its field: switching the base or showing the tabs again from the card
// would throw away what was typed on that tab and on the tabs not yet stored.
TEST_F(TsrConfigTest, ARefusedTabStopsTheBaseSwitchAndTheShowingAgain) {
    Si(0).SetWord(SI::kFlags, 0x0010);
    Si(1).SetWord(SI::kFlags, 0x0010);
    Data().SetI32(RoutingLayout::OutputId(1), 1);
    Data().SetU16(RoutingLayout::OutputId(1) + 4, 0x0100);
    Karte_Router_MTP_Config_Sheet sheet;
    ShownPage shown(sheet);
    auto& a = sheet.Tab(0);
    auto& b = sheet.Tab(1);
    struct Case {
        const char* what;
        int clicked;
    } const cases[] = {{"base button", IDC_TSR_PID_BASE},
                       {"setting", IDC_TSR_MANUAL},
                       {"processing", IDC_TSR_PROCESS_SI}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        sheet.OnSetActive();
        b.Ctrl<Edit>(IDC_TSR_TS_ID).UserType("0042");
        a.Ctrl<Edit>(Pid(TSR_CAT)).UserType("1FFF");
        if (c.clicked != IDC_TSR_PID_BASE)
            a.Ctrl<CheckBox>(c.clicked).UserClick();
        else
            a.Press(c.clicked);
        host.ClearPrompts();
        host.Expect("Information", IDOK);
        Tick();
        ASSERT_EQ(host.Prompts().size(), 1u);
        EXPECT_EQ(HexIdDisplay, 1);
        EXPECT_EQ(a.GetDlgItemText(Pid(TSR_CAT)), "1FFF");
        EXPECT_EQ(b.GetDlgItemText(IDC_TSR_TS_ID), "0042");
        // Once the field is mended, the next store takes the other tab's typed value.
        a.Ctrl<Edit>(Pid(TSR_CAT)).UserType("0001");
        EXPECT_TRUE(sheet.OnKillActive());
        EXPECT_EQ(Data().U16(RoutingLayout::OutputId(1) + 4), 0x0042);
        Data().SetU16(RoutingLayout::OutputId(1) + 4, 0x0100);
    }
}

TEST_F(TsrConfigTest, RouterTabsFollowTheHardwareBlockAndTheDiveRHasTwo) {
    Karte_Router_MTP_Config_Sheet sheet;
    ShownPage shown(sheet);
    EXPECT_EQ(sheet.Inner().GetPageCount(), 4);
    sheet.Inner().UserSelectTab(1);
    Data().bytes[74] = 1;
    Data().bytes[75] = 1;
    sheet.Tab(1).Ctrl<CheckBox>(IDC_TSR_BUFFER_SI).UserClick();
    Tick();
    EXPECT_EQ(sheet.Inner().GetPageCount(), 2);
    EXPECT_EQ(sheet.Inner().GetActiveIndex(), 1);
    Data().bytes[75] = 0;
    sheet.Tab(1).Ctrl<CheckBox>(IDC_TSR_BUFFER_SI).UserClick();
    Tick();
    EXPECT_EQ(sheet.Inner().GetPageCount(), 3);
    EXPECT_EQ(sheet.Inner().GetTabText(2), "Output C");
    EXPECT_EQ(sheet.Inner().GetActiveIndex(), 1);
    EXPECT_EQ(SelectedOutputTab, 1);

    // Without tab D the NIT settings of A reach B and C only.
    Si(3).SetWord(SI::kNitPid, 0x0777);
    sheet.Inner().UserSelectTab(0);
    sheet.Tab(0).Ctrl<Edit>(Pid(TSR_NIT)).UserType("0030");
    Tick();
    EXPECT_EQ(Si(2).Word(SI::kNitPid), 0x0030);
    EXPECT_EQ(Si(3).Word(SI::kNitPid), 0x0777);

    SetType(193);
    SelectedOutputTab = 1;
    Karte_Quad_R_Config_Sheet quad;
    ShownPage shownQuad(quad);
    EXPECT_EQ(quad.Inner().GetPageCount(), 2);
    EXPECT_EQ(quad.Inner().GetActiveIndex(), 1);
    quad.Inner().UserSelectTab(0);
    EXPECT_TRUE(quad.OnKillActive());
    EXPECT_EQ(SelectedOutputTab, 1) << "only the router writes the tab when left";
}

}  // namespace
}  // namespace koprana
