// Reading the stream information of a router or Dive R card for the online routing page:
// the requests and waits on the virtual clock against the simulated card, the retry
// questions, the failures, the marks of what is new and the check for new information.
#include <gtest/gtest.h>

#include "cards/routing/OnlineReadFixture.h"
#include "project/RoutingTables.h"

namespace koprana {
namespace {

using RequestList = std::vector<std::vector<uint8_t>>;

TEST_F(OnlineReadTest, FullReadOfFourInputs) {
    struct Case {
        uint8_t firmware;
        uint8_t content;
    };
    for (Case c : {Case{0x30, 0xF0}, Case{20, 0xC0}}) {
        SCOPED_TRACE(c.firmware);
        state.Reset();
        page = RecordingPage{};
        CardOnlineModeState = {-1, 0, 0};
        sim::Card& card = Router(c.firmware);
        Enable({1, 2, 3});
        // A was read before and is switched off now: it is never asked and keeps its block.
        Project().streamInfo[0].U8(StreamInfoFields::kTsId) = 0x77;
        sim::SetInputStatus(card, {0x00, 0x80, 0x00, 0x00});
        sim::DescribeInput(card, 3, SmallStream(0x33), 2);
        sim::DescribeInput(card, 4, SmallStream(0x44, 0x200));
        headEnd.ClearReceived();
        host.Expect("Input B", IDOK);

        ASSERT_TRUE(state.ReadStreamInformation(page));

        EXPECT_EQ(Sent(0xE6).size(), 1u);
        EXPECT_EQ(card.configTables.onlineModes, (std::vector<uint8_t>{1}));
        EXPECT_EQ(Requests(), (RequestList{{2, 0},
                                           {65, 2, 3, c.content},
                                           {65, 2, 4, c.content},
                                           {2, 0},
                                           {65, 2, 3, c.content},
                                           {2, 0},
                                           {65, 2, 3, c.content},
                                           {66, 1, 3},
                                           {66, 1, 4}}));
        // Rounds of the service information 1000 ms apart, the PID lists at once.
        const auto& ticks = headEnd.ReceivedTicks();
        EXPECT_EQ(ticks.back() - ticks.front(), 2000u);

        EXPECT_EQ(host.Prompts().size(), 1u);
        EXPECT_EQ(host.Prompts()[0].text, "No Input signal!");
        EXPECT_EQ(state.NoSignalMark(1), 0x80);
        EXPECT_FALSE(StreamInfoOf(0, 1).Decoded());
        EXPECT_EQ(StreamInfoOf(0, 0).TsId(), 0x77);
        EXPECT_EQ(StreamInfoOf(2, 2).TsId(), 0x33) << "copied into the views";
        EXPECT_EQ(StreamInfoOf(3, 3).Service(0).ServiceId(), 0x201);
        EXPECT_EQ(PidRatesOf(1, 3).Count(), 14);
        EXPECT_TRUE(state.ReadDone());
        EXPECT_TRUE(state.Armed());
        EXPECT_EQ(page.stores, 1);
        EXPECT_EQ(page.refreshes, 1);
        EXPECT_EQ(page.timerStarts, 1);
        EXPECT_EQ(page.takeOvers, 0);
        EXPECT_EQ(page.statusTexts, (std::vector<std::string>{"Reading of service information...",
                                                              "Reading of TS-PIDS...", ""}));
        host.VerifyAllUsed();
        host.ClearPrompts();
    }
}

TEST_F(OnlineReadTest, TheDiveRIsNotSwitchedAndOffersItsOwnRemappings) {
    sim::Card& card = Router(0x30, 193);
    Enable({0});
    sim::SetInputStatus(card, {});
    sim::StreamDescription d = SmallStream(0x11);
    sim::DescribeInput(card, 1, d);
    ASSERT_TRUE(state.ReadStreamInformation(page));
    EXPECT_TRUE(card.configTables.onlineModes.empty());
    EXPECT_EQ(page.takeOvers, 0);
    // A PID list with content bit 7: the card remapped PIDs by itself.
    card.configTables.ClearQueue(66, {1});
    card.configTables.QueueItem(66, {1}, sim::PidListItem(1, 0x81, d.pids));
    ASSERT_TRUE(state.ReadStreamInformation(page));
    EXPECT_EQ(page.takeOvers, 1);
    // The Dive R's second type alike.
    Rec().Type() = 194;
    Project().unitInfo[0].cards[kSlot].InstalledType() = 194;
    ASSERT_TRUE(state.ReadStreamInformation(page));
    EXPECT_TRUE(card.configTables.onlineModes.empty());
    EXPECT_EQ(page.takeOvers, 2);
}

TEST_F(OnlineReadTest, WaitsAfterProgrammingAndTheWindows) {
    sim::Card& card = Router();
    Enable({0, 1});
    sim::SetInputStatus(card, {});
    sim::DescribeInput(card, 1, SmallStream(0x11));
    // Input B never gets its information ready; its PID list is empty.
    sim::DescribeInput(card, 2, SmallStream(0x22), 1000);
    card.configTables.ClearQueue(66, {2});
    card.configTables.QueueItem(66, {2}, sim::PidListItem(2, 0x01, {}));
    struct Case {
        uint32_t extraWait;
        uint32_t firstDelay;
        size_t infoReads;
    };
    for (Case c : {Case{0, 0, 5}, Case{OnlineRoutingState::kAfterProgrammingWaitMs, 3000, 17}}) {
        SCOPED_TRACE(c.extraWait);
        state.SetExtraWait(c.extraWait);
        headEnd.ClearReceived();
        SimCard().configTables.requests.clear();
        const uint32_t start = clock.TickCount();
        host.Expect(
            "Reading of the service information\nof the following input channels "
            "failed:\n\nInput channel B\n\nRetry?",
            IDNO);
        ASSERT_TRUE(state.ReadStreamInformation(page));
        // Rounds every 1000 ms until the window closes: from the start, or after the 3000 ms
        // that a card just programmed gets to settle.
        size_t infoReads = 0, pidReads = 0;
        for (const auto& r : Requests()) {
            infoReads += r[0] == 65 && r[2] == 2;
            pidReads += r[0] == 66 && r[2] == 2;
        }
        EXPECT_EQ(infoReads, c.infoReads);
        EXPECT_EQ(pidReads, 1u) << "input B failed the first phase: asked once, never listed";
        EXPECT_EQ(state.ExtraWait(), 0u);
        EXPECT_GE(headEnd.ReceivedTicks()[1] - start, c.firstDelay);
        EXPECT_EQ(clock.TickCount() - start, 5000 + c.extraWait);
        host.VerifyAllUsed();
    }
}

TEST_F(OnlineReadTest, UnfinishedRepliesAreAskedForAgain) {
    sim::Card& card = Router();
    Enable({0});
    sim::SetInputStatus(card, {});
    const sim::StreamDescription d = SmallStream(0x11);
    struct Case {
        const char* what;
        uint8_t flags;  // of the two first replies; 0: the card is still collecting
    };
    for (Case c : {Case{"not valid", 0x02}, Case{"valid, but not yet available", 0x03},
                   Case{"more than 128 services", 0}}) {
        SCOPED_TRACE(c.what);
        sim::DescribeInput(card, 1, d, 0, c.flags == 0 ? 2 : 0);
        if (c.flags != 0) {
            card.configTables.ClearQueue(65, {1});
            for (int k = 0; k < 2; ++k)
                card.configTables.QueueItem(65, {1}, sim::StreamInfoItem(1, c.flags, {}));
            card.configTables.QueueItem(65, {1},
                                        sim::StreamInfoItem(1, sim::StreamInfoFlags(card), d));
        }
        SimCard().configTables.requests.clear();
        ASSERT_TRUE(state.ReadStreamInformation(page));
        size_t infoReads = 0;
        for (const auto& r : Requests()) infoReads += r[0] == 65 && r[2] == 1;
        EXPECT_EQ(infoReads, 3u);
        const StreamInfoBlock b = StreamInfoOf(0, 0);
        EXPECT_EQ(b.StoredServiceCount(), 2);
        EXPECT_EQ(b.Service(1).ServiceId(), 0x102);
    }
}

TEST_F(OnlineReadTest, RetryQuestionsRestartAtTheOnlineSwitch) {
    sim::Card& card = Router();
    Enable({0, 3});
    sim::SetInputStatus(card, {});
    sim::DescribeInput(card, 1, SmallStream(0x11));
    sim::DescribeInput(card, 4, SmallStream(0x44), 6);
    // First phase: D is late; Yes restarts, and D comes in the second pass.
    host.Expect("Input channel D", IDYES);
    // Second phase: A's PID list holds 513 (too many): listed; No continues.
    std::vector<uint16_t> many(600);
    for (size_t k = 0; k < many.size(); ++k) many[k] = static_cast<uint16_t>(0x100 + k);
    card.configTables.ClearQueue(66, {1});
    card.configTables.QueueItem(66, {1}, sim::PidListItem(1, 0x01, many));
    host.Expect(
        "Reading of the TS-PIDS\nof the following input channels failed:\n\nInput "
        "channel A\n\nRetry?",
        IDNO);
    ASSERT_TRUE(state.ReadStreamInformation(page));
    host.VerifyAllUsed();
    int passes = 0;
    for (const auto& t : page.statusTexts) passes += t == "Reading of service information...";
    EXPECT_EQ(passes, 2);
    EXPECT_EQ(StreamInfoOf(0, 3).TsId(), 0x44);
    EXPECT_EQ(PidRatesOf(0, 0).StoredCount(), 0) << "too many PIDs: shown as an empty list";
    EXPECT_EQ(PidRatesOf(1, 0).StoredCount(), 0);
    EXPECT_TRUE(state.ReadDone());

    // The PID-list question answered Yes goes back to the online switch as well.
    CardOnlineModeState = {-1, 0, 0};
    card.configTables.onlineModes.clear();
    sim::DescribeInput(card, 4, SmallStream(0x44));
    host.Expect("Input channel A", IDYES);
    host.Expect("Input channel A", IDNO);
    ASSERT_TRUE(state.ReadStreamInformation(page));
    host.VerifyAllUsed();
    EXPECT_EQ(card.configTables.onlineModes, (std::vector<uint8_t>{1}))
        << "a mode the card already has is not sent again";
}

TEST_F(OnlineReadTest, OneNoSignalBoxPerInputPerRead) {
    sim::Card& card = Router();
    Enable({0, 1});
    sim::SetInputStatus(card, {0x80, 0x00, 0x00, 0x00});
    sim::DescribeInput(card, 2, SmallStream(0x22), 100);
    host.Expect("Input A", IDOK);
    host.Expect("Input channel B", IDYES);
    host.Expect("Input channel B", IDNO);
    ASSERT_TRUE(state.ReadStreamInformation(page));
    host.VerifyAllUsed();
    EXPECT_EQ(host.Prompts().size(), 3u);
}

// What a stop leaves: nothing further is asked, the status text is cleared, the views take
// the selections from the tables again, and the read flag keeps its value.
TEST_F(OnlineReadTest, FailuresEndTheReadAndLoseNoSelection) {
    sim::Card& card = Router();
    Enable({0, 1});
    sim::SetInputStatus(card, {});
    sim::DescribeInput(card, 1, SmallStream(0x11));
    sim::DescribeInput(card, 2, SmallStream(0x22, 0x200));
    ASSERT_TRUE(state.ReadStreamInformation(page));
    // The person passes service 0x201 of input B on output A and leaves the page.
    StreamInfoOf(0, 1).SetTreeItem(5);
    const ServiceInfo s = StreamInfoOf(0, 1).Service(0);
    s.SetSelected(true);
    for (int r = 0; r < s.RecordCount(); ++r) s.Record(r).SetSelected(true);
    page.StoreAllRouting();
    const std::vector<uint8_t> tables(Data().bytes, Data().bytes + CardDataArea::kSize);
    ASSERT_EQ(ServiceFilterOf(Data(), 0, 1).Count(), 1);

    struct Case {
        const char* name;
        std::function<void()> arrange;
        const char* prompt;
    };
    const Case cases[] = {
        {"card info", [&] { headEnd.Inject(sim::Fault::NoAnswer(3)); }, "Interface Error!"},
        {"online switch",
         [&] {
             CardOnlineModeState = {-1, 0, 0};
             headEnd.Inject(sim::Fault{});
             headEnd.Inject(sim::Fault::NoAnswer(3));
         },
         "Interface Error!"},
        {"PID list of input B",
         [&] {
             card.configTables.ClearQueue(66, {2});
             card.configTables.QueueItem(66, {2}, sim::MakeItem(66, {9, 1}));
         },
         "The configuration table of the card is invalid!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.arrange();
        page.statusTexts.clear();
        host.Expect(c.prompt, IDNO);
        EXPECT_FALSE(state.ReadStreamInformation(page));
        host.VerifyAllUsed();
        EXPECT_EQ(page.statusTexts.back(), "");
        EXPECT_TRUE(state.ReadDone());
        EXPECT_TRUE(StreamInfoOf(0, 1).Service(0).Selected());
        page.StoreAllRouting();  // leaving the page
        EXPECT_TRUE(std::equal(tables.begin(), tables.end(), Data().bytes));
        headEnd.ClearFaults();
    }
}

TEST_F(OnlineReadTest, NewMarksOfASecondRead) {
    sim::Card& card = Router();
    Enable({0, 1});
    sim::SetInputStatus(card, {});
    sim::StreamDescription a = SmallStream(0x11);
    sim::StreamDescription b = SmallStream(0x22, 0x200);
    b.pids.clear();  // B's first list is empty: its entries are never new on the next read
    sim::DescribeInput(card, 1, a);
    sim::DescribeInput(card, 2, b);
    host.Expect("Input channel B", IDNO);
    ASSERT_TRUE(state.ReadStreamInformation(page));
    auto anyMark = [] {
        for (int i = 0; i < 4; ++i) {
            const StreamInfoBlock blk = StreamInfoOf(0, i);
            for (int s = 0; s < blk.ServiceCount(); ++s) {
                if (blk.Service(s).HasNewPids()) return true;
                for (int r = 0; r < blk.Service(s).RecordCount(); ++r)
                    if (blk.Service(s).Record(r).IsNew()) return true;
            }
            for (int k = 0; k < PidRatesOf(0, i).Count(); ++k)
                if (PidRatesOf(0, i).Entry(k).IsNew()) return true;
        }
        return false;
    };
    EXPECT_FALSE(anyMark()) << "the first read marks nothing";
    host.Expect("Input channel B", IDNO);
    ASSERT_TRUE(state.ReadStreamInformation(page));
    EXPECT_FALSE(anyMark()) << "nothing changed";

    // A new audio PID in the known service 0x101 and a new service 0x103.
    a.services[0].streams.push_back({3, 0x0155});
    a.services.push_back({.serviceId = 0x103, .name = "Neu", .pmtPid = 0x160});
    a.pids.push_back(0x155);
    b.pids = {0x200, 0x210};
    sim::DescribeInput(card, 1, a);
    sim::DescribeInput(card, 2, b);
    ASSERT_TRUE(state.ReadStreamInformation(page));
    const StreamInfoBlock blk = StreamInfoOf(2, 0);
    const ServiceInfo known = blk.Service(0);
    EXPECT_TRUE(known.HasNewPids());
    for (int r = 0; r < known.RecordCount(); ++r)
        EXPECT_EQ(known.Record(r).IsNew(), known.Record(r).Pid() == 0x155) << r;
    EXPECT_FALSE(blk.Service(1).HasNewPids());
    EXPECT_FALSE(blk.Service(2).HasNewPids()) << "a service without an old namesake";
    EXPECT_FALSE(blk.Service(2).Record(0).IsNew());
    const PidRateBlock list = PidRatesOf(1, 0);
    for (int k = 0; k < list.Count(); ++k)
        EXPECT_EQ(list.Entry(k).IsNew(), list.Entry(k).Pid() == 0x155) << k;
    for (int k = 0; k < PidRatesOf(0, 1).Count(); ++k)
        EXPECT_FALSE(PidRatesOf(0, 1).Entry(k).IsNew());

    // A page opened anew compares with nothing, though an earlier page's reads are left.
    state.Reset();
    a.services[0].streams.push_back({3, 0x0156});
    a.pids.push_back(0x156);
    b.pids.push_back(0x220);
    sim::DescribeInput(card, 1, a);
    sim::DescribeInput(card, 2, b);
    ASSERT_TRUE(state.ReadStreamInformation(page));
    EXPECT_FALSE(anyMark()) << "the first read of a page marks nothing";
}

TEST_F(OnlineReadTest, PidListsAreLinkedToTheServices) {
    sim::Card& card = Router();
    Enable({0});
    sim::SetInputStatus(card, {});
    sim::StreamDescription d = SmallStream(0x11);
    // The same PID as an ECM of one service and an audio of the next: the last one wins.
    d.services[1].streams.push_back({4, 0x11F});
    // An ECM PID of its own carries its CA system into the list.
    d.services[1].ecms = {{0x0B00, 0x12F}};
    d.pids.push_back(0x12F);
    sim::DescribeInput(card, 1, d);
    ASSERT_TRUE(state.ReadStreamInformation(page));
    const PidRateBlock l = PidRatesOf(3, 0);
    auto entry = [&](uint16_t pid) {
        for (int k = 0; k < l.Count(); ++k)
            if (l.Entry(k).Pid() == pid) return l.Entry(k);
        ADD_FAILURE() << pid;
        return l.Entry(0);
    };
    EXPECT_EQ(entry(0x100).StreamType(), kStreamPmt);
    EXPECT_TRUE(entry(0x100).Referenced());
    EXPECT_EQ(entry(0x111).StreamType(), 3);
    EXPECT_EQ(entry(0x11F).StreamType(), 4);
    EXPECT_EQ(entry(0x11F).CaSystemId(), 0);
    EXPECT_EQ(entry(0x12F).StreamType(), kStreamEcm);
    EXPECT_EQ(entry(0x12F).CaSystemId(), 0x0B00);
    EXPECT_FALSE(entry(0x14).Referenced());
    EXPECT_EQ(entry(0x14).StreamType(), 0);
}

// The decoded records as the card's replies make them.
TEST_F(OnlineReadTest, StreamDescriptionsDecodeIntoTheRecords) {
    sim::Card& card = Router();
    Enable({0});
    sim::SetInputStatus(card, {});
    sim::StreamDescription d;
    d.tsId = 5;
    d.services.push_back({.serviceId = 1, .name = "NoPids", .streams = {{2, 0x30}}});
    d.services.push_back({.serviceId = 2,
                          .name = "Both",
                          .pmtPid = 0x40,
                          .pcrPid = 0x41,
                          .streams = {{2, 0x41}, {3, 0x42}, {3, 0x8101}}});
    sim::StreamDescription::Service wide{.serviceId = 3, .name = "Wide", .pmtPid = 0x50};
    for (int k = 0; k < 70; ++k) wide.streams.push_back({6, static_cast<uint16_t>(0x600 + k)});
    d.services.push_back(wide);
    d.services.push_back({.serviceId = 4, .name = "After", .pmtPid = 0x70});
    d.pids = {0x30};
    sim::DescribeInput(card, 1, d);
    ASSERT_TRUE(state.ReadStreamInformation(page));
    const StreamInfoBlock b = StreamInfoOf(1, 0);
    ASSERT_EQ(b.ServiceCount(), 4);
    EXPECT_EQ(b.Service(0).RecordCount(), 1) << "PMT and PCR PID 0 make no records";
    const ServiceInfo both = b.Service(1);
    ASSERT_EQ(both.RecordCount(), 5);
    EXPECT_EQ(both.Record(0).StreamType(), kStreamPmt);
    EXPECT_EQ(both.Record(1).StreamType(), kStreamPcr);
    EXPECT_EQ(both.Record(3).Occurrence(), 0);
    EXPECT_EQ(both.Record(4).Occurrence(), 1);
    EXPECT_EQ(both.Record(4).Pid(), 0x101);
    EXPECT_TRUE(both.Record(4).Scrambled());
    EXPECT_FALSE(both.Record(3).Scrambled());
    EXPECT_EQ(b.Service(2).RecordCount(), 64);
    EXPECT_EQ(b.Service(3).ServiceId(), 4) << "later services at their places";
    EXPECT_EQ(b.Service(3).Name(), "After");
}

TEST_F(OnlineReadTest, PidListLengths) {
    sim::Card& card = Router();
    Enable({0});
    sim::SetInputStatus(card, {});
    struct Case {
        int pids;
        bool accepted;
        int shown;
        size_t pidReads;  // a list that never fits is asked every 100 ms for 5000 ms
    };
    // 512 PIDs keep the count 512 (the list is full, nothing was lost) and are accepted.
    for (Case c : {Case{511, true, 511, 1}, Case{512, true, 512, 1}, Case{513, false, 0, 50}}) {
        SCOPED_TRACE(c.pids);
        sim::StreamDescription d = SmallStream(0x11);
        d.pids.clear();
        for (int k = 0; k < c.pids; ++k) d.pids.push_back(static_cast<uint16_t>(0x20 + k));
        sim::DescribeInput(card, 1, d);
        if (!c.accepted) host.Expect("Input channel A", IDNO);
        SimCard().configTables.requests.clear();
        ASSERT_TRUE(state.ReadStreamInformation(page));
        host.VerifyAllUsed();
        EXPECT_EQ(PidRatesOf(2, 0).StoredCount(), c.shown);
        size_t pidReads = 0;
        for (const auto& r : Requests()) pidReads += r[0] == 66 && r[2] == 1;
        EXPECT_EQ(pidReads, c.pidReads);
    }
}

TEST_F(OnlineReadTest, CheckForNewInformation) {
    sim::Card& card = Router();
    Enable({0, 1, 2});
    struct Step {
        std::array<uint8_t, 4> raw;
        bool shown;
        uint8_t marksOfB;
    };
    const Step steps[] = {
        {{0x00, 0x00, 0x00, 0x04}, false, 0x00},  // D is not in use
        {{0x00, 0x80, 0x00, 0x00}, true, 0x80},   // B lost its signal
        {{0x00, 0x80, 0x00, 0x00}, false, 0x80},  // ... and is not reported again
        {{0x00, 0x00, 0x00, 0x00}, false, 0x00},  // back
        {{0x00, 0x80, 0x00, 0x00}, true, 0x80},   // and gone again
        {{0x00, 0x80, 0x04, 0x00}, true, 0x80},   // C has new information
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(testing::Message() << int(s.raw[1]) << " " << int(s.raw[2]));
        sim::SetInputStatus(card, s.raw);
        page.label = false;
        state.DisarmNewInfoCheck();
        state.CheckNewServiceInformation(page);
        EXPECT_EQ(page.label, s.shown);
        EXPECT_EQ(state.Armed(), !s.shown);
        EXPECT_EQ(state.NoSignalMark(1), s.marksOfB);
    }
    // A failed status read leaves the check disarmed and shows nothing.
    headEnd.Inject(sim::Fault::NoAnswer(3));
    host.Expect("Interface Error!", IDNO);
    page.label = false;
    state.DisarmNewInfoCheck();
    state.CheckNewServiceInformation(page);
    EXPECT_FALSE(state.Armed());
    EXPECT_FALSE(page.label);
}

TEST_F(OnlineReadTest, ReadThroughAPseudoTerminal) {
    sim::Card& card = Router();
    Enable({0});
    sim::SetInputStatus(card, {});
    sim::DescribeInput(card, 1, SmallStream(0x11));
    if (!UsePseudoTerminal()) GTEST_SKIP() << "no pseudo-terminal";
    ASSERT_TRUE(state.ReadStreamInformation(page));
    EXPECT_EQ(StreamInfoOf(1, 0).TsId(), 0x11);
    EXPECT_EQ(StreamInfoOf(1, 0).Service(0).Name(), "Eins");
    EXPECT_EQ(PidRatesOf(3, 0).Count(), 14);
}

}  // namespace
}  // namespace koprana
