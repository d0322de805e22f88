#pragma once

// The frame of every card editor. It owns the sequences all editors run — Read card,
// Program card, Reset card, the type check with the take-over question, the pending unit
// settings, the restart wait, the read-back, the re-open protocol with the dispatcher and
// the final step — and calls the editor through a fixed set of hooks, each with a default
// that does nothing. An editor is its template, its plan (CardEditorPlan) and the hooks it
// overrides; see src/cards/README.md.

#include <functional>
#include <memory>
#include <string>

#include "cards/common/CardEditorPlan.h"
#include "project/UnitRecords.h"
#include "toolkit/Dialog.h"

namespace koprana {

class ProgressBar;
class PropertyPage;
class PropertySheet;

class CardEditor : public Dialog {
public:
    static constexpr int kTimerId = 106;

    CardEditor(const DialogTemplate& t, const CardEditorPlan& plan);
    ~CardEditor() override;

    // The commands (also what their buttons run).
    void ReadCard();
    void ProgramCard();
    void ResetCard();

    const CardEditorPlan& Plan() const { return plan_; }
    bool Busy() const { return busy_; }
    // The Level button, also for a button on one of the editor's pages.
    void LevelButton() { OpenLevelDialog(); }
    PropertySheet* Sheet() const { return sheet_.get(); }
    // The status line and the progress bar, also for the editor's pages.
    void SetStatusLine(const std::string& text);
    void SetProgress(int pos);  // -1: unchanged
    ProgressBar* Progress() const;

    bool OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    void OnTimer(int id) override;

    // Which command a hook runs in.
    enum class Command { Read, Program, Reset };

protected:
    // --- hooks: the editor's own work ---------------------------------------------------
    // Fills the editor's list boxes (before the caption and the fields).
    virtual void FillLists() {}
    // After the caption: fields enabled by the start-up switch or by the record.
    virtual void PrepareFields() {}
    // Records into fields, and fields into records with their checks (1 taken, 0 refused
    // after its message). The collect routine is what OK and Program card run.
    virtual void ShowRecord() {}
    virtual int CollectRecord() { return 1; }
    // The status fields: by default the card status texts of the slot's first status byte
    // into the plan's code, message and advice fields while the slot's status is valid.
    virtual void ShowStatus();
    // Record form of Read card: what the editor takes from the record just read (for
    // instance the status byte), and whether the version comes from record byte 38 of the
    // type (else request 0xE6).
    virtual void OnRecordRead(int /*type*/) {}
    virtual bool VersionFromRecord(int /*type*/) const { return false; }
    // Read card: the person declined to take over the installed card type; the record is
    // the project's (the final step follows).
    virtual void OnTypeKept(Command) {}
    // The same with the whole record the card returned (the project's record after a read,
    // the scratch record of the installed-card check), for cards whose byte 38 holds the
    // version only below some value.
    virtual bool VersionInRecord(const CardRecord& source) const {
        return VersionFromRecord(source.Type());
    }
    // Read card and Program card, right before their first request (after Program card's
    // collect when that comes first): stops what the editor's pages send to the card on
    // timers of their own, which a prompt of the run would let in between its requests.
    virtual void BeforeRun(Command) {}
    // After the type check (1 go on, 0 stop with the final step): capability and hardware
    // checks, switching the card's online mode on.
    virtual int AfterTypeCheck(Command) { return 1; }
    // After the version is known (1 go on, 0 stop): notices and refusals by version.
    virtual int AfterVersion(Command) { return 1; }
    // Read card: the editor's own reads after the type check (1 done, 0 failed).
    virtual int ReadExtras() { return 1; }
    // Read card: the satellite channels to match against the unit's transponders.
    virtual int SatelliteChannels() const { return 0; }
    // Read card: names the outputs by their channels and the satellite channels by their
    // transponders, from the frequencies in the record. The frame does it when the reads are
    // done; an editor whose record holds the card's frequencies before reads that may still
    // fail does it there too, so that a read breaking off leaves no label of the plan beside
    // the card's frequency.
    void NameOutputsAndTransponders();
    // Program card: version limits (the installed record is the scratch read of the
    // installed-card form; the project's record in the card-info form), then the editor's
    // transfers. 1 go on, 0 stop.
    virtual int CheckVersionLimits(const CardRecord& /*installed*/) { return 1; }
    virtual int ProgramTransfers() { return 1; }
    // Program card's read-back (1 done, 0 failed); by default as the plan says.
    virtual int ReadBack();
    // After Program card wrote the record and before the restart wait; before Reset card.
    virtual int AfterWrite() { return 1; }
    virtual int BeforeReset() { return 1; }
    // Reset card itself; by default ResetCards. 1 when the card was restarted, 0 when not
    // (a failed request, a declined restart).
    virtual int DoReset();
    // The Level button; by default the dialog the plan names.
    virtual void OpenLevelDialog();
    // The write-password check of Program card; false: nothing happens.
    virtual bool AskPassword() { return true; }
    // Runs after every command, after success and after every failure.
    virtual void OnFinalStep(Command, bool /*ok*/) {}
    // The editor's timer work; returns whether it acted (one action per tick).
    virtual bool TickWork() { return false; }
    // After the collect of OK: 0 keeps the editor open.
    virtual int BeforeClose() { return 1; }
    // Close and Escape: run before the editor goes.
    virtual void OnClosing() {}
    // Read card, after the read (also after a failed one): whether the page set no longer
    // fits what was read. The editor then closes for a page re-open on the active page
    // instead of the final step.
    virtual bool PagesChangedByRead() { return false; }
    // Sheet shape: the pages of the card type, and their tab texts.
    virtual void AddPages(PropertySheet& /*sheet*/) {}
    virtual void RenameTabs(PropertySheet& /*sheet*/) {}

