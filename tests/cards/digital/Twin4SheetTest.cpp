/*
 * Drives the property-sheet editor for card types 117, 118, 244 and 247 against a simulated head
 * end. A test fills a card record with Twin4(), creates the editor with Open(), operates its
 * controls and then compares record bytes, the telegrams the head end received and the prompts the
 * host showed. The record, the unit type and the setup flags are shared with the editor through
 * globals, so they have to be set before Open(), or shown again by hand afterwards. Prompts and
 * dialogs are scripted on the host before the press that raises them, and time passes only on the
 * simulated clock.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <string>
#include <vector>

#include "cards/common/CardDialogFixture.h"
#include "cards/common/CardEditorRegistry.h"
#include "cards/digital/Karte_D_Twin4_Sheet.h"
#include "cards/digital/ProjectPassword.h"
#include "cards/digital/Twin4MtpPrint.h"
#include "comm/CardParameters.h"
#include "resources/ProgrammingTemplates.h"
#include "resources/ShellDialogs.h"
#include "resources/Twin4Templates.h"
#include "toolkit/Canvas.h"
#include "toolkit/Controls.h"
#include "toolkit/Printing.h"
#include "toolkit/PropertySheet.h"
#include "units/OutputChannels.h"

namespace koprana {
namespace {

// Fixture for the tests below. It keeps one editor at a time, and its helpers reduce received
// telegrams to short command lists that can be compared with the expected order of a run.
class Twin4Test : public CardDialogTest {
protected:
    // These variables are global and outlive a test, so they are put to known values here;
    // otherwise a result would depend on which test ran before.
    Twin4Test() {
        ReopenEditorFlag = 0;
        UnitSettingsPending = 0;
        CardSetupFlags = 0;
        UnlockFieldSwitch = 0;
        ProjectPasswordGiven = 0;
        CardOnlineModeState = {-1, 0, 0};
        Settings().NitFlags() = 0;
        // An empty runner keeps a visit of the filter page from opening the stream view, so only
        // tests that install their own runner see its effect on the changed flag and the online
        // mode.
        SetStreamViewRunner({});
    }
    // Puts the default runner back, because a runner left behind could hold a lambda with a
    // reference to a local variable of the finished test.
    ~Twin4Test() override {
        CardSetupFlags = 0;
        SetStreamViewRunner(DefaultStreamViewRunner());
    }

    // A card of `type` whose record is as the editor stores it back, with the channel-B
    // output bytes the editor must leave alone set to marks.
    sim::Card& Twin4(uint8_t type) {
        sim::Card& card = Place(type);
        CardRecord& r = Rec();
        // Unit types 0 and 4 carry extra bits in the flag bytes 29 and 835, while the other types
        // use bytes 38 and 850. A record set up for the wrong kind would not come back unchanged
        // from the editor.
        const bool unitFlags = Unit(0).UnitType() == 0 || Unit(0).UnitType() == 4;
        const bool s2 = type == 244 || type == 247;
        for (int ch = 0; ch < 2; ++ch) {
            r.SetName(ch, ch == 0 ? "ASTRA 1" : "BARKER");
            r.SetInputFrequency(ch, ch == 0 ? 0x1218 : 0x1195);
            // The hex digits are read as decimals: 0x2750 stands for 27.50 MS/s, the same value
            // that typing "27,5" must give.
            r.SetInputSymbolRate(ch, 0x2750);
            r.U8(CardRecord::Channel(ch).fec) = s2 ? 0xFF : 0x34;
        }
        // Type 247 on unit type 0 gives 0x28 | 0x02 | 0x40 = 0x6A; type 118 on unit type 2 gives
        // just 0x28. Bit 0x40 means that the RF filter is off.
        r.U8(29) = static_cast<uint8_t>(0x28 | (unitFlags ? 2 : 0) | (type == 247 ? 0x40 : 0));
        r.U8(835) = static_cast<uint8_t>(0x10 | (unitFlags ? 1 : 0));
        // The comma joins both assignments under the one condition; split into two statements
        // without braces, the second would run for each unit type.
        if (!unitFlags) r.U8(38) = 3, r.U8(850) = 1;
        r.SetOutputFrequency(0, 0x3060);
        r.SetOutputSymbolRate(0, 0x6900);
        r.U8(43) = 0x30;
        r.U8(845) = 0xF0;
        r.U8(848) = 0x12;
        r.U8(849) = 0x34;
        // Five different letters, so that a shifted or partly overwritten copy shows up in a byte
        // comparison as well as a cleared one.
        for (size_t i = 0; i < 5; ++i) r.U8(827 + i) = static_cast<uint8_t>('a' + i);
        // Stored as a plain binary number: decimal 1089 is 0x0441, which page B shows as "1089
        // (0441 hex)".
        r.SetU16(1050, 1089);
        r.SetU16(1052, 0x0001);
        OutputChannelText(0, 0, kSlot, 1);
        return card;
    }
    // Creates a new editor and drops the previous one, so a reference from an earlier call dangles
    // after the next. The caller must have the record and the global switches ready, since the
    // pages are filled during creation.
    Karte_D_Twin4_Sheet& Open() {
        editor_ = std::make_unique<Karte_D_Twin4_Sheet>();
        EXPECT_TRUE(editor_->Create());
        return *editor_;
    }
    // A type-118 card in an open editor, put online by the stream view, which a visit of the
    // filter page runs (as Read, Read filters and Set filters do there).
    sim::Card& OnlineByTheStreamView() {
        // Takes the place of the real view: it switches the card to online mode 1 and returns 1,
        // which makes the filter page count as changed. Callers that want to close without a
        // question have to clear that flag first.
        SetStreamViewRunner([](Window* owner) {
            SetCardOnlineMode(1, owner, CurrentUnit, CurrentCard, 0);
            return 1;
        });
        sim::Card& card = Twin4(118);
        // Empties the recorded switches so that the list compared at the end holds only what the
        // view did. The online state is reset after the card is placed and before the editor
        // exists.
        card.subCommands.onlineModes.clear();
        CardOnlineModeState = {};
        Open();
        host.RunFor(200);
        editor_->Sheet()->SetActivePage(2);
        // The view opens some time after the page change and not within it, so the clock has to
        // run before the online mode can be checked.
        host.RunFor(500);
        EXPECT_EQ((std::vector<uint8_t>{1}), card.subCommands.onlineModes);
        return card;
    }
    Karte_D_Twin4_Page& Page(int ch) { return editor_->ChannelPage(ch); }
    Karte_D_Twin4_Page_Opt& Opt() { return editor_->OptionsPage(); }
    Karte_D_Twin4_Page_Tree& Tree() { return editor_->FilterPage(); }
    // Turns each telegram into one number. Byte 4 is the command; for command 0xE7 the subcommand
    // in byte 8 is added, so subcommand 0x12 becomes 0xE712 while command 0x03 stays 0x03.
    std::vector<int> Requests() {
        std::vector<int> out;
        for (const Bytes& t : headEnd.Received())
            out.push_back(t[4] == 0xE7 ? 0xE700 | t[8] : t[4]);
        return out;
    }
    // Drops what was sent before the first 0xE6, with which a card run starts. If there is no 0xE6
    // at all, find() returns the end and the result is empty.
    std::vector<int> CardRequests() {
        std::vector<int> r = Requests();
        r.erase(r.begin(), std::find(r.begin(), r.end(), 0xE6));
        return r;
    }
    // Adds up comparisons, each counting 0 or 1, over the 0xE7 telegrams; `sub` is the subcommand
    // in byte 8.
    int Count(int sub) {
        int n = 0;
        for (const Bytes& t : Sent(0xE7)) n += t[8] == sub;
        return n;
    }
    // The next text prompt answers `text` (nothing: Cancel).
    void Typed(const std::string& text, bool ok = true) {
        // The text is captured by value because the handler runs later, when the prompt opens.
        // Several calls queue up, which is how a remapping gets its PID first and its new value
        // second.
        host.ExpectDialog(IDD_TEXT_INPUT, [text, ok](Dialog& d) {
            EXPECT_EQ("Data Input", d.GetWindowText());
            d.Ctrl<Edit>(IDC_TEXT_INPUT_EDIT).UserType(text);
            d.Press(ok ? IDOK : IDCANCEL);
        });
    }
    static std::vector<std::string> Items(const ComboBox& c) {
        std::vector<std::string> out;
        for (int i = 0; i < c.GetCount(); ++i) out.push_back(c.GetLBText(i));
        return out;
    }

    // Stays allocated after its window is destroyed, so tests can still ask HasHandle() whether OK
    // or Escape closed it.
    std::unique_ptr<Karte_D_Twin4_Sheet> editor_;
};

// Opens the editor once for each of the four types and compares what differs between them: the
// name of the third tab and the visibility of single controls. The channel-B output controls must
// be disabled for all four.
TEST_F(Twin4Test, RegisteredTabsAndChannelBWithoutOutput) {
    RegisterCardEditors();
    for (int type : {117, 118, 244, 247}) {
        SCOPED_TRACE(type);
        // An assertion and not an expectation, because the pointer is dereferenced in the next
        // statement.
        ASSERT_NE(nullptr, FindCardEditor(type));
        EXPECT_EQ("Karte_D_Twin4_Sheet", FindCardEditor(type)->className);
        Twin4(static_cast<uint8_t>(type));
        Karte_D_Twin4_Sheet& d = Open();
        std::vector<std::string> tabs;
        for (int i = 0; i < d.Sheet()->GetPageCount(); ++i)
            tabs.push_back(d.Sheet()->GetTabText(i));
        // The third page is the options page for type 117 and the filter page for the others.
        // SetActivePage(2) in the tests below therefore leads to Opt() or to Tree(), depending on
        // the card type.
        EXPECT_EQ((std::vector<std::string>{"Channel A", "Channel B",
                                            type == 117 ? "Options" : "MTP-Function"}),
                  tabs);
        EXPECT_EQ("No RF-Output paramters!", Page(1).GetDlgItemText(IDC_T4P_GROUP_OUTPUT));
        for (int id : {IDC_T4P_ACTIVE, IDC_T4P_SPECTRUM_NORM, IDC_T4P_OUTPUT_SYMBOL_RATE,
                       IDC_T4P_MODULATION, IDC_T4P_OUTPUT_FREQUENCY})
            EXPECT_FALSE(Page(1).GetDlgItem(id)->IsWindowEnabled()) << id;
        EXPECT_TRUE(Page(0).GetDlgItem(IDC_T4P_ACTIVE)->IsWindowEnabled());
        EXPECT_EQ("1089  (0441 hex)", Page(1).GetDlgItemText(IDC_T4P_TS_ID));
        EXPECT_EQ("0001  (0001 hex)", Page(1).GetDlgItemText(IDC_T4P_ON_ID));
        EXPECT_FALSE(Page(0).GetDlgItem(IDC_T4P_TS_ID)->IsWindowVisible());
        EXPECT_FALSE(Page(0).GetDlgItem(IDC_T4P_GRID)->IsWindowVisible());
        // The RF filter control belongs to type 247 alone, while the level control is shown for
        // both 244 and 247.
        EXPECT_EQ(type == 247, Page(1).GetDlgItem(IDC_T4P_RF_FILTER)->IsWindowVisible());
        EXPECT_EQ(type >= 244, Page(0).GetDlgItem(IDC_T4P_LEVEL)->IsWindowVisible());
        EXPECT_EQ("", Page(1).GetDlgItemText(IDC_T4P_OUTPUT_FREQUENCY));
        d.DestroyWindow();
    }
}

// Runs the round trip for 4 card types, 2 unit types and 2 setup values, 16 combinations in all.
// Each opens the editor and presses OK without touching a control, so a byte that differs
// afterwards was changed by showing or collecting.
TEST_F(Twin4Test, ShowAndCollectGiveTheRecordBackWithChannelBsOutputBytesUntouched) {
    for (int type : {117, 118, 244, 247})
        for (uint8_t unitType : {0, 2})
            for (uint8_t setup : {0, 1}) {
                SCOPED_TRACE(testing::Message()
                             << type << " unit " << int{unitType} << " setup " << int{setup});
                Unit(0).UnitType() = unitType;
                CardSetupFlags = setup;
                Twin4(static_cast<uint8_t>(type));
                // CAT processing on survives only with the setup bit.
                Rec().U8(261) = setup ? 0x80 : 0;
                // A list is a 16-bit count followed by its entries: 2 at 620, then the service IDs
                // 0x0101 and 0x0202 at 622 and 624.
                Rec().SetU16(620, 2);
                Rec().SetU16(622, 0x0101);
                Rec().SetU16(624, 0x0202);
                // One remapping takes two words, the PID 0x0100 at 1562 and its new value 0x0010
                // at 1564, although the count is 1.
                Rec().SetU16(1560, 1);
                Rec().SetU16(1562, 0x0100);
                Rec().SetU16(1564, 0x0010);
                // The remapped PID 0x0100 stands in the pass list too, as the editor itself
                // arranges when a remapping is added.
                Rec().SetU16(1364, 1);
                Rec().SetU16(1366, 0x0100);
                Rec().SetU16(266, 0x8100);
                // A copy and not a reference, since OK writes into the very record that Rec()
                // returns.
                const CardRecord before = Rec();
                Karte_D_Twin4_Sheet& d = Open();
                d.Press(IDOK);
                host.VerifyAllUsed();
                for (size_t i = 0; i < sizeof before.bytes; ++i)
                    ASSERT_EQ(before.bytes[i], Rec().bytes[i]) << "byte " << i;
                // OK normally closes the sheet, so the window is destroyed by hand only if it is
                // still there. Otherwise a failed close would leave it open for the next round.
                if (d.HasHandle()) d.DestroyWindow();
            }

    // Of the other bits of the flag bytes only bit 3 stays.
    Unit(0).UnitType() = 2;
    Twin4(118);
    // 0x28 | 0x84 gives 0xAC. The bits 0x80 and 0x04 must be gone after OK, which leaves 0x28.
    Rec().U8(29) |= 0x84;
    // 0x10 | 0x8C gives 0x9C. Of the added bits only 0x08 stays, so 0x18 is expected.
    Rec().U8(835) |= 0x8C;
    Karte_D_Twin4_Sheet& d = Open();
    d.Press(IDOK);
    EXPECT_EQ(0x28, Rec().U8(29));
    EXPECT_EQ(0x18, Rec().U8(835));
    if (d.HasHandle()) d.DestroyWindow();
}

// A Viterbi rate "auto" (code 0) survives showing and OK on both channels: the list showed
// no entry for it (or the other channel's) and the collect stored 3/4, which Program sent.
TEST_F(Twin4Test, AutoViterbiRateSurvivesOk) {
    for (int type : {117, 118}) {
        SCOPED_TRACE(type);
        Twin4(static_cast<uint8_t>(type));
        // Both rate bytes, 42 for channel A and 844 for channel B, get code 0. A list that fell
        // back to another entry would store that entry's code on OK.
        Rec().U8(42) = 0x00;
        Rec().U8(844) = 0x00;
        Karte_D_Twin4_Sheet& d = Open();
        // Visits page B and returns to A, so that both channel pages have been active before OK
        // collects them.
        d.Sheet()->SetActivePage(1);
        d.Sheet()->SetActivePage(0);
        d.Press(IDOK);
        host.VerifyAllUsed();
        EXPECT_EQ(0x00, Rec().U8(42));
        EXPECT_EQ(0x00, Rec().U8(844));
        if (d.HasHandle()) d.DestroyWindow();
    }
}

// A short symbol rate (typed with the start-up switch that opens the field) is read as MS/s
// with two decimals on both channels.
TEST_F(Twin4Test, TypedSymbolRatesAreReadAsMegasymbols) {
    Twin4(117);
    // Needed only while the editor is created: the symbol rate fields stay open for typing
    // although the switch is cleared right after Open().
    UnlockFieldSwitch = 1;
    Karte_D_Twin4_Sheet& d = Open();
    UnlockFieldSwitch = 0;
    d.Sheet()->SetActivePage(1);
    Page(1).Ctrl<Edit>(IDC_T4P_SYMBOL_RATE).UserType("5,5");
    d.Sheet()->SetActivePage(0);
    Page(0).Ctrl<Edit>(IDC_T4P_SYMBOL_RATE).UserType("27,5");
    d.Press(IDOK);
    // The high byte comes second in the record, so the two bytes are put together by hand. "27,5"
    // becomes 0x2750 and "5,5" becomes 0x0550, each with two digits before and two after the
    // decimal point.
    EXPECT_EQ(0x2750, (Rec().U8(41) << 8) | Rec().U8(40));
    EXPECT_EQ(0x0550, (Rec().U8(843) << 8) | Rec().U8(842));
    if (d.HasHandle()) d.DestroyWindow();
}

// The RF filter can be chosen on either page and is mirrored to the other. The mirroring must not
// reload page B from the record, because that would throw away a choice made there and not yet
// stored.
TEST_F(Twin4Test, ChannelAsRfFilterShownOnPageBKeepsWhatWasChosenThere) {
    struct Case {
        const char* what;
        int control, entry;  // chosen on page B
        // Record offset that the choice ends up in; `mask` picks the bits of that byte which are
        // compared with `stored`.
        size_t at;
        uint8_t mask, stored;
    } const cases[] = {
        {"search mode", IDC_T4P_SEARCH_MODE, 0, 844, 0xFF, 0x80},
        {"input", IDC_T4P_INPUT, 2, CardRecord::kChannelB.satInput, 0xFF, 0x02},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Unit(0).UnitType() = 2;  // the SAT input in its own byte
        Twin4(247);
        Karte_D_Twin4_Sheet& d = Open();
        host.RunFor(100);
        d.Sheet()->SetActivePage(1);
        // At this point the choice exists only in the control of page B, not yet in the record.
        Page(1).Ctrl<ComboBox>(c.control).UserSelect(c.entry);
        d.Sheet()->SetActivePage(0);
        // Entry 1 is "Yes". Choosing it on page A is the step that has to update the same control
        // on page B without disturbing its neighbours.
        Page(0).Ctrl<ComboBox>(IDC_T4P_RF_FILTER).UserSelect(1);
        host.RunFor(100);
        EXPECT_EQ("Yes", Page(1).Ctrl<ComboBox>(IDC_T4P_RF_FILTER).Text());
        EXPECT_EQ(c.entry, Page(1).Ctrl<ComboBox>(c.control).GetCurSel());
        d.Press(IDOK);
        // OK stores the pages before it closes the sheet. If the sheet stayed open, the record
        // bytes checked next would say nothing about the choice.
        ASSERT_FALSE(d.HasHandle());
        EXPECT_EQ(c.stored, Rec().U8(c.at) & c.mask);
        // The bit is inverted: Twin4(247) sets 0x40 for "off", and choosing "Yes" must clear it.
        EXPECT_EQ(0, Rec().U8(29) & 0x40) << "RF filter switched on";
    }
}

// Checks when the error button is shown. Its visibility is preset before each call, because some
// states must leave it as it was, and this can be told from showing or hiding only if both
// starting positions are tried.
TEST_F(Twin4Test, StatusOfBothChannelsByChannelAsStatus) {
    struct Case {
        const char* what;
        // The status byte of channel A and the two further status bytes, which hold the error
        // bits.
        uint8_t statusA, first, second;
        bool satZero, shownBefore, shownAfter;
        const char* advice;  // page A, or nullptr: the status text's
    } const cases[] = {
        {"0x90 without error bytes leaves the button", 0x90, 0, 0, false, true, true, nullptr},
        {"0x90 without error bytes leaves it hidden", 0x90, 0, 0, false, false, false, nullptr},
        {"error bytes show it", 0x90, 0x21, 0, false, false, true, nullptr},
        {"bit 0x10 alone with error bytes shows it", 0x10, 0x21, 0, false, false, true, nullptr},
        {"neither bit hides it", 0x02, 0x21, 0, false, true, false, nullptr},
        {"no SAT program", 0x02, 0, 0, true, false, false, "no SAT-Program selected!"},
        {"no SAT program up to status 15", 0x0F, 0, 0, true, false, false,
         "no SAT-Program selected!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Twin4(118);
        // An input frequency of 0 is what counts as "no SAT program" here.
        if (c.satZero) Rec().SetInputFrequency(0, 0);
        CardStatusArea& s = Project().cardStatus[0];
        s.Clear();
        s.SetValidMark(kSlot, 0, 1);
        s.SetValidMark(kSlot, 1, 1);
        // Only channel A's byte is filled, and channel B's stays as Clear() left it. Both pages
        // are still expected to behave alike, since A's status decides for both.
        s.StatusByte(kSlot, 0) = c.statusA;
        s.bytes[CardStatusArea::FurtherStatusOffset(kSlot)] = c.first;
        s.bytes[CardStatusArea::FurtherStatusOffset(kSlot) + 1] = c.second;
        Karte_D_Twin4_Sheet& d = Open();
        for (int ch = 0; ch < 2; ++ch) {
            Page(ch).GetDlgItem(IDC_T4P_ERROR_INFO)->ShowWindow(c.shownBefore ? SW_SHOW : SW_HIDE);
            d.ShowChannelStatus(ch);
            EXPECT_EQ(c.shownAfter, Page(ch).GetDlgItem(IDC_T4P_ERROR_INFO)->IsWindowVisible());
        }
        if (c.advice) {
            EXPECT_EQ(c.advice, Page(0).GetDlgItemText(IDC_T4P_STATUS_ADVICE));
            // The advice stands alone: code and message of the status must be blank when no
            // program is selected.
            EXPECT_EQ("", Page(0).GetDlgItemText(IDC_T4P_STATUS_CODE));
            EXPECT_EQ("", Page(0).GetDlgItemText(IDC_T4P_STATUS_MESSAGE));
        }
        // Only rows that end with a visible button can press it. The caption repeats both bytes as
        // 0x21/0x00, and the two bits set in 0x21 give two lines of text.
        if (c.first == 0x21 && c.shownAfter) {
            host.Expect("Error info (0x21/0x00)", IDOK);
            Page(1).Press(IDC_T4P_ERROR_INFO);
            host.VerifyAllUsed();
            EXPECT_EQ("TSP-Modulator B interface\nTSP: Hardware\n", host.Prompts().back().text);
        }
        d.DestroyWindow();
    }
}

// Reads a type-117 card with its two PID lists, then a type-247 card with network identities and
// filter lists. In both cases the order of the requests is compared as well as what the pages show
// afterwards.
TEST_F(Twin4Test, ReadCardOf117And247) {
    sim::Card& drop = Twin4(117);
    // Keyed by subcommand and channel byte. After the channel byte come the PIDs, high byte first,
    // with the top bit marking a used entry: 0x81 0x00 is 0x8100 and appears as "0100".
    drop.subCommands.blocks[{0x12, 0x00}] = {0x00, 0x81, 0x00, 0x82, 0x00};
    drop.subCommands.blocks[{0x12, 0x80}] = {0x80, 0x81, 0x00};
    Karte_D_Twin4_Sheet& d = Open();
    headEnd.ClearReceived();
    d.Press(IDC_T4S_READ);
    EXPECT_TRUE(host.Prompts().empty());
    // Subcommand 0x12 goes out twice, once per list, framed by 0xE6 at the start and 0xE8 at the
    // end.
    EXPECT_EQ((std::vector<int>{0xE6, 0x00, 0xE712, 0xE712, 0xE8}), CardRequests());
    EXPECT_EQ((std::vector<std::string>{"0100", "0200"}),
              Items(Opt().Ctrl<ComboBox>(IDC_T4O_DROP)));
    EXPECT_EQ((std::vector<std::string>{"0100"}), Items(Opt().Ctrl<ComboBox>(IDC_T4O_PASS)));
    d.DestroyWindow();

    sim::Card& mtp = Twin4(247);
    sim::CardSubCommands::NetworkInfo& info = mtp.subCommands.networkInfo;
    info.tsId = {0x1089, 0x1090};
    info.onId = {0x0085, 0x0002};
    info.status = {0x01, 0x01};
    mtp.subCommands.lists[{0x68, 0}] = {2, {0x0011, 0x0022}};
    mtp.subCommands.lists[{0x6A, 1}] = {1, {0x8100}};
    // A count of 1 with two values, since a remapping entry is a pair: PID 0x0100 and its new
    // value 0x0200.
    mtp.subCommands.lists[{0x6C, 1}] = {1, {0x0100, 0x0200}};
    Open();
    headEnd.ClearReceived();
    editor_->Press(IDC_T4S_READ);
    EXPECT_TRUE(host.Prompts().empty());
    EXPECT_EQ((std::vector<int>{0xE6, 0x00, 0xE742, 0xE779, 0xE768, 0xE76A, 0xE76A, 0xE76C, 0xE774,
                                0xE776, 0xE744, 0xE7A4, 0xE8}),
              CardRequests());
    EXPECT_EQ(0x1089, Rec().TransportStreamId(0));
    EXPECT_EQ(0x0085, Rec().OriginalNetworkId(0));
    EXPECT_EQ((std::vector<std::string>{"0011", "0022"}),
              Items(Tree().Ctrl<ComboBox>(IDC_T4M_SERVICES)));
    EXPECT_EQ((std::vector<std::string>{"0100 ==> 0200"}),
              Items(Tree().Ctrl<ComboBox>(IDC_T4M_REMAPS)));
    // No CA list was given to the simulated card, so the box shows its placeholder. It reads "all"
    // because an empty list passes every ID, whereas the other lists say "none".
    EXPECT_EQ((std::vector<std::string>{"all"}), Items(Tree().Ctrl<ComboBox>(IDC_T4M_CA_IDS)));
    // Reading switches the card online, and the editor has to undo that when it closes.
    EXPECT_EQ(1, CardOnlineModeState.mode);
}

// Programs one drop PID and one pass PID and looks into the raw telegrams, since the record alone
// does not show that each list went out with its own channel byte.
TEST_F(Twin4Test, ProgramCardOf117WritesBothListsWithTheirChannelBytes) {
    Twin4(117);
    Rec().U8(CardRecord::kReadMark) = 1;
    Rec().SetU16(266, 0x81FF);
    Rec().SetU16(1062, 0x81FF);
    Karte_D_Twin4_Sheet& d = Open();
    headEnd.ClearReceived();
    d.Press(IDC_T4S_PROGRAM);
    EXPECT_TRUE(host.Prompts().empty());
    EXPECT_EQ((std::vector<int>{0xE6, 0xE713, 0xE713, 0x03, 0xE8}), CardRequests());
    const std::vector<Bytes> lists = Sent(0xE7);
    // Guards the two index accesses that follow.
    ASSERT_GE(lists.size(), 2u);
    // From byte 7: the length 22, which fits one subcommand byte, one channel byte and ten entries
    // of two bytes. PID 0x01FF travels as 0x81 0xFF with its used bit, and free entries are zero.
    EXPECT_EQ((Bytes{22, 0x13, 0x00, 0x81, 0xFF, 0, 0}),
              Bytes(lists[0].begin() + 7, lists[0].begin() + 14));
    // Byte 9 is the channel byte: 0x00 for the drop list sent first, 0x80 for the pass list.
    EXPECT_EQ(0x80, lists[1][9]);
    // The bar goes back to its start once the run is over.
    EXPECT_EQ(0, d.Ctrl<ProgressBar>(IDC_T4S_PROGRESS).GetPos());
}

// The longest path of a program run: password, filter lists, record, then waiting for network
// identities that do not arrive. The run must give up with a message naming the channel and still
// send the remaining steps.
TEST_F(Twin4Test, ProgramCardOf118WithNetworkInformationAndNoSignal) {
    sim::Card& card = Twin4(118);
    // Far more than the 25 polls the editor makes, so the signal stays away for the whole wait.
    card.subCommands.networkInfo.noSignalPolls = 100;
    Rec().U8(CardRecord::kReadMark) = 1;
    Rec().U8(835) = 0;
    Settings().NitFlags() = 0x01;
    Settings().SetI32(ProjectSettings::kNetworkId, 0x1234);
    Settings().bytes[ProjectSettings::kPasswordSet] = 1;
    StorePassword("abc");
    Karte_D_Twin4_Sheet& d = Open();
    headEnd.ClearReceived();
    host.ExpectDialog(IDD_PASSWORD_PROMPT, [](Dialog& p) {
        p.Ctrl<Edit>(IDC_PASSWORD_PROMPT_EDIT).UserType("abc");
        p.Press(IDOK);
    });
    host.Expect("1. Base-unit / 3. plug-in card / Channel A", IDOK);
    const uint32_t start = clock.TickCount();
    d.Press(IDC_T4S_PROGRAM);
    host.VerifyAllUsed();
    EXPECT_NE(std::string::npos, host.Prompts().back().text.find("Reason: No SAT-Signal!"));
    std::vector<int> r = CardRequests();
    // The lists go part by part; what matters is their order and what follows them.
    r.erase(std::unique(r.begin(), r.end()), r.end());
    const std::vector<int> expected{0xE6,   0xE779, 0xE769, 0xE76B, 0xE76D, 0xE775, 0xE777, 0xE749,
                                    0xE743, 0xE735, 0x03,   0xE742, 0xE737, 0xE735, 0x03,   0xE8};
    EXPECT_EQ(expected, r);
    EXPECT_EQ(25, Count(0x42));
    const uint32_t took = clock.TickCount() - start;
    // Smallest time for the full wait: 2000 + 25 * 500 + 24 * 1500 = 50500 ms. There are 25 polls
    // but only 24 pauses between them.
    EXPECT_GE(took, 2000u + 25 * 500u + 24 * 1500u);
    // The password is asked once per run.
    host.ClearPrompts();
    // No password dialog is scripted this time, so only the message about the missing signal may
    // appear in the second run.
    host.Expect("1. Base-unit / 3. plug-in card / Channel A", IDOK);
    d.Press(IDC_T4S_PROGRAM);
    host.VerifyAllUsed();
}

// The counterpart to the run without a signal: each row has a reason to skip the wait or to end it
// at the first poll. Polls, elapsed time and the number of record telegrams show which path was
// taken.
TEST_F(Twin4Test, NetworkInformationStepsThatNeedNoWait) {
    struct Case {
        const char* what;
        uint8_t nit;
        bool nameA, offA;
        int polls;
        // Has a default, so only the last row needs to give it.
        bool passesNit = false;
    } const cases[] = {
        {"NIT off", 0x00, true, false, 0},
        {"NIT kept by the card", 0x09, true, false, 0},
        {"channel A unused", 0x01, false, false, 0},
        {"channel A off", 0x01, true, true, 0},
        {"identities at the first poll", 0x01, true, false, 1},
        {"the card passes the NIT PID of channel B", 0x01, true, false, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        sim::Card& card = Twin4(244);
        card.subCommands.networkInfo.tsId = {0x1089, 0};
        card.subCommands.networkInfo.onId = {0x0085, 0};
        card.subCommands.networkInfo.status = {0x01, 0};
        Rec().U8(CardRecord::kReadMark) = 1;
        if (c.passesNit) {  // PID 0x10 dropped on channel A and passed from channel B
            Rec().SetU16(554, 1), Rec().SetU16(556, 0x0010);
            Rec().SetU16(1364, 1), Rec().SetU16(1366, 0x0010);
        }
        // An empty name marks the channel as unused; bit 0x10 of byte 29 switches it off. Either
        // one makes polling pointless.
        if (!c.nameA) Rec().SetName(0, "");
        if (c.offA) Rec().U8(29) |= 0x10;
        Settings().NitFlags() = c.nit;
        Karte_D_Twin4_Sheet& d = Open();
        headEnd.ClearReceived();
        const uint32_t start = clock.TickCount();
        d.Press(IDC_T4S_PROGRAM);
        EXPECT_TRUE(host.Prompts().empty());
        EXPECT_EQ(c.polls, Count(0x42));
        // Without a poll the limit is 2000 + 8000 = 10000 ms, with one poll 12000 ms. Both lie far
        // below the 50500 ms of a full wait.
        EXPECT_LT(clock.TickCount() - start, 2000u + 2000u * c.polls + 8000u);
        if (c.polls == 1) {
            EXPECT_EQ(0x1089, Rec().TransportStreamId(0));
            EXPECT_EQ(0x0085, Rec().OriginalNetworkId(0));
        }
        // The record goes out a second time if NIT bit 0x01 is set without 0x08 and the card does
        // not pass the NIT PID itself. 0x09 & 0x09 is 0x09 and not 0x01, so that row sends it
        // once; an unused or switched-off channel A skips only the polls.
        EXPECT_EQ((c.nit & 0x09) == 0x01 && !c.passesNit ? 2u : 1u, Sent(0x03).size());
        d.DestroyWindow();
    }
}

// A question answered with No, or a cancelled password, must end a run at once. The telegram lists
// show how far it got in each case.
TEST_F(Twin4Test, ARefusedFilterCheckOrPasswordSendsNothingFurther) {
    Twin4(118);
    Rec().U8(CardRecord::kReadMark) = 1;
    Rec().SetU16(1364, 1);
    Rec().SetU16(1366, 0x0300);  // passed, never dropped
    Karte_D_Twin4_Sheet& d = Open();
    headEnd.ClearReceived();
    host.Expect("All Pass-Filters are not drop!", IDNO);
    d.Press(IDC_T4S_PROGRAM);
    host.VerifyAllUsed();
    // The check comes after 0xE6 and 0xE779, so these two have gone out already. Nothing follows
    // them, not even the closing 0xE8.
    EXPECT_EQ((std::vector<int>{0xE6, 0xE779}), CardRequests());
    // The filter page's Set button stops there as well, before anything reaches the card.
    d.Sheet()->SetActivePage(2);
    headEnd.ClearReceived();
    host.Expect("All Pass-Filters are not drop!", IDNO);
    Tree().Press(IDC_T4M_SET);
    host.VerifyAllUsed();
    EXPECT_TRUE(headEnd.Received().empty());

    Settings().bytes[ProjectSettings::kPasswordSet] = 1;
    StorePassword("abc");
    headEnd.ClearReceived();
    // Without a handler the dialog is cancelled. The password comes before the filter check and
    // before the first telegram, so no question about filters is scripted and nothing may be
    // received.
    host.ExpectDialog(IDD_PASSWORD_PROMPT);  // cancelled
    d.Press(IDC_T4S_PROGRAM);
    host.VerifyAllUsed();
    EXPECT_TRUE(headEnd.Received().empty());
}

// Works on the options page of type 117, whose two lists hold ten PIDs each. Add and Delete write
// to the record at once, so the bytes are compared without pressing OK.
TEST_F(Twin4Test, DropAndPassListsAddDeleteAndTheirLimit) {
    Twin4(117);
    Karte_D_Twin4_Sheet& d = Open();
    d.Sheet()->SetActivePage(2);
    Karte_D_Twin4_Page_Opt& p = Opt();
    ComboBox& drop = p.Ctrl<ComboBox>(IDC_T4O_DROP);
    EXPECT_EQ((std::vector<std::string>{"none"}), Items(drop));
    // Input is hexadecimal: "1ff" is stored as 0x81FF, the PID with the used bit 0x8000, and shown
    // as "01FF".
    Typed("1ff");
    p.Press(IDC_T4O_DROP_ADD);
    EXPECT_EQ(0x81FF, Rec().U16(266));
    EXPECT_EQ((std::vector<std::string>{"01FF"}), Items(drop));
    struct Case {
        const char* typed;
        // Accepted are an optional 0x and surrounding blanks, up to the 13-bit maximum 1FFF.
        // "2000" is one above it, and an empty text is refused like one without a number.
        bool taken;
    } const cases[] = {{"0x0100", true}, {" 20 ", true},  {"xyz", false},
                       {"", false},      {"2000", false}, {"1FFF", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        // The box already holds 01FF, so the placeholder, which also counts as an item, does not
        // upset the comparison.
        const int before = drop.GetCount();
        Typed(c.typed);
        if (!c.taken) host.Expect("Wrong input!", IDOK);
        p.Press(IDC_T4O_DROP_ADD);
        host.VerifyAllUsed();
        EXPECT_EQ(before + (c.taken ? 1 : 0), drop.GetCount());
    }
    EXPECT_EQ((std::vector<std::string>{"0020", "0100", "01FF", "1FFF"}), Items(drop));
    // Adds "304" to "309", read as hex, to the four PIDs already there and thereby fills the list
    // to ten.
    for (int i = 4; i < 10; ++i) {
        Typed(std::to_string(300 + i));
        p.Press(IDC_T4O_DROP_ADD);
    }
    // The limit is checked before anything is asked, so no text is scripted for this press.
    host.Expect("Max. 10 PIDs possible!", IDOK);
    p.Press(IDC_T4O_DROP_ADD);
    host.VerifyAllUsed();
    // Deleting rewrites the list in ascending order; the last one leaves "none" and zeros.
    drop.SetCurSel(0);
    p.Press(IDC_T4O_DROP_DELETE);
    EXPECT_EQ(0x8100, Rec().U16(266));
    EXPECT_EQ(0, Rec().U16(266 + 18));
    ComboBox& pass = p.Ctrl<ComboBox>(IDC_T4O_PASS);
    Typed("0100");
    p.Press(IDC_T4O_PASS_ADD);
    p.Press(IDC_T4O_PASS_DELETE);
    EXPECT_EQ((std::vector<std::string>{"none"}), Items(pass));
    for (int i = 0; i < 10; ++i) EXPECT_EQ(0, Rec().U16(1062 + 2 * i));
}

// Follows the two lists through the check, programming and copying to other cards. Record changes
// made directly here reach the page only through ShowDropPassLists(), so that call has to come
// before each check.
TEST_F(Twin4Test, PassCheckProgramAndTakeOver) {
    Twin4(117);
    Rec().SetU16(266, 0x8100);
    Rec().SetU16(268, 0x8200);
    Rec().SetU16(272, 0x8400);  // behind an unused entry: not part of the list
    Rec().SetU16(1062, 0x8100);
    Karte_D_Twin4_Sheet& d = Open();
    d.Sheet()->SetActivePage(2);
    Karte_D_Twin4_Page_Opt& p = Opt();
    EXPECT_EQ((std::vector<std::string>{"0100", "0200"}), Items(p.Ctrl<ComboBox>(IDC_T4O_DROP)));
    EXPECT_EQ(1, p.CheckDropPassLists());
    EXPECT_TRUE(host.Prompts().empty());
    // The stray entry behind the gap is gone from the record by now, since it was not part of the
    // list that was shown.
    EXPECT_EQ(0, Rec().U16(272));
    // A full drop list holds no unused entry to match the pass list's unused ones.
    for (size_t i = 2; i < 10; ++i) Rec().SetU16(266 + 2 * i, static_cast<uint16_t>(0x8300 + i));
    p.ShowDropPassLists();
    EXPECT_EQ(1, p.CheckDropPassLists());
    EXPECT_TRUE(host.Prompts().empty());
    // Back to two dropped PIDs, 0x0100 and 0x0200. The pass list now asks for 0x0300, which is not
    // dropped, so the check has to ask; No makes it return 0.
    for (size_t i = 2; i < 10; ++i) Rec().SetU16(266 + 2 * i, 0);
    Rec().SetU16(1062, 0x8300);
    p.ShowDropPassLists();
    host.Expect("All Pass-Filters are not drop!\n\nContinue?", IDNO);
    EXPECT_EQ(0, p.CheckDropPassLists());
    host.VerifyAllUsed();

    // Programming: both lists, channel A's first, each 22 bytes, high byte first.
    Rec().SetU16(1062, 0x8100);
    p.ShowDropPassLists();
    headEnd.ClearReceived();
    host.Expect("PID-Filter erfolgreich programmiert!", IDOK);
    p.Press(IDC_T4O_PROGRAM);
    host.VerifyAllUsed();
    const std::vector<Bytes> sent = Sent(0xE7);
    ASSERT_EQ(2u, sent.size());
    EXPECT_EQ((Bytes{22, 0x13, 0x00, 0x81, 0x00, 0x82, 0x00, 0x00}),
              Bytes(sent[0].begin() + 7, sent[0].begin() + 15));
    EXPECT_EQ((Bytes{22, 0x13, 0x80, 0x81, 0x00, 0x00}),
              Bytes(sent[1].begin() + 7, sent[1].begin() + 13));

    // Take over: the other type-117 cards get both lists, other types nothing.
    CardRecord& second = Card(0, 5);
    CardRecord& third = Card(1, 0);
    CardRecord& other = Card(0, 6);
    second.Clear(), third.Clear(), other.Clear();
    second.Type() = third.Type() = 117;
    other.Type() = 118;
    Rec().SetU16(266 + 18, 0x8A00);  // the tenth entries travel too
    Rec().SetU16(1062 + 18, 0x8B00);
    host.Expect("PID-Filter!", IDYES);
    p.Press(IDC_T4O_TAKE_OVER);
    host.VerifyAllUsed();
    for (CardRecord* c : {&second, &third}) {
        EXPECT_EQ(0x8200, c->U16(268));
        EXPECT_EQ(0x8100, c->U16(1062));
        // Ten entries of two bytes are 20 bytes, from 266 up to but not including 286, and
        // likewise from 1062 for the pass list.
        EXPECT_TRUE(std::equal(Rec().bytes + 266, Rec().bytes + 286, c->bytes + 266));
        EXPECT_TRUE(std::equal(Rec().bytes + 1062, Rec().bytes + 1082, c->bytes + 1062));
    }
    EXPECT_EQ(0, other.U16(266));
    second.Clear(), third.Clear(), other.Clear();
}

// A measurement reads once when started and then once a second. Leaving the page, or answering No
// to a communication error, must stop the timer.
TEST_F(Twin4Test, FifoMeasurementEverySecondUntilLeftOrFailed) {
    EXPECT_EQ(0, FifoPackets(0));
    EXPECT_EQ(0, FifoPackets(100));
    EXPECT_EQ(0, FifoPackets(188));
    // The count is the number of full 188-byte packets less one, but not below 0: 376 / 188 - 1 =
    // 1, while 188 and 100 both give 0.
    EXPECT_EQ(1, FifoPackets(376));
    sim::Card& card = Twin4(117);
    // The answer holds 0x0178 = 376 bytes for the maximum, 5 lost packets and 0x02F0 = 752 bytes
    // for the present level, and 752 / 188 - 1 = 3.
    card.subCommands.queued[0x48] = {{0, 0x01, 0x78, 0, 0, 5, 0, 0x02, 0xF0}};
    Karte_D_Twin4_Sheet& d = Open();
    d.Sheet()->SetActivePage(2);
    Karte_D_Twin4_Page_Opt& p = Opt();
    headEnd.ClearReceived();
    p.Press(IDC_T4O_MEASURE);
    EXPECT_EQ("Messung stoppen!", p.GetDlgItemText(IDC_T4O_MEASURE));
    EXPECT_EQ("1", p.GetDlgItemText(IDC_T4O_FILL_MAX));  // 376 bytes
    EXPECT_EQ("3", p.GetDlgItemText(IDC_T4O_FILL_NOW));  // 752 bytes
    EXPECT_EQ("5", p.GetDlgItemText(IDC_T4O_LOST));
    host.RunFor(3000);
    // One read at the press and three more in three seconds. The count must still be 4 after the
    // page has been left.
    EXPECT_EQ(4, Count(0x48));
    d.Sheet()->SetActivePage(0);
    EXPECT_FALSE(p.Measuring());
    EXPECT_EQ("Messung starten", p.GetDlgItemText(IDC_T4O_MEASURE));
    host.RunFor(3000);
    EXPECT_EQ(4, Count(0x48));

    // A failed answer ends it with the last values kept.
    d.Sheet()->SetActivePage(2);
    p.Press(IDC_T4O_MEASURE);
    // The restart has already made its first read, so the failure hits the next one, triggered by
    // the timer.
    card.subCommands.unsupported.insert(0x48);
    host.Expect("Communication error! (0x02)", IDNO);
    host.RunFor(1000);
    host.VerifyAllUsed();
    EXPECT_FALSE(p.Measuring());
    EXPECT_EQ("5", p.GetDlgItemText(IDC_T4O_LOST));
}

// The FIFO measurement's reads never go between the requests of a run, whose prompts let
// its timer in: Read card and Program card stop it, Program PID-Filter holds it.
TEST_F(Twin4Test, TheFifoMeasurementStaysOutOfEveryRun) {
    struct Case {
        bool sheetButton;
        int button;
        // Chosen so that the prompt opens in the middle of the run: 0xE8 ends the two sheet runs,
        // and 0xE7 carries the lists of the filter run.
        uint8_t unanswered;   // the command whose first telegram goes unanswered
        const char* success;  // the run's closing message, if any
        bool measuringAfter;
    } const cases[] = {
        {true, IDC_T4S_READ, 0xE8, nullptr, false},
        {true, IDC_T4S_PROGRAM, 0xE8, nullptr, false},
        {false, IDC_T4O_PROGRAM, 0xE7, "PID-Filter erfolgreich programmiert!", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        Twin4(117);
        Karte_D_Twin4_Sheet& d = Open();
        d.Sheet()->SetActivePage(2);
        Opt().Press(IDC_T4O_MEASURE);
        ASSERT_TRUE(Opt().Measuring());
        headEnd.ClearReceived();
        // The telegram goes unanswered while the prompt stays open for four seconds.
        headEnd.Inject(sim::Fault::On(c.unanswered, kSlot + 1, sim::Fault::NoAnswer(3)));
        // Four seconds would be enough for several timer reads if the measurement were not stopped
        // or held. Yes then lets the run go on to its normal end.
        host.ExpectOpenFor("Interface Error!", IDYES, 4000);
        if (c.success) host.Expect(c.success, IDOK);
        host.AnswerUnexpectedCautiously(true);
        if (c.sheetButton)
            d.Press(c.button);
        else
            Opt().Press(c.button);
        host.AnswerUnexpectedCautiously(false);
        host.VerifyAllUsed();
        // Counted from the ClearReceived() after the measurement was started, so a single read
        // during the run would show.
        EXPECT_EQ(0, Count(0x48));
        EXPECT_EQ(c.measuringAfter, Opt().Measuring());
        if (c.measuringAfter) {
            host.RunFor(1000);
            EXPECT_EQ(1, Count(0x48)) << "the measurement goes on afterwards";
        }
        headEnd.ClearFaults();
        d.DestroyWindow();
        host.ClearPrompts();
    }
}

// The editor that took the card online and then closed for a take-over of another type of the
// family leaves switching it off to the reopened one, also when that one ends early.
TEST_F(Twin4Test, TheReopenedEditorSwitchesOffWhatTheClosedOneSwitchedOn) {
    sim::Card& card = OnlineByTheStreamView();
    Karte_D_Twin4_Sheet& d = *editor_;
    d.Sheet()->SetActivePage(0);
    // The card now reports another type than the editor was opened for. Reading notices this and
    // asks; Yes takes the type over, closes this editor and requests a reopen through the flag.
    card.type = 244;
    host.Expect("Continue?", IDYES);
    d.Press(IDC_T4S_READ);
    host.VerifyAllUsed();
    ASSERT_EQ(1, ReopenEditorFlag);
    EXPECT_FALSE(d.HasHandle());
    // The reopened editor's read breaks off at the record.
    Karte_D_Twin4_Sheet& e = Open();
    // Command 0x00 follows 0xE6 in a read. No button is pressed for it: the reopened editor starts
    // reading by itself while the clock runs.
    headEnd.Inject(sim::Fault::On(0x00, kSlot + 1, sim::Fault::NoAnswer(3)));
    host.Expect("Interface Error!", IDNO);
    host.AnswerUnexpectedCautiously(true);
    host.RunFor(100);
    host.AnswerUnexpectedCautiously(false);
    headEnd.ClearFaults();
    // Leaves nothing to transmit, so OK closes without a question.
    e.FilterPage().changed = 0;
    e.Press(IDOK);
    EXPECT_FALSE(e.HasHandle());
    // One switch on by the first editor and exactly one off by the second. A 0 from the closing
    // editor as well would appear here as a third entry.
    EXPECT_EQ((std::vector<uint8_t>{1, 0}), card.subCommands.onlineModes);
}

// Fills each filter list to its limit, tries one more entry, and empties it again. The inputs
// "1000" to "1063" are read as hex, are all different and stay below 1FFF, so each is accepted by
// the PID lists too.
TEST_F(Twin4Test, FilterListsAddWithTheirLimitsAndMessages) {
    Twin4(118);
    Karte_D_Twin4_Sheet& d = Open();
    d.Sheet()->SetActivePage(2);
    Karte_D_Twin4_Page_Tree& t = Tree();
    using Kind = Karte_D_Twin4_Page_Tree::Kind;
    struct Case {
        Kind kind;
        int combo, limit;
        const char* message;
    } const cases[] = {
        {Kind::kServiceId, IDC_T4M_SERVICES, 64, "Max. 64 IDs possible!"},
        {Kind::kDropPid, IDC_T4M_DROP_PIDS, 32, "Max. 32 PIDs possible!"},
        {Kind::kPassPid, IDC_T4M_PASS_PIDS, 32, "Max. 32 PIDs possible!"},
        {Kind::kCaSystemId, IDC_T4M_CA_IDS, 4, "Max. 4 IDs possible!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        ComboBox& combo = t.Ctrl<ComboBox>(c.combo);
        for (int i = 0; i < c.limit; ++i) {
            Typed(std::to_string(1000 + i));
            t.AddMtpListEntry(c.kind);
        }
        host.VerifyAllUsed();
        EXPECT_EQ(c.limit, combo.GetCount());
        // No text is scripted for this call: a full list is refused before the prompt for a value
        // opens.
        host.Expect(c.message, IDOK);
        t.AddMtpListEntry(c.kind);
        host.VerifyAllUsed();
        // Deleting every entry leaves the placeholder.
        for (int i = 0; i < c.limit; ++i) t.DeleteMtpListEntry(c.kind);
        EXPECT_EQ((std::vector<std::string>{c.kind == Kind::kCaSystemId ? "all" : "none"}),
                  Items(combo));
    }
    // PIDs above 1FFF and texts without a number are refused; service IDs take 16 bits.
    for (const char* typed : {"2000", "PAT", "FFFFF"}) {
        Typed(typed);
        host.Expect("Wrong input!", IDOK);
        t.AddMtpListEntry(Kind::kDropPid);
        host.VerifyAllUsed();
    }
    // The 16-bit maximum is fine for a service ID although it is far above the PID limit. The
    // later "ffff" is the same number, so the list keeps one entry.
    Typed("FFFF");
    t.AddMtpListEntry(Kind::kServiceId);
    EXPECT_EQ((std::vector<std::string>{"FFFF"}), Items(t.Ctrl<ComboBox>(IDC_T4M_SERVICES)));
    t.changed = 0;
    Typed("ffff");
    t.AddMtpListEntry(Kind::kServiceId);
    EXPECT_EQ(1, t.Ctrl<ComboBox>(IDC_T4M_SERVICES).GetCount());
    EXPECT_EQ(1, t.changed) << "an entry already there still marks the page changed";
}

// A remapping works only for a PID that is also passed, so adding one puts its PID into the pass
// list. Deleting the remapping leaves that pass entry where it is.
TEST_F(Twin4Test, RemappingAddsItsPidToThePassListAndReplacesAnOldTarget) {
    Twin4(244);
    // The comma makes sure that Open() has created the editor before Tree() reaches through it.
    Karte_D_Twin4_Page_Tree& t = (Open(), Tree());
    editor_->Sheet()->SetActivePage(2);
    using Kind = Karte_D_Twin4_Page_Tree::Kind;
    ComboBox& remaps = t.Ctrl<ComboBox>(IDC_T4M_REMAPS);
    ComboBox& pass = t.Ctrl<ComboBox>(IDC_T4M_PASS_PIDS);
    Typed("0100");
    host.ExpectDialog(IDD_TEXT_INPUT, [](Dialog& p) {
        EXPECT_EQ("New PID value for PID (0x0100):", p.GetDlgItemText(IDC_TEXT_INPUT_PROMPT));
        p.Ctrl<Edit>(IDC_TEXT_INPUT_EDIT).UserType("0200");
        p.Press(IDOK);
    });
    t.AddMtpListEntry(Kind::kRemap);
    host.VerifyAllUsed();
    EXPECT_EQ((std::vector<std::string>{"0100 ==> 0200"}), Items(remaps));
    EXPECT_EQ((std::vector<std::string>{"0100"}), Items(pass));
    // A second target for 0100 replaces the pair; the pass list keeps one 0100.
    Typed("100");
    Typed("300");
    t.AddMtpListEntry(Kind::kRemap);
    EXPECT_EQ((std::vector<std::string>{"0100 ==> 0300"}), Items(remaps));
    EXPECT_EQ((std::vector<std::string>{"0100"}), Items(pass));
    t.DeleteMtpListEntry(Kind::kRemap);
    EXPECT_EQ((std::vector<std::string>{"none"}), Items(remaps));
    EXPECT_EQ((std::vector<std::string>{"0100"}), Items(pass));
    // A remapping whose PID would be the 33rd passed one is refused.
    for (int i = 1; i < 32; ++i) {
        Typed(std::to_string(1000 + i));
        t.AddMtpListEntry(Kind::kPassPid);
    }
    // Both values are asked for before the refusal. 1FFE is not in the pass list yet and would be
    // number 33, so neither list may change.
    Typed("1FFE");
    Typed("0010");
    host.Expect("Max. 32 Pass-Filter möglich!", IDOK);
    t.AddMtpListEntry(Kind::kRemap);
    host.VerifyAllUsed();
    EXPECT_EQ((std::vector<std::string>{"none"}), Items(remaps));
    EXPECT_EQ(32, pass.GetCount());
    t.StoreMtpLists();
    EXPECT_EQ(32, Rec().U16(1364));
    EXPECT_EQ(0, Rec().U16(1560));
}

TEST_F(Twin4Test, ListsFromTheRecordAreReadToTheirRoomAndCatFollowsTheSetupBit) {
    Twin4(118);
    // Only 64 IDs fit, so a count of 300 has to be cut to 64; reading further would take the bytes
    // of other fields for service IDs.
    Rec().SetU16(620, 300);  // a count beyond the room
    for (int i = 0; i < 64; ++i) Rec().SetU16(622 + 2 * i, static_cast<uint16_t>(i + 1));
    Rec().U8(261) = 0x80;
    Rec().SetU16(262, 0x0B00);
    Rec().SetU16(554, 1);
    Rec().SetU16(556, 0x8100);  // a PID shows its 13 bits, whatever the top bits carry
    Karte_D_Twin4_Sheet& d = Open();
    Karte_D_Twin4_Page_Tree& t = Tree();
    EXPECT_EQ(64, t.Ctrl<ComboBox>(IDC_T4M_SERVICES).GetCount());
    EXPECT_EQ((std::vector<std::string>{"0100"}), Items(t.Ctrl<ComboBox>(IDC_T4M_DROP_PIDS)));
    EXPECT_TRUE(t.GetDlgItem(IDC_T4M_CAT)->IsWindowVisible());
    EXPECT_EQ("0B00", t.GetDlgItemText(IDC_T4M_CA_SYSTEM));
    // Writes the page back: the count becomes 64. CAT processing is cleared because the
    // constructor left CardSetupFlags at 0.
    t.StoreMtpLists();
    EXPECT_EQ(64, Rec().U16(620));
    EXPECT_EQ(0, Rec().U8(261)) << "CAT processing is kept only with setup bit 0";
    // A text that is not a hex number must leave the stored ID 0x0B00 as it is.
    t.SetDlgItemText(IDC_T4M_CA_SYSTEM, "zz");
    t.StoreMtpLists();
    EXPECT_EQ(0x0B00, Rec().U16(262));
    // Shown again after CAT processing was cleared in the record, so the control now has to
    // disappear.
    t.ShowMtpLists();
    EXPECT_FALSE(t.GetDlgItem(IDC_T4M_CAT)->IsWindowVisible());
    d.DestroyWindow();
}

// The Set button sends the filter lists without the card record: 0x03 does not occur in the
// sequence. The changed flag is cleared only if the whole sequence succeeds.
TEST_F(Twin4Test, SetServicePidFilterSequenceAndMessages) {
    sim::Card& card = Twin4(247);
    Karte_D_Twin4_Sheet& d = Open();
    d.Sheet()->SetActivePage(2);
    Karte_D_Twin4_Page_Tree& t = Tree();
    t.changed = 1;
    headEnd.ClearReceived();
    host.Expect("Service-/PID-Filter erfolgreich programmiert!", IDOK);
    t.Press(IDC_T4M_SET);
    host.VerifyAllUsed();
    std::vector<int> r = Requests();
    r.erase(r.begin(), std::find(r.begin(), r.end(), 0xE6));
    EXPECT_EQ((std::vector<int>{0xE6, 0xE769, 0xE76B, 0xE76B, 0xE76D, 0xE775, 0xE777, 0xE743}), r);
    EXPECT_EQ(0, t.changed);
    // Five lists with count 0 on a new card.
    for (const Bytes& b : Sent(0xE7))
        if (b[8] != 0x77 && b[8] != 0x43) {
            EXPECT_EQ(0, b[10]) << std::hex << int{b[8]};
        }

    t.changed = 1;
    // The card now refuses the CA list. No ends the sequence there, the second message reports
    // that the filters are not set, and the flag stays 1 so that closing still asks.
    card.subCommands.unsupported.insert(0x6D);
    host.Expect("Communication error! (0x02)", IDNO);
    host.Expect("Service-/PID-Filter nicht gesetzt!", IDOK);
    t.Press(IDC_T4M_SET);
    host.VerifyAllUsed();
    EXPECT_EQ(1, t.changed);
}

// The runner only counts its calls. It must run once after a change from a channel page to the
// filter page, and again only after the page has been left.
TEST_F(Twin4Test, StreamViewOpensOncePerVisitFromAChannelPage) {
    int opened = 0;
    SetStreamViewRunner([&opened](Window*) {
        ++opened;
        return 1;
    });
    Twin4(118);
    Karte_D_Twin4_Sheet& d = Open();
    host.RunFor(200);
    EXPECT_EQ(0, opened);
    d.Sheet()->SetActivePage(2);
    host.RunFor(500);
    EXPECT_EQ(1, opened);
    // The runner returned 1, which stands for a view that changed something.
    EXPECT_EQ(1, Tree().changed);
    d.Sheet()->SetActivePage(2);  // staying on the page opens nothing more
    host.RunFor(500);
    EXPECT_EQ(1, opened);
    d.Sheet()->SetActivePage(1);
    host.RunFor(200);
    d.Sheet()->SetActivePage(2);
    host.RunFor(500);
    EXPECT_EQ(2, opened);
    d.DestroyWindow();

    // A view that changed nothing keeps what was changed on the page before it opened.
    SetStreamViewRunner([](Window*) { return 0; });
    for (bool before : {false, true}) {
        SCOPED_TRACE(before);
        Open();
        host.RunFor(200);
        editor_->Sheet()->SetActivePage(2);
        // Pressed before the clock runs, and therefore before the view opens. The view's result 0
        // must not overwrite the flag that this press sets.
        if (before) Tree().Press(IDC_T4M_SERVICE_DELETE);
        host.RunFor(500);
        EXPECT_EQ(before ? 1 : 0, Tree().changed);
        editor_->DestroyWindow();
    }

    // An empty runner opens nothing.
    SetStreamViewRunner({});
    Open();
    editor_->Sheet()->SetActivePage(2);
    host.RunFor(500);
    EXPECT_EQ(0, Tree().viewOpened);
}

// Reading puts the card online, and only the OK that really closes the sheet may switch it off.
// The first OK merely programs the card, because the question is answered with Yes.
TEST_F(Twin4Test, CloseAsksToTransmitAndSwitchesTheOnlineModeOffOnce) {
    sim::Card& card = Twin4(118);
    Rec().U8(CardRecord::kReadMark) = 1;
    Karte_D_Twin4_Sheet& d = Open();
    d.Press(IDC_T4S_READ);
    EXPECT_EQ((std::vector<uint8_t>{1}), card.subCommands.onlineModes);
    Tree().changed = 1;
    host.Expect("Service-/ PID-Filter changed!", IDYES);
    d.Press(IDOK);
    host.VerifyAllUsed();
    EXPECT_TRUE(d.HasHandle()) << "Yes programs and stays open";
    EXPECT_EQ(0, Tree().changed);
    // One record telegram proves that the card was programmed. The flag is clear again, so the
    // second OK has no question to ask.
    EXPECT_EQ(1u, Sent(0x03).size());
    d.Press(IDOK);
    EXPECT_FALSE(d.HasHandle());
    EXPECT_EQ((std::vector<uint8_t>{1, 0}), card.subCommands.onlineModes);
    host.VerifyAllUsed();
}

// Closes once with OK and once with Escape, since both ways out have to switch the card off.
TEST_F(Twin4Test, ACardTheStreamViewPutOnlineIsSwitchedOffOnClose) {
    for (const bool escape : {false, true}) {
        SCOPED_TRACE(escape);
        sim::Card& card = OnlineByTheStreamView();
        Karte_D_Twin4_Sheet& d = *editor_;
        Tree().changed = 0;  // nothing to transmit: no question on closing
        if (escape)
            d.UserEscape();
        else
            d.Press(IDOK);
        EXPECT_FALSE(d.HasHandle());
        EXPECT_EQ((std::vector<uint8_t>{1, 0}), card.subCommands.onlineModes);
    }
}

// The texts of a printed page at their places.
struct PrintedText {
    int x, y;
    std::string text;
    bool operator==(const PrintedText&) const = default;
};
// Takes only the text operations from the recorded drawing, in the order in which they were drawn.
std::vector<PrintedText> TextsOf(const Canvas& page) {
    std::vector<PrintedText> out;
    for (const DrawOp& op : page.Ops())
        if (op.kind == DrawOp::Kind::Text) out.push_back({op.x1, op.y1, op.text});
    return out;
}
bool Has(const std::vector<PrintedText>& texts, const PrintedText& t) {
    return std::find(texts.begin(), texts.end(), t) != texts.end();
}

// Draws the filter page directly on a canvas, once with empty lists and once with full ones, and
// checks the exact positions. After that it goes through the Print button to check copies and
// cancelling.
TEST_F(Twin4Test, PrintoutOfAnEmptyAndOfAFullConfiguration) {
    Twin4(118);
    Settings().SetText(ProjectSettings::kCity, ProjectSettings::kSiteTextWidth, "Hilltop");
    LocalTime date;
    date.year = 2026, date.month = 12, date.day = 13;
    Canvas empty;
    DrawMtpFilters(empty, date);
    std::vector<PrintedText> texts = TextsOf(empty);
    // y grows downwards as negative numbers. With short lists the five sections stand 350 apart,
    // from -500 to -1900.
    for (const PrintedText& t : {PrintedText{1000, -100, "Service-/PID-Filter"},
                                 PrintedText{1000, -200, "1. Unit / 3. Card / Channel"},
                                 PrintedText{250, -400, "SI-Processing: on"},
                                 PrintedText{250, -500, "Service-Filter of channel A: none"},
                                 PrintedText{250, -850, "Drop-Filter of channel A: none"},
                                 PrintedText{250, -1200, "Pass-Filter of channel B source: none"},
                                 PrintedText{250, -1550, "PID-Remapping of channel B: no"},
                                 PrintedText{250, -1900, "Pass-Filter CA_System_ID (CAT): all"},
                                 PrintedText{150, -2800, "Head End: Hilltop"},
                                 PrintedText{1880, -2800, "Printed on 2026.12.13"}})
        EXPECT_TRUE(Has(texts, t)) << t.text;

    // 64 service IDs take seven rows: the later sections move down by one.
    CardRecord& r = Rec();
    r.SetU16(620, 64);
    for (int i = 0; i < 64; ++i) r.SetU16(622 + 2 * i, static_cast<uint16_t>(0x100 + i));
    r.SetU16(1560, 1);
    // Only the 13 PID bits are printed, so 0x8201 appears as 0x0201.
    r.SetU16(1562, 0x8201);
    r.SetU16(1564, 0x0111);
    // The bit is inverted: 1 prints "off", while the record without it printed "on".
    r.U8(1363) = 0x01;
    Canvas full;
    DrawMtpFilters(full, date);
    texts = TextsOf(full);
    EXPECT_TRUE(Has(texts, {250, -400, "SI-Processing: off"}));
    EXPECT_TRUE(Has(texts, {270, -558, "0x0100"}));
    // Ten IDs fit in a row, 160 apart, and rows are 50 apart. The last one, index 63, is in row 6,
    // column 3, and has the value 0x100 + 63 = 0x13F.
    EXPECT_TRUE(Has(texts, {270 + 3 * 160, -(558 + 6 * 50), "0x013F"}));
    // The seventh row pushes this heading from -850 to -900, and the later sections move by the
    // same 50.
    EXPECT_TRUE(Has(texts, {250, -900, "Drop-Filter of channel A: none"}));
    EXPECT_TRUE(Has(texts, {250, -1600, "PID-Remapping of channel B: "}));
    EXPECT_TRUE(Has(texts, {270, -1658, "0x0201=>0x0111"}));
    EXPECT_TRUE(Has(texts, {250, -1950, "Pass-Filter CA_System_ID (CAT): all"}));

    // The print command: the shared dialog, one document "Druck", one page per copy.
    Karte_D_Twin4_Sheet& d = Open();
    d.Sheet()->SetActivePage(2);
    PrintSettings settings;
    settings.copies = 2;
    host.ExpectPrinter(settings);
    Tree().Press(IDC_T4M_PRINT);
    host.VerifyAllUsed();
    ASSERT_EQ(1u, host.Printed().size());
    EXPECT_EQ("Druck", host.Printed()[0].name);
    EXPECT_EQ(2u, host.Printed()[0].pages.size());
    // An empty result means that the dialog was cancelled, so the number of printed documents
    // stays at 1.
    host.ExpectPrinter(std::nullopt);
    Tree().Press(IDC_T4M_PRINT);
    EXPECT_EQ(1u, host.Printed().size());
}

// Repeats a plain program run of type 118 with the telegrams going through a pseudo terminal. The
// result must be the same as on the usual simulated line.
TEST_F(Twin4Test, ProgramCardThroughAPseudoTerminal) {
    Twin4(118);
    Rec().U8(CardRecord::kReadMark) = 1;
    ASSERT_TRUE(UsePseudoTerminal());
    Karte_D_Twin4_Sheet& d = Open();
    d.Press(IDC_T4S_PROGRAM);
    EXPECT_TRUE(host.Prompts().empty());
    // One telegram only, because the constructor cleared the NIT flags and the record is therefore
    // not sent a second time.
    EXPECT_EQ(1u, Sent(0x03).size());
    EXPECT_EQ(0, d.Ctrl<ProgressBar>(IDC_T4S_PROGRESS).GetPos());
}

}  // namespace
}  // namespace koprana
