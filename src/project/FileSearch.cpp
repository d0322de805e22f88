/*
 * Finds byte keys in memory and places a file position behind them. The in-memory searches share
 * one scanner and differ in which copy they accept and how they step over the line end. The file
 * search loads everything from the current position on, runs the memory search and turns the
 * resulting offset back into a file position. Line reading is independent of the searches.
 */
#include "project/FileSearch.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace koprana {

namespace {

constexpr long kRepeatWindow = 1000;

// The first position from `from` on where the key starts and ends at or before `end`.
long FindFrom(std::span<const uint8_t> data, long from, long end, std::string_view key) {
    const long length = static_cast<long>(key.size());
    const uint8_t first = static_cast<uint8_t>(key[0]);
    for (long pos = from; pos + length <= end;) {
        // Only starts that leave room for the whole key are scanned, so the comparison below stays
        // before `end`. The loop condition keeps this count at 1 or more.
        const void* hit =
            std::memchr(data.data() + pos, first, static_cast<size_t>(end - length - pos + 1));
        if (hit == nullptr) return -1;
        pos = static_cast<const uint8_t*>(hit) - data.data();
        if (std::memcmp(data.data() + pos, key.data(), key.size()) == 0) return pos;
        ++pos;
    }
    return -1;
}

}  // namespace

// The line end is skipped by adding 2 without looking at the bytes, so for a key at the very end
// the result can exceed the data size.
long FindKey(std::span<const uint8_t> data, long start, std::string_view key, int preferRepeat,
             int skipLineEnd) {
    const long end = static_cast<long>(data.size());
    const long length = static_cast<long>(key.size());
    if (key.empty() || start < 0 || start > end) return -1;
    const long found = FindFrom(data, start, end, key);
    if (found < 0) return -1;
    const long behind = found + length + (skipLineEnd ? 2 : 0);

    if (preferRepeat) {
        // A copy may start up to 1000 bytes after `behind`. With a 5-byte key at 10 and
        // skipLineEnd, `behind` is 17 and copies starting at 18 to 1017 count.
        const long windowEnd = std::min(end, behind + kRepeatWindow + length);
        for (long pos = FindFrom(data, behind + 1, windowEnd, key); pos >= 0;
             pos = FindFrom(data, pos + 1, windowEnd, key)) {
            // CR LF CR LF '[': the copy is an empty section directly followed by a header.
            const long next = pos + length + 4;
            // A skipped copy does not end the search: a later one in the window can still win, and
            // if none does, the first hit stands.
            if (next < end && data[static_cast<size_t>(next)] == '[') continue;
            return pos + length + 2;
        }
    }
    return behind;
}

long BehindKeyLine(std::span<const uint8_t> data, long start, std::string_view key) {
    const long end = static_cast<long>(data.size());
    if (key.empty() || start < 0 || start > end) return -1;
    long pos = FindFrom(data, start, end, key);
    if (pos < 0) return -1;
    pos += static_cast<long>(key.size());
    // Each byte is tested on its own, so a key at the end of the data yields the data size.
    if (pos < end && data[static_cast<size_t>(pos)] == '\r') ++pos;
    if (pos < end && data[static_cast<size_t>(pos)] == '\n') ++pos;
    return pos;
}

// Position 0 counts as a line start. For a hit at `start` the byte before it decides, so a search
// begun inside a line does not mistake that point for a line start.
long FindKeyAtLineStart(std::span<const uint8_t> data, long start, std::string_view key,
                        int skipLineEnd) {
    const long end = static_cast<long>(data.size());
    if (key.empty() || start < 0 || start > end) return -1;
    for (long pos = FindFrom(data, start, end, key); pos >= 0;
         pos = FindFrom(data, pos + 1, end, key))
        if (pos == 0 || data[static_cast<size_t>(pos - 1)] == '\n')
            return pos + static_cast<long>(key.size()) + (skipLineEnd ? 2 : 0);
    return -1;
}

int SeekKeyInFile(std::string_view key, std::FILE* file, int preferRepeat, int skipLineEnd) {
    const long start = std::ftell(file);
    if (start < 0 || key.empty()) return 0;
    if (std::fseek(file, 0, SEEK_END) != 0) return 0;
    const long size = std::ftell(file);
    std::fseek(file, start, SEEK_SET);
    if (size < start) return 0;

    // The rest of the file; the files searched are at most a few megabytes.
    std::vector<uint8_t> rest(static_cast<size_t>(size - start));
    const size_t got = rest.empty() ? 0 : std::fread(rest.data(), 1, rest.size(), file);
    rest.resize(got);
    const long found = FindKey(rest, 0, key, preferRepeat, skipLineEnd);
    // The offset counts from `start`. Adding it fits a stream in binary mode, where each byte read
    // is one byte of position.
    std::fseek(file, found < 0 ? start : start + found, SEEK_SET);
    return found < 0 ? 0 : 1;
}

int ReadTextLine(char* buffer, int size, std::FILE* file) {
    if (size <= 0) return 2;
    buffer[0] = 0;
    if (std::fgets(buffer, size, file) == nullptr) {
        buffer[0] = 0;
        return 2;
    }
    // Two passes strip CR LF: the first removes LF, the second the CR before it. An overlong line
    // has its remainder returned by the next call.
    for (int i = 0; i < 2; ++i) {
        const size_t n = std::strlen(buffer);
        if (n > 0 && (buffer[n - 1] == '\r' || buffer[n - 1] == '\n')) buffer[n - 1] = 0;
    }
    return 0;
}

}  // namespace koprana
