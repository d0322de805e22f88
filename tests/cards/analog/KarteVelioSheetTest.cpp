#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "cards/analog/VelioFixture.h"
#include "cards/common/CardEditorRegistry.h"
#include "cards/common/TestDispatcher.h"
#include "project/ByteFields.h"
#include "resources/RdsTemplates.h"
#include "resources/SignalQualityTemplates.h"
#include "resources/VelioTemplates.h"

namespace koprana {
namespace {

TEST_F(KarteVelioTest, CaptionOfAnActiveSpareCard) {
    Fm(221);
    CardStatusArea& status = Project().cardStatus[0];
    status.ActiveSpare(kSlot) = 1;
    status.PartnerUnit(kSlot) = 0;
    status.PartnerSlot(kSlot) = 4;
    for (int mode : {0, 1}) {
        ReplacementMode = mode;
        Karte_Velio_Sheet& d = Open();
        EXPECT_EQ(mode ? "3. Plug in card -> Aktive replace card for #5 in Addr.3!"
                       : "Parameters of the 3. Plug-in card",
                  d.GetWindowText());
        d.DestroyWindow();
    }
    ReplacementMode = 0;
    status.Clear();
}

TEST_F(KarteVelioTest, ProgramRowsShowAndCollectTheirBytes) {
    struct Case {
        uint8_t type, unitType;
        uint8_t level;  // program 3's level byte
        const char* levelText;
        uint8_t low, high;  // program 3's frequency bytes
        const char* frequency;
        int rows;
    } const cases[] = {
        {221, 2, 40, "  0,0 dB", 0x73, 0x04, "104,73", 8},
        {132, 1, 58, "+ 9,0 dB", 0x50, 0x87, "87,50", 8},
        {131, 0, 22, "- 9,0 dB", 0x00, 0x08, "108,00", 4},
        {128, 4, 41, "+ 0,5 dB", 0x99, 0x99, "99,99", 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << int(c.type));
        Unit(0).UnitType() = c.unitType;
        Fm(c.type);
        const size_t entry = CardRecord::kFmPrograms + 8;
        Rec().U8(entry) = 0x82;  // Auto, switched off
        Rec().U8(entry + 1) = c.level;
        Rec().U8(entry + 2) = c.low;
        Rec().U8(entry + 3) = c.high;
        Rec().U8(34) = 0x04;  // program 1: mono from tuner B
        Rec().U8(35) = 30;
        Rec().U8(36) = 0x50;
        Rec().U8(37) = 0x87;
        const CardRecord before = Rec();
        Karte_Velio_Sheet& d = Open();
        Dialog& page = ProgramPage();
        const VelioProgramRow& r3 = kVelioProgramRows[2];
        EXPECT_EQ(c.levelText, Selected(page, r3.level));
        EXPECT_EQ(37, Combo(page, r3.level).GetCount());
        EXPECT_EQ(c.frequency, page.GetDlgItemText(r3.frequency));
        EXPECT_EQ("Auto", Selected(page, r3.audioMode));
        EXPECT_EQ(BST_UNCHECKED, page.IsDlgButtonChecked(r3.active));
        // Program 1 comes from the bytes the card record carries.
        const VelioProgramRow& r1 = kVelioProgramRows[0];
        EXPECT_EQ("Mono", Selected(page, r1.audioMode));
        EXPECT_EQ("- 5,0 dB", Selected(page, r1.level));
        EXPECT_EQ("87,50", page.GetDlgItemText(r1.frequency));
        EXPECT_EQ("[B] Radio 1", Selected(page, r1.services));
        EXPECT_FALSE(Enabled(page, r1.services));
        for (int p = 0; p < 8; ++p)
            EXPECT_EQ(p < c.rows, Shown(page, kVelioProgramRows[p].options)) << p;
        d.Press(IDOK);
        EXPECT_FALSE(d.HasHandle());
        // Everything comes back as shown; program 1's entry takes its carried bytes.
        for (size_t off : {entry, entry + 1, entry + 2, entry + 3, size_t{34}, size_t{35},
                           size_t{36}, size_t{37}})
            EXPECT_EQ(before.U8(off), Rec().U8(off)) << "+" << off;
        EXPECT_EQ(0x04, Rec().U8(CardRecord::kFmPrograms));
        EXPECT_EQ("Radio 1", Rec().ProgramName(0, 0));
    }
}

TEST_F(KarteVelioTest, ChosenRowsAreStoredAndHiddenRowsAreNot) {
    Fm(220);
    Rec().U8(CardRecord::kFmPrograms + 8) = 0x01;
    Karte_Velio_Sheet& d = Open();
    Dialog& page = ProgramPage();
    // Program 1 gets -9,0 dB and 108,00 MHz; program 2 is switched off in stereo.
    const VelioProgramRow& r1 = kVelioProgramRows[0];
    const VelioProgramRow& r2 = kVelioProgramRows[1];
    Combo(page, r1.level).UserSelect(36);
    page.Ctrl<Edit>(r1.frequency).UserType("108");
    page.Ctrl<CheckBox>(r2.active).UserClick();
    Combo(page, r2.audioMode).UserSelect(1);
    // Hidden rows of a two-program card are never stored.
    page.Ctrl<Edit>(kVelioProgramRows[2].frequency).UserType("99,00");
    d.Press(IDOK);
    EXPECT_EQ(22, Rec().U8(35));
    EXPECT_EQ(22, Rec().U8(CardRecord::kFmPrograms + 1));
    EXPECT_EQ(0x08, Rec().U8(37));
    EXPECT_EQ(0x00, Rec().U8(36));
    EXPECT_EQ(0x81, Rec().U8(840));
    EXPECT_EQ(0x81, Rec().U8(CardRecord::kFmPrograms + 4));
    EXPECT_EQ(0x01, Rec().U8(CardRecord::kFmPrograms + 8));
    EXPECT_EQ(0, Rec().U8(CardRecord::kFmPrograms + 10));
}

TEST_F(KarteVelioTest, EmptyProgramsStartInStereoAtZeroDecibels) {
    Fm(221);
    struct Case {
        int program;
        uint8_t flags, level;
        uint8_t flagsAfter;
    } const cases[] = {
        {0, 0x00, 30, 0x01},  // legacy bytes too
        {1, 0x80, 50, 0x81},
        {2, 0x02, 22, 0x02},  // "Auto" stays "Auto"
        {3, 0x01, 58, 0x01},
    };
    for (const Case& c : cases) {
        Rec().SetProgramName(0, c.program, "");
        const size_t entry = CardRecord::kFmPrograms + 4 * static_cast<size_t>(c.program);
        Rec().U8(entry) = c.flags;
        Rec().U8(entry + 1) = c.level;
    }
    Rec().U8(34) = 0x00;
    Rec().U8(840) = 0x80;
    Open();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.program);
        const size_t entry = CardRecord::kFmPrograms + 4 * static_cast<size_t>(c.program);
        EXPECT_EQ(c.flagsAfter, Rec().U8(entry));
        EXPECT_EQ(40, Rec().U8(entry + 1));
        EXPECT_EQ("  0,0 dB", Selected(ProgramPage(), kVelioProgramRows[c.program].level));
    }
    EXPECT_EQ(0x01, Rec().U8(34));
    EXPECT_EQ(40, Rec().U8(35));
    EXPECT_EQ(0x81, Rec().U8(840));
    EXPECT_EQ("Auto", Selected(ProgramPage(), kVelioProgramRows[2].audioMode));
    // A named program keeps its bytes.
    EXPECT_EQ(0, Rec().U8(CardRecord::kFmPrograms + 16 + 1));
}

