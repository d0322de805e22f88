/*
 * Describes two dialogs as plain data: a frame with the card's type, version, progress and
 * buttons, and a channel page with its input, audio, output and status groups. Each entry gives an
 * id, a kind and a text, then where needed a number, style bits and a layout hint. The hint starts
 * with the id of the group box the control sits in, or 0 for none, followed by a row and a width.
 * Entries with the same group and row number belong on one line, in the order listed.
 */
#include "resources/AdrTwinTemplates.h"

#include "toolkit/WinTypes.h"

namespace koprana {

namespace {

// These ids serve twice on the channel page: as the id of the group box itself and as the first
// value in the layout hint of its members. Both uses have to name the same id, or the members no
// longer belong to their box.
constexpr int kInput = IDC_AT_GROUP_INPUT;
constexpr int kAudio = IDC_AT_GROUP_AUDIO;
constexpr int kOutput = IDC_AT_GROUP_OUTPUT;
constexpr int kStatus = IDC_AT_GROUP_STATUS;
constexpr unsigned kHidden = Style::kHidden;
constexpr unsigned kDisabled = Style::kDisabled;
constexpr unsigned kReadOnly = Style::kReadOnly;
constexpr int kButtons = LayoutHint::kButtonRow;

}  // namespace

// The type, version and status line start as empty texts, and the title carries a literal x where
// a card number belongs. Close has the default style, so the default action is neither reading nor
// programming the card.
const DialogTemplate kAdrTwinSheetTemplate{
    IDD_ADR_TWIN_SHEET,
    "Betriebsdaten der x. Einsteckkarte",
    {
        {IDC_AT_GROUP_CARD, ControlKind::GroupBox, "Plug-in card"},
        {IDC_AT_TYPE, ControlKind::Static, "", 0, 0, {IDC_AT_GROUP_CARD, 0, 18}},
        {IDC_AT_VERSION, ControlKind::Static, "", 0, 0, {IDC_AT_GROUP_CARD, 0, 10}},
        {IDC_AT_STATUS_LINE, ControlKind::Static, "", 0, 0, {0, -1, 40}},
        {IDC_AT_PROGRESS, ControlKind::Progress, "", 0, 0, {0, -1, 40}},
        {IDC_AT_READ, ControlKind::Button, "&Read card", 0, 0, {0, kButtons}},
        {IDC_AT_PROGRAM, ControlKind::Button, "&Program card", 0, 0, {0, kButtons}},
        {IDOK, ControlKind::Button, "&Close", 0, Style::kDefault, {0, kButtons}},
    }};

// Two lines hold alternatives with one of them hidden at the start. In input row 0 the name edit
// is hidden and the name label is visible, both 22 wide. In row 1 the two frequency captions are
// both 16 wide and only the SAT one is visible. The frequency field has an empty text of its own
// because its caption is a separate control that can be exchanged. Both frequency edits and the PS
// name start disabled.
const DialogTemplate kAdrTwinPageTemplate{
    IDD_ADR_TWIN_PAGE,
    "Channel A",
    {
        {kInput, ControlKind::GroupBox, "Input"},
        {IDC_AT_NAME_EDIT, ControlKind::Edit, "Program:", 20, kHidden, {kInput, 0, 22}},
        {IDC_AT_NAME_LABEL, ControlKind::Static, "", 0, 0, {kInput, 0, 22}},
        {IDC_AT_SAT_LABEL, ControlKind::Static, "SAT-Frequecy:", 0, 0, {kInput, 1, 16}},
        {IDC_AT_INPUT_FREQUENCY_LABEL,
         ControlKind::Static,
         "Input frequency:",
         0,
         kHidden,
         {kInput, 1, 16}},
        {IDC_AT_FREQUENCY, ControlKind::Edit, "", 0, kDisabled, {kInput, 1, 7}},
        {IDC_AT_MHZ, ControlKind::Static, "MHz", 0, 0, {kInput, 1, 4}},
        {IDC_AT_INPUT_LABEL, ControlKind::Static, "Input:", 0, 0, {kInput, 2, 16}},
        {IDC_AT_INPUT, ControlKind::ComboBox, "", 0, 0, {kInput, 2, 9}},
        {IDC_AT_MODULATION_LABEL, ControlKind::Static, "Modulation:", 0, 0, {kInput, 3, 16}},
        {IDC_AT_MODULATION, ControlKind::ComboBox, "", 0, 0, {kInput, 3, 9}},

        {kAudio, ControlKind::GroupBox, "Audio"},
        {IDC_AT_CARRIER1, ControlKind::Edit, "1. sound carrier (MHz):", 0, 0, {kAudio, -1, 7}},
        {IDC_AT_CARRIER2, ControlKind::Edit, "2. sound carrier (MHz):", 0, 0, {kAudio, -1, 7}},
        {IDC_AT_BANDWIDTH, ControlKind::ComboBox, "Audio bandwidth:", 0, 0, {kAudio, -1, 12}},
        {IDC_AT_DEEMPHASIS, ControlKind::ComboBox, "Deemphasis:", 0, 0, {kAudio, -1, 12}},
        {IDC_AT_AUDIO_MODE, ControlKind::ComboBox, "Audio mode:", 0, 0, {kAudio, -1, 12}},
        {IDC_AT_HUB, ControlKind::ComboBox, "Audio-Hub:", 0, 0, {kAudio, -1, 12}},

        {kOutput, ControlKind::GroupBox, "Output"},
        {IDC_AT_OUTPUT_LABEL, ControlKind::Static, "Output frequency:", 0, 0, {kOutput, 0, 18}},
        {IDC_AT_OUTPUT_FREQUENCY, ControlKind::Edit, "", 0, kDisabled, {kOutput, 0, 7}},
        {IDC_AT_OUTPUT_MHZ, ControlKind::Static, "MHz", 0, 0, {kOutput, 0, 4}},
        {IDC_AT_ACTIVE, ControlKind::CheckBox, "active", 0, 0, {kOutput, 0}},
        {IDC_AT_PS, ControlKind::Edit, "RDS name (PS):", 8, kDisabled, {kOutput, 1, 10}},
        {IDC_AT_EDIT_RDS, ControlKind::Button, "Edit RDS-Data", 0, 0, {kOutput, 1}},

        {kStatus, ControlKind::GroupBox, "Card status"},
        {IDC_AT_STATUS_CODE, ControlKind::Edit, "", 0, kReadOnly, {kStatus, 0, 3}},
        {IDC_AT_STATUS_MESSAGE, ControlKind::Edit, "", 0, kReadOnly, {kStatus, 0, 30}},
        {IDC_AT_STATUS_ADVICE, ControlKind::Edit, "", 0, kReadOnly, {kStatus, 1, 40}},
    },
    2};

}  // namespace koprana
