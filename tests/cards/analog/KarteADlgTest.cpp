#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "cards/analog/Karte_A_Dlg.h"
#include "cards/common/CardDialogFixture.h"
#include "cards/common/CardEditorRegistry.h"
#include "cards/common/TestDispatcher.h"
#include "resources/CardEditorTemplates.h"
#include "resources/LevelTemplates.h"

namespace koprana {
namespace {

class KarteADlgTest : public CardDialogTest {
protected:
    KarteADlgTest() {
        ReopenEditorFlag = 0;
        UnlockFieldSwitch = 0;
        UnitSettingsPending = 0;
    }
    ~KarteADlgTest() override { UnlockFieldSwitch = 0; }

    // A card in the project and in the slot, with the carriers, output and level of a
    // typical satellite receiver.
    sim::Card& Analog(uint8_t type, uint8_t sub = 0) {
        sim::Card& card = Place(type);
        Rec().SubCode() = sub;
        card.config[13] = sub;
        Rec().SetName(0, "Das Erste");
        Rec().SetLabel(0, "K 21");
        Rec().U8(28) = 0x12;  // 1234 MHz / 123,4 MHz
        Rec().U8(27) = 0x34;
        Rec().U8(31) = 0x65;  // 6,500
        Rec().U8(30) = 0x00;
        Rec().U8(33) = 0x74;  // 7,400
        Rec().U8(32) = 0x00;
        Rec().U8(35) = 102 + 13 - 3;  // "  0,0 dB"
        Rec().U8(37) = 0x47;          // 471,2
        Rec().U8(36) = 0x12;
        return card;
    }
    Karte_A_Dlg& Open() {
        editor_ = std::make_unique<Karte_A_Dlg>();
        EXPECT_TRUE(editor_->Create());
        return *editor_;
    }
    ComboBox& Combo(int id) { return editor_->Ctrl<ComboBox>(id); }
    bool Shown(int id) { return editor_->GetDlgItem(id)->IsWindowVisible(); }
    bool Enabled(int id) { return editor_->GetDlgItem(id)->IsWindowEnabled(); }
    std::string Text(int id) { return editor_->GetDlgItemText(id); }
    void Type(int id, const std::string& text) { editor_->Ctrl<Edit>(id).UserType(text); }
    // Telegram commands sent since the last clear.
    std::vector<int> Commands() {
        std::vector<int> out;
        for (const Bytes& t : headEnd.Received()) out.push_back(t[4]);
        return out;
    }

    const BuiltInChannelTable channels_;  // K 21: vision carrier 471,2, centre 474,0 MHz
    std::unique_ptr<Karte_A_Dlg> editor_;
};

TEST_F(KarteADlgTest, SatelliteReceiverShowsAndCollectsItsRecord) {
    struct Case {
        uint8_t unitType;
        uint8_t flags, input38, audio;
        int inputShown;
        uint8_t flagsAfter, input38After;
    } const cases[] = {
        // Units of type 0 and 4 keep the input in the flag bits: input 2 and the off bit.
        {0, 0x02, 0x00, 0x00, 2, 0x12, 0x00},
        {4, 0x4B, 0x00, 0x00, 3, 0x53, 0x00},
        // Elsewhere +38 holds it and the flags keep only the LNC powering bit.
        {1, 0x00, 0x05, 0x00, 5, 0x10, 0x05},
        {2, 0x4F, 0x0B, 0x00, 11, 0x58, 0x0B},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "unit type " << int(c.unitType));
        Unit(0).UnitType() = c.unitType;
        Analog(64);
        Rec().U8(29) = c.flags;
        Rec().U8(38) = c.input38;
        Karte_A_Dlg& d = Open();
        EXPECT_EQ(c.inputShown, Combo(IDC_KA_INPUT).GetCurSel());
        EXPECT_EQ("1234", Text(IDC_KA_SAT_FREQUENCY));
        EXPECT_EQ("6,500", Text(IDC_KA_CARRIER1));
        EXPECT_EQ("7,400", Text(IDC_KA_CARRIER2));
        EXPECT_EQ("471,2", Text(IDC_KA_OUTPUT_FREQUENCY));
        EXPECT_EQ("K 21", Text(IDC_KA_OUTPUT_CHANNEL));
        EXPECT_EQ("Das Erste", Text(IDC_KA_NAME_TEXT));
        EXPECT_TRUE(Shown(IDC_KA_NAME_TEXT));
        EXPECT_FALSE(Shown(IDC_KA_NAME_EDIT));
        EXPECT_FALSE(Shown(IDC_KA_ACTIVE));  // type 64 has no output switch
        EXPECT_FALSE(Shown(IDC_KA_LEVEL_BUTTON));
        EXPECT_EQ("  0,0 dB", Combo(IDC_KA_LEVEL).GetLBText(Combo(IDC_KA_LEVEL).GetCurSel()));
        EXPECT_EQ("Sat Analog 64", Text(IDC_KA_TYPE));
        const CardRecord before = Rec();
        d.Press(IDOK);
        EXPECT_FALSE(d.HasHandle());
        EXPECT_EQ(c.flagsAfter, Rec().U8(29));
        EXPECT_EQ(c.input38After, Rec().U8(38));
        // Everything else comes back as it was shown, the output label "K 21" with it.
        for (size_t off : {0, 21, 22, 23, 24, 25, 27, 28, 30, 31, 32, 33, 34, 35, 36, 37})
            EXPECT_EQ(before.U8(off), Rec().U8(off)) << "+" << off;
    }

