/*
 * Copies the drop list, the pass list and the remap pairs out of a card record, then holds them
 * against three rules in turn: pass filters, SI table PIDs, service PIDs. A breach of the first or
 * last rule becomes a question the user may answer with Yes; a breach of the second stops
 * outright. The first stop ends the run, so later rules go unchecked.
 */
#include "project/PidFilterCheck.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "project/ByteFields.h"
#include "project/ProjectTables.h"
#include "toolkit/UiHost.h"
#include "toolkit/WinTypes.h"

namespace koprana {

namespace {

// Each list is a 16-bit count with its entries two bytes behind it; 32 drop PIDs fill 556 to 619.
constexpr size_t kDropCount = 554, kDropPids = 556;
constexpr size_t kSiCheckOff = 1363;
constexpr size_t kPassCount = 1364, kPassPids = 1366;
constexpr size_t kPairCount = 1560, kPairs = 1562;
constexpr int kDropRoom = 32, kPassRoom = 32, kPairRoom = 8;
constexpr size_t kMaxCaption = 140;

// Entry i of pairFirst and entry i of pairSecond form one pair, so both must grow together.
struct PidLists {
    std::vector<uint16_t> drop, pass, pairFirst, pairSecond;
};

// A stored count of 500 with room 32 yields 32 entries; uncut, the loop would run on into the
// fields behind the list.
std::vector<uint16_t> ReadList(const CardRecord& card, size_t countOff, size_t pidsOff, int room) {
    const int count = std::min<int>(card.U16(countOff), room);
    std::vector<uint16_t> pids;
    for (int i = 0; i < count; ++i) pids.push_back(card.U16(pidsOff + 2 * i));
    return pids;
}

PidLists ReadLists(const CardRecord& card) {
    PidLists l;
    l.drop = ReadList(card, kDropCount, kDropPids, kDropRoom);
    l.pass = ReadList(card, kPassCount, kPassPids, kPassRoom);
    const int pairs = std::min<int>(card.U16(kPairCount), kPairRoom);
    for (int i = 0; i < pairs; ++i) {
        // A pair takes four bytes: pair 1 has its first PID at 1566 and its second at 1568.
        l.pairFirst.push_back(card.U16(kPairs + 4 * i));
        l.pairSecond.push_back(card.U16(kPairs + 4 * i + 2));
    }
    return l;
}

bool Contains(const std::vector<uint16_t>& list, uint16_t pid) {
    return std::find(list.begin(), list.end(), pid) != list.end();
}

// Every pass-filter PID must be dropped or remapped, and every remap target dropped.
bool PassFiltersDropped(const PidLists& l) {
    for (uint16_t pid : l.pass)
        if (!Contains(l.drop, pid) && !Contains(l.pairFirst, pid)) return false;
    // With pass PID 100 and the pair 100, 200, the loop above accepts 100 without a drop entry,
    // but 200 still needs one.
    for (uint16_t pid : l.pairSecond)
        if (!Contains(l.drop, pid)) return false;
    return true;
}

// The PAT, CAT, NIT and SDT PIDs: the PAT and the SDT must never be touched; the CAT and
// the NIT only when they are dropped and passed again.
bool SiTablesLegal(const PidLists& l) {
    auto dropped = [&](uint16_t pid) { return Contains(l.drop, pid); };
    auto passed = [&](uint16_t pid) {
        return Contains(l.pass, pid) || Contains(l.pairSecond, pid);
    };
    for (uint16_t pid : {uint16_t{0}, uint16_t{17}})
        if (dropped(pid) || passed(pid)) return false;
    // Both or neither is legal: PID 16 in the drop list alone fails, in drop and pass list it is
    // accepted. A remap target counts as passed.
    for (uint16_t pid : {uint16_t{1}, uint16_t{16}})
        if (dropped(pid) != passed(pid)) return false;
    return true;
}

// 1: no service loses a PID, or the person goes on; 0: stop.
int CheckServices(const PidLists& l, Window* owner, const std::string& prefix,
                  const uint8_t* services, int serviceCount) {
    for (uint16_t pid : l.drop) {
        for (int s = 0; s < serviceCount; ++s) {
            const uint8_t* service = services + static_cast<size_t>(s) * kServiceRecordSize;
            const int count = std::clamp(GetI32(service + kServicePidCount), 0, kMaxServicePids);
            const bool exempt = GetI32(service + kServiceExemptFlag) != 0;
            for (int k = 0; k < count; ++k) {
                if (GetU16(service + kServicePids + kServicePidStride * k) != pid) continue;
                // Leaves only this service's PID loop; the next services are still searched for
                // the same PID.
                if (exempt) break;
                const int answer =
                    MessageBox(owner, "A PID of a Service is drop!\n\nContinue?",
                               (prefix + "PID-Filter Warning!").substr(0, kMaxCaption),
                               MB_YESNO | MB_ICONQUESTION);
                // The first hit decides for all: one question at most, and Yes ends the search
                // even if other services lose PIDs too.
                return answer == IDYES ? 1 : 0;
            }
        }
    }
    return 1;
}

}  // namespace

int CheckPidFilterConfig(int unit, int slot, Window* owner, const uint8_t* services,
                         int serviceCount) {
    const CardRecord& card = Card(unit, slot);
    const PidLists lists = ReadLists(card);
    char prefix[64];
    std::snprintf(prefix, sizeof prefix, "%d. Unit / %d. Card: ", unit + 1, slot + 1);
    auto caption = [&](const char* title) {
        return (std::string(prefix) + title).substr(0, kMaxCaption);
    };

    if (!PassFiltersDropped(lists) &&
        MessageBox(owner, "All Pass-Filters are not drop!\n\nContinue?",
                   caption("PID-Filter Warning!"), MB_YESNO | MB_ICONQUESTION) != IDYES)
        return 0;

    // Bit 0 of this byte, when set, skips the SI check.
    if ((card.U8(kSiCheckOff) & 1) == 0 && !SiTablesLegal(lists)) {
        MessageBox(owner, "The configuration of the SI_Tabs is illegal!\n\n",
                   caption("PID-Filter Error!"), MB_OK | MB_ICONEXCLAMATION);
        return 0;
    }

    if (services != nullptr && serviceCount > 0)
        return CheckServices(lists, owner, prefix, services, serviceCount);
    return 1;
}

}  // namespace koprana
