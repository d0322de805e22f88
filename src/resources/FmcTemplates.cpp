/*
 * Describes the editor of a card with four inputs and four outputs: a frame with the card-wide
 * fields and buttons, and one page each for the inputs and outputs. Both pages repeat a block of
 * controls four times, taking the ids from parallel arrays in which the same index means the same
 * input or output.
 */
#include "resources/FmcTemplates.h"

#include <string>

#include "toolkit/WinTypes.h"

namespace koprana {

namespace {

// Yields 24 controls, six for each input.
std::vector<ControlTemplate> InputControls() {
    std::vector<ControlTemplate> c;
    for (int i = 0; i < 4; ++i) {
        // The index selects the ids and the caption counts from one, so i = 2 uses
        // kFmcInputGroup[2] and reads "Input 3". Every id array used here needs at least four
        // entries.
        const int g = kFmcInputGroup[i];
        c.push_back({g, ControlKind::GroupBox, "Input " + std::to_string(i + 1)});
        c.push_back({kFmcInputName[i], ControlKind::Edit, "Program:", 12, 0, {g, 0, 14}});
        c.push_back(
            {kFmcInputFrequency[i], ControlKind::Edit, "Input frequency:", 6, 0, {g, 1, 8}});
        c.push_back(
            {kFmcAttenuation[i], ControlKind::ComboBox, "Input attenuation:", 0, 0, {g, 2, 9}});
        c.push_back({kFmcInputStatus[i], ControlKind::Static, "Status:", 0, 0, {g, 3, 36}});
        c.push_back(
            {kFmcSignalQuality[i], ControlKind::Button, "Check signal quality", 0, 0, {g, 4}});
    }
    return c;
}

// Yields 38 controls: nine for each output and two buttons for the page as a whole.
std::vector<ControlTemplate> OutputControls() {
    std::vector<ControlTemplate> c;
    for (int i = 0; i < 4; ++i) {
        const int g = kFmcOutputGroup[i];
        c.push_back({g, ControlKind::GroupBox, "Output " + std::to_string(i + 1)});
        // The name starts out disabled here, while the input page has an editable one.
        c.push_back(
            {kFmcOutputName[i], ControlKind::Edit, "Program:", 20, Style::kDisabled, {g, 0, 14}});
        c.push_back({kFmcActive[i], ControlKind::CheckBox, "active", 0, 0, {g, 0}});
        c.push_back(
            {kFmcOutputFrequency[i], ControlKind::Edit, "Output frequency:", 6, 0, {g, 1, 8}});
        c.push_back({kFmcAudioMode[i], ControlKind::ComboBox, "Audio-Mode:", 0, 0, {g, 2, 8}});
        c.push_back({kFmcHub[i], ControlKind::ComboBox, "Audio-Hub:", 0, 0, {g, 3, 9}});
        c.push_back({kFmcRds[i], ControlKind::CheckBox, "RDS", 0, 0, {g, 4}});
        c.push_back({kFmcRdsData[i], ControlKind::Button, "RDS-Data", 0, 0, {g, 4}});
        c.push_back({kFmcOutputStatus[i], ControlKind::Static, "Status:", 0, 0, {g, 5, 36}});
    }
    // These two stand outside the loop and carry group 0, since they appear once and not per
    // output.
    c.push_back({IDC_FMC_CT_SOURCE,
                 ControlKind::Button,
                 "RDS clock time source",
                 0,
                 0,
                 {0, LayoutHint::kButtonRow}});
    c.push_back({IDC_FMC_LEVEL, ControlKind::Button, "Level", 0, 0, {0, LayoutHint::kButtonRow}});
    return c;
}

}  // namespace

// Reading, programming and resetting concern the whole card, so these buttons are on the frame and
// not repeated on the pages.
const DialogTemplate kFmcSheetTemplate{
    IDD_FMC_SHEET,
    "Betriebsdaten der x. Einsteckkarte",
    {
        {IDC_FMC_TYPE, ControlKind::Static, "", 0, 0, {0, 0, 18}},
        {IDC_FMC_VERSION, ControlKind::Static, "", 0, 0, {0, 0, 8}},
        {IDC_FMC_STATUS_LINE, ControlKind::Static, "", 0, 0, {0, -1, 40}},
        {IDC_FMC_PROGRESS, ControlKind::Progress, "", 0, 0, {0, -1, 40}},
        {IDC_FMC_PROGRAM, ControlKind::Button, "Program card", 0, 0, {0, LayoutHint::kButtonRow}},
        {IDC_FMC_READ, ControlKind::Button, "&Read card", 0, 0, {0, LayoutHint::kButtonRow}},
        {IDC_FMC_RESET, ControlKind::Button, "Reset &card", 0, 0, {0, LayoutHint::kButtonRow}},
        {IDOK, ControlKind::Button, "&Close", 0, Style::kDefault, {0, LayoutHint::kButtonRow}},
    }};

// The control list is built once, during static initialization, and so is the one for the outputs.
const DialogTemplate kFmcInputTemplate{IDD_FMC_INPUT, "Input parameter", InputControls(), 2};

const DialogTemplate kFmcOutputTemplate{IDD_FMC_OUTPUT, "Output parameter", OutputControls(), 2};

}  // namespace koprana
