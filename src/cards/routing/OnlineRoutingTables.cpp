/*
 * Moves the selection of services and PIDs between an output's view of the stream information and
 * the filter and remap tables in CardDataArea. Storing works input by input, services before PIDs,
 * because the PID step reads the filter mode left by the service step and omits PIDs that a
 * service entry already carries. Old entries unknown to the view are kept while there is room, and
 * inputs where something was cut are reported. Loading sets services first, then lets the PID
 * filter override them, and copies the PID remappings into the records last. The remaining
 * functions manage the list of counted PIDs and turn its counts into rates.
 */
#include "cards/routing/OnlineRoutingTables.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "project/ConfigTableCodec.h"
#include "project/RoutingTables.h"

namespace koprana {

namespace {

// Bits of the kFlags word of an output's SI configuration. CardMadeSiPid tests them, and one bit
// can stand for several PIDs.
constexpr uint16_t kBuffersSiPsi = 0x10, kBuffersEit = 0x20, kBuffersNit = 0x40;

uint16_t SiFlags(CardDataArea& d, int o) {
    return SiConfigurationOf(d, o).Word(SiConfiguration::kFlags);
}

// A partial service's entry names its components by stream type, one byte each on the card
// and in the project file, besides its PMT and the PCR bit: a pseudo type such as an ECM's
// cannot be named there (its low byte would name a video) and goes through the PID filter.
bool EntryNames(uint16_t streamType) {
    return streamType <= 0xFF || streamType == kStreamPmt || streamType == kStreamPcr;
}

// True for a selected service with at least one unselected record. An unselected service, or one
// without records, counts as whole.
bool IsPartial(ServiceInfo s) {
    for (int r = 0; r < s.RecordCount() && s.Selected(); ++r)
        if (!s.Record(r).Selected()) return true;
    return false;
}

// Whether the filter entry of a service of block b whose service state is `state` carries
// `pid`: a whole service all its records, a partial one those its entry can name.
bool ServiceCarries(StreamInfoBlock b, uint16_t pid, bool state) {
    for (int k = 0; k < b.ServiceCount(); ++k) {
        const ServiceInfo s = b.Service(k);
        if (s.Selected() != state) continue;
        // With state false this is false as well, so an unselected service carries all its
        // records.
        const bool partial = IsPartial(s);
        for (int r = 0; r < s.RecordCount(); ++r)
            if (s.Record(r).Pid() == pid && (!partial || EntryNames(s.Record(r).StreamType())))
                return true;
    }
    return false;
}

// Appends to a table that holds `room` entries; false once it is full.
struct Bounded {
    int room;
    int count = 0;
    bool overflow = false;
    // After a successful Take the new slot is count - 1. Once set, overflow stays set, so one
    // check at the end is enough.
    bool Take() {
        if (count < room) {
            ++count;
            return true;
        }
        overflow = true;
        return false;
    }
};

// The services of input i: the view's selection, then the entries typed or kept from
// before that the stream information does not hold. Returns false when something did not
// fit.
bool StoreServices(CardDataArea& d, int o, int i, StreamInfoBlock b) {
    ServiceFilterTable table = ServiceFilterOf(d, o, i);
    // The table is rewritten in place from slot 0 while its old entries are still needed. The old
    // view therefore reads from this copy, which must outlive it; otherwise the first new entry
    // would overwrite an old one before it was compared.
    std::vector<uint8_t> copy(table.Data(), table.Data() + ServiceFilterTable::kSize);
    const ServiceFilterTable old(copy.data());
    std::vector<bool> taken(old.Count(), false);
    // A selected input block means a drop filter: everything passes except what is listed.
    // Otherwise only what is listed passes.
    const bool drop = b.Selected();
    const bool sameMode = ((old.Mode() & ServiceFilterTable::kDrop) != 0) == drop;
    // Only the drop bit is replaced; the other bits of the mode byte stay as they were.
    table.Mode() = static_cast<uint8_t>((table.Mode() & ~ServiceFilterTable::kDrop) |
                                        (drop ? ServiceFilterTable::kDrop : 0));
    table.SetTransportStreamId(b.TsId());
    table.SetOriginalNetworkId(b.OnId());
    ServiceRemapTable remaps = ServiceRemapOf(d, o, i);
    std::vector<uint8_t> remapCopy(remaps.Data(), remaps.Data() + ServiceRemapTable::kSize);
    const ServiceRemapTable oldRemaps(remapCopy.data());
    Bounded entries{ServiceFilterTable::kMaxServices}, remapRoom{ServiceRemapTable::kMax};
    bool itemsCut = false;
    for (int k = 0; k < b.ServiceCount(); ++k) {
        const ServiceInfo s = b.Service(k);
        // Comes before the tests that may skip the service, so a remapping is stored even when the
        // service needs no filter entry.
        if (s.Remapped() && remapRoom.Take())
            remaps.Set(remapRoom.count - 1, s.ServiceId(), s.NewServiceId());
        // Marked even if the service gets no new entry below. Otherwise the old entry of a service
        // just deselected would be kept as if it were off the air.
        for (int e = 0; e < old.Count() && e < ServiceFilterTable::kMaxServices; ++e)
            if (old.ServiceId(e) == s.ServiceId()) taken[e] = true;
        const bool partial = IsPartial(s);
        // An entry is needed only where the service differs from the default of the mode. With a
        // drop filter a fully selected service needs none, while an unselected or a partial one
        // does.
        if (!(s.Selected() != drop || partial)) continue;
        uint8_t component = 0;
        std::vector<PidInfo> items;
        for (int r = 0; r < s.RecordCount() && partial; ++r) {
            const PidInfo rec = s.Record(r);
            // The items name the exceptions: the unselected records for a drop filter, the passed
            // ones for a pass filter.
            if (drop ? rec.Selected() : !rec.Passed()) continue;
            // The PMT takes no item; for a pass filter LoadOnlineRouting selects it without one.
            if (rec.StreamType() == kStreamPmt) continue;
            if (rec.StreamType() == kStreamPcr) {
                // Bit 7 stands for the PCR and the lower seven bits count the items: two items and
                // the PCR give 0x82. The value 0 means the whole service.
                component |= 0x80;
                continue;
            }
            if (!EntryNames(rec.StreamType())) continue;
            if (items.size() == ServiceFilterTable::kMaxItems) {
                itemsCut = true;
                continue;
            }
            items.push_back(rec);
            ++component;
        }
        // A partial service whose entry would name nothing would read as a whole one: what
        // it keeps apart from the rest (an ECM) goes through the PID filter alone.
        if ((partial && component == 0) || !entries.Take()) continue;
        const int e = entries.count - 1;
        table.SetServiceId(e, s.ServiceId());
        for (size_t j = 0; j < items.size(); ++j) {
            table.SetItemStreamType(e, static_cast<int>(j), items[j].StreamType());
            table.ItemOccurrence(e, static_cast<int>(j)) = items[j].Occurrence();
        }
        // Item slots beyond the count may hold old bytes. They do no harm, as the loader reads no
        // more items than this byte states.
        table.ComponentByte(e) = component;
    }
    // Services the stream information does not hold now (off the air, typed by hand) keep
    // their entries with the components chosen before, as the offline routing keeps them;
    // only while the filter keeps its mode: a dropped service would be passed once it is
    // back on the air, a passed one dropped.
    for (int e = 0; e < old.Count() && e < ServiceFilterTable::kMaxServices; ++e) {
        // Kept entries come after those of the view, so they are the ones left out when the table
        // is full. Take stands last in the condition: a skipped entry neither uses room nor
        // reports an overflow.
        if (taken[e] || !sameMode || !entries.Take()) continue;
        std::memcpy(table.Entry(entries.count - 1), old.Entry(e), ServiceFilterTable::kEntrySize);
    }
    // So do their service remaps.
    for (int r = 0; r < oldRemaps.Count() && r < ServiceRemapTable::kMax; ++r) {
        // A service in the view has had its remapping written above if it has one, so its old one
        // is dropped here. Unlike the filter entries, remaps are kept after a change of mode too.
        bool inView = false;
        for (int k = 0; k < b.ServiceCount() && !inView; ++k)
            inView = b.Service(k).ServiceId() == oldRemaps.From(r);
        if (inView || !remapRoom.Take()) continue;
        remaps.Set(remapRoom.count - 1, oldRemaps.From(r), oldRemaps.To(r));
    }
    table.Count() = static_cast<uint8_t>(entries.count);
    remaps.Count() = static_cast<uint8_t>(remapRoom.count);
    return !(entries.overflow || remapRoom.overflow || itemsCut);
}

// Writes the PID filter and PID remap tables of one input from the PID list, then adds old entries
// for PIDs the list does not hold. It must run after StoreServices, whose mode it takes over. Like
// there, copies hold the old contents during the rewrite.
bool StorePids(CardDataArea& d, int o, int i, StreamInfoBlock b, PidRateBlock l) {
    PidFilterTable pids = PidFilterOf(d, o, i);
    PidRemapTable remaps = PidRemapOf(d, o, i);
    std::vector<uint8_t> pidCopy(pids.Data(), pids.Data() + PidFilterTable::kSize);
    std::vector<uint8_t> remapCopy(remaps.Data(), remaps.Data() + PidRemapTable::kSize);
    const PidFilterTable oldPids(pidCopy.data());
    const PidRemapTable oldRemaps(remapCopy.data());
    std::vector<bool> pidTaken(oldPids.Count(), false), remapTaken(oldRemaps.Count(), false);
    const bool drop = (ServiceFilterOf(d, o, i).Mode() & ServiceFilterTable::kDrop) != 0;
    // PIDs off the air are kept only while the filter keeps its mode, as services are.
    const bool sameMode = ((oldPids.Mode() & ServiceFilterTable::kDrop) != 0) == drop;
    pids.Mode() = ServiceFilterOf(d, o, i).Mode();
    const bool catByCard = SiConfigurationOf(d, o).Word(SiConfiguration::kCatSource) == 0;
    Bounded pidRoom{PidFilterTable::kMax}, remapRoom{PidRemapTable::kMax};
    for (int k = 0; k < l.Count(); ++k) {
        const PidInfo e = l.Entry(k);
        // Marks the PID as known to the list even if it gets no entry below, so that a deselected
        // PID does not return as one off the air. Stored words are compared through PidOf, but
        // kept ones are copied on unchanged.
        for (int j = 0; j < oldPids.Count(); ++j)
            if (PidOf(oldPids.Pid(j)) == e.Pid()) pidTaken[j] = true;
        for (int j = 0; j < oldRemaps.Count(); ++j)
            if (oldRemaps.From(j) == e.Pid()) remapTaken[j] = true;
        if (e.Remapped()) {
            // A remapped PID goes into the remap table alone and takes no room in the filter,
            // whatever its selection.
            if (remapRoom.Take()) remaps.Set(remapRoom.count - 1, e.Pid(), e.NewPid());
            continue;
        }
        // Only PIDs that differ from the default need an entry: unselected ones for a drop filter,
        // selected ones for a pass filter.
        if (e.EcmBlocked() || e.Selected() == drop) continue;
        // The service's own entry already covers this PID, so a second entry would just use up
        // room. Components that a partial service cannot name are not covered and go on to the
        // filter.
        if (e.Referenced() && ServiceCarries(b, e.Pid(), e.Selected())) continue;
        if (e.StreamType() == kStreamEmm && catByCard) continue;
        if (CardMadeSiPid(d, o, e.Pid())) continue;
        if (pidRoom.Take()) pids.SetPid(pidRoom.count - 1, e.Pid());
    }
    for (int j = 0; j < oldPids.Count(); ++j)
        if (!pidTaken[j] && sameMode && pidRoom.Take())
            pids.SetPid(pidRoom.count - 1, oldPids.Pid(j));
    // Remappings of unlisted PIDs are kept without regard to the mode, as they do not depend on
    // passing or dropping.
    for (int j = 0; j < oldRemaps.Count(); ++j)
        if (!remapTaken[j] && remapRoom.Take())
            remaps.Set(remapRoom.count - 1, oldRemaps.From(j), oldRemaps.To(j));
    pids.Count() = static_cast<uint8_t>(pidRoom.count);
    remaps.Count() = static_cast<uint8_t>(remapRoom.count);
    return !(pidRoom.overflow || remapRoom.overflow);
}

}  // namespace

bool CardMadeSiPid(CardDataArea& d, int o, uint16_t pid) {
    const uint16_t flags = SiFlags(d, o);
    switch (pid) {
        case 0:
        case 1:
        case 17: return (flags & kBuffersSiPsi) != 0;
        // PID 16 is decided by the flags of output 0, whichever output is asked for.
        case 16: return (SiFlags(d, 0) & kBuffersNit) != 0;
        case 18: return (flags & kBuffersEit) != 0;
        // PID 20 depends on no flag.
        case 20: return true;
        default: return false;
    }
}

// Matches list entries and records by PID. An entry without a matching record is left as it is in
// mode 1, and in the other mode it changes nothing.
void SyncPidListWithServices(int mode, StreamInfoBlock b, PidRateBlock l) {
    for (int k = 0; k < l.Count(); ++k) {
        const PidInfo e = l.Entry(k);
        bool found = false;
        for (int s = 0; s < b.ServiceCount() && !found; ++s) {
            const ServiceInfo service = b.Service(s);
            for (int r = 0; r < service.RecordCount() && !found; ++r) {
                const PidInfo rec = service.Record(r);
                if (rec.Pid() != e.Pid()) continue;
                if (mode == 1) {
                    e.SetSelected(rec.Selected());
                    e.SetEcmBlocked(rec.EcmBlocked());
                    // The search ends at the first selected record, so an entry is selected if any
                    // record with its PID is. If none is, the last match decides. In the other
                    // mode found stays false and every matching record gets the remapping.
                    found = rec.Selected();
                } else {
                    rec.SetRemap(e.Remapped(), e.NewPid());
                }
            }
        }
    }
}

void SyncPidListWithServices(int mode, const OutputView& v) {
    for (int i = 0; i < 4; ++i) SyncPidListWithServices(mode, v.Info(i), v.Pids(i));
}

std::vector<RoutingOverflow> StoreOnlineRouting(CardDataArea& d, int o, const OutputView& v) {
    std::vector<RoutingOverflow> overflows;
    for (int i = 0; i < 4; ++i) {
        bool fits = true;
        // An input without a tree item keeps its service tables untouched.
        if (v.Info(i).TreeItem() != 0) fits = StoreServices(d, o, i, v.Info(i));
        // The call stands left of && fits so that the PIDs are stored even when the services did
        // not fit; the other way round they would be skipped. With an empty PID list the PID
        // tables stay as they are.
        if (v.Pids(i).Count() > 0) fits = StorePids(d, o, i, v.Info(i), v.Pids(i)) && fits;
        if (!fits) overflows.push_back({o, i});
    }
    return overflows;
}

void LoadOnlineRouting(CardDataArea& d, int o, const OutputView& v) {
    for (int i = 0; i < 4; ++i) {
        const StreamInfoBlock b = v.Info(i);
        const ServiceFilterTable table = ServiceFilterOf(d, o, i);
        const ServiceRemapTable serviceRemaps = ServiceRemapOf(d, o, i);
        // u is the state of everything not listed, nu that of what is listed. A drop filter starts
        // with all selected and its entries deselect; a pass filter works the other way round.
        const bool u = table.IsDrop(), nu = !u;
        b.SetSelected(u);
        for (int k = 0; k < b.ServiceCount(); ++k) {
            const ServiceInfo s = b.Service(k);
            auto setAll = [&](bool state) {
                s.SetSelected(state);
                for (int r = 0; r < s.RecordCount(); ++r) s.Record(r).SetSelected(state);
            };
            // Everything is first reset to the default, so no state from an earlier load remains
            // where the tables hold no entry.
            setAll(u);
            s.SetRemap(false, 0);
            for (int j = 0; j < serviceRemaps.Count(); ++j)
                if (serviceRemaps.From(j) == s.ServiceId()) s.SetRemap(true, serviceRemaps.To(j));
            for (int e = 0; e < table.Count() && e < ServiceFilterTable::kMaxServices; ++e) {
                if (table.ServiceId(e) != s.ServiceId()) continue;
                const uint8_t component = table.ComponentByte(e);
                if (component == 0) {
                    setAll(nu);
                    continue;
                }
                const int items = component & 0x7F;
                // In a pass filter a partial service becomes selected and its named records
                // follow. In a drop filter it stays selected and just loses the named records.
                if (!u) s.SetSelected(nu);
                for (int r = 0; r < s.RecordCount(); ++r) {
                    const PidInfo rec = s.Record(r);
                    // Components are matched by stream type and occurrence, not by PID. Two audio
                    // streams of the same type are told apart by their occurrence, and the choice
                    // still holds when the PIDs change.
                    for (int j = 0; j < items && j < ServiceFilterTable::kMaxItems; ++j)
                        if (table.ItemStreamType(e, j) == rec.StreamType() &&
                            table.ItemOccurrence(e, j) == rec.Occurrence())
                            rec.SetSelected(nu);
                    // A passed service always brings its PMT; a drop filter never drops it.
                    if (rec.StreamType() == kStreamPmt && !u) rec.SetSelected(nu);
                    if (rec.StreamType() == kStreamPcr && (component & 0x80)) rec.SetSelected(nu);
                }
            }
        }
        const PidRateBlock l = v.Pids(i);
        const PidFilterTable pids = PidFilterOf(d, o, i);
        const PidRemapTable pidRemaps = PidRemapOf(d, o, i);
        for (int k = 0; k < l.Count(); ++k) {
            const PidInfo e = l.Entry(k);
            // Such entries keep both their selection and their remapping.
            if (CardMadeSiPid(d, o, e.Pid())) continue;
            e.SetSelected(u);
            for (int j = 0; j < pids.Count(); ++j) {
                if (PidOf(pids.Pid(j)) != e.Pid()) continue;
                e.SetSelected(nu);
                // The filter entry also decides for the records with this PID, whatever their
                // service's entry said. It has to come after the service loop, where setAll would
                // overwrite it.
                for (int s = 0; s < b.ServiceCount(); ++s)
                    for (int r = 0; r < b.Service(s).RecordCount(); ++r)
                        if (b.Service(s).Record(r).Pid() == e.Pid())
                            b.Service(s).Record(r).SetSelected(nu);
            }
            e.SetRemap(false, 0);
            for (int j = 0; j < pidRemaps.Count(); ++j)
                if (pidRemaps.From(j) == e.Pid()) e.SetRemap(true, pidRemaps.To(j));
        }
    }
    // The loop above sets PID remappings in the PID list alone. Mode 2 carries them into the
    // records, so it must come last.
    SyncPidListWithServices(2, v);
}

std::string OverflowMessage(const std::vector<RoutingOverflow>& overflows) {
    if (overflows.empty()) return {};
    std::string text =
        "The routing tables of the plug-in card are full!\n\nNot stored completely:\n";
    for (const RoutingOverflow& f : overflows) {
        char line[48];
        std::snprintf(line, sizeof line, "Output %X [Input %X]\n", f.output + 10, f.input + 10);
        text += line;
    }
    return text;
}

// Slot 0 of the stored list holds the number of PIDs, which follow from slot 1. The parameter is a
// copy, so it can be cut to kPidPassMax without changing the caller's list.
bool StorePidPassList(int input, std::vector<uint16_t> pids) {
    if (pids.size() > static_cast<size_t>(kPidPassMax)) pids.resize(kPidPassMax);
    uint16_t* stored = PidPassList[input];
    // The comparison goes by position: the same PIDs in another order count as a change. An
    // unchanged list is left untouched.
    if (stored[0] == pids.size() && std::equal(pids.begin(), pids.end(), stored + 1)) return false;
    // Clears the PIDs that would remain behind a shorter new list.
    std::fill(stored, stored + kPidPassSlots, 0);
    stored[0] = static_cast<uint16_t>(pids.size());
    std::copy(pids.begin(), pids.end(), stored + 1);
    return true;
}

uint32_t CountedRate(int input, uint16_t pid) {
    // One counted packet per 1500 ms stands for 752 bit/s.
    constexpr uint32_t kBitsPerPacket = 752;
    const uint16_t* list = PidPassList[input];
    // Limits the stored number so that the search stays inside the PID part of the list.
    const int n = std::min<int>(list[0], kPidPassMax);
    // The count of a PID stands at the same position k in the part that starts at kPidPassCounts.
    // A count of 4 gives 4 * 752 = 3008 bit/s.
    for (int k = 0; k < n; ++k)
        if (list[1 + k] == pid) return list[kPidPassCounts + k] * kBitsPerPacket;
    return 0;
}

void ComputeServiceRates(StreamInfoBlock b, int input) {
    for (int s = 0; s < b.ServiceCount(); ++s) {
        const ServiceInfo service = b.Service(s);
        std::vector<uint16_t> counted;
        uint64_t rate = 0;
        // Cleared in a loop of its own because the next one may break early; the records after the
        // break then show 0 instead of an old rate.
        for (int r = 0; r < service.RecordCount(); ++r) service.Record(r).SetRate(0);
        for (int r = 0; r < service.RecordCount(); ++r) {
            const PidInfo rec = service.Record(r);
            if (rec.StreamType() == kStreamNotRunning) break;
            rec.SetRate(CountedRate(input, rec.Pid()));
            // The record has its own rate by now; only the sum leaves it out. If PCR and video
            // share a PID at 3008 bit/s, both records show 3008 and the service adds it once.
            if (rec.Pid() == kNullPid ||
                std::find(counted.begin(), counted.end(), rec.Pid()) != counted.end())
                continue;
            counted.push_back(rec.Pid());
            rate += rec.Rate();
        }
        service.SetRate(static_cast<uint32_t>(rate));
    }
}

}  // namespace koprana
