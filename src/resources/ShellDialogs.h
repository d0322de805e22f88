#pragma once

#include "toolkit/Template.h"

namespace koprana {

// The one-line text input ("Datainput").
constexpr int IDD_TEXT_INPUT = 136;
enum TextInputControl : int {
    IDC_TEXT_INPUT_PROMPT = 1101,
    IDC_TEXT_INPUT_EDIT = 1102,
};
extern const DialogTemplate kTextInputTemplate;

// The project data ("Project parameters").
constexpr int IDD_PROJECT_DATA = 153;
enum ProjectDataControl : int {
    IDC_PD_STREET = 1167,
    IDC_PD_CITY = 1168,
    IDC_PD_NAME1 = 1169,
    IDC_PD_NAME2 = 1170,
    IDC_PD_BUS_CONTROLLER = 1171,
    IDC_PD_TCP_CONTROL = 1172,
    IDC_PD_UNIT_COUNT = 1173,
    IDC_PD_MODEM_NUMBER = 1174,
    IDC_PD_ID_CODE = 1175,
    IDC_PD_SPLITTER_COUNT = 1176,
    IDC_PD_USER_NAME = 1177,
    IDC_PD_PASSWORD = 1178,
    IDC_PD_SAVE_PASSWORD = 1179,
    IDC_PD_MODEM_PORT = 1321,
    IDC_PD_BC_TYPE = 1357,
    IDC_PD_MODEM_TYPE = 1358,
    IDC_PD_TV_NORM = 1359,
    IDC_PD_IP_ADDRESS = 1726,
    // Frames that group the fields on screen.
    IDC_PD_GROUP_SITE = 1901,
    IDC_PD_GROUP_SYSTEM,
    IDC_PD_GROUP_BUS_CONTROLLER,
    IDC_PD_GROUP_TCP,
};
extern const DialogTemplate kProjectDataTemplate;

// The PC's communication interface ("PC Options").
constexpr int IDD_PC_OPTIONS = 133;
enum PcOptionsControl : int {
    IDC_PCO_COM_PORT = 1644,
    IDC_PCO_USB = 1773,
    IDC_PCO_GROUP_INTERFACE = 1902,  // frame around the interface fields
};
extern const DialogTemplate kPcOptionsTemplate;

// The project files of the data folder ("Project Overview").
constexpr int IDD_PROJECT_OVERVIEW = 226;
constexpr int IDC_PO_GRID = 1724;
extern const DialogTemplate kProjectOverviewTemplate;

}  // namespace koprana
