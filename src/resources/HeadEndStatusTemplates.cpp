/*
 * Builds the descriptions of three status dialogs in code, because their rows repeat and a loop
 * can number them. Each builder starts with an empty control list, appends the controls row by row
 * from left to right and returns the finished template. The id of a repeated control is a base id
 * plus its row index, which lets other code compute the id from the index and back. The value
 * cells start empty and are there to be filled at run time. The three constants at the end hold
 * the results.
 */
#include "resources/HeadEndStatusTemplates.h"

#include <string>

#include "toolkit/WinTypes.h"

namespace koprana {

namespace {

constexpr int kButtons = LayoutHint::kButtonRow;
// Two columns of 10 give the 20 rows of kHeadEndStatusRows, and the two values must change
// together. The id blocks are 20 apart, so 11 rows per column would push the last caption to 6220
// + 21 = 6241, which is already a temperature cell.
constexpr int kRowsPerColumn = 10;
// Widths in characters: both columns of the status window line up under their captions.
constexpr int kRowCaptionWidth = 4, kTemperatureWidth = 29, kStatusWidth = 9, kDetailsWidth = 12,
              kColumnGap = 3;

// The overview has two halves with ten units each. Inside the group box, row 0 holds the column
// captions and rows 1 to 10 hold the units.
DialogTemplate BuildHeadEndStatus() {
    DialogTemplate t{IDD_HEADEND_STATUS, "Status of Head-End", {}, 1};
    auto& c = t.controls;
    const int g = IDC_HS_GROUP;
    // Both mode radios carry the same last value, 1, which no other control of this template sets.
    c.push_back({IDC_HS_MODE_UNITS,
                 ControlKind::Radio,
                 "Base units (R-3 Serie / R-6 / M24 / N8)",
                 0,
                 0,
                 {0, 0},
                 1});
    c.push_back({IDC_HS_MODE_SPLITTERS,
                 ControlKind::Radio,
                 "SAT-ZF-Splitter (N4xx Serie)",
                 0,
                 0,
                 {0, 0},
                 1});
    // The id doubles as the group reference: each cell of the table below names it as its first
    // layout value.
    c.push_back({g, ControlKind::GroupBox, "Grundeinheiten"});
    // The caption line over both columns.
    c.push_back({IDC_HS_HEADER_GAP, ControlKind::Static, "", 0, 0, {g, 0, kRowCaptionWidth}});
    c.push_back({IDC_HS_TEMPERATURE_CAPTION_LEFT,
                 ControlKind::Static,
                 "Temperature ( R-6 / M24 / N8)",
                 0,
                 Style::kCentered,
                 {g, 0, kTemperatureWidth}});
    c.push_back({IDC_HS_STATUS_CAPTION_LEFT,
                 ControlKind::Static,
                 "Status",
                 0,
                 Style::kCentered,
                 {g, 0, kStatusWidth}});
    // One empty cell spans what lies between the two caption pairs: the left Details button, the
    // column gap and the right row number, 12 + 3 + 4 = 19 characters. The right temperature
    // caption therefore starts after 4 + 29 + 9 + 19 = 61 characters, just like the cells below
    // it. A changed width must go through the constants, or captions and cells drift apart.
    c.push_back({IDC_HS_HEADER_GAP + 1,
                 ControlKind::Static,
                 "",
                 0,
                 0,
                 {g, 0, kDetailsWidth + kColumnGap + kRowCaptionWidth}});
    c.push_back({IDC_HS_TEMPERATURE_CAPTION_RIGHT,
                 ControlKind::Static,
                 "Temperature ( R-6 / M24 / N8)",
                 0,
                 Style::kCentered,
                 {g, 0, kTemperatureWidth}});
    c.push_back({IDC_HS_STATUS_CAPTION_RIGHT,
                 ControlKind::Static,
                 "Status",
                 0,
                 Style::kCentered,
                 {g, 0, kStatusWidth}});
    // The outer loop runs over lines and the inner one over halves, so the controls of one line
    // are appended together, first left and then right.
    for (int line = 0; line < kRowsPerColumn; ++line) {
        for (int side = 0; side < 2; ++side) {
            const int i = line + kRowsPerColumn * side;
            const int row = 1 + line;
            // The gap exists once per line, so its id counts lines and not units. It has to be
            // appended before the right half to stand between the two.
            if (side == 1)
                c.push_back(
                    {IDC_HS_ROW_GAP + line, ControlKind::Static, "", 0, 0, {g, row, kColumnGap}});
            c.push_back({IDC_HS_ROW_CAPTION + i,
                         ControlKind::Static,
                         std::to_string(i + 1) + ".",
                         0,
                         0,
                         {g, row, kRowCaptionWidth}});
            c.push_back({IDC_HS_ROW_TEMPERATURE + i,
                         ControlKind::Static,
                         "",
                         0,
                         Style::kCentered,
                         {g, row, kTemperatureWidth}});
            c.push_back({IDC_HS_ROW_STATUS + i,
                         ControlKind::Static,
                         "",
                         0,
                         Style::kCentered,
                         {g, row, kStatusWidth}});
            // Starts disabled, so a row offers no details until other code enables its button.
            c.push_back({IDC_HS_ROW_DETAILS + i,
                         ControlKind::Button,
                         "Details",
                         0,
                         Style::kDisabled,
                         {g, row, kDetailsWidth}});
        }
    }
    // The 10 seconds are only caption text here. Whatever drives the refresh has to keep to the
    // same interval.
    c.push_back({IDC_HS_PERIODIC, ControlKind::CheckBox, "Refresh status every 10 seconds"});
    c.push_back({IDC_HS_PROGRESS, ControlKind::Progress, "", 0, 0, {0, -1, 60}});
    c.push_back({IDC_HS_STATUS_TEXT, ControlKind::Static, "", 0, 0, {0, -1, 60}});
    // The refresh button carries the Cancel id: Escape refreshes.
    c.push_back(
        {IDCANCEL, ControlKind::Button, "&Refresh status of Head-End", 0, 0, {0, kButtons}});
    // Close needs an id of its own because IDCANCEL is taken by the refresh button. No control
    // here carries IDOK or the default style, so closing has to be handled through this id.
    c.push_back({IDC_HS_CLOSE, ControlKind::Button, "&Close", 0, 0, {0, kButtons}});
    return t;
}

// Used for the caption and the cells of both channels, which keeps them aligned.
constexpr int kChannelWidth = 34;

DialogTemplate BuildUnitStatusDetail() {
    DialogTemplate t{IDD_UNIT_STATUS_DETAIL, "Status", {}, 1};
    auto& c = t.controls;
    c.push_back({IDC_USD_POWER_A_CAPTION, ControlKind::Static, "Power A: ", 0, 0, {0, 0, 8}});
    c.push_back({IDC_USD_POWER_A, ControlKind::Static, "", 0, Style::kCentered, {0, 0, 12}});
    c.push_back({IDC_USD_POWER_B_CAPTION, ControlKind::Static, "Power B: ", 0, 0, {0, 0, 8}});
    c.push_back({IDC_USD_POWER_B, ControlKind::Static, "", 0, Style::kCentered, {0, 0, 12}});
    // As wide as the card number column below, 3 characters, so that the channel captions begin
    // where the channel cells begin.
    c.push_back({IDC_USD_HEADER_GAP, ControlKind::Static, "", 0, 0, {0, 1, 3}});
    c.push_back({IDC_USD_CHANNEL_A_CAPTION,
                 ControlKind::Static,
                 "Channel  A",
                 0,
                 Style::kCentered,
                 {0, 1, kChannelWidth}});
    c.push_back({IDC_USD_CHANNEL_B_CAPTION,
                 ControlKind::Static,
                 "Channel  B",
                 0,
                 Style::kCentered,
                 {0, 1, kChannelWidth}});
    for (int slot = 0; slot < 8; ++slot) {
        // Rows 0 and 1 are taken by the power line and the captions. Slot 7 therefore lands in row
        // 9 with the caption "8." and the ids 6337, 6347 and 6357; the id blocks are 10 apart,
        // which leaves room for at most ten slots.
        const int row = 2 + slot;
        c.push_back({IDC_USD_CARD_CAPTION + slot,
                     ControlKind::Static,
                     std::to_string(slot + 1) + ".",
                     0,
                     0,
                     {0, row, 3}});
        c.push_back({IDC_USD_CHANNEL_A + slot,
                     ControlKind::Static,
                     "",
                     0,
                     Style::kCentered,
                     {0, row, kChannelWidth}});
        c.push_back({IDC_USD_CHANNEL_B + slot,
                     ControlKind::Static,
                     "",
                     0,
                     Style::kCentered,
                     {0, row, kChannelWidth}});
    }
    c.push_back({IDOK, ControlKind::Button, "OK", 0, Style::kDefault, {0, kButtons}});
    return t;
}

DialogTemplate BuildSplitterStatusDetail() {
    DialogTemplate t{IDD_SPLITTER_STATUS_DETAIL, "Status", {}, 1};
    auto& c = t.controls;
    // The index is the row as well as the id offset, while the caption counts from 1: f = 3 gives
    // "Status 4:" in row 3 with the ids 6363 and 6373. The caption width of 9 is exactly the
    // length of this text.
    for (int f = 0; f < 4; ++f) {
        c.push_back({IDC_SSD_CAPTION + f,
                     ControlKind::Static,
                     "Status " + std::to_string(f + 1) + ":",
                     0,
                     0,
                     {0, f, 9}});
        c.push_back({IDC_SSD_FIELD + f, ControlKind::Static, "", 0, Style::kCentered, {0, f, 12}});
    }
    c.push_back({IDOK, ControlKind::Button, "OK", 0, Style::kDefault, {0, kButtons}});
    return t;
}

}  // namespace

// These constants are filled by function calls during static initialization. Initializers of
// globals in other source files must not read them, since the order between source files is not
// fixed.
const DialogTemplate kHeadEndStatusTemplate = BuildHeadEndStatus();
const DialogTemplate kUnitStatusDetailTemplate = BuildUnitStatusDetail();
const DialogTemplate kSplitterStatusDetailTemplate = BuildSplitterStatusDetail();

}  // namespace koprana
