#pragma once

// Dialogs of the network tables: the NIT settings, the NIT analysis, the LCN editor and its
// data input.

#include "toolkit/Template.h"

namespace koprana {

// The LCN editor ("LCN-Editing").
constexpr int IDD_LCN_EDITOR = 275;
enum LcnEditorControl : int {
    IDC_LCN_POS_UP = 1667,
    IDC_LCN_POS_DOWN = 1668,
    IDC_LCN_SELECTION_LABEL = 1675,
    IDC_LCN_PLANNED_LABEL = 1676,
    IDC_LCN_ASSUME = 1771,
    IDC_LCN_HEX_FORMAT = 1773,
    IDC_LCN_PLANNED_GRID = 2274,
    IDC_LCN_SELECTION_GRID = 2275,
    IDC_LCN_DELETE_PLANNED = 2276,
    IDC_LCN_EDIT_LCN = 2277,
    IDC_LCN_ADD_PROGRAM = 2278,
    IDC_LCN_DELETE_PROGRAM = 2279,
    IDC_LCN_EDIT_PROGRAM = 2280,
    IDC_LCN_IMPORT = 2281,
    IDC_LCN_DATABASE_TEXT = 2283,
    IDC_LCN_MODE_NORDIG = 2464,
    IDC_LCN_MODE_IEC = 2465,
    // Frames and texts that only arrange the window.
    IDC_LCN_GROUP_SELECTION = 2290,
    IDC_LCN_GROUP_PLANNED,
    IDC_LCN_GROUP_MODE,
    IDC_LCN_MOVE_LABEL,
};
extern const DialogTemplate kLcnEditorTemplate;

// The data input of one program of the LCN selection ("Data input").
constexpr int IDD_LCN_INPUT = 276;
enum LcnInputControl : int {
    IDC_LCN_INPUT_NAME = 2277,
    IDC_LCN_INPUT_SERVICE_ID = 2278,
    IDC_LCN_INPUT_TS_ID = 2279,
    IDC_LCN_INPUT_ON_ID = 2280,
    IDC_LCN_INPUT_SERVICE_UNIT = 2281,
    IDC_LCN_INPUT_TS_UNIT = 2282,
    IDC_LCN_INPUT_ON_UNIT = 2283,
    IDC_LCN_INPUT_TYPE = 2464,
};
extern const DialogTemplate kLcnInputTemplate;

// The import of services from the cards ("LCN-Import").
constexpr int IDD_LCN_IMPORT = 277;
enum LcnImportControl : int {
    IDC_LCN_IMPORT_READ = 3,
    IDC_LCN_IMPORT_TREE = 2293,
    IDC_LCN_IMPORT_GROUP = 2295,
    IDC_LCN_IMPORT_GRID = 2296,
    IDC_LCN_IMPORT_STATUS = 2297,
    IDC_LCN_IMPORT_NAME = 2298,
    IDC_LCN_IMPORT_WHERE = 2299,
    // The frame that only arranges the window.
    IDC_LCN_IMPORT_TREE_GROUP = 2294,
};
extern const DialogTemplate kLcnImportTemplate;

// The network's NIT settings ("Network (NIT)").
constexpr int IDD_NIT_SETTINGS = 167;
enum NitSettingsControl : int {
    IDC_NIT_NETWORK_NAME = 1241,
    IDC_NIT_NETWORK_ID = 1242,
    IDC_NIT_STATIC = 1243,
    IDC_NIT_TRANSFER = 1244,
    IDC_NIT_ALL_TRANSPONDERS = 1245,
    IDC_NIT_PID = 1246,
    IDC_NIT_REPLACE_NAME = 1247,
    IDC_NIT_REPLACE_ID = 1248,
    IDC_NIT_WITH_LCN = 1249,
    IDC_NIT_POS_UP = 1667,
    IDC_NIT_POS_DOWN = 1668,
    IDC_NIT_GRID = 1669,
    IDC_NIT_SOURCE = 1670,
    IDC_NIT_PROGRAM = 1671,
    IDC_NIT_READ = 1672,
    IDC_NIT_TRANSMIT = 1673,
    IDC_NIT_LCN_EDITING = 1674,
    IDC_NIT_GRID_TITLE = 1675,
    IDC_NIT_MOVE_LABEL = 1676,
    IDC_NIT_DYNAMIC_GROUP = 1860,
    IDC_NIT_ANALYSE = 2446,
    // Frames and texts that only arrange the window.
    IDC_NIT_PID_HEX = 2470,
    IDC_NIT_ID_HEX,
    IDC_NIT_NETWORK_GROUP,
    IDC_NIT_GRID_GROUP,
};
extern const DialogTemplate kNitSettingsTemplate;

// The NIT the bus controller sends into the network, read back and shown.
constexpr int IDD_NIT_ANALYSIS = 287;
enum NitAnalysisControl : int {
    IDC_NITA_GRID = 1669,
    IDC_NITA_READ = 2466,
    IDC_NITA_VERSION = 2467,
    IDC_NITA_NETWORK_ID = 2468,
    IDC_NITA_NETWORK_NAME = 2469,
    // Texts that only arrange the window.
    IDC_NITA_VERSION_LABEL = 2470,
    IDC_NITA_NETWORK_ID_LABEL,
    IDC_NITA_NETWORK_NAME_LABEL,
};
extern const DialogTemplate kNitAnalysisTemplate;

}  // namespace koprana
