#include "cards/routing/TsrFile.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <string_view>

#include "project/FileSearch.h"
#include "project/RoutingTables.h"

namespace koprana {

namespace {

using SI = SiConfiguration;

enum class Table { Si, Rates, ServiceFilter, PidFilter, ServiceRemap, PidRemap, CaIds, Operators };

struct Section {
    std::string_view key;
    Table table;
    size_t blockSize;
    int blocks;
};

constexpr Section kSections[] = {
    {"[SI-Config]", Table::Si, SI::kSize, 1},
    {"[Repetition]", Table::Rates, RepetitionRates::kSize, 1},
    {"[Service-Filter]", Table::ServiceFilter, ServiceFilterTable::kSize, 4},
    {"[PID-Filter]", Table::PidFilter, PidFilterTable::kSize, 4},
    {"[Service-Remap]", Table::ServiceRemap, ServiceRemapTable::kSize, 4},
    {"[PID-Remap]", Table::PidRemap, PidRemapTable::kSize, 4},
    {"[CA_ID_Select]", Table::CaIds, CaIdSelection::kSize, 4},
    {"[OP_ID_List]", Table::Operators, OperatorIdList::kSize, 4},
};

// The input of block b for output o: its own input, the other of A and B, then C and D.
int BlockInput(int o, int b) {
    if (b == 0) return o;
    if (b == 1) return 1 - o;
    return b;
}

size_t Offset(Table t, int o, int i) {
    switch (t) {
        case Table::Si: return RoutingLayout::Si(o);
        case Table::Rates: return RoutingLayout::Rates(o);
        case Table::ServiceFilter: return RoutingLayout::ServiceFilter(o, i);
        case Table::PidFilter: return RoutingLayout::PidFilter(o, i);
        case Table::ServiceRemap: return RoutingLayout::ServiceRemap(o, i);
        case Table::PidRemap: return RoutingLayout::PidRemap(o, i);
        case Table::CaIds: return RoutingLayout::CaSelection(o, i);
        case Table::Operators: return RoutingLayout::Operators(o, i);
    }
    return 0;
}

// Whether a block read from a file fits its table: no count beyond the table's room.
bool BlockFits(Table t, uint8_t* p) {
    switch (t) {
        case Table::ServiceFilter: {
            const ServiceFilterTable s(p);
            if (s.Count() > ServiceFilterTable::kMaxServices) return false;
            for (int k = 0; k < s.Count(); ++k)
                if ((s.ComponentByte(k) & 0x7F) > ServiceFilterTable::kMaxItems) return false;
            return true;
        }
        case Table::ServiceRemap: return ServiceRemapTable(p).Count() <= ServiceRemapTable::kMax;
        case Table::CaIds: return CaIdSelection(p).Count() <= CaIdSelection::kMax;
        case Table::Operators: return OperatorIdList(p).Count() <= OperatorIdList::kMax;
        default: return true;  // PID lists and remaps: a count byte cannot pass 255
    }
}

void Append(std::vector<uint8_t>& out, std::string_view text) {
    out.insert(out.end(), text.begin(), text.end());
}

// Moves a word's input (1-4 in the bits at `shift`) naming input A or B to the matching
// input of the target: the saving output's own input becomes the target's own, its other
// the target's other; a file whose header names no output A or B takes the own input.
uint16_t Repoint(uint16_t word, int shift, int saved, int o, bool whole) {
    const int input = (word >> shift) & 7;
    if (input != 1 && input != 2) return word;
    int target = o;
    if (saved == 0 || saved == 1) target = input - 1 == saved ? o : 1 - o;
    const auto named = static_cast<uint16_t>((target + 1) << shift);
    if (whole) return named;
    return static_cast<uint16_t>((word & ~(7u << shift)) | named);
}

void RepointSources(const SiConfiguration& si, int saved, int o) {
    for (size_t at : {SI::kPatSource, SI::kBatSource})
        si.SetWord(at, Repoint(si.Word(at), 0, saved, o, true));
    for (size_t at :
         {SI::kCatSource, SI::kSdtActualSource, SI::kSdtOtherSource, SI::kEitActualSource,
          SI::kEitOtherSource, SI::kTdtSource, SI::kEitScheduleSource, SI::kEitOtherScheduleSource})
        si.SetWord(at, Repoint(si.Word(at), 0, saved, o, false));
    for (size_t at : {SI::kEitOtherSource, SI::kEitOtherScheduleSource})
        si.SetWord(at, Repoint(si.Word(at), 4, saved, o, false));
}

void CopyNit(const SiConfiguration& from, const SiConfiguration& to) {
    to.SetWord(SI::kNitSource, from.Word(SI::kNitSource));
    to.SetWord(SI::kNitPid, from.Word(SI::kNitPid));
    to.SetWord(SI::kFlags, static_cast<uint16_t>((to.Word(SI::kFlags) & ~SI::kNitFlags) |
                                                 (from.Word(SI::kFlags) & SI::kNitFlags)));
}

}  // namespace

std::string& TsrFilePath() {
    static std::string path;
    return path;
}

std::vector<uint8_t> BuildTsrFile(CardDataArea& d, int o) {
    std::vector<uint8_t> out;
    Append(out, "[Header]\r\n");
    out.push_back(static_cast<uint8_t>(o));
    out.push_back(0x55);
    for (const Section& s : kSections) {
        Append(out, "\r\n");
        Append(out, s.key);
        Append(out, "\r\n");
        for (int b = 0; b < s.blocks; ++b) {
            const uint8_t* p = d.bytes + Offset(s.table, o, BlockInput(o, b));
            out.insert(out.end(), p, p + s.blockSize);
        }
    }
    Append(out, "\r\n[END]");
    return out;
}

bool LoadTsrFile(CardDataArea& d, int o, std::span<const uint8_t> bytes) {
    long pos = FindKey(bytes, 0, "[Header]", 0, 1);
    if (pos < 0 || static_cast<size_t>(pos) + 2 > bytes.size()) return false;
    const int saved = bytes[static_cast<size_t>(pos)];
    pos += 2;

    // Everything goes into a staging copy first, so a refused file changes nothing.
    auto staging = std::make_unique<CardDataArea>(d);
    for (const Section& s : kSections) {
        const long at = FindKey(bytes, pos, s.key, 0, 1);
        if (at < 0) continue;  // a missing section keeps its tables
        const size_t need = s.blockSize * static_cast<size_t>(s.blocks);
        if (static_cast<size_t>(at) + need > bytes.size()) return false;
        for (int b = 0; b < s.blocks; ++b) {
            uint8_t* p = staging->bytes + Offset(s.table, o, BlockInput(o, b));
            std::memcpy(p, bytes.data() + at + s.blockSize * static_cast<size_t>(b), s.blockSize);
            if (!BlockFits(s.table, p)) return false;
        }
        if (s.table == Table::Si) RepointSources(SiConfigurationOf(*staging, o), saved, o);
        pos = at + static_cast<long>(need);
    }

    // The settings the file must not take: global other-stream sources, a project NIT.
    const SiConfiguration old = SiConfigurationOf(d, o);
    const uint16_t oldFlags = old.Word(SI::kFlags);
    const std::array<uint16_t, 3> oldOther{old.Word(SI::kSdtOtherSource),
                                           old.Word(SI::kEitOtherSource),
                                           old.Word(SI::kEitOtherScheduleSource)};
    const uint16_t oldNitSource = old.Word(SI::kNitSource), oldNitPid = old.Word(SI::kNitPid);
    d = *staging;
    const SiConfiguration si = SiConfigurationOf(d, o);
    if ((oldFlags & 0x11) == 0x11 && (oldOther[0] & 8))
        si.SetWord(SI::kSdtOtherSource, oldOther[0]);
    if ((oldFlags & 0x22) == 0x22) {
        if (oldOther[1] & 8) si.SetWord(SI::kEitOtherSource, oldOther[1]);
        if (oldOther[2] & 8) si.SetWord(SI::kEitOtherScheduleSource, oldOther[2]);
    }
    if ((oldFlags & 0x44) == 0x44 && (oldNitSource & 0x18)) {
        si.SetWord(SI::kFlags, static_cast<uint16_t>((si.Word(SI::kFlags) & ~SI::kNitFlags) |
                                                     (oldFlags & SI::kNitFlags)));
        si.SetWord(SI::kNitSource, oldNitSource);
        si.SetWord(SI::kNitPid, oldNitPid);
    } else if (o == 0) {
        // Into B, C and D whether their tabs exist or not.
        for (int other = 1; other < 4; ++other) CopyNit(si, SiConfigurationOf(d, other));
    } else {
        CopyNit(SiConfigurationOf(d, 0), si);
    }
    return true;
}

}  // namespace koprana