    // Choices changed on the page replace what the record held: the input (open to edit
    // with /P) goes into +38 and "Intern" clears the video bit, leaving the LNC powering and
    // the off bit.
    UnlockFieldSwitch = 1;
    Unit(0).UnitType() = 2;
    Analog(64);
    Rec().U8(29) = 0x4F;
    Rec().U8(38) = 0x0B;
    Karte_A_Dlg& d = Open();
    Combo(IDC_KA_INPUT).UserSelect(3);
    Combo(IDC_KA_VIDEO_INPUT).UserSelect(0);
    d.Press(IDOK);
    EXPECT_FALSE(d.HasHandle());
    EXPECT_EQ(0x18, Rec().U8(29));
    EXPECT_EQ(3, Rec().U8(38));
}

// An analog output is named by the channel whose vision carrier it is on (the rows' first
// column), on OK, Program card and Read card alike; a channel's centre frequency names none.
TEST_F(KarteADlgTest, OutputLabelNamesTheChannelOfTheVisionCarrier) {
    struct Case {
        uint8_t type;
        int button;
        uint8_t high, low;  // the output in the record, or on the card for Read card
        const char* label;
    } const cases[] = {
        {64, IDOK, 0x47, 0x12, "K 21"},           {64, IDOK, 0x47, 0x40, "free"},
        {64, IDC_KA_PROGRAM, 0x47, 0x12, "K 21"}, {64, IDC_KA_READ, 0x55, 0x12, "K 31"},
        {66, IDOK, 0x47, 0x12, "K 21"},           {76, IDOK, 0x47, 0x12, "K 21"},
        {76, IDC_KA_READ, 0x55, 0x12, "K 31"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.type) << " button " << c.button << " " << std::hex
                                        << int(c.high) << int(c.low));
        sim::Card& card = Analog(c.type);  // "K 21" on 471,2 MHz
        card.reportedLevel = 0xA2;
        card.reportedStatus = 0x00;
        if (c.button == IDC_KA_READ) {
            card.config[37 - 26] = c.high;
            card.config[36 - 26] = c.low;
        } else {
            Rec().U8(37) = c.high;
            Rec().U8(36) = c.low;
        }
        Karte_A_Dlg& d = Open();
        d.Press(c.button);
        EXPECT_EQ(c.label, Rec().Label(0));
        EXPECT_TRUE(host.Prompts().empty());
        if (d.HasHandle()) d.DestroyWindow();
    }
}

