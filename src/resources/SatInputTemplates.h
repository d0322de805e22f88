#pragma once

#include "toolkit/Template.h"

namespace koprana {

// "Input settings" of the older units (R-3 Serie, R-1 twin): inputs X, Y, Extern 1-10
// (row r is 0-11), the LNC power and the two multiswitch groups.
constexpr int IDD_SAT_INPUTS = 132;
constexpr int IDC_SI_FEED_GROUP = 1500;
constexpr int IDC_SI_POWER_GROUP = 1610;
constexpr int IDC_SI_POWER_ON = 1611, IDC_SI_POWER_OFF = 1612;
constexpr int IDC_SI_SWITCH1_GROUP = 1620, IDC_SI_SWITCH1_INSTALLED = 1621,
              IDC_SI_SWITCH1_BOX = 1622;
constexpr int IDC_SI_SWITCH2_GROUP = 1630, IDC_SI_SWITCH2_INSTALLED = 1631,
              IDC_SI_SWITCH2_BOX = 1632;
constexpr int IDC_SI_OPTIONS1 = 1625, IDC_SI_OPTIONS2 = 1626;
constexpr int SatInputLabelId(int r) {
    return 1510 + r;
}
constexpr int SatInputSatelliteId(int r) {
    return 1530 + r;
}
constexpr int SatInputPolarisationId(int r) {
    return 1550 + r;
}
constexpr int SatInputOscillatorId(int r) {
    return 1570 + r;
}
constexpr int SatInputMhzId(int r) {
    return 1590 + r;
}

// "Input settings" of the newer units (M24, R-6, N8, external): inputs 1-16 (row r 0-15),
// the SAT input switch, the remote supply and the immediate send.
constexpr int IDD_SAT_INPUTS_M24 = 178;
constexpr int IDC_SIM_FEED_GROUP = 1700;
constexpr int IDC_SIM_SWITCH_INPUTS_GROUP = 1810, IDC_SIM_MODE_TEXT = 1811;
constexpr int IDC_SIM_SWITCH_GROUP = 1820, IDC_SIM_SWITCH_INSTALLED = 1821,
              IDC_SIM_SWITCH_MODE = 1822;
constexpr int IDC_SIM_POWER_GROUP = 1830, IDC_SIM_LNC_POWER = 1831, IDC_SIM_RF_POWER = 1832,
              IDC_SIM_VERSION_NOTE = 1833;
constexpr int IDC_SIM_PROGRAM_CHANGES = 1840;
constexpr int SatInputM24LabelId(int r) {
    return 1710 + r;
}
constexpr int SatInputM24SatelliteId(int r) {
    return 1730 + r;
}
constexpr int SatInputM24PolarisationId(int r) {
    return 1750 + r;
}
constexpr int SatInputM24OscillatorId(int r) {
    return 1770 + r;
}
constexpr int SatInputM24MhzId(int r) {
    return 1790 + r;
}

// "Control of multiswitches": five inputs of one multiswitch box (i is 0-4).
constexpr int IDD_MULTISWITCH = 177;
constexpr int IDC_MS_DISEQC = 1346;
constexpr int IDC_MS_PROGRAM = 1347;
constexpr int IDC_MS_READ = 1348;
constexpr int MultiswitchVoltageId(int i) {
    return 1331 + i;
}
constexpr int MultiswitchSystemId(int i) {
    return 1341 + i;
}
constexpr int MultiswitchLabelId(int i) {
    return 1350 + i;
}

extern const DialogTemplate kSatInputsTemplate;
extern const DialogTemplate kSatInputsM24Template;
extern const DialogTemplate kMultiswitchTemplate;

}  // namespace koprana
