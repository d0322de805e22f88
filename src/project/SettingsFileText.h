#pragma once

// Reading helpers shared by the settings-file readers.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace koprana {

// Settings files are a few kilobytes; anything far larger is not one of them.
inline constexpr size_t kMaxSettingsFileSize = 1 << 20;

// The bytes of a file in ProgramDir, found ignoring case; nothing when missing or unreadable.
std::optional<std::vector<uint8_t>> ReadProgramDirFile(const char* name);

// Reads a field from `pos` up to one of the ending characters (consumed) or at most maxChars
// characters; `pos` moves behind the field.
std::string ReadFieldUntil(std::span<const uint8_t> data, long& pos, size_t maxChars,
                           std::string_view enders);

}  // namespace koprana
