#include "comm/RequestTable.h"

#include <algorithm>
#include <cstring>

#include "comm/BusTelegram.h"
#include "comm/CardRecordWire.h"
#include "comm/DeviceRequest.h"
#include "platform/Crc32.h"
#include "project/ProjectTables.h"
#include "project/ValueSets.h"

namespace koprana {

namespace {

// Room the callers give the answers whose length the device decides.
constexpr size_t kDataBufferSize = 150;
constexpr size_t kSubCommandBufferSize = 152;

constexpr int kSplitterInputs = 2;  // 28-byte entries from +16 of a 72-byte record
constexpr int kChannelEntryBlocks = 16;
constexpr int kSwitchings =
    10;  // time-controlled switchings in the settings  // 24-byte blocks from +118 of the settings
constexpr int kPhoneNumbers = 3;  // 21-byte numbers from +50, before +118
constexpr int kLcnBlocks = LcnTable::kMaxEntries / 10;
constexpr int kNitRowBlocks = kNitRowCodes / 8;

bool ValidUnit(int unit) {
    return unit >= 0 && unit < kUnitCount;
}

bool DialChar(uint8_t c) {
    return (c >= '0' && c <= '9') || c == '+';
}

// A SAT input entry (28 bytes): of base unit `unit` when `ofBaseUnit`, else of splitter
// `unit`. Null when the entry does not exist.
uint8_t* SatInputEntryAt(int unit, int index, bool ofBaseUnit) {
    if (!ValidUnit(unit) || index < 0) return nullptr;
    if (ofBaseUnit)
        return index < static_cast<int>(BaseUnitRecord::kSatInputCount)
                   ? Unit(unit).satInputs[index].Bytes()
                   : nullptr;
    return index < kSplitterInputs ? Project().splitters[unit].InputEntry(index) : nullptr;
}

uint8_t* ChannelEntries(int index) {
    return Project().busController.Bytes() + BusControllerSettings::kChannelEntries + 24 * index;
}

// Payload of a dial string: up to 20 digits, "+" or NUL; returns the count.
size_t PutDialString(const uint8_t* data, uint8_t* out) {
    size_t n = 0;
    while (n < 20 && (DialChar(data[n]) || data[n] == 0)) {
        out[n] = data[n];
        ++n;
    }
    return n;
}

// Payload of a text up to its NUL, at most `max` bytes; returns the count.
size_t PutText(const uint8_t* data, uint8_t* out, size_t max) {
    size_t n = 0;
    while (n < max && data[n] != 0) {
        out[n] = data[n];
        ++n;
    }
    return n;
}

// Copies answer bytes from `from` on while `keep` holds, up to byte `last` and LEN+1;
// returns the count.
template <typename Keep>
size_t TakeWhile(const uint8_t* a, size_t from, size_t last, uint8_t* out, Keep keep) {
    size_t end = std::min<size_t>(last, static_cast<size_t>(a[telegram::kLen]) + 1);
    size_t n = 0;
    for (size_t i = from; i <= end && keep(a[i]); ++i) out[n++] = a[i];
    return n;
}

// The answer data from byte 6 to LEN+1.
size_t AnswerDataSize(const uint8_t* a) {
    return a[telegram::kLen] >= 4 ? a[telegram::kLen] - 4u : 0u;
}

void SlotTypes(int unit, uint8_t* out) {
    const BaseUnitRecord& u = Unit(unit);
    int first = 8;  // first slot the unit type lacks
    if (u.UnitType() == 3) first = 1;
    if (u.UnitType() == 4) first = 2;
    if (u.UnitType() == 0) first = 5;
    for (int s = 0; s < kSlotCount; ++s)
        out[s] = s < first ? Project().units[unit].cards[s].Type() : 0;
}

}  // namespace

int BuildRequest(int unit, const uint8_t* d, Window* window, BusRequest request, int slot,
                 uint8_t busAddress, uint8_t* t) {
    using result::kInvalidAnswer;
    const uint8_t cardNumber = static_cast<uint8_t>(slot + 1);
    const uint8_t index = static_cast<uint8_t>(slot);
    const bool cardRequest =
        IsOneOf(request, {0x00, 0x03, 0x04, 0x05, 0x93, 0x94, 0xA0, 0xE6, 0xE7, 0xE8, 0xEA});
    if (cardRequest && (!ValidUnit(unit) || slot < 0 || slot >= kSlotCount)) return kInvalidAnswer;
    uint8_t* ps = Settings().Bytes();
    uint8_t command = request;
    uint8_t len = 3;
    uint8_t* p = t + telegram::kPayload;

    switch (request) {
        case 0x00:
        case 0xA0:
        case 0x93:
            command = 0x00;
            len = 5;
            p[0] = cardNumber;
            break;
        case 0x03: len = EncodeCardRecord(unit, slot, window, t); break;
        case 0x04:
        case 0x05: {
            // The block comes from the caller's 150-byte buffer: data[1..data[0]].
            size_t n = std::min<size_t>(d[0], kDataBufferSize - 1);
            len = static_cast<uint8_t>(n + 5);
            p[0] = cardNumber;
            std::memcpy(p + 1, d + 1, n);
            break;
        }
        case 0x11:
            len = 5;
            p[0] = d[0];
            break;
        case 0x50:
        case 0x52:
        case 0xCE:
        case 0xD2:
        case 0xD4:
        case 0xE2:
            len = 5;
            p[0] = index;
            break;
        case 0x51: {
            const uint8_t* entry = SatInputEntryAt(unit, slot, d[0] == 1);
            if (!entry) return kInvalidAnswer;
            len = 26;
            p[0] = index;
            std::memcpy(p + 1, entry, 16);
            p[16] = entry[20];
            std::memcpy(p + 17, entry + 21, 5);
            break;
        }
        case 0x53:
            if (!ValidUnit(unit)) return kInvalidAnswer;
            len = 21;
            p[0] = index;
            std::memcpy(p + 1, Unit(unit).Bytes() + BaseUnitRecord::kName, 18);
            break;
        case 0x90:
        case 0xB1: command = 0x00; break;
        case 0x91: {
            command = 0x03;
            uint8_t generation = Project().busController.Generation();
            len = InRange(generation, 1, 3) ? 24 : 14;
            std::memcpy(p, d, len - 4u);
            break;
        }
        case 0x92:
            command = 0xE0;
            len = 12;
            std::memcpy(p, d, 8);
            break;
        case 0x94:
            command = 0x03;
            len = 19;
            p[0] = cardNumber;
            p[1] = 0x30;
            std::memcpy(p + 2, d, 7);
            break;
        case 0x98:
        case 0x9A:
        case 0x9E:
            command = request == 0x98 ? 0xE6 : request == 0x9A ? 0xEA : 0xEE;
            len = 5;
            p[0] = index;
            break;
        case 0x99: {
            if (slot < 0 || slot >= kChannelEntryBlocks) return kInvalidAnswer;
            command = 0xE7;
            len = 29;
            p[0] = index;
            const uint8_t* e = ChannelEntries(slot);
            for (int k = 0; k < 6; ++k, e += 4) {
                p[1 + 4 * k] = e[0];
                p[2 + 4 * k] = e[1];
                p[3 + 4 * k] = e[3];  // the 16-bit value, high byte first
                p[4 + 4 * k] = e[2];
            }
            break;
        }
        case 0x9B:
            command = 0xEB;
            len = 35;
            p[0] = index;
            std::memcpy(p + 1, d, 30);
            break;
        case 0x9C:
            command = 0xEC;
            len = 4;
            break;
        case 0x9D:
            command = 0xED;
            len = static_cast<uint8_t>(4 + PutDialString(d, p));
            break;
        case 0x9F:
            command = 0xEF;
            p[0] = index;
            len = static_cast<uint8_t>(5 + PutText(d, p + 1, 33));
            break;
        case 0xA2:
            command = 0xF2;
            len = 4;
            break;
        case 0xB0:
            command = 0x03;
            len = 18;
            std::memcpy(p, d, 14);
            break;
        case 0xCD:
            len = 7;
            std::memcpy(p, d, 3);
            break;
        case 0xCF: {
            if (slot < 0 || slot >= kLcnBlocks) return kInvalidAnswer;
            const LcnTable& lcn = Project().lcn;
            len = 85;
            p[0] = index;
            for (int k = 0; k < 10; ++k) {
                const uint8_t* e = lcn.entries[slot * 10 + k].Bytes();
                std::memcpy(p + 1 + 8 * k, e + 2, 8);
                if (lcn.mode == 1 && e[0] == 2) p[8 + 8 * k] |= 0x80;
            }
            break;
        }
        case 0xD1: {
            len = 14;
            int32_t networkId = Settings().I32(ProjectSettings::kNetworkId);
            p[0] = ps[188];
            p[1] = ps[290];
            p[2] = ps[288];
            p[3] = ps[289];
            p[4] = ps[287];
            p[5] = ps[286];
            p[6] = static_cast<uint8_t>(networkId >> 8);
            p[7] = static_cast<uint8_t>(networkId);
            p[8] = static_cast<uint8_t>(Project().lcn.count);
            p[9] = Project().lcn.mode;
            break;
        }
        case 0xD3:
            if (slot < 0 || slot >= kNitRowBlocks) return kInvalidAnswer;
            len = 21;
            p[0] = index;
            for (int j = 0; j < 8; ++j) {
                int32_t code = Settings().NitRowCode(slot * 8 + j);
                p[1 + 2 * j] = static_cast<uint8_t>(code >> 8);
                p[2 + 2 * j] = static_cast<uint8_t>(code);
            }
            break;
        case 0xD5:
            len = 21;
            p[0] = index;
            std::memcpy(p + 1, d, 16);
            break;
        case 0xDC:
            if (!ValidUnit(unit)) return kInvalidAnswer;
            len = 13;
            p[0] = static_cast<uint8_t>(unit);
            SlotTypes(unit, p + 1);
            break;
        case 0xE1: {
            len = 24;
            int32_t units = Settings().UnitCount();
            for (int i = 0; i < kUnitCount; ++i)
                p[i] = (i >= units || Unit(i).External()) ? 255 : Settings().UnitBusAddress(i);
            break;
        }
        case 0xE3:
            p[0] = index;
            len = static_cast<uint8_t>(5 + PutDialString(d, p + 1));
            break;
        case 0xE5: len = static_cast<uint8_t>(4 + PutText(d, p, 31)); break;
        case 0xE7: {
            // The block comes from the caller's 152-byte buffer: length, then that many bytes.
            size_t n = std::min<size_t>(d[0], kSubCommandBufferSize - 1);
            len = static_cast<uint8_t>(n + 6);
            p[0] = cardNumber;
            p[1] = static_cast<uint8_t>(n);
            std::memcpy(p + 2, d + 1, n);
            break;
        }
        case 0xE9: {
            len = 24;
            int splitters = Settings().SplitterCount();
            for (int i = 0; i < kUnitCount; ++i)
                p[i] = i >= splitters ? 255 : Project().splitters[i].U8(0);
            break;
        }
        case 0xE6:
        case 0xE8:
        case 0xEA:
            len = 5;
            p[0] = cardNumber;
            break;
        case 0xF1:
            len = 6;
            p[0] = d[0];
            p[1] = d[1];
            break;
        default: break;  // 0x10, 0x40-0x46, 0x95-0x97, 0xD0, 0xE4, 0xF0, 0xF2, 0xF4 and the rest
    }
    telegram::BeginTelegram(t, len, busAddress, command);
    return 0;
}

void PrepareRepeat(BusRequest request, uint8_t* t) {
    // A continuation request: the card number, then one code byte and its CRC-32; code 0
    // asks for the next block, 1 for the last one again.
    uint8_t* code = t + telegram::kPayload + 1;
    if (request != 0x05 || t[telegram::kLen] != 10 || code[0] != 0) return;
    code[0] = 1;
    const uint32_t crc = Crc32Update(code, 1);
    for (int i = 0; i < 4; ++i) code[1 + i] = static_cast<uint8_t>(crc >> (24 - 8 * i));
    telegram::SealTelegram(t);
}

AnswerOutcome StoreAnswer(int unit, uint8_t* d, BusRequest request, int slot, const uint8_t* t,
                          const uint8_t* a) {
    using enum AnswerOutcome;
    const uint8_t len = a[telegram::kLen];
    uint8_t* ps = Settings().Bytes();
    auto copyData = [&](size_t from, size_t count) { std::memcpy(d, a + from, count); };

    switch (request) {
        case 0x00:
        case 0xA0: {
            int r = DecodeCardRecord(unit, slot, request, a, d);
            if (r == result::kCardNotPresent) return kCardNotPresent;
            return r == 0 ? kStored : kInvalid;
        }
        case 0x03:
        case 0x51:
        case 0x53: DeviceDataWritten = 1; return kStored;
        case 0x04:
        case 0x05:
            // The block and its length byte must fit the caller's buffer whatever LEN says.
            if (len < 5 || len - 5u + 1u > kDataBufferSize) return kInvalid;
            std::memset(d, 0, kDataBufferSize);
            d[0] = static_cast<uint8_t>(len - 5);
            std::memcpy(d + 1, a + 7, len - 5u);
            return kStored;
        // Answers shorter than their fixed data would hand the checksum on as data.
        case 0x10:
            if (AnswerDataSize(a) < 1) return kInvalid;
            d[0] = a[6];
            return kStored;
        case 0x40:
        case 0x42:
        case 0x44:
            if (AnswerDataSize(a) < 2) return kInvalid;
            copyData(6, 2);
            return kStored;
        case 0x46:
        case 0xCD:
        case 0xF2:
        case 0xF4:
            if (request != 0x46 || len >= 5) copyData(6, AnswerDataSize(a));
            return kStored;
        case 0x50: {
            if (a[7] == 0xFF) return kStored;
            // Only the input asked for: another one's entry would be replaced unasked.
            uint8_t* entry = a[6] == slot ? SatInputEntryAt(unit, a[6], d[0] == 1) : nullptr;
            if (!entry || len < 26) return kInvalid;
            // Answer byte 22 is the band letter, not a 16th name character.
            std::memcpy(entry, a + 7, 15);
            entry[15] = 0;
            entry[20] = a[22];
            std::memcpy(entry + 21, a + 23, 5);
            return kStored;
        }
        case 0x52:
            if (a[7] == 0xFF) return kStored;
            if (!ValidUnit(unit) || len < 21) return kInvalid;
            std::memcpy(Unit(unit).Bytes() + BaseUnitRecord::kName, a + 7, 16);
            Unit(unit).U8(BaseUnitRecord::kNameReadMark) = 0;
            return kStored;
        case 0x90:
            // The bus controller's 20 settings bytes: a shorter answer would hand its checksum
            // and the zeros after it on as settings.
            if (AnswerDataSize(a) < 20) return kInvalid;
            copyData(6, 20);
            return kStored;
        case 0x93:
            // The seven multiswitch bytes are answer bytes 8..14: a shorter answer would hand
            // the checksum on as settings.
            if (len < 13) return kInvalid;
            copyData(8, 7);
            return kStored;
        case 0x98: {
            // Only the switching asked for, and only one of the ten the settings hold.
            if (a[6] >= kSwitchings || a[6] != slot || len < 29) return kInvalid;
            uint8_t* e = ChannelEntries(a[6]);
            for (int k = 0; k < 6; ++k, e += 4) {
                e[0] = a[7 + 4 * k];
                e[1] = a[8 + 4 * k];
                PutU16(e + 2, static_cast<uint16_t>(a[9 + 4 * k] * 256 + a[10 + 4 * k]));
            }
            return kStored;
        }
        case 0x9A:
        case 0x9E: {
            // Another index's text would be taken for the one asked for.
            if (a[6] != slot) return kInvalid;
            size_t n = TakeWhile(a, 7, request == 0x9A ? 36 : 38, d, [](uint8_t c) { return c; });
            d[n] = 0;
            return kStored;
        }
        case 0x9C: d[TakeWhile(a, 6, 24, d, DialChar)] = 0; return kStored;
        case 0xB1:
            // Fewer than the 14 settings bytes would hand the checksum on as settings.
            if (len < 18) return kInvalid;
            copyData(6, 14);
            return kStored;
        case 0xCE: {
            // Only the block asked for: another block's rows would replace these.
            if (slot < 0 || slot >= kLcnBlocks || a[6] != slot || len < 85) return kInvalid;
            for (int k = 0; k < 10; ++k)
                std::memcpy(Project().lcn.entries[slot * 10 + k].Bytes() + 2, a + 7 + 8 * k, 8);
            return kStored;
        }
        case 0xD0:
            if (len < 13 || a[7] > kNitRowCodes) return kInvalid;
            ps[188] = a[6];
            ps[290] = a[7];
            ps[288] = a[8];
            ps[289] = a[9];
            PutU16(ps + ProjectSettings::kNitPid, static_cast<uint16_t>(a[10] * 256 + a[11]));
            Settings().SetI32(ProjectSettings::kNetworkId, a[12] * 256 + a[13]);
            Project().lcn.count = a[14];
            if (len > 13) Project().lcn.mode = a[15];
            return kStored;
        case 0xD2:
            if (slot < 0 || slot >= kNitRowBlocks || a[6] != slot || len < 21) return kInvalid;
            for (int j = 0; j < 8; ++j)
                Settings().SetNitRowCode(slot * 8 + j, a[7 + 2 * j] * 256 + a[8 + 2 * j]);
            return kStored;
        case 0xD4:
            // A part of the network name is 16 bytes from byte 7, for the part asked for.
            if (a[6] != slot || len < 21) return kInvalid;
            copyData(7, 16);
            return kStored;
        case 0xE2: {
            // Only the number asked for: the read cleared it, and another one would be lost.
            if (a[6] >= kPhoneNumbers || a[6] != slot) return kInvalid;
            uint8_t* number = Project().busController.Bytes() +
                              BusControllerSettings::kPhoneNumbers +
                              BusControllerSettings::kPhoneNumberStep * a[6];
            number[TakeWhile(a, 7, 26, number, DialChar)] = 0;
            return kStored;
        }
        case 0xE4:
            if (a[6] != 0) d[TakeWhile(a, 6, 35, d, [](uint8_t c) { return c; })] = 0;
            return kStored;
        case 0xE6:
            // An empty slot reports type 0 in byte 7; a card's five bytes end at byte 11.
            if (len >= 6 && a[7] == 0) return kCardNotPresent;
            if (len < 10) return kInvalid;
            copyData(7, 5);
            if (a[7] == 248 && a[9] == 0x17 && a[10] == 0x61) {
                d[1] = 0x10;
                d[2] = 0x00;
                d[3] = 0x00;
            }
            return kStored;
        case 0xE7: {
            if (a[7] == 1 && a[8] == 0xFF) return kUnsupported;
            size_t n = a[7];
            // The block must lie inside the answer and fit the caller's buffer.
            if (n + 6 > len || n + 2 > kSubCommandBufferSize) return kInvalid;
            d[0] = a[7];
            d[1] = a[8];
            std::memcpy(d + 2, a + 9, n);
            if (IsOneOf(t[8], {2, 10, 13, 130, 138, 141, 165})) DeviceDataWritten = 1;
            return kStored;
        }
        case 0xE8:
            // The four status bytes end at byte 10: a shorter answer would hand the checksum on
            // as a status byte.
            if (len < 9) return kInvalid;
            copyData(7, 4);
            return kStored;
        case 0xF0:
            if (AnswerDataSize(a) < 1) return kInvalid;
            d[0] = a[6];
            d[1] = len == 6 ? a[7] : 0;
            return kStored;
        default: return kStored;
    }
}

}  // namespace koprana
