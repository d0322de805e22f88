#pragma once

// Where the tests' fixture files lie: KOPRANA_TEST_DATA when it is set (ctest sets it), else
// the folder of the source tree this build was configured from, so that a test binary run by
// hand finds them as well.

#include <cstdlib>
#include <string>

namespace koprana {

inline std::string TestDataDir() {
    const char* set = std::getenv("KOPRANA_TEST_DATA");
    return set != nullptr && *set != '\0' ? set : KOPRANA_TEST_DATA_DIR;
}

}  // namespace koprana
