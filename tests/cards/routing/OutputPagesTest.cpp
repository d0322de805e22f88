/*
 * Checks that the output pages turn stored card bytes into controls and back without losing bits
 * they do not show. A test picks a card type, writes bytes into the card record or the data area,
 * opens a page and compares its controls; OnKillActive then stores the controls, and the bytes are
 * compared again. OnKillActive answers true when the page may be left and false when it keeps the
 * user. Each message box must be announced with host.Expect before the call that raises it, and
 * VerifyAllUsed proves that it came. Data rates are kept as binary kbit/s, while frequencies and
 * symbol rates are kept as BCD digits.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cards/routing/AsiDataRate.h"
#include "cards/routing/Karte_Router_Output.h"
#include "cards/routing/Karte_ServFilter_ASI_Output.h"
#include "cards/routing/RoutingPageFixture.h"
#include "project/BcdText.h"
#include "project/RoutingTables.h"
#include "resources/RoutingTemplates.h"
#include "toolkit/WinTypes.h"

namespace koprana {
namespace {

// Adds short access to control ids and stored data rates to the routing fixture. The router and
// QAM pages take their ids from OutputControlId, the ASI service filter page from
// AsiOutputControlId, so Id and AsiId must not be exchanged.
class OutputPagesTest : public RoutingPageTest {
protected:
    static int Id(int k, int field) { return OutputControlId(k, field); }
    static int AsiId(int k, int field) { return AsiOutputControlId(k, field); }
    // The data rate is a signed 32-bit number of kbit/s four bytes behind the flags of the same
    // output. Reading it raw shows what was stored, apart from the limits the page applies for
    // display.
    int32_t Rate(int k) { return Data().I32(CardDataArea::OutputFlagsOffset(k) + 4); }
    void SetRate(int k, int32_t v) { Data().SetI32(CardDataArea::OutputFlagsOffset(k) + 4, v); }
    // Puts text into an edit field; the stored value changes only when the page is left with
    // OnKillActive.
    static void Type(Window& page, int id, const std::string& text) {
        page.Ctrl<Edit>(id).SetWindowText(text);
    }
    static const char* kRateRefused;
};
const char* OutputPagesTest::kRateRefused =
    "The entered output data rate is invalid!\n\nMax. Input: 100,000 Mbit/s";

// First the parser alone, which judges only the form of the text, then the check, which adds the
// limit of 100000 kbit/s, the word "auto" and the message box.
TEST_F(OutputPagesTest, DataRateTexts) {
    struct Case {
        const char* text;
        bool ok;
        // Wider than the stored rate: twelve digits of Mbit/s give 999999999999000 kbit/s, which
        // needs 64 bits. The fraction counts as thousandths, so "38,5" is 38500 and "38,01" is
        // 38010.
        int64_t kbit;
    } const cases[] = {
        {"38", true, 38000},
        {"38,5", true, 38500},
        {"38,01", true, 38010},
        {"38,015", true, 38015},
        {"100", true, 100000},
        {"100,000", true, 100000},
        {"38.5", true, 38500},
        {"38,", true, 38000},
        {",5", true, 500},
        {" 12,345 ", true, 12345},
        {"0", true, 0},
        {"100,001", true, 100001},  // parsed; refused by the check
        {"1,0000", false, 0},
        {"1,2,3", false, 0},
        {"38a", false, 0},
        {"", false, 0},
        {",", false, 0},
        {"-5", false, 0},
        {"999999999999", true, 999999999999000},
        {"9999999999999", false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Starts at a value that no accepted text yields, so a parser that returns true without
        // writing a result is noticed.
        int64_t kbit = -1;
        EXPECT_EQ(ParseAsiDataRate(c.text, kbit), c.ok);
        if (c.ok) {
            EXPECT_EQ(kbit, c.kbit);
        }
    }

    // The check: "auto" keeps the target; a refusal names the output and stores nothing.
    Window owner;
    // No text below stands for 777, so finding it again after "auto" proves that the target was
    // not written.
    int32_t target = 777;
    EXPECT_TRUE(ValidateAsiDataRate(&owner, 2, "auto", target));
    EXPECT_EQ(target, 777);
    EXPECT_TRUE(ValidateAsiDataRate(&owner, 2, "100", target));
    EXPECT_EQ(target, 100000);
    for (int n = 0; n < 4; ++n) {
        const std::string caption = std::string("Output ") + char('A' + n) + " (ASI)";
        // "4294967,296" is 4294967296 kbit/s, exactly 2 to the power of 32. Cut to 32 bits it
        // would be 0 and pass, so the limit has to be compared before the value is narrowed.
        for (const char* refused : {"101", "100,001", "12..5", "4294967,296"}) {
            host.Expect(caption, IDOK);
            EXPECT_FALSE(ValidateAsiDataRate(&owner, n, refused, target)) << refused;
            EXPECT_EQ(host.Prompts().back().text, kRateRefused);
        }
    }
    host.VerifyAllUsed();
    // Still the 100 Mbit/s accepted above, after sixteen refusals.
    EXPECT_EQ(target, 100000);
    EXPECT_EQ(AsiDataRateText(38015), "38,015");
    // A negative rate is shown as zero and not with a minus sign, which the parser would refuse
    // when the page is stored.
    EXPECT_EQ(AsiDataRateText(-12345), "0,000");
}

// Outputs C and D of the router page depend on bytes 74 to 77 of the data area. The first two
// decide which of the outputs are shown, the other two whether C or D shows "auto" instead of its
// rate.
TEST_F(OutputPagesTest, RouterAsiOutputsFollowTheHardwareBlock) {
    SetType(248);
    struct Case {
        // With global 0 both outputs are shown, with global 1 only C, and with mode 1 as well
        // neither of them. A bypass byte other than 0, here 2 or 4, gives "auto".
        uint8_t global, mode, bypassC, bypassD;
        int32_t rateC, rateD;
        bool cShown, dShown;
        const char *textC, *textD;
        // A shown rate is limited to 0 to 100000 and comes back limited: 150000 is stored as
        // 100000 and -12345 as 0. "auto" leaves the stored rate alone, so 38015 survives in the
        // second row.
        int32_t storedC, storedD;  // after leaving the page unchanged
    } const cases[] = {
        {0, 0, 0, 0, 38015, 150000, true, true, "38,015", "100,000", 38015, 100000},
        {0, 0, 2, 0, 38015, -12345, true, true, "auto", "0,000", 38015, 0},
        {1, 0, 0, 0, 1000, 2000, true, false, "1,000", "2,000", 1000, 2000},
        {1, 1, 0, 4, 1000, 2000, false, false, "1,000", "auto", 1000, 2000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.global) << int(c.mode) << int(c.bypassC));
        CardDataArea& d = Data();
        d.bytes[74] = c.global;
        d.bytes[75] = c.mode;
        d.bytes[76] = c.bypassC;
        d.bytes[77] = c.bypassD;
        SetRate(2, c.rateC);
        SetRate(3, c.rateD);
        d.SetOutputFlags(2, 0xFFF2);  // from a card: packet format, 188 bytes, inactive
        d.SetOutputFlags(3, 0x0005);
        Karte_Router_Output page;
        Open(page);
        EXPECT_EQ(Shown(page, Id(2, RO_GROUP)), c.cShown);
        EXPECT_EQ(Shown(page, Id(2, RO_DATA_RATE)), c.cShown);
        EXPECT_EQ(Shown(page, Id(3, RO_GROUP)), c.dShown);
        // The check box for active is hidden for this card, which is why leaving the page sets bit
        // 0 by itself: 0xFFF2 becomes 0x0003 below.
        EXPECT_FALSE(Shown(page, Id(2, RO_ASI_ACTIVE)));
        // The texts are filled for hidden outputs too, because leaving the page stores those as
        // well; an empty field would be refused by the rate check.
        EXPECT_EQ(page.GetDlgItemText(Id(2, RO_DATA_RATE)), c.textC);
        EXPECT_EQ(page.GetDlgItemText(Id(3, RO_DATA_RATE)), c.textD);
        EXPECT_EQ(Enabled(page, Id(2, RO_DATA_RATE)), c.bypassC == 0);
        // The unit is compared only while output C is shown; there it disappears together with the
        // rate when "auto" is displayed.
        if (c.cShown) {
            EXPECT_EQ(Shown(page, Id(2, RO_DATA_UNIT)), c.bypassC == 0);
        }
        EXPECT_EQ(page.GetCheckedRadioButton(Id(2, RO_CONTINUOUS), Id(2, RO_PACKET)),
                  Id(2, RO_PACKET));
        EXPECT_TRUE(page.OnKillActive());
        EXPECT_EQ(Rate(2), c.storedC);
        EXPECT_EQ(Rate(3), c.storedD);
        EXPECT_EQ(d.OutputFlags(2), 0x0003) << "active, packet; other bits cleared";
        EXPECT_EQ(d.OutputFlags(3), 0x0005);
    }
}

// The page stores output A, then B, then the ASI outputs. The test follows how far the storing
// gets with each kind of refusal.
TEST_F(OutputPagesTest, ARefusedSymbolRateEndsTheStoreARefusedDataRateKeepsThePage) {
    SetType(248);
    Rec().SetName(0, "ASTRA");  // a named input: its output's symbol rate is checked
    Rec().SetOutputSymbolRate(0, 0x6900);
    Rec().bytes[CardRecord::Channel(1).modulation] = 0;
    SetRate(2, 1000);
    Karte_Router_Output page;
    Open(page);
    // The selection is cleared before the text is set, so that the rate comes from the edit field
    // and not from a list entry.
    page.Ctrl<ComboBox>(Id(0, RO_SYMBOL_RATE)).SetCurSel(-1);
    page.Ctrl<ComboBox>(Id(0, RO_SYMBOL_RATE)).SetWindowText("7,501");
    page.Ctrl<CheckBox>(Id(0, RO_ACTIVE)).SetCheck(0);
    page.Ctrl<ComboBox>(Id(1, RO_MODULATION)).SetCurSel(3);
    Type(page, Id(2, RO_DATA_RATE), "38,5");
    // Output A has just been switched off in the controls, so unchanged flags show that the
    // storing stopped before the on/off bit.
    const uint8_t flagsBefore = Rec().Flags(0);
    host.Expect("Error RF-Output A !", IDOK);
    EXPECT_TRUE(page.OnKillActive()) << "a refused symbol rate keeps no page";
    host.VerifyAllUsed();
    EXPECT_EQ(Rec().OutputSymbolRate(0), 0x6900) << "refused: not stored";
    EXPECT_EQ(Rec().Flags(0), flagsBefore) << "nor the output's flags behind the rate";
    EXPECT_EQ(Rec().Modulation(1), 0) << "nothing after the refused rate is stored";
    EXPECT_EQ(Rate(2), 1000);

    // A refused ASI data rate keeps the page.
    page.Ctrl<ComboBox>(Id(0, RO_SYMBOL_RATE)).SetWindowText("6,9");
    // Now the symbol rate is good and the ASI rate is not: 101 Mbit/s is 101000 kbit/s, above the
    // limit.
    Type(page, Id(2, RO_DATA_RATE), "101");
    host.Expect("Output C (ASI)", IDOK);
    EXPECT_FALSE(page.OnKillActive());
    host.VerifyAllUsed();
    EXPECT_EQ(Rate(2), 1000) << "refused: not stored";
    // Outputs A and B come before the ASI rate and are already stored when it is refused; a
    // refusal takes nothing back.
    EXPECT_TRUE(Rec().OutputOff(0));
    EXPECT_EQ(Rec().Modulation(1), 3);

    // Correcting the one field is enough to leave: the page kept the other entries.
    Type(page, Id(2, RO_DATA_RATE), "38,5");
    EXPECT_TRUE(page.OnKillActive());
    EXPECT_EQ(Rec().OutputSymbolRate(0), 0x6900);
    EXPECT_EQ(Rate(2), 38500);
}

// A channel named longer than the four characters an output label keeps is found again when
// the page is shown after it was chosen, instead of showing "free " with the frequency open.
TEST_F(OutputPagesTest, AChannelNamedLongerThanItsLabelIsFoundAgain) {
    SetType(248);
    ChannelTable& table = Project().channels;
    // Five characters, so the stored label is shorter than the list entry and an exact comparison
    // of the two would fail.
    table.rows[4].SetText(ChannelRow::kName2, ChannelRow::kTextWidth, "SK 21");
    table.rows[4].SetText(ChannelRow::kFrequencyText2, ChannelRow::kTextWidth, "306,0");
    // The same frequency as four BCD digits, the last one behind the comma: 306,0 is 0x3060.
    PutU16Be(table.rows[4].bytes + ChannelRow::kFrequency2, 0x3060);
    Karte_Router_Output page;
    Open(page);
    ComboBox& channels = page.Ctrl<ComboBox>(OutputControlId(0, RO_CHANNEL));
    const int entry = channels.FindStringExact(-1, "SK 21");
    ASSERT_GE(entry, 0);
    channels.UserSelect(entry);
    ASSERT_TRUE(page.OnKillActive());
    EXPECT_EQ(Rec().OutputFrequency(0), 0x3060);
    // Fills the controls from the record again, so the selection below comes from what was stored
    // and not from the earlier choice.
    page.OnSetActive();
    EXPECT_EQ(channels.GetCurSel(), entry) << "label " << Rec().Label(0);
    EXPECT_FALSE(page.GetDlgItem(OutputControlId(0, RO_FREQUENCY))->IsWindowEnabled());
    LoadBuiltInChannelTable(Project().channels);
}

TEST_F(OutputPagesTest, RouterRfOutputRoundTrip) {
    SetType(248);
    CardRecord& r = Rec();
    // In the flags 0x10 means off, 0x20 inverted spectrum and 0x40 the first entry of the RF
    // filter list. So 0x7F shows filter 0, inverted and inactive, while 0x03 shows filter 1,
    // normal and active. The remaining bits have no control here and must come back unchanged. The
    // modulation of output B is the high half of its byte: 0x30 selects entry 3. A stored symbol
    // rate of 0x0010 is shown as 6,900.
    struct Case {
        uint8_t flags, modulation;
        uint16_t symbolRate;
        const char* symbolShown;
        int modulationSel;
        int filterSel, spectrum;
        bool active;
        uint8_t flagsAfter, modulationAfter;
    } const cases[] = {
        {0x03, 0x30, 0x6900, "6,900", 3, 1, 0, true, 0x03, 0x30},
        {0x7F, 0x50, 0x0010, "6,900", 5, 0, 1, false, 0x7F, 0x50},
        // A modulation the list lacks selects nothing and is kept.
        {0x20, 0xA7, 0x5175, "5,175", -1, 1, 1, true, 0x20, 0xA7},
        // A rate not in the list goes into the edit field.
        {0x40, 0x00, 0x7000, "7,000", 0, 0, 0, true, 0x40, 0x00},
    };
    for (const Case& c : cases) {
        // As an int the byte appears as a number in the trace; a uint8_t would be printed as a
        // character.
        SCOPED_TRACE(int(c.flags));
        r.Flags(1) = c.flags;
        r.bytes[CardRecord::kChannelB.modulation] = c.modulation;
        r.SetOutputSymbolRate(1, c.symbolRate);
        r.SetOutputFrequency(1, 0x4740);
        Karte_Router_Output page;
        Open(page);
        EXPECT_EQ(page.GetDlgItemText(Id(1, RO_FREQUENCY)), "474,0");
        EXPECT_EQ(page.Ctrl<ComboBox>(Id(1, RO_SYMBOL_RATE)).Text(), c.symbolShown);
        EXPECT_EQ(Sel(page, Id(1, RO_MODULATION)), c.modulationSel);
        EXPECT_EQ(Sel(page, Id(1, RO_RF_FILTER)), c.filterSel);
        EXPECT_EQ(page.IsDlgButtonChecked(Id(1, RO_ACTIVE)) != 0, c.active);
        EXPECT_EQ(page.GetCheckedRadioButton(Id(1, RO_NORM), Id(1, RO_INV)),
                  c.spectrum ? Id(1, RO_INV) : Id(1, RO_NORM));
        EXPECT_TRUE(page.OnKillActive());
        EXPECT_EQ(int(r.Flags(1)), int(c.flagsAfter));
        EXPECT_EQ(int(r.bytes[CardRecord::kChannelB.modulation]), int(c.modulationAfter));
        EXPECT_EQ(r.OutputFrequency(1), 0x4740);
    }
}

// Rows named "----" are left out of the channel list, so an entry's position differs from its
// table row, and the page has to remember the row to find the right frequency.
TEST_F(OutputPagesTest, ChannelListKeepsTheRowOfEachEntry) {
    SetType(248);
    ChannelTable& table = Project().channels;
    for (int row = 0; row < 10; ++row) {
        const std::string name = row == 3 || row == 5 ? "----" : "T" + std::to_string(row);
        table.rows[row].SetText(ChannelRow::kName2, ChannelRow::kTextWidth, name);
        table.rows[row].SetText(ChannelRow::kFrequencyText2, ChannelRow::kTextWidth,
                                std::to_string(400 + row) + ",0");
    }
    Rec().SetLabel(0, "xyz");  // not in the list
    Karte_Router_Output page;
    Open(page);
    ComboBox& channels = page.Ctrl<ComboBox>(Id(0, RO_CHANNEL));
    // "free " is the last entry and also the fallback for an unknown label; it alone leaves the
    // frequency open for typing.
    EXPECT_EQ(channels.GetText(channels.GetCount() - 1), "free ");
    EXPECT_EQ(channels.GetCurSel(), channels.GetCount() - 1);
    EXPECT_TRUE(Enabled(page, Id(0, RO_FREQUENCY))) << "\"free \" is chosen";

    channels.UserSelect(6);  // rows 3 and 5 are not listed: entry 6 is row 8
    EXPECT_EQ(channels.GetText(6), "T8");
    EXPECT_EQ(page.GetDlgItemText(Id(0, RO_FREQUENCY)), "408,0");
    EXPECT_FALSE(Enabled(page, Id(0, RO_FREQUENCY)));
    EXPECT_TRUE(page.OnKillActive());
    EXPECT_EQ(Rec().OutputFrequency(0), 0x4080);
    // Back to "free ": the typed frequency is stored, and the label loses the trailing blank of
    // the list entry, yet the page must recognise it when shown again.
    channels.UserSelect(channels.GetCount() - 1);
    EXPECT_TRUE(Enabled(page, Id(0, RO_FREQUENCY)));
    Type(page, Id(0, RO_FREQUENCY), "999,9");
    EXPECT_TRUE(page.OnKillActive());
    EXPECT_EQ(Rec().OutputFrequency(0), 0x9999);
    EXPECT_EQ(Rec().Label(0), "free");
    page.OnSetActive();
    EXPECT_TRUE(Enabled(page, Id(0, RO_FREQUENCY)));

    // A channel named with a Windows-1252 letter is found by its stored label.
    table.rows[7].SetText(ChannelRow::kName2, ChannelRow::kTextWidth,
                          "\xC4"
                          "7");
    // The literal is split because a hex escape takes in every hex digit that follows: unsplit,
    // the 7 would belong to the escape.
    Rec().SetLabel(0,
                   "\xC4"
                   "7");
    Karte_Router_Output again;
    Open(again);
    ComboBox& list = again.Ctrl<ComboBox>(Id(0, RO_CHANNEL));
    ASSERT_GE(list.GetCurSel(), 0);
    EXPECT_EQ("\u00C47", list.GetText(list.GetCurSel()));
}

// One page class serves several card types: 249 and 250 are QAM without and with the RF filter
// choice, 252 is terrestrial and shows bandwidth, guard interval and FEC in place of the symbol
// rate.
TEST_F(OutputPagesTest, ServiceFilterQamAndTerrestrialOutputs) {
    // QAM, no RF filter choice: bit 6 always set.
    SetType(249);
    Rec().Flags(0) = 0x05;
    {
        // The page has a block of its own, so it is gone before the next card type is set.
        Karte_ServFilter_Output page;
        Open(page);
        EXPECT_FALSE(Shown(page, Id(0, RO_RF_FILTER)));
        EXPECT_FALSE(Shown(page, Id(2, RO_GROUP)));
        EXPECT_FALSE(Shown(page, Id(0, RO_GUARD)));
        EXPECT_TRUE(Shown(page, Id(0, RO_SYMBOL_RATE)));
        EXPECT_EQ(page.GetDlgItemText(Id(0, RO_RATE_LABEL)), "Symbol rate:");
        EXPECT_TRUE(page.OnKillActive());
        EXPECT_EQ(Rec().Flags(0), 0x45);
        // A refused rate ends the storing before the spectrum bit: on/off and the RF filter
        // are stored, the inverted spectrum is not.
        Rec().SetName(0, "ASTRA");
        page.Ctrl<ComboBox>(Id(0, RO_SYMBOL_RATE)).SetCurSel(-1);
        page.Ctrl<ComboBox>(Id(0, RO_SYMBOL_RATE)).SetWindowText("7,501");
        page.Ctrl<CheckBox>(Id(0, RO_ACTIVE)).SetCheck(0);
        page.CheckRadioButton(Id(0, RO_NORM), Id(0, RO_INV), Id(0, RO_INV));
        host.Expect("Error RF-Output A !", IDOK);
        EXPECT_TRUE(page.OnKillActive());
        host.VerifyAllUsed();
        // 0x45 plus the off bit 0x10; a stored inverted spectrum would have made it 0x75.
        EXPECT_EQ(Rec().Flags(0), 0x55);
        Rec().SetName(0, "");
    }
    SetType(250);
    // Bit 0x40 is clear, which selects the second entry of the filter list.
    Rec().Flags(0) = 0x05;
    {
        Karte_ServFilter_Output page;
        Open(page);
        EXPECT_TRUE(Shown(page, Id(0, RO_RF_FILTER)));
        EXPECT_EQ(Sel(page, Id(0, RO_RF_FILTER)), 1);
    }

    // The modulation byte holds constellation and bandwidth; guard interval and FEC share the
    // second byte of the symbol rate field. 0x12 and 0x22 are shown as 64 QAM, 7 MHz, 1/8 and 3/4.
    // List positions are not the codes themselves: 0x04 selects guard entry 3.
    struct Case {
        uint8_t modulation, codes;
        int constellation, bandwidth, guard, fec;  // shown
    } const cases[] = {
        {0x12, 0x22, 2, 1, 1, 2},
        {0x03, 0x04, 1, 2, 3, 4},
        // Codes the lists lack: "8", "1/4", "2/3".
        {0x31, 0x77, 1, 2, 0, 1},
    };
    SetType(252);
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.modulation));
        Rec().bytes[CardRecord::kChannelA.modulation] = c.modulation;
        Rec().bytes[CardRecord::kChannelA.outputSymbolRate] = 0x69;
        Rec().bytes[CardRecord::kChannelA.outputSymbolRate + 1] = c.codes;
        Karte_ServFilter_Output page;
        Open(page);
        EXPECT_EQ(page.GetDlgItemText(Id(0, RO_RATE_LABEL)), "Bandwidth:");
        EXPECT_EQ(page.GetDlgItemText(Id(0, RO_RATE_UNIT)), "MHz");
        EXPECT_FALSE(Shown(page, Id(0, RO_SYMBOL_RATE)));
        EXPECT_FALSE(Shown(page, Id(0, RO_INV)));
        EXPECT_TRUE(Shown(page, Id(0, RO_MODE_2K)));
        EXPECT_EQ(Sel(page, Id(0, RO_MODULATION)), c.constellation);
        EXPECT_EQ(Sel(page, Id(0, RO_BANDWIDTH)), c.bandwidth);
        EXPECT_EQ(Sel(page, Id(0, RO_GUARD)), c.guard);
        EXPECT_EQ(Sel(page, Id(0, RO_FEC)), c.fec);
        // 64 QAM, 7 MHz, 1/8, 3/4.
        page.Ctrl<ComboBox>(Id(0, RO_MODULATION)).SetCurSel(2);
        page.Ctrl<ComboBox>(Id(0, RO_BANDWIDTH)).SetCurSel(1);
        page.Ctrl<ComboBox>(Id(0, RO_GUARD)).SetCurSel(1);
        page.Ctrl<ComboBox>(Id(0, RO_FEC)).SetCurSel(2);
        // The same four choices must give the same two bytes from each start, also where the
        // stored codes were not in the lists.
        EXPECT_TRUE(page.OnKillActive());
        EXPECT_EQ(Rec().bytes[CardRecord::kChannelA.modulation], 0x12);
        EXPECT_EQ(Rec().bytes[CardRecord::kChannelA.outputSymbolRate + 1], 0x22);
        EXPECT_EQ(Rec().bytes[CardRecord::kChannelA.outputSymbolRate], 0x69) << "untouched";
    }
}

// Outputs A and B have a data rate here; C and D keep only the stream selection and the active
// bit, and their rate is stored as 0.
TEST_F(OutputPagesTest, ServiceFilterAsiOutputs) {
    SetType(196);
    CardDataArea& d = Data();
    d.SetOutputFlags(0, 0x4007);
    d.SetOutputFlags(1, 0x0002);
    d.SetOutputFlags(2, 0xC0FF);
    d.SetOutputFlags(3, 0x0000);
    SetRate(0, 150000);
    SetRate(1, 12345);
    SetRate(2, 777);
    Karte_ServFilter_ASI_Output page;
    Open(page);
    EXPECT_EQ(Rate(0), 100000) << "lowered when shown";
    EXPECT_EQ(page.GetDlgItemText(AsiId(0, AO_DATA_RATE)), "100,000");
    EXPECT_EQ(page.GetDlgItemText(AsiId(1, AO_DATA_RATE)), "12,345");
    // Bit 0x4000 of the flags selects the second transport stream.
    EXPECT_EQ(page.GetCheckedRadioButton(AsiId(0, AO_TS_A), AsiId(0, AO_TS_B)), AsiId(0, AO_TS_B));
    EXPECT_EQ(page.IsDlgButtonChecked(AsiId(2, AO_ACTIVE)), 1);

    struct Case {
        const char* text;
        // The rows build on each other: "auto" stores nothing, so the 12000 of the row before it
        // remains.
        int32_t stored;
    } const cases[] = {{"12,5", 12500}, {"12,34", 12340}, {"12", 12000}, {"auto", 12000}};
    for (const Case& c : cases) {
        Type(page, AsiId(1, AO_DATA_RATE), c.text);
        EXPECT_TRUE(page.OnKillActive()) << c.text;
        EXPECT_EQ(Rate(1), c.stored) << c.text;
    }
    EXPECT_EQ(d.OutputFlags(0), 0x4007);
    EXPECT_EQ(d.OutputFlags(1), 0x0002);
    EXPECT_EQ(d.OutputFlags(2), 0x4001) << "C and D: selection and active only";
    EXPECT_EQ(Rate(2), 0);

    // Unlike a refused symbol rate on the router page, a refused rate here does not end the
    // storing: the page stays open, but output D, switched on in the next line, is still stored.
    Type(page, AsiId(0, AO_DATA_RATE), "100,001");
    page.Ctrl<CheckBox>(AsiId(3, AO_ACTIVE)).SetCheck(1);
    host.Expect("Output A (ASI)", IDOK);
    EXPECT_FALSE(page.OnKillActive());
    host.VerifyAllUsed();
    EXPECT_EQ(Rate(0), 100000) << "refused: not stored";
    EXPECT_EQ(d.OutputFlags(3), 0x0001) << "the later outputs are stored";
}

}  // namespace
}  // namespace koprana
