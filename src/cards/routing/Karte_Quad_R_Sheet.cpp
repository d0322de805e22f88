/*
 * Joins five pages into one card editor: it shows the device status, validates the pages before
 * their record is used and fills in the card's own steps of Read, Program and Reset. The pages
 * work on the record picked by CurrentUnit and CurrentCard, so after a Read they have to be loaded
 * again. The status methods check that their page has a handle before they touch its controls.
 */
#include "cards/routing/Karte_Quad_R_Sheet.h"

#include "cards/common/CardEditorServices.h"
#include "cards/common/CardTexts.h"
#include "cards/quad/CardPageHelpers.h"
#include "cards/routing/OutputDropRule.h"
#include "comm/ConfigTableTransfer.h"
#include "comm/DeviceRequest.h"
#include "comm/UnitServices.h"
#include "project/Globals.h"
#include "project/ProjectTables.h"
#include "resources/QuadInputTemplates.h"
#include "resources/QuadSheetTemplates.h"
#include "toolkit/Controls.h"
#include "toolkit/WinTypes.h"

namespace koprana {

namespace {

CardEditorPlan QuadRPlan() {
    // Starts from the plan shared by the routing cards and changes just the output count.
    CardEditorPlan plan = RoutingCardEditor::RoutingPlan();
    plan.outputs = 4;
    return plan;
}

}  // namespace

Karte_Quad_R_Sheet::Karte_Quad_R_Sheet() : RoutingCardEditor(QuadRPlan()) {}

void Karte_Quad_R_Sheet::AddPages(PropertySheet& sheet) {
    // The order must match the Page enum, because ValidatePages and RefreshActivePage compare the
    // sheet's active index with it.
    sheet.AddPage(input_);
    sheet.AddPage(output_);
    sheet.AddPage(tsr_);
    sheet.AddPage(online_);
    sheet.AddPage(offline_);
}

void Karte_Quad_R_Sheet::ShowCardType() {
    ShowTypeName();
    if (!input_.HasHandle()) return;
    // The lists are filled before OnSetActive, which can then select the stored entries in them.
    input_.FillProgramPacketCombos();
    input_.OnSetActive();
}

void Karte_Quad_R_Sheet::ShowRecord() {
    ShowCardType();
    RefreshActivePage();
}

bool Karte_Quad_R_Sheet::ValidatePages() {
    // The pages' kill handlers may move the selected output tab, so it is kept here and put back
    // before the drop rule is checked.
    const int savedTab = SelectedOutputTab;
    const int active = Sheet()->GetActiveIndex();
    // The chain stops at the first page that refuses, and the pages after it are not asked.
    bool ok = input_.OnKillActive() && output_.OnKillActive() && tsr_.OnKillActive();
    // A routing page is stored here only while it is in front; from another tab neither of the two
    // is touched.
    if (ok && active == kOnline) ok = online_.StoreAllOnlineRouting() != 0;
    if (ok && active == kOffline) ok = offline_.OnKillActive();
    if (!ok) return false;
    SelectedOutputTab = savedTab;
    return CheckOutputDropRule(this, true, kDiveRDropRuleCaption);
}

void Karte_Quad_R_Sheet::ShowInputStatus() {
    const int unit = CurrentUnit, s = CurrentCard;
    CardStatusArea& st = Project().cardStatus[unit];
    if (!input_.HasHandle()) return;
    for (int k = 0; k < 4; ++k)
        if (st.ValidMark(s, k)) ShowCardStatus(InputStatusCode(unit, s, k), input_.m_Status[k]);
    // The error button depends on the valid mark of the first input alone, whatever the marks of
    // the other three say.
    ShowErrorInfoButton(input_, IDC_QSI_ERROR_INFO,
                        st.ValidMark(s, 0) != 0 && TunerErrorReported(unit, s));
}

void Karte_Quad_R_Sheet::ShowOutputStatus() {
    const int unit = CurrentUnit, s = CurrentCard;
    CardStatusArea& st = Project().cardStatus[unit];
    if (!output_.HasHandle()) return;
    for (int n = 0; n < 2; ++n)
        if (st.ValidMark(s, n)) ShowCardStatus(OutputStatusCode(unit, s, n), output_.m_Status[n]);
    ShowErrorInfoButton(output_, IDC_QO_ERROR_INFO,
                        st.ValidMark(s, 0) != 0 && ProcessorErrorReported(unit, s));
}

void Karte_Quad_R_Sheet::RefreshActivePage() {
    PropertySheet* sheet = Sheet();
    if (sheet && sheet->HasHandle()) {
        switch (sheet->GetActiveIndex()) {
            // The input and output pages only redraw their members, while the routing pages load
            // themselves again. The TSR page is left alone here; OnFinalStep reloads it after a
            // Read.
            case kInput: input_.UpdateData(false); break;
            case kOutput: output_.UpdateData(false); break;
            case kOnline: online_.OnSetActive(); break;
            case kOffline: offline_.OnSetActive(); break;
            default: break;
        }
    }
    ShowInputStatus();
    ShowOutputStatus();
}

int Karte_Quad_R_Sheet::AfterVersion(Command command) {
    if (command == Command::Program) SetStatusLine(cardtext::kProgramming);
    SetProgress(30);
    SetProgress(40);
    return 1;
}

int Karte_Quad_R_Sheet::ReadExtras() {
    return ReadRoutingCard(*this, 50, 70, 80);
}

int Karte_Quad_R_Sheet::ProgramTransfers() {
    // The transfer reports success as 0 and the editor's steps as 1, so the result is turned
    // round.
    return TransferCardConfig(this, Progress(), 80, CurrentUnit, CurrentCard, 1, nullptr) == 0 ? 1
                                                                                               : 0;
}

void Karte_Quad_R_Sheet::OnFinalStep(Command command, bool) {
    // A Read has replaced the record, so pages that already exist are activated again to take over
    // the new values.
    if (command == Command::Read) {
        ShowCardType();
        if (output_.HasHandle()) output_.OnSetActive();
        if (tsr_.HasHandle()) tsr_.OnSetActive();
    }
    if (command != Command::Reset) RefreshActivePage();
}

bool Karte_Quad_R_Sheet::TickWork() {
    ServeStatusRefresh(input_, input_.m_StatusRefresh, [this] { ShowInputStatus(); });
    return false;
}

}  // namespace koprana
