#pragma once

#include <string>
#include <vector>

namespace koprana {

// Kinds of control the window model knows. The renderer draws each kind generically.
enum class ControlKind {
    Static,  // text label; may carry its own colours (a colour label)
    Edit,    // single- or multi-line text field
    Button,  // push button
    CheckBox,
    Radio,     // radio button; buttons with one `radioGroup` exclude each other
    GroupBox,  // frame with a caption around the controls whose hint names it
    ComboBox,  // drop-down list, or drop-down with an edit field (Style::kEditable)
    ListBox,
    Progress,
    IpAddress,   // four numbers 0-255, or blank
    ReportList,  // list with columns
    Tree,        // tree with optional check boxes and per-item colours
    Grid,        // rows and columns of cells with fixed heading rows/columns
    Tab,         // a row of tabs
    Spin,        // up-down buttons
    Slider,
    Picture,    // shows one of a set of bitmaps
    OwnerDraw,  // an area the window paints itself, with an optional vertical scroll bar
};

// Style bits of a control in a template.
namespace Style {
constexpr unsigned kReadOnly = 1u << 0;     // edit; check box: shows only what the program sets
constexpr unsigned kPassword = 1u << 1;     // edit
constexpr unsigned kMultiline = 1u << 2;    // edit
constexpr unsigned kNumber = 1u << 3;       // edit: the user can type digits only
constexpr unsigned kSort = 1u << 4;         // combo box, list box
constexpr unsigned kEditable = 1u << 5;     // combo box with an edit field
constexpr unsigned kMultiple = 1u << 6;     // list box with multiple selection
constexpr unsigned kDisabled = 1u << 7;     // starts disabled
constexpr unsigned kHidden = 1u << 8;       // starts hidden
constexpr unsigned kDefault = 1u << 9;      // the default push button (Enter)
constexpr unsigned kAutoCheck = 1u << 10;   // check box: unused (check boxes always toggle)
constexpr unsigned kCentered = 1u << 11;    // static text: centred
constexpr unsigned kCheckBoxes = 1u << 12;  // tree: items have check boxes
constexpr unsigned kVScroll = 1u << 13;     // owner-drawn area: vertical scroll bar
constexpr unsigned kNotify = 1u << 14;      // static text: reports clicks
constexpr unsigned kVertical = 1u << 15;    // slider
}  // namespace Style

// Where a control goes. The renderer lays out each group as a column of lines; controls of
// one group with the same `row` share a line, in template order.
struct LayoutHint {
    int group = 0;   // id of the group box the control sits in; 0: the window itself
    int row = -1;    // -1: a line of its own; kButtonRow: the buttons row at the bottom
    int width = 0;   // preferred width in characters; 0: the kind's default
    int height = 0;  // visible lines of lists and multi-line edits; 0: the kind's default

    static constexpr int kButtonRow = -2;
};

struct ControlTemplate {
    int id = 0;
    ControlKind kind = ControlKind::Static;
    std::string label;  // the caption of buttons and group boxes, the text of statics,
                        // the label shown in front of fields
    int limit = 0;      // edit: maximum characters the user can type (0: none)
    unsigned style = 0;
    LayoutHint hint;
    int radioGroup = 0;  // radio buttons: buttons with the same number exclude each other
};

struct DialogTemplate {
    int id = 0;
    std::string caption;
    std::vector<ControlTemplate> controls;
    int columns = 1;  // the renderer may place the top-level groups in this many columns
};

}  // namespace koprana
