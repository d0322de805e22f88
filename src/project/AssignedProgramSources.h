#pragma once

// The programs assigned in the project with the unit each comes from, for the windows that
// go back to the card: unaddressed units share one bus address, so the unit is kept by its
// index.

#include <vector>

#include "project/TableRecords.h"

namespace koprana {

struct AssignedProgramSource {
    AssignedProgramEntry entry;
    int unit = 0;
};

// Every program BuildAssignedProgramList takes, in the order it takes them, without the
// list's room of 120 and without its NIT order.
std::vector<AssignedProgramSource> CollectAssignedPrograms();

}  // namespace koprana
