#pragma once

// The .tsr file: one output's complete routing configuration (SI settings, repetition rates
// and every filter, remap, CA and operator table of its four inputs) as the router and
// Dive R save it. Each section's first block belongs to the output's own input, the second
// to the other of inputs A and B, then C and D.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "project/CardDataArea.h"

namespace koprana {

// The file's bytes for output o (0 or 1).
std::vector<uint8_t> BuildTsrFile(CardDataArea& d, int o);

// Loads a file's bytes into output o. The whole file is checked first: without "[Header]",
// with a block cut short or a count beyond its table's room it is refused (false) and
// nothing changes. A missing section leaves its tables. Source words and priorities naming
// the saving output's inputs A or B are moved to the matching inputs of o; the kept global
// SDT/EIT-other sources and a static or dynamic NIT survive; the NIT settings of A spread to
// B-D (loading into A) or are taken from A (loading into B).
bool LoadTsrFile(CardDataArea& d, int o, std::span<const uint8_t> bytes);

// The path of the .tsr file last chosen in this run (empty at start).
std::string& TsrFilePath();

}  // namespace koprana
