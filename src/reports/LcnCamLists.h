#pragma once

// Two printed lists: the project's planned logical channel numbers with their program names,
// read from the project's LCN file, and the services that the service-filter cards
// descramble with a CAM.

#include <cstdint>
#include <string>
#include <vector>

namespace koprana {

class PrinterDC;
class Window;

struct LcnListEntry {
    int lcn = 0;
    std::string name;  // Windows-1252, at most 30 characters
};

// The rows of the project's LCN file up to the first one without a name; empty for an
// untitled project or a file that cannot be read or has no rows.
std::vector<LcnListEntry> CollectLcnPrograms();

struct CamServiceEntry {
    uint8_t busAddress = 0;
    int slot = 0;    // 1-8
    int output = 0;  // 0-15: 0 is output A
    uint16_t transportStreamId = 0, originalNetworkId = 0, serviceId = 0;
    std::string name;  // Windows-1252, at most 32 characters
};

// The CAM services of the service-filter cards of all 20 unit records, at most 32 a card.
std::vector<CamServiceEntry> CollectCamServices();

// The reports: 1 with the last page open, 0 (after the message) when nothing is listed.
int PrintLcnList(PrinterDC& dc, Window* owner);
int PrintCamServiceList(PrinterDC& dc, Window* owner);

}  // namespace koprana
