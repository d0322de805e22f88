/*
 * Generates two dialogs: one for naming the 24 output segments and one for assigning them to eight
 * card slots. Segments count from 1 and slots from 0, and the header's id functions expect exactly
 * that. Card texts and segment labels start empty and are filled while the dialog runs.
 */
#include "resources/SegmentTemplates.h"

#include <string>

#include "toolkit/WinTypes.h"

namespace koprana {

namespace {

// Shared by each row of the grid, so that headings, boxes and "inv." buttons line up in columns.
constexpr int kLabelWidth = 36, kColumnWidth = 12;

DialogTemplate SegmentNames() {
    DialogTemplate t{IDD_SEGMENT_NAMES, "Input of the output segments", {}, 1};
    auto& c = t.controls;
    // The ids are not continuous: segment 21 gets 2036 and segment 22 gets 2038, so use
    // SegmentNameEditId rather than adding to the first id.
    for (int s = 1; s <= 24; ++s)
        c.push_back({SegmentNameEditId(s),
                     ControlKind::Edit,
                     "Segment " + std::to_string(s) + ":",
                     30,
                     0,
                     {0, -1, 32}});
    c.push_back({IDOK, ControlKind::Button, "OK", 0, Style::kDefault});
    c.push_back({IDCANCEL, ControlKind::Button, "Cancel"});
    return t;
}

DialogTemplate SegmentAssignment() {
    DialogTemplate t{IDD_SEGMENT_ASSIGNMENT, "Assignment of the output segments", {}, 1};
    auto& c = t.controls;
    // Rows of the card texts above the grid: heading, program A, program B, channel.
    const int kHeadRow = 1, kProgramARow = 2, kProgramBRow = 3, kChannelRow = 4;
    // Segment rows become 11 to 34, between the card texts and the button row at 40.
    const int kFirstSegmentRow = 10, kInvertRow = 40;
    c.push_back({2690, ControlKind::Static, "Card:", 0, 0, {0, kHeadRow, kLabelWidth}});
    for (int k = 0; k < 8; ++k)
        c.push_back({2691 + k,
                     ControlKind::Static,
                     std::to_string(k + 1) + ".",
                     0,
                     0,
                     {0, kHeadRow, kColumnWidth}});
    const int textRows[3] = {kProgramARow, kProgramBRow, kChannelRow};
    const char* heads[3] = {"Program A:", "Program B:", "Channel:"};
    for (int r = 0; r < 3; ++r) {
        c.push_back({2680 + r, ControlKind::Static, heads[r], 0, 0, {0, textRows[r], kLabelWidth}});
        for (int k = 0; k < 8; ++k) {
            // Program B and channel ids come from unordered tables, so each slot must go through
            // its function.
            const int id = r == 0   ? SegmentProgramAId(k)
                           : r == 1 ? SegmentProgramBId(k)
                                    : SegmentChannelId(k);
            c.push_back({id, ControlKind::Static, "", 0, 0, {0, textRows[r], kColumnWidth}});
        }
    }
    // Box ids step by 32 per slot, more than the 24 segments, so columns cannot overlap: slot 0
    // ends at 2824 and slot 1 starts at 2833.
    for (int s = 1; s <= 24; ++s) {
        const int row = kFirstSegmentRow + s;
        c.push_back({SegmentLabelId(s), ControlKind::Static, "", 0, 0, {0, row, kLabelWidth}});
        for (int k = 0; k < 8; ++k)
            c.push_back(
                {SegmentBoxId(k, s), ControlKind::CheckBox, "", 0, 0, {0, row, kColumnWidth}});
    }
    c.push_back(
        {IDC_SEGMENT_EDIT, ControlKind::Button, "Edit", 0, 0, {0, kInvertRow, kLabelWidth}});
    for (int k = 0; k < 8; ++k)
        c.push_back(
            {SegmentInvertId(k), ControlKind::Button, "inv.", 0, 0, {0, kInvertRow, kColumnWidth}});
    c.push_back({IDOK, ControlKind::Button, "OK", 0, Style::kDefault});
    c.push_back({IDCANCEL, ControlKind::Button, "Cancel"});
    return t;
}

}  // namespace

const DialogTemplate kSegmentNamesTemplate = SegmentNames();
const DialogTemplate kSegmentAssignmentTemplate = SegmentAssignment();

}  // namespace koprana
