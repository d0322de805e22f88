/*
 * Gives the filtering twin transmodulator's five dialogs their numbers: a dialog id, an enum of
 * control ids and an external template for each. Control ids need to be distinct only within one
 * dialog, so numbers recur: 1210 is the version field on the sheet and the packet field on a
 * channel page, and 1990 starts the group boxes of four dialogs. The enums are unscoped, so their
 * names land directly in the namespace and convert to int; the prefixes keep them apart.
 */
#pragma once

#include "toolkit/Template.h"

namespace koprana {

// The filtering twin transmodulator editor: the frame around its channel pages and the
// filter page of the card type.
constexpr int IDD_TWIN4_SHEET = 189;
// The last entry has no number of its own and continues from the one above it, which makes it
// 1981.
enum Twin4SheetControl : int {
    IDC_T4S_TYPE = 1207,
    IDC_T4S_PROGRAM = 1208,
    IDC_T4S_READ = 1209,
    IDC_T4S_VERSION = 1210,
    IDC_T4S_SIGNAL_QUALITY = 1380,
    IDC_T4S_STATUS_LINE = 1103,
    IDC_T4S_PROGRESS = 1104,
    IDC_T4S_TYPE_LABEL = 1980,
    IDC_T4S_VERSION_LABEL,
};
// Without extern a const object at namespace scope would be private to each source file; this way
// they share one definition.
extern const DialogTemplate kTwin4SheetTemplate;

// One channel of the filtering twin transmodulator ("Channel A").
constexpr int IDD_TWIN4_PAGE = 190;
// The entries after 1990 count on to 1993, so one inserted among them renumbers those below. The
// output group stands outside that run with its own 1416.
enum Twin4PageControl : int {
    IDC_T4P_PACKET = 1210,
    IDC_T4P_SAT_FREQUENCY = 1211,
    IDC_T4P_SYMBOL_RATE = 1214,
    IDC_T4P_VITERBI = 1215,
    IDC_T4P_OUTPUT_CHANNEL = 1216,
    IDC_T4P_ACTIVE = 1217,
    IDC_T4P_OUTPUT_FREQUENCY = 1218,
    IDC_T4P_SPECTRUM_NORM = 1219,
    IDC_T4P_SPECTRUM_INV = 1220,
    IDC_T4P_OUTPUT_SYMBOL_RATE = 1221,
    IDC_T4P_MODULATION = 1222,
    IDC_T4P_STATUS_CODE = 1223,
    IDC_T4P_STATUS_MESSAGE = 1224,
    IDC_T4P_STATUS_ADVICE = 1225,
    IDC_T4P_INPUT = 1226,
    IDC_T4P_GRID = 1227,
    IDC_T4P_SEARCH_MODE = 1228,
    IDC_T4P_TS_ID = 1300,
    IDC_T4P_ON_ID = 1301,
    IDC_T4P_GROUP_OUTPUT = 1416,
    IDC_T4P_RF_FILTER_LABEL = 1629,
    IDC_T4P_RF_FILTER = 1630,
    IDC_T4P_LEVEL = 1631,
    IDC_T4P_ERROR_INFO = 1636,
    IDC_T4P_GRID_LABEL = 1677,
    IDC_T4P_GRID_UNIT = 1678,
    IDC_T4P_TS_ID_LABEL = 1679,
    IDC_T4P_ON_ID_LABEL = 1680,
    IDC_T4P_GROUP_INPUT = 1990,
    IDC_T4P_GROUP_STATUS,
    IDC_T4P_OUTPUT_CHANNEL_LABEL,
    IDC_T4P_SPECTRUM_LABEL,
};
extern const DialogTemplate kTwin4PageTemplate;

// The drop and pass lists of type 117 ("Options").
constexpr int IDD_TWIN4_OPTIONS = 191;
// The two lists are numbered in opposite directions: the drop list 1492 comes before its buttons,
// the pass list 1497 after them. A button's id can't be found by one fixed offset from its list.
enum Twin4OptionsControl : int {
    IDC_T4O_FILL_MAX = 1237,
    IDC_T4O_FILL_NOW = 1238,
    IDC_T4O_LOST = 1239,
    IDC_T4O_MEASURE = 1417,
    IDC_T4O_PROGRAM = 1418,
    IDC_T4O_TAKE_OVER = 1419,
    IDC_T4O_DROP = 1492,
    IDC_T4O_DROP_ADD = 1493,
    IDC_T4O_DROP_DELETE = 1494,
    IDC_T4O_PASS_ADD = 1495,
    IDC_T4O_PASS_DELETE = 1496,
    IDC_T4O_PASS = 1497,
    IDC_T4O_GROUP_DROP = 1990,
    IDC_T4O_GROUP_PASS,
    IDC_T4O_GROUP_FIFO,
};
extern const DialogTemplate kTwin4OptionsTemplate;

// The service and PID filter function of types 118, 244, 247 ("MTP-Function").
constexpr int IDD_TWIN4_MTP = 206;
// 1418 sets here but programs in the options dialog, so a handler has to know which dialog a
// number came from.
enum Twin4MtpControl : int {
    IDC_T4M_CA_GROUP = 1382,
    IDC_T4M_CAT = 1383,
    IDC_T4M_CA_SYSTEM = 1384,
    IDC_T4M_CA_SYSTEM_LABEL = 1385,
    IDC_T4M_OPERATOR = 1386,
    IDC_T4M_OPERATOR_LABEL = 1387,
    IDC_T4M_CA_SYSTEM_HEX = 1388,
    IDC_T4M_OPERATOR_HEX = 1389,
    IDC_T4M_SET = 1418,
    IDC_T4M_TAKE_OVER = 1419,
    IDC_T4M_PRINT = 1420,
    IDC_T4M_LOAD = 1421,
    IDC_T4M_SAVE = 1422,
    IDC_T4M_SERVICES = 1498,
    IDC_T4M_SERVICE_ADD = 1499,
    IDC_T4M_SERVICE_DELETE = 1500,
    IDC_T4M_REMAPS = 1501,
    IDC_T4M_REMAP_ADD = 1502,
    IDC_T4M_REMAP_DELETE = 1503,
    IDC_T4M_CA_IDS = 1504,
    IDC_T4M_CA_ID_ADD = 1505,
    IDC_T4M_CA_ID_DELETE = 1506,
    IDC_T4M_DROP_PIDS = 1618,
    IDC_T4M_DROP_ADD = 1619,
    IDC_T4M_DROP_DELETE = 1620,
    IDC_T4M_PASS_DELETE = 1621,
    IDC_T4M_PASS_ADD = 1622,
    IDC_T4M_PASS_PIDS = 1623,
    IDC_T4M_GROUP_DROP = 1990,
    IDC_T4M_GROUP_PASS,
    IDC_T4M_GROUP_REMAP,
    IDC_T4M_GROUP_CA_IDS,
};
extern const DialogTemplate kTwin4MtpTemplate;

// What the filtering twin card receives, with the filters picked from it ("MTP-Function").
constexpr int IDD_TWIN4_STREAMS = 207;
// Rate and load ids come in pairs, the load one above its rate, as in 1602 and 1603. The run from
// 1990 ends at 2001.
enum Twin4StreamControl : int {
    IDC_T4I_STATUS_LINE = 1103,
    IDC_T4I_NOTICE = 1104,
    IDC_T4I_TREE_A = 1583,
    IDC_T4I_TREE_B = 1591,
    IDC_T4I_SERVICE_VIEW = 1592,
    IDC_T4I_PID_VIEW = 1593,
    IDC_T4I_MEASURE = 1594,
    IDC_T4I_READ = 1595,
    IDC_T4I_SET = 1596,
    IDC_T4I_LOGBOOK = 1597,
    IDC_T4I_REMAP = 1598,
    IDC_T4I_PID_LABEL = 1599,
    IDC_T4I_READ_FILTERS = 1600,
    IDC_T4I_RATE_A = 1602,
    IDC_T4I_LOAD_A = 1603,
    IDC_T4I_RATE_B = 1604,
    IDC_T4I_LOAD_B = 1605,
    IDC_T4I_RATE_OUT = 1606,
    IDC_T4I_LOAD_OUT = 1607,
    IDC_T4I_RATE_PID = 1608,
    IDC_T4I_LOAD_PID = 1609,
    IDC_T4I_FIFO_PACKETS = 1610,
    IDC_T4I_FIFO_LOAD = 1611,
    IDC_T4I_SI_PROCESSING = 1617,
    IDC_T4I_RESET = 1624,
    IDC_T4I_GROUP_A = 1990,
    IDC_T4I_GROUP_B,
    IDC_T4I_GROUP_RATES,
    IDC_T4I_LABEL_A,
    IDC_T4I_LABEL_B,
    IDC_T4I_LABEL_OUT,
    IDC_T4I_LABEL_FIFO,
    IDC_T4I_UNIT_A,
    IDC_T4I_UNIT_B,
    IDC_T4I_UNIT_OUT,
    IDC_T4I_UNIT_PID,
    IDC_T4I_UNIT_FIFO,
};
extern const DialogTemplate kTwin4StreamTemplate;

}  // namespace koprana
