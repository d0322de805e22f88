/*
 * Builds the base-unit dialog in code instead of as a fixed table, because eight slot rows repeat
 * the same twelve controls and the lower buttons exist for two window layouts. One function fills
 * a local template from top to bottom and returns it to initialise the exported constant. The ids
 * of the slot controls come from the functions in the header, so a slot number is enough to find a
 * control again. Layout hints carry a row and a width but no column, so the order in which
 * controls are added gives their order within a row.
 */
#include "resources/BaseUnitTemplate.h"

#include <string>

#include "toolkit/WinTypes.h"

namespace koprana {

namespace {

// Rows in the unit's box are 99 for the device type, 100 for the headings and 101 to 108 for the
// slots. The first slot row has to stay above the header row's number, or slot 1 would share a
// line with the headings.
constexpr int kHeaderRow = 100;
constexpr int kFirstSlotRow = 101;
// The card buttons and the system buttons lie in different group boxes, and each set of buttons
// keeps to one row.
constexpr int kCardButtonsRow = 200, kSystemButtonsRow = 201;
constexpr int kTypeWidth = 16, kProgramWidth = 18, kOutputWidth = 18;
// The headings take the width their combo boxes grow to in the row beneath.
constexpr int kTypeHeadingWidth = 27, kHeadingWidth = 30;

// Column headings of the slot rows (no ids of their own in the window).
enum : int {
    // Numbering runs from 2990 to 2995. The label of the first slot row is 2999, so there is room
    // for three more headings before the ids collide.
    kHeadingSlot = 2990,
    kHeadingType,
    kHeadingProgramA,
    kHeadingProgramB,
    kHeadingOutputA,
    kHeadingOutputB,
};

DialogTemplate BaseUnit() {
    // The title names unit 1 as its starting text. The control list is empty here and is filled
    // through the reference c, so each push_back changes t itself.
    DialogTemplate t{IDD_BASE_UNIT, "Overview of the 1. unit", {}, 1};
    auto& c = t.controls;
    const int unit = IDC_BU_GROUP_UNIT;
    c.push_back({unit, ControlKind::GroupBox, "Base unit"});
    c.push_back({IDC_BU_DEVICE_TYPE, ControlKind::ComboBox, "Device type:", 0, 0, {unit, 99, 12}});
    c.push_back({kHeadingSlot, ControlKind::Static, "", 0, 0, {unit, kHeaderRow, 2}});
    // The headings are added in the same order as the combo boxes of a slot row: type, program A,
    // program B, output A, output B. Changing one order without the other puts a heading over the
    // wrong column.
    c.push_back({kHeadingType,
                 ControlKind::Static,
                 "Card type",
                 0,
                 0,
                 {unit, kHeaderRow, kTypeHeadingWidth}});
    c.push_back({kHeadingProgramA,
                 ControlKind::Static,
                 "Channel A",
                 0,
                 0,
                 {unit, kHeaderRow, kHeadingWidth}});
    c.push_back({kHeadingProgramB,
                 ControlKind::Static,
                 "Channel B (TWIN)",
                 0,
                 0,
                 {unit, kHeaderRow, kHeadingWidth}});
    c.push_back({kHeadingOutputA,
                 ControlKind::Static,
                 "RF-Parameters A",
                 0,
                 0,
                 {unit, kHeaderRow, kHeadingWidth}});
    c.push_back({kHeadingOutputB,
                 ControlKind::Static,
                 "RF-Parameters B",
                 0,
                 0,
                 {unit, kHeaderRow, kHeadingWidth}});
    // Slots count from 0 here and from 1 on the screen. Slot 2, for example, gets the label "3."
    // in row 103, card type 1055, programs 1066 and 1096, outputs 1077 and 1094, and lamps 2384 to
    // 2387. The limit of 8 matches the id tables in the header, which have exactly eight entries.
    for (int slot = 0; slot < 8; ++slot) {
        const int row = kFirstSlotRow + slot;
        c.push_back({BaseUnitRowLabelId(slot),
                     ControlKind::Static,
                     std::to_string(slot + 1) + ".",
                     0,
                     0,
                     {unit, row, 2}});
        c.push_back({BaseUnitCardTypeId(slot),
                     ControlKind::ComboBox,
                     "",
                     0,
                     0,
                     {unit, row, kTypeWidth, 12}});
        c.push_back({BaseUnitProgramAId(slot),
                     ControlKind::ComboBox,
                     "",
                     0,
                     0,
                     {unit, row, kProgramWidth, 12}});
        c.push_back({BaseUnitProgramBId(slot),
                     ControlKind::ComboBox,
                     "",
                     0,
                     0,
                     {unit, row, kProgramWidth, 12}});
        c.push_back({BaseUnitOutputAId(slot),
                     ControlKind::ComboBox,
                     "",
                     0,
                     0,
                     {unit, row, kOutputWidth, 12}});
        c.push_back({BaseUnitOutputBId(slot),
                     ControlKind::ComboBox,
                     "",
                     0,
                     0,
                     {unit, row, kOutputWidth, 12}});
        c.push_back({BaseUnitDetailsId(slot), ControlKind::Button, "Details", 0, 0, {unit, row}});
        // The four lamps of a slot all start with the grey picture and follow the Details button
        // in the same row.
        for (int k = 0; k < 4; ++k)
            c.push_back(
                {BaseUnitLampId(slot, k), ControlKind::Picture, "lamp_grey", 0, 0, {unit, row}});
        // Hidden and read-only from the start, this field still takes an id of its own in each
        // slot row.
        c.push_back({BaseUnitSpareId(slot),
                     ControlKind::Edit,
                     "",
                     0,
                     Style::kReadOnly | Style::kHidden,
                     {unit, row, 16}});
    }
    // The hint names only its group box and no row, and it stays hidden until a program name is
    // found missing from the database.
    c.push_back({IDC_BU_MISSING_NAMES,
                 ControlKind::Static,
                 "?Program name? ==> The program name is not contained in the satellite database!",
                 0,
                 Style::kHidden,
                 {unit}});

    // The lower controls, once for the full-height layout and once for the compact one.
    struct Lower {
        // Ids that differ between the two layouts. All five are plain ints, so two swapped entries
        // in the table below would still compile and give a button the wrong id.
        int cards, system, readTypes, programSystem, readSystem;
        // Besides being the style of the set's controls, 0 tells the loop that this is the
        // full-height set.
        unsigned style;
    };
    const Lower sets[2] = {
        {IDC_BU_GROUP_CARDS, IDC_BU_GROUP_SYSTEM, IDC_BU_READ_TYPES, IDC_BU_PROGRAM_SYSTEM,
         IDC_BU_READ_SYSTEM, 0},
        {IDC_BU_GROUP_CARDS_COMPACT, IDC_BU_GROUP_SYSTEM_COMPACT, IDC_BU_READ_TYPES_COMPACT,
         IDC_BU_PROGRAM_SYSTEM_COMPACT, IDC_BU_READ_SYSTEM_COMPACT, Style::kHidden},
    };
    // Both sets sit in the full-height set's group boxes, so the compact layout only swaps
    // buttons; the compact group boxes stay hidden.
    for (const Lower& s : sets) {
        c.push_back({s.cards, ControlKind::GroupBox, "Plug-in cards", 0, s.style});
        const int cards = IDC_BU_GROUP_CARDS, system = IDC_BU_GROUP_SYSTEM;
        // Program and Read exist once for both layouts. Without this test the second pass would
        // add them again under the same ids.
        if (s.style == 0) {
            c.push_back(
                {IDC_BU_PROGRAM, ControlKind::Button, "&Program", 0, 0, {cards, kCardButtonsRow}});
            c.push_back(
                {IDC_BU_READ, ControlKind::Button, "&Read", 0, 0, {cards, kCardButtonsRow}});
        }
        // The first pass puts this button between Read and the input settings. The compact twin is
        // added in the second pass and so comes after the hardware button in the same row.
        c.push_back({s.readTypes,
                     ControlKind::Button,
                     "Read card &types",
                     0,
                     s.style,
                     {cards, kCardButtonsRow}});
        // The test is made a second time, not merged with the one above, so that "Read card types"
        // keeps its place between the two groups of buttons.
        if (s.style == 0) {
            c.push_back({IDC_BU_INPUT_SETTINGS,
                         ControlKind::Button,
                         "&Input settings",
                         0,
                         0,
                         {cards, kCardButtonsRow}});
            c.push_back({IDC_BU_OUTPUT_SEGMENTS,
                         ControlKind::Button,
                         "&Output segments",
                         0,
                         Style::kHidden,
                         {cards, kCardButtonsRow}});
            c.push_back({IDC_BU_HARDWARE,
                         ControlKind::Button,
                         "&Hardware configuration",
                         0,
                         0,
                         {cards, kCardButtonsRow}});
        }
        c.push_back({s.system, ControlKind::GroupBox, "Complete Head-End", 0, s.style});
        c.push_back({s.programSystem,
                     ControlKind::Button,
                     "Program &System",
                     0,
                     s.style,
                     {system, kSystemButtonsRow}});
        c.push_back({s.readSystem,
                     ControlKind::Button,
                     "Read Sys&tem",
                     0,
                     s.style,
                     {system, kSystemButtonsRow}});
    }
    // Progress bar and status text share row 300 and belong to no group box, so both layouts use
    // the same pair.
    c.push_back({IDC_BU_PROGRESS, ControlKind::Progress, "", 0, 0, {0, 300, 30}});
    c.push_back({IDC_BU_STATUS, ControlKind::Static, "", 0, 0, {0, 300, 50}});
    c.push_back({IDC_BU_CLOSE, ControlKind::Button, "&Close", 0, 0, {0, LayoutHint::kButtonRow}});
    // The compact Close button has an id of its own, 2, and starts hidden like the rest of the
    // compact set, so exactly one Close button is visible at first.
    c.push_back({IDC_BU_CLOSE_COMPACT,
                 ControlKind::Button,
                 "&Close",
                 0,
                 Style::kHidden,
                 {0, LayoutHint::kButtonRow}});
    return t;
}

}  // namespace

// The value comes from a function call at program start. A static object in another source file
// must not read it in its own initialiser, because the order between source files is not fixed.
const DialogTemplate kBaseUnitTemplate = BaseUnit();

}  // namespace koprana
