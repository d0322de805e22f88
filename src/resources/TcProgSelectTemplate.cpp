/*
 * Builds the control list of the program selection page during static initialization: two
 * page-level controls, four output groups, two CAM slot groups, then two more page-level controls.
 * A control inside a group has that group's id as its first layout value, which ties it to the
 * frame; page-level ones have 0 there. Ids are a base plus the output or slot number, so
 * subtracting the base gives the number back. Controls that start hidden are still part of the
 * template from the beginning.
 */
#include "resources/TcProgSelectTemplate.h"

namespace koprana {

namespace {

std::vector<ControlTemplate> TcProgSelectControls() {
    std::vector<ControlTemplate> out{
        {IDC_TP_READ, ControlKind::Button, "&Read stream info", 0, 0, {0, 0}},
        {IDC_TP_HINT,
         ControlKind::Static,
         "Please use 'Program card' for updating the card parameters!",
         0,
         Style::kHidden,
         {0, 0, 52}},
    };
    const char* const names[] = {"Output A1", "Output A2", "Output B1", "Output B2"};
    // The per-output bases lie ten apart, so adding 0-3 stays clear of the next base: the service
    // boxes get 2820-2823 and the first audio boxes start at 2830.
    for (int n = 0; n < 4; ++n) {
        const int g = IDC_TP_GROUP + n;
        // Each output gets a CAM box, visible for n = 0 and 1 and hidden for 2 and 3, so the
        // control exists on all four.
        const std::vector<ControlTemplate> controls{
            {g, ControlKind::GroupBox, names[n]},
            {IDC_TP_SERVICE + n, ControlKind::ComboBox, "Service:", 0, 0, {g, 0, 28}},
            {IDC_TP_AUDIO1 + n, ControlKind::ComboBox, "1. Audio:", 0, 0, {g, 1, 11}},
            {IDC_TP_AUDIO2 + n, ControlKind::ComboBox, "2. Audio:", 0, 0, {g, 1, 11}},
            {IDC_TP_SUBTITLE + n, ControlKind::ComboBox, "Subtitle:", 0, 0, {g, 2, 11}},
            {IDC_TP_CAM + n,
             ControlKind::ComboBox,
             "CAM:",
             0,
             n < 2 ? 0u : Style::kHidden,
             {g, 2, 8}},
            {IDC_TP_OPTIONS + n, ControlKind::Button, "Options", 0, 0, {g, 3}},
            {IDC_TP_ERROR_INFO + n, ControlKind::Button, "Error info", 0, Style::kHidden, {g, 3}},
            {IDC_TP_STATUS + n, ControlKind::Static, "", 0, 0, {g, 3, 26}},
            {IDC_TP_MANUAL + n,
             ControlKind::Static,
             "Manuel program selection active! (see options)",
             0,
             Style::kHidden,
             {g, 4, 52}},
        };
        out.insert(out.end(), controls.begin(), controls.end());
    }
    // The ids have room for two slots only: with s = 2 the frame would get 2910 + 2 = 2912, which
    // is already the caption of slot 0.
    for (int s = 0; s < 2; ++s) {
        const int g = IDC_TP_CAM_GROUP + s;
        const std::vector<ControlTemplate> controls{
            {g, ControlKind::GroupBox, s == 0 ? "CAM-State (Slot A)" : "CAM-State (Slot B)"},
            {IDC_TP_CAM_CAPTION + s, ControlKind::Static, "", 0, 0, {g, 0, 30}},
            {IDC_TP_CAM_INSTALL + s, ControlKind::Picture, "cam_grey", 0, 0, {g, 1}},
            {IDC_TP_CAM_INSTALL_TEXT + s, ControlKind::Static, "Installation", 0, 0, {g, 1}},
            {IDC_TP_CAM_INIT + s, ControlKind::Picture, "cam_grey", 0, 0, {g, 1}},
            {IDC_TP_CAM_INIT_TEXT + s, ControlKind::Static, "Initialization", 0, 0, {g, 1}},
            {IDC_TP_CAM_DECRYPT + s, ControlKind::Picture, "cam_grey", 0, 0, {g, 1}},
            {IDC_TP_CAM_DECRYPT_TEXT + s, ControlKind::Static, "Decryption", 0, 0, {g, 1}},
        };
        out.insert(out.end(), controls.begin(), controls.end());
    }
    const std::vector<ControlTemplate> tail{
        {IDC_TP_REFRESH_CAM, ControlKind::Button, "Refresh CAM-State", 0, 0, {0, 1}},
        {IDC_TP_LEGEND,
         ControlKind::Static,
         "# = The service is scrambled on provider side.",
         0,
         Style::kHidden,
         {0, 1, 40}},
    };
    out.insert(out.end(), tail.begin(), tail.end());
    return out;
}

}  // namespace

const DialogTemplate kTcProgSelectTemplate{IDD_TC_PROG_SELECT, "Program selection",
                                           TcProgSelectControls(), 2};

}  // namespace koprana
