#pragma once

#include <optional>
#include <string>

namespace koprana {

// A new folder of the temporary folder that only this user may enter (mode 0700), named
// `prefix` and a unique tail; nothing when it cannot be made.
std::optional<std::string> CreatePrivateTempFolder(const std::string& prefix);

}  // namespace koprana
