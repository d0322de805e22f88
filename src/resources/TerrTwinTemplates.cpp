/*
 * Describes the terrestrial twin converter editor as two constant templates: a sheet with the card
 * type, version, progress and card-wide buttons, and a page with the fields of one channel. They
 * are separate dialogs, each with its own enum of control ids. An entry gives id, kind, text,
 * character limit, initial style and layout place. On the page the first layout value is the id of
 * the frame that the field belongs to.
 */
#include "resources/TransmodulatorTemplates.h"
#include "toolkit/WinTypes.h"

namespace koprana {

namespace {

// Short names for the frame ids: 1960 for the input, then 1961 and 1962, which the enum counts on
// from it.
constexpr int kInput = IDC_TTP_GROUP_INPUT;
constexpr int kOutput = IDC_TTP_GROUP_OUTPUT;
constexpr int kStatus = IDC_TTP_GROUP_STATUS;
constexpr unsigned kDisabled = Style::kDisabled;

}  // namespace

// There are no frames here, so the first layout value is 0 throughout. The "x." in the title is
// literal text, not a card number.
const DialogTemplate kTerrTwinSheetTemplate{
    IDD_TERR_TWIN_SHEET,
    "Betriebsdaten der x. Einsteckkarte",
    {
        {IDC_TTS_TYPE, ControlKind::Static, "", 0, 0, {0, 0, 18}},
        {IDC_TTS_VERSION, ControlKind::Static, "", 0, 0, {0, 0, 8}},
        {IDC_TTS_STATUS_LINE, ControlKind::Static, "", 0, 0, {0, -1, 40}},
        {IDC_TTS_PROGRESS, ControlKind::Progress, "", 0, 0, {0, -1, 40}},
        {IDC_TTS_PROGRAM, ControlKind::Button, "&Program card", 0, 0, {0, LayoutHint::kButtonRow}},
        {IDC_TTS_READ, ControlKind::Button, "&Read card", 0, 0, {0, LayoutHint::kButtonRow}},
        {IDOK, ControlKind::Button, "&Close", 0, Style::kDefault, {0, LayoutHint::kButtonRow}},
    }};

const DialogTemplate kTerrTwinPageTemplate{
    IDD_TERR_TWIN_PAGE,
    "Channel A",
    {
        {kInput, ControlKind::GroupBox, "Input"},
        {IDC_TTP_NAME_LABEL, ControlKind::Static, "Program packet:", 0, 0, {kInput, 0, 17}},
        {IDC_TTP_NAME, ControlKind::Edit, "", 20, 0, {kInput, 0, 22}},
        {IDC_TTP_MODE, ControlKind::ComboBox, "Mode:", 0, 0, {kInput, 1, 6}},
        {IDC_TTP_INPUT_CHANNEL, ControlKind::ComboBox, "Input channel:", 0, 0, {kInput, 2, 7}},
        {IDC_TTP_INPUT_FREQUENCY, ControlKind::Edit, "MHz:", 5, kDisabled, {kInput, 2, 7}},
        {IDC_TTP_BANDWIDTH, ControlKind::ComboBox, "Bandwidth:", 0, 0, {kInput, 3, 7}},
        {IDC_TTP_AGC, ControlKind::ComboBox, "AGC:", 0, 0, {kInput, 3, 11}},
        {IDC_TTP_RF_FILTER_LABEL, ControlKind::Static, "RF-Filter:", 0, 0, {kInput, 4, 9}},
        {IDC_TTP_RF_FILTER, ControlKind::ComboBox, "", 0, 0, {kInput, 4, 5}},

        {kOutput, ControlKind::GroupBox, "Output"},
        {IDC_TTP_OUTPUT_CHANNEL_LABEL,
         ControlKind::Static,
         "Output channel:",
         0,
         0,
         {kOutput, 0, 17}},
        {IDC_TTP_OUTPUT_CHANNEL, ControlKind::Static, "K ??", 0, 0, {kOutput, 0, 6}},
        {IDC_TTP_ACTIVE, ControlKind::CheckBox, "active", 0, 0, {kOutput, 0}},
        {IDC_TTP_OUTPUT_FREQUENCY, ControlKind::Edit, "MHz:", 6, kDisabled, {kOutput, 1, 8}},
        {IDC_TTP_LEVEL, ControlKind::Button, "Level", 0, 0, {kOutput, 1}},

        {kStatus, ControlKind::GroupBox, "Card status"},
        {IDC_TTP_STATUS_CODE, ControlKind::Edit, "", 0, Style::kReadOnly, {kStatus, 0, 3}},
        {IDC_TTP_STATUS_MESSAGE, ControlKind::Edit, "", 0, Style::kReadOnly, {kStatus, 0, 30}},
        {IDC_TTP_STATUS_ADVICE, ControlKind::Edit, "", 0, Style::kReadOnly, {kStatus, 1, 50}},
    }};

}  // namespace koprana
