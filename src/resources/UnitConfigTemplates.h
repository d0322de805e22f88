#pragma once

#include "toolkit/Template.h"

namespace koprana {

// "Hardware configuration" of a base unit: description, SAT input switch, remote supply
// powering, fan, power supplies and bus address.
constexpr int IDD_BASE_UNIT_CONFIG = 266;
constexpr int IDC_BUC_SUPPLY_TWO = 2111;
constexpr int IDC_BUC_DESCRIPTION = 2113;
constexpr int IDC_BUC_SUPPLY_ONE = 2114;
constexpr int IDC_BUC_READ_SUPPLY = 2115;
constexpr int IDC_BUC_PROGRAM_SUPPLY = 2116;
constexpr int IDC_BUC_LNC_POWER = 2117;
constexpr int IDC_BUC_RF_POWER = 2118;
constexpr int IDC_BUC_SWITCH_GROUP = 2119;
constexpr int IDC_BUC_SWITCH_INSTALLED = 2120;
constexpr int IDC_BUC_SWITCH_MODE = 2122;
constexpr int IDC_BUC_PROGRAM_CHANGES = 2123;
constexpr int IDC_BUC_POWER_GROUP = 2124;
constexpr int IDC_BUC_BUS_ADDRESS = 2125;
constexpr int IDC_BUC_PROGRAM_ADDRESS = 2126;
constexpr int IDC_BUC_READ_ADDRESS = 2127;
constexpr int IDC_BUC_FAN_GROUP = 2128;
constexpr int IDC_BUC_FAN = 2129;
constexpr int IDC_BUC_SUPPLY_GROUP = 2130;
constexpr int IDC_BUC_ADDRESS_GROUP = 2131;

extern const DialogTemplate kBaseUnitConfigTemplate;

}  // namespace koprana
