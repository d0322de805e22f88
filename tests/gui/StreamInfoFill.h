#pragma once

// Filling the stream information buffers for screenshots, as a read of the card's inputs
// leaves them.

#include <cstring>
#include <initializer_list>

#include "project/ProjectTables.h"
#include "project/StreamInfoRecords.h"

namespace koprana {

// Empties input `input`'s block and rate table and gives it the head a decoded read leaves:
// flags, the decoded mark, TS-ID `tsId` on network 1.
inline void StartShotInput(int input, uint16_t tsId) {
    ProjectTables& t = Project();
    t.streamInfo[input].Clear();
    t.pidRates[input].Clear();
    uint8_t* b = t.streamInfo[input].bytes;
    b[StreamInfoFields::kFlags] = 0xF1;
    b[StreamInfoFields::kDecoded] = 1;
    PutU16(b + StreamInfoFields::kTsId, tsId);
    PutU16(b + StreamInfoFields::kOnId, 0x0001);
}

struct ShotComponent {
    uint16_t type, pid;
    const char* language = "";
};

// Appends one service with its components to an input block; ECMs are of CA system 0x1702.
inline void AddShotService(StreamInfoBlock b, uint16_t sid, const char* name,
                           std::initializer_list<ShotComponent> components) {
    const int k = b.ServiceCount();
    PutI32(b.Data() + StreamInfoFields::kServiceCount, k + 1);
    uint8_t* s = b.Service(k).Data();
    PutU16(s + ServiceInfoFields::kServiceId, sid);
    PutText(s + ServiceInfoFields::kName, ServiceInfoFields::kNameWidth, name);
    int n = 0;
    for (const ShotComponent& c : components) {
        const PidInfo r = b.Service(k).Record(n);
        r.SetStreamType(c.type);
        r.SetPid(c.pid);
        uint8_t same = 0;
        for (int j = 0; j < n; ++j) same += b.Service(k).Record(j).StreamType() == c.type;
        r.SetOccurrence(same);
        std::memcpy(r.Data() + PidInfoFields::kExtra, c.language, std::strlen(c.language));
        if (c.type == kStreamEcm) r.SetCaSystemId(0x1702);
        ++n;
    }
    PutI32(s + ServiceInfoFields::kRecordCount, n);
}

}  // namespace koprana
