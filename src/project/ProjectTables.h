#pragma once

// The whole project (one head-end) in fixed tables that live for the whole run. Nothing is
// allocated per project: New clears the tables, Open fills them, and every window reads and
// writes them in place. The transponder entries are the only heap objects hanging off them.

#include "project/CardDataArea.h"
#include "project/TableRecords.h"
#include "project/UnitRecords.h"

namespace koprana {

struct ProjectTables {
    ProjectSettings settings;
    BaseUnitRecord units[kUnitCount];
    UnitInfoBlock unitInfo[kUnitCount];
    CardDataArea cardData[kUnitCount * kSlotCount];  // indexed unit x 8 + slot
    CardStatusArea cardStatus[kUnitCount];
    CardTypeTable cardTypes;
    ChannelTable channels;
    AssignedProgramList assignedPrograms;
    TransponderList transponders[kUnitCount];
    LcnTable lcn;
    BusControllerSettings busController;
    SplitterRecord splitters[kUnitCount];
    SegmentNameTable segmentNames;
    SegmentAssignment segmentAssignment;
    XmlTableBuffer xmlTable;
    StreamInfoBuffer streamInfo[4];  // card input 0-3 of the card being examined
    PidRateList pidRates[4];
    // The copies for outputs B-D that the online routing pages keep their own marks in.
    StreamInfoBuffer streamInfoViews[3][4];
    PidRateList pidRateViews[3][4];
    // The stream information of the read before the last, for the marks of what is new.
    StreamInfoBuffer streamInfoPrevious[4];
    PidRateList pidRatesPrevious[4];
};

// The one instance: created zeroed on first use (never on the stack), with the built-in
// card-type and channel tables, and kept until the program ends.
ProjectTables& Project();

inline ProjectSettings& Settings() {
    return Project().settings;
}
inline BaseUnitRecord& Unit(int unit) {
    return Project().units[unit];
}
inline CardRecord& Card(int unit, int slot) {
    return Project().units[unit].cards[slot];
}
inline CardDataArea& CardData(int unit, int slot) {
    return Project().cardData[unit * kSlotCount + slot];
}

// The new-project reset of the tables and globals. The main frame's own marks (the units'
// shown marks and the remembered export path) are cleared by CMainFrame::ResetProjectData,
// which then calls this. The channel table, the card-type table, the LCN table and the
// globals not touched here keep their values.
void ResetProjectData();

// Resets the card-dependent parts of one slot's data area to the defaults of the card type
// stored in the slot's record. Returns 0.
int ResetCardRRecord(int slot, int unit);
// A card of another type than before stands in the slot (its type already stored): its card
// settings start from its type's defaults, and it has told nothing of what only a read of it
// fills (levels, sound standard, parameter blocks), so its first programming reads those.
void StartAnotherCardType(int unit, int slot);

// The built-in tables, filled when the tables are created (tests use them to restore a
// table they changed).
void LoadBuiltInCardTypes(CardTypeTable& table);
void LoadBuiltInChannelTable(ChannelTable& table);

// The row of the card-type table describing the type, or 0 ("unknown"). For the types 67
// and 75 the sub-code must be the row's ASCII digit; for all others it is ignored.
int CardTypeIndex(int type, int subCode);

// Rebuilds the list of programs assigned anywhere in the project, in NIT order; returns
// the number of entries.
int BuildAssignedProgramList();

}  // namespace koprana
