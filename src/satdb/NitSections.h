#pragma once

// The sections of a DVB network information table as the bus controller hands them over:
// the CRC check, the header texts and the transponders of the cable delivery descriptors.
// Every routine stays inside the section's slot whatever its length fields claim.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "project/TableRecords.h"

namespace koprana {

struct NitSectionSlots {
    static constexpr int kSlots = 10;
    static constexpr size_t kSlotSize = 1300;
    std::array<std::array<uint8_t, kSlotSize>, kSlots> slot{};  // one section each
    int received = 0;  // sections read in this run, from slot 0
};

// The 12-bit section_length of a section (bytes 1-2).
size_t NitSectionLength(const uint8_t* section);

// The section is whole: a length of 2 to 4097 that fits its slot, and the CRC-32 over the
// section including its CRC field gives 0.
bool NitSectionValid(const uint8_t* section, size_t slotSize);

// "<version>   (<n> section)" or "... sections)" with last_section_number + 1, and
// "<network ID> hex".
std::string NitVersionText(const uint8_t* section);
std::string NitNetworkIdText(const uint8_t* section);

// The text of the first network name descriptor in the network descriptor loops of the
// received sections (Windows-1252 bytes), if there is one.
std::optional<std::string> NitNetworkName(const NitSectionSlots& s);

// One entry per cable delivery descriptor of the received sections, in order, at most `max`:
// TS-ID, ON-ID, the frequency's digits from the hundreds of MHz to the tenths as a BCD pair,
// the symbol rate's digits from MS/s to the thousandths as a BCD pair, and the modulation
// byte; the name stays empty. Returns the number of entries.
int NitCableTransponders(const NitSectionSlots& s, AssignedProgramEntry* out, int max);

}  // namespace koprana
