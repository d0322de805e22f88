#pragma once

#include "toolkit/Template.h"

namespace koprana {

// "SAT IF Splitter N455": the settings of one SAT IF splitter at a time, programmed into
// and read from the device.
constexpr int IDD_SPLITTER_CONFIG = 198;
constexpr int IDC_SPL_X_MONITORING = 1508;
constexpr int IDC_SPL_X_ATTENUATOR = 1509;
constexpr int IDC_SPL_X_EQUALISER = 1510;
constexpr int IDC_SPL_X_LOWER = 1511;
constexpr int IDC_SPL_X_HIGHER = 1512;
constexpr int IDC_SPL_SPLITTER = 1513;
constexpr int IDC_SPL_Y_MONITORING = 1514;
constexpr int IDC_SPL_Y_ATTENUATOR = 1515;
constexpr int IDC_SPL_Y_EQUALISER = 1516;
constexpr int IDC_SPL_Y_LOWER = 1517;
constexpr int IDC_SPL_Y_HIGHER = 1518;
constexpr int IDC_SPL_PROGRESS = 1519;
constexpr int IDC_SPL_PROGRAM = 1520;
constexpr int IDC_SPL_INPUTS = 1521;
constexpr int IDC_SPL_X_CURRENT = 1525;
constexpr int IDC_SPL_Y_CURRENT = 1526;
constexpr int IDC_SPL_READ = 1527;
constexpr int IDC_SPL_X_SATELLITE = 1545;
constexpr int IDC_SPL_Y_SATELLITE = 1546;
constexpr int IDC_SPL_X_BAND = 1547;
constexpr int IDC_SPL_Y_BAND = 1548;
constexpr int IDC_SPL_VERSION = 1550;
// Groups and labels without a control id of their own in the dialog's description.
constexpr int IDC_SPL_X_GROUP = 1551;
constexpr int IDC_SPL_Y_GROUP = 1552;
constexpr int IDC_SPL_DEVICE_GROUP = 1553;
constexpr int IDC_SPL_X_CURRENT_LABEL = 1554;
constexpr int IDC_SPL_Y_CURRENT_LABEL = 1555;

extern const DialogTemplate kSplitterConfigTemplate;

}  // namespace koprana
