#pragma once

#include <string>
#include <vector>

namespace koprana {

// The files a project archive holds, in the order they go in: the project, its LCN file, the
// TV norm's channel file, the PC settings file, the LCN database and every satellite database
// the SAT inputs use, once each. Names are found ignoring case and keep the disk's spelling;
// files that do not exist are left out.
std::vector<std::string> ProjectArchiveSources();

}  // namespace koprana
