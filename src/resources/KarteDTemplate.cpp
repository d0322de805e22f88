/*
 * Describes the editor dialog of a card that takes a satellite signal with symbol rate and Viterbi
 * rate and puts it out with a modulation of its own. The controls are one constant list, grouped
 * into card, input, output and status, followed by progress display and buttons. Nothing in the
 * list starts hidden, so unlike an editor with alternative fields this one varies only by what is
 * enabled.
 */
#include "resources/TransmodulatorTemplates.h"
#include "toolkit/WinTypes.h"

namespace koprana {

namespace {

// Group box ids under short names. The box and its members must use the same one, since the
// members refer to their box by this number.
constexpr int kCard = IDC_KD_GROUP_CARD;
constexpr int kInput = IDC_KD_GROUP_INPUT;
constexpr int kOutput = IDC_KD_GROUP_OUTPUT;
constexpr int kStatus = IDC_KD_GROUP_STATUS;
// Marks the input values that are visible but locked at the start: SAT frequency, symbol rate and
// Viterbi rate. The output frequency starts locked as well.
constexpr unsigned kDisabled = Style::kDisabled;

}  // namespace

// The input symbol rate is a locked field of 5 characters, while the output symbol rate is an
// editable list, so its text need not be one of the entries and has to be checked when read. The
// two spectrum radios share the last value 1 and neither is preselected here, so the editor has to
// set one. The labels in output rows 0, 2 and 3 are all 17 wide, which lets the controls after
// them start at the same position. Close carries IDOK and is the default button.
const DialogTemplate kKarteDTemplate{
    IDD_KARTE_D,
    "Betriebsdaten der x. Einsteckkarte",
    {
        {kCard, ControlKind::GroupBox, "Plug-in card"},
        {IDC_KD_TYPE, ControlKind::Static, "", 0, 0, {kCard, 0, 18}},
        {IDC_KD_VERSION, ControlKind::Static, "", 0, 0, {kCard, 0, 8}},
        {IDC_KD_PACKET, ControlKind::Edit, "Program packet:", 20, Style::kReadOnly, {kCard, 1, 22}},

        {kInput, ControlKind::GroupBox, "Input"},
        {IDC_KD_SAT_FREQUENCY, ControlKind::Edit, "SAT-Frequency:", 4, kDisabled, {kInput, 0, 6}},
        {IDC_KD_INPUT, ControlKind::ComboBox, "Input:", 0, 0, {kInput, 0, 9}},
        {IDC_KD_INPUT_SYMBOL_RATE, ControlKind::Edit, "Symbol rate:", 5, kDisabled, {kInput, 1, 7}},
        {IDC_KD_VITERBI, ControlKind::ComboBox, "Viterbi rate:", 0, kDisabled, {kInput, 1, 7}},

        {kOutput, ControlKind::GroupBox, "Output"},
        {IDC_KD_OUTPUT_CHANNEL_LABEL,
         ControlKind::Static,
         "Output channel:",
         0,
         0,
         {kOutput, 0, 17}},
        {IDC_KD_OUTPUT_CHANNEL, ControlKind::Static, "", 0, 0, {kOutput, 0, 6}},
        {IDC_KD_ACTIVE, ControlKind::CheckBox, "active", 0, 0, {kOutput, 0}},
        {IDC_KD_OUTPUT_FREQUENCY,
         ControlKind::Edit,
         "Output frequency:",
         6,
         kDisabled,
         {kOutput, 1, 8}},
        {IDC_KD_SPECTRUM_LABEL, ControlKind::Static, "Spectrum:", 0, 0, {kOutput, 2, 17}},
        {IDC_KD_SPECTRUM_NORM, ControlKind::Radio, "&norm", 0, 0, {kOutput, 2}, 1},
        {IDC_KD_SPECTRUM_INV, ControlKind::Radio, "&inv", 0, 0, {kOutput, 2}, 1},
        {IDC_KD_TRANSPARENT_LABEL,
         ControlKind::Static,
         "Data transmission:",
         0,
         0,
         {kOutput, 3, 17}},
        {IDC_KD_TRANSPARENT, ControlKind::CheckBox, "Transparent", 0, 0, {kOutput, 3}},
        {IDC_KD_OUTPUT_SYMBOL_RATE,
         ControlKind::ComboBox,
         "Symbol rate:",
         0,
         Style::kEditable,
         {kOutput, 4, 8}},
        {IDC_KD_MODULATION, ControlKind::ComboBox, "Modulation:", 0, 0, {kOutput, 4, 9}},

        {kStatus, ControlKind::GroupBox, "Card status"},
        {IDC_KD_STATUS_CODE, ControlKind::Edit, "", 0, Style::kReadOnly, {kStatus, 0, 3}},
        {IDC_KD_STATUS_MESSAGE, ControlKind::Edit, "", 0, Style::kReadOnly, {kStatus, 0, 30}},
        {IDC_KD_STATUS_ADVICE, ControlKind::Edit, "", 0, Style::kReadOnly, {kStatus, 1, 50}},

        {IDC_KD_STATUS_LINE, ControlKind::Static, "", 0, 0, {0, -1, 40}},
        {IDC_KD_PROGRESS, ControlKind::Progress, "", 0, 0, {0, -1, 40}},
        {IDC_KD_PROGRAM, ControlKind::Button, "&Program card", 0, 0, {0, LayoutHint::kButtonRow}},
        {IDC_KD_READ, ControlKind::Button, "&Read card", 0, 0, {0, LayoutHint::kButtonRow}},
        {IDOK, ControlKind::Button, "&Close", 0, Style::kDefault, {0, LayoutHint::kButtonRow}},
    },
    2};

}  // namespace koprana
