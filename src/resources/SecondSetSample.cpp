/*
 * Declares two sample windows and three property pages that put many control kinds side by side
 * for checking how they are drawn. The windows carry their own OK and Cancel, while the pages
 * leave such buttons to the sheet that holds them. Lists, trees, tabs and the drawing area have no
 * content here, so the code that opens the samples has to fill them.
 */
#include "resources/SecondSetSample.h"

#include "toolkit/WinTypes.h"

namespace koprana {

using namespace sample;

namespace {
// Shortens the button row hint for the tables below.
constexpr int kButtons = LayoutHint::kButtonRow;
// Group ids stay local because they serve only as layout parents here; they lie below the header's
// ids, which start at 1101.
constexpr int kGroupTree = 1090, kGroupTables = 1091, kGroupState = 1092, kGroupDrawing = 1093;
}  // namespace

// The two lists ask for 5 and 7 in the last layout value, together the same 12 as the tree in the
// other group.
const DialogTemplate kListsSampleTemplate{
    IDD_LISTS_SAMPLE,
    "Lists sample",
    {
        {kGroupTree, ControlKind::GroupBox, "Services"},
        {IDC_TREE, ControlKind::Tree, "", 0, Style::kCheckBoxes, {kGroupTree, -1, 34, 12}},
        {kGroupTables, ControlKind::GroupBox, "Cards"},
        {IDC_REPORT, ControlKind::ReportList, "Slots:", 0, 0, {kGroupTables, -1, 0, 5}},
        {IDC_GRID, ControlKind::Grid, "Programs:", 0, 0, {kGroupTables, -1, 0, 7}},
        {IDOK, ControlKind::Button, "OK", 0, Style::kDefault, {0, kButtons}},
        {IDCANCEL, ControlKind::Button, "Cancel", 0, 0, {0, kButtons}},
    },
    2};

// For a picture the text field holds a picture name, not a caption. The spin control directly
// follows the level field in the same row, and row 3 mixes pictures with two buttons to show them
// next to each other.
const DialogTemplate kControlsSampleTemplate{
    IDD_CONTROLS_SAMPLE,
    "Controls sample",
    {
        {IDC_TABS, ControlKind::Tab, ""},
        {kGroupState, ControlKind::GroupBox, "Settings"},
        {IDC_LEVEL, ControlKind::Edit, "Level (dBuV):", 3, Style::kNumber, {kGroupState, 1}},
        {IDC_LEVEL_SPIN, ControlKind::Spin, "", 0, 0, {kGroupState, 1}},
        {IDC_ATTENUATION, ControlKind::Slider, "Attenuation:", 0, 0, {kGroupState, 2, 24}},
        {IDC_LAMP_1, ControlKind::Picture, "lamp_green", 0, 0, {kGroupState, 3}},
        {IDC_LAMP_2, ControlKind::Picture, "lamp_red", 0, 0, {kGroupState, 3}},
        {IDC_LAMP_3, ControlKind::Picture, "lamp_grey", 0, 0, {kGroupState, 3}},
        {IDC_LAMP_4, ControlKind::Picture, "lamp_dark", 0, 0, {kGroupState, 3}},
        {IDC_CAM_STATE, ControlKind::Picture, "cam_green", 0, 0, {kGroupState, 3}},
        {IDC_MOVE_UP, ControlKind::Picture, "pos_up", 0, 0, {kGroupState, 3}},
        {IDC_MOVE_DOWN, ControlKind::Picture, "pos_down", 0, 0, {kGroupState, 3}},
        {IDC_UNKNOWN_PICTURE, ControlKind::Picture, "logo", 0, 0, {kGroupState, 3}},
        {IDC_UP_BUTTON, ControlKind::Button, "Pos++", 0, 0, {kGroupState, 3}},
        {IDC_DOWN_BUTTON, ControlKind::Button, "Pos--", 0, 0, {kGroupState, 3}},
        {IDC_TITLE_LABEL, ControlKind::Static, "CAM-Overview", 0, 0, {kGroupState, 4}},
        {IDC_COUNT_LABEL, ControlKind::Static, "12 Services", 0, 0, {kGroupState, 4}},
        {IDC_LINK_LABEL, ControlKind::Static, "Details ...", 0, Style::kNotify, {kGroupState, 4}},
        {kGroupDrawing, ControlKind::GroupBox, "Spectrum"},
        {IDC_SPECTRUM, ControlKind::OwnerDraw, "", 0, Style::kVScroll, {kGroupDrawing, -1, 44, 12}},
        {IDOK, ControlKind::Button, "OK", 0, Style::kDefault, {0, kButtons}},
        {IDCANCEL, ControlKind::Button, "Cancel", 0, 0, {0, kButtons}},
    }};

// The control ids of the three pages run on from 1130 without repeats, so they stay distinct when
// the pages share one sheet.
const DialogTemplate kSamplePageInput{
    IDD_SAMPLE_PAGE_INPUT,
    "Input",
    {
        {IDC_FREQUENCY, ControlKind::Edit, "&Frequency (MHz):", 6, Style::kNumber},
        {IDC_ACTIVE, ControlKind::CheckBox, "&Active"},
    }};

// Only the note is declared; a nested sheet would have to be added by the code that creates the
// page.
const DialogTemplate kSamplePageRouting{
    IDD_SAMPLE_PAGE_ROUTING,
    "Routing",
    {
        {IDC_ROUTE_NOTE, ControlKind::Static, "Settings of the two CAM slots:"},
    }};

// The check box style gives each service in the tree its own tick box.
const DialogTemplate kSamplePageCam{
    IDD_SAMPLE_PAGE_CAM,
    "CAM",
    {
        {IDC_SERVICES, ControlKind::Tree, "Services:", 0, Style::kCheckBoxes, {0, -1, 36, 5}},
    }};

}  // namespace koprana
