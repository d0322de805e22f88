/*
 * Describes the single dialog of an encoder card as one table, running from the card's identity
 * through encoder, service, RF and ASI settings to its status and buttons. Six group boxes divide
 * it, and each box is listed before the controls that name it in their layout hints. Controls that
 * name group 0 stand outside the boxes: the status line, the progress bar and the bottom buttons.
 * Several controls start hidden and share a line with visible ones, so one dialog can serve
 * different sets of RF parameters without a second template.
 */
#include "resources/AvEncoderTemplate.h"

#include "toolkit/WinTypes.h"

namespace koprana {

namespace {

// Ids of the group boxes under short names. A member refers to its box by this id alone, so a
// control moves to another box by changing the first value of its layout hint, and its row number
// then has to fit the rows already used there.
constexpr int kCard = IDC_AV_GROUP_CARD;
constexpr int kEncoder = IDC_AV_GROUP_ENCODER;
constexpr int kService = IDC_AV_GROUP_SERVICE;
constexpr int kRf = IDC_AV_GROUP_RF;
constexpr int kAsi = IDC_AV_GROUP_ASI;
constexpr int kStatus = IDC_AV_GROUP_STATUS;
constexpr unsigned kDisabled = Style::kDisabled;
// Marks controls that exist from the start but are not visible, which keeps their ids valid
// whether or not they are shown.
constexpr unsigned kHidden = Style::kHidden;
constexpr int kButtons = LayoutHint::kButtonRow;

}  // namespace

// In the service group each number field is followed by its own "hex." button in the same row.
// TS-ID, ON-ID and service ID take five characters, enough for 65535, the largest 16-bit value;
// the PIDs take four, enough for 8191, the largest 13-bit value. In the RF group, guard and FEC
// start hidden in the rows of the spectrum and the symbol rate, and the whole bandwidth row 5 is
// hidden. The two spectrum radio buttons end in the same value, 1, which no other entry sets, so
// they have to be changed together. The symbol rate is the only editable combo box.
const DialogTemplate kKarteAvQamTemplate{
    IDD_KARTE_AV_QAM,
    "Betriebsdaten der x. Einsteckkarte",
    {
        {kCard, ControlKind::GroupBox, "Plug-in card"},
        {IDC_AV_TYPE, ControlKind::Static, "", 0, 0, {kCard, 0, 18}},
        {IDC_AV_VERSION, ControlKind::Static, "", 0, 0, {kCard, 0, 8}},

        {kEncoder, ControlKind::GroupBox, "Encoder"},
        {IDC_AV_INPUT, ControlKind::ComboBox, "Input:", 0, 0, {kEncoder, 0, 8}},
        {IDC_AV_SYSTEM_RATE, ControlKind::ComboBox, "System bit rate:", 0, 0, {kEncoder, 1, 11}},
        {IDC_AV_AUDIO_RATE, ControlKind::ComboBox, "Audio bit rate:", 0, 0, {kEncoder, 2, 10}},
        {IDC_AV_AUDIO_MODE, ControlKind::ComboBox, "Audio mode:", 0, 0, {kEncoder, 3, 8}},
        {IDC_AV_HUB_LABEL, ControlKind::Static, "Audio-Hub:", 0, 0, {kEncoder, 4, 10}},
        {IDC_AV_AUDIO_HUB, ControlKind::ComboBox, "", 0, 0, {kEncoder, 4, 9}},
        {IDC_AV_SCALE, ControlKind::CheckBox, "Scale to SD (576i)", 0, 0, {kEncoder, 5}},

        {kService, ControlKind::GroupBox, "Service"},
        {IDC_AV_SERVICE_NAME, ControlKind::Edit, "Service name:", 32, 0, {kService, 0, 33}},
        {IDC_AV_PROVIDER_NAME, ControlKind::Edit, "Provider name:", 32, 0, {kService, 1, 33}},
        {IDC_AV_TS_ID, ControlKind::Edit, "TS-ID:", 5, 0, {kService, 2, 6}},
        {IDC_AV_BASE_TS_ID, ControlKind::Button, "hex.", 0, 0, {kService, 2}},
        {IDC_AV_ON_ID, ControlKind::Edit, "ON-ID:", 5, 0, {kService, 2, 6}},
        {IDC_AV_BASE_ON_ID, ControlKind::Button, "hex.", 0, 0, {kService, 2}},
        {IDC_AV_SERVICE_ID, ControlKind::Edit, "Service-ID:", 5, 0, {kService, 3, 6}},
        {IDC_AV_BASE_SERVICE_ID, ControlKind::Button, "hex.", 0, 0, {kService, 3}},
        {IDC_AV_PMT_PID, ControlKind::Edit, "PMT-PID:", 4, 0, {kService, 3, 6}},
        {IDC_AV_BASE_PMT, ControlKind::Button, "hex.", 0, 0, {kService, 3}},
        {IDC_AV_VIDEO_PID, ControlKind::Edit, "Video-PID:", 4, 0, {kService, 4, 6}},
        {IDC_AV_BASE_VIDEO, ControlKind::Button, "hex.", 0, 0, {kService, 4}},
        {IDC_AV_AUDIO_PID, ControlKind::Edit, "Audio-PID:", 4, 0, {kService, 4, 6}},
        {IDC_AV_BASE_AUDIO, ControlKind::Button, "hex.", 0, 0, {kService, 4}},
        {IDC_AV_PCR_PID, ControlKind::Edit, "PCR-PID:", 4, 0, {kService, 5, 6}},
        {IDC_AV_BASE_PCR, ControlKind::Button, "hex.", 0, 0, {kService, 5}},

        {kRf, ControlKind::GroupBox, "RF-Output parameter"},
        {IDC_AV_OUTPUT_LABEL, ControlKind::Static, "", 0, 0, {kRf, 0, 6}},
        {IDC_AV_ACTIVE, ControlKind::CheckBox, "active", 0, 0, {kRf, 0}},
        {IDC_AV_OUTPUT_FREQUENCY,
         ControlKind::Edit,
         "Output frequency (MHz):",
         6,
         kDisabled,
         {kRf, 1, 8}},
        {IDC_AV_LABEL_SPECTRUM, ControlKind::Static, "Spectrum:", 0, 0, {kRf, 2, 14}},
        {IDC_AV_SPECTRUM_NORM, ControlKind::Radio, "&norm", 0, 0, {kRf, 2}, 1},
        {IDC_AV_SPECTRUM_INV, ControlKind::Radio, "&inv", 0, 0, {kRf, 2}, 1},
        {IDC_AV_GUARD, ControlKind::ComboBox, "", 0, kHidden, {kRf, 2, 6}},
        {IDC_AV_LABEL_SYMBOL_RATE, ControlKind::Static, "Symbol rate:", 0, 0, {kRf, 3, 14}},
        {IDC_AV_SYMBOL_RATE, ControlKind::ComboBox, "", 0, Style::kEditable, {kRf, 3, 7}},
        {IDC_AV_UNIT_MSPS, ControlKind::Static, "MS/s", 0, 0, {kRf, 3, 5}},
        {IDC_AV_FEC, ControlKind::ComboBox, "", 0, kHidden, {kRf, 3, 6}},
        {IDC_AV_MODULATION, ControlKind::ComboBox, "Modulation:", 0, 0, {kRf, 4, 9}},
        {IDC_AV_LABEL_BANDWIDTH, ControlKind::Static, "Bandwidth:", 0, kHidden, {kRf, 5, 14}},
        {IDC_AV_BANDWIDTH, ControlKind::ComboBox, "", 0, kHidden, {kRf, 5, 4}},
        {IDC_AV_UNIT_MHZ, ControlKind::Static, "MHz", 0, kHidden, {kRf, 5, 4}},
        {IDC_AV_LEVEL, ControlKind::Button, "&Level", 0, 0, {kRf, 6}},

        {kAsi, ControlKind::GroupBox, "ASI-Output"},
        {IDC_AV_ASI_ACTIVE, ControlKind::CheckBox, "active", 0, 0, {kAsi, 0}},
        {IDC_AV_ASI_RATE, ControlKind::Edit, "Data rate (Mbit/s):", 7, 0, {kAsi, 0, 8}},
        {IDC_AV_TS_FORMAT, ControlKind::ComboBox, "TS format:", 0, 0, {kAsi, 1, 12}},
        {IDC_AV_PACKET_LENGTH, ControlKind::ComboBox, "Packet length:", 0, 0, {kAsi, 2, 10}},

        {kStatus, ControlKind::GroupBox, "Card status"},
        {IDC_AV_STATUS_CODE, ControlKind::Static, "", 0, 0, {kStatus, 0, 3}},
        {IDC_AV_STATUS_MESSAGE, ControlKind::Static, "", 0, 0, {kStatus, 0, 30}},
        {IDC_AV_ERROR_INFO, ControlKind::Button, "Fehlerinfo", 0, kHidden, {kStatus, 0}},
        {IDC_AV_STATUS_ADVICE, ControlKind::Static, "", 0, 0, {kStatus, 1, 64}},

        {IDC_AV_STATUS_LINE, ControlKind::Static, "", 0, 0, {0, -1, 40}},
        {IDC_AV_PROGRESS, ControlKind::Progress, "", 0, 0, {0, -1, 40}},
        {IDC_AV_READ, ControlKind::Button, "&Read card", 0, 0, {0, kButtons}},
        {IDC_AV_PROGRAM, ControlKind::Button, "&Program card", 0, 0, {0, kButtons}},
        {IDC_AV_RESET, ControlKind::Button, "Reset &card", 0, 0, {0, kButtons}},
        {IDOK, ControlKind::Button, "&Close", 0, Style::kDefault, {0, kButtons}},
    },
    2};

}  // namespace koprana
