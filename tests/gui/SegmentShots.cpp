// Screenshots of the output-segment dialogs with a unit of mixed cards.
#include <QWidget>

#include "GuiCheck.h"
#include "GuiShots.h"
#include "app/MainFrame.h"
#include "project/Globals.h"
#include "project/OutputSegments.h"
#include "project/ProjectTables.h"
#include "units/SegmentDialogs.h"

namespace koprana {

namespace {

// Fills base unit 0 with eight cards, names three segments and assigns the cards to them, then
// shoots the segment name and segment assignment dialogs. The registration's function copies the
// shared project state before it calls FillDemoUnit and writes it back after the second shot. Both
// dialogs are constructed only after the unit is filled and CurrentUnit points to it.
void FillDemoUnit() {
    struct Demo {
        int type;
        const char *nameA, *nameB, *labelA, *labelB;
        bool offA;
    };
    const Demo demo[8] = {
        {118, "Das Erste HD", "ZDF HD", "K 21", "K 22", false},
        {118, "arte HD", "3sat HD", "K 23", "K 24", false},
        {103, "Bayern", "", "K 25", "", false},
        {128, "", "", "", "", false},
        {129, "Stream", "", "", "", false},
        {209, "Transponder", "Second", "S 5", "S 6", false},
        {103, "Spare", "", "K 30", "", true},
        {0, "", "", "", "", false},
    };
    for (int slot = 0; slot < 8; ++slot) {
        CardRecord& c = Card(0, slot);
        c.Clear();
        c.Type() = static_cast<uint8_t>(demo[slot].type);
        c.SetName(0, demo[slot].nameA);
        c.SetName(1, demo[slot].nameB);
        c.SetLabel(0, demo[slot].labelA);
        c.SetLabel(1, demo[slot].labelB);
        // The bit is ORed in after Clear and Type, so other bits of that flags byte stay as they
        // are.
        if (demo[slot].offA) c.Flags(0) |= CardRecord::kFlagOutputOff;
    }
    // Entries are four bytes apart. Entry 0 is left as Clear made it, and entries 1 to 7 get 0x80,
    // the first at offset 4 and the last at offset 28.
    for (int f = 1; f < 8; ++f) Card(0, 3).U8(CardRecord::kFmPrograms + 4 * f) = 0x80;
    SetSegmentName(1, "Main building");
    SetSegmentName(2, "Hotel wing");
    SetSegmentName(3, "Distribution Building North W1");  // a name at its full length
    // Indexed by slot, with segment numbers starting at 1. Slot 3 belongs to all three segments,
    // and slot 7, the card of type 0, to none.
    const std::vector<int> lists[8] = {{1}, {1, 2}, {2}, {1, 2, 3}, {3}, {1}, {2, 3}, {}};
    for (int slot = 0; slot < 8; ++slot) SetCardSegments(0, slot, lists[slot]);
}

GuiShotRegistration segmentsShot("units_segments", [](CMainFrame& frame, const QString& folder) {
    // Held by value, not by reference, because FillDemoUnit overwrites the same records in place.
    const BaseUnitRecord savedUnit = Unit(0);
    const SegmentNameTable savedNames = Project().segmentNames;
    const SegmentAssignment savedAssignment = Project().segmentAssignment;
    const int savedCurrent = CurrentUnit;
    CurrentUnit = 0;
    FillDemoUnit();

    BereichsdefinitionDlg names;
    ShowAndShoot(names, frame, folder, "segment_names");
    BereichszuordnungDlg assignment;
    ShowAndShoot(assignment, frame, folder, "segment_assignment");

    CurrentUnit = savedCurrent;
    Project().segmentAssignment = savedAssignment;
    Project().segmentNames = savedNames;
    Unit(0) = savedUnit;
});

}  // namespace

}  // namespace koprana
