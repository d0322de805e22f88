/*
 * Builds the templates of three dialogs that share the title "Adjustment" and the ids of their
 * read and write buttons. Two are written out as lists; the one for eight programs is generated by
 * a loop, with helpers supplying a label and a list per program. Controls that only some uses need
 * are already in the lists but start hidden, so code that opens a dialog has to reveal them.
 * Because ids are shared between the dialogs, a control id identifies a control only together with
 * its dialog.
 */
#include "resources/LevelTemplates.h"

#include <string>
#include <vector>

#include "toolkit/WinTypes.h"

namespace koprana {

namespace {

constexpr int kButtons = LayoutHint::kButtonRow;
// Used for the two offset fields, which start both hidden and disabled. Showing one is not enough
// for input; it must be enabled as well.
constexpr unsigned kOff = Style::kHidden | Style::kDisabled;

}  // namespace

// The rows for channels 2A and 2B start hidden, label and list separately, so both must be shown
// together. The same holds for an offset field and its "kHz" unit, which share row 0 of their
// channel frame with the T1 level.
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

namespace {

constexpr int kPrograms = IDC_PROGRAM_LEVEL_GROUP;

// Takes a zero-based program from 0 to 7 and shows it one-based, so program 0 reads "1. Program:".
ControlTemplate ProgramLabel(int program) {
    // The header names the first two label ids singly and starts a run at the third, so the index
    // is rebased from program 2 on. Program 1 gives 1964 + 1 = 1965, program 2 gives 1966 + 2 - 2
    // = 1966, and program 7 gives 1971.
    const int id =
        program < 2 ? IDC_PROGRAM_LEVEL_LABEL_1 + program : IDC_PROGRAM_LEVEL_LABEL_3 + program - 2;
    return {id, ControlKind::Static,     std::to_string(program + 1) + ". Program:", 0,
            0,  {kPrograms, program, 11}};
}

// List ids are one unbroken run, so program 7 gets 1707. The row equals that of ProgramLabel for
// the same program, which keeps the label beside its list.
ControlTemplate ProgramList(int program) {
    return {IDC_PROGRAM_LEVEL_1 + program, ControlKind::ComboBox, "", 0, 0,
            {kPrograms, program, 12, 12}};
}

// Puts the frame first, then the label and list of each program in turn, then the buttons: 1 + 16
// + 3 = 20 controls.
std::vector<ControlTemplate> ProgramLevelControls() {
    std::vector<ControlTemplate> controls{{kPrograms, ControlKind::GroupBox, "RF-Level"}};
    // The bound 8 matches the id ranges in the header; a ninth program would need label id 1972
    // and list id 1708 to be free in this dialog.
    for (int p = 0; p < 8; ++p) {
        controls.push_back(ProgramLabel(p));
        controls.push_back(ProgramList(p));
    }
    controls.push_back(
        {IDC_LEVEL_READ, ControlKind::Button, "Parameter &read", 0, 0, {0, kButtons}});
    controls.push_back(
        {IDC_LEVEL_WRITE, ControlKind::Button, "Parameter &write", 0, 0, {0, kButtons}});
    controls.push_back({IDOK, ControlKind::Button, "&Close", 0, Style::kDefault, {0, kButtons}});
    return controls;
}

// The levels frame has the same id as kPrograms, 1963, which is possible because the two frames
// belong to different dialogs.
constexpr int kLevels = IDC_PROGRAM_LEVEL_GROUP, kTilt = IDC_TILT_GROUP;
constexpr unsigned kHidden = Style::kHidden;

}  // namespace

// The control list is computed during static initialization, when the function runs once. It uses
// only compile-time constants and its own helpers, so it does not depend on the initialization
// order of other files.
const DialogTemplate kProgramLevelsTemplate{IDD_PROGRAM_LEVELS, "Adjustment",
                                            ProgramLevelControls()};

// Reuses the level ids under other captions: IDC_LEVEL_B is "Channel A2:" here and IDC_LEVEL_2A is
// "Channel B1:", so code shared with the level adjustment must not infer the output from the id's
// name. The tilt frame and its eight controls carry the hidden style one by one, and all nine have
// to be shown to reveal the tilt part.
const DialogTemplate kLevelTiltTemplate{
    IDD_LEVEL_TILT,
    "Adjustment",
    {
        {kLevels, ControlKind::GroupBox, "RF-Level"},
        {IDC_LEVEL_A_LABEL,
         ControlKind::Static,
         "Channel A1:",
         0,
         Style::kNotify,
         {kLevels, 0, 12}},
        {IDC_LEVEL_A, ControlKind::ComboBox, "", 0, 0, {kLevels, 0, 12, 12}},
        {IDC_LEVEL_B_LABEL, ControlKind::Static, "Channel A2:", 0, 0, {kLevels, 1, 12}},
        {IDC_LEVEL_B, ControlKind::ComboBox, "", 0, 0, {kLevels, 1, 12, 12}},
        {IDC_LEVEL_2A_LABEL, ControlKind::Static, "Channel B1:", 0, 0, {kLevels, 2, 12}},
        {IDC_LEVEL_2A, ControlKind::ComboBox, "", 0, 0, {kLevels, 2, 12, 12}},
        {IDC_LEVEL_2B_LABEL, ControlKind::Static, "Channel B2:", 0, 0, {kLevels, 3, 12}},
        {IDC_LEVEL_2B, ControlKind::ComboBox, "", 0, 0, {kLevels, 3, 12, 12}},

        {kTilt, ControlKind::GroupBox, "Tilt", 0, kHidden},
        {IDC_TILT_A_LABEL, ControlKind::Static, "Kanal A1:", 0, kHidden, {kTilt, 0, 10}},
        {IDC_TILT_A, ControlKind::ComboBox, "", 0, kHidden, {kTilt, 0, 12, 12}},
        {IDC_TILT_B_LABEL, ControlKind::Static, "Kanal A2:", 0, kHidden, {kTilt, 1, 10}},
        {IDC_TILT_B, ControlKind::ComboBox, "", 0, kHidden, {kTilt, 1, 12, 12}},
        {IDC_TILT_2A_LABEL, ControlKind::Static, "Kanal B1:", 0, kHidden, {kTilt, 2, 10}},
        {IDC_TILT_2A, ControlKind::ComboBox, "", 0, kHidden, {kTilt, 2, 12, 12}},
        {IDC_TILT_2B_LABEL, ControlKind::Static, "Kanal B2:", 0, kHidden, {kTilt, 3, 10}},
        {IDC_TILT_2B, ControlKind::ComboBox, "", 0, kHidden, {kTilt, 3, 12, 12}},

        {IDC_LEVEL_READ, ControlKind::Button, "Parameter &read", 0, 0, {0, kButtons}},
        {IDC_LEVEL_WRITE, ControlKind::Button, "Parameter &write", 0, 0, {0, kButtons}},
        {IDOK, ControlKind::Button, "&Close", 0, Style::kDefault, {0, kButtons}},
    },
    2};

}  // namespace koprana
