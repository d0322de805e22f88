#pragma once

#include <array>

#include "project/TableRecords.h"
#include "satdb/NitSections.h"
#include "toolkit/Dialog.h"

namespace koprana {

class Grid;

// The NIT that a bus controller of the third or fourth generation sends into the network,
// read section by section, checked by its CRC and shown: version, network ID, network name
// and the transponders of its cable delivery descriptors.
class NIT_Analyse : public Dialog {
public:
    static constexpr int kTimerId = 121;
    static constexpr int kMaxEntries = 120;

    NIT_Analyse();

    bool OnInitDialog() override;
    void OnTimer(int id) override;

    // Reads the NIT (button "Read NIT"); 0 when it was read whole and shown.
    int ReadNit();
    // Shows the header of the first section and the transponders of all sections received.
    void ShowSections(const NitSectionSlots& sections);

    Grid& TransponderGrid() const;
    int EntryCount() const { return count_; }

private:
    // Reads one section into slot n: 0 read, else the failed request's result or 1 when the
    // section is refused (after its message); `more` tells whether sections follow.
    int ReadSection(int n, bool& more);

    NitSectionSlots sections_;
    std::array<AssignedProgramEntry, kMaxEntries> entries_{};
    int count_ = 0;
    int lastRow_ = -1;
};

}  // namespace koprana
