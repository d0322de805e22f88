/*
 * Describes three dialogs of the bus controller: its configuration, the SMS alarm and the
 * time-shared channels. The configuration is a fixed table, and its two ">>" buttons are labelled
 * for the other two subjects. The alarm and time dialogs are built by functions because they
 * contain numbered rows, whose ids are a first id plus the row index. The ids after such a first
 * id therefore have to stay free for the whole run.
 */
#include "resources/BusControllerTemplates.h"

#include <string>

#include "toolkit/WinTypes.h"

namespace koprana {

namespace {
// Names in an unnamed namespace are visible to the end of this source file, so the builder
// functions in the later unnamed namespaces use this constant too.
constexpr int kButtons = LayoutHint::kButtonRow;
constexpr int kDevices = IDC_BCC_DEVICES, kParameters = IDC_BCC_PARAMETERS;
}  // namespace

// The captions in each group have one common width, 24 under devices and 28 under parameters, so
// that the values and buttons after them line up. Type, version and modem are empty texts at the
// start. The identification code takes up to eight characters and the PIN up to six. The button
// for transmitting the project starts hidden. Close has no default style here, unlike in the login
// dialog.
const DialogTemplate kBcConfigurationTemplate{
    IDD_BC_CONFIGURATION,
    "Configuration of the bus controller",
    {
        {kDevices, ControlKind::GroupBox, "Used devices at the Head-End"},
        {IDC_BCC_TYPE_CAPTION,
         ControlKind::Static,
         "Type of bus controller:",
         0,
         0,
         {kDevices, 0, 24}},
        {IDC_BCC_TYPE, ControlKind::Static, "", 0, 0, {kDevices, 0, 16}},
        {IDC_BCC_VERSION, ControlKind::Static, "", 0, 0, {kDevices, 0, 14}},
        {IDC_BCC_MODEM_CAPTION, ControlKind::Static, "Type of modem:", 0, 0, {kDevices, 1, 24}},
        {IDC_BCC_MODEM, ControlKind::Static, "", 0, 0, {kDevices, 1, 16}},
        {IDC_BCC_ANSWER_AFTER, ControlKind::ComboBox, "Answer after:", 0, 0, {kDevices, -1, 16}},
        {IDC_BCC_ID_CODE, ControlKind::Edit, "Identification code:", 8, 0, {kDevices, -1, 12}},
        {IDC_BCC_PIN, ControlKind::Edit, "PIN-Code of the SIM Card:", 6, 0, {kDevices, -1, 12}},
        {kParameters, ControlKind::GroupBox, "Parameters"},
        {IDC_BCC_ALARM_CAPTION, ControlKind::Static, "SMS-Alarm:", 0, 0, {kParameters, 0, 28}},
        {IDC_BCC_ALARM, ControlKind::Button, ">> Define &alarm parameters", 0, 0, {kParameters, 0}},
        {IDC_BCC_TIME_CAPTION,
         ControlKind::Static,
         "Time-shared RF-Channels:",
         0,
         0,
         {kParameters, 1, 28}},
        {IDC_BCC_TIME, ControlKind::Button, " >> Define &time parameters", 0, 0, {kParameters, 1}},
        {IDC_BCC_PROGRESS, ControlKind::Progress, "", 0, 0, {0, -1, 50}},
        {IDC_BCC_PROGRAM, ControlKind::Button, "&Program bus controller", 0, 0, {0, kButtons}},
        {IDC_BCC_READ, ControlKind::Button, "&Read bus controller", 0, 0, {0, kButtons}},
        {IDC_BCC_TRANSMIT,
         ControlKind::Button,
         "Transmit project on TQ 7",
         0,
         Style::kHidden,
         {0, kButtons}},
        {IDOK, ControlKind::Button, "&Close", 0, 0, {0, kButtons}},
    }};

namespace {

DialogTemplate BuildAlarm() {
    DialogTemplate t{IDD_BC_ALARM, "SMS-Alarm", {}, 1};
    auto& c = t.controls;
    c.push_back({IDC_BCA_NUMBERS, ControlKind::GroupBox, "SMS call numbers"});
    // Uses three consecutive ids starting at IDC_BCA_NUMBER; index 0 is shown as "1. Call
    // number:". Each number may have up to 20 characters.
    for (int i = 0; i < 3; ++i)
        c.push_back({IDC_BCA_NUMBER + i,
                     ControlKind::Edit,
                     std::to_string(i + 1) + ". Call number:",
                     20,
                     0,
                     {IDC_BCA_NUMBERS, -1, 22}});
    c.push_back({IDC_BCA_CAUSES, ControlKind::GroupBox, "SMS-Alarm by"});
    c.push_back(
        {IDC_BCA_HARDWARE, ControlKind::CheckBox, "Hardware errors", 0, 0, {IDC_BCA_CAUSES}});
    c.push_back(
        {IDC_BCA_INPUT, ControlKind::CheckBox, "Input-Signal errors", 0, 0, {IDC_BCA_CAUSES}});
    c.push_back({IDC_BCA_TEMPERATURE,
                 ControlKind::CheckBox,
                 "Temperature above",
                 0,
                 0,
                 {IDC_BCA_CAUSES, 0}});
    // Check box, limit and unit share row 0 and read as one sentence. Two digits allow a limit of
    // at most 99 degrees.
    c.push_back({IDC_BCA_LIMIT, ControlKind::Edit, "", 2, Style::kNumber, {IDC_BCA_CAUSES, 0, 4}});
    c.push_back({IDC_BCA_LIMIT_UNIT,
                 ControlKind::Static,
                 "\u00B0C  (only in R-6 / M24).",
                 0,
                 0,
                 {IDC_BCA_CAUSES, 0}});
    c.push_back({IDC_BCA_INFO_GROUP, ControlKind::GroupBox, "Head-End info for SMS message"});
    // The info text may have up to 60 characters and is shown in a field three lines high.
    c.push_back({IDC_BCA_INFO,
                 ControlKind::Edit,
                 "Info text:",
                 60,
                 Style::kMultiline,
                 {IDC_BCA_INFO_GROUP, -1, 34, 3}});
    c.push_back({IDC_BCA_EMAIL_GROUP, ControlKind::GroupBox, "e-mail alarm by SMS"});
    c.push_back({IDC_BCA_EMAIL_SERVICE,
                 ControlKind::Edit,
                 "e-mail service call no.:",
                 20,
                 0,
                 {IDC_BCA_EMAIL_GROUP, -1, 22}});
    // Follows the same scheme as the call numbers, with three consecutive ids and up to 32
    // characters for each address.
    for (int i = 0; i < 3; ++i)
        c.push_back({IDC_BCA_EMAIL + i,
                     ControlKind::Edit,
                     std::to_string(i + 1) + ". e-mail address:",
                     32,
                     0,
                     {IDC_BCA_EMAIL_GROUP, -1, 34}});
    // The @ has to be replaced by the user; the address fields have no style here that would
    // convert or refuse it.
    c.push_back({IDC_BCA_EMAIL_NOTE,
                 ControlKind::Static,
                 "Please replace the @-character by * (star-character)!",
                 0,
                 0,
                 {IDC_BCA_EMAIL_GROUP}});
    c.push_back({IDOK, ControlKind::Button, "&Close", 0, 0, {0, kButtons}});
    return t;
}

}  // namespace

// The call runs at program start, after the configuration template above, since objects in one
// source file are initialised in the order of their definitions.
const DialogTemplate kBcAlarmTemplate = BuildAlarm();

namespace {

DialogTemplate BuildTime() {
    DialogTemplate t{IDD_BC_TIME, "Time-shared RF-Channels", {}, 1};
    auto& c = t.controls;
    // The reference and the text beside it name group 0 and row 0, so they stand on one line
    // outside the group boxes.
    c.push_back({IDC_BCT_REFERENCE, ControlKind::ComboBox, "Time reference:", 0, 0, {0, 0, 30}});
    c.push_back({IDC_BCT_REFERENCE_TEXT, ControlKind::Static, "", 0, 0, {0, 0, 16}});
    c.push_back(
        {IDC_BCT_READ_GROUP, ControlKind::GroupBox, "Channel for reading time information"});
    c.push_back({IDC_BCT_READ, ControlKind::Button, "&Read time", 0, 0, {IDC_BCT_READ_GROUP, 0}});
    c.push_back({IDC_BCT_TIME,
                 ControlKind::Edit,
                 "Time:",
                 0,
                 Style::kReadOnly,
                 {IDC_BCT_READ_GROUP, 0, 8}});
    // The date has no caption and starts hidden in the same row as the time, so the visible line
    // shows only the button and the time.
    c.push_back({IDC_BCT_DATE,
                 ControlKind::Edit,
                 "",
                 0,
                 Style::kReadOnly | Style::kHidden,
                 {IDC_BCT_READ_GROUP, 0, 12}});
    c.push_back({IDC_BCT_HINT,
                 ControlKind::Static,
                 "Time comes from two-channel analog cards with teletext",
                 0,
                 0,
                 {IDC_BCT_READ_GROUP, -1}});
    // This is the second half of the hint's sentence, so the two texts have to be changed
    // together. Its id is 0, as for the other fixed texts in this dialog, so it cannot be singled
    // out by id.
    c.push_back({0,
                 ControlKind::Static,
                 "and from satellite receivers with PAL output.",
                 0,
                 0,
                 {IDC_BCT_READ_GROUP, -1}});
    c.push_back({IDC_BCT_SWITCHING, ControlKind::ComboBox, "", 0, 0, {0, -1, 30}});
    c.push_back(
        {IDC_BCT_ROWS, ControlKind::GroupBox, "Parameters of the 1. Time-shared RF-Channel"});
    c.push_back({0, ControlKind::Static, "", 0, 0, {IDC_BCT_ROWS, 0, 3}});
    c.push_back({0, ControlKind::Static, "Time", 0, 0, {IDC_BCT_ROWS, 0, 7}});
    c.push_back({0, ControlKind::Static, "Channel - Program name", 0, 0, {IDC_BCT_ROWS, 0, 34}});
    c.push_back({0, ControlKind::Static, "Plug-in slot information", 0, 0, {IDC_BCT_ROWS, 0, 24}});
    for (int r = 0; r < 6; ++r) {
        const int line = r + 1;
        c.push_back(
            {0, ControlKind::Static, std::to_string(r + 1) + ".", 0, 0, {IDC_BCT_ROWS, line, 3}});
        // Five characters are enough for a time such as 12:30. The field accepts other text as
        // well, because it has no number style.
        c.push_back({IDC_BCT_ROW_TIME + r, ControlKind::Edit, "", 5, 0, {IDC_BCT_ROWS, line, 7}});
        c.push_back(
            {IDC_BCT_ROW_CHANNEL + r, ControlKind::ComboBox, "", 0, 0, {IDC_BCT_ROWS, line, 34}});
        // The slot information is a static text, so it is shown for the row but cannot be typed
        // in.
        c.push_back(
            {IDC_BCT_ROW_SLOT + r, ControlKind::Static, "", 0, 0, {IDC_BCT_ROWS, line, 24}});
    }
    c.push_back({IDC_BCT_TEST, ControlKind::Button, "time test", 0, Style::kHidden, {0, kButtons}});
    c.push_back({IDOK, ControlKind::Button, "&Close", 0, 0, {0, kButtons}});
    return t;
}

}  // namespace

const DialogTemplate kBcTimeTemplate = BuildTime();

}  // namespace koprana
