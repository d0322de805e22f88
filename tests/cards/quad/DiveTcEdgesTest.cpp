#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "QuadPageFixture.h"
#include "cards/common/CardDialogFixture.h"
#include "cards/quad/Karte_Quad_TC_Output.h"
#include "cards/quad/Karte_Quad_TC_ProgSelect.h"
#include "cards/quad/Karte_Quad_TC_Sheet.h"
#include "project/CardHelpers.h"
#include "project/Globals.h"
#include "project/ProjectTables.h"
#include "project/QuadTcRecords.h"
#include "resources/QuadSheetTemplates.h"
#include "resources/TcOutputTemplate.h"
#include "resources/TcProgSelectTemplate.h"
#include "sim/XmlCard.h"
#include "toolkit/Controls.h"
#include "toolkit/WinTypes.h"
#include "units/OutputChannels.h"

namespace koprana {
namespace {

struct Spacing {
    int32_t saved[3];
    Spacing() {
        for (int k = 0; k < 3; ++k) saved[k] = ChannelSpacing[k];
        ChannelSpacing[0] = 70;
        ChannelSpacing[1] = 3000;
        ChannelSpacing[2] = 80;
    }
    ~Spacing() {
        for (int k = 0; k < 3; ++k) ChannelSpacing[k] = saved[k];
    }
};

class TcOutputEdgesTest : public QuadPageTest {
protected:
    TcOutputEdgesTest() { LoadBuiltInChannelTable(Project().channels); }
};

// A1 typed with hundredths: A1 is stored with its tenths, and A2 lies one step above that.
TEST_F(TcOutputEdgesTest, PairedOutputFollowsTheStoredFrequency) {
    Spacing spacing;
    struct Case {
        const char* typed;
        uint16_t a1, a2;
    };
    for (const Case& c : {Case{"294,25", 0x2942, 0x3032}, Case{"175,75", 0x1757, 0x1827}}) {
        SCOPED_TRACE(c.typed);
        Rec().Clear();
        Data().Clear();
        SetType(198);
        Rec().SetLabel(0, "free");
        Rec().SetOutputFrequency(0, 0x4820);
        Karte_Quad_TC_Output& p = Open<Karte_Quad_TC_Output>();
        p.Ctrl<Edit>(IDC_TO_FREQUENCY).UserType(c.typed);
        p.OnKillActive();
        EXPECT_EQ(c.a1, Rec().OutputFrequency(0));
        EXPECT_EQ(c.a2, Rec().OutputFrequency(1));
    }
}

// A channel whose name is longer than the four characters an output label keeps is shown.
TEST_F(TcOutputEdgesTest, ChannelNamedLongerThanItsLabelIsShown) {
    SetType(202);
    const int row = 10;
    ChannelRow& r = Project().channels.rows[row];
    r.SetText(ChannelRow::kName1, ChannelRow::kTextWidth, "SK 21");
    Rec().SetOutputFrequency(0, r.Frequency(0));
    OutputChannelText(0, CurrentUnit, CurrentCard, 0);
    ASSERT_EQ("SK 2", Rec().Label(0));
    Karte_Quad_TC_Output& p = Open<Karte_Quad_TC_Output>();
    ComboBox& channel = p.Ctrl<ComboBox>(IDC_TO_CHANNEL);
    ASSERT_GE(channel.GetCurSel(), 0);
    EXPECT_EQ("SK 21", channel.GetLBText(channel.GetCurSel()));
    EXPECT_FALSE(p.GetDlgItem(IDC_TO_FREQUENCY)->IsWindowEnabled());
}

// Mono with both audio levels at their lowest is a setting of its own, not an empty record:
// opening the page again keeps it and the decoder's teletext switch.
TEST_F(TcOutputEdgesTest, MonoAtLowestLevelsIsKept) {
    SetType(198);
    QuadTcOutputRecord out = OutputRecordOf(Data(), 0);
    out.AudioMode() = QuadTcOutputRecord::kMono;
    out.Deviation(0) = 0;
    out.Deviation(1) = 0;
    for (int n = 1; n < 4; ++n) OutputRecordOf(Data(), n).AudioMode() = 1;
    Karte_Quad_TC_Output& p = Open<Karte_Quad_TC_Output>();
    ComboBox& level = p.Ctrl<ComboBox>(IDC_TO_AUDIO_LEVEL);
    ComboBox& mode = p.Ctrl<ComboBox>(IDC_TO_AUDIO_MODE);
    ASSERT_GE(level.GetCurSel(), 0);
    EXPECT_EQ("Mono", mode.GetLBText(mode.GetCurSel()));
    EXPECT_EQ("- 20,0 dB", level.GetLBText(level.GetCurSel()));
    EXPECT_EQ(QuadTcOutputRecord::kMono, OutputRecordOf(Data(), 0).AudioMode());
    EXPECT_FALSE(DecoderRecordOf(Data(), 0).Flags() & QuadTcDecoderRecord::kTeletextOn);
}

class TcSheetEdgesTest : public CardDialogTest {
protected:
    TcSheetEdgesTest() {
        ReopenEditorFlag = 0;
        UnitSettingsPending = 0;
        LoadBuiltInChannelTable(Project().channels);
    }
    ~TcSheetEdgesTest() override {
        if (editor_ && editor_->HasHandle()) editor_->DestroyWindow();
    }
    sim::Card& Dive(uint8_t type) {
        Rec().Clear();
        Data().Clear();
        sim::Card& card = Place(type, 0x21, 0x10);
        Rec().Type() = type;
        return card;
    }
    Karte_Quad_TC_Sheet& Open() {
        editor_ = std::make_unique<Karte_Quad_TC_Sheet>();
        EXPECT_TRUE(editor_->Create());
        return *editor_;
    }
    std::unique_ptr<Karte_Quad_TC_Sheet> editor_;
};

// Opening the editor gives outputs that were never set (no sound carrier) stereo at 0 dB and
// their decoders teletext and the usual test lines; set ones keep theirs.
TEST_F(TcSheetEdgesTest, UnsetOutputsGetTheirDefaultsAndSetOnesKeepTheirs) {
    Dive(200);
    OutputRecordOf(Data(), 1).SetCarrierFrequency(0, 5.5);
    OutputRecordOf(Data(), 1).AudioMode() = 4;
    DecoderRecordOf(Data(), 1).SetTestLine(0, 21);
    Open();
    const QuadTcOutputRecord out0 = OutputRecordOf(Data(), 0);
    EXPECT_EQ(QuadTcOutputRecord::kStereo, out0.AudioMode());
    EXPECT_EQ(20, out0.Deviation(0));
    EXPECT_EQ(20, out0.Deviation(1));
    QuadTcDecoderRecord d0 = DecoderRecordOf(Data(), 0);
    EXPECT_TRUE(d0.Flags() & QuadTcDecoderRecord::kTeletextOn);
    EXPECT_EQ(17, d0.TestLine(0));
    EXPECT_EQ(18, d0.TestLine(1));
    EXPECT_EQ(330, d0.TestLine(2));
    EXPECT_EQ(331, d0.TestLine(5));
    EXPECT_EQ(4, OutputRecordOf(Data(), 1).AudioMode());
    EXPECT_EQ(21, DecoderRecordOf(Data(), 1).TestLine(0));
}

// Read card on the output page: the page shows the paired output the card reported, and OK
// keeps it (outputs B1 and B2, which the card keeps in its XML sections only).
TEST_F(TcSheetEdgesTest, ReadCardOnTheOutputPageShowsTheCardsPairedOutput) {
    Spacing spacing;
    sim::Card& card = Dive(198);
    card.xml->sections["modulator 3"] =
        "<rf_on>on</rf_on>\n<picture_carrier_frequency>48.250000</picture_carrier_frequency>\n";
    card.xml->sections["modulator 4"] =
        "<rf_on>on</rf_on>\n<picture_carrier_frequency>62.250000</picture_carrier_frequency>\n";
    Karte_Quad_TC_Sheet& e = Open();
    e.Sheet()->SetActivePage(2);
    e.Press(IDC_QS_READ);
    ASSERT_EQ(0x0622, OutputRecordOf(Data(), 3).Frequency()) << "what the card reported";
    EXPECT_EQ("048,2", e.OutputPage().GetDlgItemText(IDC_TO_FREQUENCY + 2));
    EXPECT_EQ("062,2", e.OutputPage().GetDlgItemText(IDC_TO_FREQUENCY + 3));
    e.Press(IDOK);
    EXPECT_EQ(0x0622, OutputRecordOf(Data(), 3).Frequency());
}

// Output A keeps a service the lists no longer carry; the CAM slot chosen for it on the page
// goes into its decoder when the page is left.
TEST_F(TcSheetEdgesTest, CamSlotChosenForAServiceTheListsLackIsStored) {
    sim::Card& card = Dive(203);
    Data().SetInputFlags(0, 0x0001);
    Data().SetInputFlags(1, 0x0001);
    card.xml->sections["streaminfo 1"] =
        sim::XmlCard::StreamInfo(1, 1, {{0x6D66, "Das Erste", false, {{"deu", "mpg"}}, {}}});
    card.xml->sections["streaminfo 2"] =
        sim::XmlCard::StreamInfo(2, 1, {{0x2B66, "ZDF", false, {{"deu", "mpg"}}, {}}});
    QuadTcDecoderRecord dec = DecoderRecordOf(Data(), 0);
    dec.SetFlags((1u << QuadTcDecoderRecord::kInputShift) | (1u << QuadTcDecoderRecord::kCamShift));
    dec.SetServiceId(0x1111);
    dec.SetText(QuadTcDecoderRecord::kServiceName, QuadTcDecoderRecord::kServiceNameWidth, "Alt");
    Karte_Quad_TC_Sheet& e = Open();
    e.Sheet()->SetActivePage(3);
    Karte_Quad_TC_ProgSelect& p = e.ProgramPage();
    p.Ctrl<PushButton>(IDC_TP_READ).UserClick();
    ComboBox& service = p.Ctrl<ComboBox>(IDC_TP_SERVICE);
    ASSERT_EQ("?[A] Alt?", service.GetLBText(service.GetCurSel()));
    p.Ctrl<ComboBox>(IDC_TP_CAM).UserSelect(2);  // Slot B
    e.Sheet()->SetActivePage(2);
    EXPECT_EQ(0x1111, DecoderRecordOf(Data(), 0).ServiceId());
    EXPECT_EQ(2u, (DecoderRecordOf(Data(), 0).Flags() & QuadTcDecoderRecord::kCamMask) >>
                      QuadTcDecoderRecord::kCamShift);
}

}  // namespace
}  // namespace koprana
