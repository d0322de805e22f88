#include "resources/SplitterTemplates.h"

#include "toolkit/WinTypes.h"

namespace koprana {

namespace {

struct InputIds {
    int group, satellite, band, attenuator, equaliser, monitoring, lower, higher, currentLabel,
        current;
};

void AddInput(std::vector<ControlTemplate>& c, const InputIds& ids, const char* caption) {
    c.push_back({ids.group, ControlKind::GroupBox, caption});
    c.push_back(
        {ids.satellite, ControlKind::ComboBox, "Satellite:", 0, Style::kSort, {ids.group, -1, 18}});
    c.push_back({ids.band, ControlKind::ComboBox, "Polaris. / Band:", 0, 0, {ids.group, -1, 18}});
    c.push_back({ids.attenuator, ControlKind::ComboBox, "Attenuator:", 0, 0, {ids.group, -1, 10}});
    c.push_back({ids.equaliser, ControlKind::CheckBox, "Equaliser", 0, 0, {ids.group}});
    c.push_back({ids.monitoring,
                 ControlKind::CheckBox,
                 "Monitoring of remote supply powering",
                 0,
                 0,
                 {ids.group}});
    c.push_back(
        {ids.lower, ControlKind::ComboBox, "Lower alarm threshold:", 0, 0, {ids.group, -1, 10}});
    c.push_back(
        {ids.higher, ControlKind::ComboBox, "Higher alarm threshold:", 0, 0, {ids.group, -1, 10}});
    c.push_back({ids.currentLabel,
                 ControlKind::Static,
                 "actual remote current:",
                 0,
                 0,
                 {ids.group, 1, 24}});
    c.push_back({ids.current, ControlKind::Static, "", 0, 0, {ids.group, 1, 10}});
}

DialogTemplate SplitterConfig() {
    DialogTemplate t{IDD_SPLITTER_CONFIG, "SAT IF Splitter N455", {}, 2};
    auto& c = t.controls;
    c.push_back({IDC_SPL_SPLITTER, ControlKind::ComboBox, "", 0, 0, {0, -1, 34}});
    c.push_back({IDC_SPL_INPUTS, ControlKind::ComboBox, "SAT-Inputs:", 0, 0, {0, -1, 5}});
    AddInput(c,
             {IDC_SPL_X_GROUP, IDC_SPL_X_SATELLITE, IDC_SPL_X_BAND, IDC_SPL_X_ATTENUATOR,
              IDC_SPL_X_EQUALISER, IDC_SPL_X_MONITORING, IDC_SPL_X_LOWER, IDC_SPL_X_HIGHER,
              IDC_SPL_X_CURRENT_LABEL, IDC_SPL_X_CURRENT},
             "X-Input");
    AddInput(c,
             {IDC_SPL_Y_GROUP, IDC_SPL_Y_SATELLITE, IDC_SPL_Y_BAND, IDC_SPL_Y_ATTENUATOR,
              IDC_SPL_Y_EQUALISER, IDC_SPL_Y_MONITORING, IDC_SPL_Y_LOWER, IDC_SPL_Y_HIGHER,
              IDC_SPL_Y_CURRENT_LABEL, IDC_SPL_Y_CURRENT},
             "Y-Input");
    c.push_back({IDC_SPL_DEVICE_GROUP, ControlKind::GroupBox, "Device configuration"});
    c.push_back({IDC_SPL_VERSION, ControlKind::Static, "", 0, 0, {IDC_SPL_DEVICE_GROUP, -1, 20}});
    c.push_back({IDC_SPL_PROGRESS, ControlKind::Progress, "", 0, 0, {0, -1, 40}});
    c.push_back({IDC_SPL_PROGRAM, ControlKind::Button, "Program SAT IF Splitter", 0, 0, {0, 2}});
    c.push_back({IDC_SPL_READ, ControlKind::Button, "Read SAT IF Splitter", 0, 0, {0, 2}});
    c.push_back(
        {IDOK, ControlKind::Button, "&Close", 0, Style::kDefault, {0, LayoutHint::kButtonRow}});
    return t;
}

}  // namespace

const DialogTemplate kSplitterConfigTemplate = SplitterConfig();

}  // namespace koprana