TEST_F(KarteVelioTest, ServiceTextGivesNameAndTuner) {
    struct Case {
        const char* item;
        const char* name;
        uint8_t tunerBit;
    } const cases[] = {
        {"[B] Bayern 3", "Bayern 3", 0x04},
        {"! [B] Bayern 3", "Bayern 3", 0x04},
        {"[A] WDR 2", "WDR 2", 0x00},
        {"! [A] WDR 2", "WDR 2", 0x00},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        Fm(221);
        Rec().U8(CardRecord::kFmPrograms + 12) = 0x05;
        Rec().U8(CardRecord::kFmPrograms + 4) = 0x04;
        Rec().U8(840) = 0x04;
        Karte_Velio_Sheet& d = Open();
        for (int p : {1, 3}) {
            ComboBox& list = Combo(ProgramPage(), kVelioProgramRows[p].services);
            list.SetCurSel(list.AddString(c.item));
        }
        d.Press(IDOK);
        EXPECT_EQ(c.name, Rec().ProgramName(0, 3));
        EXPECT_EQ(c.tunerBit | 0x01, Rec().U8(CardRecord::kFmPrograms + 12));
        EXPECT_EQ(c.name, Rec().ProgramName(0, 1));
        EXPECT_EQ(c.tunerBit, Rec().U8(840));
    }
}

