/*
 * Lays out the dialogs of the PAL twin cards: a frame with card data and buttons, a channel page
 * and a page for the ASI outputs. The frame and the channel page are plain tables, while the ASI
 * page gets its controls from a function, since its six output rows differ only in their numbers.
 * Controls are tied to their boxes by the group id in the layout hint. Texts that depend on the
 * card start empty, and alternatives for other input kinds start hidden, so other code has to fill
 * in and switch them after the dialog is built.
 */
#include "resources/PalTwinTemplates.h"

#include "toolkit/WinTypes.h"

namespace koprana {

namespace {

// Short names for the box ids: the first is for the frame, the next four for the channel page and
// the last two for the ASI page. A layout hint must use a box of its own dialog.
constexpr int kCard = IDC_DPT_GROUP_CARD, kIn = IDC_DPTP_GROUP_INPUT, kOut = IDC_DPTP_GROUP_OUTPUT,
              kProg = IDC_DPTP_GROUP_PROGRAM, kStat = IDC_DPTP_GROUP_STATUS,
              kAsi = IDC_DPTA_GROUP_OUTPUTS, kFormat = IDC_DPTA_GROUP_FORMAT;
// kRo marks fields that only report, such as the TV, Radio and Scrambled boxes and the status
// texts. kOff marks controls that start disabled and wait for other code to enable them, such as
// the program list. The second audio list has kOff | kHid and needs both lifted before use.
constexpr unsigned kHid = Style::kHidden, kOff = Style::kDisabled, kRo = Style::kReadOnly;
constexpr int kButtons = LayoutHint::kButtonRow;

// Builds the ASI page's controls: six rows with a choice between channel A and B, then the packet
// length and the format. It uses only compile-time constants and literals, so it does not depend
// on other globals being initialised first.
std::vector<ControlTemplate> AsiControls() {
    std::vector<ControlTemplate> c;
    c.push_back({kAsi, ControlKind::GroupBox, "ASI-Outputs"});
    for (int n = 0; n < 6; ++n) {
        // Row captions get the ids 2980 to 2985. They are plain numbers without a name in the
        // header, as are 2990 and 2991 below, so new ids there must keep clear of them.
        c.push_back({2980 + n,
                     ControlKind::Static,
                     "ASI-Output " + std::to_string(n + 1) + ":",
                     0,
                     0,
                     {kAsi, n, 14}});
        // Output n takes two ids and the radio number n + 1: the first has 1750 and 1751 with
        // number 1, the sixth 1760 and 1761 with number 6. A seventh row would run into 1762,
        // which is IDC_DPTA_CONTINUOUS, and into number 7 of the packet length pair.
        c.push_back(
            {IDC_DPTA_OUTPUT1_A + 2 * n, ControlKind::Radio, "Channel A", 0, 0, {kAsi, n}, n + 1});
        c.push_back({IDC_DPTA_OUTPUT1_A + 2 * n + 1,
                     ControlKind::Radio,
                     "Channel B",
                     0,
                     0,
                     {kAsi, n},
                     n + 1});
    }
    c.push_back({kFormat, ControlKind::GroupBox, "Transport stream"});
    c.push_back({2990, ControlKind::Static, "Packet length:", 0, 0, {kFormat, 0, 14}});
    // Numbers 7 and 8 follow the six output rows, which keeps packet length and format as separate
    // choices from each other and from the outputs.
    c.push_back({IDC_DPTA_188, ControlKind::Radio, "188 Bytes", 0, 0, {kFormat, 0}, 7});
    c.push_back({IDC_DPTA_204, ControlKind::Radio, "204 Bytes", 0, 0, {kFormat, 0}, 7});
    c.push_back({2991, ControlKind::Static, "TS format:", 0, 0, {kFormat, 1, 14}});
    c.push_back({IDC_DPTA_CONTINUOUS, ControlKind::Radio, "Continuous", 0, 0, {kFormat, 1}, 8});
    c.push_back({IDC_DPTA_BURST, ControlKind::Radio, "Packet (burst)", 0, 0, {kFormat, 1}, 8});
    return c;
}

}  // namespace

// clang-format off
const DialogTemplate kKarteDvbPalTwinTemplate{
    IDD_KARTE_DVB_PAL_TWIN,
    "Betriebsdaten der x. Einsteckkarte",
    {
        {kCard, ControlKind::GroupBox, "Plug-in card"},
        {IDC_DPT_TYPE, ControlKind::Static, "", 0, 0, {kCard, 0, 24}},
        {IDC_DPT_VERSION, ControlKind::Static, "", 0, 0, {kCard, 0, 8}},
        {IDC_DPT_CI_TEXT, ControlKind::Static, "", 0, 0, {kCard, 0, 24}},
        {IDC_DPT_STATUS_LINE, ControlKind::Static, "", 0, 0, {0, -1, 40}},
        {IDC_DPT_PROGRESS, ControlKind::Progress, "", 0, 0, {0, -1, 40}},
        {IDC_DPT_READ, ControlKind::Button, "&Read card", 0, 0, {0, kButtons}},
        {IDC_DPT_PROGRAM, ControlKind::Button, "&Program card", 0, 0, {0, kButtons}},
        {IDC_DPT_RESET, ControlKind::Button, "Reset Card", 0, 0, {0, kButtons}},
        {IDC_DPT_SIGNAL_QUALITY, ControlKind::Button, "Check signal &quality", 0, 0, {0, kButtons}},
        {IDOK, ControlKind::Button, "&Close", 0, Style::kDefault, {0, kButtons}},
    }};

// Input rows 1 to 4 hold alternatives in the same place, of which one set starts visible: channel
// with its frequency, bandwidth, mode and guard interval. The satellite frequency, symbol rates,
// Viterbi list and extra lists start hidden. Each row has a single label, so switching the input
// kind means changing the label text as well as hiding one control and showing another. Some ids
// also occur in other dialogs: 1559 is the options button here but IDC_PO_CCIR17 in the PAL
// options, so look up an id only within its own dialog.
const DialogTemplate kKarteDvbPalTwinPageTemplate{
    IDD_KARTE_DVB_PAL_TWIN_PAGE,
    "Channel A",
    {
        {kIn, ControlKind::GroupBox, "Input parameters"},
        {IDC_DPTP_NAME_LABEL, ControlKind::Static, "Program packet:", 0, 0, {kIn, 0, 16}},
        {IDC_DPTP_NAME_EDIT, ControlKind::Edit, "", 20, 0, {kIn, 0, 22}},
        {IDC_DPTP_NAME_TEXT, ControlKind::Static, "", 0, kHid, {kIn, 0, 22}},
        {IDC_DPTP_FREQUENCY_LABEL, ControlKind::Static, "Input channel:", 0, 0, {kIn, 1, 16}},
        {IDC_DPTP_INPUT_CHANNEL, ControlKind::ComboBox, "", 0, 0, {kIn, 1, 7, 12}},
        {IDC_DPTP_INPUT_FREQUENCY, ControlKind::Edit, "", 5, kOff, {kIn, 1, 7}},
        {IDC_DPTP_SAT_FREQUENCY, ControlKind::Edit, "", 4, kHid, {kIn, 1, 7}},
        {IDC_DPTP_SAT_UNIT, ControlKind::Static, "MHz", 0, kHid, {kIn, 1, 4}},
        {IDC_DPTP_LINE2_LABEL, ControlKind::Static, "Bandwidth:", 0, 0, {kIn, 2, 16}},
        {IDC_DPTP_BANDWIDTH, ControlKind::ComboBox, "", 0, 0, {kIn, 2, 10}},
        {IDC_DPTP_KSYMBOL_RATE, ControlKind::Edit, "", 4, kHid | Style::kNumber, {kIn, 2, 7}},
        {IDC_DPTP_KSYMBOL_UNIT, ControlKind::Static, "kS/s", 0, kHid, {kIn, 2, 5}},
        {IDC_DPTP_LINE2_COMBO, ControlKind::ComboBox, "", 0, kHid, {kIn, 2, 10}},
        {IDC_DPTP_LINE3_LABEL, ControlKind::Static, "Mode:", 0, 0, {kIn, 3, 16}},
        {IDC_DPTP_FFT, ControlKind::ComboBox, "", 0, 0, {kIn, 3, 10}},
        {IDC_DPTP_LINE3_COMBO, ControlKind::ComboBox, "", 0, kHid, {kIn, 3, 10}},
        {IDC_DPTP_MSYMBOL_RATE, ControlKind::Edit, "", 6, kHid, {kIn, 3, 7}},
        {IDC_DPTP_MSYMBOL_UNIT, ControlKind::Static, "MS/s", 0, kHid, {kIn, 3, 5}},
        {IDC_DPTP_LINE4_LABEL, ControlKind::Static, "Guardinterval:", 0, 0, {kIn, 4, 16}},
        {IDC_DPTP_GUARD, ControlKind::ComboBox, "", 0, 0, {kIn, 4, 10}},
        {IDC_DPTP_VITERBI, ControlKind::ComboBox, "", 0, kHid, {kIn, 4, 10}},
        {IDC_DPTP_SEARCH_MODE_LABEL, ControlKind::Static, "Search mode:", 0, kHid, {kIn, 5, 16}},
        {IDC_DPTP_SEARCH_MODE, ControlKind::ComboBox, "", 0, kHid, {kIn, 5, 10}},
        {IDC_DPTP_USE_STREAM_OF_A, ControlKind::CheckBox,
         "Use transport stream of channel A\n(only with CI-Extension available)", 0, kHid, {kIn, 6}},

        {kOut, ControlKind::GroupBox, "RF output"},
        {IDC_DPTP_OUTPUT_CHANNEL_LABEL, ControlKind::Static, "Output channel:", 0, 0, {kOut, 0, 16}},
        {IDC_DPTP_OUTPUT_LABEL, ControlKind::Static, "", 0, 0, {kOut, 0, 6}},
        {IDC_DPTP_ACTIVE, ControlKind::CheckBox, "active", 0, 0, {kOut, 0}},
        {IDC_DPTP_OUTPUT_FREQUENCY_LABEL, ControlKind::Static, "Output frequency (MHz):", 0, 0, {kOut, 1, 24}},
        {IDC_DPTP_OUTPUT_FREQUENCY, ControlKind::Edit, "", 6, kOff, {kOut, 1, 8}},
        {IDC_DPTP_RF_FILTER_LABEL, ControlKind::Static, "RF-Filter:", 0, 0, {kOut, 2, 14}},
        {IDC_DPTP_RF_FILTER, ControlKind::ComboBox, "", 0, 0, {kOut, 2, 6}},
        {IDC_DPTP_AUDIO_MODE_LABEL, ControlKind::Static, "Audio-Mode:", 0, 0, {kOut, 3, 14}},
        {IDC_DPTP_AUDIO_MODE, ControlKind::ComboBox, "", 0, 0, {kOut, 3, 12}},
        {IDC_DPTP_LEVEL_LABEL, ControlKind::Static, "Audio-Hub:", 0, 0, {kOut, 4, 14}},
        {IDC_DPTP_LEVEL, ControlKind::ComboBox, "", 0, 0, {kOut, 4, 10, 12}},
        {IDC_DPTP_TV_NORM_LABEL, ControlKind::Static, "TV-Norm:", 0, 0, {kOut, 5, 18}},
        {IDC_DPTP_TV_NORM, ControlKind::ComboBox, "", 0, 0, {kOut, 5, 10}},
        {IDC_DPTP_OPERATING_MODE, ControlKind::ComboBox, "", 0, kHid, {kOut, 6, 26}},
        {IDC_DPTP_RDS, ControlKind::Button, "&Edit RDS-Data", 0, kHid, {kOut, 7}},
        {IDC_DPTP_LEVEL_BUTTON, ControlKind::Button, "&Level / Frequency", 0, 0, {kOut, 7}},
        {IDC_DPTP_SOUND_STANDARD, ControlKind::Button, "Soun&d standard", 0, kHid, {kOut, 7}},
        {IDC_DPTP_OPTIONS, ControlKind::Button, "&Options", 0, 0, {kOut, 7}},

        {kProg, ControlKind::GroupBox, "Program stream selection"},
        {IDC_DPTP_SEARCH, ControlKind::Button, "&Start channel search", 0, 0, {kProg, 0}},
        {IDC_DPTP_PROGRAMS, ControlKind::ComboBox, "", 0, kOff, {kProg, 0, 22, 16}},
        {IDC_DPTP_TV, ControlKind::CheckBox, "TV", 0, kRo, {kProg, 1}},
        {IDC_DPTP_RADIO, ControlKind::CheckBox, "Radio", 0, kRo, {kProg, 1}},
        {IDC_DPTP_SCRAMBLED, ControlKind::CheckBox, "Scrambled", 0, kRo, {kProg, 1}},
        {IDC_DPTP_SUBTITLE_LABEL, ControlKind::Static, "Subtitle:", 0, 0, {kProg, 2, 10}},
        {IDC_DPTP_SUBTITLES, ControlKind::ComboBox, "", 0, kOff, {kProg, 2, 22}},
        {IDC_DPTP_AUDIO_LABEL, ControlKind::Static, "Audio:", 0, 0, {kProg, 3, 10}},
        {IDC_DPTP_AUDIO, ControlKind::ComboBox, "", 0, kOff, {kProg, 3, 22}},
        {IDC_DPTP_AUDIO2_LABEL, ControlKind::Static, "2. Audio:", 0, kHid, {kProg, 4, 10}},
        {IDC_DPTP_AUDIO2, ControlKind::ComboBox, "", 0, kOff | kHid, {kProg, 4, 22}},

        {kStat, ControlKind::GroupBox, "Channel status"},
        {IDC_DPTP_STATUS_CODE, ControlKind::Edit, "", 0, kRo, {kStat, 0, 4}},
        {IDC_DPTP_STATUS_MESSAGE, ControlKind::Edit, "", 0, kRo, {kStat, 0, 40}},
        {IDC_DPTP_STATUS_ADVICE, ControlKind::Edit, "", 0, kRo, {kStat, 1, 46}},
        {IDC_DPTP_HIDDEN, ControlKind::Static, "", 0, kHid, {kStat, 2}},
    },
    2};

// The control list is made once, by a call at program start; later changes to a dialog do not come
// back through AsiControls.
const DialogTemplate kKarteDvbPalTwinAsiTemplate{
    IDD_KARTE_DVB_PAL_TWIN_ASI,
    "ASI-Output configuration",
    AsiControls()};
// clang-format on

}  // namespace koprana
