/*
 * Runs the service-filter editor: it chooses the pages, moves data between them and the card's
 * tables, and supplies the steps the shared frame calls while a card is read, programmed or
 * restarted. The input and output pages are chosen once in PrepareFields and reached through
 * InputPage and OutputPage from then on. The hardware page reports back by flags that TickWork
 * polls. Before programming, CollectRecord stores the pages in a set order and remembers a
 * refusal, so that OnFinalStep leaves the entries on the pages alone.
 */
#include "cards/routing/Karte_ServFilter_Sheet.h"

#include "cards/common/CardEditorServices.h"
#include "cards/common/CardTexts.h"
#include "cards/quad/CardPageHelpers.h"
#include "cards/quad/QuadSheetPlan.h"
#include "cards/routing/RoutingCardEditor.h"
#include "cards/routing/ServFilterHardwareCheck.h"
#include "comm/ConfigTableTransfer.h"
#include "comm/DeviceRequest.h"
#include "comm/UnitServices.h"
#include "project/CardHelpers.h"
#include "project/Globals.h"
#include "project/ProjectTables.h"
#include "project/RoutingTables.h"
#include "resources/QuadSheetTemplates.h"
#include "resources/RoutingTemplates.h"

namespace koprana {

namespace {

// Starts from the quad plan, so a field not set here keeps the quad value. The percentages have to
// fit around those set in AfterVersion (30 for a read, 20 otherwise) and ProgramTransfers (50) if
// the bar is to rise steadily.
CardEditorPlan ServFilterPlan() {
    CardEditorPlan plan = QuadSheetPlan();
    plan.readStart = 10;
    plan.readBeforeCheck = 20;
    plan.programStart = 5;
    plan.programAfterIdentify = 10;
    plan.programBeforeWrite = 85;
    plan.restartFirstMs = 4000;
    plan.restartProgress = 90;
    plan.progress100BeforeSecondWait = true;
    plan.restartSecondMs = 6000;
    // The card status, then the status block once: no settling.
    plan.readBack = ReadBackKind::StatusBlock;
    plan.readBackTries = 1;
    plan.outputs = 2;
    plan.outputNameFlag = 1;
    plan.transponderMatchMode = 1;
    plan.firstPage = 1;  // the inputs, after every page was visited once
    return plan;
}

}  // namespace

Karte_ServFilter_Sheet::Karte_ServFilter_Sheet()
    : CardEditor(kQuadSheetTemplate, ServFilterPlan()) {}

// Answers from the data as it stands now, while tunerPage_ holds the answer from the opening. The
// two differ between a change of the tuner kind and the reopening of the editor.
bool Karte_ServFilter_Sheet::TunerInputs() const {
    return CardTunerKind() == 5;
}

PropertyPage& Karte_ServFilter_Sheet::InputPage() {
    // Goes by the choice made at the opening, not by TunerInputs(): callers need the page that is
    // really in the sheet, even when the tuner kind has changed since.
    if (tunerPage_) return tunerInput_;
    return satInput_;
}

PropertyPage& Karte_ServFilter_Sheet::OutputPage() {
    if (asiPage_) return asiOutput_;
    return rfOutput_;
}

int& Karte_ServFilter_Sheet::StatusRefreshRequest() {
    return tunerPage_ ? tunerInput_.m_StatusRefresh : satInput_.signalQualityClosed;
}

PropertyPage* Karte_ServFilter_Sheet::ActivePage() const {
    PropertySheet* sheet = Sheet();
    if (!sheet || !sheet->HasHandle() || sheet->GetActiveIndex() < 0) return nullptr;
    return sheet->GetPage(sheet->GetActiveIndex());
}

void Karte_ServFilter_Sheet::PrepareFields() {
    SelectedOutputTab = 0;
    // The stream identifications are those of the streams read in this run only.
    CardDataArea& d = CardData(CurrentUnit, CurrentCard);
    for (int i = 0; i < 2; ++i) {
        d.SetU16(RoutingLayout::InputStreamId(i), 0);
        d.SetU16(RoutingLayout::InputStreamId(i) + 2, 0);
    }
    // AddPages and the status displays depend on these two, so they have to be set before the
    // sheet is filled.
    tunerPage_ = TunerInputs();
    asiPage_ = Record().Type() == 196;
}

void Karte_ServFilter_Sheet::AddPages(PropertySheet& sheet) {
    sheet.AddPage(hardware_);
    sheet.AddPage(InputPage());
    sheet.AddPage(OutputPage());
    sheet.AddPage(config_);
    sheet.AddPage(online_);
    // The CAM page comes last, so the indexes of the other pages are the same with and without it.
    // UpdateCamPage appends it too.
    if (CiHardware()) sheet.AddPage(cam_);
}

bool Karte_ServFilter_Sheet::CiHardware() const {
    return (CardData(CurrentUnit, CurrentCard).HardwareFlags() & 0x80) != 0;
}

void Karte_ServFilter_Sheet::UpdateCamPage() {
    PropertySheet* sheet = Sheet();
    if (!sheet || !sheet->HasHandle()) return;
    const bool shown = sheet->GetPageIndex(&cam_) >= 0;
    if (shown && !CiHardware()) {
        // A CAM page shown hands over to its neighbour.
        sheet->RemovePage(cam_);
    } else if (!shown && CiHardware()) {
        // The page shown has to be noted before the switch. The new page is activated once and its
        // fields are loaded, then the earlier page returns, so the user's place in the sheet is
        // kept.
        const int before = sheet->GetActiveIndex();
        sheet->AddPage(cam_);
        sheet->SetActivePage(cam_);
        cam_.UpdateData(false);
        sheet->SetActivePage(before);
    }
    // Runs for a page that was already there as well, because the cascade option changes the tab
    // names without adding or removing the page.
    if (sheet->GetPageIndex(&cam_) >= 0) cam_.RenameTabs();
}

void Karte_ServFilter_Sheet::ShowCardType() {
    ShowTypeName();
    if (InputPage().HasHandle()) InputPage().OnSetActive();
}

void Karte_ServFilter_Sheet::ShowRecord() {
    ShowCardType();
    RefreshActivePage();
}

bool Karte_ServFilter_Sheet::ValidatePages() {
    // The pages may move the shared output tab; the online page opens on the one it showed.
    const int savedTab = SelectedOutputTab;
    PropertyPage* active = ActivePage();
    // The hardware page goes first because the CiHardware() test below reads the flag byte it
    // stores. The first refusal stops the chain, and the pages after it are not stored.
    bool ok = hardware_.OnKillActive() && InputPage().OnKillActive() && OutputPage().OnKillActive();
    // The configuration and online pages are stored here only while they are the page shown.
    if (ok && active == &config_) ok = config_.OnKillActive();
    if (ok && active == &online_) ok = online_.StoreAllOnlineRouting();
    if (ok && CiHardware() && cam_.HasHandle()) {
        // The routing just taken over decides what the CAMs are offered.
        if (active == &online_) ok = cam_.OnSetActive() && cam_.OnKillActive();
        if (active == &cam_) ok = cam_.StoreCamSettings();
    }
    // Restored before the early return, so a refusal leaves the shared tab unchanged too.
    SelectedOutputTab = savedTab;
    if (!ok) return false;
    // An output that is on gets a name to carry in its stream.
    if (TunerInputs()) DefaultOutputStreamNames(CurrentCard, CurrentUnit);
    return true;
}

int Karte_ServFilter_Sheet::CollectRecord() {
    refused_ = !ValidatePages();
    return refused_ ? 0 : 1;
}

void Karte_ServFilter_Sheet::ShowStatus() {
    ShowInputStatus();
    ShowOutputStatus();
}

void Karte_ServFilter_Sheet::ShowInputStatus() {
    const int unit = CurrentUnit, s = CurrentCard;
    CardStatusArea& st = Project().cardStatus[unit];
    PropertyPage& page = InputPage();
    if (!page.HasHandle()) return;
    for (int k = 0; k < 2; ++k) {
        // An input without a valid mark keeps what its label showed before.
        if (!st.ValidMark(s, k)) continue;
        const uint8_t flag = st.U8(CardStatusArea::InputByteOffset(s, k));
        CLabel& label = tunerPage_ ? tunerInput_.m_Status[k] : satInput_.StatusLabel(k);
        ShowCardStatusEx(InputStatusCode(unit, s, k), flag, label);
    }
    ShowErrorInfoButton(page, IDC_TI_ERROR_INFO,
                        st.ValidMark(s, 0) != 0 && TunerErrorReported(unit, s));
}

void Karte_ServFilter_Sheet::ShowOutputStatus() {
    const int unit = CurrentUnit, s = CurrentCard;
    CardStatusArea& st = Project().cardStatus[unit];
    PropertyPage& page = OutputPage();
    if (!page.HasHandle()) return;
    // The ASI page has four status labels, the RF page two.
    const int outputs = asiPage_ ? 4 : 2;
    for (int n = 0; n < outputs; ++n) {
        if (!st.ValidMark(s, n)) continue;
        CLabel& label = asiPage_ ? asiOutput_.StatusLabel(n) : rfOutput_.StatusLabel(n);
        ShowCardStatusEx(OutputStatusCode(unit, s, n), 0, label);
    }
    ShowErrorInfoButton(page, IDC_RO_ERROR_INFO,
                        st.ValidMark(s, 0) != 0 && ProcessorErrorReported(unit, s));
}

void Karte_ServFilter_Sheet::RefreshActivePage() {
    PropertyPage* active = ActivePage();
    // These three pages only get their fields written to the controls again; the others are
    // reloaded through OnSetActive.
    if (active == &hardware_ || active == &InputPage() || active == &OutputPage())
        active->UpdateData(false);
    else if (active == &config_ || active == &online_ || (active == &cam_ && CiHardware()))
        active->OnSetActive();
    ShowInputStatus();
    ShowOutputStatus();
}

void Karte_ServFilter_Sheet::BeforeRun(Command) {
    // The measurement's and the new-information check's timers fire in every prompt of the
    // run: their reads would go to the card between the run's requests.
    if (!online_.HasHandle()) return;
    online_.StopMeasurement();
    online_.DisarmNewInfoCheck();
}

int Karte_ServFilter_Sheet::AfterVersion(Command command) {
    if (command == Command::Read) {
        SetProgress(30);
        return 1;
    }
    // The result 1 lets the run go on and 0 ends it, whereas CheckServFilterHardware reports 0
    // when the option fits.
    SetProgress(20);
    // A card that can't carry the CI option its configuration asks for gets nothing.
    return CheckServFilterHardware(CurrentCard, this, CurrentUnit) == 0 ? 1 : 0;
}

int Karte_ServFilter_Sheet::ReadExtras() {
    return ReadRoutingCard(*this, 40, 70, 80, &kindWatch_);
}

bool Karte_ServFilter_Sheet::PagesChangedByRead() {
    // ReadExtras hands this watch to the read. A changed tuner kind means that the input page
    // chosen at the opening no longer fits.
    return kindWatch_.Changed();
}

int Karte_ServFilter_Sheet::ProgramTransfers() {
    SetStatusLine(cardtext::kProgramming);
    SetProgress(50);
    // The transfer reports success as 0, the frame expects 1.
    return TransferCardConfig(this, Progress(), 70, CurrentUnit, CurrentCard, 1, nullptr) == 0 ? 1
                                                                                               : 0;
}

int Karte_ServFilter_Sheet::ReadBack() {
    const int result = CardEditor::ReadBack();
    // A failed read-back sets neither the 15-second wait of the online page nor the reset of the
    // CAM displays.
    if (result != 1) return result;
    online_.SetExtraWait(kOnlineExtraWaitMs);
    if (CiHardware()) cam_.RequestStateReset();
    return result;
}

int Karte_ServFilter_Sheet::DoReset() {
    // The second callback does the same as ReadBack after programming: extra wait for the online
    // page, and a state reset of the CAM page if there is CI hardware.
    const bool restarted = RestartThroughTable(
        1500, [this] { online_.DisarmNewInfoCheck(); },
        [this] {
            online_.SetExtraWait(kOnlineExtraWaitMs);
            if (CiHardware()) cam_.RequestStateReset();
        });
    return restarted ? 1 : 0;
}

void Karte_ServFilter_Sheet::OnFinalStep(Command command, bool) {
    if (command == Command::Read) {
        // The next tick checks the CAM page against what was read.
        hardware_.camOptionChanged = 1;
        ShowInputStatus();
        ShowOutputStatus();
        // Pages are reloaded only once they have a window, as OnSetActive reaches into their
        // controls.
        if (hardware_.HasHandle()) hardware_.OnSetActive();
        ShowCardType();
        if (OutputPage().HasHandle()) OutputPage().OnSetActive();
        if (config_.HasHandle()) config_.OnSetActive();
        // Comes before the CAM page is reloaded, because the flags just read may have added or
        // removed it.
        UpdateCamPage();
        if (CiHardware() && cam_.HasHandle()) {
            cam_.OnSetActive();
            cam_.RequestStateReset();
        }
    }
    // A page that refused keeps its ticks: showing it again would load the tables over them.
    const bool keep = command == Command::Program && refused_;
    // Cleared only after `keep` was worked out from it, so a refusal counts for one run.
    refused_ = false;
    if (command != Command::Reset && !keep) RefreshActivePage();
}

bool Karte_ServFilter_Sheet::TickWork() {
    if (hardware_.pageSetChanged) {
        // Flags are cleared before the work, so a request raised during it isn't lost. Returning
        // at once keeps the rest of the tick away from pages that are about to close.
        hardware_.pageSetChanged = 0;
        CloseForPageReopen(0);
        return true;
    }
    ServeStatusRefresh(InputPage(), StatusRefreshRequest(), [this] { ShowInputStatus(); });
    if (hardware_.camOptionChanged) {
        hardware_.camOptionChanged = 0;
        UpdateCamPage();
    }
    return false;
}

}  // namespace koprana
