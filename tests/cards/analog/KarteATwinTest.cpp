/*
 * Tests the editor sheet of the analog twin cards, types 80, 83, 85, 86, 87 and 88, against a
 * simulated card in a simulated head end. A test places a card and fills the project's record with
 * Twin, adjusts record bytes, then calls Open, because the pages take their contents from the
 * record. It then works the controls, presses a button or lets simulated time pass, and compares
 * record bytes, control texts, prompts and the telegrams the head end received. A prompt or dialog
 * that a step will raise has to be announced to host before that step.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "cards/analog/Karte_A_TWIN_Sheet.h"
#include "cards/common/CardDialogFixture.h"
#include "cards/common/CardEditorRegistry.h"
#include "cards/common/TestDispatcher.h"
#include "project/BcdText.h"
#include "project/Windows1252.h"
#include "resources/KarteATwinTemplates.h"
#include "resources/LevelTemplates.h"
#include "sim/AnalogTwinCard.h"
#include "toolkit/PropertySheet.h"
#include "units/OutputChannels.h"

namespace koprana {
namespace {

// Holds one open editor at a time and shares the record, host and head end of the base fixture.
// gtest builds a new fixture for each test, so nothing on the pages carries over from one test to
// the next.
class KarteATwinTest : public CardDialogTest {
protected:
    KarteATwinTest() {
        // These are cleared for each test because a value left by an earlier one, such as a
        // pending reopen, would change how the next editor behaves.
        ReopenEditorFlag = 0;
        UnlockFieldSwitch = 0;
        UnitSettingsPending = 0;
    }

    // A card of `type` in the slot, and the project's record as a read of it leaves it.
    sim::Card& Twin(uint8_t type, uint8_t mainVersion = 0x40) {
        // Tests call Twin once per case in a loop, so the record and the status are cleared first;
        // otherwise bytes set by the previous case would leak into the next.
        Rec().Clear();
        Rec().Type() = type;
        // The main version goes both here and into the simulated card, so project and hardware
        // agree. Two tests pass 0x39 instead of 0x40 to get a card without the new OIRT hardware.
        Project().unitInfo[0].cards[kSlot].HardwareVersion() = mainVersion;
        Project().cardStatus[0].Clear();
        sim::Card& card = sim::PlaceAnalogTwinCard(*headEnd.UnitAt(3), kSlot, type, mainVersion);
        // Copies 14, then 9, then 4 configuration bytes without sending a telegram. Switching
        // times (254 to 260), levels (395, 396, 401) and OIRT codes (397 onwards) are not copied;
        // a test that needs them sets them itself.
        for (int off = 26; off <= 39; ++off) Rec().U8(off) = sim::TwinConfigByte(card, off);
        for (int off = 833; off <= 841; ++off) Rec().U8(off) = sim::TwinConfigByte(card, off);
        for (int off = 848; off <= 851; ++off) Rec().U8(off) = sim::TwinConfigByte(card, off);
        // Has to follow the three copies, since an output's label depends on the frequency bytes
        // just filled in.
        for (int output = 0; output < (type == 88 ? 4 : 2); ++output)
            OutputChannelText(output, 0, kSlot, 0);
        Rec().SetName(0, "Das Erste");
        Rec().SetName(1, "ZDF");
        if (type == 88) {
            // On the four-output card name 1 belongs to the third page, 2A. The names of 1B and 2B
            // sit in text fields of their own at 46 and 852.
            Rec().SetText(46, 21, "Arte");
            Rec().SetText(852, 21, "Phoenix");
        }
        return card;
    }
    // A second call builds the new editor and then destroys the old one, so references to the
    // earlier sheet, its pages or its controls must not be used afterwards.
    Karte_A_TWIN_Sheet& Open() {
        editor_ = std::make_unique<Karte_A_TWIN_Sheet>();
        EXPECT_TRUE(editor_->Create());
        return *editor_;
    }
    Karte_A_Twin_Page& Page(int i) { return editor_->Page(i); }
    ComboBox& Combo(int page, int id) { return Page(page).Ctrl<ComboBox>(id); }
    std::string Text(int page, int id) { return Page(page).GetDlgItemText(id); }
    void Type(int page, int id, const std::string& text) {
        Page(page).Ctrl<Edit>(id).UserType(text);
    }
    bool Shown(int page, int id) { return Page(page).GetDlgItem(id)->IsWindowVisible(); }
    bool Enabled(int page, int id) { return Page(page).GetDlgItem(id)->IsWindowEnabled(); }
    PropertySheet& Sheet() { return *editor_->Sheet(); }
    // Telegram commands, with the sub-command for 0xE7, since the last clear.
    std::vector<int> Commands() {
        // Byte 4 is the command and, for 0xE7, byte 8 the sub-command. A telegram 0xE7 with 0xA2
        // becomes 0xE7A2, so one list of numbers shows both which telegrams went out and their
        // order.
        std::vector<int> out;
        for (const Bytes& t : headEnd.Received())
            out.push_back(t[4] == 0xE7 ? 0xE700 | t[8] : t[4]);
        return out;
    }
    // Points an output at channel row `row` (frequency and label).
    void Output(size_t hi, size_t label, int row) {
        const uint16_t f = Project().channels.rows[row].Frequency(0);
        Rec().U8(hi) = static_cast<uint8_t>(f >> 8);
        Rec().U8(hi - 1) = static_cast<uint8_t>(f);
        Rec().SetText(label, 5, ChannelRowName(row, 0));
    }
    static std::string RowText(int row) {
        return Cp1252ToUtf8(Project().channels.rows[row].FrequencyText(0));
    }

    // Editors opened by the dispatcher are not held here; a test reaches those through the
    // callback given to ExpectDialog.
    std::unique_ptr<Karte_A_TWIN_Sheet> editor_;
};

// One row per card type lists which controls its pages show or enable. Adding a type or moving a
// control between types means changing this table.
TEST_F(KarteATwinTest, PagesAndTabsPerType) {
    struct Case {
        uint8_t type;
        std::vector<std::string> tabs;
        bool nameEdit, satellite, hub, filter, level, inputChannel;
    } const cases[] = {
        {80, {"Channel A", "Channel B", "Options"}, false, true, true, false, false, false},
        {85, {"Channel A", "Channel B", "Options"}, false, true, true, false, false, false},
        {87, {"Channel A", "Channel B", "Options"}, false, true, true, true, true, false},
        {83, {"Channel A", "Channel B"}, true, false, false, false, false, false},
        {86, {"Channel A", "Channel B"}, true, false, false, false, false, true},
        {88,
         {"Channel 1A", "Channel 1B", "Channel 2A", "Channel 2B"},
         true,
         false,
         false,
         false,
         true,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.type));
        Twin(c.type);
        Karte_A_TWIN_Sheet& d = Open();
        // An assertion that ends the test, because the loop below asks the sheet for each expected
        // tab and would otherwise go past the last page.
        ASSERT_EQ(static_cast<int>(c.tabs.size()), Sheet().GetPageCount());
        for (size_t i = 0; i < c.tabs.size(); ++i)
            EXPECT_EQ(c.tabs[i], Sheet().GetTabText(static_cast<int>(i)));
        EXPECT_EQ(0, Sheet().GetActiveIndex());
        EXPECT_EQ(5, Sheet().ChildX());
        EXPECT_EQ(90, Sheet().ChildY());
        // The name appears in exactly one of two controls, an edit field or a static text, so both
        // are checked against the same flag.
        EXPECT_EQ(c.nameEdit, Shown(0, IDC_KATP_NAME_EDIT));
        EXPECT_EQ(!c.nameEdit, Shown(0, IDC_KATP_NAME_TEXT));
        EXPECT_EQ("Das Erste", Text(0, c.nameEdit ? IDC_KATP_NAME_EDIT : IDC_KATP_NAME_TEXT));
        EXPECT_EQ(c.satellite, Enabled(0, IDC_KATP_CARRIER1));
        EXPECT_EQ(c.hub, Enabled(0, IDC_KATP_AUDIO_HUB));
        EXPECT_EQ(c.filter, Shown(0, IDC_KATP_RF_FILTER));
        EXPECT_EQ(c.filter, Shown(1, IDC_KATP_RF_FILTER));
        // The second page's filter stays disabled for every type, even where it is shown: it
        // follows the first page's filter on the timer.
        EXPECT_FALSE(Enabled(1, IDC_KATP_RF_FILTER));
        EXPECT_EQ(c.level, Shown(0, IDC_KATP_LEVEL));
        EXPECT_EQ(c.inputChannel, Shown(0, IDC_KATP_INPUT_CHANNEL));
        EXPECT_EQ(c.inputChannel ? "Input channel:" : "SAT-Frequency:",
                  Text(0, IDC_KATP_FREQUENCY_LABEL));
        EXPECT_EQ(c.type == 88, d.GetDlgItem(IDC_KAT_OIRT)->IsWindowVisible());
        EXPECT_EQ(c.type == 88, Shown(0, IDC_KATP_OUTPUT_CHANNEL));
        EXPECT_NE(c.type == 88, Shown(0, IDC_KATP_OUTPUT_LABEL));
        EXPECT_EQ(c.type != 86, Enabled(0, IDC_KATP_ACTIVE));
        // Type 88 lacks the "Automatic" entry, which leaves three audio modes instead of four.
        EXPECT_EQ(c.type == 88 ? 3 : 4, Combo(0, IDC_KATP_AUDIO_MODE).GetCount());
        EXPECT_NE("Type ?", d.GetDlgItemText(IDC_KAT_TYPE));
        d.DestroyWindow();
    }
}

// Opening a record and pressing OK without an edit must not change a single byte. The cases use
// codes that are easily lost on the way through a control: values outside a list, several codes
// for one entry, and bits that belong to no control.
TEST_F(KarteATwinTest, UneditedPagesCollectTheRecordByteForByte) {
    struct Case {
        const char* what;
        uint8_t type;
        std::function<void(CardRecord&)> set;
    };
    const std::vector<Case> cases = {
        {"80 active, input 2, joint stereo code 3, hub -9 dB", 80,
         [](CardRecord& r) {
             // The input code is stored twice, in the low bits of flag byte 29 and again in byte
             // 38. Both hold 2 here, so that collecting the one selection reproduces both bytes.
             r.U8(29) = 0x02, r.U8(38) = 2;
             // The hub byte is 112 plus the value in dB: 103 is -9 dB, 112 is 0 dB and 115 is +3
             // dB.
             r.U8(34) = 0x43, r.U8(35) = 103;
             r.U8(254) = 1, r.U8(255) = 0x05, r.U8(256) = 0x07, r.U8(257) = 0x30;
             r.U8(258) = 0x19, r.U8(259) = 0x50, r.U8(260) = 0x09;
         }},
        {"85 off, LNC powering, automatic 5, hub +3 dB", 85,
         [](CardRecord& r) {
             // In the flag byte 0x10 means switched off and 0x08 is LNC powering, so 0x18 is both
             // together.
             r.U8(29) = 0x18, r.U8(38) = 0;
             r.U8(835) = 0x59, r.U8(850) = 1;
             r.U8(34) = 0xD5, r.U8(840) = 0x87, r.U8(35) = 115, r.U8(841) = 112;
         }},
        {"87 filter No, deemphasis 0x20, hub code 116 outside the list", 87,
         [](CardRecord& r) {
             // Hub code 116 would be +4 dB, one step above the list's top entry of +3 dB. No entry
             // can stand for it, yet the collect has to leave the byte alone.
             r.U8(29) = 0x43, r.U8(38) = 3;
             r.U8(34) = 0xA7, r.U8(35) = 116;
         }},
        {"83 off on B", 83, [](CardRecord& r) { r.U8(835) = 0x10, r.U8(34) = 0x01; }},
        {"86 converter with LNC bit", 86, [](CardRecord& r) { r.U8(29) = 0x08; }},
        {"88 OIRT codes, 2B mode 5", 88,
         [](CardRecord& r) {
             // An OIRT carrier is kept as its first two digits: 0x55 is 5,500, 0x57 is 5,742, 0x65
             // is 6,500, 0x62 is 6,258 and 0x67 is 6,742. Bit 0 of byte 320 switches the option
             // on.
             r.U8(320) = 1;
             r.U8(397) = 0x55, r.U8(398) = 0x57, r.U8(399) = 0x65, r.U8(400) = 0x62;
             r.U8(402) = 0x55, r.U8(403) = 0x57, r.U8(404) = 0x65, r.U8(405) = 0x67;
             r.U8(29) = 0x18, r.U8(34) = 0x03, r.U8(837) = 0x05;
             r.U8(840) = 0x41;  // 2A: Stereo beside a bit of the card's
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Twin(c.type);
        c.set(Rec());
        // The copy is taken before Open, so a byte changed merely by opening the editor would be
        // noticed as well as one changed by the collect.
        const CardRecord before = Rec();
        Karte_A_TWIN_Sheet& d = Open();
        d.Press(IDOK);
        EXPECT_FALSE(d.HasHandle());
        // Compares byte by byte instead of with one memcmp, so that a failure names each offset
        // that differs.
        for (size_t off = 0; off < sizeof(CardRecord); ++off)
            EXPECT_EQ(before.U8(off), Rec().U8(off)) << "+" << off;
    }
}

TEST_F(KarteATwinTest, PagesShowTheRecordOfEveryChannel) {
    Twin(88);
    Rec().U8(320) = 1;
    Rec().U8(397) = 0x55, Rec().U8(398) = 0x57, Rec().U8(402) = 0x65, Rec().U8(403) = 0x67;
    Rec().U8(836) = 0x10;  // 2B off
    Open();
    EXPECT_EQ("Arte", Text(1, IDC_KATP_NAME_EDIT));
    EXPECT_EQ("ZDF", Text(2, IDC_KATP_NAME_EDIT));
    EXPECT_EQ("Phoenix", Text(3, IDC_KATP_NAME_EDIT));
    EXPECT_EQ("471,2", Text(0, IDC_KATP_OUTPUT_FREQUENCY));
    EXPECT_EQ("479,2", Text(1, IDC_KATP_OUTPUT_FREQUENCY));
    EXPECT_EQ("487,2", Text(2, IDC_KATP_OUTPUT_FREQUENCY));  // no '0' appended
    EXPECT_EQ("495,2", Text(3, IDC_KATP_OUTPUT_FREQUENCY));
    // Byte 835 has its 0x10 bit clear, so 2A is active, while 836 was set to 0x10 above and shows
    // 2B as off.
    EXPECT_EQ(BST_CHECKED, Page(2).IsDlgButtonChecked(IDC_KATP_ACTIVE));
    EXPECT_EQ(BST_UNCHECKED, Page(3).IsDlgButtonChecked(IDC_KATP_ACTIVE));
    EXPECT_TRUE(Shown(2, IDC_KATP_OIRT_CARRIER1));
    // The codes select list entries. 0x55 and 0x57 are entry 0 of both lists; on page 2, 0x65 is
    // entry 1 of the first list and 0x67 entry 2 of the second.
    EXPECT_EQ(0, Combo(0, IDC_KATP_OIRT_CARRIER1).GetCurSel());
    EXPECT_EQ(0, Combo(0, IDC_KATP_OIRT_CARRIER2).GetCurSel());
    EXPECT_EQ(1, Combo(2, IDC_KATP_OIRT_CARRIER1).GetCurSel());
    EXPECT_EQ(2, Combo(2, IDC_KATP_OIRT_CARRIER2).GetCurSel());
    // The first page offers the output channel as a list, the second only a label, so the two
    // texts come from different kinds of control.
    EXPECT_EQ(Rec().Label(0), Text(0, IDC_KATP_OUTPUT_CHANNEL));
    EXPECT_EQ(Rec().Text(67, 5), Text(1, IDC_KATP_OUTPUT_LABEL));

    // Switching the OIRT option off hides the carriers on every page and stores it.
    editor_->Ctrl<CheckBox>(IDC_KAT_OIRT).UserClick();
    // No OK was pressed, so it is the click itself that writes the option to the record.
    EXPECT_EQ(0, Rec().U8(320));
    for (int i = 0; i < 4; ++i) EXPECT_FALSE(Shown(i, IDC_KATP_OIRT_CARRIER1)) << i;

    // A satellite receiver: frequencies, carriers, input and audio of both channels.
    Twin(80);
    // 112 is the code for 0 dB, which the list must show as "  0,0 dB" further down.
    Rec().U8(35) = 112;
    Open();
    EXPECT_EQ("1214", Text(0, IDC_KATP_SAT_FREQUENCY));
    EXPECT_EQ("1302", Text(1, IDC_KATP_SAT_FREQUENCY));
    EXPECT_EQ("5,500", Text(1, IDC_KATP_CARRIER1));
    EXPECT_EQ("5,742", Text(1, IDC_KATP_CARRIER2));
    EXPECT_EQ(1, Combo(1, IDC_KATP_INPUT).GetCurSel());
    EXPECT_EQ(1, Combo(0, IDC_KATP_BANDWIDTH).GetCurSel());
    EXPECT_EQ(1, Combo(0, IDC_KATP_AUDIO_MODE).GetCurSel());
    EXPECT_EQ("  0,0 dB",
              Combo(0, IDC_KATP_AUDIO_HUB).GetLBText(Combo(0, IDC_KATP_AUDIO_HUB).GetCurSel()));
    // An output's frequency can be typed only when its label is "free"; here the output has a
    // channel of the table.
    EXPECT_FALSE(Enabled(0, IDC_KATP_OUTPUT_FREQUENCY));
    EXPECT_TRUE(editor_->Options().IsDlgButtonChecked(IDC_KATO_SWITCHING) == BST_UNCHECKED);
}

TEST_F(KarteATwinTest, SoundCarriersAreCheckedInEveryCase) {
    // The rows cover decimal comma and point, a whole number, values too low and too high, and an
    // empty field. Accepted values become four BCD digits: "5.742" gives 0x57 and 0x42, "6" gives
    // 0x60 and 0x00, and "9,9999" is cut to 0x99 and 0x99.
    struct Case {
        int page;
        uint8_t flags;  // input 2, off, LNC powering: the check runs all the same
        const char* typed;
        bool accepted;
        uint8_t high, low;
    } const cases[] = {
        {0, 0x00, "5,5", true, 0x55, 0x00},    {0, 0x02, "5.742", true, 0x57, 0x42},
        {1, 0x18, "6", true, 0x60, 0x00},      {0, 0x02, "4,9", false, 0, 0},
        {1, 0x10, "11", false, 0, 0},          {1, 0x00, "", false, 0, 0},
        {0, 0x00, "9,9999", true, 0x99, 0x99},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.page << " " << c.typed);
        Twin(80);
        Rec().U8(c.page == 0 ? 29 : 835) = c.flags;
        Karte_A_TWIN_Sheet& d = Open();
        Type(c.page, IDC_KATP_CARRIER1, c.typed);
        const char* caption = c.page == 0 ? "Wrong input (Channel A)!" : "Wrong input (Channel B)!";
        // Announced before the press because the prompt is raised and answered while Press is
        // still running.
        if (!c.accepted) host.Expect(caption, IDOK);
        d.Press(IDOK);
        EXPECT_EQ(!c.accepted, d.HasHandle());
        // Carrier 1 lies in bytes 31 and 30 for channel A and in 837 and 836 for channel B, the
        // high pair at the higher offset.
        const size_t hi = c.page == 0 ? 31 : 837;
        if (c.accepted) {
            EXPECT_EQ(c.high, Rec().U8(hi));
            EXPECT_EQ(c.low, Rec().U8(hi - 1));
        } else {
            EXPECT_EQ("The 1. sound carrier is invalid!", host.Prompts().back().text);
            EXPECT_EQ(MB_OK, host.Prompts().back().type);
            EXPECT_EQ(0x55, Rec().U8(hi));  // kept
            // A refused OK leaves the window open, so the test has to close it before the next
            // case fills the record again.
            d.DestroyWindow();
        }
    }
    // A record holding 0,000 must get valid carriers before it can close.
    Twin(83 + 2);
    Rec().U8(836) = Rec().U8(837) = 0;
    // Channel B is switched off here and still keeps the sheet from closing; being off does not
    // excuse an invalid carrier.
    Rec().U8(835) = 0x10;
    Karte_A_TWIN_Sheet& d = Open();
    EXPECT_EQ("0,000", Text(1, IDC_KATP_CARRIER1));
    host.Expect("Wrong input (Channel B)!", IDOK);
    d.Press(IDOK);
    EXPECT_TRUE(d.HasHandle());
}

TEST_F(KarteATwinTest, ListsWithoutAChoiceAndChangedEntries) {
    Twin(80);
    Open();
    // With no entry selected the collect still needs a value for the byte: it stores 112, which is
    // 0 dB.
    Combo(0, IDC_KATP_AUDIO_HUB).SetCurSel(-1);
    Combo(1, IDC_KATP_AUDIO_HUB).UserSelect(0);  // +3 dB
    Combo(0, IDC_KATP_BANDWIDTH).UserSelect(2);
    Combo(0, IDC_KATP_DEEMPHASIS).UserSelect(2);
    Combo(0, IDC_KATP_AUDIO_MODE).UserSelect(3);
    Combo(1, IDC_KATP_INPUT).UserSelect(5);
    Page(1).Ctrl<CheckBox>(IDC_KATP_ACTIVE).UserClick();
    editor_->Press(IDOK);
    EXPECT_EQ(112, Rec().U8(35));
    EXPECT_EQ(115, Rec().U8(841));
    // Three lists share this byte. Bandwidth entry 2 gives 0xC0, deemphasis entry 2 gives 0x30 and
    // audio mode entry 3 gives 0x04, together 0xF4. The stored mode is a code and not the entry
    // number.
    EXPECT_EQ(0xC0 | 0x30 | 0x04, Rec().U8(34));
    // The click switched channel B off, which sets 0x10, and input 5 fills the low bits; the next
    // line finds the same 5 in the separate input byte.
    EXPECT_EQ(0x10 | 0x05, Rec().U8(835));
    EXPECT_EQ(5, Rec().U8(850));

    // Type 88 stores no "Automatic": its list has three entries and bits 0-1 take them.
    Twin(88);
    Open();
    Combo(1, IDC_KATP_AUDIO_MODE).UserSelect(2);
    Combo(3, IDC_KATP_AUDIO_MODE).UserSelect(0);
    Combo(0, IDC_KATP_AUDIO_MODE).UserSelect(0);
    Page(1).Ctrl<CheckBox>(IDC_KATP_ACTIVE).UserClick();
    // Set after the pages were filled, so the bit survives only if the collect merges the mode
    // into the record's current byte: 0x40 with mode 2 gives 0x42.
    Rec().U8(31) |= 0x40;
    editor_->Press(IDOK);
    EXPECT_EQ(0x42, Rec().U8(31));
    EXPECT_EQ(0x00, Rec().U8(837));
    EXPECT_EQ(0x00, Rec().U8(34));
    // Offsets 30 and 31 are the first sound carrier of a satellite type but the switch and audio
    // mode of output 1B on type 88. Code that writes them has to look at the card type first.
    EXPECT_EQ(0x10, Rec().U8(30));
}

TEST_F(KarteATwinTest, ConverterTakesItsInputChannelByWholeName) {
    Twin(86);
    // RowOfName gives a row index, and a negative one when the table has no such name. The later
    // lookups index the table with it, hence the assertion.
    const int k3 = RowOfName("K 3", 0);
    ASSERT_GE(k3, 0);
    Open();
    EXPECT_EQ("048,2", Text(0, IDC_KATP_INPUT_FREQUENCY));
    EXPECT_EQ("K 2", Text(0, IDC_KATP_INPUT_CHANNEL));  // 48,2 is row K 2
    EXPECT_FALSE(Enabled(0, IDC_KATP_INPUT_FREQUENCY));
    EXPECT_EQ("K 3", Text(1, IDC_KATP_INPUT_CHANNEL));  // 55,2 is row K 3
    EXPECT_FALSE(Enabled(1, IDC_KATP_INPUT_FREQUENCY));
    EXPECT_FALSE(Enabled(0, IDC_KATP_OUTPUT_FREQUENCY));
    ComboBox& channels = Combo(0, IDC_KATP_INPUT_CHANNEL);
    // The search needs the exact text, since a search by prefix could stop at a longer name that
    // begins with "K 3".
    channels.UserSelect(channels.FindStringExact(-1, "K 3"));
    EXPECT_EQ(RowText(k3), Text(0, IDC_KATP_INPUT_FREQUENCY));
    EXPECT_FALSE(Enabled(0, IDC_KATP_INPUT_FREQUENCY));
    // The last entry of the list is the free choice. It is the one that opens the frequency field
    // for typing.
    channels.UserSelect(channels.GetCount() - 1);
    EXPECT_TRUE(Enabled(0, IDC_KATP_INPUT_FREQUENCY));
    Type(0, IDC_KATP_INPUT_FREQUENCY, "471,25");
    const uint8_t output[2] = {Rec().U8(36), Rec().U8(37)};
    editor_->Press(IDOK);
    // Four digits are stored, so "471,25" becomes 0x47 and 0x12 and its last digit is dropped.
    EXPECT_EQ(0x47, Rec().U8(28));
    EXPECT_EQ(0x12, Rec().U8(27));
    // The output frequency and the audio byte are never written for the converter.
    EXPECT_EQ(output[0], Rec().U8(36));
    EXPECT_EQ(output[1], Rec().U8(37));
}

// The four outputs of type 88 store only their switch: 1A keeps the LNC bit, 2A its bits 3
// and 6 while off, 1B and 2B the rest of their byte; an active output's byte is 0 (1A keeps
// the LNC bit).
TEST_F(KarteATwinTest, TheOutputSwitchesOfTheFourOutputCard) {
    // The flag bytes in tab order: 1A, 1B, 2A, 2B.
    const size_t flags[4] = {29, 30, 835, 836};
    for (bool switchOn : {false, true}) {
        SCOPED_TRACE(switchOn);
        Twin(88);
        // The starting value is the opposite of the wanted state, because the click toggles it:
        // 0xEF has the off bit 0x10 clear and 0xFF has it set. All other bits are set, to show
        // which ones survive.
        for (size_t off : flags) Rec().U8(off) = switchOn ? 0xFF : 0xEF;
        Open();
        for (int output = 0; output < 4; ++output)
            Page(output).Ctrl<CheckBox>(IDC_KATP_ACTIVE).UserClick();
        editor_->Press(IDOK);
        // Starting from 0xEF and switching off, 1A becomes 0x10 | 0x08 = 0x18, 2A becomes 0x40 |
        // 0x10 | 0x08 = 0x58, and 1B and 2B become 0xEF | 0x10 = 0xFF.
        const uint8_t expected[2][4] = {{0x18, 0xFF, 0x58, 0xFF}, {0x08, 0x00, 0x00, 0x00}};
        for (int output = 0; output < 4; ++output)
            EXPECT_EQ(expected[switchOn][output], Rec().U8(flags[output])) << output;
    }
}

TEST_F(KarteATwinTest, OirtCarriersComeInPairs) {
    Twin(88);
    Rec().U8(320) = 1;
    Open();
    ComboBox& first = Combo(0, IDC_KATP_OIRT_CARRIER1);
    ComboBox& second = Combo(0, IDC_KATP_OIRT_CARRIER2);
    second.UserSelect(2);  // 6,742
    first.UserSelect(0);   // 5,500
    // 5,500 goes only with 5,742, so choosing it replaced the 6,742 selected just before.
    EXPECT_EQ(0, second.GetCurSel());
    first.UserSelect(1);  // 6,500 moves 5,742 to 6,258
    EXPECT_EQ(1, second.GetCurSel());
    // 6,500 allows both 6,258 and 6,742. Choosing it again must therefore leave a 6,742 that is
    // already selected.
    second.UserSelect(2);
    first.UserSelect(1);
    EXPECT_EQ(2, second.GetCurSel());
    editor_->Press(IDOK);
    EXPECT_EQ(0x65, Rec().U8(397));
    EXPECT_EQ(0x67, Rec().U8(398));
}

TEST_F(KarteATwinTest, OptionsPageSwitchTimes) {
    // Without a colon the last two digits are the minutes, so "715" is 07:15 and "5" is 00:05, and
    // an empty field is 00:00. Hours and minutes are stored as BCD, each in a byte of its own.
    struct Case {
        const char* typed;
        bool accepted;
        uint8_t hours, minutes;
    } const cases[] = {
        {"7:05", true, 0x07, 0x05}, {"07:05", true, 0x07, 0x05}, {"12:3", true, 0x12, 0x03},
        {"715", true, 0x07, 0x15},  {"5", true, 0x00, 0x05},     {"", true, 0x00, 0x00},
        {"24:00", false, 0, 0},     {"12:60", false, 0, 0},      {"ab:cd", false, 0, 0},
        {"123:4", false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        Twin(87);
        // Switching has to be on for the refused rows: with it off, a time that is not valid is
        // let through.
        Rec().U8(254) = 1;
        // 11:11 is a valid time that no row types, so finding it afterwards proves that a refused
        // entry wrote nothing.
        Rec().U8(256) = 0x11, Rec().U8(255) = 0x11;
        Karte_A_TWIN_Sheet& d = Open();
        d.Options().Ctrl<Edit>(IDC_KATO_TIME1).UserType(c.typed);
        if (!c.accepted) host.Expect("Wrong input!", IDOK);
        d.Press(IDOK);
        EXPECT_EQ(!c.accepted, d.HasHandle());
        EXPECT_EQ(c.accepted ? c.hours : 0x11, Rec().U8(256));
        EXPECT_EQ(c.accepted ? c.minutes : 0x11, Rec().U8(255));
        if (!c.accepted) {
            EXPECT_EQ("The 1. switch time is invalid!", host.Prompts().back().text);
            d.DestroyWindow();
        }
    }

    // Fill, the enabling rule, and disabled fields still collected.
    Twin(80);
    Rec().U8(254) = 1, Rec().U8(256) = 0x07, Rec().U8(255) = 0x05;
    Rec().U8(258) = 0x19, Rec().U8(257) = 0x30, Rec().U8(260) = 0x09, Rec().U8(259) = 0x50;
    Karte_A_TWIN_Sheet& d = Open();
    Karte_A_Twin_Page_opt& options = d.Options();
    EXPECT_EQ("07:05", options.GetDlgItemText(IDC_KATO_TIME1));
    EXPECT_EQ("19:30", options.GetDlgItemText(IDC_KATO_TIME2));
    // The frequency is four BCD digits in bytes 260 and 259; 0x09 and 0x50 are shown without the
    // leading zero.
    EXPECT_EQ("950", options.GetDlgItemText(IDC_KATO_VPS_FREQUENCY));
    EXPECT_TRUE(options.GetDlgItem(IDC_KATO_TIME1)->IsWindowEnabled());
    options.Ctrl<Edit>(IDC_KATO_VPS_FREQUENCY).UserType("95");
    options.Ctrl<CheckBox>(IDC_KATO_SWITCHING).UserClick();
    EXPECT_FALSE(options.GetDlgItem(IDC_KATO_VPS_FREQUENCY)->IsWindowEnabled());
    d.Press(IDOK);
    EXPECT_EQ(0, Rec().U8(254));
    EXPECT_EQ(0x00, Rec().U8(260));
    // Short input is filled from the left with zeros: "95" is taken as 0095, giving 0x00 in byte
    // 260 and 0x95 here.
    EXPECT_EQ(0x95, Rec().U8(259));
    EXPECT_EQ(0x19, Rec().U8(258));
}

TEST_F(KarteATwinTest, SwitchTimesThatAreNoTimeOfDayStayWhileSwitchingIsOff) {
    // A card whose times were never set answers 0xFF, shown "??:??" in the disabled fields.
    Twin(80);
    Rec().U8(254) = 0;
    // Two kinds of value that are no time of day: 0xFF is not even BCD, and 24:00 has proper
    // digits but lies one past the last hour.
    Rec().U8(256) = 0xFF, Rec().U8(255) = 0xFF, Rec().U8(258) = 0x24, Rec().U8(257) = 0x00;
    Karte_A_TWIN_Sheet& d = Open();
    d.Press(IDOK);
    EXPECT_FALSE(d.HasHandle());
    EXPECT_TRUE(host.Prompts().empty());
    EXPECT_EQ(0xFF, Rec().U8(256));
    EXPECT_EQ(0xFF, Rec().U8(255));
    EXPECT_EQ(0x24, Rec().U8(258));

    // Switched on, the same times are refused until they are typed again.
    Karte_A_TWIN_Sheet& on = Open();
    on.Options().Ctrl<CheckBox>(IDC_KATO_SWITCHING).UserClick();
    host.Expect("Wrong input!", IDOK);
    on.Press(IDOK);
    EXPECT_TRUE(on.HasHandle());
    // The refusal comes before anything on the options page is stored, so even the newly ticked
    // switch has not reached the record.
    EXPECT_EQ(0, Rec().U8(254));
    on.DestroyWindow();
}

TEST_F(KarteATwinTest, UpdateShowsTheVpsTime) {
    sim::Card& card = Twin(85);
    Karte_A_TWIN_Sheet& d = Open();
    headEnd.ClearReceived();
    d.Options().Press(IDC_KATO_UPDATE);
    // One press sends one telegram, with none of the queries that a full read starts with.
    EXPECT_EQ((std::vector<int>{0xE7A2}), Commands());
    EXPECT_EQ("14:35", d.Options().GetDlgItemText(IDC_KATO_CURRENT_TIME));
    // 14:36 would be a valid time, yet this answer has to show "? : ?" and raise no prompt.
    card.subCommands.blocks[{0xA2, 0}] = {0x01, 0, 0, 0, 0x14, 0x36};
    d.Options().Press(IDC_KATO_UPDATE);
    EXPECT_EQ("? : ?", d.Options().GetDlgItemText(IDC_KATO_CURRENT_TIME));
    EXPECT_TRUE(host.Prompts().empty());
}

TEST_F(KarteATwinTest, SecondOutputFollowsTheFirstOnTheTimer) {
    const int k3 = RowOfName("K 3", 0), k4 = RowOfName("K 4", 0);
    // The special rule belongs to the third entry of the list, so the test relies on "K 4" being
    // row 2.
    ASSERT_EQ(2, k4);
    const int last = ChannelRowCount() - 1;
    Twin(88);
    Open();
    ComboBox& list = Combo(0, IDC_KATP_OUTPUT_CHANNEL);

    // The third entry: 1B is "free" in the adjacent 7 MHz slot, whatever the table.
    list.UserSelect(k4);
    // The partner output is set by the sheet's timer and not by the selection itself, so simulated
    // time has to pass before the result can be read.
    host.RunFor(100);
    EXPECT_EQ("K 4", Rec().Label(0));
    EXPECT_EQ("free", Rec().Text(67, 5));
    EXPECT_EQ("69,2", Text(1, IDC_KATP_OUTPUT_FREQUENCY));
    EXPECT_EQ("free", Text(1, IDC_KATP_OUTPUT_LABEL));

    // An ordinary entry: 1B takes the next channel of the table.
    list.UserSelect(k3 - 1);
    // Selects the row before "K 3", which makes "K 3" the next channel.
    host.RunFor(100);
    EXPECT_EQ("K 3", Rec().Text(67, 5));
    EXPECT_EQ(RowText(k3), Text(1, IDC_KATP_OUTPUT_FREQUENCY));

    // The last channel of the table has no next one: a free frequency beside it.
    list.UserSelect(last);
    host.RunFor(100);
    EXPECT_EQ("free", Rec().Text(67, 5));
    // ParseDecimal is given a decimal point, so the comma of the displayed text is replaced first;
    // the lambda below does the same to the partner's text.
    const double lastFrequency =
        ParseDecimal(RowText(last).replace(RowText(last).find(','), 1, "."));
    EXPECT_EQ(FormatFixed(lastFrequency + (lastFrequency < 300 ? 7 : 8), 1), [&] {
        std::string t = Text(1, IDC_KATP_OUTPUT_FREQUENCY);
        t.replace(t.find(','), 1, ".");
        return t;
    }());

    // 1A free below and from 300 MHz: 7 or 8 MHz up (the later rule wins).
    struct Free {
        const char* typed;
        const char* partner;
    } const frees[] = {{"290,0", "297,0"}, {"300,0", "308,0"}};
    for (const Free& f : frees) {
        // The free entry stands behind the channels and is reached as the last entry of the list.
        // It has to be selected before a frequency is typed.
        list.UserSelect(list.GetCount() - 1);
        Type(0, IDC_KATP_OUTPUT_FREQUENCY, f.typed);
        host.RunFor(100);
        EXPECT_EQ(f.partner, Text(1, IDC_KATP_OUTPUT_FREQUENCY));
    }

    // 2A and 2B couple only while the third tab is shown; 1A/1B wait meanwhile.
    ComboBox& list2 = Combo(2, IDC_KATP_OUTPUT_CHANNEL);
    // Changes 2A while the first tab is still shown. The tick that follows must leave the label of
    // 2B, at offset 873, as it was.
    list2.SetCurSel(k3 - 1);
    host.RunFor(100);
    EXPECT_NE("K 3", Rec().Text(873, 5));
    Sheet().UserSelectTab(2);
    // With the third tab shown, 1A's list is changed too. Page 0 still reads "300,0" after the
    // tick, which shows that the first pair was not processed.
    list.SetCurSel(k3 - 1);
    host.RunFor(100);
    EXPECT_EQ("K 3", Rec().Text(873, 5));
    EXPECT_EQ(RowText(k3), Text(3, IDC_KATP_OUTPUT_FREQUENCY));
    EXPECT_EQ("300,0", Text(0, IDC_KATP_OUTPUT_FREQUENCY));

    // Values typed on a page that is not shown survive tab changes.
    Type(3, IDC_KATP_NAME_EDIT, "Typed");
    Sheet().UserSelectTab(3);
    Sheet().UserSelectTab(0);
    host.RunFor(100);
    EXPECT_EQ("Typed", Text(3, IDC_KATP_NAME_EDIT));
}

TEST_F(KarteATwinTest, TimerCouplesFilterAndFreeOutputOfTheTwins) {
    Twin(87);
    // The label "free" is what makes the output a typed frequency, and so opens its field on the
    // page.
    Rec().SetLabel(0, "free");
    Rec().U8(37) = 0x29, Rec().U8(36) = 0x00;  // 290,0
    Open();
    EXPECT_TRUE(Enabled(0, IDC_KATP_OUTPUT_FREQUENCY));
    // One tick has to do two things: copy the filter choice to the second page and move the
    // partner from 290,0 to 297,0, 7 MHz up.
    Combo(0, IDC_KATP_RF_FILTER).UserSelect(0);
    host.RunFor(100);
    EXPECT_EQ(0, Combo(1, IDC_KATP_RF_FILTER).GetCurSel());
    EXPECT_EQ("297,0", Text(1, IDC_KATP_OUTPUT_FREQUENCY));
    // Not while another tab is shown.
    Combo(0, IDC_KATP_RF_FILTER).SetCurSel(1);
    Sheet().UserSelectTab(1);
    host.RunFor(100);
    EXPECT_EQ(0, Combo(1, IDC_KATP_RF_FILTER).GetCurSel());
    // Closed before Twin rewrites the record for another type, so that no open page still belongs
    // to the old one.
    editor_->DestroyWindow();

    // Type 86 never couples.
    Twin(86);
    Rec().SetLabel(0, "free");
    Open();
    const std::string before = Text(1, IDC_KATP_OUTPUT_FREQUENCY);
    host.RunFor(100);
    EXPECT_EQ(before, Text(1, IDC_KATP_OUTPUT_FREQUENCY));
}

// Each sequence begins with 0x42, 0x40 and 0xE6, goes on with the configuration read 0x00 and ends
// with the status 0xE8. In between, 0xE7A0 fetches the switching times and 0xE7A4 the levels, for
// the types that have them.
TEST_F(KarteATwinTest, ReadCardPerTypeAgainstTheCard) {
    struct Case {
        uint8_t type;
        std::vector<int> commands;
    } const cases[] = {
        {80, {0x42, 0x40, 0xE6, 0x00, 0xE7A0, 0xE8}},
        {86, {0x42, 0x40, 0xE6, 0x00, 0xE8}},
        {87, {0x42, 0x40, 0xE6, 0x00, 0xE7A0, 0xE7A4, 0xE8}},
        {88, {0x42, 0x40, 0xE6, 0x00, 0xE7A4, 0xE8}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.type));
        sim::Card& card = Twin(c.type);
        // Emptied again after Twin, so whatever the pages show later must have come from the card.
        // The type has to be put back because the sheet builds its pages from it.
        Rec().Clear();
        Rec().Type() = c.type;
        card.status = {0x12, 0x21, 0, 0};
        Karte_A_TWIN_Sheet& d = Open();
        headEnd.ClearReceived();
        d.Press(IDC_KAT_READ);
        EXPECT_EQ(c.commands, Commands());
        EXPECT_TRUE(host.Prompts().empty());
        EXPECT_EQ(c.type == 86 ? "" : "471,2", Text(0, IDC_KATP_OUTPUT_FREQUENCY));
        EXPECT_EQ("40.12", d.GetDlgItemText(IDC_KAT_VERSION));
        EXPECT_EQ(0, d.Ctrl<ProgressBar>(IDC_KAT_PROGRESS).GetPos());
        EXPECT_EQ("", d.GetDlgItemText(IDC_KAT_STATUS_LINE));
        // Byte 395 marks the levels as read; programming a type 87 card looks at it to decide
        // whether to fetch them first.
        EXPECT_EQ(1, Rec().U8(395));
        if (c.type == 80) {
            EXPECT_EQ("1214", Text(0, IDC_KATP_SAT_FREQUENCY));
            EXPECT_EQ("07:05", d.Options().GetDlgItemText(IDC_KATO_TIME1));
            EXPECT_EQ("950", d.Options().GetDlgItemText(IDC_KATO_VPS_FREQUENCY));
            EXPECT_EQ("12", Text(0, IDC_KATP_STATUS_CODE));
            EXPECT_EQ("21", Text(1, IDC_KATP_STATUS_CODE));
        }
        // The status bytes 0x12 and 0x21, each taken low nibble first, give 2, 1, 1, 2 for the
        // four pages.
        if (c.type == 88) {
            // One nibble per output, each moved into the high nibble.
            EXPECT_EQ("20", Text(0, IDC_KATP_STATUS_CODE));
            EXPECT_EQ("10", Text(1, IDC_KATP_STATUS_CODE));
            EXPECT_EQ("10", Text(2, IDC_KATP_STATUS_CODE));
            EXPECT_EQ("20", Text(3, IDC_KATP_STATUS_CODE));
            EXPECT_EQ(0x1C, Rec().U8(396));
            EXPECT_EQ(0x1A, Rec().U8(401));
            EXPECT_EQ(1, Rec().U8(320) & 1);
            EXPECT_EQ(BST_CHECKED, d.IsDlgButtonChecked(IDC_KAT_OIRT));
        }
        for (int output = 0; output < (c.type == 88 ? 4 : 2); ++output) {
            // The offsets are ordered so that the first two are the labels of A and B on a
            // two-output card; type 88 adds those of 1B and 2B.
            static constexpr size_t kLabels[] = {21, 827, 67, 873};
            EXPECT_NE("", Rec().Text(kLabels[output], 5)) << output;
        }
        d.DestroyWindow();
    }
}

TEST_F(KarteATwinTest, ReadOfTheFourOutputCardRefreshesEveryLabel) {
    sim::Card& card = Twin(88, 0x39);
    // 2B's frequency now names a table row, 1B's names none.
    const int row = 30;
    // Takes the frequency of a real table row so that the lookup after the read must find its
    // name. The high BCD pair goes to the higher offset, as in the record.
    const uint16_t f = Project().channels.rows[row].Frequency(0);
    sim::TwinConfigByte(card, 839) = static_cast<uint8_t>(f >> 8);
    sim::TwinConfigByte(card, 838) = static_cast<uint8_t>(f);
    // 0x9999 reads as 999,9, a frequency meant to match no row, so 1B has to become "free".
    sim::TwinConfigByte(card, 33) = 0x99, sim::TwinConfigByte(card, 32) = 0x99;
    Rec().SetText(873, 5, "OLD");
    Rec().SetText(72, 10, "keep");  // behind 1B's label
    // Set beforehand so that the read must actively clear it for a card of main version 0x39.
    Rec().U8(320) = 1;
    Karte_A_TWIN_Sheet& d = Open();
    d.Press(IDC_KAT_READ);
    // Only four characters are compared because this five-byte field keeps no more of the name
    // here, whereas the label of 1A is compared with up to five.
    EXPECT_EQ(ChannelRowName(row, 0).substr(0, 4), Rec().Text(873, 5));
    EXPECT_EQ("free", Rec().Text(67, 5));
    EXPECT_EQ("keep", Rec().Text(72, 10));
    // Main version 0x39: no new OIRT hardware.
    EXPECT_EQ(0, Rec().U8(320) & 1);
    EXPECT_EQ(BST_UNCHECKED, d.IsDlgButtonChecked(IDC_KAT_OIRT));
    EXPECT_FALSE(Shown(0, IDC_KATP_OIRT_CARRIER1));
}

TEST_F(KarteATwinTest, ReadThatBreaksOffAfterTheSwitchingTimesHasNamedTheOutputs) {
    const int row = 30;
    const uint16_t f = Project().channels.rows[row].Frequency(0);
    for (uint8_t type : {87, 88}) {
        SCOPED_TRACE(int(type));
        sim::Card& card = Twin(type);
        sim::TwinConfigByte(card, 37) = static_cast<uint8_t>(f >> 8);
        sim::TwinConfigByte(card, 36) = static_cast<uint8_t>(f);
        // The card rejects the level query, the step after the configuration and switching times.
        // Types 87 and 88 are used because they are the ones that send it.
        card.subCommands.unsupported.insert(0xA4);
        Rec().SetText(21, 5, "OLD");
        Karte_A_TWIN_Sheet& d = Open();
        // The failing query raises prompts this test does not specify, so they are answered
        // automatically, but just for this one press.
        host.AnswerUnexpectedCautiously(true);
        d.Press(IDC_KAT_READ);
        host.AnswerUnexpectedCautiously(false);
        EXPECT_EQ(f, Rec().U8(37) << 8 | Rec().U8(36));
        EXPECT_EQ(ChannelRowName(row, 0).substr(0, 5), Rec().Text(21, 5));
        d.DestroyWindow();
        host.ClearPrompts();
    }
}

TEST_F(KarteATwinTest, ProgramCardSendsInTheCardsOrderAndWaits) {
    struct Case {
        uint8_t type;
        // With 0 the card's levels are fetched (0xE7A4) before they are sent (0xE7A5), so that
        // levels the project does not know are not overwritten; with 1 the fetch is skipped.
        uint8_t levelRead;
        std::vector<int> commands;
    } const cases[] = {
        {80, 0, {0x42, 0x40, 0xE6, 0xE7A1, 0x03, 0xE8}},
        {86, 0, {0x42, 0x40, 0xE6, 0x03, 0xE8}},
        {87, 0, {0x42, 0x40, 0xE6, 0xE7A4, 0xE7A1, 0xE7A5, 0x03, 0xE8}},
        {87, 1, {0x42, 0x40, 0xE6, 0xE7A1, 0xE7A5, 0x03, 0xE8}},
        {88, 0, {0x42, 0x40, 0xE6, 0xE7A4, 0xE7A5, 0x03, 0xE8}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.type) << " " << int(c.levelRead));
        sim::Card& card = Twin(c.type);
        Rec().U8(395) = c.levelRead;
        Rec().U8(254) = 1, Rec().U8(256) = 0x21, Rec().U8(255) = 0x45;
        Rec().U8(258) = 0x06, Rec().U8(257) = 0x30, Rec().U8(260) = 0x11, Rec().U8(259) = 0x20;
        if (c.type == 88) {
            Rec().U8(320) = 1;
            Rec().U8(397) = 0x65, Rec().U8(398) = 0x62;
        }
        card.status = {0x00, 0x01, 0, 0};
        Karte_A_TWIN_Sheet& d = Open();
        headEnd.ClearReceived();
        d.Press(IDC_KAT_PROGRAM);
        EXPECT_EQ(c.commands, Commands());
        EXPECT_TRUE(host.Prompts().empty());
        const auto& sent = headEnd.Received();
        const auto& ticks = headEnd.ReceivedTicks();
        // The configuration write is the last telegram but one; the closing status query follows
        // it.
        const size_t write = sent.size() - 2;
        ASSERT_EQ(0x03, sent[write][4]);
        EXPECT_EQ(32, sent[write][2]);
        // Bytes 26 to 39 fill telegram positions 7 to 20, and the nine from 833 on follow directly
        // at 21 to 29. Changing either range shifts the other.
        for (int i = 0; i < 14; ++i) EXPECT_EQ(Rec().U8(26 + i), sent[write][7 + i]) << i;
        for (int i = 0; i < 9; ++i) EXPECT_EQ(Rec().U8(833 + i), sent[write][21 + i]) << i;
        // The editor must let at least 5000 ticks pass between the write and the status query; the
        // upper bound catches a wait that is applied twice.
        EXPECT_GE(ticks.back() - ticks[write], 5000u);
        EXPECT_LT(ticks.back() - ticks[write], 5200u);
        for (const Bytes& t : sent) {
            if (t[4] == 0xE7 && t[8] == 0xA1) {  // hours first, the frequency low pair first
                EXPECT_EQ((Bytes{8, 0xA1, 1, 0x21, 0x45, 0x06, 0x30, 0x20, 0x11}),
                          Bytes(t.begin() + 7, t.begin() + 16));
            }
            // Position 7 counts the bytes that follow it, including the sub-command: 8 in the
            // switching-time telegram above, 11 here. The OIRT carriers of 1A come at positions 10
            // and 11.
            if (t[4] == 0xE7 && t[8] == 0xA5 && c.type == 88) {
                EXPECT_EQ(11, t[7]);
                EXPECT_EQ(0x65, t[10]);
                EXPECT_EQ(0x62, t[11]);
            }
        }
        // The card has the record; nothing is read back but the status.
        EXPECT_EQ(Rec().U8(37), sim::TwinConfigByte(card, 37));
        EXPECT_EQ(1, Project().cardStatus[0].ValidMark(kSlot, 1));
        EXPECT_EQ(0, d.Ctrl<ProgressBar>(IDC_KAT_PROGRESS).GetPos());
        d.DestroyWindow();
    }
}

TEST_F(KarteATwinTest, OirtWithoutTheNewHardwareIsRefusedBeforeAnyWrite) {
    Twin(88, 0x39);
    Rec().U8(320) = 1;
    Karte_A_TWIN_Sheet& d = Open();
    headEnd.ClearReceived();
    host.Expect("Information", IDOK);
    d.Press(IDC_KAT_PROGRAM);
    // Only the opening queries went out; the refusal comes before levels or configuration are
    // sent.
    EXPECT_EQ((std::vector<int>{0x42, 0x40, 0xE6}), Commands());
    EXPECT_EQ("No new OIRT-Hardware connected!", host.Prompts().back().text);
    EXPECT_EQ(MB_OK | MB_ICONINFORMATION, host.Prompts().back().type);
    EXPECT_TRUE(d.HasHandle());
}

TEST_F(KarteATwinTest, RefusedCarrierOrTypeMismatchSendsNothing) {
    Twin(80);
    Karte_A_TWIN_Sheet& d = Open();
    headEnd.ClearReceived();
    Type(0, IDC_KATP_CARRIER2, "12");
    host.Expect("Wrong input (Channel A)!", IDOK);
    d.Press(IDC_KAT_PROGRAM);
    // Input is checked before the line is used, so a refused carrier costs no telegram at all,
    // unlike the type mismatch below, which needs the card's answer.
    EXPECT_TRUE(headEnd.Received().empty());
    // Corrected so that the second press gets past the input check and reaches the comparison of
    // card types.
    Type(0, IDC_KATP_CARRIER2, "5,742");
    headEnd.UnitAt(3)->Insert(kSlot, 85);
    host.Expect("3. Plug-in card", IDOK);
    d.Press(IDC_KAT_PROGRAM);
    EXPECT_EQ((std::vector<int>{0x42, 0x40, 0xE6}), Commands());
}

TEST_F(KarteATwinTest, EmptySlotIsNotAddressable) {
    Twin(87);
    headEnd.UnitAt(3)->slots[kSlot] = sim::Card{};
    const CardRecord before = Rec();
    Karte_A_TWIN_Sheet& d = Open();
    host.Expect("The card is not addressable!", IDOK);
    d.Press(IDC_KAT_READ);
    // A failed read must leave the whole record as it was, not just the bytes shown on the pages.
    EXPECT_EQ(0, std::memcmp(before.Bytes(), Rec().Bytes(), sizeof(CardRecord)));
    host.Expect("The card is not addressable!", IDOK);
    d.Press(IDC_KAT_PROGRAM);
    EXPECT_TRUE(Sent(0x03).empty());
}

TEST_F(KarteATwinTest, TakeOverYesReopensThroughTheRegistryNoKeepsThePages) {
    RegisterCardEditors();
    for (int type : {80, 83, 85, 86, 87, 88})
        EXPECT_EQ("Karte_A_TWIN_Sheet", FindCardEditor(type)->className) << type;

    // No: the editor stays with what was typed on its pages.
    Twin(80);
    headEnd.UnitAt(3)->Insert(kSlot, 88);
    Karte_A_TWIN_Sheet& d = Open();
    Type(1, IDC_KATP_CARRIER1, "6,5");
    host.Expect("Card type Analog Twin 88 identified!", IDNO);
    d.Press(IDC_KAT_READ);
    EXPECT_TRUE(d.HasHandle());
    EXPECT_EQ("6,5", Text(1, IDC_KATP_CARRIER1));
    EXPECT_EQ(80, Rec().Type());
    d.DestroyWindow();

    // Yes: closed without a collect, opened again for type 88, which reads at its first tick.
    Twin(80);
    // A name that exists only in the project; it must still be there after the editor has been
    // reopened and the new card read.
    Rec().SetName(0, "Planned");
    headEnd.UnitAt(3)->Insert(kSlot, 88);
    sim::PlaceAnalogTwinCard(*headEnd.UnitAt(3), kSlot, 88);
    int opened = 0;
    // Both callbacks are registered before the dispatcher runs and are used in order, the first
    // for the type 80 sheet and the second for the one that replaces it.
    host.ExpectDialog(IDD_KARTE_A_TWIN, [&](Dialog& first) {
        ++opened;
        auto& sheet = static_cast<Karte_A_TWIN_Sheet&>(first);
        // A carrier of 4 would be refused by a collect. The first editor closing without that
        // prompt shows that answering Yes skips the collect.
        sheet.Page(0).Ctrl<Edit>(IDC_KATP_CARRIER1).UserType("4");  // would be refused
        host.Expect("Card type Analog Twin 88 identified!", IDYES);
        first.Press(IDC_KAT_READ);
    });
    host.ExpectDialog(IDD_KARTE_A_TWIN, [&](Dialog& second) {
        ++opened;
        EXPECT_EQ(4, static_cast<Karte_A_TWIN_Sheet&>(second).Sheet()->GetPageCount());
        headEnd.ClearReceived();
        // The first tick performs the pending read and resets the flag, so the reopened sheet
        // reads the card once without a button press.
        host.RunFor(100);
        EXPECT_EQ(0, ReopenEditorFlag);
        // The fourth telegram tells a read from a write: after the three opening queries a read of
        // type 88 sends 0x00, while programming would send 0xE7A4.
        EXPECT_EQ(0x00, Commands().at(3));
        second.Press(IDOK);
    });
    DispatchCardEditor(0, kSlot);
    EXPECT_EQ(2, opened);
    EXPECT_EQ(88, Rec().Type());
    EXPECT_EQ("Planned", Rec().NameText(0));
    EXPECT_TRUE(host.PromptTexts().size() >= 1);
}

TEST_F(KarteATwinTest, LevelButtonOnAPage) {
    Twin(87);
    Open();
    // Set inside the callback, so the test fails if the button opens no dialog at all.
    bool opened = false;
    host.ExpectDialog(IDD_LEVEL_ADJUST, [&](Dialog& level) {
        opened = true;
        level.UserEscape();
    });
    Page(1).Press(IDC_KATP_LEVEL);
    EXPECT_TRUE(opened);
}

// In a project whose levels were never read, a level chosen in the level dialog and kept with
// Close is what the next Program card sends: the card's own are not read over it.
TEST_F(KarteATwinTest, LevelChosenInTheDialogIsWhatProgramCardSends) {
    sim::Card& card = Twin(87);
    // Marks the levels as not yet read. Left like this, programming would fetch the card's levels
    // first and replace the chosen one.
    Rec().U8(395) = 0;
    Rec().U8(396) = 0;
    card.status = {0x00, 0x01, 0, 0};
    Karte_A_TWIN_Sheet& d = Open();
    host.ExpectDialog(IDD_LEVEL_ADJUST, [&](Dialog& level) {
        level.Ctrl<ComboBox>(IDC_LEVEL_A).UserSelect(10);  // -5.0 dB
        level.Press(IDOK);
    });
    Page(1).Press(IDC_KATP_LEVEL);
    headEnd.ClearReceived();
    d.Press(IDC_KAT_PROGRAM);
    // Collects the level from each 0xE7A5 telegram, so the comparison below covers both the value
    // and the fact that it was sent once.
    std::vector<int> levelsSent;
    for (const Bytes& t : headEnd.Received())
        if (t[4] == 0xE7 && t[8] == 0xA5) levelsSent.push_back(t[9]);
    EXPECT_EQ(std::vector<int>{10}, levelsSent);
    const std::vector<int> commands = Commands();
    EXPECT_EQ(commands.end(), std::find(commands.begin(), commands.end(), 0xE7A4));
    EXPECT_EQ(10, Rec().U8(396));
    EXPECT_TRUE(host.Prompts().empty());
    d.DestroyWindow();
}

TEST_F(KarteATwinTest, ProgramCardThroughAPseudoTerminal) {
    // Ends the test if no pseudo-terminal can be set up, since the rest is only of interest over
    // that connection.
    ASSERT_TRUE(UsePseudoTerminal());
    sim::Card& card = Twin(80);
    Rec().U8(254) = 1;
    Karte_A_TWIN_Sheet& d = Open();
    Type(1, IDC_KATP_CARRIER1, "6,5");
    d.Options().Ctrl<Edit>(IDC_KATO_TIME2).UserType("22:15");
    d.Press(IDC_KAT_PROGRAM);
    EXPECT_TRUE(host.Prompts().empty());
    // "6,5" is stored as the digits 6500, so the high byte is 0x65 and the low byte 0x00.
    EXPECT_EQ(0x65, sim::TwinConfigByte(card, 837));
    EXPECT_EQ(0x00, sim::TwinConfigByte(card, 836));
    // The times are written with 0xA1 and found in the block the card answers 0xA0 from: switching
    // on, first time 00:00, second time 22:15, then the empty frequency.
    EXPECT_EQ((std::vector<uint8_t>{1, 0, 0, 0x22, 0x15, 0, 0}),
              (card.subCommands.blocks[{0xA0, 0}]));
}

// A free second output lies 7 MHz from the first as the first is stored: "295,75" is 295,7.
TEST_F(KarteATwinTest, FreePartnerFollowsTheFirstOutputAsStored) {
    Twin(87);
    Rec().SetLabel(0, "free");
    Rec().U8(37) = 0x29, Rec().U8(36) = 0x00;  // 290,0
    Karte_A_TWIN_Sheet& d = Open();
    Type(0, IDC_KATP_OUTPUT_FREQUENCY, "295,75");
    host.RunFor(100);
    EXPECT_EQ("302,7", Text(1, IDC_KATP_OUTPUT_FREQUENCY));
    d.Press(IDOK);
    // The partner is worked out from the stored 295,7 and not from the typed 295,75, which gives
    // 302,7 on the page and 0x3027 in the record. Otherwise the stored pair could end up not
    // exactly 7,0 MHz apart.
    EXPECT_EQ(0x2957, Rec().OutputFrequency(0));
    EXPECT_EQ(0x3027, Rec().OutputFrequency(1));  // 7,0 MHz above the first
    // From 300 MHz: 8 MHz above "4712", which the store keeps as 471,2.
    Open();
    Type(0, IDC_KATP_OUTPUT_FREQUENCY, "4712");
    host.RunFor(100);
    EXPECT_EQ("479,2", Text(1, IDC_KATP_OUTPUT_FREQUENCY));
}

}  // namespace
}  // namespace koprana