TEST_F(KarteADlgTest, SoundCarriersAreCheckedWhateverTheFlagsHold) {
    struct Case {
        const char* typed;
        bool accepted;
        uint8_t high, low;
    } const cases[] = {
        {"5,5", true, 0x55, 0x00},   {"5.5", true, 0x55, 0x00}, {"6", true, 0x60, 0x00},
        {"9,999", true, 0x99, 0x99}, {"10", false, 0, 0},       {"4,5", false, 0, 0},
        {"", false, 0, 0},
    };
    for (uint8_t unitType : {uint8_t{0}, uint8_t{2}}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << c.typed << " on unit type " << int(unitType));
            Unit(0).UnitType() = unitType;
            Analog(64);
            Rec().U8(29) = 0x01;  // input 1 on units 0 and 4: the flags are not 0
            Karte_A_Dlg& d = Open();
            Type(IDC_KA_CARRIER1, c.typed);
            if (!c.accepted) host.Expect("Wrong input!", IDOK);
            d.Press(IDOK);
            EXPECT_EQ(!c.accepted, d.HasHandle());
            if (c.accepted) {
                EXPECT_EQ(c.high, Rec().U8(31));
                EXPECT_EQ(c.low, Rec().U8(30));
            } else {
                EXPECT_EQ("The 1. sound carrier is invalid!", host.Prompts().back().text);
                EXPECT_EQ(MB_OK, host.Prompts().back().type);
                d.UserEscape();
            }
        }
    }
    Analog(64);
    Karte_A_Dlg& d = Open();
    Type(IDC_KA_CARRIER2, "12");
    host.Expect("The 2. sound carrier is invalid!", IDOK);
    d.Press(IDOK);
    EXPECT_TRUE(d.HasHandle());
}

TEST_F(KarteADlgTest, AudioByteAndListsWithoutAChoice) {
    Analog(65);
    Rec().U8(34) = 0x40 | 0x10 | 0x08 | 0x01;  // 500 kHz, Weg. Panda, Intern, Stereo
    Rec().U8(29) = 0x40;                       // video Extern
    Karte_A_Dlg& d = Open();
    EXPECT_EQ(1, Combo(IDC_KA_BANDWIDTH).GetCurSel());
    EXPECT_EQ(1, Combo(IDC_KA_DEEMPHASIS).GetCurSel());
    EXPECT_EQ(0, Combo(IDC_KA_AUDIO_INPUT).GetCurSel());
    EXPECT_EQ(1, Combo(IDC_KA_VIDEO_INPUT).GetCurSel());
    EXPECT_EQ(1, Combo(IDC_KA_AUDIO_MODE).GetCurSel());
    Combo(IDC_KA_BANDWIDTH).UserSelect(2);
    Combo(IDC_KA_DEEMPHASIS).UserSelect(2);
    Combo(IDC_KA_AUDIO_MODE).UserSelect(3);
    d.Press(IDOK);
    EXPECT_EQ(0xC0 | 0x30 | 0x08 | 0x04, Rec().U8(34));
    EXPECT_EQ(0x40 | 0x10, Rec().U8(29));

    // A level byte no entry stands for, and deemphasis 0x20: the lists show nothing and
    // the collect leaves those bits and the byte as they were.
    Analog(65);
    Rec().U8(34) = 0x20 | 0x02;
    Rec().U8(35) = 3;
    Karte_A_Dlg& again = Open();
    EXPECT_EQ(-1, Combo(IDC_KA_LEVEL).GetCurSel());
    EXPECT_EQ(-1, Combo(IDC_KA_DEEMPHASIS).GetCurSel());
    EXPECT_EQ(2, Combo(IDC_KA_AUDIO_MODE).GetCurSel());  // 2 and 3 are "Joint stereo"
    again.Press(IDOK);
    EXPECT_EQ(3, Rec().U8(35));
    EXPECT_EQ(0x20 | 0x02 | 0x08 * 0, Rec().U8(34) & 0x37);
}

