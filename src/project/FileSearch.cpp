#include "project/FileSearch.h"

#include <cstring>
#include <vector>

namespace koprana {

namespace {

constexpr long kRepeatWindow = 1000;

}  // namespace

int SeekKeyInFile(std::string_view key, std::FILE* file, int preferRepeat, int skipLineEnd) {
    const long start = std::ftell(file);
    if (start < 0 || key.empty()) return 0;
    if (std::fseek(file, 0, SEEK_END) != 0) return 0;
    const long size = std::ftell(file);
    std::fseek(file, start, SEEK_SET);
    if (size < start) return 0;

    // The rest of the file; the files searched are at most a few megabytes.
    std::vector<char> rest(static_cast<size_t>(size - start));
    const size_t got = rest.empty() ? 0 : std::fread(rest.data(), 1, rest.size(), file);
    rest.resize(got);
    const long length = static_cast<long>(key.size());
    const long end = start + static_cast<long>(got);
    auto matchesAt = [&](long pos) {
        return pos >= start && pos + length <= end &&
               std::memcmp(rest.data() + (pos - start), key.data(), key.size()) == 0;
    };
    auto byteAt = [&](long pos) { return pos < end ? rest[static_cast<size_t>(pos - start)] : 0; };

    long found = -1;
    for (long pos = start; pos + length <= end; ++pos) {
        if (matchesAt(pos)) {
            found = pos;
            break;
        }
    }
    if (found < 0) {
        std::fseek(file, start, SEEK_SET);
        return 0;
    }
    long behind = found + length + (skipLineEnd ? 2 : 0);

    if (preferRepeat) {
        for (long pos = behind + 1; pos <= behind + kRepeatWindow && pos + length <= end; ++pos) {
            if (!matchesAt(pos)) continue;
            // CR LF CR LF '[': the copy is an empty section directly followed by a header.
            if (byteAt(pos + length + 4) == '[') continue;
            std::fseek(file, pos + length + 2, SEEK_SET);
            return 1;
        }
    }
    std::fseek(file, behind, SEEK_SET);
    return 1;
}

int ReadTextLine(char* buffer, int size, std::FILE* file) {
    if (size <= 0) return 2;
    buffer[0] = 0;
    if (std::fgets(buffer, size, file) == nullptr) {
        buffer[0] = 0;
        return 2;
    }
    for (int i = 0; i < 2; ++i) {
        const size_t n = std::strlen(buffer);
        if (n > 0 && (buffer[n - 1] == '\r' || buffer[n - 1] == '\n')) buffer[n - 1] = 0;
    }
    return 0;
}

}  // namespace koprana
