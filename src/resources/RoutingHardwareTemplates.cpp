/*
 * Describes three hardware pages for transport-stream cards as constant tables: a router, a
 * service filter and a transcoder. Each entry gives an id, a control kind, a caption and a layout
 * hint whose first value is the id of the group box it belongs to. The tables set just the
 * starting state. Combo box choices, current values and later changes to captions or visibility
 * have to come from the code that runs the pages, which reaches the controls by id.
 */
#include "resources/RoutingTemplates.h"
#include "toolkit/WinTypes.h"

namespace koprana {

namespace {
constexpr unsigned kDisabled = Style::kDisabled;
constexpr unsigned kHidden = Style::kHidden;
}  // namespace

// Ports are laid out by explicit rows: 0 and 1 for the inputs, 2 and 3 for outputs C and D, each
// output label sharing its row with its combo box. The D ids come before the C ids in the enum
// (2484 and 2485), so neither id order nor entry order may be taken for the other.
const DialogTemplate kRouterHardwareTemplate{
    IDD_ROUTER_HARDWARE,
    "Hardware configuration",
    {
        {IDC_RH_GROUP_TUNER, ControlKind::GroupBox, "Tuner"},
        {IDC_RH_TUNER_A, ControlKind::ComboBox, "Input A:", 0, 0, {IDC_RH_GROUP_TUNER, -1, 10}},
        {IDC_RH_TUNER_B,
         ControlKind::ComboBox,
         "Input B:",
         0,
         kDisabled,
         {IDC_RH_GROUP_TUNER, -1, 10}},
        {IDC_RH_GROUP_ASI, ControlKind::GroupBox, "ASI"},
        {IDC_RH_GLOBAL,
         ControlKind::CheckBox,
         "Global SDTother/EITother-Processing",
         0,
         0,
         {IDC_RH_GROUP_ASI}},
        {IDC_RH_MODE, ControlKind::ComboBox, "Mode:", 0, kHidden, {IDC_RH_GROUP_ASI, -1, 28}},
        {IDC_RH_GROUP_PORTS, ControlKind::GroupBox, "Port-Assignment"},
        {IDC_RH_LABEL_INPUT_C, ControlKind::Static, "Input C", 0, 0, {IDC_RH_GROUP_PORTS, 0, 14}},
        {IDC_RH_LABEL_BYPASS, ControlKind::Static, "Bypass", 0, 0, {IDC_RH_GROUP_PORTS, 0, 10}},
        {IDC_RH_LABEL_INPUT, ControlKind::Static, "Input D", 0, 0, {IDC_RH_GROUP_PORTS, 1, 14}},
        {IDC_RH_LABEL_C, ControlKind::Static, "Output C", 0, 0, {IDC_RH_GROUP_PORTS, 2, 14}},
        {IDC_RH_BYPASS_C, ControlKind::ComboBox, "", 0, 0, {IDC_RH_GROUP_PORTS, 2, 10}},
        {IDC_RH_LABEL_D, ControlKind::Static, "Output D", 0, 0, {IDC_RH_GROUP_PORTS, 3, 14}},
        {IDC_RH_BYPASS_D, ControlKind::ComboBox, "", 0, 0, {IDC_RH_GROUP_PORTS, 3, 10}},
    }};

// Input B starts disabled as on the router page, while both option boxes start enabled and can be
// changed by the user.
const DialogTemplate kServFilterHardwareTemplate{
    IDD_SERVFILTER_HARDWARE,
    "Hardware configuration",
    {
        {IDC_SH_GROUP_TUNER, ControlKind::GroupBox, "Tuner"},
        {IDC_SH_TUNER_A, ControlKind::ComboBox, "Input A:", 0, 0, {IDC_SH_GROUP_TUNER, -1, 10}},
        {IDC_SH_TUNER_B,
         ControlKind::ComboBox,
         "Input B:",
         0,
         kDisabled,
         {IDC_SH_GROUP_TUNER, -1, 10}},
        {IDC_SH_GROUP_OPTIONS, ControlKind::GroupBox, "Options"},
        {IDC_SH_CI,
         ControlKind::CheckBox,
         "CI-Hardware (Version >= 40.xx)",
         0,
         0,
         {IDC_SH_GROUP_OPTIONS}},
        {IDC_SH_CASCADE, ControlKind::CheckBox, "CAM-Cascade", 0, 0, {IDC_SH_GROUP_OPTIONS}},
    }};

// Each combo box and check box is disabled, which makes the page display-only. Inputs B to D have
// no names of their own: IDC_TH_TUNER_A + 1 to + 3 give 2861 to 2863, and 2864 is already
// IDC_TH_CI, so a fifth input would collide.
const DialogTemplate kTcHardwareTemplate{
    IDD_TC_HARDWARE,
    "Hardware information",
    {
        {IDC_TH_GROUP_TUNER, ControlKind::GroupBox, "Tuner"},
        {IDC_TH_TUNER_A,
         ControlKind::ComboBox,
         "Input A:",
         0,
         kDisabled,
         {IDC_TH_GROUP_TUNER, -1, 10}},
        {IDC_TH_TUNER_A + 1,
         ControlKind::ComboBox,
         "Input B:",
         0,
         kDisabled,
         {IDC_TH_GROUP_TUNER, -1, 10}},
        {IDC_TH_TUNER_A + 2,
         ControlKind::ComboBox,
         "Input C:",
         0,
         kDisabled,
         {IDC_TH_GROUP_TUNER, -1, 10}},
        {IDC_TH_TUNER_A + 3,
         ControlKind::ComboBox,
         "Input D:",
         0,
         kDisabled,
         {IDC_TH_GROUP_TUNER, -1, 10}},
        {IDC_TH_GROUP_OPTIONS, ControlKind::GroupBox, "Options"},
        {IDC_TH_CI, ControlKind::CheckBox, "CI-Interface", 0, kDisabled, {IDC_TH_GROUP_OPTIONS}},
        {IDC_TH_AC3, ControlKind::CheckBox, "AC3-Decoder", 0, kDisabled, {IDC_TH_GROUP_OPTIONS}},
    }};

}  // namespace koprana
