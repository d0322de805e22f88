/*
 * Runs the read, program and reset sequences shared by card editors, driven by a plan of control
 * ids, delays and switches, with virtual hooks for what differs between editors. Data passes
 * between the card, the project's record for CurrentUnit and CurrentCard, and the fields:
 * CollectRecord takes fields into the record, ShowRecord puts the record into fields. busy_ keeps
 * commands and timer work apart, and closed_ tells a sequence that the dialog has ended under it,
 * so that it skips the final step. The globals ReopenEditorFlag, PageReopenFlag and ReopenTabIndex
 * carry requests from one opening of an editor to the next.
 */
#include "cards/common/CardEditor.h"

#include <algorithm>
#include <cstring>

#include "cards/common/CardEditorServices.h"
#include "cards/common/CardTexts.h"
#include "cards/common/Pegel_Tilt.h"
#include "cards/common/Pegelanpassung.h"
#include "comm/ConfigTableTransfer.h"
#include "comm/DelayMs.h"
#include "comm/DeviceRequest.h"
#include "comm/Transports.h"
#include "comm/UnitServices.h"
#include "project/Globals.h"
#include "project/ProjectTables.h"
#include "project/Windows1252.h"
#include "satdb/TransponderMatch.h"
#include "toolkit/PropertySheet.h"
#include "toolkit/UiHost.h"
#include "toolkit/WinTypes.h"
#include "units/OutputChannels.h"

