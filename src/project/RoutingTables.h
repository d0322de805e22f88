#pragma once

// The routing tables of the transport-stream cards inside their CardDataArea: per output
// and input a service filter, a PID filter, a PID and a service remap list, the CA system
// IDs passed and the operator list; per output the SI/PSI settings and repetition rates.
// Each view is a window onto the area's bytes (little-endian like every record); the same
// bytes are what the configuration tables carry and what a .tsr file stores.
// Outputs o and inputs i are 0-3 (A-D).

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "project/CardDataArea.h"

namespace koprana {

// Typed access to a table's bytes at offsets from its start.
class TableView {
public:
    explicit TableView(uint8_t* p) : p_(p) {}
    uint8_t* Data() const { return p_; }
    uint8_t& U8(size_t off) const { return p_[off]; }
    uint16_t U16(size_t off) const { return GetU16(p_ + off); }
    void SetU16(size_t off, uint16_t v) const { PutU16(p_ + off, v); }

protected:
    uint8_t* p_;
};

class ServiceFilterTable : public TableView {
public:
    static constexpr size_t kSize = 16904, kEntries = 8, kEntrySize = 132;
    static constexpr int kMaxServices = 128, kMaxItems = 32;
    static constexpr uint8_t kDrop = 0x01, kUnreferencedPids = 0x02;
    using TableView::TableView;

    uint8_t& Mode() const { return U8(0); }
    bool IsDrop() const { return (Mode() & kDrop) != 0; }
    uint16_t TransportStreamId() const { return U16(2); }
    void SetTransportStreamId(uint16_t v) const { SetU16(2, v); }
    uint16_t OriginalNetworkId() const { return U16(4); }
    void SetOriginalNetworkId(uint16_t v) const { SetU16(4, v); }
    uint8_t& Count() const { return U8(6); }
    // Service entry k: service_id, the component byte (bits 0-6 item count, bit 7 PCR
    // passed; 0 for a whole service typed by hand), then items of stream type and occurrence.
    uint8_t* Entry(int k) const { return p_ + kEntries + kEntrySize * k; }
    uint16_t ServiceId(int k) const { return GetU16(Entry(k)); }
    void SetServiceId(int k, uint16_t v) const { PutU16(Entry(k), v); }
    uint8_t& ComponentByte(int k) const { return Entry(k)[2]; }
    uint16_t ItemStreamType(int k, int j) const { return GetU16(Entry(k) + 4 + 4 * j); }
    void SetItemStreamType(int k, int j, uint16_t v) const { PutU16(Entry(k) + 4 + 4 * j, v); }
    uint8_t& ItemOccurrence(int k, int j) const { return Entry(k)[6 + 4 * j]; }
};
static_assert(ServiceFilterTable::kEntries +
                  ServiceFilterTable::kMaxServices * ServiceFilterTable::kEntrySize ==
              ServiceFilterTable::kSize);
static_assert(4 + ServiceFilterTable::kMaxItems * 4 == ServiceFilterTable::kEntrySize);

// A list of words behind a count byte; `countAt` and `firstAt` give the layout.
template <size_t N, int Max, size_t CountAt, size_t FirstAt, size_t Step>
class CountedTable : public TableView {
public:
    static constexpr size_t kSize = N;
    static constexpr int kMax = Max;
    static_assert(FirstAt + Max * Step == N);
    using TableView::TableView;

