/*
 * Builds the dialog for editing, programming and scanning bus addresses. A loop creates the twenty
 * numbered entries, and the controls for programming one address and for the scan follow in group
 * boxes of their own. Label ids are consecutive, while the edit ids come from a table in the
 * header, so code that reaches an entry's edit has to go through that table. The finished template
 * initialises the exported constant.
 */
#include "resources/BusAddressTemplates.h"

#include <string>

#include "toolkit/WinTypes.h"

namespace koprana {

namespace {

DialogTemplate BusAddresses() {
    DialogTemplate t{
        IDD_BUS_ADDRESSES, "Edit and program the bus addresses of the base-units", {}, 2};
    auto& c = t.controls;
    c.push_back(
        {IDC_BA_GROUP, ControlKind::GroupBox, "Overview of the bus addresses (valid: 1-20, 241)"});
    for (int i = 0; i < 20; ++i) {
        // Two entries a line: 1 and 11, 2 and 12, ...
        const int row = i % 10;
        // Entry i = 10 is labelled "11." and falls in row 0 beside entry 1, with label id 1240 and
        // edit id 1174. Since entries 1 to 10 are added first, the higher number follows the lower
        // one in each row.
        c.push_back({IDC_BA_LABEL_FIRST + i,
                     ControlKind::Static,
                     std::to_string(i + 1) + ".  Base-unit:",
                     0,
                     0,
                     {IDC_BA_GROUP, row, 13}});
        // Three digits are needed for address 241, but they also admit numbers such as 999. The
        // template limits only the length and the kind of characters, not the range given in the
        // group's caption.
        c.push_back({kBusAddressEntryIds[i],
                     ControlKind::Edit,
                     "",
                     3,
                     Style::kNumber,
                     {IDC_BA_GROUP, row, 5}});
    }
    c.push_back({IDC_BA_PROGRAM_GROUP, ControlKind::GroupBox, "Program bus address"});
    c.push_back({IDC_BA_OLD,
                 ControlKind::Edit,
                 "Old bus address:",
                 3,
                 Style::kNumber,
                 {IDC_BA_PROGRAM_GROUP, -1, 5}});
    c.push_back({IDC_BA_NEW,
                 ControlKind::Edit,
                 "New bus address:",
                 3,
                 Style::kNumber,
                 {IDC_BA_PROGRAM_GROUP, -1, 5}});
    // Both buttons of this group name row 2, so they stand side by side.
    c.push_back({IDC_BA_PROGRAM,
                 ControlKind::Button,
                 "Program bus address",
                 0,
                 0,
                 {IDC_BA_PROGRAM_GROUP, 2}});
    c.push_back({IDC_BA_READ_UNKNOWN,
                 ControlKind::Button,
                 "Read unknown bus address",
                 0,
                 0,
                 {IDC_BA_PROGRAM_GROUP, 2}});
    c.push_back({IDC_BA_SCAN_GROUP, ControlKind::GroupBox, "Devices on the bus"});
    c.push_back({IDC_BA_FOUND, ControlKind::ListBox, "", 0, 0, {IDC_BA_SCAN_GROUP, -1, 34, 8}});
    c.push_back({IDC_BA_STATUS, ControlKind::Static, "", 0, 0, {IDC_BA_SCAN_GROUP, -1, 34}});
    c.push_back({IDC_BA_SCAN,
                 ControlKind::Button,
                 "Start scan operation",
                 0,
                 0,
                 {IDC_BA_SCAN_GROUP, -1, 30}});
    c.push_back({IDOK, ControlKind::Button, "OK", 0, Style::kDefault, {0, LayoutHint::kButtonRow}});
    c.push_back({IDCANCEL, ControlKind::Button, "Cancel", 0, 0, {0, LayoutHint::kButtonRow}});
    return t;
}

}  // namespace

// Filled by a call at program start, so initialisers of static objects in other source files
// cannot rely on it.
const DialogTemplate kBusAddressesTemplate = BusAddresses();

}  // namespace koprana
