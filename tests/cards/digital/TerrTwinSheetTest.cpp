/*
 * Opens the terrestrial editor sheet modeless on a simulated card and checks how its pages, the
 * card record and the telegrams follow each other. A frequency is stored as four decimal digits in
 * tenths of a MHz, low byte first, so 474,0 is 0x4740; channel A's fields start near +27 and B's
 * near +833. List changes take effect only at a timer tick, so tests run the host for 100 before
 * they look at the result. OK writes the pages to the record and destroys the window, while the
 * read and program buttons exchange the record with the card.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "cards/common/CardDialogFixture.h"
#include "cards/common/CardEditorRegistry.h"
#include "cards/digital/Karte_Terr_Twin_Sheet.h"
#include "resources/LevelTemplates.h"
#include "resources/TransmodulatorTemplates.h"
#include "toolkit/PropertySheet.h"

namespace koprana {
namespace {

class TerrTwinSheetTest : public CardDialogTest {
protected:
    // Both are globals, so each test starts with them cleared.
    TerrTwinSheetTest() {
        ReopenEditorFlag = 0;
        UnitSettingsPending = 0;
    }

    // The row of the built-in channel plan named `name`.
    static const ChannelRow& Row(const std::string& name) {
        const ChannelTable& t = Project().channels;
        for (int r = 0; r < t.rowCount; ++r)
            if (t.rows[r].Name(0) == name) return t.rows[r];
        // Records the failure but still returns a row, so the caller has a valid reference and the
        // test goes on to report.
        ADD_FAILURE() << name;
        return t.rows[0];
    }
    // Takes the offset of the high byte; the low byte goes one below it. With 28 and 0x4740, +28
    // becomes 0x47 and +27 becomes 0x40.
    static void PutWord(CardRecord& rec, size_t high, uint16_t word) {
        rec.U8(high) = static_cast<uint8_t>(word >> 8);
        rec.U8(high - 1) = static_cast<uint8_t>(word);
    }
    // A DVB card on K 21 in, K 22 out (the rows' second column), 8 MHz, AGC auto.
    sim::Card& Terr(uint8_t type) {
        sim::Card& card = Place(type);
        for (int ch = 0; ch < 2; ++ch) {
            const size_t b = ch == 0 ? 0 : 806;
            Rec().SetName(ch, ch == 0 ? "Mux A" : "Mux B");
            Rec().SetLabel(ch, "K 22");
            PutWord(Rec(), ch == 0 ? 28 : 834, Row("K 21").Frequency(1));
            PutWord(Rec(), ch == 0 ? 37 : 849, Row("K 22").Frequency(1));
            // The upper half holds the bandwidth, 0x10 for 7 MHz and 0x20 for 8 MHz; a clear bit 0
            // means automatic AGC.
            Rec().U8(ch == 0 ? 41 : 843) = 0x20;
            (void)b;
        }
        return card;
    }
    Karte_Terr_Twin_Sheet& Open() {
        // The sheet is modeless, so the fixture has to own it beyond this call. Opening another
        // one replaces and destroys the previous editor.
        editor_ = std::make_unique<Karte_Terr_Twin_Sheet>();
        EXPECT_TRUE(editor_->Create());
        return *editor_;
    }
    Karte_Terr_Twin_Page& Page(int ch) { return editor_->Page(ch); }
    ComboBox& Combo(int ch, int id) { return Page(ch).Ctrl<ComboBox>(id); }
    std::string Text(int ch, int id) { return Page(ch).GetDlgItemText(id); }
    bool Enabled(int ch, int id) { return Page(ch).GetDlgItem(id)->IsWindowEnabled(); }
    bool Shown(int ch, int id) { return Page(ch).GetDlgItem(id)->IsWindowVisible(); }
    std::vector<int> Commands() {
        std::vector<int> out;
        // Byte 4 of a telegram is its command.
        for (const Bytes& t : headEnd.Received()) out.push_back(t[4]);
        return out;
    }

    std::unique_ptr<Karte_Terr_Twin_Sheet> editor_;
};

TEST_F(TerrTwinSheetTest, TabsByType) {
    struct Case {
        uint8_t type;
        std::vector<std::string> tabs;
    } const cases[] = {{109, {"Parameters"}},
                       {160, {"Channel A", "Channel B"}},
                       {161, {"Channel A", "Channel B"}}};
    for (const Case& c : cases) {
        Terr(c.type);
        Karte_Terr_Twin_Sheet& d = Open();
        std::vector<std::string> tabs;
        for (int i = 0; i < d.Sheet()->GetPageCount(); ++i)
            tabs.push_back(d.Sheet()->GetTabText(i));
        EXPECT_EQ(c.tabs, tabs);
        EXPECT_EQ(0, d.Sheet()->GetActiveIndex());
        EXPECT_EQ(c.type == 161, Shown(0, IDC_TTP_RF_FILTER));
        EXPECT_EQ(c.type == 161, Shown(0, IDC_TTP_RF_FILTER_LABEL));
        // Closes the sheet before the next type is placed and opened.
        d.DestroyWindow();
    }

    // A one-channel card never touches channel B.
    Terr(109);
    // A pattern over all of channel B's bytes, +806 to +851, so that any write by the one-page
    // sheet shows up.
    for (size_t off = 806; off < 852; ++off) Rec().U8(off) = 0xA5;
    const CardRecord before = Rec();
    Karte_Terr_Twin_Sheet& d = Open();
    d.Press(IDOK);
    EXPECT_FALSE(d.HasHandle());
    EXPECT_EQ(0, std::memcmp(before.Bytes() + 806, Rec().Bytes() + 806, 852 - 806));
}

// Builds a record from list positions, checks what the page shows and expects OK to give back the
// same bytes.
TEST_F(TerrTwinSheetTest, ShowAndCollectGiveTheRecordBack) {
    struct Case {
        uint8_t type;
        int channel;
        bool pal;
        int agc;  // list index
        int bandwidth;
        bool filterOff, off;
        const char* agcText;
    } const cases[] = {
        {109, 0, false, 0, 1, false, false, "     auto"},
        {109, 0, true, 1, 0, false, true, "    0.0 dB"},
        {160, 0, false, 2, 0, false, false, "  - 3.0 dB"},
        {160, 1, true, 4, 1, false, true, "  - 9.0 dB"},
        {161, 0, true, 5, 1, true, false, "- 12.0 dB"},
        {161, 1, false, 11, 0, true, true, "- 30.0 dB"},
        {161, 1, true, 9, 1, false, false, "- 24.0 dB"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.type) << " channel " << c.channel << " agc "
                                        << c.agc << (c.pal ? " PAL" : " DVB"));
        Terr(c.type);
        // Channel rows hold the PAL frequency in column 0 and the DVB frequency in column 1; for K
        // 21 these are 471,2 and 474,0.
        const int column = c.pal ? 0 : 1;
        const size_t flags = c.channel == 0 ? 29 : 835, agc = c.channel == 0 ? 40 : 842,
                     bw = c.channel == 0 ? 41 : 843;
        // Bit 5 is PAL, bit 4 switches the channel off and bit 6 switches the RF filter off, so
        // the "active" box shows the inverse of its bit.
        Rec().U8(flags) = static_cast<uint8_t>((c.pal ? 0x20 : 0) | (c.off ? 0x10 : 0) |
                                               (c.filterOff ? 0x40 : 0));
        PutWord(Rec(), c.channel == 0 ? 28 : 834, Row("K 21").Frequency(column));
        PutWord(Rec(), c.channel == 0 ? 37 : 849, Row("K 22").Frequency(column));
        // List entry 0 is automatic; the others are steps of 3 dB. Entry 5 stores (5 - 1) * 3 = 12
        // and is shown as - 12.0 dB.
        Rec().U8(agc) = static_cast<uint8_t>(c.agc > 0 ? (c.agc - 1) * 3 : 0);
        // Bit 0 marks a manual AGC, which tells a stored 0 dB (entry 1) from automatic (entry 0).
        // 8 MHz with a manual AGC gives 2 * 16 + 1 = 0x21.
        Rec().U8(bw) = static_cast<uint8_t>((c.bandwidth + 1) * 16 | (c.agc > 0 ? 1 : 0));
        const CardRecord before = Rec();
        Karte_Terr_Twin_Sheet& d = Open();
        const int ch = c.channel;
        EXPECT_EQ(c.pal ? "PAL" : "DVB", Combo(ch, IDC_TTP_MODE).Text());
        EXPECT_EQ(c.pal ? "Program name:" : "Program packet:", Text(ch, IDC_TTP_NAME_LABEL));
        EXPECT_EQ("K 21", Combo(ch, IDC_TTP_INPUT_CHANNEL).Text());
        // The frequency matches a channel row, so it follows from the channel and cannot be
        // edited.
        EXPECT_FALSE(Enabled(ch, IDC_TTP_INPUT_FREQUENCY));
        EXPECT_EQ(c.pal ? "471,2" : "474,0", Text(ch, IDC_TTP_INPUT_FREQUENCY));
        EXPECT_EQ(c.agcText, Combo(ch, IDC_TTP_AGC).Text());
        EXPECT_EQ(c.bandwidth == 0 ? "7 MHz" : "8 MHz", Combo(ch, IDC_TTP_BANDWIDTH).Text());
        EXPECT_EQ("K 22", Text(ch, IDC_TTP_OUTPUT_CHANNEL));
        EXPECT_EQ(c.pal ? "479,2" : "482,0", Text(ch, IDC_TTP_OUTPUT_FREQUENCY));
        EXPECT_EQ(!c.off, Page(ch).IsDlgButtonChecked(IDC_TTP_ACTIVE) == BST_CHECKED);
        if (c.type == 161) {
            EXPECT_EQ(c.filterOff ? "No" : "Yes", Combo(ch, IDC_TTP_RF_FILTER).Text());
        }
        d.Press(IDOK);
        EXPECT_FALSE(d.HasHandle());
        // Both bytes of each frequency are compared, next to flags, AGC and bandwidth.
        for (size_t off :
             {flags, agc, bw, size_t(c.channel == 0 ? 27 : 833), size_t(c.channel == 0 ? 28 : 834),
              size_t(c.channel == 0 ? 36 : 848), size_t(c.channel == 0 ? 37 : 849)})
            EXPECT_EQ(before.U8(off), Rec().U8(off)) << "+" << off;
        EXPECT_EQ("K 22", Rec().Label(ch));
    }
}

// Typed frequencies are accepted with a comma, a point or no decimals, and are padded to four
// digits: "47" is stored as 0x0470 and "474,5" as 0x4745. On 161 the filter entry 0, "No", sets
// bit 6.
TEST_F(TerrTwinSheetTest, CollectRebuildsFlagsAndStoresTypedFrequencies) {
    struct Case {
        uint8_t type;
        const char* typed;
        uint8_t high, low;
        int filter;  // RF filter list index
        uint8_t flags;
    } const cases[] = {
        {160, "474", 0x47, 0x40, 0, 0x00},    // no filter on 160: "No" sets nothing
        {161, "47", 0x04, 0x70, 0, 0x40},     //
        {161, "474,5", 0x47, 0x45, 1, 0x00},  //
        {109, "474.0", 0x47, 0x40, 0, 0x00},  //
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        Terr(c.type);
        Rec().U8(29) = 0x8F;         // every bit but the mode's is rebuilt
        PutWord(Rec(), 28, 0x1234);  // no row: "free"
        Karte_Terr_Twin_Sheet& d = Open();
        EXPECT_EQ("free", Combo(0, IDC_TTP_INPUT_CHANNEL).Text());
        EXPECT_TRUE(Enabled(0, IDC_TTP_INPUT_FREQUENCY));
        Page(0).Ctrl<Edit>(IDC_TTP_INPUT_FREQUENCY).UserType(c.typed);
        // Only 161 shows the RF filter list; the other types must leave bit 6 clear whatever was
        // stored.
        if (c.type == 161) Combo(0, IDC_TTP_RF_FILTER).UserSelect(c.filter);
        Combo(0, IDC_TTP_AGC).UserSelect(0);
        d.Press(IDOK);
        EXPECT_EQ(c.high, Rec().U8(28));
        EXPECT_EQ(c.low, Rec().U8(27));
        EXPECT_EQ(c.flags, Rec().U8(29));
        EXPECT_EQ(0, Rec().U8(40));
        // With automatic AGC bit 0 is clear, which leaves just the 8 MHz code.
        EXPECT_EQ(0x20, Rec().U8(41));
    }
}

TEST_F(TerrTwinSheetTest, MatchingRowNotInTheListLeavesFreeOpen) {
    Terr(160);
    ChannelTable& table = Project().channels;
    // Row gives a const reference, but the row has to be renamed in the project's own table.
    ChannelRow& hidden = const_cast<ChannelRow&>(Row("K 30"));
    // The row keeps its frequency but drops out of the list, so the frequency still finds a row
    // that cannot be selected.
    hidden.SetText(ChannelRow::kName2, ChannelRow::kTextWidth, "----");
    PutWord(Rec(), 28, hidden.Frequency(1));
    Open();
    EXPECT_EQ("free", Combo(0, IDC_TTP_INPUT_CHANNEL).Text());
    EXPECT_TRUE(Enabled(0, IDC_TTP_INPUT_FREQUENCY));
    (void)table;
    // Puts the built-in plan back after the renamed row.
    LoadBuiltInChannelTable(Project().channels);
}

TEST_F(TerrTwinSheetTest, InputChannelChangeActsAtTheNextTick) {
    Terr(161);
    Karte_Terr_Twin_Sheet& d = Open();
    (void)d;
    struct Case {
        int ch;
        const char* name;
        const char* frequency;
        const char* bandwidth;
    } const cases[] = {{0, "S 21", "306,0", "8 MHz"},
                       {1, "K 12", "226,5", "7 MHz"},
                       {0, "K 69", "858,0", "8 MHz"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ComboBox& channels = Combo(c.ch, IDC_TTP_INPUT_CHANNEL);
        // Clears the selection first, so that a bandwidth seen after the tick was set by the
        // channel change.
        Combo(c.ch, IDC_TTP_BANDWIDTH).SetCurSel(-1);
        channels.UserSelect(channels.FindStringExact(-1, c.name));
        EXPECT_EQ("474,0", Text(c.ch, IDC_TTP_INPUT_FREQUENCY));  // not before the tick
        host.RunFor(100);
        EXPECT_EQ(c.frequency, Text(c.ch, IDC_TTP_INPUT_FREQUENCY));
        EXPECT_EQ(c.bandwidth, Combo(c.ch, IDC_TTP_BANDWIDTH).Text());
        EXPECT_FALSE(Enabled(c.ch, IDC_TTP_INPUT_FREQUENCY));
        // Restores the starting text, because channel A comes up again in a later row and is
        // checked for 474,0 before its tick.
        Page(c.ch).SetDlgItemText(IDC_TTP_INPUT_FREQUENCY, "474,0");
    }
    ComboBox& channels = Combo(0, IDC_TTP_INPUT_CHANNEL);
    // The last entry is "free", which opens the frequency for typing.
    channels.UserSelect(channels.GetCount() - 1);
    host.RunFor(100);
    EXPECT_TRUE(Enabled(0, IDC_TTP_INPUT_FREQUENCY));

    // One action per tick: A's channel, then A's mode, then B's channel.
    channels.UserSelect(channels.FindStringExact(-1, "K 40"));
    Combo(0, IDC_TTP_MODE).UserSelect(1);
    ComboBox& channelsB = Combo(1, IDC_TTP_INPUT_CHANNEL);
    channelsB.UserSelect(channelsB.FindStringExact(-1, "K 50"));
    host.RunFor(100);
    EXPECT_EQ("626,0", Text(0, IDC_TTP_INPUT_FREQUENCY));
    // The mode change is still pending after the first tick, so the PAL bit is not yet set.
    EXPECT_EQ(0, Rec().U8(29) & 0x20);
    host.RunFor(100);
    EXPECT_EQ(0x20, Rec().U8(29) & 0x20);
    // Channel B's change waits for the third tick, although it was selected before the first.
    EXPECT_EQ("474,0", Text(1, IDC_TTP_INPUT_FREQUENCY));
    host.RunFor(100);
    EXPECT_EQ("706,0", Text(1, IDC_TTP_INPUT_FREQUENCY));
}

TEST_F(TerrTwinSheetTest, ModeChangeKeepsTheChannelsInBothDirections) {
    Terr(160);
    Karte_Terr_Twin_Sheet& d = Open();
    (void)d;
    // DVB to PAL: K 21 in and K 22 out stay K 21 and K 22, at their vision carriers.
    Combo(0, IDC_TTP_MODE).UserSelect(1);
    host.RunFor(100);
    EXPECT_EQ("Program name:", Text(0, IDC_TTP_NAME_LABEL));
    EXPECT_EQ("K 21", Combo(0, IDC_TTP_INPUT_CHANNEL).Text());
    EXPECT_EQ("471,2", Text(0, IDC_TTP_INPUT_FREQUENCY));
    // The switch to PAL also moves the bandwidth from 8 to 7 MHz.
    EXPECT_EQ("7 MHz", Combo(0, IDC_TTP_BANDWIDTH).Text());
    EXPECT_EQ("K 22", Rec().Label(0));
    // The output frequency in the record moves to the row's PAL value too, so that K 22 still
    // names it.
    EXPECT_EQ(Row("K 22").Frequency(0), Rec().U8(37) << 8 | Rec().U8(36));
    EXPECT_EQ("479,2", Text(0, IDC_TTP_OUTPUT_FREQUENCY));
    EXPECT_EQ("K 22", Text(0, IDC_TTP_OUTPUT_CHANNEL));

    // And back.
    Combo(0, IDC_TTP_MODE).UserSelect(0);
    host.RunFor(100);
    EXPECT_EQ("K 21", Combo(0, IDC_TTP_INPUT_CHANNEL).Text());
    EXPECT_EQ("474,0", Text(0, IDC_TTP_INPUT_FREQUENCY));
    EXPECT_EQ("K 22", Rec().Label(0));
    EXPECT_EQ(Row("K 22").Frequency(1), Rec().U8(37) << 8 | Rec().U8(36));
    EXPECT_EQ("482,0", Text(0, IDC_TTP_OUTPUT_FREQUENCY));

    // "free" keeps the typed frequency; an output between two channels takes the next one.
    ComboBox& channels = Combo(1, IDC_TTP_INPUT_CHANNEL);
    channels.UserSelect(channels.GetCount() - 1);
    host.RunFor(100);
    Page(1).Ctrl<Edit>(IDC_TTP_INPUT_FREQUENCY).UserType("500,5");
    Rec().SetLabel(1, "free");
    // The output field is enabled by hand, so that a frequency between two channels can be typed.
    Page(1).GetDlgItem(IDC_TTP_OUTPUT_FREQUENCY)->EnableWindow(true);
    // 483,0 lies between K 22 at 482,0 and K 23 at 490,0, so the mode change takes K 23.
    Page(1).Ctrl<Edit>(IDC_TTP_OUTPUT_FREQUENCY).UserType("483,0");
    Combo(1, IDC_TTP_MODE).UserSelect(1);
    host.RunFor(100);
    EXPECT_EQ("free", Combo(1, IDC_TTP_INPUT_CHANNEL).Text());
    EXPECT_EQ("500,5", Text(1, IDC_TTP_INPUT_FREQUENCY));
    EXPECT_TRUE(Enabled(1, IDC_TTP_INPUT_FREQUENCY));
    EXPECT_EQ("K 23", Rec().Label(1));
}

TEST_F(TerrTwinSheetTest, ReadCardSequence) {
    sim::Card& card = Terr(161);
    // The first byte is channel A's status and the second channel B's; each page turns its own
    // into a message, and B shows the code as hexadecimal 12.
    card.status = {0x01, 0x12, 0, 0};
    card.hardware = 0x02;
    card.firmware = 0x14;
    // The low byte comes first on the card as well: 0x60, 0x30 is 0x3060, or 306,0, which is S 21.
    card.config[1] = 0x60;  // the card's channel A input: 306,0
    card.config[2] = 0x30;
    Karte_Terr_Twin_Sheet& d = Open();
    // Drops what opening the sheet may have sent, so the list below holds the requests of the
    // button alone.
    headEnd.ClearReceived();
    d.Press(IDC_TTS_READ);
    EXPECT_EQ((std::vector<int>{0x42, 0x40, 0xE6, 0x00, 0xE8}), Commands());
    EXPECT_EQ("02.14", d.GetDlgItemText(IDC_TTS_VERSION));
    EXPECT_EQ("S 21", Combo(0, IDC_TTP_INPUT_CHANNEL).Text());
    EXPECT_EQ("Channel filter not installed!", Text(0, IDC_TTP_STATUS_MESSAGE));
    EXPECT_EQ("Hardware Error!", Text(1, IDC_TTP_STATUS_MESSAGE));
    EXPECT_EQ("12", Text(1, IDC_TTP_STATUS_CODE));
    // The progress bar and the status line are reset once the sequence has finished.
    EXPECT_EQ(0, d.Ctrl<ProgressBar>(IDC_TTS_PROGRESS).GetPos());
    EXPECT_EQ("", d.GetDlgItemText(IDC_TTS_STATUS_LINE));
    EXPECT_TRUE(host.Prompts().empty());
}

TEST_F(TerrTwinSheetTest, ProgramCardSequenceAndWaits) {
    sim::Card& card = Terr(160);
    Karte_Terr_Twin_Sheet& d = Open();
    // The edits are made on the second page only; programming has to collect them from there
    // before it writes.
    Page(1).Ctrl<Edit>(IDC_TTP_NAME).UserType("Regional");
    Page(1).Ctrl<CheckBox>(IDC_TTP_ACTIVE).UserClick();
    headEnd.ClearReceived();
    d.Press(IDC_TTS_PROGRAM);
    EXPECT_TRUE(host.Prompts().empty());
    // The same order as reading, with the write 0x03 in place of the read 0x00.
    EXPECT_EQ((std::vector<int>{0x42, 0x40, 0xE6, 0x03, 0xE8}), Commands());
    EXPECT_EQ("Regional", Rec().NameText(1));
    EXPECT_EQ(0x10, Rec().U8(835));
    const std::vector<Bytes> writes = Sent(0x03);
    ASSERT_EQ(1u, writes.size());
    EXPECT_EQ(32, writes[0][2]);
    // Index 16 of the card's block mirrors +835; 0x10 is the bit that clearing the "active" box
    // sets.
    EXPECT_EQ(0x10, card.config[21 - 7 + 2]);  // +835 on the card
    const auto& ticks = headEnd.ReceivedTicks();
    // Entry 3 is the write and entry 4 the 0xE8 request after it: the sheet waits at least 4000
    // ticks in between.
    EXPECT_GE(ticks[4] - ticks[3], 4000u);
    EXPECT_LT(ticks[4] - ticks[3], 4200u);
    EXPECT_EQ(0, d.Ctrl<ProgressBar>(IDC_TTS_PROGRESS).GetPos());

    // Another card type is refused before anything is written.
    headEnd.UnitAt(3)->Insert(kSlot, 161);
    // Clears the first write, so that the check below sees only what this attempt sends.
    headEnd.ClearReceived();
    host.Expect("3. Plug-in card", IDOK);
    d.Press(IDC_TTS_PROGRAM);
    EXPECT_TRUE(Sent(0x03).empty());
}

TEST_F(TerrTwinSheetTest, LevelButtonAndRegistry) {
    RegisterCardEditors();
    for (int type : {109, 160, 161})
        EXPECT_EQ("Karte_Terr_Twin_Sheet", FindCardEditor(type)->className);
    Terr(161);
    Open();
    bool opened = false;
    // Has to be queued before the button is pressed, because the level dialog opens and is handled
    // within that press.
    host.ExpectDialog(IDD_LEVEL_ADJUST, [&](Dialog& level) {
        opened = true;
        level.UserEscape();
    });
    Page(0).Press(IDC_TTP_LEVEL);
    EXPECT_TRUE(opened);
}

TEST_F(TerrTwinSheetTest, ProgramCardThroughAPseudoTerminal) {
    ASSERT_TRUE(UsePseudoTerminal());
    sim::Card& card = Terr(161);
    // 0x60 is PAL with the RF filter off; the flags have to pass through the page and arrive on
    // the card unchanged.
    Rec().U8(835) = 0x60;
    Karte_Terr_Twin_Sheet& d = Open();
    d.Press(IDC_TTS_PROGRAM);
    EXPECT_TRUE(host.Prompts().empty());
    EXPECT_EQ(0x60, card.config[16]);  // +835
}

}  // namespace
}  // namespace koprana
