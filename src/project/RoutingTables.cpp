/*
 * Edits and evaluates the routing tables held in a card's data area, addressed by output and
 * input. The table objects are views onto the area's bytes, so a write through one, even one
 * passed by value, changes the card data at once. The store functions cap a list at the table's
 * room, write its entries in place and then set the count. Two of them copy the old bytes first,
 * because entries already there decide part of the result. On the reading side, filters and remaps
 * are folded into one list of what an output passes, which is then searched for duplicates. Output
 * and input numbers go straight into the offsets, so callers must keep them within 0-3.
 */
#include "project/RoutingTables.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace koprana {

namespace {

constexpr int kIo = 4;  // outputs and inputs per card

bool InputActive(const CardDataArea& d, int i) {
    return (d.InputFlags(i) & 1) != 0;
}

// Pass filter with no entries and no remaps for (o, i).
void EmptyPair(CardDataArea& d, int o, int i) {
    ServiceFilterTable services = ServiceFilterOf(d, o, i);
    // Only the drop bit is cleared; the other mode bits keep their values. Entries stay in the
    // bytes too, since a count of 0 is enough to hide them.
    services.Mode() &= ~ServiceFilterTable::kDrop;
    services.Count() = 0;
    PidFilterTable pids = PidFilterOf(d, o, i);
    pids.Mode() &= ~ServiceFilterTable::kDrop;
    pids.Count() = 0;
    ServiceRemapOf(d, o, i).Count() = 0;
    PidRemapOf(d, o, i).Count() = 0;
}

template <class Table>
void StoreRemaps(Table table, std::span<const RemapPair> pairs) {
    // The cap also keeps the count within its single byte, as no remap table holds more than 255
    // pairs.
    const int n = std::min<int>(static_cast<int>(pairs.size()), Table::kMax);
    for (int k = 0; k < n; ++k) table.Set(k, pairs[k].from, pairs[k].to);
    table.Count() = static_cast<uint8_t>(n);
}

bool Contains(std::span<const uint16_t> list, uint16_t value) {
    return std::find(list.begin(), list.end(), value) != list.end();
}

}  // namespace

bool CaSelectionBlocksEcm(CardDataArea& d, int o, int i, uint16_t caSystemId) {
    constexpr uint16_t kCatProcessing = 0x08;
    const CaIdSelection ca = CaIdSelectionOf(d, o, i);
    // Nothing is blocked while the output's flag word has CAT processing off, or while bit 0 of
    // the selection lets every CA system through.
    if (!(SiConfigurationOf(d, o).Word(SiConfiguration::kFlags) & kCatProcessing) ||
        (ca.Flags() & 1))
        return false;
    // The count byte can hold more than the 16 IDs there is room for, hence the second bound. With
    // a count of 0 the loop finds nothing and the result is true.
    for (int k = 0; k < ca.Count() && k < CaIdSelection::kMax; ++k)
        if (ca.Id(k) == caSystemId) return false;
    return true;
}

void SetFilterMode(CardDataArea& d, int o, int i, bool drop) {
    uint8_t& services = ServiceFilterOf(d, o, i).Mode();
    uint8_t& pids = PidFilterOf(d, o, i).Mode();
    if (drop) {
        services |= ServiceFilterTable::kDrop;
        // The PID filter's mode byte uses the same bit 0, so the service filter's constant serves
        // both.
        pids |= ServiceFilterTable::kDrop;
    } else {
        services &= ~ServiceFilterTable::kDrop;
        pids &= ~ServiceFilterTable::kDrop;
    }
}

int StoreOfflineServiceList(CardDataArea& d, int o, int i, bool drop,
                            std::span<const uint16_t> services) {
    ServiceFilterTable table = ServiceFilterOf(d, o, i);
    // The copy must come before the mode change and the typed entries: the old mode is compared
    // further down, and the typed entries overwrite the slots that kept ones are read from.
    std::vector<uint8_t> old(table.Data(), table.Data() + ServiceFilterTable::kSize);
    const ServiceFilterTable before(old.data());

    SetFilterMode(d, o, i, drop);
    // With nothing typed the page shows its placeholder, but the entries of online routing
    // are not listed there at all: they go only with a mode change, as behind typed ones.
    if (!services.empty()) {
        table.SetTransportStreamId(d.U16(RoutingLayout::InputStreamId(i)));
        table.SetOriginalNetworkId(d.U16(RoutingLayout::InputStreamId(i) + 2));
    }

    const int typed =
        std::min<int>(static_cast<int>(services.size()), ServiceFilterTable::kMaxServices);
    int count = 0;
    for (; count < typed; ++count) {
        table.SetServiceId(count, services[count]);
        // Zero marks the entry as typed by hand, so the next call replaces it instead of keeping
        // it.
        table.ComponentByte(count) = 0;
    }

    int leftOut = 0;
    if (before.Mode() == table.Mode()) {
        const int oldCount = std::min<int>(before.Count(), ServiceFilterTable::kMaxServices);
        for (int k = 0; k < oldCount; ++k) {
            // Old hand-typed entries are dropped, as the new list replaces them. With old entries
            // 10 (typed) and 30 (online) and the new list 10, 20, an unchanged mode gives 10, 20,
            // 30.
            if (before.ComponentByte(k) == 0 || Contains(services, before.ServiceId(k))) continue;
            // With 127 typed entries and 3 online ones to keep, the first of the three fills the
            // table and the function returns 2.
            if (count == ServiceFilterTable::kMaxServices) {
                ++leftOut;
                continue;
            }
            std::memcpy(table.Entry(count++), before.Entry(k), ServiceFilterTable::kEntrySize);
        }
    }
    table.Count() = static_cast<uint8_t>(count);
    return leftOut;
}

