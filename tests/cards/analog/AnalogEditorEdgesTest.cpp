#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "cards/analog/Karte_AV_QAM_Dlg.h"
#include "cards/analog/Karte_A_Dlg.h"
#include "cards/analog/Karte_A_TWIN_Sheet.h"
#include "cards/common/CardDialogFixture.h"
#include "resources/AvEncoderTemplate.h"
#include "resources/CardEditorTemplates.h"
#include "resources/KarteATwinTemplates.h"
#include "sim/AnalogTwinCard.h"
#include "sim/AvEncoderCard.h"
#include "units/OutputChannels.h"

namespace koprana {
namespace {

class AnalogEditorEdgesTest : public CardDialogTest {
protected:
    AnalogEditorEdgesTest() {
        ReopenEditorFlag = 0;
        UnlockFieldSwitch = 0;
        UnitSettingsPending = 0;
    }
    const BuiltInChannelTable channels_;
};

// A refused sound carrier, then Cancel: the switched-off output and the external video input
// of the record survive the abandoned edit.
TEST_F(AnalogEditorEdgesTest, RefusedCarrierThenCancelKeepsFlagBits) {
    Unit(0).UnitType() = 2;
    Place(66);
    Rec().SetName(0, "Das Erste");
    Rec().SetLabel(0, "K 21");
    Rec().U8(28) = 0x12, Rec().U8(27) = 0x34;
    Rec().U8(31) = 0x65, Rec().U8(30) = 0x00;
    Rec().U8(33) = 0x74, Rec().U8(32) = 0x00;
    Rec().U8(35) = 112;
    Rec().U8(37) = 0x47, Rec().U8(36) = 0x12;
    Rec().U8(29) = 0x50;  // output off, video Extern
    auto d = std::make_unique<Karte_A_Dlg>();
    ASSERT_TRUE(d->Create());
    EXPECT_EQ(BST_UNCHECKED, d->IsDlgButtonChecked(IDC_KA_ACTIVE));
    d->Ctrl<Edit>(IDC_KA_CARRIER1).UserType("4,5");
    host.Expect("Wrong input!", IDOK);
    d->Press(IDOK);
    ASSERT_TRUE(d->HasHandle());
    d->UserEscape();
    EXPECT_EQ(0x50, Rec().U8(29)) << "output switch and video input lost by a cancelled edit";
}

// A channel whose name is longer than the four characters of an output label: the first
// output of the four-output card still shows its channel in its list after opening.
TEST_F(AnalogEditorEdgesTest, FourOutputCardShowsAChannelWithALongName) {
    const int row = RowOfName("K 21", 0);
    ASSERT_GE(row, 0);
    Project().channels.rows[row].SetText(ChannelRow::kName1, ChannelRow::kTextWidth, "K 21A");
    Rec().Clear();
    Rec().Type() = 88;
    Project().unitInfo[0].cards[kSlot].HardwareVersion() = 0x40;
    sim::Card& card = sim::PlaceAnalogTwinCard(*headEnd.UnitAt(3), kSlot, 88, 0x40);
    for (int off = 26; off <= 39; ++off) Rec().U8(off) = sim::TwinConfigByte(card, off);
    for (int off = 833; off <= 841; ++off) Rec().U8(off) = sim::TwinConfigByte(card, off);
    for (int off = 848; off <= 851; ++off) Rec().U8(off) = sim::TwinConfigByte(card, off);
    const uint16_t f = Project().channels.rows[row].Frequency(0);
    Rec().U8(37) = static_cast<uint8_t>(f >> 8);
    Rec().U8(36) = static_cast<uint8_t>(f);
    for (int output = 0; output < 4; ++output) OutputChannelText(output, 0, kSlot, 0);
    EXPECT_EQ("K 21", Rec().Label(0));
    auto d = std::make_unique<Karte_A_TWIN_Sheet>();
    ASSERT_TRUE(d->Create());
    ComboBox& list = d->Page(0).Ctrl<ComboBox>(IDC_KATP_OUTPUT_CHANNEL);
    EXPECT_EQ(row, list.GetCurSel()) << "1A shows no output channel";
    // Closed, the label stays.
    d->Press(IDOK);
    EXPECT_EQ("K 21", Rec().Label(0));
}

// A refused symbol rate, then Cancel: the encoder's record keeps the bit the card always gets.
TEST_F(AnalogEditorEdgesTest, EncoderRefusedSymbolRateThenCancelKeepsFlagBit6) {
    Rec().Clear();
    Data().Clear();
    Rec().Type() = 110;
    Data().SetU16(478086, 5000);
    Data().SetText(478016, 33, "Hotel Info");
    Rec().SetText(0, 21, "Hotel Info");
    Rec().U8(29) = 0x40;
    Rec().U8(43) = 0x30;
    Rec().U8(45) = 0x69, Rec().U8(44) = 0x00;
    Rec().U8(37) = 0x47, Rec().U8(36) = 0x40;
    OutputChannelText(0, 0, kSlot, 1);
    auto d = std::make_unique<Karte_AV_QAM_Dlg>();
    ASSERT_TRUE(d->Create());
    d->Ctrl<ComboBox>(IDC_AV_SYMBOL_RATE).UserType("8,000");
    host.Expect("Error RF-Output A !", IDOK);
    d->Press(IDOK);
    ASSERT_TRUE(d->HasHandle());
    d->UserEscape();
    EXPECT_EQ(0x40, Rec().U8(29));
}

// After Read card the output frequency can be typed when the card's output is on no channel.
TEST_F(AnalogEditorEdgesTest, ReadOfAFreeOutputOpensTheOutputFrequency) {
    Unit(0).UnitType() = 2;
    sim::Card& card = Place(66);
    Rec().SetName(0, "Das Erste");
    Rec().U8(31) = 0x65, Rec().U8(33) = 0x74;
    Rec().U8(37) = 0x47, Rec().U8(36) = 0x12;  // 471,2: K 21
    OutputChannelText(0, 0, kSlot, 0);
    ASSERT_EQ("K 21", Rec().Label(0));
    card.config[11] = 0x47, card.config[10] = 0x15;  // the card is on 471,5: no channel
    card.config[5] = 0x65, card.config[7] = 0x74;
    card.config[0] = 66;
    card.reportedLevel = 0xA2;
    auto d = std::make_unique<Karte_A_Dlg>();
    ASSERT_TRUE(d->Create());
    EXPECT_FALSE(d->GetDlgItem(IDC_KA_OUTPUT_FREQUENCY)->IsWindowEnabled());
    d->Press(IDC_KA_READ);
    EXPECT_EQ("free", Rec().Label(0));
    EXPECT_EQ("471,5", d->GetDlgItemText(IDC_KA_OUTPUT_FREQUENCY));
    EXPECT_TRUE(d->GetDlgItem(IDC_KA_OUTPUT_FREQUENCY)->IsWindowEnabled())
        << "free output read from the card cannot be edited";
}

}  // namespace
}  // namespace koprana