// A tuner's Viterbi rate "auto" (code 0) survives showing and Close, as every other rate
// does: the list showed no entry for it and Close stored 3/4, which Program card sent.
TEST_F(KarteVelioTest, AutoViterbiRateSurvivesClose) {
    Unit(0).UnitType() = 2;
    Fm(221);
    Rec().U8(28) = 0x11;
    Rec().U8(834) = 0x12;
    Rec().U8(42) = 0x00;
    Rec().U8(844) = 0x00;
    for (int round = 0; round < 2; ++round) {
        Karte_Velio_Sheet& d = Open();
        EXPECT_EQ(0, Combo(InputPage(), IDC_VI_VITERBI_A).GetCurSel());
        d.Press(IDOK);
        EXPECT_EQ(0x00, Rec().U8(42));
        EXPECT_EQ(0x00, Rec().U8(844));
    }
}

// A short symbol rate is read as MS/s with two decimals, as the field shows it.
TEST_F(KarteVelioTest, TypedSymbolRatesAreReadAsMegasymbols) {
    Unit(0).UnitType() = 2;
    Fm(221);
    Karte_Velio_Sheet& d = Open();
    InputPage().Ctrl<Edit>(IDC_VI_SYMBOL_RATE_A).UserType("27,5");
    InputPage().Ctrl<Edit>(IDC_VI_SYMBOL_RATE_B).UserType("22");
    d.Press(IDOK);
    EXPECT_EQ(0x27, Rec().U8(41));
    EXPECT_EQ(0x50, Rec().U8(40));
    EXPECT_EQ(0x22, Rec().U8(843));
    EXPECT_EQ(0x00, Rec().U8(842));
}

TEST_F(KarteVelioTest, InputPageLayoutsByTunerKind) {
    // Satellite: frequency, input, symbol rate with its fifth digit, Viterbi rate.
    Unit(0).UnitType() = 2;
    Fm(221);
    Rec().SetName(0, "ASTRA 1");
    Rec().U8(28) = 0x11;
    Rec().U8(27) = 0x97;
    Rec().U8(38) = 3;
    Rec().U8(41) = 0x27;
    Rec().U8(40) = 0x50;
    Rec().U8(44) = 0x30;
    Rec().U8(42) = 0x34;
    {
        Karte_Velio_Sheet& d = Open();
        Dialog& page = InputPage();
        EXPECT_EQ("SAT-Frequency:", page.GetDlgItemText(IDC_VI_FREQUENCY_LABEL_A));
        EXPECT_EQ("1197", page.GetDlgItemText(IDC_VI_SAT_FREQUENCY_A));
        EXPECT_EQ("27,503", page.GetDlgItemText(IDC_VI_SYMBOL_RATE_A));
        EXPECT_EQ(3, Combo(page, IDC_VI_INPUT_A).GetCurSel());
        EXPECT_EQ("ASTRA 1", page.GetDlgItemText(IDC_VI_STREAM_LABEL_A));
        EXPECT_TRUE(Shown(page, IDC_VI_VITERBI_A));
        EXPECT_FALSE(Shown(page, IDC_VI_STREAM_NAME_A));
        EXPECT_FALSE(Shown(page, IDC_VI_CHANNEL_B));
        EXPECT_EQ("FM Program 221", d.GetDlgItemText(IDC_VS_TYPE));
        const CardRecord before = Rec();
        d.Press(IDOK);
        for (size_t off : {27, 28, 38, 40, 41, 42, 44})
            EXPECT_EQ(before.U8(off), Rec().U8(off)) << "+" << off;
    }

    // ASI: the stream names and a disabled "ASI".
    Fm(220);
    Rec().SetName(1, "Stream B");
    {
        Karte_Velio_Sheet& d = Open();
        Dialog& page = InputPage();
        EXPECT_EQ("ASI", page.GetDlgItemText(IDC_VI_SAT_FREQUENCY_B));
        EXPECT_FALSE(Enabled(page, IDC_VI_SAT_FREQUENCY_B));
        EXPECT_EQ("Input:", page.GetDlgItemText(IDC_VI_FREQUENCY_LABEL_B));
        EXPECT_EQ("Stream B", page.GetDlgItemText(IDC_VI_STREAM_NAME_B));
        EXPECT_TRUE(Shown(page, IDC_VI_STREAM_NAME_B));
        for (int id : {IDC_VI_INPUT_B, IDC_VI_SYMBOL_RATE_B, IDC_VI_CHANNEL_B, IDC_VI_MODULATION_B,
                       IDC_VI_VITERBI_B})
            EXPECT_FALSE(Shown(page, id)) << id;
        // The signal-quality window counts the ASI input's packet errors.
        EXPECT_TRUE(Shown(page, IDC_VI_QUALITY_A));
        EXPECT_TRUE(Shown(page, IDC_VI_QUALITY_B));
        host.ExpectDialog(IDD_SIGNAL_QUALITY, [](Dialog& q) {
            EXPECT_EQ("Packet error (TEI):", q.GetDlgItemText(IDC_SQ_ERRORS_LABEL));
            q.EndDialog(IDOK);
        });
        page.Press(IDC_VI_QUALITY_B);
        host.VerifyAllUsed();
        page.Ctrl<Edit>(IDC_VI_STREAM_NAME_A).UserType("Uplink");
        d.Press(IDOK);
        EXPECT_EQ("Uplink", Rec().NameText(0));
    }
}