TEST_F(KarteADlgTest, ConvertersTakeTheirInputChannelFromTheChannelTable) {
    const ChannelTable& table = Project().channels;
    const ChannelRow& row = table.rows[13];  // offered by the list (rows 12-19)
    Analog(76);
    Rec().U8(28) = static_cast<uint8_t>(row.Frequency(0) >> 8);
    Rec().U8(27) = static_cast<uint8_t>(row.Frequency(0));
    Rec().U8(29) = 0x10;  // output off
    Karte_A_Dlg& d = Open();
    EXPECT_TRUE(Shown(IDC_KA_INPUT_CHANNEL));
    EXPECT_TRUE(Shown(IDC_KA_INPUT_FREQUENCY));
    EXPECT_FALSE(Shown(IDC_KA_SAT_FREQUENCY));
    EXPECT_EQ("Input channel:", Text(IDC_KA_FREQUENCY_LABEL));
    EXPECT_EQ("", Text(IDC_KA_FREQUENCY_UNIT));
    EXPECT_EQ(row.Name(0), Text(IDC_KA_INPUT_CHANNEL));
    EXPECT_FALSE(Enabled(IDC_KA_INPUT_FREQUENCY));
    EXPECT_TRUE(Shown(IDC_KA_NAME_EDIT));
    EXPECT_TRUE(Shown(IDC_KA_ACTIVE));
    EXPECT_EQ(BST_UNCHECKED, d.IsDlgButtonChecked(IDC_KA_ACTIVE));
    for (int id :
         {IDC_KA_CARRIER1, IDC_KA_BANDWIDTH, IDC_KA_LEVEL, IDC_KA_VIDEO_INPUT, IDC_KA_AUDIO_MODE})
        EXPECT_FALSE(Enabled(id)) << id;
    EXPECT_EQ(9, Combo(IDC_KA_LEVEL).GetCurSel());

    // "free" opens the frequency; another channel puts its frequency in.
    ComboBox& channels = Combo(IDC_KA_INPUT_CHANNEL);
    channels.UserSelect(channels.GetCount() - 1);
    EXPECT_TRUE(Enabled(IDC_KA_INPUT_FREQUENCY));
    channels.UserSelect(channels.FindStringExact(-1, table.rows[14].Name(0)));
    EXPECT_FALSE(Enabled(IDC_KA_INPUT_FREQUENCY));
    EXPECT_EQ(table.rows[14].FrequencyText(0), Text(IDC_KA_INPUT_FREQUENCY));
    d.Ctrl<CheckBox>(IDC_KA_ACTIVE).UserClick();
    Type(IDC_KA_NAME_EDIT, "Regional");
    d.Press(IDOK);
    EXPECT_EQ(table.rows[14].Frequency(0), Rec().U8(28) << 8 | Rec().U8(27));
    EXPECT_EQ("Regional", Rec().NameText(0));
    EXPECT_EQ(0x00, Rec().U8(29));

    // A matching channel that the list does not offer (row 5) leaves "free" and the edit open.
    Analog(74);
    Rec().U8(28) = static_cast<uint8_t>(table.rows[5].Frequency(0) >> 8);
    Rec().U8(27) = static_cast<uint8_t>(table.rows[5].Frequency(0));
    Open();
    EXPECT_EQ("free", Text(IDC_KA_INPUT_CHANNEL));
    EXPECT_TRUE(Enabled(IDC_KA_INPUT_FREQUENCY));
    // The list stops at the rows in use: no "frei" row.
    EXPECT_EQ(CB_ERR, Combo(IDC_KA_INPUT_CHANNEL).FindStringExact(-1, "frei"));
}

TEST_F(KarteADlgTest, OutputSwitchAndModulatorVariants) {
    struct Case {
        uint8_t type, sub;
        bool box;
        bool monoOnly;
        uint8_t flagsAfter;  // box left as shown, flags 0 before
    } const cases[] = {
        {64, 0, false, false, 0x10},  {66, 0, true, false, 0x00},   {67, '6', true, false, 0x00},
        {68, 0, false, true, 0x10},   {75, '8', true, false, 0x00}, {75, '2', false, true, 0x00},
        {75, '1', false, true, 0x10}, {77, 0, true, true, 0x40},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.type) << " " << c.sub);
        Analog(c.type, c.sub);
        Rec().U8(29) = 0;
        Karte_A_Dlg& d = Open();
        EXPECT_EQ(c.box, Shown(IDC_KA_ACTIVE));
        EXPECT_EQ(!c.monoOnly, Enabled(IDC_KA_AUDIO_MODE));
        if (c.monoOnly) {
            EXPECT_EQ(0, Combo(IDC_KA_AUDIO_MODE).GetCurSel());
        }
        EXPECT_EQ(c.type == 77, Shown(IDC_KA_RF_FILTER));
        EXPECT_EQ(c.type == 77, Shown(IDC_KA_LEVEL_BUTTON));
        if (c.type == 77) Combo(IDC_KA_RF_FILTER).UserSelect(0);  // "No"
        d.Press(IDOK);
        EXPECT_EQ(c.flagsAfter, Rec().U8(29));
    }
}

