#include "project/SettingsFiles.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/Files.h"
#include "project/FileSearch.h"
#include "project/Globals.h"
#include "project/ProjectTables.h"
#include "project/SettingsFileText.h"

namespace koprana {

namespace {

// A path as long as the system allows: a recent entry cut shorter would open nothing, and
// never equal to its project, it would be added again at every save.
constexpr size_t kMaxPathText = 4095;
constexpr int kRecentCount = 10;

}  // namespace

std::optional<std::vector<uint8_t>> ReadProgramDirFile(const char* name) {
    std::optional<std::string> path = FindPathIgnoringCase(ProgramDir, name);
    if (!path) return std::nullopt;
    std::vector<uint8_t> bytes;
    if (ReadWholeFile(*path, bytes, kMaxSettingsFileSize) != kReadOk) return std::nullopt;
    return bytes;
}

std::string ReadFieldUntil(std::span<const uint8_t> data, long& pos, size_t maxChars,
                           std::string_view enders) {
    std::string text;
    const long end = static_cast<long>(data.size());
    while (pos < end && text.size() < maxChars) {
        const char c = static_cast<char>(data[static_cast<size_t>(pos)]);
        if (enders.find(c) != std::string_view::npos) {
            ++pos;
            return text;
        }
        text.push_back(c);
        ++pos;
    }
    // A field that fills its width ends there; an ending character right behind it still
    // belongs to it.
    if (pos < end &&
        enders.find(static_cast<char>(data[static_cast<size_t>(pos)])) != std::string_view::npos)
        ++pos;
    return text;
}

int ReadPcSetup(int keepInterface) {
    std::optional<std::vector<uint8_t>> file = ReadProgramDirFile(kPcSetupFile);
    if (!file) return 0;
    const std::span<const uint8_t> data(*file);

    long pos = 0;
    const long setup = FindKey(data, 0, "[SETUP-PC]", 0, 1);
    if (setup >= 0 && setup + 6 <= static_cast<long>(data.size())) {
        const uint8_t* stored = data.data() + setup;
        // Only a terminated name is taken; a damaged field keeps the current interface.
        if (!keepInterface && std::memchr(stored, 0, sizeof InterfaceName) != nullptr)
            std::memcpy(InterfaceName, stored, sizeof InterfaceName);
        pos = setup + 6;
    }
    for (int i = 1; i <= kRecentCount; ++i) {
        char key[24];
        std::snprintf(key, sizeof key, "[PROJECT_%d]", i);
        // Keys stand at the start of a line; a recent path may contain a key's text.
        const long found = FindKeyAtLineStart(data, pos, key, 1);
        if (found < 0) continue;
        pos = found;
        RecentProjects[i - 1] = ReadFieldUntil(data, pos, kMaxPathText, "\n");
    }
    return 1;
}

int WritePcSetup(int moveToTop) {
    if (moveToTop && !ProjectPath.empty() && ProjectPath.find('*') == std::string::npos) {
        int from = kRecentCount - 1;
        for (int i = 0; i < kRecentCount; ++i) {
            if (RecentProjects[i] == ProjectPath) {
                from = i;
                break;
            }
        }
        for (int i = from; i > 0; --i) RecentProjects[i] = RecentProjects[i - 1];
        RecentProjects[0] = ProjectPath.substr(0, kMaxPathText);
    }

    std::string out = "[SETUP-PC]\r\n";
    char name[sizeof InterfaceName] = {};
    std::memcpy(name, InterfaceName, strnlen(InterfaceName, sizeof name - 1));
    out.append(name, sizeof name);
    out += "\r\n";
    for (int i = 0; i < kRecentCount; ++i) {
        if (RecentProjects[i].empty()) continue;
        char key[24];
        std::snprintf(key, sizeof key, "[PROJECT_%d]\r\n", i + 1);
        out += key;
        out += RecentProjects[i];
        out += "\n";
    }
    const std::string path =
        FindPathIgnoringCase(ProgramDir, kPcSetupFile).value_or(JoinPath(ProgramDir, kPcSetupFile));
    const std::span bytes(reinterpret_cast<const uint8_t*>(out.data()), out.size());
    // Every start writes the file back; a file that already holds it needn't wait for the disk.
    std::vector<uint8_t> stored;
    if (ReadWholeFile(path, stored, out.size()) == kReadOk &&
        std::equal(stored.begin(), stored.end(), bytes.begin(), bytes.end()))
        return 1;
    return WriteFileAtomically(path, bytes) ? 1 : 0;
}

void ReadCardSetup() {
    R6MarkerPresent = FindPathIgnoringCase(ProgramDir, kR6MarkerFile) ? 1 : 0;
    CardTypeTable& types = Project().cardTypes;

    std::optional<std::vector<uint8_t>> file = ReadProgramDirFile(kCardSetupFile);
    if (!file) file = ReadProgramDirFile(kCardSetupFallbackFile);
    const long list = file ? FindKey(*file, 0, "[Kartentypen]", 0, 1) : -1;
    if (list < 0) {
        for (CardTypeRow& row : types.rows)
            if (row.Type() != 64 && row.Type() != 65) row.Offered() = 1;
        return;
    }
    const std::span<const uint8_t> data(*file);
    for (size_t pos = static_cast<size_t>(list); pos + 4 <= data.size(); pos += 4) {
        const uint8_t type = data[pos], subCode = data[pos + 1];
        if (type == 0xFF || subCode == 0xFF) break;
        for (CardTypeRow& row : types.rows)
            if (row.Type() == type && row.SubCode() == subCode) row.Offered() = 1;
    }
    const long flags = FindKey(data, 0, "[Kartensetup]", 0, 1);
    if (flags >= 0 && flags < static_cast<long>(data.size()))
        CardSetupFlags = data[static_cast<size_t>(flags)];
    long dir = FindKey(data, 0, "[Projektverzeichnis]", 0, 1);
    if (dir >= 0) ProjectDir = ReadFieldUntil(data, dir, kMaxPathText, "\r");
}

}  // namespace koprana
