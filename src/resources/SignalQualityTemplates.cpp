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

}  // namespace koprana
