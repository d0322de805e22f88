/*
 * Fills a fresh plan with the control ids and settings common to these editors and returns it by
 * value, so each editor can change its copy without affecting the others.
 */
#include "cards/quad/QuadSheetPlan.h"

#include "resources/QuadSheetTemplates.h"

namespace koprana {

CardEditorPlan QuadSheetPlan() {
    CardEditorPlan plan;
    plan.ids.read = IDC_QS_READ;
    plan.ids.program = IDC_QS_PROGRAM;
    plan.ids.reset = IDC_QS_RESET;
    plan.ids.logbook = IDC_QS_LOGBOOK;
    plan.ids.statusLine = IDC_QS_STATUS_LINE;
    plan.ids.progress = IDC_QS_PROGRESS;
    plan.ids.typeLabel = IDC_QS_TYPE;
    plan.ids.versionLabel = IDC_QS_VERSION;
    plan.sheet = true;
    plan.sheetX = 1;
    plan.sheetY = 36;
    plan.tickWorkFirst = true;
    plan.storedText = true;
    return plan;
}

}  // namespace koprana
