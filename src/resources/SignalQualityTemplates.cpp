#include "resources/SignalQualityTemplates.h"

#include "toolkit/WinTypes.h"

namespace koprana {

namespace {

constexpr int kButtons = LayoutHint::kButtonRow;
constexpr unsigned kValue = Style::kReadOnly;

}  // namespace

const DialogTemplate kSignalQualityTemplate{
    IDD_SIGNAL_QUALITY,
    "Signal quality",
    {
        {IDC_SQ_CN_LABEL, ControlKind::Static, "C/N:", 0, Style::kNotify, {0, 0, 18}},
        {IDC_SQ_CN, ControlKind::Edit, "", 0, kValue, {0, 0, 14}},
        {IDC_SQ_RESERVE_LABEL, ControlKind::Static, "C/N-Reserve:", 0, 0, {0, 1, 18}},
        {IDC_SQ_RESERVE, ControlKind::Edit, "", 0, kValue, {0, 1, 14}},
        {IDC_SQ_ERRORS_LABEL, ControlKind::Static, "V-BER:", 0, 0, {0, 2, 18}},
        {IDC_SQ_ERRORS, ControlKind::Edit, "", 0, kValue, {0, 2, 14}},
        {IDC_SQ_MODCOD_LABEL, ControlKind::Static, "MODCOD:", 0, 0, {0, 3, 18}},
        {IDC_SQ_MODCOD, ControlKind::Edit, "", 0, kValue, {0, 3, 14}},
        {IDC_SQ_PILOT_LABEL, ControlKind::Static, "Pilot:", 0, 0, {0, 4, 18}},
        {IDC_SQ_PILOT, ControlKind::Edit, "", 0, kValue, {0, 4, 14}},
        {IDCANCEL, ControlKind::Button, "&Reset PER", 0, Style::kHidden, {0, kButtons}},
        {IDOK, ControlKind::Button, "&Stop measurement", 0, Style::kDefault, {0, kButtons}},
    }};

const DialogTemplate kMultiSignalQualityTemplate{
    IDD_SIGNAL_QUALITY_MULTI,
    "Signal quality",
    {
        {IDC_SQM_LEVEL_LABEL, ControlKind::Static, "Level:", 0, 0, {0, 0, 18}},
        {IDC_SQM_LEVEL, ControlKind::Edit, "", 0, kValue, {0, 0, 14}},
        {IDC_SQ_CN_LABEL, ControlKind::Static, "C/N:", 0, Style::kNotify, {0, 1, 18}},
        {IDC_SQ_CN, ControlKind::Edit, "", 0, kValue, {0, 1, 14}},
        {IDC_SQM_ERRORS_LABEL, ControlKind::Static, "BER:", 0, 0, {0, 2, 18}},
        {IDC_SQM_ERRORS, ControlKind::Edit, "", 0, kValue, {0, 2, 14}},
        {IDC_SQM_PER_LABEL, ControlKind::Static, "PER:", 0, 0, {0, 3, 18}},
        {IDC_SQM_PER, ControlKind::Edit, "", 0, kValue, {0, 3, 14}},
        {IDC_SQM_RATE_LABEL, ControlKind::Static, "Symbol rate:", 0, 0, {0, 4, 18}},
        {IDC_SQM_RATE, ControlKind::Edit, "", 0, kValue, {0, 4, 14}},
        {IDC_SQM_MODULATION_LABEL, ControlKind::Static, "Modulation:", 0, 0, {0, 5, 18}},
        {IDC_SQM_MODULATION, ControlKind::Edit, "", 0, kValue, {0, 5, 14}},
        {IDC_SQM_GUARD_LABEL, ControlKind::Static, "Guard interval:", 0, 0, {0, 6, 18}},
        {IDC_SQM_GUARD, ControlKind::Edit, "", 0, kValue, {0, 6, 14}},
        {IDCANCEL, ControlKind::Button, "&Reset PER", 0, Style::kHidden, {0, kButtons}},
        {IDOK, ControlKind::Button, "&Stop measurement", 0, Style::kDefault, {0, kButtons}},
    }};

// The state boxes only show what the card reports.
const DialogTemplate kFmSignalQualityTemplate{
    IDD_SIGNAL_QUALITY_FM,
    "Signalqualit\xC3\xA4t",
    {
        {0, ControlKind::Static, "Level:", 0, 0, {0, 0, 14}},
        {IDC_SQF_LEVEL, ControlKind::Edit, "", 0, kValue, {0, 0, 14}},
        {IDC_SQF_LOCKED, ControlKind::CheckBox, "Locked", 0, Style::kReadOnly, {0, 0}},
        {IDC_SQF_SN_LABEL, ControlKind::Static, "S/N:", 0, 0, {0, 1, 14}},
        {IDC_SQF_SN, ControlKind::Edit, "", 0, kValue, {0, 1, 14}},
        {IDC_SQF_RDS, ControlKind::CheckBox, "RDS", 0, Style::kReadOnly, {0, 1}},
        {IDC_SQF_OFFSET_LABEL, ControlKind::Static, "Freq.-Offset:", 0, 0, {0, 2, 14}},
        {IDC_SQF_OFFSET, ControlKind::Edit, "", 0, kValue, {0, 2, 14}},
        {IDC_SQF_PILOT, ControlKind::CheckBox, "Pilot", 0, Style::kReadOnly, {0, 2}},
        {IDC_SQF_BLEND_LABEL, ControlKind::Static, "Stereo Blend:", 0, 0, {0, 3, 14}},
        {IDC_SQF_BLEND, ControlKind::Edit, "", 0, kValue, {0, 3, 14}},
        {IDC_SQF_SOFT_MUTE, ControlKind::CheckBox, "Soft Mute", 0, Style::kReadOnly, {0, 3}},
        {IDC_SQF_RDS_ERRORS_LABEL, ControlKind::Static, "RDS Error:", 0, 0, {0, 4, 14}},
        {IDC_SQF_RDS_ERRORS, ControlKind::Edit, "", 0, kValue, {0, 4, 14}},
        {IDOK, ControlKind::Button, "&Stop measurement", 0, Style::kDefault, {0, kButtons}},
    }};

}  // namespace koprana
