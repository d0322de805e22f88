/*
 * Moves CAM ticks between an input's stream records and the card's tables. Storing tallies each
 * service's real components and writes either a whole-service entry or one item per ticked
 * component; loading reverses this. An item count of zero is the shared sign for "whole service",
 * so both directions must agree on it. Inputs that are not decoded are left untouched and count as
 * nothing ticked.
 */
#include "cards/routing/CamSelection.h"

#include <algorithm>
#include <cstring>

namespace koprana {

namespace {

bool Matches(PidInfo r, CamItem item) {
    return r.StreamType() == item.StreamType() && r.Occurrence() == item.Occurrence() &&
           std::memcmp(r.Extra(), item.Language(), 4) == 0;
}

// The entry of `table` for a service, or -1.
int EntryOf(CamSelectionTable table, uint16_t serviceId) {
    for (int k = 0; k < table.Count(); ++k)
        if (table.Entry(k).ServiceId() == serviceId) return k;
    return -1;
}

// All() needs at least one real component, so a service without any is neither whole nor partly
// ticked.
struct Ticks {
    int real = 0, ticked = 0;
    bool All() const { return real > 0 && ticked == real; }
    bool Some() const { return ticked > 0; }
};

Ticks TicksOf(ServiceInfo s) {
    Ticks t;
    for (int r = 0; r < s.RecordCount(); ++r) {
        const PidInfo rec = s.Record(r);
        if (!IsRealComponent(rec)) continue;
        ++t.real;
        if (rec.CamSelected()) ++t.ticked;
    }
    return t;
}

}  // namespace

bool IsRealComponent(PidInfo r) {
    const uint16_t type = r.StreamType();
    return type != kStreamPmt && type != kStreamPcr && type != kStreamEcm;
}

// The item limit applies only to partly ticked services: with 40 real components, 40 ticked fit
// because no items are stored, while 33 ticked do not.
bool CamSelectionFits(StreamInfoBlock input) {
    if (!input.Decoded()) return true;
    int services = 0;
    for (int k = 0; k < input.ServiceCount(); ++k) {
        const Ticks t = TicksOf(input.Service(k));
        if (!t.Some()) continue;
        if (++services > CamTableLayout::kMaxEntries) return false;
        if (!t.All() && t.ticked > CamTableLayout::kMaxItems) return false;
    }
    return true;
}

void CamInfoList::Clear() {
    count = 0;
    std::memset(data.bytes + CardDataArea::kCamInfo, 0, CardDataArea::kCamInfoSize);
}

void CamInfoList::Add(int cam, int position, uint16_t tsId, uint16_t onId, uint16_t serviceId,
                      const std::string& name) {
    if (count >= CamInfoLayout::kMaxEntries) return;
    // The post-increment claims the slot: the old count gives the address, the new one the number
    // held.
    uint8_t* e = data.bytes + CardDataArea::kCamInfo + CamInfoLayout::kEntrySize * count++;
    std::memset(e, 0, CamInfoLayout::kEntrySize);
    // Position goes in the high byte and CAM in the low one: position 2, CAM 1 gives 0x0201.
    PutU16(e + CamInfoLayout::kKey, static_cast<uint16_t>((position << 8) | cam));
    PutU16(e + CamInfoLayout::kTsId, tsId);
    PutU16(e + CamInfoLayout::kOnId, onId);
    PutU16(e + CamInfoLayout::kServiceId, serviceId);
    // At most 32 characters and the terminator.
    const size_t n = std::min(name.size(), CamInfoLayout::kNameWidth - 1);
    // No terminator is written, since the entry was zeroed above.
    std::memcpy(e + CamInfoLayout::kName, name.data(), n);
}

// Rebuilds the table from empty. An entry is filled at index `stored` and the count raised only
// afterwards, so the count never covers an unfinished entry. The service's own mark is not
// consulted, only its components' ticks.
void StoreCamSelection(StreamInfoBlock input, CamSelectionTable table, int cam, int position,
                       CamInfoList& info) {
    if (!input.Decoded()) return;
    table.SetCount(0);
    int stored = 0;
    for (int k = 0; k < input.ServiceCount() && stored < CamTableLayout::kMaxEntries; ++k) {
        const ServiceInfo s = input.Service(k);
        const Ticks t = TicksOf(s);
        if (!t.Some()) continue;
        table.SetIds(input.TsId(), input.OnId());
        const CamEntry entry = table.Entry(stored);
        entry.SetServiceId(s.ServiceId());
        info.Add(cam, position, input.TsId(), input.OnId(), s.ServiceId(), s.Name());
        int items = 0;
        if (!t.All()) {
            for (int r = 0; r < s.RecordCount() && items < CamTableLayout::kMaxItems; ++r) {
                const PidInfo rec = s.Record(r);
                if (!IsRealComponent(rec) || !rec.CamSelected()) continue;
                const CamItem item = entry.Item(items++);
                // An item is nine bytes: stream type at 0, PID at 2, occurrence at 4, and the
                // language code from 5, which Matches compares in full.
                PutU16(item.p, rec.StreamType());
                PutU16(item.p + 2, rec.Pid());
                item.p[4] = rec.Occurrence();
                std::memcpy(item.p + 5, rec.Extra(), 4);
            }
        }
        // Stays 0 for a whole service, which LoadCamSelection relies on.
        entry.SetItemCount(items);
        table.SetCount(++stored);
    }
}

void LoadCamSelection(StreamInfoBlock input, CamSelectionTable table) {
    if (!input.Decoded()) return;
    for (int k = 0; k < input.ServiceCount(); ++k) {
        const ServiceInfo s = input.Service(k);
        // Old marks are cleared first, so a service absent from the table ends up unticked.
        s.SetCamSelected(false);
        for (int r = 0; r < s.RecordCount(); ++r) s.Record(r).SetCamSelected(false);
        const int at = EntryOf(table, s.ServiceId());
        if (at < 0) continue;
        const CamEntry entry = table.Entry(at);
        // A whole entry also ticks the PMT, PCR and ECM records; a partial one ticks only matching
        // records and leaves the service's own mark off.
        if (entry.ItemCount() == 0) {
            s.SetCamSelected(true);
            for (int r = 0; r < s.RecordCount(); ++r) s.Record(r).SetCamSelected(true);
            continue;
        }
        for (int r = 0; r < s.RecordCount(); ++r)
            for (int j = 0; j < entry.ItemCount(); ++j)
                if (Matches(s.Record(r), entry.Item(j))) s.Record(r).SetCamSelected(true);
    }
}

// Clears and sets only the scrambled marks; the ticks stay as they are. Each entry with the
// service's ID is examined, and one without items marks nothing. A PID word of 0x4101 marks its
// component, 0x0101 does not.
void MarkCamScrambled(StreamInfoBlock input, CamSelectionTable state) {
    if (!input.Decoded()) return;
    constexpr uint16_t kScrambledBit = 0x4000;
    for (int k = 0; k < input.ServiceCount(); ++k) {
        const ServiceInfo s = input.Service(k);
        for (int r = 0; r < s.RecordCount(); ++r) s.Record(r).SetCamScrambled(false);
        for (int e = 0; e < state.Count(); ++e) {
            const CamEntry entry = state.Entry(e);
            if (entry.ServiceId() != s.ServiceId()) continue;
            for (int j = 0; j < entry.ItemCount(); ++j) {
                const CamItem item = entry.Item(j);
                if ((item.PidWord() & kScrambledBit) == 0) continue;
                for (int r = 0; r < s.RecordCount(); ++r)
                    if (Matches(s.Record(r), item)) s.Record(r).SetCamScrambled(true);
            }
        }
    }
}

int CountCamServices(StreamInfoBlock input) {
    int n = 0;
    if (!input.Decoded()) return 0;
    for (int k = 0; k < input.ServiceCount(); ++k)
        if (input.Service(k).Selected() && input.Service(k).CamSelected()) ++n;
    return n;
}

// Looks at each component's tick and does not ask for the service's own CAM mark, unlike
// CountCamServices.
int CountCamComponents(StreamInfoBlock input) {
    int n = 0;
    if (!input.Decoded()) return 0;
    for (int k = 0; k < input.ServiceCount(); ++k) {
        const ServiceInfo s = input.Service(k);
        if (!s.Selected()) continue;
        for (int r = 0; r < s.RecordCount(); ++r)
            if (IsRealComponent(s.Record(r)) && s.Record(r).CamSelected()) ++n;
    }
    return n;
}

}  // namespace koprana
