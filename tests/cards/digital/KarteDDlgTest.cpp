/*
 * Tests the rate calculation of transparent mode and the editor Karte_D_Dlg for card types 96, 97
 * and 103. Qam puts matching contents into the project record and the simulated slot, Open creates
 * the editor window, and tests then work its controls and look at the record, the simulated card
 * and the telegrams the head end received. Most settings are packed decimal digits at fixed record
 * offsets, and byte 29 holds the flags. Global switches steer the editor and outlive a test, so
 * the fixture resets them. The last tests cover swapped cards, the reopening loop of
 * DispatchCardEditor and a transfer through a pseudo terminal.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "cards/common/CardDialogFixture.h"
#include "cards/common/CardEditorRegistry.h"
#include "cards/common/TestDispatcher.h"
#include "cards/digital/Karte_D_Dlg.h"
#include "resources/TransmodulatorTemplates.h"
#include "units/OutputChannels.h"

namespace koprana {
namespace {

// The output rate is the input rate times 2 bits times the code rate, divided by the bits per
// output symbol. For 27.50 at 3/4 and 64 QAM that is 27.5 * 2 * 0.75 / 6 = 6.875. The FEC byte
// holds numerator and denominator as its two digits, so 0x34 is 3/4. Codes without a rate or
// without bits per symbol give 0.
TEST(TransparentRateTest, CodeTablesAndTheComputedEntry) {
    EXPECT_EQ((std::vector<int>{2, 4, 5, 6, 7, 8, 0, 0}),
              (std::vector<int>{ModulationBitsPerSymbol(0), ModulationBitsPerSymbol(1),
                                ModulationBitsPerSymbol(2), ModulationBitsPerSymbol(3),
                                ModulationBitsPerSymbol(4), ModulationBitsPerSymbol(5),
                                ModulationBitsPerSymbol(6), ModulationBitsPerSymbol(15)}));
    struct Case {
        double input;
        uint8_t fec;
        int modulation;
        const char* entry;
    } const cases[] = {
        {27.50, 0x34, 3, "6,875"},   // 64 QAM
        {27.50, 0x34, 5, "5,156"},   // 256 QAM
        {22.00, 0x56, 3, "6,111"},   //
        {27.50, 0x12, 2, "5,500"},   // 32 QAM
        {27.50, 0x78, 1, "12,031"},  // 10 MS/s and more keep three decimals
        {30.00, 0x23, 0, "20,000"},  // QPSK
        {27.50, 0x00, 3, "0,000"},   // FEC auto: no rate
        {27.50, 0x45, 3, "0,000"},   // a code outside the table
        {27.50, 0x34, 6, "0,000"},   // no bits per symbol: no division by zero
        {27.50, 0x34, 15, "0,000"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.entry, SymbolRateEntryText(TransparentSymbolRate(c.input, c.fec, c.modulation)))
            << c.input << " " << int(c.fec) << " " << c.modulation;
}

// Fixture that owns the editor window. Open must come before Combo, Enabled, Text and Rates,
// because these reach through editor_.
class KarteDDlgTest : public CardDialogTest {
protected:
    // These are globals shared by the tests of one process, so values left by an earlier test
    // would change which fields open and what Program card sends.
    KarteDDlgTest() {
        ReopenEditorFlag = 0;
        UnlockFieldSwitch = 0;
        UnitSettingsPending = 0;
    }
    ~KarteDDlgTest() override { UnlockFieldSwitch = 0; }

    // A card in the project and in the slot: 27,50 MS/s at 3/4 in, 64 QAM at 6,900 out on
    // 306,0 MHz.
    sim::Card& Qam(uint8_t type, uint8_t level = 0xB2) {
        // Project and slot get the same card type here. Tests that need a different card in the
        // slot insert it after this call.
        sim::Card& card = Place(type);
        card.reportedLevel = level;
        card.reportedStatus = 0x00;
        Rec().SetName(0, "ASTRA 1");
        Rec().SetLabel(0, "S 21");
        // Two digits per byte, with the higher byte at the higher offset: 0x12 at 28 and 0x14 at
        // 27 read 1214.
        Rec().U8(28) = 0x12;  // SAT 1214 MHz
        Rec().U8(27) = 0x14;
        Rec().U8(41) = 0x27;  // 27,50
        Rec().U8(40) = 0x50;
        Rec().U8(42) = 0x34;
        // The modulation code sits in the upper four bits: 3 stands for 64 QAM, and code 5 would
        // be stored as 0x50.
        Rec().U8(43) = 0x30;
        // One digit before the comma and three after it, so 0x69 and 0x00 are 6,900. A rate of 10
        // or more has no room in these two bytes.
        Rec().U8(45) = 0x69;  // 6,900
        Rec().U8(44) = 0x00;
        // Three digits before the comma and one after it: 0x30 and 0x60 are 306,0.
        Rec().U8(37) = 0x30;  // 306,0
        Rec().U8(36) = 0x60;
        return card;
    }
    Karte_D_Dlg& Open() {
        // Replaces the editor of an earlier Open, so references returned before are no longer
        // valid. The window is created without a modal loop, which lets the test work the controls
        // line by line.
        editor_ = std::make_unique<Karte_D_Dlg>();
        EXPECT_TRUE(editor_->Create());
        return *editor_;
    }
    ComboBox& Combo(int id) { return editor_->Ctrl<ComboBox>(id); }
    bool Enabled(int id) { return editor_->GetDlgItem(id)->IsWindowEnabled(); }
    std::string Text(int id) { return editor_->GetDlgItemText(id); }
    std::vector<std::string> Rates() {
        std::vector<std::string> out;
        for (const ListItem& item : Combo(IDC_KD_OUTPUT_SYMBOL_RATE).Items())
            out.push_back(item.text);
        return out;
    }
    std::vector<int> Commands() {
        std::vector<int> out;
        // The command is the fifth byte of a telegram. The order of the list is the order in which
        // the head end received them.
        for (const Bytes& t : headEnd.Received()) out.push_back(t[4]);
        return out;
    }

    std::unique_ptr<Karte_D_Dlg> editor_;
};

// Opens a record, presses OK and expects it back apart from a few flag bits. Where the input
// number is stored depends on the unit and not on the card. On unit type 0, flags 0x8E show input
// 2 and become 0x0A, as bits 2 and 7 are cleared. On unit type 2, flags 0x23 with 5 in byte 38
// show input 5 and become 0x20.
TEST_F(KarteDDlgTest, ShowAndCollectGiveTheRecordBack) {
    struct Case {
        uint8_t type, unitType, flags, input38;
        bool transparent;
        int inputShown;
        uint8_t flagsAfter;
    } const cases[] = {
        // Units of type 0 and 4 keep the input in bits 0-1; bits 2 and 7 are cleared and the
        // LNC bit stays.
        {96, 0, 0x02 | 0x08 | 0x84, 0x00, false, 2, 0x02 | 0x08},
        {97, 4, 0x03 | 0x20 | 0x10, 0x00, false, 3, 0x03 | 0x20 | 0x10},
        {103, 0, 0x01 | 0x40, 0x00, true, 1, 0x01 | 0x40},
        // Other units keep it in byte 38; the flag bits 0-1 go.
        {96, 2, 0x03 | 0x20, 0x05, false, 5, 0x20},
        {97, 1, 0x40 | 0x10 | 0x04, 0x0B, true, 11, 0x40 | 0x10},
        {103, 3, 0x00, 0x00, false, 0, 0x00},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.type) << " on unit type " << int(c.unitType)
                                        << " flags " << std::hex << int(c.flags));
        // Has to be set before Open, as the editor needs the unit type to find the stored input.
        Unit(0).UnitType() = c.unitType;
        Qam(c.type);
        Rec().U8(29) = c.flags;
        Rec().U8(38) = c.input38;
        // The computed rate goes back into the record on OK, so the record starts with 6,875 in
        // transparent cases for the comparison below to hold.
        if (c.transparent) Rec().U8(45) = 0x68, Rec().U8(44) = 0x75;  // 6,875 as computed
        Karte_D_Dlg& d = Open();
        EXPECT_EQ(c.inputShown, Combo(IDC_KD_INPUT).GetCurSel());
        EXPECT_EQ("1214", Text(IDC_KD_SAT_FREQUENCY));
        EXPECT_EQ("27,50", Text(IDC_KD_INPUT_SYMBOL_RATE));
        EXPECT_EQ("3/4", Combo(IDC_KD_VITERBI).Text());
        EXPECT_EQ("306,0", Text(IDC_KD_OUTPUT_FREQUENCY));
        EXPECT_EQ("S 21", Text(IDC_KD_OUTPUT_CHANNEL));
        EXPECT_EQ("ASTRA 1", Text(IDC_KD_PACKET));
        EXPECT_EQ("64 QAM", Combo(IDC_KD_MODULATION).Text());
        EXPECT_EQ(c.transparent, d.IsDlgButtonChecked(IDC_KD_TRANSPARENT) == BST_CHECKED);
        EXPECT_EQ((c.flags & 0x20) != 0, d.IsDlgButtonChecked(IDC_KD_SPECTRUM_INV) == BST_CHECKED);
        // Flag 0x10 means output off, so the Active box is the inverse of the bit, unlike the
        // spectrum box above it.
        EXPECT_EQ((c.flags & 0x10) == 0, d.IsDlgButtonChecked(IDC_KD_ACTIVE) == BST_CHECKED);
        EXPECT_EQ(c.transparent ? "6,875" : "6,900", Combo(IDC_KD_OUTPUT_SYMBOL_RATE).Text());
        EXPECT_EQ(!c.transparent, Enabled(IDC_KD_OUTPUT_SYMBOL_RATE));
        // Type 103 can be edited in the project but not read or programmed from here.
        EXPECT_EQ(c.type != 103, Enabled(IDC_KD_READ));
        EXPECT_EQ(c.type != 103, Enabled(IDC_KD_PROGRAM));
        const CardRecord before = Rec();
        d.Press(IDOK);
        EXPECT_FALSE(d.HasHandle());
        EXPECT_EQ(c.flagsAfter, Rec().U8(29));
        EXPECT_EQ(c.input38, Rec().U8(38));
        for (size_t off : {0, 21, 27, 28, 36, 37, 40, 41, 42, 43, 44, 45})
            EXPECT_EQ(before.U8(off), Rec().U8(off)) << "+" << off;
    }
}

// A selection of -1 must not be written as an input number. On unit type 0 the stored 3 stays in
// the flags. On unit type 2 the flag bits are cleared as usual and byte 38 keeps its 5.
TEST_F(KarteDDlgTest, AnInputListWithoutAChoiceKeepsTheStoredInput) {
    for (uint8_t unitType : {0, 2}) {
        SCOPED_TRACE(int(unitType));
        Unit(0).UnitType() = unitType;
        Qam(96);
        Rec().U8(29) = 0x03;
        Rec().U8(38) = 0x05;
        Karte_D_Dlg& d = Open();
        Combo(IDC_KD_INPUT).SetCurSel(-1);
        d.Press(IDOK);
        EXPECT_EQ(unitType == 0 ? 0x03 : 0x00, Rec().U8(29));
        EXPECT_EQ(0x05, Rec().U8(38));
    }
}

// Three separate cases in one test: a "free" label, the global unlock switch, and a stored rate
// outside the list. Each starts with a fresh Qam, which sets the fields anew.
TEST_F(KarteDDlgTest, OutputFieldsAndTheirSwitches) {
    // "free" opens the output frequency without the switch; the switch shows hundredths.
    Qam(96);
    Rec().SetLabel(0, "free");
    Karte_D_Dlg& d = Open();
    EXPECT_TRUE(Enabled(IDC_KD_OUTPUT_FREQUENCY));
    // The label opens the output frequency alone; the input side stays closed until the switch is
    // set.
    EXPECT_FALSE(Enabled(IDC_KD_SAT_FREQUENCY));
    EXPECT_FALSE(Enabled(IDC_KD_VITERBI));
    d.Ctrl<Edit>(IDC_KD_OUTPUT_FREQUENCY).UserType("474,0");
    d.Press(IDOK);
    EXPECT_EQ(0x47, Rec().U8(37));
    EXPECT_EQ(0x40, Rec().U8(36));
    EXPECT_EQ("K 21", Rec().Label(0));  // the label follows the frequency

    UnlockFieldSwitch = 1;
    Qam(96);
    Karte_D_Dlg& unlocked = Open();
    EXPECT_EQ("306,00", Text(IDC_KD_OUTPUT_FREQUENCY));
    for (int id : {IDC_KD_SAT_FREQUENCY, IDC_KD_INPUT, IDC_KD_INPUT_SYMBOL_RATE, IDC_KD_VITERBI,
                   IDC_KD_OUTPUT_FREQUENCY})
        EXPECT_TRUE(Enabled(id)) << id;
    // A Viterbi list without a choice stores 3/4.
    Combo(IDC_KD_VITERBI).SetCurSel(-1);
    // Changed behind the open dialog: the 3/4 found after OK must then have been written as the
    // fallback and cannot be the old value left in place.
    Rec().U8(42) = 0x12;
    unlocked.Press(IDOK);
    EXPECT_EQ(0x30, Rec().U8(37));
    EXPECT_EQ(0x60, Rec().U8(36));
    EXPECT_EQ(0x34, Rec().U8(42));

    // A stored rate that is none of the four shows in the edit part.
    UnlockFieldSwitch = 0;
    Qam(97);
    Rec().U8(45) = 0x61;
    Rec().U8(44) = 0x11;
    Karte_D_Dlg& odd = Open();
    // 6,111 matches none of the fixed rates, so nothing is selected. The text must still go back
    // into the record on OK, or opening the editor would lose the rate.
    EXPECT_EQ(-1, Combo(IDC_KD_OUTPUT_SYMBOL_RATE).GetCurSel());
    EXPECT_EQ("6,111", Combo(IDC_KD_OUTPUT_SYMBOL_RATE).Text());
    odd.Press(IDOK);
    EXPECT_EQ(0x61, Rec().U8(45));
    EXPECT_EQ(0x11, Rec().U8(44));
}

TEST_F(KarteDDlgTest, TransparentModeComputesTheOutputRate) {
    Qam(97);
    Karte_D_Dlg& d = Open();
    const std::vector<std::string> fixed{"1,725", "3,450", "5,175", "6,900"};
    EXPECT_EQ(fixed, Rates());
    d.Ctrl<CheckBox>(IDC_KD_TRANSPARENT).UserClick();
    EXPECT_EQ(0x40, Rec().U8(29) & 0x40);
    // The computed entry is put in front of the four fixed rates, selected, and the list is closed
    // so that the user cannot choose another rate.
    EXPECT_EQ("6,875", Rates()[0]);
    EXPECT_EQ(0, Combo(IDC_KD_OUTPUT_SYMBOL_RATE).GetCurSel());
    EXPECT_FALSE(Enabled(IDC_KD_OUTPUT_SYMBOL_RATE));

    // The modulation recomputes at once and shows the record again: the unsaved output
    // frequency gives way.
    Rec().SetLabel(0, "free");
    UnlockFieldSwitch = 1;
    d.Ctrl<Edit>(IDC_KD_OUTPUT_FREQUENCY).UserType("500,0");
    // 256 QAM carries 8 bits instead of 6, so the rate falls from 6,875 to 41.25 / 8 = 5,156. The
    // list still has five entries, because the old computed one is replaced.
    Combo(IDC_KD_MODULATION).UserSelect(5);
    EXPECT_EQ(0x50, Rec().U8(43));
    EXPECT_EQ("5,156", Combo(IDC_KD_OUTPUT_SYMBOL_RATE).Text());
    EXPECT_EQ(5u, Rates().size());
    EXPECT_EQ("306,00", Text(IDC_KD_OUTPUT_FREQUENCY));
    UnlockFieldSwitch = 0;

    d.Ctrl<CheckBox>(IDC_KD_TRANSPARENT).UserClick();
    EXPECT_EQ(0, Rec().U8(29) & 0x40);
    EXPECT_EQ(fixed, Rates());
    // The record still holds the 6,900 from Qam: switching transparent mode on showed the computed
    // rate without storing it.
    EXPECT_EQ("6,900", Combo(IDC_KD_OUTPUT_SYMBOL_RATE).Text());
    EXPECT_TRUE(Enabled(IDC_KD_OUTPUT_SYMBOL_RATE));

    // Outside transparent mode the modulation is stored and nothing else changes.
    Combo(IDC_KD_MODULATION).UserSelect(1);
    EXPECT_EQ(0x10, Rec().U8(43));
    EXPECT_EQ(fixed, Rates());
}

TEST_F(KarteDDlgTest, ShowingARecordWithoutTransparentModeDropsTheComputedRate) {
    sim::Card& card = Qam(97);
    Rec().U8(29) = 0x40;
    Karte_D_Dlg& d = Open();
    EXPECT_EQ(5u, Rates().size());
    // The card's own record has the mode off.
    card.config[3] = 0x00;
    d.Press(IDC_KD_READ);
    EXPECT_EQ(0, Rec().U8(29) & 0x40);
    EXPECT_EQ((std::vector<std::string>{"1,725", "3,450", "5,175", "6,900"}), Rates());
    EXPECT_TRUE(Enabled(IDC_KD_OUTPUT_SYMBOL_RATE));
}

// A rate outside the accepted range is refused when the packet has a name and stored when the name
// is empty, as 8,000 shows in both forms. The computed 12,031 (16 QAM at 7/8) and 0,000 (FEC auto)
// are refused like a typed value.
TEST_F(KarteDDlgTest, OutputRateCheck) {
    struct Case {
        const char* name;
        uint8_t fec;
        int modulation;
        bool transparent;
        const char* typed;  // output rate typed when not transparent
        bool stored;
        uint8_t high, low;
    } const cases[] = {
        {"ASTRA 1", 0x34, 3, false, "8,000", false, 0, 0},
        {"", 0x34, 3, false, "8,000", true, 0x80, 0x00},
        {"ASTRA 1", 0x34, 3, false, "5,5", true, 0x55, 0x00},
        // Computed rates of 10 MS/s and more, and the no-rate entry, are refused while a
        // program packet is named.
        {"ASTRA 1", 0x78, 1, true, "", false, 0, 0},
        {"ASTRA 1", 0x00, 3, true, "", false, 0, 0},
        {"ASTRA 1", 0x34, 3, true, "", true, 0x68, 0x75},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.name << " " << c.typed << " fec " << int(c.fec));
        Qam(97);
        Rec().SetName(0, c.name);
        Rec().U8(42) = c.fec;
        Rec().U8(43) = static_cast<uint8_t>(c.modulation << 4);
        Rec().U8(29) = c.transparent ? 0x40 : 0x00;
        // Matches none of the rates expected after OK, so a refused rate can be told from one that
        // was stored.
        Rec().U8(45) = 0x11;
        Rec().U8(44) = 0x11;
        Rec().U8(37) = 0x30;
        Karte_D_Dlg& d = Open();
        if (!c.transparent) Combo(IDC_KD_OUTPUT_SYMBOL_RATE).UserType(c.typed);
        // Without a "free" label or the switch this field is closed to the user, so the text is
        // set directly. It serves as a marker for how far OK got before the rate was checked.
        d.Ctrl<Edit>(IDC_KD_OUTPUT_FREQUENCY).SetWindowText("474,0");
        if (!c.stored) host.Expect("Error RF-Output A !", IDOK);
        d.Press(IDOK);
        EXPECT_EQ(!c.stored, d.HasHandle());
        // The fields before the rate are stored either way; the modulation only after it.
        EXPECT_EQ(0x47, Rec().U8(37));
        if (c.stored) {
            EXPECT_EQ(c.high, Rec().U8(45));
            EXPECT_EQ(c.low, Rec().U8(44));
        } else {
            EXPECT_EQ(0x11, Rec().U8(45));
            EXPECT_EQ(0x11, Rec().U8(44));
            d.UserEscape();
        }
    }
}

// An old type 96 card gets no version request, and its version is made from the reported level:
// 0x95 less 0x80 is 0x15, shown as 10.15. With level 0xB0 the card is asked by command 0xE6. Type
// 97 is asked even at 0x95, so the level alone does not decide.
TEST_F(KarteDDlgTest, ReadCardTakesTheOldFirmwareFromTheRecord) {
    struct Case {
        uint8_t type, level;
        bool versionRequest;
        const char* version;
    } const cases[] = {
        {96, 0x95, false, "10.15"},
        {96, 0x7F, false, "10.??"},  // the byte wraps below 0x80: shown as it is
        {96, 0xB0, true, "40.30"},
        {97, 0x95, true, "40.30"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.type) << " " << std::hex << int(c.level));
        sim::Card& card = Qam(c.type, c.level);
        card.reportedStatus = 0x02;
        // Differs from the 64 QAM in the project, so the list entry checked below proves that the
        // card's own settings were taken over.
        card.config[7] = 0x50;  // the card's modulation: 256 QAM
        Project().unitInfo[0].cards[kSlot].HardwareVersion() = 0;
        Karte_D_Dlg& d = Open();
        EXPECT_EQ("", Text(IDC_KD_VERSION));
        // Drops what was exchanged before, so the list below holds nothing but the telegrams of
        // Read card.
        headEnd.ClearReceived();
        d.Press(IDC_KD_READ);
        std::vector<int> expected{0x42, 0x40, 0x00};
        if (c.versionRequest) expected.push_back(0xE6);
        EXPECT_EQ(expected, Commands());
        EXPECT_EQ(c.version, Text(IDC_KD_VERSION));
        EXPECT_EQ(1, Project().cardStatus[0].ValidMark(kSlot, 0));
        EXPECT_EQ(0x02, Project().cardStatus[0].StatusByte(kSlot, 0));
        EXPECT_EQ("No Input-Signal!", Text(IDC_KD_STATUS_MESSAGE));
        EXPECT_EQ("02", Text(IDC_KD_STATUS_CODE));
        EXPECT_EQ("256 QAM", Combo(IDC_KD_MODULATION).Text());
        EXPECT_EQ(0, d.Ctrl<ProgressBar>(IDC_KD_PROGRESS).GetPos());
        EXPECT_EQ("", Text(IDC_KD_STATUS_LINE));
        EXPECT_TRUE(host.Prompts().empty());
        d.DestroyWindow();
    }
}

// Follows one whole programming run. Since the unit's settings are still pending, they have to go
// out before the card is written, and the pending flag is cleared on the way.
TEST_F(KarteDDlgTest, ProgramCardOnAUnitWithPendingSettings) {
    AddUnit(0, 3, 1);
    headEnd.UnitAt(3)->unitType = 1;
    Qam(96, 0xB2);
    // Unit type 1 keeps the input in byte 38, which travels as the last byte of the payload.
    Rec().U8(38) = 4;
    Rec().U8(29) = 0x20;
    UnitSettingsPending = 1;
    Karte_D_Dlg& d = Open();
    headEnd.ClearReceived();
    d.Press(IDC_KD_PROGRAM);
    EXPECT_TRUE(host.Prompts().empty());
    EXPECT_EQ(0, UnitSettingsPending);
    // Identification, the unit's settings, the installed card (0xA0 goes out as command 0),
    // its version, the record, and the record read back.
    std::vector<int> expected{0x42, 0x40, 0x42};
    for (int i = 0; i < 16; ++i) expected.push_back(0x51);
    for (int c : {0xF1, 0x00, 0xE6, 0x03, 0x00}) expected.push_back(c);
    std::vector<int> got = Commands();
    got.erase(std::remove(got.begin(), got.end(), 0x53), got.end());  // unit text by firmware
    EXPECT_EQ(expected, got);
    const std::vector<Bytes> writes = Sent(0x03);
    ASSERT_EQ(1u, writes.size());
    const Bytes& w = writes[0];
    ASSERT_EQ(19, w[2]);
    EXPECT_EQ(kSlot + 1, w[6]);
    // 13 bytes follow the slot number: the type, bytes 27 to 29, 40 to 45, then 36 to 38. In each
    // pair the low digits come first, so 1214 goes out as 14 12.
    const Bytes payload(w.begin() + 7, w.begin() + 20);
    EXPECT_EQ((Bytes{96, 0x14, 0x12, 0x20, 0x50, 0x27, 0x34, 0x30, 0x00, 0x69, 0x60, 0x30, 4}),
              payload);
    // 3000 ms, "restarted", 3000 ms between the write and the read-back.
    const auto& ticks = headEnd.ReceivedTicks();
    // The last two telegrams are the write and the read-back. The two waits add up to 6000 ms, and
    // the upper bound leaves 200 ms for the transfer itself.
    const uint32_t wait = ticks.back() - ticks[ticks.size() - 2];
    EXPECT_GE(wait, 6000u);
    EXPECT_LT(wait, 6200u);
    EXPECT_EQ(0, d.Ctrl<ProgressBar>(IDC_KD_PROGRESS).GetPos());
    EXPECT_EQ("", Text(IDC_KD_STATUS_LINE));
    EXPECT_EQ("OK", Text(IDC_KD_STATUS_MESSAGE));
}

// Type 96 cards are limited by their level. At 0x90 neither output off (0x10) nor spectrum
// inversion (0x20) is possible, while 0x91 allows both. Transparent mode (0x40) is refused at 0xA5
// and allowed at 0xB0. Type 97 takes all three flags even at 0x90.
TEST_F(KarteDDlgTest, VersionLimitsOfTheOldType96Cards) {
    struct Case {
        uint8_t type, level, flags;
        const char* refusal;  // nullptr: programmed
    } const cases[] = {
        {96, 0x90, 0x10, "The 'switch off' of the Output channel and\nthe switching"},
        {96, 0x90, 0x20, "The 'switch off' of the Output channel and\nthe switching"},
        {96, 0x90, 0x00, nullptr},
        {96, 0x91, 0x30, nullptr},
        {96, 0xA5, 0x30, nullptr},
        {96, 0xA5, 0x40, "The transparent data mode is only supported\non the card version 3.00"},
        {96, 0xB0, 0x70, nullptr},
        {97, 0x90, 0x70, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << int(c.type) << " " << std::hex << int(c.level) << " " << int(c.flags));
        Qam(c.type, c.level);
        Rec().U8(29) = c.flags;
        Rec().U8(45) = 0x68;  // 6,875: a transparent card's rate
        Rec().U8(44) = 0x75;
        Karte_D_Dlg& d = Open();
        headEnd.ClearReceived();
        // The refusal has to be queued before Press, and the text is compared afterwards because
        // two different reasons share this beginning.
        if (c.refusal) host.Expect("Plug-in card not programmed!", IDOK);
        d.Press(IDC_KD_PROGRAM);
        EXPECT_EQ(c.refusal ? 0u : 1u, Sent(0x03).size());
        if (c.refusal) {
            EXPECT_NE(std::string::npos, host.Prompts().back().text.find(c.refusal));
            EXPECT_EQ(MB_OK | MB_ICONEXCLAMATION, host.Prompts().back().type);
            // Only the scratch read of the installed card reached it.
            EXPECT_EQ(1u, Sent(0x00).size());
        }
        d.DestroyWindow();
    }
}

// After Read card the output frequency can be typed when the card's output is on no channel.
TEST_F(KarteDDlgTest, ReadOfAFreeOutputOpensTheOutputFrequency) {
    sim::Card& card = Qam(97);
    // Sets the label from the stored frequency, so that the record starts on a real channel and
    // the field starts closed.
    OutputChannelText(0, 0, kSlot, 1);
    ASSERT_NE("free", Rec().Label(0));
    // The configuration is in telegram order, where index 11 is record byte 37 and index 10 is
    // byte 36. The subtraction of 26 fits these two but not the rates, as byte 45 is at index 9.
    card.config[37 - 26] = 0x47;  // the card is on 474,5: no channel
    card.config[36 - 26] = 0x45;
    Karte_D_Dlg& d = Open();
    EXPECT_FALSE(Enabled(IDC_KD_OUTPUT_FREQUENCY));
    d.Press(IDC_KD_READ);
    EXPECT_EQ("free", Rec().Label(0));
    EXPECT_EQ("474,5", Text(IDC_KD_OUTPUT_FREQUENCY));
    EXPECT_TRUE(Enabled(IDC_KD_OUTPUT_FREQUENCY))
        << "free output read from the card cannot be edited";
}

TEST_F(KarteDDlgTest, AnotherCardOrNoneStopsTheCommands) {
    Qam(96);
    // The project keeps type 96 while the slot now holds a 97, which Program card has to notice
    // before it sends the record.
    headEnd.UnitAt(3)->Insert(kSlot, 97);
    Karte_D_Dlg& d = Open();
    headEnd.ClearReceived();
    host.Expect("3. Plug-in card", IDOK);
    d.Press(IDC_KD_PROGRAM);
    EXPECT_EQ("The selected card type and the installed card type are not equal!",
              host.Prompts().back().text);
    EXPECT_TRUE(Sent(0x03).empty());

    // An empty slot: neither command may go further, and Read card must leave the project record
    // byte for byte as it was.
    headEnd.UnitAt(3)->slots[kSlot] = sim::Card{};
    const CardRecord before = Rec();
    host.Expect("The card is not addressable!", IDOK);
    d.Press(IDC_KD_READ);
    EXPECT_EQ(0, std::memcmp(before.Bytes(), Rec().Bytes(), sizeof(CardRecord)));
    host.Expect("The card is not addressable!", IDOK);
    d.Press(IDC_KD_PROGRAM);
    EXPECT_TRUE(Sent(0x03).empty());
}

// The first editor finds a 97 where the project has a 96. Answering yes takes the type over and
// closes the editor with the request to reopen, so the dispatcher looks up the editor again and
// runs it a second time.
TEST_F(KarteDDlgTest, SwappedCardIsTakenOverAndReadByTheNextEditor) {
    RegisterCardEditors();
    for (int type : {96, 97, 103}) EXPECT_EQ("Karte_D_Dlg", FindCardEditor(type)->className);
    Qam(96);
    headEnd.UnitAt(3)->Insert(kSlot, 97).reportedStatus = 0x04;
    int opened = 0;
    host.ExpectDialog(IDD_KARTE_D, [&](Dialog& d) {
        ++opened;
        // The handler does not end this dialog itself; the editor has to close on its own after
        // the answer, or the dispatcher would never reach the second one.
        host.Expect("Card type QAM Single 97 identified!", IDYES);
        d.Press(IDC_KD_READ);
    });
    host.ExpectDialog(IDD_KARTE_D, [&](Dialog& d) {
        ++opened;
        headEnd.ClearReceived();
        // No button is pressed here: the second editor starts the read by itself once the message
        // loop runs. The version request 0xE6 is part of it because the card is now a 97.
        host.RunFor(100);
        EXPECT_EQ((std::vector<int>{0x42, 0x40, 0x00, 0xE6}), Commands());
        EXPECT_EQ("Output symbol rate too low!", d.GetDlgItemText(IDC_KD_STATUS_MESSAGE));
        d.UserEscape();
    });
    DispatchCardEditor(0, kSlot);
    EXPECT_EQ(2, opened);
    EXPECT_EQ(97, Rec().Type());
}

TEST_F(KarteDDlgTest, ProgramCardThroughAPseudoTerminal) {
    ASSERT_TRUE(UsePseudoTerminal());
    // The reference stays on the simulated card, so the checks below look at what arrived through
    // the terminal and not at the project record.
    sim::Card& card = Qam(97);
    Rec().U8(29) = 0x10;
    Karte_D_Dlg& d = Open();
    d.Press(IDC_KD_PROGRAM);
    EXPECT_TRUE(host.Prompts().empty());
    EXPECT_EQ(0x10, card.config[3]);
    EXPECT_EQ(0x69, card.config[9]);   // +45
    EXPECT_EQ(0x30, card.config[11]);  // +37
}

}  // namespace
}  // namespace koprana
