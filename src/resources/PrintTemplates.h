#pragma once

#include "toolkit/Template.h"

namespace koprana {

// The choice of reports for the print command ("Selection of printing  lists"): the three
// program lists, the LCN list, the CAM overview and the range of units whose system
// configuration is printed.
constexpr int IDD_PRINT_SELECTION = 147;
enum PrintSelectionControl : int {
    IDC_PRINT_ANALOG = 1138,
    IDC_PRINT_DIGITAL = 1139,
    IDC_PRINT_LCN = 1140,
    IDC_PRINT_CAM = 1141,
    IDC_PRINT_RADIO = 1143,
    IDC_PRINT_FROM_UNIT = 1358,
    IDC_PRINT_UP_TO_UNIT = 1359,
    // Frames and the label between the two lists.
    IDC_PRINT_GROUP_LISTS = 1901,
    IDC_PRINT_GROUP_UNITS,
    IDC_PRINT_UP_TO_LABEL,
};
extern const DialogTemplate kPrintSelectionTemplate;

}  // namespace koprana
