/*
 * Describes the twin transmodulator's sheet, its channel page and that channel's options as
 * constant tables. A template holds a dialog id, a caption and a list of controls; a control entry
 * gives its id, kind, text, style flags and a layout hint that names the group box and row it
 * belongs to. No pixel positions appear here, so moving a control means changing its hint. The
 * channel page carries fields for several kinds of input at once, with the satellite fields
 * visible at first and the others hidden.
 */
#include "resources/TransmodulatorTemplates.h"
#include "toolkit/WinTypes.h"

namespace koprana {

namespace {

// Short names for the group box ids. Each is used twice over: as the id of the box itself and as
// the first value in the hints of the controls inside it. Both must stay the same number, or the
// controls would refer to a box that the dialog doesn't have.
constexpr int kInput = IDC_TWP_GROUP_INPUT;
constexpr int kOutput = IDC_TWP_GROUP_OUTPUT;
constexpr int kStatus = IDC_TWP_GROUP_STATUS;
constexpr int kFilter = IDC_TWO_GROUP_FILTER;
constexpr int kRemap = IDC_TWO_GROUP_REMAP;
constexpr int kIds = IDC_TWO_GROUP_IDS;
constexpr int kCa = IDC_TWO_CA_GROUP;
// Starting states only. They are combined with | where a field begins both hidden and disabled, as
// the input frequency does.
constexpr unsigned kDisabled = Style::kDisabled;
constexpr unsigned kHidden = Style::kHidden;

}  // namespace

// These controls belong to no group box, so their hints start with 0. The four buttons give
// kButtonRow in place of a row number, which keeps them together on one row. IDOK is the standard
// Windows id, and as the default button it answers the Enter key. The letters after the
// ampersands, Q, P, R and C, differ, so each button has its own keyboard shortcut.
const DialogTemplate kTwinSheetTemplate{
    IDD_TWIN_SHEET,
    "Betriebsdaten der x. Einsteckkarte",
    {
        {IDC_TWS_TYPE, ControlKind::Static, "", 0, 0, {0, 0, 18}},
        {IDC_TWS_VERSION, ControlKind::Static, "", 0, 0, {0, 0, 8}},
        {IDC_TWS_STATUS_LINE, ControlKind::Static, "", 0, 0, {0, -1, 40}},
        {IDC_TWS_PROGRESS, ControlKind::Progress, "", 0, 0, {0, -1, 40}},
        {IDC_TWS_SIGNAL_QUALITY,
         ControlKind::Button,
         "Check signal &quality",
         0,
         0,
         {0, LayoutHint::kButtonRow}},
        {IDC_TWS_PROGRAM, ControlKind::Button, "&Program card", 0, 0, {0, LayoutHint::kButtonRow}},
        {IDC_TWS_READ, ControlKind::Button, "&Read card", 0, 0, {0, LayoutHint::kButtonRow}},
        {IDOK, ControlKind::Button, "&Close", 0, Style::kDefault, {0, LayoutHint::kButtonRow}},
    }};

// Rows 0 to 4 of the input group hold alternatives that share a place. Row 1 has the satellite
// frequency beside a hidden channel list and a hidden frequency field; row 2 the input choice
// beside bandwidth and kS/s; row 3 the symbol rate beside FFT and modulation; row 4 the Viterbi
// rate beside the guard interval. Code that shows one alternative has to hide its counterpart, or
// both would claim the same row. Row labels are controls with their own ids, so they can be
// reworded along with the fields. The status fields are read-only because they display what the
// card reports.
const DialogTemplate kTwinPageTemplate{
    IDD_TWIN_PAGE,
    "Channel A",
    {
        {kInput, ControlKind::GroupBox, "SAT-Input parameters"},
        {IDC_TWP_PACKET, ControlKind::Static, "", 0, 0, {kInput, 0, 22}},
        {IDC_TWP_PACKET_EDIT, ControlKind::Edit, "", 20, kHidden, {kInput, 0, 22}},
        {IDC_TWP_FREQUENCY_LABEL, ControlKind::Static, "SAT-Frequency:", 0, 0, {kInput, 1, 15}},
        {IDC_TWP_SAT_FREQUENCY, ControlKind::Edit, "", 5, kDisabled, {kInput, 1, 7}},
        {IDC_TWP_INPUT_CHANNEL, ControlKind::ComboBox, "", 0, kHidden, {kInput, 1, 7}},
        {IDC_TWP_INPUT_FREQUENCY, ControlKind::Edit, "", 5, kDisabled | kHidden, {kInput, 1, 7}},
        {IDC_TWP_FREQUENCY_UNIT, ControlKind::Static, "MHz", 0, 0, {kInput, 1, 4}},
        {IDC_TWP_ROW2_LABEL, ControlKind::Static, "Input:", 0, 0, {kInput, 2, 15}},
        {IDC_TWP_INPUT, ControlKind::ComboBox, "", 0, 0, {kInput, 2, 9}},
        {IDC_TWP_BANDWIDTH, ControlKind::ComboBox, "", 0, kHidden, {kInput, 2, 9}},
        {IDC_TWP_KSPS, ControlKind::Edit, "", 4, kHidden, {kInput, 2, 6}},
        {IDC_TWP_KSPS_UNIT, ControlKind::Static, "kS/s", 0, kHidden, {kInput, 2, 5}},
        {IDC_TWP_ROW3_LABEL, ControlKind::Static, "Symbol rate:", 0, 0, {kInput, 3, 15}},
        {IDC_TWP_SYMBOL_RATE, ControlKind::Edit, "", 5, kDisabled, {kInput, 3, 7}},
        {IDC_TWP_SYMBOL_RATE_UNIT, ControlKind::Static, "MS/s", 0, 0, {kInput, 3, 5}},
        {IDC_TWP_FFT, ControlKind::ComboBox, "", 0, kHidden, {kInput, 3, 7}},
        {IDC_TWP_INPUT_MODULATION, ControlKind::ComboBox, "", 0, kHidden, {kInput, 3, 9}},
        {IDC_TWP_ROW4_LABEL, ControlKind::Static, "Viterbi rate:", 0, 0, {kInput, 4, 15}},
        {IDC_TWP_VITERBI, ControlKind::ComboBox, "", 0, kDisabled, {kInput, 4, 7}},
        {IDC_TWP_GUARD, ControlKind::ComboBox, "", 0, kHidden, {kInput, 4, 7}},
        {IDC_TWP_SEARCH_MODE_LABEL, ControlKind::Static, "Search mode:", 0, 0, {kInput, 5, 15}},
        {IDC_TWP_SEARCH_MODE, ControlKind::ComboBox, "", 0, 0, {kInput, 5, 9}},

        {kOutput, ControlKind::GroupBox, "RF-Output parameters"},
        {IDC_TWP_OUTPUT_CHANNEL_LABEL,
         ControlKind::Static,
         "Output channel:",
         0,
         0,
         {kOutput, 0, 17}},
        {IDC_TWP_OUTPUT_CHANNEL, ControlKind::Static, "", 0, 0, {kOutput, 0, 6}},
        {IDC_TWP_ACTIVE, ControlKind::CheckBox, "active", 0, 0, {kOutput, 0}},
        {IDC_TWP_OUTPUT_FREQUENCY,
         ControlKind::Edit,
         "Ouput frequency:",
         5,
         kDisabled,
         {kOutput, 1, 7}},
        {IDC_TWP_LEVEL, ControlKind::Button, "Level", 0, 0, {kOutput, 1}},
        {IDC_TWP_GRID_LABEL, ControlKind::Static, "Channel grid:", 0, 0, {kOutput, 2, 15}},
        {IDC_TWP_GRID, ControlKind::ComboBox, "", 0, 0, {kOutput, 2, 7}},
        {IDC_TWP_GRID_UNIT, ControlKind::Static, "MHz", 0, 0, {kOutput, 2, 4}},
        {IDC_TWP_RF_FILTER_LABEL, ControlKind::Static, "RF-Filter:", 0, 0, {kOutput, 3, 15}},
        {IDC_TWP_RF_FILTER, ControlKind::ComboBox, "", 0, 0, {kOutput, 3, 6}},
        {IDC_TWP_SPECTRUM_LABEL, ControlKind::Static, "Spectrum:", 0, 0, {kOutput, 4, 15}},
        {IDC_TWP_SPECTRUM_NORM, ControlKind::Radio, "&norm", 0, 0, {kOutput, 4}, 1},
        {IDC_TWP_SPECTRUM_INV, ControlKind::Radio, "&inv", 0, 0, {kOutput, 4}, 1},
        {IDC_TWP_OUTPUT_SYMBOL_RATE,
         ControlKind::ComboBox,
         "Symbol rate:",
         0,
         Style::kEditable,
         {kOutput, 5, 8}},
        {IDC_TWP_ADAPTIVE_LABEL,
         ControlKind::Static,
         "Symbol rate adaptive:",
         0,
         0,
         {kOutput, 6, 24}},
        {IDC_TWP_ADAPTIVE, ControlKind::ComboBox, "", 0, 0, {kOutput, 6, 6}},
        {IDC_TWP_MODULATION, ControlKind::ComboBox, "Modulation:", 0, 0, {kOutput, 7, 9}},

        {kStatus, ControlKind::GroupBox, "Card status"},
        {IDC_TWP_STATUS_CODE, ControlKind::Edit, "", 0, Style::kReadOnly, {kStatus, 0, 3}},
        {IDC_TWP_STATUS_MESSAGE, ControlKind::Edit, "", 0, Style::kReadOnly, {kStatus, 0, 30}},
        {IDC_TWP_ERROR_INFO, ControlKind::Button, "Error info", 0, kHidden, {kStatus, 0}},
        {IDC_TWP_STATUS_ADVICE, ControlKind::Edit, "", 0, Style::kReadOnly, {kStatus, 1, 50}},
    },
    2};

// PIDs are entered in hexadecimal. A transport stream PID has 13 bits, so the largest is 1FFF and
// four digits are enough. The filter group puts two PIDs on a row, while the remapping group gives
// each row one pair, source first and target second; zero switches an entry off, as the hints in
// the dialog tell the user. The two stream ids are 16-bit numbers and have room for five
// characters, which fits the decimal maximum 65535. They start disabled, each with a format button
// on its own row. The CA fields keep their labels and "hex" marks as separate controls with ids of
// their own.
const DialogTemplate kTwinOptionsTemplate{
    IDD_TWIN_OPTIONS,
    "Options of channel A",
    {
        {kFilter, ControlKind::GroupBox, "Program filter"},
        {IDC_TWO_PID1, ControlKind::Edit, "1. PID:", 4, 0, {kFilter, 0, 6}},
        {IDC_TWO_PID2, ControlKind::Edit, "2. PID:", 4, 0, {kFilter, 0, 6}},
        {IDC_TWO_PID3, ControlKind::Edit, "3. PID:", 4, 0, {kFilter, 1, 6}},
        {IDC_TWO_PID4, ControlKind::Edit, "4. PID:", 4, 0, {kFilter, 1, 6}},
        {IDC_TWO_FILTER_HINT,
         ControlKind::Static,
         "hex   (0 = PID-Filter deactivated)",
         0,
         0,
         {kFilter, 2, 38}},

        {kRemap, ControlKind::GroupBox, "PID-Remapping"},
        {IDC_TWO_REMAP1_FROM, ControlKind::Edit, "PID:", 4, 0, {kRemap, 0, 6}},
        {IDC_TWO_REMAP1_TO, ControlKind::Edit, "hex    ==>    PID:", 4, 0, {kRemap, 0, 6}},
        {IDC_TWO_REMAP2_FROM, ControlKind::Edit, "PID:", 4, 0, {kRemap, 1, 6}},
        {IDC_TWO_REMAP2_TO, ControlKind::Edit, "hex    ==>    PID:", 4, 0, {kRemap, 1, 6}},
        {IDC_TWO_REMAP3_FROM, ControlKind::Edit, "PID:", 4, 0, {kRemap, 2, 6}},
        {IDC_TWO_REMAP3_TO, ControlKind::Edit, "hex    ==>    PID:", 4, 0, {kRemap, 2, 6}},
        {IDC_TWO_REMAP4_FROM, ControlKind::Edit, "PID:", 4, 0, {kRemap, 3, 6}},
        {IDC_TWO_REMAP4_TO, ControlKind::Edit, "hex    ==>    PID:", 4, 0, {kRemap, 3, 6}},
        {IDC_TWO_REMAP_HINT,
         ControlKind::Static,
         "hex   (0 ==> 0 = PID-Remapping deactivated)",
         0,
         0,
         {kRemap, 4, 48}},

        {kIds, ControlKind::GroupBox, "Stream identification"},
        {IDC_TWO_TS_ID, ControlKind::Edit, "Transport Stream ID:", 5, kDisabled, {kIds, 0, 7}},
        {IDC_TWO_TS_FORMAT, ControlKind::Button, "dez.", 0, 0, {kIds, 0}},
        {IDC_TWO_ON_ID, ControlKind::Edit, "Original Network ID:", 5, kDisabled, {kIds, 1, 7}},
        {IDC_TWO_ON_FORMAT, ControlKind::Button, "dez.", 0, 0, {kIds, 1}},

        {kCa, ControlKind::GroupBox, "Parameter of the processed CA_descriptor()"},
        {IDC_TWO_CAT, ControlKind::CheckBox, "CAT processing", 0, 0, {kCa, 0}},
        {IDC_TWO_CA_SYSTEM_LABEL, ControlKind::Static, "CA_system_ID:", 0, 0, {kCa, 1, 17}},
        {IDC_TWO_CA_SYSTEM, ControlKind::Edit, "", 4, 0, {kCa, 1, 6}},
        {IDC_TWO_CA_SYSTEM_HEX, ControlKind::Static, "hex", 0, 0, {kCa, 1, 4}},
        {IDC_TWO_OPERATOR_LABEL, ControlKind::Static, "Operator_ID:", 0, 0, {kCa, 2, 17}},
        {IDC_TWO_OPERATOR, ControlKind::Edit, "", 4, 0, {kCa, 2, 6}},
        {IDC_TWO_OPERATOR_HEX, ControlKind::Static, "hex", 0, 0, {kCa, 2, 4}},
    },
    2};

}  // namespace koprana
