#pragma once

#include "toolkit/Template.h"

namespace koprana {

// A window with every control kind of the first set, for checking the generic rendering.
constexpr int IDD_LAYOUT_SAMPLE = 9000;
extern const DialogTemplate kLayoutSampleTemplate;

}  // namespace koprana
