/*
 * Describes the editor dialog of a satellite receiver card as constant data: five group boxes for
 * card, input, output, program and status, then a status line, a progress bar and the card
 * commands outside them. A control joins a frame by naming the frame's id in its layout hint, and
 * controls with the same group and row number share a line. Combo boxes and value texts start
 * empty, so the dialog has to fill them through the ids from the header.
 */
#include "resources/QpskPalTemplate.h"

#include "toolkit/WinTypes.h"

namespace koprana {

namespace {

// Each alias serves as the id of one group box and as the group value of its members. For example,
// {kOut, 0, 6} puts the channel text in the output frame on row 0, beside its label and the
// "active" box, which also name kOut and row 0.
constexpr int kCard = IDC_QP_GROUP_CARD, kIn = IDC_QP_GROUP_INPUT, kOut = IDC_QP_GROUP_OUTPUT,
              kProg = IDC_QP_GROUP_PROGRAM, kStat = IDC_QP_GROUP_STATUS;
// Starting states, which run-time code may change: the RDS button is hidden, the input fields,
// output frequency and TV, Radio and Scrambled boxes are disabled, and the three status edits are
// read-only, which still lets their text be selected and copied.
constexpr unsigned kHid = Style::kHidden, kOff = Style::kDisabled, kRo = Style::kReadOnly;
// Stands in the row position of a hint. Read, Program and Close use it with group 0, which puts
// them in the button row and not in a frame.
constexpr int kButtons = LayoutHint::kButtonRow;

}  // namespace

// clang-format off
const DialogTemplate kKarteQpskPalTemplate{
    IDD_KARTE_QPSK_PAL,
    "Betriebsdaten der x. Einsteckkarte",
    {
        {kCard, ControlKind::GroupBox, "Plug-in card"},
        {IDC_QP_TYPE, ControlKind::Static, "", 0, 0, {kCard, 0, 18}},
        {IDC_QP_VERSION, ControlKind::Static, "", 0, 0, {kCard, 0, 8}},
        {IDC_QP_PACKET, ControlKind::Static, "", 0, 0, {kCard, 1, 22}},

        {kIn, ControlKind::GroupBox, "Input"},
        {IDC_QP_SAT_FREQUENCY, ControlKind::Edit, "SAT-Frequency (MHz):", 4, kOff, {kIn, 0, 7}},
        {IDC_QP_SAT_INPUT, ControlKind::ComboBox, "Input:", 0, kOff, {kIn, 1, 12}},
        {IDC_QP_SYMBOL_RATE, ControlKind::Edit, "Symbol rate (MS/s):", 6, kOff, {kIn, 2, 7}},
        {IDC_QP_VITERBI, ControlKind::ComboBox, "Viterbi rate:", 0, kOff, {kIn, 3, 10}},

        {kOut, ControlKind::GroupBox, "Output"},
        {IDC_QP_OUTPUT_CHANNEL_LABEL, ControlKind::Static, "Output channel:", 0, 0, {kOut, 0, 16}},
        {IDC_QP_OUTPUT_CHANNEL, ControlKind::Static, "", 0, 0, {kOut, 0, 6}},
        {IDC_QP_ACTIVE, ControlKind::CheckBox, "active", 0, 0, {kOut, 0}},
        {IDC_QP_OUTPUT_FREQUENCY, ControlKind::Edit, "Output frequency (MHz):", 7, kOff, {kOut, 1, 8}},
        {IDC_QP_TV_NORM_LABEL, ControlKind::Static, "TV-Norm:", 0, 0, {kOut, 2, 14}},
        {IDC_QP_TV_NORM, ControlKind::ComboBox, "", 0, 0, {kOut, 2, 8}},
        {IDC_QP_AUDIO_MODE, ControlKind::ComboBox, "Audio mode:", 0, 0, {kOut, 3, 12}},
        {IDC_QP_AUDIO_LEVEL, ControlKind::ComboBox, "Audio-Hub:", 0, 0, {kOut, 4, 12, 12}},
        {IDC_QP_RDS, ControlKind::Button, "&RDS-Informations", 0, kHid, {kOut, 5}},

        {kProg, ControlKind::GroupBox, "Program"},
        {IDC_QP_SEARCH, ControlKind::Button, "&Start channel search", 0, 0, {kProg, 0}},
        {IDC_QP_PROGRAMS, ControlKind::ComboBox, "Program:", 0, 0, {kProg, 1, 24, 16}},
        {IDC_QP_AUDIO_LABEL, ControlKind::Static, "Audio:", 0, 0, {kProg, 2, 10}},
        {IDC_QP_AUDIO, ControlKind::ComboBox, "", 0, 0, {kProg, 2, 24}},
        {IDC_QP_SUBTITLE_LABEL, ControlKind::Static, "Subtitle:", 0, 0, {kProg, 3, 10}},
        {IDC_QP_SUBTITLES, ControlKind::ComboBox, "", 0, 0, {kProg, 3, 24}},
        {IDC_QP_TV, ControlKind::CheckBox, "TV", 0, kOff, {kProg, 4}},
        {IDC_QP_RADIO, ControlKind::CheckBox, "Radio", 0, kOff, {kProg, 4}},
        {IDC_QP_SCRAMBLED, ControlKind::CheckBox, "Scrambled", 0, kOff, {kProg, 4}},

        {kStat, ControlKind::GroupBox, "Card status"},
        {IDC_QP_STATUS_CODE, ControlKind::Edit, "", 0, kRo, {kStat, 0, 4}},
        {IDC_QP_STATUS_MESSAGE, ControlKind::Edit, "", 0, kRo, {kStat, 0, 40}},
        {IDC_QP_STATUS_ADVICE, ControlKind::Edit, "", 0, kRo, {kStat, 1, 46}},
        {IDC_QP_SIGNAL_QUALITY, ControlKind::Button, "Check signal &quality", 0, 0, {kStat, 2}},
        {IDC_QP_RESET, ControlKind::Button, "R&eset card", 0, 0, {kStat, 2}},

        {IDC_QP_STATUS_LINE, ControlKind::Static, "", 0, 0, {0, -1, 40}},
        {IDC_QP_PROGRESS, ControlKind::Progress, "", 0, 0, {0, -1, 40}},
        {IDC_QP_READ, ControlKind::Button, "&Read card", 0, 0, {0, kButtons}},
        {IDC_QP_PROGRAM, ControlKind::Button, "&Program card", 0, 0, {0, kButtons}},
        {IDOK, ControlKind::Button, "&Close", 0, Style::kDefault, {0, kButtons}},
    },
    2};
// clang-format on

}  // namespace koprana