TEST_F(KarteADlgTest, UnlockedOutputFrequencyShowsHundredths) {
    UnlockFieldSwitch = 1;
    Analog(64);
    Rec().U8(37) = 0x61;
    Rec().U8(36) = 0x52;
    Karte_A_Dlg& d = Open();
    EXPECT_EQ("615,25", Text(IDC_KA_OUTPUT_FREQUENCY));
    EXPECT_TRUE(Enabled(IDC_KA_OUTPUT_FREQUENCY));
    EXPECT_TRUE(Enabled(IDC_KA_SAT_FREQUENCY));
    EXPECT_TRUE(Enabled(IDC_KA_INPUT));
    d.Press(IDOK);
    EXPECT_EQ(0x61, Rec().U8(37));
    EXPECT_EQ(0x52, Rec().U8(36));
    UnlockFieldSwitch = 0;
    Analog(64);
    Rec().SetLabel(0, "free");
    Open();
    EXPECT_TRUE(Enabled(IDC_KA_OUTPUT_FREQUENCY));
    EXPECT_FALSE(Enabled(IDC_KA_SAT_FREQUENCY));
}

TEST_F(KarteADlgTest, ReadCardOfASatelliteReceiverTakesItsVersionFromTheRecord) {
    sim::Card& card = Analog(64);
    card.config[2] = 0x09;  // SAT frequency 0950 on the card (record 28, 27)
    card.config[1] = 0x50;
    card.reportedLevel = 0xA2;
    Karte_A_Dlg& d = Open();
    headEnd.ClearReceived();
    d.Press(IDC_KA_READ);
    EXPECT_EQ((std::vector<int>{0x42, 0x40, 0x00}), Commands());
    EXPECT_EQ(5, headEnd.Received().back()[2]);  // request 0: the CardNumber alone
    EXPECT_EQ(3, headEnd.Received().back()[6]);
    EXPECT_EQ(0x10, Project().unitInfo[0].cards[kSlot].HardwareVersion());
    EXPECT_EQ(0x22, Project().unitInfo[0].cards[kSlot].SoftwareVersion());
    EXPECT_EQ("10.22", Text(IDC_KA_VERSION));
    EXPECT_EQ("950", Text(IDC_KA_SAT_FREQUENCY));
    EXPECT_EQ(0, d.Ctrl<ProgressBar>(IDC_KA_PROGRESS).GetPos());
    EXPECT_EQ("", Text(IDC_KA_STATUS_LINE));
    EXPECT_EQ("", Text(IDC_KA_STATUS_MESSAGE));  // no status display for type 64
    EXPECT_TRUE(host.Prompts().empty());
}

TEST_F(KarteADlgTest, ReadCardOfAConverterShowsItsStatus) {
    struct Case {
        uint8_t type, status;
        const char* message;
    } const cases[] = {{77, 0x01, "Channel filter not installed!"},
                       {77, 0x00, "OK"},
                       {76, 0x12, "Hardware Error!"},
                       {77, 0x07, "Hardware Error!"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.type) << " " << int(c.status));
        sim::Card& card = Analog(c.type);
        card.reportedStatus = c.status;
        card.hardware = 0x02;
        card.firmware = 0x31;
        Karte_A_Dlg& d = Open();
        headEnd.ClearReceived();
        d.Press(IDC_KA_READ);
        EXPECT_EQ((std::vector<int>{0x42, 0x40, 0x00, 0xE6}), Commands());
        EXPECT_EQ(c.message, Text(IDC_KA_STATUS_MESSAGE));
        char code[4];
        std::snprintf(code, sizeof code, "%.2X", c.status);
        EXPECT_EQ(code, Text(IDC_KA_STATUS_CODE));
        EXPECT_EQ("02.31", Text(IDC_KA_VERSION));
        EXPECT_EQ(1, Project().cardStatus[0].ValidMark(kSlot, 0));
        d.DestroyWindow();
    }
}

