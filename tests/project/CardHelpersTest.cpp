/*
 * Checks the helpers that card dialogs use for default names, sound carrier texts, channel lists,
 * the TV norm's offset and progress bars. A fixture starts a new project and opens a small window
 * with one combo box and one progress bar. The tests then write card types, flags and table rows
 * straight into the project's global data, call a helper and look at the returned text or the
 * control. Some helpers find their card through CurrentUnit and CurrentCard, so these must be set
 * before the call.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "project/CardHelpers.h"
#include "project/Globals.h"
#include "project/ProjectFixture.h"
#include "project/ProjectTables.h"
#include "support/UiTest.h"
#include "toolkit/Window.h"

namespace koprana {
namespace {

enum { IDC_CHANNELS = 100, IDC_PROGRESS = 101 };

// Holds just the two controls that the helpers under test fill or step.
const DialogTemplate kControls{900,
                               "Controls",
                               {
                                   {IDC_CHANNELS, ControlKind::ComboBox, "Channel:"},
                                   {IDC_PROGRESS, ControlKind::Progress, ""},
                               }};

class CardHelpersTest : public UiTest {
protected:
    // The project data is global, so a new project is started for each test; otherwise names and
    // flags changed by one test would reach the next.
    void SetUp() override {
        StartNewProject();
        ASSERT_TRUE(window.Create());
    }
    std::vector<std::string> Items() {
        std::vector<std::string> items;
        for (const ListItem& item : window.Ctrl<ComboBox>(IDC_CHANNELS).Items())
            items.push_back(item.text);
        return items;
    }
    Window window{&kControls};
};

// A name is made up only if the field is empty, so "Own" survives. Types 122 and 144 get one even
// in mode 0, 249 gets one in mode 5 but not in 4, and 192 gets none even in mode 5. Mode 0x35
// works for 196 because the high nibble is ignored.
TEST_F(CardHelpersTest, DefaultTransportStreamNames) {
    struct Case {
        int type;
        uint8_t mode;  // low nibble of data area byte +72
        int channel;
        const char* before;
        const char* after;
    } const cases[] = {
        {122, 0, 1, "", "TP_3_3_B"},    {144, 0, 0, "", "TP_3_3_A"},
        {208, 0, 0, "Own", "Own"},      {112, 0, 0, "", ""},
        {249, 5, 0, "", "TP_3_3_A"},    {249, 4, 0, "", ""},
        {196, 0x35, 1, "", "TP_3_3_B"}, {192, 5, 0, "", ""},
    };
    Settings().UnitBusAddress(4) = 3;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.type << " " << c.channel << " " << c.before);
        Card(4, 2).Type() = static_cast<uint8_t>(c.type);
        CardData(4, 2).InputKind(0) = c.mode;
        uint8_t name[21] = {};
        PutText(name, sizeof name, c.before);
        // The card comes before the unit here, the reverse of Card(4, 2). In the result, channel 0
        // ends in A and channel 1 in B, and the digits fit bus address 3 and card index 2 counted
        // from one.
        DefaultTransportStreamName(2, 4, name, c.channel);
        EXPECT_EQ(c.after, GetText(name, sizeof name));
    }
}

// Values from 5 up to below 10 are accepted and filled up to three decimals, so "7,02" becomes
// "7,020"; further decimals stay. Leading blanks are dropped. A refused text is left as it was.
TEST_F(CardHelpersTest, SoundCarrierTextsAreCompletedOrRefused) {
    struct Case {
        const char* in;
        int result;
        const char* out;
    } const cases[] = {
        {"5", 1, "5,000"},     {"5,5", 1, "5,500"},     {"7,02", 1, "7,020"},
        {"9,999", 1, "9,999"}, {"6,5000", 1, "6,5000"}, {"4,5", 0, "4,5"},
        {"10", 0, "10"},       {"10,5", 0, "10,5"},     {"", 0, ""},
        {"x", 0, "x"},         {" 5,5", 1, "5,500"},    {"  9", 1, "9,000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in);
        std::string text = c.in;
        EXPECT_EQ(c.result, NormaliseSoundCarrierText(text, 2));
        EXPECT_EQ(c.out, text);
    }
}

TEST_F(CardHelpersTest, SoundCarrierOfAChannelIsCheckedOnlyWhileItsFlagsAreClear) {
    CurrentUnit = 1, CurrentCard = 4;
    CardRecord& card = Card(1, 4);
    // Flags(0) is set and Flags(1) still clear, so the out-of-range "3" passes for channel 0 and
    // is refused for channel 1.
    card.Flags(0) = 0x10;
    std::string text = "3";
    EXPECT_EQ(1, NormaliseSoundCarrierText(text, 0));
    EXPECT_EQ("3", text);
    EXPECT_EQ(0, NormaliseSoundCarrierText(text, 1));  // channel B's flags are clear
    card.Flags(1) = 0x01;
    EXPECT_EQ(1, NormaliseSoundCarrierText(text, 1));
    card.Flags(0) = 0;
    EXPECT_EQ(0, NormaliseSoundCarrierText(text, 0));
}

TEST_F(CardHelpersTest, ChannelComboListsTheChosenNamesAndAClosingEntry) {
    ChannelTable& table = Project().channels;
    // A first name of "----" keeps row 1 out of lists made from first names. Its second name is
    // untouched, so K 3 still shows up in the others.
    table.rows[1].SetText(ChannelRow::kName1, 6, "----");
    table.rows[2].SetText(ChannelRow::kName2, 6, "K3\xE4");  // Windows-1252 'a' umlaut
    CurrentUnit = 0, CurrentCard = 1;
    CardRecord& card = Card(0, 1);

    constexpr uintptr_t kNone = kNoChannelRow;
    struct Case {
        int type, channel, flagsB, secondName, withFrequency;
        std::vector<std::string> items;
        std::vector<uintptr_t> rows;  // the item data: the table row behind each entry
    } const cases[] = {
        {112, 0, 0, 0, 1, {"K 2 / 48,2 MHz", "K 4 / 62,2 MHz", "free "}, {0, 2, kNone}},
        {112,
         0,
         0,
         1,
         1,
         {"K 2 / 50,5 MHz", "K 3 / 57,5 MHz", "K3\xC3\xA4 / 64,5 MHz", "free "},
         {0, 1, 2, kNone}},
        {81, 0, 0, 0, 0, {"K 2", "K 4", "FM "}, {0, 2, kNone}},
        // The terrestrial twin cards take the second names unless the channel is analog.
        {109, 1, 0x00, 0, 0, {"K 2", "K 3", "K3\xC3\xA4", "free "}, {0, 1, 2, kNone}},
        {109, 1, 0x20, 0, 0, {"K 2", "K 4", "free "}, {0, 2, kNone}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.type << " " << c.secondName << " " << c.flagsB);
        card.Type() = static_cast<uint8_t>(c.type);
        card.Flags(1) = static_cast<uint8_t>(c.flagsB);
        ComboBox& combo = window.Ctrl<ComboBox>(IDC_CHANNELS);
        combo.ResetContent();
        // The row range includes its end: 0 to 2 covers three rows. First names go with the vision
        // frequency (48,2) and second names with the centre frequency (50,5). The closing entry
        // reads "FM " for type 81 and "free " for the other types here.
        FillChannelCombo(0, 2, c.channel, combo, c.secondName, c.withFrequency);
        EXPECT_EQ(c.items, Items());
        std::vector<uintptr_t> rows;
        for (const ListItem& item : combo.Items()) rows.push_back(item.data);
        EXPECT_EQ(c.rows, rows);
    }
    ComboBox& combo = window.Ctrl<ComboBox>(IDC_CHANNELS);
    combo.ResetContent();
    card.Type() = 112;
    FillChannelCombo(0, 500, 0, combo, 0, 0);  // rows past the table's 121 are not read
    // Rows 0 to 120 are 121 rows; row 1 is left out for its "----" and the closing entry is added,
    // which makes 121 again. Rows with empty names are therefore listed too.
    EXPECT_EQ(121, combo.GetCount());
}

// The byte that holds a channel's TV norm, by card type.
TEST_F(CardHelpersTest, TvNormByteByCardType) {
    struct Case {
        int type, channel;
        size_t offset;
    } const cases[] = {{105, 0, 845}, {108, 0, 845}, {104, 1, 43}, {109, 0, 45}, {109, 1, 847}};
    // For type 109 the channel decides: its two offsets, 45 and 847, lie 802 bytes apart.
    for (const Case& c : cases) EXPECT_EQ(TvNormOffset(c.type, c.channel), c.offset) << c.type;
}

TEST_F(CardHelpersTest, ProgressStepsOnlyBelowTheLimit) {
    ProgressBar& bar = window.Ctrl<ProgressBar>(IDC_PROGRESS);
    bar.SetRange(0, 100);
    bar.SetStep(5);
    bar.SetPos(8);
    // The limit is compared before stepping, so a step may pass it: 8 is below 10 and goes to 13.
    StepProgressIfBelow(&bar, 10);
    EXPECT_EQ(13, bar.GetPos());
    StepProgressIfBelow(&bar, 13);
    EXPECT_EQ(13, bar.GetPos());
    // A null bar must be accepted without a crash.
    StepProgressIfBelow(nullptr, 10);
}

}  // namespace
}  // namespace koprana
