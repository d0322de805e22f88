#include <gtest/gtest.h>

#include <cstring>
#include "cards/common/CardRoutineFixture.h"
#include "cards/common/CardTexts.h"
#include "ui/Label.h"

namespace koprana {
namespace {

using CardTextsTest = CardRoutineTest;

constexpr const char* kUnchanged = "<as before>";

TEST_F(CardTextsTest, StatusTextsFollowTheFirstRuleThatApplies) {
    struct Case {
        int type;
        uint8_t status;
        uint8_t aux;
        const char* message;
        const char* advice;
    } const cases[] = {
        {96, 0x00, 0, "OK", ""},
        {64, 0x12, 0, "Hardware Error!", "There is a device error!"},
        {64, 0x10, 0, "Hardware Error!", "There is a device error!"},
        {200, 0x12, 0x80, "Hardware configuration!", "There is a device error!"},
        {80, 0x02, 0, "No Input-Signal!", "Please check the parameters and the Inputs!"},
        {80, 0x05, 0, "Hardware Error!", "There is a device error!"},
        {161, 0x0F, 0, "Hardware Error!", "There is a device error!"},
        {77, 0x01, 0, "Channel filter not installed!",
         "Please disable the channel filter or install a channel filter!"},
        {87, 0x03, 0, "No Input-Signal!", "Please check the parameters and the Inputs!"},
        // 1..4 matching neither rule 4 nor 5 goes on: type 80 below 96 stays unchanged,
        // type 161 reaches the channel-filter rule for bit 0 only through rule 5.
        {80, 0x01, 0, kUnchanged, kUnchanged},
        {85, 0x04, 0, kUnchanged, kUnchanged},
        {77, 0x02, 0, kUnchanged, kUnchanged},
        {161, 0x02, 0, "No Input-Signal!", "Please check the parameters and the Inputs!"},
        {161, 0x04, 0, "Output symbol rate too low!", "Please check the output parameters!"},
        {81, 0x01, 0, "Hardware Error!", "There is a device error!"},
        {76, 0x02, 0, kUnchanged, kUnchanged},
        {130, 0x04, 0, "Scrambled Signal!", "Please check the output parameters!"},
        {200, 0x04, 0, "Decoder error!", "Please check the output parameters!"},
        {96, 0x04, 0, "Output symbol rate too low!", "Please check the output parameters!"},
        {96, 0x01, 0, kUnchanged, kUnchanged},
        {121, 0x01, 0, "Channel filter not installed!",
         "Please disable the channel filter or install a channel filter!"},
        {250, 0x08, 0, "Locked on wrong TS!", kUnchanged},
        // The first and last types of the ranges and lists.
        {209, 0x04, 0, "Scrambled Signal!", "Please check the output parameters!"},
        {208, 0x04, 0, "Output symbol rate too low!", "Please check the output parameters!"},
        {252, 0x01, 0, "Channel filter not installed!",
         "Please disable the channel filter or install a channel filter!"},
        {195, 0x08, 0, "Locked on wrong TS!", kUnchanged},
        {196, 0x08, 0, kUnchanged, kUnchanged},
        {112, 0x06, 0, "No Input-Signal!", "Please check the parameters and the Inputs!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.type << " status " << int(c.status));
        SetType(c.type);
        std::string code, message = kUnchanged, advice = kUnchanged;
        CardStatusText(c.status, c.aux, code, message, advice);
        char hex[4];
        std::snprintf(hex, sizeof hex, "%.2X", c.status);
        EXPECT_EQ(hex, code);
        EXPECT_EQ(c.message, message);
        EXPECT_EQ(c.advice, advice);
    }
}

TEST_F(CardTextsTest, StatusLabelShowsTheCodeAboveFifteenAndBoldWhenNotOk) {
    SetType(200);
    CLabel label;
    ASSERT_TRUE(label.SubclassDlgItem(kLabel, window));
    ShowCardStatus(0x12, label);
    EXPECT_EQ(" (0x12) -> Hardware Error!", window.GetDlgItemText(kLabel));
    EXPECT_TRUE(label.IsBold());
    ShowCardStatus(0x10, label);
    EXPECT_EQ(" (0x10) -> Hardware Error!", window.GetDlgItemText(kLabel));
    ShowCardStatus(0x02, label);
    EXPECT_EQ("No Input-Signal!", window.GetDlgItemText(kLabel));
    EXPECT_TRUE(label.IsBold());
    ShowCardStatus(0x00, label);
    EXPECT_EQ("OK", window.GetDlgItemText(kLabel));
    EXPECT_FALSE(label.IsBold());
}

TEST_F(CardTextsTest, StatusLabelWithTheConfigurationFlag) {
    SetType(248);
    CLabel label;
    ASSERT_TRUE(label.SubclassDlgItem(kLabel, window));
    ShowCardStatusEx(0x30, 0x80, label);
    EXPECT_EQ(" (0x30) -> Hardware configuration!", window.GetDlgItemText(kLabel));
    EXPECT_TRUE(label.IsBold());
    ShowCardStatusEx(0x30, 0x7F, label);
    EXPECT_EQ(" (0x30) -> Hardware Error!", window.GetDlgItemText(kLabel));
    ShowCardStatusEx(0x02, 0x80, label);
    EXPECT_EQ("No Input-Signal!", window.GetDlgItemText(kLabel));
    ShowCardStatusEx(0x00, 0x80, label);
    EXPECT_EQ("OK", window.GetDlgItemText(kLabel));
    EXPECT_FALSE(label.IsBold());
}

TEST_F(CardTextsTest, VersionTextWithTheRevisionLetterOfTheTypesThatCarryOne) {
    struct Case {
        int type;
        uint8_t hw, sw, letter;
        const char* text;
    } const cases[] = {
        {110, 0x01, 0x10, 0x43, "01.10C"}, {96, 0x01, 0x10, 0x43, "01.10"},
        {92, 0x02, 0x14, 0x42, "02.14B"},  {250, 0x02, 0x14, 0x90, "02.14\x90"},
        {250, 0x02, 0x14, 0x91, "02.14"},  {250, 0x02, 0x14, 0x40, "02.14"},
        {64, 0x1A, 0x00, 0x41, "1:.00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        SetType(c.type);
        CardIdentEntry& ident = Project().unitInfo[0].cards[2];
        ident.HardwareVersion() = c.hw;
        ident.SoftwareVersion() = c.sw;
        ident.VersionLetter() = c.letter;
        std::string text;
        CardVersionText(text);
        EXPECT_EQ(c.text, text);
    }
}

TEST_F(CardTextsTest, TakingOverTheInstalledTypeWritesItAndAsksForTheEditorAgain) {
    SetType(76);
    const size_t marks[] = {CardRecord::kReadMark, CardRecord::kSoundStandardReadMark,
                            CardRecord::kParameterBlocksReadMark};
    for (size_t at : marks) Rec().U8(at) = 1;
    CardDataArea& data = CardData(CurrentUnit, CurrentCard);
    data.U8(72) = 4;  // an input kind of the former card
    Project().unitInfo[0].cards[2].InstalledType() = 77;
    ReopenEditorFlag = 0;
    host.Expect("Card type Channel Conv 77 identified!", IDYES);
    EXPECT_EQ(1, ConfirmInstalledCardType(&window));
    EXPECT_EQ(77, Rec().Type());
    EXPECT_EQ(1, ReopenEditorFlag);
    // What the former card told was read is not the installed card's: its first programming
    // reads its levels and parameter blocks before writing them.
    for (size_t at : marks) EXPECT_EQ(Rec().U8(at), 0) << at;
    EXPECT_EQ(data.U8(72), 0) << "its card settings start from its type's";
    EXPECT_EQ(MB_YESNO | MB_ICONQUESTION, host.Prompts().back().type);
    EXPECT_EQ("The selected card type and the installed\ncard type are not equal!\n\nContinue?",
              host.Prompts().back().text);

    // No leaves the record byte for byte and the flag alone.
    ReopenEditorFlag = 0;
    SetType(76);
    const CardRecord before = Rec();
    host.Expect("Card type Channel Conv 77 identified!", IDNO);
    EXPECT_EQ(0, ConfirmInstalledCardType(&window));
    EXPECT_EQ(0, std::memcmp(before.Bytes(), Rec().Bytes(), sizeof(CardRecord)));
    EXPECT_EQ(0, ReopenEditorFlag);
    ReopenEditorFlag = 0;
}

TEST_F(CardTextsTest, TakeOverCaptionNamesTheTypesWithVariantsByTheirFirstRow) {
    SetType(64);
    for (int type : {67, 75}) {
        Project().unitInfo[0].cards[2].InstalledType() = static_cast<uint8_t>(type);
        host.Expect(type == 67 ? "Card type Sat Analog 67/6 identified!"
                               : "Card type AV Modulator 75/2 identified!",
                    IDNO);
        EXPECT_EQ(0, ConfirmInstalledCardType(&window));
    }
    // A type without a row is "unknown".
    Project().unitInfo[0].cards[2].InstalledType() = 3;
    host.Expect("Card type unknown identified!", IDNO);
    ConfirmInstalledCardType(&window);
}

TEST_F(CardTextsTest, OutputSymbolRateIsCheckedAndStoredPerOutputForm) {
    struct Case {
        int type;
        int output;
        const char* text;
        bool named;
        int result;
        uint16_t stored;      // thousands/hundreds high
        const char* caption;  // of the refusal
    } const cases[] = {
        {96, 0, "7,5", true, 1, 0x7500, nullptr},
        {96, 0, "6,9", true, 1, 0x6900, nullptr},
        {96, 0, "6,900", true, 1, 0x6900, nullptr},
        {96, 1, "1,000", true, 1, 0x1000, nullptr},
        // A point for the comma, as the input rates take it; unnamed too, where it would
        // otherwise become a nibble of its own.
        {96, 0, "6.9", true, 1, 0x6900, nullptr},
        {96, 1, "6.875", true, 1, 0x6875, nullptr},
        {96, 0, "6.9", false, 1, 0x6900, nullptr},
        {96, 0, "7,501", true, 0, 0, "Error RF-Output A !"},
        {96, 1, "0,999", true, 0, 0, "Error RF-Output B !"},
        {149, 0, "9", true, 0, 0, "Error RF-Output A1 !"},
        {192, 1, "9", true, 0, 0, "Error RF-Output A2 !"},
        {151, 2, "9", true, 0, 0, "Error RF-Output A3 !"},
        {150, 3, "9", true, 0, 0, "Error RF-Output B2 !"},
        {151, 3, "6,875", true, 1, 0x6875, nullptr},
        // Longer than the five characters of a rate: refused, not cut to a valid one.
        {96, 0, "6,9000", true, 0, 0, "Error RF-Output A !"},
        // Blanks typed around the rate are not part of it; a leading zero or sign would
        // pass as 6900 but reach the card as 0690.
        {96, 0, " 6,900 ", true, 1, 0x6900, nullptr},
        {96, 0, "06,900", true, 0, 0, "Error RF-Output A !"},
        {96, 0, "+6900", true, 0, 0, "Error RF-Output A !"},
        // An output without a name takes any text.
        {96, 0, "9,9", false, 1, 0x9900, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.type << " " << c.output << " " << c.text);
        Renew();
        SetType(c.type);
        if (c.named && c.output < 2) Rec().SetName(c.output, "Prog");
        if (c.named && c.output >= 2) CardData(0, 2).SetInputName(c.output, "Prog");
        Editable().SetCurSel(-1);
        Editable().SetWindowText(c.text);
        if (c.caption) host.Expect(c.caption, IDOK);
        EXPECT_EQ(c.result, CheckOutputSymbolRate(&window, Editable(), c.output));
        uint16_t stored;
        if (c.output < 2) {
            const size_t low = CardRecord::Channel(c.output).outputSymbolRate;
            stored = static_cast<uint16_t>(Rec().U8(low + 1) << 8 | Rec().U8(low));
        } else {
            stored = CardData(0, 2).OutputSymbolRate(c.output);
        }
        EXPECT_EQ(c.stored, stored);
        if (c.caption) {
            EXPECT_EQ(
                "The entered output symbol rate is invalid!\n\nValid inputs: 1,000 to 7,500 MS/s",
                host.Prompts().back().text);
        }
    }
    // The selected list entry counts before the edit text.
    SetType(96);
    Rec().SetName(0, "Prog");
    Editable().AddString("6,900");
    Editable().SetCurSel(0);
    EXPECT_EQ(1, CheckOutputSymbolRate(&window, Editable(), 0));
    EXPECT_EQ(0x69, Rec().U8(45));
    EXPECT_EQ(0x00, Rec().U8(44));
}

TEST_F(CardTextsTest, HexShortReadsHexadecimalAndLeavesTheValueWithoutDigits) {
    struct Case {
        const char* text;
        uint16_t before, after;
    } const cases[] = {
        {"1FFF", 0, 0x1FFF}, {"0x0100", 0, 0x100}, {" ab", 0, 0xAB},  {"12345", 0, 0x2345},
        {"", 7, 7},          {"xyz", 7, 7},        {"-1", 0, 0xFFFF},
    };
    for (const Case& c : cases) {
        uint16_t v = c.before;
        ParseHexShort(c.text, v);
        EXPECT_EQ(c.after, v) << c.text;
    }
}

}  // namespace
}  // namespace koprana
