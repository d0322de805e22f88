#include "resources/TcOutputTemplate.h"

namespace koprana {

namespace {

std::vector<ControlTemplate> TcOutputControls() {
    std::vector<ControlTemplate> out;
    const char* const names[] = {"Output A1", "Output A2", "Output B1", "Output B2"};
    for (int n = 0; n < 4; ++n) {
        const int g = IDC_TO_GROUP + n;
        const std::vector<ControlTemplate> controls{
            {g, ControlKind::GroupBox, names[n]},
            {IDC_TO_ACTIVE + n, ControlKind::CheckBox, "active", 0, 0, {g, 0}},
            {IDC_TO_CHANNEL + n, ControlKind::ComboBox, "Output channel:", 0, 0, {g, 1, 9}},
            {IDC_TO_FREQUENCY + n, ControlKind::Edit, "", 9, Style::kDisabled, {g, 1, 7}},
            {IDC_TO_MHZ + n, ControlKind::Static, "MHz", 0, 0, {g, 1, 4}},
            {IDC_TO_NORM + n, ControlKind::ComboBox, "TV-Norm:", 0, 0, {g, 2, 9}},
            {IDC_TO_AUDIO_MODE + n, ControlKind::ComboBox, "Audio-Mode:", 0, 0, {g, 2, 11}},
            {IDC_TO_AUDIO_LEVEL + n, ControlKind::ComboBox, "Audio-Hub:", 0, 0, {g, 3, 9}},
            {IDC_TO_DUAL_LEVEL + n, ControlKind::ComboBox, "Audio-Hub (Dual):", 0, 0, {g, 3, 9}},
            {IDC_TO_RF_LEVEL + n, ControlKind::ComboBox, "RF-Level:", 0, 0, {g, 4, 9}},
            {IDC_TO_SOUND + n, ControlKind::Button, "Soun&d standard", 0, 0, {g, 4}},
            {IDC_TO_STATUS + n, ControlKind::Static, "", 0, 0, {g, 5, 30}},
        };
        out.insert(out.end(), controls.begin(), controls.end());
    }
    const int f = IDC_TO_GROUP_FILTERS;
    const std::vector<ControlTemplate> filters{
        {f, ControlKind::GroupBox, "RF-Filter"},
        {IDC_TO_RF_FILTER_A, ControlKind::ComboBox, "RF-Filter A:", 0, 0, {f, 0, 6}},
        {IDC_TO_RF_FILTER_B2, ControlKind::ComboBox, "RF-Filter B:", 0, Style::kHidden, {f, 0, 6}},
        {IDC_TO_RF_FILTER_B, ControlKind::ComboBox, "RF-Filter B:", 0, 0, {f, 1, 6}},
    };
    out.insert(out.end(), filters.begin(), filters.end());
    return out;
}

}  // namespace

const DialogTemplate kTcOutputTemplate{IDD_TC_OUTPUT, "Output parameter", TcOutputControls(), 2};

}  // namespace koprana
