// The paged lists of the twin cards (service-ID filters, PID filters, PID remappings, CA
// system IDs), the SI filter flags and the source lock information.

#include <algorithm>
#include <cstdio>
#include <vector>

#include "comm/CardParameterFields.h"
#include "comm/CardParameters.h"
#include "comm/CardSubCommand.h"
#include "comm/ConfigTableTransfer.h"
#include "project/ConfigTableCodec.h"
#include "project/ProjectTables.h"
#include "toolkit/UiHost.h"
#include "toolkit/WinTypes.h"

namespace koprana {

namespace {

using namespace card_field;
using subcmd::Data;
using subcmd::Put;
using subcmd::PutWord;
using subcmd::Word;

constexpr uint16_t kCatPid = 0x0001, kNitPid = 0x0010;
constexpr uint16_t kMark = 0x8000;
constexpr int kWordsPerTelegram = 8;  // 8 entries, or 4 pairs

uint8_t PartByte(int part, int channel) {
    return static_cast<uint8_t>(part | (channel ? 0x80 : 0));
}

bool SiPid(uint16_t pid) {
    return pid == kCatPid || pid == kNitPid;
}

// The list's words as the record holds them, no more than its room.
std::vector<uint16_t> ListWords(const CardRecord& r, const ListField& list, int channel) {
    std::vector<uint16_t> words;
    const int n = ListCount(r, list, channel) * list.wordsPerEntry;
    for (int i = 0; i < n; ++i) words.push_back(ListWord(r, list, channel, i));
    return words;
}

// Sends the list in parts: data 0 = part index (bit 7 for channel B), data 1 = the count of
// the whole list, then this part's words. An empty list still goes out as one part.
int WriteList(Window* window, int unit, int slot, int channel, const ListField& list,
              const std::vector<uint16_t>& words) {
    const uint8_t count = static_cast<uint8_t>(words.size() / list.wordsPerEntry);
    size_t sent = 0;
    int part = 0;
    do {
        subcmd::Begin(list.writeSub);
        Put(PartByte(part, channel));
        Put(count);
        for (int i = 0; i < kWordsPerTelegram && sent < words.size(); ++i) PutWord(words[sent++]);
        if (subcmd::Send(unit, slot, window, true) != 0) return 0;
        ++part;
    } while (sent < words.size());
    return 1;
}

// Reads the list part by part until the count the card reports is reached. A count beyond
// the list's room is cut to the room: the entries past it are not asked for. Every answered
// part sets the count, so a read refused on its first part leaves the list as it was.
int ReadList(Window* window, int unit, int slot, int channel, const ListField& list,
             bool clearMarks) {
    CardRecord& r = Card(unit, slot);
    const size_t countField = list.Count(channel);
    int read = 0;  // words stored
    int wanted = 0;
    // A read that stops part-way keeps what came and says how many: the count must not
    // cover the old entries behind them.
    auto keepWhatCame = [&] {
        r.SetU16(countField, static_cast<uint16_t>(read / list.wordsPerEntry));
        return 0;
    };
    for (int part = 0;; ++part) {
        subcmd::Begin(list.readSub);
        Put(PartByte(part, channel));
        if (subcmd::Send(unit, slot, window) != 0) return part == 0 ? 0 : keepWhatCame();
        const int count = std::min<int>(Data(1), list.room);
        r.SetU16(countField, static_cast<uint16_t>(count));
        wanted = count * list.wordsPerEntry;
        int taken = 0;
        for (; taken < kWordsPerTelegram && read < wanted && subcmd::Holds(2 + 2 * taken, 2);
             ++taken, ++read)
            r.SetU16(list.Entries(channel) + 2 * read, Word(2 + 2 * taken));
        if (read >= wanted) break;
        if (taken == 0) {
            // The card owes entries but sends none: the list is cut short, and said so.
            ShowInvalidAnswer(window);
            return keepWhatCame();
        }
    }
    if (clearMarks)
        for (int i = 0; i < wanted; ++i) {
            size_t at = list.Entries(channel) + 2 * i;
            r.SetU16(at, r.U16(at) & ~kMark);
        }
    return 1;
}

// Whether a channel-B remapping sends `pid` onto the CAT or the NIT PID.
bool RemappedOntoSiPid(const CardRecord& r, uint16_t pid) {
    for (int i = 0; i < ListCount(r, kPidRemapList, 1); ++i)
        if (ListWord(r, kPidRemapList, 1, 2 * i) == pid &&
            SiPid(ListWord(r, kPidRemapList, 1, 2 * i + 1)))
            return true;
    return false;
}

}  // namespace

int ReadSidFilterList(Window* window, int unit, int slot, int channel) {
    if (!subcmd::ValidCard(unit, slot)) return 0;
    return ReadList(window, unit, slot, channel, kSidFilterList, false);
}

int WriteSidFilterList(Window* window, int unit, int slot, int channel) {
    if (!subcmd::ValidCard(unit, slot)) return 0;
    return WriteList(window, unit, slot, channel, kSidFilterList,
                     ListWords(Card(unit, slot), kSidFilterList, channel));
}

int ReadPidFilterList(Window* window, int unit, int slot, int channel) {
    if (!subcmd::ValidCard(unit, slot)) return 0;
    return ReadList(window, unit, slot, channel, kPidFilterList, true);
}

// On channel B the card must know which filtered PIDs carry SI: the CAT and NIT PIDs and the
// PIDs remapped onto them go out with bit 15 set.
int WritePidFilterList(Window* window, int unit, int slot, int channel) {
    if (!subcmd::ValidCard(unit, slot)) return 0;
    const CardRecord& r = Card(unit, slot);
    std::vector<uint16_t> words = ListWords(r, kPidFilterList, channel);
    if (channel == 1)
        for (uint16_t& pid : words)
            if (SiPid(pid) || RemappedOntoSiPid(r, pid)) pid |= kMark;
    return WriteList(window, unit, slot, channel, kPidFilterList, words);
}

int ReadPidRemapList(Window* window, int unit, int slot, int channel) {
    if (!subcmd::ValidCard(unit, slot)) return 0;
    return ReadList(window, unit, slot, channel, kPidRemapList, true);
}

// A remapping onto the CAT or NIT PID is marked unless the card filters SI itself.
int WritePidRemapList(Window* window, int unit, int slot, int channel) {
    if (!subcmd::ValidCard(unit, slot)) return 0;
    const CardRecord& r = Card(unit, slot);
    std::vector<uint16_t> words = ListWords(r, kPidRemapList, channel);
    const bool cardFiltersSi = (r.U8(kSiFilterFlags) & 0x01) != 0;
    for (size_t i = 1; i < words.size(); i += 2)
        if (SiPid(words[i]) && !cardFiltersSi) words[i] |= kMark;
    return WriteList(window, unit, slot, channel, kPidRemapList, words);
}

int ReadCaSystemIdList(Window* window, int unit, int slot, int channel) {
    if (!subcmd::ValidCard(unit, slot)) return 0;
    return ReadList(window, unit, slot, channel, kCaSystemIdList, false);
}

int WriteCaSystemIdList(Window* window, int unit, int slot, int channel) {
    if (!subcmd::ValidCard(unit, slot)) return 0;
    return WriteList(window, unit, slot, channel, kCaSystemIdList,
                     ListWords(Card(unit, slot), kCaSystemIdList, channel));
}

// The services the other cards of the head-end filter, 3 per telegram. The card takes 64; a
// longer list is cut there, and the person is told so.
int WriteServiceFilterTable(Window* window, int unit, int slot) {
    if (!subcmd::ValidCard(unit, slot)) return 0;
    if (CollectServiceFilters(window, unit, slot) == 0) return 0;
    const ServiceFilterList& list = CollectedServiceFilters;
    constexpr int kCardServices = 64, kPerTelegram = 3;
    const int total = std::clamp<int>(list.count, 0, ServiceFilterList::kMaxEntries);
    if (total > kCardServices)
        MessageBox(window,
                   "Max. 64 Service-Filters can be programmed into this card!\n\nOnly the first 64 "
                   "Service-Filters are programmed!",
                   "Warning!", MB_OK | MB_ICONEXCLAMATION);
    const int count = std::min(total, kCardServices);
    int sent = 0, part = 0;
    do {
        subcmd::Begin(0x73);
        Put(static_cast<uint8_t>(part));
        Put(static_cast<uint8_t>(count));
        for (int i = 0; i < kPerTelegram && sent < count; ++i, ++sent) {
            const ServiceFilterEntry& e = list.entries[sent];
            PutWord(e.transportStreamId);
            PutWord(e.originalNetworkId);
            PutWord(e.serviceId);
        }
        if (subcmd::Send(unit, slot, window, true) != 0) return 0;
        ++part;
    } while (sent < count);
    return 1;
}

int ReadSiFilterFlags(Window* window, int unit, int slot) {
    if (!subcmd::ValidCard(unit, slot)) return 0;
    subcmd::Begin(0x76);
    if (subcmd::Send(unit, slot, window) != 0) return 0;
    Card(unit, slot).U8(kSiFilterFlags) = Data(0);
    return 1;
}

// Bit 0 is the card's own; bit 1 says channel B passes the NIT, bit 2 the CAT, each on its
// own PID or on the PID remapped onto it, which goes out with the flags.
int WriteSiFilterFlags(Window* window, int unit, int slot) {
    if (!subcmd::ValidCard(unit, slot)) return 0;
    CardRecord& r = Card(unit, slot);
    uint8_t flags = r.U8(kSiFilterFlags) & 0x01;
    uint16_t nitCarrier = kNitPid, catCarrier = kCatPid;
    for (int i = 0; i < ListCount(r, kPidFilterList, 1); ++i) {
        uint16_t pid = ListWord(r, kPidFilterList, 1, i);
        if (pid == kCatPid) flags |= 0x04;
        if (pid == kNitPid) flags |= 0x02;
    }
    for (int i = 0; i < ListCount(r, kPidRemapList, 1); ++i) {
        uint16_t source = ListWord(r, kPidRemapList, 1, 2 * i);
        uint16_t target = ListWord(r, kPidRemapList, 1, 2 * i + 1);
        if (target == kCatPid) {
            flags |= 0x04;
            catCarrier = source;
        }
        if (target == kNitPid) {
            flags |= 0x02;
            nitCarrier = source;
        }
    }
    r.U8(kSiFilterFlags) = flags;
    const uint8_t nit = Settings().NitFlags();
    // The cards make the NIT unless the bus controller does.
    if ((nit & 0x01) && !(nit & 0x08)) flags |= 0x08;
    subcmd::Begin(0x77);
    Put(flags);
    PutWord(nitCarrier);
    PutWord(catCarrier);
    return subcmd::Send(unit, slot, window, true) == 0 ? 1 : 0;
}

// Ids already set are kept; only a locked source fills empty ones.
int ReadSourceLockInfo(Window* window, int unit, int slot) {
    if (!subcmd::ValidCard(unit, slot)) return 0;
    subcmd::Begin(0x4A);
    if (subcmd::Send(unit, slot, window) != 0) return 0;
    CardRecord& r = Card(unit, slot);
    for (int ch = 0; ch < 2; ++ch) {
        const size_t from = 5 * ch;
        if ((Data(from + 4) & 0x01) && r.TransportStreamId(ch) == 0 &&
            r.OriginalNetworkId(ch) == 0) {
            r.SetTransportStreamId(ch, Word(from));
            r.SetOriginalNetworkId(ch, Word(from + 2));
        }
    }
    return 1;
}

int WriteSourceLockInfo(Window* window, int unit, int slot, uint8_t modeA, uint8_t modeB) {
    if (!subcmd::ValidCard(unit, slot)) return 0;
    const CardRecord& r = Card(unit, slot);
    if ((modeB & 0x01) && !(r.Flags(0) & CardRecord::kFlagOutputOff) &&
        (r.TransportStreamId(1) == 0 || r.OriginalNetworkId(1) == 0)) {
        char caption[64];
        std::snprintf(caption, sizeof caption, "%d. Grundeinheit / %d. Karte", unit + 1, slot + 1);
        MessageBox(window,
                   "The lock information for the channel B source are invalid!\n\nPlease aasign "
                   "over the SAT-database a valid\nTS-ID and original network-ID!",
                   caption, MB_ICONEXCLAMATION);
        return 0;
    }
    subcmd::Begin(0x49);
    for (int ch = 0; ch < 2; ++ch) {
        PutWord(r.TransportStreamId(ch));
        PutWord(r.OriginalNetworkId(ch));
        Put(ch == 0 ? modeA : modeB);
    }
    return subcmd::Send(unit, slot, window, true) == 0 ? 1 : 0;
}

}  // namespace koprana