TEST_F(KarteVelioTest, CableTunersFindTheirChannelByRow) {
    // A nameless row first: the list leaves it out, so list positions are not rows.
    Project().channels.rowCount = 3;
    SetChannelRow(0, "----", "----", "", 0x0000);
    SetChannelRow(1, "S 02", "S02", "113,0", 0x1130);
    SetChannelRow(2, "S 03", "S03", "121,0", 0x1210);
    Fm(132);
    Rec().U8(28) = 0x12;  // tuner A on row 2's frequency
    Rec().U8(27) = 0x10;
    Rec().U8(834) = 0x09;  // tuner B on no row
    Rec().U8(833) = 0x90;
    Karte_Velio_Sheet& d = Open();
    Dialog& page = InputPage();
    EXPECT_EQ("Input channel:", page.GetDlgItemText(IDC_VI_FREQUENCY_LABEL_A));
    EXPECT_EQ("S 03", Selected(page, IDC_VI_CHANNEL_A));
    EXPECT_FALSE(Enabled(page, IDC_VI_CHANNEL_FREQUENCY_A));
    EXPECT_EQ("121,0", page.GetDlgItemText(IDC_VI_CHANNEL_FREQUENCY_A));
    EXPECT_EQ("free", Selected(page, IDC_VI_CHANNEL_B));
    EXPECT_TRUE(Enabled(page, IDC_VI_CHANNEL_FREQUENCY_B));
    EXPECT_EQ("099,0", page.GetDlgItemText(IDC_VI_CHANNEL_FREQUENCY_B));
    // Never set up: 6900 kS/s and 64-QAM.
    EXPECT_EQ("6900", page.GetDlgItemText(IDC_VI_CABLE_RATE_A));
    EXPECT_EQ(3, Combo(page, IDC_VI_MODULATION_B).GetCurSel());
    EXPECT_EQ(0x69, Rec().U8(843));
    EXPECT_EQ(3, Rec().U8(845));

    // Choosing a channel fills its frequency; "free" opens the field.
    Combo(page, IDC_VI_CHANNEL_B).UserSelect(0);
    EXPECT_EQ("113,0", page.GetDlgItemText(IDC_VI_CHANNEL_FREQUENCY_B));
    EXPECT_FALSE(Enabled(page, IDC_VI_CHANNEL_FREQUENCY_B));
    Combo(page, IDC_VI_CHANNEL_A).UserSelect(2);
    EXPECT_TRUE(Enabled(page, IDC_VI_CHANNEL_FREQUENCY_A));
    page.Ctrl<Edit>(IDC_VI_CABLE_RATE_A).UserType("6875");
    Combo(page, IDC_VI_MODULATION_A).UserSelect(4);
    d.Press(IDOK);
    EXPECT_EQ(0x11, Rec().U8(834));
    EXPECT_EQ(0x30, Rec().U8(833));
    EXPECT_EQ(0x68, Rec().U8(41));
    EXPECT_EQ(0x75, Rec().U8(40));
    EXPECT_EQ(4, Rec().U8(43));
    EXPECT_EQ(0x12, Rec().U8(28));
}

