/*
 * Describes two dialogs as constant data: the NIT settings, and a window that shows a NIT with its
 * version, network id, name and table. The settings are split into three frames, and a control
 * joins one by naming the frame's id in its layout hint, while the analysis has no frames and
 * gives 0. Both grids use id 1669, and 2470 is likewise used in both dialogs, so an id has to be
 * looked up in the right window.
 */
#include "resources/NetworkDialogs.h"
#include "toolkit/WinTypes.h"

namespace koprana {

namespace {

// This frame has its own number in the header, 1860, whereas the network and grid frames continue
// from 2470 and come out as 2472 and 2473.
constexpr int kDynamic = IDC_NIT_DYNAMIC_GROUP;
constexpr int kNetwork = IDC_NIT_NETWORK_GROUP;
constexpr int kGridGroup = IDC_NIT_GRID_GROUP;
constexpr int kButtons = LayoutHint::kButtonRow;
// Gives the grids of both dialogs the same height.
constexpr int kGridRows = 16;

}  // namespace

// Two buttons start hidden: "Transmit project on TQ 7", which shares row 5 with the program and
// read buttons for the TQ 6, and "Read dynamic NIT" in the bottom row. Code that opens the dialog
// has to show them where they apply. The static check box stands outside the frames because its
// hint is left out.
const DialogTemplate kNitSettingsTemplate{
    IDD_NIT_SETTINGS,
    "Network (NIT)",
    {
        {IDC_NIT_STATIC, ControlKind::CheckBox, "Generate CABLE-NIT statically"},
        {kDynamic, ControlKind::GroupBox, "Generate dynamic CABLE-NIT with the TQ 6"},
        {IDC_NIT_TRANSFER,
         ControlKind::CheckBox,
         "Transfer CABLE-NIT from this transponder:",
         0,
         0,
         {kDynamic, 1}},
        {IDC_NIT_SOURCE, ControlKind::ComboBox, "", 0, 0, {kDynamic, 1, 22}},
        {IDC_NIT_PID, ControlKind::Edit, "PID:", 4, 0, {kDynamic, 2, 6}},
        {IDC_NIT_PID_HEX, ControlKind::Static, "hex", 0, 0, {kDynamic, 2}},
        {IDC_NIT_ALL_TRANSPONDERS,
         ControlKind::CheckBox,
         "Generate CABLE-NIT from all transponders",
         0,
         0,
         {kDynamic, 3}},
        {IDC_NIT_WITH_LCN, ControlKind::CheckBox, "incl. LCN-Information", 0, 0, {kDynamic, 4}},
        {IDC_NIT_LCN_EDITING, ControlKind::Button, "LCN-Editing", 0, 0, {kDynamic, 4}},
        {IDC_NIT_PROGRAM,
         ControlKind::Button,
         "Program NIT-Configuration in TQ 6",
         0,
         0,
         {kDynamic, 5}},
        {IDC_NIT_READ,
         ControlKind::Button,
         "Read NIT-Configuration out of TQ 6",
         0,
         0,
         {kDynamic, 5}},
        {IDC_NIT_TRANSMIT,
         ControlKind::Button,
         "Transmit project on TQ 7",
         0,
         Style::kHidden,
         {kDynamic, 5}},

        {kNetwork, ControlKind::GroupBox, ""},
        {IDC_NIT_REPLACE_NAME, ControlKind::CheckBox, "Replace network name:", 0, 0, {kNetwork, 1}},
        {IDC_NIT_NETWORK_NAME, ControlKind::Edit, "", 50, 0, {kNetwork, 1, 36}},
        {IDC_NIT_REPLACE_ID, ControlKind::CheckBox, "Replace network-ID:", 0, 0, {kNetwork, 2}},
        {IDC_NIT_NETWORK_ID, ControlKind::Edit, "", 4, 0, {kNetwork, 2, 6}},
        {IDC_NIT_ID_HEX, ControlKind::Static, "hex", 0, 0, {kNetwork, 2}},

        {kGridGroup, ControlKind::GroupBox, ""},
        {IDC_NIT_GRID_TITLE,
         ControlKind::Static,
         "Overview of the CABLE-NIT:",
         0,
         0,
         {kGridGroup, -1, 44}},
        {IDC_NIT_GRID, ControlKind::Grid, "", 0, 0, {kGridGroup, -1, 0, kGridRows}},
        {IDC_NIT_MOVE_LABEL, ControlKind::Static, "Move position: ", 0, 0, {kGridGroup, 3}},
        {IDC_NIT_POS_UP, ControlKind::Button, "Pos++", 0, 0, {kGridGroup, 3}},
        {IDC_NIT_POS_DOWN, ControlKind::Button, "Pos--", 0, 0, {kGridGroup, 3}},

        {IDC_NIT_ANALYSE,
         ControlKind::Button,
         "Read dynamic NIT",
         0,
         Style::kHidden,
         {0, kButtons}},
        {IDOK, ControlKind::Button, "&Close", 0, Style::kDefault, {0, kButtons}},
    }};

// Rows 1 to 3 pair a fixed caption with an empty text of its own id, so a value can be replaced
// without touching the caption. The captions share the width 16, which lines up the values beside
// them.
const DialogTemplate kNitAnalysisTemplate{
    IDD_NIT_ANALYSIS,
    "NIT analysis",
    {
        {IDC_NITA_VERSION_LABEL, ControlKind::Static, "Version:", 0, 0, {0, 1, 16}},
        {IDC_NITA_VERSION, ControlKind::Static, "", 0, 0, {0, 1, 30}},
        {IDC_NITA_NETWORK_ID_LABEL, ControlKind::Static, "Network-ID:", 0, 0, {0, 2, 16}},
        {IDC_NITA_NETWORK_ID, ControlKind::Static, "", 0, 0, {0, 2, 30}},
        {IDC_NITA_NETWORK_NAME_LABEL, ControlKind::Static, "Network name:", 0, 0, {0, 3, 16}},
        {IDC_NITA_NETWORK_NAME, ControlKind::Static, "", 0, 0, {0, 3, 52}},
        {IDC_NITA_GRID, ControlKind::Grid, "", 0, 0, {0, -1, 0, kGridRows}},
        {IDC_NITA_READ, ControlKind::Button, "Read NIT", 0, 0, {0, kButtons}},
        {IDOK, ControlKind::Button, "OK", 0, Style::kDefault, {0, kButtons}},
    }};

}  // namespace koprana