void StorePidList(CardDataArea& d, int o, int i, std::span<const uint16_t> pids) {
    PidFilterTable table = PidFilterOf(d, o, i);
    const int n = std::min<int>(static_cast<int>(pids.size()), PidFilterTable::kMax);
    for (int k = 0; k < n; ++k) table.SetPid(k, pids[k]);
    table.Count() = static_cast<uint8_t>(n);
}

void StoreServiceRemapList(CardDataArea& d, int o, int i, std::span<const RemapPair> pairs) {
    StoreRemaps(ServiceRemapOf(d, o, i), pairs);
}

void StorePidRemapList(CardDataArea& d, int o, int i, std::span<const RemapPair> pairs) {
    StoreRemaps(PidRemapOf(d, o, i), pairs);
}

void StoreSecondaryPidList(CardDataArea& d, int o, std::span<const uint16_t> pids) {
    const SecondaryPidTable table = SecondaryPidOf(d, o);
    constexpr size_t kEntry = SecondaryPidTable::kEntrySize;
    std::array<uint8_t, SecondaryPidTable::kMax * kEntry> old;
    // Entries are rewritten in place while their words may come from any old slot, so all lookups
    // use this copy.
    std::memcpy(old.data(), table.Entry(0), old.size());
    const int oldCount = std::clamp<int32_t>(table.Count(), 0, SecondaryPidTable::kMax);
    const int n = std::min<int>(static_cast<int>(pids.size()), SecondaryPidTable::kMax);
    std::array<bool, SecondaryPidTable::kMax> taken{};
    for (int k = 0; k < n; ++k) {
        // The card's words of this PID where it had one, else those of the slot.
        const uint8_t* words = old.data() + kEntry * static_cast<size_t>(k) + 2;
        for (int j = 0; j < oldCount; ++j) {
            const uint8_t* e = old.data() + kEntry * static_cast<size_t>(j);
            // PIDs match without regard to bit 15. An old entry is used once, so a PID listed
            // twice takes the words of two old entries if there are two. From old PIDs 100, 200
            // and new PIDs 200, 300, slot 0 gets the words of 200 from slot 1, and slot 1 keeps
            // its own words for 300.
            if (!taken[static_cast<size_t>(j)] && (GetU16(e) & 0x7FFF) == (pids[k] & 0x7FFF)) {
                taken[static_cast<size_t>(j)] = true;
                words = e + 2;
                break;
            }
        }
        std::memcpy(table.Entry(k) + 2, words, kEntry - 2);
        table.SetPid(k, pids[k]);
    }
    table.SetCount(n);
}

void ClearInput(CardDataArea& d, int i) {
    for (int o = 0; o < kIo; ++o) EmptyPair(d, o, i);
}

void EmptyInactiveInputs(CardDataArea& d, int o) {
    for (int i = 0; i < kIo; ++i)
        if (!InputActive(d, i)) EmptyPair(d, o, i);
}

void StoreCatSource(CardDataArea& d, int o, uint16_t source) {
    // Bit 3 follows bits 0-2 whatever the caller passed: 2 is stored as 10, and 8 as 0.
    if (source & 7)
        source |= 8;
    else
        source &= ~8;
    SiConfigurationOf(d, o).SetWord(SiConfiguration::kCatSource, source);
    // Must follow the store, because the copy reads the source back from the table.
    CopyCatTables(d, o);
}

void CopyCatTables(CardDataArea& d, int o) {
    const int s = SiConfigurationOf(d, o).Word(SiConfiguration::kCatSource) & 7;
    if (s < 1 || s > kIo) return;
    const CaIdSelection ca = CaIdSelectionOf(d, o, s - 1);
    const OperatorIdList ops = OperatorIdListOf(d, o, s - 1);
    for (int i = 0; i < kIo; ++i) {
        // The source input is skipped, since memcpy must not copy a block onto itself.
        if (i == s - 1) continue;
        std::memcpy(CaIdSelectionOf(d, o, i).Data(), ca.Data(), CaIdSelection::kSize);
        std::memcpy(OperatorIdListOf(d, o, i).Data(), ops.Data(), OperatorIdList::kSize);
    }
}