TEST_F(KarteVelioTest, TunerStatusTextsAndErrorInfoButtons) {
    struct Case {
        uint8_t status, errors;
        const char* message;
        bool errorInfo;
    } const cases[] = {
        {0x00, 0x00, "OK", false},
        {0x02, 0x00, "No Input-Signal!", false},
        {0x03, 0x00, "No Input-Signal!", false},
        {0x01, 0x00, "TS-Table errorl!", false},
        {0x04, 0x01, "Audio decoder error!", true},
        {0x04, 0x00, "Audio decoder error!", false},
        {0x08, 0x01, "", false},  // only bit 3: no message, no button left over
        {0x14, 0x01, "Hardware error!", true},
    };
    Fm(221);
    CardStatusArea& status = Project().cardStatus[0];
    status.SetValidMark(kSlot, 0, 1);
    status.SetValidMark(kSlot, 1, 1);
    Karte_Velio_Sheet& d = Open();
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.status));
        // What was shown before must not stay.
        for (Dialog* page : {&InputPage(), &ProgramPage()}) {
            page->SetDlgItemText(IDC_VP_STATUS_MESSAGE_B, "old");
            page->GetDlgItem(IDC_VP_ERROR_INFO_B)->ShowWindow(SW_SHOW);
        }
        SimCard().status = {0x00, c.status, c.errors, 0x00};
        d.Press(IDC_VS_READ);
        for (Dialog* page : {&InputPage(), &ProgramPage()}) {
            EXPECT_EQ(c.message, page->GetDlgItemText(IDC_VP_STATUS_MESSAGE_B));
            EXPECT_EQ(c.errorInfo, Shown(*page, IDC_VP_ERROR_INFO_B));
            EXPECT_EQ("OK", page->GetDlgItemText(IDC_VP_STATUS_MESSAGE_A));
            EXPECT_FALSE(Shown(*page, IDC_VP_ERROR_INFO_A));
        }
    }
}

