/*
 * Builds the templates of the TSR configuration: an outer page, the tab with the settings of one
 * output, and the CAT dialog. kRows holds what differs between the SI/PSI tables;
 * MakeTsrTabTemplate turns each row into a line of controls, then adds the groups below the
 * tables. The index of a row does three jobs: it selects the row's data, goes into TsrRowControlId
 * to form the ids, and is compared with TSR_ constants for special cases. kRows must therefore
 * stay in the order of those constants.
 */
#include <string>

#include "resources/RoutingTemplates.h"
#include "toolkit/WinTypes.h"

namespace koprana {

namespace {

constexpr unsigned kDisabled = Style::kDisabled;

// source, pid and rate tell whether the table has that field at all; the two styles only set how
// an existing field starts. PMT has neither source nor PID, so its styles have no effect. The rate
// and the priority have no style here: their exceptions are in the loop that builds the lines.
struct RowText {
    const char* label;
    bool source, pid, rate;
    unsigned sourceStyle, pidStyle;
};

// Display-only fields follow other rows: their controls start disabled.
constexpr RowText kRows[TSR_ROW_COUNT] = {
    {"PAT", true, true, true, 0, kDisabled},
    {"PMT", false, false, true, 0, 0},
    {"CAT", true, true, true, 0, 0},
    {"SDTactual", true, true, true, 0, kDisabled},
    {"SDTother", true, true, true, 0, kDisabled},
    {"BAT", true, true, true, kDisabled, kDisabled},
    {"NIT", true, true, true, 0, 0},
    {"EITactual (pf)", true, true, true, 0, 0},
    {"EITactual (sch)", true, true, true, kDisabled, kDisabled},
    {"EITother (pf)", true, true, true, 0, kDisabled},
    {"EITother (sch)", true, true, true, kDisabled, kDisabled},
    {"TDT/TOT", true, true, false, 0, kDisabled},
};

// Controls enter the template in the order of the add calls, and the row numbers in the layout
// start again at 0 in each frame.
DialogTemplate MakeTsrTabTemplate() {
    DialogTemplate t{IDD_TSR_TAB, "Output", {}, 2};
    auto add = [&t](const ControlTemplate& c) { t.controls.push_back(c); };
    const int g = IDC_TSR_GROUP_TABLES;
    add({g, ControlKind::GroupBox, "SI-/PSI-Tables"});
    // An empty cell above the label column, so that the headings begin over the source column. The
    // fillers all have id 0, so the id cannot tell them apart.
    add({0, ControlKind::Static, "", 0, 0, {g, 0, 15}});
    add({IDC_TSR_HEAD_SOURCE, ControlKind::Static, "Source", 0, 0, {g, 0, 11}});
    add({IDC_TSR_HEAD_PID, ControlKind::Static, "PID", 0, 0, {g, 0, 4}});
    add({IDC_TSR_PID_BASE, ControlKind::Button, "[hex]", 0, 0, {g, 0}});
    add({IDC_TSR_RATE_LABEL, ControlKind::Static, "Repeat rates [ms]", 0, 0, {g, 0, 17}});
    for (int r = 0; r < TSR_ROW_COUNT; ++r) {
        const RowText& row = kRows[r];
        const int line = r + 1;
        add({TsrRowControlId(r, TSR_LABEL), ControlKind::Static, row.label, 0, 0, {g, line, 17}});
        // A missing source or PID is replaced by a blank text so that the fields after it keep
        // their columns. On the PMT line two blanks come before the rate.
        if (row.source)
            add({TsrRowControlId(r, TSR_SOURCE),
                 ControlKind::ComboBox,
                 "",
                 0,
                 row.sourceStyle,
                 {g, line, 11}});
        else
            add({0, ControlKind::Static, " ", 0, 0, {g, line, 17}});
        // The BAT PID field is the one without the five-character limit.
        if (row.pid)
            add({TsrRowControlId(r, TSR_PID),
                 ControlKind::Edit,
                 "",
                 r == TSR_BAT ? 0 : 5,
                 row.pidStyle,
                 {g, line, 10}});
        else
            add({0, ControlKind::Static, " ", 0, 0, {g, line, 14}});
        // A missing rate needs no blank, because nothing follows it: the TDT/TOT line ends with
        // its PID. Only EITother (sch) starts with the rate disabled; EITactual (sch) has it
        // enabled although its source and PID are not.
        if (row.rate)
            add({TsrRowControlId(r, TSR_RATE),
                 ControlKind::Edit,
                 "",
                 5,
                 r == TSR_EIT_OTHER_SCH ? kDisabled : 0u,
                 {g, line, 7}});
        // Only the two EITother lines have a priority, with ids of their own instead of ones from
        // TsrRowControlId. The box starts enabled for pf and disabled for sch.
        if (r == TSR_EIT_OTHER_PF || r == TSR_EIT_OTHER_SCH) {
            const bool pf = r == TSR_EIT_OTHER_PF;
            add({pf ? IDC_TSR_PRIORITY_LABEL_PF : IDC_TSR_PRIORITY_LABEL_SCH,
                 ControlKind::Static,
                 "Priority",
                 0,
                 0,
                 {g, line, 8}});
            add({pf ? IDC_TSR_PRIORITY_PF : IDC_TSR_PRIORITY_SCH,
                 ControlKind::ComboBox,
                 "",
                 0,
                 pf ? 0u : kDisabled,
                 {g, line, 9}});
        }
    }
    add({IDC_TSR_RATE_MODE, ControlKind::ComboBox, "Repeat rates:", 0, 0, {g, 14, 9}});
    add({IDC_TSR_STANDARD_RATES, ControlKind::Button, "Set standard repeat rates", 0, 0, {g, 14}});

    const int s = IDC_TSR_GROUP_SETTINGS;
    add({s, ControlKind::GroupBox, "Processing"});
    add({IDC_TSR_BUFFER_SI, ControlKind::CheckBox, "Buffering of the SI-/PSI-Tables", 0, 0, {s}});
    add({IDC_TSR_PROCESS_SI, ControlKind::CheckBox, "SI-/PSI-Processing", 0, 0, {s}});
    add({IDC_TSR_BUFFER_NIT, ControlKind::CheckBox, "Buffering of the NIT", 0, 0, {s}});
    add({IDC_TSR_PROCESS_NIT, ControlKind::CheckBox, "NIT-Processing", 0, 0, {s}});
    add({IDC_TSR_BUFFER_EIT, ControlKind::CheckBox, "Buffering of the EIT", 0, 0, {s}});
    add({IDC_TSR_PROCESS_EIT, ControlKind::CheckBox, "EIT-Processing", 0, 0, {s}});
    // This box has no text of its own; the button beside it serves as its caption. Both name row 6
    // explicitly to share a line, unlike the six boxes above. The button starts disabled.
    add({IDC_TSR_PROCESS_CAT, ControlKind::CheckBox, "", 0, 0, {s, 6, 3}});
    add({IDC_TSR_CAT_CONFIG, ControlKind::Button, "CAT-Configuration", 0, kDisabled, {s, 6}});

    const int i = IDC_TSR_GROUP_ID;
    add({i, ControlKind::GroupBox, "Output identification"});
    add({IDC_TSR_MANUAL, ControlKind::CheckBox, "manual insertion", 0, 0, {i, 0}});
    add({IDC_TSR_ID_BASE, ControlKind::Button, "hex.\n\nhex.", 0, 0, {i, 0}});
    // TS-ID and ON-ID are 16-bit numbers in DVB, at most 65535, so five characters are enough in
    // decimal and in hex. Both fields start disabled.
    add({IDC_TSR_TS_ID, ControlKind::Edit, "TS-ID:", 5, kDisabled, {i, 1, 7}});
    add({IDC_TSR_ON_ID, ControlKind::Edit, "ON-ID:", 5, kDisabled, {i, 2, 7}});

    const int f = IDC_TSR_GROUP_FILE;
    add({f, ControlKind::GroupBox, "TSR-Configuration file"});
    add({IDC_TSR_LOAD,
         ControlKind::Button,
         "Load TSR-Configuration (incl. SID/PID-Filter)",
         0,
         0,
         {f}});
    add({IDC_TSR_SAVE,
         ControlKind::Button,
         "Save TSR-Configuration (incl. SID/PID-Filter)",
         0,
         0,
         {f}});
    return t;
}

}  // namespace

// The outer page: its heading above the inner sheet of output tabs.
const DialogTemplate kTsrConfigTemplate{
    IDD_TSR_CONFIG, "TSR-Configuration", {{0, ControlKind::Static, "TSR-Configuration"}}};
// Runs during static initialization. kRows is constexpr and therefore ready before it, whatever
// the order of the other initializers.
const DialogTemplate kTsrTabTemplate = MakeTsrTabTemplate();

// The inputs take four consecutive ids, so the id minus IDC_CAT_INPUT_A is the input number 0-3.
// The two lists have Add and Delete buttons with the same texts; only the ids and frames tell them
// apart.
const DialogTemplate kCatConfigTemplate{
    IDD_CAT_CONFIG,
    "CAT-Configuration",
    {
        {IDC_CAT_GROUP_INPUT, ControlKind::GroupBox, "Input"},
        {IDC_CAT_INPUT_A, ControlKind::Radio, "Input A", 0, 0, {IDC_CAT_GROUP_INPUT, 0}, 249},
        {IDC_CAT_INPUT_A + 1, ControlKind::Radio, "Input B", 0, 0, {IDC_CAT_GROUP_INPUT, 0}, 249},
        {IDC_CAT_INPUT_A + 2, ControlKind::Radio, "Input C", 0, 0, {IDC_CAT_GROUP_INPUT, 0}, 249},
        {IDC_CAT_INPUT_A + 3, ControlKind::Radio, "Input D", 0, 0, {IDC_CAT_GROUP_INPUT, 0}, 249},
        {IDC_CAT_GROUP_CA, ControlKind::GroupBox, "Pass-Filter CA_system_ID"},
        {IDC_CAT_CA_LIST,
         ControlKind::ComboBox,
         "CA_system_ID:",
         0,
         Style::kSort,
         {IDC_CAT_GROUP_CA, 0, 14}},
        {IDC_CAT_CA_ADD, ControlKind::Button, "&Add", 0, 0, {IDC_CAT_GROUP_CA, 1}},
        {IDC_CAT_CA_DELETE, ControlKind::Button, "&Delete", 0, 0, {IDC_CAT_GROUP_CA, 1}},
        {IDC_CAT_GROUP_OP, ControlKind::GroupBox,
         "Parameter of the CA-Descriptors() to be modified"},
        {IDC_CAT_OP_LIST,
         ControlKind::ComboBox,
         "CA_system_ID (Operator_ID)",
         0,
         Style::kSort,
         {IDC_CAT_GROUP_OP, 0, 16}},
        {IDC_CAT_OP_ADD, ControlKind::Button, "&Add", 0, 0, {IDC_CAT_GROUP_OP, 1}},
        {IDC_CAT_OP_DELETE, ControlKind::Button, "&Delete", 0, 0, {IDC_CAT_GROUP_OP, 1}},
        {IDOK, ControlKind::Button, "&Close", 0, Style::kDefault, {0, LayoutHint::kButtonRow}},
    }};

}  // namespace koprana
