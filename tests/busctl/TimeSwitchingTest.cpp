/*
 * Checks the time-controlled switching of a bus controller: which card channels may be switched or
 * give the time, how times are parsed, stored and shown, and how the clock of the reference card
 * is read. The tests fill the shared project with units and cards, then call the list builder
 * directly or drive the dialog as a user would. Results are read from the dialog's controls, the
 * bus controller settings and the requests that reached a simulated card. Project data, TraceMode
 * and stored rows have to be in place before the dialog is opened, because it takes its lists and
 * first display from them.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "busctl/ModemConfigZeitPatDlg.h"
#include "busctl/TimeSwitchings.h"
#include "comm/CommFixture.h"
#include "platform/LocalTime.h"
#include "resources/BusControllerTemplates.h"
#include "toolkit/Controls.h"
#include "toolkit/WinTypes.h"

namespace koprana {
namespace {

using BCS = BusControllerSettings;

// The helpers build a small project and operate the dialog. Card labels are taken from the channel
// table through First and Second rather than written out, so a label matches its table row
// whatever the built-in names are.
class TimeSwitchingTest : public CommTest {
protected:
    // TraceMode and the local time override are global and would carry over into the next test.
    // The handle is checked because a test may already have closed the window.
    ~TimeSwitchingTest() override {
        if (dialog && dialog->HasHandle()) dialog->DestroyWindow();
        TraceMode = 0;
        SetLocalTimeOverride(std::nullopt);
    }
    BusControllerSettings& Bc() { return Project().busController; }
    static std::string First(int row) { return Project().channels.rows[row].Name(0); }
    static std::string Second(int row) { return Project().channels.rows[row].Name(1); }
    // A card in the project: its type and, per channel, the label, the name and the second
    // name (the first of its program list).
    static void SetCard(int unit, int slot, uint8_t type, const std::string& labelA,
                        const std::string& nameA, const std::string& secondA = "",
                        const std::string& labelB = "", const std::string& nameB = "",
                        const std::string& secondB = "") {
        CardRecord& c = Card(unit, slot);
        // Clears the record first, so a field of an earlier card in this slot cannot show up in
        // the lists.
        c.Clear();
        c.Type() = type;
        c.SetLabel(0, labelA);
        c.SetName(0, nameA);
        c.SetStreamName(0, secondA);
        c.SetLabel(1, labelB);
        c.SetName(1, nameB);
        c.SetStreamName(1, secondB);
        // The channels' program lists hold other names: the receiver-to-PAL cards are named
        // by the streams they put out.
        c.SetProgramName(0, 0, "Transponder A");
        c.SetProgramName(1, 1, "Transponder B");
    }
    // Two units: at bus address 5 an eight-slot unit, at 7 a one-slot unit.
    void TwoUnits() {
        AddUnit(0, 5);
        AddUnit(1, 7, 3);
        // Both outputs are on row 10, so this one card already makes that channel shared and gives
        // two entries, card bytes 0x01 and 0x81.
        SetCard(0, 0, 80, First(10), "Das Erste", "", First(10), "ZDF");
        // Both channels carry the name "Astra 19", but the lists are expected to show the stream
        // names "RTL" and "Pro7".
        SetCard(0, 1, 209, First(10), "Astra 19", "RTL", First(11), "Astra 19", "Pro7");
        // This digital card is labelled from the second name column, whereas the analog cards use
        // the first.
        SetCard(0, 2, 122, Second(12), "Arte", "", Second(12), "3sat");
        // Nothing else is on row 13, so "Solo" must not be offered.
        SetCard(0, 3, 77, First(13), "Solo");
        // Shares row 10 with other cards but has no name, so it must not be offered either.
        SetCard(0, 4, 91, First(10), "");
        // Shares row 11 with "Pro7" of the other unit: sharing counts across units.
        SetCard(1, 0, 104, First(11), "NDR");
        // Lies beyond the single slot of unit 1. It shares row 11 and has a name, so only the slot
        // limit keeps it out of the lists.
        SetCard(1, 1, 77, First(11), "Not in a slot of this unit");
    }
    ModemConfigZeitPatDlg& Open() {
        dialog = std::make_unique<ModemConfigZeitPatDlg>();
        dialog->Create(nullptr);
        return *dialog;
    }
    std::vector<std::string> Items(int id) {
        ComboBox& box = dialog->Ctrl<ComboBox>(id);
        std::vector<std::string> out;
        for (int i = 0; i < box.GetCount(); ++i) out.push_back(box.GetLBText(i));
        return out;
    }
    // The controls of the rows have consecutive ids, so r is added to the id of row 0. Entry 0 is
    // "unassigned" and leaves the time field disabled, which is why a time is typed only for a
    // real channel.
    void Row(int r, int entry, const std::string& time) {
        dialog->Ctrl<ComboBox>(IDC_BCT_ROW_CHANNEL + r).UserSelect(entry);
        if (entry > 0) dialog->Ctrl<Edit>(IDC_BCT_ROW_TIME + r).UserType(time);
    }

    // Owned by the fixture so that Items and Row can reach the controls; Open replaces it, and
    // references from an earlier Open then dangle.
    std::unique_ptr<ModemConfigZeitPatDlg> dialog;
};

}  // namespace

TEST_F(TimeSwitchingTest, CardListsOfferOnlySharedRfChannels) {
    TwoUnits();
    const TimeCardLists lists = BuildTimeCardLists();
    struct Expected {
        const char* name;
        std::string label;
        uint8_t address, unit, card;
    };
    // The entries follow the channel, then unit and slot: row 10, row 11, then row 12. The low
    // bits of the card byte are the slot counted from 1 and 0x80 marks channel B, so channel B in
    // slot 1 gives 0x02 | 0x80 = 0x82.
    const Expected switchable[] = {
        {"Das Erste", First(10), 5, 0, 0x01}, {"ZDF", First(10), 5, 0, 0x81},
        {"RTL", First(10), 5, 0, 0x02},       {"Pro7", First(11), 5, 0, 0x82},
        {"NDR", First(11), 7, 1, 0x01},       {"Arte", Second(12), 5, 0, 0x03},
        {"3sat", Second(12), 5, 0, 0x83},
    };
    // Must be an ASSERT: the loop below indexes the list by the expected count and would run past
    // a shorter one.
    ASSERT_EQ(lists.switchable.size(), std::size(switchable));
    for (size_t i = 0; i < std::size(switchable); ++i) {
        SCOPED_TRACE(i);
        const TimeCardEntry& e = lists.switchable[i];
        EXPECT_EQ(e.name, switchable[i].name);
        EXPECT_EQ(e.label, switchable[i].label);
        EXPECT_EQ(e.busAddress, switchable[i].address);
        EXPECT_EQ(e.unitIndex, switchable[i].unit);
        EXPECT_EQ(e.cardByte, switchable[i].card);
    }
    // Channel B of an analog twin and channel A of a receiver to PAL give the time; the card
    // byte of a reference names no channel.
    ASSERT_EQ(lists.references.size(), 2u);
    EXPECT_EQ(lists.references[0].name, "ZDF");
    EXPECT_EQ(lists.references[0].cardByte, 0x01);
    EXPECT_EQ(lists.references[1].name, "RTL");
    EXPECT_EQ(lists.references[1].cardByte, 0x02);

    // Stored before Open, which has to find the entry for address 5, card 2 again. "none" takes
    // index 0, so the second reference, "RTL", is selection 2.
    Bc().U8(BCS::kTimeRefAddress) = 5;
    Bc().U8(BCS::kTimeRefCard) = 2;
    Open();
    EXPECT_EQ(Items(IDC_BCT_REFERENCE),
              (std::vector<std::string>{"none", First(10) + " - ZDF", First(10) + " - RTL"}));
    EXPECT_EQ(dialog->Ctrl<ComboBox>(IDC_BCT_REFERENCE).GetCurSel(), 2);
    EXPECT_EQ(dialog->GetDlgItemText(IDC_BCT_REFERENCE_TEXT), "005 - 2. Card");
    // Seven switchable channels plus "unassigned" at index 0; list entry n is therefore
    // switchable[n - 1].
    EXPECT_EQ(Items(IDC_BCT_ROW_CHANNEL + 5).size(), 8u);
    EXPECT_EQ(Items(IDC_BCT_ROW_CHANNEL)[7], Second(12) + " - 3sat");
    EXPECT_EQ(Items(IDC_BCT_SWITCHING).back(), "10. Time controlled switching");
    EXPECT_FALSE(dialog->GetDlgItem(IDC_BCT_TEST)->IsWindowVisible());
}

// A channel named with more characters than a label keeps: the cards labelled with its first
// four still share it.
TEST_F(TimeSwitchingTest, ChannelNamesLongerThanTheLabelAreShared) {
    AddUnit(0, 5);
    ChannelRow& row = Project().channels.rows[10];
    // The row is named "SK 21", while the cards below carry its first four characters, "SK 2".
    row.SetText(ChannelRow::kName1, ChannelRow::kTextWidth, "SK 21");
    SetCard(0, 0, 80, "SK 2", "Das Erste", "", "SK 2", "ZDF");
    const TimeCardLists lists = BuildTimeCardLists();
    // Restores the shared channel table before the asserts, since a failing ASSERT leaves the test
    // at once. The lists have already been built by then.
    LoadBuiltInChannelTable(Project().channels);
    ASSERT_EQ(lists.switchable.size(), 2u);
    EXPECT_EQ(lists.switchable[0].name, "Das Erste");
    EXPECT_EQ(lists.switchable[1].name, "ZDF");
}

// The names come from the card records (Windows-1252); the lists show UTF-8.
TEST_F(TimeSwitchingTest, CardNamesShowInUtf8) {
    AddUnit(0, 5);
    // 0xFC is u umlaut and 0x80 the euro sign in Windows-1252. A hex escape runs on through
    // following hex digits; here "n", "r" and the closing quote end it.
    SetCard(0, 0, 80, First(10), "M\xFCnchen", "", First(10), "Z\xFCrich \x80");
    Open();
    const std::string a = First(10) + " - M\xC3\xBCnchen";
    const std::string b = First(10) + " - Z\xC3\xBCrich \xE2\x82\xAC";
    EXPECT_EQ(Items(IDC_BCT_ROW_CHANNEL), (std::vector<std::string>{"unassigned", a, b}));
    EXPECT_EQ(Items(IDC_BCT_REFERENCE), (std::vector<std::string>{"none", b}));
}

TEST_F(TimeSwitchingTest, TimesAreReadAsHoursAndMinutes) {
    struct Case {
        const char* typed;
        uint16_t minutes;
    };
    // Without a separator the last two digits are the minutes: "805" gives 8 * 60 + 5 = 485.
    // "24:00" wraps to 0, seconds are dropped, and empty or blank text counts as midnight.
    for (const Case& c : {Case{"8:05", 485}, Case{"08:05", 485}, Case{"805", 485}, Case{"24:00", 0},
                          Case{"23:59", 1439}, Case{"0:00", 0}, Case{"", 0}, Case{"12:30:45", 750},
                          Case{" 8:05", 485}, Case{"8:05 ", 485}, Case{"08.05", 485},
                          Case{"12.30", 750}, Case{"   ", 0}}) {
        SCOPED_TRACE(c.typed);
        EXPECT_EQ(ParseSwitchingTime(c.typed), c.minutes);
    }
    EXPECT_EQ(SwitchingTimeText(485), "8:05");
    EXPECT_EQ(SwitchingTimeText(0), "0:00");
    EXPECT_EQ(SwitchingTimeText(1439), "23:59");
    // 0x83 splits into slot 3 and the channel B bit; the bus address is padded to three digits.
    EXPECT_EQ(RowCardText(5, 0x83), "005 - 3. Card - Channel B");
    EXPECT_EQ(RowCardText(120, 0x01), "120 - 1. Card - Channel A");
}

TEST_F(TimeSwitchingTest, RowsAreStoredSortedAndShownAgain) {
    TwoUnits();
    Bc().Generation() = 2;
    ModemConfigZeitPatDlg& d = Open();
    EXPECT_EQ(d.GetDlgItemText(IDC_BCT_ROWS), "Parameters of the 1. Time controlled switching");
    EXPECT_FALSE(d.GetDlgItem(IDC_BCT_ROW_TIME)->IsWindowEnabled());
    d.Ctrl<ComboBox>(IDC_BCT_REFERENCE).UserSelect(1);
    EXPECT_EQ(d.GetDlgItemText(IDC_BCT_REFERENCE_TEXT), "005 - 1. Card");
    Row(0, 1, "10:00");
    EXPECT_TRUE(d.GetDlgItem(IDC_BCT_ROW_TIME)->IsWindowEnabled());
    EXPECT_EQ(d.GetDlgItemText(IDC_BCT_ROW_SLOT), "005 - 1. Card - Channel A");
    // Entry 5 is "NDR" at bus address 7. Its time is earlier than that of row 0, so storing has to
    // swap the two rows.
    Row(2, 5, "8:00");
    Row(3, 2, "24:00");
    Row(3, 0, "");  // unassigned again: no time, no card text
    EXPECT_EQ(d.GetDlgItemText(IDC_BCT_ROW_TIME + 3), "");
    EXPECT_EQ(d.GetDlgItemText(IDC_BCT_ROW_SLOT + 3), "");

    // Choosing another switching stores the shown one first.
    d.Ctrl<ComboBox>(IDC_BCT_SWITCHING).UserSelect(3);
    EXPECT_EQ(d.GetDlgItemText(IDC_BCT_ROWS), "Parameters of the 4. Time controlled switching");
    // Sorting exchanges the assigned rows and leaves the gap between them: 8:00 (480) moves to row
    // 0 and 10:00 (600) to row 2, while row 1 stays empty with address 0.
    const SwitchingRow r0 = GetSwitchingRow(Bc(), 0, 0), r1 = GetSwitchingRow(Bc(), 0, 1),
                       r2 = GetSwitchingRow(Bc(), 0, 2);
    EXPECT_EQ(r0.busAddress, 7);
    EXPECT_EQ(r0.cardByte, 0x01);
    EXPECT_EQ(r0.minutes, 480);
    EXPECT_EQ(r1.busAddress, 0);
    EXPECT_EQ(r2.busAddress, 5);
    EXPECT_EQ(r2.minutes, 600);
    EXPECT_EQ(Bc().U8(BCS::kTimeRefAddress), 5);
    EXPECT_EQ(Bc().U8(BCS::kTimeRefCard), 1);

    // A stored row whose card left the lists shows its time without a channel.
    SetSwitchingRow(Bc(), 9, 1, {9, 0x04, 75});
    // Entry 9 is the tenth switching, where the row for address 9 was just stored. No unit has
    // that address, so no channel is selected, but 75 minutes still show as "1:15".
    d.Ctrl<ComboBox>(IDC_BCT_SWITCHING).UserSelect(9);
    EXPECT_EQ(d.Ctrl<ComboBox>(IDC_BCT_ROW_CHANNEL + 1).GetCurSel(), 0);
    EXPECT_EQ(d.GetDlgItemText(IDC_BCT_ROW_TIME + 1), "1:15");
    d.Ctrl<ComboBox>(IDC_BCT_SWITCHING).UserSelect(0);
    EXPECT_EQ(d.GetDlgItemText(IDC_BCT_ROW_TIME), "8:00");
    // The stored address 7 and card byte 0x01 must lead back to list entry 5, in the row where
    // sorting put it.
    EXPECT_EQ(d.Ctrl<ComboBox>(IDC_BCT_ROW_CHANNEL).GetCurSel(), 5);
    EXPECT_EQ(d.GetDlgItemText(IDC_BCT_ROW_TIME + 2), "10:00");
    EXPECT_EQ(d.GetDlgItemText(IDC_BCT_ROW_SLOT + 2), "005 - 1. Card - Channel A");
    EXPECT_FALSE(d.GetDlgItem(IDC_BCT_ROW_TIME + 1)->IsWindowEnabled());
    d.Press(IDOK);
    EXPECT_EQ(GetSwitchingRow(Bc(), 0, 0).minutes, 480);
}

TEST_F(TimeSwitchingTest, TheTimeReferenceGoesWithTheLastFirstRow) {
    TwoUnits();
    // Both generations start from the same reference and the same two rows, so a different result
    // can come only from the generation.
    for (int generation : {2, 3}) {
        SCOPED_TRACE(generation);
        Bc().Generation() = static_cast<uint8_t>(generation);
        Bc().U8(BCS::kTimeRefAddress) = 5;
        Bc().U8(BCS::kTimeRefCard) = 2;
        SetSwitchingRow(Bc(), 0, 0, {5, 0x01, 60});
        SetSwitchingRow(Bc(), 0, 1, {5, 0x81, 120});
        ModemConfigZeitPatDlg& d = Open();
        // Emptying both assigned rows leaves the first switching without any, which is the
        // condition for dropping the reference on OK.
        Row(0, 0, "");
        Row(1, 0, "");
        d.Press(IDOK);
        // Only a TQ 7 keeps the reference without any switching.
        EXPECT_EQ(Bc().U8(BCS::kTimeRefAddress), generation == 3 ? 5 : 0);
        EXPECT_EQ(Bc().U8(BCS::kTimeRefCard), generation == 3 ? 2 : 0);
        EXPECT_EQ(GetSwitchingRow(Bc(), 0, 1).busAddress, 0);
        dialog->DestroyWindow();
    }
}

// A card that has no valid time shows "? : ?" and no date, not the date of the read before.
TEST_F(TimeSwitchingTest, ATimeWithoutValueShowsNoEarlierDate) {
    TwoUnits();
    // Slot 1 of unit 0 holds the "RTL" card in the project, so reference entry 2 addresses this
    // simulated card.
    sim::Card& card = PlaceCard(0, 1, 209);
    ModemConfigZeitPatDlg& d = Open();
    d.Ctrl<ComboBox>(IDC_BCT_REFERENCE).UserSelect(2);
    // Status 0 means valid. The date is set here so that the next read has something old to clear.
    card.subCommands.blocks[{0xA2, 0}] = {0, 0xEA, 0x60, 0, 0x08, 0x05};
    d.Press(IDC_BCT_READ);
    ASSERT_TRUE(d.GetDlgItem(IDC_BCT_DATE)->IsWindowVisible());
    card.subCommands.blocks[{0xA2, 0}] = {1, 0, 0, 0, 0, 0};
    d.Press(IDC_BCT_READ);
    EXPECT_EQ(d.GetDlgItemText(IDC_BCT_TIME), "? : ?");
    EXPECT_FALSE(d.GetDlgItem(IDC_BCT_DATE)->IsWindowVisible());
}

TEST_F(TimeSwitchingTest, ReadTimeAsksTheReferenceCard) {
    TwoUnits();
    sim::Card& card = PlaceCard(0, 1, 209);
    struct Case {
        std::vector<uint8_t> clock;  // status, date (MJD, high byte first), -, hour, minute
        const char *time, *date;
    };
    // The date is a binary day count, 0xEA60 = 60000, which is 25.02.2023 as a Modified Julian
    // Date. Hour and minute are BCD, so 0x23, 0x59 reads 23:59. A zero date still leaves a valid
    // time, and a status other than 0 voids the time whatever follows.
    const Case cases[] = {
        {{0, 0xEA, 0x60, 0, 0x08, 0x05}, "08:05", "25.02.2023"},
        {{0, 0, 0, 0, 0x23, 0x59}, "23:59", nullptr},
        {{1, 0xEA, 0x60, 0, 0x08, 0x05}, "? : ?", nullptr},
    };
    ModemConfigZeitPatDlg& d = Open();
    d.Press(IDC_BCT_READ);  // "none": nothing is asked
    EXPECT_TRUE(card.subRequests.empty());
    d.Ctrl<ComboBox>(IDC_BCT_REFERENCE).UserSelect(2);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.time);
        card.subCommands.blocks[{0xA2, 0}] = c.clock;
        d.Press(IDC_BCT_READ);
        EXPECT_EQ(card.subRequests.back(), (std::vector<uint8_t>{1, 0xA2}));
        EXPECT_EQ(d.GetDlgItemText(IDC_BCT_TIME), c.time);
        if (c.date) {
            EXPECT_TRUE(d.GetDlgItem(IDC_BCT_DATE)->IsWindowVisible());
            EXPECT_EQ(d.GetDlgItemText(IDC_BCT_DATE), c.date);
        } else if (c.clock[0] == 0) {
            // Checked for valid times only; the test above covers the hidden date after an invalid
            // one.
            EXPECT_FALSE(d.GetDlgItem(IDC_BCT_DATE)->IsWindowVisible());
        }
    }
    // A failed request changes nothing.
    headEnd.Inject(sim::Fault::NoAnswer(3));
    // The error box is answered with No, and the text of the last case must still be there
    // afterwards.
    host.Expect("Interface Error!", IDNO);
    d.Press(IDC_BCT_READ);
    EXPECT_EQ(d.GetDlgItemText(IDC_BCT_TIME), "? : ?");
}

TEST_F(TimeSwitchingTest, TimeTestWritesALineEveryTwentySecondsUntilARequestFails) {
    TwoUnits();
    sim::Card& card = PlaceCard(0, 1, 209);
    card.subCommands.blocks[{0xA2, 0}] = {0, 0, 0, 0, 0x08, 0x05};
    // The PC time stands still while the virtual clock runs, so the lines written 20 seconds apart
    // are identical.
    SetLocalTimeOverride(LocalTime{7, 3, 2024, 9, 4, 0});
    // Has to precede Open: the test button is visible only with TraceMode set.
    TraceMode = 1;
    ModemConfigZeitPatDlg& d = Open();
    EXPECT_TRUE(d.GetDlgItem(IDC_BCT_TEST)->IsWindowVisible());
    d.Press(IDC_BCT_TEST);  // "none": no file is asked for
    EXPECT_TRUE(host.fileRequests.empty());
    d.Ctrl<ComboBox>(IDC_BCT_REFERENCE).UserSelect(2);

    // A cancelled file dialog ends the test without a file or a request.
    host.ExpectFile(std::nullopt);
    d.Press(IDC_BCT_TEST);
    EXPECT_TRUE(card.subRequests.empty());
    EXPECT_TRUE(host.Prompts().empty());
    EXPECT_EQ(host.fileRequests.back().filter, "Zeit-Test (*.tst)|*.tst||");

    const std::string path = ProgramDir + "/clock.tst";
    host.ExpectFile(path);
    // Two requests are answered and the third fails, so exactly two lines reach the file.
    headEnd.Inject(sim::Fault::After(2, sim::Fault::NoAnswer(3)));
    host.Expect("Interface Error!", IDNO);
    // Makes ticks[0] the first request of this run.
    headEnd.ClearReceived();
    d.Press(IDC_BCT_TEST);
    // Binary mode keeps the "\r\n" line ends as they are in the file.
    std::ifstream in(path, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text,
              "PC: 09:04 07.03.2024 -> Karte: 08:05\r\n"
              "PC: 09:04 07.03.2024 -> Karte: 08:05\r\n");
    const auto& ticks = headEnd.ReceivedTicks();
    ASSERT_GE(ticks.size(), 3u);
    // The distance between two requests covers the 20 second wait plus less than a second for the
    // telegrams.
    EXPECT_GE(ticks[1] - ticks[0], 20000u);
    EXPECT_LT(ticks[1] - ticks[0], 21000u);

    // Q held when a wait ends stops the test after its line; it is pressed during the first
    // wait, so no request sees it.
    class PressQDuringTheWait final : public Clock {
    public:
        // 15000 ms from construction falls inside the first 20 second wait, after the first
        // request. The object must therefore be created right before the test is started.
        PressQDuringTheWait(VirtualClock& time, ScriptedHost& host)
            : time_(time), host_(host), pressAt_(time.TickCount() + 15000) {}
        uint32_t TickCount() override { return time_.TickCount(); }
        // Advances the time first, so a single long sleep across the press time also ends with Q
        // down. The key stays down until the test releases it.
        void Sleep(uint32_t ms) override {
            time_.Sleep(ms);
            if (time_.TickCount() >= pressAt_) host_.SetKeyDown('Q', true);
        }

    private:
        VirtualClock& time_;
        ScriptedHost& host_;
        uint32_t pressAt_;
    } pressQ(clock, host);
    host.ExpectFile(path);
    SetClock(&pressQ);
    d.Press(IDC_BCT_TEST);
    // pressQ is a local object, so the fixture's clock must be back before it goes out of scope.
    SetClock(&clock);
    host.SetKeyDown('Q', false);
    std::ifstream again(path, std::ios::binary);
    const std::string one((std::istreambuf_iterator<char>(again)),
                          std::istreambuf_iterator<char>());
    // The file held two lines from the run before; a single one shows that it was rewritten, not
    // appended to.
    EXPECT_EQ(one, "PC: 09:04 07.03.2024 -> Karte: 08:05\r\n");

    // A file that cannot be created says so.
    host.ExpectFile(ProgramDir + "/no such folder/clock.tst");
    host.Expect("File Error!", IDOK);
    d.Press(IDC_BCT_TEST);
}

// Channels named longer than the label ("SK 21".."SK 23"): a digital twin on SK 23 (its code
// the centre frequency) does not share SK 21 with an analog card there.
TEST_F(TimeSwitchingTest, ADigitalCardOnAChannelNamedLongerThanTheLabelSharesOnlyItsOwn) {
    AddUnit(0, 5);
    // Per row the vision carrier and the centre frequency as decimal digits: 0x4712 is 471,2 MHz
    // and 0x4740 is 474,0 MHz. The rows lie 8 MHz apart.
    const uint16_t codes[3][2] = {{0x4712, 0x4740}, {0x4792, 0x4820}, {0x4872, 0x4900}};
    for (int k = 0; k < 3; ++k) {
        ChannelRow& r = Project().channels.rows[10 + k];
        const std::string name = "SK 2" + std::to_string(k + 1);
        r.SetText(ChannelRow::kName1, ChannelRow::kTextWidth, name);
        r.SetText(ChannelRow::kName2, ChannelRow::kTextWidth, name);
        for (int which = 0; which < 2; ++which) {
            // The first column takes the vision carrier and the second the centre, high byte
            // first.
            const size_t at = which == 0 ? ChannelRow::kFrequency1 : ChannelRow::kFrequency2;
            r.bytes[at] = static_cast<uint8_t>(codes[k][which] >> 8);
            r.bytes[at + 1] = static_cast<uint8_t>(codes[k][which]);
        }
    }
    // "SK 2" fits the first four characters of all three rows, so the label cannot tell them apart
    // and the output frequency has to decide.
    SetCard(0, 0, 77, "SK 2", "Solo");
    Card(0, 0).SetOutputFrequency(0, 0x4712);  // SK 21, vision carrier
    SetCard(0, 1, 122, "SK 2", "Arte");
    Card(0, 1).SetOutputFrequency(0, 0x4900);  // SK 23, centre
    const TimeCardLists lists = BuildTimeCardLists();
    // The table is shared, so the built-in one is put back as soon as the lists exist.
    LoadBuiltInChannelTable(Project().channels);
    EXPECT_TRUE(lists.switchable.empty());
    // Runs only when something was offered, and then names each entry in the failure output.
    for (const TimeCardEntry& e : lists.switchable) ADD_FAILURE() << "offered: " << e.name;
}

}  // namespace koprana