namespace koprana {

int32_t ReplacementModeAtStart = 0;

namespace {

// Stands in for the timer in editors whose plan has none, so that a requested read after a re-open
// still takes place.
constexpr unsigned kReopenReadMessage = WM_USER + 106;

// Holds a flag for the time of a command, so that a timer tick delivered by a prompt's
// own message loop does not start a second one.
class BusyScope {
public:
    // Scopes must not be nested on one flag: the inner destructor would clear it while the outer
    // command is still running. Callers therefore test the flag before they create a scope.
    explicit BusyScope(bool& flag) : flag_(flag) { flag_ = true; }
    ~BusyScope() { flag_ = false; }
    BusyScope(const BusyScope&) = delete;
    BusyScope& operator=(const BusyScope&) = delete;

private:
    bool& flag_;
};

// Whether the card-type rows of two (type, sub-code) pairs name one card. Types without
// a row all get the "unknown" row, so there the type bytes decide.
bool SameCardType(const CardRecord& a, const CardRecord& b) {
    const int rowA = CardTypeIndex(a.Type(), a.U8(CardRecord::kSubCode));
    const int rowB = CardTypeIndex(b.Type(), b.U8(CardRecord::kSubCode));
    if (rowA == 0 || rowB == 0) return a.Type() == b.Type();
    return rowA == rowB;
}

}  // namespace

// An id of 0 in the plan means the editor has no such button, so no handler is registered for it.
// sheet_ stays null for an editor without pages, and the sequences test it before they touch
// pages.
CardEditor::CardEditor(const DialogTemplate& t, const CardEditorPlan& plan)
    : Dialog(t), plan_(plan) {
    if (plan_.sheet) sheet_ = std::make_unique<PropertySheet>("");
    if (plan_.ids.read) OnCommand(plan_.ids.read, [this] { ReadCard(); });
    if (plan_.ids.program) OnCommand(plan_.ids.program, [this] { ProgramCard(); });
    if (plan_.ids.reset) OnCommand(plan_.ids.reset, [this] { ResetCard(); });
    if (plan_.ids.level) OnCommand(plan_.ids.level, [this] { OpenLevelDialog(); });
    if (plan_.ids.logbook)
        OnCommand(plan_.ids.logbook, [this] {
            if (!busy_) OpenCardLogbook(nullptr);
        });
    if (plan_.ids.refreshStatus)
        OnCommand(plan_.ids.refreshStatus, [this] {
            if (busy_ || closed_) return;
            BusyScope busy(busy_);
            OnRefreshStatus();
        });
    OnMessage(kReopenReadMessage, [this](uintptr_t, intptr_t) {
        if (ReopenEditorFlag && !busy_) {
            // Cleared before the read, so that one request leads to one read even if the read
            // fails.
            ReopenEditorFlag = 0;
            ReadCard();
        }
    });
}

CardEditor::~CardEditor() = default;

// Looked up anew on each call, so the result follows CurrentUnit and CurrentCard; a reference kept
// across a change of either still points to the former card's record.
CardRecord& CardEditor::Record() const {
    return Card(CurrentUnit, CurrentCard);
}

ProgressBar* CardEditor::Progress() const {
    // Null when the template has no such control or the control is not a progress bar; callers
    // have to test it.
    return dynamic_cast<ProgressBar*>(GetDlgItem(plan_.ids.progress));
}

void CardEditor::SetStatusLine(const std::string& text) {
    if (GetDlgItem(plan_.ids.statusLine)) SetDlgItemText(plan_.ids.statusLine, text);
    // The sequences go on working after this call, so the new text is painted now and does not
    // wait for the command to end.
    UpdateWindow();
}

void CardEditor::SetProgress(int pos) {
    if (pos < 0) return;
    if (ProgressBar* bar = Progress()) bar->SetPos(pos);
}

void CardEditor::ShowVersion() {
    if (!plan_.ids.versionLabel || !GetDlgItem(plan_.ids.versionLabel)) return;
    std::string text;
    // A hardware version of 0 leaves the text empty, which also wipes a version shown earlier.
    if (Project().unitInfo[CurrentUnit].cards[CurrentCard].HardwareVersion() != 0)
        CardVersionText(text);
    SetDlgItemText(plan_.ids.versionLabel, text);
}

void CardEditor::ShowTypeName() {
    CardRecord& rec = Record();
    SetDlgItemText(plan_.ids.typeLabel, CardTypeName(rec.Type(), rec.SubCode()));
}

bool CardEditor::ReadCardIdent() {
    CardIdentEntry& ident = Project().unitInfo[CurrentUnit].cards[CurrentCard];
    const int r =
        DeviceRequest(CurrentUnit, ident.Bytes(), this, 0xE6, CurrentCard, CurrentBusAddress());
    if (r == result::kCardNotPresent) ShowCardNotAddressable(this);
    // Only the absent card is reported here; other failures just give false.
    return r == 0;
}

int CardEditor::ReadCardRecord() {
    // The target starts at the type byte of the project's own record, so a successful read
    // replaces the plan's values. A caller that may have to undo this needs a copy taken
    // beforehand.
    const int r = DeviceRequest(CurrentUnit, Record().Bytes() + CardRecord::kType, this, 0x00,
                                CurrentCard, CurrentBusAddress());
    if (r == result::kCardNotPresent) ShowCardNotAddressable(this);
    return r;
}

void CardEditor::StartTimer() {
    if (plan_.timerMs > 0)
        SetTimer(kTimerId, plan_.timerMs);
    else
        PostMessage(kReopenReadMessage);
}

// The order matters to the hooks: lists are filled and pages created before ShowRecord, which may
// select entries and write to fields on pages. The timer starts last, so its first tick meets a
// filled editor.
bool CardEditor::OnInitDialog() {
    Dialog::OnInitDialog();
    if (ProgressBar* bar = Progress()) bar->SetRange(0, 100);
    FillLists();
    SetWindowText(CardEditorCaption(CurrentCard));
    PrepareFields();
    if (plan_.ids.logbook && GetDlgItem(plan_.ids.logbook))
        GetDlgItem(plan_.ids.logbook)->ShowWindow(LogbookShown() ? SW_SHOW : SW_HIDE);
    if (sheet_) {
        AddPages(*sheet_);
        sheet_->CreateInside(this, plan_.sheetX, plan_.sheetY);
        RenameTabs(*sheet_);
        sheet_->VisitAllPages();
        const int last = sheet_->GetPageCount() - 1;
        // A plan may name a page that this card type lacks: firstPage 4 with three pages (last =
        // 2) falls back to page 0.
        int first = plan_.firstPage <= last ? plan_.firstPage : 0;
        if (PageReopenFlag) {
            // A page set that shrank shows its last page.
            PageReopenFlag = 0;
            // With ReopenTabIndex 5 and four pages, last is 3 and page 3 is shown. The inner max
            // keeps the upper bound from dropping below the lower one when there are no pages and
            // last is -1, which std::clamp does not allow.
            first = std::clamp<int>(ReopenTabIndex, 0, std::max(last, 0));
        }
        sheet_->SetActivePage(first);
        ShowVersion();
    }
    ShowRecord();
    StartTimer();
    return true;
}

// One tick does the editor's own work and a pending re-open read in the order the plan sets. With
// tickWorkFirst, work that acted ends the tick, and the re-open flag stays set for a later one.
void CardEditor::OnTimer(int id) {
    if (id != kTimerId || busy_ || !HasHandle()) return;
    if (plan_.tickWorkFirst) {
        // The scope ends with this block on purpose: ReadCard below returns at once when busy_ is
        // set, and the re-open request, already cleared by then, would be lost.
        BusyScope busy(busy_);
        if (TickWork()) return;
    }
    if (ReopenEditorFlag) {
        ReopenEditorFlag = 0;
        ReadCard();
        // The read may have closed the editor, by a type take-over, a changed page set or the
        // replacement guard; no tick work may follow then.
        if (closed_ || !HasHandle()) return;
    }
    if (!plan_.tickWorkFirst) {
        BusyScope busy(busy_);
        TickWork();
    }
}

// Both checks come before anything is shut down, so a refused OK leaves the editor open with its
// timer running. The copy to the replaced card comes after the collect because it has to see the
// values just taken from the fields.
void CardEditor::OnOK() {
    if (busy_) return;
    if (CollectRecord() != 1) return;
    if (BeforeClose() != 1) return;
    if (sheet_) KillTimer(kTimerId);
    if (plan_.replacements) CopyRecordToReplacedCard(this);
    OnClosing();
    if (plan_.clearQuietStatus) QuietDeviceStatus = 0;
    EndDialog(IDOK);
}

// Ignored during a command, which still uses the dialog. Field contents are not collected, but
// nothing here takes back what an earlier read wrote into the project's record.
void CardEditor::OnCancel() {
    if (busy_) return;
    if (sheet_) KillTimer(kTimerId);
    OnClosing();
    if (plan_.clearQuietStatus) QuietDeviceStatus = 0;
    EndDialog(IDCANCEL);
}

void CardEditor::CloseForReopen() {
    // Set before the dialog ends, so that the sequence that called this skips its final step when
    // control returns to it.
    closed_ = true;
    if (sheet_) KillTimer(kTimerId);
    EndDialog(IDOK);
}

void CardEditor::CloseForPageReopen(int tab) {
    // The next OnInitDialog consumes this pair: it clears the flag and limits the index to the
    // pages it then has.
    PageReopenFlag = 1;
    ReopenTabIndex = tab;
    closed_ = true;
    KillTimer(kTimerId);
    EndDialog(IDOK);
}

int CardEditor::CollectAllPages() {
    if (!sheet_) return 1;
    // Leaving a page is what takes its data, so the walk ends by going back to the starting page,
    // which also leaves the last one. With page 1 active out of three, the order is 0, 1, 2, 1. A
    // refusal stops the walk at once, without the way back.
    const int active = sheet_->GetActiveIndex();
    for (int i = 0; i < sheet_->GetPageCount(); ++i)
        if (!sheet_->SetActivePage(i)) return 0;
    return sheet_->SetActivePage(active) ? 1 : 0;
}

void CardEditor::ShowStatus() {
    const CardEditorControls& ids = plan_.ids;
    if (!ids.statusMessage || !GetDlgItem(ids.statusMessage)) return;
    CardStatusArea& status = Project().cardStatus[CurrentUnit];
    if (status.ValidMark(CurrentCard, 0) == 0) return;
    // The present message and advice go in as starting values, so a text that CardStatusText does
    // not change is written back as it was; the code starts out empty.
    std::string code, message = GetDlgItemText(ids.statusMessage);
    std::string advice = ids.statusAdvice ? GetDlgItemText(ids.statusAdvice) : std::string();
    CardStatusText(status.StatusByte(CurrentCard, 0), 0, code, message, advice);
    if (ids.statusCode) SetDlgItemText(ids.statusCode, code);
    SetDlgItemText(ids.statusMessage, message);
    if (ids.statusAdvice) SetDlgItemText(ids.statusAdvice, advice);
}

// Common end of the three commands, for success and failure alike. A declined take-over can end
// here early, when the plan asks for it: the status fields and OnFinalStep are then left out. Both
// ways clear declined_, so it does not reach the next command.
void CardEditor::FinalStep(Command command, bool ok) {
    SetProgress(0);
    SetStatusLine("");
    if (declined_ && plan_.declinedTakeOverEndsQuietly) {
        declined_ = false;
        if (plan_.clearQuietStatus) QuietDeviceStatus = 0;
        return;
    }
    declined_ = false;
    ShowStatus();
    OnFinalStep(command, ok);
    if (plan_.clearQuietStatus) QuietDeviceStatus = 0;
}

void CardEditor::NameOutputsAndTransponders() {
    for (int output = 0; output < plan_.outputs; ++output)
        OutputChannelText(output, CurrentUnit, CurrentCard, plan_.outputNameFlag);
    for (int channel = 0; channel < SatelliteChannels(); ++channel)
        MatchCardTransponder(channel, plan_.transponderMatchMode);
}

bool CardEditor::IdentifyUnit() {
    if (plan_.checkInterfaceFirst && CheckInterface(this) == 0) return false;
    return IdentifyBaseUnit(this) != 0;
}

bool CardEditor::ReplacementGuardStart() {
    // Must be noted before IdentifyUnit, because the guard compares it with the mode found after
    // the unit was identified.
    if (plan_.replacements) ReplacementModeAtStart = ReplacementMode;
    return true;
}

bool CardEditor::ReplacementGuardTripped() {
    // Trips only on a change from zero to non-zero during the run: 0 at the start and 1 now closes
    // the editor, while 1 at the start lets the command go on.
    if (!plan_.replacements || ReplacementModeAtStart != 0 || ReplacementMode == 0) return false;
    closed_ = true;
    if (sheet_) KillTimer(kTimerId);
    EndDialog(IDOK);
    MessageBox(this,
               "The detail dialog has to be closed because first\nthe active replacements has to "
               "be set in the system view!",
               "", MB_OK | MB_ICONINFORMATION);
    return true;
}

int CardEditor::ReadTypeCheck() {
    const int unit = CurrentUnit, slot = CurrentCard;
    CardIdentEntry& ident = Project().unitInfo[unit].cards[slot];
    CardRecord& record = Record();
    if (plan_.readCheck == ReadCheck::CardInfo) {
        // In this form the type comes from the identification, so the project's record is still
        // intact when the question is asked and nothing needs restoring. Request 0x00 is not sent
        // here; reading the record is left to the hooks.
        if (!ReadCardIdent()) return 0;
        if (ident.InstalledType() != record.Type()) {
            if (ConfirmInstalledCardType(this) == 1) {
                CloseForReopen();
                return -1;
            }
            OnTypeKept(Command::Read);
            declined_ = true;
            return 0;
        }
        if (AfterTypeCheck(Command::Read) != 1) return 0;
        ShowVersion();
        return AfterVersion(Command::Read);
    }

    // Record form: declining the take-over leaves the project as it was before request 0.
    const CardRecordBeforeRead before;
    const int r = DeviceRequest(unit, record.Bytes() + CardRecord::kType, this, 0x00, slot,
                                CurrentBusAddress());
    if (r == result::kCardNotPresent) ShowCardNotAddressable(this);
    if (r != 0) return 0;
    const int typeRead = record.Type();
    // Runs before the types are compared, so the hook also sees a record that is dropped again if
    // the take-over is declined.
    OnRecordRead(typeRead);
    if (typeRead != before.Type()) {
        // No identification has been requested yet in this form, so the installed type is entered
        // by hand before the question about it is put.
        ident.InstalledType() = static_cast<uint8_t>(typeRead);
        if (ConfirmInstalledCardType(this) == 1) {
            CloseForReopen();
            return -1;
        }
        before.Restore();
        OnTypeKept(Command::Read);
        declined_ = true;
        return 0;
    }
    if (AfterTypeCheck(Command::Read) != 1) return 0;
    SetProgress(plan_.readAfterCheck);
    if (VersionInRecord(record)) {
        ident.HardwareVersion() = 0x10;
        // The software version is byte 38 less 0x80: 0x92 gives 0x12. The card is not asked for
        // its identification in this case.
        ident.SoftwareVersion() = static_cast<uint8_t>(record.U8(38) - 0x80);
    } else {
        // The request is sent in either case; versionRequestOptional only decides whether its
        // failure ends the read.
        if (!ReadCardIdent() && !plan_.versionRequestOptional) return 0;
    }
    ShowVersion();
    return AfterVersion(Command::Read);
}

// Reads the card in stages, each of which can stop the run. ReadTypeCheck gives 1 to go on, 0 to
// go to the final step with ok false, and -1 when the editor has closed, after which no field may
// be touched. busy_ stays set until the return, message boxes included.
void CardEditor::ReadCard() {
    if (busy_ || closed_) return;
    BusyScope busy(busy_);
    SetStatusLine(cardtext::kReading);
    SetProgress(plan_.readStart);
    ReplacementGuardStart();
    BeforeRun(Command::Read);
    bool ok = false;
    if (IdentifyUnit()) {
        if (ReplacementGuardTripped()) return;
        SetProgress(plan_.readBeforeCheck);
        const int check = ReadTypeCheck();
        if (check < 0) return;
        if (check == 1) SetProgress(plan_.readAfterCheck);
        if (check == 1 && ReadExtras() == 1) {
            NameOutputsAndTransponders();
            SetProgress(100);
            // Reached only when all reads succeeded; after a failure this sequence leaves the
            // fields as they were, even if the record has changed.
            ShowRecord();
            ok = true;
        }
    }
    // A hook in the reads above may have closed the editor as well.
    if (closed_) return;
    if (sheet_ && PagesChangedByRead()) {
        CloseForPageReopen(sheet_->GetActiveIndex());
        return;
    }
    FinalStep(Command::Read, ok);
}

int CardEditor::ProgramTypeCheck(CardRecord& installed) {
    const int unit = CurrentUnit, slot = CurrentCard;
    CardRecord& record = Record();
    CardIdentEntry& ident = Project().unitInfo[unit].cards[slot];
    auto typesDiffer = [this] {
        ShowCardTypesDiffer(this);
        return 0;
    };
    if (plan_.programCheck == ProgramCheck::CardInfo) {
        if (!ReadCardIdent()) return 0;
        if (ident.InstalledType() != record.Type()) return typesDiffer();
        // No record was read from the card in this form, so the version limits are checked against
        // a copy of the project's own.
        installed = record;
        if (AfterTypeCheck(Command::Program) != 1) return 0;
        ShowVersion();
        return AfterVersion(Command::Program);
    }

    // Installed-card form: the card's record goes into a scratch copy only.
    installed.Clear();
    const int r = DeviceRequest(unit, installed.Bytes() + CardRecord::kType, this, 0xA0, slot,
                                CurrentBusAddress());
    if (r == result::kCardNotPresent) ShowCardNotAddressable(this);
    if (r != 0) return 0;
    // Comparing by table row takes the sub-code into account; comparing type bytes alone ignores
    // it.
    const bool same = plan_.compareTypeBytesOnly ? installed.Type() == record.Type()
                                                 : SameCardType(record, installed);
    if (!same) return typesDiffer();
    if (AfterTypeCheck(Command::Program) != 1) return 0;
    SetProgress(plan_.programAfterCheck);
    if (VersionInRecord(installed)) {
        ident.HardwareVersion() = 0x10;
        ident.SoftwareVersion() = static_cast<uint8_t>(installed.U8(38) - 0x80);
    } else {
        uint8_t scratch[160] = {};
        // Without versionIntoIdent the answer is discarded and the entry keeps its former version,
        // but a failed request still stops the run unless the plan makes it optional.
        uint8_t* target = plan_.versionIntoIdent ? ident.Bytes() : scratch;
        const int v = DeviceRequest(unit, target, this, 0xE6, slot, CurrentBusAddress());
        if (v == result::kCardNotPresent) ShowCardNotAddressable(this);
        if (v != 0 && !plan_.versionRequestOptional) return 0;
        if (plan_.versionIntoIdent) ShowVersion();
    }
    return AfterVersion(Command::Program);
}

// Reads back by the kind the plan names. Only a failed request gives 0: a card still settling when
// the tries run out counts as done, so the caller must not take 1 as proof that it has settled.
int CardEditor::ReadBack() {
    const int unit = CurrentUnit, slot = CurrentCard;
    if (plan_.readBack == ReadBackKind::None) return 1;
    if (plan_.readBack == ReadBackKind::Record) {
        if (ReadCardRecord() != 0) return 0;
        OnRecordRead(Record().Type());
        return 1;
    }
    if (plan_.readBack == ReadBackKind::StatusBlock) {
        if (ReadCardStatus(unit, this, slot, false) != 0) return 0;
        CardStatusArea& status = Project().cardStatus[unit];
        // With three tries, readBackWaitFirst waits before each of the three reads. Without it the
        // waits follow the first and second read, and the third only when readBackWaitAfterLast is
        // set.
        for (int pass = 0; pass < plan_.readBackTries; ++pass) {
            if (plan_.readBackWaitFirst) DelayMs(plan_.readBackWaitMs);
            if (!ReadStatusBlock()) return 0;
            bool settling = false;
            for (int k = 0; k < 4; ++k) {
                if (status.StatusByte(slot, k) & plan_.readBackBit) settling = true;
                // The raw byte's bit 7 is the no-signal report of any input.
                if (plan_.readBackAllInputs &&
                    (status.U8(CardStatusArea::RawInputStatusOffset(slot, k)) & 0x80))
                    settling = true;
            }
            if (!settling) return 1;
            const bool last = pass + 1 >= plan_.readBackTries;
            if (!plan_.readBackWaitFirst && (!last || plan_.readBackWaitAfterLast))
                DelayMs(plan_.readBackWaitMs);
        }
        return 1;
    }
    // Looks at the first status byte only. The status is read at least once whatever the number of
    // tries; three tries make at most three reads with two waits between them.
    for (int attempt = 0;; ++attempt) {
        if (ReadCardStatus(unit, this, slot, false) != 0) return 0;
        const bool settling =
            (Project().cardStatus[unit].StatusByte(slot, 0) & plan_.readBackBit) != 0;
        if (!settling || attempt + 1 >= plan_.readBackTries) return 1;
        DelayMs(plan_.readBackWaitMs);
    }
}

void CardEditor::ProgramCard() {
    if (busy_ || closed_) return;
    // A refused password returns before the status line or the progress bar changes, so no final
    // step is needed.
    if (plan_.passwordCheck && !AskPassword()) return;
    BusyScope busy(busy_);
    SetStatusLine(cardtext::kProgramming);
    SetProgress(plan_.programStart);
    bool ok = false;
    CardRecord installed{};
    // Gathers the many ways to fail into one result, so that each of them reaches the single
    // FinalStep below, unless the editor has closed.
    auto run = [&]() -> bool {
        // Collecting first means that a refused field stops the run before any request is sent.
        // With collectAfterUnitSettings the fields are taken only after the unit was identified
        // and its settings were handled.
        if (!plan_.collectAfterUnitSettings) {
            if (CollectRecord() != 1) return false;
            // Closed message boxes of the pages leave no traces.
            if (sheet_) UpdateWindow();
        }
        ReplacementGuardStart();
        BeforeRun(Command::Program);
        if (!IdentifyUnit()) return false;
        if (ReplacementGuardTripped()) return false;
        SetProgress(plan_.programAfterIdentify);
        if (PowerSupplyConfig(this, CurrentUnit, 0x51, 0) == 0) return false;
        if (plan_.collectAfterUnitSettings) {
            if (CollectRecord() != 1) return false;
            if (sheet_) UpdateWindow();
        }
        SetProgress(plan_.programBeforeCheck);
        // Has to stay ahead of ProgramTransfers and the write request, so that a card of a
        // different type gets neither.
        if (ProgramTypeCheck(installed) != 1) return false;
        if (CheckVersionLimits(installed) != 1) return false;
        if (ProgramTransfers() != 1) return false;
        if (plan_.storedText) SetStatusLine(cardtext::kStored);
        if (plan_.writeRecord) {
            SetProgress(plan_.programBeforeWrite);
            // The request is handed a scratch buffer, not the project's record, which ShowRecord
            // still needs below.
            uint8_t scratch[160] = {};
            const int r =
                DeviceRequest(CurrentUnit, scratch, this, 0x03, CurrentCard, CurrentBusAddress());
            if (r == result::kCardNotPresent) ShowCardNotAddressable(this);
            if (r != 0) return false;
        }
        if (AfterWrite() != 1) return false;
        // A restartFirstMs of 0 skips the whole wait, restartSecondMs included.
        if (plan_.restartFirstMs > 0) {
            DelayMs(plan_.restartFirstMs);
            SetProgress(plan_.restartProgress);
            SetStatusLine(cardtext::kRestarted);
            if (plan_.progress100BeforeSecondWait) SetProgress(100);
            DelayMs(plan_.restartSecondMs);
        }
        // Comes before ShowRecord, so that with the Record kind the fields show what the card
        // returned and not what was sent.
        if (ReadBack() != 1) return false;
        SetProgress(100);
        ShowRecord();
        return true;
    };
    ok = run();
    if (!closed_) FinalStep(Command::Program, ok);
}

// No final step follows, so the work has to reset the status line and the progress bar itself if
// it used them.
bool CardEditor::RunExclusive(const std::function<void()>& work) {
    if (busy_ || closed_) return false;
    BusyScope busy(busy_);
    work();
    return true;
}

bool CardEditor::ReadStatusBlock() {
    return TransferConfigTable(CurrentUnit, this, CurrentCard, 0, 2, 2, 0, 0, {}, 0) == 0;
}

bool CardEditor::RestartThroughTable(uint32_t stepMs, const std::function<void()>& sent,
                                     const std::function<void()>& done) {
    if (TransferConfigTable(CurrentUnit, this, CurrentCard, 4, 6, 5, 0, 0, {}, 0) != 0)
        return false;
    if (sent) sent();
    SetStatusLine("The card is restarted..");
    // Blocks for ten times stepMs in all: 500 gives five seconds.
    for (int k = 1; k <= 10; ++k) {
        SetProgress(10 * k);
        DelayMs(stepMs);
    }
    SetProgress(0);
    if (done) done();
    SetStatusLine("");
    MessageBox(this, "The card was restarted!", "Information", MB_OK);
    return true;
}

void CardEditor::OpenLevelDialog() {
    // Tested here and not at the button, because LevelButton brings calls from the editor's pages
    // the same way.
    if (busy_) return;
    switch (plan_.levelDialog) {
        case LevelDialog::RfLevel: OnLevel(this); break;
        case LevelDialog::LevelAndTilt: {
            Pegel_Tilt dialog;
            dialog.DoModal(this);
            break;
        }
        case LevelDialog::None: break;
    }
}

int CardEditor::DoReset() {
    bool restarted = false;
    ResetCards(this, &restarted);
    return restarted ? 1 : 0;
}

void CardEditor::ResetCard() {
    if (busy_ || closed_) return;
    BusyScope busy(busy_);
    // A refusal by BeforeReset skips DoReset, but the final step still runs, with ok false.
    const bool ok = BeforeReset() == 1 && DoReset() == 1;
    FinalStep(Command::Reset, ok);
}

}  // namespace koprana
