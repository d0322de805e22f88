#pragma once

#include "toolkit/Template.h"

namespace koprana {

// The hardware configuration pages of the transport-stream cards: router ("Hardware
// configuration"), service filter (the same title) and the transcoder's read-only
// "Hardware information".
constexpr int IDD_ROUTER_HARDWARE = 248;
enum RouterHardwareControl : int {
    IDC_RH_TUNER_A = 2480,
    IDC_RH_TUNER_B,
    IDC_RH_GLOBAL,
    IDC_RH_MODE,
    IDC_RH_BYPASS_D,
    IDC_RH_BYPASS_C,
    IDC_RH_LABEL_D,       // beside the output D combo: "Output D" / "Output Global"
    IDC_RH_LABEL_C,       // beside the output C combo: "Output C" / "Input D"
    IDC_RH_LABEL_INPUT,   // below "Input C": "Input D" / "Input Global"
    IDC_RH_LABEL_BYPASS,  // "Bypass"
    IDC_RH_LABEL_INPUT_C,
    IDC_RH_GROUP_TUNER,
    IDC_RH_GROUP_ASI,
    IDC_RH_GROUP_PORTS,
};
extern const DialogTemplate kRouterHardwareTemplate;

constexpr int IDD_SERVFILTER_HARDWARE = 265;
enum ServFilterHardwareControl : int {
    IDC_SH_TUNER_A = 2650,
    IDC_SH_TUNER_B,
    IDC_SH_CI,
    IDC_SH_CASCADE,
    IDC_SH_GROUP_TUNER,
    IDC_SH_GROUP_OPTIONS,
};
extern const DialogTemplate kServFilterHardwareTemplate;

constexpr int IDD_TC_HARDWARE = 286;
enum TcHardwareControl : int {
    IDC_TH_TUNER_A = 2860,  // A-D in order
    IDC_TH_CI = 2864,
    IDC_TH_AC3,
    IDC_TH_GROUP_TUNER,
    IDC_TH_GROUP_OPTIONS,
};
extern const DialogTemplate kTcHardwareTemplate;

// "Input parameter": two tuner inputs (A, B) and two ASI inputs (C, D). Input k's controls
// are InputControlId(k, field); its hex/dec button is 1690 + k.
constexpr int IDD_TUNER_INPUT = 272;
enum TunerInputField : int {
    TI_NAME_TEXT = 0,  // read-only program packet of a satellite tuner
    TI_NAME_EDIT,      // program packet of an ASI input
    TI_FREQUENCY,
    TI_FREQUENCY_UNIT,
    TI_INPUT,
    TI_SEARCH_MODE,
    TI_SYMBOL_RATE,
    TI_SYMBOL_RATE_UNIT,
    TI_VITERBI,
    TI_ACTIVE,
    TI_LOCK,
    TI_TS_ID,
    TI_ON_ID,
    TI_QUALITY,
    TI_STATUS,
    TI_GROUP,
    TI_STATUS_CAPTION,
    TI_FIELD_COUNT,
};
constexpr int InputControlId(int input, int field) {
    return 2720 + 20 * input + field;
}
constexpr int IDC_TI_HEX_DEC = 1690;
constexpr int IDC_TI_ERROR_INFO = 1886;
extern const DialogTemplate kTunerInputTemplate;

// "Output parameter" of the router and the service filters with RF outputs: outputs A and B
// (RF) and the router's ASI outputs C and D (hidden by the template). Output k's controls
// are OutputControlId(k, field).
constexpr int IDD_RF_ASI_OUTPUT = 232;
enum RfAsiOutputField : int {
    // RF outputs A, B
    RO_CHANNEL = 0,
    RO_FREQUENCY,
    RO_FREQUENCY_UNIT,
    RO_MODULATION,
    RO_RATE_LABEL,  // "Symbol rate:" / "Bandwidth:"
    RO_SYMBOL_RATE,
    RO_BANDWIDTH,
    RO_RATE_UNIT,  // "MS/s" / "MHz"
    RO_SPECTRUM_LABEL,
    RO_NORM,
    RO_INV,
    RO_RF_FILTER,
    RO_ACTIVE,
    RO_MODE_2K,
    RO_GUARD,
    RO_FEC,
    RO_LEVEL,
    // ASI outputs C, D
    RO_DATA_RATE = 0,
    RO_DATA_UNIT,
    RO_FORMAT_LABEL,
    RO_CONTINUOUS,
    RO_PACKET,
    RO_LENGTH_LABEL,
    RO_188,
    RO_204,
    RO_ASI_ACTIVE,
    // both
    RO_STATUS_CAPTION = 17,
    RO_STATUS,
    RO_GROUP,
};
constexpr int OutputControlId(int output, int field) {
    return 2320 + 20 * output + field;
}
constexpr int IDC_RO_ERROR_INFO = 1886;
extern const DialogTemplate kRfAsiOutputTemplate;

// "Output parameter" of the service filter with four ASI outputs: AsiOutputControlId(k, field).
constexpr int IDD_ASI_OUTPUT = 269;
enum AsiOutputField : int {
    AO_TS_A = 0,
    AO_TS_B,
    AO_ACTIVE,
    AO_DATA_RATE,
    AO_DATA_UNIT,
    AO_CONTINUOUS,
    AO_PACKET,
    AO_188,
    AO_204,
    AO_SELECTION_LABEL,
    AO_FORMAT_LABEL,
    AO_LENGTH_LABEL,
    AO_STATUS_CAPTION,
    AO_STATUS,
    AO_GROUP,
};
constexpr int AsiOutputControlId(int output, int field) {
    return 2690 + 20 * output + field;
}
constexpr int IDC_AO_ERROR_INFO = 1886;
extern const DialogTemplate kAsiOutputTemplate;

// "TSR-Configuration" of the router and the Dive R: the outer page holds the inner sheet of
// output tabs; each tab (dialog 247) sets the SI/PSI regeneration of one output. Row r of
// the table rows (TsrRow) has its label, source combo, PID field and rate field at
// TsrRowControlId(r, field).
constexpr int IDD_TSR_CONFIG = 246;
constexpr int IDD_TSR_TAB = 247;
enum TsrRow : int {
    TSR_PAT = 0,
    TSR_PMT,
    TSR_CAT,
    TSR_SDT_ACTUAL,
    TSR_SDT_OTHER,
    TSR_BAT,
    TSR_NIT,
    TSR_EIT_ACTUAL_PF,
    TSR_EIT_ACTUAL_SCH,
    TSR_EIT_OTHER_PF,
    TSR_EIT_OTHER_SCH,
    TSR_TDT,
    TSR_ROW_COUNT,
};
enum TsrRowField : int { TSR_LABEL = 0, TSR_SOURCE, TSR_PID, TSR_RATE };
constexpr int TsrRowControlId(int row, int field) {
    return 2500 + 10 * row + field;
}
enum TsrTabControl : int {
    IDC_TSR_BUFFER_SI = 2470,
    IDC_TSR_PROCESS_SI,
    IDC_TSR_BUFFER_NIT,
    IDC_TSR_PROCESS_NIT,
    IDC_TSR_BUFFER_EIT,
    IDC_TSR_PROCESS_EIT,
    IDC_TSR_PROCESS_CAT,  // untitled, beside "CAT-Configuration"
    IDC_TSR_CAT_CONFIG,
    IDC_TSR_MANUAL,
    IDC_TSR_TS_ID,
    IDC_TSR_ON_ID,
    IDC_TSR_ID_BASE,   // "dez.\n\ndez." / "hex.\n\nhex."
    IDC_TSR_PID_BASE,  // "[dez]" / "[hex]"
    IDC_TSR_PRIORITY_LABEL_PF,
    IDC_TSR_PRIORITY_PF,
    IDC_TSR_PRIORITY_LABEL_SCH,
    IDC_TSR_PRIORITY_SCH,
    IDC_TSR_RATE_LABEL,
    IDC_TSR_RATE_MODE,
    IDC_TSR_STANDARD_RATES,
    IDC_TSR_LOAD,
    IDC_TSR_SAVE,
    IDC_TSR_GROUP_TABLES,
    IDC_TSR_GROUP_SETTINGS,
    IDC_TSR_GROUP_ID,
    IDC_TSR_GROUP_FILE,
    IDC_TSR_HEAD_SOURCE,
    IDC_TSR_HEAD_PID,
};
extern const DialogTemplate kTsrConfigTemplate;
extern const DialogTemplate kTsrTabTemplate;

// "CAT-Configuration": per input of one output the CA_system_IDs passed and the operator
// pairs; the input radios are IDC_CAT_INPUT_A + i.
constexpr int IDD_CAT_CONFIG = 249;
enum CatConfigControl : int {
    IDC_CAT_INPUT_A = 2490,
    IDC_CAT_CA_LIST = 2494,
    IDC_CAT_CA_ADD,
    IDC_CAT_CA_DELETE,
    IDC_CAT_OP_LIST,
    IDC_CAT_OP_ADD,
    IDC_CAT_OP_DELETE,
    IDC_CAT_GROUP_INPUT,
    IDC_CAT_GROUP_CA,
    IDC_CAT_GROUP_OP,
};
extern const DialogTemplate kCatConfigTemplate;

// "Offline-Routing": the outer page of the output tabs (dialog 240) with the input and filter
// radios and the four filter lists, each list followed by its "&Add" (+1) and "&Delete" (+2).
constexpr int IDD_OFFLINE_TAB = 240;
constexpr int IDD_OFFLINE_ROUTING = 241;
enum OfflineTabControl : int {
    IDC_OFF_INPUT_A = 2400,  // A-D
    IDC_OFF_DROP = 2404,
    IDC_OFF_PASS,
    IDC_OFF_SERVICES = 2410,
    IDC_OFF_PIDS = 2413,
    IDC_OFF_SERVICE_REMAPS = 2416,
    IDC_OFF_PID_REMAPS = 2419,
    IDC_OFF_SECONDARY = 2422,
    IDC_OFF_SECONDARY_HEX = 2425,
    IDC_OFF_GROUP_INPUT,
    IDC_OFF_GROUP_FILTER,
    IDC_OFF_GROUP_PARAMETER,
    IDC_OFF_GROUP_RATE,
};
extern const DialogTemplate kOfflineRoutingTemplate;
extern const DialogTemplate kOfflineTabTemplate;

}  // namespace koprana