TEST_F(KarteADlgTest, ProgramCardSendsTheRecordAfterTheInstalledCheck) {
    sim::Card& card = Analog(64);
    card.reportedLevel = 0xA2;
    Rec().U8(38) = 4;
    Karte_A_Dlg& d = Open();
    headEnd.ClearReceived();
    d.Press(IDC_KA_PROGRAM);
    // Identification, the installed card (request 0xA0 goes out as command 0), the record.
    EXPECT_EQ((std::vector<int>{0x42, 0x40, 0x00, 0x03}), Commands());
    const Bytes& write = headEnd.Received().back();
    ASSERT_EQ(19, write[2]);
    EXPECT_EQ(3, write[6]);
    for (size_t i = 0; i < 14; ++i) EXPECT_EQ(Rec().U8(26 + i), write[7 + i]) << "+" << 26 + i;
    EXPECT_EQ(0x10, Rec().U8(29));  // no output switch: off bit set, no LNC powering
    EXPECT_EQ(0x10, write[7 + 3]);
    EXPECT_EQ(0x65, write[7 + 5]);  // 1st carrier, first pair
    EXPECT_EQ(0x47, write[7 + 11]);
    // The card has what was sent; the version came from its level byte, not from the
    // project's input byte.
    EXPECT_EQ(0x22, Project().unitInfo[0].cards[kSlot].SoftwareVersion());
    EXPECT_TRUE(host.Prompts().empty());
    EXPECT_EQ(0, d.Ctrl<ProgressBar>(IDC_KA_PROGRESS).GetPos());
}

TEST_F(KarteADlgTest, SwitchOffNeedsVersionTwoTwenty) {
    // Of the modulators only variant '8' has a switchable output.
    struct Case {
        uint8_t type, sub;
        uint8_t level;
        bool active;
        bool programmed;
    } const cases[] = {
        {66, 0, 0x9F, false, false},   {66, 0, 0x9F, true, true},    {66, 0, 0xA2, false, true},
        {75, '8', 0x9F, false, false}, {75, '1', 0x9F, false, true}, {75, '2', 0x9F, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.type << " " << c.sub << " " << std::hex << int(c.level)
                                        << " " << c.active);
        sim::Card& card = Analog(c.type, c.sub);
        card.reportedLevel = c.level;
        Rec().U8(29) = c.active ? 0x00 : 0x10;
        Karte_A_Dlg& d = Open();
        headEnd.ClearReceived();
        if (!c.programmed) host.Expect("Plug-in card not programmed!", IDOK);
        d.Press(IDC_KA_PROGRAM);
        EXPECT_EQ(c.programmed ? 1u : 0u, Sent(0x03).size());
        if (!c.programmed) {
            EXPECT_EQ(
                "The 'switch off' of the Output channel is only\nsupported on card version 2.20 or "
                "higher!\n\nContinue with the other cards?",
                host.Prompts().back().text);
            EXPECT_EQ(MB_OK | MB_ICONEXCLAMATION, host.Prompts().back().type);
        }
        d.DestroyWindow();
    }
}

TEST_F(KarteADlgTest, ProgrammedConverterIsReadBackAfterASecond) {
    sim::Card& card = Analog(76);
    card.reportedStatus = 0x00;
    Karte_A_Dlg& d = Open();
    headEnd.ClearReceived();
    d.Press(IDC_KA_PROGRAM);
    EXPECT_EQ((std::vector<int>{0x42, 0x40, 0x00, 0xE6, 0x03, 0x00}), Commands());
    const auto& ticks = headEnd.ReceivedTicks();
    EXPECT_GE(ticks[5] - ticks[4], 1000u);
    EXPECT_LT(ticks[5] - ticks[4], 1100u);
    EXPECT_EQ("OK", Text(IDC_KA_STATUS_MESSAGE));
    EXPECT_EQ(0, Rec().U8(39));  // the card's status, as it reports it

    // Another installed type is refused before anything is written.
    headEnd.UnitAt(3)->Insert(kSlot, 77);
    headEnd.ClearReceived();
    host.Expect("3. Plug-in card", IDOK);
    d.Press(IDC_KA_PROGRAM);
    EXPECT_TRUE(Sent(0x03).empty());
}

