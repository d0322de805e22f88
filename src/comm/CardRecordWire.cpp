#include "comm/CardRecordWire.h"

#include <cstring>

#include "comm/DeviceRequest.h"
#include "project/ProjectTables.h"
#include "project/ValueSets.h"
#include "toolkit/UiHost.h"
#include "toolkit/WinTypes.h"

namespace koprana {

namespace {

constexpr uint8_t kLncBit = 0x08;  // +29: copy of the unit's LNC powering

bool LongRecordBelow96(int type) {
    return InRange(type, 80, 88) || type == 91 || type == 92;
}

// Types 102, 104-108, 128-132, 162 and 209-231 send a few channel-B and audio bytes in the
// channel-A part of the record.
bool SharesChannelBytes(int type) {
    return type == 102 || InRange(type, 104, 108) || InRange(type, 128, 132) || type == 162 ||
           InRange(type, 209, 231);
}

bool SymbolRateInByte14(int type) {
    return IsOneOf(type, {128, 129, 162, 209, 210, 211, 217, 219, 221, 226, 228, 230});
}

bool SendsByte27(int type) {
    return InRange(type, 128, 131) ||
           IsOneOf(type, {162, 209, 210, 211, 216, 217, 219, 220, 221, 226, 228, 230});
}

bool HasChannelBTail(int type) {
    return InRange(type, 128, 132) || type == 162 || InRange(type, 209, 231);
}

// Cards of type 104 with firmware below 24 take a class instead of the value at +35.
bool UsesValueClass(int unit, int slot, int type) {
    return type == 104 && Project().unitInfo[unit].cards[slot].SoftwareVersion() < 24;
}

uint8_t ValueClass(uint8_t value) {
    if (value < 12) return 0;
    if (value <= 15) return 1;
    if (value <= 17) return 2;
    if (value <= 20) return 3;
    if (value <= 23) return 4;
    return value;
}

uint8_t ClassValue(uint8_t cls) {
    static constexpr uint8_t kValues[] = {11, 14, 17, 20, 23};
    return cls < 5 ? kValues[cls] : cls;
}

void ApplyLncPowering(int unit, int slot, Window* window) {
    BaseUnitRecord& u = Unit(unit);
    uint8_t* r = Card(unit, slot).Bytes();
    if (u.PowerByte() != 'E') {
        r[29] &= ~kLncBit;
        return;
    }
    r[29] |= kLncBit;
    if (u.UnitType() != 0) return;
    bool allEquipped = true, powerHungry = false;
    for (int s = 0; s < 5; ++s) {
        int type = Card(unit, s).Type();
        allEquipped = allEquipped && type != 0;
        powerHungry = powerHungry || InRange(type, 209, 217);
    }
    if (allEquipped && powerHungry) {
        u.PowerByte() = 'A';
        r[29] &= ~kLncBit;
        MessageBox(window, "The LNC-Power will be deactivated because of the installed card types!",
                   "Informations!", MB_OK | MB_ICONINFORMATION);
    }
}

}  // namespace

uint8_t EncodeCardRecord(int unit, int slot, Window* window, uint8_t* t) {
    ApplyLncPowering(unit, slot, window);
    // The telegram is built from a copy: the class of a type-104 card goes out, while the
    // record keeps the value the editor shows (a second write would otherwise send the
    // class of the class).
    uint8_t r[CardRecord::kSize];
    std::memcpy(r, Card(unit, slot).Bytes(), sizeof r);
    const int type = r[26];
    if (UsesValueClass(unit, slot, type)) r[35] = ValueClass(r[35]);

    uint8_t len = 19;
    t[6] = static_cast<uint8_t>(slot + 1);
    if (type < 96) std::memcpy(t + 7, r + 26, 14);
    if (LongRecordBelow96(type)) {
        len = 32;
        std::memcpy(t + 21, r + 833, 9);
        std::memcpy(t + 30, r + 848, 4);
    }
    if (type >= 96) {
        std::memcpy(t + 7, r + 26, 14);
        std::memcpy(t + 11, r + 40, 6);
        t[20] = 0;
        if (SharesChannelBytes(type)) {
            if (IsOneOf(type, {102, 104, 107, 108})) t[14] = r[842];
            if (SymbolRateInByte14(type)) t[14] = r[44];
            t[15] = r[34];
            t[16] = r[35];
        }
    }
    if (type >= 112) {
        len = 32;
        std::memcpy(t + 21, r + 833, 3);
        std::memcpy(t + 24, r + 842, 10);
        if (HasChannelBTail(type)) {
            t[28] = r[840];
            t[29] = r[841];
            if (SendsByte27(type)) t[27] = r[846];
        }
    }
    return len;
}

uint8_t CardRecordAnswerLen(uint8_t installed, bool intoProject) {
    if (LongRecordBelow96(installed) || (installed >= 112 && intoProject)) return 32;
    return 19;
}

int DecodeCardRecord(int unit, int slot, uint8_t request, const uint8_t* a, uint8_t* data) {
    const uint8_t installed = a[7];
    if (installed == 0) return result::kCardNotPresent;
    const bool intoProject = request == 0x00;
    if (a[2] < CardRecordAnswerLen(installed, intoProject)) return result::kInvalidAnswer;

    CardRecord& card = Card(unit, slot);
    // The record is laid out by the project's type, before the answer replaces it. A record
    // read from scratch (the unit's Read clears it first, an empty slot has none) takes the
    // type the card reports. Other requests read aside and keep the project's type.
    const int type = card.Type() != 0 || !intoProject ? card.Type() : installed;
    // Record offset `off` lives at base[off - 26].
    uint8_t* base = intoProject ? card.Bytes() + 26 : data;
    auto put = [&](size_t off, size_t from, size_t count) {
        std::memcpy(base + (off - 26), a + from, count);
    };

    if (installed < 96) put(26, 7, 14);
    if (LongRecordBelow96(installed)) {
        put(833, 21, 9);
        put(848, 30, 4);
    }
    if (installed >= 96) {
        put(26, 7, 14);
        if (!InRange(type, 154, 156)) put(40, 11, 3);
        if (type != 251 && type != 252) put(43, 14, 3);
        if (intoProject) {
            // Byte 14 carries +842 on the way out for these types (the symbol rate's fifth
            // digit): it comes back there, or a card read and programmed back loses it.
            if (IsOneOf(type, {102, 104, 107, 108})) put(842, 14, 1);
            if (SymbolRateInByte14(type)) put(44, 14, 1);
            if (UsesValueClass(unit, slot, type)) base[35 - 26] = ClassValue(base[35 - 26]);
        }
    }
    // A record read aside keeps channel B's flag bytes as well when the answer carries them:
    // the head-end status asks them whether channel B's output is switched off.
    if (installed >= 112 && (intoProject || a[2] >= 32)) put(833, 21, 3);
    if (installed >= 112 && intoProject) {
        if (!InRange(type, 154, 156)) put(842, 24, 3);
        if (type != 251 && type != 252) put(845, 27, 3);
        put(848, 30, 4);
        if (HasChannelBTail(type)) {
            put(840, 28, 2);
            if (SendsByte27(type)) put(846, 27, 1);
        }
    }
    if (intoProject) {
        BaseUnitRecord& u = Unit(unit);
        if (u.UnitType() == 0 || u.UnitType() == 4)
            u.PowerByte() = (card.Bytes()[29] & kLncBit) ? 'E' : 'A';
    }
    return result::kOk;
}

}  // namespace koprana
