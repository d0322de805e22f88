/*
 * Finds the transponders that can be read, fetches the stream information of one input from its
 * card and turns it into grid rows. The parts meet in Project().streamInfo, which has one area per
 * input number, shared by the units and slots. ReadLcnInput clears and fills that area, and
 * AddLcnServiceRows must take the rows out before another read of the same input number replaces
 * them. ImportLcnRows then works on rows alone, comparing them as texts.
 */
#include "satdb/LcnImportReading.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "comm/CardSubCommand.h"
#include "comm/ConfigTableTransfer.h"
#include "comm/DelayMs.h"
#include "comm/UnitServices.h"
#include "platform/Clock.h"
#include "project/AssignedProgramSources.h"
#include "project/BcdText.h"
#include "project/Globals.h"
#include "project/ProjectTables.h"
#include "project/StreamInfoRecords.h"
#include "project/ValueSets.h"
#include "project/Windows1252.h"
#include "satdb/LcnFile.h"
#include "toolkit/UiHost.h"
#include "toolkit/WinTypes.h"

namespace koprana {

namespace {

constexpr uint32_t kReadWindowMs = 5000, kRereadMs = 1000;
constexpr CardSubCommand kLcnRead = 0x50;
constexpr size_t kLcnBlock = 100;
constexpr int kNameWidth = 20;

StreamInfoBlock InputArea(int input) {
    return StreamInfoBlock(Project().streamInfo[input].bytes);
}

void ClearInputArea(int input) {
    // The size is right only as long as bytes is an array member; for a pointer sizeof would clear
    // just a few bytes.
    std::memset(Project().streamInfo[input].bytes, 0, sizeof Project().streamInfo[input].bytes);
}

std::string Caption(const LcnImportEntry& e) {
    return "Transponder \"" + Cp1252ToUtf8(e.name) + "\"";
}

// The LCN data of the four-input transmodulators and the type-110 card, collected 100 bytes
// a time until the offset passes the total length + 3. Empty when a request failed.
bool CollectLcnData(Window* owner, const LcnImportEntry& e, std::vector<uint8_t>& data) {
    data.clear();
    size_t total = 0;
    // The total is 0 until the first block has brought it, so the first request is made in any
    // case. With a total of 250 the requests are for offsets 0, 100 and 200; 300 lies beyond 253.
    // The second limit is there because the offset is sent as a 16-bit word.
    for (size_t offset = 0; offset <= total + 3 && offset <= 0xFFFF; offset += kLcnBlock) {
        subcmd::Begin(kLcnRead);
        // The card counts its inputs from 1.
        subcmd::Put(static_cast<uint8_t>(e.Input() + 1));
        subcmd::PutWord(static_cast<uint16_t>(offset));
        if (subcmd::Send(e.unit, e.Slot(), owner) != 0) return false;
        // The answer repeats the input and offset, then carries the data.
        std::vector<uint8_t> block(kLcnBlock);
        // The 3 steps over one input byte and two offset bytes. Cutting the block to the count
        // CopyData returns is what makes a short answer visible below.
        block.resize(subcmd::CopyData(3, kLcnBlock, block.data(), block.size()));
        data.insert(data.end(), block.begin(), block.end());
        // The data end with a block that came short: the next block's bytes would belong
        // behind the missing ones, and read on from here they would give services the IDs
        // and names of others.
        if (block.size() < kLcnBlock) break;
        // The length stands, high byte first, at the start of the data, so only the first block
        // can supply it.
        if (offset == 0) total = data.size() >= 2 ? (size_t{data[0]} << 8) | data[1] : 0;
    }
    return true;
}

// Stores the collected LCN data into the input's area; false when the card has no valid
// information (yet).
bool StoreLcnData(int input, const std::vector<uint8_t>& collected) {
    // The blocks come in hundreds: the data end where their own length says, which counts
    // the bytes behind the flags byte 2.
    const size_t length =
        collected.size() >= 2 ? 3 + ((size_t{collected[0]} << 8) | collected[1]) : 0;
    // A length field of 00 FA gives 253 bytes, so 47 of three full blocks are dropped. The min
    // keeps the range inside data that ended early.
    const std::vector<uint8_t> d(
        collected.begin(),
        collected.begin() + static_cast<std::ptrdiff_t>(std::min(length, collected.size())));
    uint8_t* area = Project().streamInfo[input].bytes;
    using F = StreamInfoFields;
    // Eight bytes are the fixed head: length (2), flags, TS-ID (2), ON-ID (2) and the number of
    // services. Bit 0 of the flags must be set as well.
    if (d.size() < 8 || !(d[2] & 1)) {
        area[F::kFlags] &= static_cast<uint8_t>(~kStreamInfoValid);
        return false;
    }
    // Both flags matter: ReadLcnInput accepts the area only when it is valid and no longer marked
    // as not yet ready.
    area[F::kFlags] =
        static_cast<uint8_t>((area[F::kFlags] | kStreamInfoValid) & ~kStreamInfoNotYet);
    PutU16(area + F::kTsId, static_cast<uint16_t>((d[3] << 8) | d[4]));
    PutU16(area + F::kOnId, static_cast<uint16_t>((d[5] << 8) | d[6]));
    const int announced = d[7];
    size_t pos = 8;
    int stored = 0;
    // Ends at the announced number, at the room in the area or when fewer than the four bytes of a
    // service's head are left, whichever comes first.
    for (int s = 0; s < announced && stored < F::kMaxServices && pos + 4 <= d.size(); ++s) {
        const uint16_t id = static_cast<uint16_t>((d[pos] << 8) | d[pos + 1]);
        const uint8_t streamType = d[pos + 2];
        const size_t length = d[pos + 3];
        pos += 4;
        // The loop condition guarantees that pos is not beyond the end here, so the subtraction
        // cannot wrap.
        const size_t present = std::min(length, d.size() - pos);
        uint8_t name[ServiceInfoFields::kNameWidth] = {};
        size_t n = 0;
        // One byte less than the field is filled, which leaves a closing zero. Bytes below 0x20
        // and from 0x80 to 0x9F are left out.
        for (size_t k = 0; k < present && n + 1 < sizeof name; ++k) {
            const uint8_t c = d[pos + k];
            if ((c >= 0x20 && c <= 0x7F) || c >= 0xA0) name[n++] = c;
        }
        Iso8859_5ToCp1251(name, n);
        // Advances by the bytes the name took in the data, not by n, which lacks the characters
        // dropped or cut.
        pos += present;
        uint8_t* service =
            area + F::kServices + ServiceInfoFields::kSize * static_cast<size_t>(stored);
        std::memcpy(service + ServiceInfoFields::kName, name, sizeof name);
        PutU16(service + ServiceInfoFields::kServiceId, id);
        // The stream type becomes the service's single record; LcnServiceType goes by the records
        // when the service type is 0.
        PutI32(service + ServiceInfoFields::kRecordCount, 1);
        PutU16(service + ServiceInfoFields::kRecords + PidInfoFields::kStreamType, streamType);
        ++stored;
    }
    // The number really stored, which can be lower than the one announced.
    PutI32(area + F::kServiceCount, stored);
    return true;
}

bool NoSignal(const LcnImportEntry& e) {
    return (Project().cardStatus[e.unit].StatusByte(e.Slot(), e.Input()) & 0x02) != 0;
}

bool IsVideo(uint16_t t) {
    return t == 1 || t == 2 || InRange(t, 25, 27);
}
bool IsAudio(uint16_t t) {
    return IsOneOf(t, {3, 4, 15, 17, 129});
}

std::string IdText(uint16_t v, bool hex) {
    char text[8];
    // The ID is promoted to int, so %d shows 0 to 65535 without a sign. The format has to match
    // IdCellText, since rows are compared by these texts.
    std::snprintf(text, sizeof text, hex ? "%.4X" : "%d", v);
    return text;
}

bool SameService(const SelectionRow& a, const SelectionRow& b) {
    using namespace lcngrid;
    // The type is not compared, so a service whose type has changed is still found and
    // ImportLcnRows can renew it.
    return a[kName] == b[kName] && a[kServiceId] == b[kServiceId] && a[kTsId] == b[kTsId] &&
           a[kOnId] == b[kOnId];
}

}  // namespace

int LcnImportEntry::Input() const {
    // The two top bits hold the input, but 0x80 counts one and 0x40 two: 0xC3 is input 3, 0x43
    // input 2.
    switch (tunerCode & 0xC0) {
        case 0x80: return 1;
        case 0x40: return 2;
        case 0xC0: return 3;
        default: return 0;
    }
}

bool DeliversLcnInformation(int type) {
    // A type added here is read through the configuration table unless the condition in
    // ReadLcnInput sends it to CollectLcnData.
    return type == 110 || InRange(type, 149, 156) || InRange(type, 192, 195) ||
           InRange(type, 248, 250);
}

std::vector<LcnImportEntry> CollectLcnImportEntries() {
    BuildAssignedProgramList();
    std::vector<LcnImportEntry> entries;
    for (const AssignedProgramSource& s : CollectAssignedPrograms()) {
        const AssignedProgramEntry& a = s.entry;
        entries.push_back({a.Name().substr(0, kNameWidth), a.U8(AssignedProgramEntry::kBusAddress),
                           a.U8(AssignedProgramEntry::kOutputCode),
                           a.U8(AssignedProgramEntry::kCardType), s.unit});
    }
    const ProjectSettings& ps = Settings();
    for (int unit = 0; unit < std::clamp(Settings().UnitCount(), 0, kUnitCount); ++unit) {
        for (int slot = 0; slot < kSlotCount; ++slot) {
            const int type = Card(unit, slot).Type();
            // These two card types get further entries for inputs 2 and 3, taken from the card's
            // own data.
            if (type != 248 && type != 194) continue;
            const CardDataArea& d = CardData(unit, slot);
            const struct {
                size_t flag, name;
                uint8_t code;
            } inputs[] = {{82, 142, 0x40}, {84, 170, 0xC0}};
            for (const auto& in : inputs) {
                // An input counts only with bit 0 of its flag byte set and a name that does not
                // begin with a zero byte.
                if (!(d.U8(in.flag) & 1) || d.U8(in.name) == 0) continue;
                // The code is built the way Input() takes it apart: slot 2 with 0xC0 gives 0xC3.
                entries.push_back({d.Text(in.name, kNameWidth), ps.UnitBusAddress(unit),
                                   static_cast<uint8_t>(in.code + slot + 1),
                                   static_cast<uint8_t>(type), unit});
            }
        }
    }
    // An exchange sort by the names' bytes, as the dialog always sorted them.
    for (size_t i = 0; i + 1 < entries.size(); ++i)
        for (size_t j = i + 1; j < entries.size(); ++j)
            if (entries[j].name < entries[i].name) std::swap(entries[i], entries[j]);
    return entries;
}

LcnReadResult ReadLcnInput(Window* owner, const LcnImportEntry& e) {
    const int input = e.Input();
    const uint32_t start = TheClock().TickCount();
    for (;;) {
        // Cleared on each pass, so that services of an earlier read cannot pass for the answer to
        // this one.
        ClearInputArea(input);
        const int status = e.cardType == 242
                               ? ReadCardStatus(e.unit, owner, e.Slot(), false)
                               : TransferConfigTable(e.unit, owner, e.Slot(), 0, 2, 2, 0, 0, {}, 0);
        if (status != 0) return LcnReadResult::kFailed;
        if (NoSignal(e)) {
            ClearInputArea(input);
            MessageBox(owner, "No input signal!", Caption(e), MB_OK | MB_ICONEXCLAMATION);
            return LcnReadResult::kFailed;
        }
        if (e.cardType == 110 || InRange(e.cardType, 149, 156)) {
            std::vector<uint8_t> data;
            if (!CollectLcnData(owner, e, data)) return LcnReadResult::kFailed;
            // The result is not needed: the flags set in the area decide below whether to read
            // again.
            StoreLcnData(input, data);
        } else if (TransferConfigTable(e.unit, owner, e.Slot(), 0, 2, 65, 1, input + 1, {}, 0) !=
                   0) {
            return LcnReadResult::kFailed;
        }
        const StreamInfoBlock area = InputArea(input);
        if ((area.Flags() & kStreamInfoValid) && !(area.Flags() & kStreamInfoNotYet) &&
            area.StoredServiceCount() != StreamInfoFields::kTooManyServices)
            return LcnReadResult::kRead;
        DelayMs(kRereadMs);
        // Tested after a full pass, so at least one read is made and the last may end past the
        // window. The unsigned difference survives a wrap of the counter: from 0xFFFFFF00 to
        // 0x1300 it is 5120.
        if (TheClock().TickCount() - start >= kReadWindowMs) break;
    }
    MessageBox(owner, "No LCN-Informations present!", Caption(e), MB_OK | MB_ICONINFORMATION);
    return LcnReadResult::kTimedOut;
}

std::string LcnServiceType(int input, int service) {
    const ServiceInfo s = InputArea(input).Service(service);
    switch (s.ServiceType()) {
        case 1:
        case 211: return "SD-TV";
        case 2: return "Radio";
        case 25:
        case 26:
        case 27: return "HD-TV";
        case 0: break;
        // A type not listed gives an empty text, and AddLcnServiceRows then leaves the service
        // out.
        default: return {};
    }
    bool audio = false;
    for (int c = 0; c < s.RecordCount(); ++c) {
        const uint16_t t = s.Record(c).StreamType();
        // The first video record decides, while audio is only remembered because video may still
        // follow: records 3, 27 give "HD-TV", a lone 3 gives "Radio".
        if (IsVideo(t)) return InRange(t, 25, 27) ? "HD-TV" : "SD-TV";
        audio = audio || IsAudio(t);
    }
    return audio ? "Radio" : std::string();
}

int AddLcnServiceRows(int input, bool hex, std::vector<SelectionRow>& rows) {
    using namespace lcngrid;
    const StreamInfoBlock area = InputArea(input);
    int added = 0;
    for (int k = 0; k < area.ServiceCount(); ++k) {
        const ServiceInfo s = area.Service(k);
        SelectionRow row;
        // The LCN database keeps the first 30 characters of a name: a longer one is cut here,
        // so that the service read again after the database was saved and opened finds its row.
        row[kName] = Cp1252ToUtf8(s.Name().substr(0, kLcnNameChars));
        if (row[kName].empty()) continue;
        row[kServiceId] = IdText(s.ServiceId(), hex);
        row[kTsId] = IdText(area.TsId(), hex);
        row[kOnId] = IdText(area.OnId(), hex);
        // The rows include those added in this call, so a service that occurs twice in the area is
        // taken once.
        if (std::any_of(rows.begin(), rows.end(),
                        [&](const SelectionRow& r) { return SameService(r, row); }))
            continue;
        row[kType] = LcnServiceType(input, k);
        if (row[kType].empty()) continue;
        rows.push_back(row);
        ++added;
    }
    return added;
}

LcnImportCount ImportLcnRows(const std::vector<SelectionRow>& read,
                             std::vector<SelectionRow>& selection) {
    LcnImportCount count;
    for (const SelectionRow& row : read) {
        // Rows appended earlier in the loop are searched too: a repeat within read counts as
        // contained and sets the type again.
        auto equal = std::find_if(selection.begin(), selection.end(),
                                  [&](const SelectionRow& r) { return SameService(r, row); });
        if (equal != selection.end()) {
            (*equal)[lcngrid::kType] = row[lcngrid::kType];
            ++count.contained;
        } else {
            selection.push_back(row);
            ++count.added;
        }
    }
    // Sorted once at the end, since the search above needs no order.
    SortSelectionRows(selection);
    return count;
}

std::string LcnImportMessage(const LcnImportCount& count) {
    char text[160];
    std::snprintf(text, sizeof text, "%d new LCN-Informations were imported!", count.added);
    std::string message = text;
    if (count.contained > 0) {
        std::snprintf(text, sizeof text,
                      count.contained == 1
                          ? "\n\n%d record was contained already in the database!"
                          : "\n\n%d records were contained already in the database!",
                      count.contained);
        message += text;
    }
    return message;
}

}  // namespace koprana
