/*
 * Describes the editor of a two-channel card as three templates: a frame with card type, progress
 * and buttons, a page with the settings of one channel, and a page of options for switching by
 * time. Reading, programming and closing are buttons of the frame only, so the pages just hold
 * values. Group boxes tie the controls of a template together through their ids. Alternative
 * controls share a row in the channel page, and the code that runs it decides which of them is
 * seen.
 */
#include "resources/KarteATwinTemplates.h"

#include "toolkit/WinTypes.h"

namespace koprana {

namespace {

// Can be combined with other styles by a bitwise or, as the input frequency of the channel page
// does with both of these.
constexpr unsigned kHidden = Style::kHidden;
constexpr unsigned kDisabled = Style::kDisabled;
// The only group of the frame. The names from here on are short forms of group box ids, each valid
// in just one of the three templates: a control that names a group of another template would refer
// to a box its own dialog does not contain.
constexpr int kCard = IDC_KAT_GROUP_CARD;
constexpr int kInput = IDC_KATP_GROUP_INPUT;
// The header gives this id and the next no explicit value. They follow IDC_KATP_GROUP_INPUT as
// 2902 and 2903, so a new enumerator inserted between them shifts the later ones.
constexpr int kOutput = IDC_KATP_GROUP_OUTPUT;
constexpr int kStatus = IDC_KATP_GROUP_STATUS;
constexpr int kSwitching = IDC_KATO_GROUP_SWITCHING;
// Takes its value, 2911, from its place after IDC_KATO_GROUP_SWITCHING.
constexpr int kTime = IDC_KATO_GROUP_TIME;

}  // namespace

// IDC_KAT_OIRT starts hidden and has the number 2469, which the channel page uses again for the
// label of the second OIRT carrier. The ids do not clash while each is looked up in its own
// window, so a search must not run across frame and pages. The status line and the progress bar
// sit outside the group box and belong to the card as a whole.
const DialogTemplate kKarteATwinTemplate{
    IDD_KARTE_A_TWIN,
    "Betriebsdaten der x. Einsteckkarte",
    {
        {kCard, ControlKind::GroupBox, "Plug-in card"},
        {IDC_KAT_TYPE, ControlKind::Static, "Type ?", 0, 0, {kCard, 0, 18}},
        {IDC_KAT_VERSION, ControlKind::Static, "????", 0, 0, {kCard, 0, 8}},
        {IDC_KAT_OIRT,
         ControlKind::CheckBox,
         "New OIRT-Hardware (Version >= 40.xx)",
         0,
         kHidden,
         {kCard, 1}},
        {IDC_KAT_STATUS_LINE, ControlKind::Static, "", 0, 0, {0, -1, 40}},
        {IDC_KAT_PROGRESS, ControlKind::Progress, "", 0, 0, {0, -1, 40}},
        {IDC_KAT_READ, ControlKind::Button, "&Read card", 0, 0, {0, LayoutHint::kButtonRow}},
        {IDC_KAT_PROGRAM, ControlKind::Button, "&Program card", 0, 0, {0, LayoutHint::kButtonRow}},
        {IDOK, ControlKind::Button, "&Close", 0, Style::kDefault, {0, LayoutHint::kButtonRow}},
    }};

// Name text and name edit share input row 0, with the edit hidden at first. Row 1 offers the SAT
// frequency, a hidden channel list and a hidden frequency field in one place. That last field is
// also disabled, so it must be both shown and enabled before anyone can type in it. In output row
// 0 the channel list and the label both start visible, so the choice between them falls to the
// page code. The shared caption has id 0 and cannot be addressed by an id of its own. RF filter
// and OIRT carriers have separate labels that must follow their lists.
const DialogTemplate kKarteATwinPageTemplate{
    IDD_KARTE_A_TWIN_PAGE,
    "Channel A",
    {
        {kInput, ControlKind::GroupBox, "Input parameters"},
        {IDC_KATP_NAME_TEXT, ControlKind::Static, "", 0, 0, {kInput, 0, 22}},
        {IDC_KATP_NAME_EDIT, ControlKind::Edit, "Program:", 20, kHidden, {kInput, 0, 22}},
        {IDC_KATP_FREQUENCY_LABEL, ControlKind::Static, "SAT-Frequency:", 0, 0, {kInput, 1, 14}},
        {IDC_KATP_SAT_FREQUENCY, ControlKind::Edit, "", 4, kDisabled, {kInput, 1, 6}},
        {IDC_KATP_INPUT_CHANNEL, ControlKind::ComboBox, "", 0, kHidden, {kInput, 1, 7}},
        {IDC_KATP_INPUT_FREQUENCY, ControlKind::Edit, "", 5, kDisabled | kHidden, {kInput, 1, 7}},
        {IDC_KATP_FREQUENCY_UNIT, ControlKind::Static, "MHz", 0, 0, {kInput, 1, 4}},
        {IDC_KATP_INPUT, ControlKind::ComboBox, "SAT-Input:", 0, 0, {kInput, 2, 9}},
        {IDC_KATP_CARRIER1, ControlKind::Edit, "1. Sound carrier (MHz):", 5, 0, {kInput, 3, 7}},
        {IDC_KATP_CARRIER2, ControlKind::Edit, "2. Sound carrier (MHz):", 5, 0, {kInput, 4, 7}},
        {IDC_KATP_BANDWIDTH, ControlKind::ComboBox, "Audio bandwidth:", 0, 0, {kInput, 5, 12}},
        {IDC_KATP_DEEMPHASIS, ControlKind::ComboBox, "Deemphasis:", 0, 0, {kInput, 6, 12}},

        {kOutput, ControlKind::GroupBox, "RF output"},
        // One caption for the list and for the label shown in its place.
        {0, ControlKind::Static, "Output channel:", 0, 0, {kOutput, 0, 15}},
        {IDC_KATP_OUTPUT_CHANNEL, ControlKind::ComboBox, "", 0, 0, {kOutput, 0, 8}},
        {IDC_KATP_OUTPUT_LABEL, ControlKind::Static, "K ??", 0, 0, {kOutput, 0, 6}},
        {IDC_KATP_ACTIVE, ControlKind::CheckBox, "active", 0, 0, {kOutput, 0}},
        {IDC_KATP_OUTPUT_FREQUENCY,
         ControlKind::Edit,
         "Output frequency (MHz):",
         6,
         kDisabled,
         {kOutput, 1, 8}},
        {IDC_KATP_RF_FILTER_LABEL, ControlKind::Static, "RF-Filter:", 0, 0, {kOutput, 2, 10}},
        {IDC_KATP_RF_FILTER, ControlKind::ComboBox, "", 0, 0, {kOutput, 2, 6}},
        {IDC_KATP_AUDIO_MODE, ControlKind::ComboBox, "Audio-Mode:", 0, 0, {kOutput, 3, 12}},
        {IDC_KATP_AUDIO_HUB, ControlKind::ComboBox, "Audio-Hub:", 0, 0, {kOutput, 4, 10}},
        {IDC_KATP_OIRT_CARRIER1_LABEL,
         ControlKind::Static,
         "1. Sound Carrier:",
         0,
         0,
         {kOutput, 5, 16}},
        {IDC_KATP_OIRT_CARRIER1, ControlKind::ComboBox, "", 0, 0, {kOutput, 5, 10}},
        {IDC_KATP_OIRT_CARRIER2_LABEL,
         ControlKind::Static,
         "2. Sound Carrier:",
         0,
         0,
         {kOutput, 6, 16}},
        {IDC_KATP_OIRT_CARRIER2, ControlKind::ComboBox, "", 0, 0, {kOutput, 6, 10}},
        {IDC_KATP_LEVEL, ControlKind::Button, "Level", 0, 0, {kOutput, 7}},

        {kStatus, ControlKind::GroupBox, "Card status"},
        {IDC_KATP_STATUS_CODE, ControlKind::Edit, "", 0, Style::kReadOnly, {kStatus, 0, 4}},
        {IDC_KATP_STATUS_MESSAGE, ControlKind::Edit, "", 0, Style::kReadOnly, {kStatus, 0, 30}},
        {IDC_KATP_STATUS_ADVICE, ControlKind::Edit, "", 0, Style::kReadOnly, {kStatus, 1, 64}},
    },
    2};

// The explanatory texts use the literal ids 2921 to 2923, clear of the group ids 2910 and 2911; a
// new control must avoid them too. The VPS frequency and the text that begins with its unit both
// name row 10, which keeps them on one line, while the controls before them in the group use -1.
// The switch times accept 5 characters, as many as "20:15" needs. The current time is disabled
// because it is for display, and Update stands in the same row.
const DialogTemplate kKarteATwinOptionsTemplate{
    IDD_KARTE_A_TWIN_OPTIONS,
    "Options",
    {
        {IDC_KATO_SWITCHING, ControlKind::CheckBox,
         "Time controlled switching of SAT-Input parameters"},
        {kSwitching, ControlKind::GroupBox, "Time controlled transponder switching"},
        {IDC_KATO_TIME1, ControlKind::Edit, "1. Switch time:", 5, 0, {kSwitching, -1, 6}},
        {2921,
         ControlKind::Static,
         "Activates the SAT-Input parameters of channel A",
         0,
         0,
         {kSwitching, -1, 48}},
        {IDC_KATO_TIME2, ControlKind::Edit, "2. Switch time:", 5, 0, {kSwitching, -1, 6}},
        {2922,
         ControlKind::Static,
         "Activates the SAT-Input parameters data of channel B",
         0,
         0,
         {kSwitching, -1, 52}},
        {IDC_KATO_VPS_FREQUENCY, ControlKind::Edit, "SAT-Frequency:", 4, 0, {kSwitching, 10, 6}},
        {2923,
         ControlKind::Static,
         "MHz  (Transponder with valid VPS-Signal for tuner B)",
         0,
         0,
         {kSwitching, 10, 52}},
        {kTime, ControlKind::GroupBox, "Time info of the VPS-Signal of tuner B"},
        {IDC_KATO_CURRENT_TIME, ControlKind::Edit, "Current Time:", 5, kDisabled, {kTime, 0, 6}},
        {IDC_KATO_UPDATE, ControlKind::Button, "Update", 0, 0, {kTime, 0}},
    }};

}  // namespace koprana
