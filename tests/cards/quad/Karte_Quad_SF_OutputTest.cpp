/*
 * Checks how the RF output page shows, derives and stores the outputs of several card types. A
 * typical test sets the card type, fills the records, opens the page, works its controls as a user
 * would and calls OnKillActive, which writes the page back. Outputs 0 and 1 live in the card
 * record Rec(), outputs 2 and 3 in the data area Data(), which also holds a flag word for all
 * four. Frequencies and symbol rates are decimal digits in hex: 0x4740 is 474,0 MHz, 0x6900 is
 * 6,900 MS/s.
 */
#include <gtest/gtest.h>

#include "QuadPageFixture.h"
#include "cards/common/ChannelGrid.h"
#include "cards/quad/CardPageHelpers.h"
#include "cards/quad/Karte_Quad_SF_Output.h"
#include "project/CardHelpers.h"
#include "resources/QuadInputTemplates.h"
#include "toolkit/WinTypes.h"
#include "units/OutputChannels.h"

namespace koprana {
namespace {

// The row whose centre frequency is `centre`, or -1.
int RowOfCentre(uint16_t centre) {
    // The result is a row of the table, not a position in the page's channel list; the first match
    // wins.
    const ChannelTable& t = Project().channels;
    for (int r = 0; r < t.rowCount; ++r)
        if (t.rows[r].Frequency(1) == centre) return r;
    // The caller has to rule out -1 before it indexes the rows.
    return -1;
}

// Tests rename channel rows and set bit 0x02 of CardSetupFlags, which switches to the extended
// grid list. Both are globals that outlive a test, so the fixture resets them before and after.
class OutputPage : public QuadPageTest {
protected:
    OutputPage() {
        LoadBuiltInChannelTable(Project().channels);
        CardSetupFlags = 0;
    }
    ~OutputPage() override {
        LoadBuiltInChannelTable(Project().channels);
        CardSetupFlags = 0;
    }
    // The controls of the outputs have consecutive ids, so n is the output number 0 to 3. A
    // control that exists once per pair, such as the grid, is reached with n = 0 for the first
    // pair.
    ComboBox& C(Karte_Quad_SF_Output& p, int base, int n = 0) { return p.Ctrl<ComboBox>(base + n); }
    // Gives an empty string when no list entry is selected, because GetLBText needs a valid index.
    // A typed value outside the list, such as 6,875, has to be read with Text() instead.
    static std::string Selected(const ComboBox& c) {
        return c.GetCurSel() < 0 ? "" : c.GetLBText(c.GetCurSel());
    }
    // Outputs named so that their symbol rates are checked.
    void NameInputs() {
        // The names are split like the outputs: 0 and 1 in the card record, 2 and 3 in the data
        // area.
        Rec().SetName(0, "A");
        Rec().SetName(1, "B");
        Data().SetInputName(2, "C");
        Data().SetInputName(3, "D");
    }
};

// The distance of the two frequencies picks the grid entry: 476,0 - 474,0 = 2,0 MHz gives 0, 4,0
// gives 1, 6,0 gives 2 and 8,0 gives 3. The extended list begins at 7,0 MHz, so there 8,0 gives 1
// and 10,0 gives 9.
TEST_F(OutputPage, GridIndexFromTheDistanceOfThePair) {
    SetType(149);
    struct Case {
        uint16_t f1, f2;
        bool extended;
        int index;
        int stored;  // low two bits of +43 afterwards; -1 unchanged
    };
    // A second frequency of 0 falls back to the 8 MHz entry, which is 3 in the plain list and 1 in
    // the extended one. Frequencies carry one decimal, so distances of 8,2 and 8,7 stand for the
    // entries 8,25 and 8,75. The last case, 11,0 MHz, lies beyond the extended list and yields 2.
    for (const Case& c : {Case{0x4740, 0x4760, false, 0, 0}, Case{0x4740, 0x4780, false, 1, 1},
                          Case{0x4740, 0x4800, false, 2, 2}, Case{0x4740, 0x4820, false, 3, 3},
                          Case{0x4740, 0x0000, false, 3, -1}, Case{0x4740, 0x0000, true, 1, -1},
                          Case{0x4740, 0x4810, true, 0, -1}, Case{0x4740, 0x4822, true, 2, -1},
                          Case{0x4740, 0x4820, true, 1, -1}, Case{0x4740, 0x4827, true, 4, -1},
                          Case{0x4740, 0x4840, true, 9, -1}, Case{0x4740, 0x4850, true, 2, -1}}) {
        SCOPED_TRACE(::testing::Message()
                     << std::hex << c.f1 << " " << c.f2 << " ext " << c.extended);
        CardSetupFlags = c.extended ? 0x02 : 0;
        Rec().SetOutputFrequency(0, c.f1);
        Rec().SetOutputFrequency(1, c.f2);
        Rec().U8(43) = 0x34;  // 64 QAM, something in the low bits
        EXPECT_EQ(c.index, DeriveBandwidthIndex(0));
        // Only the low two bits take the index: 0x34 with index 3 becomes 0x37, and the modulation
        // in the high nibble survives along with bit 2. Extended indexes run up to 9 and would not
        // fit, so that mode leaves the byte alone.
        EXPECT_EQ(c.stored < 0 ? 0x34 : 0x34 | c.stored, Rec().U8(43));
        // Set back first, since the call for pair 0 may have changed the byte.
        Rec().U8(43) = 0x34;
        DeriveBandwidthIndex(1);
        EXPECT_EQ(0x34, Rec().U8(43)) << "pair 1 stores nothing";
    }
}

TEST_F(OutputPage, LayoutByCardType) {
    struct Case {
        int type;
        const char *g0, *g2;
        bool outputsB, gridA, channel0;
    };
    // Group 2 is the first output of the second pair: B1 on type 149, A3 on type 151, hidden on
    // type 154. Type 151 shows no grid because its outputs follow each other in fixed 8 MHz steps.
    for (const Case& c : {Case{149, "Output A1", "Output B1", true, true, true},
                          Case{151, "Output A1", "Output A3", true, false, true},
                          Case{154, "Output A", "", false, true, false}}) {
        SCOPED_TRACE(c.type);
        SetType(c.type);
        auto& page = Open<Karte_Quad_SF_Output>();
        EXPECT_EQ(c.g0, page.GetDlgItemText(IDC_QO_GROUP));
        EXPECT_EQ(c.outputsB, page.GetDlgItem(IDC_QO_GROUP + 2)->IsWindowVisible());
        if (c.outputsB) {
            EXPECT_EQ(c.g2, page.GetDlgItemText(IDC_QO_GROUP + 2));
        }
        EXPECT_EQ(c.gridA, page.GetDlgItem(IDC_QO_GRID)->IsWindowVisible());
        EXPECT_EQ(c.channel0, page.GetDlgItem(IDC_QO_CHANNEL)->IsWindowEnabled());
        // The second output follows the first on these types, so its channel is not open to
        // choice; type 193 differs.
        EXPECT_FALSE(page.GetDlgItem(IDC_QO_CHANNEL + 1)->IsWindowEnabled());
        EXPECT_FALSE(page.GetDlgItem(IDC_QO_FILTER_SPARE)->IsWindowVisible());
    }
}

TEST_F(OutputPage, ShowAndStoreKeepTheRecords) {
    // 149 and 192 have two pairs with filters, 152 one pair without a filter, 156 one pair with
    // one.
    for (int type : {149, 192, 152, 156}) {
        SCOPED_TRACE(type);
        Rec().Clear();
        Data().Clear();
        SetType(type);
        NameInputs();
        Rec().SetOutputFrequency(0, 0x4740);  // K 21
        Rec().SetOutputFrequency(1, 0x4820);  // K 22
        Rec().SetLabel(0, "K 21");
        Rec().SetLabel(1, "K 22");
        // High nibble 3 is 64 QAM and low bits 3 are the 8,00 grid. They agree with 482,0 - 474,0
        // = 8,0 MHz; with another distance the grid bits would be derived anew and the byte would
        // not come back unchanged.
        Rec().U8(43) = 0x33;
        Rec().U8(845) = 0x20;
        Rec().SetOutputSymbolRate(0, 0x6900);
        Rec().SetOutputSymbolRate(1, 0x6875);  // not in the list: edit text
        Rec().Flags(0) = 0x2F;                 // inverted, filter on (bit 6 clear), low bits
        Rec().Flags(1) = 0x50;                 // off, filter off
        Data().SetOutputFrequency(2, 0x5060);
        Data().SetOutputFrequency(3, 0x5140);
        Data().SetOutputSymbolRate(2, 0x5175);
        Data().SetOutputSymbolRate(3, 0x6900);
        Data().SetOutputModulation(2, 5);
        Data().SetOutputFlags(2, 0x0107);  // active, inverted, filter; a higher bit
        Data().SetOutputFlags(3, 0x0000);
        auto& page = Open<Karte_Quad_SF_Output>();
        EXPECT_EQ("K 21", Selected(C(page, IDC_QO_CHANNEL)));
        EXPECT_EQ("474,0", page.GetDlgItemText(IDC_QO_FREQUENCY));
        EXPECT_EQ("64 QAM", Selected(C(page, IDC_QO_MODULATION)));
        EXPECT_EQ("6,875", C(page, IDC_QO_SYMBOL_RATE, 1).Text());
        EXPECT_EQ("8,00", Selected(C(page, IDC_QO_GRID)));
        EXPECT_EQ(1, page.m_Spectrum[0]);
        EXPECT_EQ(0, page.m_Active[1]);
        // Nothing was edited, so leaving the page must reproduce the records except for the filter
        // bits.
        ASSERT_TRUE(page.OnKillActive());
        EXPECT_EQ(0x4740, Rec().OutputFrequency(0));
        EXPECT_EQ(0x4820, Rec().OutputFrequency(1));
        EXPECT_EQ(0x33, Rec().U8(43));
        EXPECT_EQ(0x20, Rec().U8(845));
        EXPECT_EQ(0x6900, Rec().OutputSymbolRate(0));
        EXPECT_EQ(0x6875, Rec().OutputSymbolRate(1));
        const bool filterA = type != 152;
        // One filter setting serves the pair and comes from output 0: its clear bit 6 turns the
        // 0x50 of output 1 into 0x10. Type 152 has no filter, so bit 6 is set and 0x2F becomes
        // 0x6F.
        EXPECT_EQ(filterA ? 0x2F : 0x6F, Rec().Flags(0));
        EXPECT_EQ(filterA ? 0x10 : 0x50, Rec().Flags(1)) << "the pair's filter";
        // The control words of outputs 0 and 1 are built from the page: bit 0 active, bit 1
        // inverted, bit 2 filter. Output 0 gives 1 + 2 + 4 = 0x07; output 1 is off and carries
        // just the pair's filter bit, 0x04.
        EXPECT_EQ(filterA ? 0x07 : 0x03, Data().OutputFlags(0));
        EXPECT_EQ(filterA ? 0x04 : 0x00, Data().OutputFlags(1));
        EXPECT_EQ("K 21", Rec().Label(0));
        if (type == 149 || type == 192) {
            EXPECT_EQ(0x5060, Data().OutputFrequency(2));
            EXPECT_EQ(0x5175, Data().OutputSymbolRate(2));
            EXPECT_EQ(5, Data().OutputModulation(2));
            // Bit 8 belongs to no control of the page and has to survive the store.
            EXPECT_EQ(0x0107, Data().OutputFlags(2));
            EXPECT_EQ(0x04, Data().OutputFlags(3)) << "pair B's filter";
        }
    }
}

// The RF filter of a pair exists only on some card types; on the others the flag byte says
// "filter off" and the control word never claims a filter, whatever was stored before.
TEST_F(OutputPage, RfFiltersStoredByCardType) {
    struct Case {
        int type;
        bool filterA, filterB, outputsB;
    };
    for (const Case& c : {Case{149, true, true, true}, Case{150, false, false, true},
                          Case{151, false, false, true}, Case{152, false, false, false},
                          Case{153, true, false, false}, Case{154, false, false, false},
                          Case{155, true, false, false}, Case{156, true, false, false},
                          Case{192, true, true, true}, Case{195, false, false, true}}) {
        SCOPED_TRACE(c.type);
        Rec().Clear();
        Data().Clear();
        SetType(c.type);
        Rec().Flags(0) = 0x00;  // active, filter on
        Rec().Flags(1) = 0x00;
        // active, filter on, bits 3-6 that the page rebuilds and a higher bit it keeps
        for (int n = 0; n < 4; ++n) Data().SetOutputFlags(n, 0x017D);
        auto& page = Open<Karte_Quad_SF_Output>();
        ASSERT_TRUE(page.OnKillActive());
        EXPECT_EQ(c.filterA ? 0x00 : 0x40, Rec().Flags(0));
        EXPECT_EQ(c.filterA ? 0x00 : 0x40, Rec().Flags(1));
        // 0x017D without bits 3 to 6 (0x78) is 0x0105. Where the card has no filter, bit 2 goes as
        // well and 0x0101 remains.
        EXPECT_EQ(c.filterA ? 0x0105 : 0x0101, Data().OutputFlags(0));
        EXPECT_EQ(c.filterA ? 0x0105 : 0x0101, Data().OutputFlags(1));
        if (c.outputsB) {
            EXPECT_EQ(c.filterB ? 0x0105 : 0x0101, Data().OutputFlags(2));
            EXPECT_EQ(c.filterB ? 0x0105 : 0x0101, Data().OutputFlags(3));
        }
    }
}

// An output whose symbol rate was never set opens on "64 QAM"; a set rate (6,900 MS/s has a
// zero low byte) shows and keeps the stored modulation.
TEST_F(OutputPage, ModulationOfSetAndUnsetSymbolRates) {
    SetType(149);
    struct Case {
        int n;
        uint16_t rate;
        uint8_t modulation;  // list index stored
        const char* shown;
    };
    // The index 3 is "64 QAM". The last case shows that an unset rate outweighs even a stored
    // modulation of 5. The rate 0x6900 guards against testing the low byte alone, which would take
    // it for unset.
    for (const Case& c : {Case{0, 0x6900, 5, "256 QAM"}, Case{0, 0x0000, 0, "64 QAM"},
                          Case{1, 0x6900, 1, "16 QAM"}, Case{2, 0x6900, 5, "256 QAM"},
                          Case{2, 0x0000, 0, "64 QAM"}, Case{3, 0x0000, 5, "64 QAM"}}) {
        SCOPED_TRACE(c.n);
        SCOPED_TRACE(c.rate);
        Rec().Clear();
        Data().Clear();
        SetType(149);
        if (c.n < 2) {
            Rec().SetOutputSymbolRate(c.n, c.rate);
            // The list index sits in the high nibble, so 5 is stored as 0x50; output 0 uses byte
            // 43, output 1 byte 845.
            Rec().U8(c.n == 0 ? 43 : 845) = static_cast<uint8_t>(c.modulation << 4);
        } else {
            Data().SetOutputSymbolRate(c.n, c.rate);
            Data().SetOutputModulation(c.n, c.modulation);
        }
        auto& page = Open<Karte_Quad_SF_Output>();
        EXPECT_EQ(c.shown, Selected(C(page, IDC_QO_MODULATION, c.n)));
        ASSERT_TRUE(page.OnKillActive());
        const int stored =
            c.n < 2 ? Rec().U8(c.n == 0 ? 43 : 845) >> 4 : Data().OutputModulation(c.n);
        // The default is not just shown: leaving the page writes index 3 to an output without a
        // rate.
        EXPECT_EQ(c.rate == 0 ? 3 : c.modulation, stored);
    }
}

TEST_F(OutputPage, ChoosingAChannelDerivesThePairedOutput) {
    SetType(149);
    NameInputs();
    auto& page = Open<Karte_Quad_SF_Output>();
    ComboBox& grid = C(page, IDC_QO_GRID);
    // The grid comes first because choosing the channel derives the second output from it: 474,0 +
    // 8,0 = 482,0.
    grid.UserSelect(grid.FindStringExact(-1, "8,00"));
    ComboBox& channel = C(page, IDC_QO_CHANNEL);
    channel.UserSelect(channel.FindStringExact(-1, "K 21"));
    EXPECT_EQ("474,0", page.GetDlgItemText(IDC_QO_FREQUENCY));
    EXPECT_EQ("482,0", page.GetDlgItemText(IDC_QO_FREQUENCY + 1));
    EXPECT_EQ("K 22", Selected(C(page, IDC_QO_CHANNEL, 1)));
    EXPECT_FALSE(page.GetDlgItem(IDC_QO_FREQUENCY)->IsWindowEnabled());
    // The last list entry is the free frequency. It unlocks the edit field, and typing there
    // derives the second output at once: 306,0 + 8,0 = 314,0.
    channel.UserSelect(channel.GetCount() - 1);
    EXPECT_TRUE(page.GetDlgItem(IDC_QO_FREQUENCY)->IsWindowEnabled());
    page.Ctrl<Edit>(IDC_QO_FREQUENCY).UserType("306,0");
    EXPECT_EQ("314,0", page.GetDlgItemText(IDC_QO_FREQUENCY + 1));
}

TEST_F(OutputPage, ChannelTableWithUnusedRowsSelectsByRow) {
    ChannelTable& t = Project().channels;
    // Unused rows make list positions and row numbers drift apart, so a derived channel looked up
    // by position would select a wrong name.
    for (int r : {1, 2}) {
        t.rows[r].SetText(ChannelRow::kName1, ChannelRow::kTextWidth, "----");
        t.rows[r].SetText(ChannelRow::kName2, ChannelRow::kTextWidth, "----");
    }
    SetType(149);
    auto& page = Open<Karte_Quad_SF_Output>();
    ComboBox& channel = C(page, IDC_QO_CHANNEL);
    C(page, IDC_QO_GRID).UserSelect(C(page, IDC_QO_GRID).FindStringExact(-1, "8,00"));
    channel.UserSelect(channel.FindStringExact(-1, "S 21"));
    EXPECT_EQ("306,0", page.GetDlgItemText(IDC_QO_FREQUENCY));
    EXPECT_EQ("314,0", page.GetDlgItemText(IDC_QO_FREQUENCY + 1));
    EXPECT_EQ("S 22", Selected(C(page, IDC_QO_CHANNEL, 1))) << "by row, not by list position";
    // A derived frequency that no row has selects "free ".
    channel.UserSelect(channel.GetCount() - 1);
    // 100,1 + 8,0 = 108,1, which is no channel's centre frequency.
    page.Ctrl<Edit>(IDC_QO_FREQUENCY).UserType("100,1");
    EXPECT_EQ("free ", Selected(C(page, IDC_QO_CHANNEL, 1)));
    // The 108,1 expected next is left from the entry before, so it proves that the overlong text
    // wrote nothing to A2.
    page.SetDlgItemText(IDC_QO_FREQUENCY, "1234567890");
    EXPECT_EQ("108,1", page.GetDlgItemText(IDC_QO_FREQUENCY + 1))
        << "a too long text derives nothing";
}

TEST_F(OutputPage, Type151StepsEightMegahertzWhateverTheGrid) {
    SetType(151);
    auto& page = Open<Karte_Quad_SF_Output>();
    ComboBox& channel = C(page, IDC_QO_CHANNEL);
    channel.UserSelect(channel.GetCount() - 1);
    page.Ctrl<Edit>(IDC_QO_FREQUENCY).UserType("306,0");
    // One typed frequency fills all the other outputs, across both pairs, each 8,0 MHz above the
    // one before.
    EXPECT_EQ("314,0", page.GetDlgItemText(IDC_QO_FREQUENCY + 1));
    EXPECT_EQ("322,0", page.GetDlgItemText(IDC_QO_FREQUENCY + 2));
    EXPECT_EQ("330,0", page.GetDlgItemText(IDC_QO_FREQUENCY + 3));
}

TEST_F(OutputPage, ExtendedGridAddsItsStepAndFindsItAgain) {
    CardSetupFlags = 0x02;
    SetType(149);
    {
        auto& page = Open<Karte_Quad_SF_Output>();
        C(page, IDC_QO_GRID).UserSelect(C(page, IDC_QO_GRID).FindStringExact(-1, "8,25"));
        ComboBox& channel = C(page, IDC_QO_CHANNEL);
        channel.UserSelect(channel.FindStringExact(-1, "K 21"));
        // 474,0 + 8,25 = 482,25, cut to one decimal.
        EXPECT_EQ("482,2", page.GetDlgItemText(IDC_QO_FREQUENCY + 1));
        ASSERT_TRUE(page.OnKillActive());
        EXPECT_EQ(0x4822, Rec().OutputFrequency(1));
        EXPECT_EQ(3, Rec().U8(43) & 0x0F) << "grid code 3 with the extended lists";
    }
    // A new page has only the records to go by. The distance 482,2 - 474,0 = 8,2 leads back to the
    // 8,25 entry, which grid code 3 could not tell apart.
    auto& again = Open<Karte_Quad_SF_Output>();
    EXPECT_EQ("8,25", Selected(C(again, IDC_QO_GRID)));
}

TEST_F(OutputPage, EveryExtendedGridEntryAddsItsStep) {
    CardSetupFlags = 0x02;
    SetType(149);
    auto& page = Open<Karte_Quad_SF_Output>();
    ComboBox& channel = C(page, IDC_QO_CHANNEL);
    // Chosen once, before the loop: from here on a change of the grid alone has to derive A2
    // again.
    channel.UserSelect(channel.FindStringExact(-1, "K 21"));
    // The sums are cut, not rounded: 482,75 shows as 482,7.
    const std::pair<const char*, const char*> steps[] = {
        {"7,00", "481,0"}, {"8,00", "482,0"}, {"8,25", "482,2"}, {"8,50", "482,5"},
        {"8,75", "482,7"}, {"9,00", "483,0"}, {"9,25", "483,2"}, {"9,50", "483,5"},
        {"9,75", "483,7"}, {"10,00", "484,0"}};
    ComboBox& grid = C(page, IDC_QO_GRID);
    for (const auto& [entry, a2] : steps) {
        SCOPED_TRACE(entry);
        grid.UserSelect(grid.FindStringExact(-1, entry));
        EXPECT_EQ(a2, page.GetDlgItemText(IDC_QO_FREQUENCY + 1));
    }
}

TEST_F(OutputPage, ARefusedSymbolRateStopsTheStoreButKeepsNoPage) {
    SetType(149);
    NameInputs();
    Rec().SetOutputSymbolRate(0, 0x6900);
    Rec().SetOutputSymbolRate(1, 0x6900);
    auto& page = Open<Karte_Quad_SF_Output>();
    struct Case {
        const char* text;
        bool accepted;
        uint16_t stored;
    };
    // A named input limits the rate to at most 7,500, that value included, and 1,000 still passes.
    // Missing digits are filled with zeros, so "6,9" is stored as 0x6900, and a point serves as
    // well as a comma. "12,3456" has too many digits.
    for (const Case& c :
         {Case{"6,9", true, 0x6900}, Case{"1,000", true, 0x1000}, Case{"7,500", true, 0x7500},
          Case{"7,501", false, 0}, Case{"6.900", true, 0x6900}, Case{"12,3456", false, 0}}) {
        SCOPED_TRACE(c.text);
        Rec().SetOutputSymbolRate(1, 0x6900);
        // These marks are written behind the open page, which holds A2 as active and rebuilds bit
        // 6 of the control word. A store that gets that far clears both, so a mark that is still
        // there shows where it stopped. They are set again for each case because an accepted rate
        // clears them.
        Rec().Flags(1) = 0x10;
        Data().SetOutputFlags(2, 0x40);
        ComboBox& rate = C(page, IDC_QO_SYMBOL_RATE, 1);
        rate.SetCurSel(-1);
        rate.UserType(c.text);
        if (!c.accepted) host.Expect("Error RF-Output A2 !", IDOK);
        // A refused rate ends the store early but still lets the user leave, so the result is true
        // in both cases.
        EXPECT_TRUE(page.OnKillActive());
        EXPECT_EQ(c.accepted ? c.stored : 0x6900, Rec().OutputSymbolRate(1));
        EXPECT_EQ(c.accepted ? 0x00 : 0x10, Rec().Flags(1) & 0x10)
            << "the rest of the output waits";
        EXPECT_EQ(c.accepted ? 0x00 : 0x40, Data().OutputFlags(2)) << "so do the later outputs";
        host.VerifyAllUsed();
    }
    // An output whose input has no name takes any rate of up to five digits.
    Rec().SetName(1, "");
    // 9,999 lies above the 7,500 that a named input allows.
    C(page, IDC_QO_SYMBOL_RATE, 1).UserType("9,999");
    EXPECT_TRUE(page.OnKillActive());
    EXPECT_EQ(0x9999, Rec().OutputSymbolRate(1));
}

TEST_F(OutputPage, DiveRChoosesBothOutputsFreelyWithItsOwnFilters) {
    SetType(193);
    NameInputs();
    Rec().Flags(1) = 0x00;  // filter on for output B
    auto& page = Open<Karte_Quad_R_Output>();
    EXPECT_EQ("Output B", page.GetDlgItemText(IDC_QO_GROUP + 1));
    EXPECT_FALSE(page.GetDlgItem(IDC_QO_GROUP + 2)->IsWindowVisible());
    EXPECT_FALSE(page.GetDlgItem(IDC_QO_GRID)->IsWindowVisible());
    EXPECT_TRUE(page.GetDlgItem(IDC_QO_FILTER_SPARE)->IsWindowVisible());
    // This list is the filter of output B alone; a clear bit 6 in its flag byte shows as "Yes".
    EXPECT_EQ("Yes", Selected(page.Ctrl<ComboBox>(IDC_QO_FILTER_SPARE)));
    ComboBox& channel = C(page, IDC_QO_CHANNEL, 1);
    ASSERT_TRUE(channel.IsWindowEnabled());
    // Output B takes its own channel here instead of following output A.
    channel.UserSelect(channel.FindStringExact(-1, "K 30"));
    EXPECT_EQ("546,0", page.GetDlgItemText(IDC_QO_FREQUENCY + 1));
    // Entry 0 switches the filter off, which is stored as bit 6 set.
    page.Ctrl<ComboBox>(IDC_QO_FILTER_SPARE).UserSelect(0);
    ASSERT_TRUE(page.OnKillActive());
    EXPECT_EQ(0x5460, Rec().OutputFrequency(1));
    EXPECT_EQ(0x40, Rec().Flags(1) & 0x40);
    EXPECT_EQ("K 30", Rec().Label(1));
}

// A channel whose name is longer than the four characters of an output label: the label
// keeps "E 21" of "E 21A"; the page still shows the card's channel, not "free ".
TEST_F(OutputPage, OutputPageShowsAChannelNamedLongerThanItsLabel) {
    for (int type : {149, 193}) {
        SCOPED_TRACE(type);
        LoadBuiltInChannelTable(Project().channels);
        const int row = RowOfCentre(0x4740);
        ASSERT_GE(row, 0);
        // The row must be renamed before OutputChannelText runs, since the label is made from the
        // table's name.
        Project().channels.rows[row].SetText(ChannelRow::kName2, ChannelRow::kTextWidth, "E 21A");
        Rec().Clear();
        SetType(type);
        NameInputs();
        Rec().SetOutputFrequency(0, 0x4740);
        Rec().SetOutputFrequency(1, 0x4820);
        OutputChannelText(0, CurrentUnit, CurrentCard, 1);
        // Secures the premise: the cut label "E 21" equals no entry of the channel list, so an
        // exact search for it would fail.
        ASSERT_EQ("E 21", Rec().Label(0));
        std::unique_ptr<PropertyPage> made;
        if (type == 193)
            made = std::make_unique<Karte_Quad_R_Output>();
        else
            made = std::make_unique<Karte_Quad_SF_Output>();
        // For type 193 the cast holds only as long as Karte_Quad_R_Output derives from
        // Karte_Quad_SF_Output.
        auto& page = static_cast<Karte_Quad_SF_Output&>(Open(std::move(made)));
        EXPECT_EQ("E 21A", Selected(page.Ctrl<ComboBox>(IDC_QO_CHANNEL)));
        EXPECT_FALSE(page.GetDlgItem(IDC_QO_FREQUENCY)->IsWindowEnabled())
            << "a table channel is not typed as a free frequency";
    }
}

// A free frequency typed without its comma ("4740") is stored as 474,0 MHz; the paired
// output follows that value, not 4740 MHz (which the store would cut to 474,8 MHz).
TEST_F(OutputPage, PairedOutputFollowsTheFrequencyAsItIsStored) {
    SetType(149);
    NameInputs();
    auto& page = Open<Karte_Quad_SF_Output>();
    ComboBox& grid = page.Ctrl<ComboBox>(IDC_QO_GRID);
    grid.UserSelect(grid.FindStringExact(-1, "8,00"));
    ComboBox& channel = page.Ctrl<ComboBox>(IDC_QO_CHANNEL);
    channel.UserSelect(channel.GetCount() - 1);
    // Taken as a plain number this would give 4740 + 8 = 4748, whose four digits read as 474,8.
    page.Ctrl<Edit>(IDC_QO_FREQUENCY).UserType("4740");
    ASSERT_TRUE(page.OnKillActive());
    EXPECT_EQ(0x4740, Rec().OutputFrequency(0));
    EXPECT_EQ(0x4820, Rec().OutputFrequency(1)) << "A2 sits 0,8 MHz above A1";
}

}  // namespace
}  // namespace koprana
