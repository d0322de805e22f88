/*
 * Describes the logbook dialog as constant data: a report list, a status text that starts empty,
 * and one row of buttons.
 */
#include "resources/LogbookTemplate.h"

#include "toolkit/WinTypes.h"

namespace koprana {

namespace {
constexpr int kButtons = LayoutHint::kButtonRow;
}  // namespace

// There is no IDOK button and none has the default style; Close uses IDCANCEL, the id a Win32
// dialog also reports for Escape.
const DialogTemplate kLogbookTemplate{
    IDD_LOGBOOK,
    "Logbook",
    {
        {IDC_LOGBOOK_LIST, ControlKind::ReportList, "", 0, 0, {0, -1, 0, 16}},
        {IDC_LOGBOOK_STATUS, ControlKind::Static, "", 0, 0, {0, -1, 50}},
        {IDC_LOGBOOK_READ, ControlKind::Button, "&Read logbook", 0, 0, {0, kButtons}},
        {IDC_LOGBOOK_DELETE, ControlKind::Button, "&Delete logbook", 0, 0, {0, kButtons}},
        {IDC_LOGBOOK_SAVE, ControlKind::Button, "S&ave", 0, 0, {0, kButtons}},
        {IDC_LOGBOOK_PRINT, ControlKind::Button, "&Print", 0, 0, {0, kButtons}},
        {IDCANCEL, ControlKind::Button, "&Close", 0, 0, {0, kButtons}},
    }};

}  // namespace koprana
