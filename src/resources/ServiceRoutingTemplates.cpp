#include "resources/ServiceRoutingTemplates.h"

namespace koprana {

namespace {

DialogTemplate OnlinePage(int id) {
    return DialogTemplate{
        id,
        "Online-Routing",
        {
            {IDC_SO_READ, ControlKind::Button, "&Read stream information", 0, 0, {0, 0, 28}},
            {IDC_SO_STATUS, ControlKind::Static, "", 0, 0, {0, 0, 30}},
            {IDC_SO_NEW_INFO,
             ControlKind::Static,
             "There are new service information!",
             0,
             Style::kHidden,
             {0, 0, 42}},
        }};
}

std::vector<ControlTemplate> RoutingTabControls(bool measurement) {
    std::vector<ControlTemplate> controls{
        {IDC_SOT_GROUP_INPUT, ControlKind::GroupBox, "Service selection (Pass-Filter-Mode)"},
        {IDC_SOT_INPUT_TREE,
         ControlKind::Tree,
         "",
         0,
         Style::kCheckBoxes,
         {IDC_SOT_GROUP_INPUT, -1, 64, 18}},
        {IDC_SOT_GROUP_OUTPUT, ControlKind::GroupBox, "Output stream"},
        {IDC_SOT_CONFLICT,
         ControlKind::Static,
         ">>> PID-Conflict! <<<",
         0,
         Style::kHidden,
         {IDC_SOT_GROUP_OUTPUT, 0, 24}},
        {IDC_SOT_OUTPUT_TREE, ControlKind::Tree, "", 0, 0, {IDC_SOT_GROUP_OUTPUT, -1, 64, 18}},
    };
    if (measurement) {
        controls.insert(controls.begin() + 2, {IDC_SOT_MEASUREMENT,
                                               ControlKind::CheckBox,
                                               "Data rate measurement",
                                               0,
                                               0,
                                               {IDC_SOT_GROUP_INPUT}});
        // Shown while data rates are measured.
        controls.push_back({IDC_SOT_ALLOWED,
                            ControlKind::Static,
                            "Allowed:",
                            0,
                            Style::kHidden,
                            {IDC_SOT_GROUP_OUTPUT, 1, 22}});
        controls.push_back({IDC_SOT_RESERVE,
                            ControlKind::Static,
                            "",
                            0,
                            Style::kHidden,
                            {IDC_SOT_GROUP_OUTPUT, 1, 22}});
        controls.push_back({IDC_SOT_OVERFLOW,
                            ControlKind::Static,
                            ">>> Overflow! <<<",
                            0,
                            Style::kHidden,
                            {IDC_SOT_GROUP_OUTPUT, 2, 20}});
    }
    return controls;
}

}  // namespace

const DialogTemplate kQuadSfOnlineTemplate = OnlinePage(IDD_QUAD_SF_ONLINE);
const DialogTemplate kServFilterOnlineTemplate = OnlinePage(IDD_SERVFILTER_ONLINE);

const DialogTemplate kQuadSfOnlineRoutingTemplate{IDD_QUAD_SF_ONLINE_ROUTING, "Output A1",
                                                  RoutingTabControls(false), 2};
const DialogTemplate kServFilterOnlineRoutingTemplate{IDD_SERVFILTER_ONLINE_ROUTING, "Output A",
                                                      RoutingTabControls(true), 2};

}  // namespace koprana
