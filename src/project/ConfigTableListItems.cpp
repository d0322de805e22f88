// The list items: stream information and PID lists of the card's inputs, the PID lists it
// counts, and the per-output, per-input routing, CA and CAM lists.

#include <algorithm>
#include <cstring>
#include <vector>

#include "project/BcdText.h"
#include "project/CamTables.h"
#include "project/ConfigTableCodec.h"
#include "project/ConfigTableItems.h"
#include "project/RoutingTables.h"
#include "project/StreamInfoRecords.h"
#include "project/ValueSets.h"
#include "project/XmlCardState.h"

namespace koprana {

namespace {

// Received lists are built here and copied into place once the whole table checked out.
std::vector<uint8_t>& Scratch(size_t size) {
    static std::vector<uint8_t> scratch;
    scratch.assign(size, 0);
    return scratch;
}

// ---- Stream information and PID lists --------------------------------------------------

// The name bytes a service name keeps: printable ASCII and the upper half above 0x9F.
bool NameByte(uint8_t b) {
    return (b >= 32 && b <= 127) || b >= 160;
}

// One service of item 65 into its record; `record` null skips the service.
void ReadService(ByteReader& r, uint8_t flags, uint8_t* record) {
    const uint16_t sid = r.U16Be();
    const uint8_t type = (flags & 0x10) ? r.U8() : 0;
    const uint8_t nameLength = r.U8();
    ByteReader name = r.Sub(nameLength);
    const uint16_t pmtPid = r.U16Be(), pcrPid = r.U16Be();
    if (record == nullptr) {
        const int streams = r.U8();
        r.Skip(static_cast<size_t>(streams) * ((flags & 0x20) ? 7 : 3));
        if (flags & 0x80) r.Skip(static_cast<size_t>(r.U8()) * 4);
        return;
    }
    PutU16(record + ServiceInfoFields::kServiceId, sid);
    PutU16(record + ServiceInfoFields::kServiceType, type);
    size_t kept = 0;
    while (!name.AtEnd()) {
        const uint8_t b = name.U8();
        if (NameByte(b) && kept < ServiceInfoFields::kNameWidth - 1)
            record[ServiceInfoFields::kName + kept++] = b;
    }
    Iso8859_5ToCp1251(record + ServiceInfoFields::kName, kept);

    int count = 0;
    auto add = [&](uint16_t streamType, uint16_t pid) -> uint8_t* {
        if (count == ServiceInfoFields::kMaxRecords) return nullptr;
        uint8_t* rec = record + ServiceInfoFields::kRecords + PidInfoFields::kSize * count++;
        uint8_t occurrence = 0;
        for (int k = 0; k + 1 < count; ++k)
            occurrence += GetU16(record + ServiceInfoFields::kRecords + PidInfoFields::kSize * k +
                                 PidInfoFields::kStreamType) == streamType;
        PutU16(rec + PidInfoFields::kStreamType, streamType);
        rec[PidInfoFields::kOccurrence] = occurrence;
        PutU16(rec + PidInfoFields::kPid, pid);
        return rec;
    };
    if (pmtPid != 0) add(256, pmtPid);
    if (pcrPid != 0) add(257, pcrPid);
    const int streams = r.U8();
    for (int k = 0; k < streams && r.Ok(); ++k) {
        const uint8_t streamType = r.U8();
        const uint16_t field = r.U16Be();
        uint8_t extra[4] = {};
        if (flags & 0x20) r.Bytes(extra, 4);
        uint8_t* rec = add(streamType, field & 0x7FFF);
        if (rec == nullptr) continue;
        std::memcpy(rec + PidInfoFields::kExtra, extra, 4);
        if (field & 0x8000) {
            PutI32(rec + PidInfoFields::kScrambled, 1);
            if (streamType == 243) PutI32(record + ServiceInfoFields::kScrambled, 1);
        }
    }
    if (flags & 0x80) {
        const int ecms = r.U8();
        if (ecms > 0) PutI32(record + ServiceInfoFields::kScrambled, 1);
        for (int k = 0; k < ecms && r.Ok(); ++k) {
            const uint16_t caId = r.U16Be(), pid = r.U16Be();
            if (uint8_t* rec = add(258, pid)) PutU16(rec + PidInfoFields::kCaSystemId, caId);
        }
    }
    PutI32(record + ServiceInfoFields::kRecordCount, count);
}

bool DecodeStreamInfo(CodecCard& c, ByteReader& r, bool commit) {
    const int n = r.U8();
    const uint8_t flags = r.U8();
    if (!r.Ok() || !ValidIndex(n)) return false;
    std::vector<uint8_t>& block = Scratch(sizeof(StreamInfoBuffer));
    uint8_t* b = block.data();
    b[StreamInfoFields::kFlags] = flags;
    const bool valid = (flags & 1) && !(flags & 2);
    uint16_t tsId = 0, onId = 0;
    if (valid) {
        b[StreamInfoFields::kDecoded] = 1;
        tsId = r.U16Be();
        onId = r.U16Be();
        PutU16(b + StreamInfoFields::kTsId, tsId);
        PutU16(b + StreamInfoFields::kOnId, onId);
        if (flags & 0x40) {
            const int emms = r.U8();
            const int kept = std::min(emms, StreamInfoFields::kMaxEmm);
            PutI32(b + StreamInfoFields::kEmmCount, kept);
            for (int k = 0; k < emms; ++k) {
                const uint16_t caId = r.U16Be(), pid = r.U16Be();
                if (k >= kept) continue;
                PutU16(b + StreamInfoFields::kEmm + 4 * k, caId);
                PutU16(b + StreamInfoFields::kEmm + 4 * k + 2, pid);
            }
        } else {
            r.Skip(5);
        }
        const int services = r.U8();
        PutI32(b + StreamInfoFields::kServiceCount, services > StreamInfoFields::kMaxServices
                                                        ? StreamInfoFields::kTooManyServices
                                                        : services);
        for (int k = 0; k < services && r.Ok(); ++k) {
            uint8_t* record = k < StreamInfoFields::kMaxServices
                                  ? b + StreamInfoFields::kServices + ServiceInfoFields::kSize * k
                                  : nullptr;
            ReadService(r, flags, record);
        }
        if (!r.Ok()) return false;
    }
    if (!commit) return true;
    ProjectTables& t = Project();
    std::memcpy(t.streamInfo[n - 1].bytes, b, sizeof(StreamInfoBuffer));
    for (auto& view : t.streamInfoViews)
        std::memcpy(view[n - 1].bytes, b, sizeof(StreamInfoBuffer));
    if (valid) {
        c.cda.SetU16(RoutingLayout::InputStreamId(n - 1), tsId);
        c.cda.SetU16(RoutingLayout::InputStreamId(n - 1) + 2, onId);
    }
    return true;
}

bool DecodePidList(ByteReader& r, bool commit) {
    const int n = r.U8();
    const uint8_t flags = r.U8();
    if (!r.Ok() || !ValidIndex(n)) return false;
    if (!commit) return true;
    PidRateList& list = Project().pidRates[n - 1];
    list.Clear();
    list.U8(PidRateFields::kFlags) = flags;
    if ((flags & 1) && !(flags & 2)) {
        int count = 0;
        while (r.Remaining() >= 2) {
            const uint16_t pid = r.U16Be();
            if (count < PidRateFields::kMaxRecords)
                list.SetU16(
                    PidRateFields::kRecords + PidInfoFields::kSize * count + PidInfoFields::kPid,
                    pid);
            ++count;
        }
        list.SetI32(PidRateFields::kCount,
                    count > PidRateFields::kMaxRecords ? PidRateFields::kTooManyPids : count);
    }
    for (auto& view : Project().pidRateViews) view[n - 1] = list;
    return true;
}

bool DecodePidCounts(ByteReader& r, bool commit) {
    const int n = r.U8();
    if (!r.Ok() || !ValidIndex(n) || r.Remaining() > 2 * kPidPassMax) return false;
    if (!commit) return true;
    uint16_t* block = PidPassList[n - 1];
    std::fill(block + kPidPassCounts, block + kPidPassSlots, 0);
    for (int k = 0; r.Remaining() >= 2; ++k) block[kPidPassCounts + k] = r.U16Be();
    return true;
}

// ---- Routing, CA and CAM lists ---------------------------------------------------------

using Cam = CamTableLayout;

// Where list item `tag` keeps block (n, s) and how big the block is.
struct ListBlock {
    uint8_t* at;
    size_t size;
};
ListBlock BlockOf(CodecCard& c, int tag, int n, int s) {
    CardDataArea& d = c.cda;
    const int o = n - 1, i = s - 1;
    switch (tag) {
        case 129: return {ServiceFilterOf(d, o, i).Data(), ServiceFilterTable::kSize};
        case 130: return {PidFilterOf(d, o, i).Data(), PidFilterTable::kSize};
        case 131: return {PidRemapOf(d, o, i).Data(), PidRemapTable::kSize};
        case 132: return {ServiceRemapOf(d, o, i).Data(), ServiceRemapTable::kSize};
        case 133: return {CaIdSelectionOf(d, o, i).Data(), CaIdSelection::kSize};
        case 134: return {OperatorIdListOf(d, o, i).Data(), OperatorIdList::kSize};
        case 135: return {d.bytes + Cam::Table(o, i), Cam::kSize};
        case 136: return {CamStateBlocks[o].bytes, Cam::kSize};
        case 137: return {SecondaryPidOf(d, o).Data(), SecondaryPidTable::kSize};
        default: return {DynamicRemapList[o][i], sizeof DynamicRemapList[o][i]};
    }
}

// Service filter or CAM list: flags, TS-ID, ON-ID, count, entries of a 16-bit value, a count
// byte (bits 0-6) and that many items.
struct ServiceListShape {
    size_t entries, entrySize, itemSize;
    int maxEntries, maxItems;
    bool cam;
};
constexpr ServiceListShape kServiceFilterShape{
    ServiceFilterTable::kEntries,     ServiceFilterTable::kEntrySize, 4,
    ServiceFilterTable::kMaxServices, ServiceFilterTable::kMaxItems,  false};
constexpr ServiceListShape kCamShape{Cam::kEntries,    Cam::kEntrySize, Cam::kItemSize,
                                     Cam::kMaxEntries, Cam::kMaxItems,  true};

// The list readers check what they read as they go; with kStore clear they only walk the
// bytes (the checking pass before anything is stored), so `b` is not used.
template <bool kStore>
bool ReadServiceList(ByteReader& r, uint8_t* b, const ServiceListShape& shape) {
    const uint8_t flags = r.U8();
    const uint16_t tsId = r.U16Be();
    const uint16_t onId = r.U16Be();
    const int count = r.U8();
    if (count > shape.maxEntries) return false;
    if constexpr (kStore) {
        b[0] = flags;
        PutU16(b + 2, tsId);
        PutU16(b + 4, onId);
        b[6] = static_cast<uint8_t>(count);
    }
    for (int k = 0; k < count; ++k) {
        const uint16_t sid = r.U16Be();
        const uint8_t component = r.U8();
        const int items = component & 0x7F;
        if (items > shape.maxItems) return false;
        if constexpr (!kStore) {
            // An item is its type byte and either a byte or (CAM) a word, a byte and four.
            r.Skip(static_cast<size_t>(items) * (shape.cam ? 8 : 2));
            continue;
        }
        uint8_t* e = b + shape.entries + shape.entrySize * k;
        PutU16(e, sid);
        e[2] = component;
        for (int j = 0; j < items; ++j) {
            uint8_t* item = e + 4 + shape.itemSize * j;
            PutU16(item, r.U8());
            if (shape.cam) {
                PutU16(item + 2, r.U16Be());
                item[4] = r.U8();
                r.Bytes(item + 5, 4);
            } else {
                item[2] = r.U8();
            }
        }
    }
    return r.Ok();
}

void WriteServiceList(ByteWriter& w, uint8_t* b, const ServiceListShape& shape) {
    w.U8(shape.cam ? b[0] & 0x80 : b[0]);
    w.U16Be(GetU16(b + 2));
    w.U16Be(GetU16(b + 4));
    const int count = std::min<int>(b[6], shape.maxEntries);
    w.U8(static_cast<uint8_t>(count));
    for (int k = 0; k < count; ++k) {
        const uint8_t* e = b + shape.entries + shape.entrySize * k;
        const int items = std::min(e[2] & 0x7F, shape.maxItems);
        w.U16Be(GetU16(e));
        w.U8(static_cast<uint8_t>((e[2] & 0x80) | items));
        for (int j = 0; j < items; ++j) {
            const uint8_t* item = e + 4 + shape.itemSize * j;
            w.U8(item[0]);
            if (shape.cam) {
                w.U16Be(GetU16(item + 2));
                w.U8(item[4]);
                w.Bytes(item + 5, 4);
            } else {
                w.U8(item[2]);
            }
        }
    }
}

// Word lists (PID filter, CA selection: a byte before the count) and pair lists (remaps,
// operators, dynamic remaps: the count first).
struct WordListShape {
    bool leadingByte;
    int wordsPerEntry, maxEntries;
    bool zeroAboveMax;  // a count above the room is stored (and sent) as 0
};
WordListShape WordShapeOf(int tag) {
    switch (tag) {
        case 130: return {true, 1, PidFilterTable::kMax, false};
        case 131: return {false, 2, PidRemapTable::kMax, false};
        case 132: return {false, 2, ServiceRemapTable::kMax, false};
        case 133: return {true, 1, CaIdSelection::kMax, true};
        case 134: return {false, 2, OperatorIdList::kMax, true};
        default: return {false, 2, 255, false};
    }
}
size_t CountAt(const WordListShape& shape) {
    return shape.leadingByte ? 1 : 0;
}

template <bool kStore>
bool ReadWordList(ByteReader& r, uint8_t* b, const WordListShape& shape) {
    const uint8_t leading = shape.leadingByte ? r.U8() : 0;
    int count = r.U8();
    if (count > shape.maxEntries) {
        if (!shape.zeroAboveMax) return false;
        // Read past the entries the card sent; the block keeps none of them.
        r.Skip(static_cast<size_t>(count) * 2 * shape.wordsPerEntry);
        count = 0;
    }
    const size_t words = static_cast<size_t>(count * shape.wordsPerEntry);
    if constexpr (!kStore) {
        r.Skip(2 * words);
        return r.Ok();
    }
    if (shape.leadingByte) b[0] = leading;
    b[CountAt(shape)] = static_cast<uint8_t>(count);
    r.WordsToLittleEndian(b + 2, words);
    return r.Ok();
}

void WriteWordList(ByteWriter& w, int n, int s, uint8_t* b, const WordListShape& shape) {
    uint8_t& count = b[CountAt(shape)];
    if (count > shape.maxEntries) count = 0;
    w.U8(static_cast<uint8_t>(n));
    w.U8(static_cast<uint8_t>(s));
    if (count == 0) return;
    if (shape.leadingByte) w.U8(b[0]);
    w.U8(count);
    w.WordsFromLittleEndian(b + 2, static_cast<size_t>(count * shape.wordsPerEntry));
}

template <bool kStore>
bool ReadSecondaryPids(ByteReader& r, uint8_t* b) {
    const uint16_t first = r.U16Be();
    const int count = r.U8();
    if constexpr (!kStore) {
        r.Skip(6 * static_cast<size_t>(count));
        return r.Ok();
    }
    PutU16(b, first);
    const int kept = std::min(count, SecondaryPidTable::kMax);
    PutI32(b + 4, kept);
    for (int k = 0; k < count; ++k) {
        uint8_t entry[6];
        for (int v = 0; v < 3; ++v) PutU16(entry + 2 * v, r.U16Be());
        if (k < kept) std::memcpy(b + 8 + 6 * k, entry, sizeof entry);
    }
    return r.Ok();
}

// Whether a block is known to hold zeros only: the card's data area was cleared right before
// this decode and the table names this list for the first time (the CAM states and dynamic
// remaps lie outside the area). Notes the list as filled.
bool StillClear(CodecCard& c, int tag, int n, int s, const ListBlock& target) {
    if (!c.freshArea) return false;
    const auto area = reinterpret_cast<uintptr_t>(c.cda.bytes);
    const auto at = reinterpret_cast<uintptr_t>(target.at);
    if (at < area || at + target.size > area + sizeof c.cda.bytes) return false;
    const size_t list = static_cast<size_t>((tag - 129) * 16 + (n - 1) * 4 + (s - 1));
    if (list >= c.filledLists.size() || c.filledLists[list]) return false;
    c.filledLists[list] = true;
    return true;
}

template <bool kStore>
bool ReadList(int tag, ByteReader& r, uint8_t* b) {
    if (tag == 129) return ReadServiceList<kStore>(r, b, kServiceFilterShape);
    if (tag == 135 || tag == 136) return ReadServiceList<kStore>(r, b, kCamShape);
    if (tag == 137) return ReadSecondaryPids<kStore>(r, b);
    return ReadWordList<kStore>(r, b, WordShapeOf(tag));
}

bool DecodeList(CodecCard& c, int tag, ByteReader& r, bool commit) {
    const int n = r.U8();
    const int s = tag == 137 ? 1 : r.U8();
    if (!r.Ok() || !ValidIndex(n) || !ValidIndex(s)) return false;
    if (!commit) return r.AtEnd() || ReadList<false>(tag, r, nullptr);
    // The storing pass meets the bytes the checking pass walked, so it cannot fail: it
    // clears the block (also for an item without a list) and reads the list straight into it.
    const ListBlock target = BlockOf(c, tag, n, s);
    if (!StillClear(c, tag, n, s, target)) std::memset(target.at, 0, target.size);
    return r.AtEnd() || ReadList<true>(tag, r, target.at);
}

// Types 193, 194 and 248 need a drop filter on outputs A and B without manual insertion:
// with none among the four inputs the first input's filter becomes one.
void PrepareServiceFilters(CodecCard& c, int n) {
    if (!IsOneOf(c.type, {193, 194, 248}) || n > 2) return;
    if (c.cda.I32(RoutingLayout::OutputId(n - 1)) != 0) return;
    for (int i = 0; i < 4; ++i)
        if (ServiceFilterOf(c.cda, n - 1, i).IsDrop()) return;
    ServiceFilterOf(c.cda, n - 1, 0).Mode() |= ServiceFilterTable::kDrop;
}

}  // namespace

void EncodeListItem(CodecCard& c, ByteWriter& w, int id, int index, int sub) {
    if (id == 68) {
        if (!ValidIndex(sub)) return w.Fail();
        const uint16_t* block = PidPassList[sub - 1];
        const int count = std::min<int>(block[0], kPidPassMax);
        PutItem(w, id, [&](ByteWriter& b) {
            b.U8(static_cast<uint8_t>(sub));
            for (int k = 1; k <= count; ++k) b.U16Be(block[k]);
        });
        return;
    }
    if (!InRange(id, 129, 135) && id != 137) return;
    if (!ValidIndex(index)) return w.Fail();
    if (id == 129) PrepareServiceFilters(c, index);
    // The four blocks of an output lie far apart in a data area that a save reads long after
    // it was last touched: asking for the start of each (its count and first words) before
    // the first is encoded lets their loads overlap instead of waiting for one after the other.
    if (id != 135 && id != 137) {
        constexpr size_t kAheadBytes = 192, kLine = 64;
        for (int s = 1; s <= 4; ++s) {
            const ListBlock block = BlockOf(c, id, index, s);
            for (size_t at = 0; at < std::min(block.size, kAheadBytes); at += kLine)
                __builtin_prefetch(block.at + at);
        }
    }
    for (int s = 1; s <= 4; ++s) {
        if (id == 135 && s != sub) continue;
        if (id == 137 && s > 1) break;
        uint8_t* b = BlockOf(c, id, index, s).at;
        PutItem(w, id, [&](ByteWriter& body) {
            if (id == 137) {
                const int count = std::clamp(GetI32(b + 4), 0, SecondaryPidTable::kMax);
                body.U8(static_cast<uint8_t>(index));
                body.U16Be(GetU16(b));
                body.U8(static_cast<uint8_t>(count));
                body.WordsFromLittleEndian(b + 8, static_cast<size_t>(3 * count));
                return;
            }
            if (id == 129 || id == 135) {
                body.U8(static_cast<uint8_t>(index));
                body.U8(static_cast<uint8_t>(s));
                WriteServiceList(body, b, id == 129 ? kServiceFilterShape : kCamShape);
                return;
            }
            WriteWordList(body, index, s, b, WordShapeOf(id));
        });
    }
}

bool DecodeListItem(CodecCard& c, int tag, ByteReader& r, bool commit, bool& known) {
    known = true;
    switch (tag) {
        case 65: return DecodeStreamInfo(c, r, commit);
        case 66: return DecodePidList(r, commit);
        case 68: return DecodePidCounts(r, commit);
        default:
            if (InRange(tag, 129, 138)) return DecodeList(c, tag, r, commit);
            known = false;
            return true;
    }
}

}  // namespace koprana
