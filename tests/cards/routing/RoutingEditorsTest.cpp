/*
 * Drives the editors of the router (248) and Dive R (193, 194) cards against a simulated card and
 * a simulated clock. A test prepares the project and card with Routing(), opens a sheet, presses
 * its buttons, and then checks the telegrams received, the card's own request log, the message
 * boxes and the values stored in the project. Answers to dialogs are queued before the press,
 * because a press returns after its run and boxes are finished. The editors communicate through
 * global flags, which the fixture sets on both sides of a test; loops over card types must reset
 * the ones they depend on themselves.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "cards/common/CardDialogFixture.h"
#include "cards/common/CardEditorRegistry.h"
#include "cards/common/TestDispatcher.h"
#include "cards/digital/ProjectPassword.h"
#include "cards/routing/Karte_Quad_R_Sheet.h"
#include "cards/routing/Karte_Router_Sheet.h"
#include "cards/routing/OnlineReadFixture.h"
#include "comm/CardParameters.h"
#include "project/Globals.h"
#include "project/RoutingTables.h"
#include "resources/OnlineRoutingTemplates.h"
#include "resources/ProgrammingTemplates.h"
#include "resources/QuadInputTemplates.h"
#include "resources/QuadSheetTemplates.h"
#include "resources/RoutingTemplates.h"
#include "toolkit/Controls.h"
#include "toolkit/WinTypes.h"

namespace koprana {
namespace {

// A router (248) or Dive R (193, 194) card in slot 2 of the unit at bus address 3, its
// editor opened modeless.
class RoutingEditorsTest : public CardDialogTest {
protected:
    // These globals outlive a sheet and a test, so a value left by an earlier test would change
    // what the next editor does on opening, for example which number base it shows its identities
    // in.
    RoutingEditorsTest() {
        ReopenEditorFlag = PageReopenFlag = ReopenTabIndex = 0;
        UnitSettingsPending = 0;
        // Deliberately not 0: the first test expects opening an editor to set the tab back to 0,
        // which would prove nothing if it already started there.
        SelectedOutputTab = 3;
        CardOnlineModeState = {0, 0, 0};
        ProjectPasswordGiven = 0;
        Settings().bytes[ProjectSettings::kPasswordSet] = 0;
        HexIdDisplay = 0;
    }
    // A test may have closed its editor through OK or Cancel, or failed with it still open, so the
    // handle is checked first. The windows go before the globals are reset, because closing a
    // router can still act on the online mode state.
    ~RoutingEditorsTest() override {
        if (router_ && router_->HasHandle()) router_->DestroyWindow();
        if (diveR_ && diveR_->HasHandle()) diveR_->DestroyWindow();
        ReopenEditorFlag = PageReopenFlag = ReopenTabIndex = 0;
        CardOnlineModeState = {0, 0, 0};
        Settings().bytes[ProjectSettings::kPasswordSet] = 0;
        HexIdDisplay = 0;
    }

    // Call this before any other change to the record, the data or the card in a test: it clears
    // the record and the data, so settings made earlier are lost. Loops call it once per case to
    // start from the same project.
    sim::Card& Routing(uint8_t type) {
        Rec().Clear();
        Data().Clear();
        sim::Card& card = Place(type, 0x21, 0x10);
        Rec().Type() = type;
        // Output A and B pass their inputs through a drop filter of their own input: the
        // output rule holds.
        for (int o = 0; o < 2; ++o)
            ServiceFilterOf(Data(), o, o).Mode() = ServiceFilterTable::kDrop;
        // Bit 0 set switches an input on. Tests that need C and D off, or C inactive, clear the
        // flags again after this call and before opening the editor.
        for (int k = 0; k < 4; ++k) Data().SetInputFlags(k, 1);
        return card;
    }
    // Assigning to the member destroys the sheet of an earlier call, so references to that sheet
    // or its pages must not be used after a second OpenRouter(). The loops destroy the old window
    // before they get here.
    Karte_Router_Sheet& OpenRouter() {
        router_ = std::make_unique<Karte_Router_Sheet>();
        EXPECT_TRUE(router_->Create());
        return *router_;
    }
    Karte_Quad_R_Sheet& OpenDiveR() {
        diveR_ = std::make_unique<Karte_Quad_R_Sheet>();
        EXPECT_TRUE(diveR_->Create());
        return *diveR_;
    }
    // Any type other than 248 opens the Dive R editor, so 193 and 194 share one sheet class. The
    // sheet is kept in router_ or diveR_, and the tests pick the member by the same type check.
    CardEditor& Open(uint8_t type) {
        if (type == 248) return OpenRouter();
        return OpenDiveR();
    }
    // The online page of the open editor, after a read of stream information and with the
    // data-rate measurement of the shown output ticked and run once.
    Karte_Router_Online& Measuring(uint8_t type, CardEditor& e) {
        // The two sheets are reached through different members. The cast gives both branches the
        // common base reference, so the rest of the helper and the tests can treat the two online
        // pages alike.
        Karte_Router_Online& online = type == 248
                                          ? static_cast<Karte_Router_Online&>(router_->OnlinePage())
                                          : diveR_->OnlinePage();
        EXPECT_TRUE(e.Sheet()->SetActivePage(online));
        online.Ctrl<PushButton>(IDC_OR_READ).UserClick();
        host.RunFor(Karte_Router_Online::kTickMs);
        // The check box sits on the tab of the output shown, not on the online page itself. It is
        // ticked after the stream read and one tick; the wait that follows covers a tick plus a
        // full measurement period, so the rates are there when the helper returns.
        online.Tab(online.CurrentOutput()).Ctrl<CheckBox>(IDC_ORT_MEASUREMENT).UserClick();
        host.RunFor(Karte_Router_Online::kTickMs + Karte_Router_Online::kMeasurementMs);
        return online;
    }
    // The command is the fifth byte of a telegram. The index is not checked, so this relies on
    // received telegrams having at least five bytes. The list reaches back to the last
    // ClearReceived().
    std::vector<int> Commands() {
        std::vector<int> out;
        for (const Bytes& t : headEnd.Received()) out.push_back(t[4]);
        return out;
    }
    // The commands with runs of table blocks (0x04) folded into one.
    std::vector<int> Folded() {
        std::vector<int> out;
        // A table takes as many blocks as its length needs, so tests compare the order and not the
        // number. For example E6 04 04 04 E8 04 04 00 becomes E6 04 E8 04 00: a 04 is dropped when
        // the last command kept is also 04, while runs separated by another command stay apart.
        for (int c : Commands())
            if (c != 0x04 || out.empty() || out.back() != 0x04) out.push_back(c);
        return out;
    }
    // The status-block reads the card served.
    int StatusBlockReads() {
        // Counts from the card's own request log, which is separate from the head end's telegrams
        // and must be cleared separately. The length is tested first because the fifth byte is
        // read afterwards.
        const auto& requests = SimCard().configTables.requests;
        return static_cast<int>(std::count_if(requests.begin(), requests.end(), [](const Bytes& r) {
            return r.size() > 4 && r[0] == 2 && r[4] == 2;
        }));
    }
    static int ProgressOf(CardEditor& e) { return e.Ctrl<ProgressBar>(IDC_QS_PROGRESS).GetPos(); }

    std::unique_ptr<Karte_Router_Sheet> router_;
    std::unique_ptr<Karte_Quad_R_Sheet> diveR_;
};

TEST_F(RoutingEditorsTest, PagesByEditorAndTunerKind) {
    struct Case {
        uint8_t type;
        uint8_t tunerKind;
        int pages;
        int active;
    };
    // The low four bits of the kind choose the router's input page: 0x35 & 0x0F is 5 and gives the
    // tuner page, while 0x00 and 0x04 give the satellite page. The router opens on page 1 because
    // its hardware page comes first; the Dive R has no such page and starts at its input page,
    // index 0.
    for (const Case& c : {Case{248, 0x00, 6, 1}, Case{248, 0x04, 6, 1}, Case{248, 0x35, 6, 1},
                          Case{193, 0x00, 5, 0}, Case{194, 0x00, 5, 0}}) {
        SCOPED_TRACE(::testing::Message() << int{c.type} << " kind " << int{c.tunerKind});
        Routing(c.type);
        Data().InputKind(0) = c.tunerKind;
        CardEditor& e = Open(c.type);
        EXPECT_EQ(c.pages, e.Sheet()->GetPageCount());
        EXPECT_EQ(c.active, e.Sheet()->GetActiveIndex());
        EXPECT_TRUE(e.GetDlgItem(IDC_QS_LOGBOOK)->IsWindowVisible());
        EXPECT_EQ(0, SelectedOutputTab);
        // The title counts slots from one, so slot 2 is shown as the 3rd card.
        EXPECT_EQ("Parameters of the 3. Plug-in card", e.GetWindowText());
        if (c.type == 248) {
            const bool tuners = (c.tunerKind & 0x0F) == 5;
            // The two checks are opposites, so page 1 must be one of the two input pages and not
            // the other. Checking just the expected one would not show that the choice follows the
            // kind.
            EXPECT_EQ(tuners, e.Sheet()->GetPage(1) == &router_->TunerInputPage());
            EXPECT_EQ(!tuners, e.Sheet()->GetPage(1) == &router_->SatInputPage());
            EXPECT_EQ(&router_->OfflinePage(), e.Sheet()->GetPage(5));
        } else {
            EXPECT_EQ(&diveR_->InputPage(), e.Sheet()->GetPage(0));
            EXPECT_EQ(&diveR_->OfflinePage(), e.Sheet()->GetPage(4));
        }
        EXPECT_TRUE(headEnd.Received().empty()) << "opening reads nothing";
        e.DestroyWindow();
    }
}

TEST_F(RoutingEditorsTest, ReadCardRequestSequence) {
    struct Case {
        uint8_t type;
        std::vector<int> tail;  // the folded commands from the card information on
        std::vector<uint8_t> onlineModes;
    };
    // The router has an extra run of table blocks between E6 and E8 and is switched online once;
    // the Dive R has neither. Both end with command 0x00, which another test uses to recognise a
    // completed read.
    for (const Case& c : {Case{248, {0xE6, 0x04, 0xE8, 0x04, 0x00}, {1}},
                          Case{193, {0xE6, 0xE8, 0x04, 0x00}, {}}}) {
        SCOPED_TRACE(int{c.type});
        sim::Card& card = Routing(c.type);
        // A mode left over from the previous case would make the editor believe that a card is
        // already online, and the expected single mode 1 would not be sent.
        CardOnlineModeState = {0, 0, 0};
        CardEditor& e = Open(c.type);
        headEnd.ClearReceived();
        e.Press(IDC_QS_READ);
        std::vector<int> folded = Folded();
        ASSERT_GE(folded.size(), c.tail.size());
        // Keeps the last commands only, since what comes before the card information is not part
        // of this check. With 7 folded commands and a tail of 5 the first 2 go. The size assertion
        // above is needed: with fewer commands than the tail the iterator would lie before the
        // beginning.
        folded.erase(folded.begin(), folded.end() - static_cast<long>(c.tail.size()));
        EXPECT_EQ(c.tail, folded);
        EXPECT_EQ(c.onlineModes, card.configTables.onlineModes);
        EXPECT_FALSE(e.GetDlgItemText(IDC_QS_VERSION).empty());
        EXPECT_EQ(0, ProgressOf(e));
        EXPECT_EQ("", e.GetDlgItemText(IDC_QS_STATUS_LINE));
        // A second read does not repeat the online mode.
        e.Press(IDC_QS_READ);
        EXPECT_EQ(c.onlineModes, card.configTables.onlineModes);
        // Escape: the router goes offline once, without a check; the Dive R sends nothing.
        headEnd.ClearReceived();
        e.Press(IDCANCEL);
        EXPECT_FALSE(e.HasHandle());
        if (c.type == 248) {
            // This is the card's whole history of modes over two reads and the Escape: on once,
            // off once. A repeated mode from the second read would show up here as a second 1.
            EXPECT_EQ((std::vector<uint8_t>{1, 0}), card.configTables.onlineModes);
            EXPECT_EQ(0, CardOnlineModeState.mode);
        } else {
            EXPECT_TRUE(headEnd.Received().empty());
        }
    }
}

TEST_F(RoutingEditorsTest, ProgramCardSettlesOnEveryInput) {
    struct Case {
        uint8_t type;
        const char* what;
        int lostReads;  // status blocks with input C (not active) without signal
        int reads;
        uint32_t waited;
    };
    // These 10,000 ms are spent in each case, even when the inputs are locked at the first look.
    const uint32_t restart = 4000 + 6000;
    // Each status read that finds an input without signal costs another 4,000 ms, and the sixth
    // read is the last. Two lost reads give 3 reads and 10,000 + 2 * 4,000 = 18,000 ms; an input
    // that stays silent gives 6 reads and 10,000 + 6 * 4,000 = 34,000 ms, after which the run ends
    // without a message.
    for (const Case& c : {Case{248, "locked at once", 0, 1, restart},
                          Case{248, "silent input", 99, 6, restart + 6 * 4000},
                          Case{193, "silent input", 99, 6, restart + 6 * 4000},
                          Case{194, "locks at the third read", 2, 3, restart + 2 * 4000}}) {
        SCOPED_TRACE(::testing::Message() << int{c.type} << " " << c.what);
        sim::Card& card = Routing(c.type);
        CardOnlineModeState = {0, 0, 0};
        Data().SetInputFlags(0, 1);
        Data().SetInputFlags(2, 0);  // inactive, but it counts
        // A count below the limit of six reads queues that many blocks without signal, and the
        // reads after them find a signal. The 99 means for good: a single block is queued, and
        // since the last one stays in force, all six reads see it.
        if (c.lostReads < 6) {
            card.configTables.QueueNoSignal(0x04, c.lostReads);
        } else {
            std::array<uint8_t, 16> lost{};  // the last block stays: never a signal
            lost[2] = 0x80;
            card.configTables.QueueStatusBlock(lost);
        }
        CardEditor& e = Open(c.type);
        headEnd.ClearReceived();
        // Opening comes before this, so the count of status reads and the time measured below
        // belong to the Program run alone.
        card.configTables.requests.clear();
        const uint32_t start = clock.TickCount();
        e.Press(IDC_QS_PROGRAM);
        const uint32_t spent = clock.TickCount() - start;
        EXPECT_GE(spent, c.waited);
        // The margin for everything besides the waits is 1,500 ms. That is less than one 4,000 ms
        // wait, so a wait too many fails here and a wait too few fails the check above.
        EXPECT_LT(spent, c.waited + 1500);
        EXPECT_EQ(c.reads, StatusBlockReads());
        EXPECT_EQ(1u, Sent(0x03).size());
        EXPECT_FALSE(card.configTables.written.empty()) << "the tables went before the record";
        EXPECT_EQ(c.type == 248 ? std::vector<uint8_t>{1} : std::vector<uint8_t>{},
                  card.configTables.onlineModes);
        EXPECT_EQ(0, ProgressOf(e));
        EXPECT_EQ("", e.GetDlgItemText(IDC_QS_STATUS_LINE));
        e.DestroyWindow();
    }
}

TEST_F(RoutingEditorsTest, RouterAsksForTheWritePassword) {
    Routing(248);
    // The password counts once this mark is set in the project settings. ProjectPasswordGiven is
    // still 0 from the constructor, so the first Program has to ask.
    Settings().bytes[ProjectSettings::kPasswordSet] = 1;
    StorePassword("secret");
    Karte_Router_Sheet& e = OpenRouter();
    headEnd.ClearReceived();
    // Cancelled, and wrong: nothing shown, nothing sent.
    host.ExpectDialog(IDD_PASSWORD_PROMPT, [](Dialog& p) { p.Press(IDCANCEL); });
    e.Press(IDC_QS_PROGRAM);
    host.ExpectDialog(IDD_PASSWORD_PROMPT, [](Dialog& p) {
        p.Ctrl<Edit>(IDC_PASSWORD_PROMPT_EDIT).UserType("guess");
        p.Press(IDOK);
    });
    host.Expect("The input password is incorrect!", IDOK);
    e.Press(IDC_QS_PROGRAM);
    host.VerifyAllUsed();
    // Covers both refusals together, as the telegrams were last cleared before the cancelled
    // prompt. The password is therefore settled before the first request goes out.
    EXPECT_TRUE(headEnd.Received().empty());
    EXPECT_EQ("", e.GetDlgItemText(IDC_QS_STATUS_LINE));
    // Given: the card is programmed, and the password is not asked again in this run.
    host.ExpectDialog(IDD_PASSWORD_PROMPT, [](Dialog& p) {
        p.Ctrl<Edit>(IDC_PASSWORD_PROMPT_EDIT).UserType("secret");
        p.Press(IDOK);
    });
    e.Press(IDC_QS_PROGRAM);
    EXPECT_EQ(1u, Sent(0x03).size());
    // No dialog is queued for this press. The record going out a second time shows that the run
    // went through without a prompt.
    e.Press(IDC_QS_PROGRAM);
    EXPECT_EQ(2u, Sent(0x03).size());
    host.VerifyAllUsed();

    // The Dive R never asks.
    Routing(193);
    Karte_Quad_R_Sheet& r = OpenDiveR();
    // The router's part has already given the password. Without this reset the missing prompt
    // would only show that it was remembered, not that the Dive R does not ask.
    ProjectPasswordGiven = 0;
    headEnd.ClearReceived();
    r.Press(IDC_QS_PROGRAM);
    EXPECT_EQ(1u, Sent(0x03).size());
}

TEST_F(RoutingEditorsTest, OutputRuleStopsCloseAndProgramCard) {
    struct Case {
        uint8_t type;
        const char* what;
        bool offA;
        int manualA;
        int dropInputA;       // -1: pass filters only
        const char* message;  // nullptr: the rule holds
    };
    // The two editors word the message differently: the router writes Filterconfiguration as one
    // word, the Dive R as two. The texts are matched as they are shown, so they cannot be merged
    // into one constant.
    const char* router = "Error by the SID/PID-Filterconfiguration!";
    const char* diveR = "Error by the SID/PID-Filter configuration!";
    // An output breaks the rule when it has neither a drop filter nor manual insertion; the drop
    // filter may belong to any input, not just the output's own. Switching the output off frees it
    // on the router but not on the Dive R, which is why the same setting appears once with a
    // message and once without.
    for (const Case& c : {
             Case{248, "pass filters only", false, 0, -1, router},
             Case{248, "switched off", true, 0, -1, nullptr},
             Case{248, "manual insertion", false, 1, -1, nullptr},
             Case{248, "drop filter on input D", false, 0, 3, nullptr},
             Case{193, "pass filters only", false, 0, -1, diveR},
             Case{193, "switched off still binds", true, 0, -1, diveR},
             Case{194, "manual insertion", true, 1, -1, nullptr},
             Case{194, "drop filter on input C", false, 0, 2, nullptr},
         }) {
        SCOPED_TRACE(::testing::Message() << int{c.type} << " " << c.what);
        Routing(c.type);
        // Routing() gave output A a drop filter of its own input. It is taken away here so that
        // the case's own settings decide, while output B keeps its filter and stays within the
        // rule.
        ServiceFilterOf(Data(), 0, 0).Mode() = 0;
        if (c.dropInputA >= 0)
            ServiceFilterOf(Data(), 0, c.dropInputA).Mode() = ServiceFilterTable::kDrop;
        // A value other than zero in the 32-bit word at OutputId marks manual insertion; the
        // identities of the output follow it at offsets 4 and 6.
        PutI32(Data().bytes + RoutingLayout::OutputId(0), c.manualA);
        if (c.offA) Rec().Flags(0) |= CardRecord::kFlagOutputOff;
        CardEditor& e = Open(c.type);
        headEnd.ClearReceived();
        if (c.message) {
            host.Expect(c.message, IDOK);
            e.Press(IDC_QS_PROGRAM);
            host.VerifyAllUsed();
            // The rule is checked before the first request, so a refused Program leaves the card
            // untouched.
            EXPECT_TRUE(headEnd.Received().empty());
            EXPECT_TRUE(std::string(host.Prompts().back().text).find("Output A!") !=
                        std::string::npos);
            host.Expect(c.message, IDOK);
            e.Press(IDOK);
            host.VerifyAllUsed();
            EXPECT_TRUE(e.HasHandle());
            // Output B breaks it alone.
            ServiceFilterOf(Data(), 0, 0).Mode() = ServiceFilterTable::kDrop;
            // The filters are changed in the project underneath the open editor. The next OK must
            // look at them afresh: A now holds the rule, so the message has to name B.
            ServiceFilterOf(Data(), 1, 1).Mode() = 0;
            host.Expect(c.message, IDOK);
            e.Press(IDOK);
            EXPECT_NE(std::string::npos, host.Prompts().back().text.find("Output B!"));
            e.DestroyWindow();
        } else {
            e.Press(IDC_QS_PROGRAM);
            EXPECT_EQ(1u, Sent(0x03).size());
            e.Press(IDOK);
            EXPECT_FALSE(e.HasHandle());
        }
        host.ClearPrompts();
    }
}

// The TSR page's base button switches the identities to hexadecimal while the input page
// still holds them in decimal: OK and Program card read them as they were shown.
TEST_F(RoutingEditorsTest, TsrBaseButtonDoesNotReadTheInputPagesDecimalIdentitiesAsHex) {
    for (int button : {IDOK, static_cast<int>(IDC_QS_PROGRAM)}) {
        SCOPED_TRACE(button);
        // The previous round left the display in hexadecimal. Without this reset the input page
        // would open in that base and the decimal text expected below would not appear.
        HexIdDisplay = 0;
        SelectedOutputTab = 0;
        Routing(248);
        // Both numbers have a different value when their digits are read in the wrong base: 1000
        // would become 0x1000, which is 4096, and 133 would become 0x133, which is 307. A mix-up
        // therefore cannot go unnoticed.
        Rec().SetTransportStreamId(0, 1000);
        Rec().SetOriginalNetworkId(0, 133);
        Karte_Router_Sheet& e = OpenRouter();
        ASSERT_EQ(Karte_Router_Sheet::kInput, e.Sheet()->GetActiveIndex());
        ASSERT_EQ("1000", e.SatInputPage().GetDlgItemText(InputControlId(0, TI_TS_ID)));
        ASSERT_TRUE(e.Sheet()->SetActivePage(Karte_Router_Sheet::kTsr));
        e.TsrPage().Tab(0).Press(IDC_TSR_ID_BASE);
        // Two periods of the tabs' timer pass between the switch and the button, so the sheet has
        // run its timer with the new base before the identities are read back.
        host.RunFor(Karte_Router_MTP_Config_Sheet::kTimerMs * 2);
        ASSERT_EQ(1, HexIdDisplay);
        e.Press(button);
        EXPECT_EQ(1000, Rec().TransportStreamId(0));
        EXPECT_EQ(133, Rec().OriginalNetworkId(0));
        if (e.HasHandle()) e.DestroyWindow();
    }
}

// The TSR tabs were shown in decimal and the input page's hex/dec button switches the base:
// OK reads the tabs' PIDs and output identities as they were shown, on the router and the
// Dive R alike. Without a switch nothing changes either.
TEST_F(RoutingEditorsTest, InputPageBaseButtonDoesNotReadTheTsrTabsAsHex) {
    struct Case {
        uint8_t type;
        bool switchBase;
    };
    for (const Case& c :
         {Case{248, true}, Case{193, true}, Case{194, true}, Case{248, false}, Case{193, false}}) {
        SCOPED_TRACE(::testing::Message() << int{c.type} << (c.switchBase ? " switched" : ""));
        HexIdDisplay = 0;
        SelectedOutputTab = 0;
        Routing(c.type);
        const SiConfiguration si = SiConfigurationOf(Data(), 0);
        // The NIT PID 0x0010 is shown as 0016 in decimal; the same text read as hexadecimal would
        // store 0x0016, which is 22. The identity 1000 set below would turn into 4096 in the same
        // way.
        si.SetWord(SiConfiguration::kFlags, 0x0045);  // SI and NIT processing, NIT buffered
        si.SetWord(SiConfiguration::kNitPid, 0x0010);
        Data().SetI32(RoutingLayout::OutputId(0), 1);
        Data().SetU16(RoutingLayout::OutputId(0) + 4, 1000);
        Data().SetU16(RoutingLayout::OutputId(0) + 6, 0x0085);
        CardEditor& e = Open(c.type);
        const bool router = c.type == 248;
        Karte_Router_MTP_Config_Page& tabA =
            router ? router_->TsrPage().Tab(0) : diveR_->TsrPage().Tab(0);
        ASSERT_TRUE(e.Sheet()->SetActivePage(router ? int{Karte_Router_Sheet::kTsr}
                                                    : int{Karte_Quad_R_Sheet::kTsr}));
        ASSERT_EQ("0016", tabA.GetDlgItemText(TsrRowControlId(TSR_NIT, TSR_PID)));
        ASSERT_EQ("1000", tabA.GetDlgItemText(IDC_TSR_TS_ID));
        // The test does not set this PID itself. It is noted after the tab was shown and before
        // the base changes, so the check at the end compares it with its value before the switch
        // instead of with a fixed number.
        const uint16_t eit = si.Word(SiConfiguration::kEitActualPid);
        ASSERT_TRUE(e.Sheet()->SetActivePage(router ? int{Karte_Router_Sheet::kInput}
                                                    : int{Karte_Quad_R_Sheet::kInput}));
        // Without the switch the same path must give the same results, which shows that reading
        // the tabs back is lossless by itself. The two input pages have buttons with different
        // identifiers, hence the two branches.
        if (c.switchBase) {
            if (router)
                router_->SatInputPage().Press(IDC_TI_HEX_DEC);
            else
                diveR_->InputPage().Press(IDC_QSI_HEX_DEC);
            ASSERT_EQ(1, HexIdDisplay);
        }
        e.Press(IDOK);
        EXPECT_FALSE(e.HasHandle());
        EXPECT_EQ(0x0010, si.Word(SiConfiguration::kNitPid));
        EXPECT_EQ(0x0010, SiConfigurationOf(Data(), 1).Word(SiConfiguration::kNitPid));
        EXPECT_EQ(eit, si.Word(SiConfiguration::kEitActualPid));
        EXPECT_EQ(1000, Data().U16(RoutingLayout::OutputId(0) + 4));
        EXPECT_EQ(0x0085, Data().U16(RoutingLayout::OutputId(0) + 6));
        if (e.HasHandle()) e.DestroyWindow();
    }
}

TEST_F(RoutingEditorsTest, ARefusedSymbolRateIsSaidOnceAndKeepsNoPage) {
    for (uint8_t type : {248, 193}) {
        SCOPED_TRACE(int{type});
        Routing(type);
        Rec().SetName(0, "ASTRA");  // a named input: its output's symbol rate is checked
        // A rate no list offers and outside 1,000-7,500: refused at the editor's first visit
        // of every page, once, and every page is there.
        Rec().SetOutputSymbolRate(0, 0x8000);
        // Queued before opening, because the message comes up while the editor is being created.
        host.Expect("Error RF-Output A !", IDOK);
        CardEditor& e = Open(type);
        host.VerifyAllUsed();
        EXPECT_EQ(1u, host.Prompts().size());
        for (int i = 0; i < e.Sheet()->GetPageCount(); ++i)
            EXPECT_TRUE(e.Sheet()->GetPage(i)->HasHandle()) << i;
        // The refused rate stays in the record as it was; the editor does not replace it by a
        // default.
        EXPECT_EQ(0x8000, Rec().OutputSymbolRate(0));

        // A typed rate that is refused is not stored; Close goes on with the stored one.
        const int page =
            type == 248 ? int{Karte_Router_Sheet::kOutput} : int{Karte_Quad_R_Sheet::kOutput};
        // A valid rate goes into the record before the output page is shown again. It is the value
        // that must still be there after the typed one has been refused.
        Rec().SetOutputSymbolRate(0, 0x6900);
        e.Sheet()->SetActivePage(page);
        PropertyPage& output = *e.Sheet()->GetPage(page);
        const int id = type == 248 ? OutputControlId(0, RO_SYMBOL_RATE) : IDC_QO_SYMBOL_RATE;
        // The selection is taken off first, so that the text typed next stands alone and not
        // beside a chosen list entry. 7,501 is one step above the limit.
        output.Ctrl<ComboBox>(id).SetCurSel(-1);
        output.Ctrl<ComboBox>(id).SetWindowText("7,501");
        host.ClearPrompts();
        host.Expect("Error RF-Output A !", IDOK);
        e.Press(IDOK);
        host.VerifyAllUsed();
        EXPECT_FALSE(e.HasHandle());
        EXPECT_EQ(0x6900, Rec().OutputSymbolRate(0));
        host.ClearPrompts();
    }
}

TEST_F(RoutingEditorsTest, ResetStopsTheMeasurementAndTakesSeventeenSeconds) {
    for (uint8_t type : {248, 194}) {
        SCOPED_TRACE(int{type});
        sim::Card& card = Routing(type);
        CardEditor& e = Open(type);
        Karte_Router_Online& online = type == 248
                                          ? static_cast<Karte_Router_Online&>(router_->OnlinePage())
                                          : diveR_->OnlinePage();
        // Set directly instead of ticking the box, so no stream read or running measurement is
        // needed; Reset has to clear the mark itself.
        online.Tab(0).measurement = 1;
        const uint32_t start = clock.TickCount();
        host.Expect("The card was restarted!", IDOK);
        e.Press(IDC_QS_RESET);
        host.VerifyAllUsed();
        EXPECT_EQ(1, card.configTables.tableRestarts);
        // The card counts restarts by table apart from the other kind. These editors must use the
        // one by table, so the other counter has to stay at 0.
        EXPECT_EQ(0, card.restarts);
        EXPECT_GE(clock.TickCount() - start, 17000u);
        EXPECT_LT(clock.TickCount() - start, 17500u);
        EXPECT_EQ(0, online.Tab(0).measurement);
        EXPECT_FALSE(online.Measuring());
        EXPECT_EQ(0, ProgressOf(e));
        EXPECT_EQ("", e.GetDlgItemText(IDC_QS_STATUS_LINE));
        e.DestroyWindow();
    }
}

// A message box in the middle of Read card or Program card runs the timers: the data-rate
// measurement of the online page must not read its counts from the card between the run's
// requests. Both commands stop it first, as Reset card does, and it stays stopped.
TEST_F(RoutingEditorsTest, ReadAndProgramStopTheMeasurementFirst) {
    struct Case {
        uint8_t type;
        int button;
        uint8_t silent;  // the request the card does not answer three times
    };
    // The silent request is one that belongs to the run in question: 0xE8 occurs in a read, 0x03
    // carries the record when programming. Its failure opens the message in the middle of the run.
    for (const Case& c : {Case{248, IDC_QS_READ, 0xE8}, Case{248, IDC_QS_PROGRAM, 0x03},
                          Case{194, IDC_QS_READ, 0xE8}, Case{194, IDC_QS_PROGRAM, 0x03}}) {
        SCOPED_TRACE(::testing::Message() << int{c.type} << " button " << c.button);
        sim::Card& card = Routing(c.type);
        for (int k = 2; k < 4; ++k) Data().SetInputFlags(k, 0);
        const auto counter = MeasuredInputs(card);
        CardEditor& e = Open(c.type);
        Karte_Router_Online& online = Measuring(c.type, e);
        ASSERT_TRUE(online.RatesAvailable());
        Karte_Router_Online_Routing& tab = online.Tab(online.CurrentOutput());
        // Taken as a copy, since the card's list may grow during the run. Comparing it afterwards
        // shows that the run sent no further online mode to a card that the measurement had
        // already been working with.
        const std::vector<uint8_t> modes = card.configTables.onlineModes;

        auto countReads = [&] { return CountReadsOf(card.configTables); };
        // The measurement has just read its counts once, so the log is emptied before the run;
        // otherwise those earlier reads would be counted against it.
        card.configTables.requests.clear();
        // Three unanswered requests bring up the message. It stays open for 4,000 ms with the
        // timers running and is then answered with Yes; the fault is used up by then, so the run
        // can finish.
        headEnd.Inject(sim::Fault::On(c.silent, kSlot + 1, sim::Fault::NoAnswer(3)));
        host.ExpectOpenFor("Interface Error!", IDYES, 4000);
        e.Press(c.button);
        host.VerifyAllUsed();
        EXPECT_EQ(0, countReads()) << "no count read between the run's requests";
        EXPECT_EQ(modes, card.configTables.onlineModes);
        EXPECT_FALSE(online.Measuring());
        EXPECT_FALSE(online.RatesAvailable());
        EXPECT_EQ(0, tab.IsDlgButtonChecked(IDC_ORT_MEASUREMENT));
        EXPECT_EQ(0, ProgressOf(e));
        EXPECT_EQ("", e.GetDlgItemText(IDC_QS_STATUS_LINE));
        // Stopped, as after Reset card: nothing is counted until the box is ticked again.
        host.RunFor(3 * Karte_Router_Online::kMeasurementMs);
        EXPECT_EQ(0, countReads());
        headEnd.ClearFaults();
        e.DestroyWindow();
    }
}

// A message in the middle of a read of stream information runs the timers too: the data-rate
// measurement waits until the read is over, or its count reads come between the read's
// table blocks and the read ends as an invalid table.
TEST_F(RoutingEditorsTest, TheMeasurementWaitsForAReadOfStreamInformation) {
    for (const uint8_t type : {uint8_t{248}, uint8_t{194}}) {
        SCOPED_TRACE(int{type});
        sim::Card& card = Routing(type);
        for (int k = 2; k < 4; ++k) Data().SetInputFlags(k, 0);
        const auto counter = MeasuredInputs(card);
        // Input B gets a long stream so that its tables take several blocks. The fault below lets
        // three table blocks through first and so strikes inside the read, not at its beginning.
        sim::DescribeInput(card, 1, LongStream(0x11));
        CardEditor& e = Open(type);
        Karte_Router_Online& online = Measuring(type, e);
        ASSERT_TRUE(online.RatesAvailable());

        card.configTables.requests.clear();
        headEnd.Inject(
            sim::Fault::On(0x04, kSlot + 1, sim::Fault::After(3, sim::Fault::Unheard(3))));
        host.ExpectOpenFor("Interface Error!", IDYES, 4000);
        online.Ctrl<PushButton>(IDC_OR_READ).UserClick();
        host.VerifyAllUsed();
        EXPECT_EQ(0, CountReadsOf(card.configTables)) << "no count read inside the read";
        // Unlike Read card and Program card, a stream read only holds the measurement back. After
        // a tick and two periods it must have counted again without the box being ticked anew.
        host.RunFor(Karte_Router_Online::kTickMs + 2 * Karte_Router_Online::kMeasurementMs);
        EXPECT_GT(CountReadsOf(card.configTables), 0) << "the measurement goes on after it";
        headEnd.ClearFaults();
        e.DestroyWindow();
    }
}

// The online page's new-information check reads the card's status on its timer, which
// falls due in every prompt of a run: a read of stream information before the run (which
// arms the check) adds no status reads to the run.
TEST_F(RoutingEditorsTest, TheNewInformationCheckStaysOutOfReadAndProgramCard) {
    struct Case {
        uint8_t type;
        int button;
        uint8_t silent;
    };
    for (const Case& c : {Case{248, IDC_QS_READ, 0xE8}, Case{248, IDC_QS_PROGRAM, 0x03},
                          Case{194, IDC_QS_READ, 0xE8}}) {
        // A run reads the status block itself, so zero is not the expected number. The first
        // round, without a stream read, gives the run's own count; the second, with the check
        // armed, must give the same. A check running inside the 2,000 ms message would raise the
        // second number.
        int reads[2] = {0, 0};
        for (int streamRead = 0; streamRead < 2; ++streamRead) {
            SCOPED_TRACE(::testing::Message()
                         << int{c.type} << " button " << c.button << " stream read " << streamRead);
            sim::Card& card = Routing(c.type);
            for (int k = 2; k < 4; ++k) Data().SetInputFlags(k, 0);
            const auto counter = MeasuredInputs(card);
            CardEditor& e = Open(c.type);
            Karte_Router_Online& online =
                c.type == 248 ? static_cast<Karte_Router_Online&>(router_->OnlinePage())
                              : diveR_->OnlinePage();
            ASSERT_TRUE(e.Sheet()->SetActivePage(online));
            if (streamRead) online.Ctrl<PushButton>(IDC_OR_READ).UserClick();
            host.RunFor(Karte_Router_Online::kTickMs);
            card.configTables.requests.clear();
            headEnd.ClearReceived();
            headEnd.Inject(sim::Fault::On(c.silent, kSlot + 1, sim::Fault::NoAnswer(3)));
            host.ExpectOpenFor("Interface Error!", IDYES, 2000);
            // Other boxes that may come up are answered by the host for the length of this press
            // only, so that they do not fail the test; the queued message must still appear.
            host.AnswerUnexpectedCautiously(true);
            e.Press(c.button);
            host.AnswerUnexpectedCautiously(false);
            host.VerifyAllUsed();
            reads[streamRead] = StatusBlockReads();
            if (streamRead) {
                // After the run the check goes on.
                card.configTables.requests.clear();
                // Two periods are enough for the armed check to fall due at least once. This also
                // proves that the equal counts do not come from a check that was simply never
                // running.
                host.RunFor(2 * Karte_Router_Online::kNewInfoMs);
                EXPECT_GT(StatusBlockReads(), 0) << "the check is armed again";
            }
            host.ClearPrompts();
            headEnd.ClearFaults();
            e.DestroyWindow();
        }
        EXPECT_EQ(reads[0], reads[1]) << "the online page's check read the status block in the run";
    }
}

// A second read of stream information whose message stays open longer than the check's
// period does not end with the new-information label.
TEST_F(RoutingEditorsTest, ASecondStreamReadEndsWithoutTheNewInformationLabel) {
    sim::Card& card = Routing(248);
    for (int k = 2; k < 4; ++k) Data().SetInputFlags(k, 0);
    const auto counter = MeasuredInputs(card);
    CardEditor& e = Open(248);
    Karte_Router_Online& online = router_->OnlinePage();
    ASSERT_TRUE(e.Sheet()->SetActivePage(online));
    online.Ctrl<PushButton>(IDC_OR_READ).UserClick();
    host.RunFor(Karte_Router_Online::kTickMs);
    ASSERT_FALSE(online.GetDlgItem(IDC_OR_NEW_INFO)->IsWindowVisible());
    // Input B loses its signal; the person reads the read's message for eleven seconds.
    sim::SetInputStatus(card, {0x00, 0x82, 0x00, 0x00});
    Project().cardStatus[0].StatusByte(kSlot, 1) = 0x02;
    host.ExpectOpenFor("No Input signal!", IDOK, 11000);
    host.AnswerUnexpectedCautiously(true);
    online.Ctrl<PushButton>(IDC_OR_READ).UserClick();
    host.AnswerUnexpectedCautiously(false);
    EXPECT_FALSE(online.GetDlgItem(IDC_OR_NEW_INFO)->IsWindowVisible())
        << "the label says there is new information right after the read";
    host.ClearPrompts();
    e.DestroyWindow();
}

TEST_F(RoutingEditorsTest, StatusLabelsWithTheConfigurationFlag) {
    Routing(248);
    CardStatusArea& st = Project().cardStatus[0];
    for (int k = 0; k < 4; ++k) st.SetValidMark(kSlot, k, 1);
    // Inputs A and C: status-block byte bit 0 (code 0x20) and bit 7 (configuration).
    st.U8(CardStatusArea::InputByteOffset(kSlot, 0)) = 0x81;
    st.U8(CardStatusArea::InputByteOffset(kSlot, 2)) = 0x81;
    st.StatusByte(kSlot, 1) = 0x02;
    st.U8(CardStatusArea::OutputByteOffset(kSlot, 3)) = 0x01;
    st.U8(CardStatusArea::ProcessorErrorOffset(kSlot)) = 0x04;
    Karte_Router_Sheet& e = OpenRouter();
    Karte_Router_Page& in = e.SatInputPage();
    EXPECT_EQ(" (0x20) -> Hardware configuration!",
              in.GetDlgItemText(InputControlId(0, TI_STATUS)));
    EXPECT_EQ("No Input-Signal!", in.GetDlgItemText(InputControlId(1, TI_STATUS)));
    EXPECT_EQ(" (0x20) -> Hardware Error!", in.GetDlgItemText(InputControlId(2, TI_STATUS)));
    EXPECT_EQ("OK", in.GetDlgItemText(InputControlId(3, TI_STATUS)));
    EXPECT_EQ(" (0x80) -> Hardware Error!",
              e.OutputPage().GetDlgItemText(OutputControlId(3, RO_STATUS)));
    // The errors at inputs A and C do not bring up the info control on the input page, while the
    // output page does show its own.
    EXPECT_FALSE(in.GetDlgItem(IDC_TI_ERROR_INFO)->IsWindowVisible());
    EXPECT_TRUE(e.OutputPage().GetDlgItem(IDC_RO_ERROR_INFO)->IsWindowVisible());
}

TEST_F(RoutingEditorsTest, HardwareTunerChangeReopensOnTheHardwarePageWithoutARead) {
    RegisterCardEditors();
    Routing(248);
    int opened = 0;
    // The dispatcher opens its editors modally, so the steps run inside the queued handlers. The
    // first handler ends without pressing a button: the timer closes that editor, and the second
    // handler meets the one opened in its place.
    host.ExpectDialog(IDD_QUAD_SHEET, [&](Dialog& d) {
        auto& e = dynamic_cast<Karte_Router_Sheet&>(d);
        e.Sheet()->SetActivePage(Karte_Router_Sheet::kHardware);
        headEnd.ClearReceived();
        e.HardwarePage().Ctrl<ComboBox>(IDC_RH_TUNER_A).UserSelect(2);  // DVB-CT2
        // The editor's tick comes after 100 ms. At 99 ms the change of tuner must not have closed
        // anything yet; one more millisecond sets the flag.
        host.RunFor(99);
        EXPECT_EQ(0, PageReopenFlag);
        host.RunFor(1);
        EXPECT_EQ(1, PageReopenFlag) << "closed at the next tick";
    });
    host.ExpectDialog(IDD_QUAD_SHEET, [&](Dialog& d) {
        ++opened;
        auto& e = dynamic_cast<Karte_Router_Sheet&>(d);
        EXPECT_EQ(Karte_Router_Sheet::kHardware, e.Sheet()->GetActiveIndex());
        EXPECT_EQ(&e.TunerInputPage(), e.Sheet()->GetPage(1));
        EXPECT_EQ(0, PageReopenFlag);
        // Ten ticks pass, so a read that the new editor had put off until its first tick would
        // show up here.
        host.RunFor(1000);
        EXPECT_TRUE(headEnd.Received().empty()) << "nothing read, nothing switched";
        d.Press(IDCANCEL);
    });
    DispatchCardEditor(0, kSlot);
    host.VerifyAllUsed();
    EXPECT_EQ(1, opened);
    // The re-opened editor was left with Cancel, yet the new kind stays: it was stored by the
    // hardware page before the first editor closed.
    EXPECT_EQ(5, Data().InputKind(0) & 0x0F);
}

TEST_F(RoutingEditorsTest, ReadBringingAnotherTunerKindReopensOnTheActivePage) {
    RegisterCardEditors();
    sim::Card& card = Routing(248);
    // The card holds kind 5 for its tuners while the project starts with one that shows the
    // satellite page. Reading the card therefore changes which input page the editor needs.
    card.configTables.KeepHardwareBlock({0x05, 0x05, 0, 0, 0, 0});
    host.ExpectDialog(IDD_QUAD_SHEET, [&](Dialog& d) {
        auto& e = dynamic_cast<Karte_Router_Sheet&>(d);
        EXPECT_EQ(&e.SatInputPage(), e.Sheet()->GetPage(1));
        e.Sheet()->SetActivePage(Karte_Router_Sheet::kOutput);
        d.Press(IDC_QS_READ);
        EXPECT_EQ(1, PageReopenFlag);
    });
    host.ExpectDialog(IDD_QUAD_SHEET, [&](Dialog& d) {
        auto& e = dynamic_cast<Karte_Router_Sheet&>(d);
        EXPECT_EQ(Karte_Router_Sheet::kOutput, e.Sheet()->GetActiveIndex());
        EXPECT_EQ(&e.TunerInputPage(), e.Sheet()->GetPage(1));
        headEnd.ClearReceived();
        host.RunFor(1000);
        EXPECT_TRUE(headEnd.Received().empty()) << "the re-opened editor does not read";
        EXPECT_EQ(1, CardOnlineModeState.mode) << "the online mode was kept";
        d.Press(IDCANCEL);
    });
    DispatchCardEditor(0, kSlot);
    host.VerifyAllUsed();
    // One on and one off across two editors: the first leaves the card online when it closes to be
    // re-opened, and the Cancel in the second switches it off.
    EXPECT_EQ((std::vector<uint8_t>{1, 0}), card.configTables.onlineModes);

    // The same kind read back: no re-open.
    host.ExpectDialog(IDD_QUAD_SHEET, [&](Dialog& d) {
        d.Press(IDC_QS_READ);
        EXPECT_EQ(0, PageReopenFlag);
        d.Press(IDCANCEL);
    });
    DispatchCardEditor(0, kSlot);
    host.VerifyAllUsed();
}

TEST_F(RoutingEditorsTest, ReadOfAnotherInstalledTypeOpensItsEditor) {
    RegisterCardEditors();
    Routing(248);
    // The slot now holds a 193 while the project's record still says 248. The read notices the
    // difference and asks; Yes takes over the installed type.
    headEnd.UnitAt(3)->Insert(kSlot, 193);
    host.ExpectDialog(IDD_QUAD_SHEET, [&](Dialog& d) {
        EXPECT_NE(nullptr, dynamic_cast<Karte_Router_Sheet*>(&d));
        host.Expect("Card type Quad Remux 193 identified!", IDYES);
        d.Press(IDC_QS_READ);
    });
    host.ExpectDialog(IDD_QUAD_SHEET, [&](Dialog& d) {
        EXPECT_NE(nullptr, dynamic_cast<Karte_Quad_R_Sheet*>(&d));
        headEnd.ClearReceived();
        // Unlike the re-opening after a change of tuner kind, this editor does read the card by
        // itself, at its first tick after 100 ms. The last command 0x00 marks the end of that
        // read.
        host.RunFor(100);
        EXPECT_EQ(0x00, Commands().back()) << "read at the first tick";
        d.Press(IDCANCEL);
    });
    DispatchCardEditor(0, kSlot);
    host.VerifyAllUsed();
    EXPECT_EQ(193, Rec().Type());
}

TEST_F(RoutingEditorsTest, ClosingSwitchesOffTheCardLeftOnline) {
    // Another router, left online by a read that stopped, is switched off; this card,
    // which is off, gets nothing.
    constexpr int kOther = 5;
    sim::Card& other = PlaceCard(0, kOther, 248, 0x21);
    Routing(248);
    // Mode on, first unit, slot 5: the state names the card that is online, which need not be the
    // one being edited. Closing must send the off command to that slot.
    CardOnlineModeState = {1, 0, kOther};
    Karte_Router_Sheet& e = OpenRouter();
    headEnd.ClearReceived();
    e.Press(IDCANCEL);
    EXPECT_EQ((std::vector<uint8_t>{0}), other.configTables.onlineModes);
    EXPECT_TRUE(SimCard().configTables.onlineModes.empty());
    EXPECT_EQ(0, CardOnlineModeState.mode);
}

TEST_F(RoutingEditorsTest, ProgrammedTablesComeBackWithTheNextRead) {
    for (uint8_t type : {248, 194}) {
        SCOPED_TRACE(int{type});
        sim::Card& card = Routing(type);
        ServiceFilterOf(Data(), 1, 3).Mode() = ServiceFilterTable::kDrop;
        PutI32(Data().bytes + RoutingLayout::OutputId(1), 1);
        Data().SetU16(RoutingLayout::OutputId(1) + 4, 0x0441);
        CardEditor& e = Open(type);
        headEnd.ClearReceived();
        e.Press(IDC_QS_PROGRAM);
        ASSERT_EQ(1u, Sent(0x03).size());
        // The project forgets; the card gives back what it was programmed with.
        ServiceFilterOf(Data(), 1, 3).Mode() = 0;
        Data().SetU16(RoutingLayout::OutputId(1) + 4, 0);
        card.configTables.requests.clear();
        e.Press(IDC_QS_READ);
        EXPECT_FALSE(card.configTables.requests.empty());
        EXPECT_TRUE(ServiceFilterOf(Data(), 1, 3).IsDrop());
        EXPECT_EQ(0x0441, Data().U16(RoutingLayout::OutputId(1) + 4));
        e.DestroyWindow();
    }
}

// The same Program run as with the simulated line, now over a real terminal. Only the telegrams
// and modes are checked here, not the time spent.
TEST_F(RoutingEditorsTest, RouterProgramCardThroughAPseudoTerminal) {
    sim::Card& card = Routing(248);
    if (!UsePseudoTerminal()) GTEST_SKIP() << "no pseudo-terminal";
    Karte_Router_Sheet& e = OpenRouter();
    headEnd.ClearReceived();
    e.Press(IDC_QS_PROGRAM);
    EXPECT_EQ(1u, Sent(0x03).size());
    EXPECT_FALSE(card.configTables.written.empty());
    EXPECT_EQ((std::vector<uint8_t>{1}), card.configTables.onlineModes);
}

}  // namespace
// Global processing switched on on the hardware page after the other pages were shown makes
// input D the global port and the SDT-other and EIT-other sources "global": OK and Program
// card keep both, whichever pages are visited again.
TEST_F(RoutingEditorsTest, GlobalProcessingSwitchedOnLastHoldsOnThePagesShownBefore) {
    // Kinds 0 and 4 use the router's satellite input page and kind 5 its tuner page, so both input
    // pages are covered, each with OK and with Program card.
    for (int kind : {0, 4, 5})
        for (int button : {static_cast<int>(IDOK), static_cast<int>(IDC_QS_PROGRAM)}) {
            SCOPED_TRACE(testing::Message() << "kind " << kind << ", button " << button);
            Routing(248);
            Data().InputKind(0) = Data().InputKind(1) = static_cast<uint8_t>(kind);
            for (int o = 0; o < 4; ++o) {
                const SiConfiguration si = SiConfigurationOf(Data(), o);
                si.SetWord(SiConfiguration::kFlags, 0x0033);
                // Both sources start at 1, so that the 8 expected at the end, which stands for
                // global, can only come from switching global processing on.
                si.SetWord(SiConfiguration::kSdtOtherSource, 1);
                si.SetWord(SiConfiguration::kEitOtherSource, 1);
            }
            Data().bytes[RoutingLayout::kAsiPortMode] = 0;
            Karte_Router_Sheet& e = OpenRouter();
            // The order matters: the input page is shown on opening and the TSR page here, so both
            // hold values from before the switch. If they stored those again on OK or Program,
            // they would undo what the hardware page has set.
            ASSERT_TRUE(e.Sheet()->SetActivePage(Karte_Router_Sheet::kTsr));
            ASSERT_TRUE(e.Sheet()->SetActivePage(Karte_Router_Sheet::kHardware));
            e.HardwarePage().Ctrl<CheckBox>(IDC_RH_GLOBAL).UserClick();
            ASSERT_EQ(1, Data().bytes[RoutingLayout::kGlobalSiProcessing]);
            int frontEndD = -1;  // input D's front end as the card got it
            // Notes the project's flag at the moment of the first table written and ignores later
            // ones, as -1 means nothing noted yet. A flag corrected only after the tables went out
            // would pass the final check but not this one.
            SimCard().configTables.onWritten = [&](const std::vector<uint8_t>&) {
                if (frontEndD < 0) frontEndD = Data().InputFlags(3) & 1;
            };
            host.AnswerUnexpectedCautiously(true);
            e.Press(button);
            host.AnswerUnexpectedCautiously(false);
            if (button != IDOK) {
                EXPECT_EQ(frontEndD, 0);
            }
            EXPECT_EQ(Data().InputFlags(3) & 1, 0);
            const SiConfiguration a = SiConfigurationOf(Data(), 0);
            EXPECT_EQ(a.Word(SiConfiguration::kSdtOtherSource), 8);
            EXPECT_EQ(a.Word(SiConfiguration::kEitOtherSource) & 0x0F, 8);
            // The handler refers to frontEndD, a local variable of this round, so it has to be
            // removed before the round ends; a table written later would otherwise use a variable
            // that no longer exists.
            SimCard().configTables.onWritten = nullptr;
            if (e.HasHandle()) e.DestroyWindow();
        }
}

}  // namespace koprana
