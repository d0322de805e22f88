/*
 * Fills in the steps that the shared routing editor calls for this card: preparing, adding pages,
 * checking and storing, reading, programming, periodic work and closing. PrepareFields picks one
 * of two input pages and must run before AddPages; later code reaches that page through
 * InputPage(). Data goes from the pages to the project tables in ValidatePages and comes back
 * through ShowRecord, RefreshActivePage and OnFinalStep. The globals CurrentUnit and CurrentCard
 * choose the card that status and transfers work on.
 */
#include "cards/routing/Karte_Router_Sheet.h"

#include "cards/common/CardEditorServices.h"
#include "cards/common/CardTexts.h"
#include "cards/digital/ProjectPassword.h"
#include "cards/quad/CardPageHelpers.h"
#include "cards/routing/OutputDropRule.h"
#include "comm/CardParameters.h"
#include "comm/ConfigTableTransfer.h"
#include "comm/DeviceRequest.h"
#include "comm/UnitServices.h"
#include "project/Globals.h"
#include "project/ProjectTables.h"
#include "resources/QuadSheetTemplates.h"
#include "resources/RoutingTemplates.h"
#include "toolkit/Controls.h"
#include "toolkit/WinTypes.h"

namespace koprana {

namespace {

CardEditorPlan RouterPlan() {
    // The common routing plan is the base, so a setting not overridden here keeps its routing
    // default.
    CardEditorPlan plan = RoutingCardEditor::RoutingPlan();
    plan.firstPage = Karte_Router_Sheet::kInput;
    plan.passwordCheck = true;
    plan.outputs = 2;
    return plan;
}

}  // namespace

Karte_Router_Sheet::Karte_Router_Sheet() : RoutingCardEditor(RouterPlan()) {}

bool Karte_Router_Sheet::TunerInputs() const {
    return CardTunerKind() == 5;
}

PropertyPage& Karte_Router_Sheet::InputPage() {
    // Goes by the choice remembered at opening, not by TunerInputs(): once the tuner kind changes
    // on the hardware page, the live answer would name a page that the open sheet does not
    // contain.
    if (tunerPage_) return tunerInput_;
    return satInput_;
}

int& Karte_Router_Sheet::StatusRefreshRequest() {
    return tunerPage_ ? tunerInput_.m_StatusRefresh : satInput_.signalQualityClosed;
}

void Karte_Router_Sheet::PrepareFields() {
    SelectedOutputTab = 0;
    tunerPage_ = TunerInputs();
}

void Karte_Router_Sheet::AddPages(PropertySheet& sheet) {
    // The order must match the Page enum, because the active index is compared with kInput,
    // kOnline and the others.
    sheet.AddPage(hardware_);
    sheet.AddPage(InputPage());
    sheet.AddPage(output_);
    sheet.AddPage(tsr_);
    sheet.AddPage(online_);
    sheet.AddPage(offline_);
}

void Karte_Router_Sheet::ShowCardType() {
    ShowTypeName();
    if (InputPage().HasHandle()) InputPage().OnSetActive();
}

void Karte_Router_Sheet::ShowRecord() {
    ShowCardType();
    if (hardware_.HasHandle()) hardware_.UpdateData(false);
    RefreshActivePage();
}

bool Karte_Router_Sheet::ValidatePages() {
    // OnKillActive of a page may move SelectedOutputTab, so the value is put back before the drop
    // rule runs.
    const int savedTab = SelectedOutputTab;
    const int active = Sheet()->GetActiveIndex();
    // The chain stops at the first page that refuses, and the later ones are then not stored.
    bool ok = hardware_.OnKillActive() && InputPage().OnKillActive() && output_.OnKillActive() &&
              tsr_.OnKillActive();
    if (ok && active == kOnline) ok = online_.StoreAllOnlineRouting() != 0;
    if (ok && active == kOffline) ok = offline_.OnKillActive();
    if (!ok) return false;
    SelectedOutputTab = savedTab;
    return CheckOutputDropRule(this, false, kRouterDropRuleCaption);
}

void Karte_Router_Sheet::ShowInputStatus() {
    const int unit = CurrentUnit, s = CurrentCard;
    CardStatusArea& st = Project().cardStatus[unit];
    PropertyPage& page = InputPage();
    if (!page.HasHandle()) return;
    for (int k = 0; k < 4; ++k) {
        if (!st.ValidMark(s, k)) continue;
        // Inputs A and B are tuners: their status-block byte tells a configuration error.
        const uint8_t flag = k < 2 ? st.U8(CardStatusArea::InputByteOffset(s, k)) : 0;
        const uint8_t code = InputStatusCode(unit, s, k);
        // With tuner inputs only k 0 and 1 have a label, so 2 and 3 show nothing.
        if (!tunerPage_)
            ShowCardStatusEx(code, flag, satInput_.StatusLabel(k));
        else if (k < 2)
            ShowCardStatusEx(code, flag, tunerInput_.m_Status[k]);
    }
    ShowErrorInfoButton(page, IDC_TI_ERROR_INFO,
                        st.ValidMark(s, 0) != 0 && TunerErrorReported(unit, s));
}

void Karte_Router_Sheet::ShowOutputStatus() {
    const int unit = CurrentUnit, s = CurrentCard;
    CardStatusArea& st = Project().cardStatus[unit];
    if (!output_.HasHandle()) return;
    for (int n = 0; n < 4; ++n)
        if (st.ValidMark(s, n))
            ShowCardStatusEx(OutputStatusCode(unit, s, n), 0, output_.StatusLabel(n));
    ShowErrorInfoButton(output_, IDC_RO_ERROR_INFO,
                        st.ValidMark(s, 0) != 0 && ProcessorErrorReported(unit, s));
}

void Karte_Router_Sheet::RefreshActivePage() {
    PropertySheet* sheet = Sheet();
    // Input and output just copy their fields into the controls, while the routing pages go
    // through OnSetActive. The two status calls at the end run whichever page is active and check
    // for a window themselves.
    if (sheet && sheet->HasHandle()) {
        switch (sheet->GetActiveIndex()) {
            case kInput: InputPage().UpdateData(false); break;
            case kOutput: output_.UpdateData(false); break;
            case kOnline: online_.OnSetActive(); break;
            case kOffline: offline_.OnSetActive(); break;
            default: break;
        }
    }
    ShowInputStatus();
    ShowOutputStatus();
}

bool Karte_Router_Sheet::AskPassword() {
    return AskProjectPassword(this) == 1;
}

int Karte_Router_Sheet::AfterVersion(Command command) {
    if (command == Command::Read) {
        SetProgress(25);
    } else {
        SetStatusLine(cardtext::kProgramming);
        SetProgress(30);
    }
    // Only a result of 1 counts as switched on; another result reaches the frame as 0.
    return SetCardOnlineMode(1, this, CurrentUnit, CurrentCard, 0) == 1 ? 1 : 0;
}

int Karte_Router_Sheet::ReadExtras() {
    SetProgress(30);
    // kindWatch_ takes part in the read so that PagesChangedByRead can answer from it afterwards.
    return ReadRoutingCard(*this, 35, 60, 70, &kindWatch_);
}

bool Karte_Router_Sheet::PagesChangedByRead() {
    return kindWatch_.Changed();
}

int Karte_Router_Sheet::ProgramTransfers() {
    SetProgress(50);
    // The transfer reports success as 0 and this step reports it as 1, so the result is turned
    // round.
    return TransferCardConfig(this, Progress(), 85, CurrentUnit, CurrentCard, 1, nullptr) == 0 ? 1
                                                                                               : 0;
}

void Karte_Router_Sheet::OnFinalStep(Command command, bool) {
    if (command == Command::Read) {
        ShowCardType();
        // ShowCardType has already reloaded the input page; these three follow if their window
        // exists.
        for (PropertyPage* page :
             {static_cast<PropertyPage*>(&output_), static_cast<PropertyPage*>(&hardware_),
              static_cast<PropertyPage*>(&tsr_)})
            if (page->HasHandle()) page->OnSetActive();
    }
    if (command != Command::Reset) RefreshActivePage();
}

bool Karte_Router_Sheet::TickWork() {
    if (hardware_.pageSetChanged) {
        // Cleared before closing, or the flag could still be set when the editor opens again and
        // close it once more. Returning at once keeps the status refresh off pages that are about
        // to go.
        hardware_.pageSetChanged = 0;
        CloseForPageReopen(kHardware);
        return true;
    }
    ServeStatusRefresh(InputPage(), StatusRefreshRequest(), [this] { ShowInputStatus(); });
    return false;
}

void Karte_Router_Sheet::OnClosing() {
    // The remembered mode is that of the card switched last: the card left online is switched
    // off, this one or another that a stopped read left so.
    const CardOnlineModeRecord last = CardOnlineModeState;
    if (last.mode != 0) SetCardOnlineMode(0, this, last.unit, last.slot, 0);
}

}  // namespace koprana
