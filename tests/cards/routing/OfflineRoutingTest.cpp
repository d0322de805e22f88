/*
 * Drives the offline routing sheets, in which a person types filters and remaps per output and
 * input, against the tables in the card data. Tables are filled directly, a sheet is shown,
 * entries are typed through scripted input dialogs, and the tables are read back after leaving the
 * sheet or switching the input. Entries made by online routing share the service filter with the
 * typed ones but are not listed, so several tests check that they survive storing. Dialog answers
 * and prompts have to be queued before the action that raises them, and an input switch takes
 * effect on the next timer tick. The conflict check runs on the stored tables alone, without a
 * sheet.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "RoutingPageFixture.h"
#include "cards/routing/FilterEntries.h"
#include "cards/routing/Karte_Router_Offline_Sheet.h"
#include "project/RoutingTables.h"
#include "resources/RoutingTemplates.h"
#include "resources/ShellDialogs.h"
#include "toolkit/WinTypes.h"

namespace koprana {
namespace {

// Gives the tests a router card with four active inputs and the helpers for scripted typing and
// the virtual clock.
class OfflineRoutingTest : public RoutingPageTest {
protected:
    void SetUp() override {
        RoutingPageTest::SetUp();
        SetType(248);
        // Bit 0 makes an input active. Without it the input could not be chosen on the page, and
        // its tables would be emptied on storing.
        for (int i = 0; i < 4; ++i) Data().SetInputFlags(i, 1);
        // This selection is global and outlives a sheet, so it is reset on both sides of a test to
        // keep one test's tab from reaching the next.
        SelectedOutputTab = 0;
    }
    void TearDown() override {
        RoutingPageTest::TearDown();
        SelectedOutputTab = 0;
    }
    // The "none" placeholder is an ordinary entry and appears in the result, so an empty table
    // gives one item while a disabled list gives none.
    static std::vector<std::string> Items(const Window& w, int id) {
        std::vector<std::string> items;
        const ComboBox& c = w.Ctrl<ComboBox>(id);
        for (int k = 0; k < c.GetCount(); ++k) items.push_back(c.GetLBText(k));
        return items;
    }
    // Queues one input dialog per text, in order, and returns at once; the dialogs are answered
    // when a button later opens them. A remap needs two texts, the source and then the target.
    void Type(std::initializer_list<std::string> texts) {
        for (const std::string& t : texts)
            host.ExpectDialog(IDD_TEXT_INPUT, [t](Dialog& d) {
                d.Ctrl<Edit>(IDC_TEXT_INPUT_EDIT).UserType(t);
                d.Press(IDOK);
            });
    }
    // Advances the clock by one timer period, enough for the sheet to handle a pending input
    // switch.
    void Tick() { host.RunFor(OfflineRoutingSheet::kTimerMs); }
};

// The tables are filled for output A and input B, with input A inactive, to show that the page
// starts on the first input it can really use.
TEST_F(OfflineRoutingTest, ShowsTheTablesOfTheChosenInput) {
    const ServiceFilterTable s = ServiceFilterOf(Data(), 0, 1);
    s.Mode() = 1;
    s.Count() = 3;
    // Stored out of order on purpose: the list must come out sorted, as 0100 and 0300. The third
    // entry is marked as online and must be missing.
    s.SetServiceId(0, 0x0300);
    s.SetServiceId(1, 0x0100);
    s.SetServiceId(2, 0x0200);
    s.ComponentByte(2) = 0x82;  // made by online routing
    PidFilterOf(Data(), 0, 1).Count() = 1;
    // Bit 15 is not part of the displayed PID, so 0x8101 is listed as 0101. The same holds for the
    // source of the remap below.
    PidFilterOf(Data(), 0, 1).SetPid(0, 0x8101);
    PidRemapOf(Data(), 0, 1).Count() = 1;
    PidRemapOf(Data(), 0, 1).Set(0, 0x8100, 0x0200);
    ServiceRemapOf(Data(), 0, 1).Count() = 1;
    ServiceRemapOf(Data(), 0, 1).Set(0, 0x0001, 0x0002);
    Data().SetInputFlags(0, 0);
    Karte_Router_Offline_Sheet sheet;
    ShownPage shown(sheet);
    auto& a = sheet.Tab(0);
    EXPECT_EQ(a.CurrentInput(), 1) << "the first active input, and its lists";
    EXPECT_EQ(a.IsDlgButtonChecked(IDC_OFF_INPUT_A + 1), 1);
    EXPECT_FALSE(Enabled(a, IDC_OFF_INPUT_A));
    EXPECT_EQ(a.IsDlgButtonChecked(IDC_OFF_DROP), 1);
    EXPECT_EQ(Items(a, IDC_OFF_SERVICES), (std::vector<std::string>{"0100", "0300"}));
    EXPECT_EQ(Items(a, IDC_OFF_PIDS), (std::vector<std::string>{"0101"}));
    EXPECT_EQ(Items(a, IDC_OFF_PID_REMAPS), (std::vector<std::string>{"0100 ==> 0200"}));
    EXPECT_EQ(Items(a, IDC_OFF_SERVICE_REMAPS), (std::vector<std::string>{"0001 ==> 0002"}));
    EXPECT_EQ(Items(sheet.Tab(1), IDC_OFF_PIDS), (std::vector<std::string>{"none"}));
    EXPECT_FALSE(Shown(a, IDC_OFF_SECONDARY));

    // An output carrying an input unchanged has no lists.
    Data().bytes[77] = 2;
    // The bypass byte was changed behind the sheet, so the page is activated again to make it
    // reread the data. The value counts inputs from 1, hence 2 is input B.
    sheet.OnSetActive();
    auto& d = sheet.Tab(3);
    EXPECT_EQ(d.GetDlgItem(IDC_OFF_GROUP_PARAMETER)->Text(), "Bypass: Input B !");
    EXPECT_FALSE(Enabled(d, IDC_OFF_SERVICES));
    EXPECT_FALSE(Enabled(d, IDC_OFF_DROP));
    EXPECT_EQ(d.IsDlgButtonChecked(IDC_OFF_INPUT_A + 1), 0);
    // Not even the placeholder is left, unlike an empty but editable list.
    EXPECT_EQ(Items(d, IDC_OFF_SERVICES).size(), 0u);
}

// Starts with one typed and one online service on input A, adds entries by hand, and then stores
// three times: with the mode unchanged, after a refused change and after an accepted one.
TEST_F(OfflineRoutingTest, StoringKeepsOnlineEntriesWhileTheModeStays) {
    const ServiceFilterTable s = ServiceFilterOf(Data(), 0, 0);
    s.Mode() = 0;
    s.Count() = 2;
    s.SetServiceId(0, 0x0100);
    s.SetServiceId(1, 0x0200);
    s.ComponentByte(1) = 0x81;
    Data().SetInputFlags(3, 0);
    // A leftover count on the inactive input D, which storing has to clear.
    PidFilterOf(Data(), 0, 3).Count() = 4;
    Karte_Router_Offline_Sheet sheet;
    ShownPage shown(sheet);
    auto& a = sheet.Tab(0);
    Type({"0050"});
    // The add button's id follows that of its list by one.
    a.Press(IDC_OFF_SERVICES + 1);
    // Lower-case hex is accepted, and 0x1FFE is the highest PID that passes, as 0x1FFF is refused.
    Type({"1ffe"});
    a.Press(IDC_OFF_PIDS + 1);
    Type({"0010", "0011"});
    a.Press(IDC_OFF_SERVICE_REMAPS + 1);
    EXPECT_EQ(Items(a, IDC_OFF_SERVICES), (std::vector<std::string>{"0050", "0100"}));
    EXPECT_TRUE(sheet.OnKillActive());
    // Two listed services plus the hidden online one. Typed entries come first in sorted order,
    // and the online entry is appended.
    EXPECT_EQ(s.Count(), 3);
    EXPECT_EQ(s.ServiceId(0), 0x0050);
    EXPECT_EQ(s.ServiceId(1), 0x0100);
    EXPECT_EQ(s.ServiceId(2), 0x0200) << "kept behind the typed ones";
    EXPECT_EQ(PidFilterOf(Data(), 0, 0).Pid(0), 0x1FFE);
    EXPECT_EQ(ServiceRemapOf(Data(), 0, 0).To(0), 0x0011);
    EXPECT_EQ(PidFilterOf(Data(), 0, 3).Count(), 0) << "inactive input emptied";

    // Drop-Filter: No keeps the pass filter; Yes and leaving drops the online entry.
    host.Expect("SIP/PID-Filterconfiguration!", IDNO);
    a.Ctrl<RadioButton>(IDC_OFF_DROP).UserClick();
    EXPECT_EQ(
        host.Prompts().back().text,
        "Attention, the Pass-Filter of Input A will be chanded into a Drop-Filter!\n\nDo it?");
    // The click had already moved the radio button, so answering No has to move it back.
    EXPECT_EQ(a.IsDlgButtonChecked(IDC_OFF_PASS), 1);
    EXPECT_TRUE(sheet.OnKillActive());
    // Storing again must not append the online entry a second time.
    EXPECT_EQ(s.Count(), 3);
    host.Expect("SIP/PID-Filterconfiguration!", IDYES);
    a.Ctrl<RadioButton>(IDC_OFF_DROP).UserClick();
    EXPECT_TRUE(sheet.OnKillActive());
    EXPECT_TRUE(s.IsDrop());
    // The typed services 0x0050 and 0x0100 remain; the online entry does not carry over into the
    // other filter mode.
    EXPECT_EQ(s.Count(), 2);
    // One pair of radio buttons governs both filters, so the PID filter's mode bit changes along
    // with the service filter.
    EXPECT_EQ(PidFilterOf(Data(), 0, 0).Mode() & 1, 1);
}

TEST_F(OfflineRoutingTest, SwitchingTheInputStoresTheOldOne) {
    Karte_Router_Offline_Sheet sheet;
    ShownPage shown(sheet);
    auto& a = sheet.Tab(0);
    Type({"0123"});
    a.Press(IDC_OFF_SERVICES + 1);
    a.Ctrl<RadioButton>(IDC_OFF_INPUT_A + 2).UserClick();
    // The click merely records the wish. The old input's lists are stored at the tick, before the
    // lists of the new input replace them.
    EXPECT_EQ(ServiceFilterOf(Data(), 0, 0).Count(), 0) << "not before the tick";
    Tick();
    EXPECT_EQ(ServiceFilterOf(Data(), 0, 0).Count(), 1);
    EXPECT_EQ(a.CurrentInput(), 2);
    EXPECT_EQ(Items(a, IDC_OFF_SERVICES), (std::vector<std::string>{"none"}));
}

// A full service filter of online entries and one typed service: the entry left out is
// reported on switching the input, as on leaving the page.
TEST_F(OfflineRoutingTest, EntriesLeftOutOnSwitchingTheInputAreReported) {
    const ServiceFilterTable s = ServiceFilterOf(Data(), 0, 0);
    // The table is filled to its limit of 128. One typed service makes 129 candidates, so one
    // online entry has to give way.
    s.Count() = 128;
    for (int e = 0; e < 128; ++e) {
        s.SetServiceId(e, static_cast<uint16_t>(0x1000 + e));
        s.ComponentByte(e) = 0x81;
    }
    Karte_Router_Offline_Sheet sheet;
    ShownPage shown(sheet);
    auto& a = sheet.Tab(0);
    Type({"0050"});
    a.Press(IDC_OFF_SERVICES + 1);
    a.Ctrl<RadioButton>(IDC_OFF_INPUT_A + 2).UserClick();
    // Queued ahead of the tick, since the switch and with it the report happen inside it.
    host.Expect("1 service entries of the online routing could not be kept", IDOK);
    Tick();
    host.VerifyAllUsed();
    EXPECT_EQ(s.Count(), 128);
    // The typed service takes the first place; the loss falls on the online entries.
    EXPECT_EQ(s.ServiceId(0), 0x0050);
}

// The cases run in sequence on one sheet, so `items` is the list as it has grown so far and their
// order matters.
TEST_F(OfflineRoutingTest, AddingEntries) {
    Karte_Router_Offline_Sheet sheet;
    ShownPage shown(sheet);
    auto& a = sheet.Tab(0);
    // A repeated service and text that is not hex are both dropped silently. A number out of range
    // gets a message showing the full value, so 10100 is reported as such and not cut down to
    // 0x0100. Two remaps may share a source as long as their targets differ.
    struct Case {
        int list;
        std::vector<std::string> typed;
        const char* message;  // nullptr: added
        std::vector<std::string> items;
    } const cases[] = {
        {IDC_OFF_SERVICES, {"0000"}, nullptr, {"0000"}},
        {IDC_OFF_SERVICES, {"0000"}, nullptr, {"0000"}},
        {IDC_OFF_SERVICES, {"xyz"}, nullptr, {"0000"}},
        {IDC_OFF_PIDS, {"0000"}, "The entered PID (0x0000) is invalid!", {"none"}},
        {IDC_OFF_PIDS, {"1FFF"}, "The entered PID (0x1FFF) is invalid!", {"none"}},
        {IDC_OFF_PIDS, {"10100"}, "The entered PID (0x10100) is invalid!", {"none"}},
        {IDC_OFF_PID_REMAPS, {"0100", "1FFF"}, "The entered PID (0x1FFF) is invalid!", {"none"}},
        {IDC_OFF_PID_REMAPS, {"0100", "0101"}, nullptr, {"0100 ==> 0101"}},
        {IDC_OFF_PID_REMAPS, {"0100", "0102"}, nullptr, {"0100 ==> 0101", "0100 ==> 0102"}},
        {IDC_OFF_SERVICE_REMAPS, {"10000"}, "The entered value (10000) is invalid!", {"none"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed.front());
        host.ClearPrompts();
        for (const std::string& t : c.typed) Type({t});
        if (c.message) host.Expect(c.message, IDOK);
        a.Press(c.list + 1);
        EXPECT_EQ(Items(a, c.list), c.items);
    }

    // The limits: the message, the list opened.
    ComboBox& pids = a.Ctrl<ComboBox>(IDC_OFF_PIDS);
    // Clears the placeholder first so that it does not count towards the 255. The control is
    // filled directly, which avoids 255 scripted dialogs.
    pids.ResetContent();
    for (int k = 1; k <= 255; ++k) pids.AddString(std::to_string(1000 + k));
    host.ClearPrompts();
    host.Expect("Information", IDOK);
    // No text is queued, because at the limit the message has to come in place of the input
    // dialog.
    a.Press(IDC_OFF_PIDS + 1);
    EXPECT_EQ(host.Prompts().back().text, "Max. 255 PIDs possible!");
    EXPECT_TRUE(pids.IsDroppedDown());
    ComboBox& services = a.Ctrl<ComboBox>(IDC_OFF_SERVICES);
    // The list still holds "0000" from the cases above, so 127 more entries reach the limit of
    // 128.
    for (int k = 1; k < 128; ++k) services.AddString(std::to_string(1000 + k));
    host.Expect("Information", IDOK);
    a.Press(IDC_OFF_SERVICES + 1);
    EXPECT_EQ(host.Prompts().back().text, "Max. 128 IDs possible!");
    ComboBox& remaps = a.Ctrl<ComboBox>(IDC_OFF_SERVICE_REMAPS);
    remaps.ResetContent();
    for (int k = 0; k < 128; ++k) remaps.AddString(std::to_string(1000 + k));
    host.Expect("Information", IDOK);
    a.Press(IDC_OFF_SERVICE_REMAPS + 1);
    EXPECT_EQ(host.Prompts().back().text, "Max. 128 ID-Remappings possible!");
}

TEST_F(OfflineRoutingTest, ConflictsAreReportedInListOrder) {
    // Writes the services and PIDs that output `o` passes from input `i` straight into the tables,
    // as a pass filter.
    auto pass = [this](int o, int i, std::vector<uint16_t> services, std::vector<uint16_t> pids) {
        StoreOfflineServiceList(Data(), o, i, false, services);
        StorePidList(Data(), o, i, pids);
    };
    // `tables` is a function because it must run after the loop has started a new project;
    // `answers` holds one reply per expected prompt.
    struct Case {
        const char* what;
        std::function<void()> tables;
        std::vector<std::string> messages;
        std::vector<int> answers;
        int result;
    };
    const std::vector<Case> cases = {
        {"none", [&] { pass(0, 0, {0x0100}, {0x0100}); }, {}, {}, 1},
        {"two inputs pass one service",
         [&] {
             // Both services are doubled, yet one message is expected, for the one that comes
             // first in input A's list.
             pass(0, 0, {0x0100, 0x0200}, {});
             pass(0, 1, {0x0200, 0x0100}, {});
         },
         {"The Servic-ID (0x0100) is passed serveral times in output A!"},
         {IDOK},
         1},
        {"a remap onto a passed service",
         [&] {
             pass(0, 0, {0x0100}, {});
             // Service 0x0300 of input B leaves as 0x0100 and meets the 0x0100 passed from input
             // A, so the comparison is made on the outgoing ids.
             const RemapPair r{0x0300, 0x0100};
             StoreServiceRemapList(Data(), 1, 1, std::span(&r, 1));
             pass(1, 0, {0x0100}, {});
         },
         {"The Servic-ID (0x0100) is passed serveral times in output B!"},
         {IDOK},
         1},
        {"several PID pairs, the null PID passes",
         [&] {
             // PID conflicts are reported one by one, in the order of the first input's list.
             // 0x8101 counts as 0x0101 because bit 15 is ignored, and 0x1FFF may appear on both
             // inputs.
             pass(0, 0, {}, {0x0101, 0x1FFF, 0x0102});
             pass(0, 1, {}, {0x0102, 0x1FFF, 0x8101});
         },
         {"The PID (0x0101) is passed serveral times in output A!",
          "The PID (0x0102) is passed serveral times in output A!"},
         {IDOK, IDOK},
         1},
        {"Cancel ends the check",
         [&] {
             pass(0, 0, {}, {0x0101});
             pass(0, 1, {}, {0x0101});
             // Output B has the same conflict, but the cancelled prompt for output A must keep it
             // from being reported.
             pass(1, 0, {}, {0x0101});
             pass(1, 1, {}, {0x0101});
         },
         {"The PID (0x0101) is passed serveral times in output A!"},
         {IDCANCEL},
         0},
        {"a bypass output is not checked",
         [&] {
             pass(2, 0, {0x0100}, {});
             pass(2, 1, {0x0100}, {});
             // The bypass byte of output C: with an input passed through unchanged, the stored
             // filters have no effect and the duplicates do not matter.
             Data().bytes[76] = 1;
         },
         {},
         {},
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Discards the previous case's tables, which also undoes the fixture's preparation; card
        // and active inputs are therefore set up again.
        StartNewProject();
        CurrentUnit = 0;
        CurrentCard = 2;
        SetType(248);
        for (int i = 0; i < 4; ++i) Data().SetInputFlags(i, 1);
        c.tables();
        host.ClearPrompts();
        for (int answer : c.answers) host.Expect("PID-Conflict (Offline-Routing)", answer);
        EXPECT_EQ(CheckOfflineRoutingConflicts(nullptr), c.result);
        // Compares the complete list of texts, so a surplus prompt fails as well as a missing one.
        EXPECT_EQ(host.PromptTexts(), c.messages);
    }

    // The Dive R stops at output C.
    StartNewProject();
    CurrentUnit = 0;
    CurrentCard = 2;
    SetType(193);
    StoreOfflineServiceList(Data(), 2, 0, false, std::vector<uint16_t>{0x0100, 0x0100});
    host.ClearPrompts();
    EXPECT_EQ(CheckOfflineRoutingConflicts(nullptr), 1);
    EXPECT_TRUE(host.Prompts().empty());
}

TEST_F(OfflineRoutingTest, DiveRKeepsOneSecondaryPidWithTheCardsWords) {
    SetType(193);
    const SecondaryPidTable table = SecondaryPidOf(Data(), 1);
    table.SetCount(1);
    table.SetPid(0, 0x8123);
    // Two words that sit beside the PID in its entry and are not shown on the page; the test
    // follows them through deleting and retyping.
    PutU16(table.Entry(0) + 2, 0xAAAA);
    PutU16(table.Entry(0) + 4, 0xBBBB);
    Karte_Quad_R_Offline_Sheet sheet;
    ShownPage shown(sheet);
    auto& a = sheet.Tab(0);
    auto& b = sheet.Tab(1);
    EXPECT_TRUE(Shown(a, IDC_OFF_SECONDARY));
    EXPECT_TRUE(Shown(b, IDC_OFF_GROUP_RATE));
    EXPECT_EQ(Items(a, IDC_OFF_SECONDARY), (std::vector<std::string>{"none"}));
    EXPECT_EQ(Items(b, IDC_OFF_SECONDARY), (std::vector<std::string>{"0123"}));

    // One entry: typed over the placeholder, a second one refused with the list left shut.
    Type({"0456"});
    a.Press(IDC_OFF_SECONDARY + 1);
    EXPECT_EQ(Items(a, IDC_OFF_SECONDARY), (std::vector<std::string>{"0456"}));
    host.ClearPrompts();
    host.Expect("Information", IDOK);
    b.Press(IDC_OFF_SECONDARY + 1);
    EXPECT_EQ(host.PromptTexts(), (std::vector<std::string>{"Max. 1 PID possible!"}));
    EXPECT_FALSE(b.Ctrl<ComboBox>(IDC_OFF_SECONDARY).IsDroppedDown());
    // This text stays queued over the delete, which opens no dialog, and is used by the add that
    // follows it.
    Type({"1FFF"});
    host.Expect("The entered PID (0x1FFF) is invalid!", IDOK);
    b.Press(IDC_OFF_SECONDARY + 2);  // delete, then the invalid PID changes nothing
    b.Press(IDC_OFF_SECONDARY + 1);
    EXPECT_EQ(Items(b, IDC_OFF_SECONDARY), (std::vector<std::string>{"none"}));
    // Types the deleted PID again. On storing it matches the PID still in the table, and that is
    // how its words are found.
    Type({"0123"});
    b.Press(IDC_OFF_SECONDARY + 1);

    EXPECT_TRUE(sheet.OnKillActive());
    const SecondaryPidTable a0 = SecondaryPidOf(Data(), 0);
    EXPECT_EQ(a0.Count(), 1);
    EXPECT_EQ(a0.Pid(0), 0x0456);
    EXPECT_EQ(table.Count(), 1);
    EXPECT_EQ(table.Pid(0), 0x0123);
    EXPECT_EQ(GetU16(table.Entry(0) + 2), 0xAAAA) << "the card's words stay with their PID";
    EXPECT_EQ(GetU16(table.Entry(0) + 4), 0xBBBB);

    // A router card never shows the group.
    SetType(248);
    Karte_Router_Offline_Sheet router;
    ShownPage shownRouter(router);
    EXPECT_FALSE(Shown(router.Tab(0), IDC_OFF_GROUP_RATE));
}

// A service passed online with one audio track left out is the pass filter's only entry: the
// page shows its placeholder, and merely leaving it must keep the service on the output.
TEST_F(OfflineRoutingTest, LeavingThePageKeepsAServicePassedOnline) {
    const ServiceFilterTable s = ServiceFilterOf(Data(), 0, 0);
    s.Count() = 1;
    s.SetServiceId(0, 0x0200);
    // The mark makes this an online entry, so the page hides it and the visible list is empty.
    // Storing must neither take that for an emptied filter nor save the placeholder as a service.
    s.ComponentByte(0) = 0x81;
    s.SetItemStreamType(0, 0, 2);
    Karte_Router_Offline_Sheet sheet;
    ShownPage shown(sheet);
    EXPECT_EQ(Items(sheet.Tab(0), IDC_OFF_SERVICES), (std::vector<std::string>{"none"}));
    EXPECT_TRUE(sheet.OnKillActive());
    ASSERT_EQ(s.Count(), 1);
    EXPECT_EQ(s.ServiceId(0), 0x0200);
}

}  // namespace
}  // namespace koprana