PassedSet PassedSetOf(CardDataArea& d, int o) {
    PassedSet set;
    // Only outputs C and D have a bypass byte; its offset is counted from output 2.
    if (o >= 2) {
        if (BypassSource(d, o) != 0) return set;
    }
    for (int i = 0; i < kIo; ++i) {
        const ServiceFilterTable services = ServiceFilterOf(d, o, i);
        const ServiceRemapTable serviceRemaps = ServiceRemapOf(d, o, i);
        const int remapCount = std::min<int>(serviceRemaps.Count(), ServiceRemapTable::kMax);
        // A drop filter lists what is held back, so its entries are not added. Remap targets are
        // added in either mode.
        if (!services.IsDrop()) {
            const int n = std::min<int>(services.Count(), ServiceFilterTable::kMaxServices);
            for (int k = 0; k < n; ++k) {
                bool remappedAway = false;
                for (int r = 0; r < remapCount; ++r)
                    remappedAway |= serviceRemaps.From(r) == services.ServiceId(k);
                // A remapped ID leaves under its new value only: passing 10 and 20 with a remap of
                // 10 to 30 gives 20, 30.
                if (!remappedAway) set.services.push_back(services.ServiceId(k));
            }
        }
        for (int r = 0; r < remapCount; ++r) set.services.push_back(serviceRemaps.To(r));

        const PidFilterTable pids = PidFilterOf(d, o, i);
        const PidRemapTable pidRemaps = PidRemapOf(d, o, i);
        const int pidRemapCount = std::min<int>(pidRemaps.Count(), PidRemapTable::kMax);
        if ((pids.Mode() & ServiceFilterTable::kDrop) == 0) {
            for (int k = 0; k < pids.Count(); ++k) {
                bool remappedAway = false;
                for (int r = 0; r < pidRemapCount; ++r)
                    remappedAway |= PidOf(pidRemaps.From(r)) == PidOf(pids.Pid(k));
                if (!remappedAway) set.pids.push_back(pids.Pid(k));
            }
        }
        for (int r = 0; r < pidRemapCount; ++r) set.pids.push_back(pidRemaps.To(r));
    }
    return set;
}

std::vector<uint16_t> EqualPairs(std::span<const uint16_t> values) {
    std::vector<uint16_t> pairs;
    // A value found three times forms three pairs and is returned three times; 5, 7, 5 gives a
    // single 5.
    for (size_t i = 0; i < values.size(); ++i)
        for (size_t j = i + 1; j < values.size(); ++j)
            if (values[i] == values[j]) pairs.push_back(values[i]);
    return pairs;
}

bool HasRoutingConflict(CardDataArea& d, int o) {
    const PassedSet set = PassedSetOf(d, o);
    std::vector<uint16_t> services = set.services;
    std::sort(services.begin(), services.end());
    if (std::adjacent_find(services.begin(), services.end()) != services.end()) return true;
    std::vector<uint16_t> pids;
    // Marks are stripped before comparing, so 0x8100 and 0x0100 count as the same PID. Null PIDs
    // are left out because they may repeat.
    for (uint16_t word : set.pids)
        if (PidOf(word) != kNullPid) pids.push_back(PidOf(word));
    std::sort(pids.begin(), pids.end());
    return std::adjacent_find(pids.begin(), pids.end()) != pids.end();
}

void CopyOutputANitSettings(CardDataArea& d) {
    const SiConfiguration a = SiConfigurationOf(d, 0);
    const std::array<bool, kIo> copy{false, true, OutputCExists(d), OutputDExists(d)};
    for (int o = 1; o < kIo; ++o) {
        if (!copy[o]) continue;
        const SiConfiguration si = SiConfigurationOf(d, o);
        si.SetWord(SiConfiguration::kNitSource, a.Word(SiConfiguration::kNitSource));
        si.SetWord(SiConfiguration::kNitPid, a.Word(SiConfiguration::kNitPid));
        // Only the NIT bits come from A, the rest stay the output's own: 0x0009 here and 0x0044 on
        // A give 0x004D.
        const uint16_t flags =
            static_cast<uint16_t>((si.Word(SiConfiguration::kFlags) & ~SiConfiguration::kNitFlags) |
                                  (a.Word(SiConfiguration::kFlags) & SiConfiguration::kNitFlags));
        si.SetWord(SiConfiguration::kFlags, flags);
    }
}

}  // namespace koprana
