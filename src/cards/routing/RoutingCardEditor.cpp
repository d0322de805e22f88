/*
 * Supplies the steps that the routing card editors share on top of the general card editor: plan
 * values, read-back, preparation for a run, and reset. Before a run or reset it stops the online
 * page's measurement, so that timer-driven transfers do not mix with the editor's own. After
 * programming or a restart it gives that page an extra wait for its next stream read. The free
 * functions read a card and notice a changed tuner kind.
 */
#include "cards/routing/RoutingCardEditor.h"

#include "cards/common/CardEditorServices.h"
#include "cards/quad/QuadSheetPlan.h"
#include "cards/routing/Karte_Router_Online.h"
#include "comm/ConfigTableTransfer.h"
#include "comm/DeviceRequest.h"
#include "comm/UnitServices.h"
#include "project/Globals.h"
#include "project/ProjectTables.h"
#include "resources/QuadSheetTemplates.h"
#include "toolkit/Controls.h"
#include "toolkit/WinTypes.h"

namespace koprana {

RoutingCardEditor::RoutingCardEditor(const CardEditorPlan& plan)
    : CardEditor(kQuadSheetTemplate, plan) {}

CardEditorPlan RoutingCardEditor::RoutingPlan() {
    CardEditorPlan plan = QuadSheetPlan();
    plan.readStart = 10;
    plan.readBeforeCheck = 20;
    plan.programStart = 5;
    plan.programAfterIdentify = 10;
    plan.programBeforeCheck = 20;
    plan.programBeforeWrite = 85;
    plan.restartFirstMs = 4000;
    plan.restartProgress = 90;
    plan.progress100BeforeSecondWait = true;
    plan.restartSecondMs = 6000;
    // Settling: up to six status-block reads, each one that still finds an input without
    // signal (active or not) followed by 4000 ms.
    plan.readBack = ReadBackKind::StatusBlock;
    plan.readBackTries = 6;
    plan.readBackWaitMs = 4000;
    plan.readBackBit = 0x02;
    // With a pause after the last try too, settling waits at most 6 x 4000 = 24000 ms, not
    // counting the reads.
    plan.readBackWaitAfterLast = true;
    plan.readBackAllInputs = true;
    plan.outputNameFlag = 1;
    plan.transponderMatchMode = 1;
    return plan;
}

void RoutingCardEditor::ShowStatus() {
    ShowInputStatus();
    ShowOutputStatus();
}

// The base class does the reading; only its result 1 gives the online page the extra wait, and the
// result is passed on unchanged.
int RoutingCardEditor::ReadBack() {
    const int result = CardEditor::ReadBack();
    if (result == 1) Online().SetExtraWait(kOnlineExtraWaitMs);
    return result;
}

void RoutingCardEditor::BeforeRun(Command) {
    // The measurement's and the new-information check's timers fire in every prompt of the
    // run: their reads would go to the card between the run's requests.
    if (!Online().HasHandle()) return;
    Online().StopMeasurement();
    Online().DisarmNewInfoCheck();
}

int RoutingCardEditor::BeforeReset() {
    // The measurement's transfers must not run into the restart.
    if (Online().HasHandle()) Online().StopMeasurement();
    return 1;
}

// The online page is reached through callbacks, so its check is disarmed and its extra wait set at
// the points RestartThroughTable chooses.
int RoutingCardEditor::DoReset() {
    const bool restarted = RestartThroughTable(
        1700, [this] { Online().DisarmNewInfoCheck(); },
        [this] { Online().SetExtraWait(kOnlineExtraWaitMs); });
    return restarted ? 1 : 0;
}

void ShowErrorInfoButton(Window& page, int id, bool shown) {
    if (!page.HasHandle()) return;
    if (Control* c = page.GetDlgItem(id)) c->ShowWindow(shown ? SW_SHOW : SW_HIDE);
}

int CardTunerKind() {
    return CardData(CurrentUnit, CurrentCard).InputKind(0) & 0x0F;
}

void TunerKindWatch::Remember() {
    kind_ = CardTunerKind();
    remembered_ = true;
}

// Answers once for each Remember: if kind 5 was remembered and the card now has 3, the first call
// returns true and the next false.
bool TunerKindWatch::Changed() {
    const bool changed = remembered_ && CardTunerKind() != kind_;
    remembered_ = false;
    return changed;
}

int ReadRoutingCard(CardEditor& editor, int afterStatus, int limit, int afterRecord,
                    TunerKindWatch* watch) {
    // Local copies keep the table and record requests on the card the read began with.
    const int unit = CurrentUnit, slot = CurrentCard;
    if (ReadCardStatus(unit, &editor, slot, false) != 0) return 0;
    editor.SetProgress(afterStatus);
    // This has to come before the tables are read, since they replace the card data the kind is
    // taken from. If a later step fails, the kind stays remembered until the next Changed or
    // Remember.
    if (watch) watch->Remember();
    if (ReadAllConfigTables(&editor, editor.Progress(), limit, unit, slot) != 0) return 0;
    if (DeviceRequest(unit, Card(unit, slot).Bytes() + CardRecord::kType, &editor, 0x00, slot,
                      CurrentBusAddress()) != 0)
        return 0;
    editor.SetProgress(afterRecord);
    return 1;
}

}  // namespace koprana