TEST_F(KarteVelioTest, ErrorInfoNamesTheProgramsWithinTheCount) {
    struct Case {
        uint8_t type;
        const char* text;
    } const cases[] = {
        {130, "Service not available:\n\n1. Program\n2. Program\n"},
        {131, "Service not available:\n\n1. Program\n2. Program\n3. Program\n"},
        {221, "Service not available:\n\n1. Program\n2. Program\n3. Program\n8. Program\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.type));
        Fm(c.type);
        CardStatusArea& status = Project().cardStatus[0];
        status.U8(CardStatusArea::FurtherStatusOffset(kSlot)) = 0x87;
        status.SetValidMark(kSlot, 0, 1);
        status.StatusByte(kSlot, 0) = 0x04;
        Karte_Velio_Sheet& d = Open();
        ASSERT_TRUE(Shown(ProgramPage(), IDC_VP_ERROR_INFO_A));
        ProgramPage().Press(IDC_VP_ERROR_INFO_A);
        host.Expect("Error info (0x87)", IDOK);
        host.RunFor(100);
        ASSERT_FALSE(host.Prompts().empty());
        EXPECT_EQ(c.text, host.Prompts().back().text);
        EXPECT_EQ(MB_OK | MB_ICONINFORMATION, host.Prompts().back().type);
        host.ClearPrompts();
        d.DestroyWindow();
    }
}

TEST_F(KarteVelioTest, ProgramOptionsTakeHexadecimalPids) {
    struct Case {
        const char* rdsPid;
        bool accepted;
        uint8_t high, low;
        const char* shownAgain;
    } const cases[] = {
        {"1FFF", true, 0x1F, 0xFF, "1FFF"}, {"FFFF", true, 0x1F, 0xFF, "1FFF"},
        {"100", true, 0x01, 0x00, "0100"},  {"", true, 0x02, 0x34, "0234"},
        {"12G4", false, 0x02, 0x34, ""},    {"-1", false, 0x02, 0x34, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rdsPid);
        Fm(221);
        const size_t options = 1082 + 5 * 2;
        Rec().U8(options) = 0x00;
        Rec().U8(1163 + 4) = 0x02;
        Rec().U8(1164 + 4) = 0x34;
        Rec().U8(options + 1) = 0x00;
        Rec().U8(options + 2) = 0x65;
        Karte_Velio_Optionen dialog(2);
        ASSERT_TRUE(dialog.Create());
        EXPECT_EQ("Options of the 3. Program", dialog.GetWindowText());
        EXPECT_EQ("0234", dialog.GetDlgItemText(IDC_VOPT_RDS_PID));
        EXPECT_EQ("0065", dialog.GetDlgItemText(IDC_VOPT_AUDIO_PID));
        EXPECT_FALSE(dialog.GetDlgItem(IDC_VOPT_RDS_PID)->IsWindowEnabled());
        EXPECT_FALSE(dialog.GetDlgItem(IDC_VOPT_AUDIO_PID)->IsWindowEnabled());
        dialog.Ctrl<CheckBox>(IDC_VOPT_RDS_FROM_PID).UserClick();
        dialog.Ctrl<CheckBox>(IDC_VOPT_RDS).UserClick();
        EXPECT_TRUE(dialog.GetDlgItem(IDC_VOPT_RDS_PID)->IsWindowEnabled());
        dialog.Ctrl<Edit>(IDC_VOPT_RDS_PID).UserType(c.rdsPid);
        if (!c.accepted) host.Expect("Wrong input!", IDOK);
        dialog.Press(IDOK);
        EXPECT_EQ(!c.accepted, dialog.HasHandle());
        EXPECT_EQ(c.high, Rec().U8(1163 + 4));
        EXPECT_EQ(c.low, Rec().U8(1164 + 4));
        EXPECT_EQ(c.accepted ? 0x05 : 0x00, Rec().U8(options));
        EXPECT_EQ(0x65, Rec().U8(options + 2));
        if (dialog.HasHandle()) {
            dialog.DestroyWindow();
            continue;
        }
        Karte_Velio_Optionen again(2);
        ASSERT_TRUE(again.Create());
        EXPECT_EQ(c.shownAgain, again.GetDlgItemText(IDC_VOPT_RDS_PID));
        EXPECT_TRUE(again.GetDlgItem(IDC_VOPT_RDS_PID)->IsWindowEnabled());
        again.DestroyWindow();
    }
}

TEST_F(KarteVelioTest, RdsButtonNeedsRdsSwitchedOn) {
    Fm(220);
    Rec().U8(1082) = 0x00;
    Rec().U8(1087) = 0x01;
    Open();
    Dialog& page = ProgramPage();
    host.Expect("Information", IDOK);
    page.Press(kVelioProgramRows[0].rds);
    EXPECT_EQ("The data service RDS is disabled!\n\n(see dialog options)",
              host.Prompts().back().text);
    bool opened = false;
    host.ExpectDialog(IDD_RDS_DATA, [&](Dialog& rds) {
        opened = true;
        rds.Press(IDOK);
    });
    page.Press(kVelioProgramRows[1].rds);
    EXPECT_TRUE(opened);
}

TEST_F(KarteVelioTest, ReadCardRequestsByTypeAndFirmware) {
    struct Case {
        uint8_t type, firmware;
        std::vector<int> subs;
    };
    const Case cases[] = {
        {221, 0x16, Join({Times(8, 0x04), Times(8, 0x26), {0x00, 0xA4}, Times(8, 0x22)})},
        {221, 0x18, Join({Times(8, 0x04), Times(8, 0x26), {0x00, 0xA2, 0xA4}, Times(8, 0x22)})},
        {130, 0x18, Join({Times(2, 0x04), Times(2, 0x26), {0xA2, 0xA4}, Times(2, 0x22)})},
        {132, 0x23, Join({Times(8, 0x04), Times(8, 0x26), {0x00, 0xA2, 0xA4}, Times(8, 0x22)})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.type) << " " << std::hex << int(c.firmware));
        sim::Card& card = Fm(c.type, c.firmware);
        card.subCommands.blocks[{0x04, 1}] = {1,   0x12, 0x34, 0x56, 0x78, 0,
                                              'N', 'D',  'R',  ' ',  '2'};
        card.subCommands.blocks[{0xA2, 0}] = {0x03, 0, 0, 0, 0, 0};
        card.status = {0x00, 0x02, 0x00, 0x00};
        Project().unitInfo[0].cards[kSlot].SoftwareVersion() = 0;
        Karte_Velio_Sheet& d = Open();
        headEnd.ClearReceived();
        card.subRequests.clear();
        d.Press(IDC_VS_READ);
        EXPECT_EQ(c.subs, SubCommands());
        const std::vector<int> commands = Commands();
        ASSERT_GE(commands.size(), 5u);
        EXPECT_EQ((std::vector<int>{0x42, 0x40, 0xE6, 0x00}),
                  std::vector<int>(commands.begin(), commands.begin() + 4));
        EXPECT_EQ(0xE8, commands.back());
        EXPECT_EQ("NDR 2", Rec().ProgramName(0, 0));
        EXPECT_EQ(0x1234, Rec().U16(622));
        EXPECT_EQ(c.firmware >= 0x18 ? 0x03 : 0x00, Rec().U8(1162));
        EXPECT_EQ(1, Rec().U8(CardRecord::kReadMark));
        EXPECT_EQ("[A] NDR 2", Selected(ProgramPage(), kVelioProgramRows[0].services));
        EXPECT_EQ("No Input-Signal!", ProgramPage().GetDlgItemText(IDC_VP_STATUS_MESSAGE_B));
        EXPECT_EQ(0, d.Ctrl<ProgressBar>(IDC_VS_PROGRESS).GetPos());
        EXPECT_EQ("", d.GetDlgItemText(IDC_VS_STATUS_LINE));
        EXPECT_TRUE(host.Prompts().empty());
        d.DestroyWindow();
    }
}

