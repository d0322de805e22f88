/*
 * Checks the routines that fill the combo boxes of card dialogs and those that carry a selection
 * to and from the card record. A test sets the card type, and the unit type where it matters, then
 * fills a control of the fixture window and compares texts, counts or the selected index. The
 * fillers get no card as an argument and work on the current one, so the type has to be set before
 * the fill. The selection tests go the other way too: they write raw record bytes, call the select
 * routine, change the selection and read back what was stored.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <tuple>

#include "cards/common/CardListFillers.h"
#include "cards/common/CardRoutineFixture.h"

namespace koprana {
namespace {

using Strings = std::vector<std::string>;

class CardListFillersTest : public CardRoutineTest {
protected:
    // Takes the filler as a function pointer, so only routines with no argument besides the list
    // fit. The list is emptied first because one test fills it many times and leftovers would
    // spoil the exact comparison.
    Strings Filled(void (*fill)(ListControl&), int type, int unitType = 2) {
        SetType(type, unitType);
        List().ResetContent();
        fill(List());
        return Items(List());
    }
    Strings Levels(int type, int extended) {
        SetType(type);
        List().ResetContent();
        FillLevelCombo(List(), extended);
        return Items(List());
    }
};

TEST_F(CardListFillersTest, FixedListsByCardAndUnitType) {
    EXPECT_EQ((Strings{"QPSK", "16 QAM", "64 QAM"}), Filled(FillModulationCombo, 251));
    EXPECT_EQ((Strings{"QPSK", "16 QAM", "32 QAM", "64 QAM", "128 QAM", "256 QAM"}),
              Filled(FillModulationCombo, 112));
    // The input list depends on the unit type as well as the card: type 64 offers four entries on
    // unit type 0 but sixteen on unit type 2.
    EXPECT_EQ((Strings{"X", "Y", "Extern 1", "Extern 2"}), Filled(FillInputCombo, 192, 4));
    EXPECT_EQ((Strings{"X", "Y", "Extern 1", "Extern 2"}), Filled(FillInputCombo, 64, 0));
    EXPECT_EQ((Strings{"In1", "In2", "In3", "In4"}), Filled(FillInputCombo, 200, 1));
    EXPECT_EQ(16u, Filled(FillInputCombo, 64, 2).size());
    EXPECT_EQ("16", Filled(FillInputCombo, 64, 2).back());
    EXPECT_EQ((Strings{"negative", "positive"}), Filled(FillTvNormCombo, 92));
    EXPECT_EQ((Strings{"PAL", "SECAM", "SECAM_L"}), Filled(FillTvNormCombo, 231));
    EXPECT_EQ((Strings{"PAL", "SECAM"}), Filled(FillTvNormCombo, 212));
    EXPECT_EQ((Strings{"ASI"}), Filled(FillDeliverySystemCombo, 156));
    EXPECT_EQ((Strings{"DVB-C", "DVB-T", "DVB-T2"}), Filled(FillDeliverySystemCombo, 155));
    EXPECT_EQ((Strings{"2k", "8k", "auto"}), Filled(FillFftModeCombo, 109));
    EXPECT_EQ((Strings{"1/4", "1/8", "1/16", "1/32"}), Filled(FillGuardIntervalCombo, 251));
    EXPECT_EQ("auto", Filled(FillGuardIntervalCombo, 109).back());
    EXPECT_EQ((Strings{"auto", "DVB-S", "DVB-S2"}), Filled(FillInputStandardCombo, 150));
    EXPECT_EQ((Strings{"2,00", "4,00", "6,00", "8,00"}), Filled(FillBandwidthCombo, 112));
    EXPECT_EQ(10u, Filled(FillBandwidthCombo, 114).size());
    // This global flag adds to the list of type 112, which otherwise ends at "8,00". It is cleared
    // again so that the fills below run under the same setting as those above.
    CardSetupFlags = 0x02;
    EXPECT_EQ("10,00", Filled(FillBandwidthCombo, 112).back());
    CardSetupFlags = 0;

    SetType(109);
    // The leftover entry shows that this filler empties the list itself; the calls that follow
    // rely on it and do no reset of their own.
    List().AddString("old");
    FillDvbtBandwidthCombo(List(), 1);
    EXPECT_EQ((Strings{"5 MHz", "7 MHz", "8 MHz"}), Items(List()));
    FillDvbtBandwidthCombo(List(), 0);
    EXPECT_EQ((Strings{"7 MHz", "8 MHz"}), Items(List()));
    SetType(111);
    FillDvbtBandwidthCombo(List(), 1);
    EXPECT_EQ((Strings{"6", "7", "8"}), Items(List()));
    SetType(105);
    FillDvbtBandwidthCombo(List(), 0);
    EXPECT_EQ((Strings{"6 MHz", "7 MHz", "8 MHz"}), Items(List()));

    List().ResetContent();
    FillSymbolRateCombo(List(), 0);
    EXPECT_EQ((Strings{"1,725", "3,450", "5,175", "6,900"}), Items(List()));
    List().ResetContent();
    FillFecCombo(List(), 1);
    EXPECT_EQ((Strings{"auto", "1/2", "2/3", "3/4", "5/6", "7/8"}), Items(List()));
}

// The counts follow from range and step. Type 64 runs from +3 to -9 in whole dB, 13 entries, and
// the extension adds -10 to -20, 11 more. Type 128 runs from +9 to -9 in half dB, 18 / 0.5 + 1 =
// 37, so a lost step changes the size or shifts the entries checked by index.
TEST_F(CardListFillersTest, LevelListsAreCountedInTenthsWithoutLostOrNegativeZeroEntries) {
    const Strings plain = Levels(64, 0);
    ASSERT_EQ(13u, plain.size());
    EXPECT_EQ("+ 3,0 dB", plain.front());
    EXPECT_EQ("  0,0 dB", plain[3]);
    EXPECT_EQ("- 9,0 dB", plain.back());
    const Strings extended = Levels(64, 1);
    ASSERT_EQ(24u, extended.size());
    EXPECT_EQ("- 10,0 dB", extended[13]);
    EXPECT_EQ("- 20,0 dB", extended.back());

    const Strings fm = Levels(128, 1);  // the extension changes nothing here
    ASSERT_EQ(37u, fm.size());
    EXPECT_EQ("+ 9,0 dB", fm.front());
    EXPECT_EQ("+ 6,5 dB", fm[5]);
    EXPECT_EQ("+ 6,0 dB", fm[6]);
    EXPECT_EQ("  0,0 dB", fm[18]);
    EXPECT_EQ("- 0,5 dB", fm[19]);
    EXPECT_EQ("- 9,0 dB", fm.back());
    const Strings radio = Levels(219, 0);
    ASSERT_EQ(31u, radio.size());
    EXPECT_EQ("+ 6,0 dB", radio.front());
    EXPECT_EQ("- 9,0 dB", radio.back());
    for (int type : {91, 200}) {
        const Strings pal = Levels(type, 1);
        ASSERT_EQ(27u, pal.size()) << type;
        EXPECT_EQ((Strings{"+ 6,0 dB", "+ 5,0 dB", "+ 4,0 dB", "+ 3,0 dB"}),
                  Strings(pal.begin(), pal.begin() + 4));
        EXPECT_EQ("- 20,0 dB", pal.back());
    }
    // Zero must be written with blanks in place of the sign.
    for (const Strings& list : {plain, extended, fm, radio})
        for (const std::string& e : list) EXPECT_EQ(std::string::npos, e.find("- 0,0")) << e;
}

TEST_F(CardListFillersTest, OutputChannelsStopAtTheRowsInUse) {
    ChannelTable& table = Project().channels;
    // The test edits the channel table of the live project through a reference, so a copy is kept
    // to put back at the end.
    const ChannelTable saved = table;
    SetType(64);
    FillOutputChannelCombo(List(), 0);
    Strings items = Items(List());
    ASSERT_EQ(static_cast<size_t>(table.rowCount) + 1, items.size());
    EXPECT_EQ(table.rows[0].Name(0), items.front());
    EXPECT_EQ("free", items.back());
    // The "frei" row after the rows in use is not offered, nor rows named "----".
    EXPECT_EQ(Strings::size_type{0}, std::count(items.begin(), items.end(), "frei"));

    // Row 1 is now unnamed under its first name and "Z99" under its second. By first name it drops
    // out, leaving rowCount - 1 rows plus "free", which is rowCount entries.
    table.rows[1].SetText(ChannelRow::kName1, ChannelRow::kTextWidth, "----");
    table.rows[1].SetText(ChannelRow::kName2, ChannelRow::kTextWidth, "Z99");
    List().ResetContent();
    FillOutputChannelCombo(List(), 0);
    EXPECT_EQ(static_cast<size_t>(table.rowCount), Items(List()).size());

    // The second name for the PAL converters, and for the terrestrial twins without bit 5.
    for (auto [type, flags, second] : {std::tuple{105, 0, true},
                                       {109, 0, true},
                                       {109, 0x20, false},
                                       {231, 0x20, false},
                                       {96, 0, false}}) {
        SetType(type);
        List().ResetContent();
        FillOutputChannelCombo(List(), static_cast<uint8_t>(flags));
        // Entry 1 tells which name was used: "Z99" if the second one was read, otherwise the row
        // that moved up when "----" was skipped.
        EXPECT_EQ(second, Items(List())[1] == "Z99") << type;
    }

    table.rowCount = 0;
    List().ResetContent();
    FillOutputChannelCombo(List(), 0);
    EXPECT_EQ((Strings{"free"}), Items(List()));
    table = saved;
}

TEST_F(CardListFillersTest, AudioModesByType) {
    EXPECT_EQ((Strings{"Mono", "Auto"}), Filled(FillAudioModeList, 162));
    EXPECT_EQ((Strings{"Mono", "Stereo", "Auto"}), Filled(FillAudioModeList, 130));
    EXPECT_EQ((Strings{"Mono", "Stereo", "Mono L", "Mono R", "Auto-Mode"}),
              Filled(FillAudioModeList, 218));
    EXPECT_EQ((Strings{"Mono", "Stereo", "Dual L (R)", "Dual R (L)"}),
              Filled(FillAudioModeList, 91));
    EXPECT_EQ((Strings{"Mono", "Stereo", "Dual L (R)", "Dual R (L)", "Auto-Mode", "dual 2PIDs",
                       "auto 2PIDs"}),
              Filled(FillAudioModeList, 224));
    EXPECT_EQ(5u, Filled(FillAudioModeList, 212).size());
    // The last entry is enough to tell these types apart: the 2PIDs modes come after "Auto-Mode",
    // so a list ending in "Auto-Mode" has none behind it.
    EXPECT_EQ("auto 2PIDs", Filled(FillAudioModeList, 229).back());
    EXPECT_EQ("auto 2PIDs", Filled(FillAudioModeList, 198).back());
    EXPECT_EQ("Auto-Mode", Filled(FillAudioModeList, 230).back());
}

TEST_F(CardListFillersTest, FecSelectionAndStorage) {
    SetType(96);
    FillFecCombo(List(), 1);
    struct Case {
        int channelB;
        uint8_t code;
        int preset;
        // The code holds the fraction as two hex digits, so 0x23 is "2/3" at index 2 and 0x78 is
        // "7/8" at index 5. A zero code keeps the earlier selection without the preset and goes to
        // "auto" with it; with the preset, the unknown 0x99 also ends at "auto", while a known
        // code such as 0x12 still wins.
        int before, after;
    } const cases[] = {
        {0, 0x23, 0, -1, 2}, {1, 0x78, 0, -1, 5}, {0, 0x00, 0, 3, 3},
        {0, 0x00, 1, 3, 0},  {0, 0x99, 1, 4, 0},  {1, 0x12, 1, -1, 1},
    };
    for (const Case& c : cases) {
        Rec().U8(c.channelB ? 844 : 42) = c.code;
        List().SetCurSel(c.before);
        SelectFecCombo(List(), c.channelB, c.preset);
        EXPECT_EQ(c.after, List().GetCurSel()) << int(c.code);
    }
    const uint8_t stored[] = {0x00, 0x12, 0x23, 0x34, 0x56, 0x78};
    for (int i = 0; i < 6; ++i) {
        List().SetCurSel(i);
        StoreFecCode(List(), 1);
        EXPECT_EQ(stored[i], Rec().U8(844));
    }
    // With no selection the code for "3/4" is written, replacing the 0x99 that the loop last put
    // in this byte.
    List().SetCurSel(-1);
    StoreFecCode(List(), 0);
    EXPECT_EQ(0x34, Rec().U8(42));
}

TEST_F(CardListFillersTest, InputSelectionLivesInTheFlagBitsOnUnitsZeroAndFour) {
    SetType(64, 0);
    FillInputCombo(List());
    for (int i = 0; i < 16; ++i) Second().AddString(std::to_string(i + 1));
    // Only the low two bits hold the input: 0xA6 gives index 2. Storing 3 turns it into 0xA7, with
    // the upper bits kept.
    Rec().U8(29) = 0xA6;
    ShowInputSelection(List(), 0);
    EXPECT_EQ(2, List().GetCurSel());
    Second().SetCurSel(5);  // beyond the four inputs: limited to 3
    StoreInputSelection(Second(), 0);
    EXPECT_EQ(0xA7, Rec().U8(29));
    // No selection is stored as 3 as well, so 0x10 becomes 0x13.
    List().SetCurSel(-1);
    Rec().U8(835) = 0x10;
    StoreInputSelection(List(), 1);
    EXPECT_EQ(0x13, Rec().U8(835));

    // On unit type 2 the index takes a whole byte of its own, 38 or 850, without the limit to four
    // inputs; no selection is kept there as 0xFF.
    Unit(0).UnitType() = 2;
    Rec().U8(38) = 7;
    ShowInputSelection(Second(), 0);
    EXPECT_EQ(7, Second().GetCurSel());
    Second().SetCurSel(11);
    StoreInputSelection(Second(), 1);
    EXPECT_EQ(11, Rec().U8(850));
    Second().SetCurSel(-1);
    StoreInputSelection(Second(), 0);
    EXPECT_EQ(0xFF, Rec().U8(38));
    EXPECT_EQ(0xA7, Rec().U8(29));  // untouched on these units
}

TEST_F(CardListFillersTest, StoredSymbolRateSelectsItsEntryOrShowsItsText) {
    SetType(151);
    // The two fills add up in one list: seven entries from the first, then four from the second at
    // indexes 7 to 10. That is why "5,175" is found at 9 and "6,900" at 10 below.
    FillSymbolRateCombo(Editable(), 1);
    FillSymbolRateCombo(Editable(), 0);
    // Nothing stored: "6,900".
    SelectSymbolRateEntry(0, Editable());
    EXPECT_EQ("6,900", Editable().Text());
    // The rate is stored as decimal digits in two bytes, the higher offset first: 0x68 and 0x75
    // read as "6,875". A rate that is not in the list, such as 0x71 and 0x23, leaves no selection
    // and appears as the text "7,123".
    Rec().U8(45) = 0x68;
    Rec().U8(44) = 0x75;
    SelectSymbolRateEntry(0, Editable());
    EXPECT_EQ(3, Editable().GetCurSel());
    Rec().U8(847) = 0x71;
    Rec().U8(846) = 0x23;
    SelectSymbolRateEntry(1, Editable());
    EXPECT_EQ(-1, Editable().GetCurSel());
    EXPECT_EQ("7,123", Editable().Text());
    CardData(0, 2).SetOutputSymbolRate(3, 0x5175);
    SelectSymbolRateEntry(3, Editable());
    EXPECT_EQ("5,175", Editable().Text());
    EXPECT_EQ(9, Editable().GetCurSel());

    // Only a missing thousands/hundreds byte means no rate; a rate that ends in 00 is shown.
    Rec().U8(45) = 0x71;
    Rec().U8(44) = 0x00;
    SelectSymbolRateEntry(0, Editable());
    EXPECT_EQ(-1, Editable().GetCurSel());
    EXPECT_EQ("7,100", Editable().Text());
    // With the upper byte zero the 0x50 below it is ignored, and the default "6,900" is selected.
    Rec().U8(45) = 0x00;
    Rec().U8(44) = 0x50;
    SelectSymbolRateEntry(0, Editable());
    EXPECT_EQ("6,900", Editable().Text());
    EXPECT_EQ(10, Editable().GetCurSel());
}

}  // namespace
}  // namespace koprana
