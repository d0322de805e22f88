#pragma once

#include "toolkit/Template.h"

namespace koprana {

// "Spare equipment": the failed card and the spare card, each by base unit and card, the
// button that switches the spare card into the failed card's place, and its progress.
constexpr int IDD_SPARE_EQUIPMENT = 170;
constexpr int IDC_SPARE_ACTIVATE = 1271;
constexpr int IDC_SPARE_FAILED_UNIT = 1272;
constexpr int IDC_SPARE_FAILED_CARD = 1273;
constexpr int IDC_SPARE_SPARE_UNIT = 1274;
constexpr int IDC_SPARE_SPARE_CARD = 1275;
constexpr int IDC_SPARE_KEEP_PROJECT = 1830;
constexpr int IDC_SPARE_PROGRESS = 1163;
constexpr int IDC_SPARE_STATUS = 1164;
// Group boxes without an id of their own in the dialog's description.
constexpr int IDC_SPARE_FAILED_GROUP = 1276;
constexpr int IDC_SPARE_SPARE_GROUP = 1277;

extern const DialogTemplate kSpareEquipmentTemplate;

}  // namespace koprana
