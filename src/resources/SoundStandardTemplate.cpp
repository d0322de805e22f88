#include "resources/SoundStandardTemplate.h"

#include "toolkit/WinTypes.h"

namespace koprana {

namespace {

constexpr int kButtons = LayoutHint::kButtonRow;
constexpr int kStandard = IDC_SOUND_GROUP_STANDARD, kCarriers = IDC_SOUND_GROUP_CARRIERS;
constexpr int kA = IDC_SOUND_GROUP_A, kB = IDC_SOUND_GROUP_B;

}  // namespace

const DialogTemplate kSoundStandardTemplate{
    IDD_SOUND_STANDARD,
    "Settings of the sound standard",
    {
        {kStandard, ControlKind::GroupBox, "Sound standard"},
        {IDC_SOUND_A2, ControlKind::Radio, "A2", 0, 0, {kStandard, 0}, 1},
        {IDC_SOUND_NICAM, ControlKind::Radio, "NICAM", 0, 0, {kStandard, 0}, 1},
        {IDC_SOUND_NICAM_I, ControlKind::Radio, "NICAM I", 0, 0, {kStandard, 0}, 1},

        {kCarriers, ControlKind::GroupBox, "Sound carrier (offset to the vision carrier)"},
        {IDC_SOUND_CARRIER1_LABEL,
         ControlKind::Static,
         "1. Sound carrier:",
         0,
         0,
         {kCarriers, 0, 16}},
        {IDC_SOUND_CARRIER1, ControlKind::ComboBox, "", 0, Style::kEditable, {kCarriers, 0, 12, 6}},
        {IDC_SOUND_CARRIER1_UNIT, ControlKind::Static, "MHz", 0, 0, {kCarriers, 0, 4}},
        {IDC_SOUND_CARRIER2_LABEL,
         ControlKind::Static,
         "2. Sound carrier:",
         0,
         0,
         {kCarriers, 1, 16}},
        {IDC_SOUND_CARRIER2, ControlKind::ComboBox, "", 0, Style::kEditable, {kCarriers, 1, 12, 6}},
        {IDC_SOUND_CARRIER2_UNIT, ControlKind::Static, "MHz", 0, 0, {kCarriers, 1, 4}},

        {kA, ControlKind::GroupBox, "Sound carrier level (Channel A)"},
        {IDC_SOUND_LEVEL1_A_LABEL, ControlKind::Static, "1. Sound carrier:", 0, 0, {kA, 0, 16}},
        {IDC_SOUND_LEVEL1_A, ControlKind::Edit, "", 6, 0, {kA, 0, 7}},
        {IDC_SOUND_LEVEL1_A_UNIT, ControlKind::Static, "dB", 0, 0, {kA, 0, 3}},
        {IDC_SOUND_LEVEL2_A_LABEL, ControlKind::Static, "2. Sound carrier:", 0, 0, {kA, 1, 16}},
        {IDC_SOUND_LEVEL2_A, ControlKind::Edit, "", 6, 0, {kA, 1, 7}},
        {IDC_SOUND_LEVEL2_A_UNIT, ControlKind::Static, "dB", 0, 0, {kA, 1, 3}},

        {kB, ControlKind::GroupBox, "Sound carrier level (Channel B)"},
        {IDC_SOUND_LEVEL1_B_LABEL, ControlKind::Static, "1. Sound carrier:", 0, 0, {kB, 0, 16}},
        {IDC_SOUND_LEVEL1_B, ControlKind::Edit, "", 6, 0, {kB, 0, 7}},
        {IDC_SOUND_LEVEL1_B_UNIT, ControlKind::Static, "dB", 0, 0, {kB, 0, 3}},
        {IDC_SOUND_LEVEL2_B_LABEL, ControlKind::Static, "2. Sound carrier:", 0, 0, {kB, 1, 16}},
        {IDC_SOUND_LEVEL2_B, ControlKind::Edit, "", 6, 0, {kB, 1, 7}},
        {IDC_SOUND_LEVEL2_B_UNIT, ControlKind::Static, "dB", 0, 0, {kB, 1, 3}},

        {IDC_SOUND_READ, ControlKind::Button, "Parameter &read", 0, Style::kHidden, {0, kButtons}},
        {IDC_SOUND_WRITE,
         ControlKind::Button,
         "Parameter &write",
         0,
         Style::kHidden | Style::kDisabled,
         {0, kButtons}},
        {IDOK, ControlKind::Button, "&Close", 0, Style::kDefault, {0, kButtons}},
    },
    2};

}  // namespace koprana
