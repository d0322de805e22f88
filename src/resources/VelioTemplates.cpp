/*
 * Builds the FM program card's four dialogs: the sheet, the input page, the program page and the
 * options of one program. The sheet and options are plain tables, while the two pages are put
 * together by functions because their controls repeat, once per tuner or once per program. Small
 * helpers append to a shared vector, and both pages finish with the same block of tuner status
 * fields. The program rows take their ids from a table that other code can use too, so a control
 * and its program number are matched in one place.
 */
#include "resources/VelioTemplates.h"

#include "toolkit/WinTypes.h"

namespace koprana {

namespace {

// Short names that keep the control tables below readable.
constexpr unsigned kHidden = Style::kHidden;
constexpr unsigned kDisabled = Style::kDisabled;
constexpr unsigned kReadOnly = Style::kReadOnly;
constexpr int kButtons = LayoutHint::kButtonRow;

// One tuner's fields; the rows hold the fields that each layout shows on one line.
struct TunerIds {
    // The structure is filled by position, and nearly all members are plain ints. Swapping two
    // members here without swapping them in both initialisers of InputControls would compile and
    // silently give controls the wrong ids.
    int group;
    const char* caption;
    int frequencyLabel, satFrequency, mhz, channel, channelFrequency;
    int inputLabel, input, cableRate, ksps;
    int rateLabel, symbolRate, msps, modulation;
    int viterbiLabel, viterbi;
    int streamName, streamLabel, quality;
    const char* qualityText;
};

// Appends one tuner's group box and its fields to out. Both tuners go through here, so they get
// the same rows and starting states and differ only in ids, caption and button text.
void AddTuner(std::vector<ControlTemplate>& out, const TunerIds& t) {
    const int g = t.group;
    // The visible fields form the satellite layout. Hidden alternatives sit on the same rows: a
    // name field over the packet label in row 0, a channel list and its frequency in row 1, the
    // cable rate in kS/s in row 2 and the modulation in row 3. Showing one of them calls for
    // hiding the satellite field on that row.
    const std::vector<ControlTemplate> controls{
        {g, ControlKind::GroupBox, t.caption},
        {t.streamLabel, ControlKind::Static, "", 0, 0, {g, 0, 22}},
        {t.streamName, ControlKind::Edit, "Program packet:", 20, kHidden, {g, 0, 22}},
        {t.frequencyLabel, ControlKind::Static, "SAT-Frequency:", 0, 0, {g, 1, 14}},
        {t.satFrequency, ControlKind::Edit, "", 4, 0, {g, 1, 7}},
        {t.channel, ControlKind::ComboBox, "", 0, kHidden, {g, 1, 7}},
        {t.channelFrequency, ControlKind::Edit, "", 5, kHidden | kDisabled, {g, 1, 7}},
        {t.mhz, ControlKind::Static, "MHz", 0, 0, {g, 1, 4}},
        {t.inputLabel, ControlKind::Static, "Input:", 0, 0, {g, 2, 14}},
        {t.input, ControlKind::ComboBox, "", 0, 0, {g, 2, 7}},
        {t.cableRate, ControlKind::Edit, "", 4, kHidden, {g, 2, 7}},
        {t.ksps, ControlKind::Static, "kS/s", 0, kHidden, {g, 2, 4}},
        {t.rateLabel, ControlKind::Static, "Symbol rate:", 0, 0, {g, 3, 14}},
        {t.symbolRate, ControlKind::Edit, "", 6, 0, {g, 3, 7}},
        {t.msps, ControlKind::Static, "MS/s", 0, 0, {g, 3, 4}},
        {t.modulation, ControlKind::ComboBox, "", 0, kHidden, {g, 3, 9}},
        {t.viterbiLabel, ControlKind::Static, "Viterbi rate:", 0, 0, {g, 4, 14}},
        {t.viterbi, ControlKind::ComboBox, "", 0, 0, {g, 4, 7}},
        {t.quality, ControlKind::Button, t.qualityText, 0, 0, {g, 5}},
    };
    // Appends after whatever the caller has already collected, so the order of the calls is the
    // order of the controls.
    out.insert(out.end(), controls.begin(), controls.end());
}

// Adds the status groups of both tuners with fixed ids. The input and program pages each get their
// own copy under the same numbers, so code that fills the fields can treat either page alike. The
// Error info buttons start hidden.
void AddStatus(std::vector<ControlTemplate>& out) {
    const std::vector<ControlTemplate> controls{
        {IDC_VP_GROUP_STATUS_A, ControlKind::GroupBox, "Status tuner A"},
        {IDC_VP_STATUS_CODE_A, ControlKind::Edit, "", 0, kReadOnly, {IDC_VP_GROUP_STATUS_A, 0, 3}},
        {IDC_VP_STATUS_MESSAGE_A,
         ControlKind::Edit,
         "",
         0,
         kReadOnly,
         {IDC_VP_GROUP_STATUS_A, 0, 20}},
        {IDC_VP_ERROR_INFO_A,
         ControlKind::Button,
         "Error info",
         0,
         kHidden,
         {IDC_VP_GROUP_STATUS_A, 0}},
        {IDC_VP_GROUP_STATUS_B, ControlKind::GroupBox, "Status tuner B"},
        {IDC_VP_STATUS_CODE_B, ControlKind::Edit, "", 0, kReadOnly, {IDC_VP_GROUP_STATUS_B, 0, 3}},
        {IDC_VP_STATUS_MESSAGE_B,
         ControlKind::Edit,
         "",
         0,
         kReadOnly,
         {IDC_VP_GROUP_STATUS_B, 0, 20}},
        {IDC_VP_ERROR_INFO_B,
         ControlKind::Button,
         "Error info",
         0,
         kHidden,
         {IDC_VP_GROUP_STATUS_B, 0}},
    };
    out.insert(out.end(), controls.begin(), controls.end());
}

// Tuner A, tuner B, then the status groups.
std::vector<ControlTemplate> InputControls() {
    std::vector<ControlTemplate> out;
    AddTuner(out, {IDC_VI_GROUP_A,
                   "Tuner A",
                   IDC_VI_FREQUENCY_LABEL_A,
                   IDC_VI_SAT_FREQUENCY_A,
                   IDC_VI_MHZ_A,
                   IDC_VI_CHANNEL_A,
                   IDC_VI_CHANNEL_FREQUENCY_A,
                   IDC_VI_INPUT_LABEL_A,
                   IDC_VI_INPUT_A,
                   IDC_VI_CABLE_RATE_A,
                   IDC_VI_KSPS_A,
                   IDC_VI_RATE_LABEL_A,
                   IDC_VI_SYMBOL_RATE_A,
                   IDC_VI_MSPS_A,
                   IDC_VI_MODULATION_A,
                   IDC_VI_VITERBI_LABEL_A,
                   IDC_VI_VITERBI_A,
                   IDC_VI_STREAM_NAME_A,
                   IDC_VI_STREAM_LABEL_A,
                   IDC_VI_QUALITY_A,
                   "Check &signal quality"});
    // The shortcut letter differs from tuner A's button, C here and S there, because both buttons
    // are on the same page.
    AddTuner(out, {IDC_VI_GROUP_B,
                   "Tuner B",
                   IDC_VI_FREQUENCY_LABEL_B,
                   IDC_VI_SAT_FREQUENCY_B,
                   IDC_VI_MHZ_B,
                   IDC_VI_CHANNEL_B,
                   IDC_VI_CHANNEL_FREQUENCY_B,
                   IDC_VI_INPUT_LABEL_B,
                   IDC_VI_INPUT_B,
                   IDC_VI_CABLE_RATE_B,
                   IDC_VI_KSPS_B,
                   IDC_VI_RATE_LABEL_B,
                   IDC_VI_SYMBOL_RATE_B,
                   IDC_VI_MSPS_B,
                   IDC_VI_MODULATION_B,
                   IDC_VI_VITERBI_LABEL_B,
                   IDC_VI_VITERBI_B,
                   IDC_VI_STREAM_NAME_B,
                   IDC_VI_STREAM_LABEL_B,
                   IDC_VI_QUALITY_B,
                   "&Check signal quality"});
    AddStatus(out);
    return out;
}

// Row 0 of the group holds the column titles and rows 1 to 8 the programs. The titles use bare
// numbers from 1990 to 1995, which therefore must not be given to another control on this page.
std::vector<ControlTemplate> ProgramControls() {
    const int g = IDC_VO_GROUP_PROGRAMS;
    std::vector<ControlTemplate> out{
        {g, ControlKind::GroupBox, "Programs"},
        {1990, ControlKind::Static, "", 0, 0, {g, 0, 3}},
        {1991, ControlKind::Static, "[Tuner] Program", 0, 0, {g, 0, 33}},
        {1992, ControlKind::Static, "active", 0, 0, {g, 0, 5}},
        {1993, ControlKind::Static, "Output- frequency", 0, 0, {g, 0, 18}},
        {1994, ControlKind::Static, "Audio Mode", 0, 0, {g, 0, 20}},
        {1995, ControlKind::Static, "Audio Hub", 0, 0, {g, 0, 10}},
    };
    // One label per program; the array must keep as many entries as the loop below has passes.
    static const char* const kLabels[] = {"1:", "2:", "3:", "4:", "5:", "6:", "7:", "8:"};
    for (int p = 0; p < 8; ++p) {
        const VelioProgramRow& r = kVelioProgramRows[p];
        // Shifted by one because the titles occupy row 0: program index 0 goes to row 1, index 7
        // to row 8.
        const int row = p + 1;
        const std::vector<ControlTemplate> line{
            {r.label, ControlKind::Static, kLabels[p], 0, 0, {g, row, 3}},
            {r.services, ControlKind::ComboBox, "", 0, kDisabled, {g, row, 22}},
            {r.active, ControlKind::CheckBox, "", 0, 0, {g, row, 6}},
            {r.frequency, ControlKind::Edit, "", 6, 0, {g, row, 7}},
            {r.mhz, ControlKind::Static, "MHz", 0, 0, {g, row, 9}},
            {r.audioMode, ControlKind::ComboBox, "", 0, 0, {g, row, 10}},
            {r.level, ControlKind::ComboBox, "", 0, 0, {g, row, 10}},
            {r.rds, ControlKind::Button, "RDS", 0, 0, {g, row}},
            {r.options, ControlKind::Button, "Options", 0, 0, {g, row}},
        };
        out.insert(out.end(), line.begin(), line.end());
    }
    // These three buttons lie outside the group, on row 10, below the last program row.
    out.push_back({IDC_VO_SEARCH, ControlKind::Button, "&Channel search", 0, 0, {0, 10}});
    out.push_back({IDC_VO_LEVEL_CONTROL, ControlKind::Button, "&Level control", 0, 0, {0, 10}});
    out.push_back(
        {IDC_VO_CLOCK_SOURCE, ControlKind::Button, "&RDS clock time source", 0, 0, {0, 10}});
    AddStatus(out);
    return out;
}

}  // namespace

// The columns follow the member order of VelioProgramRow: services, active, frequency, audio mode,
// level, RDS, options, label, MHz. Some columns are regular, such as services at 1236 + p and
// frequency at 1287 + 2p, but others jump: the audio mode goes 1317, 1318, 1321, 1323. That is why
// ids are looked up here and not calculated. The active box has the number above its frequency
// field, although it comes first in the row.
const VelioProgramRow kVelioProgramRows[8] = {
    {1236, 1288, 1287, 1317, 1313, 1319, 1560, IDC_VO_ROW_LABEL_1, IDC_VO_MHZ_1},
    {1237, 1290, 1289, 1318, 1314, 1320, 1561, IDC_VO_ROW_LABEL_2, IDC_VO_MHZ_2},
    {1238, 1292, 1291, 1321, 1315, 1322, 1562, 1954, 1960},
    {1239, 1294, 1293, 1323, 1316, 1324, 1563, 1955, 1961},
    {1240, 1296, 1295, 1325, 1326, 1327, 1564, 1956, 1962},
    {1241, 1298, 1297, 1328, 1329, 1330, 1565, 1957, 1963},
    {1242, 1300, 1299, 1331, 1332, 1333, 1566, 1958, 1964},
    {1243, 1302, 1301, 1334, 1335, 1336, 1567, 1959, 1965},
};

// The type and version fields sit in the card group; the status line and progress bar belong to no
// group.
const DialogTemplate kVelioSheetTemplate{
    IDD_VELIO_SHEET,
    "Betriebsdaten der x. Einsteckkarte",
    {
        {IDC_VS_GROUP_CARD, ControlKind::GroupBox, "Plug-in card"},
        {IDC_VS_TYPE, ControlKind::Static, "", 0, 0, {IDC_VS_GROUP_CARD, 0, 18}},
        {IDC_VS_VERSION, ControlKind::Static, "", 0, 0, {IDC_VS_GROUP_CARD, 0, 10}},
        {IDC_VS_STATUS_LINE, ControlKind::Static, "", 0, 0, {0, -1, 40}},
        {IDC_VS_PROGRESS, ControlKind::Progress, "", 0, 0, {0, -1, 40}},
        {IDC_VS_READ, ControlKind::Button, "&Read card", 0, 0, {0, kButtons}},
        {IDC_VS_PROGRAM, ControlKind::Button, "&Program card", 0, 0, {0, kButtons}},
        {IDC_VS_RESET, ControlKind::Button, "R&eset card", 0, 0, {0, kButtons}},
        {IDOK, ControlKind::Button, "&Close", 0, Style::kDefault, {0, kButtons}},
    }};

// InputControls runs while static objects are initialised, so initialisers in other source files
// must not depend on the result.
const DialogTemplate kVelioInputTemplate{IDD_VELIO_INPUT, "Input parameter", InputControls(), 2};

// ProgramControls reads kVelioProgramRows during start-up. That works because the table consists
// of constants and is in place before any function-built object.
const DialogTemplate kVelioProgramsTemplate{IDD_VELIO_PROGRAMS, "Program overview",
                                            ProgramControls(), 2};

// The caption is a format text: %d has to be replaced by the program number before it is shown.
// The read and write buttons start hidden, which leaves Close as the only visible button in the
// row. PID fields take four hexadecimal digits at most, enough for the 13-bit maximum 1FFF.
const DialogTemplate kVelioOptionsTemplate{
    IDD_VELIO_OPTIONS,
    "Options of the %d. Program",
    {
        {IDC_VOPT_GROUP_MANUAL, ControlKind::GroupBox, "Manual program selection"},
        {IDC_VOPT_MANUAL, ControlKind::CheckBox, "aktiv", 0, 0, {IDC_VOPT_GROUP_MANUAL, 0}},
        {IDC_VOPT_AUDIO_PID, ControlKind::Edit, "Audio PID:", 4, 0, {IDC_VOPT_GROUP_MANUAL, 1, 6}},
        {IDC_VOPT_PCR_PID, ControlKind::Edit, "PCR PID:", 4, 0, {IDC_VOPT_GROUP_MANUAL, 2, 6}},
        {IDC_VOPT_GROUP_DATA, ControlKind::GroupBox, "Data Services"},
        {IDC_VOPT_RDS, ControlKind::CheckBox, "RDS", 0, 0, {IDC_VOPT_GROUP_DATA, 0}},
        {IDC_VOPT_RDS_FROM_PID,
         ControlKind::CheckBox,
         "RDS aus PID:",
         0,
         0,
         {IDC_VOPT_GROUP_DATA, 1}},
        {IDC_VOPT_RDS_PID, ControlKind::Edit, "", 4, 0, {IDC_VOPT_GROUP_DATA, 1, 6}},
        {IDC_VOPT_READ, ControlKind::Button, "&Read Options", 0, kHidden, {0, kButtons}},
        {IDC_VOPT_WRITE, ControlKind::Button, "&Write &Options", 0, kHidden, {0, kButtons}},
        {IDOK, ControlKind::Button, "&Close", 0, Style::kDefault, {0, kButtons}},
    }};

}  // namespace koprana
