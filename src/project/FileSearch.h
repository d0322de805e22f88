#pragma once

// Finding section headers in the settings and project files and reading their text lines.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <span>
#include <string_view>

namespace koprana {

// Searches the key forward from the file's current position. Found: returns 1 with the file
// behind the key (and behind the two line-end bytes that follow it with skipLineEnd). With
// preferRepeat a second copy of the key within 1000 bytes wins, unless that copy is an
// empty section directly followed by the next header; the file is then two bytes behind
// the copy. Not found: returns 0 and leaves the position unchanged.
int SeekKeyInFile(std::string_view key, std::FILE* file, int preferRepeat, int skipLineEnd);

// The same search over bytes in memory, from `start`: the position the file would be left
// at, or -1 when the key does not occur.
long FindKey(std::span<const uint8_t> data, long start, std::string_view key, int preferRepeat,
             int skipLineEnd);

// FindKey for keys that the writer puts at the start of a line: a copy of the key inside a
// line (a path that happens to contain it) is not taken. No preference for repeats.
long FindKeyAtLineStart(std::span<const uint8_t> data, long start, std::string_view key,
                        int skipLineEnd);

// For files an installer may write by hand: the position behind the first `key` from
// `start` and the line end after it, CR LF or a lone LF; -1 when the key does not occur.
long BehindKeyLine(std::span<const uint8_t> data, long start, std::string_view key);

// Reads one line of at most size - 1 characters and removes its line end (CR, LF).
// Returns 0, or 2 at the end of the file.
int ReadTextLine(char* buffer, int size, std::FILE* file);

}  // namespace koprana
