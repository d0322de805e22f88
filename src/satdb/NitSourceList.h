#pragma once

// The tuners that can deliver the NIT which the bus controller passes on: every named input
// of the receiving cards of the project, with the unit's bus address and the tuner code.

#include <cstdint>
#include <string>
#include <vector>

namespace koprana {

struct NitSourceEntry {
    std::string name;  // Windows-1252, at most 20 characters
    uint8_t busAddress = 0;
    // Card slot 1-8 in bits 0-3; bit 7 for the second input, bit 6 for the third and bits 6
    // and 7 for the fourth input of the four-input cards.
    uint8_t tunerCode = 0;
};
using NitSourceList = std::vector<NitSourceEntry>;

// Every named tuner input of units 0-19, slots 0-7, sorted by name in byte order by an
// exchange sort (entry i swapped with every later one that is lower), so equal names keep
// the order that sort gives them.
NitSourceList BuildNitSourceList();

}  // namespace koprana
