/*
 * Checks the text helpers behind the XML exchange: escaping and unescaping, conversion between the
 * single-byte code page and UTF-8, CRC-32, and number formatting and parsing. The helpers are
 * called directly with literal inputs; only the locale test touches process-wide state and puts it
 * back.
 */
#include "project/XmlText.h"

#include <gtest/gtest.h>

#include <climits>
#include <clocale>
#include <cstdio>
#include <string>

namespace koprana {
namespace {

TEST(XmlTextTest, EscapeWritesFourDigitReferencesAndUtf8) {
    EXPECT_EQ(XmlEscape("R&B <\"x'>"), "R&#x0026;B &#x003c;&#x0022;x&#x0027;&#x003e;");
    EXPECT_EQ(XmlEscape("Caf\xE9 \x80"), "Caf\xC3\xA9 \xE2\x82\xAC");
    EXPECT_EQ(XmlEscape(std::string(1023, 'a')).size(), 1023u);
    // The limit counts input characters: 1023 pass and 1024 give an empty string, while the
    // escaped result may be far longer.
    EXPECT_EQ(XmlEscape(std::string(1024, 'a')), "");
    // A long text full of markup grows eightfold without any fixed buffer behind it.
    EXPECT_EQ(XmlEscape(std::string(1000, '&')).size(), 8000u);
}

TEST(XmlTextTest, CodePageConversionsRoundTripEveryByte) {
    std::string all;
    for (int b = 1; b < 256; ++b) all += static_cast<char>(b);
    EXPECT_EQ(Utf8ToAnsi(ToUtf8(all)), all);
    EXPECT_EQ(Utf8ToAnsi("\xE2\x82\xAC\xC3\xBC"), "\x80\xFC");
    // One broken or unmappable sequence becomes one question mark. The lone lead byte 0xC3 must
    // not swallow the bar after it.
    EXPECT_EQ(Utf8ToAnsi("\xE4\xB8\xAD|\xC3|\xFF"), "?|?|?");  // not in the code page, broken
    char field[4];
    Utf8ToAnsi(field,
               "\xC3\xA4"
               "bcdef",
               sizeof field);
    // The two UTF-8 bytes shrink to one, so "bc" and the zero fill the four bytes and the rest is
    // cut. The literal is split because b and c would otherwise be read as part of the hex escape.
    EXPECT_STREQ(field,
                 "\xE4"
                 "bc");
}

TEST(XmlTextTest, UnescapeReplacesNamedEntitiesOnly) {
    // The apostrophe entity becomes byte 0xB4, not the ASCII apostrophe, and an unknown entity
    // stays as it is.
    EXPECT_EQ(XmlUnescape("a&amp;b&lt;&gt;&quot;&apos;&x; \xC3\xA9"), "a&b<>\"\xB4&x; \xE9");
    EXPECT_EQ(XmlUnescape(std::string(255, 'a')).size(), 255u);
    EXPECT_EQ(XmlUnescape(std::string(256, 'a')), "");
}

TEST(XmlTextTest, Crc32IsTheIeeeOne) {
    const uint8_t abc[] = {'a', 'b', 'c'};
    EXPECT_EQ(Crc32Update(abc, 3), 0x352441C2u);
    const uint8_t digits[] = {'1', '2', '3', '4', '5', '6', '7', '8', '9'};
    EXPECT_EQ(Crc32Update(digits, 9), 0xCBF43926u);
    EXPECT_EQ(Crc32Update(abc, 0), 0u);
}

TEST(XmlTextTest, NumbersIgnoreTheDesktopLocale) {
    const char* old = std::setlocale(LC_NUMERIC, nullptr);
    // Copied because a later setlocale call may overwrite the string that the pointer refers to.
    const std::string saved = old ? old : "C";
    // Any locale with a decimal comma that the machine has; the C locale otherwise.
    if (!std::setlocale(LC_NUMERIC, "de_DE.UTF-8")) std::setlocale(LC_NUMERIC, "C.UTF-8");
    EXPECT_EQ(FormatFixed(5.5, 7), "5.5000000");
    EXPECT_EQ(FormatFixed(-1.5, 1), "-1.5");
    EXPECT_EQ(FormatFixed(48.25, 6), "48.250000");
    EXPECT_DOUBLE_EQ(ParseXmlDouble("5.7421875"), 5.7421875);
    EXPECT_FLOAT_EQ(ParseXmlFloat(" 4.1"), 4.1f);
    std::setlocale(LC_NUMERIC, saved.c_str());
}

TEST(XmlTextTest, NumberWritersMatchPrintf) {
    const long values[] = {0,    1,           -1,         5,        -5,       9,
                           10,   -10,         99,         -99,      100,      65535,
                           2025, -2147483648, 2147483647, LONG_MAX, LONG_MIN, LONG_MIN + 1};
    for (long v : values) {
        for (int width : {0, 1, 2, 3, 6, 25}) {
            char expected[64];
            std::snprintf(expected, sizeof expected, "%0*ld", width, v);
            // The leading x proves that AppendDecimal adds to the string. Width is a minimum that
            // includes the sign, so -5 at width 3 is "-05". LONG_MIN is listed because its
            // negation doesn't fit into a long.
            std::string out = "x";
            AppendDecimal(out, v, width);
            EXPECT_EQ(out, std::string("x") + expected) << v << " width " << width;
            std::snprintf(expected, sizeof expected, "%0*lx", width, static_cast<unsigned long>(v));
            out.clear();
            AppendHex(out, static_cast<unsigned long>(v), width);
            EXPECT_EQ(out, expected) << v << " width " << width;
        }
    }
}

TEST(XmlTextTest, NumberReadersTakeTheValidStart) {
    EXPECT_EQ(ParseXmlInt("12abc"), 12);
    EXPECT_EQ(ParseXmlInt(" -7"), -7);
    EXPECT_EQ(ParseXmlInt("+3"), 3);
    EXPECT_EQ(ParseXmlInt("x"), 0);
    EXPECT_EQ(ParseXmlInt(nullptr), 0);
    // Too large a number is clamped to the int32 maximum instead of wrapping.
    EXPECT_EQ(ParseXmlInt("99999999999"), INT32_MAX);
    EXPECT_EQ(ParseXmlHex("cc000040"), 0xCC000040u);
    EXPECT_EQ(ParseXmlHex("0xff"), 0xFFu);
    EXPECT_DOUBLE_EQ(ParseXmlDouble("-13.1dB"), -13.1);
    EXPECT_EQ(ParseXmlFloat("abc"), 0.0f);
}

}  // namespace
}  // namespace koprana
