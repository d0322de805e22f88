/*
 * Describes the editor dialog of a single plug-in card as one constant list of controls. The list
 * runs through five group boxes for card, input, audio, output and status, then the progress
 * display and the buttons. Several controls are alternatives that start hidden or disabled, so the
 * list covers more than one variant of the dialog and the code that runs it picks the visible set.
 */
#include "resources/CardEditorTemplates.h"
#include "toolkit/WinTypes.h"

namespace koprana {

namespace {

// Short names for the group box ids. Each serves twice, as the id of the box and as the first
// layout value of its members, so moving a control to another group means changing only that
// value.
constexpr int kCard = IDC_KA_GROUP_CARD;
constexpr int kInput = IDC_KA_GROUP_INPUT;
constexpr int kAudio = IDC_KA_GROUP_AUDIO;
constexpr int kOutput = IDC_KA_GROUP_OUTPUT;
constexpr int kStatus = IDC_KA_GROUP_STATUS;
// Hidden and disabled are separate states: a hidden control has to be shown before use, a disabled
// one is visible but takes no input.
constexpr unsigned kHidden = Style::kHidden;
constexpr unsigned kDisabled = Style::kDisabled;

}  // namespace

// Input row 0 holds three alternatives between one label and one unit: the SAT frequency, visible
// but disabled, and a channel list and a frequency field, both hidden. Showing one of the hidden
// ones means hiding the SAT frequency, or they share the row. The program name exists twice with
// the same caption and limit of 20, read-only in row 1 and as a hidden editable field in row 2.
// The RF filter keeps its label as a separate control, so label and list must be shown and hidden
// together. Close is the default button, not Program card.
const DialogTemplate kKarteATemplate{
    IDD_KARTE_A,
    "Betriebsdaten der x. Einsteckkarte",
    {
        {kCard, ControlKind::GroupBox, "Plug-in card"},
        {IDC_KA_TYPE, ControlKind::Static, "", 0, 0, {kCard, 0, 18}},
        {IDC_KA_VERSION, ControlKind::Static, "", 0, 0, {kCard, 0, 8}},
        {IDC_KA_NAME_TEXT, ControlKind::Edit, "Program:", 20, Style::kReadOnly, {kCard, 1, 22}},
        {IDC_KA_NAME_EDIT, ControlKind::Edit, "Program:", 20, kHidden, {kCard, 2, 22}},

        {kInput, ControlKind::GroupBox, "Input"},
        {IDC_KA_FREQUENCY_LABEL, ControlKind::Static, "SAT-Frequency:", 0, 0, {kInput, 0, 14}},
        {IDC_KA_SAT_FREQUENCY, ControlKind::Edit, "", 4, kDisabled, {kInput, 0, 6}},
        {IDC_KA_INPUT_CHANNEL, ControlKind::ComboBox, "", 0, kHidden, {kInput, 0, 7}},
        {IDC_KA_INPUT_FREQUENCY, ControlKind::Edit, "", 5, kHidden, {kInput, 0, 7}},
        {IDC_KA_FREQUENCY_UNIT, ControlKind::Static, "MHz", 0, 0, {kInput, 0, 4}},
        {IDC_KA_INPUT, ControlKind::ComboBox, "Input:", 0, kDisabled, {kInput, 1, 9}},
        {IDC_KA_VIDEO_INPUT, ControlKind::ComboBox, "Video input:", 0, 0, {kInput, 2, 8}},
        {IDC_KA_RF_FILTER_LABEL, ControlKind::Static, "RF filter:", 0, kHidden, {kInput, 3, 14}},
        {IDC_KA_RF_FILTER, ControlKind::ComboBox, "", 0, kHidden, {kInput, 3, 6}},

        {kAudio, ControlKind::GroupBox, "Audio"},
        {IDC_KA_CARRIER1, ControlKind::Edit, "1. sound carrier (MHz):", 5, 0, {kAudio, -1, 7}},
        {IDC_KA_CARRIER2, ControlKind::Edit, "2. sound carrier (MHz):", 5, 0, {kAudio, -1, 7}},
        {IDC_KA_AUDIO_MODE, ControlKind::ComboBox, "Audio mode:", 0, 0, {kAudio, -1, 12}},
        {IDC_KA_BANDWIDTH, ControlKind::ComboBox, "Audio bandwidth:", 0, 0, {kAudio, -1, 12}},
        {IDC_KA_DEEMPHASIS, ControlKind::ComboBox, "Deemphasis:", 0, 0, {kAudio, -1, 12}},
        {IDC_KA_LEVEL, ControlKind::ComboBox, "Deviation level:", 0, 0, {kAudio, -1, 12}},
        {IDC_KA_AUDIO_INPUT, ControlKind::ComboBox, "Audio input:", 0, 0, {kAudio, -1, 8}},

        {kOutput, ControlKind::GroupBox, "Output"},
        {IDC_KA_OUTPUT_CHANNEL_LABEL,
         ControlKind::Static,
         "Output channel:",
         0,
         0,
         {kOutput, 0, 16}},
        {IDC_KA_OUTPUT_CHANNEL, ControlKind::Static, "", 0, 0, {kOutput, 0, 6}},
        {IDC_KA_OUTPUT_FREQUENCY,
         ControlKind::Edit,
         "Output frequency (MHz):",
         6,
         kDisabled,
         {kOutput, 1, 8}},
        {IDC_KA_ACTIVE, ControlKind::CheckBox, "active", 0, kHidden, {kOutput, 2}},
        {IDC_KA_LEVEL_BUTTON, ControlKind::Button, "Level", 0, kHidden, {kOutput, 2}},

        {kStatus, ControlKind::GroupBox, "Card status"},
        {IDC_KA_STATUS_CODE, ControlKind::Static, "", 0, 0, {kStatus, 0, 3}},
        {IDC_KA_STATUS_MESSAGE, ControlKind::Static, "", 0, 0, {kStatus, 0, 30}},
        {IDC_KA_STATUS_ADVICE, ControlKind::Static, "", 0, 0, {kStatus, 1, 64}},

        {IDC_KA_STATUS_LINE, ControlKind::Static, "", 0, 0, {0, -1, 40}},
        {IDC_KA_PROGRESS, ControlKind::Progress, "", 0, 0, {0, -1, 40}},
        {IDC_KA_READ, ControlKind::Button, "&Read card", 0, 0, {0, LayoutHint::kButtonRow}},
        {IDC_KA_PROGRAM, ControlKind::Button, "&Program card", 0, 0, {0, LayoutHint::kButtonRow}},
        {IDOK, ControlKind::Button, "&Close", 0, Style::kDefault, {0, LayoutHint::kButtonRow}},
    },
    2};

}  // namespace koprana
