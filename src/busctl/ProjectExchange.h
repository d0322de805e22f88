#pragma once

// The project kept on the fourth-generation bus controller: the open project sent there
// together with the satellite databases and tables it depends on, and a project the PC
// does not know fetched from there.

#include "busctl/BcFileIndex.h"

namespace koprana {

class ProgressBar;

// Sends the index, the project file, each satellite database the units use and the further
// files that exist. Returns 0, 1 after a local failure that was shown, or the first failing
// transfer's result unchanged. The bar (may be null) moves to 40 before the index, to 50
// before the project file and one step before every further file.
int ExportProjectToBc(ProgressBar* progress);

// Fetches the index and every file it lists into the import folder. Returns 0, 1 after a
// local failure that was shown, or the failing transfer's result; a failure has had one
// message unless the person declined the login. A bus controller that holds no project says
// so and gets its link closed.
int ImportProjectFromBc();

// Fetches the index and the project file stored on the bus controller into the import
// folder's tmp folder and takes the bus-controller settings of that project, whole or not at
// all (a missing or short section leaves them). 0, 1 after a shown local failure, or the
// failing transfer's result, shown as ImportProjectFromBc shows it.
int ReadBcSettingsFromBcProject();

}  // namespace koprana
