/*
 * Describes a dialog of one grid and a Close button; no columns or rows are set here.
 */
#include "resources/ShellDialogs.h"
#include "toolkit/WinTypes.h"

namespace koprana {

const DialogTemplate kProjectOverviewTemplate{
    IDD_PROJECT_OVERVIEW,
    "Project Overview",
    {
        {IDC_PO_GRID, ControlKind::Grid, "", 0, 0, {0, -1, 145, 16}},
        {IDOK, ControlKind::Button, "&Close", 0, 0, {0, LayoutHint::kButtonRow}},
    }};

}  // namespace koprana
