#include "comm/CardSubCommand.h"

#include <algorithm>
#include <cstring>

#include "comm/CardParameterFields.h"
#include "comm/DeviceRequest.h"
#include "project/ProjectTables.h"
#include "project/SignalQuality.h"
#include "project/ValueSets.h"
#include "toolkit/UiHost.h"
#include "toolkit/WinTypes.h"

namespace koprana {

uint8_t CardRequestBuffer[kCardRequestBufferSize] = {};
CardClockRecord CardClockReading{};

namespace subcmd {

bool ValidCard(int unit, int slot) {
    return unit >= 0 && unit < kUnitCount && slot >= 0 && slot < kSlotCount;
}

void Begin(CardSubCommand subCommand) {
    std::memset(CardRequestBuffer, 0, sizeof CardRequestBuffer);
    CardRequestBuffer[0] = 1;
    CardRequestBuffer[1] = subCommand;
}

void Put(uint8_t b) {
    size_t at = static_cast<size_t>(CardRequestBuffer[0]) + 1;
    if (at >= kCardRequestBufferSize) return;
    CardRequestBuffer[at] = b;
    ++CardRequestBuffer[0];
}

void PutWord(uint16_t w) {
    Put(static_cast<uint8_t>(w >> 8));
    Put(static_cast<uint8_t>(w));
}

int Send(int unit, int slot, Window* window, bool writes) {
    int r =
        DeviceRequest(unit, CardRequestBuffer, window, 0xE7, slot, Settings().UnitBusAddress(unit));
    if (r == 0 && writes) DeviceDataWritten = 1;
    return r;
}

uint8_t AnswerLength() {
    return CardRequestBuffer[0];
}

size_t AnswerDataCount() {
    size_t n = CardRequestBuffer[0] > 0 ? CardRequestBuffer[0] - 1u : 0u;
    return std::min(n, kCardRequestBufferSize - 2);
}

uint8_t Data(size_t i) {
    return i < AnswerDataCount() ? CardRequestBuffer[2 + i] : 0;
}

bool Holds(size_t i, size_t n) {
    return i + n <= AnswerDataCount();
}

uint16_t Word(size_t i) {
    return Holds(i, 2) ? GetU16Be(CardRequestBuffer + 2 + i) : 0;
}

size_t CopyData(size_t from, size_t count, uint8_t* to, size_t room) {
    size_t available = AnswerDataCount() > from ? AnswerDataCount() - from : 0;
    size_t n = std::min({count, room, available});
    std::memcpy(to, CardRequestBuffer + 2 + from, n);
    return n;
}

}  // namespace subcmd

namespace {

using namespace card_field;
using subcmd::Data;
using subcmd::Put;
using subcmd::PutWord;
using subcmd::Word;

// What an item does with the card at hand.
enum class Plan { kRead, kWrite, kNotApplicable, kUnknown, kRefused };

struct Item {
    CardRecord& r;
    int type;
    uint8_t hardware, software;
    int unit, slot;
    Window* window;
    int code;
    uint8_t argument;
};

bool SingleChannelType(int type) {
    return InRange(type, 128, 132) || type == 162 || InRange(type, 209, 222) ||
           InRange(type, 224, 231);
}

bool TypesWithSecondBlockMark(int type) {
    return InRange(type, 105, 108);
}

// Items 0x43/0x44: 1 short form, 2 long form, 0 not for this card.
int IdentForm(const Item& it) {
    if (IsOneOf(it.type, {115, 116, 124, 244, 247}) || (it.type == 118 && it.software >= 0x17))
        return 1;
    if (IsOneOf(it.type, {121, 122, 123, 144, 145, 147, 148, 242, 246})) return 2;
    return 0;
}

// The RDS items: 81 for the card with PI code and name from hardware 0x40, 218 for the
// types 218 and 219, 0 for any other card.
int RdsFamily(const Item& it) {
    if (it.type == 81) return it.hardware >= 0x40 ? 81 : 0;
    if (it.type == 218 || it.type == 219) return 218;
    return 0;
}

bool ChannelBlockExtended(int type) {
    return IsOneOf(type, {211, 216, 231}) || InRange(type, 224, 229);
}

void PutRecordBytes(const CardRecord& r, size_t off, size_t n) {
    for (size_t i = 0; i < n; ++i) Put(r.U8(off + i));
}

void PutRecordWords(const CardRecord& r, size_t off, int n) {
    for (int i = 0; i < n; ++i) PutWord(r.U16(off + 2 * i));
}

void StoreBytes(CardRecord& r, size_t off, size_t from, size_t n) {
    for (size_t i = 0; i < n; ++i) r.U8(off + i) = Data(from + i);
}

void StoreWords(CardRecord& r, size_t off, size_t from, int n) {
    for (int i = 0; i < n; ++i) r.SetU16(off + 2 * i, Word(from + 2 * i));
}

// Four PIDs marked with bit 15 (a PID of 0 as the null PID), then the first eight further
// PIDs of the set.
void PutPidSet(const CardRecord& r, size_t four, size_t more) {
    for (int i = 0; i < kPidSetWords; ++i) {
        uint16_t pid = r.U16(four + 2 * i);
        PutWord(pid == 0 ? 0x1FFF : static_cast<uint16_t>(pid | 0x8000));
    }
    PutRecordWords(r, more, 8);
}

// The answer carries the four PIDs and up to ten further ones. A PID word without its mark
// reads as no PID. Words the answer did not carry are cleared rather than kept, so a short
// answer never leaves PIDs of an earlier read behind; the last two further words belong to
// the long answer only (length above 13) and stay as they are after a shorter one.
void StorePidSet(CardRecord& r, size_t four, size_t more) {
    for (int i = 0; i < kPidSetWords; ++i) {
        uint16_t w = Word(2 * i);
        r.SetU16(four + 2 * i, w > 0x8000 ? w & 0x1FFF : 0);
    }
    constexpr int kShortFormWords = 8;
    const int words = subcmd::AnswerLength() > 13 ? kPidSetMoreWords : kShortFormWords;
    for (int i = 0; i < words; ++i) r.SetU16(more + 2 * i, Word(8 + 2 * i) & 0x1FFF);
}

// The card's status byte of `part` follows the answer's "not locked" bit while the card's
// status is valid.
void TakeLockBit(const Item& it, int part, uint8_t status) {
    CardStatusArea& area = Project().cardStatus[it.unit];
    if (area.ValidMark(it.slot, part) == 0) return;
    uint8_t& b = area.StatusByte(it.slot, part);
    b = static_cast<uint8_t>((b & ~0x02) | (status & 0x02));
}

uint32_t Long(size_t i) {
    return (static_cast<uint32_t>(Word(i)) << 16) | Word(i + 2);
}

void StoreExtendedValues() {
    SignalQualityValues.extendedValue1 = Word(7);
    SignalQualityValues.packetErrors = Long(9);
    SignalQualityValues.extendedValue3 = Long(13);
}

void StoreMeasurement(const Item& it, bool channelB, size_t from) {
    SignalQualityRecord& q = SignalQualityValues;
    uint8_t& status = channelB ? q.statusB : q.statusA;
    uint16_t* values = channelB ? q.valuesB : q.valuesA;
    status = Data(from);
    for (int i = 0; i < 3; ++i) values[i] = Word(from + 1 + 2 * i);
    TakeLockBit(it, channelB ? 1 : 0, Data(from));
}

// Name bytes of the RDS cards: 81 takes them as they come, 218/219 clear control bytes.
void StoreRdsName(CardRecord& r, size_t off, size_t from, bool clearControl) {
    for (size_t i = 0; i < kRdsNameWidth; ++i) {
        uint8_t c = Data(from + i);
        r.U8(off + i) = clearControl && c < 0x20 ? 0 : c;
    }
}

void PutRdsName(const CardRecord& r, size_t off, uint8_t control) {
    for (size_t i = 0; i < kRdsNameWidth; ++i) {
        uint8_t c = r.U8(off + i);
        if (control == 0 ? c < 0x20 : (c >= 1 && c < 0x20)) c = control;
        Put(c);
    }
}

Plan BuildRds(Item& it) {
    const int family = RdsFamily(it);
    if (family == 0) return Plan::kNotApplicable;
    const bool b = it.code == 0xB1 || it.code == 0xB3;
    const bool write = it.code == 0xB2 || it.code == 0xB3;
    const size_t pi = b ? kPiCodeB : kPiCodeA, word = b ? kRdsWordB : kRdsWordA;
    if (family == 81) {
        if (!write) return Plan::kRead;
        if (it.r.U16(pi) == 0) {
            MessageBox(it.window,
                       b ? "PI-Code for RDS-Data of channel B is not valid!"
                         : "PI-Code for RDS-Data of channel A is not valid!",
                       "Attention!", MB_ICONEXCLAMATION);
            return Plan::kRefused;
        }
        PutWord(it.r.U16(pi));
        PutWord(it.r.U16(word));
        PutRdsName(it.r, b ? kRdsNameB81 : kRdsNameA, ' ');
        return Plan::kWrite;
    }
    static constexpr uint8_t kSub218[] = {0x26, 0xA6, 0x27, 0xA7};  // B0, B1, B2, B3
    CardRequestBuffer[1] = kSub218[it.code - 0xB0];
    const size_t name = b ? kRdsNameB218 : kRdsNameA;
    if (!write) {
        Put(0);
        Put(0);
        return Plan::kRead;
    }
    Put(it.r.U8(name) != 0 ? 7 : 3);
    Put(0);
    PutRdsName(it.r, name, 0);
    PutWord(it.r.U16(pi));
    PutWord(it.r.U16(word));
    return Plan::kWrite;
}

void StoreRds(Item& it) {
    const bool b = it.code == 0xB1;
    const size_t pi = b ? kPiCodeB : kPiCodeA, word = b ? kRdsWordB : kRdsWordA;
    if (RdsFamily(it) == 81) {
        it.r.SetU16(pi, Word(0));
        it.r.SetU16(word, Word(2));
        StoreRdsName(it.r, b ? kRdsNameB81 : kRdsNameA, 4, false);
    } else {
        StoreRdsName(it.r, b ? kRdsNameB218 : kRdsNameA, 2, true);
        it.r.SetU16(pi, Word(10));
        it.r.SetU16(word, Word(12));
    }
}

Plan BuildItem(Item& it) {
    CardRecord& r = it.r;
    const bool channelArgB = (it.argument & 0x80) != 0;
    switch (it.code) {
        case 0x10:
        case 0x21:
        case 0x36:
        case 0x48:
        case 0xA2:
        case 0xAA:
        case kItemParameterBlockRead: return Plan::kRead;
        case 0x11: PutPidSet(r, kPidSetA, kPidSetMoreA); return Plan::kWrite;
        case 0x22: PutPidSet(r, kPidSetB, kPidSetMoreB); return Plan::kWrite;
        case 0x12: Put(it.argument); return Plan::kRead;
        case 0x13:
            Put(it.argument);
            PutRecordWords(r, channelArgB ? kTenWordsB : kTenWordsA, 10);
            return Plan::kWrite;
        case 0x23:
            PutRecordBytes(r, kParameterBlock, TypesWithSecondBlockMark(it.type) ? 12 : 24);
            return Plan::kWrite;
        case 0x24:
            if (it.type == 218 || it.type == 219) return Plan::kNotApplicable;
            if (TypesWithSecondBlockMark(it.type) && !(r.U8(kParameterBlock) & kSecondBlockMark))
                return Plan::kNotApplicable;
            return Plan::kRead;
        case 0x25:
            if (it.type == 218 || it.type == 219) return Plan::kNotApplicable;
            if (TypesWithSecondBlockMark(it.type)) {
                if (it.software < 0x17) {
                    r.U8(kParameterBlock) &= ~kSecondBlockMark;
                    return Plan::kNotApplicable;
                }
                r.U8(kParameterBlock) |= kSecondBlockMark;
            }
            PutRecordBytes(r, kSecondParameterBlock, TypesWithSecondBlockMark(it.type) ? 12 : 24);
            return Plan::kWrite;
        case 0x35: {
            uint8_t flags = Settings().NitFlags();
            if (IsOneOf(it.type, {118, 244, 247}) && CardPassesNitPid(it.slot, it.unit))
                flags &= ~0x07;
            Put(flags);
            Put(it.argument);
            PutWord(static_cast<uint16_t>(Settings().I32(ProjectSettings::kNetworkId)));
            return Plan::kWrite;
        }
        case 0x43: {
            const int form = IdentForm(it);
            if (form == 0) return Plan::kNotApplicable;
            Put(static_cast<uint8_t>(r.U8(kIdentFlags) | form));
            PutWord(r.U16(kIdentA1));
            PutWord(r.U16(kIdentA2));
            if (form == 2) {
                PutWord(r.U16(kIdentB1));
                PutWord(r.U16(kIdentB2));
            }
            return Plan::kWrite;
        }
        case 0x44: return IdentForm(it) ? Plan::kRead : Plan::kNotApplicable;
        case 0x46:
        case 0xC6:
            if (it.argument == 1) Put(1);
            return Plan::kRead;
        case 0xE0: Put(it.argument); return Plan::kRead;
        case 0xA0:
        case 0xA1:
            if (!IsOneOf(it.type, {80, 85, 87})) return Plan::kNotApplicable;
            if (it.code == 0xA0) return Plan::kRead;
            Put(r.U8(kAnalogBlock));
            PutWord(r.U16(kAnalogBlock + 1));
            PutWord(r.U16(kAnalogBlock + 3));
            Put(r.U8(kAnalogBlock + 5));
            Put(r.U8(kAnalogBlock + 6));
            return Plan::kWrite;
        case 0xAB: PutRecordBytes(r, kSoundStandard, kSoundStandardWidth); return Plan::kWrite;
        case 0xB0:
        case 0xB1:
        case 0xB2:
        case 0xB3: return BuildRds(it);
        case kItemChannelBlockWrite:
        case kItemChannelBlockRead: {
            if (it.type == 102 || it.type == 104) return Plan::kNotApplicable;
            const bool b = it.argument != 0;
            if (b) CardRequestBuffer[1] |= 0x80;
            if (it.code == kItemChannelBlockRead) return Plan::kRead;
            PutRecordBytes(r, b ? kChannelBlockB : kChannelBlockA, 8);
            if (ChannelBlockExtended(it.type))
                PutRecordBytes(r, b ? kChannelBlockExtB : kChannelBlockExtA, 3);
            return Plan::kWrite;
        }
        default: return Plan::kUnknown;
    }
}

void StoreItem(Item& it) {
    CardRecord& r = it.r;
    switch (it.code) {
        case 0x10: StorePidSet(r, kPidSetA, kPidSetMoreA); break;
        case 0x21: StorePidSet(r, kPidSetB, kPidSetMoreB); break;
        case 0x12:
            StoreWords(r, (it.argument & 0x80) ? kTenWordsB : kTenWordsA, 1, 10);
            subcmd::Begin(0x12);
            Put(it.argument);
            break;
        case kItemParameterBlockRead:
        case 0x24: {
            // The card says how many bytes follow; the record has room for one block.
            size_t off = it.code == 0x24 ? kSecondParameterBlock : kParameterBlock;
            subcmd::CopyData(0, subcmd::AnswerDataCount(), r.Bytes() + off, kParameterBlockWidth);
            break;
        }
        case 0x36:
            Settings().NitFlags() = Data(0);
            Settings().SetI32(ProjectSettings::kNetworkId, Word(2));
            break;
        case 0x44:
            r.U8(kIdentFlags) = Data(0);
            r.SetU16(kIdentA1, Word(1));
            r.SetU16(kIdentA2, Word(3));
            if (IdentForm(it) == 2) {
                r.SetU16(kIdentB1, Word(5));
                r.SetU16(kIdentB2, Word(7));
            }
            break;
        case 0x46:
            StoreMeasurement(it, false, 0);
            if (it.type == 132 && subcmd::AnswerLength() == 18) {
                StoreExtendedValues();
                break;
            }
            // The terrestrial twin receiver-to-PAL cards are asked for their second input
            // with this item too, and answer both inputs.
            if (!SingleChannelType(it.type) ||
                (IsOneOf(it.type, {212, 214, 224, 227, 229}) && subcmd::Holds(7, 7)))
                StoreMeasurement(it, true, 7);
            break;
        case 0xC6:
            StoreMeasurement(it, true, 0);
            if (it.type == 132 && subcmd::AnswerLength() == 18) StoreExtendedValues();
            break;
        case 0xA0:
            r.U8(kAnalogBlock) = Data(0);
            r.SetU16(kAnalogBlock + 1, Word(1));
            r.SetU16(kAnalogBlock + 3, Word(3));
            r.U8(kAnalogBlock + 5) = Data(5);
            r.U8(kAnalogBlock + 6) = Data(6);
            break;
        case 0xA2: CardClockReading = {Data(0), Word(1), Data(3), Data(4), Data(5)}; break;
        case 0xAA: StoreBytes(r, kSoundStandard, 0, kSoundStandardWidth); break;
        case 0xB0:
        case 0xB1: StoreRds(it); break;
        case kItemChannelBlockRead: {
            const bool b = it.argument != 0;
            StoreBytes(r, b ? kChannelBlockB : kChannelBlockA, 0, 8);
            if (subcmd::AnswerLength() == 22)
                StoreBytes(r, b ? kChannelBlockExtB : kChannelBlockExtA, 16, 3);
            break;
        }
        default: break;  // writes, and 0x48 and 0xE0, whose answer stays for the caller
    }
}

bool PidInList(const CardRecord& r, uint16_t pid) {
    for (int i = 0; i < ListCount(r, kPidFilterList, 1); ++i)
        if ((ListWord(r, kPidFilterList, 1, i) & 0x1FFF) == pid) return true;
    return false;
}

bool PidIsRemapTarget(const CardRecord& r, uint16_t pid) {
    for (int i = 0; i < ListCount(r, kPidRemapList, 1); ++i)
        if ((ListWord(r, kPidRemapList, 1, 2 * i + 1) & 0x1FFF) == pid) return true;
    return false;
}

}  // namespace

int ExtendedCardCommand(int slot, int unit, Window* window, int item, uint8_t argument) {
    if (!subcmd::ValidCard(unit, slot)) return 0;
    CardIdentEntry& ident = Project().unitInfo[unit].cards[slot];
    Item it{Card(unit, slot),
            Card(unit, slot).Type(),
            ident.HardwareVersion(),
            ident.SoftwareVersion(),
            unit,
            slot,
            window,
            item,
            argument};
    subcmd::Begin(static_cast<uint8_t>(item));
    const Plan plan = BuildItem(it);
    switch (plan) {
        case Plan::kNotApplicable: return 1;
        case Plan::kUnknown:
        case Plan::kRefused: return 0;
        case Plan::kRead:
        case Plan::kWrite: break;
    }
    if (subcmd::Send(unit, slot, window, plan == Plan::kWrite) != 0) return 0;
    StoreItem(it);
    return 1;
}

int CardPassesNitPid(int slot, int unit) {
    if (!subcmd::ValidCard(unit, slot)) return 0;
    const CardRecord& r = Card(unit, slot);
    return PidInList(r, 0x0010) || PidIsRemapTarget(r, 0x0010) ? 1 : 0;
}

}  // namespace koprana
