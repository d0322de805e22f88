/*
 * Describes the editor for a card that takes a digital input and puts out a TV channel. One
 * template covers several kinds of input: alternative fields are placed in the same row of the
 * input group, and those not needed at first are hidden. It starts with input channel, bandwidth,
 * mode and guard interval showing, while the satellite frequency, symbol rates, modulation and
 * Viterbi fields are present but hidden. The row labels have neutral ids because a row's meaning
 * depends on which of its fields is in use. A field moved to another row would no longer line up
 * with its label and alternatives.
 */
#include "resources/DvbtPalTemplate.h"

#include "toolkit/WinTypes.h"

namespace koprana {

namespace {

// Short names for the group boxes, which keep the table below readable. Each serves twice: as the
// id of the group box itself and as the first value in the layout hint of the controls inside it.
// The status line, progress bar and bottom buttons have 0 there because they belong to no group.
constexpr int kCard = IDC_DP_GROUP_CARD, kIn = IDC_DP_GROUP_INPUT, kOut = IDC_DP_GROUP_OUTPUT,
              kProg = IDC_DP_GROUP_PROGRAM, kStat = IDC_DP_GROUP_STATUS;
// Hidden and disabled are used for different things. Hidden marks an alternative that gives way to
// another field, such as the satellite frequency beside the input channel. Disabled keeps a field
// in view but locked, such as the output frequency, or the program, audio and subtitle lists.
// Read-only is for the three status fields, which show text the user cannot edit. The values are
// bit flags and can be joined, as in kHid | Style::kNumber for the kS/s symbol rate.
constexpr unsigned kHid = Style::kHidden, kOff = Style::kDisabled, kRo = Style::kReadOnly;
// Stands in the place of a row number and puts Read, Program and Close together in the dialog's
// button row.
constexpr int kButtons = LayoutHint::kButtonRow;

}  // namespace

// clang-format off
const DialogTemplate kKarteDvbtPalTemplate{
    IDD_KARTE_DVBT_PAL,
    "Betriebsdaten der x. Einsteckkarte",
    {
        {kCard, ControlKind::GroupBox, "Plug-in card"},
        {IDC_DP_TYPE, ControlKind::Static, "", 0, 0, {kCard, 0, 18}},
        {IDC_DP_VERSION, ControlKind::Static, "", 0, 0, {kCard, 0, 8}},
        {IDC_DP_NAME_EDIT, ControlKind::Edit, "Program packet:", 20, 0, {kCard, 1, 22}},
        {IDC_DP_NAME_TEXT, ControlKind::Static, "", 0, kHid, {kCard, 1, 22}},

        {kIn, ControlKind::GroupBox, "Input"},
        {IDC_DP_FREQUENCY_LABEL, ControlKind::Static, "Input channel:", 0, 0, {kIn, 0, 14}},
        {IDC_DP_INPUT_CHANNEL, ControlKind::ComboBox, "", 0, 0, {kIn, 0, 7, 12}},
        {IDC_DP_INPUT_FREQUENCY, ControlKind::Edit, "", 5, kOff, {kIn, 0, 7}},
        {IDC_DP_SAT_FREQUENCY, ControlKind::Edit, "", 4, kHid, {kIn, 0, 7}},
        {IDC_DP_SAT_UNIT, ControlKind::Static, "MHz", 0, kHid, {kIn, 0, 4}},
        {IDC_DP_INPUT_FREQUENCY_UNIT, ControlKind::Static, "MHz", 0, 0, {kIn, 0, 4}},
        {IDC_DP_LINE2_LABEL, ControlKind::Static, "Bandwidth:", 0, 0, {kIn, 1, 14}},
        {IDC_DP_BANDWIDTH, ControlKind::ComboBox, "", 0, 0, {kIn, 1, 10}},
        {IDC_DP_KSYMBOL_RATE, ControlKind::Edit, "", 4, kHid | Style::kNumber, {kIn, 1, 7}},
        {IDC_DP_KSYMBOL_UNIT, ControlKind::Static, "kS/s", 0, kHid, {kIn, 1, 5}},
        {IDC_DP_SAT_INPUT, ControlKind::ComboBox, "", 0, kHid, {kIn, 1, 12}},
        {IDC_DP_LINE3_LABEL, ControlKind::Static, "Mode:", 0, 0, {kIn, 2, 14}},
        {IDC_DP_FFT, ControlKind::ComboBox, "", 0, 0, {kIn, 2, 10}},
        {IDC_DP_MODULATION, ControlKind::ComboBox, "", 0, kHid, {kIn, 2, 10}},
        {IDC_DP_MSYMBOL_RATE, ControlKind::Edit, "", 6, kHid, {kIn, 2, 7}},
        {IDC_DP_MSYMBOL_UNIT, ControlKind::Static, "MS/s", 0, kHid, {kIn, 2, 5}},
        {IDC_DP_LINE4_LABEL, ControlKind::Static, "Guardinterval:", 0, 0, {kIn, 3, 14}},
        {IDC_DP_GUARD, ControlKind::ComboBox, "", 0, 0, {kIn, 3, 10}},
        {IDC_DP_VITERBI, ControlKind::ComboBox, "", 0, kHid, {kIn, 3, 10}},
        {IDC_DP_RF_FILTER_LABEL, ControlKind::Static, "RF-Filter:", 0, kHid, {kIn, 4, 14}},
        {IDC_DP_RF_FILTER, ControlKind::ComboBox, "", 0, kHid, {kIn, 4, 6}},
        {IDC_DP_LEVEL_BUTTON, ControlKind::Button, "Level", 0, kHid, {kIn, 4}},

        {kOut, ControlKind::GroupBox, "Output"},
        {IDC_DP_OUTPUT_CHANNEL_LABEL, ControlKind::Static, "Output channel:", 0, 0, {kOut, 0, 16}},
        {IDC_DP_OUTPUT_CHANNEL, ControlKind::Static, "", 0, 0, {kOut, 0, 6}},
        {IDC_DP_ACTIVE, ControlKind::CheckBox, "active", 0, 0, {kOut, 0}},
        {IDC_DP_OUTPUT_FREQUENCY, ControlKind::Edit, "Output frequency (MHz):", 6, kOff, {kOut, 1, 8}},
        {IDC_DP_TV_NORM, ControlKind::ComboBox, "TV norm:", 0, 0, {kOut, 2, 8}},
        {IDC_DP_AUDIO_MODE, ControlKind::ComboBox, "Audio mode:", 0, 0, {kOut, 3, 12}},
        {IDC_DP_AUDIO_LEVEL, ControlKind::ComboBox, "Audio-Hub:", 0, 0, {kOut, 4, 12, 12}},
        {IDC_DP_OPTIONS, ControlKind::Button, "&Options", 0, 0, {kOut, 5}},

        {kProg, ControlKind::GroupBox, "Program"},
        {IDC_DP_SEARCH, ControlKind::Button, "&Start channel search", 0, 0, {kProg, 0}},
        {IDC_DP_PROGRAMS, ControlKind::ComboBox, "Program:", 0, kOff, {kProg, 1, 24, 16}},
        {IDC_DP_AUDIO, ControlKind::ComboBox, "Audio:", 0, kOff, {kProg, 2, 24}},
        {IDC_DP_SUBTITLES, ControlKind::ComboBox, "Subtitle:", 0, kOff, {kProg, 3, 24}},
        {IDC_DP_TV, ControlKind::CheckBox, "TV", 0, kOff, {kProg, 4}},
        {IDC_DP_RADIO, ControlKind::CheckBox, "Radio", 0, kOff, {kProg, 4}},
        {IDC_DP_SCRAMBLED, ControlKind::CheckBox, "Scrambled", 0, kOff, {kProg, 4}},

        {kStat, ControlKind::GroupBox, "Card status"},
        {IDC_DP_STATUS_CODE, ControlKind::Edit, "", 0, kRo, {kStat, 0, 4}},
        {IDC_DP_STATUS_MESSAGE, ControlKind::Edit, "", 0, kRo, {kStat, 0, 40}},
        {IDC_DP_STATUS_ADVICE, ControlKind::Edit, "", 0, kRo, {kStat, 1, 46}},
        {IDC_DP_SIGNAL_QUALITY, ControlKind::Button, "Check signal &quality", 0, 0, {kStat, 2}},
        {IDC_DP_RESTART, ControlKind::Button, "R&estart cards", 0, 0, {kStat, 2}},

        {IDC_DP_STATUS_LINE, ControlKind::Static, "", 0, 0, {0, -1, 40}},
        {IDC_DP_PROGRESS, ControlKind::Progress, "", 0, 0, {0, -1, 40}},
        {IDC_DP_READ, ControlKind::Button, "&Read card", 0, 0, {0, kButtons}},
        {IDC_DP_PROGRAM, ControlKind::Button, "&Program card", 0, 0, {0, kButtons}},
        {IDOK, ControlKind::Button, "&Close", 0, Style::kDefault, {0, kButtons}},
    },
    2};
// clang-format on

}  // namespace koprana
