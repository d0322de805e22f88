#pragma once

// Dialogs of the network tables: the LCN editor and its data input.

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

}  // namespace koprana
