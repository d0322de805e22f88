#include <gtest/gtest.h>

#include <cstring>

#include "cards/common/CardListFillers.h"
#include "cards/common/CardRoutineFixture.h"
#include "cards/common/FrequencyTexts.h"

namespace koprana {
namespace {

using FrequencyTextsTest = CardRoutineTest;

TEST_F(FrequencyTextsTest, FrequencyTextInTenthsAndInTheFmForm) {
    struct Case {
        const char* text;
        int fm;
        uint8_t hi, lo;
        const char* textAfter;
    } const cases[] = {
        {"615,2", 0, 0x61, 0x52, "615,2"},
        {"615", 0, 0x61, 0x50, "615"},
        {"47,2", 0, 0x04, 0x72, "47,2"},
        {"615,25", 0, 0x61, 0x52, "615,2"},
        {"615.2", 0, 0x61, 0x52, "615.2"},
        {"5", 0, 0x00, 0x50, "5"},
        {"", 0, 0x00, 0x00, ""},
        {"87,5", 1, 0x87, 0x50, "87,5"},
        {"99,99", 1, 0x99, 0x99, "99,99"},
        {"100", 1, 0x00, 0x00, "100"},
        {"104,3", 1, 0x04, 0x30, "104,3"},
        {"108", 1, 0x08, 0x00, "108"},
        {"1043", 1, 0x04, 0x30, "1043"},
        {"10430", 1, 0x04, 0x30, "10430"},
        // A separator at the end leaves whole MHz.
        {"474,", 0, 0x47, 0x40, "474,"},
        {"474.", 0, 0x47, 0x40, "474."},
        {"47,", 0, 0x04, 0x70, "47,"},
        // Blanks in front.
        {" 474", 0, 0x47, 0x40, "474"},
        {" 47,2", 0, 0x04, 0x72, "47,2"},
        {" 87,5", 1, 0x87, 0x50, "87,5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        uint8_t field[3] = {0xEE, 0xEE, 0xEE};
        std::string text = c.text;
        FormatFrequencyText(text, field + 1, c.fm);
        EXPECT_EQ(c.hi, field[1]);
        EXPECT_EQ(c.lo, field[0]);
        EXPECT_EQ(0xEE, field[2]);
        EXPECT_EQ(c.textAfter, text);
    }
}

TEST_F(FrequencyTextsTest, WholeMhzFieldsOverEverySelector) {
    SetType(196);
    struct Case {
        int selector;
        const char* text;
        const char* textAfter;
        uint16_t stored;
        const char* shown;
    } const cases[] = {
        {0, "950", "0950", 0x0950, "950"},
        {1, "1210", "1210", 0x1210, "1210"},
        {2, "1550", "1550", 0x1550, "1550"},
        {3, "999", "0999", 0x0999, "999"},
        // The field has no decimals: the integer part counts, not its first four characters.
        {0, "950,5", "0950", 0x0950, "950"},
        {1, "2150.7", "2150", 0x2150, "2150"},
        {0, "0", "0000", 0x0000, "0000"},
        {0, " 950", "0950", 0x0950, "950"},
        {1, "  1210", "1210", 0x1210, "1210"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::string text = c.text;
        StoreBcdFrequency(text, c.selector);
        EXPECT_EQ(c.textAfter, text);
        uint16_t stored = c.selector == 0   ? Rec().U16(27)
                          : c.selector == 1 ? Rec().U16(833)
                                            : CardData(0, 2).U16(305336 + 6 * c.selector);
        EXPECT_EQ(c.stored, stored);
        std::string shown;
        FormatRecordFrequency(shown, c.selector);
        EXPECT_EQ(c.shown, shown);
    }
    std::string text = "1234";
    StoreBcdFrequency(text, 10);
    EXPECT_EQ(0x12, Rec().U8(260));
    EXPECT_EQ(0x34, Rec().U8(259));
    const CardRecord before = Rec();
    StoreBcdFrequency(text, 5);
    EXPECT_EQ(0, std::memcmp(before.Bytes(), Rec().Bytes(), sizeof(CardRecord)));

    // Input frequencies in tenths of MHz, typed in every way an installer might; a comma
    // left at the end is no tenth.
    const struct {
        const char* text;
        uint16_t tenths;
    } inputs[] = {{"47,2", 0x0472},  {"615", 0x6150},    {"615,", 0x6150}, {"474.", 0x4740},
                  {"615,2", 0x6152}, {"615,25", 0x6152}, {"5", 0x0050},    {"862,0", 0x8620}};
    for (const auto& in : inputs) {
        for (int channelB : {0, 1}) {
            StoreBcdFrequencyAB(in.text, channelB);
            EXPECT_EQ(in.tenths, Rec().U16(channelB ? 833 : 27)) << in.text << " " << channelB;
        }
    }
}

TEST_F(FrequencyTextsTest, SymbolRatesWithTheFifthDigitRoundTrip) {
    struct Case {
        int type;
        int selector;
        const char* text;
        int fifth;
        const char* shown;
        size_t fifthByte;  // 0: none
        uint8_t fifthValue;
    } const cases[] = {
        {96, 0, "27,500", 1, "27,500", 842, 0x00},
        {96, 0, "27,503", 1, "27,503", 842, 0x30},
        {120, 0, "6,9005", 1, "69,005", 44, 0x50},
        {120, 1, "27,50", 0, "27,50", 0, 0},
        {120, 1, "22.0007", 1, "22,000", 846, 0x00},
        {196, 2, "6,900", 0, "69,00", 0, 0},
        {196, 3, "27,50", 0, "27,50", 0, 0},
        // Channel A's fifth digit moves at type 112; channel B's has its own byte.
        {111, 0, "27,503", 1, "27,503", 842, 0x30},
        {112, 0, "27,503", 1, "27,503", 44, 0x30},
        {120, 1, "22,004", 1, "22,004", 846, 0x40},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Renew();
        SetType(c.type);
        StoreBcdValue(c.text, c.selector, c.fifth);
        if (c.fifthByte) {
            EXPECT_EQ(c.fifthValue, Rec().U8(c.fifthByte));
        }
        std::string shown;
        FormatStoredFrequency(c.selector, shown, c.fifth);
        EXPECT_EQ(c.shown, shown);
    }
    Renew();
    SetType(96);
    StoreBcdValue("27,500", 0, 1);
    EXPECT_EQ(0x27, Rec().U8(41));
    EXPECT_EQ(0x50, Rec().U8(40));
    EXPECT_EQ(0, CardData(0, 2).U16(305338 + 12));  // the data area is untouched

    // Inputs 3 and 4 have no fifth digit: channel B's rate byte 846 stays.
    for (int selector : {2, 3}) {
        Renew();
        SetType(196);
        Rec().U8(846) = 0x55;
        StoreBcdValue("27,503", selector, 1);
        EXPECT_EQ(0x55, Rec().U8(846)) << selector;
        EXPECT_EQ(0x2750, CardData(0, 2).U16(305338 + 6 * selector)) << selector;
    }
}

TEST_F(FrequencyTextsTest, SymbolRateTextNormalisation) {
    struct Case {
        const char* text;
        int result;
        const char* after;
    } const cases[] = {
        {"5", 1, "05,00"},
        {"27", 1, "27,00"},
        {"5,5", 1, "05,50"},
        {"27,500", 1, "27,500"},
        {"99", 1, "99,00"},
        {"0", 0, "0"},
        {"100", 0, "100"},
        {"", 0, ""},
        {"27,50000", 0, "27,50000"},
        {"6,9", 1, "06,90"},
        // A point for the comma, and a comma at the end.
        {"5,", 1, "05,00"},
        {"27,", 1, "27,00"},
        {"5.5", 1, "05,50"},
        {"6.9", 1, "06,90"},
        {"27.500", 1, "27,500"},
        {"0.", 0, "0."},
        {" 27,5", 1, "27,50"},
    };
    for (const Case& c : cases) {
        std::string text = c.text;
        EXPECT_EQ(c.result, NormaliseSymbolRateText(text)) << c.text;
        EXPECT_EQ(c.after, text) << c.text;
    }
}

TEST_F(FrequencyTextsTest, FmProgramEntriesAndTheirChannelCopies) {
    SetType(128);
    FillAudioModeList(List());
    FillLevelCombo(Second(), 0);  // 37 entries
    Rec().U8(286) = 0x84 | 0x02;
    Rec().U8(29) = 0x13;
    List().SetCurSel(1);
    Second().SetCurSel(18);  // 0,0 dB
    StoreFmProgramEntry(0, "104,3", 1, List(), Second());
    EXPECT_EQ(0x04 + 1, Rec().U8(286));
    EXPECT_EQ(37 - 18 + 21, Rec().U8(287));
    EXPECT_EQ(0x30, Rec().U8(288));
    EXPECT_EQ(0x04, Rec().U8(289));
    EXPECT_EQ(0x03, Rec().U8(29));
    EXPECT_EQ(0x30, Rec().U8(36));
    EXPECT_EQ(0x04, Rec().U8(37));
    EXPECT_EQ(Rec().U8(286), Rec().U8(34));
    EXPECT_EQ(Rec().U8(287), Rec().U8(35));

    Rec().U8(835) = 0x10;
    StoreFmProgramEntry(1, "87,5", 0, List(), Second());
    EXPECT_EQ(0x80 + 1, Rec().U8(290));
    EXPECT_EQ(0x50, Rec().U8(848));
    EXPECT_EQ(0x87, Rec().U8(849));
    EXPECT_EQ(0x00, Rec().U8(835));
    EXPECT_EQ(Rec().U8(290), Rec().U8(840));

    // Lists without a selection leave the level byte and the mode as they were.
    Rec().U8(303) = 33;
    Rec().U8(302) = 0x02;
    List().SetCurSel(-1);
    Second().SetCurSel(-1);
    StoreFmProgramEntry(4, "99,99", 1, List(), Second());
    EXPECT_EQ(33, Rec().U8(303));
    EXPECT_EQ(0x02, Rec().U8(302));
    EXPECT_EQ(0x99, Rec().U8(305));
    EXPECT_EQ(0x99, Rec().U8(304));
    EXPECT_EQ(0x03, Rec().U8(29));  // only programs 0 and 1 touch the channels

    // A chosen mode keeps only bit 2 of the old flags; without a choice the old mode and
    // bit 2 stay, and bit 7 follows the active flag.
    struct Flags {
        uint8_t before;
        int mode;
        uint8_t after;
    } const flags[] = {{0xFE, 1, 0x05}, {0x0E, -1, 0x0E}, {0xCB, -1, 0x4B}};
    for (const Flags& f : flags) {
        Rec().U8(306) = f.before;
        List().SetCurSel(f.mode);
        StoreFmProgramEntry(5, "99,99", 1, List(), Second());
        EXPECT_EQ(f.after, Rec().U8(306)) << int(f.before);
    }
}

}  // namespace
}  // namespace koprana
