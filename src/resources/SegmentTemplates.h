#pragma once

#include "toolkit/Template.h"

namespace koprana {

// "Input of the output segments": the names of segments 1-24 (segment s is 1-24).
constexpr int IDD_SEGMENT_NAMES = 261;
constexpr int SegmentNameEditId(int segment) {
    return segment <= 21 ? 2015 + segment : 2016 + segment;
}

// "Assignment of the output segments": per card slot (0-7) a column of 24 check boxes,
// per segment row a label, the card texts above and an "inv." button below each column.
constexpr int IDD_SEGMENT_ASSIGNMENT = 262;
constexpr int IDC_SEGMENT_EDIT = 2020;
constexpr int SegmentInvertId(int slot) {
    constexpr int ids[8] = {1771, 1772, 1773, 1870, 1871, 1872, 1873, 1874};
    return ids[slot];
}
constexpr int SegmentProgramAId(int slot) {
    return 2021 + slot;
}
constexpr int SegmentProgramBId(int slot) {
    constexpr int ids[8] = {1205, 1206, 1207, 1208, 1209, 2029, 1203, 1204};
    return ids[slot];
}
constexpr int SegmentChannelId(int slot) {
    constexpr int ids[8] = {2056, 2057, 2059, 2060, 2061, 2030, 2062, 2063};
    return ids[slot];
}
// Label of segment row s (1-24) and the check box of slot k in that row.
constexpr int SegmentLabelId(int segment) {
    return 2700 + segment;
}
constexpr int SegmentBoxId(int slot, int segment) {
    return 2800 + slot * 32 + segment;
}

extern const DialogTemplate kSegmentNamesTemplate;
extern const DialogTemplate kSegmentAssignmentTemplate;

}  // namespace koprana
