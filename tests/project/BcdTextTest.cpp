/*
 * Runs the conversions between BCD, text, numbers, BER lengths, character sets and dates over
 * tables of inputs with fixed results. The tests keep no shared state, and a table's inputs are
 * fed to the helper one after another. Helpers that write through pointers get local buffers or
 * variables, often preset so that an unwritten result shows up. The Cyrillic conversion is checked
 * from two sides: iconv supplies the byte mapping, and a hand-made table settles which texts are
 * converted at all.
 */
#include <gtest/gtest.h>
#include <iconv.h>

#include <string>
#include <vector>

#include "project/BcdText.h"

namespace koprana {
namespace {

// Nibbles are weighted by decimal place without a range check. So 0x1A00 gives 1 * 1000 + 10 * 100
// = 2000, and in text nibble 10 becomes the character after '9', a colon.
TEST(BcdText, PairsWordsAndNumbers) {
    struct Case {
        uint8_t high, low;
        const char* text;
        int number;
    } const cases[] = {
        {0x12, 0x34, "1234", 1234}, {0x04, 0x74, "0474", 474},  {0x00, 0x00, "0000", 0},
        {0x99, 0x99, "9999", 9999}, {0x1A, 0x00, "1:00", 2000},  // nibble 10 taken as it is
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const uint8_t pair[2] = {c.high, c.low};
        EXPECT_EQ(c.text, BcdToText(pair));
        EXPECT_EQ(c.number, BcdToNumber(static_cast<uint16_t>(c.high << 8 | c.low)));
    }
    EXPECT_EQ(0x0474, NumberToBcd(474));
    EXPECT_EQ(0x9999, NumberToBcd(9999));
    EXPECT_EQ(0x0000, NumberToBcd(0));
    uint8_t pair[2];
    NumberToBcd2(1234, pair);
    EXPECT_EQ(0x12, pair[0]);
    EXPECT_EQ(0x34, pair[1]);
}

// Three digits get a leading zero, so "474" packs as 04 74, while shorter texts are filled with
// zeros on the right, so "47" packs as 47 00. A fifth character is ignored and a letter counts as
// 0.
TEST(BcdText, PackCodeNibblesReadsOnlyTheText) {
    struct Case {
        const char* text;
        uint8_t high, low;
    } const cases[] = {
        {"474", 0x04, 0x74},  {"1234", 0x12, 0x34}, {"12345", 0x12, 0x34},
        {"4a74", 0x40, 0x74}, {"5500", 0x55, 0x00}, {"47", 0x47, 0x00},
        {"7", 0x70, 0x00},    {"", 0x00, 0x00},     {"1090", 0x10, 0x90},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::string text = c.text;
        // Preset to a value that no case expects, so even the empty text must write both bytes.
        uint8_t pair[2] = {0xEE, 0xEE};
        PackCodeNibbles(text, pair);
        EXPECT_EQ(c.high, pair[0]);
        EXPECT_EQ(c.low, pair[1]);
        ASSERT_EQ(4u, text.size());  // the text now holds the digit values
        EXPECT_EQ(c.high >> 4, text[0]);
    }
}

// Without fm the four digits read as three and one decimal. With fm there are two decimals, and a
// leading 0 stands for 10: 0x0473 becomes "104,73", but 0x8750 stays "87,50".
TEST(BcdText, FrequencyAndHexTexts) {
    struct Case {
        uint8_t high, low;
        bool fm;
        const char* text;
    } const cases[] = {
        {0x47, 0x40, false, "474,0"}, {0x04, 0x82, false, "048,2"}, {0x85, 0x52, false, "855,2"},
        {0x04, 0x73, true, "104,73"}, {0x87, 0x50, true, "87,50"},  {0x08, 0x00, true, "108,00"},
        {0x00, 0x00, true, "100,00"}, {0x99, 0x99, true, "99,99"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.text, FormatBcdFrequency(c.high, c.low, c.fm));
    EXPECT_EQ("00AB", FormatHex4(0xAB));
    EXPECT_EQ("FFFF", FormatHex4(0xFFFF));
}

// Lengths up to 127 take one byte. Longer ones take 0x80 plus the count of length bytes, then the
// length high byte first, so 256 becomes 82 01 00. Three length bytes are the limit.
TEST(BcdText, BerLengths) {
    struct Case {
        uint32_t length;
        std::vector<uint8_t> bytes;
    } const cases[] = {
        {0, {0x00}},
        {127, {0x7F}},
        {128, {0x81, 0x80}},
        {255, {0x81, 0xFF}},
        {256, {0x82, 0x01, 0x00}},
        {65535, {0x82, 0xFF, 0xFF}},
        {65536, {0x83, 0x01, 0x00, 0x00}},
        {0xFFFFFF, {0x83, 0xFF, 0xFF, 0xFF}},
        {0x1000000, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.length);
        uint8_t out[8] = {};
        const int n = WriteBerLength(c.length, out);
        // For 0x1000000 the function returns 0, which makes an empty vector here and matches the
        // empty expectation.
        EXPECT_EQ(c.bytes, std::vector<uint8_t>(out, out + n));
    }
}

// Takes its argument by value because the conversion works in place; the caller's table entry
// stays unchanged for the comparison.
std::vector<uint8_t> Converted(std::vector<uint8_t> bytes) {
    Iso8859_5ToCp1251(bytes.data(), bytes.size());
    return bytes;
}

TEST(BcdText, CyrillicRepairFollowsTheCodePageTablesOfTheSystem) {
    // Every byte from 0xA1, in a buffer that is clearly Cyrillic, against iconv.
    iconv_t cd = iconv_open("CP1251", "ISO-8859-5");
    ASSERT_NE(reinterpret_cast<iconv_t>(-1), cd);
    for (int b = 0xA1; b <= 0xFF; ++b) {
        // iconv advances the pointers and counts down the sizes, so they are set up anew for each
        // byte.
        char in[1] = {static_cast<char>(b)};
        char out[4] = {};
        char* ip = in;
        char* op = out;
        size_t il = 1, ol = sizeof out;
        ASSERT_NE(static_cast<size_t>(-1), iconv(cd, &ip, &il, &op, &ol)) << b;
        // The two leading 0xD0 bytes make the buffer pass as Cyrillic whatever b is; the byte
        // under test is the third one.
        EXPECT_EQ(static_cast<uint8_t>(out[0]), Converted({0xD0, 0xD0, uint8_t(b)})[2]) << b;
    }
    iconv_close(cd);
}

// A text is converted if more than half its bytes are high or if three high bytes stand in a row.
// The case with "TV 1 " has 3 high bytes in 8, so the run alone decides it. 0xA0 doesn't count as
// high and is never changed here.
TEST(BcdText, CyrillicRepairOnlyTouchesTextsThatLookCyrillic) {
    struct Case {
        const char* what;
        std::vector<uint8_t> in, out;
    } const cases[] = {
        {"Latin-1 umlaut",
         {'M', 0xFC, 'n', 'c', 'h', 'e', 'n'},
         {'M', 0xFC, 'n', 'c', 'h', 'e', 'n'}},
        {"Moskva", {0xBC, 0xDE, 0xE1, 0xDA, 0xD2, 0xD0}, {0xCC, 0xEE, 0xF1, 0xEA, 0xE2, 0xE0}},
        {"run of three at the end", {'a', 'b', 0xB0, 0xB1, 0xB2}, {'a', 'b', 0xC0, 0xC1, 0xC2}},
        {"more than half high", {0xB0, 'x', 0xB1}, {0xC0, 'x', 0xC1}},
        {"half high", {0xB0, 'x', 'y', 0xB1}, {0xB0, 'x', 'y', 0xB1}},
        {"0xA0 stays", {0xA0, 0xA0, 0xA0, 0xB0}, {0xA0, 0xA0, 0xA0, 0xB0}},
        {"run of three ending a longer text",
         {'T', 'V', ' ', '1', ' ', 0xB0, 0xB1, 0xB2},
         {'T', 'V', ' ', '1', ' ', 0xC0, 0xC1, 0xC2}},
        {"no-break space inside a Cyrillic name",
         {0xBC, 0xA0, 0xDE, 0xE1},
         {0xCC, 0xA0, 0xEE, 0xF1}},
    };
    for (const Case& c : cases) EXPECT_EQ(c.out, Converted(c.in)) << c.what;
}

// Reading skips leading blanks, stops at the first character that doesn't fit and gives 0 if there
// is no number. Writing keeps the sign of a value rounded to zero, and the exact tie -1.25 goes to
// the even digit, -1.2.
TEST(BcdText, DecimalTextsReadAndWrittenWithAPointWhateverTheLocale) {
    struct Read {
        const char* text;
        double value;
    } const reads[] = {{"615.2", 615.2}, {" 47.25x", 47.25}, {"+5", 5},
                       {"-0.5", -0.5},   {"abc", 0},         {"", 0}};
    for (const Read& r : reads) EXPECT_DOUBLE_EQ(r.value, ParseDecimal(r.text)) << r.text;
    struct Write {
        double value;
        int decimals;
        const char* text;
    } const writes[] = {{47.2, 1, "47.2"},   {4.3, 2, "4.30"},   {0.1234, 3, "0.123"},
                        {12.5, 3, "12.500"}, {-0.04, 1, "-0.0"}, {-1.25, 1, "-1.2"},
                        {7, 0, "7"}};
    for (const Write& w : writes) EXPECT_EQ(w.text, FormatFixed(w.value, w.decimals)) << w.text;
}

}  // namespace
}  // namespace koprana

namespace koprana {

TEST(MjdToDateTest, DatesOfTheStandardsExamples) {
    struct Case {
        unsigned mjd;
        int day, month, year;
    };
    // 51603 is 59 days after 1 January 2000, which lands on 29 February and so covers the leap
    // day. Day number 0 gives zeros in all three fields instead of a date.
    for (const Case& c : {Case{45000, 31, 1, 1982}, Case{49273, 13, 10, 1993},
                          Case{51544, 1, 1, 2000}, Case{51603, 29, 2, 2000}, Case{0, 0, 0, 0}}) {
        // Starting at -1 shows that the zeros for day number 0 are really written.
        int d = -1, m = -1, y = -1;
        MjdToDate(c.mjd, d, m, y);
        EXPECT_EQ(d, c.day) << c.mjd;
        EXPECT_EQ(m, c.month) << c.mjd;
        EXPECT_EQ(y, c.year) << c.mjd;
    }
}

}  // namespace koprana
