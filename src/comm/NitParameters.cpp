// What a twin card needs to make the network's NIT: one transport-stream entry per program
// assigned in the project, and the network name descriptor.

#include <algorithm>
#include <cstring>

#include "comm/CardParameters.h"
#include "comm/CardSubCommand.h"
#include "project/ProjectTables.h"

namespace koprana {

namespace {

using subcmd::Put;
using subcmd::PutWord;

constexpr uint8_t kNitOn = 0x01, kReplaceNetworkName = 0x04;
constexpr int kFailedEntries = 255;
constexpr uint8_t kNetworkNameTag = 0x40;
constexpr size_t kNamePart = 16;
constexpr size_t kNameParts = kNetworkNameDescriptorSize / kNamePart;  // whole parts that fit
constexpr size_t kNetworkNameWidth = 51;

// The transport-stream loop entry of one program: its ids, then a cable delivery system
// descriptor with the output frequency (eight BCD digits, 0XXX.XX00 MHz) and the symbol rate
// (seven BCD digits, 00XX.XX0 Msymbol/s, inner FEC not defined).
void PutTransportEntry(int index, const AssignedProgramEntry& e) {
    using E = AssignedProgramEntry;
    const uint8_t high = e.U8(E::kFrequencyHigh), low = e.U8(E::kFrequencyLow);
    Put(static_cast<uint8_t>(index));
    PutWord(static_cast<uint16_t>(e.I32(E::kTransportStreamId)));
    PutWord(static_cast<uint16_t>(e.I32(E::kOriginalNetworkId)));
    for (uint8_t b : {0xF0, 0x0D, 0x44, 0x0B}) Put(b);
    Put(high >> 4);
    Put(static_cast<uint8_t>((high << 4) | (low >> 4)));
    Put(static_cast<uint8_t>((low << 4) | (e.U8(E::kHundredths) & 0x0F)));
    Put(0x00);
    Put(0xFF);
    Put(0xF2);
    Put(e.U8(E::kModulation));
    Put(0x00);
    Put(e.U8(E::kSymbolRateHigh));
    Put(e.U8(E::kSymbolRateLow));
    Put(0x0F);
}

}  // namespace

int SendNitTransportEntries(Window* window, int unit, int slot) {
    if (!subcmd::ValidCard(unit, slot)) return kFailedEntries;
    BuildAssignedProgramList();
    const AssignedProgramList& list = Project().assignedPrograms;
    int sent = 0;
    for (int i = 0; i < AssignedProgramList::kEntries; ++i) {
        const AssignedProgramEntry& e = list.entries[i];
        if (e.TextEmpty(AssignedProgramEntry::kName) || !(Settings().NitFlags() & kNitOn)) break;
        subcmd::Begin(0x37);
        PutTransportEntry(i, e);
        if (subcmd::Send(unit, slot, window, true) != 0) return kFailedEntries;
        ++sent;
    }
    return sent;
}

int BuildNetworkNameDescriptor(uint8_t* out) {
    const std::string name = Settings().Text(ProjectSettings::kNetworkName, kNetworkNameWidth);
    const size_t n = std::min(name.size(), kNetworkNameDescriptorSize - 2);
    out[0] = kNetworkNameTag;
    if (n == 0) {  // an empty name goes out as one blank
        out[1] = 1;
        out[2] = ' ';
        return 3;
    }
    out[1] = static_cast<uint8_t>(n);
    std::memcpy(out + 2, name.data(), n);
    return static_cast<int>(n + 2);
}

int SendNetworkName(Window* window, int unit, int slot) {
    if (!subcmd::ValidCard(unit, slot)) return 0;
    if (!(Settings().NitFlags() & kReplaceNetworkName)) return 1;
    uint8_t descriptor[kNetworkNameDescriptorSize + kNamePart] = {};
    const size_t length = static_cast<size_t>(BuildNetworkNameDescriptor(descriptor));
    for (size_t part = 0; part * kNamePart < length; ++part) {
        subcmd::Begin(0x39);
        Put(static_cast<uint8_t>(part));
        for (size_t i = 0; i < kNamePart; ++i) Put(descriptor[kNamePart * part + i]);
        if (subcmd::Send(unit, slot, window, true) != 0) return 0;
    }
    return 1;
}

// The card sends the descriptor in 16-byte parts, the first starting with its tag and length.
// The project keeps at most 50 characters of the name; parts beyond the descriptor buffer are
// not asked for.
int ReadNetworkName(Window* window, int unit, int slot) {
    if (!subcmd::ValidCard(unit, slot)) return 0;
    uint8_t descriptor[kNetworkNameDescriptorSize] = {};
    auto readPart = [&](size_t part) {
        subcmd::Begin(0x40);
        Put(static_cast<uint8_t>(part));
        if (subcmd::Send(unit, slot, window) != 0) return false;
        size_t count = subcmd::AnswerLength() >= 2 ? subcmd::AnswerLength() - 2u : 0u;
        subcmd::CopyData(1, count, descriptor + kNamePart * part,
                         kNetworkNameDescriptorSize - kNamePart * part);
        return true;
    };
    if (!readPart(0)) return 0;
    const int length = descriptor[1];
    for (size_t part = 1; part < kNameParts && length - 14 - 16 * (static_cast<int>(part) - 1) > 0;
         ++part)
        if (!readPart(part)) return 0;
    const size_t nameBytes = std::min<size_t>(length, kNetworkNameDescriptorSize - 2);
    Settings().SetText(ProjectSettings::kNetworkName, kNetworkNameWidth,
                       std::string_view(reinterpret_cast<const char*>(descriptor + 2), nameBytes));
    return 1;
}

}  // namespace koprana
