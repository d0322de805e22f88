/*
 * Holds the layout of the PAL options dialog as one table, plus the keys that go with it. Each box
 * is listed before its own controls, and the buttons close the table. Every check box, edit and
 * list starts disabled, and the read, write and debug buttons start hidden, so a newly built
 * dialog offers only Close until other code changes these states.
 */
#include "resources/PalOptionsTemplate.h"

#include "toolkit/WinTypes.h"

namespace koprana {

namespace {

// Stands in the layout hint where a line number would be. The five buttons use it with group 0, so
// they belong to none of the boxes.
constexpr int kButtons = LayoutHint::kButtonRow;
// Starting states, joined with | where a control needs both. The second audio PID edit is kOff |
// kHid, so showing it is not enough to let the user type, and its label and hint are hidden
// separately and must be shown with it. The test line edits add kNumber to kOff; the edits marked
// (hex) do not, since hex input needs letters too.
constexpr unsigned kOff = Style::kDisabled, kHid = Style::kHidden;
// Box ids, repeated in the layout hint of each control inside the box. Moving a control to another
// box means changing this value and its line there.
constexpr int kSvc = IDC_PO_SERVICES_GROUP, kLines = IDC_PO_TEST_LINES_GROUP,
              kPic = IDC_PO_PICTURE_GROUP, kMan = IDC_PO_MANUAL_GROUP;

}  // namespace

// clang-format off
const DialogTemplate kPalOptionsTemplate{
    IDD_PAL_OPTIONS,
    "Options",
    {
        {kSvc, ControlKind::GroupBox, "Data services / OSD / Output"},
        {IDC_PO_VPS, ControlKind::CheckBox, "VPS", 0, kOff, {kSvc, 0}},
        {IDC_PO_CNI_FIXED, ControlKind::CheckBox, "CNI-Code fixed:", 0, kOff, {kSvc, 1}},
        {IDC_PO_CNI, ControlKind::Edit, "", 4, kOff, {kSvc, 1, 6}},
        {IDC_PO_CNI_HINT, ControlKind::Static, "(hex)", 0, 0, {kSvc, 1}},
        {IDC_PO_TELETEXT, ControlKind::CheckBox, "Teletext", 0, kOff, {kSvc, 2}},
        {IDC_PO_NO_OSD, ControlKind::CheckBox, "No OSD-Messages", 0, kOff, {kSvc, 3}},
        {IDC_PO_NO_RADIO_OSD, ControlKind::CheckBox, "No OSD-Info by radio stream", 0, kOff, {kSvc, 4}},
        {IDC_PO_WSS_LABEL, ControlKind::Static, "WSS-Signal:", 0, 0, {kSvc, 5, 14}},
        {IDC_PO_WSS, ControlKind::ComboBox, "", 0, kOff, {kSvc, 5, 16, 5}},
        {IDC_PO_MASK_LABEL, ControlKind::Static, "Bottom mask:", 0, 0, {kSvc, 6, 14}},
        {IDC_PO_BOTTOM_MASK, ControlKind::ComboBox, "", 0, kOff, {kSvc, 6, 16, 12}},
        {IDC_PO_PAN_SCAN, ControlKind::CheckBox, "Output-Format: Pan && Scan", 0, kOff, {kSvc, 7}},

        {kLines, ControlKind::GroupBox, "Test lines"},
        {IDC_PO_CCIR17, ControlKind::CheckBox, "CCIR 17 in line", 0, kOff, {kLines, 0, 16}},
        {IDC_PO_CCIR17_LINE, ControlKind::Edit, "", 3, kOff | Style::kNumber, {kLines, 0, 5}},
        {IDC_PO_CCIR18, ControlKind::CheckBox, "CCIR 18 in line", 0, kOff, {kLines, 1, 16}},
        {IDC_PO_CCIR18_LINE, ControlKind::Edit, "", 3, kOff | Style::kNumber, {kLines, 1, 5}},
        {IDC_PO_CCIR331, ControlKind::CheckBox, "CCIR 331 in line", 0, kOff, {kLines, 2, 16}},
        {IDC_PO_CCIR331_LINE, ControlKind::Edit, "", 3, kOff | Style::kNumber, {kLines, 2, 5}},
        {IDC_PO_RAMP, ControlKind::CheckBox, "Ramp in line", 0, kOff, {kLines, 3, 16}},
        {IDC_PO_RAMP_LINE, ControlKind::Edit, "", 3, kOff | Style::kNumber, {kLines, 3, 5}},
        {IDC_PO_SINXX, ControlKind::CheckBox, "SIN X/X in line", 0, kOff, {kLines, 4, 16}},
        {IDC_PO_SINXX_LINE, ControlKind::Edit, "", 3, kOff | Style::kNumber, {kLines, 4, 5}},

        {kPic, ControlKind::GroupBox, "Test picture"},
        {IDC_PO_TEST_PICTURE, ControlKind::ComboBox, "", 0, kOff, {kPic, 0, 22, 7}},

        {kMan, ControlKind::GroupBox, "Manual program selection"},
        {IDC_PO_MANUAL, ControlKind::CheckBox, "active", 0, kOff, {kMan, 0}},
        {IDC_PO_VIDEO_LABEL, ControlKind::Static, "Video PID:", 0, 0, {kMan, 1, 14}},
        {IDC_PO_VIDEO_PID, ControlKind::Edit, "", 4, kOff, {kMan, 1, 6}},
        {IDC_PO_VIDEO_HINT, ControlKind::Static, "(hex)", 0, 0, {kMan, 1}},
        {IDC_PO_AUDIO_LABEL, ControlKind::Static, "Audio PID:", 0, 0, {kMan, 2, 14}},
        {IDC_PO_AUDIO_PID, ControlKind::Edit, "", 4, kOff, {kMan, 2, 6}},
        {IDC_PO_AUDIO_HINT, ControlKind::Static, "(hex)", 0, 0, {kMan, 2}},
        {IDC_PO_AUDIO2_LABEL, ControlKind::Static, "2. Audio PID:", 0, kHid, {kMan, 3, 14}},
        {IDC_PO_AUDIO2_PID, ControlKind::Edit, "", 4, kOff | kHid, {kMan, 3, 6}},
        {IDC_PO_AUDIO2_HINT, ControlKind::Static, "(hex)", 0, kHid, {kMan, 3}},
        {IDC_PO_PCR_LABEL, ControlKind::Static, "PCR PID:", 0, 0, {kMan, 4, 14}},
        {IDC_PO_PCR_PID, ControlKind::Edit, "", 4, kOff, {kMan, 4, 6}},
        {IDC_PO_PCR_HINT, ControlKind::Static, "(hex)", 0, 0, {kMan, 4}},
        {IDC_PO_TELETEXT_LABEL, ControlKind::Static, "Teletext PID:", 0, 0, {kMan, 5, 14}},
        {IDC_PO_TELETEXT_PID, ControlKind::Edit, "", 4, kOff, {kMan, 5, 6}},
        {IDC_PO_TELETEXT_HINT, ControlKind::Static, "(hex)", 0, 0, {kMan, 5}},

        {IDC_PO_READ, ControlKind::Button, "&Read Options", 0, kHid, {0, kButtons}},
        {IDC_PO_WRITE, ControlKind::Button, "&Write Options", 0, kHid, {0, kButtons}},
        {IDC_PO_READ_DEBUG, ControlKind::Button, "Read Debug-Info", 0, kHid, {0, kButtons}},
        {IDC_PO_DELETE_DEBUG, ControlKind::Button, "Delete Debug-Info", 0, kHid, {0, kButtons}},
        {IDOK, ControlKind::Button, "&Close", 0, Style::kDefault, {0, kButtons}},
    },
    2};
// clang-format on

std::vector<Accelerator> PalOptionsAccelerators() {
    // Returns a new list on each call, so a caller may alter its copy. Alt+C is also the key
    // Windows derives from the "&Close" label, so which of the two acts depends on whether this
    // table is tried before the dialog's own keys.
    return {{'C', KeyMod::kAlt, ID_COPY_OPTIONS}, {'E', KeyMod::kAlt, ID_PAL_OPTIONS_ALT_E}};
}

}  // namespace koprana