TEST_F(KarteVelioTest, UnsupportedSubCommandsEndTheReadAfterTheRecord) {
    Unit(0).UnitType() = 2;
    sim::Card& card = Fm(221);
    Rec().U8(28) = 0x11;
    Rec().U8(27) = 0x97;
    Rec().U8(CardRecord::kReadMark) = 1;
    Karte_Velio_Sheet& d = Open();
    d.Press(IDC_VS_PROGRAM);
    ASSERT_EQ(1u, Sent(0x03).size());
    // The project forgets the frequency; the card still has it.
    Rec().U8(28) = 0x09;
    Rec().U8(27) = 0x50;
    card.subCommands.unsupported = {0x04};
    card.subRequests.clear();
    host.AnswerUnexpectedCautiously(true);
    d.Press(IDC_VS_READ);
    EXPECT_EQ((std::vector<int>{0x04}), SubCommands());
    EXPECT_EQ(0x11, Rec().U8(28));
    EXPECT_EQ("1197", InputPage().GetDlgItemText(IDC_VI_SAT_FREQUENCY_A));
    EXPECT_EQ(0, d.Ctrl<ProgressBar>(IDC_VS_PROGRESS).GetPos());
}

TEST_F(KarteVelioTest, ProgramCardTransfersInOrder) {
    struct Case {
        uint8_t firmware;
        uint8_t namesLength, entriesLength;
        bool clockSource;
    } const cases[] = {{0x15, 4, 7, false}, {0x16, 6, 7, false}, {0x18, 6, 9, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << int(c.firmware));
        sim::Card& card = Fm(221, c.firmware);
        Rec().U8(CardRecord::kReadMark) = 0;
        Rec().SetU16(622 + 2, 0x4567);
        Karte_Velio_Sheet& d = Open();
        headEnd.ClearReceived();
        card.subRequests.clear();
        d.Press(IDC_VS_PROGRAM);
        // The levels were never read: they are read before anything is written.
        std::vector<int> expected =
            Join({{0xA4}, Times(8, 0x27), {0x01}, Times(8, 0x03), Times(8, 0x23)});
        if (c.clockSource) expected.push_back(0xA3);
        expected.push_back(0xA5);
        EXPECT_EQ(expected, SubCommands());
        EXPECT_EQ(c.namesLength, card.subRequests[1 + 8 + 1 + 1][0]);
        EXPECT_EQ(0x45, card.subRequests[1 + 8 + 1 + 1][3]);
        EXPECT_EQ(c.entriesLength, card.subRequests[1 + 8 + 1 + 8][0]);
        const std::vector<int> commands = Commands();
        EXPECT_EQ((std::vector<int>{0x42, 0x40, 0x00, 0xE6}),
                  std::vector<int>(commands.begin(), commands.begin() + 4));
        ASSERT_EQ(1u, Sent(0x03).size());
        EXPECT_EQ(0xE8, commands.back());
        const auto& ticks = headEnd.ReceivedTicks();
        const size_t n = ticks.size();
        EXPECT_GE(ticks[n - 1] - ticks[n - 2], 5000u);  // restart waits before the status
        EXPECT_GE(ticks[n - 2] - ticks[n - 3], 100u);
        EXPECT_EQ(c.firmware, Project().unitInfo[0].cards[kSlot].SoftwareVersion());
        EXPECT_EQ(1, Rec().U8(CardRecord::kReadMark));
        EXPECT_TRUE(host.Prompts().empty());
        EXPECT_EQ(0, d.Ctrl<ProgressBar>(IDC_VS_PROGRESS).GetPos());
        d.DestroyWindow();
    }
}

