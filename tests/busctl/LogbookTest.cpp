/*
 * Checks how the logbook dialog reads a simulated card's event log, lists it, saves it, prints it
 * and deletes it, and how dates and events become text. A dialog test places a card, fills its log
 * with eight-byte entries, tells the host which prompts to expect and presses a button. It then
 * compares the list, the entries the dialog holds and the requests the card recorded. Logs are
 * filled oldest first and shown in reverse, so row 0 is the last entry taken. Expectations have to
 * be set before the press, because the press runs the whole action.
 */
#include <gtest/gtest.h>

#include <array>

#include "busctl/LogbookEvents.h"
#include "busctl/LogbuchDlg.h"
#include "cards/common/CardDialogFixture.h"
#include "platform/LocalTime.h"
#include "project/TempDir.h"
#include "resources/LogbookTemplate.h"
#include "toolkit/Printing.h"
#include "toolkit/ReportList.h"

namespace koprana {
namespace {

using Entry = std::array<uint8_t, 8>;

// An entry dated by date and time words, as most cards send it.
Entry Dated(uint16_t mjd, int h, int m, int s, uint8_t event, uint8_t p1 = 0) {
    // Hours, minutes and seconds share one word, with the seconds kept in steps of two: 08:30:14
    // becomes 8 << 11 | 30 << 5 | 7 = 0x43C7. An odd second is rounded down.
    const uint16_t time = static_cast<uint16_t>(h << 11 | m << 5 | s / 2);
    // Both words go high byte first, so day 60000 (0xEA60) is sent as EA 60.
    return {static_cast<uint8_t>(mjd >> 8),
            static_cast<uint8_t>(mjd),
            static_cast<uint8_t>(time >> 8),
            static_cast<uint8_t>(time),
            event,
            p1,
            0,
            0};
}
// An entry dated in seconds since 1970, as the transport-stream cards send it.
Entry Stamped(uint32_t seconds, uint8_t event, uint8_t p1 = 0) {
    // The event and its first parameter stay in bytes 4 and 5 as in Dated(), so only the first
    // four bytes differ. With time and event both zero, the two helpers give the same eight zero
    // bytes, the end entry.
    return {static_cast<uint8_t>(seconds >> 24),
            static_cast<uint8_t>(seconds >> 16),
            static_cast<uint8_t>(seconds >> 8),
            static_cast<uint8_t>(seconds),
            event,
            p1,
            0,
            0};
}

// The dialog window exists before a test places its card, so a test must call Place() before it
// presses a button that talks to the card.
class LogbookTest : public CardDialogTest {
protected:
    LogbookTest() { dialog.Create(nullptr); }
    ~LogbookTest() override { dialog.DestroyWindow(); }

    ReportList& List() { return dialog.Ctrl<ReportList>(IDC_LOGBOOK_LIST); }
    std::vector<std::string> Row(int row) {
        std::vector<std::string> cells;
        // The four columns are the running number, date, time and event text.
        for (int c = 0; c < 4; ++c) cells.push_back(List().GetItemText(row, c));
        return cells;
    }
    // The block values of the logbook requests the card received.
    std::vector<int> Blocks() {
        std::vector<int> blocks;
        // Sub-command 0x70 carries its block value high byte first: 00 40 is block 64, and 80 00
        // is the block that clears the log. The record grows until a test empties subRequests, so
        // the result can span several presses.
        for (const auto& b : SimCard().subRequests)
            if (b.size() >= 4 && b[1] == 0x70) blocks.push_back(b[2] << 8 | b[3]);
        return blocks;
    }

