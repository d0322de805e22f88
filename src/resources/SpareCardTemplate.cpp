#include "resources/SpareCardTemplate.h"

#include "toolkit/WinTypes.h"

namespace koprana {

namespace {

DialogTemplate SpareEquipment() {
    DialogTemplate t{IDD_SPARE_EQUIPMENT, "Spare equipment", {}, 1};
    auto& c = t.controls;
    c.push_back({IDC_SPARE_FAILED_GROUP, ControlKind::GroupBox, "Failed plug-in card"});
    c.push_back({IDC_SPARE_FAILED_UNIT,
                 ControlKind::ComboBox,
                 "Base-unit:",
                 0,
                 0,
                 {IDC_SPARE_FAILED_GROUP, -1, 20}});
    c.push_back({IDC_SPARE_FAILED_CARD,
                 ControlKind::ComboBox,
                 "Card:",
                 0,
                 0,
                 {IDC_SPARE_FAILED_GROUP, -1, 66}});
    c.push_back({IDC_SPARE_SPARE_GROUP, ControlKind::GroupBox, "Spare plug-in card"});
    c.push_back({IDC_SPARE_SPARE_UNIT,
                 ControlKind::ComboBox,
                 "Base-unit:",
                 0,
                 0,
                 {IDC_SPARE_SPARE_GROUP, -1, 20}});
    c.push_back({IDC_SPARE_SPARE_CARD,
                 ControlKind::ComboBox,
                 "Card:",
                 0,
                 0,
                 {IDC_SPARE_SPARE_GROUP, -1, 66}});
    c.push_back({IDC_SPARE_KEEP_PROJECT, ControlKind::CheckBox,
                 "Do not read out the plug-in card, use the configuration data of the actual "
                 "project!"});
    c.push_back(
        {IDC_SPARE_ACTIVATE, ControlKind::Button, "Activate the spare card", 0, 0, {0, -1, 30}});
    c.push_back({IDC_SPARE_PROGRESS, ControlKind::Progress, "", 0, 0, {0, -1, 60}});
    c.push_back({IDC_SPARE_STATUS, ControlKind::Static, "", 0, 0, {0, -1, 60}});
    c.push_back(
        {IDOK, ControlKind::Button, "&Close", 0, Style::kDefault, {0, LayoutHint::kButtonRow}});
    return t;
}

}  // namespace

const DialogTemplate kSpareEquipmentTemplate = SpareEquipment();

}  // namespace koprana