    // Whether the Logbook button (`ids.logbook`) is shown; asked at open.
    virtual bool LogbookShown() const { return true; }
    // The "&Refresh status" button (`ids.refreshStatus`).
    virtual void OnRefreshStatus() {}

    // --- what the hooks and sequences use ------------------------------------------------
    CardRecord& Record() const;
    // Collects every page of the sheet by showing it (its controls' data taken), keeping
    // the active page; 1 unless a page refused to be left.
    int CollectAllPages();
    // Closes without validation and without the closing hook (the card is left as it is);
    // the dispatcher opens the editor again on page `tab` without reading the card.
    void CloseForPageReopen(int tab);
    // Closes after the type was taken over (no collect, no final step).
    void CloseForReopen();
    // Takes the version text into the version label.
    void ShowVersion();
    // Takes the name of the record's card type into the type label.
    void ShowTypeName();
    // Reads the card's identification (0xE6) into the slot's entry; a card that does not
    // answer is reported as not addressable. False after a failed read.
    bool ReadCardIdent();
    // Reads the card's record (request 0x00) into the project's; a card that does not answer
    // is reported as not addressable. Returns the request's result.
    int ReadCardRecord();
    // Runs an editor's own command (a channel search, a selection) as the frame runs Read
    // and Program card: not while another command runs, and with the timer's work held off.
    // False when it did not run.
    bool RunExclusive(const std::function<void()>& work);
    // Restarts the card through its restart table (kind 6, item 5): on success `sent` runs,
    // the status line says "The card is restarted..", the bar walks 10, 20 .. 100 with
    // `stepMs` before each step, `done` runs and "The card was restarted!" is reported.
    // False when the table could not be written (nothing more happens).
    bool RestartThroughTable(uint32_t stepMs, const std::function<void()>& sent,
                             const std::function<void()>& done);
    // One read of the card's status block (table kind 2, item 2); false after its message.
    bool ReadStatusBlock();

private:
    bool IdentifyUnit();
    bool ReplacementGuardStart();
    bool ReplacementGuardTripped();
    // 1 go on, 0 final step, -1 closed (type taken over).
    int ReadTypeCheck();
    int ProgramTypeCheck(CardRecord& installed);
    void FinalStep(Command command, bool ok);
    void StartTimer();

    CardEditorPlan plan_;
    std::unique_ptr<PropertySheet> sheet_;
    bool busy_ = false;
    bool closed_ = false;
    bool declined_ = false;  // the running Read card's take-over was declined
    int32_t replacementAtStart_ = 0;
};

// ReplacementMode as it was when the running Read card or Program card started.
extern int32_t ReplacementModeAtStart;

}  // namespace koprana
