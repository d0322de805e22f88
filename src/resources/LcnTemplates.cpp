/*
 * Describes three dialogs as constant data: an editor with a selection table and a planned table,
 * the data input for one program, and an import window. A template holds the dialog id, the title
 * and a list of controls, and a control's last braces say which group box and row it belongs to,
 * with 0 as the group for controls outside a frame. In these lists a group box comes before the
 * controls that name it. Control ids are unique only within one dialog: 2277 is the Edit LCN
 * button in the editor but the name field in the input.
 */
#include "resources/NetworkDialogs.h"
#include "toolkit/WinTypes.h"

namespace koprana {

namespace {

// The frame ids double as the group value in the layout hints, so a control moves to another frame
// by changing that value alone. Only the first has a written number in the header, 2290; the next
// two follow as 2291 and 2292 and shift if an enumerator is inserted between them.
constexpr int kSelection = IDC_LCN_GROUP_SELECTION;
constexpr int kPlanned = IDC_LCN_GROUP_PLANNED;
constexpr int kMode = IDC_LCN_GROUP_MODE;
constexpr int kButtons = LayoutHint::kButtonRow;
// Shared by both editor grids and by the import tree and grid, so changing it resizes two dialogs.
constexpr int kGridRows = 24;

}  // namespace

// The mode frame is itself placed in row 4 of the planned frame, and the two radio buttons name
// the mode frame, so the nesting is two levels deep. Close is the only control with the default
// style.
const DialogTemplate kLcnEditorTemplate{
    IDD_LCN_EDITOR,
    "LCN-Editing",
    {
        {kSelection, ControlKind::GroupBox, ""},
        {IDC_LCN_SELECTION_LABEL, ControlKind::Static, "LCN-Selection:", 0, 0, {kSelection, 1}},
        {IDC_LCN_DATABASE_TEXT,
         ControlKind::Static,
         "(../Satelliten/lcn_database.dat)",
         0,
         0,
         {kSelection, 1}},
        {IDC_LCN_SELECTION_GRID, ControlKind::Grid, "", 0, 0, {kSelection, -1, 0, kGridRows}},
        {IDC_LCN_ADD_PROGRAM, ControlKind::Button, "&Add program", 0, 0, {kSelection, 3}},
        {IDC_LCN_EDIT_PROGRAM, ControlKind::Button, "&Edit program", 0, 0, {kSelection, 3}},
        {IDC_LCN_DELETE_PROGRAM, ControlKind::Button, "&Delete program", 0, 0, {kSelection, 3}},
        {IDC_LCN_IMPORT, ControlKind::Button, "&Import programs", 0, 0, {kSelection, 4}},
        {IDC_LCN_HEX_FORMAT, ControlKind::CheckBox, "hexadecimal format", 0, 0, {kSelection, 4}},
        {IDC_LCN_ASSUME, ControlKind::Button, "&>> assume >>", 0, 0, {kSelection, 5}},

        {kPlanned, ControlKind::GroupBox, ""},
        {IDC_LCN_PLANNED_LABEL, ControlKind::Static, "Planned LCN-Table:", 0, 0, {kPlanned, 1, 32}},
        {IDC_LCN_PLANNED_GRID, ControlKind::Grid, "", 0, 0, {kPlanned, -1, 0, kGridRows}},
        {IDC_LCN_EDIT_LCN, ControlKind::Button, "Edit &LCN", 0, 0, {kPlanned, 3}},
        {IDC_LCN_DELETE_PLANNED, ControlKind::Button, "Delete &program", 0, 0, {kPlanned, 3}},
        {IDC_LCN_MOVE_LABEL, ControlKind::Static, "Move program:", 0, 0, {kPlanned, 3}},
        {IDC_LCN_POS_UP, ControlKind::Button, "Pos++", 0, 0, {kPlanned, 3}},
        {IDC_LCN_POS_DOWN, ControlKind::Button, "Pos--", 0, 0, {kPlanned, 3}},
        {kMode, ControlKind::GroupBox, "LCN-Mode", 0, 0, {kPlanned, 4}},
        {IDC_LCN_MODE_NORDIG, ControlKind::Radio, "NorDig v1", 0, 0, {kMode, 1}, 1},
        {IDC_LCN_MODE_IEC, ControlKind::Radio, "IEC 62216-1", 0, 0, {kMode, 1}, 1},

        {IDOK, ControlKind::Button, "&Close", 0, Style::kDefault, {0, kButtons}},
    },
    2};

// The edit fields and the type list carry their captions as their own text instead of using
// separate label controls. A "hex." label shares the row of its field, so the pair must keep the
// same row number, such as 3 for the service id.
const DialogTemplate kLcnInputTemplate{
    IDD_LCN_INPUT,
    "Data input",
    {
        {IDC_LCN_INPUT_NAME, ControlKind::Edit, "Program name:", 30, 0, {0, -1, 30}},
        {IDC_LCN_INPUT_TYPE, ControlKind::ComboBox, "Type:", 0, 0, {0, -1, 12}},
        {IDC_LCN_INPUT_SERVICE_ID, ControlKind::Edit, "Service-ID:", 5, 0, {0, 3, 8}},
        {IDC_LCN_INPUT_SERVICE_UNIT, ControlKind::Static, "hex.", 0, 0, {0, 3}},
        {IDC_LCN_INPUT_TS_ID, ControlKind::Edit, "TS-ID:", 5, 0, {0, 4, 8}},
        {IDC_LCN_INPUT_TS_UNIT, ControlKind::Static, "hex.", 0, 0, {0, 4}},
        {IDC_LCN_INPUT_ON_ID, ControlKind::Edit, "ON-ID:", 5, 0, {0, 5, 8}},
        {IDC_LCN_INPUT_ON_UNIT, ControlKind::Static, "hex.", 0, 0, {0, 5}},
        {IDOK, ControlKind::Button, "OK", 0, Style::kDefault, {0, kButtons}},
        {IDCANCEL, ControlKind::Button, "Cancel", 0, 0, {0, kButtons}},
    }};

// Neither button in the bottom row has the default style, and the import action uses IDOK while
// Close uses IDCANCEL. The read button has id 3, directly after the Win32 values 1 and 2 of those
// two, so IDABORT, which is also 3, can't be used here.
const DialogTemplate kLcnImportTemplate{
    IDD_LCN_IMPORT,
    "LCN-Import",
    {
        {IDC_LCN_IMPORT_TREE_GROUP, ControlKind::GroupBox,
         "TP-Selection for reading LCN-Informations"},
        {IDC_LCN_IMPORT_TREE,
         ControlKind::Tree,
         "",
         0,
         Style::kCheckBoxes,
         {IDC_LCN_IMPORT_TREE_GROUP, -1, 30, kGridRows}},
        {IDC_LCN_IMPORT_READ,
         ControlKind::Button,
         "&Read LCN-Informations",
         0,
         0,
         {IDC_LCN_IMPORT_TREE_GROUP, 2}},
        {IDC_LCN_IMPORT_GROUP, ControlKind::GroupBox, "Read in LCN-Informations"},
        {IDC_LCN_IMPORT_GRID,
         ControlKind::Grid,
         "",
         0,
         0,
         {IDC_LCN_IMPORT_GROUP, -1, 0, kGridRows}},
        {IDC_LCN_IMPORT_STATUS, ControlKind::Static, "", 0, 0, {IDC_LCN_IMPORT_GROUP, 3, 30}},
        {IDC_LCN_IMPORT_NAME, ControlKind::Static, "", 0, 0, {IDC_LCN_IMPORT_GROUP, 3, 22}},
        {IDC_LCN_IMPORT_WHERE, ControlKind::Static, "", 0, 0, {IDC_LCN_IMPORT_GROUP, 3, 22}},
        {IDOK, ControlKind::Button, "&Import LCN-Informations", 0, 0, {0, kButtons}},
        {IDCANCEL, ControlKind::Button, "&Close", 0, 0, {0, kButtons}},
    },
    2};

}  // namespace koprana
