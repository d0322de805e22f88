#include "resources/LevelTemplates.h"

#include "toolkit/WinTypes.h"

namespace koprana {

namespace {

constexpr int kButtons = LayoutHint::kButtonRow;
constexpr unsigned kOff = Style::kHidden | Style::kDisabled;

}  // namespace

const DialogTemplate kLevelAdjustTemplate{
    IDD_LEVEL_ADJUST,
    "Adjustment",
    {
        {IDC_LEVEL_A_LABEL, ControlKind::Static, "Channel A+B:", 0, 0, {0, 0, 12}},
        {IDC_LEVEL_A, ControlKind::ComboBox, "", 0, 0, {0, 0, 12, 12}},
        {IDC_LEVEL_B_LABEL, ControlKind::Static, "Channel B:", 0, 0, {0, 1, 12}},
        {IDC_LEVEL_B, ControlKind::ComboBox, "", 0, 0, {0, 1, 12, 12}},
        {IDC_LEVEL_2A_LABEL, ControlKind::Static, "Channel 2A:", 0, Style::kHidden, {0, 2, 12}},
        {IDC_LEVEL_2A, ControlKind::ComboBox, "", 0, Style::kHidden, {0, 2, 12, 12}},
        {IDC_LEVEL_2B_LABEL, ControlKind::Static, "Channel 2B:", 0, Style::kHidden, {0, 3, 12}},
        {IDC_LEVEL_2B, ControlKind::ComboBox, "", 0, Style::kHidden, {0, 3, 12, 12}},

        {IDC_LEVEL_GROUP_A, ControlKind::GroupBox, "Channel A"},
        {IDC_LEVEL_T1_A_LABEL, ControlKind::Static, "T1-Level:", 0, 0, {IDC_LEVEL_GROUP_A, 0, 10}},
        {IDC_LEVEL_T1_A, ControlKind::ComboBox, "", 0, 0, {IDC_LEVEL_GROUP_A, 0, 10, 12}},
        {IDC_LEVEL_OFFSET_A, ControlKind::Edit, "", 7, kOff, {IDC_LEVEL_GROUP_A, 0, 9}},
        {IDC_LEVEL_OFFSET_A_UNIT,
         ControlKind::Static,
         "kHz",
         0,
         Style::kHidden,
         {IDC_LEVEL_GROUP_A, 0, 4}},
        {IDC_LEVEL_T2_A_LABEL, ControlKind::Static, "T2-Level:", 0, 0, {IDC_LEVEL_GROUP_A, 1, 10}},
        {IDC_LEVEL_T2_A, ControlKind::ComboBox, "", 0, 0, {IDC_LEVEL_GROUP_A, 1, 10, 12}},

        {IDC_LEVEL_GROUP_B, ControlKind::GroupBox, "Channel B"},
        {IDC_LEVEL_T1_B_LABEL, ControlKind::Static, "T1-Level:", 0, 0, {IDC_LEVEL_GROUP_B, 0, 10}},
        {IDC_LEVEL_T1_B, ControlKind::ComboBox, "", 0, 0, {IDC_LEVEL_GROUP_B, 0, 10, 12}},
        {IDC_LEVEL_OFFSET_B, ControlKind::Edit, "", 7, kOff, {IDC_LEVEL_GROUP_B, 0, 9}},
        {IDC_LEVEL_OFFSET_B_UNIT,
         ControlKind::Static,
         "kHz",
         0,
         Style::kHidden,
         {IDC_LEVEL_GROUP_B, 0, 4}},
        {IDC_LEVEL_T2_B_LABEL, ControlKind::Static, "T2-Level:", 0, 0, {IDC_LEVEL_GROUP_B, 1, 10}},
        {IDC_LEVEL_T2_B, ControlKind::ComboBox, "", 0, 0, {IDC_LEVEL_GROUP_B, 1, 10, 12}},

        {IDC_LEVEL_READ, ControlKind::Button, "Parameter &read", 0, 0, {0, kButtons}},
        {IDC_LEVEL_WRITE, ControlKind::Button, "Parameter &write", 0, 0, {0, kButtons}},
        {IDOK, ControlKind::Button, "&Close", 0, Style::kDefault, {0, kButtons}},
    },
    2};

}  // namespace koprana