    uint8_t& Count() const { return U8(CountAt); }
    uint8_t* Entry(int k) const { return p_ + FirstAt + Step * k; }
};

// Mode byte (bit 0 like the service filter's), count, PIDs (bit 15 is not part of the PID).
class PidFilterTable : public CountedTable<512, 255, 1, 2, 2> {
public:
    using CountedTable::CountedTable;
    uint8_t& Mode() const { return U8(0); }
    uint16_t Pid(int k) const { return GetU16(Entry(k)); }
    void SetPid(int k, uint16_t v) const { PutU16(Entry(k), v); }
};

// Count, then pairs of the value to replace and the new value.
template <size_t N, int Max>
class RemapTable : public CountedTable<N, Max, 0, 2, 4> {
public:
    using CountedTable<N, Max, 0, 2, 4>::CountedTable;
    uint16_t From(int k) const { return GetU16(this->Entry(k)); }
    uint16_t To(int k) const { return GetU16(this->Entry(k) + 2); }
    void Set(int k, uint16_t from, uint16_t to) const {
        PutU16(this->Entry(k), from);
        PutU16(this->Entry(k) + 2, to);
    }
};
using PidRemapTable = RemapTable<1022, 255>;
using ServiceRemapTable = RemapTable<514, 128>;

// Flags (bit 0: every CA system passes), count, CA_system_IDs that pass.
class CaIdSelection : public CountedTable<34, 16, 1, 2, 2> {
public:
    using CountedTable::CountedTable;
    uint8_t& Flags() const { return U8(0); }
    uint16_t Id(int k) const { return GetU16(Entry(k)); }
    void SetId(int k, uint16_t v) const { PutU16(Entry(k), v); }
};

// Count, then pairs of CA_system_ID and the Operator_ID its descriptors get.
using OperatorIdList = RemapTable<66, 16>;

// SI/PSI regeneration of one output: 22 words, by byte offset.
class SiConfiguration : public TableView {
public:
    static constexpr size_t kSize = 44;
    static constexpr size_t kFlags = 0, kPatSource = 2, kPatPid = 4, kCatSource = 6, kCatPid = 8,
                            kNitSource = 10, kNitPid = 12, kSdtActualSource = 14,
                            kSdtActualPid = 16, kSdtOtherSource = 18, kSdtOtherPid = 20,
                            kBatSource = 22, kBatPid = 24, kEitActualSource = 26,
                            kEitActualPid = 28, kEitOtherSource = 30, kEitOtherPid = 32,
                            kTdtSource = 34, kEitScheduleSource = 36, kEitSchedulePid = 38,
                            kEitOtherScheduleSource = 40, kEitOtherSchedulePid = 42;
    // Flag bits held on output A and copied to the others: NIT processing and buffering.
    static constexpr uint16_t kNitFlags = 0x0044;
    using TableView::TableView;
    uint16_t Word(size_t off) const { return U16(off); }
    void SetWord(size_t off, uint16_t v) const { SetU16(off, v); }
};

// Repetition rates of one output in milliseconds: 12 words, word 0 the mode.
class RepetitionRates : public TableView {
public:
    static constexpr size_t kSize = 24;
    using TableView::TableView;
    uint16_t Rate(int k) const { return U16(2 * static_cast<size_t>(k)); }
    void SetRate(int k, uint16_t v) const { SetU16(2 * static_cast<size_t>(k), v); }
};

// The Dive R's secondary PIDs of one output: a word the card sends and gets back, an int32
// count (0-16), then per entry the PID (bit 15 is a mark) and two words of the card's own.
class SecondaryPidTable : public TableView {
public:
    static constexpr size_t kSize = 104, kEntries = 8, kEntrySize = 6;
    static constexpr int kMax = 16;
    using TableView::TableView;
    int32_t Count() const { return GetI32(p_ + 4); }
    void SetCount(int32_t v) const { PutI32(p_ + 4, v); }
    uint8_t* Entry(int k) const { return p_ + kEntries + kEntrySize * k; }
    uint16_t Pid(int k) const { return GetU16(Entry(k)); }
    void SetPid(int k, uint16_t v) const { PutU16(Entry(k), v); }
};
static_assert(SecondaryPidTable::kEntries +
                  SecondaryPidTable::kMax * SecondaryPidTable::kEntrySize ==
              SecondaryPidTable::kSize);

// Where the tables lie in a card's data area, and the header fields they use.
struct RoutingLayout {
    static constexpr size_t Pair(int o, int i) { return static_cast<size_t>(o * 4 + i); }
    static constexpr size_t ServiceFilter(int o, int i) {
        return CardDataArea::kServiceFilters + ServiceFilterTable::kSize * Pair(o, i);
    }
    static constexpr size_t PidFilter(int o, int i) {
        return CardDataArea::kPidFilters + PidFilterTable::kSize * Pair(o, i);
    }
    static constexpr size_t PidRemap(int o, int i) {
        return CardDataArea::kPidRemaps + PidRemapTable::kSize * Pair(o, i);
    }
    static constexpr size_t ServiceRemap(int o, int i) {
        return CardDataArea::kServiceRemaps + ServiceRemapTable::kSize * Pair(o, i);
    }
    static constexpr size_t CaSelection(int o, int i) {
        return CardDataArea::kCaSelection + CaIdSelection::kSize * Pair(o, i);
    }
    static constexpr size_t Operators(int o, int i) {
        return CardDataArea::kOperatorList + OperatorIdList::kSize * Pair(o, i);
    }
    static constexpr size_t Si(int o) {
        return CardDataArea::kSiConfig + SiConfiguration::kSize * static_cast<size_t>(o);
    }
    static constexpr size_t Rates(int o) {
        return CardDataArea::kRepetitionRates + RepetitionRates::kSize * static_cast<size_t>(o);
    }
    // The Dive R's secondary PIDs follow the CAM information.
    static constexpr size_t kSecondaryPids = CardDataArea::kCamInfo + CardDataArea::kCamInfoSize;
    static constexpr size_t SecondaryPids(int o) {
        return kSecondaryPids + SecondaryPidTable::kSize * static_cast<size_t>(o);
    }
    // Header: the stream identification last read from input i (TS-ID, ON-ID); the output
    // identification of output o (int32 manual insertion, TS-ID, ON-ID).
    static constexpr size_t InputStreamId(int i) { return 8 + 8 * static_cast<size_t>(i); }
    static constexpr size_t OutputId(int o) { return 36 + 8 * static_cast<size_t>(o); }
    static constexpr size_t kGlobalSiProcessing = 74;  // bit 0
    static constexpr size_t kAsiPortMode = 75;         // bit 0: two ASI inputs, no ASI output
    static constexpr size_t Bypass(int o) { return 76 + static_cast<size_t>(o - 2); }  // C, D
};
static_assert(RoutingLayout::ServiceFilter(4, 0) == CardDataArea::kPidFilters);
static_assert(RoutingLayout::PidFilter(4, 0) == CardDataArea::kPidRemaps);
static_assert(RoutingLayout::PidRemap(4, 0) == CardDataArea::kServiceRemaps);
static_assert(RoutingLayout::ServiceRemap(4, 0) == CardDataArea::kCaSelection);
static_assert(RoutingLayout::CaSelection(4, 0) == CardDataArea::kOperatorList);
static_assert(RoutingLayout::Rates(4) <= CardDataArea::kSiConfig);
static_assert(RoutingLayout::SecondaryPids(4) <= CardDataArea::kSize);

// The router's ASI ports by its hardware block: output C exists unless the global SDT/EIT
// processing takes it with two ASI inputs; output D and input D exist unless the global
// processing runs (input D: unless it runs with one ASI input, whose port is then global).
inline bool GlobalSiProcessing(const CardDataArea& d) {
    return (d.bytes[RoutingLayout::kGlobalSiProcessing] & 1) != 0;
}
inline bool TwoAsiInputs(const CardDataArea& d) {
    return (d.bytes[RoutingLayout::kAsiPortMode] & 1) != 0;
}
inline bool OutputCExists(const CardDataArea& d) {
    return !(GlobalSiProcessing(d) && TwoAsiInputs(d));
}
inline bool OutputDExists(const CardDataArea& d) {
    return !GlobalSiProcessing(d);
}
inline bool InputDExists(const CardDataArea& d) {
    return !(GlobalSiProcessing(d) && !TwoAsiInputs(d));
}
// Input A or B (k = 0, 1) of a routing card with an ASI or a cable/terrestrial tuner: no
// satellite transponder, program or database entry belongs to it.
inline bool RoutingInputWithoutSatelliteTuner(int type, const CardDataArea& d, int k) {
    const int tuner = d.bytes[CardDataArea::kInputKind + k] & 0x0F;
    return (type == 196 || (type >= 248 && type <= 252)) && (tuner == 4 || tuner == 5);
}
// The input (1-4 = A-D) that ASI output C or D (o = 2, 3) passes through unchanged; 0 none.
inline int BypassSource(const CardDataArea& d, int o) {
    const int source = d.bytes[RoutingLayout::Bypass(o)] & 7;
    return source >= 1 && source <= 4 ? source : 0;
}

inline ServiceFilterTable ServiceFilterOf(CardDataArea& d, int o, int i) {
    return ServiceFilterTable(d.bytes + RoutingLayout::ServiceFilter(o, i));
}
inline PidFilterTable PidFilterOf(CardDataArea& d, int o, int i) {
    return PidFilterTable(d.bytes + RoutingLayout::PidFilter(o, i));
}
inline PidRemapTable PidRemapOf(CardDataArea& d, int o, int i) {
    return PidRemapTable(d.bytes + RoutingLayout::PidRemap(o, i));
}
inline ServiceRemapTable ServiceRemapOf(CardDataArea& d, int o, int i) {
    return ServiceRemapTable(d.bytes + RoutingLayout::ServiceRemap(o, i));
}
inline CaIdSelection CaIdSelectionOf(CardDataArea& d, int o, int i) {
    return CaIdSelection(d.bytes + RoutingLayout::CaSelection(o, i));
}
inline OperatorIdList OperatorIdListOf(CardDataArea& d, int o, int i) {
    return OperatorIdList(d.bytes + RoutingLayout::Operators(o, i));
}
inline SiConfiguration SiConfigurationOf(CardDataArea& d, int o) {
    return SiConfiguration(d.bytes + RoutingLayout::Si(o));
}
inline RepetitionRates RepetitionRatesOf(CardDataArea& d, int o) {
    return RepetitionRates(d.bytes + RoutingLayout::Rates(o));
}
inline SecondaryPidTable SecondaryPidOf(CardDataArea& d, int o) {
    return SecondaryPidTable(d.bytes + RoutingLayout::SecondaryPids(o));
}

// The input (0-3) that an SI/PSI source word names in bits 0-2 (1-4 = input A-D); -1 for
// "auto", "global" and the network's static or dynamic NIT.
inline int SourceInputOf(uint16_t word) {
    const int source = word & 7;
    return source >= 1 && source <= 4 ? source - 1 : -1;
}

// The PID of a stored PID word: bit 15 (and the bits above the 13 PID bits) are marks.
inline uint16_t PidOf(uint16_t word) {
    return word & 0x1FFF;
}
inline constexpr uint16_t kNullPid = 0x1FFF;

// Whether output o holds back an ECM of input i whose CA system is `caSystemId`: only while
// the output processes the CAT and its CA selection for the input lists some CA systems
// but not this one.
bool CaSelectionBlocksEcm(CardDataArea& d, int o, int i, uint16_t caSystemId);

// Drop (true) or pass filter of (o, i): the service and the PID filter always change
// together.
void SetFilterMode(CardDataArea& d, int o, int i, bool drop);

// Stores the service IDs typed on the offline routing page for (o, i); an empty list stands
// for the page's placeholder. Entries made by online routing are kept behind the typed ones
// when the mode did not change, except those typed again. The table holds 128 entries:
// kept entries that don't fit are left out; returns how many were left out.
int StoreOfflineServiceList(CardDataArea& d, int o, int i, bool drop,
                            std::span<const uint16_t> services);

// Rewrite a list whole from the page's entries (the count is the number of entries, at most
// the table's room); bytes behind the last entry stay as they are.
void StorePidList(CardDataArea& d, int o, int i, std::span<const uint16_t> pids);
struct RemapPair {
    uint16_t from, to;
};
void StoreServiceRemapList(CardDataArea& d, int o, int i, std::span<const RemapPair> pairs);
void StorePidRemapList(CardDataArea& d, int o, int i, std::span<const RemapPair> pairs);
// The Dive R's secondary PIDs of output o. The card's two words stay with their PID: a PID
// that was in the table keeps its words wherever it lands, a new one takes its slot's words.
void StoreSecondaryPidList(CardDataArea& d, int o, std::span<const uint16_t> pids);

// Clears input i on every output: pass filters with no entries, no remaps. The CA tables
// stay.
void ClearInput(CardDataArea& d, int i);

// The same for every input of output o whose input flag word has bit 0 clear.
void EmptyInactiveInputs(CardDataArea& d, int o);

// Stores the CAT source word of output o (bit 3 set while bits 0-2 name an input) and copies
// the CA selection and operator list of that input over those of the other three inputs.
void StoreCatSource(CardDataArea& d, int o, uint16_t source);
void CopyCatTables(CardDataArea& d, int o);

// The service IDs and PIDs that output o passes, input by input; empty for an output C or
// D that bypasses an input.
struct PassedSet {
    std::vector<uint16_t> services;
    std::vector<uint16_t> pids;  // as stored; compare with PidOf
};
PassedSet PassedSetOf(CardDataArea& d, int o);

// The value of every pair of equal entries, in list order (pairs i < j, by i and then j).
std::vector<uint16_t> EqualPairs(std::span<const uint16_t> values);

// Whether output o passes a service ID, or a PID other than the null PID, more than once.
bool HasRoutingConflict(CardDataArea& d, int o);

// Copies the NIT source, the NIT PID and the NIT flag bits of output A into output B, into C
// unless the router's global processing runs with two ASI inputs, and into D unless the
// global processing is on.
void CopyOutputANitSettings(CardDataArea& d);

}  // namespace koprana
