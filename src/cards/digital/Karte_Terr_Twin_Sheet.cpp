/*
 * Runs the editor for terrestrial converter cards with one or two channels. The plan handed to the
 * base class fixes control ids, progress marks and waits, and the overrides fill in what this card
 * needs during a read, a write-back and a display. Both page objects exist for any card type, but
 * the second is added, filled, collected and polled only while the record's type is 160 or 161.
 * Changes in the pages' lists are just flagged there; the timer picks them up later, one per tick,
 * so that handlers do not pile up in one tick.
 */
#include "cards/digital/Karte_Terr_Twin_Sheet.h"

#include "cards/common/CardEditorServices.h"
#include "cards/common/CardTexts.h"
#include "comm/DeviceRequest.h"
#include "comm/UnitServices.h"
#include "project/CardHelpers.h"
#include "project/Globals.h"
#include "project/ProjectTables.h"
#include "project/ValueSets.h"
#include "project/Windows1252.h"
#include "resources/TransmodulatorTemplates.h"
#include "toolkit/PropertySheet.h"
#include "units/OutputChannels.h"

namespace koprana {

namespace {

CardEditorPlan TerrTwinPlan() {
    CardEditorPlan plan;
    plan.ids.read = IDC_TTS_READ;
    plan.ids.program = IDC_TTS_PROGRAM;
    plan.ids.statusLine = IDC_TTS_STATUS_LINE;
    plan.ids.progress = IDC_TTS_PROGRESS;
    plan.ids.typeLabel = IDC_TTS_TYPE;
    plan.ids.versionLabel = IDC_TTS_VERSION;
    plan.levelDialog = LevelDialog::RfLevel;
    plan.sheet = true;
    plan.sheetX = 5;
    plan.sheetY = 90;
    plan.checkInterfaceFirst = true;
    plan.storedText = true;
    plan.readStart = 10;
    plan.readBeforeCheck = 20;
    plan.programStart = 5;
    plan.programAfterIdentify = 10;
    plan.programBeforeWrite = 75;
    plan.restartFirstMs = 2000;
    plan.restartProgress = 90;
    plan.restartSecondMs = 2000;
    plan.outputs = 0;  // the read names both outputs itself, before the status read
    return plan;
}

}  // namespace

Karte_Terr_Twin_Sheet::Karte_Terr_Twin_Sheet()
    : CardEditor(kTerrTwinSheetTemplate, TerrTwinPlan()), pageA_(*this, 0), pageB_(*this, 1) {}

Karte_Terr_Twin_Sheet::~Karte_Terr_Twin_Sheet() = default;

bool Karte_Terr_Twin_Sheet::TwoChannels() const {
    return IsOneOf(Record().Type(), {160, 161});
}

// The type is asked for again in each override instead of being stored, so the sheet follows the
// record when a read changes it. The tab index 1 used in RenameTabs exists only after page B was
// added here.
void Karte_Terr_Twin_Sheet::AddPages(PropertySheet& sheet) {
    sheet.AddPage(pageA_);
    if (TwoChannels()) sheet.AddPage(pageB_);
}

void Karte_Terr_Twin_Sheet::RenameTabs(PropertySheet& sheet) {
    if (TwoChannels())
        sheet.SetTabText(1, "Channel B");
    else
        sheet.SetTabText(0, "Parameters");
}

void Karte_Terr_Twin_Sheet::ShowRecord() {
    CardRecord& rec = Record();
    ShowTypeName();
    const int channels = TwoChannels() ? 2 : 1;
    for (int ch = 0; ch < channels; ++ch) {
        Karte_Terr_Twin_Page& page = Page(ch);
        // The input list has to match the record's mode, PAL or DVB, before Fill puts the record's
        // values into the fields.
        page.RefillInputChannels(rec.Flags(ch));
        page.Fill();
    }
    ShowStatus();
}

int Karte_Terr_Twin_Sheet::CollectRecord() {
    // Page B is skipped for a one-channel card, so its idle fields cannot overwrite the record's
    // second part.
    pageA_.Collect();
    if (TwoChannels()) pageB_.Collect();
    // Message boxes closed while collecting leave no traces on the sheet.
    UpdateWindow();
    return 1;
}

void Karte_Terr_Twin_Sheet::ShowStatus() {
    pageA_.ShowStatusTexts();
    if (TwoChannels()) pageB_.ShowStatusTexts();
}

int Karte_Terr_Twin_Sheet::ReadExtras() {
    // The answer goes straight into the card's record from its type byte on, so a later failure
    // leaves the record already changed; OnFinalStep relies on that.
    const int r = DeviceRequest(CurrentUnit, Record().Bytes() + CardRecord::kType, this, 0x00,
                                CurrentCard, CurrentBusAddress());
    if (r == result::kCardNotPresent) ShowCardNotAddressable(this);
    if (r != 0) return 0;
    SetProgress(30);
    OutputChannelText(0, CurrentUnit, CurrentCard, 1);
    OutputChannelText(1, CurrentUnit, CurrentCard, 1);
    SetProgress(100);
    // ReadCardStatus reports success as 0, while this step reports it as 1.
    return ReadCardStatus(CurrentUnit, this, CurrentCard, false) == 0 ? 1 : 0;
}

int Karte_Terr_Twin_Sheet::ReadBack() {
    SetProgress(100);
    // The result is dropped on purpose of the flow: unlike in ReadExtras, a failed status read
    // does not stop the command here.
    ReadCardStatus(CurrentUnit, this, CurrentCard, false);
    return 1;
}

void Karte_Terr_Twin_Sheet::OnFinalStep(Command command, bool ok) {
    // A read that stopped part way still shows what reached the record.
    if (command == Command::Read && !ok) ShowRecord();
}

void Karte_Terr_Twin_Sheet::OnTimer(int id) {
    // At most one action per tick: a tick that ran the re-open read leaves the pages alone.
    reopenReadThisTick_ = id == kTimerId && ReopenEditorFlag != 0;
    CardEditor::OnTimer(id);
    reopenReadThisTick_ = false;
}

bool Karte_Terr_Twin_Sheet::TickWork() {
    if (reopenReadThisTick_) return false;
    const int channels = TwoChannels() ? 2 : 1;
    for (int ch = 0; ch < channels; ++ch) {
        Karte_Terr_Twin_Page& page = Page(ch);
        if (page.inputChannelChanged) {
            // Cleared before the handler runs, so a change raised by the handler itself stays
            // pending for a later tick. Channel A goes before B, and the input channel before the
            // mode.
            page.inputChannelChanged = 0;
            page.OnInputChannelChanged();
            return true;
        }
        if (page.modeChanged) {
            page.modeChanged = 0;
            page.OnModeChanged();
            return true;
        }
    }
    return false;
}

}  // namespace koprana