TEST_F(KarteVelioTest, ProgramCardStopsBeforeWriting) {
    // A failed level read before programming ends the command.
    sim::Card& card = Fm(221);
    Rec().U8(CardRecord::kReadMark) = 0;
    card.subCommands.unsupported = {0xA4};
    host.AnswerUnexpectedCautiously(true);
    Karte_Velio_Sheet& d = Open();
    d.Press(IDC_VS_PROGRAM);
    EXPECT_EQ((std::vector<int>{0xA4}), SubCommands());
    EXPECT_TRUE(Sent(0x03).empty());
    EXPECT_EQ(0, d.Ctrl<ProgressBar>(IDC_VS_PROGRESS).GetPos());
    host.AnswerUnexpectedCautiously(false);
    host.ClearPrompts();

    // Another card type in the slot is refused before anything is sent to it.
    headEnd.UnitAt(3)->Insert(kSlot, 132);
    headEnd.ClearReceived();
    host.Expect("3. Plug-in card", IDOK);
    d.Press(IDC_VS_PROGRAM);
    EXPECT_EQ("The selected card type and the installed card type are not equal!",
              host.Prompts().back().text);
    EXPECT_TRUE(Sent(0xE7).empty());
    EXPECT_TRUE(Sent(0x03).empty());
}

TEST_F(KarteVelioTest, RegisteredTypesAndTheReopenedEditorReadsAtItsFirstTick) {
    RegisterCardEditors();
    for (int type : {128, 130, 131, 132, 220, 221})
        EXPECT_EQ("Karte_Velio_Sheet", FindCardEditor(type)->className) << type;
    // 129 lies among them but is a digital-to-PAL twin receiver.
    ASSERT_NE(nullptr, FindCardEditor(129));
    EXPECT_EQ(std::string("Karte_DVB_PAL_Twin_Sheet"), FindCardEditor(129)->className);

    Fm(130);
    headEnd.UnitAt(3)->Insert(kSlot, 131);
    int opened = 0;
    host.ExpectDialog(IDD_VELIO_SHEET, [&](Dialog& d) {
        ++opened;
        host.Expect("Card type FM Program 131 identified!", IDYES);
        d.Press(IDC_VS_READ);
    });
    host.ExpectDialog(IDD_VELIO_SHEET, [&](Dialog& d) {
        ++opened;
        headEnd.ClearReceived();
        host.RunFor(100);
        EXPECT_EQ(0, ReopenEditorFlag);
        ASSERT_GE(Commands().size(), 4u);
        EXPECT_EQ(0xE6, Commands()[2]);
        EXPECT_EQ(0x00, Commands()[3]);
        EXPECT_TRUE(
            static_cast<Karte_Velio_Sheet&>(d).ProgramPage().GetDlgItem(1563)->IsWindowVisible());
        d.Press(IDOK);
    });
    DispatchCardEditor(0, kSlot);
    EXPECT_EQ(2, opened);
    EXPECT_EQ(131, Rec().Type());
}

TEST_F(KarteVelioTest, ProgramCardThroughAPseudoTerminal) {
    ASSERT_TRUE(UsePseudoTerminal());
    Fm(130);
    Rec().U8(CardRecord::kReadMark) = 1;
    Rec().U8(36) = 0x73;
    Rec().U8(37) = 0x04;
    Karte_Velio_Sheet& d = Open();
    d.Press(IDC_VS_PROGRAM);
    EXPECT_TRUE(host.Prompts().empty());
    EXPECT_EQ(1u, Sent(0x03).size());
    EXPECT_EQ(Join({Times(2, 0x27), Times(2, 0x03), Times(2, 0x23), {0xA3, 0xA5}}), SubCommands());
}

}  // namespace
}  // namespace koprana
