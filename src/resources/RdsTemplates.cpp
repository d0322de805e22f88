/*
 * Describes two RDS dialogs as constant data: one for the RDS data of a program and one for the
 * source of the clock time signal. The first combines values entered by hand with a frame that
 * selects which items to take from the received data stream. Lists and received values are filled
 * in at run time through the ids; the templates fix only captions, grouping and starting states.
 */
#include "resources/RdsTemplates.h"

#include "toolkit/WinTypes.h"

namespace koprana {

namespace {

// Used as the row of the command buttons in both dialogs.
constexpr int kButtons = LayoutHint::kButtonRow;
// Ids of the two frames in the data dialog. Controls with group 0 in their hint, such as the
// service name, lie outside both.
constexpr int kPi = IDC_RDS_PI_GROUP, kStream = IDC_RDS_STREAM_GROUP;

}  // namespace

// In the stream frame, rows 0 to 4 pair a check box without a caption with a text that has its own
// id. The box holds the choice, and the text can be coloured separately to show, as the legend
// says, that the item is present. Clock time has a text but no box, and starts hidden. The program
// reference takes three characters, enough for 255 but also for 999, so the length alone does not
// keep the range in the hint. Programming is bound to IDCANCEL and closing to IDOK, so handlers
// see those standard ids.
const DialogTemplate kRdsDataTemplate{
    IDD_RDS_DATA,
    "RDS Informations",
    {
        {IDC_RDS_PS, ControlKind::Edit, "Service name (PS) :", 16, 0, {0, 0, 18}},
        {IDC_RDS_PS_EXT_ON, ControlKind::CheckBox, "PS-Extension", 0, 0, {0, 1}},
        {IDC_RDS_PS_EXT, ControlKind::Edit, "", 8, 0, {0, 1, 10}},
        {IDC_RDS_PS_FROM_SDT, ControlKind::CheckBox, "Use Service name (PS) of SDT", 0, 0, {0, 2}},
        {IDC_RDS_TP, ControlKind::CheckBox, "Traffic program identification (TP)", 0, 0, {0, 3}},
        {IDC_RDS_CT, ControlKind::CheckBox, "Clock time (CT)", 0, 0, {0, 4}},
        {IDC_RDS_PTY, ControlKind::ComboBox, "Program type (PTY) :", 0, 0, {0, 5, 24, 17}},
        {IDC_RDS_MS_LABEL, ControlKind::Static, "Identification (M/S) :", 0, 0, {0, 6, 20}},
        {IDC_RDS_MS, ControlKind::ComboBox, "", 0, 0, {0, 6, 10, 2}},

        {kPi, ControlKind::GroupBox, "Program identification (PI)"},
        {IDC_RDS_COUNTRY, ControlKind::ComboBox, "Country identifier:", 0, 0, {kPi, 0, 18, 15}},
        {IDC_RDS_RANGE, ControlKind::ComboBox, "Transmission range:", 0, 0, {kPi, 1, 18, 16}},
        {IDC_RDS_PROGRAM_REF,
         ControlKind::Edit,
         "Program reference:",
         3,
         Style::kNumber,
         {kPi, 2, 5}},
        {IDC_RDS_REF_HINT, ControlKind::Static, "(1...255 valid)", 0, 0, {kPi, 2}},
        {IDC_RDS_HEX_INPUT, ControlKind::CheckBox, "hexadecimal input", 0, 0, {kPi, 3}},
        {IDC_RDS_PI, ControlKind::Edit, "PI-Code:", 4, 0, {kPi, 3, 6}},

        {kStream, ControlKind::GroupBox, "Use selected RDS-Data from data stream"},
        {IDC_RDS_STREAM_PS, ControlKind::CheckBox, "", 0, 0, {kStream, 0}},
        {IDC_RDS_SEEN_PS, ControlKind::Static, "Service name (PS)", 0, 0, {kStream, 0, 34}},
        {IDC_RDS_STREAM_PTY, ControlKind::CheckBox, "", 0, 0, {kStream, 1}},
        {IDC_RDS_SEEN_PTY, ControlKind::Static, "Program type (PTY)", 0, 0, {kStream, 1, 34}},
        {IDC_RDS_STREAM_RT, ControlKind::CheckBox, "", 0, 0, {kStream, 2}},
        {IDC_RDS_SEEN_RT, ControlKind::Static, "Radio text (RT)", 0, 0, {kStream, 2, 34}},
        {IDC_RDS_STREAM_PI, ControlKind::CheckBox, "", 0, 0, {kStream, 3}},
        {IDC_RDS_SEEN_PI,
         ControlKind::Static,
         "Program identification (PI)",
         0,
         0,
         {kStream, 3, 34}},
        {IDC_RDS_STREAM_MS, ControlKind::CheckBox, "", 0, 0, {kStream, 4}},
        {IDC_RDS_SEEN_MS,
         ControlKind::Static,
         "Music / Speech identification (M/S)",
         0,
         0,
         {kStream, 4, 34}},
        {IDC_RDS_SEEN_CT,
         ControlKind::Static,
         "Clock time (CT)",
         0,
         Style::kHidden,
         {kStream, 5, 34}},
        {IDC_RDS_SEEN_LEGEND,
         ControlKind::Static,
         "Green = Data are present in the data stream",
         0,
         0,
         {kStream, 6}},
        {IDC_RDS_ANALYSE, ControlKind::Button, "&Analyse data stream", 0, 0, {kStream, 7}},

        {IDCANCEL, ControlKind::Button, "&Program RDS-Data", 0, 0, {0, kButtons}},
        {IDOK, ControlKind::Button, "&Close", 0, Style::kDefault, {0, kButtons}},
    },
    2};

// The two sources are check boxes and not radio buttons, so the template does not make them
// exclude each other; any such rule lies with the dialog's code. Each source shares its row with
// the list that completes its sentence, the program on row 0 and the tuner on row 1. The last
// synchronisation text starts empty. Close is the default button, so Enter does not trigger Set.
const DialogTemplate kRdsTimeSourceTemplate{
    IDD_RDS_TIME_SOURCE,
    "Source for the RDS-Time signal (CT)",
    {
        {IDC_CT_FROM_RDS,
         ControlKind::CheckBox,
         "Use the RDS-Time signal out of RDS-Data stream of program:",
         0,
         0,
         {0, 0}},
        {IDC_CT_PROGRAM, ControlKind::ComboBox, "", 0, 0, {0, 0, 5, 8}},
        {IDC_CT_FROM_TDT,
         ControlKind::CheckBox,
         "Generate the RDS-Time signal out of Transport stream (TDT) of Tuner:",
         0,
         0,
         {0, 1}},
        {IDC_CT_TUNER, ControlKind::ComboBox, "", 0, 0, {0, 1, 5, 2}},
        {IDC_CT_LAST_SYNC, ControlKind::Static, "", 0, 0, {0, 2, 50}},
        {IDC_CT_READ, ControlKind::Button, "&Read CT-Configuration", 0, 0, {0, kButtons}},
        {IDC_CT_SET, ControlKind::Button, "&Set CT-Configuration", 0, 0, {0, kButtons}},
        {IDOK, ControlKind::Button, "&Close", 0, Style::kDefault, {0, kButtons}},
    }};

}  // namespace koprana
