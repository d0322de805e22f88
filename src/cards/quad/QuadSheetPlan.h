#pragma once

// The part of the plan that every editor on the transport-stream sheet (template 230) shares:
// its buttons, status line, progress bar, type and version fields, the sheet at (1, 36), the
// pages' requests before the re-open read, and "The parameters are stored!" before the
// record write. Each editor adds its own values.

#include "cards/common/CardEditorPlan.h"

namespace koprana {

CardEditorPlan QuadSheetPlan();

}  // namespace koprana