    LogbuchDlg dialog;
};

TEST_F(LogbookTest, ATransportStreamCardIsReadInPagesOfEightUpToItsEndEntry) {
    Place(151);
    auto& log = SimCard().subCommands.logbook;
    // Entries are one minute apart, so the last one is 9 * 60 = 540 s after the first. Parameter 2
    // is the port and shows as "Input B".
    for (uint32_t i = 0; i < 10; ++i) log.push_back(Stamped(1700000000 + 60 * i, 64, 2));
    log.push_back(Stamped(0, 0));
    log.push_back(Stamped(1700009999, 1));  // behind the end: never taken
    dialog.Press(IDC_LOGBOOK_READ);
    EXPECT_TRUE(host.Prompts().empty());
    // For these cards the block value is a byte offset: eight entries of eight bytes make 64. The
    // second page holds entries 8 and 9 and the end entry, so no third request follows.
    EXPECT_EQ(Blocks(), (std::vector<int>{0, 64}));
    ASSERT_EQ(dialog.Entries().size(), 10u);
    ASSERT_EQ(List().GetItemCount(), 10);
    // Newest first; 1700000540 s is 14.11.2023 22:22:20.
    EXPECT_EQ(Row(0), (std::vector<std::string>{"0001", "14.11.2023", "22:22:20",
                                                "Frontend is unlocked (Input B)"}));
    // The last row is the first entry of the log, 1700000000 s.
    EXPECT_EQ(Row(9)[2], "22:13:20");
    EXPECT_EQ(dialog.GetDlgItem(IDC_LOGBOOK_STATUS)->Text(), "");
}

TEST_F(LogbookTest, AnAnalogCardIsReadTwoEntriesARequest) {
    Place(77);
    auto& log = SimCard().subCommands.logbook;
    log = {Dated(60000, 8, 30, 14, 1), Dated(60001, 23, 59, 58, 0x81), Dated(51543, 0, 0, 0, 21),
           Dated(0, 0, 0, 0, 0)};
    dialog.Press(IDC_LOGBOOK_READ);
    // Here the block value counts requests, not bytes. Block 0 brings the first two entries, block
    // 1 the third and the end entry.
    EXPECT_EQ(Blocks(), (std::vector<int>{0, 1}));
    ASSERT_EQ(List().GetItemCount(), 3);
    // The order is the card's order reversed, not a sort by date: day 51543 is the earliest of the
    // three, yet it comes first because the card sent it last.
    EXPECT_EQ(Row(0), (std::vector<std::string>{"0001", "no RTC", "00:00:00", "Fault on"}));
    EXPECT_EQ(Row(1), (std::vector<std::string>{"0002", "26.02.2023", "23:59:58",
                                                "Barker ==>Tuner is unlocked"}));
    EXPECT_EQ(Row(2),
              (std::vector<std::string>{"0003", "25.02.2023", "08:30:14", "Board is restarted"}));
}

TEST_F(LogbookTest, EmptyRepliesAreAskedAgainAndTheFifthEndsTheRead) {
    Place(77);
    SimCard().subCommands.logbook = {Dated(60000, 1, 0, 0, 3)};
    SimCard().subCommands.emptyLogReplies = 4;
    const uint32_t start = clock.TickCount();
    dialog.Press(IDC_LOGBOOK_READ);
    EXPECT_TRUE(host.Prompts().empty());
    EXPECT_EQ(List().GetItemCount(), 1);
    // Four empty replies must cost at least 400 ticks, so the dialog has to wait between its
    // attempts and not repeat them back to back.
    EXPECT_GE(clock.TickCount() - start, 400u);

    // One more empty reply than the read puts up with.
    SimCard().subCommands.emptyLogReplies = 5;
    host.Expect("Read Error!", IDOK);
    dialog.Press(IDC_LOGBOOK_READ);
    host.VerifyAllUsed();
    EXPECT_EQ(host.Prompts().back().caption, "Logbook!");
    EXPECT_EQ(host.Prompts().back().type, unsigned{MB_OK | MB_ICONEXCLAMATION});
    EXPECT_EQ(List().GetItemCount(), 1) << "the list stays as it was";
}

TEST_F(LogbookTest, AFailedReReadKeepsTheEntriesTheListShowsForSaveAndPrint) {
    Place(77);
    TempDir dir;
    // ProgramDir is a global that outlives the test, so it is cleared again at the end and later
    // tests do not inherit this temporary folder.
    ProgramDir = dir.Path();
    SimCard().subCommands.logbook = {Dated(60000, 8, 30, 14, 1), Dated(60001, 9, 0, 0, 3),
                                     Dated(0, 0, 0, 0, 0)};
    dialog.Press(IDC_LOGBOOK_READ);
    ASSERT_EQ(List().GetItemCount(), 2);

    SimCard().subCommands.emptyLogReplies = 5;
    host.Expect("Read Error!", IDOK);
    dialog.Press(IDC_LOGBOOK_READ);
    host.VerifyAllUsed();
    ASSERT_EQ(List().GetItemCount(), 2);
    // The list and the entries behind it must survive together. A read that emptied the entries
    // before it failed would leave rows on screen with nothing behind them.
    EXPECT_EQ(dialog.Entries().size(), 2u);

    // Saving over an earlier log writes the two rows on screen.
    dir.Write("site.log", "earlier log\r\n");
    host.ExpectFile(dir.File("site.log"));
    dialog.Press(IDC_LOGBOOK_SAVE);
    // The earlier text is gone: a save replaces the file and does not append to it.
    EXPECT_EQ(dir.Read("site.log"),
              "0001\t26.02.2023\t09:00:00\tStatus OK\r\n"
              "0002\t25.02.2023\t08:30:14\tBoard is restarted\r\n");

    // Printing has the rows to print.
    host.ExpectPrinter(std::nullopt);
    dialog.Press(IDC_LOGBOOK_PRINT);
    host.VerifyAllUsed();
    // The printer choice was asked for and cancelled. That it was asked for at all shows that
    // printing found entries; nothing is printed after a cancel.
    EXPECT_TRUE(host.Printed().empty());
    ProgramDir.clear();
}

TEST_F(LogbookTest, AReReadThatFindsTheLogEmptyEmptiesTheList) {
    Place(77);
    SimCard().subCommands.logbook = {Dated(60000, 8, 30, 14, 1), Dated(60001, 9, 0, 0, 3),
                                     Dated(0, 0, 0, 0, 0)};
    dialog.Press(IDC_LOGBOOK_READ);
    ASSERT_EQ(List().GetItemCount(), 2);
    // The log was cleared since (from another computer).
    SimCard().subCommands.logbook = {Dated(0, 0, 0, 0, 0)};
    // An end entry in first place is a successful read of an empty log, so the old rows go. Only a
    // failed read keeps them.
    host.Expect("No entries present!", IDOK);
    dialog.Press(IDC_LOGBOOK_READ);
    EXPECT_EQ(List().GetItemCount(), 0);
    host.Expect("No items in logbook!", IDOK);
    dialog.Press(IDC_LOGBOOK_PRINT);
    host.VerifyAllUsed();
}

TEST_F(LogbookTest, ALogWithoutAnEndStopsAt1024EntriesOnBothPaths) {
    struct Case {
        uint8_t type;
        // The transport-stream cases offer exactly the limit, the others 1100, so that the cut at
        // 1024 falls inside the offered entries.
        size_t offered;
        // Eight entries a request need 1024 / 8 = 128 requests, the last at block 127 * 64 = 8128.
        // Two entries a request need 512, the last at block 511.
        size_t requests;  // of the sub-command: the table card has none
        int lastBlock;
    };
    // The transport-stream cards at both ends of their range page by 64.
    for (Case c :
         {Case{149, 1024, 128, 127 * 64}, Case{151, 1024, 128, 127 * 64},
          Case{156, 1024, 128, 127 * 64}, Case{77, 1100, 512, 511}, Case{248, 1100, 0, 0}}) {
        SCOPED_TRACE(static_cast<int>(c.type));
        sim::Card& card = Place(c.type);
        std::vector<Entry> entries;
        for (size_t i = 0; i < c.offered; ++i)
            entries.push_back(Stamped(1600000000 + static_cast<uint32_t>(i), 3));
        // A type 248 card serves its log from the configuration tables, so the entries go there.
        // What is added to its sub-command log below is not asked for.
        if (c.type == 248)
            card.configTables.PresetLogbook(entries);
        else
            card.subCommands.logbook = entries;
        // Past the offered entries the card keeps sending entries that are not the end.
        for (size_t i = 0; i < 40; ++i) card.subCommands.logbook.push_back(Stamped(1, 5));
        dialog.Press(IDC_LOGBOOK_READ);
        EXPECT_EQ(dialog.Entries().size(), 1024u);
        EXPECT_EQ(List().GetItemCount(), 1024);
        EXPECT_EQ(List().GetItemText(0, 0), "0001");
        const std::vector<int> blocks = Blocks();
        EXPECT_EQ(blocks.size(), c.requests);
        // The table card leaves no blocks, and back() on an empty vector is undefined.
        if (!blocks.empty()) {
            EXPECT_EQ(blocks.back(), c.lastBlock);
        }
        // Blocks() reads the whole record, so it is emptied before the next case counts its
        // requests.
        card.subRequests.clear();
    }
}

TEST_F(LogbookTest, AReadNeverReachesTheBlockThatClearsTheLog) {
    // A transmodulator pages by 64; one that sends a single entry a reply, never the end,
    // would bring the 513th request to block 0x8000, the card's command to clear its log.
    sim::Card& card = Place(151);
    // The block value moves on by 64 a request even when a reply brings one entry. After 512
    // requests only 512 entries are in, so the limit of 1024 entries would not stop the read in
    // time.
    card.subCommands.logEntriesPerReply = 1;
    for (uint32_t i = 0; i < 5000; ++i)
        card.subCommands.logbook.push_back(Stamped(1600000000 + i, 3));
    dialog.Press(IDC_LOGBOOK_READ);
    EXPECT_EQ(card.subCommands.logbookClears, 0);
    EXPECT_EQ(card.subCommands.logbook.size(), 5000u);
    const std::vector<int> blocks = Blocks();
    // Request n, counted from 0, asks for block n * 64. The last one allowed is 511 * 64 = 0x7FC0,
    // as 512 * 64 is already 0x8000.
    ASSERT_EQ(blocks.size(), 512u);
    EXPECT_EQ(blocks.back(), 0x8000 - 64);
    EXPECT_EQ(dialog.Entries().size(), 512u);
}

TEST_F(LogbookTest, TableCardsServeTheirLogAsATableAndClearItWithAnEmptyOne) {
    sim::Card& card = Place(248);
    // The second entry is 100 s later, which turns 22:13:20 into 22:15:00. Its port parameter 3
    // shows as "Output C".
    card.configTables.PresetLogbook({Stamped(1700000000, 24), Stamped(1700000100, 97, 3)});
    dialog.Press(IDC_LOGBOOK_READ);
    ASSERT_EQ(List().GetItemCount(), 2);
    // 1700000000 s is 14.11.2023 22:13:20.
    EXPECT_EQ(Row(0), (std::vector<std::string>{"0001", "14.11.2023", "22:15:00",
                                                "FIFO overflow (Output C)"}));
    EXPECT_EQ(Row(1),
              (std::vector<std::string>{"0002", "14.11.2023", "22:13:20", "Logbook cleared"}));
    EXPECT_TRUE(Blocks().empty());

    host.Expect("Delete really the logbook of the card?", IDYES);
    dialog.Press(IDC_LOGBOOK_DELETE);
    EXPECT_EQ(card.configTables.logbookClears, 1);
    EXPECT_EQ(card.configTables.written.back(), (std::vector<uint8_t>{2, 0, 0, 2, 3, 0}));
    EXPECT_EQ(List().GetItemCount(), 0);
    // Unlike a read that finds the log empty, a delete clears only the list on screen.
    EXPECT_EQ(dialog.Entries().size(), 2u) << "the entries in memory stay";

    host.Expect("No entries present!", IDOK);
    dialog.Press(IDC_LOGBOOK_READ);
    host.VerifyAllUsed();
}

TEST_F(LogbookTest, DeletingOtherCardsSendsTheClearBlockOnlyWhenAsked) {
    Place(77);
    SimCard().subCommands.logbook = {Dated(60000, 1, 0, 0, 3)};
    // A delete the card does not answer leaves the list as it was.
    dialog.Press(IDC_LOGBOOK_READ);
    ASSERT_EQ(List().GetItemCount(), 1);
    SimCard().subRequests.clear();
    // The delete request goes unheard three times, which brings up the interface prompt; IDNO
    // gives up there.
    headEnd.Inject(sim::Fault::Unheard(3));
    host.Expect("Delete really the logbook of the card?", IDYES);
    host.Expect("Interface Error!", IDNO);
    dialog.Press(IDC_LOGBOOK_DELETE);
    host.VerifyAllUsed();
    EXPECT_EQ(List().GetItemCount(), 1);
    EXPECT_EQ(SimCard().subCommands.logbookClears, 0);
    // Emptied again so that the check after the declined delete sees only what that press sent.
    SimCard().subRequests.clear();
    host.Expect("Delete really the logbook of the card?", IDNO);
    dialog.Press(IDC_LOGBOOK_DELETE);
    EXPECT_TRUE(Blocks().empty());
    host.Expect("Delete really the logbook of the card?", IDYES);
    dialog.Press(IDC_LOGBOOK_DELETE);
    EXPECT_EQ(Blocks(), (std::vector<int>{0x8000}));
    EXPECT_EQ(SimCard().subCommands.logbookClears, 1);
    host.Expect("No entries present!", IDOK);
    dialog.Press(IDC_LOGBOOK_READ);
    host.VerifyAllUsed();
}

TEST_F(LogbookTest, Dates) {
    EXPECT_EQ(MjdToDateText(45218), "06.09.1982");
    EXPECT_EQ(MjdToDateText(60000), "25.02.2023");
    EXPECT_EQ(MjdToDateText(51603), "29.02.2000");
    EXPECT_EQ(MjdToDateText(51604), "01.03.2000");
    // Day 53005 counts as a clock that was not set, although it lies 1461 days after 51544, on
    // 01.01.2004.
    EXPECT_EQ(MjdToDateText(53005), "no RTC");
    // LogbookDateText also refuses days before 51544, a limit MjdToDateText does not have: that
    // one still gives a date for 45218.
    EXPECT_EQ(LogbookDateText(51543), "no RTC");
    EXPECT_EQ(LogbookDateText(51544), "01.01.2000");
    LogbookEntry e;
    // The last second of 01.01.1970, day 40587. The two-second steps turn 23:59:59 into 23:59:58.
    e.SetFromUnixSeconds(86399);
    EXPECT_EQ(e.mjd, 40587);
    EXPECT_EQ(e.Hours(), 23);
    EXPECT_EQ(e.Minutes(), 59);
    EXPECT_EQ(e.Seconds(), 58);
}

TEST_F(LogbookTest, EventTexts) {
    struct Ts {
        int type;
        uint8_t event, p1, p2, p3;
        const char* text;
    };
    // The card type picks the wording: event 64 is about ASI on type 156 but about a frontend on
    // type 151. Ports count from 1 for A, while the software part counts from 0, so 2 is "Part 3".
    // Debug and unknown events show the low six bits in hex: 81 is 0x51 and prints as 11.
    const Ts ts[] = {
        {151, 0, 0, 0, 0, "End of logbook"},
        {151, 6, 2, 0, 0, "New Software downloaded (Part 3)"},
        {151, 7, 0xAB, 0, 0, "Software download error! (Reason ab)"},
        {151, 9, 0, 0, 0, "Timesstamp (RTC) is set"},
        {151, 81, 1, 2, 3, "Debug-Info (11,01,02,03)"},
        {151, 25, 42, 0, 0, "Temperature: 42\u00B0C"},
        {151, 39, 4, 0, 0, "PAT-Repetition rate configured (Output D)"},
        {151, 48, 1, 7, 0, "RF-Converter is unlocked (Output A - 7)"},
        {156, 64, 1, 0, 0, "ASI is unlocked (Input A)"},
        {248, 65, 2, 0, 0, "Tuner is unstable (Input B)"},
        {248, 66, 3, 0, 0, "ASI is locked (Input C)"},
        {193, 84, 0x12, 0, 0, "ON-ID changed (Input B)"},
        {151, 99, 1, 0, 0, "SI/MSI Error (Output A)"},
        {151, 0xC8, 1, 2, 3, "Event (08,01,02,03)"},
    };
    // The cast makes a failure show the event as a number; a uint8_t would be streamed as a
    // character.
    for (const Ts& c : ts)
        EXPECT_EQ(DecodeTsCardLogEvent(c.type, c.event, c.p1, c.p2, c.p3), c.text) << int{c.event};
    struct Other {
        uint8_t event, p1, p2, p3;
        const char* text;
    };
    // The low six bits pick the text and the top two the channel: 0x80 gives "Barker", 0x40 and
    // 0xC0 give "Nutzkanal". With a channel the same low bits can mean something else: 1 is a
    // board restart, 0x81 an unlocked tuner. Debug and unknown events drop the channel, so 0x91
    // prints as 11.
    const Other other[] = {
        {0, 1, 2, 3, "Event (00,01,02,03)"},
        {1, 0, 0, 0, "Board is restarted"},
        {18, 0, 0, 0, "Data rate error"},
        {19, 1, 2, 3, "Debug-Info (13,01,02,03)"},
        {0x40, 0, 0, 0, "Event (00,00,00,00)"},
        {0x41, 0, 0, 0, "Nutzkanal ==>Tuner is unlocked"},
        {0x81, 0, 0, 0, "Barker ==>Tuner is unlocked"},
        {0xC1, 0, 0, 0, "Nutzkanal ==>Tuner is unlocked"},
        {0x90, 0, 0, 0, "Barker ==>TS is missing"},
        {0x80, 4, 5, 6, "Event (00,04,05,06)"},
        {0x91, 4, 5, 6, "Debug-Info (11,04,05,06)"},
        {0xA0, 0, 0, 0, "Event (20,00,00,00)"},
    };
    for (const Other& c : other)
        EXPECT_EQ(DecodeCardLogEvent(c.event, c.p1, c.p2, c.p3), c.text) << int{c.event};
}

TEST_F(LogbookTest, SavedFileByteForByte) {
    Place(77);
    TempDir dir;
    ProgramDir = dir.Path();
    // Given oldest first and written in reverse. The time word of the first is 08:30:14, its 7
    // standing for 14 seconds.
    dialog.SetEntries({{60000, static_cast<uint16_t>(8 << 11 | 30 << 5 | 7), 1},
                       {53005, 0, 0x81},
                       {40000, static_cast<uint16_t>(23 << 11), 25, 42}});
    host.ExpectFile(dir.File("site.log"));
    dialog.Press(IDC_LOGBOOK_SAVE);
    // "no RTC" is padded to ten characters, the width of a date, which the list does not do. Event
    // 25 is a temperature on transport-stream cards, but card 77 uses the other decoder and prints
    // it raw as 19, with 42 as 2a.
    EXPECT_EQ(dir.Read("site.log"),
              "0001\t  no RTC  \t23:00:00\tEvent (19,2a,00,00)\r\n"
              "0002\t  no RTC  \t00:00:00\tBarker ==>Tuner is unlocked\r\n"
              "0003\t25.02.2023\t08:30:14\tBoard is restarted\r\n");
    // The next save starts at the file chosen last; a cancelled dialog writes nothing.
    host.ExpectFile(std::nullopt);
    dialog.Press(IDC_LOGBOOK_SAVE);
    // Cancelling is silent: no error prompt appears.
    EXPECT_EQ(host.Prompts().size(), 0u);

    host.ExpectFile(dir.File("missing folder/x.log"));
    host.Expect("The file can not be saved!\n\nPerhaps the file is write protected!", IDOK);
    dialog.Press(IDC_LOGBOOK_SAVE);
    host.VerifyAllUsed();
    ProgramDir.clear();
}

TEST_F(LogbookTest, PrintoutPagesFooterAndCollatedCopies) {
    Place(151);
    host.Expect("No items in logbook!", IDOK);
    dialog.Press(IDC_LOGBOOK_PRINT);
    host.VerifyAllUsed();

    Settings().SetText(ProjectSettings::kCity, 31, "Nordheim");
    // Fixes the date in the footer, 5 March 2026, which prints year first. The override is global
    // and is taken back at the end of the test.
    SetLocalTimeOverride(LocalTime{5, 3, 2026});
    // A page holds 45 rows, so 46 entries are the fewest that need a second page.
    std::vector<LogbookEntry> entries(46);
    // Only the oldest entry gets event 1. It is printed last, so its text must turn up on the
    // second page.
    for (size_t i = 0; i < entries.size(); ++i)
        entries[i] = {60000, 0, static_cast<uint8_t>(i ? 3 : 1)};
    dialog.SetEntries(entries);
    PrintSettings settings;
    settings.copies = 2;
    settings.collate = true;
    host.ExpectPrinter(settings);
    dialog.Press(IDC_LOGBOOK_PRINT);
    ASSERT_EQ(host.Printed().size(), 1u);
    const auto& doc = host.Printed()[0];
    EXPECT_EQ(doc.name, "Druck");
    // Two collated copies of two pages come out as pages 1, 2, 1, 2, which is why index 2 must
    // equal index 0.
    ASSERT_EQ(doc.pages.size(), 4u);
    const auto first = doc.pages[0].Texts();
    EXPECT_EQ(first[0], "Logbook");
    EXPECT_EQ(first[1], "1. Unit / 3. Card / Channel");
    EXPECT_NE(std::find(first.begin(), first.end(), "Page 1 of 2"), first.end());
    EXPECT_NE(std::find(first.begin(), first.end(), "Head End: Nordheim"), first.end());
    EXPECT_NE(std::find(first.begin(), first.end(), "Printed on 2026.03.05"), first.end());
    EXPECT_NE(std::find(first.begin(), first.end(), "45."), first.end());
    EXPECT_EQ(std::find(first.begin(), first.end(), "46."), first.end());
    const auto second = doc.pages[1].Texts();
    EXPECT_NE(std::find(second.begin(), second.end(), "46."), second.end());
    EXPECT_NE(std::find(second.begin(), second.end(), "Page 2 of 2"), second.end());
    EXPECT_NE(std::find(second.begin(), second.end(), "Board is restarted"), second.end());
    EXPECT_EQ(doc.pages[2].Texts(), first) << "the second copy";

    // Row 0 of a page: frames from -400 to -450, texts 8 below the top.
    for (const DrawOp& op : doc.pages[0].Ops())
        if (op.kind == DrawOp::Kind::Text && op.text == "1.") {
            // The text is right-aligned, so x1 is its right edge. Heights are negative going down
            // the page: 8 below a top of -400 is -408.
            EXPECT_EQ(op.x1, 475);
            EXPECT_EQ(op.y1, -408);
            EXPECT_EQ(op.align, TextAlign::kRight);
        }

    // Uncollated copies: the print job makes one copy, so each page comes twice in a row.
    settings.collate = false;
    // Exactly 45 entries must fill one page without starting an empty second one.
    dialog.SetEntries(std::vector<LogbookEntry>(45, LogbookEntry{60000, 0, 3}));
    host.ExpectPrinter(settings);
    dialog.Press(IDC_LOGBOOK_PRINT);
    // The host keeps earlier documents, so this printout is the one at index 1.
    ASSERT_EQ(host.Printed().size(), 2u);
    ASSERT_EQ(host.Printed()[1].pages.size(), 2u);
    const auto only = host.Printed()[1].pages[0].Texts();
    EXPECT_NE(std::find(only.begin(), only.end(), "Page 1 of 1"), only.end());
    EXPECT_EQ(host.Printed()[1].pages[1].Texts(), only);
    SetLocalTimeOverride(std::nullopt);
}

}  // namespace
}  // namespace koprana