TEST_F(KarteADlgTest, LevelButtonOfTheRfFilterConverter) {
    Analog(77);
    Karte_A_Dlg& d = Open();
    bool opened = false;
    host.ExpectDialog(IDD_LEVEL_ADJUST, [&](Dialog& level) {
        opened = true;
        level.UserEscape();
    });
    d.Press(IDC_KA_LEVEL_BUTTON);
    EXPECT_TRUE(opened);
    EXPECT_TRUE(d.HasHandle());
}

TEST_F(KarteADlgTest, EmptySlotIsNotAddressable) {
    Analog(64);
    headEnd.UnitAt(3)->slots[kSlot] = sim::Card{};
    const CardRecord before = Rec();
    Karte_A_Dlg& d = Open();
    host.Expect("The card is not addressable!", IDOK);
    d.Press(IDC_KA_READ);
    EXPECT_EQ(0, std::memcmp(before.Bytes(), Rec().Bytes(), sizeof(CardRecord)));
    EXPECT_EQ("1234", Text(IDC_KA_SAT_FREQUENCY));
    host.Expect("The card is not addressable!", IDOK);
    d.Press(IDC_KA_PROGRAM);
    EXPECT_TRUE(Sent(0x03).empty());
}

TEST_F(KarteADlgTest, SwappedCardReopensTheEditorForItsType) {
    RegisterCardEditors();
    ASSERT_NE(nullptr, FindCardEditor(76));
    EXPECT_EQ("Karte_A_Dlg", FindCardEditor(0)->className);
    EXPECT_EQ(nullptr, FindCardEditor(70));
    sim::Card& card = Analog(76);
    headEnd.UnitAt(3)->Insert(kSlot, 77).reportedStatus = 0x01;
    (void)card;
    int opened = 0;
    host.ExpectDialog(IDD_KARTE_A, [&](Dialog& d) {
        ++opened;
        host.Expect("Card type Channel Conv 77 identified!", IDYES);
        d.Press(IDC_KA_READ);
    });
    host.ExpectDialog(IDD_KARTE_A, [&](Dialog& d) {
        ++opened;
        EXPECT_EQ(1, ReopenEditorFlag);
        headEnd.ClearReceived();
        host.RunFor(100);
        EXPECT_EQ(0, ReopenEditorFlag);
        EXPECT_EQ((std::vector<int>{0x42, 0x40, 0x00, 0xE6}), Commands());
        EXPECT_TRUE(d.GetDlgItem(IDC_KA_LEVEL_BUTTON)->IsWindowVisible());
        EXPECT_EQ("Channel filter not installed!", d.GetDlgItemText(IDC_KA_STATUS_MESSAGE));
        d.Press(IDOK);
    });
    DispatchCardEditor(0, kSlot);
    EXPECT_EQ(2, opened);
    EXPECT_EQ(77, Rec().Type());
}

TEST_F(KarteADlgTest, ProgramCardThroughAPseudoTerminal) {
    ASSERT_TRUE(UsePseudoTerminal());
    sim::Card& card = Analog(74);
    card.reportedLevel = 0xA2;
    Rec().U8(29) = 0x10;
    Karte_A_Dlg& d = Open();
    d.Press(IDC_KA_PROGRAM);
    EXPECT_TRUE(host.Prompts().empty());
    // What the card holds now is the record's bytes 26-39 (+38 it reports itself).
    for (size_t i = 0; i < 12; ++i) EXPECT_EQ(Rec().U8(26 + i), card.config[i]) << "+" << 26 + i;
}

// a sound carrier typed with a leading zero or a sign passes the 5-9 MHz check as
// 5 MHz, but its digits are packed as they stand: "05,5" reaches the card as 0,550 MHz.
TEST_F(KarteADlgTest, SoundCarrierWithALeadingZeroIsStoredAsChecked) {
    for (const char* typed : {"05,5", "+5,5"}) {
        SCOPED_TRACE(typed);
        Analog(64);
        Karte_A_Dlg& d = Open();
        Type(IDC_KA_CARRIER1, typed);
        d.Press(IDOK);  // accepted: no message is expected
        EXPECT_FALSE(d.HasHandle());
        EXPECT_EQ(0x55, Rec().U8(31));
        EXPECT_EQ(0x00, Rec().U8(30));
    }
}

}  // namespace
}  // namespace koprana
