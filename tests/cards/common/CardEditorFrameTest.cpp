/*
 * Tests the frame that card editors share, by driving a scripted editor against a simulated head
 * end and a virtual clock. FakeEditor answers the frame's hooks with values a test sets beforehand
 * and logs many of the calls, so a test presses a button and then checks the hook order, the
 * telegrams sent, the prompts shown and the result handed to the final step. A CardEditorPlan
 * chooses the variant under test and is passed in before the editor is created. Several globals,
 * such as ReopenEditorFlag, PageReopenFlag and ReplacementMode, carry state from one editor to the
 * next, so the tests set and clear them around each editor.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "cards/common/CardDialogFixture.h"
#include "cards/common/CardEditor.h"
#include "cards/common/CardEditorRegistry.h"
#include "cards/common/CardEditorServices.h"
#include "cards/common/TestDispatcher.h"
#include "comm/DelayMs.h"
#include "project/ProjectFile.h"
#include "resources/LevelTemplates.h"
#include "toolkit/PropertySheet.h"

namespace koprana {
namespace {

// Control ids of the fake dialog. The template and the plan must both use them, because the frame
// finds its buttons and labels through the ids in the plan.
enum {
    kRead = 10,
    kProgram = 11,
    kReset = 12,
    kVersion = 13,
    kCode = 14,
    kMessage = 15,
    kAdvice = 16,
    kLevel = 17,
    kLogbook = 18
};

// Controls 1103 and 1104, the status line and the progress bar, have no entry in FakePlan: the
// frame knows these ids itself. Tests that wait for this dialog through the host do so by its
// template id, 990.
const DialogTemplate kFakeTemplate{990,
                                   "Fake editor",
                                   {
                                       {kRead, ControlKind::Button, "&Read card"},
                                       {kProgram, ControlKind::Button, "&Program card"},
                                       {kReset, ControlKind::Button, "&Reset card"},
                                       {kVersion, ControlKind::Static, ""},
                                       {kCode, ControlKind::Static, ""},
                                       {kMessage, ControlKind::Static, ""},
                                       {kAdvice, ControlKind::Static, ""},
                                       {kLevel, ControlKind::Button, "Level"},
                                       {kLogbook, ControlKind::Button, "Logbook"},
                                       {1103, ControlKind::Static, ""},
                                       {1104, ControlKind::Progress, ""},
                                       {IDOK, ControlKind::Button, "&Close"},
                                   }};
const DialogTemplate kPageTemplate{991, "Page", {{20, ControlKind::Edit, "Value:"}}};

// The smallest working plan. The level and logbook ids stay unset here, and so do the checks, the
// waits and the timer, so a test shows in its own lines what it changes from the defaults.
CardEditorPlan FakePlan() {
    CardEditorPlan plan;
    plan.ids.read = kRead;
    plan.ids.program = kProgram;
    plan.ids.reset = kReset;
    plan.ids.versionLabel = kVersion;
    plan.ids.statusCode = kCode;
    plan.ids.statusMessage = kMessage;
    plan.ids.statusAdvice = kAdvice;
    return plan;
}

// A page that reports when it becomes active and can refuse to be left. It writes to its editor's
// log by reference, so the log must outlive the page.
class LoggedPage : public PropertyPage {
public:
    LoggedPage(std::vector<std::string>& log, std::string name)
        : PropertyPage(kPageTemplate), log_(log), name_(std::move(name)) {}
    bool OnSetActive() override {
        log_.push_back("active " + name_);
        return PropertyPage::OnSetActive();
    }
    bool OnKillActive() override { return refuseLeave ? false : PropertyPage::OnKillActive(); }
    bool refuseLeave = false;

private:
    std::vector<std::string>& log_;
    std::string name_;
};

// An editor that records which hooks the frame calls and answers them as told.
class FakeEditor : public CardEditor {
public:
    // The pages take a reference to log, which is declared before them: it is constructed first
    // and destroyed last.
    explicit FakeEditor(const CardEditorPlan& plan = FakePlan())
        : CardEditor(kFakeTemplate, plan), pageA(log, "A"), pageB(log, "B") {}

    std::vector<std::string> log;
    // Answers of the hooks of the same names: 1 lets the run go on, 0 ends it there. The defaults
    // let a run through to its end, so a test sets just the one step that is to fail.
    int collect = 1, afterTypeCheck = 1, afterVersion = 1, extras = 1, limits = 1, transfers = 1,
        beforeClose = 1, afterWrite = 1, beforeReset = 1;
    bool password = true, tickActs = false, logbookShown = true, pagesChanged = false;
    bool versionInRecord = false;
    // Optional callbacks that run inside a hook, for tests that must look at the state, or let
    // time pass, in the middle of a run.
    std::function<void()> onAfterVersion;
    std::function<void(Command)> onBeforeRun;
    LoggedPage pageA, pageB;
    // One entry for each final step, true after a successful run and false after a failed one. An
    // empty list means that the final step did not run at all, which is a different outcome from
    // false.
    std::vector<bool> finals;

    using CardEditor::CloseForPageReopen;
    // Makes the protected RunExclusive reachable. The result is false when the work was not run
    // because another command was still in progress.
    bool RunExclusiveForTest(const std::function<void()>& work) { return RunExclusive(work); }
    using CardEditor::CollectAllPages;

protected:
    void ShowRecord() override { log.push_back("show"); }
    int CollectRecord() override {
        log.push_back("collect");
        return collect;
    }
    void BeforeRun(Command command) override {
        if (onBeforeRun) onBeforeRun(command);
    }
    int AfterTypeCheck(Command) override { return afterTypeCheck; }
    void OnTypeKept(Command) override { log.push_back("kept"); }
    int AfterVersion(Command) override {
        log.push_back("version");
        if (onAfterVersion) onAfterVersion();
        return afterVersion;
    }
    int ReadExtras() override {
        log.push_back("extras");
        return extras;
    }
    int CheckVersionLimits(const CardRecord&) override { return limits; }
    // True makes the frame take the version from the card record in place of asking the card.
    bool VersionFromRecord(int) const override { return versionInRecord; }
    int ProgramTransfers() override {
        log.push_back("transfers");
        return transfers;
    }
    bool AskPassword() override { return password; }
    int AfterWrite() override {
        log.push_back("after write");
        return afterWrite;
    }
    int BeforeReset() override { return beforeReset; }
    void OnFinalStep(Command, bool ok) override { finals.push_back(ok); }
    // The result tells the frame whether the tick did something. With tick work placed first, true
    // puts off the re-open read to a later tick.
    bool TickWork() override {
        log.push_back("tick");
        return tickActs;
    }
    int BeforeClose() override { return beforeClose; }
    bool LogbookShown() const override { return logbookShown; }
    void OnClosing() override { log.push_back("closing"); }
    bool PagesChangedByRead() override { return pagesChanged; }
    void AddPages(PropertySheet& sheet) override {
        sheet.AddPage(pageA);
        sheet.AddPage(pageB);
    }
    void RenameTabs(PropertySheet& sheet) override { sheet.SetTabText(1, "Output B"); }
};

class CardEditorFrameTest : public CardDialogTest {
protected:
    CardEditorFrameTest() {
        // The flags are globals shared by the whole process. A leftover ReopenEditorFlag would
        // make an editor read the card unasked, and a leftover PageReopenFlag would open it on
        // another tab.
        ReopenEditorFlag = PageReopenFlag = ReopenTabIndex = 0;
        UnitSettingsPending = 0;
        ReplacementMode = 0;
    }
    ~CardEditorFrameTest() override { ReopenEditorFlag = PageReopenFlag = ReopenTabIndex = 0; }

    // Opens the editor modeless, as the tests drive it directly.
    void Open(FakeEditor& editor) { ASSERT_TRUE(editor.Create()); }
    int Progress(FakeEditor& e) { return e.Ctrl<ProgressBar>(1104).GetPos(); }
    std::string StatusLine(FakeEditor& e) { return e.GetDlgItemText(1103); }
    // A login's replacements: the card edited is the active spare of card 5 of unit 2, whose
    // saved flags are 0x02 (channel A) and 0 (channel B).
    CardEditorPlan SpareOfUnit2Card5() {
        // Indexes count from 0 here while the names count from 1: unit 2, card 5 is unit index 1,
        // slot index 4. The plan must also ask for replacements, as ReplacementMode alone is not
        // what these tests rely on.
        CardEditorPlan plan = FakePlan();
        plan.replacements = true;
        ReplacementMode = 1;
        CardStatusArea& status = Project().cardStatus[0];
        status.ActiveSpare(kSlot) = 1;
        status.PartnerUnit(kSlot) = 1;
        status.PartnerSlot(kSlot) = 4;
        // The other slots' saved flags differ, so that a transfer taking another slot's
        // shows.
        for (int unit : {0, 1})
            for (int slot = 0; slot < kSlotCount; ++slot) {
                // 0x28 shares no bit with the 0x02 and 0x00 written below, so flags fetched from a
                // wrong unit or slot can't pass for the right ones.
                Project().cardStatus[unit].U8(CardStatusArea::kSavedFlagsA + slot) = 0x28;
                Project().cardStatus[unit].U8(CardStatusArea::kSavedFlagsB + slot) = 0x28;
            }
        Project().cardStatus[1].U8(CardStatusArea::kSavedFlagsA + 4) = 0x02;
        Project().cardStatus[1].U8(CardStatusArea::kSavedFlagsB + 4) = 0x00;
        return plan;
    }
};

TEST_F(CardEditorFrameTest, CaptionNamesTheSlotFromOne) {
    for (int slot : {0, 7}) {
        // Slot index 0 must read "1." and index 7 "8.". The slot is set before the editor is
        // built, since the caption is checked right after opening.
        CurrentCard = slot;
        FakeEditor editor;
        Open(editor);
        EXPECT_EQ("Parameters of the " + std::to_string(slot + 1) + ". Plug-in card",
                  editor.GetWindowText());
        editor.DestroyWindow();
    }
}

// Kept at namespace scope so that the opener lambda can count without capturing anything.
int logbooksOpened = 0;

TEST_F(CardEditorFrameTest, LogbookButtonShownByTheEditorOpensThroughThePort) {
    SetCardLogbookOpener([](Window*) { ++logbooksOpened; });
    CardEditorPlan plan = FakePlan();
    // FakePlan names no logbook control, so the button has to be added to the plan before the
    // frame will serve it.
    plan.ids.logbook = kLogbook;
    for (bool shown : {true, false}) {
        FakeEditor editor(plan);
        editor.logbookShown = shown;
        Open(editor);
        EXPECT_EQ(shown, editor.GetDlgItem(kLogbook)->IsWindowVisible());
        editor.DestroyWindow();
    }
    FakeEditor editor(plan);
    Open(editor);
    // Counting starts after the editors above have been opened and closed, so that the 1 below
    // comes from this one press.
    logbooksOpened = 0;
    editor.Press(kLogbook);
    EXPECT_EQ(1, logbooksOpened);
    // Taking the opener out also keeps it from staying registered for later tests.
    SetCardLogbookOpener(nullptr);
    editor.Press(kLogbook);  // without an opener nothing happens
    EXPECT_EQ(1, logbooksOpened);
}

// The expected waits follow from the plan. In the first case the run waits, reads a loss, waits
// again and reads A locked: 2 reads and 2 waits of 1500 ms. Without waitFirst the first wait drops
// out, which leaves 1500 ms. An active B that never locks uses up the 3 tries, with waits between
// the reads, one more before them under waitFirst, and one more after them under afterLast.
TEST_F(CardEditorFrameTest, StatusBlockReadBackWaitsForTheActiveInputs) {
    struct Case {
        bool waitFirst, bActive;
        int lostReads;
        size_t blockReads;
        uint32_t waited;
        bool afterLast = false, allInputs = false;
    };
    // Input B never locks (an inactive input reports no loss in its status byte, unless every
    // input counts); input A locks after `lostReads` reads.
    for (const Case& c :
         {Case{true, false, 1, 2, 2 * 1500}, Case{false, false, 1, 2, 1500},
          Case{true, true, 0, 3, 3 * 1500}, Case{false, true, 0, 3, 2 * 1500},
          Case{false, true, 0, 3, 3 * 1500, true}, Case{false, false, 1, 2, 1500, true},
          Case{false, false, 1, 3, 3 * 1500, true, true},
          Case{false, false, 1, 3, 2 * 1500, false, true}}) {
        SCOPED_TRACE(::testing::Message()
                     << c.waitFirst << c.bActive << c.lostReads << c.afterLast << c.allInputs);
        sim::Card& card = Place(192);
        Rec().Type() = 192;
        CardData(0, kSlot).SetInputFlags(0, 1);
        // An inactive B must not hold up the run although its loss bit stays set in both status
        // blocks, except where allInputs is true.
        CardData(0, kSlot).SetInputFlags(1, c.bActive ? 1 : 0);
        std::array<uint8_t, 16> lost{}, locked{};
        lost[0] = lost[1] = 0x80;
        // Input B, at index 1, still reports its loss here; just A at index 0 has recovered.
        locked[1] = 0x80;
        // The card hands out the queued blocks in order, so the loss on A is seen for exactly
        // lostReads reads.
        for (int k = 0; k < c.lostReads; ++k) card.configTables.QueueStatusBlock(lost);
        card.configTables.QueueStatusBlock(locked);
        CardEditorPlan plan = FakePlan();
        plan.readBack = ReadBackKind::StatusBlock;
        plan.readBackTries = 3;
        plan.readBackWaitMs = 1500;
        plan.readBackBit = 0x02;
        plan.readBackWaitFirst = c.waitFirst;
        plan.readBackWaitAfterLast = c.afterLast;
        plan.readBackAllInputs = c.allInputs;
        FakeEditor editor(plan);
        Open(editor);
        headEnd.ClearReceived();
        // Taken just before the press, so the difference covers the transfers and the read-back
        // but not the opening of the editor.
        const uint32_t start = clock.TickCount();
        editor.Press(kProgram);
        EXPECT_EQ(c.blockReads, card.configTables.requests.size());
        EXPECT_GE(clock.TickCount() - start, c.waited);
        // The margin for the transfers is 1000 ms, less than one read-back wait of 1500 ms, so a
        // single wait too many fails the test.
        EXPECT_LT(clock.TickCount() - start, c.waited + 1000);
        // An input that never locks does not make the run a failure: after the last try the final
        // step still gets true.
        EXPECT_EQ((std::vector<bool>{true}), editor.finals);
        editor.DestroyWindow();
    }
}

TEST_F(CardEditorFrameTest, CardInfoReadWithTheSameTypeShowsTheVersion) {
    Place(96, 0x23, 0x02);
    Rec().Type() = 96;
    FakeEditor editor;
    Open(editor);
    editor.Press(kRead);
    EXPECT_EQ("02.23", editor.GetDlgItemText(kVersion));
    // The first "show" comes from opening the editor, the second from the finished read. The
    // version is fetched before the extras, and the record is shown again only after both.
    EXPECT_EQ((std::vector<std::string>{"show", "version", "extras", "show"}), editor.log);
    EXPECT_EQ(0, Progress(editor));
    EXPECT_EQ("", StatusLine(editor));
    EXPECT_EQ((std::vector<bool>{true}), editor.finals);
    EXPECT_EQ(0x42, headEnd.Received()[0][4]);
    // With the card info form the version request is the last telegram of the run; the fake's
    // extras send nothing.
    EXPECT_EQ(0xE6, headEnd.Received().back()[4]);
}

// The card in the slot is a 97 and the project plans a 96, so Read card has to ask before it
// changes the project. Both ways of finding the type must give the same question and the same
// effects.
TEST_F(CardEditorFrameTest, TakeOverQuestionInBothTypeCheckFormsOfReadCard) {
    for (ReadCheck form : {ReadCheck::CardInfo, ReadCheck::Record}) {
        SCOPED_TRACE(form == ReadCheck::CardInfo ? "card info" : "record");
        CardEditorPlan plan = FakePlan();
        plan.readCheck = form;
        Place(97);
        Rec().Type() = 96;
        // The name, byte 40 and the unit's power byte get recognisable values, so that a read
        // which stores data before the answer is noticed.
        Rec().SetName(0, "Planned");
        Rec().U8(40) = 0x55;
        Unit(0).PowerByte() = 0x41;
        // A full copy, used for the comparison after No and to restore the record after Yes.
        const CardRecord before = Rec();

        // No: the editor stays, and the record is the project's byte for byte.
        FakeEditor declined(plan);
        Open(declined);
        host.Expect("Card type QAM Single 97 identified!", IDNO);
        declined.Press(kRead);
        EXPECT_TRUE(declined.HasHandle());
        EXPECT_EQ(0, std::memcmp(before.Bytes(), Rec().Bytes(), sizeof(CardRecord)));
        EXPECT_EQ(0x41, Unit(0).PowerByte());
        EXPECT_EQ(0, ReopenEditorFlag);
        EXPECT_EQ((std::vector<bool>{false}), declined.finals);
        EXPECT_EQ(1, std::count(declined.log.begin(), declined.log.end(), "kept"));
        declined.DestroyWindow();

        // Yes: the type is taken over and the editor closes at once, without its collect.
        FakeEditor accepted(plan);
        Open(accepted);
        host.Expect("Card type QAM Single 97 identified!", IDYES);
        accepted.Press(kRead);
        EXPECT_FALSE(accepted.HasHandle());
        EXPECT_EQ(IDOK, accepted.Result());
        EXPECT_EQ(97, Rec().Type());
        EXPECT_EQ(1, ReopenEditorFlag);
        // The editor is already gone after Yes, so its final step must not run. The flag set to 1
        // is what asks the next editor to read the card.
        EXPECT_TRUE(accepted.finals.empty());
        EXPECT_EQ(0, std::count(accepted.log.begin(), accepted.log.end(), "collect"));
        // Both are put back for the second form; otherwise its editors would open with a re-open
        // read pending and with type 97 already in the record.
        ReopenEditorFlag = 0;
        Rec() = before;
    }
}

TEST_F(CardEditorFrameTest, DeclinedTakeOverCanEndWithoutTheFinalStepsDisplay) {
    for (bool quiet : {false, true}) {
        SCOPED_TRACE(quiet ? "quiet" : "with final step");
        CardEditorPlan plan = FakePlan();
        // The option concerns a declined question alone. The last part of the loop body shows that
        // another failure gets its final step with either setting.
        plan.declinedTakeOverEndsQuietly = quiet;
        Place(97);
        Rec().Type() = 96;
        // Gives the final step a valid status to display. When it runs, that display replaces the
        // text typed into the message field below.
        Project().cardStatus[0].SetValidMark(kSlot, 0, 1);
        Project().cardStatus[0].StatusByte(kSlot, 0) = 0x00;
        FakeEditor editor(plan);
        Open(editor);
        // A marker: it survives just when the final step did not write the status fields.
        editor.SetDlgItemText(kMessage, "typed");
        host.Expect("Card type QAM Single 97 identified!", IDNO);
        editor.Press(kRead);
        EXPECT_EQ(quiet, editor.GetDlgItemText(kMessage) == "typed");
        EXPECT_EQ(quiet ? 0u : 1u, editor.finals.size());
        // Progress bar and status line are reset in the quiet form too, so nothing of the ended
        // run stays on the screen.
        EXPECT_EQ(0, Progress(editor));
        EXPECT_EQ("", StatusLine(editor));
        // A failure that is not a declined take-over still runs the whole final step.
        const size_t finals = editor.finals.size();
        editor.afterVersion = 0;
        // A card of the planned type gets the run past the type check, so that it fails at the
        // version hook and not at the question.
        headEnd.UnitAt(3)->Insert(kSlot, 96);
        editor.Press(kRead);
        EXPECT_EQ(finals + 1, editor.finals.size());
        editor.DestroyWindow();
    }
}

TEST_F(CardEditorFrameTest, MissingCardIsNotAddressableInEveryForm) {
    // A default card stands for an empty slot, while the project still plans a 96. The planned
    // type must survive the failed read.
    headEnd.UnitAt(3)->slots[kSlot] = sim::Card{};
    Rec().Type() = 96;
    struct Case {
        ReadCheck read;
        ProgramCheck program;
    } const cases[] = {{ReadCheck::CardInfo, ProgramCheck::CardInfo},
                       {ReadCheck::Record, ProgramCheck::InstalledCard}};
    for (const Case& c : cases) {
        CardEditorPlan plan = FakePlan();
        plan.readCheck = c.read;
        plan.programCheck = c.program;
        FakeEditor editor(plan);
        Open(editor);
        host.Expect("The card is not addressable!", IDOK);
        editor.Press(kRead);
        host.Expect("The card is not addressable!", IDOK);
        editor.Press(kProgram);
        EXPECT_EQ("Information!", host.Prompts().back().caption);
        EXPECT_EQ(MB_OK | MB_ICONEXCLAMATION, host.Prompts().back().type);
        EXPECT_EQ(96, Rec().Type());
        // Read and Program each end with a failed final step, and neither reaches the transfers or
        // the record write.
        EXPECT_EQ((std::vector<bool>{false, false}), editor.finals);
        EXPECT_EQ(0, std::count(editor.log.begin(), editor.log.end(), "transfers"));
        editor.DestroyWindow();
    }
    EXPECT_TRUE(Sent(0x03).empty());
}

TEST_F(CardEditorFrameTest, VersionRequestMayBeOptional) {
    host.AnswerUnexpectedCautiously(true);
    for (bool optional : {false, true}) {
        SCOPED_TRACE(optional ? "optional" : "required");
        CardEditorPlan plan = FakePlan();
        plan.readCheck = ReadCheck::Record;
        plan.versionRequestOptional = optional;
        Place(96);
        Rec().Type() = 96;
        FakeEditor editor(plan);
        Open(editor);
        // Identification and the record pass; the version request fails.
        headEnd.Inject(sim::Fault{.times = 3});
        headEnd.Inject(sim::Fault::Status(0x01, 10));
        editor.Press(kRead);
        headEnd.ClearFaults();
        // Opening shows the record once. The second "show" comes from a read that went on without
        // the version.
        EXPECT_EQ(optional ? 2 : 1, std::count(editor.log.begin(), editor.log.end(), "show"));
        EXPECT_EQ((std::vector<bool>{optional}), editor.finals);
        editor.DestroyWindow();

        // Program card with the installed-card form: a required version that does not come
        // stops the run before the record is written.
        plan.programCheck = ProgramCheck::InstalledCard;
        FakeEditor programming(plan);
        Open(programming);
        headEnd.ClearReceived();
        // This fault is tied to one request and one card, so the telegrams before it need no
        // counting. The card number on the bus counts from 1: slot index 2 is card 3.
        headEnd.Inject(sim::Fault::On(0xE6, kSlot + 1, sim::Fault::Status(0x01, 10)));
        programming.Press(kProgram);
        headEnd.ClearFaults();
        EXPECT_EQ((std::vector<bool>{optional}), programming.finals);
        // 0x03 is the record write. It goes out without a version when the version is optional,
        // and not at all when it is required.
        EXPECT_EQ(optional ? 1u : 0u, Sent(0x03).size());
        programming.DestroyWindow();
    }
}

// Program card compares the planned type with the installed one before writing. A mismatch must
// leave both sides alone: no 0x03 goes to the card and the record keeps its type.
TEST_F(CardEditorFrameTest, ProgramTypeChecksRefuseAnotherCard) {
    struct Case {
        ProgramCheck form;
        int project, installed;
        bool refused;
    } const cases[] = {
        {ProgramCheck::CardInfo, 96, 96, false},
        {ProgramCheck::CardInfo, 96, 97, true},
        {ProgramCheck::InstalledCard, 76, 76, false},
        {ProgramCheck::InstalledCard, 76, 77, true},
        // Types without a row both look "unknown": the type bytes decide.
        {ProgramCheck::InstalledCard, 3, 2, true},
        {ProgramCheck::InstalledCard, 3, 3, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.project << " / " << c.installed);
        Place(static_cast<uint8_t>(c.installed));
        Rec().Type() = static_cast<uint8_t>(c.project);
        headEnd.ClearReceived();
        CardEditorPlan plan = FakePlan();
        plan.programCheck = c.form;
        FakeEditor editor(plan);
        Open(editor);
        // The caption counts from 1, so slot index 2 is the third card.
        if (c.refused) host.Expect("3. Plug-in card", IDOK);
        editor.Press(kProgram);
        if (c.refused) {
            EXPECT_EQ(cardtext::kTypesDiffer, host.Prompts().back().text);
            EXPECT_TRUE(Sent(0x03).empty());
        } else {
            EXPECT_EQ(1u, Sent(0x03).size());
        }
        EXPECT_EQ(c.project, Rec().Type());
        EXPECT_EQ((std::vector<bool>{!c.refused}), editor.finals);
        editor.DestroyWindow();
    }
}

// The older cards report their firmware level in record byte 38: no version request is sent,
// and the level, less 0x80, is the software version.
TEST_F(CardEditorFrameTest, ACardWithItsVersionInTheRecordIsNotAskedForIt) {
    for (int command : {kRead, kProgram}) {
        SCOPED_TRACE(command);
        // The card's own answer would be hardware 0x02 and software 0x23. The level in the record,
        // 0xA2 less 0x80, gives 0x22 instead, so the two sources can't be confused.
        Place(66, 0x23, 0x02).reportedLevel = 0xA2;
        Rec().Type() = 66;
        CardEditorPlan plan = FakePlan();
        plan.readCheck = ReadCheck::Record;
        plan.programCheck = ProgramCheck::InstalledCard;
        plan.versionIntoIdent = true;
        FakeEditor editor(plan);
        editor.versionInRecord = true;
        Open(editor);
        headEnd.ClearReceived();
        editor.Press(command);
        EXPECT_EQ((std::vector<bool>{true}), editor.finals);
        CardIdentEntry& ident = Project().unitInfo[0].cards[kSlot];
        EXPECT_EQ(0x10, ident.HardwareVersion());
        EXPECT_EQ(0x22, ident.SoftwareVersion());
        if (command == kRead) {
            // The label joins hardware 0x10 and software 0x22. It is checked after Read card
            // alone; the ident entry is checked after both commands.
            EXPECT_EQ("10.22", editor.GetDlgItemText(kVersion));
        }
        // 0xE6 is the version request, which must not appear anywhere in the run.
        for (const auto& t : headEnd.Received()) EXPECT_NE(0xE6, t[4]);
        editor.DestroyWindow();
    }
}

TEST_F(CardEditorFrameTest, InstalledCardVersionGoesIntoTheIdentWhenThePlanSaysSo) {
    for (bool intoIdent : {false, true}) {
        SCOPED_TRACE(intoIdent);
        Place(96, 0x23, 0x02);
        Rec().Type() = 96;
        // Differs from the card's 0x23, so it shows whether the run stored the version. Without
        // versionIntoIdent the 0x11 stays and the label stays empty.
        Project().unitInfo[0].cards[kSlot].SoftwareVersion() = 0x11;
        CardEditorPlan plan = FakePlan();
        plan.programCheck = ProgramCheck::InstalledCard;
        plan.versionIntoIdent = intoIdent;
        FakeEditor editor(plan);
        Open(editor);
        editor.Press(kProgram);
        EXPECT_EQ(intoIdent ? 0x23 : 0x11, Project().unitInfo[0].cards[kSlot].SoftwareVersion());
        EXPECT_EQ(intoIdent ? "02.23" : "", editor.GetDlgItemText(kVersion));
        editor.DestroyWindow();
    }
}

TEST_F(CardEditorFrameTest, AnEditorsOwnCommandRunsAloneAndHoldsOffTheTimer) {
    Place(96);
    Rec().Type() = 96;
    FakeEditor editor;
    Open(editor);
    int runs = 0;
    // Starts as true, so the check below proves that the inner call returned false and was not
    // merely skipped.
    bool nested = true;
    EXPECT_TRUE(editor.RunExclusiveForTest([&] {
        ++runs;
        nested = editor.RunExclusiveForTest([&] { ++runs; });
        // A pending re-open read is the work a tick would start, which makes a tick that gets
        // through the running command visible in the log. The flag must outlast the ignored tick
        // for the later one to act on it.
        ReopenEditorFlag = 1;
        editor.OnTimer(CardEditor::kTimerId);  // a tick inside does nothing
    }));
    EXPECT_FALSE(nested);
    EXPECT_EQ(1, runs);
    EXPECT_EQ(0, std::count(editor.log.begin(), editor.log.end(), "extras"));
    editor.OnTimer(CardEditor::kTimerId);  // afterwards the re-open read runs
    EXPECT_EQ(1, std::count(editor.log.begin(), editor.log.end(), "extras"));
    editor.DestroyWindow();
}

TEST_F(CardEditorFrameTest, FinalStepRunsAfterEveryFailure) {
    // Each call makes one step fail and expects the same ending: progress at 0, an empty status
    // line and exactly one final step with false.
    Place(96);
    Rec().Type() = 96;
    auto run = [&](auto setup, int button) {
        FakeEditor editor;
        setup(editor);
        Open(editor);
        // A value other than 0, so that the reset of the bar can be seen even when the run fails
        // before it moves the bar.
        editor.Ctrl<ProgressBar>(1104).SetPos(55);
        editor.Press(button);
        EXPECT_EQ(0, Progress(editor));
        EXPECT_EQ("", StatusLine(editor));
        EXPECT_EQ((std::vector<bool>{false}), editor.finals);
        editor.DestroyWindow();
    };
    run([](FakeEditor& e) { e.collect = 0; }, kProgram);
    run([](FakeEditor& e) { e.afterTypeCheck = 0; }, kRead);
    run([](FakeEditor& e) { e.afterVersion = 0; }, kProgram);
    run([](FakeEditor& e) { e.extras = 0; }, kRead);
    run([](FakeEditor& e) { e.limits = 0; }, kProgram);
    run([](FakeEditor& e) { e.transfers = 0; }, kProgram);
    // The failures so far all come before the record write, including the transfers hook.
    EXPECT_TRUE(Sent(0x03).empty());
    // A record write the card refuses is no success: no restart, no read-back.
    host.AnswerUnexpectedCautiously(true);
    // Ten refusals cover the repeats of the write, so the run can't succeed on a later try.
    headEnd.Inject(sim::Fault::On(0x03, kSlot + 1, sim::Fault::Status(0x01, 10)));
    run([](FakeEditor&) {}, kProgram);
    headEnd.ClearFaults();
    // The unit does not answer: the request's own prompt, then the final step.
    host.AnswerUnexpectedCautiously(true);
    // No unit answers at bus address 9. The run fails before it reaches the card, and the final
    // step still has to follow.
    Settings().UnitBusAddress(0) = 9;
    run([](FakeEditor&) {}, kRead);
    run([](FakeEditor&) {}, kProgram);
    // A refused password does nothing at all.
    CardEditorPlan plan = FakePlan();
    plan.passwordCheck = true;
    FakeEditor guarded(plan);
    guarded.password = false;
    Open(guarded);
    headEnd.ClearReceived();
    guarded.Press(kProgram);
    // A refused password differs from a failed run: the run never started, so there is no final
    // step either.
    EXPECT_TRUE(guarded.finals.empty());
    EXPECT_TRUE(headEnd.Received().empty());
}

// What a page sends on its own timers is stopped before the run's first request: after
// Program card's collect when that comes first, before the unit is identified otherwise.
TEST_F(CardEditorFrameTest, BeforeRunPrecedesTheFirstRequestOfReadAndProgram) {
    Place(96);
    Rec().Type() = 96;
    // A missing entry gives the log's size, a position after all the others, and not an error.
    auto position = [](const std::vector<std::string>& log, const std::string& entry) {
        return std::find(log.begin(), log.end(), entry) - log.begin();
    };
    for (bool collectAfter : {false, true}) {
        SCOPED_TRACE(collectAfter ? "collect after the unit settings" : "collect first");
        CardEditorPlan plan = FakePlan();
        plan.collectAfterUnitSettings = collectAfter;
        FakeEditor editor(plan);
        Open(editor);
        // Takes the number of telegrams received when the hook runs. The count is cleared before
        // each press, so 0 means that nothing was sent ahead of the hook.
        std::vector<size_t> sentBefore;
        editor.onBeforeRun = [&](CardEditor::Command command) {
            editor.log.push_back(command == CardEditor::Command::Read ? "before read"
                                                                      : "before program");
            sentBefore.push_back(headEnd.Received().size());
        };
        headEnd.ClearReceived();
        editor.log.clear();
        editor.Press(kRead);
        EXPECT_EQ("before read", editor.log.front());
        headEnd.ClearReceived();
        editor.log.clear();
        editor.Press(kProgram);
        // With collect first, "collect" has the lower position and the comparison is false; with
        // collectAfter it is true.
        EXPECT_EQ(collectAfter,
                  position(editor.log, "before program") < position(editor.log, "collect"));
        // One entry for Read card and one for Program card. This is checked before the press
        // below, which can add a third.
        EXPECT_EQ((std::vector<size_t>{0, 0}), sentBefore);
        EXPECT_EQ(1u, Sent(0x03).size());
        // A refused collect that comes first ends the run before it.
        editor.log.clear();
        editor.collect = 0;
        editor.Press(kProgram);
        // With collectAfter the hook has already run when collect refuses, hence 1. Otherwise
        // collect ends the run before the hook is reached, hence 0.
        EXPECT_EQ(collectAfter ? 1 : 0,
                  std::count(editor.log.begin(), editor.log.end(), "before program"));
        editor.DestroyWindow();
    }
}

// The unit type and its info bytes decide what goes out. Type 3 gets 2 inputs and a name but no
// 0xF1 settings; types 1 and 2 get 16 inputs and one settings telegram. Of the type 2 units here,
// the one with info 0x13, 0x32 also gets a name, and it brings up the notice about remote
// powering.
TEST_F(CardEditorFrameTest, PendingUnitSettingsGoFirstPerUnitType) {
    struct Case {
        uint8_t unitType;
        uint8_t info0, info1;
        size_t inputs;
        bool name;
        bool jumper;
    } const cases[] = {
        {3, 0x30, 0x20, 2, true, false},  {2, 0x30, 0x20, 16, false, false},
        {1, 0x30, 0x40, 16, true, false}, {2, 0x30, 0x8F, 16, false, false},
        {2, 0x13, 0x32, 16, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "unit type " << int(c.unitType));
        sim::BaseUnit& unit = AddUnit(0, 3, c.unitType);
        unit.info = {c.info0, c.info1};
        // Set back to slot 0 because the base fixture selects slot 2.
        CurrentCard = 0;  // the one slot of an N8
        PlaceCard(0, 0, 96);
        Unit(0).PowerByte() = 0x70;
        Unit(0).SwitchByte() = 0x01;
        // Both units are marked, so the test can tell a mark cleared for the programmed unit from
        // marks cleared altogether.
        MarkUnitSettingsPending(0);
        MarkUnitSettingsPending(1);
        FakeEditor editor;
        Open(editor);
        if (c.jumper)
            host.Expect("1. Base-unit - Remote supply powering (LNC-Inputs / RF-Output)", IDOK);
        editor.Press(kProgram);
        EXPECT_EQ(c.inputs, Sent(0x51).size());
        EXPECT_EQ(c.name ? 1u : 0u, Sent(0x53).size());
        const auto settings = Sent(0xF1);
        if (c.unitType == 3) {
            EXPECT_TRUE(settings.empty());
        } else {
            ASSERT_EQ(1u, settings.size());
            EXPECT_EQ(0x28 | 0x10, settings[0][6]);
            // Without the jumper the byte is 0x35 | 0x08 | 0x02 = 0x3F. With it the two bits stay
            // off, and the power byte in the project drops from 0x70 to 0x40, losing bits 0x20 and
            // 0x10, so the project agrees with what was sent.
            EXPECT_EQ(c.jumper ? 0x35 : 0x35 | 0x08 | 0x02, settings[0][7]);
            EXPECT_EQ(c.jumper ? 0x40 : 0x70, Unit(0).PowerByte());
        }
        // The settings went out before the card was asked.
        EXPECT_EQ(0xE6, headEnd.Received()[headEnd.Received().size() - 2][4]);
        EXPECT_FALSE(UnitSettingsPendingFor(0));
        EXPECT_TRUE(UnitSettingsPendingFor(1));
        editor.DestroyWindow();
        // The counts above are per unit type, so the next case must start from an empty list.
        headEnd.ClearReceived();
    }
    // Nothing pending: nothing sent.
    FakeEditor editor;
    Open(editor);
    editor.Press(kProgram);
    // Unit 1 is still marked at this point: its settings must not go out with a card of unit 0.
    EXPECT_TRUE(Sent(0x51).empty());
}

TEST_F(CardEditorFrameTest, FailedUnitSettingsStayPendingAndStopTheProgramming) {
    Place(96);
    Rec().Type() = 96;
    MarkUnitSettingsPending(0);
    host.AnswerUnexpectedCautiously(true);
    FakeEditor editor;
    Open(editor);
    headEnd.ClearReceived();
    // Identification (2 telegrams), device information, three SAT inputs pass; the fourth
    // input is refused.
    for (int i = 0; i < 6; ++i) headEnd.Inject(sim::Fault{});
    headEnd.Inject(sim::Fault::Status(0x07, 20));
    editor.Press(kProgram);
    headEnd.ClearFaults();
    // The mark is cleared after a complete transfer and not before, so a broken one can be made up
    // for later. Neither the version request nor the record write may follow on settings that were
    // not accepted.
    EXPECT_TRUE(UnitSettingsPendingFor(0));
    EXPECT_GE(Sent(0x51).size(), 4u);
    EXPECT_TRUE(Sent(0xE6).empty());
    EXPECT_TRUE(Sent(0x03).empty());
    EXPECT_EQ((std::vector<bool>{false}), editor.finals);

    // The next Program card sends them again.
    headEnd.ClearReceived();
    editor.Press(kProgram);
    // The repeat starts over with the first input: all 16 go out again, not just those from the
    // fourth on.
    EXPECT_EQ(16u, Sent(0x51).size());
    EXPECT_FALSE(UnitSettingsPendingFor(0));
}

TEST_F(CardEditorFrameTest, RestartWaitAndBoundedReadBackOnTheVirtualClock) {
    sim::Card& card = Place(96);
    Rec().Type() = 96;
    // The bit given as readBackBit below stays set, so the read-back runs into its limit of 3
    // tries.
    card.status = {0x02, 0, 0, 0};  // the input never settles
    CardEditorPlan plan = FakePlan();
    plan.restartFirstMs = 3000;
    plan.restartSecondMs = 2000;
    plan.restartProgress = 85;
    plan.readBack = ReadBackKind::Status;
    plan.readBackTries = 3;
    plan.readBackWaitMs = 1500;
    plan.readBackBit = 0x02;
    FakeEditor editor(plan);
    Open(editor);
    headEnd.ClearReceived();
    editor.Press(kProgram);
    const auto& sent = headEnd.Received();
    const auto& ticks = headEnd.ReceivedTicks();
    // The tick list runs parallel to the telegram list, so one index gives both a telegram and its
    // time. 0x03 is the record write and 0xE8 the status request.
    std::vector<uint32_t> statusTicks;
    uint32_t writeTick = 0;
    for (size_t i = 0; i < sent.size(); ++i) {
        if (sent[i][4] == 0x03) writeTick = ticks[i];
        if (sent[i][4] == 0xE8) statusTicks.push_back(ticks[i]);
    }
    ASSERT_EQ(3u, statusTicks.size());
    // The restart wait is 3000 + 2000 = 5000 ms, counted from the write to the first status
    // request. The 100 ms above that leave room for the transfer but not for a further wait.
    EXPECT_GE(statusTicks[0] - writeTick, 5000u);
    EXPECT_LT(statusTicks[0] - writeTick, 5100u);
    EXPECT_GE(statusTicks[1] - statusTicks[0], 1500u);
    EXPECT_LT(statusTicks[1] - statusTicks[0], 1600u);
    EXPECT_GE(statusTicks[2] - statusTicks[1], 1500u);

    // A card that settles is read once.
    card.status = {0x00, 0, 0, 0};
    headEnd.ClearReceived();
    editor.Press(kProgram);
    // With the bit clear the first read ends the loop, well below the limit of 3 tries.
    EXPECT_EQ(1u, Sent(0xE8).size());
    EXPECT_EQ("00", editor.GetDlgItemText(kCode));
    EXPECT_EQ("OK", editor.GetDlgItemText(kMessage));
}

TEST_F(CardEditorFrameTest, HooksAroundTheWriteAndTheReset) {
    Place(96);
    Rec().Type() = 96;
    CardEditorPlan plan = FakePlan();
    plan.restartFirstMs = 2000;
    plan.restartSecondMs = 1500;
    plan.storedText = true;
    plan.clearQuietStatus = true;
    FakeEditor editor(plan);
    Open(editor);
    // A failing step after the write ends before the restart wait.
    editor.afterWrite = 0;
    QuietDeviceStatus = 1;
    const uint32_t start = clock.TickCount();
    editor.Press(kProgram);
    EXPECT_EQ(1u, Sent(0x03).size());
    EXPECT_LT(clock.TickCount() - start, 2000u);
    EXPECT_EQ(0, QuietDeviceStatus);  // cleared on every way out
    EXPECT_EQ((std::vector<bool>{false}), editor.finals);
    // A reset its editor refuses sends nothing.
    editor.beforeReset = 0;
    headEnd.ClearReceived();
    editor.Press(kReset);
    // The hook is asked before the first request, so a refusal leaves even the unit without a
    // telegram.
    EXPECT_TRUE(headEnd.Received().empty());
    // A whole run waits 2000 + 1500 ms after the write.
    editor.afterWrite = 1;
    const uint32_t again = clock.TickCount();
    editor.Press(kProgram);
    EXPECT_GE(clock.TickCount() - again, 3500u);
    // Just the last entry is checked, as the failed run above already left a false in the list.
    EXPECT_EQ(true, editor.finals.back());
}

TEST_F(CardEditorFrameTest, ResetCardOnBothUnitGenerations) {
    sim::Card& card = Place(96);
    // A second card in the same unit shows whether a reset reaches the one card or the whole unit.
    sim::Card& other = headEnd.UnitAt(3)->Insert(5, 112);
    Rec().Type() = 96;
    FakeEditor editor;
    Open(editor);

    // With 0x10 the unit restarts the one card without asking. With 0x09 below it can restart its
    // cards just together, so the editor asks first and the other card restarts too.
    headEnd.UnitAt(3)->info = {0x10, 0x20};
    host.Expect("The card has been restarted!", IDOK);
    editor.Press(kReset);
    EXPECT_EQ(1, card.restarts);
    EXPECT_EQ(0, other.restarts);

    headEnd.UnitAt(3)->info = {0x09, 0x20};
    host.Expect("Restart the cards?", IDNO);
    headEnd.ClearReceived();
    editor.Press(kReset);
    // 0xEA is the restart request. After No it must not be sent, and the run still gets a final
    // step, with false.
    EXPECT_TRUE(Sent(0xEA).empty());
    host.Expect("Restart the cards?", IDYES).Expect("The cards have been restarted!", IDOK);
    editor.Press(kReset);
    EXPECT_EQ(2, card.restarts);
    // One joint restart: the card edited goes from 1 to 2 restarts and the other from 0 to 1.
    EXPECT_EQ(1, other.restarts);
    // A declined restart restarted nothing.
    EXPECT_EQ((std::vector<bool>{true, false, true}), editor.finals);
}

TEST_F(CardEditorFrameTest, ResetCardThatFailsEndsWithAFailedFinalStep) {
    Place(96);
    Rec().Type() = 96;
    struct Case {
        const char* what;
        uint8_t unitInfo;  // a high nibble: the unit restarts the one card at once
        sim::Fault fault;
        bool asksFirst;
    } const cases[] = {
        {"unit silent", 0x10, sim::Fault::NoAnswer(10), false},
        {"card silent", 0x10, sim::Fault::On(0xEA, kSlot + 1, sim::Fault::NoAnswer(10)), false},
        {"older unit, card silent", 0x09, sim::Fault::On(0xEA, kSlot + 1, sim::Fault::NoAnswer(10)),
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FakeEditor editor;
        Open(editor);
        headEnd.UnitAt(3)->info = {c.unitInfo, 0x20};
        headEnd.Inject(c.fault);
        if (c.asksFirst) host.Expect("Restart the cards?", IDYES);
        host.Expect("Interface Error!", IDNO);
        editor.Press(kReset);
        // Checked inside the loop, so a prompt that did not appear is reported with the case it
        // belongs to.
        host.VerifyAllUsed();
        EXPECT_EQ((std::vector<bool>{false}), editor.finals);
        headEnd.ClearFaults();
        editor.DestroyWindow();
    }
}

TEST_F(CardEditorFrameTest, ReplacementTransferAsksOnlyForADifferentRecord) {
    const CardEditorPlan plan = SpareOfUnit2Card5();
    Rec().Type() = 128;
    Rec().U8(396) = 2;  // lowered only where it can't wrap
    Rec().SetName(0, "Spare");

    // The transfer takes over the spare's record but keeps the replaced card's saved flags: 0x02
    // with 0x10 added is 0x12 in byte 29, and 0x00 with 0x10 added is 0x10 in byte 835. The 0x80
    // bits go into bytes 34 and 840 and into eight bytes from 286 to 314. Byte 396 stays 2, since
    // taking 3 off would wrap around.
    CardRecord expected = Rec();
    expected.U8(29) = 0x12;
    expected.U8(835) = 0x10;
    expected.U8(34) |= 0x80;
    expected.U8(840) |= 0x80;
    for (int j = 0; j < 8; ++j) expected.U8(286 + 4 * j) |= 0x80;

    FakeEditor editor(plan);
    Open(editor);
    host.Expect("Transmit parameters to the replaced card?", IDYES);
    editor.Press(IDOK);
    EXPECT_FALSE(editor.HasHandle());
    // The whole record is compared, so a transfer that touches a further byte fails as well.
    EXPECT_EQ(0, std::memcmp(expected.Bytes(), Card(1, 4).Bytes(), sizeof(CardRecord)));

    // The replaced card holds what it would get: no question.
    FakeEditor again(plan);
    Open(again);
    again.Press(IDOK);
    EXPECT_FALSE(again.HasHandle());
    ReplacementMode = 0;
}

// The marks raise the spare's level by 3 where the replaced card's was below 29: an unchanged
// spare asks nothing, and a transfer gives the replaced card the spare's level less what the
// marks added, also once an earlier transfer took the replaced card across 29.
TEST_F(CardEditorFrameTest, ReplacementTransferKeepsTheReplacedCardsLevel) {
    struct Case {
        int original;  // the replaced card's level when the marks are applied
        int typed;     // the spare's level the installer sets, or -1 for the raised one kept
        int expected;  // the replaced card's level after the transfer
    };
    // Worked through: 27 is raised to 30, the installer sets 40, and 40 less 3 gives 37. 30 is not
    // raised, so a typed 20 stays 20. 1 is raised to 4, but a typed 2 can't be lowered by 3 and
    // stays 2. 28 and 29 sit on both sides of the limit.
    const Case cases[] = {{0, -1, 0},   {2, -1, 2},   {28, -1, 28}, {29, -1, 29},
                          {40, -1, 40}, {27, 40, 37}, {30, 20, 20}, {1, 2, 2}};
    // The replaced card sits in a second unit, at bus address 4, which the list written below
    // names.
    AddUnit(1, 4);
    CardEditorPlan plan = FakePlan();
    plan.replacements = true;
    ReplacementMode = 1;
    const std::filesystem::path list =
        std::filesystem::path(ProgramDir) / "BC_Import" / "tmp" / "replace_status.txt";
    std::filesystem::create_directories(list.parent_path());
    // The line names the replaced card first, address 4 and card 5, then the spare, address 3 and
    // card 3. The stream is a temporary, so the file is closed at the end of this statement and
    // complete before it is read.
    std::ofstream(list, std::ios::binary) << "Card,4,5,3," << kSlot + 1 << "\r\n";
    CardRecord& replaced = Card(1, 4);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.original);
        // The earlier case left a transferred record here, so it is rebuilt. It must be complete
        // before ReadReplaceStatus applies the marks, because the raise depends on the level it
        // holds then.
        replaced.Clear();
        replaced.Type() = 64;
        replaced.SetName(0, "Spare");
        replaced.Flags(0) = 0x02;
        replaced.U8(396) = static_cast<uint8_t>(c.original);
        Rec().Type() = 64;
        ReadReplaceStatus();
        ASSERT_EQ(1, Project().cardStatus[0].ActiveSpare(kSlot));

        // Opens a fresh editor and closes it with OK, which is where the comparison and the
        // question happen.
        auto close = [&] {
            FakeEditor editor(plan);
            Open(editor);
            editor.Press(IDOK);
        };
        // Emptied before each close that must not ask, so the check sees the prompts of that close
        // alone.
        host.ClearPrompts();
        close();
        EXPECT_TRUE(host.Prompts().empty()) << "an unchanged spare asks nothing";
        Rec().SetName(0, "Changed");
        if (c.typed >= 0) Rec().U8(396) = static_cast<uint8_t>(c.typed);
        host.Expect("Transmit parameters to the replaced card?", IDYES);
        close();
        EXPECT_EQ(replaced.NameText(0), "Changed");
        EXPECT_EQ(replaced.U8(396), c.expected);
        host.ClearPrompts();
        // The case of 27 matters here: the replaced card now stands at 37, above the limit, yet
        // the 3 must still be taken off the spare's 40 or the records would seem to differ.
        close();
        EXPECT_TRUE(host.Prompts().empty()) << "the replaced card holds the transfer";
        EXPECT_EQ(replaced.U8(396), c.expected);
    }
    // Takes the marks off the project again, so that they do not stay behind after the test.
    UndoReplacementMarks();
    ReplacementMode = 0;
}

// A clock whose first wait stands for a login that found active replacements.
class LoginFindsReplacements final : public Clock {
public:
    explicit LoginFindsReplacements(VirtualClock& time) : time_(time) {}
    uint32_t TickCount() override { return time_.TickCount(); }
    void Sleep(uint32_t ms) override {
        // Set before the time passes, so the run finds the mode changed when its wait returns.
        // Later waits set the same value again, which changes nothing.
        ReplacementMode = 1;
        time_.Sleep(ms);
    }

private:
    VirtualClock& time_;
};

TEST_F(CardEditorFrameTest, ReplacementsFoundByTheIdentificationCloseTheEditor) {
    Place(96);
    Rec().Type() = 96;
    CardEditorPlan plan = FakePlan();
    plan.replacements = true;
    // Replacements already active when the command starts are the ones the editor shows: only
    // those the identification finds close it.
    for (int atStart : {0, 1})
        for (int button : {kRead, kProgram}) {
            SCOPED_TRACE(atStart);
            ReplacementMode = atStart;
            FakeEditor editor(plan);
            Open(editor);
            LoginFindsReplacements login(clock);
            // Restores the clock at the end of the pass. Being declared after login, it is
            // destroyed first, so the replaced clock is not in use once login is gone.
            ScopedClock guard(login);
            headEnd.ClearReceived();
            // Without a late answer the identification might never wait, and the mode would not
            // change during it.
            headEnd.Inject(sim::Fault::Delay(20));  // the first answer takes a wait
            if (!atStart) host.Expect("The detail dialog has to be closed because first", IDOK);
            editor.Press(button);
            // Starting with mode 1, the editor sees no change and completes the run. Starting with
            // 0, it closes with IDOK before the version request.
            EXPECT_EQ(atStart == 1, editor.HasHandle());
            if (atStart) {
                EXPECT_EQ((std::vector<bool>{true}), editor.finals);
                editor.DestroyWindow();
            } else {
                EXPECT_EQ(IDOK, editor.Result());
                EXPECT_TRUE(Sent(0xE6).empty());
            }
        }
    ReplacementMode = 0;
}

TEST_F(CardEditorFrameTest, OkCollectsAndMayStayOpenEscapeDoesNot) {
    FakeEditor editor;
    Open(editor);
    // OK can be stopped at two places, by collect and then by the hook before closing. Each is
    // refused in turn.
    editor.collect = 0;
    editor.Press(IDOK);
    EXPECT_TRUE(editor.HasHandle());
    editor.collect = 1;
    editor.beforeClose = 0;
    editor.Press(IDOK);
    EXPECT_TRUE(editor.HasHandle());
    editor.log.clear();
    // beforeClose still refuses at this point and Escape closes all the same. The log holds no
    // "collect", so edits on the page are not taken into the record.
    editor.UserEscape();
    EXPECT_FALSE(editor.HasHandle());
    EXPECT_EQ((std::vector<std::string>{"closing"}), editor.log);
}

TEST_F(CardEditorFrameTest, TimerTickWorkAndItsOrder) {
    Place(96);
    Rec().Type() = 96;
    for (bool first : {false, true}) {
        CardEditorPlan plan = FakePlan();
        plan.timerMs = 200;
        plan.tickWorkFirst = first;
        FakeEditor editor(plan);
        editor.tickActs = true;
        Open(editor);
        editor.log.clear();
        // The period is 200 ms: nothing may happen up to 199, and the next millisecond brings the
        // first tick. The flag is set between the two, so that this tick finds a re-open read
        // waiting.
        host.RunFor(199);
        EXPECT_TRUE(editor.log.empty());
        ReopenEditorFlag = 1;
        host.RunFor(1);
        // Tick work that acts first keeps the re-open read for the next tick.
        if (first) {
            EXPECT_EQ((std::vector<std::string>{"tick"}), editor.log);
            EXPECT_EQ(1, ReopenEditorFlag);
        } else {
            ASSERT_FALSE(editor.log.empty());
            EXPECT_NE("tick", editor.log.front());
            EXPECT_EQ(0, ReopenEditorFlag);
        }
        // In the first pass the read has already cleared the flag; in the second it is still 1 and
        // would reach a later editor.
        ReopenEditorFlag = 0;
        editor.DestroyWindow();
    }
}

TEST_F(CardEditorFrameTest, LevelButtonOpensTheDialogOfThePlan) {
    Place(77);
    Rec().Type() = 77;
    struct Case {
        LevelDialog dialog;
        int templateId;
    } const cases[] = {{LevelDialog::RfLevel, IDD_LEVEL_ADJUST},
                       {LevelDialog::LevelAndTilt, IDD_LEVEL_TILT}};
    for (const Case& c : cases) {
        CardEditorPlan plan = FakePlan();
        plan.ids.level = kLevel;
        plan.levelDialog = c.dialog;
        FakeEditor editor(plan);
        Open(editor);
        bool opened = false;
        // The dialog is modal, so the press below returns after it has closed. What happens inside
        // it has to be handed over beforehand.
        host.ExpectDialog(c.templateId, [&](Dialog& d) {
            opened = true;
            d.UserEscape();
        });
        editor.Press(kLevel);
        EXPECT_TRUE(opened);
        EXPECT_TRUE(editor.HasHandle());
        // A page's own Level button runs the same.
        opened = false;
        host.ExpectDialog(c.templateId, [&](Dialog& d) {
            opened = true;
            d.UserEscape();
        });
        // The public call a page makes in place of a button press; it must open the dialog that
        // the plan names.
        editor.LevelButton();
        EXPECT_TRUE(opened);
    }
}

TEST_F(CardEditorFrameTest, LevelReadOfAnotherCardTypeLeavesProgramCardRefusingIt) {
    // The slot holds an 87 while the project plans a 77, a mismatch that the level dialog's read
    // meets first.
    Place(87);
    Rec().Type() = 77;
    CardEditorPlan plan = FakePlan();
    plan.ids.level = kLevel;
    plan.levelDialog = LevelDialog::RfLevel;
    plan.programCheck = ProgramCheck::InstalledCard;
    FakeEditor editor(plan);
    Open(editor);
    host.ExpectDialog(IDD_LEVEL_ADJUST, [&](Dialog& d) {
        // Expected inside the callback because the prompt comes up while the level dialog is still
        // open.
        host.Expect("3. Plug-in card", IDOK);
        d.Press(IDC_LEVEL_READ);
        d.Press(IDCANCEL);
    });
    editor.Press(kLevel);
    EXPECT_EQ(77, Rec().Type());
    // The editor of the planned type writes nothing onto the other card.
    headEnd.ClearReceived();
    host.Expect("3. Plug-in card", IDOK);
    editor.Press(kProgram);
    host.VerifyAllUsed();
    // One prompt from the level dialog's read and one from Program card, with the same text.
    EXPECT_EQ(std::vector<std::string>(2, cardtext::kTypesDiffer), host.PromptTexts());
    EXPECT_TRUE(Sent(0x03).empty());
}

TEST_F(CardEditorFrameTest, TickWorkFollowsTheReopenRead) {
    Place(96);
    Rec().Type() = 96;
    FakeEditor editor;
    Open(editor);
    editor.log.clear();
    ReopenEditorFlag = 1;
    // One tick of the default timer. The log starts with the version, so the extras are its second
    // entry, and the tick's own work comes last.
    host.RunFor(100);
    ASSERT_FALSE(editor.log.empty());
    EXPECT_EQ("extras", editor.log[1]);
    EXPECT_EQ("tick", editor.log.back());
    EXPECT_EQ(0, ReopenEditorFlag);
}

TEST_F(CardEditorFrameTest, WithoutATimerTheReopenReadRunsOnceAtOpen) {
    Place(96);
    Rec().Type() = 96;
    CardEditorPlan plan = FakePlan();
    plan.timerMs = 0;
    // Set before the editor opens: with no timer there is no later tick that could pick up the
    // read.
    ReopenEditorFlag = 1;
    FakeEditor editor(plan);
    Open(editor);
    // Long enough for ten ticks of the default period, to show that neither the read nor tick work
    // comes again.
    host.RunFor(1000);
    EXPECT_EQ(0, ReopenEditorFlag);
    EXPECT_EQ(1, std::count(editor.log.begin(), editor.log.end(), "extras"));
    EXPECT_EQ(0, std::count(editor.log.begin(), editor.log.end(), "tick"));
}

TEST_F(CardEditorFrameTest, SheetShapePlacesThePagesAndReopensOnARememberedPage) {
    CardEditorPlan plan = FakePlan();
    plan.sheet = true;
    plan.sheetX = 7;
    plan.sheetY = 120;
    FakeEditor editor(plan);
    Open(editor);
    PropertySheet* sheet = editor.Sheet();
    ASSERT_NE(nullptr, sheet);
    EXPECT_TRUE(sheet->IsChild());
    EXPECT_EQ(7, sheet->ChildX());
    EXPECT_EQ(120, sheet->ChildY());
    EXPECT_EQ("Output B", sheet->GetTabText(1));
    // Both pages have windows from the start, although just the first is active, so the frame can
    // collect from a page the user never opened.
    EXPECT_TRUE(editor.pageA.HasHandle() && editor.pageB.HasHandle());
    EXPECT_EQ(0, sheet->GetActiveIndex());

    // Collecting every page keeps the active tab; a page that can't be left refuses.
    sheet->SetActivePage(1);
    EXPECT_EQ(1, editor.CollectAllPages());
    EXPECT_EQ(1, sheet->GetActiveIndex());
    editor.pageB.refuseLeave = true;
    EXPECT_EQ(0, editor.CollectAllPages());
    editor.pageB.refuseLeave = false;

    // The page-set re-open: closed without collecting, opened again on the page.
    editor.log.clear();
    // The argument is the tab to come back to. It travels in the globals to the next editor, which
    // uses up the flag when it opens.
    editor.CloseForPageReopen(1);
    EXPECT_FALSE(editor.HasHandle());
    EXPECT_EQ(0, std::count(editor.log.begin(), editor.log.end(), "collect"));
    EXPECT_EQ(0, std::count(editor.log.begin(), editor.log.end(), "closing"))
        << "the card is left as it is";
    EXPECT_EQ(1, PageReopenFlag);
    FakeEditor reopened(plan);
    Open(reopened);
    EXPECT_EQ(1, reopened.Sheet()->GetActiveIndex());
    EXPECT_EQ(0, PageReopenFlag);
    EXPECT_TRUE(headEnd.Received().empty());  // nothing was read

    // A remembered page beyond the page set opens its last page.
    PageReopenFlag = 1;
    // The set has two pages, so index 7 is cut back to the last one, 1.
    ReopenTabIndex = 7;
    FakeEditor fewer(plan);
    Open(fewer);
    EXPECT_EQ(1, fewer.Sheet()->GetActiveIndex());
    EXPECT_EQ(0, PageReopenFlag);
}

TEST_F(CardEditorFrameTest, ReadThatChangesThePageSetReopensOnTheActivePage) {
    CardEditorPlan plan = FakePlan();
    plan.sheet = true;
    // With extras at 0 the read fails after the page set may already have changed, so the editor
    // has to re-open in that case too.
    for (int extras : {1, 0}) {
        SCOPED_TRACE(extras);
        Place(96, 0x23, 0x02);
        Rec().Type() = 96;
        FakeEditor editor(plan);
        Open(editor);
        editor.Sheet()->SetActivePage(1);
        editor.pagesChanged = true;
        editor.extras = extras;  // also after a failed read
        editor.Press(kRead);
        EXPECT_FALSE(editor.HasHandle());
        EXPECT_EQ(1, PageReopenFlag);
        EXPECT_EQ(1, ReopenTabIndex);
        EXPECT_TRUE(editor.finals.empty()) << "no final step";
        EXPECT_EQ(0, std::count(editor.log.begin(), editor.log.end(), "closing"));
        // Otherwise the next pass would already open on the remembered page.
        PageReopenFlag = 0;
    }
}

// Goes through the dispatcher: the first editor takes over type 3 and closes, and the dispatcher
// opens the editor registered for that type. The second editor must do the re-open read at its
// first tick and not repeat it, even though further ticks arrive while the read is still running.
TEST_F(CardEditorFrameTest, ReopenedEditorReadsAtItsFirstTickOnlyOnce) {
    int builtAs2 = 0, builtAs3 = 0;
    FakeEditor* second = nullptr;
    RegisterCardEditor({{2, 2}}, {"Fake2", [&] {
                                      ++builtAs2;
                                      return std::make_unique<FakeEditor>();
                                  }});
    RegisterCardEditor({{3, 3}}, {"Fake3", [&] {
                                      ++builtAs3;
                                      auto e = std::make_unique<FakeEditor>();
                                      // The dispatcher owns the editor. The raw pointer is for the
                                      // dialog callback below, which runs while that editor is
                                      // open.
                                      second = e.get();
                                      // A notice during the read lets timer ticks through.
                                      e->onAfterVersion = [] {
                                          // 500 ms cover several periods of the 100 ms timer, so
                                          // ticks fall into the middle of the read.
                                          DelayMs(500);
                                          MessageBox(nullptr, "Notice", "Version", MB_OK);
                                      };
                                      return e;
                                  }});
    Place(3);
    Rec().Type() = 2;
    host.ExpectDialog(990, [&](Dialog& d) {
        host.Expect("Card type unknown identified!", IDYES);
        d.Press(kRead);
    });
    uint32_t opened = 0;
    host.ExpectDialog(990, [&](Dialog& d) {
        opened = clock.TickCount();
        host.Expect("Version", IDOK);
        // At 99 ms the read must not have started; the next millisecond brings the first tick.
        host.RunFor(99);
        EXPECT_EQ(0, std::count(second->log.begin(), second->log.end(), "extras"));
        host.RunFor(1);
        EXPECT_EQ(1, std::count(second->log.begin(), second->log.end(), "extras"));
        host.RunFor(1000);
        // The 1000 ms after the read bring more ticks, and the count must stay at 1.
        EXPECT_EQ(1, std::count(second->log.begin(), second->log.end(), "version"));
        d.Press(IDOK);
    });
    DispatchCardEditor(0, kSlot);
    EXPECT_EQ(1, builtAs2);
    EXPECT_EQ(1, builtAs3);
    EXPECT_EQ(3, Rec().Type());
    EXPECT_EQ(0, ReopenEditorFlag);
    // Filled in by the second dialog's callback, so a value other than 0 proves that it ran.
    EXPECT_NE(0u, opened);
    // The registered factories refer to local variables of this test, so they have to be gone
    // before it returns.
    RegisterCardEditor({{2, 3}}, {"", nullptr});
    EXPECT_EQ(nullptr, FindCardEditor(2));
}

}  // namespace
}  // namespace koprana
