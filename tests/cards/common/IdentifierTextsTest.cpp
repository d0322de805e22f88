/*
 * Runs the readers of typed identifiers, the hex/decimal labels, a filter list and the PID
 * descriptions through tables of input and expected result. HexIdDisplay is shared state:
 * CheckDecimalHexInput, ParseIdentifierText and ShowHexDecLabels follow it, while
 * TakeIdentifierText gets its base as an argument. The tests that change it end with it at 0. Each
 * reader is called with a stored 7, so a text that was refused or skipped shows as a 7 that
 * survived.
 */
#include <gtest/gtest.h>

#include "cards/common/CardRoutineFixture.h"
#include "cards/common/IdentifierTexts.h"
#include "project/TypedText.h"

namespace koprana {
namespace {

using IdentifierTextsTest = CardRoutineTest;

TEST_F(IdentifierTextsTest, IdentifiersInTheDisplayBase) {
    // An accepted text need not change the value: the empty text and the hexadecimal "zz" return 1
    // and leave the 7. Numbers too large keep their low 16 bits, so 70000 becomes 4464 and
    // 99999999999, which is 0x174876E7FF, becomes 0xE7FF.
    struct Case {
        int hex;
        const char* text;
        int result;
        uint16_t value;
    } const cases[] = {
        {0, "256", 1, 256},
        {0, "65535", 1, 0xFFFF},
        {0, "70000", 1, 70000 & 0xFFFF},
        {0, "-1", 1, 0xFFFF},
        {0, "1A", 0, 7},
        {0, "", 1, 7},
        {1, "1fff", 1, 0x1FFF},
        {1, "12345", 1, 0x2345},
        {1, "zz", 1, 7},
        {0, "99999999999", 1, static_cast<uint16_t>(99999999999LL)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        HexIdDisplay = c.hex;
        uint16_t value = 7;
        // The prompt's answer must be queued before the call that raises it. "zz" in the
        // hexadecimal base passes without one.
        if (!c.result) host.Expect("Characters are not allowed by the decimal input!", IDOK);
        EXPECT_EQ(c.result, CheckDecimalHexInput(&window, c.text, value));
        EXPECT_EQ(c.value, value);
    }
    HexIdDisplay = 1;
    ShowHexDecLabels(window);
    EXPECT_EQ("hex.\n\nhex.", window.GetDlgItemText(1690));
    HexIdDisplay = 0;
    ShowHexDecLabels(window);
    EXPECT_EQ("dec.\n\ndec.", window.GetDlgItemText(1693));
}

// The one reader of typed TS-IDs and ON-IDs: a whole number of the display base within 16
// bits, or the stored value stays.
TEST_F(IdentifierTextsTest, TypedIdentitiesWithinSixteenBits) {
    // " 0016 " gives 16: blanks around the number are dropped and the leading zeros do not make it
    // octal, which would give 14. "65536" and "10000" are one past the limit in their base and are
    // refused here, not cut.
    struct Case {
        int hex;
        const char* text;
        bool read;
        uint16_t value;
    } const cases[] = {
        {0, "65535", true, 0xFFFF}, {0, " 0016 ", true, 16},
        {1, "1a2B", true, 0x1A2B},  {1, "FFFF", true, 0xFFFF},
        {0, "65536", false, 7},     {0, "70000", false, 7},
        {1, "10000", false, 7},     {0, "99999999999", false, 7},
        {0, "1A", false, 7},        {0, "-5", false, 7},
        {0, "", false, 7},          {1, "12g", false, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        HexIdDisplay = c.hex;
        uint16_t value = 7;
        EXPECT_EQ(c.read, ParseIdentifierText(c.text, value));
        EXPECT_EQ(c.value, value);
    }
    // With a decimal display, the hexadecimal reading of "1234" below can come only from the `hex`
    // argument. 4660 and 0x1234 are the same number.
    HexIdDisplay = 0;

    // A page takes them the same way; what does not read is refused with a word, an emptied
    // field keeps the stored identity.
    struct Taken {
        const char* text;
        bool hex;
        bool taken;
        uint16_t value;
    } const taken[] = {{"4660", false, true, 4660},
                       {"1234", true, true, 0x1234},
                       {"   ", false, true, 7},
                       {"65536", false, false, 7},
                       {"12g", true, false, 7}};
    for (const Taken& c : taken) {
        SCOPED_TRACE(c.text);
        uint16_t value = 7;
        if (!c.taken) host.Expect(kIdentityRangeText, IDOK);
        EXPECT_EQ(c.taken, TakeIdentifierText(&window, c.text, value, c.hex));
        EXPECT_EQ(c.value, value);
        host.VerifyAllUsed();
    }
}

// The prompts' hexadecimal reading: a leading number, else 0; never cut to 16 bits.
TEST_F(IdentifierTextsTest, TypedHexValues) {
    // After an optional 0x, reading ends at the first character that is no hex digit, so "12 34"
    // gives 0x0012. Cutting "10100" would let it pass as 0x0100.
    struct Case {
        const char* text;
        bool read;
        uint16_t value;
    } const cases[] = {
        {"1fff", true, 0x1FFF},  {" 0x0500", true, 0x0500}, {"FFFF", true, 0xFFFF},
        {"12 34", true, 0x0012}, {"xyz", true, 0},          {"", true, 0},
        {"10000", false, 7},     {"10100", false, 7},       {"0x123456", false, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        uint16_t value = 7;
        EXPECT_EQ(c.read, ReadTypedHex(c.text, value));
        EXPECT_EQ(c.value, value);
    }
}

TEST_F(IdentifierTextsTest, FilterListPlaceholders) {
    List().AddString("none");
    EXPECT_EQ(1, ComboShowsPlaceholder(List()));
    RemoveFilterComboEntry(List(), 0);
    EXPECT_EQ(1, List().GetCount());
    EXPECT_EQ(0, List().GetCurSel());

    // "all" counts as a placeholder through its 'l' alone.
    List().ResetContent();
    List().AddString("all");
    EXPECT_EQ(1, ComboShowsPlaceholder(List()));

    List().ResetContent();
    List().AddString("0100");
    List().AddString("1FFF");
    EXPECT_EQ(0, ComboShowsPlaceholder(List()));
    List().SetCurSel(1);
    RemoveFilterComboEntry(List(), 1);
    ASSERT_EQ(1, List().GetCount());
    EXPECT_EQ("0100", List().GetLBText(0));
    List().SetCurSel(0);
    // Once the last identifier goes, "all" takes its place and is selected, so entry 0 can still
    // be read.
    RemoveFilterComboEntry(List(), 1);
    ASSERT_EQ(1, List().GetCount());
    EXPECT_EQ("all", List().GetLBText(0));
    EXPECT_EQ(0, List().GetCurSel());
}

TEST_F(IdentifierTextsTest, PidDescriptionsOverTheStreamTypes) {
    // Type 243 is missing from this table because its text has no PID prefix; the end of the test
    // covers it. Values from 256 on do not fit the one-byte stream type and name other roles, such
    // as 257 for PCR.
    struct Case {
        int type;
        const char* text;
    } const cases[] = {
        {0, "Unknown type"},
        {1, "Video MPEG-2"},
        {2, "Video MPEG-2"},
        {4, "Audio MPEG-2"},
        {5, "Private section"},
        {6, "Private PES data"},
        {7, "ISO/IEC 13522 MHEG"},
        {8, "ITU-T Rec. H.222.0"},
        {9, "ITU-T Rec. H.222.1"},
        {10, "ISO/IEC 13818-6 type A"},
        {13, "ISO/IEC 13818-6 type D"},
        {14, "ITU-T Rec. H.222.0"},
        {15, "ISO/IEC 13818-7"},
        {16, "ISO/IEC 14496-2"},
        {17, "ISO/IEC 14496-3"},
        {19, "ISO/IEC 14496-1"},
        {20, "ISO/IEC 13818-6"},
        {21, "Metadata (PES-packets)"},
        {22, "Metadata (sections)"},
        {25, "Metadata (ISO/IEC 13818-6)"},
        {27, "ITU-T Rec. H.264"},
        {28, "ITU-T Rec. H.222.0"},
        {126, "ITU-T Rec. H.222.0"},
        {127, "IPMP stream"},
        {128, "User private"},
        {239, "User private"},
        {240, "DVB AC-3"},
        {241, "Teletext"},
        {242, "DVB subtitles"},
        {244, "User private"},
        {255, "User private"},
        {256, "PMT"},
        {257, "PCR"},
        {258, "ECM (CAS_ID 0x0B00)"},
        {259, "Unknown type"},
        {-1, "Unknown type"},
    };
    for (const Case& c : cases) {
        std::string text;
        DescribePidEntry(nullptr, text, c.type, 0x100, 0, 0, 0, 0, 0x0B00);
        EXPECT_EQ(std::string("(0x0100) - ") + c.text, text) << c.type;
    }
    std::string text;
    // The language follows in brackets, "mlg" is spelt out and an empty one is dropped. A 1 before
    // the second PID or before the rate switches that part on; the rate shows three decimals, so
    // 0.1234 becomes 0.123.
    DescribePidEntry("deu", text, 2, 0x100, 0, 0, 0, 0, 0);
    EXPECT_EQ("(0x0100) - Video MPEG-2 (deu)", text);
    DescribePidEntry("mlg", text, 3, 0x101, 1, 0x1FF, 0, 0, 0);
    EXPECT_EQ("(0x0101 ==> 0x01FF) - Audio MPEG-2 (multilingual)", text);
    DescribePidEntry("", text, 241, 0x20, 0, 0, 1, 0.1234, 0);
    EXPECT_EQ("(0x0020 - 0.123 Mbps) - Teletext", text);
    DescribePidEntry("eng", text, 27, 0x200, 1, 0x300, 1, 12.5, 0);
    EXPECT_EQ("(0x0200 ==> 0x0300 - 12.500 Mbps) - ITU-T Rec. H.264 (eng)", text);
    DescribePidEntry("deu", text, 243, 0x200, 1, 0x300, 1, 12.5, 0);
    EXPECT_EQ("Service not running", text);
}

}  // namespace
}  // namespace koprana
