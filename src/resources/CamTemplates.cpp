/*
 * Describes two dialogs of the service filter: an outer one holding just the cascade label, and
 * the page for a single CAM. The page's controls come from a helper that returns them as one flat
 * list. Each control names the group box it belongs to by id, so the nesting lives in the layout
 * hints and not in the list's structure.
 */
#include "resources/CamTemplates.h"

namespace koprana {

// This label's id, 2130, is also the value of IDC_CP_MODE_1 on the CAM page, so an id identifies a
// control only together with its dialog.
const DialogTemplate kServFilterCamTemplate{
    IDD_SERVFILTER_CAM,
    "CAM",
    {
        {IDC_CAM_CASCADE_LABEL, ControlKind::Static, "CAM-Cascade: Output A", 0, 0, {0, 0, 40}},
    }};

namespace {

// The three state pictures start out alike as "cam_grey", so the page claims no CAM state until
// one is set.
std::vector<ControlTemplate> CamPageControls() {
    const int overview = IDC_CP_GROUP_OVERVIEW, selection = IDC_CP_GROUP_SELECTION;
    const int mode = IDC_CP_GROUP_MODE, state = IDC_CP_GROUP_STATE;
    return {
        {overview, ControlKind::GroupBox, "CAM-Descrambling"},
        {IDC_CP_OVERVIEW_LABEL, ControlKind::Static, "CAM-Overview", 0, 0, {overview, 0, 16}},
        {IDC_CP_SERVICES, ControlKind::Static, "0 Services", 0, 0, {overview, 0, 12}},
        {IDC_CP_PIDS, ControlKind::Static, "0 PIDs", 0, 0, {overview, 0, 10}},
        {IDC_CP_OVERVIEW_TREE, ControlKind::Tree, "", 0, 0, {overview, -1, 50, 14}},
        {mode, ControlKind::GroupBox, "CA-Mode identification"},
        {IDC_CP_MODE_1, ControlKind::Radio, "Mode 1 (standard)", 0, 0, {mode, 0}, 1},
        {IDC_CP_MODE_2, ControlKind::Radio, "Mode 2", 0, 0, {mode, 0}, 1},
        {selection, ControlKind::GroupBox,
         "Service-/ PES-Overview for CAM-Selection (red = scrambled)"},
        {IDC_CP_SELECTION_TREE,
         ControlKind::Tree,
         "",
         0,
         Style::kCheckBoxes,
         {selection, -1, 50, 18}},
        {state, ControlKind::GroupBox, "CAM-State"},
        {IDC_CP_INSTALLATION, ControlKind::Picture, "cam_grey", 0, 0, {state, 0}},
        {IDC_CP_INSTALLATION_LABEL, ControlKind::Static, "Installation", 0, 0, {state, 0, 12}},
        {IDC_CP_INITIALIZATION, ControlKind::Picture, "cam_grey", 0, 0, {state, 0}},
        {IDC_CP_INITIALIZATION_LABEL, ControlKind::Static, "Initialization", 0, 0, {state, 0, 13}},
        {IDC_CP_DECRYPTION, ControlKind::Picture, "cam_grey", 0, 0, {state, 0}},
        {IDC_CP_DECRYPTION_LABEL, ControlKind::Static, "Decryption", 0, 0, {state, 0, 11}},
        {IDC_CP_REFRESH, ControlKind::Button, "Refresh state", 0, 0, {state, 0}},
    };
}

}  // namespace

const DialogTemplate kServFilterCamPageTemplate{IDD_SERVFILTER_CAM_PAGE, "CAM 1", CamPageControls(),
                                                2};

}  // namespace koprana
