/*
 * Describes the frame dialog of the transport-stream cards and the SI/PSI configuration dialogs
 * that go with it. The configuration exists in two variants, each with a sheet and a page
 * template; both pages take their controls from one builder, so they differ in dialog id only. The
 * templates set starting captions and visibility, and the dialogs fill in lists and values through
 * the shared control ids.
 */
#include "resources/QuadSheetTemplates.h"

#include "toolkit/WinTypes.h"

namespace koprana {

namespace {

constexpr unsigned kHidden = Style::kHidden;
constexpr int kButtons = LayoutHint::kButtonRow;

// Returns a fresh list on each call, one for each page template. A control added or changed here
// appears on both pages, and code written for the shared ids works with either. Drop and Pass have
// the same radio group number, 1, so choosing one clears the other. Their explanations are
// separate texts, the first on the row of its button and the second on the next row. The note on
// remapping to 1FFF starts hidden; in a transport stream that PID marks null packets, so remapping
// a PID to it removes the content from the output.
std::vector<ControlTemplate> ConfigPageControls() {
    const int sid = IDC_QC_GROUP_SID, remap = IDC_QC_GROUP_REMAP, cat = IDC_QC_GROUP_CAT,
              ts = IDC_QC_GROUP_TS_ID;
    return {
        {sid, ControlKind::GroupBox, "SID-Filter"},
        {IDC_QC_SI_PROCESSING, ControlKind::CheckBox, "SI-/PSI-Processing", 0, 0, {sid, 0}},
        {IDC_QC_UNREFERENCED, ControlKind::CheckBox, "transmit unreference PIDs", 0, 0, {sid, 0}},
        {IDC_QC_DROP, ControlKind::Radio, "Drop-Filter", 0, 0, {sid, 1}, 1},
        {IDC_QC_DROP_TEXT_1,
         ControlKind::Static,
         "transmits the complete input stream",
         0,
         0,
         {sid, 1, 38}},
        {IDC_QC_DROP_TEXT_2,
         ControlKind::Static,
         "without the services in the list",
         0,
         0,
         {sid, 2, 38}},
        {IDC_QC_PASS, ControlKind::Radio, "Pass-Filter", 0, 0, {sid, 3}, 1},
        {IDC_QC_PASS_TEXT_1,
         ControlKind::Static,
         "transmits only the services",
         0,
         0,
         {sid, 3, 38}},
        {IDC_QC_PASS_TEXT_2, ControlKind::Static, "in the list", 0, 0, {sid, 4, 38}},
        {IDC_QC_SERVICES_LABEL, ControlKind::Static, "Service-IDs:", 0, 0, {sid, 5, 12}},
        {IDC_QC_SERVICES, ControlKind::ComboBox, "", 0, 0, {sid, 5, 10}},
        {IDC_QC_SERVICES_HEX, ControlKind::Static, "hex.", 0, 0, {sid, 5, 4}},
        {IDC_QC_SERVICE_ADD, ControlKind::Button, "&Add", 0, 0, {sid, 5}},
        {IDC_QC_SERVICE_DELETE, ControlKind::Button, "&Delete", 0, 0, {sid, 5}},
        {remap, ControlKind::GroupBox, "PID-Remapping"},
        {IDC_QC_REMAPS, ControlKind::ComboBox, "PID-Remap:", 0, 0, {remap, 0, 16}},
        {IDC_QC_REMAPS_HEX, ControlKind::Static, "hex.", 0, 0, {remap, 0, 4}},
        {IDC_QC_REMAP_ADD, ControlKind::Button, "&Add", 0, 0, {remap, 0}},
        {IDC_QC_REMAP_DELETE, ControlKind::Button, "&Delete", 0, 0, {remap, 0}},
        {IDC_QC_REMAP_TO_NULL,
         ControlKind::Static,
         "PID-Filter = PID-Remap to 1FFF",
         0,
         kHidden,
         {remap, 1, 32}},
        {cat, ControlKind::GroupBox, "Parameter of the processed CA_descriptors()"},
        {IDC_QC_CAT, ControlKind::CheckBox, "CAT processing", 0, 0, {cat, 0}},
        {IDC_QC_CA_SYSTEM_ID, ControlKind::Edit, "CA_system_ID:", 4, 0, {cat, 1, 6}},
        {IDC_QC_OPERATOR_ID, ControlKind::Edit, "Operator_ID:", 4, 0, {cat, 1, 6}},
        {ts, ControlKind::GroupBox, "TS-Identification"},
        {IDC_QC_MANUAL, ControlKind::CheckBox, "manual insertion", 0, 0, {ts, 0}},
        {IDC_QC_TS_ID, ControlKind::Edit, "TS-ID:", 5, 0, {ts, 1, 6}},
        {IDC_QC_TS_ID_HEX, ControlKind::Static, "hex.", 0, 0, {ts, 1, 4}},
        {IDC_QC_ON_ID, ControlKind::Edit, "ON-ID:", 5, 0, {ts, 1, 6}},
        {IDC_QC_ON_ID_HEX, ControlKind::Static, "hex.", 0, 0, {ts, 1, 4}},
    };
}

}  // namespace

// Type and version are placeholders until a card is known, "Typ ?" and an empty text. The commands
// use group 0 and the button row, outside the card frame. Refresh status is there from the start
// but hidden, so showing it needs no new control.
const DialogTemplate kQuadSheetTemplate{
    IDD_QUAD_SHEET,
    "Betriebsdaten der x. Einsteckkarte",
    {
        {IDC_QS_GROUP_CARD, ControlKind::GroupBox, "Plug-in card"},
        {IDC_QS_TYPE, ControlKind::Static, "Typ ?", 0, 0, {IDC_QS_GROUP_CARD, 0, 24}},
        {IDC_QS_VERSION_LABEL, ControlKind::Static, "Version:", 0, 0, {IDC_QS_GROUP_CARD, 0, 8}},
        {IDC_QS_VERSION, ControlKind::Static, "", 0, 0, {IDC_QS_GROUP_CARD, 0, 10}},
        {IDC_QS_STATUS_LINE, ControlKind::Static, "", 0, 0, {0, -1, 50}},
        {IDC_QS_PROGRESS, ControlKind::Progress, "", 0, 0, {0, -1, 50}},
        {IDC_QS_READ, ControlKind::Button, "&Read card", 0, 0, {0, kButtons}},
        {IDC_QS_PROGRAM, ControlKind::Button, "&Program card", 0, 0, {0, kButtons}},
        {IDC_QS_RESET, ControlKind::Button, "Reset &card", 0, 0, {0, kButtons}},
        {IDC_QS_LOGBOOK, ControlKind::Button, "Logbook", 0, 0, {0, kButtons}},
        {IDC_QS_REFRESH_STATUS, ControlKind::Button, "&Refresh status", 0, kHidden, {0, kButtons}},
        {IDOK, ControlKind::Button, "&Close", 0, Style::kDefault, {0, kButtons}},
    }};

// Both sheets hold just a note; the settings are on the page templates. The note's id, 2560,
// equals IDC_QC_REMAP_TO_NULL on the page (counted up from 2550), so a control must be looked up
// in the dialog it belongs to.
const DialogTemplate kQuadSfConfigSheetTemplate{
    IDD_QUAD_SF_CONFIG_SHEET,
    "SI-/PSI-Configuration",
    {{IDC_QCS_NOTE, ControlKind::Static, "Service filter and PID remapping of each output:"}}};
const DialogTemplate kServFilterConfigSheetTemplate{
    IDD_SERVFILTER_CONFIG_SHEET,
    "SI-Configuration",
    {{IDC_QCS_NOTE, ControlKind::Static, "Service filter and PID remapping of each output:"}}};

// The title "Output" is the same for each use of the page, so telling several outputs apart is
// left to the code that creates the tabs.
const DialogTemplate kQuadSfConfigPageTemplate{IDD_QUAD_SF_CONFIG_PAGE, "Output",
                                               ConfigPageControls(), 2};
const DialogTemplate kServFilterConfigPageTemplate{IDD_SERVFILTER_CONFIG_PAGE, "Output",
                                                   ConfigPageControls(), 2};

}  // namespace koprana
