#include "resources/AboutTemplate.h"
#include "toolkit/WinTypes.h"

namespace koprana {

// The update search is the dialog's cancel command (2): Escape and the close box start it.
const DialogTemplate kAboutTemplate{
    IDD_ABOUT,
    "Information",
    {
        {IDC_ABOUT_ICON, ControlKind::Picture, kApplicationIcon, 0, 0, {0, 1}},
        {IDC_ABOUT_NAME, ControlKind::Static, "Koprana Software", 0, 0, {0, 1, 24}},
        {IDC_ABOUT_VERSION, ControlKind::Static, "Version ?.??", 0, 0, {0, -1, 24}},
        {IDC_ABOUT_PROGRESS, ControlKind::Progress, "", 0, Style::kHidden, {0, -1, 36}},
        {IDC_ABOUT_STATE, ControlKind::Static, "Info", 0, Style::kHidden, {0, -1, 36}},
        {IDOK, ControlKind::Button, "&Close", 0, Style::kDefault, {0, LayoutHint::kButtonRow}},
        {IDCANCEL, ControlKind::Button, "Search for &updates..", 0, 0, {0, LayoutHint::kButtonRow}},
    }};

}  // namespace koprana
