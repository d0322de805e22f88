/*
 * Makes a folder under the system's temporary path; mkdtemp replaces the six X in `pattern`
 * itself, so that string is then the finished path.
 */
#include "platform/TempFolder.h"

#include <cstdlib>
#include <filesystem>

namespace koprana {

std::optional<std::string> CreatePrivateTempFolder(const std::string& prefix) {
    std::error_code ec;
    const std::filesystem::path temp = std::filesystem::temp_directory_path(ec);
    if (ec) return std::nullopt;
    std::string pattern = (temp / (prefix + "XXXXXX")).string();
    if (::mkdtemp(pattern.data()) == nullptr) return std::nullopt;  // made with mode 0700
    return pattern;
}

}  // namespace koprana
