/*
 * Checks the conversion between Windows-1252 and UTF-8, first through the plain functions and then
 * through a dialog. In the dialog the record field keeps Windows-1252 bytes while the edit control
 * holds UTF-8, and the data exchange converts both ways. The test host plays the user: a handler
 * is registered with ExpectDialog first, and DoModal then runs it.
 */
#include "project/Windows1252.h"

#include <gtest/gtest.h>

#include "support/UiTest.h"
#include "toolkit/Dialog.h"

namespace koprana {
namespace {

TEST(Windows1252, EveryByteSurvivesTheWayThroughUtf8) {
    std::string all;
    // The range takes in 0x81, 0x8D, 0x8F, 0x90 and 0x9D, which have no assigned character in
    // Windows-1252 but must survive as well.
    for (int b = 1; b < 256; ++b) all += static_cast<char>(b);
    EXPECT_EQ(Utf8ToCp1252(Cp1252ToUtf8(all)), all);
}

TEST(Windows1252, CharactersWithoutAByteBecomeQuestionMarks) {
    // The euro sign takes three bytes in UTF-8 and the single byte 0x80 here.
    EXPECT_EQ(Utf8ToCp1252("Gr\xC3\xBC\xC3\x9F \xE2\x82\xAC"), "Gr\xFC\xDF \x80");
    // One question mark stands for a whole character, whether it took three bytes or four.
    EXPECT_EQ(Utf8ToCp1252("\xE4\xB8\xAD|\xF0\x9F\x98\x80|"), "?|?|");
    EXPECT_EQ(Utf8ToCp1252("a\xC3"), "a?") << "cut sequence";
    EXPECT_EQ(Utf8ToCp1252("\x80z"), "?z") << "stray continuation byte";
}

TEST(Windows1252, TheFirstCharacterWithoutAByteIsNamed) {
    // A real question mark has a byte of its own and is not reported; an empty result means that
    // everything fits.
    EXPECT_EQ(CharacterOutsideCp1252("Gr\xC3\xBC\xC3\x9F \xE2\x82\xAC ?"), "");
    // The whole first character comes back, both bytes of it, and the fitting letter before it is
    // passed over.
    EXPECT_EQ(CharacterOutsideCp1252("T\xC3\xBCrk \xCE\x95\xCE\xBB"), "\xCE\x95");
    EXPECT_EQ(CharacterOutsideCp1252("a\xF0\x9F\x98\x80"), "\xF0\x9F\x98\x80");
    EXPECT_EQ(CharacterOutsideCp1252("a\xC3"), "\xC3") << "cut sequence";
}

TEST(Windows1252, RecordTextsAreComparedWithControlTextsAsConverted) {
    struct Case {
        std::string bytes, text;
        bool equal;
    } cases[] = {
        {"DVB-S2 Twin", "DVB-S2 Twin", true},
        {"", "", true},
        {"Gr\xFC\xDF", "Gr\xC3\xBC\xC3\x9F", true},
        {"\x80", "\xE2\x82\xAC", true},
        {"Gr\xFC\xDF", "Gr\xFC\xDF", false},  // the same bytes, but not as UTF-8
        {"\xC3\xA9", "\xC3\xA9", false},      // two bytes that read as UTF-8 "e acute"
        {"abc", "abd", false},
        {"abc", "ab", false},
        {"ab", "abc", false},
        {"\xFC", "\xC3\xBCx", false},
    };
    // The direct comparison must agree with converting first and comparing afterwards, in each
    // row.
    for (const Case& c : cases) {
        EXPECT_EQ(Cp1252EqualsUtf8(c.bytes, c.text), c.equal) << c.bytes << " / " << c.text;
        EXPECT_EQ(Cp1252ToUtf8(c.bytes) == c.text, c.equal) << c.bytes << " / " << c.text;
    }
}

TEST(Windows1252, Utf8IsToldFromWindows1252) {
    // Empty text and plain ASCII count as UTF-8 too.
    for (const char* text : {"", "Astra", "T\u00FCrksat", "\u20AC 5", "\xF0\x9F\x93\xBA"})
        EXPECT_TRUE(IsUtf8(text)) << text;
    // Windows-1252 bytes, a cut sequence, an overlong start byte.
    for (const char* text : {"T\xFCrksat", "\xC3", "a\xE2\x82", "\xC0\xAF", "\x80"})
        EXPECT_FALSE(IsUtf8(text)) << text;
}

TEST(Windows1252, AppendingKeepsWhatTheTextHeld) {
    const struct {
        std::string text, bytes, result;
    } cases[] = {
        {"", "K 21", "K 21"},
        {"K 21 / ", "471,25", "K 21 / 471,25"},
        {"Gr\xC3\xBC", "\xDF \x80", "Gr\xC3\xBC\xC3\x9F \xE2\x82\xAC"},
        {"a long text past the short-string room: ", "\xE4",
         "a long text past the short-string room: \xC3\xA4"},
        {"x", "", "x"},
    };
    for (const auto& c : cases) {
        // The function appends in place, so it works on a copy and leaves c.text for the second
        // check.
        std::string text = c.text;
        AppendCp1252AsUtf8(text, c.bytes);
        EXPECT_EQ(text, c.result) << c.text << " + " << c.bytes;
        EXPECT_EQ(text, c.text + Cp1252ToUtf8(c.bytes));
    }
}

// A dialog over one record text field.
class RecordTextDialog : public Dialog {
public:
    static constexpr int kField = 100;
    explicit RecordTextDialog(std::string bytes) : Dialog(kTemplate), field(std::move(bytes)) {}
    // Windows-1252 bytes; OK writes the control's text back here.
    std::string field;

private:
    // Static, because the base constructor receives it before the object's own members exist.
    static inline const DialogTemplate kTemplate{
        950,
        "Record",
        {{kField, ControlKind::Edit, "Name:"},
         {IDOK, ControlKind::Button, "OK", 0, 0, {0, LayoutHint::kButtonRow}}}};
    // One call serves both directions: field to control when the dialog opens, control to field on
    // OK.
    void DoDataExchange(DataExchange& dx) override { DDX_TextCp1252(dx, kField, field); }
};

// GoogleTest wants a single fixture class per suite, so the dialog test can't share the name used
// with TEST above.
class Windows1252Dialog : public UiTest {};

TEST_F(Windows1252Dialog, ARecordTextComesBackFromTheDialogAsItWent) {
    std::string all;
    for (int b = 1; b < 256; ++b) all += static_cast<char>(b);
    host.ExpectDialog(950, [](Dialog& d) {
        // The last two bytes, 0xFE and 0xFF, take two bytes each in UTF-8.
        EXPECT_TRUE(d.GetDlgItemText(RecordTextDialog::kField).ends_with("\xC3\xBE\xC3\xBF"))
            << "the control holds UTF-8";
        d.Press(IDOK);
    });
    RecordTextDialog untouched(all);
    ASSERT_EQ(IDOK, untouched.DoModal());
    EXPECT_EQ(untouched.field, all);

    // What a person types goes into the record as Windows-1252.
    host.ExpectDialog(950, [](Dialog& d) {
        d.Ctrl<Edit>(RecordTextDialog::kField).UserType("K\xC3\xB6ln \xE2\x82\xAC \xE4\xB8\xAD");
        d.Press(IDOK);
    });
    RecordTextDialog typed("Koeln");
    ASSERT_EQ(IDOK, typed.DoModal());
    // The euro sign fits as 0x80; the last character has no byte and is stored as a question mark.
    EXPECT_EQ(typed.field, "K\xF6ln \x80 ?");
}

}  // namespace
}  // namespace koprana
