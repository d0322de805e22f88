/*
 * Describes a dialog that puts many kinds of controls side by side: text, number, password and
 * address fields, lists, check boxes, radios, progress and buttons. Four group boxes hold the
 * controls, and the button row lies outside them. The ids are private to this source file, so
 * other code can show the template but has no names for its controls.
 */
#include "resources/LayoutSample.h"

#include "toolkit/WinTypes.h"

namespace koprana {

namespace {

// Ids without a value count on from the one before. Each block starts at a fixed number, so an
// insertion shifts only the rest of its own block.
enum {
    IDC_GROUP_CONNECTION = 1001,
    IDC_GROUP_SELECTION,
    IDC_GROUP_OPTIONS,
    IDC_GROUP_PROGRESS,
    // The connection block runs from 1010 to 1014. The next block starts at 1020, so five more ids
    // fit before the numbers would collide.
    IDC_NAME = 1010,
    IDC_PASSWORD,
    IDC_PORT,
    IDC_TIMEOUT,
    IDC_ADDRESS,
    IDC_INTERFACE = 1020,
    IDC_CHANNEL,
    IDC_PROGRAMS,
    IDC_OUTPUTS,
    IDC_USB = 1030,
    IDC_SINGLE_STEP,
    IDC_FAST,
    IDC_SLOW,
    // The order of ids is not the order on screen: IDC_NOTES is 1042 and IDC_STATUS 1043, yet the
    // template lists the status first.
    IDC_STATE = 1040,
    IDC_DONE,
    IDC_NOTES,
    IDC_STATUS,
    IDC_APPLY = 1050,
};

// Takes the place of a row number in the layout and puts a control into the common button row.
constexpr int kButtons = LayoutHint::kButtonRow;

}  // namespace

// Styles are flags and can be joined, as the channel list shows by being editable and sorted at
// once. The limit of 5 on the port is a length and not a range: 65535 fits, but so does 99999.
// Both list boxes name row 5 and so stand next to each other; only the outputs allow several
// selections. The two baud radios share row 2 and the last value 1.
const DialogTemplate kLayoutSampleTemplate{
    IDD_LAYOUT_SAMPLE,
    "Layout sample",
    {
        {IDC_GROUP_CONNECTION, ControlKind::GroupBox, "Connection"},
        {IDC_NAME, ControlKind::Edit, "&Name:", 20, 0, {IDC_GROUP_CONNECTION}},
        {IDC_PASSWORD,
         ControlKind::Edit,
         "Pass&word:",
         15,
         Style::kPassword,
         {IDC_GROUP_CONNECTION}},
        {IDC_PORT, ControlKind::Edit, "&Port:", 5, Style::kNumber, {IDC_GROUP_CONNECTION, 1}},
        {IDC_TIMEOUT,
         ControlKind::Edit,
         "Time-out (ms):",
         5,
         Style::kNumber,
         {IDC_GROUP_CONNECTION, 1}},
        {IDC_ADDRESS, ControlKind::IpAddress, "&IP address:", 0, 0, {IDC_GROUP_CONNECTION}},

        {IDC_GROUP_SELECTION, ControlKind::GroupBox, "Selection"},
        {IDC_INTERFACE, ControlKind::ComboBox, "I&nterface:", 0, 0, {IDC_GROUP_SELECTION}},
        {IDC_CHANNEL,
         ControlKind::ComboBox,
         "&Channel:",
         0,
         Style::kEditable | Style::kSort,
         {IDC_GROUP_SELECTION}},
        {IDC_PROGRAMS, ControlKind::ListBox, "Pro&grams:", 0, 0, {IDC_GROUP_SELECTION, 5, 14}},
        {IDC_OUTPUTS,
         ControlKind::ListBox,
         "&Outputs:",
         0,
         Style::kMultiple,
         {IDC_GROUP_SELECTION, 5, 14}},

        {IDC_GROUP_OPTIONS, ControlKind::GroupBox, "Options"},
        {IDC_USB, ControlKind::CheckBox, "&USB", 0, 0, {IDC_GROUP_OPTIONS}},
        {IDC_SINGLE_STEP,
         ControlKind::CheckBox,
         "&Single step",
         0,
         Style::kDisabled,
         {IDC_GROUP_OPTIONS}},
        {IDC_FAST, ControlKind::Radio, "19200 baud", 0, 0, {IDC_GROUP_OPTIONS, 2}, 1},
        {IDC_SLOW, ControlKind::Radio, "9600 baud", 0, 0, {IDC_GROUP_OPTIONS, 2}, 1},

        {IDC_GROUP_PROGRESS, ControlKind::GroupBox, "Progress"},
        {IDC_STATE, ControlKind::Static, "Reading the base-unit ...", 0, 0, {IDC_GROUP_PROGRESS}},
        {IDC_DONE, ControlKind::Progress, "Done:", 0, 0, {IDC_GROUP_PROGRESS}},
        {IDC_STATUS, ControlKind::Edit, "Status:", 0, Style::kReadOnly, {IDC_GROUP_PROGRESS}},
        {IDC_NOTES, ControlKind::Edit, "No&tes:", 0, Style::kMultiline, {IDC_GROUP_PROGRESS}},

        {IDC_APPLY, ControlKind::Button, "&Apply", 0, 0, {0, kButtons}},
        {IDOK, ControlKind::Button, "OK", 0, Style::kDefault, {0, kButtons}},
        {IDCANCEL, ControlKind::Button, "Cancel", 0, 0, {0, kButtons}},
    },
    2};

}  // namespace koprana
