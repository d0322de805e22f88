#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "cards/common/CardDialogFixture.h"
#include "cards/quad/Karte_Quad_TC_Options.h"
#include "project/QuadTcRecords.h"
#include "resources/TcOptionsTemplate.h"
#include "sim/XmlCard.h"
#include "toolkit/Controls.h"
#include "toolkit/Dialog.h"
#include "toolkit/WinTypes.h"

namespace koprana {
namespace {

using D = QuadTcDecoderRecord;

class TcOptions : public CardDialogTest {
protected:
    void Dive(int type, std::initializer_list<int> activeInputs = {0, 1}) {
        Rec().Clear();
        Data().Clear();
        Place(static_cast<uint8_t>(type));
        for (int k : activeInputs) Data().SetInputFlags(k, 0x0001);
    }
    D Dec(int n = 1) { return DecoderRecordOf(Data(), n); }
    // Opens the options of output `n` modally; `drive` works the dialog and must end it.
    void Run(int n, const std::function<void(Karte_Quad_TC_Options&)>& drive) {
        host.ExpectDialog(IDD_TC_OPTIONS,
                          [&](Dialog& d) { drive(static_cast<Karte_Quad_TC_Options&>(d)); });
        Karte_Quad_TC_Options options(n);
        options.DoModal();
        host.VerifyAllUsed();
    }
    static ComboBox& C(Dialog& d, int id) { return d.Ctrl<ComboBox>(id); }
    static std::string Shown(Dialog& d, int id) {
        ComboBox& c = C(d, id);
        return c.GetCurSel() < 0 ? "" : c.GetText(c.GetCurSel());
    }
    static bool Enabled(Dialog& d, int id) { return d.GetDlgItem(id)->IsWindowEnabled(); }
    static void Click(Dialog& d, int id) { d.Ctrl<CheckBox>(id).UserClick(); }
};

TEST_F(TcOptions, ANeverSetRecordOpensWithTheDefaultLookAndStoresIt) {
    Dive(200);
    Run(1, [](Karte_Quad_TC_Options& d) {
        EXPECT_EQ("Options - Output A2", d.GetWindowText());
        EXPECT_EQ("normal", Shown(d, IDC_OP_SPEED));
        EXPECT_EQ("white", Shown(d, IDC_OP_COLOUR + 0));
        EXPECT_EQ("black", Shown(d, IDC_OP_COLOUR + 1));
        EXPECT_EQ("grey", Shown(d, IDC_OP_COLOUR + 2));
        EXPECT_EQ("solid", Shown(d, IDC_OP_TRANSPARENCY + 0));
        EXPECT_EQ("75%", Shown(d, IDC_OP_TRANSPARENCY + 2));
        EXPECT_EQ("none", Shown(d, IDC_OP_BORDER));
        EXPECT_EQ("10 seconds", Shown(d, IDC_OP_DELAY)) << "a delay of 0";
        EXPECT_EQ("2012", Shown(d, IDC_OP_START + 2));
        EXPECT_EQ((std::vector<std::string>{"Off", "Input A", "Input B"}), [&d] {
            std::vector<std::string> items;
            for (const ListItem& i : C(d, IDC_OP_MANUAL).Items()) items.push_back(i.text);
            return items;
        }());
        d.Press(IDOK);
    });
    EXPECT_EQ(10, Dec().U8(D::kSpeed));
    EXPECT_EQ(2, Dec().ColourIndex(D::kText));
    EXPECT_EQ(1, Dec().ColourIndex(D::kBackground));
    EXPECT_EQ(4, Dec().TransparencyIndex(D::kText));
    EXPECT_EQ(3, Dec().TransparencyIndex(D::kBackground));
    EXPECT_EQ(10, Dec().U16(D::kErrorTime));
    EXPECT_EQ(2012, Dec().U16(D::kStart + D::kYear));
    EXPECT_EQ(1, Dec().U8(D::kStart + D::kDay));
}

TEST_F(TcOptions, ANeverSetRecordLeftWithCancelStaysNeverSet) {
    // Colours kept from a cancelled opening would make the next one take the record as set:
    // transparent text on a transparent background, stored by its OK.
    Dive(200);
    Run(1, [](Karte_Quad_TC_Options& d) { d.Press(IDCANCEL); });
    EXPECT_EQ(0, Dec().ColourIndex(D::kText));
    EXPECT_EQ(0, Dec().ColourIndex(D::kBackground));
    Run(1, [](Karte_Quad_TC_Options& d) {
        EXPECT_EQ("solid", Shown(d, IDC_OP_TRANSPARENCY + 0));
        d.Press(IDOK);
    });
    EXPECT_EQ(2, Dec().ColourIndex(D::kText));
    EXPECT_EQ(1, Dec().ColourIndex(D::kBackground));
    EXPECT_EQ(4, Dec().TransparencyIndex(D::kText));
    EXPECT_EQ(3, Dec().TransparencyIndex(D::kBackground));
}

TEST_F(TcOptions, StoredValuesComeBackAsTheyWere) {
    Dive(201, {0, 1, 2, 3});
    const D dec = Dec(3);
    dec.SetFlags(D::kVpsOn | D::kCniFixed | D::kSubtitleOn | (1u << 8) | D::kOsdOn | D::kOsdTimer |
                 D::kErrorTextOn | (3u << D::kInputShift) | (1u << D::kCamShift));
    dec.SetU16(D::kCni, 0x1D5);
    dec.SetTestLine(3, 330);
    dec.U8(D::kSpeed) = 15;
    dec.ColourIndex(D::kText) = 4;
    dec.ColourIndex(D::kBackground) = 7;
    dec.TransparencyIndex(D::kBorder) = 2;
    dec.U8(D::kBorderThickness) = 10;
    dec.U8(D::kPosition) = 4;
    dec.U8(D::kDirection) = 1;
    dec.SetU16(D::kErrorTime, 60);
    dec.SetU16(D::kPeriod, 30);
    dec.SetU16(D::kDuration, 5);
    dec.U8(D::kStart + D::kDay) = 2;
    dec.U8(D::kStart + D::kMonth) = 3;
    dec.SetU16(D::kStart + D::kYear, 2020);
    dec.U8(D::kStart + D::kHour) = 4;
    dec.U8(D::kStart + D::kMinute) = 5;
    dec.U8(D::kEnd + D::kDay) = 31;
    dec.U8(D::kEnd + D::kMonth) = 12;
    dec.SetU16(D::kEnd + D::kYear, 2029);
    dec.U8(D::kEnd + D::kHour) = 23;
    dec.U8(D::kEnd + D::kMinute) = 59;
    dec.SetText(D::kOsdText, D::kOsdTextWidth, "Welcome");
    dec.SetText(D::kErrorText, D::kOsdTextWidth, "Sorry");
    OsdClockSource(Data()) = 3;
    const std::vector<uint8_t> before(dec.Bytes(), dec.Bytes() + D::kSize);
    Run(3, [](Karte_Quad_TC_Options& d) {
        EXPECT_EQ("1d5", d.GetDlgItemText(IDC_OP_CNI));
        EXPECT_EQ("60 seconds", Shown(d, IDC_OP_DELAY));
        EXPECT_EQ("Input C", Shown(d, IDC_OP_TIME_SOURCE));
        EXPECT_EQ("Dec", Shown(d, IDC_OP_END + 1));
        EXPECT_EQ("2029", Shown(d, IDC_OP_END + 2));
        EXPECT_EQ("fast", Shown(d, IDC_OP_SPEED));
        EXPECT_EQ("Off", Shown(d, IDC_OP_MANUAL));
        EXPECT_FALSE(Enabled(d, IDC_OP_PID + 0));
        // Lists without a choice keep what the record holds.
        for (int id : {int{IDC_OP_SPEED}, IDC_OP_START + 0, IDC_OP_END + 2, int{IDC_OP_DELAY},
                       IDC_OP_COLOUR + 0, int{IDC_OP_POSITION}})
            C(d, id).SetCurSel(-1);
        d.Press(IDOK);
    });
    // The types and PIDs of a card without manual choice are what the lists show first.
    dec.SetText(D::kVideoType, D::kVideoTypeWidth, "");
    dec.SetText(dec.AudioPidTypeOffset(0), D::kCodeWidth, "");
    dec.SetText(dec.AudioPidTypeOffset(1), D::kCodeWidth, "");
    EXPECT_EQ(before, std::vector<uint8_t>(dec.Bytes(), dec.Bytes() + D::kSize))
        << "the subtitle, the input and the CAM slot stay";
}

TEST_F(TcOptions, TestLinesAreCheckedOnClose) {
    Dive(198);
    Dec().SetFlag(1u << 8, true);  // CCIR 331 inserted
    Dec().SetTestLine(3, 331);
    Run(1, [this](Karte_Quad_TC_Options& d) {
        d.Ctrl<Edit>(IDC_OP_TEST_LINE + 3).UserType("330");
        Click(d, IDC_OP_TEST_CHECK + 4);  // the ramp, with an unchecked line of 0
        EXPECT_TRUE(Enabled(d, IDC_OP_TEST_LINE + 4));
        d.Ctrl<Edit>(IDC_OP_TEST_LINE + 4).UserType("332");
        host.Expect("Information (Test lines)", IDOK);
        d.Press(IDOK);
        EXPECT_TRUE(d.HasHandle()) << "stays open";
        d.Ctrl<Edit>(IDC_OP_TEST_LINE + 4).UserType("22");
        d.Press(IDOK);
    });
    EXPECT_EQ(330, Dec().TestLine(3));
    EXPECT_EQ(22, Dec().TestLine(4));
    EXPECT_TRUE(Dec().Flags() & (1u << 9));
}

TEST_F(TcOptions, SwitchesStoreAtOnceWithoutTakingForbiddenLines) {
    Dive(199);
    Dec().SetFlags(D::kOsdTimer | (1u << 5) | (1u << D::kInputShift));
    Dec().SetTestLine(0, 17);
    Run(1, [this](Karte_Quad_TC_Options& d) {
        // A ticker that is off is not time-controlled.
        EXPECT_FALSE(Dec().Flags() & D::kOsdTimer);
        EXPECT_FALSE(Enabled(d, IDC_OP_TIMED));
        d.Ctrl<Edit>(IDC_OP_TEST_LINE + 0).UserType("99");
        // Manual selection of input B: stored at once, the PIDs open.
        C(d, IDC_OP_MANUAL).UserSelect(2);
        EXPECT_EQ(2u, (Dec().Flags() & D::kInputMask) >> D::kInputShift);
        EXPECT_TRUE(Dec().Flags() & D::kPidMode);
        EXPECT_TRUE(Enabled(d, IDC_OP_PID + 0));
        EXPECT_FALSE(Enabled(d, IDC_OP_VIDEO_TYPE)) << "these cards decode MPEG-2 only";
        EXPECT_EQ(17, Dec().TestLine(0)) << "line 99 is no test line";
        d.Ctrl<Edit>(IDC_OP_PID + 0).UserType("1FF");
        d.Ctrl<Edit>(IDC_OP_PID + 3).UserType("xyz");
        C(d, IDC_OP_MANUAL).UserSelect(0);
        EXPECT_FALSE(Dec().Flags() & D::kPidMode);
        EXPECT_EQ(2u, (Dec().Flags() & D::kInputMask) >> D::kInputShift) << "Off keeps the input";
        Click(d, IDC_OP_TICKER_ON);
        EXPECT_TRUE(Dec().Flags() & D::kOsdOn);
        EXPECT_TRUE(Enabled(d, IDC_OP_TIMED));
        EXPECT_TRUE(Enabled(d, IDC_OP_SPEED));
        d.Press(IDCANCEL);  // Escape keeps what the switches stored
    });
    EXPECT_EQ(0x1FF, Dec().U16(D::kVideoPid));
    EXPECT_EQ(0, Dec().U16(D::kPcrPid)) << "no hexadecimal number: unchanged";
    EXPECT_TRUE(Dec().Flags() & D::kOsdOn);
    EXPECT_EQ(17, Dec().TestLine(0));
}

// The record keeps the ticker and error texts in Windows-1252 and the edits hold UTF-8: the
// edits show the record's text, and what is typed goes in one byte a character, so a text of
// the edits' full 127 characters fits the field with an umlaut among them.
TEST_F(TcOptions, OsdTextsAreWindows1252InTheRecord) {
    Dive(200);
    Dec().SetFlags(D::kOsdOn | D::kErrorTextOn);
    Run(1, [](Karte_Quad_TC_Options& d) { d.Press(IDOK); });  // stores the default look
    Dec().SetText(D::kOsdText, D::kOsdTextWidth, "Gru\xDF aus K\xF6ln");
    Dec().SetText(D::kErrorText, D::kOsdTextWidth, "St\xF6rung, 5 \x80");
    const std::vector<uint8_t> before(Dec().Bytes(), Dec().Bytes() + D::kSize);
    Run(1, [](Karte_Quad_TC_Options& d) {
        EXPECT_EQ("Gru\xC3\x9F aus K\xC3\xB6ln", d.GetDlgItemText(IDC_OP_TICKER_TEXT));
        EXPECT_EQ("St\xC3\xB6rung, 5 \xE2\x82\xAC", d.GetDlgItemText(IDC_OP_ERROR_TEXT));
        d.Press(IDOK);
    });
    EXPECT_EQ(before, std::vector<uint8_t>(Dec().Bytes(), Dec().Bytes() + D::kSize))
        << "an untouched dialog changes no byte";

    const std::string a126(126, 'a');
    struct Case {
        std::string typed, stored;
    };
    const Case cases[] = {
        {"St\xC3\xB6rung Kopfstelle", "St\xF6rung Kopfstelle"},
        {"Eintritt 5 \xE2\x82\xAC", "Eintritt 5 \x80"},
        // 127 characters, 128 bytes of UTF-8.
        {a126 + "\xC3\xA4", a126 + "\xE4"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        Run(1, [&](Karte_Quad_TC_Options& d) {
            d.Ctrl<Edit>(IDC_OP_TICKER_TEXT).UserType(c.typed);
            d.Ctrl<Edit>(IDC_OP_ERROR_TEXT).UserType(c.typed);
            d.Press(IDOK);
        });
        EXPECT_EQ(c.stored, Dec().Text(D::kOsdText, D::kOsdTextWidth));
        EXPECT_EQ(c.stored, Dec().Text(D::kErrorText, D::kOsdTextWidth));
    }
}

TEST_F(TcOptions, TwoOutputCardsAndTheTimeSource) {
    Dive(203);
    OsdClockSource(Data()) = 1;
    Dec(0).SetFlag(D::kOsdOn | D::kOsdTimer, true);
    Run(1, [](Karte_Quad_TC_Options& d) {
        EXPECT_EQ("Options - Output B", d.GetWindowText());
        EXPECT_EQ("OSD ticker ==> not yet implemented!", d.GetDlgItemText(IDC_OP_GROUP_TICKER));
        EXPECT_EQ("Error OSD ticker ==> not yet implemented!",
                  d.GetDlgItemText(IDC_OP_GROUP_ERROR));
        EXPECT_FALSE(Enabled(d, IDC_OP_TICKER_ON));
        EXPECT_FALSE(Enabled(d, IDC_OP_ERROR_ON));
        d.Press(IDOK);
    });
    Run(0, [this](Karte_Quad_TC_Options& d) {
        host.Expect("The time source will be changed to program B for all 4 decoders!", IDOK);
        C(d, IDC_OP_TIME_SOURCE).UserSelect(1);
        EXPECT_EQ(2, OsdClockSource(Data()));
        SimCard().xml->sections["decoder_info 1"] =
            sim::XmlCard::DecoderInfo(0, "12.12.2026", "23:50", "12.12.2026", "23:00");
        host.Expect(
            "Time base of the plug-in card: 12.12.2026 - 23:50\n\nLast time "
            "synchronisation: 12.12.2026 - 23:00",
            IDOK);
        d.Ctrl<PushButton>(IDC_OP_READ_TIME).UserClick();
        SimCard().xml->sections["decoder_info 1"] = sim::XmlCard::DecoderInfo(0, "", "", "", "");
        host.Expect("No time info present!", IDOK);
        d.Ctrl<PushButton>(IDC_OP_READ_TIME).UserClick();
        d.Press(IDOK);
    });
}

}  // namespace
}  // namespace koprana
