#pragma once

// The CAM selections of a service-filter card between the stream information of an input
// (the CAM marks of its services and components) and the card's CAM tables: storing the
// ticked services into a CamSelectionTable, loading a table back into the marks, and the
// scrambled marks of a CAM's reported state. Components are matched by stream type,
// occurrence index and language code, never by PID.

#include "project/CamTables.h"
#include "project/StreamInfoRecords.h"

namespace koprana {

// A component the CAM can descramble: not one of the PMT, PCR and ECM entries.
bool IsRealComponent(PidInfo r);

// Whether the ticks of an input fit a table: at most 32 services, and at most 32 components
// of a service not ticked whole.
bool CamSelectionFits(StreamInfoBlock input);

// The CAM information list of the card (32 entries of 44 bytes) and how many it holds.
struct CamInfoList {
    CardDataArea& data;
    int count = 0;
    void Clear();
    // Appends one service while there is room; later ones are not recorded.
    void Add(int cam, int position, uint16_t tsId, uint16_t onId, uint16_t serviceId,
             const std::string& name);
};

// Stores the ticked services of `input` into `table` (an input without stream information
// leaves the table as it is). A service whose real components are all ticked is stored
// whole, one with some ticked gets a record per ticked component. Call only when
// CamSelectionFits.
void StoreCamSelection(StreamInfoBlock input, CamSelectionTable table, int cam, int position,
                       CamInfoList& info);
// Ticks the services and components that `table` selects (the table's counts are bounded).
void LoadCamSelection(StreamInfoBlock input, CamSelectionTable table);
// The CAM-scrambled marks of the components that `state` reports scrambled (PID word bit 14).
void MarkCamScrambled(StreamInfoBlock input, CamSelectionTable state);

// The routed services ticked for the CAM, and their ticked real components.
int CountCamServices(StreamInfoBlock input);
int CountCamComponents(StreamInfoBlock input);

}  // namespace koprana
